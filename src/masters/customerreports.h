#pragma once
// The selections of the customer print windows, without their windows: each
// is one query of the store with bound values into a ReportTable, which the
// window hands to the report output.
//
//   pctm         customer list: number range, company-address text
//   plabelc      mailing labels: candidates for the review list, then labels
//   pmebcard     member cards: number, salesperson and creation-date ranges
//   pmebdi       family tree by referrer, a walk with a generation limit
//   pbirth       birthday list: birth month, sex, number and creation ranges
//   pctmenddate  validity expiry list
//   pctmfirst    customers with exactly one sales document in a period
//
// Range ends are taken as the windows give them: code ends filled with blanks
// or cut to ten characters (codes are stored right-trimmed, so the ends are
// compared right-trimmed too); date ends as dates, the empty date earliest.

#include "core/globals.h"
#include "reporting/listexport.h"
#include "reporting/reportdata.h"
#include "reporting/rowsource.h"
#include "store/result.h"

#include <QDate>
#include <QString>

namespace vn::store {
class Store;
}

namespace vn::masters {

// A code range end as stored: cut to `width` characters, right-trimmed.
QString codeEnd(const QString& typed, int width = 10);

// The fields of st!ctm, in table order.
QList<store::FieldDef> customerFields();

// The selections of whole customer rows are queries the report reads in
// pages by customer number (a list of every customer is never held in
// memory); queryRows reads one whole, for exports and the spreadsheet list.
store::Result<reporting::ReportTable> queryRows(store::Store& st, const reporting::StoreQuery& query);
store::Result<bool> queryFindsRows(store::Store& st, const reporting::StoreQuery& query);

// ---- pctm -------------------------------------------------------------------

struct CustomerListRange {
    QString from, to;           // customer numbers, both included
    QString address;            // text the company address must contain; blank = any
};
reporting::StoreQuery customerListQuery(const CustomerListRange& range);
store::Result<reporting::ReportTable> customerListRows(store::Store& st, const CustomerListRange& range);
// The layout of a print style (1 一般, 2 地址, 3 就診): from the print bar
// 3 is the visit list; from the older panel every style but 1 is the address list.
QString customerListLayout(int style, bool olderPanel);
// The eight-column spreadsheet list of the older panel. `typedFrom` is the
// begin of the range as entered.
reporting::ListDefinition customerListDefinition(const core::Globals& g, const QString& typedFrom, const QString& to);

// ---- plabelc ----------------------------------------------------------------

struct LabelSelection {
    QString from, to;           // customer numbers
    QString address;            // company-address text; blank = any
    QString zipFrom, zipTo;     // postal codes compared over their typed length; blank = open end
    QString kind;               // customer kind; blank = all
    bool salesOnly = false;     // only customers with a sales document in the period
    QDate salesFrom, salesTo;
    int addressChoice = 1;      // 1 addressc, 2 addressr, 3 addresss, 4 addresss2, 5 addresss3
    int sortChoice = 1;         // 1 ctmno, 2 ctmname, 3 the chosen address, 4 areano
};

// One row of the review list `plabbroc`.
struct LabelCandidate {
    QString ctmno, ctmname, address, attention, areano;
    store::Decimal count{1, 0};  // labels to print (the whole part)
};

// Whether any sales document exists (the 交易客戶 tick needs one).
store::Result<bool> anySalesDocument(store::Store& st);
// The earliest and latest sales document dates (the period's prefill).
store::Result<QPair<QDate, QDate>> salesDocumentPeriod(store::Store& st);
// The candidates in the chosen order, each with one label and the chosen address.
store::Result<QList<LabelCandidate>> labelCandidates(store::Store& st, const LabelSelection& sel);
// The review list's row buttons.
void insertCandidateAfter(QList<LabelCandidate>& rows, int row);
void deleteCandidate(QList<LabelCandidate>& rows, int row);
void copyCandidate(QList<LabelCandidate>& rows, int row);
// The label table: rows with a blank number dropped, each candidate as many
// times as the whole part of its count, sorted by the sort key (stable).
reporting::ReportTable labelRows(const QList<LabelCandidate>& rows, int sortChoice);
// The sender block the label layouts print (xTitle, xEtitle, xAddress, …).
QVariantMap senderVariables(const core::Globals& g);
// The label layout of a paper choice 1 to 4, 6 (5 is the bulk-mail report).
QString labelLayout(int paper);

// ---- pmebcard ---------------------------------------------------------------

struct MemberCardRange {
    QString from, to;           // customer numbers
    QString salesFrom, salesTo; // salesperson codes
    QDate dateFrom, dateTo;     // record creation dates
};
reporting::StoreQuery memberCardQuery(const MemberCardRange& range);
store::Result<reporting::ReportTable> memberCardRows(store::Store& st, const MemberCardRange& range);

// ---- pmebdi -----------------------------------------------------------------

struct FamilyTreeRange {
    QString from, to;           // root customer numbers
    int generationFrom = 0, generationTo = 999;
    int limit = 0;              // 最高代數: 0 counts as 1
};
// The fields a row carries: the descendant's ctmno, ctmname and datingno,
// the root's fatherno, fathername and fdatingno, parentname, bomlevel,
// bomfinal and the landscape chain rem. The other customer fields, which a
// row would leave blank, are not carried: a report over every root of a
// large file would otherwise hold hundreds of blank values per row.
QList<store::FieldDef> familyTreeFields();
// The recursive walk: one row per root and descendant, a descendant met
// again under the same root (a loop, two paths) listed once at its first
// level; ordered by fatherno, datingno, ctmno.
store::Result<reporting::ReportTable> familyTreeRows(store::Store& st, const FamilyTreeRange& range);
// The landscape rows: each root's first row with `rem` the chain of its
// descendants' trimmed names joined by "-" (blank names left out).
reporting::ReportTable familyTreeChains(const reporting::ReportTable& rows);

// ---- pbirth -----------------------------------------------------------------

struct BirthdayRange {
    QString monthText;          // "01".."12"; 0, 00 or blank: no birth date
    QString from, to;
    QDate createdFrom, createdTo;
    int sex = 3;                // 1 男, 2 女, 3 全部
};
reporting::StoreQuery birthdayQuery(const BirthdayRange& range);
store::Result<reporting::ReportTable> birthdayRows(store::Store& st, const BirthdayRange& range);

// ---- pctmenddate / pctmfirst --------------------------------------------------

struct ExpiryRange {
    QString from, to;
    QString salesFrom, salesTo;
    QString referrer;           // blank: any
    QDate validFrom, validTo;
    QString kind;               // blank: any
};
// Every field of st!ctm plus salesname.
reporting::StoreQuery expiryQuery(const ExpiryRange& range);
store::Result<reporting::ReportTable> expiryRows(store::Store& st, const ExpiryRange& range);

struct FirstPurchaseRange {
    QDate periodFrom, periodTo;
    QString from, to;
    QString kind;
};
// Every field of st!outp plus ctmname, tel1, mobtel, enddate and time N(4);
// one row per customer code with exactly one document in the period,
// ordered by document date, then customer code.
store::Result<reporting::ReportTable> firstPurchaseRows(store::Store& st, const FirstPurchaseRange& range);

// The message of an empty selection ("S 查無資料").
QString nothingFound(bool english);

} // namespace vn::masters
