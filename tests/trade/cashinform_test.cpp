// The receipt screen and its windows: registered under their functions and
// opened offscreen, buttons of unregistered windows disabled, a customer
// passed in starting a new receipt with his documents and whole
// prepayment, the toolbar saving and deleting through the settlement
// engine, posted receipts refused at the command, the query window moving
// the form, and the cheque window writing into the receipt's row.

#include "trade/tradescreens.h"

#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/cmdmenu.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "store/cursor.h"
#include "store/documentset.h"
#include "support/screenfixture.h"
#include "tradestores.h"
#include "support/documentlayoutcheck.h"
#include "trade/cashckin.h"
#include "trade/cashinform.h"
#include "trade/documentqueryforms.h"
#include "framework/xbrowse.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::trade {
namespace {

using store::Decimal;
using store::Status;

class CashinScreen : public test::BuiltWith<test::buildReceiptStores>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g._xtoday = QDate(2026, 12, 20);
        g.setmark("", core::m243_cashinmode, "1");
        g.setmark("", m252_amountdec, "0");
        g.setmark("", framework::m113_nocontinue, "1");
        g.setmark("5", m5_159_points, "1");
        makeEnv(store());
        registerScreens(registry);
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"prepay", 300}});
        add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"amount", 500}, {"tamount", 500}, {"unpay", 500}, {"tradedate", QDate(2026, 12, 1)}});
        add("st.outback", {{"tradeno", "R1"}, {"ctmno", "C1"}, {"tamount", 50}, {"unpay", 50}, {"paymark", 1}});
    }
    std::unique_ptr<CashinForm> open(const QVariantList& args = {5, 7}) { return ScreenParts::open<CashinForm>(QStringLiteral("cashin"), args); }
    QString stored(const char* sql)
    {
        auto v = store().scalar(QString::fromLatin1(sql));
        EXPECT_TRUE(v) << v.message().toStdString();
        return v && v->isValid() ? v->toString() : QStringLiteral("none");
    }
};

TEST_P(CashinScreen, OpensFromItsFunctionWithOtherAreasButtonsDisabled)
{
    const auto* e = registry.entry(QStringLiteral("cashin"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->function);
    EXPECT_EQ(e->function->pad, 5);
    EXPECT_EQ(e->function->bar, 7);
    for (const char* name : {"cashckin", "seekoutpback", "seekcashin", "outpbacksfmt", "cashinsfmt", "lookoutpback", "lookcashin"}) {
        auto w = registry.make(*env, QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        if (w)
            EXPECT_TRUE(w->start({})) << name;
    }
    auto f = open();
    ASSERT_TRUE(f && started);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("銷貨應收沖帳管理系統"));
    auto* help = f->findChild<framework::FHelp*>(QStringLiteral("fhelp1"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ptopic, QStringLiteral("CH15"));
    for (const char* name : {"cardbtn", "instbtn", "pointbtn"})
        EXPECT_FALSE(f->button(QString::fromLatin1(name))->isEnabled()) << name;
    // The customer query is registered with the sales forms' popups.
    for (const char* name : {"checkbtn", "ctmquery"})
        EXPECT_TRUE(f->button(QString::fromLatin1(name))->isEnabled()) << name;
    // Its browse list is registered with the trade screens.
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("browbtn"))->isEnabled());
    // Both grids show the documents' own columns beside the typed ones.
    struct Grid { const char* name; QStringList captions; };
    for (const Grid& grid : {Grid{"xbrowse1", {"銷貨單號", "銷貨日期", "銷貨金額", "目前未收額", "本筆折讓金額", "沖帳總額(含折讓)"}},
                             Grid{"xbrowse2", {"退貨單號", "退貨日期", "出貨單號", "訂單單號", "退貨金額", "是否沖帳"}}}) {
        SCOPED_TRACE(grid.name);
        auto* browse = f->findChild<framework::XBrowse*>(QString::fromLatin1(grid.name));
        ASSERT_NE(browse, nullptr);
        QStringList shown;
        QTableView* view = browse->grid1();
        for (int v = 0; v < view->model()->columnCount(); ++v)
            shown.append(view->model()->headerData(view->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString());
        EXPECT_EQ(shown, grid.captions);
    }
    // Registered later, a window's button is enabled when the form opens again.
    registry.add(QStringLiteral("cardno"), [](framework::FormEnv& env) { return std::make_unique<test::AnsweringForm>(env, QVariant()); });
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->button(QStringLiteral("cardbtn"))->isEnabled());
}

// The receipt stands on the shared layout: its two pages of lines take the
// stretch, its helpers stand at their natural size, and it fits the screen.
TEST_P(CashinScreen, StandsOnTheDocumentLayoutAndFitsTheScreen)
{
    auto f = open();
    ASSERT_TRUE(f);
    QList<QPushButton*> helpers;
    for (const char* name : {"ctmquery", "loadbtn", "autobtn", "checkbtn", "cardbtn", "instbtn", "pointbtn"})
        helpers.append(f->button(QString::fromLatin1(name)));
    test::expectOnDocumentLayout(*f, f->findChild<QWidget*>(QStringLiteral("pageframe1")), helpers);
}

// Opened with a customer: a new receipt, his documents and returns loaded
// and his whole prepayment in "預收金額", whatever setting 5:148 says; then
// the toolbar stores it through the settlement engine and deletes it.
TEST_P(CashinScreen, CustomerPassedInThenSavedAndDeletedByTheToolbar)
{
    g.setmark("5", m5_148_prepayall, "0");
    auto f = open({5, 7, QStringLiteral("C1")});
    ASSERT_TRUE(f && started);
    ReceiptDocument& d = f->document();
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(d.header().value("ctmno").toString(), QStringLiteral("C1"));
    EXPECT_EQ(f->customerName()->text(), QStringLiteral("王小明"));
    EXPECT_EQ(d.header().value("prepay").value<Decimal>(), Decimal(300));
    EXPECT_EQ(d.header().value("totpay").value<Decimal>(), Decimal(300));
    EXPECT_EQ(d.documents().reccount(), 1);
    EXPECT_EQ(d.returns().reccount(), 1);
    EXPECT_TRUE(f->button(QStringLiteral("autobtn"))->isEnabled());
    ASSERT_NE(f->documentGrid()->grid1()->model(), nullptr);
    EXPECT_EQ(f->documentGrid()->grid1()->model()->rowCount(), 1);
    // The loaded rows show their documents' date, total and open amount.
    EXPECT_EQ(d.documents().value("tradedate").toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(d.documents().value("unpay").value<Decimal>(), Decimal(500));
    EXPECT_EQ(d.returns().value("tamount").value<Decimal>(), Decimal(50));
    // A click on "是否沖帳" ticks the return.
    QTableView* returnsView = f->returnGrid()->grid1();
    const int offset = returnsView->horizontalHeader()->logicalIndex(5);
    Q_EMIT returnsView->clicked(returnsView->model()->index(0, offset));
    EXPECT_TRUE(d.returns().value("cashmark").toBool());
    Q_EMIT returnsView->clicked(returnsView->model()->index(0, offset));
    EXPECT_FALSE(d.returns().value("cashmark").toBool());
    ASSERT_TRUE(d.header().setValues({{"cashino", "K1"}, {"cashpay", QVariant::fromValue(Decimal(200))}}));
    f->amountLeft();
    EXPECT_EQ(d.header().value("totpay").value<Decimal>(), Decimal(500));
    f->spread();
    EXPECT_EQ(d.documents().value("tpay").value<Decimal>(), Decimal(500));
    messages.clear();
    messages.answer(7);
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("Y存檔完成,是否繼續")});
    EXPECT_EQ(f->pcondflag, 2);
    // An edit saved asks nothing and ends in browse mode.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    messages.clear();
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(f->pcondflag, 2);
    EXPECT_EQ(stored("SELECT clsmark FROM st.outp WHERE tradeno = 'S1'"), QStringLiteral("Y"));
    EXPECT_EQ(stored("SELECT count(*) FROM st.cashtrb"), QStringLiteral("0"));
    // Posted: the command refuses to edit or delete, naming the voucher.
    ASSERT_TRUE(store().run("UPDATE st.cashin SET accno = 'V1' WHERE cashino = 'K1'"));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->editClick());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().contains(QStringLiteral("V1")));
    EXPECT_FALSE(f->cmdmenu()->delClick());
    ASSERT_TRUE(store().run("UPDATE st.cashin SET accno = ''"));
    messages.answer(6);
    EXPECT_TRUE(f->cmdmenu()->delClick());
    EXPECT_EQ(stored("SELECT count(*) FROM st.cashin"), QStringLiteral("0"));
    EXPECT_EQ(stored("SELECT clsmark FROM st.outp WHERE tradeno = 'S1'"), QStringLiteral("N"));
    EXPECT_EQ(store().scalar("SELECT prepay FROM st.ctm WHERE ctmno = 'C1'")->toDouble(), 300);
}

// The search button moves the form to the number the query window answers;
// a cancel leaves it where it was.
TEST_P(CashinScreen, QueryWindowMovesTheForm)
{
    for (const char* n : {"K1", "K2"})
        add("st.cashin", {{"cashino", n}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 1)}});
    auto f = open();
    ASSERT_TRUE(f);
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<DocumentQueryForm*>(&w)) {
            q->numberEdit()->setText(QStringLiteral("K2"));
            q->ok();
        }
    };
    f->query();
    EXPECT_EQ(f->document().header().value("cashino").toString(), QStringLiteral("K2"));
    EXPECT_EQ(f->cCashino, QStringLiteral("K2        "));
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<DocumentQueryForm*>(&w))
            q->cancel();
    };
    f->query();
    EXPECT_EQ(f->document().header().value("cashino").toString(), QStringLiteral("K2"));
}

// The cheque window: the received date defaults to the working date while
// editing, the expected clearing date is the cash date plus the days, and
// OK writes the receipt's row; while browsing it changes nothing.
TEST_P(CashinScreen, ChequeWindowWritesTheReceiptsRow)
{
    auto f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<CashCkIn*>(&w);
        if (!c)
            return;
        EXPECT_EQ(c->edit("paydate")->text(), QStringLiteral("2026-12-20"));
        c->edit("checkno")->setText(QStringLiteral("CH7"));
        c->edit("checkpay")->setText(QStringLiteral("120"));
        c->edit("cashdate")->setText(QStringLiteral("2027-03-28"));
        c->edit("cashday")->setText(QStringLiteral("5"));
        c->cashdayLeft();
        EXPECT_EQ(c->edit("pcashdate")->text(), QStringLiteral("2027-04-02"));
        c->outplace()->setChecked(true);
        c->ok();
    };
    f->cheque();
    store::Cursor& h = f->document().header();
    EXPECT_EQ(h.value("checkno").toString(), QStringLiteral("CH7"));
    EXPECT_EQ(h.value("checkpay").value<Decimal>(), Decimal(120));
    EXPECT_EQ(h.value("pcashdate").toDate(), QDate(2027, 4, 2));
    EXPECT_EQ(h.value("paydate").toDate(), QDate(2026, 12, 20));
    EXPECT_TRUE(h.value("outplace").toBool());
    f->cmdmenu()->abortClick();
    // Browsing: the fields are locked and OK writes nothing.
    add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"checkno", "OLD"}});
    ASSERT_TRUE(f->document().set().goTo("K1"));
    drive = [](framework::StdForms& w) {
        if (auto* c = dynamic_cast<CashCkIn*>(&w)) {
            EXPECT_TRUE(c->edit("checkno")->isReadOnly());
            EXPECT_TRUE(c->edit("paydate")->text().isEmpty());
            c->edit("checkno")->setText(QStringLiteral("NEW"));
            c->ok();
        }
    };
    f->cheque();
    EXPECT_EQ(f->document().header().value("checkno").toString(), QStringLiteral("OLD"));
    EXPECT_FALSE(f->document().set().hasPending());
}

// The receipt query's "....." takes the customer query's code into its
// customer field; a cancelled customer query leaves the field as it was.
TEST_P(CashinScreen, ReceiptQueryTakesTheCustomerQuerysCode)
{
    QVariant answer = QStringLiteral("C1        ");
    registry.add(QStringLiteral("outpcsfmt"), [&answer](framework::FormEnv& e) { return std::make_unique<test::AnsweringForm>(e, answer); });
    auto made = registry.make(*env, QStringLiteral("cashinsfmt"));
    auto* q = dynamic_cast<DocumentQueryForm*>(made.get());
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(q->start({}));
    ASSERT_NE(q->customerQueryButton(), nullptr);
    EXPECT_TRUE(q->customerQueryButton()->isEnabled());
    q->customerQueryButton()->click();
    EXPECT_EQ(q->partyEdit()->text(), QStringLiteral("C1"));
    EXPECT_TRUE(q->partyPicked);
    answer = QStringLiteral("NOSHOW    ");
    q->customerQuery();
    EXPECT_EQ(q->partyEdit()->text(), QStringLiteral("C1"));
    EXPECT_EQ(q->windowTitle(), QStringLiteral("收款沖帳查詢處理"));
    // A typed number fills customer, name and dates from its receipt and
    // switches the range off; one not on file is said so and kept.
    add("st.cashin", {{"cashino", "K5"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 11, 3)}});
    q->numberEdit()->setText(QStringLiteral("K5"));
    q->numberLeft();
    EXPECT_EQ(q->partyEdit()->text(), QStringLiteral("C1"));
    EXPECT_EQ(q->partyNameLabel()->text(), QStringLiteral("王小明"));
    EXPECT_EQ(q->fromEdit()->text(), QStringLiteral("2026-11-03"));
    EXPECT_EQ(q->toEdit()->text(), QStringLiteral("2026-11-03"));
    EXPECT_FALSE(q->partyEdit()->isEnabled());
    messages.clear();
    q->numberEdit()->setText(QStringLiteral("K404"));
    q->numberLeft();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("W此資料不在檔內")});
    EXPECT_TRUE(q->partyEdit()->text().isEmpty());
    EXPECT_EQ(q->numberEdit()->text(), QStringLiteral("K404"));
    q->numberEdit()->clear();
    q->numberLeft();
    EXPECT_TRUE(q->partyEdit()->isEnabled());
}

VN_INSTANTIATE_ENGINES(CashinScreen);

} // namespace
} // namespace vn::trade
