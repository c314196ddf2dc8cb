#pragma once
// The sales slip: what the print windows `poutput` (the standard sales
// form) and `poutput1` (the conversion-unit form) hand to the report
// output for one stored sales document. The work table holds the lines,
// or for the size format the size-grouped rows, filled up to whole pages;
// the variables carry the header, the customer, the staff member, the
// footer lines and the ISO texts; the layout follows main settings 282
// and 256.

#include "core/globals.h"
#include "reporting/reportdata.h"
#include "store/result.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::trade {

struct SalesSlipRequest {
    QString tradeno;
    bool conversionForm = false;   // `poutput1`: prices always printed, remark over rows 3 to 5
    bool noPrices = false;         // "不印單價" (`poutput` only)
    int pageLines = 0;             // `xpage_line`: replaces the ten-line page when not 0 (`poutput` only)
    // The batch print's slip: the standard form's variables without the
    // user-defined keys, the lines in stored order, never grouped by size,
    // filled by the batch's page sizes; the conversion-unit format is
    // printed as a ten-line format.
    bool batch = false;
};

struct SalesSlip {
    reporting::ReportTable rows;
    QVariantMap variables;
    QString layout;
};

// The layout of the slip: "rpoutfmt7s" under the pre-printed style (main
// setting 256 "2"), else by the format of main setting 282; the
// conversion-unit form always prints "rpoutfmt7" otherwise.
QString salesSlipLayout(const core::Globals& g, bool conversionForm);
// The layout the batch print of sales documents prints each slip with: the
// standard form's, and for the conversion-unit format (282 "6"), which has
// no layout of its own there, the conversion-unit form's "rpoutfmt7".
QString batchSlipLayout(const core::Globals& g);
// The page size the work table is filled up to (0: not filled).
int salesSlipPageSize(const QString& format, int pageLines, bool conversionForm);
// The batch print's page size by main setting 282: 5 for "2", "4" and "7",
// none for the size format "8", else ten lines or `xpage_line` when not 0.
int batchSlipPageSize(const QString& format, int pageLines);

store::Result<SalesSlip> salesSlip(store::Store& st, const core::Globals& g, const SalesSlipRequest& request);
// The batch print's slips of the documents `tradenos`, in that order (a
// number listed twice prints twice), each the slip salesSlip gives for it
// with `request.batch`, handed to `each` in turn; `stop` is asked before
// each slip. The documents are read a group at a time by a few statements,
// not one document at a time. The count of slips handed on; the first
// failure (a document not on file, a refused value, `each`'s) ends it.
store::Result<int> batchSalesSlips(store::Store& st, const core::Globals& g, const QStringList& tradenos, const SalesSlipRequest& request,
                                   const std::function<store::Status(SalesSlip&)>& each, const std::function<bool()>& stop = {});

// ---- the quotation print `pquot` ("報價單列印選擇") ----------------------------

struct QuotationPrintRequest {
    QString quotno;
    bool pictures = false;   // "報表格式" "照片" (`rpquotf`), else "一般" (`rpquot`)
};
// The quotation's lines, filled for "一般" to a multiple of setting 3:37
// (none when it is 0 or blank), and the layout values.
store::Result<SalesSlip> quotationPrint(store::Store& st, const core::Globals& g, const QuotationPrintRequest& request);

} // namespace vn::trade
