// The prepayment screen driven without clicks on both engines: opened with
// a customer (with and without the add right), a receipt typed, its cheque
// window, saved and deleted through the toolbar, its search, picker,
// browse list and print window.
#include "prepfixture.h"

#include "addons/prepayments/preoutform.h"
#include "addons/prepayments/preoutprint.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "store/cursor.h"
#include "trade/cashckin.h"
#include "trade/documentqueryforms.h"

#include <QLineEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;
using addons::PreoutForm;
using store::Decimal;

namespace {

// Drives the screen through its public methods. Windows it opens on the way are handled by the
// drive callback, and questions by answers queued in messages, so both must be set before the call
// that needs them.
class PreoutScreenTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        // A skip or fatal failure in the base returns only from the base, so stop here before
        // adding rows.
        if (IsSkipped() || HasFatalFailure())
            return;
        // K1 carries the phone and fax numbers the screen shows. K2 is a second valid customer,
        // and K9, used below, is left out on purpose.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}, {"fax1", "02-5678"}, {"mobtel", "0912"}});
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "李大同"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美"}});
        add("st.currency", {{"curtype", "USD"}, {"exrate", 30}});
        // With the add-on switched on, each 100 received earns 1 point: 1500 gives 15 and 300
        // gives 3.
        g().setmark("5", 159, "1");
        g().setmark("5", 161, "100     ");
        g().setmark("5", 169, "1       ");
    }
    // Writes straight into the header and bypasses the edits, so a test that changes an amount
    // calls amountLeft() afterwards to have the totals recomputed.
    void type(PreoutForm& f, const char* field, const QVariant& value)
    {
        ASSERT_TRUE(f.document().header().setValue(QLatin1String(field), value));
    }
    // Reads the customer's stored prepayment and points as one text such as "1500|15". A failed
    // query or an unknown customer gives an empty string, which matches no expected balance.
    QString balances(const char* c)
    {
        auto q = store().exec(QStringLiteral("SELECT prepay, pointqty FROM st.ctm WHERE ctmno = :c"), {{"c", QLatin1String(c)}});
        return q && q->next() ? Decimal::fromDouble(q->value(0).toDouble(), 4).toString(0) + u'|' + Decimal::fromDouble(q->value(1).toDouble(), 4).toString(0)
                              : QString();
    }
};

TEST_P(PreoutScreenTest, OpenedWithACustomerAReceiptIsTypedSavedAndDeleted)
{
    // A customer as third argument opens the screen in add mode (1) with a new receipt already
    // made out to K1. The table is empty, so the number is P00001.
    auto f = open<PreoutForm>(QStringLiteral("preout"), {16, 14, QStringLiteral("K1")});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("預收款管理系統"));
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->document().header().value("ctmno").toString().trimmed(), "K1");
    EXPECT_EQ(f->document().header().value("cashino").toString().trimmed(), "P00001");
    EXPECT_EQ(f->info("ctmname")->text(), QStringLiteral("王小明"));
    EXPECT_EQ(f->info("fax1")->text(), "02-5678");
    type(*f, "cashpay", QVariant::fromValue(Decimal(1000)));
    f->amountLeft();
    // The cheque window writes into the receipt; closing it recomputes.
    drive = [](framework::StdForms& w) {
        // The callback receives the general window type. The cast confirms that the cheque window
        // is the one that opened.
        auto* c = dynamic_cast<trade::CashCkIn*>(&w);
        ASSERT_TRUE(c);
        c->edit("chkpay")->setText("500");
        c->edit("cashdate")->setText("2024-03-01");
        c->edit("cashday")->setText("10");
        c->cashdayLeft();
        // The due date is the cheque date plus the days: 1 March + 10 = 11 March.
        EXPECT_EQ(c->edit("pcashdate")->text(), "2024-03-11");
        c->edit("cashdate")->setText("2024-03-05");
        // QLineEdit does not emit editingFinished on setText, so it is emitted by hand. The 10
        // days are kept, and 5 March becomes 15 March.
        Q_EMIT c->edit("cashdate")->editingFinished();
        EXPECT_EQ(c->edit("pcashdate")->text(), "2024-03-15");
        c->ok();
    };
    f->cheque();
    // 1000 in cash plus the 500 cheque make 1500, which earns 15 points.
    EXPECT_EQ(f->document().header().value("preamt").value<Decimal>(), Decimal(1500));
    EXPECT_EQ(f->document().header().value("addpoint").value<Decimal>(), Decimal(15));
    shoot(*f, QStringLiteral("preout"));
    messages.answer(7);   // "Y存檔完成,是否繼續": no
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // After saving, and declining to go on, the screen returns to browsing (2). The receipt's
    // amount and points have by then been added to the customer.
    EXPECT_EQ(f->pcondflag, 2);
    EXPECT_EQ(balances("K1"), "1500|15");
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("Y存檔完成,是否繼續")));

    // The print window prints the receipt through its layout.
    drive = [this](framework::StdForms& w) {
        auto* p = dynamic_cast<addons::PpreoutForm*>(&w);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->numberEdit()->text(), "P00001");
        EXPECT_TRUE(p->print(1, 0, 0, {}));
        shoot(*p, QStringLiteral("ppreout"));
    };
    f->print();
    // Fatal, because the lines below index the first printed job.
    ASSERT_EQ(home.devices->printed.size(), 1);
    // The total may be printed with or without a thousands separator.
    EXPECT_TRUE(home.devices->printed[0].firstPageLines.join(u' ').contains(QStringLiteral("合計預收:1,500"))
                || home.devices->printed[0].firstPageLines.join(u' ').contains(QStringLiteral("合計預收:1500")))
        << home.devices->printed[0].firstPageLines.join(u'|').toStdString();

    messages.answer(6);   // "Y確定刪除本筆資料"
    ASSERT_TRUE(f->cmdmenu()->delClick()) << messages.shown().join(u'|').toStdString();
    // Deleting takes back exactly what saving had added.
    EXPECT_EQ(balances("K1"), "0|0");
    f->release();
}

TEST_P(PreoutScreenTest, AFailedSaveKeepsTheEntryInItsMode)
{
    // K9 does not exist in st.ctm, so the save is bound to be refused although the screen opens
    // with it.
    auto f = open<PreoutForm>(QStringLiteral("preout"), {16, 14, QStringLiteral("K9")});
    ASSERT_TRUE(f);
    type(*f, "cashpay", QVariant::fromValue(Decimal(300)));
    f->amountLeft();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // A refused save must leave the screen in add mode with the typed amount still there, and no
    // row in st.preout.
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->document().header().value("cashpay").value<Decimal>(), Decimal(300));
    EXPECT_EQ(scalarText("SELECT count(*) FROM st.preout").toInt(), 0);
    ASSERT_FALSE(messages.shown().isEmpty());
    // Only the start is compared, as the reason follows after the line break.
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S存檔不成功,請重存!\n"))) << messages.shown().last().toStdString();
    EXPECT_TRUE(messages.shown().join(u'|').contains(QStringLiteral("K9"))) << messages.shown().join(u'|').toStdString();
    // Mended, it saves.
    type(*f, "ctmno", QStringLiteral("K2"));
    messages.answer(7);
    EXPECT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(balances("K2"), "300|3");

    // A delete the store refuses keeps the receipt and says so in the screen's words.
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server) {
        // A trigger that raises on delete forces the refusal. PostgreSQL needs a function for it,
        // whereas SQLite takes the body inline.
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION st.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(store().run("CREATE TRIGGER vn_forced BEFORE DELETE ON st.preout FOR EACH ROW EXECUTE FUNCTION st.vn_forced()"));
    } else
        ASSERT_TRUE(store().run("CREATE TEMP TRIGGER vn_forced BEFORE DELETE ON st.preout BEGIN SELECT RAISE(ABORT, 'forced'); END"));
    messages.clear();
    messages.answer(6);   // "Y確定刪除本筆資料"
    EXPECT_FALSE(f->cmdmenu()->delClick());
    // Dropped before the fatal check below, so that a failure there cannot leave the trigger
    // behind. The SQLite one was created as TEMP and is therefore addressed through the temp
    // schema.
    ASSERT_TRUE(store().run(server ? "DROP TRIGGER vn_forced ON st.preout" : "DROP TRIGGER temp.vn_forced"));
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S刪除不成功,請重新操作!\n"))) << messages.shown().join(u'|').toStdString();
    // The balance still includes the receipt, so the failed delete took nothing back from the
    // customer.
    EXPECT_EQ(balances("K2"), "300|3");
    f->release();
}

TEST_P(PreoutScreenTest, WithoutTheAddRightACustomerOpensBrowsing)
{
    g().rightsMode = core::Globals::RightsMode::UserTable;
    g().setmark({}, core::m40_password, "1");
    // The zero in second place withholds the add right for 16, 14, the same pair the screen is
    // opened with. K1 then leads to mode 2 and not to a new receipt.
    g().setUr(16, 14, "1011111111");
    auto f = open<PreoutForm>(QStringLiteral("preout"), {16, 14, QStringLiteral("K1")});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->pcondflag, 2);
    f->release();
}

TEST_P(PreoutScreenTest, SearchPickerAndBrowseListFindReceipts)
{
    // K1 has two receipts, but P00003 is dated after the working date. The default range therefore
    // leaves only P00001 for the query.
    for (auto [no, c, d] : {std::tuple{"P00001", "K1", "2024-03-14"}, {"P00002", "K2", "2024-03-15"}, {"P00003", "K1", "2024-03-16"}})
        add("st.preout", {{"cashino", no}, {"ctmno", c}, {"datadate", d}, {"preamt", 100}});
    auto f = open<PreoutForm>(QStringLiteral("preout"), {16, 14});
    ASSERT_TRUE(f);
    // A customer and the default range (to the working date): one receipt goes straight back.
    drive = [](framework::StdForms& w) {
        auto* q = dynamic_cast<trade::DocumentQueryForm*>(&w);
        ASSERT_TRUE(q);
        EXPECT_EQ(q->windowTitle(), QStringLiteral("預收款單據查詢"));
        q->partyEdit()->setText("K1");
        EXPECT_EQ(q->fromEdit()->text(), "");
        q->ok();
    };
    f->query();
    EXPECT_EQ(f->cCashino.trimmed(), "P00001");
    EXPECT_EQ(f->document().header().value("cashino").toString().trimmed(), "P00001");
    // A cancelled query goes to the last receipt.
    drive = [](framework::StdForms& w) { dynamic_cast<trade::DocumentQueryForm*>(&w)->cancel(); };
    f->query();
    EXPECT_EQ(f->document().header().value("cashino").toString().trimmed(), "P00003");
    // The picker lists the numbers beginning with its start value.
    auto picker = open<trade::DocumentListForm>(QStringLiteral("seekpreout"), {QStringLiteral("P0000"), 3, 5});
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->list()->rowCount(), 3);
    // The receipts were added with a customer number only, so the name shown comes from st.ctm.
    EXPECT_EQ(picker->list()->item(0, 3)->text(), QStringLiteral("王小明"));
    picker->release();
    // The browse list, sorted by date, quick-found by a date's eight digits.
    drive = [](framework::StdForms& w) {
        auto* b = dynamic_cast<framework::BrowseList*>(&w);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->windowTitle(), QStringLiteral("預收資料瀏覽"));
        // The date order has to be chosen before the search text is entered, since the eight
        // digits are looked up as a date: 20240315 finds P00002.
        ASSERT_TRUE(b->setSort(1));
        b->findField()->setText("20240315");
        Q_EMIT b->findField()->editingFinished();
        EXPECT_EQ(b->list()->value("cashino").toString().trimmed(), "P00002");
        b->pick();
    };
    f->browse();
    // Picking in the list moves the screen itself to that receipt.
    EXPECT_EQ(f->document().header().value("cashino").toString().trimmed(), "P00002");
    f->release();
}

VN_INSTANTIATE_ENGINES(PreoutScreenTest);

} // namespace
