/*
 * Builds the row tables and variables that the print layouts of trade documents read. Lines come
 * in through workTable() from an open cursor or through storedLinesTable() from the database, may
 * be grouped by size or have a column cleared, and take on goods fields in joinGoods(), which is
 * goodsFieldsLacking() and goodsValues() put together. renumberLines() counts whatever rows stand
 * at the time, so it must follow fillToPage() if fillers are to be numbered. Functions that query
 * return a Result, and a failed status is passed up unchanged. No state is kept between calls.
 */
#include "trade/tradeprint.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "masters/stockreports.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/decimal.h"
#include "store/dialect.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace vn::trade {

using reporting::ReportTable;
using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

Status missing(const store::Store& st, const QString& what)
{
    return Status::fail(store::uiText(st.english(), "資料表或欄位 %1 不存在", "The table or field %1 does not exist").arg(what));
}

// A table of `fields` holding the rows of `from` (columns matched by name;
// columns `from` lacks stay empty). Here and below values move between
// fields of one type and at least their width, which take them as they are.
ReportTable copiedInto(const QList<FieldDef>& fields, const ReportTable& from)
{
    // Each target column's source index is looked up once. A negative index marks a column `from`
    // lacks, and its cells keep what appendRow() gave them.
    ReportTable to(fields);
    QList<int> source;
    for (const FieldDef& f : fields)
        source.append(from.column(f.name));
    for (int r = 0; r < from.rowCount(); ++r) {
        const int row = to.appendRow();
        for (int c = 0; c < fields.size(); ++c)
            if (source[c] >= 0)
                (void)to.set(row, c, from.value(r, source[c]));  // fits
    }
    return to;
}

void sortByLineNumber(ReportTable& rows)
{
    const int lineNo = rows.column(u"line_no");
    if (lineNo < 0)
        return;
    // Row indexes are sorted rather than rows, and the table is rebuilt once from them. Numbers
    // are compared as decimals, so 10 follows 9.
    QList<int> order(rows.rowCount());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return decimalOf(rows.value(a, lineNo)) < decimalOf(rows.value(b, lineNo)); });
    ReportTable sorted(rows.fields());
    for (int i : order)
        (void)sorted.appendRow(rows.row(i));  // fits
    rows = std::move(sorted);
}

// A negative column, as column() gives for a missing name, reads as an empty text.
QString text(const ReportTable& rows, int row, int column) { return column < 0 ? QString() : rows.value(row, column).toString(); }

// The part of a goods number between two 1-based positions.
QString partOf(const QString& goods, int from, int to)
{
    // Positions 4 to 6 of "ABC123X" become mid(3, 3) and give "123". A start below 1 or an end
    // before the start selects nothing, so positions left at zero give an empty part; a goods
    // number that ends inside the range gives what it has.
    if (from < 1 || to < from)
        return QString();
    return goods.mid(from - 1, to - from + 1);
}

} // namespace

QString fillerMarker() { return QStringLiteral("***以下空白***"); }

ReportTable workTable(const store::Cursor& lines)
{
    QList<FieldDef> fields;
    for (const store::ViewField& f : lines.view().fields)
        fields.append(f.type);
    ReportTable rows(fields);
    for (int r = 0; r < lines.reccount(); ++r) {
        // Deleted rows still count in reccount(), so row r of the cursor need not be row r of the
        // table.
        if (lines.state(r) == store::RowState::Deleted)
            continue;
        QVariantList values;
        values.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            values.append(lines.valueAt(r, c));
        if (!rows.appendRow(values)) {
            // A value its field refuses (never one the cursor holds): keep the row empty rather than lose it.
            rows.appendRow();
        }
    }
    sortByLineNumber(rows);
    return rows;
}

Result<ReportTable> storedLinesTable(store::Store& st, const QString& lineTable, const QString& numberField, const QString& number,
                                     const QList<FieldDef>& extra, LineOrder order)
{
    const store::TableDef* t = st.catalog().table(lineTable);
    // The table and field names go into the SQL text, so they are checked against the catalog
    // first; the document number is bound as a parameter.
    if (!t || !t->field(numberField))
        return missing(st, lineTable + u'.' + numberField);
    QList<FieldDef> fields;
    QStringList columns;
    for (const FieldDef& f : t->fields) {
        fields.append(f);
        columns.append(store::Dialect::quoted(f.name));
    }
    // A table without `line_no` falls back to `_rid` order alone; with it, `_rid` settles equal
    // numbers.
    const bool numbered = order == LineOrder::ByLineNumber && t->field(QStringLiteral("line_no")) != nullptr;
    auto rows = masters::selectReportTable(
        st,
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :no ORDER BY %4_rid")
            .arg(columns.join(u','), lineTable, store::Dialect::quoted(numberField), numbered ? QStringLiteral("line_no, ") : QString()),
        {{QStringLiteral("no"), number}}, fields);
    // A failed read leaves here too, still carrying its status.
    if (!rows || extra.isEmpty())
        return rows;
    QList<FieldDef> all = fields;
    for (const FieldDef& f : extra) {
        // A replaced definition keeps its position, so the table's own columns stay in front in
        // their order and new extras follow. Names are compared without regard to case, as in the
        // copy below.
        auto at = std::find_if(all.begin(), all.end(), [&](const FieldDef& d) { return d.name.compare(f.name, Qt::CaseInsensitive) == 0; });
        if (at != all.end())
            *at = f;
        else
            all.append(f);
    }
    // The extra fields start empty even where the table has one of the name.
    ReportTable widened(all);
    for (int r = 0; r < rows->rowCount(); ++r) {
        const int row = widened.appendRow();
        for (int c = 0; c < fields.size(); ++c) {
            const bool isExtra = std::any_of(extra.begin(), extra.end(),
                                             [&](const FieldDef& f) { return f.name.compare(fields[c].name, Qt::CaseInsensitive) == 0; });
            if (!isExtra)
                (void)widened.set(row, fields[c].name, rows->value(r, c));  // fits
        }
    }
    return widened;
}

void clearColumn(ReportTable& rows, const QString& column)
{
    const int c = rows.column(column);
    if (c < 0)
        return;
    const QVariant empty = rows.fields()[c].emptyValue();
    for (int r = 0; r < rows.rowCount(); ++r)
        (void)rows.set(r, c, empty);  // fits
}

void fillToPage(ReportTable& rows, int pageSize)
{
    // With a page of 10, 23 rows gain the marker as row 24 and six blank rows up to 30, while 29
    // rows gain the marker alone. An empty table counts as a whole number of pages and stays
    // empty.
    if (pageSize <= 0 || rows.rowCount() % pageSize == 0)
        return;
    const int marker = rows.appendRow();
    (void)rows.set(marker, u"goodno", fillerMarker());  // fits
    while (rows.rowCount() % pageSize != 0)
        rows.appendRow();
}

// Overwrites the stored numbers by position, so it belongs after any sorting or grouping. A table
// without `line_no` is left as it is.
void renumberLines(ReportTable& rows)
{
    const int c = rows.column(u"line_no");
    if (c < 0)
        return;
    for (int r = 0; r < rows.rowCount(); ++r)
        (void)rows.set(r, c, QVariant::fromValue(Decimal(r + 1)));  // fits
}

Result<QList<FieldDef>> goodsFieldsLacking(store::Store& st, const QList<FieldDef>& rowFields, const QStringList& goodsFields)
{
    const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods"));
    if (!goods)
        return missing(st, QStringLiteral("st.goods"));
    // An empty table built just for its column lookup, so a name counts as present here by the
    // same rule the row tables use.
    const ReportTable shape(rowFields);
    QList<FieldDef> added;
    if (goodsFields.isEmpty()) {
        for (const FieldDef& f : goods->fields)
            if (shape.column(f.name) < 0)
                added.append(f);
    } else {
        // A named field must exist in `st.goods` even if the rows already have it; a wrong name
        // fails the whole call instead of leaving a column out.
        for (const QString& name : goodsFields) {
            const FieldDef* f = goods->field(name);
            if (!f)
                return missing(st, QStringLiteral("st.goods.") + name);
            if (shape.column(f->name) < 0)
                added.append(*f);
        }
    }
    return added;
}

// Cuts the values into consecutive runs: 1200 values at size 500 give lists of 500, 500 and 200.
// Parameter names restart at 0 in each list, because each list serves a statement of its own. No
// values give no lists, so a caller's loop runs no query with an empty `IN ()`. The size must be
// positive, since the loop advances by it.
QList<BoundList> boundLists(const QStringList& values, const QString& prefix, int size)
{
    QList<BoundList> out;
    for (int from = 0; from < values.size(); from += size) {
        BoundList batch;
        QStringList marks;
        for (int i = from; i < std::min<int>(from + size, values.size()); ++i) {
            const QString name = prefix + QString::number(i - from);
            marks.append(u':' + name);
            batch.params.insert(name, values[i]);
        }
        batch.marks = marks.join(u',');
        out.append(std::move(batch));
    }
    return out;
}

QVariant fieldValue(store::Store& st, QSqlQuery& query, store::StatementResult* typed, const FieldDef& field, int column)
{
    if (typed) {
        switch (field.type) {
        case store::FieldType::C:
        case store::FieldType::M: {
            const QByteArrayView bytes = typed->utf8At(column);
            // Null and empty both come without bytes, so the null flag decides: NULL becomes a
            // null QString, an empty text a non-null empty one.
            if (bytes.isEmpty())
                return typed->isNullAt(column) ? QString() : QStringLiteral("");
            return QString::fromUtf8(bytes);
        }
        case store::FieldType::N:
            // A NULL number leaves the switch and gets its value from fromSql() below, like the
            // types not read here.
            if (!typed->isNullAt(column))
                return QVariant::fromValue(typed->decimalAt(column, field.decimals));
            break;
        default: break;
        }
    }
    return st.dialect().fromSql(field, query.value(column));
}

Result<QHash<QString, QVariantList>> goodsValues(store::Store& st, const QStringList& codes, const QList<FieldDef>& fields)
{
    QHash<QString, QVariantList> byCode;
    // No fields or no codes means nothing to fetch, and the empty result is a success.
    if (fields.isEmpty() || codes.isEmpty())
        return byCode;
    // The goods number stands first to key the result, which is why field c is read from column c
    // + 1 below.
    QStringList columns{QStringLiteral("goodno")};
    for (const FieldDef& f : fields)
        columns.append(store::Dialect::quoted(f.name));
    QStringList wanted;
    QSet<QString> seen;
    for (const QString& c : codes) {
        const QString code = c.trimmed();
        // Trimming comes before the duplicate check, so "A1 " and "A1" are bound once. Blank
        // codes, such as those of blank filler rows, are dropped.
        if (!code.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            wanted.append(code);
        }
    }
    for (const BoundList& batch : boundLists(wanted, QStringLiteral("g"))) {
        auto q = st.exec(QStringLiteral("SELECT %1 FROM st.goods WHERE goodno IN (%2)").arg(columns.join(u','), batch.marks), batch.params);
        if (!q)
            return q.status();
        store::StatementResult* typed = store::StatementResult::of(*q);
        while (q->next()) {
            QVariantList values;
            values.reserve(fields.size());
            for (int c = 0; c < fields.size(); ++c)
                values.append(fieldValue(st, *q, typed, fields[c], c + 1));
            // Keyed by the trimmed number, so a lookup must trim its code as well, as joinGoods()
            // does.
            byCode.insert(q->value(0).toString().trimmed(), values);
        }
    }
    return byCode;
}

Result<ReportTable> joinGoods(store::Store& st, const ReportTable& rows, const QStringList& goodsFields)
{
    const int goodsColumn = rows.column(u"goodno");
    if (!st.catalog().table(QStringLiteral("st.goods")))
        return missing(st, QStringLiteral("st.goods"));
    if (goodsColumn < 0)
        return missing(st, QStringLiteral("goodno"));
    auto added = goodsFieldsLacking(st, rows.fields(), goodsFields);
    if (!added)
        return added.status();
    QList<FieldDef> fields = rows.fields();
    fields.append(*added);
    // The added fields sit behind the original ones, so added field c is column `first + c` when
    // the values are filled in below.
    ReportTable joined = copiedInto(fields, rows);
    // With nothing to add, the goods records are not queried.
    if (added->isEmpty())
        return joined;

    QStringList codes;
    for (int r = 0; r < rows.rowCount(); ++r)
        codes.append(text(rows, r, goodsColumn));
    auto byCode = goodsValues(st, codes, *added);
    if (!byCode)
        return byCode.status();
    const int first = int(rows.fields().size());
    for (int r = 0; r < joined.rowCount(); ++r) {
        auto it = byCode->constFind(text(rows, r, goodsColumn).trimmed());
        // The join keeps the row count: a row without a goods record is passed over here but stays
        // in the table.
        if (it == byCode->cend())
            continue;
        for (int c = 0; c < added->size(); ++c)
            (void)joined.set(r, first + c, it->at(c));  // fits
    }
    return joined;
}

QString reportVariableName(const FieldDef& field)
{
    // Types without a case of their own, C and M among them, keep this prefix.
    QChar prefix = u'c';
    switch (field.type) {
    case store::FieldType::N:
    case store::FieldType::I:
        prefix = u'n';
        break;
    case store::FieldType::D:
        prefix = u'd';
        break;
    case store::FieldType::L:
        prefix = u'l';
        break;
    default:
        break;
    }
    // The whole name is lowered before its first letter is raised, so "TRADEDATE" and "tradedate"
    // give the same variable.
    const QString name = field.name.toLower();
    return prefix + name.left(1).toUpper() + name.mid(1);
}

QVariantMap headerVariables(const store::Cursor& header, const QStringList& fields)
{
    QVariantMap vars;
    for (const QString& name : fields) {
        const store::ViewField* f = header.view().field(name);
        // A name the view lacks yields no variable at all, whereas a header without a current
        // record still yields one, holding the field's empty value.
        if (!f)
            continue;
        vars.insert(reportVariableName(f->type), header.hasCurrent() ? header.value(name) : f->type.emptyValue());
    }
    return vars;
}

namespace {

// The fields of the record variables: their columns and definitions, and
// the blanks given when there is no record.
struct Wanted {
    // `columns` and `defs` run in the order of the requested variables, so index i means the same
    // variable in both; `blanks` is keyed by variable name.
    QStringList columns;
    QList<FieldDef> defs;
    QVariantMap blanks;
};
// Resolves the requested fields before either caller runs a query. The names end up in SQL text,
// so each must be found in the catalog, and one unknown field fails the whole request.
Result<Wanted> wantedOf(store::Store& st, const QString& table, const QString& keyField, const QList<RecordVariable>& wanted)
{
    const store::TableDef* t = st.catalog().table(table);
    if (!t || !t->field(keyField))
        return missing(st, table + u'.' + keyField);
    Wanted out;
    for (const RecordVariable& w : wanted) {
        const FieldDef* f = t->field(w.field);
        if (!f)
            return missing(st, table + u'.' + w.field);
        out.columns.append(store::Dialect::quoted(f->name));
        out.defs.append(*f);
        out.blanks.insert(w.variable, QString(w.blankWidth, u' '));
    }
    return out;
}

} // namespace

Result<QVariantMap> recordVariables(store::Store& st, const QString& table, const QString& keyField, const QString& key,
                                    const QList<RecordVariable>& wanted)
{
    auto w = wantedOf(st, table, keyField, wanted);
    if (!w)
        return w.status();
    QVariantMap vars = w->blanks;
    // The field names were checked above, so a wrong one fails even for a blank key. A blank key
    // itself is no error and gives the blanks.
    if (key.trimmed().isEmpty() || wanted.isEmpty())
        return vars;
    // The key is trimmed only for the blank test and bound as given. If several records share it,
    // the lowest `_rid` wins.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k ORDER BY _rid LIMIT 1").arg(w->columns.join(u','), table, store::Dialect::quoted(keyField)),
                     {{QStringLiteral("k"), key}});
    if (!q)
        return q.status();
    // A record found replaces the blanks with its own values, whatever they are; `blankWidth` does
    // not pad them.
    if (q->next())
        for (int i = 0; i < wanted.size(); ++i)
            vars.insert(wanted[i].variable, st.dialect().fromSql(w->defs[i], q->value(i)));
    return vars;
}

Result<RecordVariables> recordVariablesOf(store::Store& st, const QString& table, const QString& keyField, const QStringList& keys,
                                          const QList<RecordVariable>& wanted)
{
    auto w = wantedOf(st, table, keyField, wanted);
    if (!w)
        return w.status();
    // wantedOf() has confirmed both the table and the key field, so neither pointer is null here.
    const FieldDef key = *st.catalog().table(table)->field(keyField);
    // The key is selected first to tell which requested key a row belongs to, so the wanted values
    // start at column 1.
    const QStringList columns = QStringList{store::Dialect::quoted(key.name)} + w->columns;
    const QList<FieldDef>& defs = w->defs;
    RecordVariables out;
    out.blanks = w->blanks;
    if (wanted.isEmpty())
        return out;
    QStringList looked;
    QSet<QString> seen;
    // Keys are told apart exactly as given, without trimming, in contrast to the codes in
    // goodsValues().
    for (const QString& k : keys)
        if (!k.trimmed().isEmpty() && !seen.contains(k)) {
            seen.insert(k);
            looked.append(k);
        }
    // A key is bound in one batch only, so ordering within each query is enough to find its first
    // record.
    for (const BoundList& batch : boundLists(looked, QStringLiteral("k"))) {
        // Row identity order: a doubled key keeps its first record.
        auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4) ORDER BY _rid")
                             .arg(columns.join(u','), table, store::Dialect::quoted(key.name), batch.marks),
                         batch.params);
        if (!q)
            return q.status();
        while (q->next()) {
            // The stored key goes through fromSql() as well, and the resulting text is what
            // RecordVariables::of() matches exactly.
            const QString k = st.dialect().fromSql(key, q->value(0)).toString();
            if (out.found.contains(k))
                continue;
            QVariantMap vars = out.blanks;
            for (int i = 0; i < wanted.size(); ++i)
                vars.insert(wanted[i].variable, st.dialect().fromSql(defs[i], q->value(i + 1)));
            out.found.insert(k, std::move(vars));
        }
    }
    return out;
}

// ---- size grouping ---------------------------------------------------------------------

SizeGrouping sizeGroupingOf(const core::Globals& g, int groupWidth)
{
    // A setting that is blank or not a number turns into 0, which partOf() answers with an empty
    // text.
    auto position = [&](int at) { return g.get2mark(at, 2).trimmed().toInt(); };
    SizeGrouping s;
    s.groupStart = position(m2_348_szgroupbeg);
    s.groupEnd = position(m2_350_szgroupend);
    s.sizeStart = position(m2_352_szsizebeg);
    s.sizeEnd = position(m2_354_szsizeend);
    s.priceDecimals = g.getmark(m251_pricedec, 1).toInt();
    s.quantityDecimals = g.getmark(m250_qtydec, 1).toInt();
    s.groupWidth = groupWidth;
    return s;
}

// Reads the codes of the lines, gathers pairs and their sizes, then writes a row per pair. With
// the group at positions 1 to 4, the size at 5 and no quantity decimals, the lines A001S 3, A001M
// 2 and A001M 1 at price 100 give one row: `goodno` A001, `rem` "M/3,S/3", `tradeqty` 6. A further
// line of A001M at price 120 would make a second row.
Result<ReportTable> groupBySize(const ReportTable& lines, const SizeGrouping& sg)
{
    QList<FieldDef> fields = lines.fields();
    const FieldDef group = FieldDef::of(QStringLiteral("ctmgno"), qPrintable(QStringLiteral("C(%1)").arg(sg.groupWidth)));
    // An existing `ctmgno` keeps its place but takes the new definition; otherwise the field goes
    // last.
    if (int c = lines.column(u"ctmgno"); c >= 0)
        fields[c] = group;
    else
        fields.append(group);
    const int goodsC = lines.column(u"goodno"), priceC = lines.column(u"saleprice"), qtyC = lines.column(u"tradeqty");
    if (goodsC < 0 || priceC < 0 || qtyC < 0 || lines.column(u"rem") < 0)
        return Status::fail(QStringLiteral("goodno, saleprice, tradeqty, rem"));

    struct Line {
        int row;
        QString goods, group, size, price;
        Decimal quantity;
    };
    QList<Line> all;
    for (int r = 0; r < lines.rowCount(); ++r) {
        Line l;
        l.row = r;
        l.goods = text(lines, r, goodsC);
        // The code is cut to the width of `ctmgno` because it is written there later. Trimming
        // comes last, since the cut text can still end in blanks.
        l.group = core::leftCp950(partOf(l.goods, sg.groupStart, sg.groupEnd), sg.groupWidth).trimmed();
        l.size = partOf(l.goods, sg.sizeStart, sg.sizeEnd).trimmed();
        // The price is held as text, so prices that read alike fall together: at two decimals
        // 100.001 and 100.002 are both 100.00.
        l.price = decimalOf(lines.value(r, priceC)).toString(sg.priceDecimals);
        l.quantity = decimalOf(lines.value(r, qtyC));
        all.append(l);
    }
    // One row per pair key (group code and price text), in key order, from the pair's first line.
    QMap<QString, int> pairs;    // key -> first line
    for (int i = 0; i < all.size(); ++i)
        pairs.insert(all[i].group + all[i].price, pairs.value(all[i].group + all[i].price, i));
    // The sizes of one pair: summed per size, in goods-number order.
    struct Size {
        QString goods, size;
        Decimal quantity;
    };
    QHash<QString, QList<Size>> sizes;   // pair key -> sizes
    for (const Line& l : all) {
        // This is the same key as in `pairs`, so the writing loop below finds a list for each
        // pair.
        QList<Size>& list = sizes[l.group + l.price];
        auto at = std::find_if(list.begin(), list.end(), [&](const Size& s) { return s.size == l.size; });
        if (at == list.end())
            list.append({l.goods, l.size, l.quantity});
        else {
            at->quantity = at->quantity + l.quantity;
            // Lines of one size may differ elsewhere in the goods number. The smallest number
            // decides where the size is listed, whatever order the lines came in.
            at->goods = std::min(at->goods, l.goods);
        }
    }

    ReportTable grouped(fields);
    // The lines reshaped to the output fields, so that a whole row can be appended before the
    // grouped values replace four of its fields.
    const ReportTable source = copiedInto(fields, lines);
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        const Line& first = all[it.value()];
        QList<Size> list = sizes.value(it.key());
        std::stable_sort(list.begin(), list.end(), [](const Size& a, const Size& b) { return a.goods < b.goods; });
        QStringList parts;
        Decimal total(0);
        for (const Size& s : list) {
            parts.append(s.size + u'/' + s.quantity.toString(sg.quantityDecimals));
            total = total + s.quantity;
        }
        // Unlike the plain copies above, writes in this loop can be refused, for instance when a
        // total outgrows `tradeqty`. The status is then returned, and no partial table comes out.
        if (Status s = grouped.appendRow(source.row(first.row)); !s)
            return s;
        const int row = grouped.rowCount() - 1;
        // The size list is cut to the width of `rem`, so a long one loses its tail. The total is
        // summed apart from that text and still counts those sizes.
        const int remWidth = fields[grouped.column(u"rem")].width;
        for (const auto& [name, value] :
             {std::pair{QStringLiteral("goodno"), QVariant(first.group)}, std::pair{QStringLiteral("ctmgno"), QVariant(first.group)},
              std::pair{QStringLiteral("rem"), QVariant(core::leftCp950(parts.join(u','), remWidth))},
              std::pair{QStringLiteral("tradeqty"), QVariant::fromValue(total)}})
            if (Status s = grouped.set(row, name, value); !s)
                return s;
    }
    return grouped;
}

} // namespace vn::trade
