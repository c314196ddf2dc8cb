// The voucher forms as lines are typed and buttons pressed: the grid's
// entry rules, copying another voucher, the query window and its list,
// the search and the cash account button.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/cashform.h"
#include "accounting/journalform.h"
#include "accounting/voucherentry.h"
#include "accounting/voucherwindows.h"
#include "core/settingpositions.h"
#include "framework/picturevalidator.h"
#include "framework/cmdmenu.h"
#include "framework/lookup.h"
#include "framework/registry.h"
#include "framework/xbrowse.h"
#include "store/cursor.h"
#include "store/documentset.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QLineEdit>
#include <QTableWidget>

using namespace vn;
using store::Decimal;

namespace {

// Fixture for the voucher forms, run once per database engine. Windows that would block for a user
// are answered by functions the test registers in hands, and message boxes by the script in msgs,
// so a test has to set its replies before the click that needs them.
class VoucherEntry : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip inside the base SetUp returns from that function alone, so it is checked again
        // here. Going on would build the form environment for a test that is not going to run.
        if (IsSkipped())
            return;
        g.home = temp().dir->path();
        // The fixed day decides the expected numbers and dates: a voucher added on 5 July 2011 is
        // numbered in the series A1107, as in A11070001.
        g._xtoday = QDate(2011, 7, 5);
        g.setmark("3", core::m3_242_acamtdec, "2");
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        accounting::registerScreens(registry);
        // Each modal window is handled by the test's hand for its name.
        env->runModal = [this](framework::StdForms& f) {
            // A name without a hand gives an empty std::function, and calling that would throw.
            // The assertion leaves this lambda first and names the window that opened
            // unexpectedly; the test body itself goes on.
            auto hand = hands.value(f.formsetName());
            ASSERT_TRUE(hand) << "no hand for " << f.formsetName().toStdString();
            hand(f);
        };
    }
    // Stores a voucher directly, without a form, in a transaction of its own. The ASSERT macros
    // return from this helper and not from the test that called it, so a failed post shows up
    // again in the steps that follow.
    void post(const char* no, QDate d, QList<accounting::VoucherLine> lines)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        v.lines = lines;
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    // Appends a line straight into the form's cursor, bypassing the grid cells. This lets a test
    // leave a value half done, such as line number 0 or the account "6201-", and then watch a rule
    // complete it. The values land on the row that appendBlank has just made current.
    void addLine(store::Cursor* l, double no, const char* item, const char* debit, const char* credit, const char* memo)
    {
        ASSERT_TRUE(l->appendBlank());
        ASSERT_TRUE(l->setValues({{"line_no", no}, {"itemno", item}, {"pricea", debit}, {"priceb", credit}, {"memo", QString::fromUtf8(memo)}}));
    }
    // Reads by row counted from 0, unlike go() and recno(), which count from 1. An unknown field
    // name is not caught here; it goes into valueAt as whatever fieldIndex returns.
    static QString text(store::Cursor* c, int row, const char* field) { return c->valueAt(row, c->fieldIndex(field)).toString(); }
    static Decimal amount(store::Cursor* c, int row, const char* field) { return c->valueAt(row, c->fieldIndex(field)).value<Decimal>(); }

    // Keyed by formset name. A test may replace an entry halfway to change the reply, and the
    // hands that capture locals by reference must not be called after those locals are gone.
    QHash<QString, std::function<void(framework::StdForms&)>> hands;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Declared after the registry and the desktop it refers to, so it is destroyed before them.
    // Keep that order when adding members.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

TEST_P(VoucherEntry, TheGridsCellsFollowTheEntryRules)
{
    // Both settings are in place before the form is built. The first makes "#" the symbol that the
    // memo cases below start with; the second goes with the balancing amounts expected further
    // down.
    g.setmark("3", core::m3_350_copymark, "#");
    g.setmark("3", core::m3_349_autoamount, "1");
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* l = form.document.lines();
    store::Cursor* h = form.document.header();
    addLine(l, 1, "6201-000", "100", "0", "薪資");
    addLine(l, 2, "6202-000", "50.5", "0", "房租");
    addLine(l, 0, "1101-", "0", "0", "");
    accounting::VoucherEntry& e = *form.entry;

    e.entered(2, "line_no");                 // a line numbered 0 takes its position
    EXPECT_EQ(amount(l, 2, "line_no"), Decimal("3"));
    e.left(2, "itemno");                     // four digits and the dash: the main account
    EXPECT_EQ(text(l, 2, "itemno"), "1101-000");
    e.entered(2, "pricea");                  // debits exceed credits: no debit proposed
    EXPECT_TRUE(amount(l, 2, "pricea").isZero());
    e.entered(2, "priceb");                  // the credit that balances
    EXPECT_EQ(amount(l, 2, "priceb"), Decimal("150.5"));
    e.entered(0, "priceb");                  // a line with an amount gets nothing
    EXPECT_TRUE(amount(l, 0, "priceb").isZero());
    // The header totals are checked after the cell is left, since leaving it brings them up to
    // date: 100 + 50.5 on the debit side, and the proposed 150.5 on the credit side.
    e.left(2, "priceb");
    EXPECT_EQ(h->value("tpricea").value<Decimal>(), Decimal("150.5"));
    EXPECT_EQ(h->value("tpriceb").value<Decimal>(), Decimal("150.5"));

    // The copy symbol: a line's memo by its number; a missing line empties
    // the memo with a message; a symbol without a digit stays as typed.
    struct Case { const char* typed; const char* kept; const char* message; };
    // Row 2 is the line being typed. "#2" finds the line numbered 2, whose memo is 房租, while "#9"
    // has no match among the three lines. In "2#" the symbol does not lead, so the text is left as
    // an ordinary memo.
    const Case cases[] = {{"#2", "房租", nullptr}, {"#9", "", "S 無項次9可複製"}, {"#x", "#x", nullptr}, {"#", "#", nullptr}, {"2#", "2#", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing first makes value(0) the first message of this case. On an empty list value(0)
        // is an empty string, which is how a case with a null message proves that nothing was
        // said.
        msgs.clear();
        ASSERT_TRUE(l->setValueAt(2, l->fieldIndex("memo"), QString::fromLatin1(c.typed)));
        e.left(2, "memo");
        EXPECT_EQ(text(l, 2, "memo"), QString::fromUtf8(c.kept));
        EXPECT_EQ(msgs.shown().value(0), c.message ? QString::fromUtf8(c.message) : QString());
    }
    form.release();
}

// The same rules as in the test before, but reached through the view: no rule is called by name
// here, and changing the current cell has to trigger the leaving and entering steps.
TEST_P(VoucherEntry, MovingThroughTheGridsCellsRunsTheRules)
{
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* l = form.document.lines();
    addLine(l, 0, "6201-", "100", "0", "薪資");
    // The line went into the cursor behind the grid's back, so the grid is bound again before its
    // cells are visited.
    form.lines->bindSource();
    QTableView* grid = form.lines->grid1();
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(grid->model());
    ASSERT_NE(proxy, nullptr);
    // The view shows a sorting and filtering proxy over the cursor. An index made by the cursor
    // has to be mapped first, because a view does not accept an index that belongs to another
    // model.
    auto cell = [&](const char* field) { return proxy->mapFromSource(l->index(0, l->fieldIndex(field))); };
    grid->setCurrentIndex(cell("line_no"));          // entering the number cell numbers the line
    EXPECT_EQ(amount(l, 0, "line_no"), Decimal("1"));
    grid->setCurrentIndex(cell("itemno"));
    grid->setCurrentIndex(cell("memo"));             // leaving the account completes it
    EXPECT_EQ(text(l, 0, "itemno"), "6201-000");
    grid->setCurrentIndex(cell("pricea"));
    // This one move both leaves the debit and enters the credit. The line's debit of 100 is what
    // the header must show afterwards.
    grid->setCurrentIndex(cell("priceb"));           // leaving the debit shows the totals
    EXPECT_EQ(form.document.header()->value("tpricea").value<Decimal>(), Decimal("100"));
    form.release();
}

TEST_P(VoucherEntry, PhrasesAndTheMainSummary)
{
    g.setmark("3", core::m3_348_mainsummary, "1");
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    store::Cursor* l = form.document.lines();
    store::Cursor* h = form.document.header();
    // The hand below captures this variable by reference, so assigning it later changes what the
    // next picker answers without registering a new hand.
    QString answer = QStringLiteral("房租");
    // The phrase picker belongs to the framework's screens; a stand-in answers here.
    registry.add("seekphra", [](framework::FormEnv& e) { return std::make_unique<framework::StdForms>(e, "seekphra"); });
    for (const char* picker : {"seekphra"})
        hands[QLatin1String(picker)] = [&](framework::StdForms& f) {
            // The answer is set before the window is released, because the caller reads pkeyvalue
            // once the modal call has returned.
            f.pkeyvalue = answer;
            f.release();
        };
    EXPECT_FALSE(form.entry->memoPhrase(0));     // browse mode: nothing
    ASSERT_TRUE(form.cmdmenu->newClick());
    // The blanks around the memo are deliberate: "  七月 " must be trimmed before 房租 is added,
    // giving 七月房租 with no gap.
    addLine(l, 1, "6201-000", "100", "0", "  七月 ");
    addLine(l, 2, "1101-000", "0", "100", "付現");
    ASSERT_TRUE(form.entry->memoPhrase(0));
    EXPECT_EQ(text(l, 0, "memo"), "七月房租");     // appended to the trimmed memo
    // NOSHOW is the reply of a picker closed without a choice. It must not be appended as if it
    // were a phrase, so the memo keeps its earlier text and the call reports false.
    answer = QStringLiteral("NOSHOW");
    EXPECT_FALSE(form.entry->memoPhrase(0));
    EXPECT_EQ(text(l, 0, "memo"), "七月房租");
    // A blank main summary takes the first line's memo when entered; a typed one stays.
    form.entry->summaryEntered();
    EXPECT_EQ(h->value("memo").toString(), "七月房租");
    ASSERT_TRUE(h->setValue("memo", "自訂"));
    form.entry->summaryEntered();
    EXPECT_EQ(h->value("memo").toString(), "自訂");
    form.release();
}

TEST_P(VoucherEntry, TheNumberIsTypedOnlyForANewVoucherUnderTypedNumbering)
{
    // This voucher serves twice: its number is the one refused as taken, and it is the stored
    // voucher opened for editing at the end. It is a journal voucher, so both of those checks are
    // left out for the cash form.
    post("A11070001", QDate(2011, 7, 2), {line("6201-000", "9", "0"), line("1101-000", "0", "9")});
    struct Case { const char* numbering; bool cash; };
    for (const Case c : {Case{"0", false}, Case{"1", false}, Case{"0", true}, Case{"1", true}}) {
        SCOPED_TRACE(std::string(c.numbering) + (c.cash ? " cash" : " journal"));
        g.setmark("3", core::m3_243_vchno, c.numbering);
        std::unique_ptr<framework::StdForms> form;
        framework::CmdMenu* cmd = nullptr;
        if (c.cash) {
            auto f = std::make_unique<accounting::CashVoucherForm>(*env);
            // The menu pointer is taken while the concrete type is still known, since the form is
            // held as a StdForms afterwards. Moving the unique_ptr does not move the form, so the
            // pointer stays good until the form is destroyed.
            cmd = f->cmdmenu;
            form = std::move(f);
        } else {
            auto f = std::make_unique<accounting::JournalVoucherForm>(*env);
            cmd = f->cmdmenu;
            form = std::move(f);
        }
        ASSERT_TRUE(form->start({12, c.cash ? 2 : 1}));
        auto* number = form->findChild<QLineEdit*>("txtaccno");
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(number->isReadOnly());                 // browse
        ASSERT_TRUE(cmd->newClick());
        // Numbering "0" keeps the box read only even for a new voucher; "1" opens it for typing.
        EXPECT_EQ(number->isReadOnly(), *c.numbering == '0');
        // The number box is a lookup field of the key: its picker, and a
        // typed number a voucher of the form's kind holds refused.
        auto* key = qobject_cast<framework::LookupEdit*>(number);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->rule.pshowform, c.cash ? "seekcashacc" : "seekacc");
        if (*c.numbering == '1' && !c.cash) {
            // setText alone does not run the field's check, so valid() is called by hand. The
            // second number, A11070009, is not stored and passes, which shows that the refusal
            // comes from the duplicate and not from the format.
            key->setText("A11070001");
            EXPECT_FALSE(key->valid());
            EXPECT_EQ(msgs.shown().last(), "W此編號已存在檔內");
            key->setText("A11070009");
            EXPECT_TRUE(key->valid());
        }
        cmd->abortClick();
        if (!c.cash) {
            ASSERT_TRUE(cmd->editClick());
            EXPECT_TRUE(number->isReadOnly());             // a stored voucher keeps its number
            cmd->abortClick();
        }
        form->release();
    }
}

TEST_P(VoucherEntry, TheLineCopyFollowsItsSetting)
{
    for (const char* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        g.setmark("3", core::m3_351_copycursor, mode);
        accounting::JournalVoucherForm form(*env);
        ASSERT_TRUE(form.start({12, 1}));
        ASSERT_TRUE(form.cmdmenu->newClick());
        store::Cursor* l = form.document.lines();
        addLine(l, 1, "6201-000", "100", "0", "薪資");
        addLine(l, 5, "1101-000", "0", "100", "付現");
        // Records count from 1, so this selects row 0, the line on 6201-000. The copy is then read
        // at row 2, after the two typed lines.
        ASSERT_TRUE(l->go(1));
        ASSERT_TRUE(form.entry->copyLine(*form.lines));
        ASSERT_EQ(l->reccount(), 3);
        EXPECT_EQ(text(l, 2, "itemno"), "6201-000");
        EXPECT_EQ(text(l, 2, "memo"), "薪資");
        EXPECT_EQ(amount(l, 2, "pricea"), Decimal("100"));
        // With lines numbered 1 and 5 the copy gets 5 + 1 = 6, not 3, which is what counting the
        // lines would give. Under mode "0" the number and the current record are left unchecked.
        if (*mode == '1') {
            EXPECT_EQ(amount(l, 2, "line_no"), Decimal("6"));   // one above the last
            EXPECT_EQ(l->recno(), 1);                            // the current line stays
        }
        form.release();
    }
}

TEST_P(VoucherEntry, CopyingAVoucherReplacesTheLinesAndSavesThemAnew)
{
    // The source is dated in June, so it does not use up a number of the July series and the
    // voucher saved below becomes the first one, A11070001.
    post("A11060001", QDate(2011, 6, 30), {line("6201-000", "80", "0", "六月薪資"), line("1101-000", "0", "80", "付現")});
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* l = form.document.lines();
    addLine(l, 1, "6999-000", "5", "0", "typed");
    // The query window answers the voucher; the grid holds lines, so the
    // question decides: No keeps them, Yes replaces them.
    hands["accsfmt"] = [](framework::StdForms& f) {
        // The cast is to a reference, so a window of another class under this name throws
        // std::bad_cast instead of being used wrongly.
        auto& q = dynamic_cast<accounting::VoucherQueryWindow&>(f);
        q.number()->text1()->setText("A11060001");
        q.ok();
    };
    // 7 is the message box's No and 6 its Yes. The reply is queued before the click because the
    // question is asked and answered inside the call.
    msgs.answer(7);
    EXPECT_FALSE(form.entry->copyVoucherClick());
    EXPECT_EQ(text(l, 0, "memo"), "typed");
    msgs.answer(6);
    ASSERT_TRUE(form.entry->copyVoucherClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(msgs.shown().last(), "Y此傳票已有資料,是否刪除重新抓入");
    ASSERT_EQ(l->reccount(), 2);
    EXPECT_EQ(text(l, 0, "memo"), "六月薪資");
    // The total is 80 alone. The typed line's 5 must be gone from it, or the header would no
    // longer agree with the two copied lines.
    EXPECT_EQ(form.document.header()->value("tpricea").value<Decimal>(), Decimal("80"));
    msgs.answer(7);
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    // Counts rows under the new number and the form's own date, which proves that the copied lines
    // did not bring the June number or date along.
    EXPECT_EQ(count("ga.acitem", "accno = 'A11070001' AND accdate = '2011-07-05'"), 2);
    EXPECT_EQ(count("ga.acitem", "accno = 'A11060001'"), 2);   // the source stays
    // A cancelled query copies nothing.
    ASSERT_TRUE(form.cmdmenu->editClick());
    hands["accsfmt"] = [](framework::StdForms& f) { dynamic_cast<accounting::VoucherQueryWindow&>(f).cancel(); };
    EXPECT_FALSE(form.entry->copyVoucherClick());
    EXPECT_EQ(l->reccount(), 2);
    form.release();
}

TEST_P(VoucherEntry, TheQueryWindowAnswersANumberTheListsPickOrNothing)
{
    // The vouchers are posted out of number order, so the expected list A11070001, A11070003 shows
    // that the window sorts. The August voucher lies outside the July range and must not be
    // listed.
    post("A11070003", QDate(2011, 7, 9), {line("6201-000", "7", "0"), line("1101-000", "0", "7")});
    post("A11070001", QDate(2011, 7, 2), {line("6201-000", "9", "0"), line("1101-000", "0", "9")});
    post("A11080001", QDate(2011, 8, 1), {line("6201-000", "4", "0"), line("1101-000", "0", "4")});
    QStringList listed;
    int pickRow = 0;
    // Notes the first column of the rows before it answers, because picking or cancelling ends the
    // window. A negative pickRow stands for closing the list without a choice.
    hands["lookacc"] = [&](framework::StdForms& f) {
        auto& list = dynamic_cast<accounting::VoucherListWindow&>(f);
        listed.clear();
        for (int r = 0; r < list.list()->rowCount(); ++r)
            listed.append(list.list()->item(r, 0)->text());
        if (pickRow >= 0)
            list.pick(pickRow);
        else
            list.cancel();
    };
    // The expected answers are padded to ten characters, the width of the key: "A11080001" gets
    // one blank, and an answer of nothing is ten blanks.
    struct Case { const char* typed; QDate from, to; int pick; const char* answer; QStringList listed; };
    const Case cases[] = {
        {"A11080001", QDate(2011, 7, 1), QDate(2011, 7, 31), 0, "A11080001 ", {}},             // typed: no list
        {"", QDate(2011, 7, 1), QDate(2011, 7, 31), 1, "A11070003 ", {"A11070001", "A11070003"}}, // by number
        {"", QDate(2011, 7, 1), QDate(2011, 7, 31), -1, "          ", {"A11070001", "A11070003"}},// closed: blanks
        {"", QDate(2011, 7, 31), QDate(2011, 7, 1), 0, "          ", {}},                         // reversed: empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The marker tells a list that never opened from one that opened empty. A typed number
        // leaves "untouched" in place, while the reversed date range does open the list and
        // empties it; picking row 0 there answers blanks.
        listed = {"untouched"};
        pickRow = c.pick;
        accounting::VoucherQueryWindow q(*env, false);
        ASSERT_TRUE(q.start());
        EXPECT_EQ(q.from()->date(), g._xtoday);
        q.number()->text1()->setText(QString::fromLatin1(c.typed));
        // Setting the text from code moves no focus, so the step for leaving the number box is
        // called directly. It turns the date range off when a number is typed; the setDate calls
        // below still work on the disabled boxes.
        q.numberLeft();
        EXPECT_EQ(q.from()->isEnabled(), *c.typed == 0);
        q.from()->setDate(c.from);
        q.to()->setDate(c.to);
        q.ok();
        EXPECT_EQ(q.unloadValue().toString(), QString::fromLatin1(c.answer));
        EXPECT_EQ(listed, *c.typed ? QStringList{"untouched"} : c.listed);
    }
    // The cash voucher query lists cash vouchers in lookcashacc.
    ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate, tpricea) VALUES ('C1', '2011-07-05', 12)"));
    hands["lookcashacc"] = [&](framework::StdForms& f) {
        auto& list = dynamic_cast<accounting::VoucherListWindow&>(f);
        EXPECT_EQ(list.windowTitle(), "現金收入.支出傳票瀏覽");
        listed = {list.list()->item(0, 0)->text(), list.list()->item(0, 3)->text()};
        list.pick(0);
    };
    accounting::VoucherQueryWindow cq(*env, true);
    ASSERT_TRUE(cq.start());
    EXPECT_EQ(cq.formsetName(), "cashaccsfmt");
    cq.ok();
    EXPECT_EQ(cq.unloadValue().toString(), "C1        ");
    EXPECT_EQ(listed, (QStringList{"C1", "12.00"}));
    // A typed number that no voucher holds is refused; cancel answers NOSHOW.
    accounting::VoucherQueryWindow q(*env, false);
    ASSERT_TRUE(q.start());
    q.number()->text1()->setText("Z9");
    q.ok();
    EXPECT_EQ(msgs.shown().last(), "W此資料不在檔內");
    // A refused number must leave the window open so that the user can correct it. The cancel that
    // follows ends it with NOSHOW, padded to ten characters like the other answers.
    EXPECT_FALSE(q.isReleased());
    q.cancel();
    EXPECT_EQ(q.unloadValue().toString(), "NOSHOW    ");
}

TEST_P(VoucherEntry, SearchMovesTheFormToTheAnsweredVoucher)
{
    post("A11070001", QDate(2011, 7, 2), {line("6201-000", "9", "0"), line("1101-000", "0", "9")});
    post("A11070002", QDate(2011, 7, 3), {line("6201-000", "4", "0"), line("1101-000", "0", "4")});
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    store::Cursor* h = form.document.header();
    // Starts on the last voucher, A11070002, so that the first case has to move the form to pass.
    ASSERT_TRUE(h->last());
    struct Case { const char* answered; const char* shown; };
    // The order matters, as a case starts where the one before ended: NOSHOW must stay on
    // A11070001, and the blank answer must come back from A11070002. One number has the trailing
    // blank and one has not, so both spellings have to be found.
    const Case cases[] = {{"A11070001 ", "A11070001"}, {"NOSHOW    ", "A11070001"}, {"A11070002", "A11070002"},
                          {"          ", "A11070001"}};   // a blank answer: the first voucher
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answered);
        hands["accsfmt"] = [&](framework::StdForms& f) {
            auto& q = dynamic_cast<accounting::VoucherQueryWindow&>(f);
            // The hand writes the answer itself and does not press OK, so what is tested is how
            // the form treats an answer, apart from how the window forms it.
            q.pkeyvalue = QString::fromLatin1(c.answered);
            q.release();
        };
        (void)form.entry->searchClick();
        EXPECT_EQ(h->value("accno").toString().trimmed(), c.shown);
        // The lines have to follow the header. Both vouchers have two lines, so a count of four or
        // none would show that they were not loaded for the current voucher alone.
        EXPECT_EQ(form.document.lines()->reccount(), 2);
    }
    form.release();
}

TEST_P(VoucherEntry, TheCashAccountButtonChoosesAmongTheCashAccounts)
{
    accounting::CashVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 2}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* h = form.document.header();
    EXPECT_FALSE(form.entry->cashAccountClick());   // the chart has no 1101 account
    EXPECT_EQ(msgs.shown().last(), "S無此查詢資料");
    // Two accounts under 1101 and one under 1102. The last must stay out of the list, which shows
    // that the button goes by the main account 1101.
    for (const char* no : {"1101-000", "1101-001", "1102-000"})
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES (:n, 'x')", {{"n", no}}));
    QStringList listed;
    QVariant answer;
    hands["lookitems"] = [&](framework::StdForms& f) {
        listed.clear();
        auto* grid = f.findChild<QTableWidget*>();
        ASSERT_NE(grid, nullptr);
        for (int r = 0; r < grid->rowCount(); ++r)
            listed.append(grid->item(r, 0)->text());
        f.pkeyvalue = answer;
        f.release();
    };
    answer = QStringLiteral("1101-001");
    ASSERT_TRUE(form.entry->cashAccountClick());
    EXPECT_EQ(listed, (QStringList{"1101-000", "1101-001"}));
    EXPECT_EQ(h->value("caitemno").toString(), "1101-001");
    // The earlier choice 1101-001 is still in the header here, so getting 1101-000 shows that
    // closing the list writes the default and does not just leave the field alone.
    answer = QVariant();                            // closed without a choice: the default
    ASSERT_TRUE(form.entry->cashAccountClick());
    EXPECT_EQ(h->value("caitemno").toString(), "1101-000");
    form.release();
}

TEST_P(VoucherEntry, TheGridShowsAccountNamesAndEnterCompletesAndMovesOn)
{
    for (const char* no : {"1101-000", "6201-000"})
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES (:n, :m)",
                                {{"n", no}, {"m", QString::fromUtf8(*no == '1' ? "現金" : "薪資支出")}}));
    // The second line uses an account that was not inserted above, to check that its name comes
    // out empty and the line is still shown. The voucher is seen in the journal form, so the name
    // checks are skipped for cash.
    post("A11070001", QDate(2011, 7, 2), {line("6201-000", "9", "0"), line("9999-000", "0", "9")});
    for (const bool cash : {false, true}) {
        SCOPED_TRACE(cash ? "cash" : "journal");
        std::unique_ptr<framework::StdForms> form;
        framework::CmdMenu* cmd = nullptr;
        framework::XBrowse* grid = nullptr;
        store::DocumentSet* doc = nullptr;
        if (cash) {
            auto f = std::make_unique<accounting::CashVoucherForm>(*env);
            cmd = f->cmdmenu;
            grid = f->lines;
            doc = &f->document;
            form = std::move(f);
        } else {
            auto f = std::make_unique<accounting::JournalVoucherForm>(*env);
            cmd = f->cmdmenu;
            grid = f->lines;
            doc = &f->document;
            form = std::move(f);
        }
        ASSERT_TRUE(form->start({12, cash ? 2 : 1}));
        store::Cursor* l = doc->lines();
        // Column 3 is the account's name, read only; the memo beside it is typed.
        QTableView* view = grid->grid1();
        // Position 2 on the screen is turned into the model's column number, since the header may
        // show columns in another order than the model holds them.
        const int shown = view->horizontalHeader()->logicalIndex(2);
        EXPECT_EQ(view->model()->headerData(shown, Qt::Horizontal).toString(), "科 目 名 稱");
        if (!cash) {
            ASSERT_EQ(l->reccount(), 2);
            EXPECT_EQ(text(l, 0, "itemname"), "薪資支出");
            EXPECT_EQ(text(l, 1, "itemname"), "");          // not in the chart
        }
        ASSERT_TRUE(cmd->newClick());
        addLine(l, 1, "", "0", "0", "");
        grid->bindSource();
        grid->enterGrid();
        EXPECT_FALSE(grid->isColumnEditable(3));
        EXPECT_TRUE(grid->isColumnEditable(4));
        // A cash line's memo is typed up to 34 characters.
        auto* memo = qobject_cast<QLineEdit*>(grid->editCell(1, 4));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->maxLength(), cash ? 34 : 50);
        // Enter on "1101-" takes the main account, which shows its name.
        auto* account = qobject_cast<framework::BGetKey*>(grid->editCell(1, 2));
        ASSERT_NE(account, nullptr);
        // The code is typed through the picture "9999-XXX".
        auto* picture = dynamic_cast<const framework::PictureValidator*>(account->validator());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->picture(), "9999-XXX");
        // Four characters, with the dash typed or not yet put in by the picture.
        account->setText(cash ? "1101-" : "1101");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(account, &enter);
        // sendEvent delivers the key at once, but work that Enter leaves in the event queue runs
        // only when events are processed. Without this the cell could be checked too early.
        QCoreApplication::processEvents();
        EXPECT_EQ(text(l, 0, "itemno"), "1101-000");
        auto proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
        view->setCurrentIndex(proxy->mapFromSource(l->index(0, l->fieldIndex("memo"))));
        EXPECT_EQ(text(l, 0, "itemname"), "現金");
        // Enter on the right-hand amount goes to that cell of a new next line.
        auto* right = qobject_cast<QLineEdit*>(grid->editCell(1, 6));
        ASSERT_NE(right, nullptr);
        right->setText("5");
        QCoreApplication::sendEvent(right, &enter);
        QCoreApplication::processEvents();
        EXPECT_EQ(amount(l, 0, "priceb"), Decimal("5"));
        // The grid started with one line, so two shown rows mean that Enter added the next one.
        // The cursor must then stand on that line in the same amount column, here priceb.
        EXPECT_EQ(grid->shownRows().size(), 2);
        EXPECT_EQ(view->currentIndex().row(), 1);
        EXPECT_EQ(proxy->mapToSource(view->currentIndex()).column(), l->fieldIndex("priceb"));
        // Not on another cell, and not outside adding and editing.
        view->setCurrentIndex(proxy->mapFromSource(l->index(0, l->fieldIndex("memo"))));
        EXPECT_FALSE(accounting::enterOnVoucherGrid(*form, *grid));
        cmd->abortClick();
        view->setCurrentIndex(view->model()->index(0, 0));
        EXPECT_FALSE(accounting::enterOnVoucherGrid(*form, *grid));
        form->release();
    }
}

TEST_P(VoucherEntry, ANewCountedVoucherWaitsForItsDate)
{
    struct Case { const char* numbering; bool cash; };
    for (const Case c : {Case{"0", false}, Case{"0", true}, Case{"1", false}}) {
        SCOPED_TRACE(std::string(c.numbering) + (c.cash ? " cash" : " journal"));
        g.setmark("3", core::m3_243_vchno, c.numbering);
        std::unique_ptr<framework::StdForms> form;
        framework::CmdMenu* cmd = nullptr;
        QWidget* grid = nullptr;
        store::DocumentSet* doc = nullptr;
        // Holds the call for leaving the date box, because the two forms offer dateEntered on
        // their own types and the shared pointer type is StdForms. The raw pointer is captured
        // before ownership moves and is valid as long as form holds the object.
        std::function<void()> dateLeft;
        if (c.cash) {
            auto f = std::make_unique<accounting::CashVoucherForm>(*env);
            cmd = f->cmdmenu;
            grid = f->lines;
            doc = &f->document;
            dateLeft = [p = f.get()] { p->dateEntered(); };
            form = std::move(f);
        } else {
            auto f = std::make_unique<accounting::JournalVoucherForm>(*env);
            cmd = f->cmdmenu;
            grid = f->lines;
            doc = &f->document;
            dateLeft = [p = f.get()] { p->dateEntered(); };
            form = std::move(f);
        }
        ASSERT_TRUE(form->start({12, c.cash ? 2 : 1}));
        ASSERT_TRUE(cmd->newClick());
        const bool counted = *c.numbering == '0';
        // Under numbering "0" the number depends on the date, so the lines and the menu are locked
        // until the date is settled. Under "1" nothing waits.
        EXPECT_EQ(grid->isEnabled(), !counted);
        EXPECT_EQ(cmd->isEnabled(), !counted);
        if (counted) {
            EXPECT_EQ(doc->header()->value("accno").toString().trimmed(), "A11070001");   // previewed
            // An empty date: OK waits for the date, Cancel goes on without a number.
            ASSERT_TRUE(doc->header()->setValue("accdate", QDate()));
            // 1 is the message box's OK and 2 its Cancel. The same empty date is tried with both:
            // the first leaves the grid locked, the second unlocks grid and menu.
            msgs.answer(1);
            dateLeft();
            EXPECT_EQ(msgs.shown().last(), "X傳票日期未輸入");
            EXPECT_FALSE(grid->isEnabled());
            msgs.answer(2);
            dateLeft();
            EXPECT_TRUE(grid->isEnabled());
            EXPECT_TRUE(cmd->isEnabled());
            // The next new voucher waits again; a date accepted ends the wait.
            cmd->abortClick();
            EXPECT_TRUE(grid->isEnabled());
            ASSERT_TRUE(cmd->newClick());
            EXPECT_FALSE(cmd->isEnabled());
            // Moving the date to August must also change the number: the preview A11070001 gives
            // way to A11080001, the first of the new month.
            ASSERT_TRUE(doc->header()->setValue("accdate", QDate(2011, 8, 2)));
            dateLeft();
            EXPECT_TRUE(grid->isEnabled());
            EXPECT_TRUE(cmd->isEnabled());
            EXPECT_EQ(doc->header()->value("accno").toString().trimmed(), "A11080001");
        }
        cmd->abortClick();
        form->release();
    }
}

// A TEST_P suite runs only when it is instantiated; this line gives the tests above their engines.
VN_INSTANTIATE_ENGINES(VoucherEntry);

} // namespace
