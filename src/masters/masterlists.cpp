/*
 * Turns the options of the goods and supplier print windows into prepared reports. Both reports
 * take the same path: fetch the table's field list from the catalog, build a SELECT with a code
 * range and one further optional condition, run it through selectReportTable, then add the layout
 * name and, for goods, the print variables. Typed values travel as bound parameters in a map that
 * is filled while the SQL text is put together, so text and map must be built side by side.
 */
#include "masters/masterlists.h"

#include "core/costvisibility.h"
#include "masters/goodssettings.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"

namespace vn::masters {

// The place in the array is the option number less one, so the order is part of the contract with
// the windows. The `costs` flag decides which types need the cost right.
const std::array<GoodsListType, 7>& goodsListTypes()
{
    static const std::array<GoodsListType, 7> types{{{"一般表格", "貨品基本資料表", "rpgoods", false},
                                                     {"規格表", "貨品規格表", "rpgood1", false},
                                                     {"包裝表", "貨品包裝表", "rpgood2", false},
                                                     {"圖片表", "貨品圖片表", "rpgood3", false},
                                                     {"單價表", "貨品單價表", "rpgood4", false},
                                                     {"成本表", "貨品成本表", "rpgood5", true},
                                                     {"圖片表(含成本)", "貨品成本圖片表", "rpgood6", true}}};
    return types;
}

namespace {

// Every field of `table` ("st.goods"), selected in stored order of fields.
store::Result<std::pair<QString, QList<store::FieldDef>>> allColumns(store::Store& st, const char* table)
{
    // The joined names and the returned field list come from the same loop order;
    // selectReportTable gets both, so they must keep matching one to one.
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    if (!t)
        return store::Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QLatin1String(table)));
    QStringList columns;
    for (const store::FieldDef& f : t->fields)
        columns << store::Dialect::quoted(f.name);
    return std::pair{columns.join(u','), t->fields};
}

// Builds an inclusive range and leaves out a blank end. From " A01 " with no upper end gives
// `goodno >= :f` with f = "A01"; two blank ends give `1 = 1`, so callers can append " AND ..."
// without asking. The parameter names are fixed, which allows one range per statement, and
// `column` goes in as SQL text, so pass a literal name.
QString range(const QString& column, const CodeRange& r, QVariantMap& params)
{
    QStringList parts;
    if (!r.from.trimmed().isEmpty()) {
        parts << column + QStringLiteral(" >= :f");
        params.insert(QStringLiteral("f"), r.from.trimmed());
    }
    if (!r.to.trimmed().isEmpty()) {
        parts << column + QStringLiteral(" <= :t");
        params.insert(QStringLiteral("t"), r.to.trimmed());
    }
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(QStringLiteral(" AND "));
}

} // namespace

store::Result<reporting::PreparedReport> goodsListReport(store::Store& st, const core::Globals& g, const GoodsListOptions& o)
{
    // Must come before the array access below: type 6 reads index 5, the cost table, while 0 or 8
    // would read outside the array.
    if (o.type < 1 || o.type > 7)
        return store::Status::fail(store::uiText(g.english(), "W報表類型錯誤", "WNo such report type"));
    const GoodsListType& type = goodsListTypes()[o.type - 1];
    if (type.costs && !core::showCosts(g))
        return store::Status::fail(store::uiText(g.english(), "W無權限列印成本", "WYou may not print costs"));
    auto columns = allColumns(st, "st.goods");
    if (!columns)
        return columns.status();
    QVariantMap params;
    // The two-argument arg() fills both places in one pass, so nothing inside the column list is
    // taken for a second place. The call to range() also fills `params`.
    QString sql = QStringLiteral("SELECT %1 FROM st.goods WHERE %2").arg(columns->first, range(QStringLiteral("goodno"), o.goods, params));
    if (!o.kind.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND kindno = :k");
        params.insert(QStringLiteral("k"), o.kind.trimmed());
    }
    auto rows = selectReportTable(st, sql + QStringLiteral(" ORDER BY goodno"), params, columns->second);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.variables = {{QStringLiteral("cQtydec"), g.getmark(m250_qtydec, 1)}, {QStringLiteral("cPridec"), g.getmark(m251_pridec, 1)},
                   {QStringLiteral("cAmodec"), g.getmark(m252_amodec, 1)}, {QStringLiteral("cPtype"), QString::fromUtf8(type.title)}};
    r.layout = QLatin1String(type.layout);
    r.emptyMessage = store::uiText(g.english(), "W無此資料", "WNo such data");
    return r;
}

store::Result<reporting::PreparedReport> supplierListReport(store::Store& st, const core::Globals&, const SupplierListOptions& o)
{
    auto columns = allColumns(st, "st.sup");
    if (!columns)
        return columns.status();
    QVariantMap params;
    QString sql = QStringLiteral("SELECT %1 FROM st.sup WHERE %2").arg(columns->first, range(QStringLiteral("supno"), o.suppliers, params));
    if (!o.address.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("addressc"), QStringLiteral(":a"));
        params.insert(QStringLiteral("a"), o.address.trimmed());
    }
    auto rows = selectReportTable(st, sql + QStringLiteral(" ORDER BY supno"), params, columns->second);
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    // Any value other than 2 or 3 falls back to the general layout instead of failing.
    r.layout = o.layout == 2 ? QStringLiteral("rpsup1") : o.layout == 3 ? QStringLiteral("rpsup2") : QStringLiteral("rpsup");
    // An empty selection is printed as it is.
    r.selected = true;
    return r;
}

} // namespace vn::masters
