// The ledger's screens, offscreen: each opens from its function and is
// denied with passwords on and no rights row; the year-end window and the
// import window run their services through their buttons.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/cashform.h"
#include "accounting/chartform.h"
#include "accounting/journalform.h"
#include "accounting/ledgerwindows.h"
#include "accounting/phraseform.h"
#include "schema/st.h"
#include "store/catalog.h"
#include "../core/fixturetables.h"
#include "accounting/stockvalues.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/fielddisplay.h"
#include "framework/picker.h"
#include "framework/pickforms.h"
#include "store/cursor.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "framework/documentlayout.h"
#include "framework/xbrowse.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QAbstractItemDelegate>
#include <QTableWidget>
#include <tuple>

using namespace vn;

namespace {

// Fixture for the screen tests: the ledger store comes from LedgerTest, and on top of it sit a
// registry filled with the accounting screens, a recording desktop and the FormEnv the forms are
// built with. env keeps a pointer to registry and is given desktop, so both are declared before
// it: members are destroyed in reverse order, and env goes first. msgs plays the user at message
// boxes: a test queues answers beforehand and reads the recorded texts afterwards.
class LedgerScreens : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip raised in the base SetUp leaves just that function, so it has to be asked for
        // here; otherwise the lines below would go on to use a store that may not have been set
        // up.
        if (IsSkipped())
            return;
        // The home folder is the test's own temporary directory, so what a screen writes below
        // g.home stays inside the test.
        g.home = temp().dir->path();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        accounting::registerScreens(registry);
        // The phrase table is created and its view is added to the catalog here, before a test
        // opens the phrase screen.
        test::createFixtureTable(store(), schema::MakeTable_PHRASE());
        store().catalog().addView(schema::MakeView_PHRASE_V());
    }
    // Posts and commits a two-line voucher: the amount on the given account and the same amount on
    // the opposite side of 1101-000, so it always balances. A failed ASSERT in here returns from
    // post alone; the calling test is marked failed but runs on.
    void post(const char* no, QDate d, const char* item, const char* amount)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        v.lines = {line(item, amount, "0"), line("1101-000", "0", amount)};
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

TEST_P(LedgerScreens, EachOpensFromItsFunctionAndIsDeniedWithoutRights)
{
    struct Case { const char* name; int pad, bar; };
    // Screen name with the pad and bar of its function. The same table serves both loops below:
    // first the registry must agree with it and the screen must open, then the same screens must
    // be refused.
    const Case cases[] = {{"acc", 12, 1}, {"cashacc", 12, 2}, {"items", 14, 1}, {"totst", 14, 2}, {"phrase", 18, 2}, {"setgamark", 18, 5}, {"trans", 15, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* e = registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        // function is checked before it is dereferenced, because a registry entry can exist
        // without one.
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, c.pad);
        EXPECT_EQ(e->function->bar, c.bar);
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->start({c.pad, c.bar}));
        screen->release();
    }
    // The two settings are written first and fixRightsMode is called after them, so that g works
    // with the new values. This has to come after the first loop, which relies on passwords being
    // off. No rights row is ever inserted, so the screens below have nothing that admits them.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    core::fixRightsMode(g);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing per screen makes entry 0 below the message of this screen and not of the one
        // before.
        msgs.clear();
        auto screen = registry.make(*env, QLatin1String(c.name));
        EXPECT_FALSE(screen->start({c.pad, c.bar}));
        // value(0) gives an empty string when nothing was shown, so a missing message fails the
        // comparison instead of reading past the list. Recorded texts carry one letter in front of
        // the wording, here W.
        EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
    }
    // The print windows opened from a form take that form's function.
    for (const auto& c : {Case{"paccfmt", 12, 1}, Case{"pitems", 14, 1}}) {
        SCOPED_TRACE(c.name);
        msgs.clear();
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_NE(screen, nullptr);
        // 12/1 and 14/1 are the numbers of acc and items in the table above; the refusal follows
        // from the numbers passed to start.
        EXPECT_FALSE(screen->start({c.pad, c.bar, QString()}));
        EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
    }
    // The import needs the administrator's right.
    accounting::LedgerImportWindow import(*env);
    // The window itself opens even with passwords on. The right is checked in importNow, and its
    // refusal is the first message although no path has been entered yet.
    ASSERT_TRUE(import.start());
    msgs.clear();
    EXPECT_FALSE(import.importNow());
    EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
}

// Opens the helper windows by name with no start parameters and with passwords off. It catches a
// name that was never registered, a factory that returns null and a start that fails on an empty
// ledger.
TEST_P(LedgerScreens, EveryPickerAndDialogOpensOffscreen)
{
    for (const char* name : {"seekitem", "seekitem1", "seekacc", "seekcashacc", "seekkind", "accsfmt", "cashaccsfmt", "lookacc",
                             "lookcashacc", "itemsqry", "itemsfmt", "lookitems", "additems", "paccfmt", "pitems", "accin", "lookcaccbrs"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(registry.contains(QLatin1String(name)));
        if (QLatin1String(name) == u"lookcaccbrs")
            continue;   // opened over its caller's set (the browse list tests)
        auto screen = registry.make(*env, QLatin1String(name));
        ASSERT_NE(screen, nullptr);
        // The recorded messages are added to the failure text, since a refused start usually
        // explains itself there.
        EXPECT_TRUE(screen->start()) << msgs.shown().join(" | ").toStdString();
        screen->release();
    }
}

TEST_P(LedgerScreens, TheFormsCarryTheirHelpTopics)
{
    struct Case { const char* name; int pad, bar; const char* topic; };
    for (const Case& c : {Case{"acc", 12, 1, "CH23"}, Case{"items", 14, 1, "CH20"}, Case{"cashacc", 12, 2, ""}}) {
        SCOPED_TRACE(c.name);
        auto screen = registry.make(*env, QLatin1String(c.name));
        ASSERT_TRUE(screen->start({c.pad, c.bar}));
        // The help control is looked up by its object name, so renaming fhelp1 in a form breaks
        // this test even when the topic is right.
        auto* help = screen->findChild<framework::FHelp*>("fhelp1");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->ptopic, QLatin1String(c.topic));
        screen->release();
    }
}

// Checks the date rule of the stock values: a repeated date refuses the whole save, and once it is
// corrected the remaining rows are stored together.
TEST_P(LedgerScreens, StockValuesKeepOneRowPerDate)
{
    accounting::StockValuesForm form(*env);
    ASSERT_TRUE(form.start({14, 2}));
    // Editing has to be switched on before rows are appended to the form's cursor.
    ASSERT_TRUE(form.cmdmenu->editClick());
    // Rows added here live in the form's working set. They reach ga.totst on a successful save,
    // which is why the count is still 0 after the refusal.
    store::Cursor* v = form.values();
    auto add = [&](QDate d, const char* value) {
        ASSERT_TRUE(v->appendBlank());
        ASSERT_TRUE(v->setValues({{"datadate", d}, {"stvalue", value}}));
    };
    add(QDate(2011, 12, 31), "500");
    add(QDate(2010, 12, 31), "300");
    // This repeats the date of the first row with another value, so it is the row that makes the
    // first save fail.
    add(QDate(2011, 12, 31), "9");
    add(QDate(), "1");                     // a blank date is dropped by the save
    EXPECT_FALSE(form.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "W此日期已建立存貨: " + g.dateText(QDate(2011, 12, 31)));
    // The refusal is all or nothing: the two rows with good dates were not written either.
    EXPECT_EQ(count("ga.totst"), 0);
    // go counts from 1, so this is the third row added, the second 2011-12-31 with value 9.
    ASSERT_TRUE(v->go(3));
    ASSERT_TRUE(v->setValue("datadate", QDate(2011, 6, 30)));
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    // Four rows were added and the undated one is dropped, which leaves 2011-12-31, 2010-12-31 and
    // 2011-06-30.
    EXPECT_EQ(count("ga.totst"), 3);
    EXPECT_EQ(count("ga.totst", "datadate = '2011-12-31' AND stvalue = 500"), 1);
}

// Walks the chart form from browsing to a range edit and back, then adds and searches accounts.
// pcondflag follows the state: 3 while a range is being edited, 2 once the save has gone through.
TEST_P(LedgerScreens, ChartFormEditsARange)
{
    ASSERT_TRUE(schema::seedga(store()));
    accounting::ChartForm form(*env);
    ASSERT_TRUE(form.start({14, 1}));
    // On opening, the form lists the whole seeded chart, not a range.
    EXPECT_EQ(form.rows().size(), int(schema::gaStarterChart().size()));
    EXPECT_FALSE(form.editRange("", ""));
    EXPECT_EQ(msgs.shown().last(), "W請選擇欲查詢或修改之科目代號!");
    ASSERT_TRUE(form.editRange("1101-000", "1102-000"));
    EXPECT_EQ(form.pcondflag, 3);
    // Adding a single account is off while a range is being edited.
    EXPECT_FALSE(form.addButton->isEnabled());
    // rows is a copy of the grid's content. A change to it does nothing until setRows hands it
    // back, so both edits below are followed by that call.
    auto rows = form.rows();
    ASSERT_EQ(rows.size(), 2);
    rows[0].remaina = store::Decimal("100");
    form.setRows(rows);
    EXPECT_FALSE(form.save());   // the openings would not balance
    EXPECT_EQ(msgs.shown().last(), "W期初餘額借貸不平衡,無法存檔,請修正!!");
    // A refused save leaves the form in editing, so the second opening can be added to the same
    // entry.
    EXPECT_EQ(form.pcondflag, 3);
    // Now 100 stands in remaina of the first account and 100 in remainb of the second. The two
    // sides agree again and the save is accepted.
    rows[1].remainb = store::Decimal("100");
    form.setRows(rows);
    ASSERT_TRUE(form.save()) << msgs.shown().last().toStdString();
    EXPECT_EQ(count("ga.items", "itemno = '1101-000' AND remaina = 100"), 1);
    EXPECT_EQ(form.pcondflag, 2);
    accounting::Account a;
    a.itemno = "1104-000";
    a.itemname = "新科目";
    ASSERT_TRUE(form.addAccount(a));
    // The test gave no kind. The stored one is 11, which matches the first two digits of 1104-000.
    EXPECT_EQ(count("ga.items", "itemno = '1104-000' AND kindno = '11'"), 1);
    // The search accepts the beginning of a code and makes the matching row current, which the
    // next line reads back through column 0.
    EXPECT_TRUE(form.search("1104"));
    EXPECT_EQ(form.grid->item(form.grid->currentRow(), 0)->text(), "1104-000");
    EXPECT_FALSE(form.search("99"));
    EXPECT_EQ(msgs.shown().last(), "S無此查詢資料");
}

// Drives the chart's row buttons and the kind cell on two hand-made accounts instead of the seeded
// chart, so the row numbers and counts below can be followed exactly.
TEST_P(LedgerScreens, ChartFormRowButtonsAndKindCell)
{
    ASSERT_TRUE(store().run("INSERT INTO ga.kind (kindno, kindname) VALUES ('11', '流動資產'), ('12', '基金')"));
    ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, kindno) VALUES ('1101-000', '現金', '11'), ('1102-000', '零用金', '11')"));
    accounting::ChartForm form(*env);
    ASSERT_TRUE(form.start({14, 1}));
    // Browsing: the row buttons are off and do nothing.
    for (QPushButton* b : {form.insertButton, form.deleteButton, form.copyButton})
        EXPECT_FALSE(b->isEnabled());
    // The method checks the state too, not just the button: a direct call while browsing returns
    // false.
    EXPECT_FALSE(form.insertRow());
    // A range without accounts is edited from one blank row, which saves nothing.
    ASSERT_TRUE(form.editRange("5000-000", "5999-999"));
    ASSERT_EQ(form.grid->rowCount(), 1);
    EXPECT_TRUE(form.insertButton->isEnabled());
    ASSERT_TRUE(form.save());
    // The blank row was skipped by the save, and accounts outside the edited range were left
    // alone: both originals are still there.
    EXPECT_EQ(count("ga.items"), 2);
    // Insert always adds after the last row; copy copies the current row to the end; delete removes it.
    ASSERT_TRUE(form.editRange("1101-000", "1102-000"));
    {
        // The code is typed through its mask.
        QStyleOptionViewItem option;
        // The delegate is asked for its editor directly, so the mask can be read without opening
        // the cell on screen. The unique_ptr deletes the editor before the grid; a child widget
        // deleted early removes itself from its parent.
        std::unique_ptr<QWidget> editor(form.grid->itemDelegateForColumn(0)->createEditor(form.grid, option, form.grid->model()->index(0, 0)));
        auto* code = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(code, nullptr);
        // In a Qt input mask 9 demands a digit, while x takes any non-blank character but may stay
        // empty. So four digits are required and the part after the dash is optional.
        EXPECT_EQ(code->inputMask(), "9999-xxx");
    }
    // The first row is made current on purpose: the new row must still appear at the end, at index
    // 2, and become current there.
    form.grid->setCurrentCell(0, 0);
    ASSERT_TRUE(form.insertRow());
    ASSERT_EQ(form.grid->rowCount(), 3);
    EXPECT_EQ(form.grid->item(2, 0)->text(), "");
    EXPECT_EQ(form.grid->currentRow(), 2);
    // Back to 1101-000, because copyRow takes the current row and the inserted blank one is
    // current now.
    form.grid->setCurrentCell(0, 0);
    ASSERT_TRUE(form.copyRow());
    ASSERT_EQ(form.grid->rowCount(), 4);
    // The grid now holds 1101-000, 1102-000, a blank row and the copy of 1101-000, at indexes 0 to
    // 3.
    EXPECT_EQ(form.grid->item(3, 1)->text(), "現金");
    EXPECT_FALSE(form.save());                       // the copy repeats the code
    EXPECT_EQ(msgs.shown().last(), "S科目代號[1101-000]重覆,請修正!!");
    // Removing index 1 makes the first row current, so the second delete takes the original
    // 1101-000. What is left is the blank row at index 0 and the copy at index 1, which is why the
    // kind tests below work on row 1.
    form.grid->setCurrentCell(1, 0);
    ASSERT_TRUE(form.deleteRow());                    // 1102-000 goes
    ASSERT_TRUE(form.deleteRow());                    // so does the first 1101-000
    ASSERT_EQ(form.grid->rowCount(), 2);
    // The kind cell: a kind not on file is refused; the picker puts the chosen one in.
    form.grid->item(1, 3)->setText("99");
    EXPECT_FALSE(form.kindValid(1));
    EXPECT_EQ(msgs.shown().last(), "W此資料不在檔內");
    // runModal takes the place of the modal loop: instead of waiting for a user, the lambda puts
    // the chosen key in pkeyvalue and releases the picker, and the form then reads the key.
    env->runModal = [&](framework::StdForms& f) {
        EXPECT_EQ(f.windowTitle(), "科目類別選擇視窗");
        f.pkeyvalue = QStringLiteral("12");
        f.release();
    };
    ASSERT_TRUE(form.pickKind(1));
    EXPECT_EQ(form.grid->item(1, 3)->text(), "12");
    // The picker fills the name along with the number.
    EXPECT_EQ(form.grid->item(1, 4)->text(), "基金");
    EXPECT_TRUE(form.kindValid(1));
    ASSERT_TRUE(form.save()) << msgs.shown().last().toStdString();
    // The save also removes accounts deleted from the grid, so 1102-000 is gone from the table.
    // The blank row is not stored.
    EXPECT_EQ(count("ga.items"), 1);
    // The surviving row is the copy, with the kind picked for it.
    EXPECT_EQ(count("ga.items", "itemno = '1101-000' AND kindno = '12'"), 1);
    // runModal would still answer with 12 here; the call is refused because the successful save
    // ended the editing.
    EXPECT_FALSE(form.pickKind(0));                   // browsing again
}

// Checks the numbering of phrases and that the same text cannot be saved twice. A blank phrase is
// tolerated while editing and disappears on save.
TEST_P(LedgerScreens, PhrasesAreNumberedAndKeptUnique)
{
    accounting::PhraseForm form(*env);
    ASSERT_TRUE(form.start({18, 2}));
    ASSERT_TRUE(form.cmdmenu->editClick());
    store::Cursor* p = form.phrases();
    for (const char* text : {"房租", "水電", "房租", ""}) {
        ASSERT_TRUE(p->appendBlank());
        ASSERT_TRUE(p->setValue("phrasename", QString::fromUtf8(text)));
    }
    // numberRow and valueAt count from 0, so row 3 is the fourth phrase and receives 00004, padded
    // to five digits.
    form.numberRow(3);
    EXPECT_EQ(p->valueAt(3, p->fieldIndex("phraseno")).toString(), "00004");
    EXPECT_FALSE(form.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "S片語內容重複: 房租");
    // go counts from 1, unlike the two calls above: this is the third phrase, the repeated one.
    ASSERT_TRUE(p->go(3));
    ASSERT_TRUE(p->setValue("phrasename", "郵資"));
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(count("st.phrase"), 3);   // the blank row is dropped
}

TEST_P(LedgerScreens, CashVoucherBrowseListSortsDatesAsDates)
{
    // By date the order is C2, C3, C1, which differs from the order of the numbers. It would also
    // differ from sorting month-first text, where 01/20/2011 would put C3 ahead of C2.
    for (auto [no, d] : {std::pair{"C1", "2011-12-01"}, std::pair{"C2", "2010-02-15"}, std::pair{"C3", "2011-01-20"}})
        ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES (:n, :d)", {{"n", no}, {"d", d}}));
    // The browse list is opened over a calling form, so a plain form has to be started first to
    // act as the caller.
    framework::StdForms caller(*env, "cashacc");
    ASSERT_TRUE(caller.start());
    QStringList order;
    // This runs while the list is open: it sorts, records the order, moves and picks. An ASSERT
    // failing in here leaves the lambda alone, so the outer checks still run.
    env->runModal = [&](framework::StdForms& f) {
        auto& list = static_cast<framework::BrowseList&>(f);
        // Sort column 1 is the date column of the cash voucher set.
        ASSERT_TRUE(list.setSort(1));
        store::Cursor* c = list.list();
        for (int r = 0; r < c->reccount(); ++r)
            order.append(c->valueAt(r, c->fieldIndex("accno")).toString());
        // go counts from 1, so this is the second row of the sorted list, C3, while the loop above
        // reads rows from 0.
        ASSERT_TRUE(list.list()->go(2));
        list.pick();
    };
    // The result is trimmed because the comparison is about the voucher number, not about padding
    // of the field.
    EXPECT_EQ(framework::openBrowseList(caller, "lookcaccbrs", accounting::cashVoucherBrowseSet()).trimmed(), "C3");
    EXPECT_EQ(order, (QStringList{"C2", "C3", "C1"}));
}

// The quick find looks for the first row dated on or after the typed date. The typed text is read
// by the date format setting, so the same digits can mean different days.
TEST_P(LedgerScreens, BrowseListQuickFindOnADateColumnTakesTheTypedDate)
{
    for (auto [no, d] : {std::pair{"C1", "2011-12-01"}, std::pair{"C2", "2010-02-15"}, std::pair{"C3", "2011-01-20"}})
        ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES (:n, :d)", {{"n", no}, {"d", d}}));
    framework::StdForms caller(*env, "cashacc");
    ASSERT_TRUE(caller.start());
    // The text as the working date format shows dates (main 31), or ISO.
    struct Case { const char* datetype; const char* typed; const char* found; };
    // The rows are dated 2010-02-15 (C2), 2011-01-20 (C3) and 2011-12-01 (C1). 02/16/2010 is one
    // day after C2 and so lands on C3. 01/12/2011 read day first is 1 December and hits C1; read
    // month first it would be 12 January and give C3, so this case tells the two formats apart.
    const Case cases[] = {
        {"2", "2011/01/20", "C3"},   // equal
        {"2", "2011/01/21", "C1"},   // the next later date
        {"1", "02/16/2010", "C3"},   // month first
        {"3", "01/12/2011", "C1"},   // day first
        {"2", "2011-01-01", "C3"},   // ISO
        {"2", "2012/01/01", ""},     // after every date: past the last row
        {"2", "", "C2"},             // blank: the first row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.datetype) + " " + c.typed);
        // The format is set before the list opens, so that both the list and the quick find work
        // under it.
        g.setmark(QString(), core::m31_datetype, c.datetype);
        env->runModal = [&](framework::StdForms& f) {
            auto& list = static_cast<framework::BrowseList&>(f);
            // The quick find works on the sorted column, so the date sort must be chosen first.
            ASSERT_TRUE(list.setSort(1));
            auto found = list.quickFind(QString::fromLatin1(c.typed));
            ASSERT_TRUE(found) << found.message().toStdString();
            // Two levels: found itself says whether the text could be used, and the bool inside
            // says whether a row was reached. A date after every row is therefore a successful
            // search with false inside.
            EXPECT_EQ(*found, *c.found != 0);
            list.pick();
        };
        EXPECT_EQ(framework::openBrowseList(caller, "lookcaccbrs", accounting::cashVoucherBrowseSet()).trimmed(), c.found);
    }
    // A text that is no date is refused in words, and nothing is picked by it.
    env->runModal = [&](framework::StdForms& f) {
        auto& list = static_cast<framework::BrowseList&>(f);
        ASSERT_TRUE(list.setSort(1));
        auto found = list.quickFind("2011/13/45");
        // A month 13 is an error of the outer result, with a message, and not a search that found
        // nothing.
        EXPECT_FALSE(found);
        EXPECT_EQ(found.message(), "日期輸入錯誤: 2011/13/45");
        list.cancel();
    };
    EXPECT_EQ(framework::openBrowseList(caller, "lookcaccbrs", accounting::cashVoucherBrowseSet()).trimmed(), "");
}

// Covers what the pickers list, what they return when a row is picked or the window is cancelled,
// and how an amount column is formatted.
TEST_P(LedgerScreens, AccountPickers)
{
    for (const char* no : {"1101-000", "1101-001", "5101-000", "5101-002", "6201-000"})
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES (:n, 'x')", {{"n", no}}));
    QStringList listed;
    env->runModal = [&](framework::StdForms& f) {
        // The cast is to a reference, so a window of another type throws std::bad_cast instead of
        // leaving a null pointer.
        auto& picker = dynamic_cast<framework::PickerForm&>(f);
        listed.clear();
        store::Cursor* c = picker.list();
        for (int r = 0; r < c->rowCount(); ++r)
            listed.append(c->valueAt(r, c->fieldIndex("itemno")).toString());
        picker.showgrid()->pick(0);
    };
    // The first argument is where the list starts, not a filter: from 5 on it also includes
    // 6201-000.
    EXPECT_EQ(registry.openModal(*env, "seekitem", {"5", 5, 20}).toString().trimmed(), "5101-000");
    EXPECT_EQ(listed, (QStringList{"5101-000", "5101-002", "6201-000"}));
    EXPECT_EQ(registry.openModal(*env, "seekitem1", {"", 5, 20}).toString().trimmed(), "1101-000");
    // seekitem1 leaves out 1101-001 and 5101-002, so of these five accounts just the ones ending
    // in -000 are offered.
    EXPECT_EQ(listed, (QStringList{"1101-000", "5101-000", "6201-000"}));
    // A cancelled picker returns the text NOSHOW instead of a blank, so callers can tell a cancel
    // from an empty key.
    env->runModal = [](framework::StdForms& f) { dynamic_cast<framework::PickerForm&>(f).showgrid()->cancel(); };
    EXPECT_EQ(registry.openModal(*env, "seekitem", {"", 5, 20}).toString(), "NOSHOW");
    // The voucher pickers list from their start number.
    ASSERT_TRUE(store().run("INSERT INTO ga.acc (accno, accdate, tpricea) VALUES ('A1', '2011-07-05', 0), ('B1', '2011-07-05', 1234.5)"));
    // Two amount decimals are set before the picker opens; 1234.5 must then show as 1,234.50.
    g.setmark("3", core::m3_242_acamtdec, "2");
    QString total;
    env->runModal = [&](framework::StdForms& f) {
        // The total shows with thousands separators and the amount decimals.
        framework::ShowGrid* list = dynamic_cast<framework::PickerForm&>(f).showgrid();
        QTableView* view = list->grid1();
        const int column = dynamic_cast<framework::PickerForm&>(f).list()->fieldIndex("tpricea");
        // The text is taken from the delegate, since the formatting is done when the cell is drawn
        // and the cursor holds the bare number. If the delegate is of another type, total stays
        // empty and the check below fails.
        if (auto* d = dynamic_cast<framework::FieldDelegate*>(view->itemDelegate()))
            total = d->numberCell(view->model()->index(0, column)).value_or(QString()).trimmed();
        list->pick(0);
    };
    // Starting from B skips A1, so row 0 is B1.
    EXPECT_EQ(registry.openModal(*env, "seekacc", {"B", 3, 5}).toString().trimmed(), "B1");
    EXPECT_EQ(total, "1,234.50");
    EXPECT_TRUE(registry.contains("seekcashacc"));
}

// Runs the year-end through its window: refused across two years, cancelled without effect, then
// carried out for 2011 alone.
TEST_P(LedgerScreens, YearEndWindowConfirmsThenCarriesForward)
{
    // One voucher in each of two years, so the counts afterwards show which one was moved.
    post("A1", QDate(2011, 3, 1), "4101-000", "10");
    post("A2", QDate(2012, 1, 3), "6201-000", "4");
    accounting::YearEndWindow w(*env);
    ASSERT_TRUE(w.start({15, 1}));
    // The window proposes the date of the latest voucher, which here lies in the second year and
    // makes the first confirm fail.
    EXPECT_EQ(w.toDate->date(), QDate(2012, 1, 3));
    EXPECT_FALSE(w.confirm());   // across two years
    EXPECT_EQ(msgs.shown().last(), "S不可跨年度結轉，請先結轉上一年度");
    w.toDate->setDate(QDate(2011, 12, 31));
    // Answers are queued before the call that asks. The numbers are the usual dialog results: 1
    // OK, 2 Cancel, 6 Yes, 7 No.
    msgs.answer(2);              // Cancel on the confirmation
    EXPECT_FALSE(w.confirm());
    // The question counts the vouchers up to the chosen date: A1 is in, A2 of January 2012 is not.
    EXPECT_TRUE(msgs.shown().last().contains("傳票 1 張")) << msgs.shown().last().toStdString();
    EXPECT_EQ(count("ga.hacc"), 0);
    msgs.answer(1);
    ASSERT_TRUE(w.confirm());
    EXPECT_EQ(msgs.shown().last(), "S結轉開帳作業完成");
    // A1 has moved to ga.hacc, and the one voucher left in ga.acc is A2.
    EXPECT_EQ(count("ga.hacc"), 1);
    EXPECT_EQ(count("ga.acc"), 1);
    // The backup folder is looked for just on the file-based engine; with PostgreSQL the check
    // passes without it.
    EXPECT_TRUE(engine() == store::Engine::PostgreSQL || QDir(w.backupDir()).exists());
}

// Imports another ledger folder over the current one. The result must be a replacement, not a
// merge, and a cancel must leave the old ledger untouched.
TEST_P(LedgerScreens, ImportWindowReplacesTheLedger)
{
    post("OLD", QDate(2011, 3, 1), "4101-000", "10");
    // The source is a SQLite store whatever engine the test itself runs on, so on PostgreSQL this
    // also crosses engines.
    auto other = test::makeTempStore(store::Engine::SQLite);
    ASSERT_TRUE(schema::_indexga(*other.store, [](const QString&) {}));
    ASSERT_TRUE(other.store->run("INSERT INTO ga.acc (accno, accdate) VALUES ('NEW', '2011-05-01')"));
    const QString folder = other.config.dataDir;
    // The source store is closed before the import reads its folder, so this test holds no
    // connection to the files any more. The path was copied out first.
    other.store.reset();
    accounting::LedgerImportWindow w(*env);
    ASSERT_TRUE(w.start());
    w.path->setText(folder);
    msgs.answer(2);
    EXPECT_FALSE(w.importNow());
    EXPECT_EQ(count("ga.acc", "accno = 'OLD'"), 1);
    msgs.answer(1);
    ASSERT_TRUE(w.importNow());
    EXPECT_EQ(msgs.shown().last(), "S匯入存檔成功,請重新進入系統!");
    EXPECT_EQ(count("ga.acc"), 1);
    // Together with the count of 1 above this proves OLD is gone and not just joined by NEW.
    EXPECT_EQ(count("ga.acc", "accno = 'NEW'"), 1);
    // The window releases itself after a successful import, so the test does not call release.
    EXPECT_TRUE(w.isReleased());
}

// Follows a journal voucher through entry, a refused save, the real save and the delete. It shows
// what the save does to the lines: empty ones go, the rest are sorted by line number and numbered
// from 1.
TEST_P(LedgerScreens, JournalVoucherFormNumbersCleansAndStores)
{
    // A fixed working date makes the voucher number predictable: A, then 11 and 07 for year and
    // month, then 0001 as the first number of that month.
    g._xtoday = QDate(2011, 7, 5);
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* h = form.document.header();
    EXPECT_EQ(h->value("accno").toString(), "A11070001");   // previewed from the working date
    // The preview takes no number. The counter row is written with the voucher, so abandoning a
    // new voucher uses none up.
    EXPECT_EQ(count("ga.seqno"), 0);
    store::Cursor* l = form.document.lines();
    auto add = [&](double no, const char* item, const char* debit, const char* credit, const char* memo) {
        ASSERT_TRUE(l->appendBlank());
        ASSERT_TRUE(l->setValues({{"line_no", no}, {"itemno", item}, {"pricea", debit}, {"priceb", credit}, {"memo", memo}}));
    };
    // The lines are entered out of order and with a half number. Sorted they are 1 wages, 2.5 rent
    // and 3 cash, and they are stored as 1, 2 and 3.
    add(3, "1101-000", "0", "150", "cash");
    add(1, "6201-000", "100", "0", "wages");
    add(2.5, "6202-000", "50", "0", "rent");
    add(4, "", "0", "0", "empty");          // clean-up "0" removes it
    // Unbalanced first: refused, nothing stored, the entry kept.
    ASSERT_TRUE(l->go(1));
    ASSERT_TRUE(l->setValue("priceb", "140"));
    EXPECT_FALSE(form.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "W借貸金額不平衡");
    // The flag is still 1, the state of a new voucher, so the same entry can be corrected and
    // saved again.
    EXPECT_EQ(form.pcondflag, 1);
    EXPECT_EQ(count("ga.acc") + count("ga.seqno"), 0);
    ASSERT_TRUE(l->go(1));
    ASSERT_TRUE(l->setValue("priceb", "150"));
    msgs.answer(7);                          // "continue?" — no
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    // The total is 100 + 50, and the header takes its memo from the line that comes first after
    // sorting, not from the one entered first.
    EXPECT_EQ(count("ga.acc", "accno = 'A11070001' AND tpricea = 150 AND memo = 'wages'"), 1);
    EXPECT_EQ(count("ga.acitem", "accno = 'A11070001' AND accdate = '2011-07-05'"), 3);
    EXPECT_EQ(count("ga.acitem", "line_no = 1 AND memo = 'wages'"), 1);
    EXPECT_EQ(count("ga.acitem", "line_no = 2 AND memo = 'rent'"), 1);
    EXPECT_EQ(count("ga.acitem", "line_no = 3 AND memo = 'cash'"), 1);
    EXPECT_EQ(counters(), QStringList{"11070001"});

    // A voucher a cash voucher posted cannot be deleted here.
    ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno) VALUES ('A11070001')"));
    msgs.clear();
    // The refusal is the first message shown, so no delete question comes before it.
    EXPECT_FALSE(form.deleteVoucher());
    EXPECT_TRUE(msgs.shown().value(0).contains("現金傳票")) << msgs.shown().value(0).toStdString();
    EXPECT_EQ(count("ga.acc"), 1);
    ASSERT_TRUE(store().run("DELETE FROM ga.cashacc"));
    msgs.answer(6);
    EXPECT_TRUE(form.deleteVoucher());
    EXPECT_EQ(count("ga.acc") + count("ga.acitem"), 0);
    form.release();
}

// A cash voucher keeps its own tables and also posts a journal voucher under the same number. The
// test checks that the posted copy follows a save, an edit and a delete.
TEST_P(LedgerScreens, CashVoucherFormPostsItsJournalVoucher)
{
    g._xtoday = QDate(2011, 7, 5);
    accounting::CashVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 2}));
    ASSERT_TRUE(form.cmdmenu->newClick());
    store::Cursor* h = form.document.header();
    EXPECT_EQ(h->value("accno").toString(), "A11070001");
    EXPECT_EQ(h->value("caitemno").toString(), "1101-000");
    form.dateEntered();
    EXPECT_TRUE(form.lines->scmdbtn1()->isEnabled());   // New turns them on
    store::Cursor* l = form.document.lines();
    auto add = [&](double no, const char* item, const char* pay, const char* receive) {
        ASSERT_TRUE(l->appendBlank());
        ASSERT_TRUE(l->setValues({{"line_no", no}, {"itemno", item}, {"pricea", pay}, {"priceb", receive}, {"memo", item}}));
    };
    add(1, "6201-000", "100", "0");
    add(2, "6202-000", "50", "0");
    add(3, "4101-000", "0", "30");
    // One line with both a payment and a receipt, which the save must refuse; the other three are
    // valid.
    add(4, "4102-000", "5", "5");
    EXPECT_FALSE(form.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "S不可收入與支出都有金額");
    ASSERT_TRUE(l->go(4));
    // With the receipt gone the payments are 100 + 50 + 5 = 155 and the receipts 30.
    ASSERT_TRUE(l->setValue("priceb", "0"));
    msgs.answer(7);
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(count("ga.cashacc", "accno = 'A11070001' AND tpricea = 155 AND tpriceb = 30"), 1);
    EXPECT_EQ(count("ga.cacitem"), 4);
    // The journal voucher: the lines and a cash line crediting the net 125.
    EXPECT_EQ(count("ga.acc", "accno = 'A11070001' AND tpricea = 155 AND tpriceb = 155"), 1);
    EXPECT_EQ(count("ga.acitem", "accno = 'A11070001'"), 5);
    // The cash line is numbered after the four entered ones and uses the voucher's cash account.
    // As more was paid than received, it stands on the credit side.
    EXPECT_EQ(count("ga.acitem", "itemno = '1101-000' AND line_no = 5 AND priceb = 125 AND pricea = 0"), 1);

    // An edit replaces the posted voucher (its row buttons stay off); a delete takes it away.
    ASSERT_TRUE(form.cmdmenu->editClick());
    form.refreshForm();
    EXPECT_FALSE(form.lines->scmdbtn1()->isEnabled());
    EXPECT_FALSE(form.lines->scmdbtn3()->isEnabled());
    ASSERT_TRUE(l->go(1));
    // Payments fall to 10 + 50 + 5 = 65, less 30 received, so the cash line must become 35.
    ASSERT_TRUE(l->setValue("pricea", "10"));
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(count("ga.acitem", "itemno = '1101-000' AND priceb = 35"), 1);
    // Still five lines: the earlier posting was replaced, not added to.
    EXPECT_EQ(count("ga.acitem"), 5);
    auto bad = accounting::firstUnbalanced(store(), {"A11070001"});
    // The result is checked before it is read, so a failed query is not taken for a balanced
    // ledger.
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, "");
    msgs.answer(6);
    ASSERT_TRUE(form.cmdmenu->delClick()) << msgs.shown().join(" | ").toStdString();
    // The delete clears both the cash voucher's tables and the journal tables it posted to.
    EXPECT_EQ(count("ga.cashacc") + count("ga.cacitem") + count("ga.acc") + count("ga.acitem"), 0);
    form.release();
}

// Both voucher forms speak their own words around a save: a failed write,
// the question after a new voucher (asked whatever 113 says, never after
// an edit), and the cash voucher's delete question and failed delete.
TEST_P(LedgerScreens, VoucherFormsTellTheirOwnSaveAndDeleteTexts)
{
    g._xtoday = QDate(2011, 7, 5);
    // The setting is switched on to show that the voucher forms ask their question after a new
    // voucher all the same.
    g.setmark(QString(), framework::m113_nocontinue, "1");
    const bool server = engine() == store::Engine::PostgreSQL;
    // PostgreSQL triggers run a function, so the one that raises the error is created once here.
    // SQLite can raise from the trigger body and needs nothing beforehand.
    if (server)
        ASSERT_TRUE(store().run("CREATE OR REPLACE FUNCTION ga.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
    // Makes the next write of the given kind to one table fail inside the database, so the forms
    // meet a real error in the middle of a save. There is one trigger name, so each refuse must be
    // followed by allow before the next.
    auto refuse = [&](const char* event, const char* table) {
        return store().run(server ? QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON ga.%2 FOR EACH ROW EXECUTE FUNCTION ga.vn_forced()").arg(event, table)
                                  : QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON ga.%2 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(event, table));
    };
    // PostgreSQL names a trigger per table and needs the table to drop it. The SQLite one sits in
    // the connection's temp schema and is dropped from there.
    auto allow = [&](const char* table) {
        return store().run(server ? QStringLiteral("DROP TRIGGER vn_forced ON ga.%1").arg(table) : QStringLiteral("DROP TRIGGER temp.vn_forced"));
    };
    // Fills a valid cash voucher, 100 paid and 30 received, so that a failing save can come from
    // the trigger alone.
    auto fill = [](store::Cursor* l) {
        for (auto [no, item, pay, receive] : {std::tuple{1, "6201-000", "100", "0"}, std::tuple{2, "4101-000", "0", "30"}}) {
            ASSERT_TRUE(l->appendBlank());
            ASSERT_TRUE(l->setValues({{"line_no", no}, {"itemno", item}, {"pricea", pay}, {"priceb", receive}, {"memo", item}}));
        }
    };
    {
        accounting::CashVoucherForm form(*env);
        ASSERT_TRUE(form.start({12, 2}));
        ASSERT_TRUE(form.cmdmenu->newClick());
        form.dateEntered();
        fill(form.document.lines());
        ASSERT_TRUE(refuse("INSERT", "cashacc"));
        msgs.clear();
        EXPECT_FALSE(form.cmdmenu->saveClick());
        // The trigger is dropped before the message is examined, so a failed check there cannot
        // leave the table blocked.
        ASSERT_TRUE(allow("cashacc"));
        // last() needs a non-empty list, so this has to stop the test first.
        ASSERT_FALSE(msgs.shown().isEmpty());
        EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功,請重存!\n")) << msgs.shown().last().toStdString();
        // Neither the cash voucher nor its journal voucher was stored: the failure undoes the save
        // as a whole.
        EXPECT_EQ(count("ga.cashacc") + count("ga.acc"), 0);
        msgs.clear();
        msgs.answer(7);
        // The same form saves without re-entry, which shows that the failed write kept the lines
        // and the state of a new voucher.
        ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
        EXPECT_EQ(msgs.shown(), QStringList{"Y存檔完成,是否繼續"});
        EXPECT_EQ(form.pcondflag, int(framework::ScreenMode::Browsing));
        ASSERT_TRUE(form.cmdmenu->editClick());
        msgs.clear();
        ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
        EXPECT_TRUE(msgs.shown().isEmpty()) << msgs.shown().join(" | ").toStdString();
        // The delete asks its own question once; No keeps the voucher.
        msgs.answer(7);
        EXPECT_FALSE(form.cmdmenu->delClick());
        EXPECT_EQ(msgs.shown(), QStringList{"Y確定刪除本筆資料"});
        EXPECT_EQ(count("ga.cashacc"), 1);
        ASSERT_TRUE(refuse("DELETE", "cashacc"));
        msgs.clear();
        msgs.answer(6);
        EXPECT_FALSE(form.cmdmenu->delClick());
        ASSERT_TRUE(allow("cashacc"));
        // Exactly two texts: the question answered with Yes, then the failure.
        ASSERT_EQ(msgs.shown().size(), 2) << msgs.shown().join(" | ").toStdString();
        EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功,請重存!")) << msgs.shown().last().toStdString();
        EXPECT_EQ(count("ga.cashacc"), 1);
        // The posted journal voucher is still there as well, so a failed delete does not leave
        // half of the pair behind.
        EXPECT_EQ(count("ga.acc"), 1);
        form.release();
    }
    {
        accounting::JournalVoucherForm form(*env);
        ASSERT_TRUE(form.start({12, 1}));
        ASSERT_TRUE(form.cmdmenu->newClick());
        store::Cursor* l = form.document.lines();
        for (auto [no, item, debit, credit] : {std::tuple{1, "6201-000", "40", "0"}, std::tuple{2, "1101-000", "0", "40"}}) {
            ASSERT_TRUE(l->appendBlank());
            ASSERT_TRUE(l->setValues({{"line_no", no}, {"itemno", item}, {"pricea", debit}, {"priceb", credit}, {"memo", item}}));
        }
        // The trigger is on the line table this time, so the journal voucher fails when its lines
        // are written.
        ASSERT_TRUE(refuse("INSERT", "acitem"));
        msgs.clear();
        EXPECT_FALSE(form.cmdmenu->saveClick());
        ASSERT_TRUE(allow("acitem"));
        ASSERT_FALSE(msgs.shown().isEmpty());
        EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功,請重存!\n")) << msgs.shown().last().toStdString();
        msgs.clear();
        msgs.answer(7);
        ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
        EXPECT_EQ(msgs.shown(), QStringList{"Y存檔完成,是否繼續"});
        ASSERT_TRUE(form.cmdmenu->editClick());
        msgs.clear();
        ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
        EXPECT_TRUE(msgs.shown().isEmpty()) << msgs.shown().join(" | ").toStdString();
        form.release();
    }
}

// The voucher's line grid as a user drives it: Down and Enter (on the
// credit) append a line that becomes current, insert on an empty and a full
// grid, delete and renumber, F2 and double-click open the account picker,
// and the totals follow each cell left.
TEST_P(LedgerScreens, VoucherGridAppendsInsertsPicksAndTotalsAsTheUserGoes)
{
    g._xtoday = QDate(2011, 7, 5);
    QString picked = QStringLiteral("6201-000");
    // picked is captured by reference and read when a picker opens, so changing it between steps
    // changes the next choice.
    env->runModal = [&](framework::StdForms& f) {
        f.pkeyvalue = picked;
        f.release();
    };
    // Finds the view column that shows a field, by comparing column objects, so the test does not
    // depend on how the columns are arranged. Returns -1 when the field is not shown.
    auto column = [](framework::XBrowse& grid, const QString& field) {
        for (int s = 0; s < grid.grid1()->model()->columnCount(); ++s)
            if (grid.columnAt(grid.grid1()->model()->index(0, s)) == grid.columnOf(field))
                return s;
        return -1;
    };
    // Types a text into a cell through its editor and commits it. row counts from 1 here, while
    // the model indexes used elsewhere count from 0. Returns false when the cell gives no line
    // edit, for instance because it is read-only.
    auto type = [](framework::XBrowse& grid, int row, const QString& field, const QString& text) {
        auto* e = qobject_cast<QLineEdit*>(grid.editCell(row, grid.columnOf(field)));
        if (!e)
            return false;
        e->setText(text);
        return grid.commitCell();
    };
    // Sends the key straight to the widget, since offscreen there is no focus to route it, and
    // then lets queued events run so their effects are visible to the next line.
    auto key = [](QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QCoreApplication::processEvents();
    };
    // Line numbers in the order the grid shows them, which need not be the order of the records in
    // the cursor.
    auto numbers = [](accounting::JournalVoucherForm& f) {
        QList<int> out;
        store::Cursor* l = f.document.lines();
        for (int r : f.lines->shownRows())
            out << l->valueAt(r, l->fieldIndex("line_no")).toString().toDouble();
        return out;
    };
    for (int way : {int(Qt::Key_Down), int(Qt::Key_Return)}) {
        SCOPED_TRACE(way == Qt::Key_Down ? "Down" : "Enter");
        // The second round starts with the account picked at the end of the first, so it is set
        // back.
        picked = QStringLiteral("6201-000");
        accounting::JournalVoucherForm form(*env);
        ASSERT_TRUE(form.start({12, 1}));
        ASSERT_TRUE(form.cmdmenu->newClick());
        framework::XBrowse& grid = *form.lines;
        // Insert on the empty grid makes the first line.
        ASSERT_TRUE(grid.shownRows().isEmpty());
        EXPECT_TRUE(grid.insertRow());
        EXPECT_EQ(numbers(form), (QList<int>{1}));
        grid.enterGrid();
        // F2 on the account cell picks; the picker's account is taken.
        grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(0, column(grid, "itemno")));
        key(grid.grid1(), Qt::Key_F2);
        store::Cursor* l = form.document.lines();
        EXPECT_EQ(l->valueAt(grid.shownRows()[0], l->fieldIndex("itemno")).toString().trimmed(), "6201-000");
        ASSERT_TRUE(type(grid, 1, "pricea", "100"));
        // Leaving the amount moves the totals.
        grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(0, column(grid, "priceb")));
        EXPECT_EQ(form.document.header()->value("tpricea").value<store::Decimal>(), store::Decimal(100));
        // Enter goes on as the form's Enter watch does (offscreen nothing holds the focus).
        if (way == Qt::Key_Down)
            key(grid.grid1(), way);
        else
            EXPECT_TRUE(accounting::enterOnVoucherGrid(form, grid));
        ASSERT_EQ(grid.shownRows().size(), 2);
        EXPECT_EQ(grid.grid1()->currentIndex().row(), 1);
        // shownRows holds records counted from 0 and pnowrecno counts from 1, hence the + 1.
        EXPECT_EQ(grid.pnowrecno, grid.shownRows()[1] + 1);
        // Double-click on the new line's account picks for that line.
        picked = QStringLiteral("1101-000");
        const QModelIndex account = grid.grid1()->model()->index(1, column(grid, "itemno"));
        grid.grid1()->setCurrentIndex(account);
        // The view's signal is emitted directly in place of two mouse clicks.
        Q_EMIT grid.grid1()->doubleClicked(account);
        EXPECT_EQ(l->valueAt(grid.shownRows()[1], l->fieldIndex("itemno")).toString().trimmed(), "1101-000");
        // The first line keeps its account, so the pick went to the current line and not to the
        // first record.
        EXPECT_EQ(l->valueAt(grid.shownRows()[0], l->fieldIndex("itemno")).toString().trimmed(), "6201-000");
        ASSERT_TRUE(type(grid, 2, "priceb", "100"));
        grid.grid1()->setCurrentIndex(grid.grid1()->model()->index(1, column(grid, "memo")));
        EXPECT_EQ(form.document.header()->value("tpriceb").value<store::Decimal>(), store::Decimal(100));
        // Insert in the full grid after line 1, then delete it: numbered again.
        grid.goPosition(1);
        EXPECT_TRUE(grid.insertRow());
        EXPECT_EQ(numbers(form), (QList<int>{1, 2, 3}));
        EXPECT_EQ(grid.grid1()->currentIndex().row(), 1);
        g.setmark("", framework::m26_renumber, "0");
        // The inserted line is current, so that is the one removed; the old third line closes up
        // to number 2.
        EXPECT_TRUE(grid.deleteRow());
        EXPECT_EQ(numbers(form), (QList<int>{1, 2}));
        // The unsaved voucher is given up before the window is released, so the next round begins
        // with an empty entry.
        form.cmdmenu->abortClick();
        form.release();
    }
}

// Both voucher windows must fit a screen of 1366 by 768. The minimum size matters most, because a
// layout does not let a window become smaller than that.
TEST_P(LedgerScreens, VoucherWindowsFitTheScreen)
{
    struct Window {
        const char* name;
        int pad, bar;
    };
    for (const Window& w : {Window{"acc", 12, 1}, {"cashacc", 12, 2}}) {
        const char* name = w.name;
        SCOPED_TRACE(name);
        auto screen = registry.make(*env, QLatin1String(name));
        ASSERT_TRUE(screen && screen->start({w.pad, w.bar}));
        EXPECT_LE(screen->minimumSizeHint().width(), 1366) << screen->minimumSizeHint().width();
        EXPECT_LE(screen->minimumSizeHint().height(), 768);
        // The preferred size may be larger than the screen; fittedSize has to bring it within the
        // width.
        EXPECT_LE(framework::fittedSize(screen->sizeHint(), QSize(1366, 768)).width(), 1366);
        screen->resize(1366, 768);
        screen->show();
        // Pending events are processed so the layout is finished before a picture is taken.
        QCoreApplication::processEvents();
        // Pictures are saved just when VN_SCREENSHOTS names a folder, one PNG per window; a normal
        // run writes none.
        if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
            screen->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + QStringLiteral(".png")));
        screen->hide();
        screen->release();
    }
}

// Runs the tests above once per store engine; the places that ask engine() depend on this.
VN_INSTANTIATE_ENGINES(LedgerScreens);

} // namespace
