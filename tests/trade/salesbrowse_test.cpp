// The sales browse list: every sort key in its order (dates as dates,
// documents without a voucher first), the quick find in text and date
// orders, pick and cancel, a document missing voucher, the sales form moved
// to the picked document (or a deleted one), and the registered
// print and browse windows under the sales form's function.

#include "trade/salesbrowse.h"

#include "core/settingpositions.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "framework/fpointer.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "tradestores.h"

namespace vn::trade {
namespace {

class SalesBrowseTest : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(static_cast<framework::BrowseList&>(f));
        };
        registerScreens(registry);
        add("st.ctm", {{"ctmno", "C00"}, {"ctmname", "乙"}});
        add("st.ctm", {{"ctmno", "C01"}, {"ctmname", "甲"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "李"}});
        add("ga.acc", {{"accno", "A1"}, {"accdate", QDate(2026, 5, 1)}, {"indate", QDate(2026, 5, 2)}, {"memo", "m1"}});
        add("ga.acc", {{"accno", "A2"}, {"accdate", QDate(2025, 12, 1)}, {"indate", QDate(2026, 1, 3)}, {"memo", "m0"}});
        // Dates whose display text (month first) orders differently from the dates.
        add("st.outp", {{"tradeno", "T1"}, {"ctmno", "C01"}, {"tradedate", QDate(2026, 2, 1)}, {"monthsec", "202602"}, {"accno", "A1"},
                        {"recpno", "R2"}, {"salesno", "S1"}, {"taxmark", 1}});
        add("st.outp", {{"tradeno", "T2"}, {"ctmno", "C00"}, {"tradedate", QDate(2025, 12, 1)}, {"monthsec", "202512"}, {"accno", "A2"},
                        {"recpno", "R3"}, {"taxmark", 2}});
        add("st.outp", {{"tradeno", "T3"}, {"ctmno", "C9"}, {"tradedate", QDate(2026, 1, 15)}, {"monthsec", "202601"}, {"accno", "ZZ"},
                        {"recpno", "R1"}, {"taxmark", 3}});
    }
    // The sales form started as the menu starts it, with its browse button.
    void startSalesForm(std::unique_ptr<framework::StdForms>& made, TradeForm*& form, QPushButton*& browse)
    {
        made = registry.make(*env, QStringLiteral("output"));
        form = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({3, 2}));
        browse = form->findChild<QPushButton*>(QStringLiteral("browbtn"));
        ASSERT_NE(browse, nullptr);
    }
    QStringList order(framework::BrowseList& list)
    {
        QStringList out;
        store::Cursor* c = list.list();
        for (int r = 0; r < c->reccount(); ++r)
            out.append(c->valueAt(r, c->fieldIndex("tradeno")).toString().trimmed());
        return out;
    }
    QString open()
    {
        framework::StdForms caller(*env, "output");
        EXPECT_TRUE(caller.start());
        return framework::openBrowseList(caller, "lookoutpbrs", framework::BrowseList::sortable(salesBrowseSet())).trimmed();
    }
    core::Globals g;
    test::RecordingDesktop desktop;
    test::MessageScript msgs;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    std::function<void(framework::BrowseList&)> drive;
};

TEST_P(SalesBrowseTest, SortsByEveryKeyFindsAndPicks)
{
    g.setmark("", core::m31_datetype, "1");   // month first
    struct Case {
        const char* label;
        QStringList rows;
    };
    const Case cases[] = {{"銷貨單號", {"T1", "T2", "T3"}}, {"銷貨日期", {"T2", "T3", "T1"}}, {"客戶代號", {"T2", "T1", "T3"}},
                          {"客戶名稱", {"T3", "T2", "T1"}}, {"帳款月份", {"T2", "T3", "T1"}}, {"發票號碼", {"T3", "T1", "T2"}},
                          {"傳票編號", {"T1", "T2", "T3"}}, {"傳票日期", {"T3", "T2", "T1"}}, {"登入日期", {"T3", "T2", "T1"}},
                          {"主要摘要", {"T3", "T2", "T1"}}};
    drive = [&](framework::BrowseList& list) {
        EXPECT_EQ(list.windowTitle(), "客戶銷貨資料瀏覽");
        EXPECT_EQ(list.design().columns.size(), 19);
        EXPECT_EQ(list.headerColor(0), QColor(236, 236, 255));
        for (const Case& c : cases) {
            ASSERT_TRUE(list.setSortText(QString::fromUtf8(c.label))) << c.label;
            EXPECT_EQ(order(list), c.rows) << c.label;
            const int column = list.design().sorts[list.sortChoice()].column;
            EXPECT_EQ(list.cellColor(column), QColor(128, 255, 128)) << c.label;
        }
        // The missing voucher shows empty columns; the tax type as text.
        // A new order opens the list anew: its cursor is taken after it.
        ASSERT_TRUE(list.setSort(0));
        store::Cursor* cur = list.list();
        ASSERT_TRUE(cur->go(3));
        EXPECT_TRUE(cur->value("memo").toString().trimmed().isEmpty());
        EXPECT_EQ(cur->value("taxkind").toString().trimmed(), "零稅");
        // Quick find: customer C00 and greater; a date order.
        ASSERT_TRUE(list.setSortText("客戶代號"));
        ASSERT_TRUE(list.quickFind("C01").value());
        EXPECT_EQ(list.list()->value("tradeno").toString().trimmed(), "T1");
        ASSERT_TRUE(list.setSortText("銷貨日期"));
        ASSERT_TRUE(list.quickFind("01/01/2026").value());
        EXPECT_EQ(list.list()->value("tradeno").toString().trimmed(), "T3");
        list.pick();
    };
    EXPECT_EQ(open(), "T3");
    drive = [](framework::BrowseList& list) { list.cancel(); };
    EXPECT_EQ(open(), "");
}

TEST_P(SalesBrowseTest, TheSalesFormMovesToThePickedDocument)
{
    std::unique_ptr<framework::StdForms> made;
    TradeForm* form = nullptr;
    QPushButton* browse = nullptr;
    ASSERT_NO_FATAL_FAILURE(startSalesForm(made, form, browse));
    EXPECT_TRUE(browse->isEnabled());
    // Picked in the list: the form stands on it.
    drive = [&](framework::BrowseList& list) {
        ASSERT_TRUE(list.setSortText("銷貨日期"));
        ASSERT_TRUE(list.list()->go(2));   // T3
        list.pick();
    };
    browse->click();
    EXPECT_EQ(form->document().header().value("tradeno").toString().trimmed(), "T3");
    // Deleted by another station while the list was open: the form goes to the first document.
    drive = [&](framework::BrowseList& list) {
        ASSERT_TRUE(list.setSortText("銷貨單號"));
        ASSERT_TRUE(list.list()->go(2));   // T2
        ASSERT_TRUE(store().exec("DELETE FROM st.outp WHERE tradeno = 'T2'"));
        list.pick();
    };
    browse->click();
    EXPECT_EQ(form->document().header().value("tradeno").toString().trimmed(), "T1");
    // Cancelled: the form stays.
    ASSERT_TRUE(form->document().set().goTo("T3"));
    drive = [](framework::BrowseList& list) { list.cancel(); };
    browse->click();
    EXPECT_EQ(form->document().header().value("tradeno").toString().trimmed(), "T3");
    form->release();
    made.reset();
}

TEST_P(SalesBrowseTest, TheFormsListOpensAgainAsANewOne)
{
    std::unique_ptr<framework::StdForms> made;
    TradeForm* form = nullptr;
    QPushButton* browse = nullptr;
    ASSERT_NO_FATAL_FAILURE(startSalesForm(made, form, browse));
    // The first open: the user sorts, finds, types a sort name of none,
    // moves down, makes the window smaller and cancels.
    framework::BrowseList* first = nullptr;
    drive = [&](framework::BrowseList& list) {
        first = &list;
        ASSERT_TRUE(list.setSortText("客戶名稱"));
        list.findField()->setText("乙");
        ASSERT_TRUE(list.quickFind("乙").value());
        list.sortBox()->setEditText("no such");
        ASSERT_TRUE(list.setSortText("no such"));
        ASSERT_TRUE(list.list()->go(3));
        list.resize(300, 200);
        list.cancel();
    };
    browse->click();
    ASSERT_NE(first, nullptr);
    // Stored meanwhile: the next open reads it.
    add("st.outp", {{"tradeno", "T0"}, {"ctmno", "C00"}, {"tradedate", QDate(2026, 3, 1)}});
    // Each later open: the same window, showing nothing of the last one.
    for (const char* picked : {"T1", "T2"}) {
        drive = [&](framework::BrowseList& list) {
            EXPECT_EQ(&list, first);
            EXPECT_EQ(list.sortChoice(), 0);
            EXPECT_EQ(list.sortBox()->currentIndex(), 0);
            EXPECT_EQ(list.sortBox()->currentText(), "銷貨單號");
            EXPECT_TRUE(list.findField()->text().isEmpty());
            EXPECT_EQ(list.currentRow(), 0);
            EXPECT_EQ(order(list), (QStringList{"T0", "T1", "T2", "T3"}));
            EXPECT_EQ(list.headerColor(0), QColor(236, 236, 255));
            EXPECT_FALSE(list.headerColor(3).isValid()) << "no column is marked before the sort changes";
            EXPECT_EQ(list.size(), QSize(760, 460));
            ASSERT_TRUE(list.setSortText("銷貨單號"));
            ASSERT_TRUE(list.quickFind(QString::fromLatin1(picked)).value());
            list.pick();
        };
        browse->click();
        EXPECT_EQ(form->document().header().value("tradeno").toString().trimmed(), picked);
    }
    form->release();
    made.reset();
}

TEST_P(SalesBrowseTest, PrintAndBrowseWindowsAreRegistered)
{
    // The print windows carry the rights of the form that opens them.
    for (const auto& [name, pad, bar] : {std::tuple{"poutput", 3, 2}, {"poutput1", 3, 2}, {"pquot", 3, 1}}) {
        const auto* e = registry.entry(QLatin1String(name));
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, pad);
        EXPECT_EQ(e->function->bar, bar);
    }
    for (const char* name : {"lookoutpbrs", "getmoney"})
        EXPECT_TRUE(registry.contains(QLatin1String(name))) << name;
}

VN_INSTANTIATE_ENGINES(SalesBrowseTest);

} // namespace
} // namespace vn::trade
