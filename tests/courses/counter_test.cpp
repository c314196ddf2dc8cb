// The front counter and its lists: every search path, the card number and
// validity rules, the unpaid amount, each button's tests and arguments,
// and the lists' selections and messages, on both engines.

#include "coursefixture.h"

#include "courses/counter.h"
#include "courses/counterform.h"
#include "courses/counterlists.h"
#include "courses/courseorder.h"
#include "framework/matchlist.h"
#include "framework/picker.h"
#include "store/cursor.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;
using courses::CounterField;
using courses::FrontCounter;
using store::Decimal;

namespace {

// A window that records how it was opened.
struct Opened {
    // The registered window name, followed by the arguments it was started with.
    QString name;
    QVariantList args;
};

// Stands in for the windows that the counter opens. It writes its name and arguments to the test's
// log and closes at once, so a button press returns without anybody working the window.
class RecordingForm : public framework::StdForms {
public:
    RecordingForm(framework::FormEnv& env, QString name, QList<Opened>& log) : StdForms(env), m_name(std::move(name)), m_log(log) {}

protected:
    void afterStart(const QVariantList& args) override
    {
        m_log.append({m_name, args});
        // Without the release the window would stay open and the press that opened it would wait.
        release();
    }

private:
    QString m_name;
    // A reference to the fixture's list, which therefore has to outlive the form.
    QList<Opened>& m_log;
};

// Fixture with three customers, two orders and recording windows in place of the real ones. The
// tests use either FrontCounter alone, with choosers() answering for the pickers, or the whole
// screen through openCounter().
class CounterTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp. Going on from there
        // would use a store that may not be open.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed working day; the validity dates and the bookings in these tests are chosen
        // around it.
        g()._xtoday = QDate(2026, 3, 10);
        // Validity checking is off and the search by card number on, unless a test changes them.
        g().setmark("4", trade::m4_400_validity, "0");
        g().setmark("4", trade::m4_399_cardno, "1");
        // K1 and K2 both have 明 in their names, so that one character finds two customers, while
        // 小明 finds K1 alone.
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}, {"mobtel", "0911"}, {"addresss", "台北市中山路1號"},
                       {"enddate", QDate(2027, 1, 1)}, {"prepay", 300}, {"pointqty", 12}, {"cardno", "CARD9"}});
        // Telephones and addresses are spread over different columns from one customer to the
        // next, so a search that leaves out a column misses somebody.
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "王大明"}, {"tel2", "07-5555"}, {"addressr", "高雄市50%路"}, {"enddate", QDate(2027, 1, 1)}});
        // K3 has no validity date and no order, and serves as the customer whose lists are empty.
        add("st.ctm", {{"ctmno", "K3"}, {"ctmname", "李小華"}, {"addresss3", "台中市"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美玲"}});
        addCourse("C1", "臉部護理");
        addCourse("C2", "肩頸舒壓");
        // On file but never ordered, which is a different case from a code that does not exist.
        addCourse("C3", "無人買");
        // The orders are written by the program's own routine, so the balance lines exist as in
        // real use. C1 is sold to K1 and K2, C2 to K2 alone.
        auto o1 = courses::writeVisitOrder(store(), g(), {"K1", QDate(2026, 1, 5), {}, {{"C1", Decimal(10), Decimal(100)}}});
        auto o2 = courses::writeVisitOrder(store(), g(), {"K2", QDate(2026, 1, 6), {}, {{"C1", Decimal(5), Decimal(100)}, {"C2", Decimal(2), Decimal(50)}}});
        ASSERT_TRUE(o1) << o1.message().toStdString();
        ASSERT_TRUE(o2) << o2.message().toStdString();
        order1 = *o1;
        order2 = *o2;
        // These are the windows replaced by recorders. The customer's lists, such as unpaylist and
        // bookinglist, are not among them, so the tests get the real ones.
        for (const char* name : {"cosalc", "cooutp", "output", "cashin", "preout", "ctm", "wkregistry", "scbook", "seekctm", "seekcosalc"})
            registry.add(QLatin1String(name), [this, name](framework::FormEnv& e) {
                return std::make_unique<RecordingForm>(e, QLatin1String(name), opened);
            });
    }
    // Replacements for the two pickers. They count the candidates offered and return the choice
    // the test has set. A count of -1 means that the counting failed; 0, where a test has reset
    // it, means that no picker was opened.
    courses::CounterChoosers choosers()
    {
        courses::CounterChoosers c;
        c.customer = [this](const framework::MatchSet& set) {
            auto n = framework::countOf(store(), set);
            listed = n ? *n : -1;
            return customerChoice;
        };
        c.courseLine = [this](const framework::MatchSet& lines) {
            auto n = framework::countOf(store(), lines);
            lineCount = n ? *n : -1;
            return lineChoice;
        };
        return c;
    }
    // Opens the real counter screen. The result is null if the registry gives another type or if
    // the screen refuses to start, for instance for lack of rights.
    std::unique_ptr<courses::CounterForm> openCounter(const QVariantList& args = {courses::kCounterPad, courses::kCounterBar})
    {
        auto made = registry.make(*env, QStringLiteral("counter"));
        auto* f = dynamic_cast<courses::CounterForm*>(made.get());
        if (!f)
            return {};
        // Ownership is given up only after the cast has succeeded; on the early return above, made
        // still deletes the form.
        made.release();
        std::unique_ptr<courses::CounterForm> form(f);
        if (!form->start(args))
            return {};
        return form;
    }
    // A receivable of customer ctmno. Its open amount is tamount less paid less discount, times
    // the rate: 500 - 100 - 0 at rate 1 leaves 400.
    void addDocument(const char* tradeno, const char* ctmno, double tamount, double paid, double discount, double rate = 1)
    {
        add("st.outp", {{"tradeno", tradeno}, {"ctmno", ctmno}, {"tradedate", QDate(2026, 2, 1)}, {"amount", tamount}, {"tamount", tamount},
                        {"moneypay", paid}, {"discount", discount}, {"exrate", rate}, {"salesno", "S1"}});
    }
    QString order1, order2;
    QList<Opened> opened;
    // What the pickers answer. Both start empty, which is the answer of a picker without a choice.
    QString customerChoice, lineChoice;
    int listed = 0, lineCount = 0;
};

} // namespace

TEST_P(CounterTest, EveryKeyFindsTheCustomer)
{
    struct Case {
        CounterField field;
        const char* text;
        const char* current;   // "" : nothing loaded
        // Zero also covers a search with exactly one hit: it loads the customer directly and no
        // list is opened.
        int listed;            // candidates offered to lookctm, 0 when none was opened
        const char* message;
    };
    // The text may stand anywhere in a field, and one search covers several columns: both
    // telephones and the mobile, the invoice and the delivery addresses.
    const Case cases[] = {
        {CounterField::Name, "小明", "K1", 0, nullptr},
        {CounterField::Name, "明", "K2", 2, nullptr},            // several: the list, K2 chosen
        {CounterField::Name, "nobody", "", 0, "S 無此客戶資料"},
        {CounterField::Address, "50%", "K2", 0, nullptr},        // the invoice address, "%" plain
        {CounterField::Address, "台中", "K3", 0, nullptr},       // delivery address 3
        {CounterField::Phone, "5555", "K2", 0, nullptr},         // the second telephone
        {CounterField::Phone, "0911", "K1", 0, nullptr},         // the mobile
        {CounterField::Customer, "K3", "K3", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new counter for each case, so that an empty current() after a failed search really
        // means that nothing was loaded.
        FrontCounter counter(store(), g());
        // The picker would always answer K2. A case that ends with K1 or K3 therefore shows that
        // the picker was not asked.
        customerChoice = "K2";
        listed = 0;
        auto a = counter.leave(c.field, QString::fromUtf8(c.text), choosers());
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(counter.current(), QString::fromUtf8(c.current));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(a->messages.value(0), c.message ? QString::fromUtf8(c.message) : QString());
        // A lookup clears the field it used; a failed one keeps the text.
        EXPECT_EQ(a->text.has_value(), c.message == nullptr);
    }
    // A cancelled list changes nothing and says nothing.
    FrontCounter counter(store(), g());
    ASSERT_TRUE(counter.leave(CounterField::Customer, "K1", choosers()));
    // A cancelled picker answers with blanks, not with an empty string, so the answer has to be
    // trimmed before it is tested.
    customerChoice = QString(10, u' ');
    auto cancelled = counter.leave(CounterField::Name, "明", choosers());
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->messages.isEmpty());
    // K1 was loaded before the cancelled search and must still be there with all his figures.
    EXPECT_EQ(counter.current(), "K1");
    EXPECT_EQ(counter.shown().ctmname, QString::fromUtf8("王小明"));
    EXPECT_EQ(counter.shown().prepay, Decimal(300));
    EXPECT_EQ(counter.shown().points, Decimal(12));
}

// A card number is first exchanged for the customer number and the cursor is held in the field.
// Only leaving the field again, now with the number, loads the customer.
TEST_P(CounterTest, TheCustomerFieldTakesACardNumberOnASecondLeave)
{
    FrontCounter counter(store(), g());
    auto card = counter.leave(CounterField::Customer, "CARD9", choosers());
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->refused);
    // The "?" tells two cases apart: no new text for the field, and an empty text that clears it.
    EXPECT_EQ(card->text.value_or("?"), "K1");
    EXPECT_EQ(counter.current(), "");
    auto again = counter.leave(CounterField::Customer, *card->text, choosers());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->refused);
    EXPECT_EQ(counter.current(), "K1");

    auto none = counter.leave(CounterField::Customer, "NOCARD", choosers());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->refused);
    EXPECT_EQ(none->messages.value(0), QString::fromUtf8("S資料不在檔內"));
    // With card search on, a number that is unknown clears the field; with it off, as tested
    // below, the text stays for correction.
    EXPECT_EQ(none->text.value_or("?"), "");
    EXPECT_EQ(counter.current(), "K1");   // a failed lookup leaves the customer

    // With the mark at "0", CARD9 is taken as a plain customer number, which is not on file.
    g().setmark("4", trade::m4_399_cardno, "0");
    auto plain = counter.leave(CounterField::Customer, "CARD9", choosers());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->refused);
    EXPECT_EQ(plain->messages.value(0), QString::fromUtf8("S此資料不在檔內"));
    EXPECT_FALSE(plain->text.has_value());

    // The picker finds the customer by number or card, or takes the text itself.
    ASSERT_TRUE(counter.picked(CounterField::Customer, "CARD9", choosers()));
    EXPECT_EQ(counter.current(), "K1");
    ASSERT_TRUE(counter.picked(CounterField::Customer, "GONE", choosers()));
    // A number that is not on file is accepted from the picker as it stands. Name and points are
    // then empty, so nothing of K1 remains on show.
    EXPECT_EQ(counter.current(), "GONE");
    EXPECT_EQ(counter.shown().ctmname, "");
    EXPECT_EQ(counter.shown().points, Decimal(0));
}

// Orders and courses are roads to a customer: the order number gives its own customer, the course
// gives the customer of a line that sold it.
TEST_P(CounterTest, OrdersAndCoursesLeadToTheirCustomer)
{
    FrontCounter counter(store(), g());
    auto unknown = counter.leave(CounterField::Order, "NOORDER", choosers());
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->refused);
    EXPECT_EQ(unknown->messages.value(0), QString::fromUtf8("W此資料不在檔內"));

    ASSERT_TRUE(counter.leave(CounterField::Order, order2, choosers()));
    EXPECT_EQ(counter.current(), "K2");

    // An order without a customer, and one whose customer is gone.
    ASSERT_TRUE(store().run("UPDATE oi.cosalc SET ctmno = '' WHERE salcno = '" + order2 + "'"));
    auto blank = counter.picked(CounterField::Order, order2, choosers());
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->messages.value(0), QString::fromUtf8("S 此單據無客戶代號"));
    EXPECT_EQ(blank->text.value_or("?"), "");
    // K9 has no customer row. He is loaded all the same, without a name, and his unpaid amount is
    // still added up from the documents: 500 - 100 = 400.
    ASSERT_TRUE(store().run("UPDATE oi.cosalc SET ctmno = 'K9' WHERE salcno = '" + order2 + "'"));
    addDocument("T9", "K9", 500, 100, 0);
    ASSERT_TRUE(counter.picked(CounterField::Order, order2, choosers()));
    EXPECT_EQ(counter.current(), "K9");
    EXPECT_EQ(counter.shown().ctmname, "");
    EXPECT_EQ(counter.shown().unpaid, Decimal(400));

    // Courses: closed and used-up lines count; several go to the list.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET clsmark = 1, shipqty = tradeqty"));
    lineChoice = "K1";
    auto several = counter.leave(CounterField::Course, "C1", choosers());
    ASSERT_TRUE(several) << several.message().toStdString();
    // The two sales of C1, one to K1 and one to K2.
    EXPECT_EQ(lineCount, 2);
    EXPECT_EQ(counter.current(), "K1");
    // Reset so that the 0 below proves that no list was opened for the single line of C2.
    lineCount = 0;
    ASSERT_TRUE(counter.leave(CounterField::Course, "C2", choosers()));
    EXPECT_EQ(lineCount, 0);
    EXPECT_EQ(counter.current(), "K2");   // the balance line's own customer
    // An empty choice is treated as a line without a customer and brings the same message as an
    // order without one.
    lineChoice = "";
    auto cancelled = counter.leave(CounterField::Course, "C1", choosers());
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->messages.value(0), QString::fromUtf8("S 此單據無客戶代號"));
    auto unsold = counter.leave(CounterField::Course, "C3", choosers());
    ASSERT_TRUE(unsold);
    EXPECT_EQ(unsold->messages.value(0), QString::fromUtf8("S 訂單資料內無此療程代號"));
    // A code that is no course at all is refused and holds the cursor, other than C3 above, which
    // exists but was never sold.
    auto notCourse = counter.leave(CounterField::Course, "C404", choosers());
    ASSERT_TRUE(notCourse);
    EXPECT_TRUE(notCourse->refused);
}

// The mark has three settings: "0" checks nothing, "1" warns, and "2" warns and sends the cursor
// back to the customer field.
TEST_P(CounterTest, TheValidityCheckWarnsOrStopsButNotAfterAPicker)
{
    // An empty date counts as expired.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET enddate = '' WHERE ctmno = 'K3'"));
    // The day before the working day of 2026-03-10, so the validity has just run out.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET enddate = '2026-03-09' WHERE ctmno = 'K1'"));
    struct Case {
        const char* mode;
        const char* ctmno;
        bool warned, stopped;
    };
    for (const Case c : {Case{"0", "K1", false, false}, Case{"1", "K1", true, false}, Case{"1", "K3", true, false},
                         Case{"2", "K3", true, true}, Case{"2", "K2", false, false}}) {
        SCOPED_TRACE(std::string(c.mode) + c.ctmno);
        g().setmark("4", trade::m4_400_validity, c.mode);
        FrontCounter counter(store(), g());
        auto a = counter.leave(CounterField::Customer, c.ctmno, choosers());
        ASSERT_TRUE(a);
        EXPECT_EQ(!a->messages.isEmpty(), c.warned);
        // Being stopped is reported through focusCustomer; the message alone does not say whether
        // the user may go on.
        EXPECT_EQ(a->focusCustomer, c.stopped);
        // Stopped: the text stays, the customer is shown all the same.
        EXPECT_EQ(a->text.has_value(), !c.stopped);
        EXPECT_EQ(counter.current(), c.ctmno);
        // The same customer and the same setting, this time through the picker: no message appears
        // even in mode "2".
        auto picked = counter.picked(CounterField::Customer, c.ctmno, choosers());
        ASSERT_TRUE(picked);
        EXPECT_TRUE(picked->messages.isEmpty());
    }
}

// The amount is the sum of what is open on the documents, in home currency, less the unsettled
// returns.
TEST_P(CounterTest, TheUnpaidAmountIsTheOpenBalanceOfTheReceivables)
{
    addDocument("T1", "K1", 1000, 800, 200);   // settled with a discount: nothing open
    addDocument("T2", "K1", 500, 100, 0);      // 400 open
    addDocument("T3", "K1", 100, 0, 0, 30);    // foreign: 100 at 30
    // A return with paymark 1 reduces the amount; the one below with paymark 2 does not count.
    add("st.outback", {{"tradeno", "B1"}, {"ctmno", "K1"}, {"tamount", 50}, {"paymark", 1}, {"exrate", 1}});
    add("st.outback", {{"tradeno", "B2"}, {"ctmno", "K1"}, {"tamount", 70}, {"paymark", 2}, {"exrate", 1}});
    FrontCounter counter(store(), g());
    ASSERT_TRUE(counter.leave(CounterField::Customer, "K1", choosers()));
    // T1 gives 1000 - 800 - 200 = 0, T2 gives 400, T3 gives 100 x 30 = 3000, and B1 takes 50 away:
    // 3350 in all.
    EXPECT_EQ(counter.shown().unpaid, Decimal(400 + 3000 - 50));
    // The same customer by his order gives the same amount.
    FrontCounter byOrder(store(), g());
    ASSERT_TRUE(byOrder.leave(CounterField::Order, order1, choosers()));
    EXPECT_EQ(byOrder.shown().unpaid, counter.shown().unpaid);
    // More returns than open documents: negative.
    add("st.outback", {{"tradeno", "B3"}, {"ctmno", "K3"}, {"tamount", 90}, {"paymark", 1}, {"exrate", 1}});
    ASSERT_TRUE(counter.leave(CounterField::Customer, "K3", choosers()));
    // K3 has no document, so his return of 90 alone makes the amount negative; it is not held at
    // zero.
    EXPECT_EQ(counter.shown().unpaid, Decimal(-90));
}

// The tests are done by counterRefusal without a screen; an empty answer means that the window may
// open. The order of the tests matters, because just the first refusal is told.
TEST_P(CounterTest, EachButtonTestsCustomerSwitchAndRightThenOpensItsWindow)
{
    using courses::counterButton;
    using courses::counterRefusal;
    // The three add-ons are switched on first, so that the loop sees no refusal but the one for
    // the missing customer.
    g().setmark("5", courses::m5_147_prepay, "1");
    g().setmark("5", courses::m5_152_booking, "1");
    g().setmark("5", courses::m5_95_pending, "1");
    struct Case {
        const char* button;
        // The wording differs between the buttons, so the text is compared and not just the fact
        // of a refusal.
        const char* blank;      // the message without a customer; nullptr: opens without one
    };
    for (const Case c : {Case{"cosalcbtn", "S 客戶代號不可為空白"}, Case{"cooutpbtn", "S 客戶代號不可為空白"}, Case{"outputbtn", "S 客戶代號不可為空白"},
                         Case{"cashinbtn", "S 客戶代號不可為空白"}, Case{"preoutbtn", "S 客戶代號不可為空白"}, Case{"ctmbtn", "S 客戶編號不可為空白"},
                         Case{"unpaybtn", "S 客戶代號未輸入"}, Case{"cosalcctmbtn", "S 客戶編號不可為空白"}, Case{"cashinlistbtn", "S 客戶編號不可為空白"},
                         Case{"bookingbtn", nullptr}, Case{"todobtn", nullptr}}) {
        SCOPED_TRACE(c.button);
        const courses::CounterButton* b = counterButton(QLatin1String(c.button));
        ASSERT_TRUE(b);
        EXPECT_EQ(counterRefusal(g(), *b, {}), c.blank ? QString::fromUtf8(c.blank) : QString());
        EXPECT_EQ(counterRefusal(g(), *b, "K1"), "");
    }
    // Switches off: the add-on is named; the prepayment tests it before the customer.
    g().setmark("5", courses::m5_147_prepay, "0");
    g().setmark("5", courses::m5_152_booking, "0");
    g().setmark("5", courses::m5_95_pending, "0");
    // Switch off and customer blank at once: the message names the add-on, so the switch is tested
    // first for this button.
    EXPECT_EQ(counterRefusal(g(), *counterButton("preoutbtn"), {}), QString::fromUtf8("S 請選購或啟動預收精靈"));
    EXPECT_EQ(counterRefusal(g(), *counterButton("bookingbtn"), "K1"), QString::fromUtf8("S 請選購或啟動預約精靈"));
    EXPECT_EQ(counterRefusal(g(), *counterButton("todobtn"), "K1"), QString::fromUtf8("S 請選購或啟動待辦精靈"));
    // Passwords on: each button needs the right of the function it opens.
    rights({{1, 4, "1111111111"}, {5, 7, "0111111111"}});
    EXPECT_EQ(counterRefusal(g(), *counterButton("cooutpbtn"), "K1"), "");
    EXPECT_EQ(counterRefusal(g(), *counterButton("cashinbtn"), "K1"), QString::fromUtf8("S 使用權限不足,不可使用此功能"));
    EXPECT_EQ(counterRefusal(g(), *counterButton("cashinlistbtn"), "K1"), QString::fromUtf8("S 使用權限不足,不可使用此功能"));
    EXPECT_EQ(counterRefusal(g(), *counterButton("cosalcbtn"), "K1"), QString::fromUtf8("S 使用權限不足,不可使用此功能"));
    EXPECT_EQ(counterRefusal(g(), *counterButton("ctmbtn"), "K1"), QString::fromUtf8("S 使用權限不足,不可使用此功能"));
    // The blank customer is told before the right.
    EXPECT_EQ(counterRefusal(g(), *counterButton("cashinbtn"), {}), QString::fromUtf8("S 客戶代號不可為空白"));
}

// The whole screen: texts, the arguments passed to the windows, what is read again after a window
// closes, and which loss of focus starts a search.
TEST_P(CounterTest, TheScreenOpensFormsForItsCustomerAndReadsThePointsAgain)
{
    auto f = openCounter();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("櫃檯作業"));
    EXPECT_EQ(f->button("cosalcctmbtn")->text(), QString::fromUtf8("療程餘額"));
    EXPECT_EQ(f->shown("today")->text(), "2026.03.10");
    messages.clear();
    // No customer is loaded yet, so the press must end with the message and the log of opened
    // windows must stay empty.
    f->press("cooutpbtn");
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 客戶代號不可為空白"));
    EXPECT_TRUE(opened.isEmpty());

    f->search(CounterField::Customer)->setText("K1");
    ASSERT_TRUE(f->leave(CounterField::Customer));
    EXPECT_EQ(f->search(CounterField::Customer)->text(), "");
    EXPECT_EQ(f->shown("ctmno")->text(), "K1");
    EXPECT_EQ(f->shown("ctmname")->text(), QString::fromUtf8("王小明"));
    EXPECT_EQ(f->shown("points")->text().trimmed(), "12");

    // A form that changed the points: they show anew, the unpaid amount not.
    addDocument("T2", "K1", 500, 100, 0);
    ASSERT_TRUE(store().run("UPDATE st.ctm SET pointqty = 20 WHERE ctmno = 'K1'"));
    f->press("cooutpbtn");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].name, "cooutp");
    // The first two numbers are those of the opened function, the same pair under which its right
    // is looked up; the customer on show follows.
    EXPECT_EQ(opened[0].args, (QVariantList{1, 4, "K1"}));
    EXPECT_EQ(f->shown("points")->text().trimmed(), "20");
    // T2 has left 400 open by now, but the 0 from the time of loading is still shown.
    EXPECT_EQ(f->shown("unpaid")->text().trimmed(), "0");
    ASSERT_TRUE(store().run("UPDATE st.ctm SET pointqty = 30 WHERE ctmno = 'K1'"));
    f->press("cashinbtn");
    EXPECT_EQ(opened.value(1).args, (QVariantList{5, 7, "K1"}));
    // After cashin the points are not read again, so the 20 stays although 30 is stored. The
    // refresh belongs to certain buttons.
    EXPECT_EQ(f->shown("points")->text().trimmed(), "20");
    f->press("ctmbtn");
    EXPECT_EQ(opened.value(2).args, (QVariantList{6, 1, "K1"}));

    // Leaving a field searches; another window taking the focus does not.
    f->search(CounterField::Name)->setText("nobody");
    messages.clear();
    // The focus goes to another window, for instance to a message box. If that started a search
    // too, its message would take the focus again and set off the next one.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(f->search(CounterField::Name), &away);
    EXPECT_TRUE(messages.shown().isEmpty());
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(f->search(CounterField::Name), &left);
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 無此客戶資料"));
    // The failed search by name leaves the loaded customer on the screen.
    EXPECT_EQ(f->shown("ctmno")->text(), "K1");

    // The order picker loads at once, with no validity check.
    g().setmark("4", trade::m4_400_validity, "1");
    // K2 has no valid date while mode "1" warns, so leaving the customer field with his number
    // would bring a message. The order picker must bring none.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET enddate = '' WHERE ctmno = 'K2'"));
    // Takes the place of the recorder registered in SetUp under this name. pkeyvalue carries the
    // chosen order back to the counter.
    registry.add(QStringLiteral("seekcosalc"), [this](framework::FormEnv& e) {
        auto r = std::make_unique<RecordingForm>(e, QStringLiteral("seekcosalc"), opened);
        r->pkeyvalue = order2;
        return r;
    });
    messages.clear();
    f->pick(CounterField::Order);
    EXPECT_EQ(f->shown("ctmno")->text(), "K2");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();

    // Pictures are made only if the environment variable names a folder; otherwise the test shows
    // no window here.
    if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
        f->resize(1366, 768);
        f->show();
        f->grab().save(shots + QStringLiteral("/counter.png"));
    }
    f->release();

    // Passwords on without a rights row for the counter: denied.
    rights({});
    EXPECT_FALSE(openCounter());
}

// The trade's own word has to appear in the field label, in the button and in the message.
TEST_P(CounterTest, TheCourseFieldAndItsMessageSayTheIndustrysWord)
{
    for (const char* word : {"療程", "課程", "服務"}) {
        SCOPED_TRACE(word);
        // Set before the screen opens, because the captions are already checked right after the
        // start.
        g()._xglname = QString::fromUtf8(word);
        auto f = openCounter();
        ASSERT_TRUE(f);
        QStringList labels;
        for (const QLabel* l : f->findChildren<QLabel*>())
            labels << l->text();
        EXPECT_TRUE(labels.contains(QString::fromUtf8(word) + QString::fromUtf8("代號"))) << labels.join(u'|').toStdString();
        EXPECT_EQ(f->button("cosalcctmbtn")->text(), QString::fromUtf8(word) + QString::fromUtf8("餘額"));
        // A course no order holds.
        messages.clear();
        // C3 is a real course without an order, which leads to the message that contains the trade
        // word.
        f->search(CounterField::Course)->setText("C3");
        f->leave(CounterField::Course);
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 訂單資料內無此") + QString::fromUtf8(word) + QString::fromUtf8("代號"));
        f->release();
    }
}

// First the queries behind the lists, then the list windows themselves, then the picker of order
// lines. The later parts rely on rows added by the earlier ones.
TEST_P(CounterTest, TheListsShowTheirRowsOrSayThereAreNone)
{
    addDocument("T1", "K1", 1000, 800, 200);
    addDocument("T2", "K1", 500, 100, 0);
    addDocument("T3", "K1", 100, 150, 0);   // overpaid stays
    // Settled to the cent: the engine's arithmetic leaves a residue that is no open amount.
    addDocument("T4", "K1", 1.1, 1.0, 0.1);
    addDocument("T5", "K1", 100.07, 100.06, 0.01);
    auto unpaid = courses::unpaidDocuments(store(), "K1");
    ASSERT_TRUE(unpaid);
    // T2 and T3 are left; T1, T4 and T5 are settled.
    ASSERT_EQ(unpaid->size(), 2);
    EXPECT_EQ(unpaid->at(0).tradeno, "T2");
    EXPECT_EQ(unpaid->at(0).open, Decimal(400));
    EXPECT_EQ(unpaid->at(0).salesname, QString::fromUtf8("陳美玲"));
    // T3 was overpaid, 100 - 150 = -50, and stays in the list with its sign.
    EXPECT_EQ(unpaid->at(1).open, Decimal(-50));
    auto none = courses::unpaidDocuments(store(), "K3");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());

    // Balances: closed rows out, used-up ones in.
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET clsmark = 1 WHERE cono = 'C2'"));
    ASSERT_TRUE(store().run("UPDATE oi.cositem2 SET shipqty = tradeqty WHERE cono = 'C1' AND ctmno = 'K2'"));
    auto lines = courses::openBalanceLines(store(), "K2", g()._xtoday);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1);
    EXPECT_EQ(lines->at(0).remaining, Decimal(0));
    // The date of the order that brought the balance, not the date passed in.
    EXPECT_EQ(lines->at(0).datadate, QDate(2026, 1, 6));
    EXPECT_EQ(lines->at(0).unit, QString::fromUtf8("次"));

    // Payments: the document's open amount as it stands now.
    add("st.cashin", {{"cashino", "R1"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 2, 3)}, {"curtype", "NTD"}, {"exrate", 1}});
    add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "T2"}, {"tpay", 100}});
    add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "T5"}, {"tpay", 100.06}});
    auto paid = courses::paymentRecord(store(), "K1");
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 2);
    for (const courses::PaymentRow& r : *paid) {
        SCOPED_TRACE(r.tradeno.toStdString());
        EXPECT_EQ(r.tamount, Decimal(r.tradeno == u"T2" ? "500" : "100.07"));
        // For T2 this is 500 - 100 = 400: the 100 is already in the document's paid amount and the
        // receipt line is not deducted again. T5 comes to exactly 0 after rounding.
        EXPECT_EQ(r.open, Decimal(r.tradeno == u"T2" ? 400 : 0));
        EXPECT_EQ(r.tpay, Decimal(r.tradeno == u"T2" ? "100" : "100.06"));
    }

    // Bookings by range, customer and staff.
    add("oi.scbook", {{"tradeno", "B1"}, {"ctmno", "K1"}, {"ssalesno", "S1"}, {"cono", "C1"}, {"bdatadate", QDate(2026, 3, 10)}, {"ttime", "10:00"}});
    add("oi.scbook", {{"tradeno", "B2"}, {"ctmno", "K2"}, {"ssalesno", "S2"}, {"cono", "C1"}, {"bdatadate", QDate(2026, 3, 10)}, {"ttime", "09:00"}});
    add("oi.scbook", {{"tradeno", "B3"}, {"ctmno", "K1"}, {"ssalesno", "S1"}, {"cono", "C2"}, {"bdatadate", QDate(2026, 3, 12)}});
    struct Case {
        const char* ctmno;
        const char* salesno;
        QDate to;
        QStringList numbers;
    };
    const QDate day(2026, 3, 10);
    // An empty customer or staff number sets no limit. The range includes its last day, and the
    // first day is the same in all cases.
    for (const Case& c : {Case{"", "", day, {"B2", "B1"}}, Case{"K1", "", day, {"B1"}}, Case{"", "S2", day, {"B2"}},
                          Case{"K1", "", QDate(2026, 3, 31), {"B1", "B3"}}, Case{"K3", "", day, {}}}) {
        auto found = courses::bookings(store(), {QLatin1String(c.ctmno), QLatin1String(c.salesno), day, c.to});
        ASSERT_TRUE(found);
        QStringList numbers;
        for (const courses::BookingRow& r : *found)
            numbers << r.tradeno;
        EXPECT_EQ(numbers, c.numbers) << c.ctmno << c.salesno;
    }

    // The windows: no balances or payments says so and does not open.
    for (const char* list : {"cosalcctmlist", "cashinlist"}) {
        SCOPED_TRACE(list);
        messages.clear();
        bool started = false;
        registry.openModal(*env, QLatin1String(list), {"K3"}, &started);
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 查無資料"));
    }
    // openModal does not return before the window closes, so the checks on the open window are
    // handed over beforehand as a function.
    drive = [](framework::StdForms& w) {
        auto* l = dynamic_cast<courses::CounterList*>(&w);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->list()->rowCount(), 2);
        EXPECT_EQ(l->customerName()->text(), QString::fromUtf8("王小明"));
        // The move buttons are addressed by their captions: to the last row, index 1, then one row
        // back to 0.
        l->move(QString::fromUtf8("最後"));
        EXPECT_EQ(l->currentRow(), 1);
        l->move(QString::fromUtf8("上筆"));
        EXPECT_EQ(l->currentRow(), 0);
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
            w.resize(1366, 768);
            w.show();
            w.grab().save(shots + QStringLiteral("/unpaylist.png"));
        }
    };
    messages.clear();
    registry.openModal(*env, QStringLiteral("unpaylist"), {"K1"});
    EXPECT_TRUE(messages.shown().isEmpty());
    // The booking list of a customer without bookings that day: the message, then the window.
    drive = [this](framework::StdForms& w) {
        auto* l = dynamic_cast<courses::BookingList*>(&w);
        ASSERT_TRUE(l);
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 查無資料"));
        EXPECT_EQ(l->list()->rowCount(), 0);
        // Without a customer the day's bookings of both K1 and K2 appear.
        l->customer()->setText("");
        EXPECT_TRUE(l->query());
        EXPECT_EQ(l->list()->rowCount(), 2);
        l->staff()->setText("NOBODY");
        messages.clear();
        // An unknown staff number is refused when the field is left. It is cleared again before
        // the next query.
        EXPECT_FALSE(l->staffLeft());
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W此資料不在檔內"));
        l->staff()->setText("");
        // Choosing a day runs the query at once; on the 12th there is only B3.
        l->dayPicked(QDate(2026, 3, 12));
        EXPECT_EQ(l->list()->rowCount(), 1);
        messages.clear();
        // A new booking from here needs a customer, so the first try is refused and the second,
        // with K1, opens the window.
        l->newBooking();
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 客戶代號不可為空白"));
        l->customer()->setText("K1");
        l->newBooking();
        ASSERT_FALSE(opened.isEmpty());
        EXPECT_EQ(opened.last().args, (QVariantList{11, 20, "K1"}));
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
            w.resize(1366, 768);
            w.show();
            w.grab().save(shots + QStringLiteral("/bookinglist.png"));
        }
    };
    messages.clear();
    registry.openModal(*env, QStringLiteral("bookinglist"), {"K3"});

    // The order-line picker answers the chosen line's customer, blank when cancelled.
    auto f = openCounter();
    ASSERT_TRUE(f);
    const framework::MatchSet candidates = courses::courseLineMatches("C1");
    drive = [](framework::StdForms& w) {
        auto* l = dynamic_cast<courses::LookCositem2*>(&w);
        ASSERT_TRUE(l);
        ASSERT_TRUE(l->list());
        // One line of K1 and one of K2. The latter was used up further above and is still offered.
        EXPECT_EQ(l->list()->reccount(), 2);
        // This row belongs to K2, whose number is the answer expected below.
        l->grid()->pick(1);
    };
    EXPECT_EQ(framework::openMatchList(*f, QStringLiteral("lookcositem2"), candidates).toString(), "K2");
    // Cancelling gives an empty answer, which FrontCounter treats as a line without a customer.
    drive = [](framework::StdForms& w) { static_cast<courses::LookCositem2&>(w).grid()->cancel(); };
    EXPECT_EQ(framework::openMatchList(*f, QStringLiteral("lookcositem2"), candidates).toString(), "");
    f->release();
}

// Runs the counter tests once for each engine; without it they would only be defined.
VN_INSTANTIATE_ENGINES(CounterTest);
