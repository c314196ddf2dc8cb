/*
 * Turns the options of six stock reports into SQL, runs it, and returns the rows with the layout
 * name and the variables for printing. Each report builds a list of field definitions beside its
 * SELECT columns, and selectReportTable pairs the two purely by position, so a column added to one
 * must be added at the same place in the other. The small helpers above the reports write SQL
 * fragments and, for code ranges, put the matching values into the same parameter map that the
 * query is later run with. The goods movement and period reports take their signs from the four
 * LineSource constants, while the recomputed warehouse stock has its own table of branches because
 * transfers count there too. Any failed lookup or query ends the report early and its status goes
 * back to the caller.
 */
#include "masters/stockreports.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "masters/goodssettings.h"
#include "store/store.h"
#include "store/texts.h"

#include <QSqlQuery>

namespace vn::masters {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

// The four kinds of trade lines the stock reports read, with their headers
// and the sign of their quantity on stock.
struct LineSource {
    const char* lines;
    const char* header;
    // Multiplies the quantity's effect on stock: a sale of 5 counts as -5 and a return of 2 as +2,
    // so together they move stock by -3.
    int sign;
    // Also decides in goodsMovementReport whether the party's name is looked up among customers or
    // suppliers.
    const char* party;        // the line's party code field: a customer or a supplier
};
constexpr LineSource kSales{"st.opitem", "st.outp", -1, "ctmno"};
constexpr LineSource kSalesReturns{"st.obitem", "st.outback", +1, "ctmno"};
constexpr LineSource kPurchases{"st.ipitem", "st.inp", +1, "supno"};
constexpr LineSource kPurchaseReturns{"st.ibitem", "st.inpback", -1, "supno"};

// Negates by putting a minus before the text, so `column` has to be a single column or a bracketed
// expression; "a + b" would have only its first term negated. The default column expects the line
// table to carry the alias l.
QString signedQty(const LineSource& s, const QString& column = QStringLiteral("l.tradeqty"))
{
    return s.sign < 0 ? QStringLiteral("-") + column : column;
}

// "column >= :<p>f AND column <= :<p>t" for the ends that are given (blank
// ends are open), with the ends bound right-trimmed as the codes are stored.
QString rangeCondition(const QString& column, const CodeRange& range, const QString& prefix, QVariantMap& params)
{
    QStringList parts;
    const QString from = range.from.trimmed();
    const QString to = range.to.trimmed();
    // A placeholder is written only together with its value, so an open end leaves nothing
    // unbound. From "A01" with a blank end gives "goodno >= :gf" and gf = "A01".
    if (!from.isEmpty()) {
        parts << QStringLiteral("%1 >= :%2f").arg(column, prefix);
        params.insert(prefix + u'f', from);
    }
    if (!to.isEmpty()) {
        parts << QStringLiteral("%1 <= :%2t").arg(column, prefix);
        params.insert(prefix + u't', to);
    }
    // With both ends open the condition is still valid SQL, which lets callers write "WHERE %1 AND
    // ..." without testing for an empty range.
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

QVariantMap decimalsVariables(const core::Globals& g)
{
    return {{QStringLiteral("cQtydec"), g.getmark(m250_qtydec, 1)},
            {QStringLiteral("cPridec"), g.getmark(m251_pridec, 1)},
            {QStringLiteral("cAmodec"), g.getmark(m252_amodec, 1)}};
}

// Hands out the catalog's own definition, not a copy; callers must not change or delete it. An
// unknown table becomes a failed status naming it, so callers test the result before using the
// pointer.
Result<const store::TableDef*> tableOf(store::Store& st, const char* name)
{
    const store::TableDef* t = st.catalog().table(QLatin1String(name));
    if (!t)
        return Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QLatin1String(name)));
    return t;
}

// Gives a report column the type and width of a stored field, failing when either the table or the
// field is unknown. A blank `as` keeps the field's own name.
Result<FieldDef> fieldOf(store::Store& st, const char* table, const char* field, const QString& as = {})
{
    auto t = tableOf(st, table);
    if (!t)
        return t.status();
    const FieldDef* f = (*t)->field(QLatin1String(field));
    if (!f)
        return Status::fail(store::uiText(st.english(), "欄位 %1 不存在", "The field %1 does not exist")
                                .arg(QLatin1String(table) + u'.' + QLatin1String(field)));
    // Works on a copy so that renaming the column for a report leaves the catalog's definition
    // untouched.
    FieldDef out = *f;
    if (!as.isEmpty())
        out.name = as;
    return out;
}

// The quantity expression of a unit kind over goods `g` and its unit.
QString convertedQuantity(UnitKind kind, const QString& quantity, const QString& g = QStringLiteral("g"))
{
    switch (kind) {
    case UnitKind::Large:
        // A unit with no factor shows 0 and avoids a division by zero. Tests on the converted
        // value therefore treat such goods as having zero stock.
        return QStringLiteral("CASE WHEN %2.pquan1 = 0 THEN 0 ELSE round(%1 / %2.pquan1, 3) END").arg(quantity, g);
    case UnitKind::Middle:
        return QStringLiteral("CASE WHEN %2.pquan2 = 0 THEN 0 ELSE round(%1 / %2.pquan2, 3) END").arg(quantity, g);
    case UnitKind::Stock:
        break;
    }
    return quantity;
}
// Has to be called with the same kind as convertedQuantity or timesFactor, otherwise the printed
// unit name doesn't belong to the printed figure.
QString unitColumn(UnitKind kind, const QString& g = QStringLiteral("g"))
{
    switch (kind) {
    case UnitKind::Large:
        return g + QStringLiteral(".punit1");
    case UnitKind::Middle:
        return g + QStringLiteral(".punit2");
    case UnitKind::Stock:
        break;
    }
    return g + QStringLiteral(".unit");
}
// A value times the unit's factor (weights and prices of a larger unit).
QString timesFactor(UnitKind kind, const QString& value, const QString& g = QStringLiteral("g"))
{
    switch (kind) {
    case UnitKind::Large:
        return QStringLiteral("(%1 * %2.pquan1)").arg(value, g);
    case UnitKind::Middle:
        return QStringLiteral("(%1 * %2.pquan2)").arg(value, g);
    case UnitKind::Stock:
        break;
    }
    return value;
}

QString noRows(bool english) { return store::uiText(english, "W無此資料", "WNo such data"); }

} // namespace

QString unitKindCaption(UnitKind kind)
{
    switch (kind) {
    case UnitKind::Large:
        return QStringLiteral("大單位");
    case UnitKind::Middle:
        return QStringLiteral("中單位");
    case UnitKind::Stock:
        break;
    }
    return QStringLiteral("單位");
}

// The i-th field describes the i-th selected column, whatever names the SQL gives them. Columns
// beyond the end of `fields` are not read, which goodsMovementReport uses to carry its sort keys.
// An empty result gives a table with the fields and no rows, which is not a failure.
Result<reporting::ReportTable> selectReportTable(store::Store& st, const QString& sql, const QVariantMap& params,
                                                 const QList<FieldDef>& fields)
{
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    reporting::ReportTable table(fields);
    while (q->next()) {
        QVariantList row;
        row.reserve(fields.size());
        // The field's type steers how the dialect turns the raw database value into the report's
        // value, so a shifted list would convert values under the wrong type.
        for (int i = 0; i < fields.size(); ++i)
            row.append(st.dialect().fromSql(fields[i], q->value(i)));
        // A row the table refuses ends the reading; rows gathered so far are dropped with the
        // local table.
        if (Status s = table.appendRow(row); !s)
            return s;
    }
    return table;
}

// Lists goods straight from st.goods in code order. Quantity and cost are passed on separately; no
// value is multiplied out here.
Result<reporting::PreparedReport> stockValueReport(store::Store& st, const core::Globals& g, const StockValueOptions& o)
{
    QList<FieldDef> fields;
    // The order matches the SELECT below. The fourth place stays named cost even when the setting
    // fills it from scost, so the layout can always read the same field.
    for (const char* f : {"goodname", "unit", "quantity", "cost", "goodno", "gsize", "scost"}) {
        auto d = fieldOf(st, "st.goods", f);
        if (!d)
            return d.status();
        fields.append(*d);
    }
    QVariantMap params;
    // The cost column holds the cost base the documents use.
    const QString cost = g.getmark(m328_costbase, 1) == u"0" ? QStringLiteral("scost") : QStringLiteral("cost");
    QString sql = QStringLiteral("SELECT goodname, unit, quantity, %1, goodno, gsize, scost FROM st.goods WHERE %2")
                      .arg(cost, rangeCondition(QStringLiteral("goodno"), o.goods, QStringLiteral("g"), params));
    // Removes only goods at exactly zero; negative stock stays in the list.
    if (!o.printZero)
        sql += QStringLiteral(" AND quantity <> 0");
    sql += QStringLiteral(" ORDER BY goodno");
    auto rows = selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.variables = decimalsVariables(g);
    // The cost decimals come from the same setting as the amount decimals in cAmodec.
    r.variables.insert(QStringLiteral("cCosdec"), g.getmark(m252_amodec, 1));
    r.layout = o.format == 2 ? QStringLiteral("rpdgtot1") : QStringLiteral("rpdgtot");
    r.emptyMessage = store::uiText(g.english(), "W無資料", "WNo data");
    return r;
}

// Lists goods whose stock lies at least `shortfall` below the safety quantity. With safeqty 100
// and a shortfall of 20, a quantity of 80 is listed and 81 is not. A shortfall of 0 also lists
// goods standing exactly at their safety quantity.
Result<reporting::PreparedReport> safetyStockReport(store::Store& st, const core::Globals& g, const SafetyStockOptions& o)
{
    QList<FieldDef> fields;
    for (const char* f : {"goodno", "goodname", "gsize", "quantity", "safeqty"}) {
        auto d = fieldOf(st, "st.goods", f);
        if (!d)
            return d.status();
        fields.append(*d);
    }
    // Fetched once more on its own so the typed shortfall is bound in the same form as the
    // quantity column it is compared with.
    auto qty = fieldOf(st, "st.goods", "quantity");
    if (!qty)
        return qty.status();
    // The map starts with the shortfall, and rangeCondition then adds the ends of the goods range
    // to it while the SQL is put together.
    QVariantMap params{{QStringLiteral("n"), st.dialect().toSql(*qty, QVariant::fromValue(o.shortfall))}};
    const QString sql = QStringLiteral("SELECT goodno, goodname, gsize, quantity, safeqty FROM st.goods WHERE %1 "
                                       "AND safeqty - quantity >= :n ORDER BY goodno")
                            .arg(rangeCondition(QStringLiteral("goodno"), o.goods, QStringLiteral("g"), params));
    auto rows = selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.variables = decimalsVariables(g);
    r.variables.insert(QStringLiteral("cQtypic"), quantityPicture(g));
    r.layout = QStringLiteral("rpgsaftqty");
    r.emptyMessage = noRows(g.english());
    return r;
}

// Reads the whole selection first and applies the print options in memory, because the totals must
// include goods that are not printed. The result has all fields of st.goods plus the supplier's
// name.
Result<reporting::PreparedReport> stockListReport(store::Store& st, const core::Globals& g, const StockListOptions& o)
{
    auto goods = tableOf(st, "st.goods");
    if (!goods)
        return goods.status();
    auto supname = fieldOf(st, "st.sup", "supname");
    if (!supname)
        return supname.status();
    QList<FieldDef> fields = (*goods)->fields;
    QStringList columns;
    for (const FieldDef& f : fields) {
        // Only two columns are replaced: quantity becomes the converted figure and gwunit carries
        // the name of the chosen unit. The rest go out as stored, under quoted names.
        if (f.name == u"quantity")
            columns << convertedQuantity(o.unit, QStringLiteral("g.quantity"));
        else if (f.name == u"gwunit")
            columns << unitColumn(o.unit);
        else
            columns << QStringLiteral("g.") + store::Dialect::quoted(f.name);
    }
    fields << *supname;
    // The subquery with min gives one value per goods row: a missing supplier leaves a blank name,
    // and several matches can't double the goods row and so the totals.
    columns << QStringLiteral("coalesce((SELECT min(s.supname) FROM st.sup s WHERE s.supno = g.supno), '')");
    // The sums the layout prints are of the whole selection, before the
    // conversion and before the print options drop rows.
    columns << QStringLiteral("g.cost") << QStringLiteral("g.listprice");
    QVariantMap params;
    QString sql = QStringLiteral("SELECT %1 FROM st.goods g WHERE %2")
                      .arg(columns.join(QStringLiteral(", ")),
                           rangeCondition(QStringLiteral("g.goodno"), o.goods, QStringLiteral("g"), params));
    if (!o.kind.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND g.kindno = :k");
        params.insert(QStringLiteral("k"), o.kind.trimmed());
    }
    sql += QStringLiteral(" ORDER BY g.goodno");
    auto costField = fieldOf(st, "st.goods", "cost");
    auto priceField = fieldOf(st, "st.goods", "listprice");
    if (!costField || !priceField)
        return !costField ? costField.status() : priceField.status();
    // Reads two columns more than the report shows: the cost and list price added last to the
    // SELECT. They sit at fields.size() and fields.size() + 1 in each row.
    QList<FieldDef> read = fields;
    read << *costField << *priceField;
    auto all = selectReportTable(st, sql, params, read);
    if (!all)
        return all.status();
    reporting::PreparedReport r;
    r.rows = reporting::ReportTable(fields);
    Decimal totcost(0), totprice(0);
    const int qty = all->column(u"quantity");
    const int stop = all->column(u"stopmark");
    for (int i = 0; i < all->rowCount(); ++i) {
        const QVariantList& row = all->row(i);
        // Adds up before the skips below, so the order of these steps matters. These are plain
        // sums of the cost and price per goods, not multiplied by quantity: costs of 10 and 4 give
        // 14 whatever the stock.
        totcost = totcost + row.at(fields.size()).value<Decimal>();
        totprice = totprice + row.at(fields.size() + 1).value<Decimal>();
        // Looks at the converted quantity, so goods without a factor for the chosen unit count as
        // zero and are left out too.
        if (!o.printZero && row.at(qty).value<Decimal>().isZero())
            continue;
        if (!o.printDiscontinued && row.at(stop).value<Decimal>() == Decimal(1))
            continue;
        // Cuts off the two helper columns, since the report table was made with `fields` only.
        if (Status s = r.rows.appendRow(row.mid(0, fields.size())); !s)
            return s;
    }
    // Tells a selection that found nothing from one whose rows were all dropped by the print
    // options; the row count alone can't.
    r.selected = all->rowCount() > 0;
    r.variables = decimalsVariables(g);
    r.variables.insert(QStringLiteral("cUnit"), unitKindCaption(o.unit));
    r.variables.insert(QStringLiteral("nTotcost"), QVariant::fromValue(totcost));
    r.variables.insert(QStringLiteral("nTotprice"), QVariant::fromValue(totprice));
    r.layout = QStringLiteral("rpgqty");
    r.emptyMessage = noRows(g.english());
    return r;
}

namespace {

// The weight layout wins over the subtotal choice: with both ticked, noSubtotals has no effect.
QString warehouseLayout(const WarehouseStockOptions& o)
{
    if (o.weights)
        return QStringLiteral("rpdgqtyw");
    return o.noSubtotals ? QStringLiteral("rpdgqty2") : QStringLiteral("rpdgqty");
}

// Reads the balances kept per warehouse in st.dgoods. The inner join leaves out balances whose
// goods have no record in st.goods, where the recomputed version keeps them.
Result<reporting::ReportTable> storedWarehouseStock(store::Store& st, const WarehouseStockOptions& o, reporting::PreparedReport& r)
{
    QList<FieldDef> fields;
    // Follows the SELECT below place by place. The seventh place, gwunit, receives the chosen
    // unit's name and the ninth, gw, the weight of that unit.
    for (auto [table, field] : {std::pair{"st.dgoods", "stno"}, {"st.dgoods", "goodno"}, {"st.dgoods", "quantity"},
                                {"st.goods", "goodname"}, {"st.goods", "kindno"}, {"st.goods", "unit"}, {"st.goods", "gwunit"},
                                {"st.goods", "punit1"}, {"st.goods", "gw"}, {"st.goods", "punit2"}, {"st.goods", "pquan1"},
                                {"st.goods", "pquan2"}, {"st.goods", "stopmark"}, {"st.stock", "stname"}}) {
        auto d = fieldOf(st, table, field);
        if (!d)
            return d.status();
        fields.append(*d);
    }
    QVariantMap params;
    // Kept in a variable because the same expression is both selected and tested by the zero
    // option.
    const QString qty = convertedQuantity(o.unit, QStringLiteral("d.quantity"));
    QString sql = QStringLiteral(
                      "SELECT d.stno, d.goodno, %1, g.goodname, g.kindno, g.unit, %2, g.punit1, %3, g.punit2, g.pquan1, g.pquan2, "
                      "g.stopmark, coalesce((SELECT min(k.stname) FROM st.stock k WHERE k.stno = d.stno), '') "
                      "FROM st.dgoods d JOIN st.goods g ON g.goodno = d.goodno WHERE %4 AND %5")
                      .arg(qty, unitColumn(o.unit), timesFactor(o.unit, QStringLiteral("g.gw")),
                           rangeCondition(QStringLiteral("d.goodno"), o.goods, QStringLiteral("g"), params),
                           rangeCondition(QStringLiteral("d.stno"), o.warehouses, QStringLiteral("w"), params));
    // A blank kind means all kinds, so no condition and no parameter are added.
    if (!o.kind.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND g.kindno = :k");
        params.insert(QStringLiteral("k"), o.kind.trimmed());
    }
    // The zero option looks at the quantity as shown, after the conversion.
    sql += o.dropZero ? QStringLiteral(" AND %1 <> 0").arg(qty) : QStringLiteral(" AND g.stopmark <> 1");
    sql += QStringLiteral(" ORDER BY d.goodno, d.stno");
    // The statement and its parameters are stored in the report before the query runs, and must
    // stay together because the placeholders in one are the keys of the other.
    r.sql = sql;
    r.params = params;
    return selectReportTable(st, sql, params, fields);
}

// Rebuilds each balance from document lines up to and including `until`, without reading
// st.dgoods. Goods and warehouses with no movement by that date don't appear. The caller's `r`
// receives the SQL, and the rows are returned separately.
Result<reporting::ReportTable> recomputedWarehouseStock(store::Store& st, const WarehouseStockOptions& o, reporting::PreparedReport& r)
{
    const auto text = [](const char* name, int width) { return FieldDef{QLatin1String(name), store::FieldType::C, width, 0}; };
    const auto number = [](const char* name, int width, int decimals) {
        return FieldDef{QLatin1String(name), store::FieldType::N, width, decimals};
    };
    // Written out by hand, as many columns are computed. tradeqty holds the balance in stock
    // units, quantity the same balance in the chosen unit, and tradeqty1, mopqty and inpqty are
    // filled with constant zeros.
    const QList<FieldDef> fields{text("goodno", 20),      text("stno", 10),        number("tradeqty", 13, 4), number("quantity", 13, 4),
                                 number("tradeqty1", 13, 4), number("mopqty", 13, 4), number("inpqty", 13, 4),
                                 FieldDef{QStringLiteral("tradedate"), store::FieldType::D, 0, 0},
                                 text("goodname", 98),    text("stocks", 15),      text("size1", 40),         text("model", 40),
                                 text("gwunit", 4),       number("listprice", 14, 4), text("unit", 4),        text("kindno", 25),
                                 number("pquan2", 13, 4), text("punit2", 4),       text("punit1", 4),         number("pquan1", 13, 4),
                                 text("supno", 10),       number("stopmark", 1, 0), number("gw", 8, 3),       text("stname", 20)};
    QVariantMap params{{QStringLiteral("e"), o.until}};
    // One condition text serves all the branches, so its ends are bound once however many branches
    // use them.
    const QString goodsRange = rangeCondition(QStringLiteral("l.goodno"), o.goods, QStringLiteral("g"), params);
    // What each kind of document moved in each warehouse, as its save moved
    // it: sales leave service goods alone; a transfer takes out of the
    // header's warehouse and brings into the line's.
    struct Branch {
        const char* lines;
        const char* header;
        const char* warehouse;
        int sign;
        bool skipsService;
    };
    // Transfer lines are read twice, once for each side. A purchase of 10 into A followed by a
    // transfer of 4 from A to B gives -4 and +4, leaving 6 in A and 4 in B.
    const Branch branches[] = {{"st.opitem", "st.outp", "h.stno", -1, true},   {"st.ipitem", "st.inp", "h.stno", +1, false},
                               {"st.ibitem", "st.inpback", "h.stno", -1, false}, {"st.obitem", "st.outback", "h.stno", +1, false},
                               {"st.tritem", "st.tran", "h.stno", -1, false},  {"st.tritem", "st.tran", "l.istno", +1, false}};
    QStringList moves;
    for (const Branch& b : branches) {
        // The date and usually the warehouse come from the header, so a line without a header
        // counts nowhere. The warehouse range is tested on each branch's own warehouse: with only
        // B selected, the transfer from A still brings its 4 into B. Repeated calls for the w
        // range store the same values again.
        QString branch = QStringLiteral("SELECT l.goodno AS goodno, %1 AS stno, %2 AS qty, h.tradedate AS tradedate "
                                        "FROM %3 l JOIN %4 h ON h.tradeno = l.tradeno WHERE h.tradedate <= :e AND %5 AND %6")
                             .arg(QLatin1String(b.warehouse), b.sign < 0 ? QStringLiteral("-l.tradeqty") : QStringLiteral("l.tradeqty"),
                                  QLatin1String(b.lines), QLatin1String(b.header), goodsRange,
                                  rangeCondition(QLatin1String(b.warehouse), o.warehouses, QStringLiteral("w"), params));
        // Written as NOT EXISTS so that sales of goods with no goods record still count; a join
        // would lose them.
        if (b.skipsService)
            branch += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1)");
        moves << branch;
    }
    const QString total = QStringLiteral("m.total");
    // Sums per goods and warehouse first and joins the goods record afterwards, so the join can't
    // affect the sums. It is a left join, and the coalesce calls turn the nulls of a missing goods
    // record into blanks and zeros. UNION ALL matters in the inner part: a plain UNION would merge
    // equal movements into one.
    QString sql = QStringLiteral(
                      "SELECT m.goodno, m.stno, m.total, %1, 0, 0, 0, m.lastdate, coalesce(g.goodname, ''), coalesce(g.stocks, ''), "
                      "coalesce(g.size1, ''), coalesce(g.model, ''), coalesce(%2, ''), coalesce(%3, 0), coalesce(g.unit, ''), "
                      "coalesce(g.kindno, ''), coalesce(g.pquan2, 0), coalesce(g.punit2, ''), coalesce(g.punit1, ''), "
                      "coalesce(g.pquan1, 0), coalesce(g.supno, ''), coalesce(g.stopmark, 0), coalesce(g.gw, 0), "
                      "coalesce((SELECT min(k.stname) FROM st.stock k WHERE k.stno = m.stno), '') "
                      "FROM (SELECT goodno, stno, round(sum(qty), 4) AS total, max(tradedate) AS lastdate FROM (%4) x "
                      "GROUP BY goodno, stno) m LEFT JOIN st.goods g ON g.goodno = m.goodno WHERE 1 = 1")
                      .arg(o.unit == UnitKind::Stock ? total : QStringLiteral("coalesce(%1, 0)").arg(convertedQuantity(o.unit, total)),
                           unitColumn(o.unit), timesFactor(o.unit, QStringLiteral("g.listprice")),
                           moves.join(QStringLiteral(" UNION ALL ")));
    // Here the zero option looks at the stock before the conversion.
    sql += o.dropZero ? QStringLiteral(" AND m.total <> 0") : QStringLiteral(" AND coalesce(g.stopmark, 0) <> 1");
    // A chosen kind also removes balances whose goods have no record, as their kindno is null
    // here.
    if (!o.kind.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND g.kindno = :k");
        params.insert(QStringLiteral("k"), o.kind.trimmed());
    }
    sql += QStringLiteral(" ORDER BY m.goodno, m.stno");
    r.sql = sql;
    r.params = params;
    return selectReportTable(st, sql, params, fields);
}

} // namespace

Result<reporting::PreparedReport> warehouseStockReport(store::Store& st, const core::Globals& g, const WarehouseStockOptions& o)
{
    // The recomputation belongs to the daily stock add-on.
    const bool recompute = o.recompute && g.getNmark(QStringLiteral("5"), m5_99_dailystock, 1) != u"0";
    reporting::PreparedReport r;
    // Both sources write their SQL into `r` and leave its rows alone, so the rows are moved in
    // only after the result has been checked. The layouts are shared, which is why both give the
    // fields the same names.
    auto rows = recompute ? recomputedWarehouseStock(st, o, r) : storedWarehouseStock(st, o, r);
    if (!rows)
        return rows.status();
    r.rows = std::move(*rows);
    r.variables = decimalsVariables(g);
    r.variables.insert(QStringLiteral("cUnit"), unitKindCaption(o.unit));
    r.layout = warehouseLayout(o);
    r.emptyMessage = noRows(g.english());
    return r;
}

// Lists one goods code's movements in date order, with an opening balance line when all warehouses
// are asked for. The four line tables are brought into the shape of st.opitem so they can be
// joined in one UNION ALL.
Result<reporting::PreparedReport> goodsMovementReport(store::Store& st, const core::Globals& g, const GoodsMovementOptions& o)
{
    if (o.goodno.trimmed().isEmpty())
        return Status::fail(store::uiText(g.english(), "W貨品代號未輸入!", "WNo goods code entered!"));
    auto opitem = tableOf(st, "st.opitem");
    if (!opitem)
        return opitem.status();
    QList<FieldDef> fields = (*opitem)->fields;
    // These three follow the sales line fields, and the warehouse filter below counts on stno
    // being the first of them.
    for (auto [table, field, as] : {std::tuple{"st.outp", "stno", ""}, {"st.outp", "remark", ""}, {"st.ctm", "ctmname", ""}}) {
        auto d = fieldOf(st, table, field, QLatin1String(as));
        if (!d)
            return d.status();
        fields.append(*d);
    }
    const QString goodno = o.goodno.trimmed();
    QVariantMap params{{QStringLiteral("goodno"), goodno}, {QStringLiteral("s"), o.from}, {QStringLiteral("e"), o.to}};
    // Within one date: purchases, sales returns, purchase returns, sales.
    struct Kind {
        LineSource source;
        const char* label;
        int order;
    };
    const Kind kinds[] = {{kSales, "銷貨", 3}, {kPurchases, " 進貨", 0}, {kPurchaseReturns, "進退", 2}, {kSalesReturns, " 銷退", 1}};
    // Fills a column that a line table lacks with a constant matching the field's kind, so the
    // branches of the union keep the same number of columns.
    const auto empty = [](const FieldDef& f) {
        switch (f.type) {
        case store::FieldType::N:
        case store::FieldType::I:
        case store::FieldType::L:
            return QStringLiteral("0");
        default:
            return QStringLiteral("''");
        }
    };
    QStringList branches;
    QStringList earlier;
    for (const Kind& k : kinds) {
        auto lineTable = tableOf(st, k.source.lines);
        if (!lineTable)
            return lineTable.status();
        // The remark column carries the party's name for each kind of document, while ctmname is
        // filled for customers only and stays blank on purchases and their returns.
        const bool customer = QLatin1String(k.source.party) == u"ctmno";
        const QString partyName = customer
            ? QStringLiteral("coalesce((SELECT min(c.ctmname) FROM st.ctm c WHERE c.ctmno = l.ctmno), '')")
            : QStringLiteral("coalesce((SELECT min(s.supname) FROM st.sup s WHERE s.supno = l.supno), '')");
        QStringList columns;
        for (const FieldDef& f : (*opitem)->fields) {
            // All rows belong to one goods code, so its column is used for the kind of movement
            // instead; the code itself goes to the layout as cGoodno.
            if (f.name == u"goodno")
                columns << QStringLiteral("'%1'").arg(QString::fromUtf8(k.label));
            else if (f.name == u"tradeqty")
                columns << signedQty(k.source);
            else if ((*lineTable)->field(f.name))
                columns << QStringLiteral("l.") + store::Dialect::quoted(f.name);
            else
                columns << empty(f);
        }
        // The warehouse stands only in the header. Looking it up by subquery keeps a line whose
        // header is missing, with a blank warehouse. The order number and _rid come last, as sort
        // keys outside the report's fields.
        columns << QStringLiteral("coalesce((SELECT min(h.stno) FROM %1 h WHERE h.tradeno = l.tradeno), '')").arg(QLatin1String(k.source.header))
                << partyName << (customer ? partyName : QStringLiteral("''"))
                << QString::number(k.order) << QStringLiteral("l._rid");
        branches << QStringLiteral("SELECT %1 FROM %2 l WHERE l.goodno = :goodno AND l.tradedate >= :s AND l.tradedate <= :e")
                        .arg(columns.join(QStringLiteral(", ")), QLatin1String(k.source.lines));
        // Stops strictly before the first day while the branch above starts on it, so no line
        // counts both in the opening balance and in the period.
        earlier << QStringLiteral("SELECT %1 AS qty FROM %2 l WHERE l.goodno = :goodno AND l.tradedate < :s")
                       .arg(signedQty(k.source), QLatin1String(k.source.lines));
    }
    // The parts in `earlier` select a quantity alone, with no warehouse to filter by, so the
    // opening line is made only when none is chosen.
    if (o.warehouse.trimmed().isEmpty()) {
        // The opening line: every earlier movement over all warehouses, when there is one.
        QStringList columns;
        for (const FieldDef& f : (*opitem)->fields) {
            if (f.name == u"goodno")
                columns << QStringLiteral("'上期庫存'");
            else if (f.name == u"tradeqty")
                columns << QStringLiteral("round(sum(qty), 3)");
            else if (f.name == u"tradedate")
                columns << QStringLiteral(":prev");
            else
                columns << empty(f);
        }
        // Blank warehouse, remark and customer, then order -1 and row id 0. Together with its date
        // this puts the opening line ahead of the others.
        columns << QStringLiteral("''") << QStringLiteral("''") << QStringLiteral("''") << QStringLiteral("-1") << QStringLiteral("0");
        // A sum without GROUP BY returns one row even when there is nothing to add; HAVING removes
        // it. Earlier movements that cancel out still give an opening line, with 0.
        branches << QStringLiteral("SELECT %1 FROM (%2) x HAVING count(*) > 0")
                        .arg(columns.join(QStringLiteral(", ")), earlier.join(QStringLiteral(" UNION ALL ")));
        // Dates the opening line one day before the period: a start of 2024-03-01 gives
        // 2024-02-29.
        params.insert(QStringLiteral("prev"), o.from.addDays(-1));
    }
    const int n = int(fields.size());
    // The union's columns named once, alike on both engines.
    QStringList names;
    // Two names more than there are fields, for the order number and the row id. The list must be
    // as long as the columns of each branch.
    for (int i = 0; i < n + 2; ++i)
        names << QStringLiteral("c%1").arg(i);
    // Written with a common table expression naming its columns, which both engines read alike.
    QString withSql = QStringLiteral("WITH r (%1) AS (%2) SELECT * FROM r").arg(names.join(u','), branches.join(QStringLiteral(" UNION ALL ")));
    if (!o.warehouse.trimmed().isEmpty()) {
        // The last three fields are stno, remark and ctmname. With n = 30 these are c27, c28 and
        // c29, so n - 3 is the warehouse.
        withSql += QStringLiteral(" WHERE c%1 = :w").arg(n - 3);
        params.insert(QStringLiteral("w"), o.warehouse.trimmed());
    }
    const int dateColumn = int((*opitem)->fields.indexOf(*(*opitem)->field(QStringLiteral("tradedate"))));
    // Sorts by date, then by the kind's order within the date, then by row id, so lines of the
    // same kind and day keep a fixed order.
    withSql += QStringLiteral(" ORDER BY c%1, c%2, c%3").arg(dateColumn).arg(n).arg(n + 1);
    auto rows = selectReportTable(st, withSql, params, fields);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.sql = withSql;
    r.params = params;
    r.rows = std::move(*rows);
    r.variables = decimalsVariables(g);
    // A failed or empty lookup only leaves the name blank; the rows are already read and the
    // report goes on.
    const QString name = st.scalar(QStringLiteral("SELECT min(goodname) FROM st.goods WHERE goodno = :g"), {{QStringLiteral("g"), goodno}})
                             .valueOr(QVariant())
                             .toString();
    r.variables.insert(QStringLiteral("cGoodno"), goodno);
    r.variables.insert(QStringLiteral("cGoodname"), core::leftCp950(name, 20));
    r.variables.insert(QStringLiteral("dBdate"), o.from);
    r.variables.insert(QStringLiteral("dEdate"), o.to);
    r.variables.insert(QStringLiteral("cStno"), o.warehouse.trimmed());
    r.layout = QStringLiteral("rpgio");
    r.emptyMessage = noRows(g.english());
    return r;
}

// Gives one row per goods with its opening stock, four period totals and closing stock. Earlier
// purchases of 10 and sales of 2 open at 8; sales of 3, sales returns of 1 and purchases of 5 then
// close at 8 - 3 + 1 + 5 - 0 = 11.
Result<reporting::PreparedReport> periodStockReport(store::Store& st, const core::Globals& g, const PeriodStockOptions& o)
{
    const auto number = [](const char* name) { return FieldDef{QLatin1String(name), store::FieldType::N, 14, 4}; };
    // tradeqty takes the opening stock, qty1 to qty4 the period's four kinds in the order numbered
    // below, and qty5 the closing stock.
    const QList<FieldDef> fields{FieldDef{QStringLiteral("goodno"), store::FieldType::C, 20, 0},
                                 number("tradeqty"), number("qty1"), number("qty2"), number("qty3"), number("qty4"), number("qty5"),
                                 FieldDef{QStringLiteral("gmark"), store::FieldType::C, 1, 0}};
    QVariantMap params{{QStringLiteral("s"), o.from}, {QStringLiteral("e"), o.to}};
    const QString range = rangeCondition(QStringLiteral("l.goodno"), o.goods, QStringLiteral("g"), params);
    // Kinds 1 sales, 2 sales returns, 3 purchases, 4 purchase returns.
    const std::pair<LineSource, int> sources[] = {{kSales, 1}, {kSalesReturns, 2}, {kPurchases, 3}, {kPurchaseReturns, 4}};
    QStringList lines;
    // Has no lower date limit, since the opening stock needs all earlier lines. Each line carries
    // its quantity twice: signed for the opening sum and as entered for the kind's own total.
    for (const auto& [source, kind] : sources)
        lines << QStringLiteral("SELECT l.goodno AS goodno, l.tradedate AS d, l.tradeqty AS qty, %1 AS signed, %2 AS kind FROM %3 l "
                                "WHERE l.tradedate <= :e AND %4")
                     .arg(signedQty(source)).arg(kind).arg(QLatin1String(source.lines), range);
    // The four totals are unsigned, so the closing formula has to supply the signs itself: minus
    // for kinds 1 and 4, plus for 2 and 3.
    const QString inPeriod = QStringLiteral("round(sum(CASE WHEN d >= :s AND kind = %1 THEN qty ELSE 0 END), 4)");
    // The last column, gmark, is 1 when the goods have any line before the period; otherwise it is
    // the lowest kind present plus 1. Goods with only purchases (3) and sales (1) in the period
    // get 2.
    QString sql = QStringLiteral(
                      "SELECT goodno, opening, q1, q2, q3, q4, round(opening - q1 + q2 + q3 - q4, 4) AS closing, "
                      "CAST(first AS VARCHAR(1)) FROM (SELECT goodno, round(sum(CASE WHEN d < :s THEN signed ELSE 0 END), 4) AS opening, "
                      "%1 AS q1, %2 AS q2, %3 AS q3, %4 AS q4, min(CASE WHEN d < :s THEN 1 ELSE kind + 1 END) AS first "
                      "FROM (%5) x GROUP BY goodno) m")
                      .arg(inPeriod.arg(1), inPeriod.arg(2), inPeriod.arg(3), inPeriod.arg(4), lines.join(QStringLiteral(" UNION ALL ")));
    // Choice 2 drops goods only when every figure is zero, choice 3 whenever the closing stock is
    // zero. Goods opening at 0 with 5 bought and 5 sold stay under 2 and go under 3. Other values
    // keep all rows.
    if (o.zeroes == 2)
        sql += QStringLiteral(" WHERE NOT (opening = 0 AND q1 = 0 AND q2 = 0 AND q3 = 0 AND q4 = 0 AND opening - q1 + q2 + q3 - q4 = 0)");
    else if (o.zeroes == 3)
        sql += QStringLiteral(" WHERE round(opening - q1 + q2 + q3 - q4, 4) <> 0");
    sql += QStringLiteral(" ORDER BY goodno");
    auto rows = selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.sql = sql;
    r.params = params;
    r.rows = std::move(*rows);
    r.variables = decimalsVariables(g);
    r.variables.insert(QStringLiteral("dBdate"), o.from);
    r.variables.insert(QStringLiteral("dEdate"), o.to);
    r.layout = QStringLiteral("rpmonthg");
    return r;
}

// Gives the first and last day a report starts with: a whole month when the date setting is "0",
// otherwise `today` for both.
std::pair<QDate, QDate> defaultPeriod(const core::Globals& g, const QDate& today)
{
    if (g.getmark(core::m31_datetype, 1) == u"0") {
        // The program's own date takes precedence, and `today` steps in only when that date is not
        // valid.
        const QDate d = g._xtoday.isValid() ? g._xtoday : today;
        const QDate first(d.year(), d.month(), 1);
        // Steps to the first of the next month and back a day, which suits months of any length:
        // 2024-02-01 goes to 2024-03-01 and then 2024-02-29.
        return {first, first.addMonths(1).addDays(-1)};
    }
    return {today, today};
}

} // namespace vn::masters
