// The buying screens: the purchase, purchase-return and requisition forms
// and the stock recount open offscreen from their functions on an empty
// and a filled store; the recount button answers its message, a cancel
// leaves the stock, and the ledger-import button waits for its screen.

#include "trade/tradescreens.h"

#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "schema/builtdb.h"
#include "schema/ck.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/documentlayoutcheck.h"
#include "trade/goodsbatch.h"
#include "trade/suppliergoods.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/paymentform.h"
#include "trade/quantitycalculator.h"
#include "trade/remarkdialog.h"
#include "trade/valuedialogs.h"
#include "core/cp950.h"
#include "framework/cmdmenu.h"
#include "trade/stockrecountform.h"
#include "trade/tradeform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <ostream>

// Googletest looks PrintTo up through the argument's own namespace, so both overloads must stand
// in the global one, where QString lives. Inside vn::trade they would not be found, and a failed
// comparison would print a generic dump instead of the text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

// Builds the two tables' files in the listed order and stops at the first failure, whose status
// goes back to the fixture unchanged. BuiltWith takes this function as its template argument, so
// the signature has to match what it expects.
store::Status buildStores(store::Store& st, const store::DisplayStatus& status)
{
    for (auto build : {schema::_indexst, schema::_indexck})
        if (store::Status s = build(st, status); !s)
            return s;
    return store::Status::ok();
}

// Opens screens by name without a user. Forms come from registry, run in env, and a modal window
// they open is handed to drive, which the running test sets beforehand. env keeps a pointer to
// registry and a lambda holding this, so it is declared after registry and is destroyed first.
class PurchasingScreens : public test::BuiltWith<buildStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, so control still
        // comes back here. Without this check the lines below would use a store that may not have
        // been set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        // The fixed date is the one fill() writes into its documents, so results do not hang on
        // the day the tests run.
        g._xtoday = QDate(2026, 12, 1);
        // The purchase, return and requisition marks are set here for the whole fixture. The
        // payment screen has a mark of its own, which its test sets before opening the form.
        for (int mode : {core::m242_inpmode, core::m264_inpbackmode, core::m377_prepomode})
            g.setmark("", mode, "1");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        // Stands in for the modal event loop: the window is given to drive, and the call returns
        // as soon as drive does. With drive empty the window gets no input at all. A drive left
        // set also receives the next modal window, whatever its type.
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
        };
        registerScreens(registry);
    }
    // One supplier, one article and one document of each kind with a single line. The stock of 99
    // disagrees with the documents on purpose: 3 bought less 1 returned makes 2, so a recount
    // shows in the figure.
    void fill()
    {
        add("st.sup", {{"supno", "S1"}, {"supname", "甲廠商"}});
        add("st.goods", {{"goodno", "A"}, {"quantity", 99}});
        // P1 gets no amounts. The payment test relies on this: the purchase counts as having
        // nothing open and must not appear among the loaded lines.
        add("st.inp", {{"tradeno", "P1"}, {"supno", "S1"}, {"stno", "W"}, {"tradedate", QDate(2026, 12, 1)}});
        add("st.ipitem", {{"tradeno", "P1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 3}});
        add("st.inpback", {{"tradeno", "R1"}, {"supno", "S1"}, {"tradedate", QDate(2026, 12, 1)}});
        add("st.ibitem", {{"tradeno", "R1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 1}});
        add("st.prepo", {{"prepono", "Q1"}, {"supno", "S1"}, {"datadate", QDate(2026, 12, 1)}});
        add("st.poitem", {{"prepono", "Q1"}, {"goodno", "A"}, {"tradeqty", 2}});
    }

    core::Globals g;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    // What the test does with the next modal window. Lambdas put here often capture locals of the
    // test by reference, so they must not be called after those locals are gone.
    std::function<void(framework::StdForms&)> drive;
};

// Checks the menu position registered for the screens first, then opens the three document forms
// on both states of the store.
TEST_P(PurchasingScreens, OpenFromTheirFunctions)
{
    struct Screen {
        const char* name;
        int pad, bar;
    };
    const Screen screens[] = {{"prepo", 2, 1}, {"input", 2, 2}, {"inpback", 2, 3}, {"chkqty", 16, 11}};
    for (const Screen& s : screens) {
        const auto* e = registry.entry(QString::fromLatin1(s.name));
        ASSERT_NE(e, nullptr) << s.name;
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, s.pad) << s.name;
        EXPECT_EQ(e->function->bar, s.bar) << s.name;
    }
    // The empty pass has to come first, because fill() is not undone. After it the counts go from
    // 0 to 1, as fill() adds one header and one line for each of the three forms.
    for (bool filled : {false, true}) {
        if (filled)
            fill();
        for (const char* name : {"prepo", "input", "inpback"}) {
            SCOPED_TRACE(std::string(name) + (filled ? " filled" : " empty"));
            auto made = registry.make(*env, QString::fromLatin1(name));
            auto* form = dynamic_cast<TradeForm*>(made.get());
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(form->start({2, 1}));
            EXPECT_EQ(form->document().header().reccount(), filled ? 1 : 0);
            EXPECT_EQ(form->document().lines().reccount(), filled ? 1 : 0);
            // Windows of later work stay disabled until a screen has their name.
            if (QPushButton* batch = form->button(QStringLiteral("batchbtn")))
                EXPECT_EQ(batch->isEnabled(), registry.contains(QString::fromLatin1(name) == u"prepo" ? "pogoodadd" : "ipgoodadd"));
            form->release();
        }
    }
}

// Runs the recount twice on the same form, first cancelled and then to its end, so it also shows
// that a cancelled run leaves the form fit for another.
TEST_P(PurchasingScreens, TheRecountDialogRebuildsOrRollsBack)
{
    fill();
    auto made = registry.make(*env, QStringLiteral("chkqty"));
    auto* form = dynamic_cast<StockRecountForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({16, 11}));
    EXPECT_FALSE(form->importButton()->isEnabled());
    // The recount asks this callback whether to stop. Answering true makes it give the failure
    // message and leave the old quantity in the store.
    form->cancelled = [] { return true; };
    EXPECT_TRUE(form->recount().startsWith(QStringLiteral("S存檔不成功,請重存!")));
    // Reads the store directly, not the form. Rounding to no decimals before units() makes the
    // result a plain 99, however many decimals the engine returns for the column.
    EXPECT_EQ(store::Decimal::parse(store().scalar("SELECT quantity FROM st.goods WHERE goodno = 'A'")->toString())->rounded(0).units(), 99);
    // An empty function means nobody cancels, so the second run goes through.
    form->cancelled = {};
    EXPECT_EQ(form->recount(), QStringLiteral("S 更新完成"));
    // 3 bought on P1 less 1 returned on R1 gives 2. The 2 on requisition Q1 do not count; adding
    // them would give 4.
    EXPECT_EQ(store::Decimal::parse(store().scalar("SELECT quantity FROM st.goods WHERE goodno = 'A'")->toString())->rounded(0).units(), 2);
    form->release();
}

// S1 is a prefix of S10, and P3 names a supplier that has no record. Those two traps separate an
// exact match from a prefix match, and a list that needs the supplier record from one that does
// not.
TEST_P(PurchasingScreens, QueryWindowsListTheSuppliersDocuments)
{
    for (const char* name : {"preposfmt", "inpsfmt", "ibpsfmt", "cashoutsfmt", "lookprepo", "lookinp", "lookibp", "lookcashout", "seekprepo",
                             "seekinp", "seekibp", "seekcashout", "lookprepo1", "lookinp1"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    add("st.sup", {{"supno", "S1"}, {"supname", "甲"}});
    add("st.sup", {{"supno", "S10"}, {"supname", "乙"}});
    const QDate d(2026, 12, 1);
    // The same three numbers go into purchases, requisitions and payments, so the cases below
    // differ by window alone. Just the first element spells out std::pair; the list takes its
    // element type from there.
    for (auto [no, sup] : {std::pair{"P1", "S1"}, {"P2", "S10"}, {"P3", "GONE"}}) {
        add("st.inp", {{"tradeno", no}, {"supno", sup}, {"tradedate", d}});
        add("st.prepo", {{"prepono", no}, {"supno", sup}, {"datadate", d}});
        add("st.cashout", {{"cashino", no}, {"supno", sup}, {"datadate", d}});
    }
    struct Case {
        const char* window;
        const char* supplier;
        QStringList numbers;
    } cases[] = {
        {"inpsfmt", "S1", {"P1"}},               // the whole code: S10 is another supplier
        {"inpsfmt", "", {"P1", "P2", "P3"}},     // a supplier gone still lists its purchases
        {"preposfmt", "", {"P1", "P2"}},         // requisitions and payments need their supplier
        {"cashoutsfmt", "", {"P1", "P2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + "/" + c.supplier);
        // Looks the window's description up by its registered name and gives null for a name it
        // does not know, hence the assertion before the dereference.
        const DocumentQueryKind* kind = documentQueryKind(QString::fromLatin1(c.window));
        ASSERT_NE(kind, nullptr);
        DocumentQuery q;
        // An empty supplier code means no restriction by supplier, not a search for documents
        // without one.
        q.party = QString::fromLatin1(c.supplier);
        // Both ends of the date range are the documents' own date, so the range has to include its
        // limits for anything to be listed.
        q.from = q.to = d;
        auto rows = queryDocuments(store(), *kind, q);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList numbers;
        for (const DocumentRow& r : *rows)
            numbers << r.number;
        // Comparing the lists checks the order of the rows as well as their content.
        EXPECT_EQ(numbers, c.numbers);
    }
}

// Takes a quantity through the whole round trip: the line's packing fields are written into a call
// text, the calculator works on it, and its answer text is applied to the line again.
TEST_P(PurchasingScreens, CalculatorsAndPopupsOfTheBuyingForms)
{
    for (const char* name : {"getpoqty", "getiqty", "getibqty", "getobqty", "getpotax", "getitax", "getibtax", "getobtax", "preitemrem", "inprem",
                             "inpbrem"})
        EXPECT_TRUE(registry.contains(QString::fromLatin1(name))) << name;
    g.setmark("", m250_qtydec, "0");
    g.setmark("3", m3_1_partqty, "1");   // the sales side's wide calculator does not apply here
    fill();
    auto made = registry.make(*env, QStringLiteral("input"));
    auto* form = dynamic_cast<TradeForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({2, 2}));
    TradeDocument& doc = form->document();
    ASSERT_TRUE(form->cmdmenu()->editClick());
    // Two packs of 12, one of 6 and 3 loose pieces: 2 x 12 + 1 x 6 + 3 = 33, the quantity expected
    // further down. The line held 3 before, so an answer that was not applied would show.
    ASSERT_TRUE(doc.lines().setValues({{"pqty1", 2}, {"pquan1", 12}, {"pqty2", 1}, {"pquan2", 6}, {"pqty4", 3}}));
    // The second argument is the state the calculator opens in: 3 lets it confirm, while the 2
    // used further down is the browsing state, the same value pcondflag has while browsing.
    auto call = doc.quantityCallFor(1, 3);
    ASSERT_TRUE(call);
    // The call is a text of fixed width counted in CP950 bytes, where a Chinese character takes
    // two. QString::size() counts such a character once and could not check the width.
    EXPECT_EQ(core::toCp950(*call).size(), 105);
    // ASSERT_NE in a drive lambda leaves the lambda alone, not the test. A window of the wrong
    // type therefore stays unanswered, the failure is recorded, and the test runs on to its next
    // check.
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<QuantityCalculator*>(&w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->windowTitle(), QStringLiteral("進貨數量計算"));
        EXPECT_TRUE(c->ok());
    };
    // openModal makes the window from its name, passes it to drive through runModal and returns
    // the window's answer once drive is done.
    const QString answer = registry.openModal(*env, "getiqty", {*call}).toString();
    ASSERT_EQ(answer.size(), 73);
    ASSERT_TRUE(doc.applyQuantityAnswer(1, answer));
    EXPECT_EQ(decimalOf(doc.lines().value("tradeqty")), Decimal(33));
    // Opened while browsing, only cancel works.
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<QuantityCalculator*>(&w);
        ASSERT_NE(c, nullptr);
        // A refused ok() gives no answer, so the window still has to be ended with cancel(). The
        // answer is then a single blank, not an empty text.
        EXPECT_FALSE(c->ok());
        c->cancel();
    };
    EXPECT_EQ(registry.openModal(*env, "getibqty", {*doc.quantityCallFor(1, 2)}).toString(), QStringLiteral(" "));
    // The tax-rate popup answers "Y" and the rate.
    drive = [](framework::StdForms& w) {
        auto* v = dynamic_cast<ValueDialog*>(&w);
        ASSERT_NE(v, nullptr);
        v->rateEdit()->setText(QStringLiteral("10"));
        EXPECT_TRUE(v->ok());
    };
    // The answer is "Y" followed by the rate with two decimals, set to the right in eight places:
    // 10 becomes three blanks and "10.00".
    EXPECT_EQ(registry.openModal(*env, "getitax").toString(), QStringLiteral("Y   10.00"));
    form->cmdmenu()->abortClick();
    form->release();
}

// A stand-in window that notes its name and answers nothing.
// A window that answers what the test gives it, counting its openings.
class Answering : public framework::StdForms {
public:
    // Both the answer and the counter are kept by reference. A test can change its answer between
    // two openings and the next window gives the new one, but the two variables must outlive the
    // windows.
    Answering(framework::FormEnv& env, const QString& answer, int& asked) : StdForms(env), m_answer(answer), m_asked(asked) {}

protected:
    // The window answers and closes itself as part of its start, so no drive is needed for it.
    void afterStart(const QVariantList&) override
    {
        ++m_asked;
        pkeyvalue = m_answer;
        release();
    }

private:
    const QString& m_answer;
    int& m_asked;
};

// Adds its name to a shared list when it opens, so the list gives the windows in the order they
// were opened. It leaves pkeyvalue alone, and the form that opened it gets no value to write.
class Noting : public framework::StdForms {
public:
    Noting(framework::FormEnv& env, QString name, QStringList& opened) : StdForms(env), m_name(std::move(name)), m_opened(opened) {}

protected:
    void afterStart(const QVariantList&) override
    {
        m_opened << m_name;
        release();
    }

private:
    QString m_name;
    QStringList& m_opened;
};

// The line and tax dialogs of each buying form are its own: the supplier's
// goods, its calculator and tax popup, and no price or cost dialog.
TEST_P(PurchasingScreens, EachBuyingFormOpensItsOwnCellAndTaxDialogs)
{
    QStringList opened;
    for (const char* name : {"getgoods", "getgoods1", "getiqty", "getibqty", "getpoqty", "getoqty", "getoqtyw", "getitax", "getibtax", "getpotax",
                             "getotax", "getprice", "getcost"}) {
        const QString n = QString::fromLatin1(name);
        // These names include screens that registerScreens already added; the later entry takes
        // their place. The name is captured by value because n ends with the loop pass, the list
        // by reference because the windows must write to the one list. Dialogs of the sales side
        // are replaced too, so opening a wrong one would be noticed.
        registry.add(n, [n, &opened](framework::FormEnv& e) { return std::make_unique<Noting>(e, n, opened); });
    }
    fill();
    g.setmark("2", m2_121_typedtax, "1");
    struct Case {
        const char* form;
        QStringList expected;   // goods, quantity, price and cost cells, then the tax field
    } cases[] = {{"input", {"getgoods1", "getiqty", "getitax"}},
                 {"inpback", {"getgoods1", "getibqty", "getibtax"}},
                 {"prepo", {"getgoods1", "getpoqty", "getpotax"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto made = registry.make(*env, QString::fromLatin1(c.form));
        auto* form = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({2, 2}));
        // The sales forms' receipt mark, scanning and quotation copy are not theirs.
        for (const char* b : {"recpmark", "scanbtn", "copybtn"})
            EXPECT_EQ(form->button(QString::fromLatin1(b)), nullptr) << b;
        // While browsing only the return's and the requisition's calculator opens.
        ASSERT_TRUE(form->document().lines().go(1));
        opened.clear();
        for (const char* field : {"goodno", "tradeqty"})
            form->cellRightClicked(QString::fromLatin1(field));
        // Two right clicks were made, on goods and quantity. value(1) is the quantity calculator,
        // so the return and the requisition open just that while browsing, and the purchase opens
        // nothing.
        EXPECT_EQ(opened, QLatin1String(c.form) == u"input" ? QStringList() : QStringList{c.expected.value(1)});
        ASSERT_TRUE(form->cmdmenu()->editClick());
        ASSERT_TRUE(form->document().lines().go(1));
        opened.clear();
        // Four cells are clicked and the tax dialog is called, yet three names are expected: the
        // clicks on price and cost must open nothing.
        for (const char* field : {"goodno", "tradeqty", "saleprice", "cost"})
            form->cellRightClicked(QString::fromLatin1(field));
        form->taxDialog();
        EXPECT_EQ(opened, c.expected);
        // 將單價含稅轉未稅: 3 at 105 gross 315, net 3 at 100 with the tax 15 and the tax type 三聯, no line adjusted.
        ASSERT_TRUE(form->document().lines().go(1));
        // The tax rate is 5 percent: 105 / 1.05 = 100 net, and 3 x 100 x 0.05 = 15. The figures
        // come out even, so rounding plays no part in the checks.
        ASSERT_TRUE(form->document().lines().setValues({{"tradeqty", 3}, {"saleprice", QVariant::fromValue(store::Decimal(105))}}));
        form->taxIncludedToNet();
        const store::Cursor& h = form->document().header();
        EXPECT_EQ(decimalOf(form->document().lines().value("saleprice")), store::Decimal(100));
        EXPECT_EQ(decimalOf(h.value("amount")), store::Decimal(300));
        EXPECT_EQ(decimalOf(h.value("tax")), store::Decimal(15));
        EXPECT_EQ(decimalOf(h.value("tamount")), store::Decimal(315));
        // trimmed() removes the blanks that pad a character field, so the comparison does not
        // depend on the column's width.
        EXPECT_EQ(h.value("taxmark").toString().trimmed(), QStringLiteral("1"));
        ASSERT_NE(form->button("taxinbtn"), nullptr);
        // isVisible() would be false for a child of a window that is not shown. isVisibleTo(form)
        // asks whether the button would be seen if the form were, which also holds offscreen.
        EXPECT_TRUE(form->button("taxinbtn")->isVisibleTo(form));
        // The address input is the purchase's only.
        EXPECT_EQ(form->button("addrbtn") != nullptr, QLatin1String(c.form) == u"input");
        // "#1" names a customer's address on the sales side only.
        if (form->document().header().fieldIndex(QStringLiteral("addresss")) >= 0) {
            // Checked just for headers that have the field, as fieldIndex is negative for the
            // others. The text must stay as typed, with "#1" not replaced by an address.
            ASSERT_TRUE(form->document().header().setValue(QStringLiteral("addresss"), QStringLiteral("#1 倉庫")));
            EXPECT_TRUE(form->document().addressLeft());
            EXPECT_EQ(form->document().header().value("addresss").toString().trimmed(), QStringLiteral("#1 倉庫"));
        }
        form->cmdmenu()->abortClick();
        form->release();
    }
}

// The buying forms' captions and tips, as their users read them.
TEST_P(PurchasingScreens, TheBuyingFormsShowTheirCaptionsAndTips)
{
    // Reads the tip from the header's model, where the column captions live too. The two bracketed
    // texts take the place of a tip when the grid or the column is missing, so a failure tells
    // which one it was. Captions must match exactly, inner and trailing blanks included.
    auto headerTip = [](TradeForm& form, const QString& caption) {
        auto* grid = form.findChild<framework::XBrowse*>();
        if (!grid || !grid->grid1()->model())
            return QStringLiteral("(no grid)");
        QAbstractItemModel* m = grid->grid1()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
                return m->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
        return QStringLiteral("(no column)");
    };
    struct Case {
        const char* form;
        const char* what;   // "column:<caption>", "button:<name>", "caption:<button>", "label:<field>", "tip:<field>"
        const char* text;
    } cases[] = {
        {"input", "column:貨品名稱", "按右鍵輸入貨品備註"},
        {"input", "column:進貨數量 ", "按右鍵可計算數量"},
        {"input", "tip:tax", "按右鍵可自行輸入稅率"},
        {"input", "button:supquery", "按右鍵可查詢廠商資料"},
        {"input", "caption:pullbtn", "代請購"},
        {"input", "button:pullbtn", "代入請購單資料"},
        {"inpback", "column:貨   品   名   稱", "按右鍵輸入貨品備註"},
        {"inpback", "column:退貨數量", "按右鍵可計算數量"},
        {"inpback", "tip:tax", "按右鍵可自行輸入稅率"},
        {"inpback", "button:supquery", "廠商多重查詢"},
        {"inpback", "label:paymark", "沖       帳"},
        {"prepo", "column:數      量", "按右鍵可計算數量"},
        {"prepo", "tip:tax", "按右鍵可自行輸入稅率"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.what);
        // A new form is opened for every row of the table, so nothing carries over from one check
        // to the next. The store is empty here: captions and tips do not need records.
        auto made = registry.make(*env, QString::fromLatin1(c.form));
        auto* form = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({2, 1}));
        const QString what = QString::fromUtf8(c.what);
        // The text is split at the first colon and the rest is kept as it is: "column:進貨數量 " gives
        // "column" and a caption that still ends in its blank.
        const QString kind = what.section(u':', 0, 0), name = what.section(u':', 1);
        QString shown;
        if (kind == u"column")
            shown = headerTip(*form, name);
        else if (kind == u"button" || kind == u"caption") {
            QPushButton* b = form->button(name);
            ASSERT_NE(b, nullptr);
            shown = kind == u"button" ? b->toolTip() : b->text();
        } else {
            auto* key = form->findChild<framework::GetKey*>(name);
            ASSERT_NE(key, nullptr);
            // Whatever is not a column, button or caption ends up here, and what is not "label" is
            // read as a tip. A new prefix needs its own branch above.
            shown = kind == u"label" ? key->label1()->text() : key->text1()->toolTip();
        }
        EXPECT_EQ(shown, QString::fromUtf8(c.text));
        form->release();
    }
}

TEST_P(PurchasingScreens, PullsTakeLinesFromThePickedDocument)
{
    fill();
    // choiceprepo: a stored number padded to ten, empty text on cancel.
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<ChoicePrepoForm*>(&w);
        ASSERT_NE(c, nullptr);
        c->numberEdit()->setText(QStringLiteral("Q1"));
        EXPECT_TRUE(c->ok());
    };
    // "Q1" is filled with eight blanks to the ten places of the number.
    EXPECT_EQ(registry.openModal(*env, "choiceprepo").toString(), QStringLiteral("Q1        "));
    // The cast to a reference throws std::bad_cast for a window of another type, where the pointer
    // form used elsewhere gives null and an assertion.
    drive = [](framework::StdForms& w) { dynamic_cast<ChoicePrepoForm&>(w).cancel(); };
    EXPECT_EQ(registry.openModal(*env, "choiceprepo").toString(), QString());
    // The purchase form with a supplier picks from the supplier's requisitions.
    auto made = registry.make(*env, QStringLiteral("input"));
    auto* form = dynamic_cast<TradeForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({2, 2}));
    ASSERT_TRUE(form->cmdmenu()->newClick());
    // The supplier must be in the header before pullLines(), since the list that opens holds that
    // supplier's requisitions.
    ASSERT_TRUE(form->document().header().setValues({{"tradeno", "P9"}, {"supno", "S1"}}));
    // Starting at -1 tells a window that never opened from a list that opened with no rows.
    int listed = -1;
    drive = [&listed](framework::StdForms& w) {
        auto* list = dynamic_cast<DocumentListForm*>(&w);
        ASSERT_NE(list, nullptr);
        listed = list->list()->rowCount();
        list->pick(0);
    };
    // Returns after the lambda has run, because runModal calls drive directly. listed and the
    // pulled lines can be checked at once.
    form->pullLines();
    EXPECT_EQ(listed, 1);
    ASSERT_TRUE(form->document().lines().first());
    EXPECT_EQ(form->document().lines().value("goodno").toString().trimmed(), QStringLiteral("A"));
    form->cmdmenu()->abortClick();
    form->release();
}

// Follows one payment from loading to saving: 100 in cash against purchase P2 with 300 open. The
// supplier, calendar and cheque windows are tried on the way, so the fields they change are put
// back where the save needs the earlier value.
TEST_P(PurchasingScreens, ThePaymentScreenLoadsSpreadsAndSaves)
{
    const auto* e = registry.entry(QStringLiteral("cashout"));
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->function);
    EXPECT_EQ(e->function->pad, 4);
    EXPECT_EQ(e->function->bar, 4);
    g.setmark("", core::m244_cashoutmode, "1");
    fill();
    // The one purchase of S1 with an open amount, so loading must bring in exactly one line
    // although P1 belongs to the same supplier.
    add("st.inp", {{"tradeno", "P2"}, {"supno", "S1"}, {"amount", 300}, {"tamount", 300}, {"unpay", 300}, {"clsmark", "N"}});
    auto made = registry.make(*env, QStringLiteral("cashout"));
    auto* form = dynamic_cast<PaymentForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({4, 4}));
    auto* help = form->findChild<framework::FHelp*>(QStringLiteral("fhelp1"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ptopic, QStringLiteral("CH19"));
    // It stands on the shared layout and fits the screen.
    QList<QPushButton*> helpers;
    for (const char* name : {"loadbtn", "spreadbtn", "chequebtn", "paidbtn"})
        helpers.append(form->findChild<QPushButton*>(QString::fromLatin1(name)));
    test::expectOnDocumentLayout(*form, form->findChild<framework::XBrowse*>(QStringLiteral("xbrowse1"))->parentWidget(), helpers);
    ASSERT_TRUE(form->cmdmenu()->newClick());
    store::Cursor& h = *form->settlement().document().header();
    ASSERT_TRUE(h.setValues({{"cashino", "K1"}, {"supno", "S1"}, {"datadate", QDate(2026, 12, 20)}, {"cashpay", 100}}));
    // Setting the cursor's values does not run what happens when a user leaves the amount field.
    // Calling it by hand works out the total of 100.
    form->amountLeft();
    EXPECT_EQ(decimalOf(h.value("totpay")), store::Decimal(100));
    form->loadOpen();
    EXPECT_EQ(form->settlement().document().lines(0)->reccount(), 1);   // P1 is settled already (no open amount)
    // Both grids show their six columns; a loaded purchase shows its total and open amount.
    struct Grid { const char* name; QStringList captions; };
    for (const Grid& grid : {Grid{"xbrowse1", {"進貨單號", "進貨日期", "進貨金額", "目前未付額", "本筆折讓金額", "沖帳總額(含折讓)"}},
                             Grid{"xbrowse2", {"退貨單號", "退貨日期", "進貨單號", "採購單號", "退貨金額", "是否沖帳"}}}) {
        SCOPED_TRACE(grid.name);
        auto* browse = form->findChild<framework::XBrowse*>(QString::fromLatin1(grid.name));
        ASSERT_NE(browse, nullptr);
        QStringList shown;
        QTableView* view = browse->grid1();
        // logicalIndex(v) turns a position on the screen into the model's column, so the captions
        // are compared in the order a user sees, even if columns have been moved.
        for (int v = 0; v < view->model()->columnCount(); ++v)
            shown.append(view->model()->headerData(view->horizontalHeader()->logicalIndex(v), Qt::Horizontal).toString());
        EXPECT_EQ(shown, grid.captions);
    }
    store::Cursor& loaded = *form->settlement().document().lines(0);
    EXPECT_EQ(decimalOf(loaded.value("tamount")), store::Decimal(300));
    EXPECT_EQ(decimalOf(loaded.value("unpay")), store::Decimal(300));
    EXPECT_NE(form->findChild<QPushButton*>(QStringLiteral("paidbtn")), nullptr);
    // The supplier query button puts the supplier picked there into the field; a cancel leaves it.
    auto* supplierQuery = form->findChild<QPushButton*>(QStringLiteral("supquery"));
    ASSERT_NE(supplierQuery, nullptr);
    EXPECT_EQ(supplierQuery->toolTip(), QStringLiteral("廠商資料查詢視窗"));
    int asked = 0;
    QString answer = QStringLiteral("S2");
    // The lambda captures by reference and builds a new window at each opening, so the window sees
    // the value answer has at that moment.
    registry.add(QStringLiteral("supssfmt"), [&](framework::FormEnv& e) { return std::make_unique<Answering>(e, answer, asked); });
    add("st.sup", {{"supno", "S2"}, {"supname", "乙廠商"}});
    supplierQuery->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(h.value("supno").toString().trimmed(), QStringLiteral("S2"));
    // This is the text a cancelled supplier query gives back. The field must keep S2 and not take
    // the word as a code.
    answer = QStringLiteral("NOSHOW");
    supplierQuery->click();
    EXPECT_EQ(h.value("supno").toString().trimmed(), QStringLiteral("S2"));
    // The second click did open the window, so the unchanged field comes from the cancel and not
    // from a dead button.
    EXPECT_EQ(asked, 2);
    // Back to the supplier whose purchase was loaded, before the payment is spread and saved.
    ASSERT_TRUE(h.setValue(QStringLiteral("supno"), QStringLiteral("S1")));
    // The calendar picture sets the payment date while adding; a cancelled calendar keeps it.
    auto* calendar = form->findChild<QPushButton*>(QStringLiteral("calebtn"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->text().isEmpty());
    EXPECT_EQ(calendar->parentWidget(), form->findChild<QWidget*>(QStringLiteral("datadate")));
    int calendars = 0;
    answer = QStringLiteral("2026-12-24");
    registry.add(QStringLiteral("vncalendar"), [&](framework::FormEnv& e) { return std::make_unique<Answering>(e, answer, calendars); });
    calendar->click();
    EXPECT_EQ(calendars, 1);
    EXPECT_EQ(h.value("datadate").toDate(), QDate(2026, 12, 24));
    // An empty answer stands for a cancelled calendar, unlike the supplier query, which has a word
    // for it.
    answer = QString();
    calendar->click();
    EXPECT_EQ(h.value("datadate").toDate(), QDate(2026, 12, 24));
    // answer holds a date again for the last click on the calendar, so that a calendar opened by
    // mistake while browsing would not look like a cancelled one.
    answer = QStringLiteral("2026-12-20");
    ASSERT_TRUE(h.setValue(QStringLiteral("datadate"), QDate(2026, 12, 20)));
    struct Caption { const char* field; const char* caption; };
    for (const Caption& c : {Caption{"cashino", "沖帳序號"}, {"datadate", "沖帳日期"}, {"supno", "廠商代號"}, {"monthsec", "帳款月份"},
                             {"cashpay", "本次付現"}, {"checkpay", "期票金額"}, {"dispay", "折讓金額"}, {"prepay", "預付金額"},
                             {"backpay", "退貨金額"}, {"totpay", "沖帳總計"}, {"curtype", "幣        別"}, {"exrate", "匯率NT$"},
                             {"deptno", "部門代號"}, {"caseno", "專案代號"}, {"remark", "備        註"}}) {
        SCOPED_TRACE(c.field);
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(c.field));
        ASSERT_NE(w, nullptr);
        QLabel* label = nullptr;
        // The fields are of two unrelated widget kinds with a label each, so both casts are tried.
        // A widget of neither kind leaves label null and fails the assertion below.
        if (auto* key = qobject_cast<framework::GetKey*>(w))
            label = key->label1();
        else if (auto* lookup = qobject_cast<framework::FGetKey*>(w))
            label = lookup->label1();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("chequebtn"))->text(), QStringLiteral("票據明細"));
    // Shares the payment's total out over the loaded purchases. With P2 as the one line it takes
    // the whole 100.
    form->spread();
    // The cheque popup writes the payment's cheque fields and the expected clearing date.
    drive = [](framework::StdForms& w) {
        auto* c = dynamic_cast<ChequePopup*>(&w);
        ASSERT_NE(c, nullptr);
        // Editing, the clearing date alone is worked out, never typed.
        EXPECT_TRUE(c->field(QStringLiteral("pcashdate"))->isReadOnly());
        EXPECT_FALSE(c->field(QStringLiteral("checkno"))->isReadOnly());
        c->field(QStringLiteral("checkno"))->setText(QStringLiteral("CK9"));
        c->field(QStringLiteral("cashdate"))->setText(QStringLiteral("2027-01-31"));
        // Three days after 2027-01-31 is 2027-02-03, so the expected clearing date also has to
        // cross the end of a month.
        c->field(QStringLiteral("cashday"))->setText(QStringLiteral("3"));
        EXPECT_TRUE(c->confirm());
        c->release();
    };
    form->cheque();
    // Without this a modal window opened by the save would be given to the lambda for the cheque
    // popup and fail its type check.
    drive = {};
    EXPECT_EQ(h.value("checkno").toString().trimmed(), QStringLiteral("CK9"));
    EXPECT_EQ(h.value("pcashdate").toDate(), QDate(2027, 2, 3));
    test::MessageScript messages;
    EXPECT_TRUE(form->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    // 300 open less the 100 paid leaves 200. The figure is read from the purchase in the store, so
    // it proves the save reached it and not just the form's own lines.
    EXPECT_EQ(store::Decimal::parse(store().scalar("SELECT unpay FROM st.inp WHERE tradeno = 'P2'")->toString())->rounded(0).units(), 200);
    // Browsing, the calendar opens nothing.
    if (form->pcondflag != 2)
        form->cmdmenu()->abortClick();
    // 2 is the browsing state. It is asserted because the click below would prove nothing if the
    // form were still adding.
    ASSERT_EQ(form->pcondflag, 2);
    calendar->click();
    // Still the two openings from before: the click while browsing added none.
    EXPECT_EQ(calendars, 2);
    form->release();
}

TEST_P(PurchasingScreens, BatchPicksBringTickedGoodsIn)
{
    g.setmark("", framework::m61_minmax, "1");
    // The number of blank lines is a text of two digits. "02" puts two empty lines after the goods
    // brought in, which the line count below includes.
    g.setmark("3", m3_35_blanklines, "02");
    add("st.sup", {{"supno", "S1"}});
    add("st.goods", {{"goodno", "A"}, {"goodname", "紅茶"}, {"cost", 40}});
    add("st.goods", {{"goodno", "B"}, {"goodname", "綠茶包"}, {"cost", 30}});
    add("st.goods", {{"goodno", "C"}, {"goodname", "咖啡"}, {"cost", 90}});
    // The blanks around the name are dropped and the rest is looked for anywhere in it: 紅茶 ends
    // with 茶, 綠茶包 has it in the middle, and 咖啡 falls out.
    auto filtered = bringInGoods(store(), QStringLiteral("A"), QStringLiteral("C"), QStringLiteral(" 茶 "));
    ASSERT_TRUE(filtered);
    ASSERT_EQ(filtered->size(), 2);
    EXPECT_EQ(filtered->at(1).goodno, QStringLiteral("B"));
    const BatchPickKind* purchase = batchPickKind(QStringLiteral("ipgoodadd"));
    const BatchPickKind* requisition = batchPickKind(QStringLiteral("pogoodadd"));
    ASSERT_TRUE(purchase && requisition);
    EXPECT_TRUE(purchase->nameFilter);
    EXPECT_FALSE(requisition->nameFilter);
    for (const char* formName : {"input", "prepo"}) {
        SCOPED_TRACE(formName);
        auto made = registry.make(*env, QString::fromLatin1(formName));
        auto* form = dynamic_cast<TradeForm*>(made.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({2, 2}));
        ASSERT_TRUE(form->cmdmenu()->newClick());
        // The number field differs between purchase and requisition, so its name is taken from the
        // form's variant. A fixed name would fit just one of them.
        const QVariantMap header{{QLatin1String(form->document().variant().numberField), QStringLiteral("N1")}, {QStringLiteral("supno"), QStringLiteral("S1")},
                                 {QStringLiteral("exrate"), QVariant::fromValue(store::Decimal(2))}};
        ASSERT_TRUE(form->document().header().setValues(header));
        drive = [](framework::StdForms& w) {
            auto* pick = dynamic_cast<GoodsBatchPickForm*>(&w);
            ASSERT_NE(pick, nullptr);
            ASSERT_TRUE(pick->bringIn());
            ASSERT_EQ(pick->list()->rowCount(), 3);
            // Column 0 holds the tick and column 4 the quantity. Rows 0 and 2 are A and C; B stays
            // unticked between them, so a pick that took rows by position and ignored ticks would
            // bring in the wrong goods.
            pick->list()->item(0, 0)->setCheckState(Qt::Checked);
            pick->list()->item(0, 4)->setText(QStringLiteral("5"));
            pick->list()->item(2, 0)->setCheckState(Qt::Checked);
            pick->list()->item(2, 4)->setText(QStringLiteral("1"));
            pick->ok();
        };
        QPushButton* batch = form->button(QStringLiteral("batchbtn"));
        ASSERT_NE(batch, nullptr);
        EXPECT_TRUE(batch->isEnabled());
        batch->click();
        store::Cursor& l = form->document().lines();
        ASSERT_EQ(l.reccount(), 4);   // two goods, then two blank lines
        ASSERT_TRUE(l.go(1));
        EXPECT_EQ(l.value("goodno").toString().trimmed(), QStringLiteral("A"));
        // The cost of 40 is in local money and is divided by the header's rate: 40 / 2 = 20.
        EXPECT_EQ(decimalOf(l.value("saleprice")), store::Decimal(20));   // the cost at rate 2
        ASSERT_TRUE(l.go(2));
        EXPECT_EQ(l.value("goodno").toString().trimmed(), QStringLiteral("C"));
        form->cmdmenu()->abortClick();
        form->release();
    }
}

// A supplier's goods are those that name it plus those bought from it before. A1 names S1, B1
// belongs to S2 but was once bought from S1, and A2 has no tie to S1 and must never be listed.
TEST_P(PurchasingScreens, TheSuppliersGoodsFillTheGoodsCell)
{
    add("st.sup", {{"supno", "S1"}});
    add("st.goods", {{"goodno", "A1"}, {"goodname", "紅茶"}, {"supno", "S1"}, {"cost", 40}});
    add("st.goods", {{"goodno", "A2"}, {"goodname", "綠茶"}, {"supno", "S2"}});
    add("st.goods", {{"goodno", "B1"}, {"goodname", "咖啡"}, {"supno", "S2"}});
    // The old line has no purchase header in the store. The supplier on the line itself is enough
    // to make B1 one of the goods of S1.
    add("st.ipitem", {{"tradeno", "OLD"}, {"supno", "S1"}, {"goodno", "B1"}, {"tradeqty", 1}});
    struct Case {
        const char* code;
        const char* name;
        QStringList goods;
    } cases[] = {{"", "", {"A1", "B1"}}, {"A", "", {"A1"}}, {"", "咖", {"B1"}}};
    for (const Case& c : cases) {
        // An empty code or name puts no limit on the list, so the first case gives both goods and
        // the next two narrow it by one filter at a time.
        auto rows = supplierGoods(store(), QStringLiteral("S1"), QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        ASSERT_TRUE(rows);
        QStringList goods;
        for (const SupplierGoodsRow& r : *rows)
            goods << r.goods;
        EXPECT_EQ(goods, c.goods) << c.code << c.name;
    }
    auto made = registry.make(*env, QStringLiteral("input"));
    auto* form = dynamic_cast<TradeForm*>(made.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->start({2, 2}));
    ASSERT_TRUE(form->cmdmenu()->newClick());
    ASSERT_TRUE(form->document().header().setValues({{"tradeno", "N1"}, {"supno", "S1"}}));
    // The picked article is written to the current line, so a blank one has to be there before
    // supplierGoods() is called.
    ASSERT_TRUE(form->document().lines().appendBlank());
    drive = [](framework::StdForms& w) {
        auto* pick = dynamic_cast<SupplierGoodsForm*>(&w);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->grid()->rowCount(), 2);
        pick->pick(0);
    };
    form->supplierGoods();
    EXPECT_EQ(form->document().lines().value("goodno").toString().trimmed(), QStringLiteral("A1"));
    // No exchange rate was entered in this header, so the price is the full cost of 40, where the
    // batch test with rate 2 gets half.
    EXPECT_EQ(decimalOf(form->document().lines().value("saleprice")), store::Decimal(40));
    form->cmdmenu()->abortClick();
    form->release();
}

// Googletest runs a TEST_P just for the parameters it is instantiated with. Without this line none
// of the tests above would run.
VN_INSTANTIATE_ENGINES(PurchasingScreens);

} // namespace
} // namespace vn::trade
