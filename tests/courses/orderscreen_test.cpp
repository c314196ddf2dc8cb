// The course order screen driven without clicks on both engines: opening
// from its function, an order typed and saved through it, its buttons'
// checks and its browse list.

#include "coursefixture.h"

#include "courses/cosalcform.h"
#include "courses/cosalciform.h"
#include "courses/courseform.h"
#include "framework/picker.h"
#include "courses/coursewindows.h"
#include "framework/lookup.h"
#include "courses/courseledger.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/fpointer.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/tradedoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMap>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vn;
using courses::CosalcForm;
using store::Decimal;

namespace {

// Fixture that puts the order screen over freshly filled tables. A test usually opens the form
// with open(), enters lines through typeLine(), then reads the results back by SQL. What the
// screen tells is collected in messages, and answers to its questions are queued there before the
// call that asks. Modal windows are handled by the function placed in drive, which has to be set
// before the window opens.
class OrderScreenTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        // The base SetUp can skip or fail, and that ends only its own function. Without the check
        // below, this one would go on and use a store that may not be there.
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed working date makes the default order date checkable: a new order has to carry
        // 2026-03-10 whatever day the tests run.
        g()._xtoday = QDate(2026, 3, 10);
        // With "0" the save of a new order makes its sales document at once. Tests that need an
        // order without a document set "1" themselves.
        g().setmark({}, courses::m340_cosalcsale, "0");
        // K1 carries phone and fax because the customer line joins name, telephone and fax with
        // bars. K2 has a name alone and serves the tests that list orders.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}, {"fax1", "02-5678"}});
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "李大同"}});
        add("st.goods", {{"goodno", "G1"}, {"quantity", 10}});
        // The two prices differ on purpose: 1000 is the plain list price, 800 the third level, so
        // the price on a line tells which level was taken.
        add("oi.course", {{"cono", "C1"}, {"coname", "臉部護理"}, {"goodno", "G1"}, {"unit", "次"}, {"listprice", 1000}, {"listprice3", 800}});
    }
    // Makes the form by its registered name and starts it. A third argument is a customer number
    // and opens the screen on a new order for that customer. The checks are EXPECT_ because a
    // function that returns a value cannot use ASSERT_.
    std::unique_ptr<CosalcForm> open(QVariantList args = {1, 3})
    {
        auto made = registry.make(*env, QStringLiteral("cosalc"));
        auto* f = dynamic_cast<CosalcForm*>(made.get());
        EXPECT_TRUE(f);
        if (!f)
            return {};
        // Ownership moves only after the cast has succeeded. Until then the base pointer keeps the
        // object, so the early return above destroys it and the caller gets an empty pointer.
        made.release();
        std::unique_ptr<CosalcForm> form(f);
        EXPECT_TRUE(form->start(args)) << messages.shown().join(u'|').toStdString();
        return form;
    }
    // A line typed into the grid: the course, then the quantity, each cell left.
    void typeLine(CosalcForm& f, const QString& cono, int quantity)
    {
        // The values go straight into the line cursor, and cellLeft() then runs what leaving the
        // cell would run. A failed ASSERT_ ends this helper alone; the calling test goes on with
        // the failure recorded.
        store::Cursor& l = f.order().lines();
        ASSERT_TRUE(l.appendBlank());
        const int row = l.recno();
        ASSERT_TRUE(f.order().lineEntered(row));
        ASSERT_TRUE(l.setValue("cono", cono));
        // Grid columns count from one while indexOf() counts from zero, hence the + 1. The course
        // is left before the quantity, so the line has its price by the time the quantity moves
        // the totals.
        f.cellLeft(row, int(f.gridFields().indexOf("cono")) + 1);
        ASSERT_TRUE(l.setValue("tradeqty", QVariant::fromValue(Decimal(quantity))));
        f.cellLeft(row, int(f.gridFields().indexOf("tradeqty")) + 1);
    }
    QStringList rowsOf(const QString& sql) { return firstColumn(sql); }
};

} // namespace

// Opens the screen several times under different settings. Settings are written before each
// opening they are meant to shape, and the last part takes the user's rights away to see the start
// refused.
TEST_P(OrderScreenTest, OpensFromItsFunctionAndIsDeniedWithoutARightsRow)
{
    auto f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("療程訂單管理系統"));
    EXPECT_EQ(f->gridFields().size(), 14);
    EXPECT_EQ(f->xbrowse()->column(2)->caption, QString::fromUtf8("療程代號"));
    // This is the form's own release(), not the pointer's: f still owns the object. The next
    // open() builds the new form before the assignment destroys the old one, so the old one is let
    // go here first.
    f->release();

    // The industry word and the settings shape the screen.
    g()._xglname = QStringLiteral("課程");
    g().setmark({}, trade::m278_currency, "0");
    g().setmark("5", courses::m5_147_prepay, "0");
    g().setmark("5", courses::m5_151_instal, "1");
    f = open();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("課程訂單管理系統"));
    EXPECT_EQ(f->xbrowse()->column(4)->caption, QString::fromUtf8("課程內容"));
    for (const char* hidden : {"curtype", "exrate", "titleno", "payment"})
        EXPECT_TRUE(f->field(hidden)->isHidden()) << hidden;
    // isHidden() tells whether a widget was hidden explicitly. It suits a form that is not shown,
    // where isVisible() would be false for the buttons that are meant to appear as well.
    EXPECT_TRUE(f->button("prepaybtn")->isHidden());
    EXPECT_FALSE(f->button("instbtn")->isHidden());
    // The payment and plan windows are registered; the browse list is there.
    EXPECT_TRUE(f->button("paybtn")->isEnabled());
    EXPECT_TRUE(f->button("instbtn")->isEnabled());
    EXPECT_TRUE(f->button("browbtn")->isEnabled());
    f->release();
    g().setmark({}, trade::m278_currency, "1");
    f = open();
    EXPECT_FALSE(f->field("curtype")->isHidden());
    f->release();

    // From the front counter: a new order for the customer handed over.
    f = open({1, 3, "K1"});
    // In these tests pcondflag 1 stands for adding, 2 for browsing and 3 for editing.
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->order().header().value("ctmno").toString().trimmed(), "K1");
    EXPECT_EQ(f->customerShown(), QString::fromUtf8("王小明|02-1234|02-5678"));
    // The order begun by the opening was not saved, so it is undone before the form is released.
    f->order().undo();
    f->release();

    // Passwords on, no rights row: denied.
    rights({});
    messages.clear();
    // The form is made here without open(), whose own check expects the start to succeed.
    auto made = registry.make(*env, QStringLiteral("cosalc"));
    EXPECT_FALSE(made->start({1, 3}));
    // value(0) gives an empty text when nothing was told, so a missing message fails the
    // comparison instead of reading past the list. The letter in front is part of the recorded
    // text.
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W您沒有使用本功能的權限"));
}

TEST_P(OrderScreenTest, AnOrderTypedAndSavedThroughTheScreenLandsWithItsRowsAndDocument)
{
    // Names the third price level. The name is stored with blanks behind it while the order is
    // given plain "VIP", so the match has to hold in spite of the padding.
    g().setmark("2", courses::m2_385_cpricename3, "VIP     ");
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    store::Cursor& h = f->order().header();
    EXPECT_EQ(h.value("prikno").toString().trimmed(), QString::fromUtf8("標準售價"));
    EXPECT_EQ(h.value("datadate").toDate(), QDate(2026, 3, 10));
    EXPECT_FALSE(h.value("salcno").toString().trimmed().isEmpty());   // the preview
    ASSERT_TRUE(h.setValue("ctmno", "K1"));
    // The price type picks the course's level; a line with a price keeps it.
    ASSERT_TRUE(h.setValue("prikno", "VIP"));
    // The price type is set before this line because leaving the course cell reads it. With VIP
    // the course gives 800 rather than 1000, and quantity 2 brings the order to 1600.
    typeLine(*f, "C1", 2);
    store::Cursor& l = f->order().lines();
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(800));
    // The rate stays 100 although 800 is below the course's 1000: the price of the chosen level
    // counts as undiscounted.
    EXPECT_EQ(trade::decimalOf(l.value("discrate")), Decimal(100));
    EXPECT_EQ(l.value("pkno").toInt(), 1);
    // Discount 85 on the list price.
    ASSERT_TRUE(l.setValue("discrate", QVariant::fromValue(Decimal(85))));
    // The discount works on the level's price: 800 × 85 / 100 = 680. Taken from the course's first
    // price it would have been 850.
    f->cellLeft(l.recno(), int(f->gridFields().indexOf("discrate")) + 1);
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(680));
    // The totals move when the net price (or the quantity) is left, not the discount.
    EXPECT_EQ(trade::decimalOf(h.value("amount")), Decimal(1600));
    // The amount still held 2 × 800 = 1600 after the discount cell. Leaving the net price makes it
    // 2 × 680 = 1360.
    f->cellLeft(l.recno(), int(f->gridFields().indexOf("saleprice")) + 1);
    EXPECT_EQ(trade::decimalOf(h.value("amount")), Decimal(1360));
    // A copied line takes a key of its own.
    ASSERT_TRUE(f->order().copyLine(1));
    // valueAt() counts rows from zero, so row 1 is the copy, while copyLine(1) counted from one.
    // The copy brings its quantity and price along, which doubles the amount from 1360 to 2720.
    EXPECT_EQ(l.valueAt(1, l.fieldIndex("pkno")).toInt(), 2);
    EXPECT_EQ(trade::decimalOf(h.value("amount")), Decimal(2720));

    // The save asks whether to go on with another order, so the answer is queued first. 7 is No
    // and 6 is Yes.
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->pcondflag, 2);
    // VN_SCREEN_SHOTS=folder keeps a picture of the saved order at 1366×768.
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->grab().save(shots + QStringLiteral("/cosalc-filled.png"));
    }
    // The number is read again after the save, because the one shown while adding was just a
    // preview.
    const QString no = f->order().header().value("salcno").toString().trimmed();
    EXPECT_EQ(rowsOf("SELECT salcno FROM oi.cosalc"), QStringList{no});
    // The inner cast to an integer makes both engines write the quantity as 2, without decimals
    // that one of them might add. C1 is no package, so each order line has one balance row of its
    // own, under the line's key.
    EXPECT_EQ(rowsOf("SELECT CAST(pkno AS TEXT) || cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM oi.cositem2 ORDER BY pkno"),
              QStringList({"1C1=2", "2C1=2"}));
    EXPECT_EQ(rowsOf("SELECT prikno FROM oi.cosalc"), QStringList{"VIP"});
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    EXPECT_FALSE(tradeno.isEmpty());
    // The link is checked from both ends: the order holds the document's number, and the document
    // holds the order's.
    EXPECT_EQ(scalarText("SELECT tradenosc FROM st.outp WHERE tradeno = :t", {{"t", tradeno}}), no);
    // The result has two layers: it is false when the check could not run, and otherwise holds the
    // list of faults found. Both have to be looked at, since a failed check says nothing about the
    // ledger.
    auto faults = courses::checkCourseLedger(store());
    ASSERT_TRUE(faults) << faults.message().toStdString();
    EXPECT_TRUE(faults->isEmpty());

    // Deleting a line takes its balance rows along.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // go() counts from one, so this is the copied line. The grid's second button deletes the
    // current row, so the cursor has to be moved before the click.
    ASSERT_TRUE(l.go(2));
    f->xbrowse()->scmdbtn2()->click();
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(rowsOf("SELECT CAST(pkno AS TEXT) FROM oi.cositem2"), QStringList{"1"});
    faults = courses::checkCourseLedger(store());
    ASSERT_TRUE(faults);
    EXPECT_TRUE(faults->isEmpty());
}

// Under main 340 "0" a new order's save asks to go on and then tells the
// number of the sales document it made; the currency list shows each rate
// and stores the code; no two buttons of the screen share an access key.
TEST_P(OrderScreenTest, SaveTellsItsDocumentCurrenciesShowRatesAndAccessKeysAreOwn)
{
    g().setmark({}, trade::m278_currency, "1");
    g().setmark({}, framework::m113_nocontinue, "0");
    // The rates are entered out of code order, so the list below shows that it sorts by code, and
    // they have fewer decimals than the four it displays: 30.5 becomes 30.5000.
    add("st.currency", {{"curtype", "USD"}, {"exrate", 30.5}});
    add("st.currency", {{"curtype", "JPY"}, {"exrate", 0.21}});
    auto f = open();
    auto* currencies = f->findChild<QComboBox*>("curtypebox");
    ASSERT_TRUE(currencies);
    QStringList items;
    for (int i = 0; i < currencies->count(); ++i)
        items << currencies->itemText(i);
    EXPECT_EQ(items, (QStringList{"JPY  0.2100", "USD  30.5000"}));

    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
    // Index 1 is USD after the sort. The header must then hold the bare code, not the item's text
    // with the rate.
    currencies->setCurrentIndex(1);
    EXPECT_EQ(f->order().header().value("curtype").toString().trimmed(), "USD");
    typeLine(*f, "C1", 1);
    messages.clear();
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    ASSERT_FALSE(tradeno.isEmpty());
    // The whole list is compared, so the order matters as well: first the question, then the
    // number of the document, and nothing else.
    EXPECT_EQ(messages.shown(), (QStringList{QString::fromUtf8("Y存檔完成,是否繼續"), QString::fromUtf8("S 存檔完成,成功 銷貨單號為:") + tradeno}));
    EXPECT_EQ(f->pcondflag, 2);
    // Shown again from the stored code.
    EXPECT_EQ(f->order().header().value("curtype").toString().trimmed(), "USD");
    // Refreshing fills the box again from the header, where the code stands alone. The box has to
    // find the item that belongs to USD and show it with its rate.
    f->refreshForm();
    EXPECT_EQ(currencies->currentText(), "USD  30.5000");
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->grab().save(shots + QStringLiteral("/cosalc-currency.png"));
    }

    // An edit that keeps the document under its number tells nothing.
    messages.clear();
    // No answer is queued for this save because an edit is not followed by the question.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    ASSERT_TRUE(f->order().header().setValue("remark", "改"));
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_FALSE(messages.shown().join(u'|').contains(QString::fromUtf8("銷貨單號為")));

    // Maps each access key to the text of the button that has it, so a clash can name both
    // buttons.
    QMap<QChar, QString> keys;
    for (QPushButton* b : f->findChildren<QPushButton*>()) {
        const QString t = b->text();
        const int amp = t.indexOf(u'&');
        // Skips buttons without a mark and those whose mark is the last character, which have no
        // letter to read.
        if (amp < 0 || amp + 1 >= t.size())
            continue;
        // Access keys ignore case, so &x and &X would clash. In "銷貨(&X)" the mark is at position 3
        // and the key at position 4.
        const QChar key = t.at(amp + 1).toUpper();
        EXPECT_FALSE(keys.contains(key)) << t.toStdString() << " and " << keys.value(key).toStdString();
        keys.insert(key, t);
    }
    EXPECT_EQ(keys.value(u'X'), QString::fromUtf8("銷貨(&X)"));
    EXPECT_EQ(keys.value(u'Y'), QString::fromUtf8("付款(&Y)"));
}

TEST_P(OrderScreenTest, ConversionPostedNoticeCustomerCheckAndPrintThroughTheScreen)
{
    // With "1" the save leaves the order without a sales document, so the sale button is what has
    // to make it.
    g().setmark({}, courses::m340_cosalcsale, "1");
    add("st.ctm", {{"ctmno", "K3"}, {"ctmname", "會員"}, {"cardno", "M0000000000000000000000003"}});
    g().setmark("4", trade::m4_399_cardno, "1");
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // A member card typed in the customer field becomes the customer's code; the focus stays.
    auto* customer = qobject_cast<framework::FGetKey*>(f->field("ctmno"));
    ASSERT_TRUE(customer);
    customer->text1()->setText("M0000000000000000000000003");
    // The first leaving returns false because it replaced the card number with the code K3 and
    // keeps the focus in the field. The second finds a plain customer code and lets the focus go.
    EXPECT_FALSE(f->customerLeft());
    EXPECT_EQ(customer->text1()->text().trimmed(), "K3");
    EXPECT_TRUE(f->customerLeft());
    EXPECT_EQ(f->customerShown().section(u'|', 0, 0), QString::fromUtf8("會員"));
    typeLine(*f, "C1", 2);
    messages.clear();
    // The order is still being added, so the button has to refuse. The count of documents taken
    // after the save shows that neither the click nor the save made one.
    f->button("salebtn")->click();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 新增或修改狀態，無法轉銷貨單"));
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(scalarText("SELECT COUNT(*) FROM st.outp"), "0");

    messages.clear();
    f->button("salebtn")->click();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    ASSERT_FALSE(tradeno.isEmpty());
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 存檔完成,成功 銷貨單號為:") + tradeno);
    EXPECT_EQ(scalarText("SELECT tradenosc FROM st.outp"), scalarText("SELECT salcno FROM oi.cosalc"));

    // 修改 of an order whose document is posted tells the voucher and goes on.
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V0009'"));
    messages.clear();
    ASSERT_TRUE(f->cmdmenu()->editClick());
    EXPECT_TRUE(messages.shown().value(0).contains("V0009")) << messages.shown().join(u'|').toStdString();
    // The notice does not stop the edit: the screen is in editing mode, and the edit is then given
    // up so that printing starts from the stored order.
    EXPECT_EQ(f->pcondflag, 3);
    f->cmdmenu()->abortClick();

    // 列印 opens the print window on the order shown, its services box unticked.
    const QString no = scalarText("SELECT salcno FROM oi.cosalc");
    QString layout, shown;
    // Starts as true, so finding it false afterwards proves that the window was opened and its box
    // read.
    bool ticked = true;
    drive = [&](framework::StdForms& w) {
        // A cast to a reference throws when another window comes up, so the test fails instead of
        // passing by without a check. The locals are captured by reference and filled while
        // prnClick() is still running.
        auto& p = dynamic_cast<courses::PcosalcForm&>(w);
        shown = p.number->text();
        ticked = p.details->isChecked();
        // The box is ticked before build() because it decides the layout: with the services
        // included the report is rpcosalc2.
        p.details->setChecked(true);
        auto built = p.build();
        ASSERT_TRUE(built) << built.message().toStdString();
        layout = built->layout;
    };
    f->cmdmenu()->prnClick();
    EXPECT_EQ(shown, no);
    EXPECT_FALSE(ticked);
    EXPECT_EQ(layout, "rpcosalc2");
}

// The form made under this name is the same class with fewer fields. It differs in the order of
// its messages after a save and in refusing an edit as long as the order has a sales document.
TEST_P(OrderScreenTest, TheEarlierFormIsTheSameScreenFrozenWhileItsDocumentExists)
{
    g().setmark({}, trade::m278_currency, "0");
    auto made = registry.make(*env, QStringLiteral("cosalc_temp"));
    std::unique_ptr<CosalcForm> f(dynamic_cast<CosalcForm*>(made.release()));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->start({1, 3})) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("療程訂單管理系統"));
    // A null pointer means that the field is not on this screen at all. The two fields checked
    // next do exist but are hidden.
    EXPECT_EQ(f->field("dsalesno"), nullptr);
    EXPECT_TRUE(f->field("deptno")->isHidden());
    EXPECT_TRUE(f->field("caseno")->isHidden());
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
    typeLine(*f, "C1", 1);
    // The earlier form tells the document it made first, then asks to go on
    // (whatever main setting 113 says).
    messages.clear();
    // The answers are used up in the order of the messages. The notice with the document's number
    // comes first here and takes the 1, which leaves the 7 for the question.
    messages.answer(1);
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc");
    ASSERT_FALSE(tradeno.isEmpty());
    EXPECT_EQ(messages.shown(), (QStringList{QString::fromUtf8("S 存檔完成,成功 銷貨單號為:") + tradeno, QString::fromUtf8("Y存檔完成,是否繼續")}));
    EXPECT_EQ(f->pcondflag, 2);
    messages.clear();
    // The edit is refused before the mode changes: the screen stays in browsing, and the message
    // names the document to be deleted first.
    EXPECT_FALSE(f->cmdmenu()->editClick());
    EXPECT_EQ(f->pcondflag, 2);
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 請先刪除銷貨單") + tradeno + QString::fromUtf8("才可修改此單據"));
}

TEST_P(OrderScreenTest, AFailedSaveOrDeleteTellsTheOrdersOwnText)
{
    // The store refuses one kind of write of the order header while the trigger stands.
    const bool server = engine() == store::Engine::PostgreSQL;
    // PostgreSQL triggers call a function, so it has to exist before the trigger is made. SQLite
    // raises the error within the trigger's own body.
    if (server)
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION oi.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
    // Makes one kind of write to the order header fail, named by event: INSERT or DELETE. The
    // trigger's name is the same for both, so allow() has to drop it before the next one can be
    // made.
    auto refuse = [&](const char* event) {
        // On SQLite the trigger is temporary: it lives in this connection alone and may stand on a
        // table of an attached database. On PostgreSQL it is an object of the database and stays
        // until it is dropped.
        return store().run(server ? QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON oi.cosalc FOR EACH ROW EXECUTE FUNCTION oi.vn_forced()").arg(event)
                                  : QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON oi.cosalc BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(event));
    };
    auto allow = [&] { return store().run(server ? QStringLiteral("DROP TRIGGER vn_forced ON oi.cosalc") : QStringLiteral("DROP TRIGGER temp.vn_forced")); };

    g().setmark({}, courses::m340_cosalcsale, "1");
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
    typeLine(*f, "C1", 2);
    ASSERT_TRUE(refuse("INSERT"));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    // The trigger is dropped before the messages are checked, so an assertion that ends the test
    // there does not leave it standing.
    ASSERT_TRUE(allow());
    ASSERT_FALSE(messages.shown().isEmpty());
    // Only the beginning is compared, up to the line break. The text behind it may differ between
    // the engines.
    EXPECT_TRUE(messages.shown().last().startsWith(QString::fromUtf8("S存檔不成功,請重存!\n"))) << messages.shown().last().toStdString();
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cosalc"), "0");

    messages.clear();
    messages.answer(7);   // not another order
    // Nothing is typed again: the refused save left the order open as it was, and the same order
    // goes through once the trigger is gone.
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    ASSERT_TRUE(refuse("DELETE"));
    messages.clear();
    messages.answer(6);   // yes, delete
    EXPECT_FALSE(f->cmdmenu()->delClick());
    ASSERT_TRUE(allow());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().startsWith(QString::fromUtf8("S刪除不成功,請重新刪除!\n"))) << messages.shown().join(u'|').toStdString();
    // The refused delete must leave the order on file.
    EXPECT_EQ(scalarText("SELECT count(*) FROM oi.cosalc"), "1");
    f->release();
}

// Walks through the refusals one by one. Each step removes the reason of the last message and
// leaves the next one in place, so the test also fixes which check comes first.
TEST_P(OrderScreenTest, PaymentChecksComeInOrderAndOnlyWhileBrowsing)
{
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
    // While adding the button does nothing.
    messages.clear();
    f->payment();
    EXPECT_TRUE(messages.shown().isEmpty());
    // Changed after the form was opened and still effective: the save below leaves the order
    // without a document, which the first refusal depends on.
    g().setmark({}, courses::m340_cosalcsale, "1");
    typeLine(*f, "C1", 1);
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick());
    const QString no = f->order().header().value("salcno").toString().trimmed();

    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 未轉銷貨不可沖帳"));

    // The order is given the number of a document that is not on file. The update goes past the
    // screen, so the order has to be read again by goTo() before the button sees it.
    ASSERT_TRUE(store().run("UPDATE oi.cosalc SET tradeno = 'T404' WHERE salcno = :n", {{"n", no}}));
    ASSERT_TRUE(f->order().goTo(no));
    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 此銷貨單T404已刪除無法沖帳"));

    // This document is already paid in full, 100 of 100, yet the next message is about the receipt
    // numbering. That shows the numbering is checked before the balance.
    add("st.outp", {{"tradeno", "T404"}, {"ctmno", "K1"}, {"tamount", 100}, {"moneypay", 100}});
    g().setmark({}, core::m243_cashinmode, "1");
    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 此功能收款單單號需選擇自動流水號"));

    g().setmark({}, core::m243_cashinmode, "0");
    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 此筆應收帳款已沖完!!"));
    // Settled to the cent, whatever residue the engine's arithmetic leaves.
    ASSERT_TRUE(store().run("UPDATE st.outp SET tamount = 1.1, moneypay = 1.0, discount = 0.1"));
    messages.clear();
    f->payment();
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 此筆應收帳款已沖完!!"));
    ASSERT_TRUE(store().run("UPDATE st.outp SET tamount = 100, discount = 0"));

    // Now 60 of 100 is open and no check has a reason to refuse. The refusal is asked from the
    // order directly, since payment() would go on beyond its checks.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 40"));
    auto refusal = f->order().paymentRefusal();
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->isEmpty());
}

TEST_P(OrderScreenTest, TheBrowseListSortsByDateAndMovesToThePickedOrder)
{
    const framework::BrowseListDesign d = courses::courseOrderBrowseDesign();
    EXPECT_EQ(d.title, QString::fromUtf8("服務訂單資料瀏覽"));
    // The positions matter further down: column 5 is the tax kind read by cellText(), and sort 1
    // is the date given to setSort().
    ASSERT_EQ(d.columns.size(), 13);
    EXPECT_EQ(d.columns[5].rule, framework::BrowseRule::TaxKind);
    ASSERT_EQ(d.sorts.size(), 4);
    EXPECT_EQ(d.sorts[1].kind, framework::SortKind::Date);

    // The dates run against the order numbers, so sorting by date gives A0002, A0003, A0001. The
    // remark has 120 characters to show that the list cuts it at 100.
    add("oi.cosalc", {{"salcno", "A0001"}, {"ctmno", "K2"}, {"datadate", QDate(2026, 5, 1)}, {"taxmark", 1}, {"remark", QString(120, u'x')}});
    add("oi.cosalc", {{"salcno", "A0002"}, {"ctmno", "K1"}, {"datadate", QDate(2025, 12, 31)}, {"taxmark", 2}});
    // Customer K9 is not on file and the tax mark is left out. The order must still be listed,
    // with an empty name and the text for zero tax.
    add("oi.cosalc", {{"salcno", "A0003"}, {"ctmno", "K9"}, {"datadate", QDate(2026, 1, 15)}});
    auto f = open();
    QStringList seen;
    drive = [&](framework::StdForms& w) {
        auto* list = dynamic_cast<framework::BrowseList*>(&w);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->setSort(1));
        for (int r = 0; r < 3; ++r)
            seen << list->cellText(r, 0) + u'/' + list->cellText(r, 3) + u'/' + list->cellText(r, 5);
        EXPECT_EQ(list->cellText(2, 12).size(), 100);
        // The search follows the current sort, so the text is matched with dates. A0002 is from
        // 2025, which makes A0003 of 2026-01-15 the first hit.
        auto found = list->quickFind(QStringLiteral("2026"));
        ASSERT_TRUE(found);
        EXPECT_EQ(list->cellText(list->currentRow(), 0), "A0003");
        list->pick();
    };
    f->browse();
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("A0002/王小明/二聯"), QString::fromUtf8("A0003//零稅"),
                                 QString::fromUtf8("A0001/李大同/三聯")}));
    EXPECT_EQ(f->order().header().value("salcno").toString().trimmed(), "A0003");
    EXPECT_EQ(f->cSalcno.trimmed(), "A0003");
}

TEST_P(OrderScreenTest, TheQueryWindowAnswersANumberOrAListAndACancelLeavesTheScreen)
{
    add("oi.cosalc", {{"salcno", "A0001"}, {"ctmno", "K2"}, {"datadate", QDate(2026, 3, 10)}, {"tamount", 50}});
    add("oi.cosalc", {{"salcno", "A0002"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 3, 9)}, {"tamount", 70}});
    add("oi.cosalc", {{"salcno", "A0003"}, {"ctmno", "K9"}, {"datadate", QDate(2026, 3, 10)}});
    const trade::DocumentQueryKind* kind = trade::documentQueryKind("cosalcsfmt");
    ASSERT_TRUE(kind);
    EXPECT_EQ(QString::fromLatin1(kind->formName), "salcsfmt");
    // The working date's orders by date, a customer gone from file kept.
    trade::DocumentQuery q;
    // Both ends are the same day and both count: the two orders of March 10 are found, the one of
    // March 9 is not.
    q.from = q.to = QDate(2026, 3, 10);
    auto rows = trade::queryDocuments(store(), *kind, q);
    ASSERT_TRUE(rows);
    QStringList seen;
    for (const trade::DocumentRow& r : *rows)
        seen << r.number + u'/' + r.partyName;
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("A0001/李大同"), "A0003/"}));
    // The party is added to the dates already set. Of the two orders of that day only A0001
    // belongs to K2.
    q.party = "K2";
    rows = trade::queryDocuments(store(), *kind, q);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1);

    auto f = open();
    // The screen is put on another order first, so that arriving at A0002 can be told from having
    // been there.
    ASSERT_TRUE(f->order().goTo("A0001"));
    // A typed number answers at once and the screen goes there.
    drive = [](framework::StdForms& w) {
        auto* query = dynamic_cast<trade::DocumentQueryForm*>(&w);
        ASSERT_TRUE(query);
        query->numberEdit()->setText("A0002");
        query->ok();
    };
    f->query();
    EXPECT_EQ(f->order().header().value("salcno").toString().trimmed(), "A0002");
    // A cancel answers "NOSHOW" and four blanks and leaves the screen where it was.
    drive = [](framework::StdForms& w) { dynamic_cast<trade::DocumentQueryForm&>(w).cancel(); };
    f->query();
    EXPECT_EQ(f->order().header().value("salcno").toString().trimmed(), "A0002");
    // The blanks bring the answer to ten characters, and the comparison includes them.
    EXPECT_EQ(trade::cancelledAnswer(), "NOSHOW    ");
}

TEST_P(OrderScreenTest, TheLineWindowFillsFromThePackageAndHandsTheCopyBackOnConfirm)
{
    add("oi.course", {{"cono", "C2"}, {"coname", "肩頸按摩"}, {"unit", "次"}});
    add("oi.course", {{"cono", "P1"}, {"coname", "美容套組"}, {"bommk", 1}, {"unit", "組"}});
    // One package holds 3 of C1 and 2 of C2. For the two packages on the line below, the window
    // has to offer 3 × 2 = 6 and 2 × 2 = 4.
    addPackage("P1", 2, {{"C1", 3, 1}, {"C2", 2, 2}});
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
    typeLine(*f, "P1", 2);
    QStringList before, after;
    auto rowsText = [](const courses::CosalciForm& w) {
        QStringList out;
        for (const auto& r : w.rows())
            out << r.cono + '=' + r.quantity.toString(0);
        return out;
    };
    // Quit changes nothing; "代組合" asks before it replaces what is there.
    drive = [&](framework::StdForms& w) {
        // The first visit changes the rows and the remark and then quits, so whatever reached the
        // order line would show afterwards.
        auto& rows = dynamic_cast<courses::CosalciForm&>(w);
        EXPECT_EQ(rows.windowTitle(), QString::fromUtf8("療程內容輸入視窗"));
        before = rowsText(rows);
        // The window already holds the default row, so fill() asks before replacing it. The Yes
        // must be waiting by then.
        messages.answer(6);
        rows.fill();
        after = rowsText(rows);
        // The grid's row buttons work on the copy only.
        EXPECT_FALSE(rows.grid()->scmdbtn1()->icon().isNull());
        EXPECT_TRUE(rows.grid()->scmdbtn3()->isHidden());
        EXPECT_TRUE(rows.grid()->insertRow());
        // Two filled rows and the inserted one make three, and two deletions leave one. The texts
        // in after were taken before this and are not affected.
        EXPECT_EQ(rows.rows().size(), 3);
        EXPECT_TRUE(rows.grid()->deleteRow());
        EXPECT_TRUE(rows.grid()->deleteRow());
        EXPECT_EQ(rows.rows().size(), 1);
        rows.remark()->setText("只看");
        rows.quit();
    };
    f->lineRows();
    // The line's default row until the window fills the package's courses.
    EXPECT_EQ(before, QStringList({"P1=2"}));
    EXPECT_EQ(after, QStringList({"C1=6", "C2=4"}));
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("Y檔內已有資料,是否刪除重新代入?"));
    EXPECT_TRUE(f->order().lines().value("rem1").toString().trimmed().isEmpty());
    // Confirm: the rows as typed, the content text and the remark.
    drive = [&](framework::StdForms& w) {
        auto& rows = dynamic_cast<courses::CosalciForm&>(w);
        // The question comes again on the second visit, because quitting dropped the filled rows
        // and the line is back at its default row.
        messages.answer(6);
        rows.fill();
        store::Cursor& copy = *rows.workingCopy();
        // Rows count from zero here, so this is C2, raised from 4 to 5. It shows that a confirmed
        // window hands back what was typed and not the package's own quantities.
        ASSERT_TRUE(copy.setValueAt(1, copy.fieldIndex("tradeqty"), QVariant::fromValue(Decimal(5))));
        rows.remark()->setText("備忘");
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            rows.grab().save(shots + QStringLiteral("/cosalci-filled.png"));
        EXPECT_TRUE(rows.confirm());
    };
    f->lineRows();
    store::Cursor& l = f->order().lines();
    EXPECT_EQ(l.value("rem1").toString().trimmed(), QString::fromUtf8("備忘"));
    // The content text is built from the confirmed rows: course name, quantity and unit, one after
    // the other.
    EXPECT_EQ(l.value("rem").toString(), QString::fromUtf8("臉部護理x6次      肩頸按摩x5次"));   // stored right-trimmed
    messages.answer(7);   // not another order
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(rowsOf("SELECT cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM oi.cositem2 ORDER BY cono"),
              QStringList({"C1=6", "C2=5"}));
}

// A line typed into the real grid: its balance row and content text as the
// save writes them, and what the grid's content column then shows.
TEST_P(OrderScreenTest, ALineTypedIntoTheGridIsSavedWithItsDefaultRowAndText)
{
    add("oi.course", {{"cono", "C2"}, {"coname", "肩頸按摩"}, {"unit", "次"}, {"listprice", 500}});
    auto f = open();
    framework::XBrowse* grid = f->xbrowse();
    auto column = [&](const char* field) { return int(f->gridFields().indexOf(field)) + 1; };
    // Types with real key events and then commits the cell, so the editor's and the grid's own
    // checks run, unlike typeLine(), which writes to the cursor.
    auto type = [&](int row, const char* field, const QString& text) {
        auto* cell = qobject_cast<QLineEdit*>(grid->editCell(row, column(field)));
        ASSERT_TRUE(cell) << field;
        // The old text is selected so that typing replaces it. Otherwise a 5 typed over a 3 would
        // be added to it.
        cell->selectAll();
        QTest::keyClicks(cell, text);
        ASSERT_TRUE(grid->commitCell()) << messages.shown().join(u'|').toStdString();
    };
    auto shown = [&](int row) {
        // Looks the column up by its heading, so it does not depend on the column's position. Rows
        // count from one for the caller and from zero in the model. Without such a column the
        // returned text fails the comparison.
        QAbstractItemModel* m = grid->grid1()->model();
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->headerData(i, Qt::Horizontal).toString() == QString::fromUtf8("療程內容"))
                return m->index(row - 1, i).data().toString().trimmed();
        return QStringLiteral("no content column");
    };
    struct Case {
        const char* what;
        // Called without a check, so a case with nothing to do has to give an empty lambda. An
        // empty function would throw.
        std::function<void()> beforeSave;   // after C1 × 3 was typed on a new order
        // May be left empty; the loop then skips the edit and the second save.
        std::function<void()> afterSave;    // on the stored order, in an edit
        const char* rows;
        const char* text;
    };
    // The expected rows and text belong to the first save. A change made before it counts, 3
    // becoming 5, while a change in a later edit leaves the balance row and the text at C1=3.
    const std::initializer_list<Case> cases{
        {"a new line", [] {}, {}, "C1=3", "臉部護理X3次"},
        {"quantity changed before the save", [&] { type(1, "tradeqty", "5"); }, {}, "C1=5", "臉部護理X5次"},
        {"course changed after the save", [] {}, [&] { type(1, "cono", "C2"); }, "C1=3", "臉部護理X3次"},
        {"quantity changed after the save", [] {}, [&] { type(1, "tradeqty", "7"); }, "C1=3", "臉部護理X3次"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One form serves all the cases, so the tables are emptied between them. The queries below
        // expect exactly one row and would otherwise find those of the case before.
        for (const char* table : {"oi.cositem2", "oi.cositem", "oi.cosalc", "st.opitem", "st.outp"})
            ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(table)));
        ASSERT_TRUE(f->cmdmenu()->newClick());
        ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
        // No line is appended by the test: after entering the grid of a new order, row 1 has to be
        // ready for typing.
        grid->enterGrid();
        type(1, "cono", "C1");
        type(1, "tradeqty", "3");
        c.beforeSave();
        messages.clear();
        messages.answer(7);   // not another order
        ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        if (c.afterSave) {
            ASSERT_TRUE(f->cmdmenu()->editClick());
            grid->enterGrid();
            c.afterSave();
            ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        }
        EXPECT_EQ(f->pcondflag, 2);
        EXPECT_EQ(rowsOf("SELECT cono || '=' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM oi.cositem2"), QStringList{c.rows});
        EXPECT_EQ(rowsOf("SELECT rem FROM oi.cositem"), QStringList{QString::fromUtf8(c.text)});
        // The grid is refreshed from the stored order first, so the column is compared with what
        // was saved.
        f->refreshForm();
        EXPECT_EQ(shown(1), QString::fromUtf8(c.text));
    }
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->grab().save(shots + QStringLiteral("/cosalc-content.png"));
    }
    f->release();
}

// After a save the order asks "存檔完成,是否繼續" only for a new order, and
// whatever main setting 113 says; under main 340 "0" the sales document's
// number follows the question; Yes starts the next order.
TEST_P(OrderScreenTest, ANewOrderAsksToGoOnWhateverSetting113SaysAndAnEditNever)
{
    const QString question = QString::fromUtf8("Y存檔完成,是否繼續");
    struct Case {
        const char* nocontinue;   // main 113
        int answer;
        int mode;                 // after the new order's save
    };
    // Both values of the setting are paired with both answers. The mode follows the answer alone:
    // No ends in browsing, Yes in adding.
    for (const Case& c : {Case{"0", 7, 2}, Case{"1", 7, 2}, Case{"0", 6, 1}, Case{"1", 6, 1}}) {
        SCOPED_TRACE(std::string("113=") + c.nocontinue + " answer " + std::to_string(c.answer));
        g().setmark({}, framework::m113_nocontinue, c.nocontinue);
        auto f = open();
        ASSERT_TRUE(f->cmdmenu()->newClick());
        ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
        typeLine(*f, "C1", 1);
        messages.clear();
        messages.answer(c.answer);
        ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        // Orders of the passes before stay on file, so the one just saved is found as the highest
        // number. The screen cannot tell it after a Yes, as it then shows the next new order.
        const QString no = scalarText("SELECT max(salcno) FROM oi.cosalc");
        const QString tradeno = scalarText("SELECT tradeno FROM oi.cosalc WHERE salcno = :n", {{"n", no}});
        ASSERT_FALSE(tradeno.isEmpty());
        EXPECT_EQ(messages.shown(), (QStringList{question, QString::fromUtf8("S 存檔完成,成功 銷貨單號為:") + tradeno}));
        EXPECT_EQ(f->pcondflag, c.mode);
        if (f->pcondflag == 1) {
            EXPECT_TRUE(f->order().header().value("ctmno").toString().trimmed().isEmpty());   // a blank new order
            // The blank order begun by the Yes is given up, so that the screen can go back to the
            // saved one.
            f->cmdmenu()->abortClick();
        }
        // An edit goes back to browsing without asking.
        ASSERT_TRUE(f->order().goTo(no));
        ASSERT_TRUE(f->cmdmenu()->editClick());
        ASSERT_TRUE(f->order().header().setValue("remark", "改"));
        messages.clear();
        ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        EXPECT_FALSE(messages.shown().contains(question));
        EXPECT_EQ(f->pcondflag, 2);
        f->release();
    }
}

// The tests below this line belong to the same suite and run on the engines too, since GoogleTest
// puts parameterized tests together when the program starts, not where this line stands.
VN_INSTANTIATE_ENGINES(OrderScreenTest);

// Courses numbered by serial under a blank letter setting, as a new folder
// has it, are made on the course screen and then found on the order by the
// code typed and by the course picked, in each industry's words.
TEST_P(OrderScreenTest, SerialCoursesFromTheCourseScreenAreFoundTypedAndPicked)
{
    // Sets the numbering by serial, with a blank as the letter in front.
    g().setmark("2", core::m2_365_coursemode, "0");
    g().setmark("2", core::m2_366_courseletter, " ");
    struct Case { const char* industry; const char* word; const char* code; };
    // The courses of earlier passes stay on file, so the serial goes on from one industry to the
    // next: 00001, 00002, 00003.
    for (const Case& c : {Case{"0", "療程", "00001"}, Case{"1", "課程", "00002"}, Case{"2", "服務", "00003"}}) {
        SCOPED_TRACE(c.word);
        g().setmark({}, core::m339_industry, c.industry);
        g()._xglname = QString::fromUtf8(c.word);
        const QString code = QString::fromLatin1(c.code);
        const QString name = QString::fromUtf8(c.word) + code;

        auto made = registry.make(*env, QStringLiteral("course"));
        std::unique_ptr<courses::CourseForm> course(dynamic_cast<courses::CourseForm*>(made.release()));
        ASSERT_TRUE(course && course->start());
        ASSERT_TRUE(course->cmdmenu()->newClick());
        // Compared without trimming, so a blank letter that found its way in front of the number
        // would be noticed.
        EXPECT_EQ(course->course()->value("cono").toString(), code);
        ASSERT_TRUE(course->course()->setValues({{"goodno", "G1"}, {"coname", name}, {"listprice", 500}}));
        messages.answer(7);   // not copied into goods
        ASSERT_TRUE(course->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
        course->release();
        EXPECT_EQ(scalarText("SELECT cono FROM oi.course WHERE coname = :n", {{"n", name}}), code);

        auto f = open();
        ASSERT_TRUE(f->cmdmenu()->newClick());
        ASSERT_TRUE(f->order().header().setValue("ctmno", "K1"));
        messages.clear();
        typeLine(*f, code, 1);
        store::Cursor& l = f->order().lines();
        EXPECT_EQ(l.value("cono").toString(), code);
        EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(500)) << messages.shown().join(u'|').toStdString();

        // Picked in the course picker: its answer goes into the next line.
        drive = [&](framework::StdForms& w) {
            auto* p = dynamic_cast<framework::PickerForm*>(&w);
            ASSERT_TRUE(p);
            for (int r = 0; r < p->list()->reccount(); ++r)
                if (p->list()->valueAt(r, 0).toString().trimmed() == code) {
                    p->showgrid()->pick(r);
                    return;
                }
        };
        const QString picked = courses::answeredCode(registry.openModal(*env, QStringLiteral("seekcourse"), {code, 5, 20}));
        EXPECT_EQ(picked, code);
        // The picked code goes into a second line, which must get the same price of 500 as the
        // typed one.
        typeLine(*f, picked, 1);
        EXPECT_EQ(l.reccount(), 2);
        EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(500)) << messages.shown().join(u'|').toStdString();
        EXPECT_FALSE(messages.shown().join(u'|').contains(QStringLiteral("無此"))) << messages.shown().join(u'|').toStdString();
        f->order().undo();
        f->release();
    }
}

// Folders made by earlier versions hold serial codes of a blank letter
// setting after a blank (" 00001"). Such a course is found on the order
// typed as 00001 into the line's cell and picked from the course picker,
// and the line refers to it as stored; the stored key is left as it is.
TEST_P(OrderScreenTest, ACourseStoredAfterABlankIsFoundTypedAndPicked)
{
    // The key is six characters long with the blank in front. The package and its content refer to
    // each other by keys of the same form.
    add("oi.course", {{"cono", " 00001"}, {"coname", "舊課程"}, {"goodno", "G1"}, {"unit", "堂"}, {"listprice", 700}});
    add("oi.course", {{"cono", " 00002"}, {"coname", "舊套裝"}, {"goodno", "G1"}, {"unit", "組"}, {"listprice", 900}, {"bommk", 1}});
    addPackage(" 00002", 1, {{" 00001", 3, 1}});
    add("st.ctm", {{"ctmno", " 00005"}, {"ctmname", "老客戶"}});
    auto f = open();
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // The customer typed as 00005 into the customer field.
    auto* customer = qobject_cast<framework::FGetKey*>(f->field("ctmno"));
    ASSERT_TRUE(customer);
    customer->text1()->setText("00005");
    // The field's own check runs before the screen's, as it does when the field is left by hand.
    ASSERT_TRUE(customer->text1()->valid()) << messages.shown().join(u'|').toStdString();
    EXPECT_TRUE(f->customerLeft()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->order().header().value("ctmno").toString().trimmed(), "00005");
    // The comparison above trims and would accept either form. This one shows that the header
    // holds the key as stored, with its blank, and allows for padding behind it.
    EXPECT_TRUE(f->order().header().value("ctmno").toString().startsWith(" 00005"));
    EXPECT_EQ(f->customerShown().section(u'|', 0, 0), QString::fromUtf8("老客戶"));
    framework::XBrowse* grid = f->xbrowse();
    const int column = int(f->gridFields().indexOf("cono")) + 1;
    store::Cursor& l = f->order().lines();
    messages.clear();

    // Typed into the cell: the cell's check and the line both find it.
    ASSERT_TRUE(l.appendBlank());
    // The line was added to the cursor behind the grid's back, so the grid is refreshed before the
    // cell of that row can be opened.
    f->refreshForm();
    grid->enterGrid();
    auto* cell = qobject_cast<framework::LookupEdit*>(grid->editCell(1, column));
    ASSERT_TRUE(cell);
    cell->setText("00001");
    ASSERT_TRUE(grid->commitCell()) << messages.shown().join(u'|').toStdString();
    // The line must take the stored key rather than the typed text; otherwise the order would
    // refer to a course that is not on file.
    EXPECT_EQ(l.value("cono").toString(), " 00001");
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(700)) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(f->order().courseNameUnit(l.value("cono").toString()), std::make_pair(QStringLiteral("舊課程"), QStringLiteral("堂")));

    // Picked: the package after a blank, its default row under its key as stored.
    ASSERT_TRUE(l.appendBlank());
    f->refreshForm();
    grid->enterGrid();
    drive = [&](framework::StdForms& w) {
        auto* p = dynamic_cast<framework::PickerForm*>(&w);
        ASSERT_TRUE(p);
        for (int r = 0; r < p->list()->reccount(); ++r)
            if (p->list()->valueAt(r, 0).toString().trimmed() == u"00002") {
                p->showgrid()->pick(r);
                return;
            }
        // Reached when no row matched, so the failure names the picker itself and not just the
        // empty cell that would follow.
        ADD_FAILURE() << "the picker does not offer 00002";
    };
    ASSERT_TRUE(grid->pickCell(2, column)) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(l.value("cono").toString(), " 00002");
    EXPECT_EQ(trade::decimalOf(l.value("saleprice")), Decimal(900));
    const auto rows = f->order().workingRows(l.recno());
    // The package is not opened up into its courses here: the line starts with one row for the
    // package itself, under the key with its blank.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cono, " 00002");
    EXPECT_FALSE(messages.shown().join(u'|').contains(QStringLiteral("無此"))) << messages.shown().join(u'|').toStdString();

    // A code on file neither way is refused, and the stored keys stay.
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValue("cono", "00009"));
    // The search with a blank in front must not let unknown codes through: neither "00009" nor "
    // 00009" is on file.
    EXPECT_FALSE(f->order().courseLeft(l.recno()));
    EXPECT_EQ(rowsOf("SELECT cono FROM oi.course WHERE coname LIKE '舊%' ORDER BY cono"), QStringList({" 00001", " 00002"}));
    f->order().undo();
    f->release();
}
