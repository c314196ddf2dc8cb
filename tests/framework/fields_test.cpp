// Lookup fields and pickers, the screen script host, the detail grid, the
// code-table toolbar, entry fields, the print bar and range fields, the
// maintenance panel, the picture field and the mail button.
#include "screens.h"
#include "support/messages.h"

#include "framework/picturevalidator.h"
#include "framework/cmdmenu2.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/fieldkeys.h"
#include "framework/frameworkscreens.h"
#include "framework/gendbc.h"
#include "framework/getimage.h"
#include "framework/prtseter.h"
#include "framework/scripthost.h"
#include "framework/xbrowse.h"

#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

using namespace vn;
using namespace vn::framework;
using vn::test::MessageScript;

namespace {

// Every TEST_P below runs on this fixture, which adds two helpers to the base: one puts a script
// where a screen will look for it, the other reads a field back in the order the user sees the
// rows.
class Fields : public test::FieldScreenTest {
protected:
    // Call this before the screen starts, since the script takes effect in start(). It returns
    // void because ASSERT_TRUE needs that, and a failed assertion leaves only this helper: the
    // calling test runs on.
    void writeScript(const QString& name, const QString& text)
    {
        // The folder may not exist yet. mkpath also succeeds when it does, so several scripts can
        // be written in one test.
        QDir().mkpath(env->scriptsDir());
        QFile f(QDir(env->scriptsDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Despite its name this reads any field. The rows come from shownRows(), so the list follows
    // the order on the grid and not the order in the cursor, where an inserted row may stand
    // elsewhere.
    QStringList lineNumbers(store::Cursor* c, XBrowse& grid, const QString& field = "line_no")
    {
        QStringList out;
        for (int r : grid.shownRows())
            out.append(c->valueAt(r, c->fieldIndex(field)).toString());
        return out;
    }
};

// Runs checkLookup over one table of cases. The base data holds C001, C002 and D001 in st.ctm.
// C009 and X9 are on no record, so they pass only where the rule wants a new key or its exit
// condition lets the field go.
TEST_P(Fields, LookupCheckCases)
{
    // "kept" is the value the field holds afterwards. It is compared for refused cases too, where
    // it must equal what was typed.
    struct Case {
        int mode; bool mainkey; const char* value; bool exitAlways; LookupWay way; bool pass; const char* message; const char* kept;
    };
    // Mode and mainkey decide together. C001 with mainkey is refused in mode 1, since the key is
    // taken, yet passes in mode 3. ZZZ passes in mode 7 though it is not on file. A match by
    // beginning returns the key at its full width, so "C00" becomes C001 and six blanks, ten
    // characters; an exact match returns the text as typed. "%" and "_" are plain characters here,
    // not wildcards.
    const Case cases[] = {
        {3, false, "   ", false, LookupWay::Exact, true, "", "   "},
        {7, false, "ZZZ", false, LookupWay::Exact, true, "", "ZZZ"},
        {3, false, "C001", false, LookupWay::Exact, true, "", "C001"},
        {3, false, "C001   ", false, LookupWay::Exact, true, "", "C001   "},
        {3, false, "C00", false, LookupWay::Exact, false, "W此資料不在檔內", "C00"},
        {3, false, "X9", true, LookupWay::Exact, true, "", "X9"},
        {1, true, "C001", false, LookupWay::Exact, false, "W此編號已存在檔內", "C001"},
        {1, true, "C009", false, LookupWay::Exact, true, "", "C009"},
        {3, true, "C001", false, LookupWay::Exact, true, "", "C001"},
        // A beginning finds the first full key; what is kept is that key.
        {3, false, "C00", false, LookupWay::Prefix, true, "", "C001      "},
        {3, false, "D", false, LookupWay::Prefix, true, "", "D001      "},
        {3, false, "%", false, LookupWay::Prefix, false, "W此資料不在檔內", "%"},
        {3, false, "C_0", false, LookupWay::Prefix, false, "W此資料不在檔內", "C_0"},
        // Letter case counts in a beginning as in a whole key, on both engines.
        {3, false, "c00", false, LookupWay::Prefix, false, "W此資料不在檔內", "c00"},
        {3, false, "c001", false, LookupWay::Exact, false, "W此資料不在檔內", "c001"},
        {3, false, "  C001 ", false, LookupWay::Trimmed, true, "", "  C001 "},
        {3, false, "  C001 ", false, LookupWay::Exact, false, "W此資料不在檔內", "  C001 "},
        // A character beyond the BMP counts as one in a beginning.
        {3, false, "\xF0\xA0\x80\x80", false, LookupWay::Prefix, true, "", "\xF0\xA0\x80\x80" "01      "},
        {3, false, "\xF0\xA0\x80\x80" "0", false, LookupWay::Prefix, true, "", "\xF0\xA0\x80\x80" "01      "},
    };
    // The literal is split before "01" because a hex escape takes as many hex digits as follow it;
    // in one piece the last byte would swallow the 0 and the 1. The character takes two units in a
    // QString, so a beginning measured with size() would be counted as 2 and not 1.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:n, 'x')", {{"n", QString::fromUtf8("\xF0\xA0\x80\x80" "01")}}));
    for (const Case& c : cases) {
        LookupSpec rule;
        rule.pmainkey = c.mainkey;
        // Set only for the X9 case. The other cases keep the rule's own exit condition, so an
        // unknown code is refused there.
        if (c.exitAlways)
            rule.pexitcond = exitcond::always;
        const LookupCheck r = checkLookup(store(), rule, QString::fromUtf8(c.value), c.mode, false, c.way);
        EXPECT_EQ(r.pass, c.pass) << c.value;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.value;
        EXPECT_EQ(r.value, QString::fromUtf8(c.kept)) << c.value;
    }
    // The picker's marker passes without looking.
    EXPECT_FALSE(checkLookup(store(), LookupSpec{}, "NONE", 3, true, LookupWay::Exact).lookedUp);
    // Four blanks followed by X count as blank because the X is the fifth character. In the second
    // text the 1 is the third character, so it does not.
    EXPECT_TRUE(exitcond::firstFourBlank("    X"));
    EXPECT_FALSE(exitcond::firstFourBlank("  1 X"));
}

// Earlier versions stored the serial numbers of a blank letter setting
// after a blank (" 00007"). A kind's number is found typed without it and
// kept as stored; a code of any other table is compared as it is.
TEST_P(Fields, ANumberStoredAfterABlankIsFoundAsTyped)
{
    // Both tables get a key with a leading blank. Only ctm may be matched without it, so the goods
    // row is the counter-example.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno, ctmname) VALUES (' 00007', 'old')"));
    ASSERT_TRUE(store().run("INSERT INTO st.goods (goodno, goodname) VALUES (' G9', 'old')"));
    struct Case {
        const char* table; const char* key; int mode; bool mainkey; const char* value; LookupWay way; bool pass; const char* kept;
    };
    // Exact and Trimmed return the stored key " 00007" without filling, while Prefix returns it at
    // ten characters: one blank, five digits, four blanks. The refused new number also comes back
    // in its stored form, so the user sees which record holds it. A code that is not found comes
    // back as typed.
    const Case cases[] = {
        {"ctm", "ctmno", 3, false, "00007", LookupWay::Exact, true, " 00007"},
        {"ctm", "ctmno", 3, false, " 00007", LookupWay::Exact, true, " 00007"},
        {"ctm", "ctmno", 3, false, " 00007 ", LookupWay::Trimmed, true, " 00007"},
        {"ctm", "ctmno", 3, false, "0000", LookupWay::Prefix, true, " 00007    "},
        {"ctm", "ctmno", 3, false, "00008", LookupWay::Exact, false, "00008"},
        // A new record may not take a number that is on file after a blank.
        {"ctm", "ctmno", 1, true, "00007", LookupWay::Exact, false, " 00007"},
        {"goods", "goodno", 3, false, "G9", LookupWay::Exact, false, "G9"},
        {"goods", "goodno", 3, false, "G9", LookupWay::Trimmed, false, "G9"},
    };
    for (const Case& c : cases) {
        // The rule has to name its table and key here, since whether the leading blank may be
        // ignored depends on the table. The default LookupSpec of the test above looks in ctm.
        LookupSpec rule = lookupRule("seek" + QString::fromLatin1(c.table), QString::fromLatin1(c.table), QString::fromLatin1(c.key), QString());
        rule.pmainkey = c.mainkey;
        const LookupCheck r = checkLookup(store(), rule, QString::fromUtf8(c.value), c.mode, false, c.way);
        EXPECT_EQ(r.pass, c.pass) << c.table << " '" << c.value << "'";
        EXPECT_EQ(r.value, QString::fromUtf8(c.kept)) << c.table << " '" << c.value << "'";
    }
}

// Follows a choice from the picker into the field, the bound record and the screen's marks, then
// the two ways of leaving without a choice.
TEST_P(Fields, APickerReturnsTheFullKeyOrNoshow)
{
    MessageScript msgs;
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A1')"));
    test::DocScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.fpointer->topClick());
    ASSERT_TRUE(screen.cmdmenu->editClick());
    LookupEdit* field = screen.customer->text1();
    field->setText("C002");
    QStringList listed;
    // The hook stands in for the modal loop: openPicker() hands it the form and goes on when it
    // returns, so it must be set before the call. The cast is to a reference, so a form of another
    // type throws std::bad_cast and fails the test.
    env->runModal = [&](StdForms& f) {
        auto& picker = dynamic_cast<PickerForm&>(f);
        EXPECT_EQ(picker.windowTitle(), "客戶查詢視窗");
        for (int i = 0; i < picker.list()->reccount(); ++i)
            listed.append(picker.list()->valueAt(i, 0).toString());
        // pick() counts from 0. The list starts at the typed C002, so row 1 is D001.
        picker.showgrid()->pick(1);
    };
    field->openPicker();
    EXPECT_EQ(listed, (QStringList{"C002", "D001"}));   // from the typed code onwards
    // The field holds the key at its full width of ten, while the cursor gives the same value back
    // without the filling blanks. Comparisons between the two have to allow for that.
    EXPECT_EQ(field->text(), "D001      ");
    EXPECT_EQ(screen.outp()->value("ctmno").toString(), "D001");
    EXPECT_TRUE(screen.pshowmark);
    // The picker leaves this marker so that the next valid() accepts the chosen key without a
    // lookup. valid() clears it again, so a code typed later is checked in the normal way.
    EXPECT_EQ(screen.pfuture2.toString(), "WINDOWS");
    EXPECT_TRUE(field->valid());
    EXPECT_EQ(screen.pfuture2.toString(), "");

    // Cancelling must leave the earlier choice in the field and only take back pshowmark.
    env->runModal = [](StdForms& f) { dynamic_cast<PickerForm&>(f).showgrid()->cancel(); };
    field->openPicker();
    EXPECT_EQ(field->text(), "D001      ");
    EXPECT_FALSE(screen.pshowmark);
    // A picker closed without a choice answers NOSHOW too.
    env->runModal = [](StdForms&) {};
    EXPECT_EQ(registry.openModal(*env, "seekctm", {"", 5, 20}).toString(), "NOSHOW");
    // An unknown form name gives an invalid QVariant, which a caller can tell apart from NOSHOW,
    // the answer of a picker that did open.
    EXPECT_FALSE(registry.openModal(*env, "nosuchform").isValid());
    EXPECT_TRUE(msgs.shown().isEmpty());
}

// Keys pressed in a field reach the toolbar named by the screen's pcmdmenu, so F3 and F4 act as
// its save and undo buttons.
TEST_P(Fields, FunctionKeysAndCapitals)
{
    MessageScript msgs;
    test::DocScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.outp()->setValue("tradeno", "A9"));
    LookupEdit* field = screen.customer->text1();
    // With Shift held the key is not taken: the call returns false and the new record is still not
    // in the table.
    EXPECT_TRUE(handleCommonKey(field, Qt::Key_F3, Qt::ShiftModifier) == false);
    EXPECT_EQ(count("st.outp"), 0);
    // 7 is the declining answer, as in the maintenance test below. The record is stored all the
    // same.
    msgs.answer(7);
    handleCommonKey(field, Qt::Key_F3, Qt::NoModifier);
    EXPECT_EQ(count("st.outp", "tradeno = 'A9'"), 1);
    // F3 on a screen whose pcmdmenu names nothing does nothing.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    // pcmdmenu is a path by name, looked up when the key is pressed. It is put back below, or F4
    // would find no toolbar either.
    screen.pcmdmenu = "form1.nosuchbar";
    EXPECT_FALSE(pressToolbarButton(field, "savebtn"));
    screen.pcmdmenu = "form1.cmdmenu1";
    handleCommonKey(field, Qt::Key_F4, Qt::NoModifier);   // undo
    EXPECT_EQ(screen.pcondflag, 2);

    // A bare lookup field with main 61 "1" takes a beginning and keeps the full key.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    auto* code = new BGetKey("bgetkey1", &screen);
    code->setText("D");
    EXPECT_FALSE(code->valid());
    EXPECT_EQ(msgs.shown().last(), "W此資料不在檔內");
    // The setting is read at each check and not when the field is built: the same field with the
    // same "D" was refused just before.
    g.setmark(QString(), 61, "1");
    EXPECT_TRUE(code->valid());
    EXPECT_EQ(code->text(), "D001      ");
    screen.cmdmenu->abortClick();

    g.setmark(QString(), 80, "1");
    ASSERT_TRUE(screen.cmdmenu->editClick());
    field->setText("ab1c");
    field->setCursorPosition(2);
    // setText() does not emit textEdited, so the signal is sent by hand to act as typing. Turning
    // the text into capitals means setting it again, which moves the cursor to the end; the
    // handler has to put it back at 2, or typing in the middle of a code would jump.
    Q_EMIT field->textEdited(field->text());
    EXPECT_EQ(field->text(), "AB1C");
    EXPECT_EQ(field->cursorPosition(), 2);
}

// Covers what a screen script may change, how it fails, and what it can reach. Each screen lives
// in its own block so that it is gone before the next script is written.
TEST_P(Fields, ScreenScriptsAdjustTheFormAndNothingElse)
{
    MessageScript msgs;
    // The file name differs in letter case from the one used below, yet both are found for the
    // same screen. The value set on the key field does not last: the record is shown again after
    // the script, so C001 is back.
    writeScript("scr_CTM.js", "ooKey.caption = '客戶資料維護'; ooKey.control('fgetkey1').caption = '會員代號';"
                              "ooKey.control('cmdmenu1.prnbtn').visible = false; ooKey.control('fgetkey1').value = 'Z9';");
    {
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_EQ(screen.windowTitle(), "客戶資料維護");
        EXPECT_EQ(screen.key->label1()->text(), "會員代號");
        EXPECT_TRUE(screen.cmdmenu->prnbtn()->isHidden());
        EXPECT_EQ(screen.key->text1()->text(), "C001");   // the record, shown again
        EXPECT_FALSE(screen.ctm()->hasPending());   // shown only: browsing writes nothing
        EXPECT_TRUE(msgs.shown().isEmpty());
        // The entry line carries the caption the script set.
        auto rows = core::changeLogRows(g);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->last()[int(core::changeLogFields().indexOf("sysname"))], "客戶資料維護");
    }
    // The search ignores letter case, so where the file system tells the two names apart both
    // files would match. The old one has to go before the new one is written.
    QFile::remove(QDir(env->scriptsDir()).filePath("scr_CTM.js"));
    writeScript("Scr_ctm.js", "ooKey.caption = 'x';\nooKey.nosuch();");
    {
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_TRUE(screen.isStarted());
        EXPECT_EQ(screen.windowTitle(), "x");   // what the script did before failing stays
        // One message for one failure. It names the file as it is spelled on disk, so the user can
        // find it.
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_TRUE(msgs.shown().first().startsWith("W調整程式"));
        EXPECT_TRUE(msgs.shown().first().endsWith("Scr_ctm.js有誤,請修正"));
    }
    // What a script can reach: no files, processes, network or data.
    QFile::remove(QDir(env->scriptsDir()).filePath("Scr_ctm.js"));
    // Eleven typeof results go into the caption, the one channel the test can read. The first nine
    // are undefined. The last two, for control names that do not exist, are "object", which is
    // also what typeof gives for null.
    writeScript("Scr_ctm.js",
                "var c = ooKey.control('fgetkey1');"
                "ooKey.caption = [typeof require, typeof XMLHttpRequest, typeof Qt, typeof console, typeof ooKey.session,"
                " typeof ooKey.find, typeof ooKey.release, typeof c.setParent, typeof c.parent, typeof ooKey.control('nosuch'),"
                " typeof ooKey.control('..')].join(',');");
    {
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_EQ(screen.windowTitle(),
                  "undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined,object,object");
    }
    // Looked up by exact name in the scripts folder only.
    EXPECT_EQ(findScreenScript(env->scriptsDir(), "../scripts/Scr_ctm"), "");
    // The star is taken as a plain character, so a pattern finds no file.
    EXPECT_EQ(findScreenScript(env->scriptsDir(), "Scr_*"), "");
    // The name is given without its extension and in capitals; neither keeps Scr_ctm.js from being
    // found.
    EXPECT_FALSE(findScreenScript(env->scriptsDir(), "SCR_CTM").isEmpty());
    // A runaway script is stopped and reported; the form still opens.
    writeScript("Scr_output.js", "while (true) {}");
    // Drops the message of the failed script above, so the count of 1 belongs to the endless loop.
    msgs.clear();
    test::DocScreen doc(*env);
    ASSERT_TRUE(doc.start());
    EXPECT_EQ(msgs.shown().size(), 1);
}

// Checks that a script asking for too much memory ends with one message and a started form, like
// any other script error. The first six scripts ask for it in a single call, where a check made
// between statements would come too late. In the last, each array is 64 MB (8e6 numbers of 8
// bytes), so it is the sum of what is kept that must reach the bound.
TEST_P(Fields, ScreenScriptsAllocatingPastTheirBoundAreStoppedAndTheFormGoesOn)
{
    MessageScript msgs;
    // One long built-in call each, then a loop that keeps what it allocates.
    for (const char* script : {"new Uint8Array(4e9).fill(1);", "new (new Uint8Array(1).constructor)(4e9);",
                               "new ArrayBuffer(4e9);", "var a = []; a.length = 4e9; a.fill(1);",
                               "Array(3e8).join('x');", "'abcd'.repeat(1e9);",
                               "var keep = []; while (true) keep.push(new Float64Array(8e6).fill(1));"}) {
        QFile::remove(QDir(env->scriptsDir()).filePath("Scr_ctm.js"));
        // The caption line is the proof of the stop: if the allocation were let through or its
        // error swallowed, the title would change.
        writeScript("Scr_ctm.js", QString::fromLatin1(script) + "\nooKey.caption = 'not reached';");
        msgs.clear();
        QElapsedTimer t;
        // The clock starts before the screen is built, so the 3000 milliseconds cover building,
        // the script and the rest of start().
        t.start();
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start()) << script;
        EXPECT_TRUE(screen.isStarted());
        EXPECT_LT(t.elapsed(), 3000) << script;
        EXPECT_NE(screen.windowTitle(), "not reached");
        ASSERT_EQ(msgs.shown().size(), 1) << script;
        EXPECT_TRUE(msgs.shown().first().startsWith("W調整程式")) << msgs.shown().first().toStdString();
    }
}

// Inserts, deletes and copies rows on a five-line document, then reads the table with SQL to see
// that the numbers on the grid are the numbers stored.
TEST_P(Fields, DetailGridRowOperations)
{
    MessageScript msgs;
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES ('A1')"));
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES ('A1', :n, :g)",
                                {{"n", i}, {"g", QStringLiteral("G%1").arg(i)}}));
    test::DocScreen screen(*env);
    auto* grid = new XBrowse(screen, &screen);
    ASSERT_TRUE(screen.start());
    // Columns are set after start(), once the screen's cursors are open.
    grid->setColumns({{"line_no", "序"}, {"goodno", "貨號"}, {"qty", "數量"}});
    ASSERT_TRUE(screen.fpointer->topClick());
    store::Cursor* c = screen.opitem();

    // Viewing: read-only and the buttons do nothing.
    grid->enterGrid();
    EXPECT_FALSE(grid->isColumnEditable(1));
    ASSERT_TRUE(c->go(3));
    EXPECT_FALSE(grid->insertRow());
    EXPECT_EQ(c->reccount(), 5);

    ASSERT_TRUE(screen.cmdmenu->editClick());
    // One character for each column, counted from 1: columns 1 and 2 may be edited, column 3 may
    // not. Column 4 lies past the end of the text and counts as editable, so a short mark locks
    // nothing beyond it.
    grid->pbrowmark = "110";
    grid->enterGrid();
    EXPECT_TRUE(grid->isColumnEditable(1));
    EXPECT_FALSE(grid->isColumnEditable(3));
    EXPECT_TRUE(grid->isColumnEditable(4));

    ASSERT_TRUE(c->go(3));
    ASSERT_TRUE(grid->insertRow());
    EXPECT_EQ(lineNumbers(c, *grid), (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(grid->currentPosition(), 4);
    EXPECT_EQ(c->value("goodno").toString(), "");
    EXPECT_EQ(lineNumbers(c, *grid, "goodno"), (QStringList{"G1", "G2", "G3", "", "G4", "G5"}));

    // Delete row 3 with renumbering (main 26 "0").
    g.setmark(QString(), 26, "0");
    grid->goPosition(3);
    ASSERT_TRUE(grid->deleteRow());
    EXPECT_EQ(lineNumbers(c, *grid), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(lineNumbers(c, *grid, "goodno"), (QStringList{"G1", "G2", "", "G4", "G5"}));
    EXPECT_EQ(grid->currentPosition(), 2);
    // Without renumbering the gap stays.
    g.setmark(QString(), 26, "1");
    // Row 3 is now the blank row. With the setting at "1" the lines after it keep 4 and 5, so
    // position and line number differ from here on until something numbers the rows again.
    grid->goPosition(3);
    ASSERT_TRUE(grid->deleteRow());
    EXPECT_EQ(lineNumbers(c, *grid), (QStringList{"1", "2", "4", "5"}));
    // Copy row 2: the copy goes last, all rows numbered again.
    grid->goPosition(2);
    // Copying numbers all rows whatever the setting says, which also closes the gap left by the
    // delete: 1, 2, 4, 5 and the copy become 1 to 5.
    ASSERT_TRUE(grid->copyRow());
    EXPECT_EQ(lineNumbers(c, *grid), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(lineNumbers(c, *grid, "goodno"), (QStringList{"G1", "G2", "G4", "G5", "G2"}));

    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    // Read past the cursor on purpose, since the cursor would show the right rows even if the save
    // had written them wrongly.
    auto q = store().exec("SELECT line_no, goodno FROM st.opitem WHERE tradeno = 'A1' ORDER BY line_no");
    ASSERT_TRUE(q);
    QStringList stored;
    while (q->next())
        stored.append(q->value(0).toString() + u':' + q->value(1).toString());
    EXPECT_EQ(stored, (QStringList{"1:G1", "2:G2", "3:G4", "4:G5", "5:G2"}));

    // An empty cursor entered while adding gets exactly one blank row.
    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_EQ(c->reccount(), 0);
    // Entered twice because focus can come back to the grid many times; the second entry finds a
    // row and must not add another.
    grid->enterGrid();
    grid->enterGrid();
    EXPECT_EQ(grid->shownRows().size(), 1);
    // Deleting the only row leaves the grid empty.
    ASSERT_TRUE(grid->deleteRow());
    EXPECT_TRUE(grid->shownRows().isEmpty());
}

// The smallest code-table screen: the toolbar and the grid are tied to one cursor by its name,
// phrase_v, and share it through the session. The names are given in the constructor, openData()
// opens the cursor during start(), and afterStart() then lays out the columns.
class PhraseScreen : public StdForms {
public:
    explicit PhraseScreen(FormEnv& env) : StdForms(env, "phrase")
    {
        cmdmenu = new CmdMenu2(*this, this);
        cmdmenu->ptablename = "phrase_v";
        // Tells the toolbar which rows to drop when saving: those whose phraseno is blank.
        cmdmenu->pdelkey = delkey::blank("phraseno");
        grid = new XBrowse(*this, this);
        grid->pbrowselect = "phrase_v";
    }
    CmdMenu2* cmdmenu;
    XBrowse* grid;
    // Asks the session by name at each call, so it has a cursor to return only after openData()
    // has run.
    store::Cursor* phrase() const { return session().cursor("phrase_v"); }

protected:
    // Table buffering holds the changes of many rows at once, which lets one save write them all
    // and one abort take them all back. A failed open is passed on as the status of start().
    store::Status openData() override
    {
        auto c = session().openView("phrase_v", store::Buffering::Table);
        return c ? store::Status::ok() : c.status();
    }
    void afterStart(const QVariantList&) override { grid->setColumns({{"phraseno", "代號"}, {"phrasename", "片語"}}); }
};

// One save carries a deletion, an empty row and a new row; then a save that fails, and a user
// without the edit right.
TEST_P(Fields, CodeTableSavesEveryRowAndDropsBlankKeys)
{
    MessageScript msgs;
    ASSERT_TRUE(store().run("INSERT INTO st.phrase (phraseno, phrasename) VALUES ('P1', 'a'), ('P2', 'b')"));
    PhraseScreen screen(*env);
    ASSERT_TRUE(screen.start());
    store::Cursor* c = screen.phrase();
    EXPECT_EQ(onButtons(screen.cmdmenu), (QStringList{"prnbtn", "closebtn", "editbtn", "seabtn", "showbtn"}));
    ASSERT_TRUE(screen.cmdmenu->editClick());
    EXPECT_EQ(onButtons(screen.cmdmenu), (QStringList{"savebtn", "abortbtn", "showbtn"}));
    ASSERT_TRUE(c->go(2));
    // Three kinds of row meet in this save: P2 loses its key, the row added by the grid has none,
    // and P3 is new. P1 and P3 remain, so the table and the cursor both end at 2 rows.
    ASSERT_TRUE(c->setValue("phraseno", ""));          // a blanked key is deleted
    screen.grid->enterGrid();
    ASSERT_TRUE(screen.grid->appendAtEnd());   // left empty
    ASSERT_TRUE(c->appendBlank());
    ASSERT_TRUE(c->setValues({{"phraseno", "P3"}, {"phrasename", "c"}}));
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "S存檔完畢!");
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(count("st.phrase"), 2);
    EXPECT_EQ(count("st.phrase", "phraseno IN ('P1', 'P3')"), 2);
    EXPECT_EQ(c->reccount(), 2);

    // A failed save keeps the rows in editing.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(c->appendBlank());
    // P1 is on file already, so the insert breaks the key. The message carries the reason after
    // its first line, and the state stays at 3 with all three rows, so the user can correct the
    // code and save again.
    ASSERT_TRUE(c->setValues({{"phraseno", "P1"}, {"phrasename", "dup"}}));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    EXPECT_TRUE(msgs.shown().last().startsWith("W存檔不成功!請重存!\n")) << msgs.shown().last().toStdString();
    EXPECT_EQ(screen.pcondflag, 3);
    EXPECT_EQ(c->reccount(), 3);
    screen.cmdmenu->abortClick();
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(c->reccount(), 2);
    EXPECT_EQ(count("st.phrase"), 2);

    // Rights: no edit right hides the edit button.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");   // the user table
    core::fixRightsMode(g);
    // The one 0, in the fourth place, takes away the edit right. The pair 9, 9 has to match the
    // numbers given to start(), which is how the screen finds its entry.
    g.setUr(9, 9, "1110111111");
    PhraseScreen viewer(*env);
    ASSERT_TRUE(viewer.start({9, 9}));
    EXPECT_TRUE(viewer.cmdmenu->editbtn()->isHidden() || !viewer.cmdmenu->editbtn()->isEnabled());
    viewer.cmdmenu->editbtn()->checkRight();
    EXPECT_TRUE(viewer.cmdmenu->editbtn()->isHidden());
    // Called directly, past the hidden button: the handler must check the right itself.
    EXPECT_FALSE(viewer.cmdmenu->editClick());
    EXPECT_EQ(viewer.pcondflag, 2);
}

TEST_P(Fields, EntryFieldsPickPhrasesAndDates)
{
    struct Phrase { EntryKind kind; const char* old; const char* result; const char* text; };
    // The old text loses its blanks on both sides before the phrase is added. The phrase is
    // trimmed too, except for Textget, which keeps its trailing blanks; the next phrase added
    // there removes them. NOSHOW returns the old text untouched, blanks included.
    const Phrase phrases[] = {
        {EntryKind::Getkey, "", "早上來電   ", "早上來電"},
        {EntryKind::Stextbox, "  已付  ", " 現金 ", "已付現金"},
        {EntryKind::Textget, "  備註 ", "片語    ", "備註片語    "},
        {EntryKind::Textget, "備註片語    ", "再", "備註片語再"},
        {EntryKind::Getkey, "  不變  ", "NOSHOW", "  不變  "},
    };
    for (const Phrase& p : phrases)
        EXPECT_EQ(appendPhrase(p.kind, QString::fromUtf8(p.old), QString::fromUtf8(p.result)), QString::fromUtf8(p.text));
    EXPECT_EQ(phraseGroups(EntryKind::Getkey, "備註", true), (QStringList{"備註", "共用片語", "COMMDATA"}));
    // When the field's caption is itself the shared group, the second place takes "Common", so no
    // group is asked for twice.
    EXPECT_EQ(phraseGroups(EntryKind::Stextbox, "共用片語", true), (QStringList{"共用片語", "Common", "COMMDATA"}));
    EXPECT_EQ(phraseGroups(EntryKind::Textget, "備註片語", false), (QStringList{"備註片語", "共用片語", "COMMDATA"}));

    ASSERT_TRUE(store().run("INSERT INTO st.phrase (phraseno, phrasename) VALUES ('P1', '電話聯絡')"));
    test::CtmScreen screen(*env);
    auto* remark = new GetKey("getkey1", &screen, "備註");
    auto* date = new STextBox("stextbox1", &screen);
    ASSERT_TRUE(screen.start());
    remark->options().penablephrase = true;
    remark->options().penablecalendar = true;   // the phrase comes first
    date->options.penablecalendar = true;
    EXPECT_TRUE(remark->text1()->isReadOnly());   // browsing
    // Picking while browsing must do nothing; no modal hook for a phrase has been set up at this
    // point.
    remark->text1()->pick();
    EXPECT_EQ(remark->text1()->text(), "");
    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_FALSE(remark->text1()->isReadOnly());
    env->runModal = [](StdForms& f) { dynamic_cast<PickerForm&>(f).showgrid()->pick(0); };
    remark->text1()->setText(" 先 ");
    remark->text1()->pick();
    EXPECT_EQ(remark->text1()->text(), "先電話聯絡");

    env->runModal = [](StdForms& f) {
        auto& cal = dynamic_cast<VnCalendar&>(f);
        // A leap day, to show that the date goes through whole and is written as year, month and
        // day with leading zeros.
        cal.calendar()->setSelectedDate(QDate(2024, 2, 29));
        cal.confirm();
    };
    date->pick();
    EXPECT_EQ(date->text(), "2024-02-29");
    env->runModal = [](StdForms& f) { dynamic_cast<VnCalendar&>(f).cancel(); };
    date->pick();
    EXPECT_EQ(date->text(), "2024-02-29");
}

TEST_P(Fields, PrintBarButtonsRangesAndRights)
{
    struct Range { const char* scope; bool prints; int from; int to; };
    // Worked cases for the page range. 0 as the first page is raised to 1, "3-" has no end and
    // becomes 3 to 3, and "9-2" is turned round to 2 to 9. A number is read up to the first other
    // character, so "4x" is 4. Without a dash there is no range: "12" gives 0 and 0, the same as
    // ALL. NOPRT gives no value at all, which means do not print.
    const Range ranges[] = {
        {"ALL", true, 0, 0}, {"", true, 0, 0}, {"NOPRT", false, 0, 0}, {"3-7", true, 3, 7},
        {"0-7", true, 1, 7}, {"3-", true, 3, 3}, {"9-2", true, 2, 9}, {" 4x-  6", true, 4, 6}, {"12", true, 0, 0},
    };
    for (const Range& r : ranges) {
        const auto p = printPages(QString::fromLatin1(r.scope));
        ASSERT_EQ(p.has_value(), r.prints) << r.scope;
        if (p) {
            EXPECT_EQ(*p, (QPair<int, int>{r.from, r.to})) << r.scope;
        }
    }

    MessageScript msgs;
    StdForms window(*env, "pctm");
    window.pcondflag = 3;
    auto* bar = new PrtSeter(window, &window);
    auto* range = new PChoiceW("pchoice_w1", &window);
    auto* dates = new PChoiceX("pchoice_x1", &window);
    QList<QStringList> calls;
    // Records each run with the state of the busy picture at that moment; looking after the click
    // would find it hidden again. isHidden() reports the widget's own state, whether or not its
    // window is on screen.
    bar->runbtn = [&](int mode, int from, int to, const QString& script) {
        calls.append({QString::number(mode), QString::number(from), QString::number(to), script,
                      bar->runboy()->isHidden() ? "idle" : "busy"});
    };
    ASSERT_TRUE(window.start());
    bar->prtClick();
    bar->prvClick();
    bar->exportClick();
    desktop.pageScopeAnswer = "9-2";
    bar->prtRightClick();
    desktop.pageScopeAnswer = "NOPRT";
    // The prompt is shown a second time, but NOPRT ends the matter there: two prompts and just one
    // run with a range. That run has 2 and 9, so the answer "9-2" went through the same ordering
    // as above.
    bar->prtRightClick();
    EXPECT_EQ(desktop.promptCaptions, (QStringList{"列印頁數選擇視窗", "列印頁數選擇視窗"}));
    // The busy picture shows while a button's run goes on, not on the page-range path.
    EXPECT_EQ(calls, (QList<QStringList>{{"1", "0", "0", "", "busy"}, {"2", "0", "0", "", "busy"},
                                         {"6", "0", "0", "ex_pctm", "busy"}, {"1", "2", "9", "", "idle"}}));
    EXPECT_TRUE(bar->runboy()->isHidden());

    // Code range prefill (by query) and value range prefill.
    g.setmark(QString(), 61, "1");
    // 1 asks for the first code on file and 2 for the last, so the range opens as C001 to D001,
    // the whole table.
    range->xbeginno()->pdispvalue = 1;
    range->xendno()->pdispvalue = 2;
    range->prefill();
    EXPECT_EQ(range->xbeginno()->text(), "C001");
    EXPECT_EQ(range->xendno()->text(), "D001");
    dates->xbeginno()->options.pdispvalue = 2;
    dates->xbeginno()->options.pdispkey = "ctmname";
    dates->xbeginno()->options.pdispselect = "ctm";
    dates->prefill();
    EXPECT_FALSE(dates->xbeginno()->text().isEmpty());
    dates->copyBeginToEnd();
    EXPECT_EQ(dates->xendno()->text(), dates->xbeginno()->text());

    // Rights and settings hide their buttons.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");   // the user table
    core::fixRightsMode(g);
    g.setmark(QString(), 108, "!");
    // The rights text has one 0, in the third place. Together with setting 108 it hides preview
    // and export and leaves print alone.
    g.setUr(7, 2, "1101111111");
    StdForms other(*env, "pctm");
    auto* bar2 = new PrtSeter(other, &other, "prtseter2");
    int runs = 0;
    bar2->runbtn = [&](int, int, int, const QString&) { ++runs; };
    ASSERT_TRUE(other.start({7, 2}));
    EXPECT_TRUE(bar2->prvbtn()->isHidden());
    EXPECT_FALSE(bar2->prtbtn()->isHidden());
    EXPECT_TRUE(bar2->exportbtn()->isHidden());
    // Both handlers are called although their buttons are hidden; neither may reach runbtn.
    bar2->prvClick();
    bar2->exportClick();
    EXPECT_EQ(runs, 0);
    bar->exitClick();
    EXPECT_TRUE(window.isReleased());
    EXPECT_TRUE(logCommands().contains("exitbtn"));
}

// Takes the panel through its commands: first who may run them, then whether the database is free,
// then the question, and only after that the emptying. Each refusal is followed by a count to show
// that no row is gone.
TEST_P(Fields, MaintenancePanelNeedsTheRightAConfirmationAndAFreeDatabase)
{
    MessageScript msgs;
    StdForms form(*env, "reindex");
    form.pcondflag = 3;
    auto* panel = new GenDbc(form);
    // The hook supplies the database and the tables that the commands work on; a command without a
    // table name goes over this list.
    panel->ptablelist = [](GenDbc& p) {
        p.cDbcname = "st";
        p.cTables = {"ctm", "phrase"};
    };
    ASSERT_TRUE(form.start());
    // The number is filled to four places before the sign, so the text keeps its width while it
    // counts: two blanks before 33, one before 100.
    EXPECT_EQ(GenDbc::progressText(1, 3), "  33%");
    EXPECT_EQ(GenDbc::progressText(3, 3), " 100%");

    panel->getkey1()->text1()->setText("@quit");
    EXPECT_TRUE(panel->maintain());
    EXPECT_EQ(msgs.shown().last(), "S結束資料維護");

    // Passwords on and no administrator: refused, nothing emptied.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");   // the user table
    core::fixRightsMode(g);
    panel->getkey1()->text1()->setText("@ZAP ctm");
    // No administrator callback is set yet, and with passwords on that counts as no right.
    EXPECT_FALSE(panel->maintain());
    EXPECT_EQ(msgs.shown().last(), "W本功能需要系統管理者權限");
    EXPECT_EQ(count("st.ctm"), 3);
    // The administrator, who declines the confirmation: nothing emptied.
    panel->administrator = [] { return true; };
    msgs.answer(7);
    EXPECT_FALSE(panel->maintain());
    EXPECT_EQ(count("st.ctm"), 3);
    // Another station has the database open: refused before the question, nothing emptied.
    {
        // The second connection lives until the end of the block. It must be closed before the
        // confirmed run below, or that run would be refused too.
        auto station = temp().openAnother();
        ASSERT_TRUE(station);
        // The count before the call shows that one message came, the refusal, and no question with
        // it.
        const int asked = int(msgs.shown().size());
        EXPECT_FALSE(panel->maintain());
        EXPECT_EQ(msgs.shown().last(), "W本系統目前有使用使用中,請使用者離線後,再執行");
        EXPECT_EQ(msgs.shown().size(), asked + 1);
        EXPECT_EQ(count("st.ctm"), 3);
    }
    // Confirmed: emptied in one transaction and logged; the screen stays open.
    msgs.answer(6);
    EXPECT_TRUE(panel->maintain());
    EXPECT_EQ(count("st.ctm"), 0);
    EXPECT_TRUE(msgs.shown().last().startsWith("S完成ZAP ctm指令"));
    EXPECT_TRUE(logCommands().contains("gendbc"));
    EXPECT_FALSE(form.isReleased());
    // Typed text is never SQL.
    panel->getkey1()->text1()->setText("@DELETE FROM st.phrase");
    EXPECT_FALSE(panel->maintain());
    EXPECT_TRUE(msgs.shown().last().startsWith("W無法執行的指令:"));

    // A command for one table runs only at that table.
    ASSERT_TRUE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('K1')"));
    ASSERT_TRUE(store().run("INSERT INTO st.phrase (phraseno, phrasename) VALUES ('P9', 'z')"));
    // The name after # limits the command to that table. The maintenance then runs to its end and
    // releases the form, unlike the "@" command above, so ctm keeps its row K1.
    panel->getkey1()->text1()->setText("#phrase@ZAP");
    msgs.answer(6);
    EXPECT_TRUE(panel->maintain());
    EXPECT_EQ(count("st.phrase"), 0);
    EXPECT_EQ(count("st.ctm"), 1);
    EXPECT_TRUE(form.isReleased());
    // The callbacks belong to the panel and not to the form, so the new panel needs both the table
    // list and the administrator set again.
    GenDbc* again = new GenDbc(form);
    panel = again;
    panel->ptablelist = [](GenDbc& p) {
        p.cDbcname = "st";
        p.cTables = {"ctm", "phrase"};
    };
    panel->administrator = [] { return true; };

    // A listed table open in another screen refuses before anything changes.
    ASSERT_TRUE(store().run("INSERT INTO st.phrase (phraseno, phrasename) VALUES ('P1', 'a')"));
    {
        // This screen holds phrase open through its view. As phrase is on the list, the whole
        // command is refused, ctm included.
        PhraseScreen open(*env);
        ASSERT_TRUE(open.start());
        panel->getkey1()->text1()->setText("ZAP");
        EXPECT_FALSE(panel->maintain());
        EXPECT_EQ(msgs.shown().last(), "W本系統目前有使用使用中,請使用者離線後,再執行");
    }
    // "zap" is not "ZAP": nothing is emptied, the maintenance ends.
    panel->getkey1()->text1()->setText("zap");
    EXPECT_TRUE(panel->maintain());
    EXPECT_EQ(count("st.phrase"), 1);
    EXPECT_EQ(msgs.shown().last(), "S資料索引完成");
    EXPECT_TRUE(form.isReleased());
}

// The update copies the tables to bak, rebuilds them, and fills them again from the folder typed
// in the panel. The three blocks give it good copies, copies that do not fit, and a folder with
// none.
TEST_P(Fields, StructureUpdateKeepsAVerifiedCopyAndRefills)
{
    MessageScript msgs;
    // The update builds from the definitions in the catalog, so the fixture's database has to be
    // entered there first.
    store().catalog().addDatabase(test::screenFixture());
    ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, amount) VALUES ('A1', 12.5)"));
    // Builds the panel before form.start(), as each block needs it, and types the source folder.
    // The folder is the one thing that differs between the runs.
    auto panelOn = [&](StdForms& form, const QString& text) {
        auto* panel = new GenDbc(form);
        panel->ptablelist = [](GenDbc& p) {
            p.cDbcname = "st";
            p.cTables = {"ctm", "outp"};
        };
        panel->getkey1()->text1()->setText(text);
        return panel;
    };
    {
        StdForms form(*env, "reindex");
        // Names the folder the update itself writes to, so the rows go out and come back: 3
        // customers and the amount 12.5 are the same afterwards.
        GenDbc* panel = panelOn(form, "BAK\\");
        ASSERT_TRUE(form.start());
        EXPECT_TRUE(panel->update());
        EXPECT_EQ(msgs.shown().last(), "S資料結構更新完成");
    }
    EXPECT_EQ(count("st.ctm"), 3);
    EXPECT_EQ(store().scalar("SELECT amount FROM st.outp WHERE tradeno = 'A1'")->toDouble(), 12.5);
    EXPECT_TRUE(QDir(QDir(home.path()).filePath("bak/st")).exists());

    // Copies that break the new structure: nothing changes, the copy stays.
    {
        store::StoreConfig c;
        c.dataDir = QDir(home.path()).filePath("SMP");
        auto smp = store::Store::open(c);
        ASSERT_TRUE(smp);
        // A ctm table with the same column but no key, so it can hold X twice. The real table
        // cannot, and the refill must fail on the second X. The store closes at the end of the
        // block, before the panel reads it.
        store::DatabaseDef loose{QStringLiteral("st"), {[] { return store::TableBuilder("st", "ctm").c("ctmno", 10).build(); }}, {}};
        ASSERT_TRUE(store::runBuildProgram(**smp, loose, {}));
        ASSERT_TRUE((*smp)->run("INSERT INTO st.ctm (ctmno) VALUES ('X'), ('X')"));
    }
    {
        StdForms form(*env, "reindex");
        GenDbc* panel = panelOn(form, "SMP\\");
        ASSERT_TRUE(form.start());
        EXPECT_FALSE(panel->update());
        EXPECT_TRUE(msgs.shown().last().startsWith("W"));
    }
    // Both tables are as they were, outp too, though the folder had no copy of it: a failed refill
    // takes back the whole update and not one table.
    EXPECT_EQ(count("st.ctm"), 3);
    EXPECT_EQ(count("st.outp"), 1);

    // A folder without copies: the tables stay empty, the copy in bak holds the rows.
    {
        StdForms form(*env, "reindex");
        GenDbc* panel = panelOn(form, "nowhere");
        ASSERT_TRUE(form.start());
        // A folder with nothing in it is no error, so a true result does not mean that rows came
        // back.
        EXPECT_TRUE(panel->update());
    }
    EXPECT_EQ(count("st.ctm"), 0);
    {
        store::StoreConfig c;
        // The copy is a full store that opens by itself, which is how rows can be recovered after
        // a run like this one.
        c.dataDir = QDir(home.path()).filePath("bak/st");
        auto copy = store::Store::open(c);
        ASSERT_TRUE(copy);
        EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 3);
    }
}

TEST_P(Fields, PictureFieldAndMailButton)
{
    MessageScript msgs;
    const QString jpg = QDir(home.path()).filePath("p.jpg");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    // A real image file is needed, since hasPicture() below expects the chosen file to load.
    ASSERT_TRUE(img.save(jpg, "JPG"));
    test::CtmScreen screen(*env);
    auto* picture = new GetImage("getimage1", &screen);
    auto* mail = new MsMail(screen, "msmail1", &screen);
    ASSERT_TRUE(screen.start());
    picture->bind("ctm_v", "cphoto");
    desktop.chosenFile = jpg;
    // While browsing the field refuses before it asks for a file, so the chooser is not called.
    EXPECT_FALSE(picture->pick());   // browsing
    EXPECT_TRUE(desktop.chooserAsked.isEmpty());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.ctm()->setValue("ctmno", "P1"));
    EXPECT_TRUE(picture->pick());
    ASSERT_EQ(desktop.chooserAsked.size(), 1);
    EXPECT_EQ(desktop.chooserAsked[0].last(), "*.jpg");
    // The record keeps the path of the file and not the image, so the picture shows only while the
    // file stays where it is.
    EXPECT_EQ(screen.ctm()->value("cphoto").toString(), jpg);
    EXPECT_TRUE(picture->hasPicture());

    mail->pmailaddr = " a@b.tw ";
    mail->pmaisub = "主旨";
    mail->pmailtext = "內容";
    // Blanks alone count as no attachment, and the address is trimmed as well; otherwise the mail
    // program would be handed a file name or an address made partly of blanks.
    mail->pmailattach = "   ";
    EXPECT_TRUE(mail->send());
    EXPECT_EQ(msgs.shown().last(), "S傳送完成!");
    ASSERT_EQ(desktop.started.size(), 1);
    EXPECT_EQ(desktop.started[0].first, "xdg-email");
    EXPECT_TRUE(desktop.started[0].second.contains("mailto:a@b.tw"));
    EXPECT_FALSE(desktop.started[0].second.contains("--attach"));
    desktop.programsStart = false;
    EXPECT_FALSE(mail->send());
    EXPECT_EQ(screen.pkeyvalue, QVariant(false));
    EXPECT_TRUE(msgs.shown().last().startsWith("W電子郵件服務程式未安裝完整"));
}

// The controls hold no state of their own about editing: they follow the screen, off after start()
// and on after newClick().
TEST_P(Fields, SimpleControlsFollowTheMode)
{
    test::CtmScreen screen(*env);
    auto* check = new ChkBox("chkbox1", &screen);
    auto* options = new OpKey("opkey1", &screen, 4);
    auto* combo = new Combo("combo1", &screen);
    auto* help = new FHelp(screen);
    ASSERT_TRUE(screen.start());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_FALSE(options->isEnabled());
    EXPECT_FALSE(combo->isEnabled());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_TRUE(check->isEnabled());
    // A new record starts on the first option; options are counted from 1.
    EXPECT_EQ(options->value(), 1);
    options->setValue(3);
    EXPECT_EQ(options->value(), 3);
    // Without a topic help() returns false and asks the desktop for nothing, which is why the list
    // below has one entry.
    EXPECT_FALSE(help->help());
    help->ptopic = "CH03";
    EXPECT_TRUE(help->help());
    EXPECT_EQ(desktop.helpTopics, QStringList{"CH03"});
    // Returns the name of the program that started, here the first on the list, and an empty text
    // when none of them starts.
    EXPECT_EQ(help->calculator(), FHelp::calculatorPrograms().first());
    desktop.programsStart = false;
    EXPECT_EQ(help->calculator(), QString());
}

// A TEST_P body runs only through an instantiation, here once for each engine. The test below
// needs no store and is a plain TEST.
VN_INSTANTIATE_ENGINES(Fields);


// fitPicture() changes the text and the cursor position in place, so each case checks both: a
// literal put in before the cursor moves it one further, as in "11010" at 5, which becomes
// "1101-0" at 6.
TEST(PictureEntry, TheTypingTakesThePicturesPlacesAndPutsItsLiteralsIn)
{
    struct Case { const char* typed; int pos; bool fits; const char* text; int newPos; };
    for (const Case& c : std::initializer_list<Case>{
             {"", 0, true, "", 0},                  // an empty field stays empty
             {"1101", 4, true, "1101", 4},          // the dash waits for the next character
             {"11010", 5, true, "1101-0", 6},       // and is put in when the typing passes it
             {"1101-000", 8, true, "1101-000", 8},  // a typed dash is the picture's own
             {"    -abc", 8, true, "    -abc", 8},  // blanks where digits go, any character after
             {"11a", 3, false, "", 0},              // a letter where a digit goes
             {"1101-0000", 9, false, "", 0},        // longer than the picture
             {"1101+", 5, true, "1101-+", 6}}) {    // "X" takes any character
        SCOPED_TRACE(c.typed);
        QString input = QString::fromLatin1(c.typed);
        int pos = c.pos;
        ASSERT_EQ(fitPicture(QStringLiteral("9999-XXX"), input, &pos), c.fits);
        // After a refusal the text and position are not compared, so callers should not count on
        // what they hold then.
        if (c.fits) {
            EXPECT_EQ(input, QString::fromLatin1(c.text));
            EXPECT_EQ(pos, c.newPos);
        }
    }
    PictureValidator v(QStringLiteral("9999-XXX"));
    QString typed = QStringLiteral("1x");
    int pos = 2;
    // Invalid, and not Intermediate, is what makes a line edit drop the keystroke: no further
    // typing could turn an x in a digit's place into a fit. validate() takes both arguments by
    // reference, hence the named variables.
    EXPECT_EQ(v.validate(typed, pos), QValidator::Invalid);
}

} // namespace
