#pragma once
// The engines of the party totals (purchases per supplier, sales per
// customer) and the settlement sheets. Each is one or two set-based
// statements with bound values; linesRun and totalsRun hand a kind whose
// row names one of their derived rules to these functions. The pieces of
// their statements serve the engines of rows declared elsewhere too (the
// course-service reports).

#include "trade/reports/engines.h"

namespace vn::store {
class Dialect;
}

namespace vn::trade::reports {

// Purchases (or sales) and their returns per party of the range, by date or
// by account month (option 2): amounts and tax summed as stored, the tax
// netted; the party's first document in stored order (its first return when
// it has none) gives the date and the month, its first record the name, cut
// to 20 code-page-950 bytes at a character boundary. Rows in party order;
// empty when nothing is in range.
store::Result<ReportRun> partyTotalsRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// One stored receipt (or payment, for a kind over `cashout`) as a sheet of
// eight text columns: the block of the documents it settled and the block
// of the returns it offset, each with a heading, titles, its rows in stored
// order and a total of the printed whole numbers; a block without rows is
// left out. The header's values are the run's variables.
store::Result<ReportRun> settlementSheetRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s);

// An amount of the settlement sheet: rounded to the amount decimals, then
// written as a whole number right-aligned in 10 characters.
QString sheetAmount(const store::Decimal& amount, int amountDecimals);

// ---- statement pieces

// The first record of a master code, joined under `alias`: a doubled code
// answers its first record, a missing one nothing.
QString firstOf(const QString& table, const QString& alias, const QString& key, const QString& value);

// A code range: both ends included, each end compared as the whole code cut
// to `width`, bound as `name` + "f" and "t"; `tested` on the rows a period
// reads rather than by the code's index (with the store's `dialect`).
void codeRange(QStringList& w, QVariantMap& p, const QString& column, const Bounds& b, const QString& name, int width = 10,
               bool tested = false, const store::Dialect* dialect = nullptr);

// The selection's dates as an inclusive range of `column`, bound as "df" and "dt".
void dateRange(QStringList& w, QVariantMap& p, const QString& column, const Selection& s);

} // namespace vn::trade::reports
