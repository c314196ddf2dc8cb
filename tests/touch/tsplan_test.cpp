// The table plan screen worked only by touches: a table opened on the touch
// sales screen and its order kept on the table, moved, split and the split
// undone, a table dragged in set-up; every control and window finger-sized;
// denied without a rights row.
#include "core/messages.h"
#include "core/settingpositions.h"
#include "fingercheck.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "support/screenfixture.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/touchwindows.h"
#include "touch/sales/tssales.h"
#include "touch/tables/tabledialogs.h"
#include "touch/tables/tableplan.h"
#include "touch/tables/tsplan.h"
#include "touch/touchscreens.h"
#include "touch/touchsettings.h"

#include <QApplication>
#include <QMdiArea>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::fingerFaults;
using vn::touch::testing::lay;

namespace {

// The assertion ends this function alone, so a missing widget fails the test but the calling test
// carries on. Events are processed after the click so that work the touch has queued is done
// before the caller looks at the result.
void tap(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    QApplication::processEvents();
}

// Hidden screens are passed over, since a closed one may still be among the top-level widgets. The
// null result is used as well: a test checks with it that no sales screen was opened.
TsSales* salesScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<TsSales*>(w); s && s->isVisible())
            return s;
    return nullptr;
}

// Holds the data shared by the tests: area A with tables A1 and A2, area B with table B1, one
// goods item and the login ann tied to staff number S01. Windows raised by the plan go to
// answer(), which notes their messages and sizes.
class TablePlanScreen : public test::BuiltWith<schema::buildAll>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // checked again here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g._xnowuser = QStringLiteral("ann");
        makeEnv(store());
        registerScreens(registry);
        // The device factory is a static shared by the whole test program. Recording devices stand
        // in for the serial ports until TearDown puts the real ones back.
        TsSales::devices() = [] { return TouchDevices::recording(); };
        run("INSERT INTO oi.psusermark (logno, salesno) VALUES ('ann', 'S01')");
        run("INSERT INTO st.sales (salesno, salesname) VALUES ('S01', '王')");
        run("INSERT INTO st.goods (goodno, goodname, listprice) VALUES ('G1', '拿鐵', 60)");
        // The first arg fills in every %1, the second fills %2 with the left edge. Table 1 stands
        // at 40 and table 2 at 40 + 220 = 260, which the drag test builds on.
        for (int i = 1; i <= 2; ++i)
            run(QStringLiteral("INSERT INTO oi.tstable (areano, pkno, line_no, tableno, tablename, tbtop, tbleft, tbwidth, tbheight, tbtype, usetime) "
                               "VALUES ('A', %1, %1, 'A%1', '窗邊', 30, %2, 160, 110, 12, 90)").arg(i).arg(40 + (i - 1) * 220));
        run("INSERT INTO oi.tstable (areano, pkno, line_no, tableno, tbtop, tbleft, tbwidth, tbheight) VALUES ('B', 1, 1, 'B1', 30, 40, 160, 110)");
        // The area's highest number agrees with its two rows. The tests that split or add a table
        // expect the new one under number 3.
        run("INSERT INTO oi.tsarea (areano, imaxno) VALUES ('A', 2)");
    }
    void TearDown() override
    {
        TsSales::devices() = [] { return TouchDevices::onSerialPorts(); };
        BuiltWith::TearDown();
    }
    void run(const QString& sql)
    {
        auto s = store().run(sql);
        ASSERT_TRUE(s) << s.message().toStdString();
    }
    // A failed query gives its message as the text, so the comparison that fails prints the cause.
    // Trimming lets a padded column compare equal to the bare value.
    QString cell(const QString& sql)
    {
        auto r = store().scalar(sql);
        return r ? r->toString().trimmed() : r.message();
    }
    // Starts the plan with the pad and bar of its registered function, 50 and 1. The window hook
    // is set before the first touch, since a dialog without it would wait for a person. A null
    // result is possible, so callers assert on it.
    std::unique_ptr<TsPlan> openPlan()
    {
        auto s = open<TsPlan>(QStringLiteral("tsplan"), {50, 1});
        EXPECT_TRUE(started);
        if (s) {
            s->windows().run = [this](QDialog& d) { answer(d); };
            s->resize(1366, 768);
            s->show();
            QApplication::processEvents();
        }
        return s;
    }
    // Messages are recorded (as shown, without their kind) and answered yes;
    // the check form gets the staff number, the split form its new numbers.
    void answer(QDialog& d)
    {
        // The hook takes the place of running the dialog, so the layout is settled here before the
        // controls are measured.
        lay(d);
        windowFaults << fingerFaults(d);
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        if (auto* staff = d.findChild<QLineEdit*>(QStringLiteral("salesno")))
            staff->setText(QStringLiteral("S01"));
        // Clearing the second number makes the split give one new table, A1-1, beside A1. The form
        // is closed by its own ok button, so its own handling of the entries runs, and the return
        // keeps done() from closing it a second time.
        if (d.objectName() == u"sptable") {
            d.findChild<QLineEdit*>(QStringLiteral("tableno1"))->setText(QStringLiteral("A1-1"));
            d.findChild<QLineEdit*>(QStringLiteral("tableno2"))->clear();
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
            return;
        }
        // Message windows expect an answer code and other forms a dialog result, so the two are
        // closed with different values.
        d.done(d.objectName() == u"touchmsg" ? core::Answer::Yes : QDialog::Accepted);
    }
    QPushButton* button(QWidget& w, const QString& name) { return w.findChild<QPushButton*>(name); }
    QStringList told, windowFaults;
};

// Starts the plan with its rights open and then again with rights read from the user table. No
// setUr call grants function 50, 1, so make() still gives a screen and it is start() that refuses.
TEST_P(TablePlanScreen, OpensFromItsFunctionFingerSizedAndDeniedWithoutRights)
{
    EXPECT_EQ(registry.entry(QStringLiteral("tsplan"))->function->pad, 50);
    EXPECT_EQ(registry.entry(QStringLiteral("tsplan"))->function->bar, 1);
    auto s = openPlan();
    ASSERT_TRUE(s);
    ASSERT_NE(s->tileWidget(1), nullptr);
    EXPECT_EQ(s->tileWidget(1)->objectName(), "Tablebtn1");
    EXPECT_TRUE(button(*s, "area_A")->isChecked());
    EXPECT_TRUE(s->timer1()->isActive());
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    shoot(*s, QStringLiteral("tsplan"));
    // Another area shows its own tables.
    tap(button(*s, "area_B"));
    EXPECT_EQ(s->plan().pnowareano, "B");
    // Area B has one table, so tile 2 of area A must be gone and tile 1 now stands for B1.
    EXPECT_EQ(s->tileWidget(2), nullptr);
    ASSERT_NE(s->tileWidget(1), nullptr);
    s->release();

    g.rightsMode = core::Globals::RightsMode::UserTable;
    g.setmark(QString(), core::m40_password, "1");
    auto denied = registry.make(*env, QStringLiteral("tsplan"));
    ASSERT_TRUE(denied);
    messages.clear();
    EXPECT_FALSE(denied->start({50, 1}));
}

// Follows one order through the plan: opened on A1, moved to A2, after which the freed A1 is split
// and joined again. The steps depend on each other, since the split is done on a table the move
// has emptied.
TEST_P(TablePlanScreen, ATableOpenedMovedSplitAndUndoneByTouches)
{
    auto s = openPlan();
    ASSERT_TRUE(s);
    // Ordering: the sales screen opens on the table; its order stays on the table.
    tap(s->tileWidget(1));
    TsSales* sales = salesScreen();
    ASSERT_NE(sales, nullptr) << told.join(u';').toStdString();
    // The sales screen has windows of its own, which the plan's hook does not reach, so they get
    // their own answer.
    sales->windows().run = [](QDialog& d) { d.done(core::Answer::Yes); };
    EXPECT_FALSE(button(*sales, "tables")->isEnabled());
    // The screen names the table it orders for.
    EXPECT_EQ(button(*sales, "tables")->text(), QString::fromUtf8("桌位 ") + s->plan().tile(1)->pnowtableno.trimmed());
    // The table row carries opmark 1 while its sales screen is open and 0 after quit. The plan's
    // timer stops and starts again over the same span.
    EXPECT_EQ(cell("SELECT opmark FROM oi.tstable WHERE areano = 'A' AND pkno = 1"), "1");
    EXPECT_FALSE(s->timer1()->isActive());
    tap(button(*sales, "gbtn1"));
    ASSERT_EQ(sales->desk().host().order.lines.size(), 1);
    // Quitting with a line on the order keeps it: oi.toutp holds it under A1 and the tile turns to
    // 用餐中.
    tap(button(*sales, "quit"));
    QApplication::processEvents();
    EXPECT_EQ(cell("SELECT deskno FROM oi.toutp"), "A1");
    EXPECT_EQ(cell("SELECT opmark FROM oi.tstable WHERE areano = 'A' AND pkno = 1"), "0");
    EXPECT_EQ(s->plan().tile(1)->pnowcond, "用餐中");
    EXPECT_TRUE(s->timer1()->isActive());
    shoot(*s, QStringLiteral("tsplan_dining"));

    // Move to A2.
    tap(button(*s, "cmd3"));
    // In this mode the first touch marks the table to move from and the second names the target.
    // The order's deskno then reads A2, and the plan falls back to cmd0 by itself.
    tap(s->tileWidget(1));
    EXPECT_EQ(s->plan().tile(1)->mark, TileMark::Chosen);
    tap(s->tileWidget(2));
    EXPECT_EQ(told.last(), "換桌完成!");
    EXPECT_EQ(cell("SELECT deskno FROM oi.toutp"), "A2");
    EXPECT_EQ(s->plan().tile(2)->pnowcond, "用餐中");
    EXPECT_EQ(s->plan().tile(1)->pnowcond, "");
    EXPECT_TRUE(button(*s, "cmd0")->isChecked());

    // Split A1 into A1 and A1-1, then undo it.
    tap(button(*s, "cmd4"));
    tap(s->tileWidget(1));
    EXPECT_EQ(told.last(), "A1拆桌作業完成!");
    ASSERT_NE(s->tileWidget(3), nullptr);
    EXPECT_EQ(cell("SELECT tableno FROM oi.tstable WHERE areano = 'A' AND pkno = 3"), "A1-1");
    shoot(*s, QStringLiteral("tsplan_split"));
    // The same button splits and undoes; the table touched decides which. Touching the split-off
    // tile 3 is refused with a message, and the mode stays on, so the next touch on tile 1
    // completes the undo without pressing cmd4 again.
    tap(button(*s, "cmd4"));
    tap(s->tileWidget(3));
    EXPECT_EQ(told.last(), "還原拆桌請點選主桌,請重新選擇");
    tap(s->tileWidget(1));
    EXPECT_EQ(told.last(), "桌位併桌已取消完成!");
    EXPECT_EQ(s->tileWidget(3), nullptr);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE areano = 'A'"), "2");
    EXPECT_TRUE(windowFaults.isEmpty()) << windowFaults.join(u';').toStdString();
}

TEST_P(TablePlanScreen, ChosenTablesClearedByRunAndATableDraggedInSetUp)
{
    // Both tables of area A are put in the paid state, with a time and an amount, so that there is
    // something for run to clear.
    run("UPDATE oi.tstable SET nowcond = '已結帳', intime = '12:00', tamount = 300 WHERE areano = 'A'");
    auto s = openPlan();
    ASSERT_TRUE(s);
    EXPECT_FALSE(button(*s, "run")->isEnabled());
    tap(button(*s, "cmd1"));
    tap(s->tileWidget(1));
    tap(s->tileWidget(2));
    // The list grows by a comma and the table's number at each touch: ",1" and then ",1,2". The
    // timer stands still while tables are chosen and starts again once run has cleared them.
    EXPECT_EQ(s->plan().pPklist, ",1,2");
    EXPECT_FALSE(s->timer1()->isActive());
    tap(button(*s, "run"));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE areano = 'A' AND nowcond = ''"), "2");
    EXPECT_TRUE(s->timer1()->isActive());

    // Set-up: a touch picks the table into the fields; a drag moves it.
    tap(button(*s, "setup"));
    tap(s->tileWidget(2));
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("getkey7"))->text(), "A2");
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    shoot(*s, QStringLiteral("tsplan_setup"));
    tap(button(*s, "tablemove"));
    TableTile* t = s->tileWidget(2);
    const QPoint start = t->rect().center();
    // The point is given in the tile's own coordinates, and the global one is worked out at each
    // sending from where the tile then stands. The buttons argument is the state after the event,
    // hence NoButton for the release.
    auto send = [t](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(t->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(t, &e);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    // A drag of 50 right and 100 down takes A2 from left 260, top 30 to left 310, top 130, and the
    // release has stored it.
    send(QEvent::MouseMove, start + QPoint(50, 100), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(50, 100), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(cell("SELECT tbleft FROM oi.tstable WHERE areano = 'A' AND pkno = 2"), "310");
    EXPECT_EQ(cell("SELECT tbtop FROM oi.tstable WHERE areano = 'A' AND pkno = 2"), "130");
    // The fields written back from the keypad's entries.
    tap(button(*s, "tablemove"));
    s->findChild<QLineEdit*>(QStringLiteral("getkey8"))->setText(QStringLiteral("包廂"));
    tap(button(*s, "savelayout"));
    EXPECT_EQ(cell("SELECT tablename FROM oi.tstable WHERE areano = 'A' AND pkno = 2"), "包廂");
    EXPECT_EQ(s->plan().tile(2)->caption, "A2包廂");
    // A new table, then taken off again.
    tap(button(*s, "addtable"));
    // The new table gets number 3 and the name A3, and its fields are filled in at once. The
    // remove button then acts on it without another touch on the tile.
    ASSERT_NE(s->tileWidget(3), nullptr);
    EXPECT_EQ(s->findChild<QLineEdit*>(QStringLiteral("getkey7"))->text(), "A3");
    tap(button(*s, "removetable"));
    EXPECT_EQ(s->tileWidget(3), nullptr);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE areano = 'A'"), "2");
}

// With the area setting on, one oi.tstablea row describes a whole area and the digit in a column
// name is the tile's number. tabno1, tabno2 and tabno7 are filled, so tile 7 exists and tile 3
// does not.
TEST_P(TablePlanScreen, TheAreaTilesOfferOrderingClearingAndMoving)
{
    g.settsmark(QStringLiteral("j"), tsj_272_areaplan, QStringLiteral("1"));
    run("INSERT INTO oi.tstablea (areano, usetime, tabno1, tabno2, tabno7, ttime1, tdate1, tmqty1, tamo1) "
        "VALUES ('C', 90, 'C01', 'C02', 'C07', '12:00', '2026-12-30', 3, 450)");
    auto s = openPlan();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->plan().pnowareano, "C");
    for (int c : {0, 1, 3})
        EXPECT_NE(button(*s, QStringLiteral("cmd%1").arg(c)), nullptr) << c;
    // These mode buttons are not created at all, whereas the setup button exists and is hidden.
    for (int c : {2, 4, 5, 6})
        EXPECT_EQ(button(*s, QStringLiteral("cmd%1").arg(c)), nullptr) << c;
    EXPECT_FALSE(button(*s, "setup")->isVisible());
    ASSERT_NE(s->tileWidget(7), nullptr);
    EXPECT_EQ(s->tileWidget(3), nullptr);
    // Built from tmqty1 = 3 and tamo1 = 450.
    EXPECT_EQ(s->plan().tile(1)->tbinpno, "3人$450");
    EXPECT_TRUE(fingerFaults(*s).isEmpty()) << fingerFaults(*s).join(u';').toStdString();
    shoot(*s, QStringLiteral("tsplan_areas"));
    // Ordering at a free place opens the sales screen on its table.
    tap(s->tileWidget(2));
    TsSales* sales = salesScreen();
    ASSERT_NE(sales, nullptr) << told.join(u';').toStdString();
    EXPECT_EQ(sales->desk().host().order.header.deskno, "C02");
    // The row carries the station's name while the sales screen is open and is emptied again by
    // quit.
    EXPECT_EQ(cell("SELECT opuser2 FROM oi.tstablea"), s->plan().settings().station);
    tap(button(*sales, "quit"));
    EXPECT_EQ(cell("SELECT opuser2 FROM oi.tstablea"), "");
}

TEST_P(TablePlanScreen, AnAreaTileTouchedWhileTheStoreRefusesItsReadSaysSo)
{
    g.settsmark(QStringLiteral("j"), tsj_272_areaplan, QStringLiteral("1"));
    run("INSERT INTO oi.tstablea (areano, usetime, tabno1, tabno2) VALUES ('C', 90, 'C01', 'C02')");
    auto s = openPlan();
    ASSERT_TRUE(s);
    ASSERT_NE(s->tileWidget(2), nullptr);
    // Renaming the table after the plan has loaded makes the read behind the touch fail. The name
    // is put back before the last check, which has to read the table to show that no station was
    // left entered on it.
    run("ALTER TABLE oi.tstablea RENAME TO tstablea_gone");
    tap(s->tileWidget(2));
    run("ALTER TABLE oi.tstablea_gone RENAME TO tstablea");
    EXPECT_EQ(salesScreen(), nullptr);
    // Taking the last entry of an empty list is not allowed, so the test stops here if nothing was
    // said.
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last().trimmed(), QStringLiteral("無法建立通道,請重新進入系統"));
    EXPECT_FALSE(s->plan().timerRunning());
    EXPECT_EQ(cell("SELECT opuser2 FROM oi.tstablea"), "");
}

TEST_P(TablePlanScreen, TheSalesScreensTablesButtonOpensThePlan)
{
    auto sales = open<TsSales>(QStringLiteral("tssales"), {51, 2});
    ASSERT_TRUE(sales && started);
    sales->show();
    ASSERT_TRUE(button(*sales, "tables")->isEnabled());
    tap(button(*sales, "tables"));
    TsPlan* plan = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TsPlan*>(w); p && p->isVisible())
            plan = p;
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->plan().pnowareano, "A");
    plan->release();
}

// On a counter station the desktop and its workspace stay hidden: the plan
// then opens full screen on its own; beside a shown workspace it opens in it.
TEST_P(TablePlanScreen, ThePlanOpensInTheWorkspaceOnlyWhileThatIsShown)
{
    // The widget search covers allWidgets because a plan inside the workspace is no top-level
    // window. The same difference is what isWindow() checks.
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "workspace shown" : "workspace hidden");
        QMdiArea workspace;
        workspace.resize(1366, 768);
        if (shown)
            workspace.show();
        env->mdiArea = &workspace;
        auto sales = open<TsSales>(QStringLiteral("tssales"), {51, 2});
        ASSERT_TRUE(sales && started);
        sales->show();
        tap(button(*sales, "tables"));
        TsPlan* plan = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<TsPlan*>(w); p && p->isVisible())
                plan = p;
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->isWindow(), !shown);
        EXPECT_EQ(workspace.subWindowList().size(), shown ? 1 : 0);
        plan->release();
        QApplication::processEvents();
        // The workspace is a local of this loop pass, so the environment must let go of it before
        // it is destroyed.
        env->mdiArea = nullptr;
    }
}

// Works the windows without a plan screen. The first form gets S01 and later ones S99, so the
// first check gives the staff number and the second an empty one. A rejected split form answers
// false.
TEST_P(TablePlanScreen, TheCheckFormsAndTheSplitFormAreFingerSized)
{
    QWidget parent;
    TableWindows w(&parent, store());
    QStringList faults;
    bool typed = false;
    w.run = [&](QDialog& d) {
        lay(d);
        faults << fingerFaults(d);
        if (auto* f = d.findChild<QLineEdit*>(QStringLiteral("salesno"))) {
            f->setText(typed ? QStringLiteral("S99") : QStringLiteral("S01"));
            typed = true;
        }
        d.accept();
    };
    EXPECT_EQ(w.checkStaff(false).cUserno, "S01");
    EXPECT_EQ(w.checkStaff(false).cUserno, "");      // a number not on file
    EXPECT_EQ(w.checkStaff(true).cUserno, "");       // nothing picked
    w.run = [&](QDialog& d) {
        lay(d);
        faults << fingerFaults(d);
        d.reject();
    };
    EXPECT_FALSE(w.sptable(SplitAsk{QStringLiteral("A1"), QStringLiteral("A"), 1, QRect(0, 0, 100, 80)}));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u';').toStdString();
}

// Gives the TEST_P cases above their parameters. Without an instantiation googletest has nothing
// to run them with.
VN_INSTANTIATE_ENGINES(TablePlanScreen);

} // namespace
