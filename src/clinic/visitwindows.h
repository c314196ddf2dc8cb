#pragma once
// The windows around the visit record: its finders (`visiassfmt` with its
// match list `lookvisias`, the picker `seekvisias`, the browse list
// `lookvisiasbrs`), the patient's visit history `lookhvisias` and the
// print `pvisias`. Each shows visit contents, so each takes the rights of
// the visit record's own function whatever opens it.

#include "clinic/visit.h"
#include "framework/browselist.h"
#include "framework/lookup.h"
#include "reporting/reportdata.h"
#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::clinic {

// The lookup of a line page's code cell: seekicd over oi.icd, seekcourse
// over oi.course, seekgood over st.goods.
framework::LookupSpec visitLineLookup(VisitPage page);

// The browse set of `lookvisiasbrs`: every visit field with the doctor's name.
store::ViewDef visitBrowseSet();
framework::BrowseListDesign visitBrowseDesign();

// One visit of a patient's history, its texts cut to 100 bytes for the list.
struct HistoryVisit {
    QString tradeno;
    QDate datadate;
    QString tradetime, rtradeno, salesno;
    QString desc1, desc2, remark;   // cut
    QStringList chkname, exp, attfile;   // rows 1..12
};
// The stored visits of the patient with exactly this number, in stored
// order; none for a blank number.
store::Result<QList<HistoryVisit>> patientVisits(store::Store& st, const QString& ctmno);
// A visit's stored lines of one page, in stored order, each as the page's
// grid shows it (line fields and looked-up names).
store::Result<QList<QStringList>> visitPageRows(store::Store& st, const QString& tradeno, VisitPage page);
QStringList visitPageCaptions(VisitPage page);
// A text cut to its first `bytes` code-page-950 bytes, never half a character.
QString cutBytes(const QString& text, int bytes);

// The print of one visit: its header values (cTradeno, ldDatadate,
// lcRtradeno, lcCtmno, lcCtmname, lcSex, lcSalesno, lcSalesname) and its
// medicine lines with each goods' name and unit, from one query.
struct VisitPrint {
    QVariantMap values;
    reporting::ReportTable lines;
};
store::Result<VisitPrint> visitPrintSet(store::Store& st, const QString& tradeno);

void registerVisitScreens(framework::ScreenRegistry& registry);

} // namespace vn::clinic
