/*
 * Describes the sales document list in two halves that meet by field name: a joined view that
 * supplies the rows and a design that names the columns and sort orders. A column's field in the
 * design has to exist in the view, either as a field of `st.outp` or as one added by the view.
 * Registration ties both to the form name and builds the view in a callback.
 */
#include "trade/salesbrowse.h"

#include "schema/st_documents.h"

namespace vn::trade {

// An empty voucher number becomes NULL before the join, so it matches no voucher. Tax marks 1 and
// 2 have their own text; any other value, NULL included, falls to 零稅.
store::ViewDef salesBrowseSet()
{
    return store::ViewBuilder("st", "outp_brs", "st.outp")
        .from(QStringLiteral("st.outp outp")
              + framework::BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("outp.ctmno"))
              + framework::BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"),
                                                   QStringLiteral("outp.salesno"))
              + framework::BrowseList::partnerJoin(QStringLiteral("ga.acc"), QStringLiteral("acc"), QStringLiteral("accno"),
                                                   QStringLiteral("NULLIF(outp.accno, '')"), true))
        .allFieldsOf(schema::MakeTable_OUTP())
        .field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("COALESCE(ctm.ctmname, '')"))
        .field(QStringLiteral("salesname"), "C(10)", QStringLiteral("COALESCE(sales.salesname, '')"))
        .field(QStringLiteral("accdate"), "D", QStringLiteral("COALESCE(acc.accdate, '')"))
        .field(QStringLiteral("indate"), "D", QStringLiteral("COALESCE(acc.indate, '')"))
        .field(QStringLiteral("memo"), "C(50)", QStringLiteral("COALESCE(acc.memo, '')"))
        .field(QStringLiteral("taxkind"), "C(4)",
               QStringLiteral("CASE outp.taxmark WHEN 1 THEN '三聯' WHEN 2 THEN '二聯' ELSE '零稅' END"))
        .build();
}

framework::BrowseListDesign salesBrowseDesign()
{
    framework::BrowseListDesign d;
    d.title = QStringLiteral("客戶銷貨資料瀏覽");
    const std::pair<const char*, const char*> columns[] = {
        {"銷貨單號", "tradeno"}, {"銷貨日期", "tradedate"}, {"客戶代號", "ctmno"}, {"客戶名稱", "ctmname"}, {"帳款月份", "monthsec"},
        {"發票號碼", "recpno"},  {"出貨庫別", "stno"},      {"加值稅", "taxkind"},  {"幣別", "curtype"},     {"匯率", "exrate"},
        {"金額小計", "amount"},  {"營業稅", "tax"},         {"銷貨總計", "tamount"}, {"業務代號", "salesno"}, {"業務人員", "salesname"},
        {"傳票編號", "accno"},   {"傳票日期", "accdate"},   {"登入日期", "indate"},  {"主要摘要", "memo"}};
    // Runs before the sorts are added, because these take caption and field from `d.columns` by
    // position: 15 is the voucher number `accno`, 18 the summary `memo`. A column inserted in the
    // list shifts those positions.
    for (const auto& [caption, field] : columns)
        d.columns.append({QString::fromUtf8(caption), QLatin1String(field)});
    // The date order is by the date itself, not by its display text.
    for (int column : {0, 1, 2, 3, 4, 5, 15, 16, 17, 18})
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column});
    return d;
}

void registerSalesBrowse(framework::ScreenRegistry& registry)
{
    framework::registerBrowseList(registry, QStringLiteral("lookoutpbrs"), salesBrowseDesign(),
                                  [](framework::FormEnv&) { return framework::BrowseList::sortable(salesBrowseSet()); });
}

} // namespace vn::trade
