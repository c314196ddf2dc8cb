// The browse-list family's members: each against its hand-typed facts, the
// orders and quick finds on both engines over a small fixture (empty and
// missing keys, a doubled partner, dates across a year end under every
// date format), the gestures and colours, the display rules and pictures,
// the cost right, live reads while a list is open, and every member opened
// from its real caller's browse button.

#include "accounting/accountingscreens.h"
#include "accounting/transferform.h"
#include "accounting/transferwindows.h"
#include "core/costvisibility.h"
#include "core/pictures.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/fpointer.h"
#include "framework/registry.h"
#include "masters/customers.h"
#include "masters/goodsmaster.h"
#include "masters/masterbrowse.h"
#include "masters/masterscreens.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "schema/st_documents.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/rankindex.h"
#include "store/transaction.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/tradebrowse.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace vn;

namespace {

class BrowseLists : public test::BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g.home = temp().dir->path();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->runModal = [this](framework::StdForms& f) {
            if (auto* list = dynamic_cast<framework::BrowseList*>(&f); list && drive)
                drive(*list);
        };
        masters::registerScreens(registry);
        trade::registerScreens(registry);
        accounting::registerScreens(registry);
    }
    // The purchases fixture: a supplier stored twice, one missing, codes in
    // both cases, ASCII and Chinese names, dates across a year end, a
    // purchase without a voucher, one whose voucher is gone, one undated.
    void purchases()
    {
        add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
        add("st.sup", {{"supno", "S2"}, {"supname", "Abc"}});
        add("st.sup", {{"supno", "S2"}, {"supname", "Zed"}});
        add("st.sales", {{"salesno", "E1"}, {"salesname", "王"}});
        add("ga.acc", {{"accno", "A1"}, {"accdate", QDate(2025, 12, 31)}, {"indate", QDate(2026, 1, 2)}, {"memo", "年底"}});
        add("ga.acc", {{"accno", "A2"}, {"accdate", QDate(2026, 1, 5)}, {"indate", QDate(2026, 1, 5)}, {"memo", "Alpha"}});
        struct Row { const char* no; QDate date; const char* sup; const char* acc; int tax; };
        for (const Row& r : {Row{"P1", QDate(2026, 1, 5), "S1", "A2", 1}, Row{"P2", QDate(2025, 12, 31), "S2", "A1", 2},
                             Row{"P3", QDate(2026, 1, 1), "s1", "", 3}, Row{"P4", QDate(2025, 12, 31), "S2", "GONE", 1},
                             Row{"P5", QDate(), "S1", "", 1}})
            add("st.inp", {{"tradeno", r.no}, {"tradedate", r.date}, {"supno", r.sup}, {"accno", r.acc}, {"salesno", "E1"},
                           {"taxmark", r.tax}, {"amount", "1234.5"}});
    }
    // Opens `window` over `set` as a caller does; `steps` drive it.
    QString open(const char* window, const store::ViewDef& set, std::function<void(framework::BrowseList&)> steps)
    {
        framework::StdForms caller(*env, "caller");
        EXPECT_TRUE(caller.start());
        drive = std::move(steps);
        const QString key = framework::openBrowseList(caller, QLatin1String(window), set);
        drive = {};
        return key;
    }
    // Another station's purchases 400 to 429, made by `addPurchase`, and
    // those numbered P110… gone.
    void anotherStationsPurchases(const std::function<void(store::Store&, int)>& addPurchase)
    {
        auto other = temp().openAnother();
        store::Transaction tx(*other);
        for (int i = 400; i < 430; ++i)
            addPurchase(*other, i);
        ASSERT_TRUE(tx.commit());
        ASSERT_TRUE(other->run("DELETE FROM st.inp WHERE tradeno LIKE 'P110%'"));
    }
    static QStringList column(framework::BrowseList& list, const char* field)
    {
        QStringList out;
        store::Cursor* c = list.list();
        for (int r = 0; r < c->reccount(); ++r)
            out.append(c->valueAt(r, c->fieldIndex(QLatin1String(field))).toString().trimmed());
        return out;
    }
    static QString current(framework::BrowseList& list, const char* field)
    {
        return list.list()->hasCurrent() ? list.list()->value(QLatin1String(field)).toString().trimmed() : QStringLiteral("<none>");
    }
    std::unique_ptr<framework::BrowseList> made(const char* window)
    {
        std::unique_ptr<framework::StdForms> f = registry.make(*env, QLatin1String(window));
        auto* list = dynamic_cast<framework::BrowseList*>(f.get());
        EXPECT_NE(list, nullptr) << window;
        if (list)
            f.release();
        return std::unique_ptr<framework::BrowseList>(list);
    }

    core::Globals g;
    test::RecordingDesktop desktop;
    test::MessageScript msgs;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    std::function<void(framework::BrowseList&)> drive;
};

// ---- each member against its facts ------------------------------------------------

TEST_P(BrowseLists, EachMemberHasItsTitleKeyColumnsAndSorts)
{
    const QString q8 = QStringLiteral("速        查");
    struct Member {
        const char* window;
        const char* title;
        int keyWidth;
        bool emptyBlank;
        const char* quickFind;
        int columns;
        QList<std::pair<const char*, int>> sorts;     // label, highlighted column from 1
        QList<std::pair<int, const char*>> headers;    // spot checks, column from 1
    };
    const Member members[] = {
        {"lookctmbrs", "客戶基本資料瀏覽", 10, false, "速查", 15,
         {{"客戶代號", 1}, {"客戶名稱", 2}, {"身份證號", 5}, {"電話", 3}, {"行動", 4}, {"公司地址", 6}},
         {{2, "客  戶  名  稱"}, {3, "電      話"}, {4, "行       動"}, {8, "送 貨 地 址 1"}, {12, "傳真"}, {13, "付款方式"}, {15, "E-MAIL"}}},
        {"looksupbrs", "廠商基本資料瀏覽", 10, false, nullptr, 15,
         {{"廠商代號", 1}, {"廠商名稱", 2}, {"統一編號", 5}, {"電話", 3}, {"傳真", 4}, {"公司地址", 6}},
         {{2, "廠  商  名  稱"}, {3, "電      話"}, {4, "傳       真"}, {9, "送 貨 地 址 2"}, {10, "送 貨 地 址 3"}, {12, "行動電話"}}},
        {"lookgoodbrs", "貨品基本資料瀏覽", 20, false, nullptr, 19,
         {{"貨品代號", 1}, {"貨品名稱", 2}, {"規格", 3}, {"主供應商", 11}, {"原廠貨號", 16}, {"條碼編號", 15}},
         {{2, "貨  品  名  稱"}, {3, "貨  品  規  格"}, {9, "平均成本"}, {10, "標準成本"}, {16, "原商貨號"}, {19, "類別"}}},
        {"lookprepobrs", "廠商採購資料瀏覽", 10, false, nullptr, 11,
         {{"採購單號", 1}, {"下單日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}},
         {{5, "付款條件"}, {8, "稅別"}, {10, "稅額"}, {11, "金額總計"}}},
        {"lookinpbrs", "廠商進貨資料瀏覽", 10, false, nullptr, 19,
         {{"進貨單號", 1}, {"進貨日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}, {"帳款月份", 5}, {"發票號碼", 6},
          {"傳票編號", 16}, {"傳票日期", 17}, {"登入日期", 18}, {"主要摘要", 19}},
         {{8, "加值稅"}, {13, "進貨總計"}, {16, "傳票編號"}}},
        {"lookinpbbrs", "廠商進貨退回資料瀏覽", 10, false, nullptr, 20,
         {{"進退單號", 1}, {"進退日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}, {"帳款月份", 5}, {"發票號碼", 6}, {"進貨單號", 16},
          {"傳票編號", 17}, {"傳票日期", 18}, {"登入日期", 19}, {"主要摘要", 20}},
         {{13, "進退總計"}, {16, "進貨單號"}, {20, "主要摘要"}}},
        {"lookcashibrs", "應收沖帳資料瀏覽", 10, false, nullptr, 24,
         {{"沖帳單號", 1}, {"沖帳日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}, {"帳款月份", 5}, {"支票號碼", 14},
          {"傳票編號", 21}, {"傳票日期", 22}, {"登入日期", 23}, {"主要摘要", 24}},
         {{8, "本次收現"}, {11, "預收"}, {18, "預估兌現天數"}, {20, "外地"}}},
        {"lookcashobrs", "應付沖帳資料瀏覽", 10, false, nullptr, 24,
         {{"沖帳單號", 1}, {"沖帳日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}, {"帳款月份", 5}, {"支票號碼", 14},
          {"傳票編號", 21}, {"傳票日期", 22}, {"登入日期", 23}, {"主要摘要", 24}},
         {{8, "本次付現"}, {11, "預付金額"}}},
        {"lookoutbbrs", "客戶銷貨退回資料瀏覽", 10, false, nullptr, 20,
         {{"銷退單號", 1}, {"銷退日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}, {"帳款月份", 5}, {"發票號碼", 6}, {"出貨單號", 16},
          {"傳票編號", 17}, {"傳票日期", 18}, {"登入日期", 19}, {"主要摘要", 20}},
         {{13, "銷貨總計"}, {16, "出貨單號"}}},
        {"lookquotbrs", "客戶報價資料瀏覽", 10, false, nullptr, 15,
         {{"報價單號", 1}, {"報價日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}},
         {{5, "有效日期"}, {8, "匯率NT$"}, {13, "成本小計"}, {15, "毛利率"}}},
        {"lookaccbrs", "轉帳傳票資料瀏覽", 10, false, nullptr, 7,
         {{"傳票編號", 1}, {"傳票日期", 2}, {"登入日期", 3}, {"主要摘要", 4}},
         {{5, "憑證張數"}, {6, "借方總計"}, {7, "貸方總計"}}},
        {"lookmodelbrs", "傳票分錄資料瀏覽", 5, true, nullptr, 2, {{"分錄代號", 1}, {"用途名稱", 2}}, {{2, "用途名稱"}}},
        {"lookopacbrs", "銷貨資料轉帳資料瀏覽", 10, false, nullptr, 6,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}}, {{5, "銷貨日期從"}, {6, "銷貨日期止"}}},
        {"lookobacbrs", "銷退資料轉帳資料瀏覽", 10, false, nullptr, 6,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}}, {{5, "銷退日期從"}, {6, "銷退日期止"}}},
        {"lookciacbrs", "應收沖帳資料轉帳資料瀏覽", 10, false, nullptr, 7,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"客戶代號", 3}, {"客戶名稱", 4}}, {{5, "收款日期從"}, {7, "帳款月份"}}},
        {"lookipacbrs", "進貨資料轉帳資料瀏覽", 10, false, nullptr, 6,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}}, {{5, "進貨日期從"}, {6, "進貨日期止"}}},
        {"lookibacbrs", "進退資料轉帳資料瀏覽", 10, false, nullptr, 6,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}}, {{5, "進退日期從"}, {6, "進退日期止"}}},
        {"lookcoacbrs", "應付沖帳資料轉帳資料瀏覽", 10, false, nullptr, 7,
         {{"轉帳單號", 1}, {"轉帳日期", 2}, {"廠商代號", 3}, {"廠商名稱", 4}}, {{6, "付款日期止"}, {7, "帳款月份"}}},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.window);
        auto list = made(m.window);
        ASSERT_NE(list, nullptr);
        const framework::BrowseListDesign& d = list->design();
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(m.title));
        EXPECT_EQ(d.keyWidth, m.keyWidth);
        EXPECT_EQ(list->blankKey(), m.emptyBlank ? QString() : QString(m.keyWidth, u' '));
        EXPECT_EQ(d.quickFindLabel, m.quickFind ? QString::fromUtf8(m.quickFind) : q8);
        EXPECT_EQ(d.columns.size(), m.columns);
        ASSERT_EQ(d.sorts.size(), m.sorts.size());
        for (int i = 0; i < d.sorts.size(); ++i) {
            EXPECT_EQ(d.sorts[i].label, QString::fromUtf8(m.sorts[i].first)) << i;
            EXPECT_EQ(d.sorts[i].column + 1, m.sorts[i].second) << m.sorts[i].first;
        }
        for (const auto& [column, header] : m.headers)
            EXPECT_EQ(d.columns.value(column - 1).caption, QString::fromUtf8(header)) << column;
        // Column 1 is the record key; the sort box lists the choices in order.
        EXPECT_EQ(list->sortBox()->count(), m.sorts.size());
        EXPECT_EQ(list->findChild<QLabel*>() != nullptr, true);
        list->deleteLater();
    }
}

TEST_P(BrowseLists, TheCostColumnsFollowTheCostRight)
{
    using Globals = core::Globals;
    struct Case {
        const char* what;
        Globals::RightsMode mode;
        int costmark;
        int goods, quotations;
    };
    const Case cases[] = {{"passwords off", Globals::RightsMode::PasswordsOff, 0, 19, 15},
                          {"costmark 1", Globals::RightsMode::UserTable, 1, 19, 15},
                          {"costmark 0", Globals::RightsMode::UserTable, 0, 17, 12},
                          {"no user row", Globals::RightsMode::UserTable, -1, 17, 12}};
    add("st.goods", {{"goodno", "G1"}, {"cost", 7}, {"supno", "S1"}, {"listprice", 9}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.rightsMode = c.mode;
        g._xcostmark = c.costmark;
        auto goods = made("lookgoodbrs");
        auto quotations = made("lookquotbrs");
        ASSERT_TRUE(goods && quotations);
        EXPECT_EQ(goods->design().columns.size(), c.goods);
        EXPECT_EQ(quotations->design().columns.size(), c.quotations);
        // The six choices stay, each on its own column.
        ASSERT_EQ(goods->design().sorts.size(), 6);
        EXPECT_EQ(goods->design().columns[goods->design().sorts[3].column].field, "supno");
        EXPECT_EQ(goods->design().columns[goods->design().sorts[4].column].field, "sgoodno");
        // The list picks the twenty-character goods number either way.
        const QString key = open("lookgoodbrs", framework::BrowseList::sortable(masters::goodsBrowseSet(store(), core::showCosts(g))),
                                 [](framework::BrowseList& l) {
                                     ASSERT_TRUE(l.setSortText("主供應商"));
                                     ASSERT_TRUE(l.quickFind("S1").value());
                                     l.pick();
                                 });
        EXPECT_EQ(key, QStringLiteral("G1").leftJustified(20, u' '));
        goods->deleteLater();
        quotations->deleteLater();
    }
}

// ---- orders and quick finds -------------------------------------------------------

TEST_P(BrowseLists, EveryChoiceOrdersByItsKeyWithEmptyKeysFirst)
{
    purchases();
    struct Case { const char* label; QStringList rows; };
    const QList<Case> cases = {
        {"進貨單號", {"P1", "P2", "P3", "P4", "P5"}},
        {"進貨日期", {"P5", "P2", "P4", "P3", "P1"}},
        // Codes in the store's text order: byte order on SQLite, the
        // server's Big5 collation (lower case before upper) on PostgreSQL.
        {"廠商代號", engine() == store::Engine::SQLite ? QStringList{"P1", "P5", "P2", "P4", "P3"} : QStringList{"P3", "P1", "P5", "P2", "P4"}},
        // The missing supplier first, ASCII before Chinese; S2 shows its first row's name.
        {"廠商名稱", {"P3", "P2", "P4", "P1", "P5"}},
        {"傳票編號", {"P3", "P5", "P2", "P1", "P4"}},
        {"傳票日期", {"P3", "P4", "P5", "P2", "P1"}},
        {"登入日期", {"P3", "P4", "P5", "P2", "P1"}},
        {"主要摘要", {"P3", "P4", "P5", "P1", "P2"}},
    };
    // Dates order as dates under every display format, across the year end.
    for (const char* format : {"0", "1", "2", "3"}) {
        g.setmark("", core::m31_datetype, QLatin1String(format));
        open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
            // Each choice orders the one cursor the grid shows again, its columns laid out as at opening.
            store::Cursor* const rows = list.list();
            auto layout = [&list] {
                QList<int> out;
                for (int c = 0; c < list.list()->columnCount(); ++c)
                    out.append(list.grid()->isColumnHidden(c) ? -1 : list.grid()->horizontalHeader()->visualIndex(c));
                return out;
            };
            const QList<int> opened = layout();
            for (const Case& c : cases) {
                ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label))) << c.label;
                EXPECT_EQ(column(list, "tradeno"), c.rows) << c.label << " format " << format;
                EXPECT_EQ(list.currentRow(), 0);
                EXPECT_EQ(list.list(), rows) << c.label;
                EXPECT_EQ(layout(), opened) << c.label;
            }
            list.cancel();
        });
    }
}

TEST_P(BrowseLists, QuickFindLandsOnTheFirstKeyNotLess)
{
    purchases();
    struct Case {
        const char* format;
        const char* label;
        const char* text;
        const char* found;   // tradeno, "<none>" past the last key
    };
    const Case cases[] = {
        {"0", "進貨單號", "  P3  ", "P3"},  {"0", "進貨單號", "", "P1"},      {"0", "進貨單號", "P", "P1"},
        {"0", "進貨單號", "P35", "P4"},     {"0", "進貨單號", "Q", "<none>"}, {"0", "進貨單號", "%", "P1"},
        {"0", "廠商名稱", "Ab", "P2"},      {"0", "廠商名稱", "甲", "P1"},    {"0", "廠商名稱", "齊", "<none>"},
        {"0", "廠商代號", "s", "P3"},       {"0", "廠商代號", "S2", "P2"},
        // Dates in the working format, a leading year (and month) for its first day.
        {"0", "進貨日期", "2026.01.01", "P3"}, {"0", "進貨日期", "2026", "P3"}, {"0", "進貨日期", "2025.12", "P2"},
        {"0", "進貨日期", "2026.01.02", "P1"}, {"0", "進貨日期", "2027", "<none>"},
        {"1", "進貨日期", "01/01/2026", "P3"}, {"1", "進貨日期", "12/31/2025", "P2"},
        {"2", "進貨日期", "2026/01/05", "P1"}, {"2", "進貨日期", "2025/12", "P2"},
        {"3", "進貨日期", "01/01/2026", "P3"}, {"3", "進貨日期", "31/12/2025", "P2"},
        {"0", "傳票日期", "2026.01", "P1"},    {"0", "登入日期", "2026.01.03", "P1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.label + " [" + c.text + "]");
        g.setmark("", core::m31_datetype, QLatin1String(c.format));
        const QString key = open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
            auto found = list.quickFind(QString::fromUtf8(c.text));
            ASSERT_TRUE(found) << found.status().message().toStdString();
            EXPECT_EQ(current(list, "tradeno"), QLatin1String(c.found));
            EXPECT_EQ(*found, QLatin1String(c.found) != u"<none>");
            // The focus stands in the chosen column of the found row.
            if (*found)
                EXPECT_EQ(list.grid()->currentIndex().column(), list.list()->fieldIndex(list.design().columns[list.design().sorts[list.sortChoice()].column].field));
            list.pick();
        });
        // Past the last key a pick answers the blank key.
        EXPECT_EQ(key, QLatin1String(c.found) == u"<none>" ? QString(10, u' ') : QString::fromLatin1(c.found).leftJustified(10, u' '));
    }
    // A text that is no date on a date choice: a message, the list unchanged.
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
        ASSERT_TRUE(list.setSortText("進貨日期"));
        EXPECT_FALSE(list.quickFind("soon"));
        list.cancel();
    });
}

// A long list counts a found row's place from the store's sample of its
// order: every find by a number, a date, a partner's name and a voucher's
// date stands at the row's place in the list as read from its top, the
// rows either side too, also after another station's rows changed.
TEST_P(BrowseLists, FoundRowsOfALongListStandAtTheirPlace)
{
    store().ranks().setSampling(8, 30);
    // The server reads these few rows as it reads many: along the indexes.
    if (engine() == store::Engine::PostgreSQL)
        ASSERT_TRUE(store().run("SET enable_seqscan = off"));
    for (int i = 0; i < 12; ++i)
        add("st.sup", {{"supno", QStringLiteral("S%1").arg(i)}, {"supname", i % 3 == 0 ? QStringLiteral("廠商%1").arg(i) : QStringLiteral("Sup%1").arg(i)}});
    add("st.sup", {{"supno", "S1"}, {"supname", "另一個"}});
    auto addPurchase = [&](store::Store& st, int i) {
        const QString acc = i % 3 ? QStringLiteral("A%1").arg(i) : QString();
        if (!acc.isEmpty() && i % 10 != 5)
            ASSERT_TRUE(st.run("INSERT INTO ga.acc (accno, accdate) VALUES (:a, :d)", {{"a", acc}, {"d", QDate(2025, 11, 1).addDays((i * 7) % 90).toString(Qt::ISODate)}}));
        ASSERT_TRUE(st.run("INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES (:t, :d, :s, :a)",
                           {{"t", QStringLiteral("P%1").arg(1000 + i)}, {"d", QDate(2025, 12, 1).addDays((i * 13) % 60).toString(Qt::ISODate)},
                            {"s", QStringLiteral("S%1").arg((i * 5) % 14)}, {"a", acc}}));
    };
    {
        store::Transaction tx(store());
        for (int i = 0; i < 400; ++i)
            addPurchase(store(), i);
        ASSERT_TRUE(tx.commit());
    }
    struct Case {
        const char* label;
        QStringList texts;
    };
    const QList<Case> cases = {
        {"進貨單號", {"P1000", "P1001", "P1100", "P1155", "P12", "P1399", "P2"}},
        {"進貨日期", {"2025.12.01", "2025.12.15", "2026.01", "2026.01.29", "2026.02"}},
        {"廠商名稱", {"Sup1", "Sup10", "Sup5", "廠商", "廠商9", "另"}},
        {"傳票日期", {"2025.11.01", "2025.11.20", "2025.12", "2026.01.29", "2026.02"}},
    };
    auto check = [&](framework::BrowseList& list) {
        for (const Case& c : cases) {
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
            const QStringList rows = column(list, "tradeno");
            for (const QString& text : c.texts) {
                SCOPED_TRACE(QString(QString::fromUtf8(c.label) + " [" + text + "]").toStdString());
                auto found = list.quickFind(text);
                ASSERT_TRUE(found) << found.status().message().toStdString();
                if (!*found) {
                    EXPECT_EQ(list.list()->recno(), rows.size() + 1);
                    continue;
                }
                EXPECT_EQ(list.currentRow(), rows.indexOf(current(list, "tradeno")));
                for (int step = 0; step < 3 && list.list()->next() && list.list()->hasCurrent(); ++step)
                    EXPECT_EQ(list.currentRow(), rows.indexOf(current(list, "tradeno")));
            }
        }
    };
    // Another station's writes, in one order each: in the voucher-date
    // order, rows added are placed from the purchases' log by the dates
    // they show, and an amount edited moves no row, so the first find after
    // either is answered from the sample; a purchase's voucher changed or a
    // purchase removed has the order read again. In the supplier's name
    // order, a supplier renamed moves the rows that show it, placed from
    // the suppliers' log, and another of its columns changed mends
    // nothing. Of each, whether that first find is answered from the
    // sample, and whether it mended it (0 not checked).
    struct Write {
        const char* sql;
        const char* order;
        const char* find;
        bool fromSample;
        int mended;    // 1 mended, -1 not mended
    };
    const Write writes[] = {
        {"INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES ('P0990', '2025-12-03', 'S2', 'A1'), "
         "('P0991', '2025-12-04', 'S3', ''), ('P0992', '2025-12-05', 'S4', 'A2')", "傳票日期", "2025.12", true, 0},
        {"UPDATE st.inp SET amount = amount + 1 WHERE tradeno IN ('P1001', 'P1200')", "傳票日期", "2025.12", true, 0},
        {"UPDATE st.inp SET accno = 'A2' WHERE tradeno = 'P1004'", "傳票日期", "2025.12", false, 0},
        {"DELETE FROM st.inp WHERE tradeno IN ('P1007', 'P0991')", "傳票日期", "2025.12", false, 0},
        {"UPDATE st.sup SET tel1 = '02-1234' WHERE supno IN ('S2', 'S3')", "廠商名稱", "Sup5", true, -1},
        {"UPDATE st.sup SET supname = 'Sup99' WHERE supno = 'S2'", "廠商名稱", "Sup5", true, 1},
        // A block moved back past others' blocks, into a name another
        // supplier shows, out of a name another shows, and two blocks past
        // each other in one commit.
        {"UPDATE st.sup SET supname = 'Sup2' WHERE supno = 'S2'", "廠商名稱", "Sup5", true, 1},
        {"UPDATE st.sup SET supname = 'Sup5' WHERE supno = 'S4'", "廠商名稱", "Sup5", true, 1},
        {"UPDATE st.sup SET supname = 'Sup00' WHERE supno = 'S4'", "廠商名稱", "Sup5", true, 1},
        {"UPDATE st.sup SET supname = CASE supno WHEN 'S5' THEN 'Sup8x' ELSE 'Sup5x' END WHERE supno IN ('S5', 'S8')", "廠商名稱", "Sup5", true, 1},
        // A supplier removed, one added for purchases that had none, and
        // one's code changed to a code that purchases hold without one.
        {"DELETE FROM st.sup WHERE supno = 'S10'", "廠商名稱", "Sup5", true, 1},
        {"INSERT INTO st.sup (supno, supname) VALUES ('S13', 'Sup13')", "廠商名稱", "Sup5", true, 1},
        {"UPDATE st.sup SET supno = 'S12' WHERE supno = 'S11'", "廠商名稱", "Sup5", true, 1},
    };
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
        check(list);
        check(list);
        anotherStationsPurchases(addPurchase);
        check(list);
        check(list);
        auto other = temp().openAnother();
        for (const Write& w : writes) {
            SCOPED_TRACE(w.sql);
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(w.order)));
            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(list.quickFind(QString::fromUtf8(w.find)));
            const int answered = store().ranks().placesFromSamples(), samples = store().ranks().samplesRead();
            const int mended = store().ranks().samplesMended();
            ASSERT_TRUE(other->run(QString::fromUtf8(w.sql)));
            auto found = list.quickFind(QString::fromUtf8(w.find));
            ASSERT_TRUE(found) << found.status().message().toStdString();
            ASSERT_TRUE(*found);
            if (engine() == store::Engine::SQLite) {
                EXPECT_EQ(store().ranks().placesFromSamples() > answered && store().ranks().samplesRead() == samples, w.fromSample);
                if (w.mended != 0)
                    EXPECT_EQ(store().ranks().samplesMended() > mended, w.mended > 0);
            } else if (w.mended != 0) {
                EXPECT_EQ(store().ranks().samplesMended() > mended, w.mended > 0);
            }
            check(list);
            check(list);
        }
        // On the server a find in a partner's order reads its page (the
        // page from the value found) on one statement kept prepared: planned
        // for the last voucher's date, the page took other steps than on
        // the plan for any values, so it was planned anew at every find. (A
        // structure change has every statement checked again.)
        if (engine() == store::Engine::PostgreSQL) {
            ASSERT_TRUE(store().run("DROP TABLE IF EXISTS st.vn_none"));
            ASSERT_TRUE(list.setSortText("傳票日期"));
            const QStringList rows = column(list, "tradeno");
            const int finds = 8;
            for (int i = 0; i < finds; ++i) {
                auto found = list.quickFind("2026.01.29");
                ASSERT_TRUE(found && *found);
                EXPECT_EQ(list.currentRow(), rows.indexOf(current(list, "tradeno")));
            }
            auto runs = store().scalar("SELECT COALESCE(sum(generic_plans + custom_plans), 0) FROM pg_prepared_statements WHERE statement LIKE :p",
                                       {{"p", QStringLiteral("%\"accdate__k\" >= %LIMIT 100) ORDER BY accdate__k%")}});
            ASSERT_TRUE(runs) << runs.message().toStdString();
            EXPECT_GE(runs->toInt(), finds);
        }
        list.cancel();
    });
    // Each choice's order sampled before the other station's rows; after
    // them, an order by the purchases' own columns is mended from the
    // table's row log and the others are read again. The server's change
    // marker moves with every transaction on it, other tests' running
    // beside this one too, and a sample is read only once it stands still,
    // so there the count is not this test's to say.
    if (engine() == store::Engine::SQLite) {
        EXPECT_GE(store().ranks().samplesRead(), 4);
        EXPECT_GT(store().ranks().samplesMended(), 0);
    }
}

// Ordered by the voucher's date, the purchases without one (no voucher, a
// voucher that is gone, a voucher without a date) come first by their row
// identity: each such row, stood on by its identity as a caller hands it,
// stands at its place in the list as read from its top, the rows either
// side too, also after another station's rows changed, and on SQLite their
// places come from a sample of that run, not from counting it.
TEST_P(BrowseLists, PurchasesWithoutAVoucherStandAtTheirPlaceByVoucherDate)
{
    store().ranks().setSampling(8, 30);
    if (engine() == store::Engine::PostgreSQL)
        ASSERT_TRUE(store().run("SET enable_seqscan = off"));
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    auto addPurchase = [&](store::Store& st, int i) {
        // Every third without a voucher, every tenth's gone, every seventh undated.
        const QString acc = i % 3 ? QStringLiteral("A%1").arg(i) : QString();
        if (!acc.isEmpty() && i % 10 != 5)
            ASSERT_TRUE(st.run("INSERT INTO ga.acc (accno, accdate) VALUES (:a, :d)",
                               {{"a", acc}, {"d", i % 7 == 0 ? QDate() : QDate(2025, 11, 1).addDays((i * 7) % 90)}}));
        ASSERT_TRUE(st.run("INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES (:t, :d, 'S1', :a)",
                           {{"t", QStringLiteral("P%1").arg(1000 + i)}, {"d", QDate(2025, 12, 1)}, {"a", acc}}));
    };
    {
        store::Transaction tx(store());
        for (int i = 0; i < 400; ++i)
            addPurchase(store(), i);
        ASSERT_TRUE(tx.commit());
    }
    auto check = [&](framework::BrowseList& list) {
        // Rows added meanwhile appear from the next sort choice.
        ASSERT_TRUE(list.setSortText(QStringLiteral("進貨單號")));
        ASSERT_TRUE(list.setSortText(QStringLiteral("傳票日期")));
        const QStringList rows = column(list, "tradeno");
        auto undated = store().exec("SELECT inp._rid, inp.tradeno FROM st.inp inp LEFT JOIN ga.acc acc ON acc.accno = inp.accno "
                                    "WHERE COALESCE(acc.accdate, '') = '' ORDER BY inp._rid");
        ASSERT_TRUE(undated);
        int n = 0;
        while (undated->next()) {
            const QString no = undated->value(1).toString().trimmed();
            SCOPED_TRACE(no.toStdString());
            // Rows without a voucher date lead the list in the order of their identity.
            EXPECT_EQ(rows.indexOf(no), n++);
            // Every third is stood on (each stand on the server counts afresh).
            if (n % 3 != 1)
                continue;
            auto found = list.list()->requeryRow(undated->value(0).toLongLong());
            ASSERT_TRUE(found) << found.status().message().toStdString();
            ASSERT_TRUE(*found);
            EXPECT_EQ(list.list()->recno(), rows.indexOf(no) + 1);
            EXPECT_EQ(list.list()->reccount(), rows.size());
            if (n % 9 != 1)
                continue;
            for (int step = 0; step < 3 && list.list()->next() && list.list()->hasCurrent(); ++step)
                EXPECT_EQ(list.currentRow(), rows.indexOf(current(list, "tradeno")));
        }
        EXPECT_GT(n, 100);
    };
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
        const int before = store().ranks().samplesRead();
        check(list);
        check(list);
        if (engine() == store::Engine::SQLite)
            EXPECT_GE(store().ranks().samplesRead(), before + 1);
        anotherStationsPurchases(addPurchase);
        check(list);
        check(list);
        list.cancel();
    });
}

// A write at this station leaves standing the samples of the orders it
// did not move (an amount, a memo), mends those whose rows it added,
// removed or moved by their own keys (a new purchase, a number changed, a
// new voucher no other purchase shows) and those whose partner's name it
// changed, added or removed (a voucher's date, a voucher that purchases
// show, a supplier's name: read from the partner's log), and drops those it
// moved in a way that cannot be placed from the rows themselves (a
// purchase's voucher, a removed purchase in a joined order): in each order every found row
// stands at its place as read from the list's top, after each of this
// station's writes and another station's inserts and deletes alike.
TEST_P(BrowseLists, AWriteKeepsOrMendsTheSamplesOfTheOrdersItCanPlace)
{
    store().ranks().setSampling(8, 30);
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    add("st.sup", {{"supno", "S2"}, {"supname", "Abc"}});
    auto addPurchase = [&](store::Store& st, int i) {
        // Two of three with a voucher, dated over two months.
        const QString acc = i % 3 ? QStringLiteral("A%1").arg(i) : QString();
        if (!acc.isEmpty())
            ASSERT_TRUE(st.run("INSERT INTO ga.acc (accno, accdate, memo) VALUES (:a, :d, 'm')",
                               {{"a", acc}, {"d", QDate(2026, 1, 1).addDays((i * 7) % 60)}}));
        ASSERT_TRUE(st.run("INSERT INTO st.inp (tradeno, tradedate, supno, accno, amount) VALUES (:t, :d, :s, :a, 1)",
                           {{"t", QStringLiteral("P%1").arg(1000 + i)}, {"d", QDate(2025, 12, 1).addDays((i * 11) % 45)},
                            {"s", i % 2 ? "S1" : "S2"}, {"a", acc}}));
    };
    {
        store::Transaction tx(store());
        for (int i = 0; i < 300; ++i)
            addPurchase(store(), i);
        ASSERT_TRUE(tx.commit());
    }
    struct Choice { const char* label; const char* find; };
    const Choice choices[] = {{"傳票日期", "2026.02"}, {"進貨單號", "P11"}, {"廠商名稱", "甲"}};
    // The found row's place against the list as read from its top.
    auto found = [&](framework::BrowseList& list, const Choice& c) {
        auto at = list.quickFind(QString::fromUtf8(c.find));
        ASSERT_TRUE(at) << at.status().message().toStdString();
        ASSERT_TRUE(*at);
        const int recno = list.list()->recno();
        const QString no = current(list, "tradeno");
        EXPECT_EQ(recno, column(list, "tradeno").indexOf(no) + 1) << c.label << ' ' << no.toStdString();
    };
    // Of each choice above, whether the first find after the write is
    // answered from the order's sample (kept or mended, T) or counted anew.
    struct Write { const char* sql; const char* fromSample; };
    const Write writes[] = {
        {"UPDATE st.inp SET amount = amount + 1 WHERE tradeno IN ('P1010', 'P1200')", "TTT"},
        {"UPDATE ga.acc SET memo = 'changed' WHERE accno = 'A100'", "TTT"},
        {"UPDATE ga.acc SET accdate = '2026-02-20' WHERE accno IN ('A1', 'A2')", "TTT"},
        {"UPDATE st.inp SET accno = '' WHERE tradeno = 'P1004'", "FTT"},
        {"INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES ('P0999', '2026-01-03', 'S1', 'A4')", "TTT"},
        {"INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES ('P0998', '2025-12-20', 'S3', ''), "
         "('P0997', '2026-01-01', 'S2', 'A5'), ('P0996', '2026-01-02', 'S1', 'A2')", "TTT"},
        {"UPDATE st.inp SET tradedate = '2026-01-20' WHERE tradeno IN ('P1011', 'P1012')", "TTT"},
        {"UPDATE st.inp SET tradeno = 'P1500' WHERE tradeno IN ('P1011', 'P0998')", "TTT"},
        {"DELETE FROM st.inp WHERE tradeno IN ('P1013', 'P1020')", "FTF"},
        {"INSERT INTO ga.acc (accno, accdate, memo) VALUES ('A9999', '2026-01-15', 'm')", "TTT"},
        {"INSERT INTO ga.acc (accno, accdate, memo) VALUES ('A9998', '2026-01-16', 'm');"
         "INSERT INTO st.inp (tradeno, tradedate, supno, accno) VALUES ('P0995', '2026-01-04', 'S2', 'A9998')", "TTT"},
        // A voucher that purchases show, removed and added again.
        {"DELETE FROM ga.acc WHERE accno = 'A7'", "TTT"},
        {"INSERT INTO ga.acc (accno, accdate, memo) VALUES ('A7', '2026-03-01', 'm')", "TTT"},
        {"UPDATE st.sup SET supname = 'Zed' WHERE supno = 'S2'", "TTT"},
    };
    const bool sampled = engine() == store::Engine::SQLite;
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& list) {
        for (const Choice& c : choices) {
            SCOPED_TRACE(c.label);
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
            // The first finds count plainly; then the order is sampled.
            for (int i = 0; i < 3; ++i)
                found(list, c);
        }
        for (const Write& w : writes) {
            SCOPED_TRACE(w.sql);
            // Each order found in once more, so that each stands sampled.
            for (const Choice& c : choices) {
                ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
                found(list, c);
                found(list, c);
            }
            for (const QString& statement : QString::fromLatin1(w.sql).split(u';'))
                ASSERT_TRUE(store().run(statement));
            for (int i = 0; i < 3; ++i) {
                const Choice& c = choices[i];
                SCOPED_TRACE(c.label);
                // Counted before the sort choice: a sample dropped there
                // and read again is neither kept nor mended.
                const int answered = store().ranks().placesFromSamples(), samples = store().ranks().samplesRead();
                ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
                found(list, c);
                if (sampled)
                    EXPECT_EQ(store().ranks().placesFromSamples() > answered && store().ranks().samplesRead() == samples,
                              w.fromSample[i] == 'T');
            }
        }
        // Another station's rows: every place counted anew, and right.
        anotherStationsPurchases(addPurchase);
        for (const Choice& c : choices) {
            SCOPED_TRACE(c.label);
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label)));
            for (int i = 0; i < 3; ++i)
                found(list, c);
        }
        list.cancel();
    });
}

// ---- gestures and colours ---------------------------------------------------------

TEST_P(BrowseLists, DoubleClickEnterOkAndCancel)
{
    purchases();
    auto key = [&](std::function<void(framework::BrowseList&)> steps) { return open("lookinpbrs", trade::purchaseBrowseSet(), steps).trimmed(); };
    // Double-click on columns 1 and 2 picks; on column 3 it does nothing.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(key([c](framework::BrowseList& l) {
                      l.pickRow(1, c);
                      if (c > 1)
                          l.cancel();
                  }),
                  c <= 1 ? "P2" : "")
            << c;
    // Enter picks in column 1 only.
    auto enter = [](framework::BrowseList& l, int column) {
        l.grid()->setCurrentIndex(l.grid()->model()->index(2, l.list()->fieldIndex(l.design().columns[column].field)));
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(l.grid(), &e);
    };
    EXPECT_EQ(key([&](framework::BrowseList& l) {
                  enter(l, 2);
                  EXPECT_TRUE(l.isStarted());
                  enter(l, 0);
              }),
              "P3");
    // Cancel after moving blanks the key.
    EXPECT_EQ(open("lookinpbrs", trade::purchaseBrowseSet(), [](framework::BrowseList& l) {
                  ASSERT_TRUE(l.list()->go(3));
                  l.cancel();
              }),
              QString(10, u' '));
    // The entry models pick from any cell, with the five-character key and an empty blank.
    add("sg.model", {{"modelno", "01"}, {"mname", "銷貨"}});
    add("sg.model", {{"modelno", "02"}, {"mname", "進貨"}});
    EXPECT_EQ(open("lookmodelbrs", accounting::modelBrowseSet(),
                   [](framework::BrowseList& l) {
                       ASSERT_TRUE(l.quickFind("02").value());
                       l.pickRow(l.currentRow(), 1);
                   }),
              "02   ");
    EXPECT_EQ(open("lookmodelbrs", accounting::modelBrowseSet(), [](framework::BrowseList& l) { l.cancel(); }), "");
}

TEST_P(BrowseLists, TheChosenColumnIsHighlighted)
{
    purchases();
    const QColor chosenHeader(236, 236, 255), chosenCells(128, 255, 128), sortableHeader(236, 233, 216), white(255, 255, 255);
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
        // At opening: the first choice's column only; the focus in the first row's key.
        EXPECT_EQ(l.headerColor(0), chosenHeader);
        EXPECT_EQ(l.cellColor(0), chosenCells);
        EXPECT_FALSE(l.headerColor(3).isValid());
        EXPECT_EQ(l.grid()->currentIndex().row(), 0);
        EXPECT_EQ(l.grid()->currentIndex().column(), l.list()->fieldIndex("tradeno"));
        for (int choice : {3, 7}) {
            ASSERT_TRUE(l.setSort(choice));
            const int col = l.design().sorts[choice].column;
            EXPECT_EQ(l.headerColor(col), chosenHeader);
            EXPECT_EQ(l.cellColor(col), chosenCells);
            EXPECT_EQ(l.headerColor(0), sortableHeader);
            EXPECT_EQ(l.cellColor(0), white);
            EXPECT_FALSE(l.headerColor(7).isValid()) << "no choice sorts the tax kind";
            EXPECT_EQ(l.grid()->currentIndex().column(), l.list()->fieldIndex(l.design().columns[col].field));
        }
        // A name of no choice: nothing highlighted, the order stays.
        ASSERT_TRUE(l.setSortText("none"));
        EXPECT_NE(l.headerColor(l.design().sorts[7].column), chosenHeader);
        l.cancel();
    });
}

// ---- display rules and pictures ---------------------------------------------------

TEST_P(BrowseLists, DisplayRulesAndNullCells)
{
    purchases();
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客"}, {"paytype", 1}, {"payday", 0}});
    add("st.sup", {{"supno", "S9"}, {"supname", "九"}, {"paytype", 2}, {"payday", 60}, {"addresss", "路"}});
    add("st.cashout", {{"cashino", "K1"}, {"supno", "S1"}, {"outplace", true}});
    add("st.cashout", {{"cashino", "K2"}, {"supno", "S1"}, {"outplace", false}});
    g.setmark("", core::m31_datetype, "1");
    open("lookinpbrs", trade::purchaseBrowseSet(), [](framework::BrowseList& l) {
        EXPECT_EQ(l.cellText(0, 1), "01/05/2026") << "dates in the working format";
        EXPECT_EQ(l.cellText(0, 7), "三聯");
        EXPECT_EQ(l.cellText(1, 7), "二聯");
        EXPECT_EQ(l.cellText(2, 7), "零稅");
        l.cancel();
    });
    open("lookctmbrs", masters::customerBrowseSet(), [](framework::BrowseList& l) {
        EXPECT_EQ(l.cellText(0, 12), "貨到0期票");
        l.cancel();
    });
    open("looksupbrs", masters::supplierBrowseSet(), [](framework::BrowseList& l) {
        ASSERT_TRUE(l.quickFind("S9").value());
        EXPECT_EQ(l.cellText(l.currentRow(), 12), "月結60期票");
        EXPECT_EQ(l.cellText(l.currentRow(), 7), "路");
        for (int r = 0; r < l.list()->reccount(); ++r)
            for (int c : {8, 9})
                EXPECT_EQ(l.cellText(r, c), "") << r << " " << c;
        l.cancel();
    });
    open("lookcashobrs", trade::paymentBrowseSet(), [](framework::BrowseList& l) {
        EXPECT_TRUE(l.checked(0, 19));
        EXPECT_FALSE(l.checked(1, 19));
        EXPECT_EQ(l.cellText(0, 19), "");
        const QModelIndex box = l.grid()->model()->index(0, l.list()->fieldIndex("outplace"));
        EXPECT_FALSE(box.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        EXPECT_FALSE(l.grid()->model()->setData(box, Qt::Unchecked, Qt::CheckStateRole));
        EXPECT_TRUE(l.checked(0, 19));
        l.cancel();
    });
    // Main setting 62: a cell without a value blank, or with the null mark.
    for (const auto& [mark, shown] : {std::pair{"0", ""}, std::pair{"1", ".NULL."}}) {
        g.setmark("", core::m62_nulldisp, QLatin1String(mark));
        open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
            ASSERT_TRUE(l.quickFind("P3").value());
            EXPECT_EQ(l.cellText(2, 3), QLatin1String(shown)) << "no supplier s1";
            EXPECT_EQ(l.cellText(2, 17), QLatin1String(shown)) << "no voucher";
            EXPECT_EQ(l.cellText(3, 15), "GONE") << "a voucher that is gone keeps its number";
            EXPECT_EQ(l.cellText(3, 16), QLatin1String(shown));
            EXPECT_EQ(l.cellText(1, 3), "Abc");
            l.cancel();
        });
    }
}

TEST_P(BrowseLists, PicturesFollowTheDecimalsInForce)
{
    purchases();
    add("ga.acc", {{"accno", "V1"}, {"tpricea", "2500000.5"}, {"tpriceb", "2500000.5"}});
    const char* amounts[] = {"1235", "1234.5", "1234.50", "1234.500", "1234.5000"};
    const char* vouchers[] = {"2,500,001", "2,500,000.5", "2,500,000.50", "2,500,000.500", "2,500,000.5000"};
    const char* pictures[] = {"99,999,999,999", "9,999,999,999.9", "999,999,999.99", "99,999,999.999", "9,999,999.9999"};
    for (int d = 0; d <= 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(core::getpiccomma(14, d), QLatin1String(pictures[d]));
        g.setmark("", trade::m252_amountdec, QString::number(d));
        g.setmark(QStringLiteral("3"), core::m3_242_acamtdec, QString::number(d));
        open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
            EXPECT_EQ(l.cellText(0, 10), QLatin1String(amounts[d]));
            l.cancel();
        });
        open("lookaccbrs", accounting::journalVoucherBrowseSet(), [&](framework::BrowseList& l) {
            ASSERT_TRUE(l.quickFind("V1").value());
            EXPECT_EQ(l.cellText(l.currentRow(), 5), QLatin1String(vouchers[d]));
            EXPECT_EQ(l.cellText(l.currentRow(), 6), QLatin1String(vouchers[d]));
            l.cancel();
        });
    }
}

// ---- live reads -------------------------------------------------------------------

TEST_P(BrowseLists, ReadsWhatOtherStationsWriteWhileOpen)
{
    purchases();
    std::unique_ptr<store::Store> other = temp().openAnother();
    ASSERT_TRUE(other);
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
        EXPECT_EQ(l.list()->reccount(), 5);
        // Another station saves while the list is open: it waits for no read of the list.
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(other->run("DELETE FROM st.inp WHERE tradeno = 'P2'"));
        ASSERT_TRUE(other->run("INSERT INTO st.inp (tradeno, supno, tradedate) VALUES ('P0', 'S1', '2026-02-01')"));
        EXPECT_LT(clock.elapsed(), 2000);
        // A deleted row drops out when its page is read; an added one shows from the next choice.
        ASSERT_TRUE(l.setSort(1));
        EXPECT_EQ(column(l, "tradeno"), (QStringList{"P5", "P4", "P3", "P1", "P0"}));
        l.cancel();
    });
}

// Past the first page the list counts a found row's place and the last
// page's start on the purchases alone, without the display joins: each
// place must still be the row's place among the rows the list shows, a
// doubled supplier repeating none of them, and another station's insert
// moving the places after it.
TEST_P(BrowseLists, FoundRowsAndTheLastPageStandAtTheirPlacesPastTheFirstPage)
{
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    add("st.sup", {{"supno", "S2"}, {"supname", "Abc"}});
    add("st.sup", {{"supno", "S2"}, {"supname", "Zed"}});
    // P1001 … P1350: S2, S1 in turn, every fifth one from a supplier not on
    // file, whose code lies below, between or above the suppliers' codes.
    ASSERT_TRUE(store().run("INSERT INTO st.inp (tradeno, supno, recpno) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                            "WHERE i < 350) SELECT 'P' || (1000 + i), CASE WHEN i % 15 = 0 THEN 'S0' WHEN i % 15 = 5 THEN 'S15' "
                            "WHEN i % 5 = 0 THEN 'S9' WHEN i % 2 = 0 THEN 'S1' ELSE 'S2' END, "
                            "'R' || ((i * 37) % 350) FROM c"));
    std::unique_ptr<store::Store> other = temp().openAnother();
    ASSERT_TRUE(other);
    // From a found row, the rows read on either way (pages before and
    // after it) are the rows about it as read from the top.
    auto walkAbout = [&](framework::BrowseList& l, const QString& text, const QStringList& all) {
        ASSERT_TRUE(l.quickFind(text));
        const int at = l.currentRow();
        if (at < 0)
            return;
        for (int step : {-1, 1}) {
            SCOPED_TRACE(step);
            ASSERT_TRUE(l.quickFind(text));
            QStringList walked, expected;
            for (int r = at + step; r >= 0 && r < all.size() && std::abs(r - at) <= 130; r += step) {
                ASSERT_TRUE(step < 0 ? l.list()->previous() : l.list()->next());
                walked.append(current(l, "tradeno"));
                expected.append(all[r]);
            }
            EXPECT_EQ(walked, expected);
            EXPECT_EQ(l.currentRow(), at + step * int(walked.size()));
        }
    };
    struct Case { const char* label; const char* text; const char* found; };
    const Case cases[] = {
        {"進貨單號", "P1200", "P1200"}, {"進貨單號", "P12005", "P1201"}, {"進貨單號", "P1350", "P1350"}, {"進貨單號", "Q", "<none>"},
        {"廠商名稱", "甲", "P1002"},    {"廠商名稱", "Zed", "P1002"},    {"廠商名稱", "Abc", "P1001"}, {"發票號碼", "R3", "P1019"},
    };
    auto check = [&](framework::BrowseList& l, int rows) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + " [" + c.text + "]");
            ASSERT_TRUE(l.setSortText(QString::fromUtf8(c.label)));
            // Every row in the choice's order, read from the top.
            const QStringList all = column(l, "tradeno");
            ASSERT_EQ(all.size(), rows);
            ASSERT_TRUE(l.quickFind(QString::fromUtf8(c.text)));
            EXPECT_EQ(current(l, "tradeno"), QLatin1String(c.found));
            EXPECT_EQ(l.currentRow(), all.indexOf(current(l, "tradeno")));
            walkAbout(l, QString::fromUtf8(c.text), all);
            // The last page: its rows as read from the top, the last one current.
            ASSERT_TRUE(l.setSortText(QString::fromUtf8(c.label)));
            ASSERT_TRUE(l.list()->last());
            EXPECT_EQ(l.list()->recno(), rows);
            EXPECT_EQ(l.currentRow(), rows - 1);
            EXPECT_EQ(current(l, "tradeno"), all.last());
            store::Cursor* cur = l.list();
            QStringList tail;
            for (int r = rows - 150; r < rows; ++r)
                tail.append(cur->valueAt(r, cur->fieldIndex("tradeno")).toString().trimmed());
            EXPECT_EQ(tail, all.mid(rows - 150));
        }
    };
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
        check(l, 350);
        // Another station's purchase before them all, from the doubled supplier.
        ASSERT_TRUE(other->run("INSERT INTO st.inp (tradeno, supno, recpno) VALUES ('P0999', 'S2', 'R0')"));
        check(l, 351);
        l.cancel();
    });
    // A key from a joined table over several pages: every third purchase
    // posted to a voucher of a February day, the others without one.
    ASSERT_TRUE(store().run("UPDATE st.inp SET accno = 'A' || tradeno WHERE tradeno >= 'P1001' AND CAST(substr(tradeno, 2) AS INTEGER) % 3 = 0"));
    ASSERT_TRUE(store().run("INSERT INTO ga.acc (accno, accdate) SELECT accno, '2026-02-' || CASE WHEN d < 10 THEN '0' ELSE '' END || d "
                            "FROM (SELECT accno, CAST(substr(tradeno, 2) AS INTEGER) % 28 + 1 AS d FROM st.inp WHERE accno <> '') x"));
    // A voucher that is gone orders as none.
    ASSERT_TRUE(store().run("UPDATE st.inp SET accno = 'GONE' WHERE tradeno = 'P1001'"));
    // The voucher number is unique in ga.acc: its date is read through the
    // voucher table itself, with no search for a first row of each number.
    const QString byVoucher = trade::purchaseBrowseSet().partnerFrom.value("accdate");
    EXPECT_TRUE(byVoucher.contains("FROM ga.acc acc JOIN")) << qPrintable(byVoucher);
    open("lookinpbrs", trade::purchaseBrowseSet(), [&](framework::BrowseList& l) {
        ASSERT_TRUE(l.setSortText("傳票日期"));
        const QStringList all = column(l, "tradeno");
        ASSERT_EQ(all.size(), 351);
        QStringList dates;
        store::Cursor* cur = l.list();
        for (int r = 0; r < all.size(); ++r)
            dates.append(cur->valueAt(r, cur->fieldIndex("accdate")).toDate().toString(Qt::ISODate));
        // The rows without a voucher first, then by date.
        EXPECT_EQ(dates.count(QString()), 351 - 117);
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(dates, sorted);
        for (const char* text : {"2026.02.10", "2026.02", "2026.02.28"}) {
            SCOPED_TRACE(text);
            ASSERT_TRUE(l.quickFind(QString::fromLatin1(text)));
            const QString key = g.dateFromText(QString::fromLatin1(text)).isValid() ? g.dateFromText(QString::fromLatin1(text)).toString(Qt::ISODate)
                                                                                    : QStringLiteral("2026-02-01");
            const auto at = std::find_if(dates.begin(), dates.end(), [&](const QString& d) { return !d.isEmpty() && d >= key; });
            EXPECT_EQ(l.currentRow(), int(at - dates.begin()));
            EXPECT_EQ(current(l, "tradeno"), all.value(l.currentRow()));
            walkAbout(l, QString::fromLatin1(text), all);
        }
        EXPECT_FALSE(*l.quickFind("2026.03"));
        // The last page, read backwards, as read from the top.
        ASSERT_TRUE(l.setSortText("傳票日期"));
        ASSERT_TRUE(l.list()->last());
        EXPECT_EQ(l.list()->recno(), 351);
        cur = l.list();
        QStringList tail;
        for (int r = 351 - 150; r < 351; ++r)
            tail.append(cur->valueAt(r, cur->fieldIndex("tradeno")).toString().trimmed());
        EXPECT_EQ(tail, all.mid(351 - 150));
        l.cancel();
    });
    // A set whose join may repeat or drop rows counts them through the join.
    const store::ViewDef joined = framework::BrowseList::sortable(store::ViewBuilder("st", "inp_j", "st.inp")
                                                                      .from("st.inp inp JOIN st.sup sup ON sup.supno = inp.supno")
                                                                      .allFieldsOf(schema::MakeTable_INP())
                                                                      .field("supname", "C(50)", "sup.supname")
                                                                      .build());
    open("lookinpbrs", joined, [&](framework::BrowseList& l) {
        const QStringList all = column(l, "tradeno");
        EXPECT_EQ(all.size(), 140 + 2 * 141);   // S1's rows once, S2's twice, S9's none
        ASSERT_TRUE(l.quickFind("P1201"));
        EXPECT_EQ(l.currentRow(), all.indexOf("P1201"));
        ASSERT_TRUE(l.list()->last());
        EXPECT_EQ(l.list()->recno(), all.size());
        l.cancel();
    });
}

// ---- every member from its real caller --------------------------------------------

TEST_P(BrowseLists, EachCallerMovesToThePickAndStaysOrGoesFirstOnCancel)
{
    purchases();
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "甲"}});
    add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "乙"}});
    add("st.goods", {{"goodno", "G1"}});
    add("st.goods", {{"goodno", "G2"}});
    add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}});
    add("st.quot", {{"quotno", "Q2"}, {"ctmno", "C2"}});
    add("st.prepo", {{"prepono", "R1"}, {"supno", "S1"}});
    add("st.prepo", {{"prepono", "R2"}, {"supno", "S2"}});
    add("st.inpback", {{"tradeno", "B1"}, {"supno", "S1"}});
    add("st.inpback", {{"tradeno", "B2"}, {"supno", "S2"}});
    add("st.outback", {{"tradeno", "O1"}, {"ctmno", "C1"}});
    add("st.outback", {{"tradeno", "O2"}, {"ctmno", "C2"}});
    add("st.cashin", {{"cashino", "I1"}, {"ctmno", "C1"}});
    add("st.cashin", {{"cashino", "I2"}, {"ctmno", "C2"}});
    add("st.cashout", {{"cashino", "K1"}, {"supno", "S1"}});
    add("st.cashout", {{"cashino", "K2"}, {"supno", "S2"}});
    add("ga.acc", {{"accno", "A3"}});
    struct Caller {
        const char* form;
        int pad, bar;
        const char* key;
        const char* picked;     // the second record
        bool cancelGoesFirst;
    };
    const Caller callers[] = {
        {"ctm", 1, 1, "ctmno", "C2", false},
        {"sup", 1, 3, "supno", "S2", true},
        {"goods", 1, 4, "goodno", "G2", true},
        {"quot", 3, 1, "quotno", "Q2", false},
        {"prepo", 2, 1, "prepono", "R2", false},
        {"input", 2, 2, "tradeno", "P2", false},
        {"inpback", 2, 3, "tradeno", "B2", false},
        {"outpback", 3, 3, "tradeno", "O2", false},
        {"cashin", 5, 7, "cashino", "I2", false},
        {"cashout", 2, 5, "cashino", "K2", false},
        {"acc", 12, 1, "accno", "A2", false},
    };
    for (const Caller& c : callers) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<framework::StdForms> form = registry.make(*env, QLatin1String(c.form));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({c.pad, c.bar}));
        auto* pointer = form->findChild<framework::FPointer*>();
        ASSERT_NE(pointer, nullptr);
        QPushButton* browse = pointer->browbtn();
        ASSERT_TRUE(browse->isEnabled());
        store::Cursor* record = form->session().cursor(pointer->ptablename);
        ASSERT_NE(record, nullptr);
        auto shown = [&] { return record->hasCurrent() ? record->value(QLatin1String(c.key)).toString().trimmed() : QString(); };
        drive = [&](framework::BrowseList& l) {
            ASSERT_TRUE(l.quickFind(QLatin1String(c.picked)).value());
            l.pick();
        };
        browse->click();
        EXPECT_EQ(shown(), QLatin1String(c.picked));
        drive = [](framework::BrowseList& l) { l.cancel(); };
        browse->click();
        EXPECT_EQ(shown(), c.cancelGoesFirst ? record->valueAt(0, record->fieldIndex(QLatin1String(c.key))).toString().trimmed()
                                             : QString::fromLatin1(c.picked));
        drive = {};
        form->release();
    }
}

TEST_P(BrowseLists, TheTransferFormsMoveToThePickedBatch)
{
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "甲"}});
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠"}});
    add("sg.inpbacc", {{"tranno", "D00001"}, {"supno", "S1"}, {"datadate", QDate(2026, 1, 1)}});
    add("sg.inpbacc", {{"tranno", "D00002"}, {"supno", "S9"}, {"datadate", QDate(2025, 12, 1)}});
    add("sg.outpacc", {{"tranno", "A00001"}, {"ctmno", "C1"}});
    add("sg.outpacc", {{"tranno", "A00002"}, {"ctmno", "C1"}});
    for (const auto& [form, picked] : {std::pair{"inpbacc", "D00002"}, std::pair{"outpacc", "A00002"}}) {
        SCOPED_TRACE(form);
        std::unique_ptr<framework::StdForms> made = registry.make(*env, QLatin1String(form));
        auto* transfer = dynamic_cast<accounting::TransferForm*>(made.get());
        ASSERT_NE(transfer, nullptr);
        ASSERT_TRUE(transfer->start({13, 1}));
        drive = [&](framework::BrowseList& l) {
            // The missing supplier's batch stands first under the name.
            ASSERT_TRUE(l.setSort(3));
            if (QLatin1String(form) == u"inpbacc")
                EXPECT_EQ(current(l, "tranno"), "D00002");
            ASSERT_TRUE(l.setSort(0));
            ASSERT_TRUE(l.quickFind(QLatin1String(picked)).value());
            l.pick();
        };
        transfer->browseClick();
        EXPECT_EQ(transfer->batch().tranno.trimmed(), QLatin1String(picked));
        drive = [](framework::BrowseList& l) { l.cancel(); };
        transfer->browseClick();
        EXPECT_EQ(transfer->batch().tranno.trimmed(), QLatin1String(picked));
        drive = {};
        transfer->release();
    }
}

// A look at the window as its user sees it, when a folder for pictures is named.
TEST_P(BrowseLists, ShowsOnScreen)
{
    const QString folder = qEnvironmentVariable("VN_SHOT_DIR");
    if (folder.isEmpty() || engine() != store::Engine::SQLite)
        GTEST_SKIP() << "VN_SHOT_DIR not set";
    purchases();
    for (const char* window : {"lookinpbrs", "lookcashobrs"}) {
        open(window, QLatin1String(window) == u"lookinpbrs" ? trade::purchaseBrowseSet() : trade::paymentBrowseSet(), [&](framework::BrowseList& l) {
            QWidget screen;
            screen.resize(1366, 768);
            l.setParent(&screen, l.windowFlags());
            l.show();
            ASSERT_TRUE(l.setSort(3));
            QApplication::processEvents();
            l.grab().save(folder + u'/' + QLatin1String(window) + QStringLiteral(".png"));
            l.setParent(nullptr);
            l.cancel();
        });
    }
}

VN_INSTANTIATE_ENGINES(BrowseLists);

} // namespace
