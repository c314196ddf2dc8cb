// The form set with its toolbar and navigator on a master screen and a
// header-lines screen: modes, button patterns, save in one transaction,
// undo, delete, navigation messages, rights and the change log.
#include "screens.h"
#include "support/messages.h"

#include "store/texts.h"
#include "store/transaction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>

using namespace vn;
using namespace vn::framework;
using vn::test::MessageScript;

namespace {

const QStringList kBrowse{"newbtn", "seabtn", "editbtn", "delbtn", "closebtn", "prnbtn", "showbtn"};
const QStringList kEdit{"savebtn", "abortbtn"};
const QStringList kNavAll{"topbtn", "backbtn", "nextbtn", "endbtn", "browbtn"};

class MasterScreen : public test::ScreenTest {};
class DocumentScreen : public test::ScreenTest {
protected:
    // A stored document with lines.
    void addDocument(const QString& no, int lines)
    {
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno) VALUES (:t, 'C1')", {{"t", no}}));
        for (int i = 1; i <= lines; ++i)
            ASSERT_TRUE(store().run("INSERT INTO st.opitem (tradeno, line_no, goodno) VALUES (:t, :n, 'G')", {{"t", no}, {"n", i}}));
    }
    void addLine(store::Cursor* c, const QVariantMap& values)
    {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues(values));
    }
};

TEST_P(MasterScreen, AddSaveUndoWithPatternsAndLog)
{
    MessageScript msgs;
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(onButtons(screen.cmdmenu), kBrowse);
    EXPECT_EQ(screen.puserright, "1111111111");   // opened other than from its menu, passwords off
    EXPECT_TRUE(logCommands().contains("Form1"));

    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_EQ(screen.pcondflag, 1);
    EXPECT_TRUE(screen.pnewflag);
    EXPECT_EQ(onButtons(screen.cmdmenu), kEdit);
    EXPECT_EQ(onButtons(screen.fpointer), QStringList());
    EXPECT_TRUE(screen.key->text1()->when());
    // Leaving is not possible while adding.
    screen.cmdmenu->closeClick();
    EXPECT_FALSE(screen.isReleased());

    screen.key->text1()->setText("C001");
    Q_EMIT screen.key->text1()->textEdited("C001");
    ASSERT_TRUE(screen.ctm()->setValue("ctmname", "王小明"));
    msgs.answer(7);   // do not go on
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(msgs.shown().last(), "Y存檔完畢!是否繼續");
    EXPECT_EQ(count("st.ctm", "ctmno = 'C001' AND ctmname = :n", {{"n", "王小明"}}), 1);
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_FALSE(screen.pnewflag);
    EXPECT_EQ(onButtons(screen.cmdmenu), kBrowse);
    EXPECT_EQ(onButtons(screen.fpointer), kNavAll);
    EXPECT_FALSE(screen.key->text1()->when());   // a record key takes input only while adding

    // Yes goes on with the next new record at once.
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.ctm()->setValue("ctmno", "C002"));
    msgs.answer(6);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(screen.pcondflag, 1);
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "");
    EXPECT_EQ(count("st.ctm"), 2);

    // Undo of the new record shows the last stored one.
    screen.cmdmenu->abortClick();
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "C002");
    EXPECT_EQ(onButtons(screen.cmdmenu), kBrowse);
    EXPECT_EQ(count("st.ctm"), 2);
    EXPECT_TRUE(logCommands().contains("放棄"));

    // Undo of an edit keeps the record with its stored values.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    EXPECT_EQ(screen.pcondflag, 3);
    ASSERT_TRUE(screen.ctm()->setValue("ctmname", "改過"));
    screen.cmdmenu->abortClick();
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "C002");
    EXPECT_EQ(screen.ctm()->value("ctmname").toString(), "");

    // With main setting 113 "1" nothing is asked.
    g.setmark(QString(), 113, "1");
    msgs.clear();
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(screen.ctm()->setValue("ctmname", "新名"));
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_TRUE(msgs.shown().isEmpty());
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(count("st.ctm", "ctmname = :n", {{"n", "新名"}}), 1);

    screen.cmdmenu->closeClick();
    EXPECT_TRUE(screen.isReleased());
    EXPECT_TRUE(logCommands().contains("closebtn"));
}

TEST_P(MasterScreen, NavigationMessagesAtTheEndsAndOnAnEmptyTable)
{
    MessageScript msgs;
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    EXPECT_FALSE(screen.fpointer->topClick());
    EXPECT_FALSE(screen.fpointer->endClick());
    EXPECT_FALSE(screen.fpointer->nextClick());
    EXPECT_EQ(msgs.shown(), (QStringList{"S檔內無任何資料", "S檔內無任何資料", "S檔內無任何資料"}));

    // Rows stored after the screen opened come into view.
    addCustomer("A", "甲");
    addCustomer("B", "乙");
    addCustomer("C", "丙");
    msgs.clear();
    ASSERT_TRUE(screen.fpointer->topClick());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "A");
    EXPECT_EQ(onButtons(screen.fpointer), (QStringList{"nextbtn", "endbtn", "browbtn"}));
    ASSERT_TRUE(screen.fpointer->nextClick());
    EXPECT_EQ(onButtons(screen.fpointer), kNavAll);
    ASSERT_TRUE(screen.fpointer->backClick());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "A");
    EXPECT_TRUE(msgs.shown().isEmpty());
    ASSERT_TRUE(screen.fpointer->backClick());
    EXPECT_EQ(msgs.shown(), QStringList{"S已最上一筆"});
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "A");
    EXPECT_EQ(onButtons(screen.fpointer), (QStringList{"nextbtn", "endbtn", "browbtn"}));

    msgs.clear();
    ASSERT_TRUE(screen.fpointer->endClick());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "C");
    ASSERT_TRUE(screen.fpointer->nextClick());
    EXPECT_EQ(msgs.shown(), QStringList{"S已最後一筆"});
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "C");
    EXPECT_EQ(onButtons(screen.fpointer), (QStringList{"topbtn", "backbtn", "browbtn"}));

    // The record being looked at was removed elsewhere: next finds its successor's neighbour.
    ASSERT_TRUE(screen.fpointer->topClick());
    ASSERT_TRUE(store().run("DELETE FROM st.ctm WHERE ctmno = 'A'"));
    ASSERT_TRUE(screen.fpointer->nextClick());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "C");
}

TEST_P(MasterScreen, AConflictingSaveKeepsTheEntryInItsMode)
{
    MessageScript msgs;
    addCustomer("C001", "原名");
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.cmdmenu->editClick());
    ASSERT_TRUE(screen.ctm()->setValue("ctmname", "我的改名"));
    // Another station changes the same row.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET ctmname = 'X' WHERE ctmno = 'C001'"));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    // The code, and under it the conflict's own words.
    EXPECT_EQ(msgs.shown().last(), "S存檔不成功!請檢查及重新輸入!(01111111111)\n資料已被其他使用者修改,無法存檔");
    EXPECT_EQ(screen.pcondflag, 3);
    EXPECT_EQ(onButtons(screen.cmdmenu), kEdit);
    EXPECT_EQ(screen.ctm()->value("ctmname").toString(), "我的改名");
    EXPECT_EQ(count("st.ctm", "ctmname = 'X'"), 1);
}

TEST_P(MasterScreen, ARecordKeyThatExistsIsRefusedAndAFailedSaveCanBeRepeated)
{
    MessageScript msgs;
    addCustomer("C001", "甲");
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.cmdmenu->newClick());
    LookupEdit* key = screen.key->text1();
    key->setText("C001");
    EXPECT_FALSE(key->valid());
    EXPECT_EQ(msgs.shown().last(), "W此編號已存在檔內");
    // Saved anyway (the key check was skipped): the store refuses the duplicate.
    ASSERT_TRUE(screen.ctm()->setValue("ctmno", "C001"));
    ASSERT_TRUE(screen.ctm()->setValue("ctmname", "乙"));
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    // The code, and under it the store's reason.
    EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功!請檢查及重新輸入!(01111111111)\n")) << msgs.shown().last().toStdString();
    EXPECT_GT(msgs.shown().last().size(), QString("S存檔不成功!請檢查及重新輸入!(01111111111)\n").size());
    EXPECT_EQ(screen.pcondflag, 1);
    EXPECT_EQ(screen.ctm()->value("ctmname").toString(), "乙");
    // Corrected, the same entry saves.
    key->setText("C002");
    EXPECT_TRUE(key->valid());
    ASSERT_TRUE(screen.ctm()->setValue("ctmno", "C002"));
    msgs.answer(7);
    EXPECT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(count("st.ctm", "ctmno = 'C002' AND ctmname = :n", {{"n", "乙"}}), 1);
    EXPECT_EQ(count("st.ctm"), 2);
}

TEST_P(DocumentScreen, APartnerPassedInStartsANewDocumentWhenTheFormMayAdd)
{
    MessageScript msgs;
    struct Case { QVariantList args; const char* started; };
    for (const Case& c : {Case{{}, ""}, Case{{5, 1}, ""}, Case{{5, 1, "   "}, ""}, Case{{5, 1, " C1 "}, "C1"}}) {
        SCOPED_TRACE(c.args.value(2).toString().toStdString());
        test::DocScreen screen(*env);
        ASSERT_TRUE(screen.start(c.args));
        const bool started = *c.started != 0;
        EXPECT_EQ(screen.cmdmenu->newForPartner(c.args, *screen.outp(), QStringLiteral("ctmno")), QString::fromUtf8(c.started));
        EXPECT_EQ(screen.pcondflag, started ? 1 : 2);
        if (started) {
            EXPECT_EQ(screen.outp()->value("ctmno").toString().trimmed(), QString::fromUtf8(c.started));
            screen.cmdmenu->abortClick();
        }
    }
    // Without the right to add, nothing starts and nothing is written.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    core::fixRightsMode(g);
    g.setUr(5, 1, "1011011111");
    test::DocScreen screen(*env);
    screen.function = MenuPosition{5, 1};
    ASSERT_TRUE(screen.start({5, 1, "C1"}));
    EXPECT_TRUE(screen.cmdmenu->newForPartner({5, 1, "C1"}, *screen.outp(), QStringLiteral("ctmno")).isEmpty());
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(count("st.outp"), 0);
}

TEST_P(DocumentScreen, HeaderAndLinesSaveInOneTransaction)
{
    MessageScript msgs;
    addDocument("A1", 2);
    test::DocScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.fpointer->topClick());
    EXPECT_EQ(screen.opitem()->reccount(), 2);

    ASSERT_TRUE(screen.cmdmenu->newClick());
    EXPECT_EQ(screen.opitem()->reccount(), 0);   // the new record's blank key has no lines
    ASSERT_TRUE(screen.outp()->setValue("tradeno", "A2"));
    addLine(screen.opitem(), {{"tradeno", "A2"}, {"line_no", 1}, {"goodno", "G1"}});
    addLine(screen.opitem(), {{"tradeno", "A2"}, {"line_no", 2}, {"goodno", "G2"}});
    addLine(screen.oppay(), {{"tradeno", "A2"}, {"no", 1}, {"serial", "S1"}});
    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(count("st.outp"), 2);
    EXPECT_EQ(count("st.opitem", "tradeno = 'A2'"), 2);
    EXPECT_EQ(count("st.oppay", "tradeno = 'A2'"), 1);
    EXPECT_EQ(screen.outp()->value("tradeno").toString(), "A2");
    EXPECT_EQ(screen.opitem()->reccount(), 2);

    // The second kind of lines fails alone: nothing of the document is stored.
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.outp()->setValue("tradeno", "A3"));
    addLine(screen.opitem(), {{"tradeno", "A3"}, {"line_no", 1}, {"goodno", "G9"}});
    addLine(screen.oppay(), {{"tradeno", "A3"}, {"no", 1}, {"serial", "S1"}});   // serial already used
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功!請檢查及重新輸入!(11011111111)\n")) << msgs.shown().last().toStdString();
    EXPECT_EQ(count("st.outp", "tradeno = 'A3'"), 0);
    EXPECT_EQ(count("st.opitem", "tradeno = 'A3'"), 0);
    EXPECT_EQ(screen.pcondflag, 1);
    EXPECT_EQ(screen.opitem()->reccount(), 1);   // kept for the user to correct
    ASSERT_TRUE(screen.oppay()->setValue("serial", "S2"));
    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick());
    EXPECT_EQ(count("st.opitem", "tradeno = 'A3'"), 1);
    EXPECT_EQ(count("st.oppay", "tradeno = 'A3' AND serial = 'S2'"), 1);

    // Undo after editing lines restores the stored lines.
    ASSERT_TRUE(screen.cmdmenu->editClick());
    addLine(screen.opitem(), {{"tradeno", "A3"}, {"line_no", 2}});
    screen.cmdmenu->abortClick();
    EXPECT_EQ(screen.opitem()->reccount(), 1);
    EXPECT_EQ(screen.outp()->value("tradeno").toString(), "A3");
}

TEST_P(DocumentScreen, ADeadlockedSaveIsRunAgainWholeWithFreshNotes)
{
    if (engine() != store::Engine::PostgreSQL)
        GTEST_SKIP() << "the server's own deadlock";
    addDocument("A1", 1);
    // The first line written after arming is ended by the server as a
    // deadlock (a sequence, so the count survives the rollback).
    ASSERT_TRUE(store().run("CREATE SEQUENCE st.deadlock_seq"));
    ASSERT_TRUE(store().run("CREATE FUNCTION st.deadlock_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                            "IF nextval('st.deadlock_seq') = 1 THEN RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; "
                            "RETURN NEW; END $$"));
    ASSERT_TRUE(store().run("CREATE TRIGGER deadlock_once BEFORE INSERT ON st.opitem FOR EACH ROW EXECUTE FUNCTION st.deadlock_once()"));
    auto arm = [&] { ASSERT_TRUE(store().scalar("SELECT setval('st.deadlock_seq', 1, false)")); };
    QList<int> attempts;
    store().setRetryNotifier([&](int attempt, const QString&) { attempts.append(attempt); });
    MessageScript msgs;
    test::DocScreen screen(*env);
    ASSERT_TRUE(screen.start());

    // Run again after the deadlock: everything stored once.
    arm();
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.outp()->setValue("tradeno", "A2"));
    addLine(screen.opitem(), {{"tradeno", "A2"}, {"line_no", 1}, {"goodno", "G1"}});
    addLine(screen.oppay(), {{"tradeno", "A2"}, {"no", 1}, {"serial", "S1"}});
    msgs.answer(7);
    ASSERT_TRUE(screen.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(attempts, QList<int>{2});
    EXPECT_EQ(count("st.outp", "tradeno = 'A2'"), 1);
    EXPECT_EQ(count("st.opitem", "tradeno = 'A2'"), 1);
    EXPECT_EQ(count("st.oppay", "tradeno = 'A2'"), 1);

    // The first run fails on the lines (deadlock) and on the payments; the
    // second only on the payments: only the second run's notes are told.
    arm();
    attempts.clear();
    ASSERT_TRUE(screen.cmdmenu->newClick());
    ASSERT_TRUE(screen.outp()->setValue("tradeno", "A3"));
    addLine(screen.opitem(), {{"tradeno", "A3"}, {"line_no", 1}, {"goodno", "G9"}});
    addLine(screen.oppay(), {{"tradeno", "A3"}, {"no", 1}, {"serial", "S1"}});   // serial already used
    EXPECT_FALSE(screen.cmdmenu->saveClick());
    EXPECT_EQ(attempts, QList<int>{2});
    EXPECT_EQ(screen.cmdmenu->lastSaveCode(), "11011111111");
    EXPECT_TRUE(msgs.shown().last().startsWith("S存檔不成功!請檢查及重新輸入!(11011111111)\n")) << msgs.shown().last().toStdString();
    EXPECT_EQ(count("st.outp", "tradeno = 'A3'"), 0);
    EXPECT_EQ(count("st.opitem", "tradeno = 'A3'"), 0);
    EXPECT_EQ(screen.pcondflag, 1);
}

TEST_P(DocumentScreen, DeleteAsksAndRemovesTheHeaderWithEveryLine)
{
    MessageScript msgs;
    addDocument("A1", 2);
    addDocument("A2", 1);
    addDocument("A3", 3);
    test::DocScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.fpointer->topClick());

    // Unanswered, the question's default is No: nothing changes, the mode
    // stays 4 with the browse pattern.
    EXPECT_FALSE(screen.cmdmenu->delClick());
    EXPECT_EQ(msgs.shown().last(), "N是否確定刪除?");
    EXPECT_EQ(screen.pcondflag, 4);
    EXPECT_EQ(onButtons(screen.cmdmenu), kBrowse);
    EXPECT_EQ(count("st.outp"), 3);

    // Another record: the one that followed it is shown.
    msgs.answer(6);
    ASSERT_TRUE(screen.cmdmenu->delClick());
    EXPECT_EQ(count("st.outp", "tradeno = 'A1'"), 0);
    EXPECT_EQ(count("st.opitem", "tradeno = 'A1'"), 0);
    EXPECT_EQ(screen.outp()->value("tradeno").toString(), "A2");
    EXPECT_EQ(screen.opitem()->reccount(), 1);
    EXPECT_EQ(onButtons(screen.fpointer), kNavAll);

    // The last record: the new last one, next and last off.
    ASSERT_TRUE(screen.fpointer->endClick());
    screen.cmdmenu->pdelask = false;
    msgs.clear();
    ASSERT_TRUE(screen.cmdmenu->delClick());
    EXPECT_TRUE(msgs.shown().isEmpty());
    EXPECT_EQ(count("st.opitem", "tradeno = 'A3'"), 0);
    EXPECT_EQ(screen.outp()->value("tradeno").toString(), "A2");
    EXPECT_EQ(onButtons(screen.fpointer), (QStringList{"topbtn", "backbtn", "browbtn"}));
    EXPECT_EQ(count("st.outp"), 1);
}

TEST_P(MasterScreen, RightsHideAndRefuseTheirButtons)
{
    MessageScript msgs;
    addCustomer("C001", "甲");
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");   // the user table
    core::fixRightsMode(g);
    g.setUr(3, 1, "1011011111");   // no add, no delete
    {
        test::CtmScreen screen(*env);
        screen.function = MenuPosition{3, 1};
        ASSERT_TRUE(screen.start({3, 1}));
        EXPECT_EQ(screen.pmenucol, "03");
        EXPECT_EQ(screen.pmenurow, "01");
        EXPECT_TRUE(screen.cmdmenu->newbtn()->isHidden());
        EXPECT_TRUE(screen.cmdmenu->delbtn()->isHidden());
        EXPECT_FALSE(screen.cmdmenu->editbtn()->isHidden());
        EXPECT_FALSE(screen.cmdmenu->newClick());
        EXPECT_FALSE(screen.cmdmenu->delClick());
        EXPECT_EQ(count("st.ctm"), 1);
        // After a save the patterns do not bring a forbidden button back.
        ASSERT_TRUE(screen.cmdmenu->editClick());
        msgs.answer(7);
        ASSERT_TRUE(screen.cmdmenu->saveClick());
        EXPECT_FALSE(screen.cmdmenu->newbtn()->isEnabled());
    }
    // Opened from another screen: the rights of its own function apply.
    {
        StdForms* opened = registry.open(*env, "ctm");
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->puserright, "1011011111");
        opened->release();
    }
    // No rights row for the function: denied.
    g.setUr(3, 1, QString());
    msgs.clear();
    test::CtmScreen denied(*env);
    EXPECT_FALSE(denied.start({3, 1}));
    EXPECT_TRUE(denied.isReleased());
    EXPECT_EQ(msgs.shown().last(), "W您沒有使用本功能的權限");
    // Passwords off: every right whatever the string holds.
    g.setmark(QString(), core::m40_password, "0");
    core::fixRightsMode(g);
    g.setUr(3, 1, "0000000000");
    test::CtmScreen open(*env);
    ASSERT_TRUE(open.start({3, 1}));
    EXPECT_EQ(open.puserright, "1111111111");
    EXPECT_FALSE(open.cmdmenu->newbtn()->isHidden());
    EXPECT_TRUE(open.cmdmenu->newClick());
}

TEST_P(MasterScreen, OnoffcmdAndOnoffporGroups)
{
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    screen.cmdmenu->onoffcmd("P0", "", "", "", "", "", "", "");
    EXPECT_FALSE(screen.cmdmenu->prnbtn()->isEnabled());
    EXPECT_FALSE(screen.cmdmenu->showbtn()->isEnabled());
    screen.cmdmenu->onoffcmd("7", "X1", "I1", "", "", "", "", "");   // "7" has no switch; X names no group
    EXPECT_TRUE(screen.cmdmenu->savebtn()->isEnabled());
    EXPECT_FALSE(screen.cmdmenu->prnbtn()->isEnabled());
    screen.cmdmenu->onoffpor("T0", "B0", "N0", "E0");
    screen.fpointer->browbtn()->setEnabled(false);
    screen.cmdmenu->onoffpor("T0", "B0", "N0", "E0");
    EXPECT_FALSE(screen.fpointer->browbtn()->isEnabled());   // nothing switched on: browse stays
    screen.cmdmenu->onoffpor("T0", "B0", "N1", "E1");
    EXPECT_EQ(onButtons(screen.fpointer), (QStringList{"nextbtn", "endbtn", "browbtn"}));
}

TEST_P(MasterScreen, SearchThroughAPicker)
{
    MessageScript msgs;
    for (const char* no : {"A1", "B1", "B2", "C1"})
        addCustomer(QString::fromLatin1(no), "x");
    test::CtmScreen screen(*env);
    ASSERT_TRUE(screen.start());
    ASSERT_TRUE(screen.fpointer->topClick());
    QStringList duringHook;
    // The screen's search: its picker, then the header moves to the key chosen.
    screen.cmdmenu->seekprg = [&] {
        duringHook = onButtons(screen.cmdmenu);
        const QString key = registry.openModal(*env, "seekctm", {"B", 5, 20}).toString();
        if (key.trimmed().isEmpty() || key == "NOSHOW")
            return;
        EXPECT_TRUE(screen.ctm()->requery());
        auto found = screen.ctm()->locate("ctmno", key.trimmed());
        if (!found || !*found || screen.ctm()->value("ctmno").toString() != key.trimmed()) {
            EXPECT_TRUE(screen.ctm()->first());
        }
        screen.refreshForm();
    };
    env->runModal = [](StdForms& f) { dynamic_cast<PickerForm&>(f).showgrid()->pick(1); };   // B2
    ASSERT_TRUE(screen.cmdmenu->seaClick());
    EXPECT_TRUE(duringHook.isEmpty());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "B2");
    EXPECT_EQ(screen.key->text1()->text(), "B2");
    EXPECT_EQ(screen.pcondflag, 2);
    EXPECT_EQ(onButtons(screen.cmdmenu), kBrowse);
    // Cancelled: the record stays.
    env->runModal = [](StdForms& f) { dynamic_cast<PickerForm&>(f).showgrid()->cancel(); };
    ASSERT_TRUE(screen.cmdmenu->seaClick());
    EXPECT_EQ(screen.ctm()->value("ctmno").toString(), "B2");
    EXPECT_TRUE(msgs.shown().isEmpty());
}

TEST_P(MasterScreen, EnglishCaptionsAndMessages)
{
    MessageScript msgs;
    g.setmark("0", core::m0_97_english, "!");
    addCustomer("C001", "A");
    {
        test::CtmScreen screen(*env);
        ASSERT_TRUE(screen.start());
        EXPECT_EQ(screen.cmdmenu->newbtn()->text(), " New(&A)");
        EXPECT_EQ(screen.cmdmenu->editbtn()->text(), "&Edit");
        EXPECT_EQ(screen.cmdmenu->closebtn()->toolTip(), "Quit\\<C");
        EXPECT_EQ(screen.fpointer->endbtn()->toolTip(), " End data");
        ASSERT_TRUE(screen.fpointer->topClick());
        msgs.answer(7);
        screen.cmdmenu->delClick();
        EXPECT_EQ(msgs.shown().last(), "NAre you sure you deleted?");
        ASSERT_TRUE(screen.cmdmenu->editClick());
        msgs.answer(7);
        screen.cmdmenu->saveClick();
        EXPECT_EQ(msgs.shown().last(), "YSave success! To continue");
    }
}

TEST_P(MasterScreen, ModelessInTheMainWindowAndTheFormsOwnMembers)
{
    QMdiArea area;
    env->mdiArea = &area;
    StdForms* form = registry.openFromMenu(*env, "ctm", 3, 1);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_TRUE(core::isnullobj(g, "ctm"));
    // No close box: closing from the title bar is refused.
    EXPECT_FALSE(form->close());
    QPointer<StdForms> guard(form);
    static_cast<test::CtmScreen*>(form)->cmdmenu->closeClick();
    EXPECT_FALSE(core::isnullobj(g, "ctm"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());

    // The right-click menu's own entries stop at the first blank one.
    test::CtmScreen screen(*env);
    screen.pshortcut1 = "改名@ooKey.caption = 'X'";
    screen.pshortcut3 = "skipped@x";
    EXPECT_EQ(screen.shortcutEntries(), (QList<QPair<QString, QString>>{{"改名", "ooKey.caption = 'X'"}}));
    std::unique_ptr<QMenu> menu(screen.buildShortcutMenu(nullptr));
    EXPECT_EQ(menu->actions().size(), 6);   // four edit commands, a separator, one entry
    EXPECT_TRUE(screen.runShortcut(screen.shortcutEntries().first().second));
    EXPECT_EQ(screen.windowTitle(), "X");
    screen.pshortcut1.clear();
    screen.pshortcut2 = "only@x";
    EXPECT_TRUE(screen.shortcutEntries().isEmpty());

    // The background colour: the system colour unless psetbackcolor is 0.
    g._xformrgb = 255;   // red
    test::CtmScreen red(*env);
    ASSERT_TRUE(red.start());
    EXPECT_EQ(red.palette().color(QPalette::Window), QColor(255, 0, 0));
    test::CtmScreen own(*env);
    own.psetbackcolor = 0;
    const QColor designed = own.palette().color(QPalette::Window);
    ASSERT_TRUE(own.start());
    EXPECT_EQ(own.palette().color(QPalette::Window), designed);
}

VN_INSTANTIATE_ENGINES(MasterScreen);
VN_INSTANTIATE_ENGINES(DocumentScreen);

} // namespace
