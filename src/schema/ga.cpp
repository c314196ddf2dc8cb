// The general-ledger database `ga`: its tables, the build program and the
// seed rows. The views are in ga_views.cpp.

#include "schema/ga.h"

#include "schema/sg.h"   // insertMissingRows
#include "store/dialect.h"
#include "store/store.h"
#include "store/transaction.h"

namespace vn::schema {

using store::TableBuilder;

namespace {

// Width of a department code in `dept`; vouchers keep the whole code.
constexpr int kDeptWidth = 10;

// A voucher header: journal vouchers, their closed-year copies and cash
// vouchers (which carry their cash account right after the number).
TableBuilder voucherHeader(const char* table, bool cashAccount)
{
    TableBuilder b("ga", table);
    b.c("accno", 10);
    if (cashAccount)
        b.c("caitemno", 8);
    b.d("accdate")
        .d("indate")
        .c("dc", 1)
        .c("itemno", 8)
        .n("tpricea", 14, 2)     // debit total (cash vouchers: paid out)
        .n("tpriceb", 14, 2)     // credit total (cash vouchers: received)
        .c("memo", 50)
        .c("memo1", 24)
        .c("deptno", kDeptWidth)
        .c("checkman", 15)
        .c("caseno", 10)
        .c("acsource", 10)       // the journal transfer that wrote it; blank when entered
        .c("tradeno", 10)
        .c("ctmno", 10)
        .n("remain", 10)
        .n("pno", 5)             // supporting documents attached
        .c("supno", 10)
        .n("acctype", 1)
        .l("transmark")
        .c("titleno", 10);
    return b;
}

// Voucher lines up to `shipamo`, the part that journal, cash and history
// lines share. History lines number their lines without a decimal.
TableBuilder voucherLines(const char* table, int lineNoDecimals)
{
    TableBuilder b("ga", table);
    b.c("accno", 10)
        .d("accdate")
        .d("indate")
        .c("dc", 1)
        .c("itemno", 8)
        .n("pricea", 14, 2)      // debit (cash lines: paid out)
        .n("priceb", 14, 2)      // credit (cash lines: received)
        .c("memo", 50)
        .c("memo1", 30)
        .c("deptno", kDeptWidth)
        .c("checkman", 15)
        .c("caseno", 10)
        .c("source", 8)
        .c("tradeno", 10)
        .c("ctmno", 10)
        .n("remain", 10)
        .n("pno", 5)
        .n("line_no", 5, lineNoDecimals)
        .c("paccno", 10)
        .c("chkmark", 1)
        .c("checkno", 10)
        .d("datadate")
        .d("cashdate")
        .n("amount", 14, 2)
        .c("paybank", 20)
        .c("supno", 10)
        .c("acno", 10)
        .l("outplace")
        .d("wdatadate")
        .c("chksname", 40)
        .c("rem", 40)
        .d("fchkdate")
        .c("dbtno", 6)
        .n("dbtamo", 14, 2)
        .c("rdbtno", 6)
        .n("rdbtamo", 14, 2)
        .n("shipamo", 14, 2);
    return b;
}

TableBuilder chartOfAccounts(TableBuilder b)
{
    b.c("itemno", 8)
        .c("itemname", 40)
        .c("eitemname", 40)
        .c("short", 2)           // "-": a credit-side account
        .n("remaina", 14, 2)     // opening debit balance of the year
        .n("remainb", 14, 2)     // opening credit balance of the year
        .c("kindno", 2)
        .c("lockmark", 1)
        .c("itemname2", 20)
        .n("pricep", 14, 2);
    return b;
}

TableBuilder stockValues(const char* table)
{
    return std::move(TableBuilder("ga", table).d("datadate").n("stvalue", 14, 2));
}

} // namespace

// ------------------------------------------------------- journal vouchers

store::TableDef MakeTable_ACC()
{
    return voucherHeader("acc", false)
        .tag("accn", {"accno"})
        .tag("accd", {"accdate"})
        .tag("vx_accdno", {"accdate", "accno"})
        // Closing vouchers are told by the nines after the number's first
        // character; the books find them through this index instead of
        // testing every voucher's number.
        .tag("vx_closing", {"substr(accno, 2, 7)"})
        // The document lists order and find by a voucher's entry date and memo.
        .tag("vx_indate", {"indate"})
        .tag("vx_memo", {"memo"})
        .candidateKey("vx_accno", {"accno"});
}

store::TableDef MakeTable_ACITEM()
{
    return voucherLines("acitem", 1)
        .c("curtype", 3)
        .n("exrate", 10, 4)
        .n("opricea", 14, 4)
        .n("opriceb", 14, 3)
        .c("bkaccno", 25)
        .n("cashday", 3)
        .d("pcashdate")
        .tag("accitemn", {"accno"})
        .tag("accitemd", {"accdate"})
        .tag("accitemdb", {"dbtno"})
        .tag("vx_itemd", {"itemno", "accdate"})
        .tag("vx_accline", {"accno", "line_no"})
        // The books read an account's lines of a period from this index alone;
        // the journal reads a period's lines in date and number order.
        .tag("vx_books", {"itemno", "accdate", "accno", "line_no", "pricea", "priceb", "memo"})
        .tag("vx_journal", {"accdate", "accno"});
}

// ---------------------------------------------------------- cash vouchers

store::TableDef MakeTable_CASHACC()
{
    return voucherHeader("cashacc", true)
        .tag("cashaccn", {"accno"})
        .tag("cashaccd", {"accdate"})
        // The browse list orders and finds by each of these.
        .tag("vx_indate", {"indate"})
        .tag("vx_memo", {"memo"})
        .candidateKey("vx_accno", {"accno"});
}

store::TableDef MakeTable_CACITEM()
{
    return voucherLines("cacitem", 1)
        .tag("cacitemn", {"accno"})
        .tag("cacitemd", {"accdate"})
        .tag("cacitemdb", {"dbtno"})
        .tag("vx_accline", {"accno", "line_no"});
}

// ----------------------------------------------------- accounts and kinds

store::TableDef MakeTable_ITEMS()
{
    return chartOfAccounts(TableBuilder("ga", "items")).tag("itemsn", {"itemno"});
}

store::TableDef MakeTable_KIND()
{
    return TableBuilder("ga", "kind")
        .c("kindno", 2)
        .c("kindname", 14)
        .c("ekindname", 14)
        .tag("kindn", {"kindno"});
}

store::TableDef MakeTable_TOTST() { return stockValues("totst").tag("totstd", {"datadate"}); }

store::TableDef MakeTable_SEQNO()
{
    return TableBuilder("ga", "seqno")
        .c("seqno", 10)          // last voucher number of one period, without the letter
        .c("seqdbt", 6)
        .c("seqrdbt", 6)
        .c("casseqno", 10)       // income-and-expense book, kept in the first record
        .tag("seqn", {"seqno"});
}

// ------------------------------------------------- departments and projects

store::TableDef MakeTable_DEPT()
{
    return TableBuilder("ga", "dept")
        .c("deptno", kDeptWidth)
        .c("deptname", 40)
        .tag("deptn", {"deptno"});
}

store::TableDef MakeTable_CASE()
{
    return TableBuilder("ga", "case")
        .c("caseno", 10)
        .c("casename", 100)
        .c("remark", 30)
        .n("delmark", 1)
        .c("psalesno", 10)
        .n("budget", 15, 4)
        .n("closemark", 1)
        .d("closedate")
        .c("checkman", 20)
        .m("memo")
        .d("deldate")
        .d("datadate")
        .d("begindate")
        .d("enddate")
        .n("pvtime", 10, 3)
        .n("facttime", 10, 3)
        .c("salesno", 10)
        .c("tel", 20)
        .n("factntime", 10, 3)
        .n("factatime", 10, 3)
        .n("buduse", 15, 4)
        .c("ctmno", 10)
        .c("president", 20)
        .tag("casen", {"caseno"});
}

// ----------------------------------------------------- closed-year copies

store::TableDef MakeTable_HACC()
{
    return voucherHeader("hacc", false)
        .tag("haccn", {"accno"})
        .tag("haccd", {"accdate"})
        .tag("vx_accdno", {"accdate", "accno"})
        // The closed years' journal by entry date walks the headers in
        // entry-date order and takes each voucher's lines beside its header,
        // and finds a number's earliest entry from its number alone.
        .tag("vx_indate", {"indate", "accno"})
        .tag("vx_accin", {"accno", "indate"})
        // The browse list orders and finds by each of these.
        .tag("vx_memo", {"memo"});
}

store::TableDef MakeTable_HACITEM()
{
    return voucherLines("hacitem", 0)
        .tag("hacitemn", {"accno"})
        .tag("hacitemd", {"accdate"})
        .tag("hacitemdb", {"dbtno"})
        .tag("vx_itemd", {"itemno", "accdate"})
        .tag("vx_accline", {"accno", "line_no"})
        .tag("vx_books", {"itemno", "accdate", "accno", "line_no", "pricea", "priceb", "memo"})
        .tag("vx_journal", {"accdate", "accno"});
}

store::TableDef MakeTable_HACFIRST()
{
    TableBuilder b("ga", "hacfirst");
    b.c("accno", 10).d("indate").d("firstin");
    // The journal reads the period's range for the least first entry; the
    // year-end finds a number's rows to give them an earlier one.
    return b.tag("vx_infirst", {"indate", "firstin"}).tag("vx_firstno", {"accno"});
}

store::Status fillFirstEntries(store::Store& store)
{
    // A structure without closed headers has nothing to keep.
    if (!store.tableExists(QStringLiteral("ga"), QStringLiteral("hacc")))
        return store::Status::ok();
    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    const store::TableDef t = MakeTable_HACFIRST();
    if (!store.tableExists(QStringLiteral("ga"), t.name)) {
        for (const QString& sql : store.dialect().createTable(t))
            if (store::Status s = store.run(sql); !s)
                return s;
    } else if (store::Status s = store.run(QStringLiteral("DELETE FROM ga.hacfirst")); !s) {
        return s;
    }
    if (store::Status s = store.run(QStringLiteral("INSERT INTO ga.hacfirst (accno, indate, firstin) SELECT h.accno, h.indate, f.firstin "
                                                   "FROM ga.hacc h JOIN (SELECT accno, min(indate) AS firstin FROM ga.hacc GROUP BY accno) f "
                                                   "ON f.accno = h.accno"));
        !s)
        return s;
    if (store::Status s = store.gatherStatistics({t.qualifiedName()}); !s)
        return s;
    return tx.commit();
}

store::Status addFirstEntries(store::Store& store, const QString& headers, const QVariantMap& params)
{
    if (!store.tableExists(QStringLiteral("ga"), QStringLiteral("hacfirst")))
        return fillFirstEntries(store);
    if (store::Status s = store.run(QStringLiteral("INSERT INTO ga.hacfirst (accno, indate) SELECT accno, indate FROM (%1) n").arg(headers), params); !s)
        return s;
    // A number closed again may have been entered earlier than before.
    return store.run(QStringLiteral("UPDATE ga.hacfirst SET firstin = (SELECT min(x.indate) FROM ga.hacc x WHERE x.accno = ga.hacfirst.accno) "
                                    "WHERE accno IN (SELECT accno FROM (%1) n)")
                         .arg(headers),
                     params);
}

store::TableDef MakeTable_HITEMS()
{
    TableBuilder b("ga", "hitems");
    b.c("itemyear", 4);          // the closed year: ROC year zero-padded, or Western
    return chartOfAccounts(std::move(b)).tag("hitemsn", {"itemno"});
}

store::TableDef MakeTable_HTOTST() { return stockValues("htotst").tag("htotstd", {"datadate"}); }

// ------------------------------------------------------ the build program

store::DatabaseDef gaDefinition()
{
    store::DatabaseDef def;
    def.name = QStringLiteral("ga");
    def.tables = {
        VN_TABLE(ACITEM), VN_TABLE(ITEMS),  VN_TABLE(TOTST),   VN_TABLE(SEQNO),
        VN_TABLE(KIND),   VN_TABLE(HACC),   VN_TABLE(HACITEM), VN_TABLE(HITEMS),
        VN_TABLE(HTOTST), VN_TABLE(CASHACC), VN_TABLE(CACITEM), VN_TABLE(ACC),
        VN_TABLE(DEPT),   VN_TABLE(CASE),
    };
    def.views = {
        MakeView_ACC_SV,    MakeView_ACC_V,     MakeView_ACCITEM_V, MakeView_ITEMS_SV,
        MakeView_ITEMS_V,   MakeView_TOTST_V,   MakeView_ITEMS1_SV, MakeView_KIND_SV,
        MakeView_CASHACC_V, MakeView_CASHACC_SV, MakeView_CACITEM_V,
        MakeView_DEPT_SV,   MakeView_DEPT_V,    MakeView_CASE_SV,   MakeView_CASE_V,
        MakeView_HACC_V,    MakeView_HACC_SV,   MakeView_HACITEM_V,
    };
    return def;
}

store::Status _indexga(store::Store& store, const store::DisplayStatus& status)
{
    return store::runBuildProgram(store, gaDefinition(), status);
}

// ------------------------------------------------------------- seed rows

const QList<AccountKind>& gaAccountKinds()
{
    // Balance-sheet kinds by class (1 assets, 2 liabilities, 3 equity), then
    // the ten sections of the income statement. The chart-of-accounts form
    // proposes an account's first two digits as its kind.
    static const QList<AccountKind> kinds = {
        {"11", "流動資產", "Current assets"},
        {"12", "存貨", "Inventories"},
        {"13", "基金及長期投資", "Investments"},
        {"14", "固定資產", "Fixed assets"},
        {"15", "無形資產", "Intangibles"},
        {"16", "其他資產", "Other assets"},
        {"21", "流動負債", "Current liab."},
        {"22", "長期負債", "Long-term debt"},
        {"23", "其他負債", "Other liab."},
        {"31", "資本", "Capital"},
        {"32", "保留盈餘", "Retained earn."},
        {"41", "營業收入", "Operating rev."},
        {"51", "營業成本", "Cost of sales"},
        {"56", "勞務成本", "Service costs"},
        {"57", "業務成本", "Business costs"},
        {"59", "其他營業成本", "Other costs"},
        {"61", "推銷費用", "Selling exp."},
        {"62", "管理及總務費用", "Admin. exp."},
        {"71", "營業外收入", "Non-op. income"},
        {"73", "營業外費用", "Non-op. exp."},
        {"81", "所得稅", "Income tax"},
    };
    return kinds;
}

const QList<StarterAccount>& gaStarterChart()
{
    static const QList<StarterAccount> chart = {
        {"1101-000", "現金", "", "11"},
        {"1102-000", "銀行存款", "", "11"},
        {"1103-000", "零用金", "", "11"},
        {"1121-000", "應收票據", "", "11"},
        {"1122-000", "應收帳款", "", "11"},
        {"1123-000", "備抵呆帳", "-", "11"},
        {"1131-000", "其他應收款", "", "11"},
        {"1141-000", "進項稅額", "", "11"},
        {"1151-000", "預付款項", "", "11"},
        {"1201-000", "商品存貨", "", "12"},
        {"1401-000", "土地", "", "14"},
        {"1411-000", "房屋及建築", "", "14"},
        {"1421-000", "機器設備", "", "14"},
        {"1431-000", "運輸設備", "", "14"},
        {"1441-000", "辦公設備", "", "14"},
        {"1491-000", "累計折舊", "-", "14"},
        {"1601-000", "存出保證金", "", "16"},
        {"2101-000", "短期借款", "-", "21"},
        {"2121-000", "應付票據", "-", "21"},
        {"2122-000", "應付帳款", "-", "21"},
        {"2131-000", "應付費用", "-", "21"},
        {"2141-000", "銷項稅額", "-", "21"},
        {"2151-000", "預收款項", "-", "21"},
        {"2161-000", "代收款", "-", "21"},
        {"2201-000", "長期借款", "-", "22"},
        {"3101-000", "資本", "-", "31"},
        {"3218-000", "前期損益", "-", "32"},
        {"3219-000", "本期損益", "-", "32"},
        {"4101-000", "銷貨收入", "-", "41"},
        {"4102-000", "銷貨退回", "", "41"},
        {"4103-000", "銷貨折讓", "", "41"},
        {"4111-000", "勞務收入", "-", "41"},
        {"5101-000", "銷貨成本", "", "51"},
        {"5110-000", "期初存貨", "", "51"},
        {"5120-000", "進貨", "", "51"},
        {"5121-000", "進貨退出", "-", "51"},
        {"5210-000", "期末存貨", "-", "51"},
        {"5601-000", "勞務成本", "", "56"},
        {"6201-000", "薪資支出", "", "62"},
        {"6202-000", "租金支出", "", "62"},
        {"6203-000", "文具用品", "", "62"},
        {"6204-000", "旅費", "", "62"},
        {"6205-000", "運費", "", "62"},
        {"6206-000", "郵電費", "", "62"},
        {"6207-000", "修繕費", "", "62"},
        {"6208-000", "廣告費", "", "62"},
        {"6209-000", "水電瓦斯費", "", "62"},
        {"6210-000", "保險費", "", "62"},
        {"6211-000", "交際費", "", "62"},
        {"6212-000", "捐贈", "", "62"},
        {"6213-000", "稅捐", "", "62"},
        {"6214-000", "折舊", "", "62"},
        {"6215-000", "伙食費", "", "62"},
        {"6216-000", "職工福利", "", "62"},
        {"6217-000", "佣金支出", "", "62"},
        {"6218-000", "訓練費", "", "62"},
        {"6219-000", "勞健保費", "", "62"},
        {"6299-000", "雜項費用", "", "62"},
        {"7101-000", "利息收入", "-", "71"},
        {"7102-000", "兌換利益", "-", "71"},
        {"7191-000", "其他收入", "-", "71"},
        {"7301-000", "利息支出", "", "73"},
        {"7302-000", "兌換損失", "", "73"},
        {"7391-000", "其他損失", "", "73"},
        {"8101-000", "所得稅", "", "81"},
    };
    return chart;
}

store::Status seedga(store::Store& store)
{
    QList<QVariantMap> rows;
    for (const AccountKind& kind : gaAccountKinds())
        rows.append({{QStringLiteral("kindno"), QString::fromUtf8(kind.kindno)},
                     {QStringLiteral("kindname"), QString::fromUtf8(kind.kindname)},
                     {QStringLiteral("ekindname"), QString::fromUtf8(kind.ekindname)}});
    QList<QVariantMap> accounts;
    for (const StarterAccount& a : gaStarterChart())
        accounts.append({{QStringLiteral("itemno"), QString::fromUtf8(a.itemno)},
                         {QStringLiteral("itemname"), QString::fromUtf8(a.itemname)},
                         {QStringLiteral("short"), QString::fromUtf8(a.side)},
                         {QStringLiteral("kindno"), QString::fromUtf8(a.kindno)}});
    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    if (auto s = insertMissingRows(store, MakeTable_KIND(), QStringLiteral("kindno"), rows); !s)
        return s;
    if (auto s = insertMissingRows(store, MakeTable_ITEMS(), QStringLiteral("itemno"), accounts); !s)
        return s;
    return tx.commit();
}

} // namespace vn::schema
