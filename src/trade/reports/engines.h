#pragma once
// The three family engines of the trade report windows, plain functions
// over a store connection: each turns a window's row of the kinds table and
// the values of its fields into the rows and variables of its report(s).
// Every range, filter and derived column is part of a few set-based
// statements with bound values; per-line amounts are rounded in SQL by the
// store's exact product (store::roundedProductSql), so they equal
// store::roundedProduct. A failure comes back as a value with its message.

#include "reporting/reportdata.h"
#include "reporting/rowsource.h"
#include "store/decimal.h"
#include "store/result.h"
#include "trade/reports/kinds.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}

namespace vn::trade {
inline constexpr int m273_stmtpaid = 273;     // "0" statements list only what is still open
inline constexpr int m329_taxinstat = 329;    // "0" statistics count amounts before tax, otherwise with tax
}

namespace vn::trade::reports {

// A code range as typed: both ends included, compared as whole codes after
// the right-hand blanks are cut; an emptied end compares as a blank text.
struct Bounds {
    QString from, to;
};

// The values of a window's fields at the press of an output button.
struct Selection {
    QDate dateFrom, dateTo;   // an invalid date is the empty date
    Bounds customers, goods, staff, projects, documents, suppliers, courses;
    QString course;           // a single course code, blank for every course
    QString number;           // a single document (a settlement's number)
    QString ckind;            // blank: every customer kind
    int option = 1;
    int option2 = 1;          // the second option group (an order)
    bool check = false;
    QString text;             // the text box (an exclusion prefix), blank for none
    QString stno;             // blank: every warehouse
    QString monthFrom, monthTo;   // a range of account months
    QString month;            // statements: the account month
    int mode = 2;             // the output mode (6 export)
    bool noPreviousDebt = false;   // pnoshowpdebt
    int pageLines = 0;        // xpage_line: the lines of a ten-line slip page when not 0
    Bounds stocks;
    bool check2 = false;      // the second check box
    QString filter;           // the filtering text box (remark, delivery person), blank for none
    QString salesno;          // one staff code (a prefix, or the list's choice), blank for all
    // The one delivery person a per-person run lists (set by the engine).
    std::optional<QString> person;
};

struct ReportRun {
    std::shared_ptr<const reporting::RowSource> rows;
    // Set when the rows are held in memory (totals, a statement).
    std::shared_ptr<reporting::ReportTable> table;
    QVariantMap variables;
    QString layout;
    // The rows listed, where the engine counted them (LineSums); -1 otherwise.
    int lines = -1;
};

// Lines: one streamed row per line in the member's order, the values kept
// once per document zeroed on every row followed by one of its document.
store::Result<ReportRun> linesRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// Totals: one row per key, sums of the member's columns, every other
// column from the key's first line (sales before returns); empty when no
// line is in range (the caller tells the member's message).
store::Result<ReportRun> totalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// Whether a period is short enough for its totals' first page to be read
// apart, by an index of the lines that begins with the key: over longer
// periods that index visits too many lines outside the period.
bool pagedPeriod(const Selection& s);

// The totals of a short period keyed by `key` (a column of the lines, whose
// index of the kind's line table begins with it) as a source over `query`
// (its fields, columns, parameters and order) whose first page of keys is
// grouped before the rest: `statement(where, steered)` answers the grouped
// statement over the lines that `where` takes (aliases i, h), read by the
// key's index (false) or by the documents' dates (true), with the period's
// conditions `byKey` or `byDate`; `finish` completes each fetched page.
store::Result<ReportRun> pagedTotalsRun(const core::Globals& g, store::Store& st, const ReportKind& kind, const QString& key,
                                        const reporting::StoreQuery& query,
                                        const std::function<store::Result<QString>(const QString&, bool)>& statement, const QString& byKey,
                                        const QString& byDate, std::function<void(reporting::ReportTable&)> finish, const QString& layout);

// Party runs: one statement per customer (or one sales slip per document) of the range that has rows, each
// handed to `each` in customer order; `stop` is asked between customers.
// Answers the number of statements handed over; -1 when no customer of the
// range has a sales document, or no referrer lies in the bounds (the
// member's empty message); -2 when the one customer chosen for a period's
// statements, or every referrer, has nothing to print.
store::Result<int> partyRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                             const std::function<store::Status(ReportRun&)>& each, const std::function<bool()>& stop = {});

// The goods sales totals (one report, or with the second check box one per
// warehouse at the master cost), one report per delivery person, the
// picking sheet in blocks of 15 customers: each report handed to `each`,
// `stop` asked between reports. Answers the reports handed over, or -1
// when the member's empty message is due.
store::Result<int> goodsSalesRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                                  const std::function<store::Status(ReportRun&)>& each, const std::function<bool()>& stop = {});
store::Result<int> senderRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                              const std::function<store::Status(ReportRun&)>& each, const std::function<bool()>& stop = {});
store::Result<int> pickingRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                               const std::function<store::Status(ReportRun&)>& each, const std::function<bool()>& stop = {});

// Over a list's rows as they stream: the rows, Σ ROUND(tax × rate, 0) and
// Σ ROUND(tradeqty × saleprice × rate, amount decimals), a rate of 0
// counting as 1.
struct LineSums {
    int lines = 0;
    store::Decimal tax, amount;
};
store::Result<LineSums> lineSums(const reporting::RowSource& rows, int amountDecimals);

// The delivery persons (without surrounding blanks) of a per-person kind's
// rows, in ascending order, each with its rows counted and, for a kind
// that sums its lines, the sums lineSums takes of them: from one grouped
// pass over the rows of every person.
struct SenderSums {
    QString person;
    LineSums sums;
};
store::Result<std::vector<SenderSums>> senderSums(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// The first record's name (right blanks cut) of every code a master
// statement reads, as rows of code and name ordered by code and `_rid`
// (a code's records next to each other, its first one first).
store::Result<QHash<QString, QString>> namesOf(store::Store& st, const QString& sql, const QVariantMap& params);

// The decimals texts and number pictures every trade report's layouts format with.
QVariantMap reportDecimals(const core::Globals& g);

// A run over rows held in memory, with the kind's layout for `option` and
// the decimals above.
ReportRun heldRun(reporting::ReportTable&& table, const ReportKind& kind, const core::Globals& g, int option = 1);

// A source that zeroes `zeroed` on every row whose next row carries the same
// value in `key`, looking one row ahead as the rows are read.
std::shared_ptr<const reporting::RowSource> oncePerDocument(std::shared_ptr<const reporting::RowSource> inner, int key,
                                                            QList<int> zeroed);

} // namespace vn::trade::reports
