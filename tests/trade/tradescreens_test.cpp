// The trade screens: registered under their functions, opened offscreen on
// an empty and a filled store, refused without rights, cost columns by the
// cost right, buttons of other areas' screens disabled until a screen has
// their name, a customer passed in starting a new document only with the
// add right, and the query window and toolbar driving the engine.

#include "trade/tradescreens.h"

#include "core/changelog.h"
#include "core/settingpositions.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/xbrowse.h"
#include "framework/registry.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/screenfixture.h"
#include "trade/documentqueryforms.h"
#include "trade/tradeform.h"
#include "trade/newctm.h"
#include "trade/quantitycalculator.h"
#include "core/cp950.h"
#include "trade/remarkdialog.h"
#include "trade/valuedialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include <map>

namespace vn::trade {
namespace {

// Fixture for the screen tests. Every test gets its own settings, registry and store with the st
// database attached, and opens screens through open(). Modal windows never wait for a user: the
// environment hands each one to drive, which a test sets before the call that opens the window.
// Tests then compare the form's cursors, the answer text or the stored rows.
class TradeScreens : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before store() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // A fixed day keeps the results independent of the day the tests run; S1 and Q1 from
        // fill() carry the same date.
        g._xtoday = QDate(2026, 12, 1);
        g.setmark("", core::m241_outpmode, "1");
        g.setmark("", core::m247_quotmode, "1");
        g.setmark("", framework::m113_nocontinue, "1");
        g.setmark("", m271_saleprice, "0");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The environment holds only a pointer, so screens registered later, even in the middle of
        // a test, are found through it as well.
        env->registry = &registry;
        // drive is looked up at each call, not when the environment is built, so a test can swap
        // it between two windows. With no drive set, the call returns at once and the window is
        // left as if nobody had touched it.
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
        registerScreens(registry);
    }
    // Adds one customer, one article at list price 100, one sales document S1 with a single line,
    // and quotation Q1 without any line. S1's line carries no price, and tests that need a
    // quotation line add it themselves.
    void fill()
    {
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        add("st.goods", {{"goodno", "A"}, {"listprice", 100}, {"quantity", 10}});
        add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}});
        add("st.opitem", {{"tradeno", "S1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 1}});
        add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 12, 1)}});
    }
    // Makes a screen by name and starts it with the given arguments, the first two being the pad
    // and bar of the function it is called from. A refused screen still returns a form, so callers
    // have to check started as well as the pointer.
    std::unique_ptr<TradeForm> open(const char* name, const QVariantList& args = {3, 2})
    {
        auto made = registry.make(*env, QString::fromLatin1(name));
        auto* form = dynamic_cast<TradeForm*>(made.get());
        EXPECT_NE(form, nullptr) << name;
        if (!form)
            return nullptr;
        // Ownership moves only after the cast has succeeded. On the early return above, made still
        // owns the object and frees it.
        made.release();
        std::unique_ptr<TradeForm> f(form);
        started = f->start(args);
        return f;
    }
    // Turns passwords on and takes rights from the user table. A null right writes no row at all,
    // which is different from a row that denies things. Rows written by an earlier call stay, so a
    // test of the missing row has to come before any call with a right.
    void withUserTable(const QString& right, int costmark)
    {
        g.setmark("", core::m40_password, "1");
        g.rightsMode = core::Globals::RightsMode::UserTable;
        g._xcostmark = costmark;
        if (!right.isNull()) {
            g.setUr(3, 1, right);
            g.setUr(3, 2, right);
        }
    }

    // The environment below is built on these settings, the registry and the desktop. It is
    // declared after them and is therefore destroyed before them.
    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    // Plays the user at a modal window: it types, presses and closes. Lambdas that capture a
    // test's locals by reference are valid only while that test's body runs.
    std::function<void(framework::StdForms&)> drive;
    // What start() returned for the screen opened last; each open() overwrites it.
    bool started = false;
};

TEST_P(TradeScreens, RegisteredUnderTheirFunctionsAndOpenOnEmptyAndFilledStores)
{
    // The same pad and bar numbers are used as start arguments by open() and as the rights rows
    // written by withUserTable().
    for (const auto& [name, pad, bar] : {std::tuple{"output", 3, 2}, {"output1", 3, 2}, {"quot", 3, 1}}) {
        const auto* e = registry.entry(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, pad);
        EXPECT_EQ(e->function->bar, bar);
    }
    for (const char* name : {"seekoutp", "seekquot", "outpsfmt", "quosfmt", "lookoutp", "lookoutp1", "lookquot"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    // The empty pass must come first, because fill() adds to the same store and nothing removes
    // the rows again.
    for (bool filled : {false, true}) {
        if (filled)
            fill();
        for (const char* name : {"output", "output1", "quot"}) {
            SCOPED_TRACE(std::string(name) + (filled ? " filled" : " empty"));
            auto f = open(name);
            ASSERT_TRUE(f);
            EXPECT_TRUE(started);
            EXPECT_EQ(f->document().header().reccount(), filled ? 1 : 0);
            // The quotation is left out because fill() gives Q1 no lines.
            if (filled && QString::fromLatin1(name) != u"quot") {
                EXPECT_EQ(f->document().lines().reccount(), 1);
            }
            f->release();
        }
    }
}

// Checks the refusal first and then the grid's column count for each screen with and without the
// cost right. The form is opened anew for every case, after the right has been set.
TEST_P(TradeScreens, RightsAndCostColumns)
{
    // Passwords on and no rights row: refused.
    withUserTable(QString(), 1);
    auto denied = open("output");
    EXPECT_FALSE(started);
    struct Case {
        const char* form;
        int costmark;
        int columns;
    };
    withUserTable(QStringLiteral("1111111111"), 1);
    // Without the cost right the sales and quotation grids lose two columns but output1 only one,
    // so the count is checked as well as the cost column itself. For the quotation the two are the
    // cost and the profit.
    for (const Case& c : {Case{"output", 1, 10}, {"output", 0, 8}, {"output1", 1, 10}, {"output1", 0, 9}, {"quot", 1, 9}, {"quot", 0, 7}}) {
        SCOPED_TRACE(std::string(c.form) + " costmark " + std::to_string(c.costmark));
        g._xcostmark = c.costmark;
        auto f = open(c.form);
        ASSERT_TRUE(f && started);
        EXPECT_EQ(f->gridFields().size(), c.columns);
        EXPECT_EQ(f->gridFields().contains("cost"), c.costmark == 1);
        f->release();
    }
    // Main 272 "0" hides costs for everyone.
    g.setmark("", m272_costcols, "0");
    // The user holds the cost right here, which gave 10 columns above. Getting 8 shows that the
    // setting overrides the right.
    g._xcostmark = 1;
    auto f = open("output");
    ASSERT_TRUE(f && started);
    EXPECT_EQ(f->gridFields().size(), 8);
    f->release();
}

// The quotation's header captions and grid captions, as the system words them.
TEST_P(TradeScreens, QuotationCaptions)
{
    g._xcostmark = 1;
    auto f = open("quot", {3, 1});
    ASSERT_TRUE(f && started);
    struct Caption { const char* field; const char* caption; };
    for (const Caption& c : {Caption{"quotno", "報價單號"}, {"datadate", "報價日期"}, {"ctmno", "客戶代號"}, {"salesno", "業務代號"},
                             {"vaidity", "有效日期"}, {"payment", "付款方式"}, {"amount", "報價小計"}, {"tax", "稅額"},
                             {"tamount", "合計"}, {"totcost", "成本小計"}, {"totprofit", "毛    利"}, {"prate", "毛 利 率"}}) {
        SCOPED_TRACE(c.field);
        QWidget* w = f->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(w, nullptr);
        QLabel* label = nullptr;
        // The two field classes are tried in turn for their label. A widget of neither kind leaves
        // the pointer null and fails the assertion below, so a field whose class changes is not
        // passed over.
        if (auto* key = qobject_cast<framework::GetKey*>(w))
            label = key->label1();
        else if (auto* lookup = qobject_cast<framework::FGetKey*>(w))
            label = lookup->label1();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
    }
    const QStringList fields = f->gridFields();
    const std::map<QString, QString> columns{{"line_no", "項次"}, {"goodno", "貨品代號"}, {"goodname", "貨  品  名  稱"}, {"unit", "單位"},
                                             {"tradeqty", "數      量"}, {"saleprice", "單      價"}, {"lineamount", "總      價"},
                                             {"cost", "單位成本"}, {"profit", "單位毛利"}};
    // Every column the grid shows, the computed name and total among them.
    QStringList expected, shown;
    for (const QString& field : fields) {
        // The assertion stops the test with the field's name; without it, at() would throw on an
        // unknown column.
        ASSERT_TRUE(columns.count(field)) << field.toStdString();
        expected.append(columns.at(field));
    }
    // The captions come from the grid's own model, not from the field list. Both lists are sorted
    // but duplicates are kept, so a missing, extra or doubled column still makes them differ.
    QTableView* view = f->xbrowse()->grid1();
    for (int v = 0; v < view->model()->columnCount(); ++v)
        shown.append(view->model()->headerData(view->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString());
    // Which columns carry which caption; their order is the layout's business.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
    f->release();
}

// The third start argument is the customer code. In pcondflag, 1 stands for a new document being
// entered and 2 for browsing, the state a save also returns to.
TEST_P(TradeScreens, ACustomerPassedInStartsANewDocumentOnlyWithTheAddRight)
{
    fill();
    auto f = open("output", {1, 2, QStringLiteral("C1")});
    ASSERT_TRUE(f && started);
    EXPECT_EQ(f->pcondflag, 1);
    EXPECT_EQ(f->document().header().value("ctmno").toString().trimmed(), "C1");
    EXPECT_EQ(f->cCtmtemp, "C1");
    f->release();
    // The screen's own function decides, not the customer form's entry.
    withUserTable(QStringLiteral("1011111111"), 1);
    // The second position of a rights text is the add right. The output screen's own row has 0
    // there, while the calling function 1, 2 gets every right. If the screen looked at the
    // caller's row, it would start a new document and pcondflag would be 1.
    g.setUr(1, 2, QStringLiteral("1111111111"));
    auto browsing = open("output", {1, 2, QStringLiteral("C1")});
    ASSERT_TRUE(browsing && started);
    EXPECT_EQ(browsing->pcondflag, 2);
    browsing->release();
}

TEST_P(TradeScreens, OtherAreasButtonsFollowTheRegistry)
{
    {
        // This form is closed before any name is added, and the second half opens a fresh one, so
        // each half sees the registry as it stood when its screen was opened.
        auto f = open("output");
        ASSERT_TRUE(f && started);
        for (const char* b : {"labelbtn", "addrbtn"})
            EXPECT_FALSE(f->button(QString::fromLatin1(b))->isEnabled()) << b;
        for (const char* b : {"discbtn", "ctmquery", "batchbtn"})   // this area's own dialogs
            EXPECT_TRUE(f->button(QString::fromLatin1(b))->isEnabled()) << b;
        f->release();
    }
    for (const char* name : {"outpcsfmt", "plabelg2", "getaddr"})
        registry.add(QString::fromLatin1(name), [](framework::FormEnv& e) { return std::make_unique<test::AnsweringForm>(e, QStringLiteral("C1")); });
    // The answer is "Y" followed by eight positions with two decimals, a rate of 90. A line priced
    // 200 therefore becomes 200 × 90 % = 180.
    registry.add(QStringLiteral("getdiscrate"), [](framework::FormEnv& e) { return std::make_unique<test::AnsweringForm>(e, QStringLiteral("Y   90.00")); });
    fill();
    auto f = open("output");
    ASSERT_TRUE(f && started);
    for (const char* b : {"ctmquery", "batchbtn", "labelbtn", "addrbtn", "discbtn"})
        EXPECT_TRUE(f->button(QString::fromLatin1(b))->isEnabled()) << b;
    // The customer query's answer goes into the customer field and its rules run;
    // the discount dialog's answer reprices every line.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    // fill() already gave S1 the customer C1, so the field is emptied first. Only then does
    // finding C1 afterwards prove that the query's answer was written.
    ASSERT_TRUE(f->document().header().setValue("ctmno", ""));
    f->customerQuery();
    EXPECT_EQ(f->document().header().value("ctmno").toString().trimmed(), "C1");
    ASSERT_TRUE(f->document().lines().setValue("saleprice", QVariant::fromValue(Decimal(200))));
    f->discountLines();
    EXPECT_EQ(decimalOf(f->document().lines().value("saleprice")), Decimal(180));
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(TradeScreens, QueryWindowAndToolbarDriveTheEngine)
{
    fill();
    // S2 lies two days after S1, so a range of just that day leaves one row in the list.
    add("st.outp", {{"tradeno", "S2"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 3)}});
    auto f = open("output");
    ASSERT_TRUE(f && started);
    // The query window over a date range: its list picks S2.
    drive = [](framework::StdForms& w) {
        // One call of query() opens two windows in turn, the range and then the list, and both
        // pass through this lambda; the cast tells which one is open.
        if (auto* q = dynamic_cast<DocumentQueryForm*>(&w)) {
            q->fromEdit()->setText("2026-12-03");
            q->toEdit()->setText("2026-12-03");
            q->ok();
        } else if (auto* l = dynamic_cast<DocumentListForm*>(&w)) {
            EXPECT_EQ(l->list()->rowCount(), 1);
            l->pick(0);
        }
    };
    f->query();
    EXPECT_EQ(f->document().header().value("tradeno").toString().trimmed(), "S2");
    // Cancelled: the form stays where it is.
    drive = [](framework::StdForms& w) {
        if (auto* q = dynamic_cast<DocumentQueryForm*>(&w))
            q->cancel();
    };
    f->query();
    EXPECT_EQ(f->document().header().value("tradeno").toString().trimmed(), "S2");

    // New, lines, save through the toolbar; the engine's save stores it.
    ASSERT_TRUE(f->cmdmenu()->newClick());
    store::Cursor& h = f->document().header();
    EXPECT_EQ(wholeOf(h.value("exrate")), 1);
    // Values written straight into the cursor do not pass through the entry fields, so the test
    // calls the rules for leaving the customer and the goods field itself.
    ASSERT_TRUE(h.setValues({{"tradeno", "S3"}, {"ctmno", "C1"}, {"stno", "W"}}));
    ASSERT_TRUE(f->customerLeft());
    ASSERT_TRUE(f->document().lines().appendBlank());
    ASSERT_TRUE(f->document().lines().setValues({{"goodno", "A"}, {"tradeqty", 2}}));
    // With price setting "0" the line takes the list price of 100, and 2 × 100 gives the 200
    // expected in the store.
    ASSERT_TRUE(f->document().goodsLeft(1, false));
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(" | ").toStdString();
    EXPECT_EQ(f->pcondflag, 2);
    auto stored = store().scalar("SELECT tamount FROM st.outp WHERE tradeno = 'S3'");
    ASSERT_TRUE(stored);
    EXPECT_EQ(Decimal::parse(stored->toString())->rounded(0), Decimal(200));
    // Posted documents are refused at the edit.
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V1' WHERE tradeno = 'S3'"));
    // The posting number was written by SQL, past the form. Going to S3 again precedes the edit,
    // so that the refusal is tested against the changed row.
    ASSERT_TRUE(f->document().set().goTo("S3"));
    EXPECT_FALSE(f->cmdmenu()->editClick());
    EXPECT_EQ(f->pcondflag, 2);
    // Delete asks its own question; "no" keeps the document. Both go to the
    // change log, the delete through the engine with its outcome.
    QTemporaryDir home;
    // The log is kept in a temporary directory, and home is set before the log is created there.
    g.home = home.path();
    g.setmark("", core::m104_changelog, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = '' WHERE tradeno = 'S3'"));
    ASSERT_TRUE(f->document().set().goTo("S3"));
    // Answers are laid ready before the click that asks the question: 7 declines and 6 agrees.
    messages.answer(7);
    EXPECT_FALSE(f->cmdmenu()->delClick());
    messages.answer(6);
    EXPECT_TRUE(f->cmdmenu()->delClick());
    auto left = store().scalar("SELECT count(*) FROM st.outp WHERE tradeno = 'S3'");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->toInt(), 0);
    auto logged = core::changeLogRows(g);
    ASSERT_TRUE(logged) << logged.message().toStdString();
    // The columns are found by name, so the test does not depend on the order of the log's fields.
    const int number = int(core::changeLogFields().indexOf("tradeno"));
    const int command = int(core::changeLogFields().indexOf("cmdname"));
    const int mark = int(core::changeLogFields().indexOf("okmark"));
    QStringList marks;
    for (const QStringList& r : *logged)
        if (r.value(command).trimmed() == u"刪除")
            marks << r.value(mark).trimmed() + u' ' + r.value(number).trimmed();
    // Each attempt writes a pair. The declined delete ends in ABORT, the confirmed one in COMMIT,
    // and the order shows that both were logged as they happened.
    EXPECT_EQ(marks, (QStringList{"START S3", "ABORT S3", "START S3", "COMMIT S3"}));
    f->release();
}

} // namespace
} // namespace vn::trade

namespace vn::trade {
namespace {

// Goes from the answer functions alone, through the dialogs opened by name, to the document that
// applies an answer. An answer is "Y" followed by right-aligned numbers of fixed width, here a
// price of 14 positions and a rate of 10.
TEST_P(TradeScreens, ValueDialogsAnswerFixedWidthTextsAndTheEngineActsOnYesOnly)
{
    EXPECT_EQ(discountAnswer(Decimal(120), Decimal(85), 2), "Y      102.0000   85.0000");
    EXPECT_EQ(readValueAnswer(discountAnswer(Decimal("99.99"), Decimal("33.3333"), 0), {{14, 4}, {10, 4}})->value(0), Decimal(33));
    EXPECT_EQ(readValueAnswer(discountAnswer(Decimal("99.999"), Decimal(100), 2), {{14, 4}, {10, 4}})->value(0), Decimal(100));
    EXPECT_EQ(readValueAnswer(discountAnswer(Decimal(120), Decimal(0), 2), {{14, 4}, {10, 4}})->value(0), Decimal(0));
    EXPECT_EQ(rateAnswer(Decimal(5)), "Y    5.00");
    // 999999999 × 1000 % is 9999999990, which needs 15 positions with its point and four decimals.
    EXPECT_EQ(discountAnswer(Decimal("999999999"), Decimal(1000), 2), QString());   // does not fit 14 positions

    g.setmark("", m251_pricedec, "2");
    g.setmark("", m328_costbase, "0");
    fill();
    // Cost base "0" takes the standard cost, so 60 at a rate of 50 % answers 30.
    ASSERT_TRUE(store().run("UPDATE st.goods SET scost = 60 WHERE goodno = 'A'"));
    auto cost = costAnswer(store(), g, QStringLiteral("A"), Decimal(50));
    ASSERT_TRUE(cost);
    EXPECT_EQ(*cost, "Y       30.0000   50.0000");

    // The dialogs by name: OK answers, cancel answers its blank, a value too wide is refused.
    QString rate = QStringLiteral("85");
    bool cancel = false;
    // rate and cancel are captured by reference, so the calls below steer the same lambda by
    // changing them. When ok() refuses, the lambda cancels to end the window, and the caller then
    // gets the cancel answer.
    drive = [&](framework::StdForms& w) {
        auto* d = dynamic_cast<ValueDialog*>(&w);
        ASSERT_NE(d, nullptr);
        if (cancel) {
            d->cancel();
            return;
        }
        d->rateEdit()->setText(rate);
        if (!d->ok())
            d->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "getprice", {QVariant::fromValue(Decimal(120))}).toString(), "Y      102.0000   85.0000");
    // Here the rate itself is too wide: 100000.0000 takes 11 positions and its field has 10. The
    // price of 120000.0000 would still fit into 14.
    rate = QStringLiteral("100000");
    EXPECT_EQ(registry.openModal(*env, "getprice", {QVariant::fromValue(Decimal(120))}).toString(), QString());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_EQ(messages.shown().last(), "S 數值超出範圍,請重新輸入");
    cancel = true;
    // The dialogs differ in their cancel answer: the tax dialog gives one blank, the price dialog
    // empty text. Neither starts with "Y", so the document ignores both.
    EXPECT_EQ(registry.openModal(*env, "getotax").toString(), " ");
    EXPECT_EQ(registry.openModal(*env, "getprice", {QVariant::fromValue(Decimal(120))}).toString(), QString());

    // The engine acts on "Y" only.
    auto f = open("output");
    ASSERT_TRUE(f && started);
    ASSERT_TRUE(f->cmdmenu()->editClick());
    TradeDocument& doc = f->document();
    ASSERT_TRUE(doc.applyPriceAnswer(1, QStringLiteral("Y      102.0000   85.0000")));
    EXPECT_EQ(decimalOf(doc.lines().value("saleprice")), Decimal(102));
    EXPECT_EQ(decimalOf(doc.lines().value("discrate")), Decimal(85));
    ASSERT_TRUE(doc.applyPriceAnswer(1, QString()));
    EXPECT_EQ(decimalOf(doc.lines().value("saleprice")), Decimal(102));
    ASSERT_TRUE(doc.header().setValue("amount", QVariant::fromValue(Decimal(2470))));
    ASSERT_TRUE(doc.applyTaxAnswer(QStringLiteral(" ")));
    EXPECT_EQ(decimalOf(doc.header().value("tax")), Decimal(0));
    // 5 % of 2470 is 123.5. The half rounds away from zero to 124, and the total becomes 2470 +
    // 124 = 2594.
    ASSERT_TRUE(doc.applyTaxAnswer(rateAnswer(Decimal(5))));
    EXPECT_EQ(decimalOf(doc.header().value("tax")), Decimal(124));
    EXPECT_EQ(decimalOf(doc.header().value("tamount")), Decimal(2594));
    ASSERT_TRUE(doc.applyCostAnswer(1, *cost));
    EXPECT_EQ(decimalOf(doc.lines().value("cost")), Decimal(30));
    f->cmdmenu()->abortClick();
    f->release();
}

} // namespace
} // namespace vn::trade

namespace vn::trade {
namespace {

// The dialog is opened once while browsing and once while editing with the same drive, which types
// whatever typed holds at that moment and leaves.
TEST_P(TradeScreens, RemarksWriteIntoTheCallersBufferedLineOnlyWhileEditing)
{
    fill();
    auto f = open("output");
    ASSERT_TRUE(f && started);
    QString typed;
    drive = [&](framework::StdForms& w) {
        auto* d = dynamic_cast<RemarkDialog*>(&w);
        ASSERT_NE(d, nullptr);
        d->editor()->setPlainText(typed);
        d->leave();
    };
    // Browsing: shown, not written.
    typed = QStringLiteral("不寫入");
    f->lineRemark();
    EXPECT_EQ(f->document().lines().value("rem").toString().trimmed(), "");
    // Editing: 31 Chinese characters are cut to the 60 positions of the field.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    typed = QString(31, QChar(0x5BEB));
    f->lineRemark();
    // Each of these characters takes two positions, so 60 hold exactly 30 and the 31st is dropped
    // whole.
    EXPECT_EQ(f->document().lines().value("rem").toString(), QString(30, QChar(0x5BEB)));
    // Stored only by the caller's save; undo drops it.
    f->cmdmenu()->abortClick();
    auto stored = store().scalar("SELECT rem FROM st.opitem WHERE tradeno = 'S1'");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->toString().trimmed().isEmpty());
    f->release();
}

TEST_P(TradeScreens, CopyInThroughTheQuotationListOrTheChoiceDialog)
{
    fill();
    // The quotation's price of 90 differs from the list price of 100, so finding 90 after the copy
    // shows that it was not filled in as a default.
    add("st.qitem", {{"quotno", "Q1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 3}, {"saleprice", 90}});
    auto f = open("output");
    ASSERT_TRUE(f && started);
    ASSERT_TRUE(f->cmdmenu()->newClick());
    // No customer: the choice dialog; both numbers are refused, then the quotation is copied.
    drive = [this](framework::StdForms& w) {
        auto* c = dynamic_cast<ChoiceQtForm*>(&w);
        ASSERT_NE(c, nullptr);
        c->quotEdit()->setText("Q1");
        c->tradeEdit()->setText("S1");
        // The refused ok() leaves the window open, so the same lambda can empty one number and try
        // again. The copy then also sets the customer, which sends the second copyIn() to the list
        // instead of this dialog.
        EXPECT_FALSE(c->ok());
        EXPECT_EQ(messages.shown().last(), "S 報價單與銷貨單只能選擇一個,不可都有資料");
        c->tradeEdit()->clear();
        EXPECT_TRUE(c->ok());
    };
    f->copyIn();
    EXPECT_EQ(f->document().header().value("ctmno").toString().trimmed(), "C1");
    ASSERT_EQ(f->document().lines().reccount(), 1);
    EXPECT_EQ(decimalOf(f->document().lines().value("saleprice")), Decimal(90));
    // With a customer: his quotations in the list; cancelling changes nothing.
    drive = [](framework::StdForms& w) {
        auto* l = dynamic_cast<DocumentListForm*>(&w);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->list()->rowCount(), 1);
        l->cancel();
    };
    // 5 differs from the quotation's 3, so a copy made despite the cancel would show.
    ASSERT_TRUE(f->document().lines().setValue("tradeqty", 5));
    f->copyIn();
    EXPECT_EQ(wholeOf(f->document().lines().value("tradeqty")), 5);
    f->cmdmenu()->abortClick();
    f->release();
}

TEST_P(TradeScreens, QuantityCalculatorsCallAndAnswerStrings)
{
    g.setmark("", m250_qtydec, "0");
    g.setmark("3", m3_1_partqty, "0");
    fill();
    auto f = open("output");
    ASSERT_TRUE(f && started);
    ASSERT_TRUE(f->cmdmenu()->editClick());
    TradeDocument& doc = f->document();
    ASSERT_TRUE(doc.lines().setValues({{"pqty1", 2}, {"pquan1", 12}, {"pqty2", 1}, {"pquan2", 6}, {"pqty4", 3}, {"punit1", "箱"}}));
    auto call = doc.quantityCallFor(1, 3);
    ASSERT_TRUE(call);
    // The length is counted in CP950 bytes, where the Chinese unit name takes two per character;
    // the text's own size would come out smaller.
    EXPECT_EQ(core::toCp950(*call).size(), 105);
    const QuantityLine back = readQuantityCall(*call);
    EXPECT_EQ(back.goods, "A");
    EXPECT_EQ(back.pquan1, Decimal(12));
    EXPECT_EQ(back.punit1, "箱");
    EXPECT_EQ(back.mode, 3);
    // The dialog: 2 × 12 + 1 × 6 + 3 = 33, the parts kept.
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<QuantityCalculator*>(&w);
        ASSERT_NE(c, nullptr);
        // trial() only works out and shows the result. The window stays open until ok() builds the
        // answer.
        c->trial();
        EXPECT_EQ(c->resultLabel()->text(), "33");
        EXPECT_TRUE(c->ok());
    };
    const QString answer = registry.openModal(*env, "getoqty", {*call}).toString();
    EXPECT_EQ(answer.size(), 73);
    ASSERT_TRUE(doc.applyQuantityAnswer(1, answer));
    EXPECT_EQ(decimalOf(doc.lines().value("tradeqty")), Decimal(33));
    EXPECT_EQ(decimalOf(doc.lines().value("pquan2")), Decimal(6));
    // Cancelled, or opened while browsing: only cancel works, the line stays.
    ASSERT_TRUE(doc.applyQuantityAnswer(1, QStringLiteral(" ")));
    EXPECT_EQ(decimalOf(doc.lines().value("tradeqty")), Decimal(33));
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<QuantityCalculator*>(&w);
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->ok());
        c->cancel();
    };
    // The second argument of quantityCallFor() travels in the call text as the mode. With 3 the
    // calculator accepted ok(); with 2 it refuses, and each calculator gives its own cancel
    // answer.
    EXPECT_EQ(registry.openModal(*env, "getqtqty", {*doc.quantityCallFor(1, 2)}).toString(), " ");
    EXPECT_EQ(registry.openModal(*env, "getoqtyw", {*doc.quantityCallFor(1, 2)}).toString(), " N");
    // A result wider than N(13,3) is refused.
    QuantityLine huge = back;
    // 999999999 × 9999 has 13 digits before the decimal point, while N(13,3) leaves room for nine.
    huge.pqty1 = Decimal(999999999);
    huge.pquan1 = Decimal(9999);
    EXPECT_EQ(quantityAnswer(g, huge, false), QString());
    // Multiplying with names for factors 1 and 3 only: the others count and stay 1.
    g.setmark("3", 2, "長度");
    g.setmark("3", 12, "寬度");
    for (int p : {7, 17, 22})
        g.setmark("3", p, "    ");
    // The copied line still holds 1, 6 and 3 in its other quantity fields. Because factors without
    // a name count as 1, the result is 3 × 4 = 12 and not 216.
    QuantityLine m = back;
    m.pquan1 = Decimal(3);
    m.pqty1 = Decimal(4);
    const auto values = readQuantityAnswer(quantityAnswer(g, m, true));
    ASSERT_TRUE(values);
    EXPECT_EQ(values->value(0), Decimal(12));
    EXPECT_EQ(values->value(2), Decimal(1));
    EXPECT_EQ(values->value(5), Decimal(1));
    // A named factor of 0 is not replaced by 1, so the whole product becomes 0.
    m.pqty1 = Decimal(0);
    EXPECT_EQ(readQuantityAnswer(quantityAnswer(g, m, true))->value(0), Decimal(0));
    f->cmdmenu()->abortClick();
    f->release();
}

// Blank and duplicate codes are refused by the storing function itself, so the rules hold without
// the form too. The form and the rights check follow.
TEST_P(TradeScreens, QuickCustomerEntryChecksItsCodeWhereItWritesAndNeedsTheAddRight)
{
    fill();
    EXPECT_EQ(storeQuickCustomer(store(), {{"ctmno", " "}}).message(), "S 客戶代號不可空白");
    EXPECT_EQ(storeQuickCustomer(store(), {{"ctmno", "C1"}}).message(), "此編號已存在檔內");
    // The unknown field does not make the insert fail. No short name is given, so it is taken from
    // the customer name, whose seven characters need 14 positions; the first five fill the ten
    // there are.
    auto added = storeQuickCustomer(store(), {{"ctmno", "N1"}, {"ctmname", "王大明有限公司"}, {"debtday", "25"}, {"nosuchfield", "x"}});
    ASSERT_TRUE(added) << added.message().toStdString();
    EXPECT_EQ(*added, "N1");
    auto shortName = store().scalar("SELECT shortname FROM st.ctm WHERE ctmno = 'N1'");
    ASSERT_TRUE(shortName);
    EXPECT_EQ(shortName->toString().trimmed(), "王大明有限");   // ten positions, cut between characters

    // A failed save keeps the form open with its entry; a good one answers the code.
    bool retried = false;
    drive = [&](framework::StdForms& w) {
        auto* n = dynamic_cast<NewCtmForm*>(&w);
        ASSERT_NE(n, nullptr);
        // The code passed in is filled into the form. As C1 already exists, the first ok() must
        // fail and leave the form open for a second try with N2.
        EXPECT_EQ(n->field("ctmno")->text(), "C1");
        QStringList labels;
        for (QLabel* l : n->findChildren<QLabel*>())
            labels << l->text();
        for (const char* text : {"盤商等級", "(0～ 5)", "簡        稱", "結 帳 日"})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
        EXPECT_FALSE(n->ok());
        EXPECT_FALSE(n->isReleased());
        n->field("ctmno")->setText("N2");
        retried = n->ok();
    };
    EXPECT_EQ(registry.openModal(*env, "newctm", {QStringLiteral("C1")}).toString(), "N2");
    EXPECT_TRUE(retried);
    // Without the customer master's add right the entry does not open.
    withUserTable(QStringLiteral("1111111111"), 1);
    // withUserTable() covers only the functions on pad 3, so the customer master's row is written
    // here, with 0 in the add position.
    g.setUr(6, 1, QStringLiteral("1011111111"));
    drive = nullptr;
    // "NOSHOW" lets the caller tell a window that never opened from one that was cancelled.
    EXPECT_EQ(registry.openModal(*env, "newctm", {QStringLiteral("N3")}).toString(), "NOSHOW");
    auto n3 = store().scalar("SELECT count(*) FROM st.ctm WHERE ctmno = 'N3'");
    ASSERT_TRUE(n3);
    EXPECT_EQ(n3->toInt(), 0);
}

TEST_P(TradeScreens, TheTaxIsTypedOnlyUnderSetting2_121AndEachFormHasItsHelpTopic)
{
    for (const auto& [name, topic] : {std::pair{"output", "CH13"}, {"output1", "CH13"}, {"quot", "CH12"}, {"outpback", "CH34"},
                                      {"prepo", "CH16"}, {"input", "CH17"}, {"inpback", "CH18"}}) {
        for (const char* typed : {"0", "1"}) {
            SCOPED_TRACE(std::string(name) + " 2:121=" + typed);
            g.setmark("2", m2_121_typedtax, typed);
            const auto* e = registry.entry(QString::fromLatin1(name));
            ASSERT_TRUE(e && e->function);
            // These forms belong to different functions, so each is started with its own
            // registered pad and bar instead of open()'s default.
            auto f = open(name, {e->function->pad, e->function->bar});
            ASSERT_TRUE(f && started);
            auto* tax = f->findChild<framework::GetKey*>(QStringLiteral("tax"));
            ASSERT_NE(tax, nullptr);
            EXPECT_TRUE(tax->text1()->isReadOnly());   // browsing
            ASSERT_TRUE(f->cmdmenu()->newClick());
            // Setting "0" keeps the tax locked in a new document too, while "1" opens it. The
            // comparison goes through std::string because comparing two char pointers would
            // compare addresses.
            EXPECT_EQ(tax->text1()->isReadOnly(), typed == std::string("0"));
            f->cmdmenu()->abortClick();
            auto* help = f->findChild<framework::FHelp*>(QStringLiteral("fhelp1"));
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->ptopic, QLatin1String(topic));
            f->release();
        }
    }
}

// TEST_P only defines the test bodies; this supplies the engines they run on, so every test above
// is repeated for each engine.
VN_INSTANTIATE_ENGINES(TradeScreens);
} // namespace
} // namespace vn::trade
