/*
 * Defines the browse lists of the trade documents in two halves: a view that joins a document
 * table to its display tables, and a design that names the columns and the sort choices. One
 * helper assembles the views from a short description of the table, and another turns column
 * positions into sort entries. The registration at the end pairs a design with its view under a
 * window name, while the lookup by form name gives a document form the window and view to open.
 * The window names must agree between these two places, and a column's field must exist in the
 * view it is paired with.
 */
#include "trade/tradebrowse.h"

#include "schema/st_documents.h"
#include "trade/receipt.h"
#include "trade/salesbrowse.h"
#include "trade/tradeform.h"

namespace vn::trade {

namespace {

using framework::BrowseColumn;
using framework::BrowseList;
using framework::BrowsePicture;
using framework::BrowseRule;
using framework::BrowseSort;
using framework::SortKind;

// A document table with its display values: the party's name (`ctmname`
// or `supname`), the staff member's name and the voucher's date, entry
// date and memo, as each is wanted. A document without a voucher number
// matches no voucher.
struct SetOf {
    const char* view;
    const char* table;
    // Passed as a function and called while the view is built, so the description itself holds
    // nothing but plain values and names.
    store::TableDef (*def)();
    // The prefix builds every name of the partner join: "ctm" gives table st.ctm, key ctmno and
    // name field ctmname. Null leaves the join and the name field out.
    const char* party = nullptr;     // "ctm" or "sup"
    bool staff = false;
    bool voucher = false;
};

// Builds the view in step with its FROM text: each optional part adds its join and the fields that
// read from that join together, so a field's alias is there exactly when the field is. The
// finished view is passed through sortable before it is returned.
store::ViewDef documentSet(const SetOf& s)
{
    const QString table = QLatin1String(s.table);
    // Takes the part after the dot as alias, so "st.quot" becomes "quot". A name without a dot
    // would stay whole, since indexOf then gives -1 and the cut starts at 0.
    const QString alias = table.mid(table.indexOf(u'.') + 1);
    QString from = table + u' ' + alias;
    store::ViewBuilder b(QStringLiteral("st"), QLatin1String(s.view), table);
    b.allFieldsOf(s.def());
    if (s.party) {
        const QString p = QLatin1String(s.party);
        // For quotations this joins st.ctm as ctm with its ctmno against quot.ctmno, and the next
        // statement reads ctm.ctmname through that alias.
        from += BrowseList::partnerJoin(QStringLiteral("st.") + p, p, p + QStringLiteral("no"), alias + u'.' + p + QStringLiteral("no"));
        b.field(p + QStringLiteral("name"), "C(50)", p + u'.' + p + QStringLiteral("name"));
    }
    if (s.staff) {
        from += BrowseList::partnerJoin(QStringLiteral("st.sales"), QStringLiteral("sales"), QStringLiteral("salesno"), alias + QStringLiteral(".salesno"));
        b.field(QStringLiteral("salesname"), "C(10)", QStringLiteral("sales.salesname"));
    }
    if (s.voucher) {
        // NULLIF turns an empty voucher number into NULL, which equals nothing in SQL. Without it
        // a document with a blank number could join a voucher row whose number is blank too.
        from += BrowseList::partnerJoin(QStringLiteral("ga.acc"), QStringLiteral("acc"), QStringLiteral("accno"),
                                        QStringLiteral("NULLIF(%1.accno, '')").arg(alias), true);
        b.field(QStringLiteral("accdate"), "D", QStringLiteral("acc.accdate"));
        b.field(QStringLiteral("indate"), "D", QStringLiteral("acc.indate"));
        b.field(QStringLiteral("memo"), "C(50)", QStringLiteral("acc.memo"));
    }
    return BrowseList::sortable(b.from(from).build());
}

// Turns pairs of column position and sort kind into sort entries. Positions count from 0 in the
// column list, so inserting a column means shifting the pairs behind it. The optional labels run
// parallel to the sorts, not to the columns.
framework::BrowseListDesign design(const char* title, QList<BrowseColumn> columns, std::initializer_list<std::pair<int, SortKind>> sorts,
                                   QList<const char*> labels = {})
{
    framework::BrowseListDesign d;
    d.title = QString::fromUtf8(title);
    d.columns = std::move(columns);
    // A choice is labelled as its column is headed, unless named otherwise.
    int i = 0;
    for (const auto& [column, kind] : sorts) {
        // Read from d.columns, since the parameter was moved from above. A missing or null label
        // falls back to the column's caption, which lets a caller rename one choice and pass null
        // for those before it.
        const QString label = i < labels.size() && labels[i] ? QString::fromUtf8(labels[i]) : d.columns[column].caption;
        d.sorts.append({label, d.columns[column].field, column, kind});
        ++i;
    }
    return d;
}

const BrowseColumn taxKind(const char* caption) { return {caption, "taxmark", BrowsePicture::None, BrowseRule::TaxKind}; }
const BrowseColumn amount(const char* caption, const char* field, bool cost = false)
{
    // The last argument marks a column as cost information. The quotation list sets it for cost
    // total and gross profit.
    return {caption, field, BrowsePicture::Amount, BrowseRule::Field, cost};
}

} // namespace

store::ViewDef quotationBrowseSet() { return documentSet({"quot_brs", "st.quot", schema::MakeTable_QUOT, "ctm"}); }
store::ViewDef requisitionBrowseSet() { return documentSet({"prepo_brs", "st.prepo", schema::MakeTable_PREPO, "sup"}); }
store::ViewDef purchaseBrowseSet() { return documentSet({"inp_brs", "st.inp", schema::MakeTable_INP, "sup", true, true}); }
store::ViewDef purchaseReturnBrowseSet() { return documentSet({"inpback_brs", "st.inpback", schema::MakeTable_INPBACK, "sup", true, true}); }
store::ViewDef paymentBrowseSet() { return documentSet({"cashout_brs", "st.cashout", schema::MakeTable_CASHOUT, "sup", false, true}); }

store::ViewDef returnBrowseSet() { return documentSet({"outback_brs", "st.outback", schema::MakeTable_OUTBACK, "ctm", true, true}); }
store::ViewDef receiptBrowseSet() { return documentSet({"cashin_brs", "st.cashin", schema::MakeTable_CASHIN, "ctm", false, true}); }

// Finds the browse list by exact, case-sensitive form name. The answer points into a static table,
// so it stays valid and must not be freed. Both sales forms share one window and one view, as they
// work on the same documents.
const DocumentBrowse* documentBrowse(const QString& form)
{
    static const DocumentBrowse kinds[] = {
        {"output", "lookoutpbrs", [] { return BrowseList::sortable(salesBrowseSet()); }},
        {"output1", "lookoutpbrs", [] { return BrowseList::sortable(salesBrowseSet()); }},
        {"outpback", "lookoutbbrs", returnBrowseSet},
        {"quot", "lookquotbrs", quotationBrowseSet},
        {"prepo", "lookprepobrs", requisitionBrowseSet},
        {"input", "lookinpbrs", purchaseBrowseSet},
        {"inpback", "lookinpbbrs", purchaseReturnBrowseSet},
    };
    for (const DocumentBrowse& k : kinds)
        if (form == QLatin1String(k.form))
            return &k;
    return nullptr;
}

framework::BrowseListDesign quotationBrowseDesign()
{
    // The four sorts are the first four columns. The cost total, the gross profit and the profit
    // rate at the end carry the cost mark, the rate through the full column form because it is no
    // amount.
    return design("客戶報價資料瀏覽",
                  {{"報價單號", "quotno"}, {"報價日期", "datadate"}, {"客戶代號", "ctmno"}, {"客戶名稱", "ctmname"},
                   {"有效日期", "vaidity"}, {"付款方式", "payment"}, {"幣別", "curtype"}, {"匯率NT$", "exrate"}, taxKind("稅別"),
                   amount("報價小計", "amount"), amount("稅金", "tax"), amount("合計", "tamount"), amount("成本小計", "totcost", true),
                   amount("毛利", "totprofit", true), {"毛利率", "prate", BrowsePicture::None, BrowseRule::Field, true}},
                  {{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Text}, {3, SortKind::Text}});
}

framework::BrowseListDesign returnBrowseDesign()
{
    // Positions 15 to 19 in the sorts are the sales document taken back, the voucher number, its
    // two dates and the memo. The voucher columns exist because the matching view joins the
    // voucher table.
    return design("客戶銷貨退回資料瀏覽",
                  {{"銷退單號", "tradeno"}, {"銷退日期", "tradedate"}, {"客戶代號", "ctmno"}, {"客戶名稱", "ctmname"},
                   {"帳款月份", "monthsec"}, {"發票號碼", "recpno"}, {"出貨庫別", "stno"}, taxKind("加值稅"), {"幣別", "curtype"},
                   {"匯率", "exrate"}, amount("金額小計", "amount"), amount("營業稅", "tax"), amount("銷貨總計", "tamount"),
                   {"業務代號", "salesno"}, {"業務人員", "salesname"}, {"出貨單號", "otradeno"}, {"傳票編號", "accno"},
                   {"傳票日期", "accdate"}, {"登入日期", "indate"}, {"主要摘要", "memo"}},
                  {{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Text}, {3, SortKind::Text}, {4, SortKind::Text},
                   {5, SortKind::Text}, {15, SortKind::Text}, {16, SortKind::Text}, {17, SortKind::Date}, {18, SortKind::Date},
                   {19, SortKind::Text}});
}

framework::BrowseListDesign requisitionBrowseDesign()
{
    // Has no staff or voucher columns, in line with its view, which joins the supplier alone.
    return design("廠商採購資料瀏覽",
                  {{"採購單號", "prepono"}, {"下單日期", "datadate"}, {"廠商代號", "supno"}, {"廠商名稱", "supname"},
                   {"付款條件", "payment"}, {"幣別", "curtype"}, {"匯率", "exrate"}, taxKind("稅別"), amount("金額小計", "amount"),
                   amount("稅額", "tax"), amount("金額總計", "tamount")},
                  {{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Text}, {3, SortKind::Text}});
}

framework::BrowseListDesign purchaseBrowseDesign(bool returns)
{
    // The first 15 columns, positions 0 to 14, are common to purchases and returns and differ only
    // in captions. That makes position 15 the first one that depends on the kind.
    QList<BrowseColumn> columns{{returns ? "進退單號" : "進貨單號", "tradeno"},
                                {returns ? "進退日期" : "進貨日期", "tradedate"},
                                {"廠商代號", "supno"},
                                {"廠商名稱", "supname"},
                                {"帳款月份", "monthsec"},
                                {"發票號碼", "recpno"},
                                {"出貨庫別", "stno"},
                                taxKind("加值稅"),
                                {"幣別", "curtype"},
                                {"匯率", "exrate"},
                                amount("金額小計", "amount"),
                                amount("營業稅", "tax"),
                                amount(returns ? "進退總計" : "進貨總計", "tamount"),
                                {"業務代號", "salesno"},
                                {"業務人員", "salesname"}};
    if (returns)
        columns.append(BrowseColumn{"進貨單號", "otradeno"});
    columns.append(QList<BrowseColumn>{{"傳票編號", "accno"}, {"傳票日期", "accdate"}, {"登入日期", "indate"}, {"主要摘要", "memo"}});
    // Returns have the purchase number at position 15, which pushes the voucher number to 16.
    // Without that column the voucher number itself stands at 15.
    const int v = returns ? 16 : 15;   // the voucher number's column
    framework::BrowseListDesign d = design(returns ? "廠商進貨退回資料瀏覽" : "廠商進貨資料瀏覽", columns,
                                           {{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Text}, {3, SortKind::Text},
                                            {4, SortKind::Text}, {5, SortKind::Text}});
    // Added between the common sorts and the voucher sorts, so the choices follow the column
    // order. It names no sort kind and takes the default of the entry.
    if (returns)
        d.sorts.append({d.columns[15].caption, d.columns[15].field, 15});
    // Covers voucher number, voucher date, entry date and memo as v to v + 3: 16 to 19 for
    // returns, 15 to 18 for purchases.
    for (const auto& [column, kind] : {std::pair{v, SortKind::Text}, {v + 1, SortKind::Date}, {v + 2, SortKind::Date}, {v + 3, SortKind::Text}})
        d.sorts.append({d.columns[column].caption, d.columns[column].field, column, kind});
    return d;
}

framework::BrowseListDesign settlementBrowseDesign(bool payments)
{
    // One layout serves both directions. Captions and the partner's two fields switch with the
    // flag, while the positions stay the same, so the sort list (13 for the cheque number, 20 to
    // 23 for the voucher) fits both.
    return design(payments ? "應付沖帳資料瀏覽" : "應收沖帳資料瀏覽",
                  {{"沖帳單號", "cashino"},
                   {"沖帳日期", "datadate"},
                   {payments ? "廠商代號" : "客戶代號", payments ? "supno" : "ctmno"},
                   {payments ? "廠商名稱" : "客戶名稱", payments ? "supname" : "ctmname"},
                   {"帳款月份", "monthsec"},
                   {"幣別", "curtype"},
                   {"匯率", "exrate"},
                   amount(payments ? "本次付現" : "本次收現", "cashpay"),
                   amount("期票", "checkpay"),
                   amount("折讓", "dispay"),
                   amount(payments ? "預付金額" : "預收", "prepay"),
                   amount("退貨", "backpay"),
                   amount("沖帳總計", "totpay"),
                   {"支票號碼", "checkno"},
                   {"收票日期", "paydate"},
                   {"兌現日期", "cashdate"},
                   {"付款銀行", "paybank"},
                   {"預估兌現天數", "cashday"},
                   {"預估兌現日", "pcashdate"},
                   {"外地", "outplace", BrowsePicture::None, BrowseRule::CheckBox},
                   {"傳票編號", "accno"},
                   {"傳票日期", "accdate"},
                   {"登入日期", "indate"},
                   {"主要摘要", "memo"}},
                  {{0, SortKind::Text}, {1, SortKind::Date}, {2, SortKind::Text}, {3, SortKind::Text}, {4, SortKind::Text},
                   {13, SortKind::Text}, {20, SortKind::Text}, {21, SortKind::Date}, {22, SortKind::Date}, {23, SortKind::Text}});
}

void registerTradeBrowseLists(framework::ScreenRegistry& registry)
{
    // Wraps a plain view function into the callback the registration wants. The form environment
    // is ignored, and the view is built when the callback runs, not at registration.
    auto own = [](store::ViewDef (*set)()) { return [set](framework::FormEnv&) { return set(); }; };
    framework::registerBrowseList(registry, QStringLiteral("lookquotbrs"), quotationBrowseDesign(), own(quotationBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookoutbbrs"), returnBrowseDesign(), own(returnBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookprepobrs"), requisitionBrowseDesign(), own(requisitionBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookinpbrs"), purchaseBrowseDesign(false), own(purchaseBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookinpbbrs"), purchaseBrowseDesign(true), own(purchaseReturnBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookcashibrs"), settlementBrowseDesign(false), own(receiptBrowseSet));
    framework::registerBrowseList(registry, QStringLiteral("lookcashobrs"), settlementBrowseDesign(true), own(paymentBrowseSet));
}

} // namespace vn::trade
