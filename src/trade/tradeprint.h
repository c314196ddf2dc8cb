#pragma once
// What the print windows of trade documents share: the work table their
// layouts run over, filled up to whole pages, with the goods fields joined
// into each row, the report variables of the header and the party, and the
// size grouping of the size formats.
//
// A work table holds the document's lines (from the form's line cursor, or
// queried from the stored lines), then the filler: when the row count is
// not a multiple of the page size, one row with "***以下空白***" in
// `goodno` and blank rows up to the next multiple. The layouts read goods
// fields by name; those the line rows lack are joined in from `st.goods` by
// `goodno`, so filler rows, and grouped rows whose `goodno` holds a group
// code, find a goods record only where a goods number equals it.
//
// The size grouping gathers the lines of one goods group and one price
// into a row whose `goodno` is the group code, whose `rem` lists size "/"
// quantity in goods-number order ("M/3,S/3") and whose quantity is the sum;
// the group and size codes are the parts of the goods number between the
// positions of settings 2:348, 2:350, 2:352 and 2:354.

#include "core/globals.h"
#include "reporting/reportdata.h"
#include "store/fielddef.h"
#include "store/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

namespace vn::store {
class Cursor;
class StatementResult;
class Store;
}

namespace vn::trade {

// The first filler row's goods number.
QString fillerMarker();

// The rows of a line cursor as a work table of every field of its view,
// deleted rows left out, in line-number order (equal numbers keep their order).
reporting::ReportTable workTable(const store::Cursor& lines);
// How a document's stored lines come: by line number (equal numbers in
// stored order), or as the table keeps them.
enum class LineOrder { ByLineNumber, Stored };

// The stored lines of one document (`lineTable` "st.obitem", every field
// of the table, `numberField` equal to `number`) in `order`, each with the
// extra fields given (text fields empty, e.g. a wider `ctmgno`).
store::Result<reporting::ReportTable> storedLinesTable(store::Store& st, const QString& lineTable, const QString& numberField,
                                                       const QString& number, const QList<store::FieldDef>& extra = {},
                                                       LineOrder order = LineOrder::ByLineNumber);

// Sets `column` of every row to its field's empty value (prices not printed).
void clearColumn(reporting::ReportTable& rows, const QString& column);
// The filler rule: up to a multiple of `pageSize` (nothing for 0 or less).
void fillToPage(reporting::ReportTable& rows, int pageSize);
// `line_no` 1, 2, 3 … over all rows, filler rows included.
void renumberLines(reporting::ReportTable& rows);

// The table with the goods fields it lacks appended (all of `st.goods`'s
// fields, or those named), each row's values from the goods record its
// `goodno` names; empty where there is none.
store::Result<reporting::ReportTable> joinGoods(store::Store& st, const reporting::ReportTable& rows,
                                                const QStringList& goodsFields = {});
// The two halves of that join, for a caller that fills many work tables
// from one read: the goods fields (all, or those named) that rows of
// `rowFields` lack, and the values of those fields of the goods records
// whose numbers are `codes` (blank-trimmed), keyed by the trimmed number;
// a number without a record is left out.
store::Result<QList<store::FieldDef>> goodsFieldsLacking(store::Store& st, const QList<store::FieldDef>& rowFields,
                                                         const QStringList& goodsFields = {});
// Values bound as lists for `IN (…)`, at most `size` a list: the marks
// (":k0,:k1,…" after `prefix`) and their values.
struct BoundList {
    QString marks;
    QVariantMap params;
};
QList<BoundList> boundLists(const QStringList& values, const QString& prefix, int size = 500);
// Column `column` of the row `query` stands on as the value of `field`,
// as Dialect::fromSql gives it: texts and numbers read from the engine's
// own form where the driver offers it (`typed`, else null).
QVariant fieldValue(store::Store& st, QSqlQuery& query, store::StatementResult* typed, const store::FieldDef& field, int column);
store::Result<QHash<QString, QVariantList>> goodsValues(store::Store& st, const QStringList& codes,
                                                        const QList<store::FieldDef>& fields);

// Report variables from header fields: `c` + the name for text, `n` for
// numbers, `d` for dates, `l` for logicals, the first letter capitalised
// ("tradedate" gives "dTradedate").
QString reportVariableName(const store::FieldDef& field);
QVariantMap headerVariables(const store::Cursor& header, const QStringList& fields);

// A field of the record of `table` whose `keyField` is `key`, handed to the
// layout as `variable`: blanks of `blankWidth` (empty for 0) when there is
// no such record.
struct RecordVariable {
    QString field;
    QString variable;
    int blankWidth = 0;
};
store::Result<QVariantMap> recordVariables(store::Store& st, const QString& table, const QString& keyField, const QString& key,
                                           const QList<RecordVariable>& wanted);
// The same for many keys at once: the blanks, and the variables of each
// key (as given) that has a record, its first by row identity. Keys blank
// after trimming look nothing up.
struct RecordVariables {
    QVariantMap blanks;
    QHash<QString, QVariantMap> found;
    const QVariantMap& of(const QString& key) const
    {
        auto it = found.constFind(key);
        return it == found.cend() ? blanks : *it;
    }
};
store::Result<RecordVariables> recordVariablesOf(store::Store& st, const QString& table, const QString& keyField, const QStringList& keys,
                                                 const QList<RecordVariable>& wanted);

// ---- the size formats --------------------------------------------------------------

struct SizeGrouping {
    int groupStart = 0, groupEnd = 0;   // 1-based positions in the goods number
    int sizeStart = 0, sizeEnd = 0;
    int priceDecimals = 0;              // the price text the pairs compare
    int quantityDecimals = 0;           // the quantities written into `rem`
    int groupWidth = 20;                // the width of `ctmgno`
};
// The positions and decimals from the settings.
SizeGrouping sizeGroupingOf(const core::Globals& g, int groupWidth);

// The grouped rows of `lines` (fields `goodno`, `saleprice`, `tradeqty`,
// `rem`, `line_no`; `ctmgno` is added or widened to the grouping's width):
// one row per group code and price text, in that key's order, carrying the
// values of its first line. Not filled up nor renumbered.
store::Result<reporting::ReportTable> groupBySize(const reporting::ReportTable& lines, const SizeGrouping& grouping);

} // namespace vn::trade
