// The touch sales screen worked only by touches: the keypad into the
// customer field, tiles by kind and page, a long press, the line grid and
// the check-out; every control and every window finger-sized, none with a
// context menu; the desk's commands without widgets.
#include "core/messages.h"
#include "core/settingpositions.h"
#include "fingercheck.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "support/screenfixture.h"
#include "touch/fingerrules.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/touchwindows.h"
#include "touch/sales/tssales.h"
#include "touch/settsmark.h"
#include "touch/touchscreens.h"
#include "touch/touchsettings.h"
#include "touchfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;
using vn::touch::testing::fingerFaults;
using vn::touch::testing::lay;

namespace {

// The assertion leaves this function alone, so a missing widget is reported as a failure while the
// calling test goes on.
void tap(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
}

// Clears the window's field and types `text` on its keypad.
void typeOnPad(QDialog& d, const QString& field, const QString& text)
{
    auto* pad = d.findChild<TouchKeypad*>();
    ASSERT_NE(pad, nullptr);
    // The keypad types into the field that has the focus, so the focus is set before the first key
    // is touched.
    d.findChild<QLineEdit*>(field)->setFocus();
    tap(pad->findChild<QPushButton*>(QStringLiteral("key_clear")));
    // Keys are found by their character: "100" touches key_1, key_0 and key_0. A character without
    // a key fails in tap().
    for (QChar c : text)
        tap(pad->findChild<QPushButton*>(QStringLiteral("key_") + c));
}

// Gives the tests 28 goods on two pages, of kinds A and B, and the customers C1 and C2. The sales
// screen is opened by each test itself, because the settings that pick its variant have to be in
// place first.
class TouchSalesScreen : public test::BuiltWith<schema::buildAll>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A return from the base SetUp does not end this one, so a skipped or failed base is
        // caught before the store is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        makeEnv(store());
        registerScreens(registry);
        TsSales::devices() = [] { return TouchDevices::recording(); };
        // Codes are padded to two digits and names are not: A01 is 拿鐵1 and A25 is 拿鐵25. With the
        // three cakes that makes 28 goods. Tests find a tile by this order, so gbtn2 on page one
        // is A02.
        for (int i = 1; i <= 25; ++i)
            goods(QStringLiteral("A%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("拿鐵%1").arg(i), "60", "A");
        for (int i = 1; i <= 3; ++i)
            goods(QStringLiteral("B%1").arg(i), QStringLiteral("蛋糕%1").arg(i), "85", "B");
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", QStringLiteral("王小明")}, {"mobtel", "0912345678"}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", QStringLiteral("林美華")}});
    }
    void TearDown() override
    {
        // The hooks are static and a test's check-out hook refers to that test's local variables.
        // Left in place, it would be called by a later test after those are gone.
        SalesDesk::hooks() = {};
        TsSales::devices() = [] { return TouchDevices::onSerialPorts(); };
        BuiltWith::TearDown();
    }
    void goods(const QString& code, const QString& name, const char* price, const QString& kind)
    {
        add("st.goods", {{"goodno", code}, {"goodname", name}, {"listprice", QVariant::fromValue(D(price))}, {"kindno", kind}});
    }
    // Starts the screen under pad 51 and bar 2 at a fixed size and shows it, since the tests ask
    // whether buttons are visible and where grid rows lie. The result may be null and is asserted
    // on by the callers.
    std::unique_ptr<TsSales> openSales()
    {
        auto s = open<TsSales>(QStringLiteral("tssales"), {51, 2});
        EXPECT_TRUE(started);
        if (s) {
            s->resize(1366, 768);
            s->show();
            QApplication::processEvents();
        }
        return s;
    }
    QPushButton* button(QWidget& w, const QString& name) { return w.findChild<QPushButton*>(name); }
    // Reads a label by its object name. The name must exist on the widget, as the pointer is used
    // unchecked.
    QString field(QWidget& w, const QString& role) { return w.findChild<QLabel*>(role)->text(); }
};

TEST_P(TouchSalesScreen, OpensFromItsFunctionWithGoodsOnTilesByKindAndPage)
{
    EXPECT_EQ(registry.entry(QStringLiteral("tssales"))->function->pad, 51);
    EXPECT_EQ(registry.entry(QStringLiteral("tssales"))->function->bar, 2);
    auto s = openSales();
    ASSERT_TRUE(s);
    // The first entry is the empty kind, which stands for goods of either kind, so kind1 is A and
    // kind2 is B.
    EXPECT_EQ(s->desk().kinds(), (QStringList{QString(), "A", "B"}));
    EXPECT_TRUE(button(*s, "gbtn1")->text().contains(QStringLiteral("拿鐵1")));
    EXPECT_TRUE(button(*s, "gbtn1")->text().contains(QStringLiteral("60")));
    EXPECT_FALSE(button(*s, "pageprev")->isEnabled());
    ASSERT_TRUE(button(*s, "pagenext")->isEnabled());
    shoot(*s, QStringLiteral("tssales"));
    tap(button(*s, "pagenext"));
    // Pages count from 1. Page one takes 20 of the 28 goods, and tile 8 on page two is the 28th,
    // B3.
    EXPECT_EQ(s->desk().page(), 2);
    // 28 goods in all: the second page holds the last 8 and no further page.
    EXPECT_TRUE(button(*s, "gbtn8")->isVisible());
    EXPECT_FALSE(button(*s, "gbtn9")->isVisible());
    EXPECT_TRUE(button(*s, "gbtn8")->text().contains(QStringLiteral("蛋糕3")));
    EXPECT_FALSE(button(*s, "pagenext")->isEnabled());
    tap(button(*s, "kind2"));                       // kind B: page one again
    EXPECT_EQ(s->desk().page(), 1);
    EXPECT_TRUE(button(*s, "gbtn3")->isVisible());
    // Tiles beyond the goods of a kind are hidden, not removed: kind B fills three of them and
    // gbtn4 is still there to be asked.
    EXPECT_FALSE(button(*s, "gbtn4")->isVisible());
    EXPECT_TRUE(button(*s, "kind2")->isChecked());
    EXPECT_FALSE(button(*s, "kind1")->isChecked());
}

TEST_P(TouchSalesScreen, AWholeSaleByTouchesOnlyUpToTheCheckOut)
{
    QList<TouchLine> paid;
    QString paidBy;
    // Stands in for the real check-out. The lines are copied here because the screen empties the
    // order once the hook has answered true.
    SalesDesk::hooks().checkOut = [&](TouchHost& h) {
        paid = h.order.lines;
        paidBy = h.fgetkey2;
        return true;
    };
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.done(d.objectName() == u"touchmsg" ? core::Answer::Yes : QDialog::Rejected);
    };
    // The keypad types the customer code; its Enter takes it.
    auto* customer = s->findChild<QLineEdit*>(QStringLiteral("fgetkey2"));
    customer->setFocus();
    auto* keypad = s->findChild<TouchKeypad*>();
    for (const char* k : {"key_9", "key_clear"})
        tap(keypad->findChild<QPushButton*>(QString::fromLatin1(k)));
    EXPECT_EQ(customer->text(), "");
    customer->setText(QStringLiteral("C"));        // a keyboard still types beside the keypad
    // "C" plus 2 is "C2", back makes it "C", and 1 makes "C1", a customer on file. The code is
    // taken over when Enter is touched.
    tap(keypad->findChild<QPushButton*>(QStringLiteral("key_2")));
    tap(keypad->findChild<QPushButton*>(QStringLiteral("key_back")));
    tap(keypad->findChild<QPushButton*>(QStringLiteral("key_1")));
    QPushButton* enter = keypad->findChild<QPushButton*>(QStringLiteral("key_Enter"));
    EXPECT_EQ(enter->text(), QStringLiteral("確定"));
    tap(enter);
    EXPECT_EQ(s->desk().host().fgetkey2, "C1");
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("ctmname"))->text(), QStringLiteral("王小明"));
    // Two tiles on page one, one on page two.
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn2"));
    tap(button(*s, "pagenext"));
    tap(button(*s, "gbtn8"));
    ASSERT_EQ(s->desk().host().order.lines.size(), 3);
    EXPECT_EQ(field(*s, "stextbox1"), QStringLiteral("蛋糕3"));
    // The total of 60 + 60 + 85. Deleting the first line later leaves 145.
    EXPECT_EQ(field(*s, "getkey6"), "205");
    EXPECT_EQ(s->findChild<QTableView*>(QStringLiteral("xbrowse1"))->model()->rowCount(), 3);
    shoot(*s, QStringLiteral("tssales_sale"));
    // A press held 0.6 s is no tap: a sales tile adds nothing for it.
    QTest::mousePress(button(*s, "gbtn1"), Qt::LeftButton);
    // The wait runs the event loop, so the hold timer can fire; the extra 150 ms keep the release
    // clearly past the limit.
    QTest::qWait(kHoldMsecs + 150);
    QTest::mouseRelease(button(*s, "gbtn1"), Qt::LeftButton);
    EXPECT_EQ(s->desk().host().order.lines.size(), 3);
    // A tap on the first line makes it current; delete takes it away.
    auto* grid = s->findChild<QTableView*>(QStringLiteral("xbrowse1"));
    // Item views get their mouse events on the viewport, so the click goes there, at the middle of
    // row 0 in the name column.
    const QRect first = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(field(*s, "stextbox1"), QStringLiteral("拿鐵1"));
    tap(button(*s, "dele"));
    ASSERT_EQ(s->desk().host().order.lines.size(), 2);
    EXPECT_EQ(field(*s, "getkey6"), "145");
    tap(button(*s, "checkout"));
    ASSERT_EQ(paid.size(), 2);
    EXPECT_EQ(paid[0].goodno, "A02");
    EXPECT_EQ(paid[1].goodno, "B3");
    EXPECT_EQ(paidBy, "C1");
    EXPECT_TRUE(s->desk().host().order.lines.isEmpty());   // a new order after a stored sale
    EXPECT_EQ(customer->text(), "");                          // for the next customer
    EXPECT_EQ(field(*s, "getkey6"), "0");
    // The window hook notes each message, so an empty list shows that the sale went through
    // without a word to the cashier.
    EXPECT_TRUE(told.isEmpty()) << told.join(u';').toStdString();
}

// The station's settings are reached from the sales screen itself, under
// their own function's rights; what they switch holds at the next touch: a
// tile already on the order then raises that line's quantity.
TEST_P(TouchSalesScreen, TheSettingsButtonOpensTheStationsSettingsUnderTheirRights)
{
    // A throwaway directory serves as home and is removed with this object. It is declared before
    // the screen so that it outlives it.
    QTemporaryDir home;
    g.home = home.path();
    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setmark(QString(), core::m40_password, "1");
    // This grants the sales screen, function 51, 2. The settings belong to 51, 1, which is granted
    // further down, so the first touch on their button must open nothing.
    g.setUr(51, 2, "1111111111");
    auto s = openSales();
    ASSERT_TRUE(s);
    s->windows().run = [](QDialog& d) { d.done(core::Answer::Yes); };
    bool opened = false;
    // Called with the form that the button opens. It ticks the accumulate box and touches
    // command1, and `opened` tells the test that it got there.
    drive = [&](framework::StdForms& f) {
        auto* settings = qobject_cast<SetTsMark*>(&f);
        ASSERT_TRUE(settings);
        opened = true;
        auto* accumulate = f.findChild<QCheckBox*>(QStringLiteral("t9_393_accumulate"));
        ASSERT_TRUE(accumulate);
        accumulate->setChecked(true);
        tap(f.findChild<QPushButton*>(QStringLiteral("command1")));
    };
    tap(button(*s, "settsmark"));
    EXPECT_FALSE(opened);                       // the user holds no right to the settings
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    EXPECT_EQ(s->desk().host().order.lines.size(), 2);   // as the settings stand: a line a touch
    // Starts again from an empty order so that the two lines made before the change do not count.
    // The sales screen itself stays open, which shows that the new setting reaches it without a
    // restart.
    s->desk().host().order = TouchOrder();
    g.setUr(51, 1, "1111111111");
    tap(button(*s, "settsmark"));
    ASSERT_TRUE(opened);
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn2"));
    ASSERT_EQ(s->desk().host().order.lines.size(), 2);
    // Two touches on the first tile now make one line with quantity 2, and the other tile still
    // starts a line of its own.
    EXPECT_EQ(s->desk().host().order.lines[0].tradeqty, D("2"));
    EXPECT_EQ(s->desk().host().order.lines[1].tradeqty, D("1"));
}

// A sale needs a customer: the screen says so before the first touch and
// check-out asks for one with the picker instead of refusing at the end.
TEST_P(TouchSalesScreen, ACustomerIsAskedForBeforeTheCheckOutRefuses)
{
    g.setmark("", core::m241_outpmode, "0");
    g.setmark("", core::m284_outpletter, "T");
    g.setmark("", core::m243_cashinmode, "0");
    g.setmark("", core::m285_cashinletter, "K");
    auto s = openSales();
    ASSERT_TRUE(s);
    auto* name = s->findChild<QLabel*>(QStringLiteral("ctmname"));
    EXPECT_EQ(name->text(), QStringLiteral("結帳前請輸入客戶"));
    QString pickWith;   // what the cashier types in the picker; nothing: cancelled
    int picked = 0;
    QStringList told;
    // Takes the windows in turn by what they are: a message is noted and closed, the cash window
    // gets 100 for a sale of 60, and what is left must be the customer picker. An empty pickWith
    // cancels the picker.
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message"))) {
            told << m->text();
            d.done(core::Answer::Yes);
            return;
        }
        if (d.objectName() == u"getcash") {
            typeOnPad(d, QStringLiteral("cash"), QStringLiteral("100"));
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
            return;
        }
        ASSERT_EQ(d.objectName(), "pickctm");
        ++picked;
        if (pickWith.isEmpty()) {
            d.reject();
            return;
        }
        // The text filters the list: 林 leaves C2 alone. Touching the row both chooses the customer
        // and closes the window, so no ok button is needed.
        d.findChild<QLineEdit*>(QStringLiteral("find"))->setText(pickWith);
        auto* list = d.findChild<QListWidget*>(QStringLiteral("customers"));
        ASSERT_EQ(list->count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    };
    // Counts the stored sales of a customer. A failed query gives -1, which cannot pass for a
    // count.
    auto sales = [&](const char* ctmno) {
        auto n = store().scalar(QStringLiteral("SELECT COUNT(*) FROM st.outp WHERE ctmno = :c"), {{"c", ctmno}});
        return n ? n->toInt() : -1;
    };
    tap(button(*s, "gbtn1"));
    tap(button(*s, "checkout"));                 // the picker cancelled: refused, the order kept
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(told, QStringList{QStringLiteral("請輸入客戶編號")});
    EXPECT_EQ(s->desk().host().order.lines.size(), 1);
    pickWith = QStringLiteral("林");
    // Dropped so that the size check below counts the messages of the second check-out alone.
    told.clear();
    tap(button(*s, "checkout"));                 // chosen in the picker, then checked out
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(sales("C2"), 1);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("結帳完成"))) << told[0].toStdString();
    EXPECT_TRUE(s->desk().host().order.lines.isEmpty());
    EXPECT_EQ(name->text(), QStringLiteral("結帳前請輸入客戶"));   // the next customer again
    // A customer typed first: no picker at check-out.
    auto* customer = s->findChild<QLineEdit*>(QStringLiteral("fgetkey2"));
    customer->setFocus();
    // Typing on a keyboard goes through the same field as the keypad, and Return takes the code as
    // Enter does there. Since the customer is now known, the picker count must stay at 2 after
    // check-out.
    QTest::keyClicks(customer, QStringLiteral("C1"));
    QTest::keyClick(customer, Qt::Key_Return);
    EXPECT_EQ(name->text(), QStringLiteral("王小明"));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "checkout"));
    EXPECT_EQ(picked, 2);
    EXPECT_EQ(sales("C1"), 1);
}

TEST_P(TouchSalesScreen, TheDesksCommandsRefuseWhatCannotBeDone)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    // The hook reads this variable at the moment a window opens, so the test can switch from No to
    // Yes between two commands.
    int answer = core::Answer::No;
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.done(answer);
    };
    SalesDesk& desk = s->desk();
    // The quote marks are part of the code looked up, so it matches no customer and is refused
    // like an unknown one.
    EXPECT_FALSE(desk.setCustomer(QStringLiteral("C9' OR '1'='1")));
    EXPECT_FALSE(desk.deleteCurrentLine());
    // Tiles count from 0 here, so this is the goods of the button gbtn1.
    desk.touch(0);
    EXPECT_FALSE(desk.checkOut());                  // no customer and no walk-in customer set
    EXPECT_EQ(desk.host().order.lines.size(), 1);
    EXPECT_FALSE(desk.voidOrder());                 // answered No: the order stays
    EXPECT_EQ(desk.host().order.lines.size(), 1);
    answer = core::Answer::Yes;
    EXPECT_TRUE(desk.voidOrder());
    EXPECT_TRUE(desk.host().order.lines.isEmpty());
    // From here check-out answers false, as when a sale could not be stored. The order must then
    // still hold its line, or the cashier would have to key it again.
    SalesDesk::hooks().checkOut = [](TouchHost&) { return false; };
    desk.touch(1);
    EXPECT_FALSE(desk.checkOut());                  // a failed check-out keeps the order
    EXPECT_EQ(desk.host().order.lines.size(), 1);
    // One message each from the unknown customer, the delete without a line and the check-out
    // without a customer, then the void question twice, first answered No and then Yes. The failed
    // hook adds none.
    ASSERT_EQ(told.size(), 5);
    EXPECT_EQ(told[0], QStringLiteral("無此客戶,請重新輸入"));
    EXPECT_EQ(told[1], QStringLiteral("請先選擇要刪除的項目"));
    EXPECT_EQ(told[2], QStringLiteral("請輸入客戶編號"));
    EXPECT_EQ(told[3], QStringLiteral("確定作廢本筆訂單?"));
}

TEST_P(TouchSalesScreen, CheckOutStoresTheOrderAsAPaidSale)
{
    g.setmark("", core::m241_outpmode, "0");
    g.setmark("", core::m284_outpletter, "T");
    g.setmark("", core::m243_cashinmode, "0");
    g.setmark("", core::m285_cashinletter, "K");
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told, cashShown;
    // The cash window: its figures, then the cash typed on its keypad.
    std::deque<QString> typed{QStringLiteral("100"), QStringLiteral("500")};
    QStringList faults;
    s->windows().run = [&](QDialog& d) {
        lay(d);
        // Messages come first, as they arrive between and after the cash windows. What is not a
        // message must be the cash window.
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message"))) {
            told << m->text();
            d.done(core::Answer::Yes);
            return;
        }
        ASSERT_EQ(d.objectName(), "getcash");
        faults << fingerFaults(d);
        if (cashShown.isEmpty())
            shoot(d, QStringLiteral("getcash"));
        auto* cash = d.findChild<QLineEdit*>(QStringLiteral("cash"));
        // Notes the amount due and the cash already in the field before typing, then the change
        // after typing. The second opening shows 120/100, so the field keeps the amount that was
        // refused.
        cashShown << d.findChild<QLabel*>(QStringLiteral("due"))->text() + u'/' + cash->text();
        typeOnPad(d, QStringLiteral("cash"), typed.front());
        typed.pop_front();
        cashShown << d.findChild<QLabel*>(QStringLiteral("change"))->text();
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    };
    SalesDesk& desk = s->desk();
    ASSERT_TRUE(desk.setCustomer(QStringLiteral("C1")));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "checkout"));
    // Opened on the amount due; 100 is short and asked again; 500 leaves 380.
    EXPECT_EQ(cashShown, (QStringList{"120/120", "0", "120/100", "380"}));
    EXPECT_TRUE(desk.host().order.lines.isEmpty());   // a new order follows
    auto sales = store().scalar(QStringLiteral("SELECT COUNT(*) FROM st.outp WHERE ctmno = 'C1'"));
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->toInt(), 1);
    auto lines = store().scalar(QStringLiteral("SELECT COUNT(*) FROM st.opitem"));
    auto qty = store().scalar(QStringLiteral("SELECT SUM(tradeqty) FROM st.opitem"));
    ASSERT_TRUE(lines && qty);
    EXPECT_EQ(lines->toInt(), 2);                     // one sale line per order line
    EXPECT_DOUBLE_EQ(qty->toDouble(), 2.0);
    auto receipts = store().scalar(QStringLiteral("SELECT COUNT(*) FROM st.cashin"));
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->toInt(), 1);                  // paid at the counter
    ASSERT_EQ(told.size(), 2) << told.join(u'|').toStdString();
    // The shortfall is 120 - 100 = 20. The second message closes the sale with its change, 500 -
    // 120 = 380.
    EXPECT_EQ(told[0], QStringLiteral("收現金額不足,尚差 20"));
    EXPECT_TRUE(told[1].startsWith(QStringLiteral("結帳完成"))) << told[1].toStdString();
    EXPECT_TRUE(told[1].endsWith(QStringLiteral("找零:380"))) << told[1].toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u';').toStdString();
}

// The order is A01, then B1 attached to it, then A02. Deleting with the attached line current must
// take A01 and B1 together, because a part may not stay behind without its main line or the main
// line without its part.
TEST_P(TouchSalesScreen, AnAttachedLineGoesWithItsMainLine)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    SalesDesk& desk = s->desk();
    // A reference to the desk's own order, so lines appended here are what the desk deletes from
    // and what the checks at the end read.
    TouchOrder& o = desk.host().order;
    TouchLine set;
    set.goodno = "A01";
    set.tradeqty = D("1");
    set.saleprice = D("60");
    o.appendKeyed(set);
    TouchLine part;
    part.goodno = "B1";
    part.okind = kind::attached;
    part.tradeqty = D("2");
    o.appendKeyed(part);
    TouchLine other = set;
    other.goodno = "A02";
    o.appendKeyed(other);
    desk.makeCurrent(1);                            // the attached line
    ASSERT_TRUE(desk.deleteCurrentLine());
    ASSERT_EQ(o.lines.size(), 1);
    EXPECT_EQ(o.lines[0].goodno, "A02");
}

TEST_P(TouchSalesScreen, ThePickerChoosesACustomerWithOneTap)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList faults;
    // The row is touched and no other button, so the window has to close and hand over the code
    // from that one click.
    s->windows().run = [&](QDialog& d) {
        lay(d);
        faults << fingerFaults(d);
        auto* find = d.findChild<QLineEdit*>(QStringLiteral("find"));
        find->setText(QStringLiteral("林"));
        auto* list = d.findChild<QListWidget*>(QStringLiteral("customers"));
        ASSERT_EQ(list->count(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    };
    tap(button(*s, "pickctm"));
    EXPECT_EQ(s->desk().host().fgetkey2, "C2");
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("ctmname"))->text(), QStringLiteral("林美華"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u';').toStdString();
}

TEST_P(TouchSalesScreen, EveryControlIsFingerSizedAndNoneHasAContextMenu)
{
    // Marks A01 with bommark, for the set window that is opened on it further down.
    add("oi.tsgoods", {{"goodno", "A01"}, {"bommark", QVariant::fromValue(D("1"))}});
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList faults = fingerFaults(*s);
    EXPECT_TRUE(faults.isEmpty()) << "tssales: " << faults.join(u';').toStdString();
    TouchWindows& w = s->windows();
    QStringList shown;
    // Measures each window and then rejects it, so the calls below come back as cancelled. Faults
    // are gathered under the window's name, so one run reports the faults of several windows
    // together.
    w.run = [&](QDialog& d) {
        lay(d);
        shown << d.objectName();
        // Pictures are written when the VN_SCREEN_SHOTS variable names a directory, one file for
        // each window name.
        if (const QByteArray dir = qgetenv("VN_SCREEN_SHOTS"); !dir.isEmpty())
            d.grab().save(QString::fromLocal8Bit(dir) + u'/' + d.objectName() + QStringLiteral(".png"));
        const QStringList f = fingerFaults(d);
        if (!f.isEmpty())
            faults << d.objectName() + u": " + f.join(u", ");
        d.done(QDialog::Rejected);
    };
    QList<ProcessStep> steps{{1, "M1", QStringLiteral("切片"), {}, false}, {2, "M2", QStringLiteral("包裝"), {}, false}};
    (void)w.message(QStringLiteral("Y 確定?"));
    (void)w.getitemg({});
    (void)w.lookpgood({{"A01", QStringLiteral("拿鐵"), QStringLiteral("杯"), {}, D("1")}, {"A02", QStringLiteral("拿鐵箱"), QStringLiteral("箱"), "A01", D("12")}}, "A01");
    // The set window takes no goods code as an argument; it asks this callback which tile was
    // touched. The callback therefore has to be set before bomadd is called.
    w.touchedGoods = [] { return QStringLiteral("A01"); };
    // The new line's key is reserved by raising iMaxno before the window opens, and the window
    // gets the raised number.
    w.bomadd(++s->desk().host().order.header.iMaxno);
    (void)w.peopleadd();
    (void)w.gettare();
    (void)w.prbom1(false, steps);
    (void)w.prbom1(true, steps);
    (void)w.getpromo({{"P1", "A01", "B1"}});
    (void)w.borrowadd("A01", "C1", true);
    (void)w.retboradd("A01", "C1", "L1", false);
    (void)w.getcash({D("120"), {.on = true, .collects = true, .available = D("20"), .earned = D("2"), .redeemed = D("15")}});
    // The names stand in the order of the calls above. prbom1 opens a different form by its first
    // argument: prbom1 for false and prbom1k for true.
    EXPECT_EQ(shown, (QStringList{"touchmsg", "getitemg", "lookpgood", "bomadd", "peopleadd", "gettare", "prbom1", "prbom1k", "getpromo",
                                  "borrowadd", "retboradd", "getcash"}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; ").toStdString();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_P(TouchSalesScreen, TheWindowsAnswerWhatTheirCallersTakeBack)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    TouchWindows& w = s->windows();
    // Each window in turn: what to type and which button to touch.
    std::deque<std::function<void(QDialog&)>> script;
    QStringList told;
    w.run = [&](QDialog& d) {
        lay(d);
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message"))) {
            told << m->text();
            d.done(core::Answer::Ok);
            return;
        }
        ASSERT_FALSE(script.empty()) << d.objectName().toStdString();
        // The step is copied out before the queue drops it; a reference to the front would no
        // longer be valid when it is called.
        auto step = script.front();
        script.pop_front();
        step(d);
    };
    auto typeAndOk = [&](const QString& fieldName, const QString& text) {
        // Captures by value because the returned step runs later, when the arguments of this call
        // are gone.
        return [=](QDialog& d) {
            auto* f = d.findChild<QLineEdit*>(fieldName);
            ASSERT_NE(f, nullptr);
            f->clear();
            auto* pad = d.findChild<TouchKeypad*>();
            f->setFocus();
            for (QChar c : text)
                tap(pad->findChild<QPushButton*>(QStringLiteral("key_") + c));
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
        };
    };
    auto touch = [](const QString& name) { return [=](QDialog& d) { tap(d.findChild<QPushButton*>(name)); }; };

    // Add-on: more than offered is refused and asked again; then the quantity.
    AddOnOffer offer;
    offer.lnMaxqty = D("2");
    // With a limit of 2, the entry 3 is refused with a message and the window opens again, which
    // takes the second step. Without that step the hook would find the script empty.
    script = {typeAndOk("qty", "3"), typeAndOk("qty", "2")};
    AddOnAnswer a = w.getitemg(offer);
    EXPECT_EQ(a.lnRet_ok, 1);
    EXPECT_EQ(a.lnRet_gqty, D("2"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("加購數量不可超過 2"));
    script = {touch("cancel")};
    EXPECT_EQ(w.getitemg(offer).lnRet_ok, 0);

    const QList<UnitRow> units{{"A01", QStringLiteral("拿鐵"), QStringLiteral("杯"), {}, D("1")},
                               {"A02", QStringLiteral("拿鐵箱"), QStringLiteral("箱"), "A01", D("12")}};
    // Unit buttons count from 0, so unit1 is the second row, A02.
    script = {touch("unit1")};
    EXPECT_EQ(w.lookpgood(units, "A01"), "A02");
    script = {touch("cancel")};
    EXPECT_EQ(w.lookpgood(units, "A01"), "A01");      // nothing chosen: the touched code

    script = {typeAndOk("people", "4")};
    EXPECT_EQ(w.peopleadd(), 4);
    // The point is a key of its own on the keypad, and the value must come back as exactly 0.35. A
    // cancelled window gives 0.
    script = {typeAndOk("tare", "0.35")};
    EXPECT_EQ(w.gettare(), D("0.35"));
    script = {touch("cancel")};
    EXPECT_EQ(w.gettare(), D("0"));

    QList<ProcessStep> steps{{1, "M1", QStringLiteral("切片"), {}, false}, {2, "M2", QStringLiteral("包裝"), {}, false}};
    script = {[&](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("step1"));
        // Clicks 8 pixels from the left at half height, on the tick mark. A check box answers to
        // clicks on its mark and text, and the middle of a wide one may lie beyond both.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    }};
    // Ticks are written back into the caller's list, so steps[1].chomk is set afterwards.
    // lcPklist2 names the ticked step by its number, 2. lnCancelmk reads 1 after ok and 0 after
    // cancel, whatever its name suggests.
    ProcessAnswer p = w.prbom1(true, steps);
    EXPECT_EQ(p.lnCancelmk, 1);
    EXPECT_FALSE(steps[0].chomk);
    EXPECT_TRUE(steps[1].chomk);
    EXPECT_EQ(p.lcPklist2, "2");
    script = {touch("cancel")};
    EXPECT_EQ(w.prbom1(false, steps).lnCancelmk, 0);

    script = {touch("promo1")};
    // Promotions count from 0 as well, so promo1 is P2. Cancelling gives an empty code, not the
    // first offer.
    EXPECT_EQ(w.getpromo({{"P1", "A01", "B1"}, {"P2", "A01", "B2"}}), "P2");
    script = {touch("cancel")};
    EXPECT_EQ(w.getpromo({{"P1", "A01", "B1"}}), "");

    // Loan and return write the goods' loan fields and answer lChkmark.
    script = {[&](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("btradeno"))->setText(QStringLiteral("L001"));
        d.findChild<QLineEdit*>(QStringLiteral("bedate"))->setText(QStringLiteral("20270105"));   // typed on the keypad
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    }};
    // The call is given true and answers false once the loan is stored. The row then holds the
    // customer, the loan number and the eight typed digits 20270105 as the date 5 January 2027.
    EXPECT_FALSE(w.borrowadd("A01", "C1", true));
    auto q = store().exec(QStringLiteral("SELECT ctmno, btradeno, bedate FROM oi.tsgoods WHERE goodno = 'A01'"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString().trimmed(), "C1");
    EXPECT_EQ(q->value(1).toString().trimmed(), "L001");
    EXPECT_EQ(q->value(2).toDate(), QDate(2027, 1, 5));
    // Two cancelled returns, one given true and one false. Each must hand back the value it was
    // given, since nothing was changed.
    script = {touch("cancel"), touch("cancel")};
    EXPECT_TRUE(w.retboradd("A01", "C1", "L001", true) == true);   // nothing done: unchanged
    EXPECT_FALSE(w.retboradd("A01", "C1", "L001", false));
    script = {touch("ok")};
    // A confirmed return answers true and empties the customer on the goods row, which undoes what
    // the loan wrote.
    EXPECT_TRUE(w.retboradd("A01", "C1", "L001", false));
    q = store().exec(QStringLiteral("SELECT ctmno, btradeno FROM oi.tsgoods WHERE goodno = 'A01'"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString().trimmed(), "");
    // An empty script shows that each queued window really opened. The single message is the
    // add-on limit from the start.
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(told.size(), 1) << told.join(u';').toStdString();
}

TEST_P(TouchSalesScreen, TheSetWindowAddsTheSetAndItsPartsUnderTheReservedKey)
{
    add("oi.tsgoods", {{"goodno", "A01"}, {"bommark", QVariant::fromValue(D("1"))}});
    auto s = openSales();
    ASSERT_TRUE(s);
    TouchWindows& w = s->windows();
    TouchHost& h = s->desk().host();
    // The number of parts is read from the same catalogue the window uses, so the expected line
    // count follows the data instead of a fixed figure.
    const QList<BomLine> parts = h.catalog->bomLines("A01");
    w.touchedGoods = [] { return QStringLiteral("A01"); };
    w.run = [&](QDialog& d) {
        lay(d);
        d.findChild<QLineEdit*>(QStringLiteral("qty"))->setText(QStringLiteral("2"));
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    };
    const int key = ++h.order.header.iMaxno;
    w.bomadd(key);
    ASSERT_EQ(h.order.lines.size(), 1 + parts.size());
    // The main line must carry the key reserved before the window opened, with the typed quantity.
    // It is also the current line, not the last part added after it.
    EXPECT_EQ(h.order.lines[0].pkno, key);
    EXPECT_EQ(h.order.lines[0].tradeqty, D("2"));
    EXPECT_EQ(h.order.current, 0);
    w.run = [&](QDialog& d) { tap(d.findChild<QPushButton*>(QStringLiteral("cancel"))); };
    w.bomadd(++h.order.header.iMaxno);
    EXPECT_EQ(h.order.lines.size(), 1 + parts.size());    // cancelled: nothing added
}

TEST_P(TouchSalesScreen, AHeldSelectionTileOpensTheGoodsMasterOnItsCode)
{
    // The tile class is stored padded to ten characters, here five letters and five blanks; the
    // other variants' names below are padded alike. It is set before the screen opens, as the
    // variant is chosen by it.
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("gsobj     "));
    QVariantList opened;
    // Stands in for the goods master: it keeps the arguments it is opened with and returns a
    // simple form. The expected list begins with the function's position, 2 and 1, followed by the
    // code of the held tile.
    registry.addWithArguments(QStringLiteral("goods"), [&](framework::FormEnv& e, const QVariantList& args) {
        opened = args;
        return std::make_unique<test::AnsweringForm>(e, QVariant());
    }, framework::MenuPosition{2, 1}, framework::Modality::Modeless);
    auto s = openSales();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->desk().tileClass(), TileClass::gsobj);
    // The tile has to be held past the limit while the event loop runs, because a short tap is a
    // different command.
    QTest::mousePress(button(*s, "gbtn2"), Qt::LeftButton);
    QTest::qWait(kHoldMsecs + 150);
    QTest::mouseRelease(button(*s, "gbtn2"), Qt::LeftButton);
    // Opened by the registry under the goods master's own function, on the code.
    EXPECT_EQ(opened, (QVariantList{2, 1, "A02", 1}));
}

// Each tile class the touch setting may name gives the screen its variant;
// every variant keeps the finger rules.
TEST_P(TouchSalesScreen, TheRentalVariantKeepsTheRentalUnderItsNumber)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjr    "));
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    // The number is asked for twice, once to store the rental and once to open it again. Using 101
    // both times makes the second window find what the first one kept.
    std::deque<QString> numbers{QStringLiteral("101"), QStringLiteral("101")};
    s->windows().run = [&](QDialog& d) {
        lay(d);
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message"))) {
            told << m->text();
            d.done(core::Answer::Ok);
            return;
        }
        ASSERT_EQ(d.objectName(), "rentalno");
        typeOnPad(d, QStringLiteral("number"), numbers.front());
        numbers.pop_front();
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    };
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    EXPECT_EQ(button(*s, "checkout")->text(), QStringLiteral("存租借單"));
    EXPECT_FALSE(button(*s, "tables")->isVisible());
    ASSERT_TRUE(s->desk().setCustomer(QStringLiteral("C1")));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn2"));
    auto* grid = s->findChild<QTableView*>(QStringLiteral("xbrowse1"));
    // Two touches on the same tile give two lines of one each, so three touches make three lines
    // and a total of 3 x 60 = 180.
    ASSERT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "1");
    EXPECT_EQ(field(*s, "getkey6"), "180");
    shoot(*s, QStringLiteral("tssales_rental"));
    tap(button(*s, "checkout"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    auto kept = store().scalar(QStringLiteral("SELECT COUNT(*) FROM oi.trentitem WHERE tradeno = '101'"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->toInt(), 3);
    // The grid is empty after storing, so the three lines and the customer's name can come from
    // nowhere but the stored rental.
    tap(button(*s, "openrental"));
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("ctmname"))->text(), QStringLiteral("王小明"));
    // Storing says so once and reopening says nothing.
    EXPECT_EQ(told, (QStringList{QStringLiteral("租借單 101 已存檔")}));
}

TEST_P(TouchSalesScreen, TheEntryVariantFillsItsPanelAndHandsBackTheInput)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobje    "));
    auto s = openSales();
    ASSERT_TRUE(s);
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    // In this variant a touch fills the panel and adds no order line, so the line grid and the
    // check-out button are hidden.
    EXPECT_FALSE(s->findChild<QTableView*>(QStringLiteral("xbrowse1"))->isVisible());
    EXPECT_FALSE(button(*s, "checkout")->isVisible());
    tap(button(*s, "gbtn2"));
    auto* input = s->findChild<QLineEdit*>(QStringLiteral("stextbox4"));
    ASSERT_NE(input, nullptr);
    // The field that takes the customer code in the sales variant holds the goods code here, and
    // getkey6 shows a quantity of 1 instead of a total.
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("fgetkey2"))->text(), "A02");
    EXPECT_EQ(field(*s, "getkey4"), QStringLiteral("拿鐵2"));
    EXPECT_EQ(field(*s, "getkey6"), "1");
    EXPECT_EQ(field(*s, "stextbox5"), QStringLiteral("商品"));
    // The focus must be back in the input field after a touch, or the next code from a keyboard or
    // scanner would go elsewhere.
    EXPECT_TRUE(input->hasFocus());
    shoot(*s, QStringLiteral("tssales_entry"));
    // A code typed into the input field (a keyboard or scanner) fills the panel alike.
    input->setText(QStringLiteral("B3"));
    tap(s->findChild<TouchKeypad*>()->findChild<QPushButton*>(QStringLiteral("key_Enter")));
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("fgetkey2"))->text(), "B3");
    EXPECT_EQ(field(*s, "getkey4"), QStringLiteral("蛋糕3"));
    // Emptied after the code is taken, so that the next one does not run on from it.
    EXPECT_EQ(input->text(), "");
    EXPECT_TRUE(s->desk().host().order.lines.isEmpty());
}

TEST_P(TouchSalesScreen, TheSelectionVariantShowsItsTenSlots)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("gsobj     "));
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.done(core::Answer::Ok);
    };
    // Ten slots for eleven touches: the last one finds them full and is answered with a message
    // instead of pushing out an earlier choice.
    for (int i = 1; i <= 11; ++i)
        tap(button(*s, QStringLiteral("gbtn%1").arg(i)));
    EXPECT_EQ(told, (QStringList{QStringLiteral("選購暫存已滿")}));
    EXPECT_EQ(button(*s, "gtemp10")->text(), QStringLiteral("10. 拿鐵10  ×1"));
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    // Freeing slot 1 moves A02 up into it. The last slot is then empty, so it shows its bare
    // number and is disabled.
    tap(button(*s, "gtemp1"));                     // freed: the others move up
    EXPECT_EQ(button(*s, "gtemp1")->text(), QStringLiteral("1. 拿鐵2  ×1"));
    EXPECT_EQ(button(*s, "gtemp10")->text(), QStringLiteral("10."));
    EXPECT_FALSE(button(*s, "gtemp10")->isEnabled());
    shoot(*s, QStringLiteral("tssales_selection"));
    tap(button(*s, "clearslots"));
    EXPECT_EQ(button(*s, "gtemp1")->text(), QStringLiteral("1."));
}

// The server-connected tile: every tap a new line of one, a goods' parts
// with it, the dealer price of the customer's level.
TEST_P(TouchSalesScreen, TheServerTileAddsANewLineForEveryTap)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjs    "));
    g.settsmark(QStringLiteral("4"), 79, QStringLiteral("1"));
    g.setmark(QString(), 274, QStringLiteral("1"));
    // A01 gets a dealer price of 55, and C1 is put on the level that uses it. A02 has no such
    // price and stays at 60.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.goods SET listprice1 = 55 WHERE goodno = 'A01'")));
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.ctm SET outside = 1 WHERE ctmno = 'C1'")));
    // A02 is given a parts list with two of B1, so one touch on its tile makes two lines: the
    // goods and the attached part.
    add("oi.tsgoods", {{"goodno", "A02"}, {"cobmk", 1}});
    add("oi.bom", {{"prodno", "A02"}});
    add("oi.bitem", {{"prodno", "A02"}, {"line_no", QVariant::fromValue(D("1"))}, {"goodno", "B1"},
                     {"bomqty", QVariant::fromValue(D("2"))}});
    auto s = openSales();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->desk().tileClass(), TileClass::thobjs);
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    ASSERT_TRUE(s->desk().setCustomer(QStringLiteral("C1")));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn2"));
    auto* grid = s->findChild<QTableView*>(QStringLiteral("xbrowse1"));
    ASSERT_EQ(grid->model()->rowCount(), 4);
    auto cell = [&](int row, int col) { return grid->model()->index(row, col).data().toString(); };
    struct Row { const char* name; const char* qty; const char* price; };
    // The two touches on A01 stay separate lines although the goods are the same. The part is
    // listed at price 0, so the total is 55 + 55 + 60 = 170.
    const Row rows[] = {{"拿鐵1", "1", "55"}, {"拿鐵1", "1", "55"}, {"拿鐵2", "1", "60"}, {"[附] 蛋糕1", "2", "0"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(i, 1), QString::fromUtf8(rows[i].name));
        EXPECT_EQ(cell(i, 2), rows[i].qty);
        EXPECT_EQ(cell(i, 3), rows[i].price);
    }
    EXPECT_EQ(field(*s, "stextbox1"), QStringLiteral("拿鐵2"));   // the tapped goods, not its part
    EXPECT_EQ(field(*s, "getkey6"), "170");
    shoot(*s, QStringLiteral("tssales_server"));
}

TEST_P(TouchSalesScreen, TheLoyaltyVariantCountsPoints)
{
    g.settsmark(QStringLiteral("j"), tsj_211_tileclass, QStringLiteral("thobjmp   "));
    // A01 earns 3 points a piece, shown on its tile between name and price. Two touches make 6.
    add("oi.tsgoods", {{"goodno", "A01"}, {"pointtype", 2}, {"pointqty", QVariant::fromValue(D("3"))}});
    auto s = openSales();
    ASSERT_TRUE(s);
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    EXPECT_EQ(button(*s, "gbtn1")->text(), QStringLiteral("拿鐵1\n點數 3\n60"));
    EXPECT_EQ(button(*s, "gbtn2")->text(), QStringLiteral("拿鐵2\n60"));   // no side row: no points
    tap(button(*s, "gbtn1"));
    tap(button(*s, "gbtn1"));
    auto* points = s->findChild<QLabel*>(QStringLiteral("stextbox9"));
    EXPECT_EQ(points->text(), "6");
    shoot(*s, QStringLiteral("tssales_points"));
}

// Tests the button by itself, without store or screen, so it is a plain TEST and needs no engine.
// The two counters show which of its signals went out.
TEST(HoldButton, AHeldPressDoesTheHeldCommandAndNoTap)
{
    HoldButton b(QStringLiteral("x"));
    // The button is never shown, so it gets a size by hand; QTest clicks at the middle of the
    // widget.
    b.resize(80, 80);
    int taps = 0, holds = 0;
    QObject::connect(&b, &QPushButton::clicked, [&] { ++taps; });
    QObject::connect(&b, &HoldButton::held, [&] { ++holds; });
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    QTest::mousePress(&b, Qt::LeftButton);
    QTest::qWait(kHoldMsecs + 150);
    // Letting go after a hold must not count as a tap too, or a held tile would also run its
    // normal command. The tap count therefore stays at 1.
    QTest::mouseRelease(&b, Qt::LeftButton);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(&b, Qt::RightButton);        // no right-click commands
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(holds, 1);
}

// Supplies the parameters that the TEST_P cases of this screen run with. The HoldButton test is
// not parameterised and does not depend on it.
VN_INSTANTIATE_ENGINES(TouchSalesScreen);

} // namespace
