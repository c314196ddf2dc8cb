// The table plan's engine on the real schema, on both engines, with a fixed
// clock and scripted windows: every command's guards and messages, the
// shown amount and the time bar across midnight, moves keyed by area,
// split and its undo, the plan's own commands, set-up, claims at two
// stations, a failure forced at each write, and the area tiles.

#include "core/globals.h"
#include "touch/sales/salesdesk.h"
#include "touch/tables/tableplan.h"

#include "touch/sales/touchhost.h"
#include "touch/sales/touchsave.h"
#include "touch/tables/tabledialogs.h"

#include "touchfixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <deque>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

// Drives a TablePlan by touches on table numbers and checks the stored rows, the messages given to
// the scripted dialogs and the plan's own tiles and command state. The fixture seeds tables and
// orders by SQL and makes plans whose clock and order screen are its own members, so a test
// decides what time it is and when an order screen closes. Dialog answers and the clock may change
// under a living plan, while a change of settings is followed by a new plan. Dumps of the tables
// taken before and after a command show that a refused or failed one wrote nothing. A derived
// fixture repeats the work on areas kept as one record with numbered columns.
struct ScriptedTables : TableDialogs {
    // Both lists grow through the whole test. Expectations look at the last entry or clear the
    // list first, and the leading letter of a message is part of the compared text.
    QStringList told, asked;
    std::deque<bool> answers;          // yes/no in turn; none left: yes
    // The first value is the staff number and an empty one means the check was given up. The
    // second is the extra code that the plan keeps in xSchno.
    StaffAnswer staffAnswer{QStringLiteral("S01"), QString()};
    int staffAsked = 0;
    // Unset stands for a split form that was given up. Once set, the same rows answer each later
    // split until a test replaces them.
    std::optional<QList<SplitRow>> splitAnswer;
    QList<SplitAsk> splitAsks;

    void tell(const QString& m) override { told.append(m); }
    bool ask(const QString& q) override
    {
        asked.append(q);
        // An answer is used up by the first question that comes. With {false} queued, the next
        // question gets no and the one after it yes, so a leftover would reach a later command.
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    StaffAnswer checkStaff(bool) override { ++staffAsked; return staffAnswer; }
    // Two guests unless a test says otherwise; 0 stands for giving up the entry.
    int people = 2;
    int peopleAsked = 0;
    int peopleadd() override { ++peopleAsked; return people; }
    std::optional<QList<SplitRow>> sptable(const SplitAsk& a) override
    {
        splitAsks.append(a);
        return splitAnswer;
    }
};

// The defaults describe a free table without guests. Tests fill the fields by position, so a new
// field belongs at the end. A bound main table has tablebind 1 and an empty btableno; a table
// bound to it carries the main table's number there.
struct Table {
    const char* area;
    int pkno;
    const char* tableno;
    const char* nowcond = "";
    const char* intime = "";
    int people = 0;
    const char* amount = "0";
    int usetime = 0;
    int tablebind = 0;
    const char* btableno = "";
};

class TablePlanTest : public test::BuiltFolderTest {
protected:
    void SetUp() override
    {
        BuiltFolderTest::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        settings.station = QStringLiteral("S1");
        settings.user = QStringLiteral("ann");
        // Ties the login ann to staff S01, so ordering works by default. A login without such a
        // row is refused.
        run("INSERT INTO oi.psusermark (logno, salesno) VALUES ('ann', 'S01')");
    }
    void run(const QString& sql, const QVariantMap& v = {})
    {
        auto s = store().run(sql, v);
        // A fatal assertion in a helper leaves the helper and not the calling test, so the
        // statement is printed to show which step went wrong.
        ASSERT_TRUE(s) << s.message().toStdString() << " in " << sql.toStdString();
    }
    QString cell(const QString& sql, const QVariantMap& v = {})
    {
        auto r = store().scalar(sql, v);
        // A failed read comes back as its message in angle brackets, so the comparison fails with
        // the reason in view. A null reads as empty text, the same as an empty column.
        return r ? r->toString().trimmed() : QStringLiteral("<%1>").arg(r.message());
    }
    // The first row's values joined by "|", numbers without trailing zeros.
    QString cells(const QString& sql)
    {
        auto q = store().exec(sql);
        if (!q || !q->next())
            return QStringLiteral("<none>");
        QStringList out;
        for (int i = 0; i < q->record().count(); ++i) {
            const QVariant v = q->value(i);
            QString t = v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString().trimmed();
            // The engines may give the same amount with a different number of decimals. The
            // pattern demands a decimal point, so 150.00 becomes 150 and 12.50 becomes 12.5, while
            // a whole 100 keeps its zeros.
            static const QRegularExpression number(QStringLiteral("^-?\\d+\\.\\d+$"));
            if (number.match(t).hasMatch()) {
                while (t.endsWith(u'0'))
                    t.chop(1);
                if (t.endsWith(u'.'))
                    t.chop(1);
            }
            out.append(t);
        }
        return out.join(u'|');
    }
    void table(const Table& t)
    {
        // Tables stand side by side: the left edge is 140 times pkno and the width 120, so table 1
        // starts at 140. The number serves as line_no too, and the set-up test expects these
        // values back.
        run(QStringLiteral("INSERT INTO oi.tstable (areano, pkno, line_no, tableno, tablename, nowcond, intime, indate, inpeople, tamount, usetime, "
                           "tablebind, btableno, tbtop, tbleft, tbwidth, tbheight) "
                           "VALUES (:a, :p, :p, :t, '', :c, :i, :d, :n, :m, :u, :b, :bt, 10, :left, 120, 90)"),
            {{"a", t.area}, {"p", t.pkno}, {"t", t.tableno}, {"c", QString::fromUtf8(t.nowcond)}, {"i", t.intime},
             {"d", QString(t.intime).isEmpty() ? QString() : QStringLiteral("2026-12-30")}, {"n", t.people},
             {"m", QVariant::fromValue(Decimal(t.amount))}, {"u", t.usetime}, {"b", t.tablebind}, {"bt", t.btableno}, {"left", t.pkno * 140}});
    }
    void order(const char* tradeno, const char* desk, const char* amount = "500")
    {
        // Writes an order's head without any item lines. It is tied to the table by its table
        // number in deskno, not by pkno.
        run("INSERT INTO oi.toutp (tradeno, deskno, amount) VALUES (:t, :d, :a)", {{"t", tradeno}, {"d", desk}, {"a", QVariant::fromValue(Decimal(amount))}});
    }
    // Every table and open order as text, to show that nothing changed.
    QString everything()
    {
        QString out;
        // Each query is sorted because SQL promises no order of its own, and two dumps must match
        // row for row. All columns are taken, so a claim left on a table shows up as a difference
        // too.
        for (const char* sql : {"SELECT * FROM oi.tstable ORDER BY areano, pkno", "SELECT * FROM oi.toutp ORDER BY tradeno",
                                "SELECT * FROM oi.tsarea ORDER BY areano", "SELECT * FROM oi.tstablea ORDER BY areano",
                                "SELECT * FROM oi.toitem ORDER BY tradeno, pkno"}) {
            auto q = store().exec(QString::fromLatin1(sql));
            if (!q)
                return q.message();
            while (q->next()) {
                for (int i = 0; i < q->record().count(); ++i)
                    out += q->value(i).toString() + u'|';
                out += u'\n';
            }
        }
        return out;
    }
    std::unique_ptr<TablePlan> plan(const QString& area = QStringLiteral("A"))
    {
        auto p = std::make_unique<TablePlan>(store(), settings, dialogs);
        // The clock is read from the fixture at each call, so setting now moves the time for plans
        // that already exist.
        p->clock = [this] { return now; };
        // Stands in for the order screen. With closeAtOnce the closing runs inside the touch;
        // otherwise it is kept in pendingClose, so a test can save or delete an order before the
        // screen closes.
        p->hooks.openOrder = [this](const OrderOpening& o, const std::function<void()>& closed) {
            opened.append(o);
            if (closeAtOnce)
                closed();
            else
                pendingClose = closed;
        };
        // A function that returns a value cannot use a fatal assertion, so a failed showing is
        // recorded and the plan is still returned.
        EXPECT_TRUE(p->showArea(area));
        return p;
    }
    PlanSettings settings;
    ScriptedTables dialogs;
    // 13:12 is 72 minutes after the usual seat time of 12:00, which is 0.8 of a dining time of 90
    // minutes.
    QDateTime now{QDate(2026, 12, 30), QTime(13, 12)};
    QList<OrderOpening> opened;
    bool closeAtOnce = true;
    std::function<void()> pendingClose;
};

// ---- guards and messages -------------------------------------------------------------

TEST_P(TablePlanTest, EveryCommandRefusesWithItsMessageAndWritesNothing)
{
    // One table for each state the guards tell apart: paid, kept, bound, free and dining. All
    // cases can share them because a refusal writes nothing.
    table({"A", 1, "A1", "已結帳", "12:00", 2, "300"});
    table({"A", 2, "A2", "保留中"});
    table({"A", 3, "A3", "用餐中", "12:30", 3, "800", 0, 1});   // bound main table
    table({"A", 4, "A4"});                                       // free, no order
    table({"A", 5, "A5", "用餐中", "12:40", 2, "200"});
    struct Case {
        const char* name;
        PlanCommand command;
        int setup;
        int first;          // a touch before (0: none)
        int pkno;
        const char* message;
        int commandAfter;
        bool returns;
    };
    // What a refusal leaves behind differs. A paid table leaves a move in force and makes the
    // touch return false. A bind stays at 5 so that another table can be picked. A move or split
    // refused for a kept or bound table falls back to 0, plain ordering.
    const Case cases[] = {
        {"paid, order", PlanCommand::Order, 0, 0, 1, "S  請先清桌後,再行點餐!", 0, false},
        {"paid, move", PlanCommand::Move, 0, 0, 1, "S  請先清桌後,再行點餐!", 3, false},
        {"paid, set-up", PlanCommand::Order, 1, 0, 1, "S  請先清桌後,再行點餐!", 0, false},
        {"kept, order", PlanCommand::Order, 0, 0, 2, "W本桌保留中,無法執行點餐作業!", 0, true},
        {"kept, move", PlanCommand::Move, 0, 0, 2, "W本桌保留中,無法執行換桌作業!", 0, true},
        {"bound, move", PlanCommand::Move, 0, 0, 3, "W本桌已併桌,無法執行換桌作業!", 0, true},
        {"no order, move", PlanCommand::Move, 0, 0, 4, "W本桌無點餐資料,不須執行換桌作業!", 0, true},
        {"bound, split", PlanCommand::Split, 0, 0, 3, "W本桌已併桌,無法再執行拆桌作業,請重新選擇", 0, true},
        {"kept, split", PlanCommand::Split, 0, 0, 2, "W本桌保留中,無法執行拆桌作業,請重新選擇", 0, true},
        {"kept, bind", PlanCommand::Bind, 0, 0, 2, "W本桌保留中無法執行併桌作業,請重新選擇", 5, true},
        {"bound, bind", PlanCommand::Bind, 0, 0, 3, "W本桌已併桌,無法再執行併桌作業,請重新選擇", 5, true},
        {"dining joins a bind", PlanCommand::Bind, 0, 4, 5, "W本桌用餐中無法執行併桌作業,請重新選擇", 5, true},
        {"chosen twice to bind", PlanCommand::Bind, 0, 4, 4, "W本桌已選入,不必重覆選取", 5, true},
    };
    // Taken once before the loop, so a write made by one case would show in the following ones as
    // well.
    const QString before = everything();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = plan();
        p->setCommand(c.command);
        p->prunmode = c.setup;
        // The earlier touch comes before the messages are cleared, so just the refusal under test
        // is counted.
        if (c.first)
            p->touch(c.first);
        dialogs.told.clear();
        EXPECT_EQ(p->touch(c.pkno), c.returns);
        EXPECT_EQ(dialogs.told, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(p->pcmdtype, c.commandAfter);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(everything(), before);
    }
    // A paid table is taken for clearing; a dining one joins a bind for payment.
    auto p = plan();
    p->setCommand(PlanCommand::Clear);
    dialogs.told.clear();
    EXPECT_TRUE(p->touch(1));
    // The list puts a comma before each number, also before the first.
    EXPECT_EQ(p->pPklist, ",1");
    p->setCommand(PlanCommand::BindForPayment);
    p->touch(4);
    p->touch(5);
    EXPECT_TRUE(dialogs.told.isEmpty());
    // The first table touched becomes the main table and is kept by its number in paddtableno;
    // those joining go into the list. The list holds 5 alone, so setting the command also dropped
    // the 1 chosen for clearing.
    EXPECT_EQ(p->paddtableno, "A4");
    EXPECT_EQ(p->pPklist, ",5");
    EXPECT_EQ(p->tile(5)->mark, TileMark::Joining);
    // In English the same refusals speak English.
    settings.english = true;
    p = plan();
    p->touch(2);
    EXPECT_EQ(dialogs.told.last(), "WThe table is kept, it cannot be ordered at!");
    p->setCommand(PlanCommand::Move);
    p->touch(4);
    EXPECT_EQ(dialogs.told.last(), "WThis table without order item,not required to perform change table!");
}

// Goes through the sources of the staff number in turn: the login's record, a login without one,
// the check form, and a check form given up. Last comes the guest entry.
TEST_P(TablePlanTest, AnOrderNeedsStaffAndOpensTheTableWithItsValues)
{
    table({"A", 1, "A1"});
    // Staff from the login's record.
    auto p = plan();
    // The mode is handed to one opening as addmode and taken back by it, so the next touch is not
    // opened in the same mode.
    p->paddmode = true;
    ASSERT_TRUE(p->touch(1));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].tableno, "A1");
    EXPECT_EQ(opened[0].time, "13:12");
    EXPECT_EQ(opened[0].areano, "A");
    EXPECT_EQ(opened[0].user, "S01");
    EXPECT_TRUE(opened[0].addmode);
    EXPECT_FALSE(p->paddmode);
    // The order screen has already closed inside the touch, so the timer must be running again.
    EXPECT_TRUE(p->timerRunning());
    // No staff of the login: refused, nothing opened.
    opened.clear();
    settings.user = QStringLiteral("bob");
    p = plan();
    p->touch(1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(dialogs.told.last(), "S 請輸入正確的資訊");
    // Staff by the check form; its second code is kept.
    settings.staffByCheckForm = true;
    dialogs.staffAnswer = {QStringLiteral("S02"), QStringLiteral("B")};
    p = plan();
    p->touch(1);
    EXPECT_EQ(dialogs.staffAsked, 1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].user, "S02");
    EXPECT_EQ(p->xSchno, "B");
    // An empty staff number means the form was given up, and the touch must end without an
    // opening.
    dialogs.staffAnswer = {};
    opened.clear();
    p->touch(1);
    EXPECT_TRUE(opened.isEmpty());
    // The guests of a free table given up: nothing opens, the claim goes.
    dialogs.staffAnswer = {QStringLiteral("S02"), QString()};
    dialogs.people = 0;
    p->touch(1);
    EXPECT_TRUE(opened.isEmpty());
    // A mark left at 1 would keep other stations away from a table where nobody is ordering.
    EXPECT_EQ(cell("SELECT opmark FROM oi.tstable WHERE pkno = 1"), "0");
    EXPECT_TRUE(p->timerRunning());
}

// After the order screen closes the table takes its seat time, date and
// amount from its open order; without one, paid or free again.
TEST_P(TablePlanTest, TheOrderScreenClosingRecordsTheSeat)
{
    table({"A", 1, "A1"});
    table({"A", 2, "A2", "用餐中", "22:00", 2, "0"});
    // The closing is held back so that the order can be written in between, as if the order screen
    // had saved it while open.
    closeAtOnce = false;
    auto p = plan();
    p->touch(1);
    // The timer stands still while the order screen is open and starts again with its closing.
    EXPECT_FALSE(p->timerRunning());
    order("T1", "A1", "640");
    pendingClose();
    EXPECT_EQ(cell("SELECT nowcond FROM oi.tstable WHERE pkno = 1"), "用餐中");
    EXPECT_EQ(cell("SELECT intime FROM oi.tstable WHERE pkno = 1"), "13:12");
    EXPECT_EQ(cell("SELECT indate FROM oi.tstable WHERE pkno = 1"), "2026-12-30");
    // The two guests come from the scripted entry, as the table started with none.
    EXPECT_EQ(cell("SELECT inpeople FROM oi.tstable WHERE pkno = 1"), "2");
    // Compared as a decimal because the engines may write the amount as 640 or with decimals.
    EXPECT_EQ(Decimal::parse(cell("SELECT tamount FROM oi.tstable WHERE pkno = 1")).value(), Decimal(640));
    EXPECT_EQ(p->tile(1)->pnowcond, "用餐中");
    EXPECT_TRUE(p->timerRunning());
    // Checked out: the order is gone, the table stands paid until cleared.
    run("DELETE FROM oi.toutp");
    p->touch(1);
    pendingClose();
    // The table had 640 on record and now has no order left, which is read as settled and not as
    // empty.
    EXPECT_EQ(p->tile(1)->pnowcond, "已結帳");
    // Nothing ordered: the seat is free again.
    p->touch(2);
    pendingClose();
    // This table has no open order either, but its recorded amount is 0 where the other had 640.
    // So the seat is freed and its time removed.
    EXPECT_EQ(p->tile(2)->pnowcond, "");
    EXPECT_EQ(p->tile(2)->tbintime, "");
}

// The customer display beside ordering: its record under this station is
// made and reset, and the viewer started only while it is not running.
TEST_P(TablePlanTest, OrderingStartsTheCustomerDisplayWhenItIsNotRunning)
{
    table({"A", 1, "A1"});
    settings.customerDisplay = true;
    auto p = plan();
    int started = 0;
    // Counts the starts in place of launching a program.
    p->hooks.startViewer = [&] { ++started; };
    p->touch(1);
    EXPECT_EQ(started, 1);
    // The record is kept under the station's name. An autoexit of 1 is what the next touch takes
    // as a viewer still running.
    EXPECT_EQ(cells("SELECT station, autoexit, itemcount FROM oi.scr2_data"), "S1|1|0");
    p->touch(1);
    EXPECT_EQ(started, 1);
    // An autoexit of -1 stands for a viewer that has ended. The next touch must start it again,
    // put the value back to 1 and wipe the old line text.
    run("UPDATE oi.scr2_data SET autoexit = -1, scr_line1 = 'old'");
    p->touch(1);
    EXPECT_EQ(started, 2);
    EXPECT_EQ(cells("SELECT autoexit, scr_line1 FROM oi.scr2_data"), "1|");
    settings.customerDisplay = false;
    run("UPDATE oi.scr2_data SET autoexit = -1");
    auto q = plan();
    q->hooks.startViewer = [&] { ++started; };
    q->touch(1);
    // The record still says the viewer has ended, but with the setting off nothing is started.
    EXPECT_EQ(started, 2);
}

// ---- what a tile shows -------------------------------------------------------------

TEST_P(TablePlanTest, TheShownAmountCarriesTheServiceRate)
{
    // At 1000 and a rate of 10, a dining table shows 1100.00 with two decimals, while a paid one
    // shows 1000.00, since the rate is no longer added. At 12.5 a table awaiting payment shows
    // 1125 with none.
    struct Case {
        bool showAmount;
        const char* rate;
        const char* state;
        int decimals;
        const char* guests;
    } cases[] = {
        {true, "10", "用餐中", 2, "4人$1100.00"}, {true, "10", "已結帳", 2, "4人$1000.00"}, {true, "0", "用餐中", 0, "4人$1000"},
        {false, "10", "用餐中", 2, "4人"},        {true, "12.5", "待結帳", 0, "4人$1125"},
    };
    table({"A", 1, "A1", "", "12:00", 4, "1000"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guests);
        // No WHERE is needed with a single table in the store. The state is what decides whether
        // the rate is added.
        run("UPDATE oi.tstable SET nowcond = :c", {{"c", QString::fromUtf8(c.state)}});
        settings.showAmount = c.showAmount;
        settings.serviceRate = Decimal(c.rate);
        settings.amountDecimals = c.decimals;
        EXPECT_EQ(plan()->tile(1)->tbinpno, QString::fromUtf8(c.guests));
    }
    // A free table without an amount: guests only.
    run("UPDATE oi.tstable SET nowcond = '', tamount = 0");
    EXPECT_EQ(plan()->tile(1)->tbinpno, "4人");
}

TEST_P(TablePlanTest, TheTimeBarAndBothLightsRunAcrossMidnight)
{
    // The share is minutes seated over dining time: 72 / 90 = 0.8, and 73 / 90 = 0.8111 to four
    // places. A first level of 0 acts as 80 percent and has to be exceeded, so 0.8 stays dark. The
    // second light has no such default: it stays off at 0 and comes on at 0.8 with a level of 50.
    struct Case {
        const char* name;
        const char* intime;
        const char* indate;
        QDateTime now;
        int usetime, warn, warn2;
        double share;
        bool light1, light2;
    } cases[] = {
        {"at the warning", "12:00", "2026-12-30", {QDate(2026, 12, 30), QTime(13, 12)}, 90, 0, 0, 0.8, false, false},
        {"a minute past", "12:00", "2026-12-30", {QDate(2026, 12, 30), QTime(13, 13)}, 90, 0, 0, 0.8111, true, false},
        {"second light", "12:00", "2026-12-30", {QDate(2026, 12, 30), QTime(13, 12)}, 90, 0, 50, 0.8, false, true},
        {"own first level", "12:00", "2026-12-30", {QDate(2026, 12, 30), QTime(12, 45)}, 90, 40, 0, 0.5, true, false},
        {"after midnight", "23:30", "2026-12-29", {QDate(2026, 12, 30), QTime(0, 30)}, 120, 0, 0, 0.5, false, false},
        {"overrun", "18:30", "2026-12-30", {QDate(2026, 12, 30), QTime(21, 0)}, 120, 0, 0, 1.25, true, false},
        {"no dining time", "18:30", "2026-12-30", {QDate(2026, 12, 30), QTime(21, 0)}, 0, 0, 0, 0, false, false},
    };
    table({"A", 1, "A1", "用餐中", "12:00", 2, "100"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run("UPDATE oi.tstable SET intime = :i, indate = :d, usetime = :u, prncond = 1", {{"i", c.intime}, {"d", c.indate}, {"u", c.usetime}});
        // Each case sets its own time. In the midnight case 23:30 to 00:30 makes 60 of 120
        // minutes, which needs the stored date as well as the time.
        now = c.now;
        settings.warnPercent = c.warn;
        settings.warnPercent2 = c.warn2;
        const PlanTile* t = plan()->tile(1);
        ASSERT_NE(t, nullptr);
        EXPECT_DOUBLE_EQ(t->share, c.share);
        // The table is 120 wide, so 0.8 gives 96. The share is not capped: 150 of 120 minutes
        // gives 1.25 and a bar of 150.
        EXPECT_EQ(t->barWidth, int(120 * c.share));
        EXPECT_EQ(t->notelight, c.light1);
        EXPECT_EQ(t->notelight2, c.light2);
        EXPECT_TRUE(t->prnlight);
    }
    EXPECT_EQ(TablePlan::seatedMinutes(QDate(2026, 12, 29), QStringLiteral("23:30"), QDateTime(QDate(2026, 12, 30), QTime(0, 30))), 60);
}

TEST_P(TablePlanTest, ColoursFollowTheState)
{
    // The four numbers are arbitrary but distinct, so that each tile's colour shows which setting
    // it came from.
    settings.saveColour = 1;
    settings.useColour = 2;
    settings.payColour = 3;
    settings.emptyColour = 4;
    table({"A", 1, "A1"});
    table({"A", 2, "A2", "保留中"});
    table({"A", 3, "A3", "用餐中", "12:00"});
    table({"A", 4, "A4", "待結帳", "12:00"});
    table({"A", 5, "A5", "已結帳", "12:00"});
    table({"A", 6, "A6"});
    // A table with a colour of its own shows that one; without it, this free table would have the
    // empty colour 4.
    run("UPDATE oi.tstable SET tbcolor = 99 WHERE pkno = 6");
    auto p = plan();
    // Dining and awaiting payment share one colour, which is why 2 stands twice.
    const int expected[] = {4, 1, 2, 2, 3, 99};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p->tile(i + 1)->colour, expected[i]) << i + 1;
}

// ---- move ---------------------------------------------------------------------------

TEST_P(TablePlanTest, AMoveCarriesTheOrderWithinTheAreaOnly)
{
    table({"A", 1, "A1", "用餐中", "12:00", 4, "900"});
    table({"A", 2, "A2"});
    table({"A", 3, "A3", "用餐中", "12:10", 2, "100"});
    table({"B", 2, "A2"});            // the same number in another area
    // The printed mark is set so that the test can see it travel with the order.
    run("UPDATE oi.tstable SET prncond = 1, btableno = '' WHERE pkno = 1 AND areano = 'A'");
    order("T1", "A1");
    // Answered no: nothing changes, the command ends.
    dialogs.answers = {false};
    auto p = plan();
    p->setCommand(PlanCommand::Move);
    const QString before = everything();
    p->touch(1);
    // The first touch chooses the source and remembers its table and order; the question comes
    // with the second touch.
    EXPECT_EQ(p->poldpkno, 1);
    EXPECT_EQ(p->pOldtradeno, "T1");
    EXPECT_EQ(p->tile(1)->mark, TileMark::Chosen);
    // The timer stands still while a source is chosen and runs again once the command has ended.
    EXPECT_FALSE(p->timerRunning());
    p->touch(2);
    EXPECT_EQ(dialogs.asked.last(), "Y確定換桌至A2?");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(p->pcmdtype, 0);
    // Declining forgets the source, while a refused target, tried next, leaves it remembered until
    // another touch.
    EXPECT_EQ(p->poldpkno, 0);
    EXPECT_TRUE(p->timerRunning());
    // A dining target ends the command; the next order touch forgets the source.
    p->setCommand(PlanCommand::Move);
    p->touch(1);
    p->touch(3);
    EXPECT_EQ(dialogs.told.last(), "W本桌不是空桌,無法執行換桌作業,請重新點選");
    EXPECT_EQ(p->pcmdtype, 0);
    EXPECT_EQ(p->poldpkno, 1);
    closeAtOnce = true;
    p->touch(3);
    EXPECT_EQ(p->poldpkno, 0);
    // Yes: the order, state, time, guests, amount and printed mark move.
    p->setCommand(PlanCommand::Move);
    p->touch(1);
    p->touch(2);
    EXPECT_EQ(dialogs.told.last(), "S換桌完成!");
    EXPECT_EQ(cell("SELECT deskno FROM oi.toutp WHERE tradeno = 'T1'"), "A2");
    // The target takes over the source's seat time of 12:00 and not the time of the move, so its
    // time bar goes on from where it was.
    EXPECT_EQ(cells("SELECT nowcond, intime, indate, inpeople, prncond FROM oi.tstable WHERE areano = 'A' AND pkno = 2"), "用餐中|12:00|2026-12-30|4|1");
    EXPECT_EQ(Decimal::parse(cell("SELECT tamount FROM oi.tstable WHERE areano = 'A' AND pkno = 2")).value(), Decimal(900));
    EXPECT_EQ(cells("SELECT nowcond, intime, indate, inpeople, prncond FROM oi.tstable WHERE areano = 'A' AND pkno = 1"), "|||0|0");
    // Area B has a table with the same number and the same pkno. It stays empty only if each write
    // is keyed by area as well.
    EXPECT_EQ(cells("SELECT nowcond, intime FROM oi.tstable WHERE areano = 'B'"), "|");
    EXPECT_EQ(p->tile(1)->mark, TileMark::None);
    EXPECT_EQ(p->tile(1)->barWidth, 0);
    EXPECT_EQ(p->tile(2)->pnowcond, "用餐中");
}

// ---- split and undo -------------------------------------------------------------------

TEST_P(TablePlanTest, ASplitMakesNumberedTablesAndItsUndoNeedsThemFree)
{
    table({"A", 1, "A1", "用餐中", "12:00", 4, "900", 90});
    // The highest number in use is 12, with a gap below it. New tables are numbered on from the
    // area's imaxno and do not fill the gap.
    table({"A", 12, "A9"});
    // A colour and a font of its own make it visible that the split tables copy them from the main
    // table.
    run("UPDATE oi.tstable SET tbcolor = 77, tbfont = 'Sans,14,' WHERE pkno = 1");
    run("INSERT INTO oi.tsarea (areano, imaxno) VALUES ('A', 12)");
    order("T1", "A1");
    auto p = plan();
    p->setCommand(PlanCommand::Split);
    // Given up: nothing changes.
    const QString before = everything();
    // The form's answer is still unset, which counts as giving up.
    p->touch(1);
    EXPECT_EQ(dialogs.told.last(), "W放棄拆桌作業");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(p->pcmdtype, 0);
    ASSERT_EQ(dialogs.splitAsks.size(), 1);
    EXPECT_EQ(dialogs.splitAsks[0].tableno, "A1");
    EXPECT_EQ(dialogs.splitAsks[0].pkno, 1);

    // Builds the rows the form would return. The blank entry is dropped and the main table is put
    // first, so three entries give A1, A1-1 and A1-2.
    auto rows = TableWindows::splitRows(store(), dialogs.splitAsks[0], {"A1-1", "", "A1-2"});
    ASSERT_TRUE(rows) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ((*rows)[0].tableno, "A1");
    dialogs.splitAnswer = *rows;
    p->setCommand(PlanCommand::Split);
    p->touch(1);
    EXPECT_EQ(dialogs.told.last(), "WA1拆桌作業完成!");
    // Two tables were added, so 12 becomes 14. The main table keeps its old number.
    EXPECT_EQ(cell("SELECT imaxno FROM oi.tsarea WHERE areano = 'A'"), "14");
    EXPECT_EQ(cell("SELECT tableno FROM oi.tstable WHERE pkno = 13"), "A1-1");
    EXPECT_EQ(cell("SELECT tableno FROM oi.tstable WHERE pkno = 14"), "A1-2");
    EXPECT_EQ(cell("SELECT line_no FROM oi.tstable WHERE pkno = 14"), "14");
    // A split table points to its main table by mpkno and mtableno. Both kinds carry tablebind 2
    // and vnmark 1; sonmark is 1 on the new tables and 0 on the main one.
    EXPECT_EQ(cells("SELECT sonmark, vnmark, tablebind, mpkno, mtableno, tbcolor, tbfont, usetime FROM oi.tstable WHERE pkno = 13"),
              "1|1|2|1|A1|77|Sans,14,|90");
    EXPECT_EQ(cells("SELECT sonmark, vnmark, tablebind, mpkno, mtableno, nowcond FROM oi.tstable WHERE pkno = 1"), "0|1|2|1|A1|用餐中");
    ASSERT_NE(p->tile(13), nullptr);
    EXPECT_EQ(p->tile(13)->caption, "A1-1");
    EXPECT_EQ(p->tile(13)->pnowcond, "");
    EXPECT_EQ(p->tile(1)->pnowcond, "用餐中");
    EXPECT_EQ(p->tiles().size(), 4);
    // A number already in the area is refused by the form.
    EXPECT_FALSE(TableWindows::splitRows(store(), dialogs.splitAsks[0], {"A9"}));
    // A number entered twice is refused even if the area has no such table yet, and so is the
    // number of the table being split.
    EXPECT_FALSE(TableWindows::splitRows(store(), dialogs.splitAsks[0], {"X", "X"}));
    EXPECT_FALSE(TableWindows::splitRows(store(), dialogs.splitAsks[0], {"", "A1"}));

    // Undo from a split table asks for the main table; the command stays.
    p->setCommand(PlanCommand::Split);
    p->touch(13);
    EXPECT_EQ(dialogs.told.last(), "W還原拆桌請點選主桌,請重新選擇");
    EXPECT_EQ(p->pcmdtype, 4);
    // The main table still dining refuses.
    p->touch(1);
    EXPECT_EQ(dialogs.told.last(), "W本桌用餐中,無法取消拆桌作業,請重新選擇");
    // The main table free but a split table dining, or awaiting payment: named.
    run("DELETE FROM oi.toutp");
    // The state is changed behind the plan without showing the area again, so the guards have to
    // go by the stored row and not by the tile.
    run("UPDATE oi.tstable SET nowcond = '', intime = '' WHERE pkno = 1");
    const char* states[] = {"用餐中", "待結帳"};
    for (const char* state : states) {
        run("UPDATE oi.tstable SET nowcond = :c WHERE pkno = 14", {{"c", QString::fromUtf8(state)}});
        const QString held = everything();
        p->setCommand(PlanCommand::Split);
        p->touch(1);
        // The refusal names the split table and its state, so the user can tell which one holds up
        // the undo.
        EXPECT_EQ(dialogs.told.last(), QStringLiteral("W桌位A1-2") + QString::fromUtf8(state) + QStringLiteral("無法取消拆桌!"));
        EXPECT_EQ(everything(), held);
        EXPECT_EQ(p->pcmdtype, 0);
    }
    // A free table still holding an order keeps the split too.
    run("UPDATE oi.tstable SET nowcond = '' WHERE pkno = 14");
    // The state of A1-2 is empty here, so the guard must look for an open order under its number
    // too. Without that, the undo would delete a table whose order still exists.
    order("T2", "A1-2");
    p->setCommand(PlanCommand::Split);
    p->touch(1);
    EXPECT_TRUE(dialogs.told.last().contains("A1-2"));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable"), "4");
    run("DELETE FROM oi.toutp");
    // Answered no: nothing.
    dialogs.answers = {false};
    p->setCommand(PlanCommand::Split);
    p->touch(1);
    EXPECT_EQ(p->pcmdtype, 0);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable"), "4");
    // Every table free: undone.
    p->setCommand(PlanCommand::Split);
    p->touch(1);
    EXPECT_EQ(dialogs.told.last(), "S桌位併桌已取消完成!");
    // A completed undo leaves the Split command in force at 4, unlike the refused and declined
    // ones above, which end at 0.
    EXPECT_EQ(p->pcmdtype, 4);
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable"), "2");
    // The main table goes back to an ordinary one but keeps itself as mpkno and mtableno.
    EXPECT_EQ(cells("SELECT vnmark, tablebind, acttop, actwidth, mpkno, mtableno, sonmark FROM oi.tstable WHERE pkno = 1"), "0|0|0|0|1|A1|0");
    EXPECT_EQ(p->tiles().size(), 2);
    EXPECT_EQ(p->tile(13), nullptr);
}

// ---- the plan's own commands -------------------------------------------------------

TEST_P(TablePlanTest, ClearKeepAndBindChooseOnceAndRunInOneTransaction)
{
    // The first three form one bound group with A1 as main table; A4 stands alone.
    table({"A", 1, "A1", "已結帳", "12:00", 4, "900", 0, 1});
    table({"A", 2, "A2", "已結帳", "12:00", 4, "900", 0, 1, "A1"});
    table({"A", 3, "A3", "已結帳", "12:00", 4, "900", 0, 1, "A1"});
    table({"A", 4, "A4", "已結帳", "12:00", 2, "100"});
    table({"A", 5, "A5"});
    table({"A", 6, "A6"});
    table({"A", 7, "A7", "用餐中", "12:00", 2, "100"});
    auto p = plan();
    p->setCommand(PlanCommand::Clear);
    p->touch(1);
    // Choosing the main table brings in the tables bound to it, so a group is cleared as a whole.
    EXPECT_EQ(p->pPklist, ",1,2,3");
    EXPECT_EQ(p->tile(3)->mark, TileMark::Chosen);
    EXPECT_FALSE(p->timerRunning());
    // A2 was never touched itself but came in with its main table, and that counts as chosen.
    p->touch(2);
    EXPECT_EQ(dialogs.told.last(), "W本桌已選入,不必重覆選取");
    p->touch(4);
    EXPECT_EQ(p->pPklist, ",1,2,3,4");
    EXPECT_TRUE(TablePlan::inList(p->pPklist, 4));
    // Numbers are compared whole: 11 is not found merely because the list contains a 1.
    EXPECT_FALSE(TablePlan::inList(p->pPklist, 11));
    // One of them still holding an order: named, nothing cleared.
    order("T4", "A4");
    const QString before = everything();
    auto refused = p->clearChosen();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("A4"));
    // The order is at A4 alone, yet A1 to A3 must stay as they were too, since the chosen tables
    // are cleared together or not at all.
    EXPECT_EQ(everything(), before);
    run("DELETE FROM oi.toutp");
    // Works without choosing again, so a refused clearing keeps its list and can be repeated once
    // the reason is gone.
    ASSERT_TRUE(p->clearChosen());
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE pkno <= 4 AND (nowcond <> '' OR intime <> '' OR tablebind <> 0 OR btableno <> '')"), "0");
    EXPECT_EQ(p->pcmdtype, 0);
    EXPECT_EQ(p->pPklist, "");
    EXPECT_TRUE(p->timerRunning());
    EXPECT_EQ(p->tile(1)->mark, TileMark::None);

    // Keep: free tables only.
    p->setCommand(PlanCommand::Keep);
    p->touch(5);
    p->touch(5);
    p->touch(7);
    // The second touch on 5 added nothing. The dining table 7 is let into the list and refused
    // when the command is carried out.
    EXPECT_EQ(p->pPklist, ",5,7");
    refused = p->keepChosen();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("A7"));
    // Setting the command again starts a new list, which gets rid of table 7.
    p->setCommand(PlanCommand::Keep);
    p->touch(5);
    p->touch(6);
    ASSERT_TRUE(p->keepChosen());
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE nowcond = '保留中' AND savemark = 1"), "2");

    // Bind: the main table and the tables joining it.
    p->setCommand(PlanCommand::Bind);
    // Nothing has been chosen yet, so there is no main table to bind to and the call must fail.
    EXPECT_FALSE(p->bindChosen());
    p->touch(1);
    p->touch(2);
    p->touch(3);
    ASSERT_TRUE(p->bindChosen());
    // The main table is marked bound but names no other table, while the two joining ones carry
    // its number. That difference tells the roles apart.
    EXPECT_EQ(cells("SELECT tablebind, btableno FROM oi.tstable WHERE pkno = 1"), "1|");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE tablebind = 1 AND btableno = 'A1'"), "2");
    EXPECT_EQ(p->tile(2)->ptablebind, 1);
}

// Bound to be paid together, the joining tables' orders become the main
// table's, keys after its own; a failure at any write leaves both orders.
TEST_P(TablePlanTest, BindingForPaymentMergesTheOrdersOntoTheMainTable)
{
    table({"A", 1, "A1", "用餐中", "12:00", 2, "100"});
    table({"A", 2, "A2", "用餐中", "12:10", 3, "50"});
    // The first order has used line keys up to 2 and block keys up to 1, and the second starts at
    // 1 in both. Putting them together unchanged would give two lines the same key.
    run("INSERT INTO oi.toutp (tradeno, deskno, imaxno, bmaxno, amount, tax) VALUES ('T1', 'A1', 2, 1, 100, 5), ('T2', 'A2', 1, 1, 50, 2)");
    run("INSERT INTO oi.toitem (tradeno, pkno, bpkno, line_no, goodno, amount) VALUES "
        "('T1', 1, 1, 1, 'G1', 60), ('T1', 2, 1, 2, 'G2', 40), ('T2', 1, 1, 1, 'G3', 50)");
    auto bind = [this](TablePlan& p) {
        p.setCommand(PlanCommand::BindForPayment);
        p.touch(1);
        p.touch(2);
        return p.bindChosen();
    };
    const bool server = engine() == store::Engine::PostgreSQL;
    // On PostgreSQL a trigger calls a function, which has to exist first. The embedded engine
    // writes the failing statement into the trigger itself.
    if (server)
        run("CREATE OR REPLACE FUNCTION oi.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql");
    const QString before = everything();
    for (const char* w : {"UPDATE oi.toitem", "UPDATE oi.toutp", "DELETE oi.toutp"}) {
        SCOPED_TRACE(w);
        const QStringList parts = QString::fromLatin1(w).split(u' ');
        // On the embedded engine the trigger is a temporary one, which belongs to the connection
        // and is dropped by its temp name. On PostgreSQL a trigger belongs to its table, so
        // dropping it names the table.
        run(server ? QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION oi.vn_forced()").arg(parts[0], parts[1])
                   : QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(parts[0], parts[1]));
        auto p = plan();
        auto s = bind(*p);
        // Removed before the expectations, so a failing check cannot leave it behind for the next
        // round, which creates one of the same name.
        run(server ? QStringLiteral("DROP TRIGGER vn_forced ON %1").arg(parts[1]) : QStringLiteral("DROP TRIGGER temp.vn_forced"));
        EXPECT_FALSE(s);
        // The word comes from the trigger. It shows that the command got as far as the write and
        // was not stopped earlier by a guard.
        EXPECT_TRUE(s.message().contains("forced"));
        EXPECT_EQ(everything(), before);
    }
    auto p = plan();
    ASSERT_TRUE(bind(*p));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "1");
    EXPECT_EQ(cells("SELECT imaxno, bmaxno, amount, tax FROM oi.toutp WHERE tradeno = 'T1'"), "3|2|150|7");
    EXPECT_EQ(cells("SELECT tradeno, pkno, bpkno, line_no FROM oi.toitem WHERE goodno = 'G3'"), "T1|3|2|3");
    EXPECT_EQ(Decimal::parse(cell("SELECT tamount FROM oi.tstable WHERE pkno = 1")).value(), Decimal(150));
    EXPECT_EQ(cells("SELECT tablebind, btableno FROM oi.tstable WHERE pkno = 2"), "1|A1");
    TouchHost host;
    // Read back as the order screen would do it, which shows that the merged head and its three
    // lines belong together.
    ASSERT_TRUE(takeUpOrder(store(), host, "A1"));
    EXPECT_EQ(host.order.lines.size(), 3);
    EXPECT_EQ(host.order.header.iMaxno, 3);
}

// The merged order's amount and tax are counted again as the sales screen
// counts them: a tax charged on the whole ("三聯") rounds once, not per
// order; another kind keeps the taxes the orders were saved with.
TEST_P(TablePlanTest, BindingForPaymentCountsTheMergedOrderAsTheSalesScreen)
{
    core::Globals g;
    g.padMarks();
    for (const char* kind : {"三聯", "二聯"}) {
        SCOPED_TRACE(kind);
        // Both kinds are run on the same store, so the tables, heads and items of the round before
        // are removed first.
        run("DELETE FROM oi.tstable");
        run("DELETE FROM oi.toutp");
        run("DELETE FROM oi.toitem");
        table({"A", 1, "A1", "用餐中", "12:00", 2, "33"});
        table({"A", 2, "A2", "用餐中", "12:10", 3, "33"});
        // Each order holds 33 at 5 percent, 1.65 and so 2 after rounding. The two taxes make 4,
        // while the sum taxed once makes 3.
        run(QStringLiteral("INSERT INTO oi.toutp (tradeno, deskno, imaxno, bmaxno, amount, tax, taxkind, taxrate) VALUES "
                           "('T1', 'A1', 1, 1, 33, 2, '%1', 5), ('T2', 'A2', 1, 1, 33, 2, '%1', 5)").arg(QString::fromUtf8(kind)));
        run("INSERT INTO oi.toitem (tradeno, pkno, bpkno, line_no, goodno, tradeqty, saleprice, amount) VALUES "
            "('T1', 1, 1, 1, 'G1', 1, 33, 33), ('T2', 1, 1, 1, 'G2', 1, 33, 33)");
        auto p = plan();
        // Gives the plan the sales screen's way of counting. The test before this one leaves the
        // hook unset and gets plain sums.
        p->hooks.countOrder = [&](TouchHost& host) { return countAsSold(g, store(), host); };
        p->setCommand(PlanCommand::BindForPayment);
        p->touch(1);
        p->touch(2);
        ASSERT_TRUE(p->bindChosen());
        // 66 × 5 % = 3.3: 3 on the whole, where the two orders' own taxes make 4.
        EXPECT_EQ(cells("SELECT amount, tax FROM oi.toutp WHERE tradeno = 'T1'"), kind == std::string("三聯") ? "66|3" : "66|4");
        // The table shows the amount without the tax, so it is 66 for both kinds.
        EXPECT_EQ(Decimal::parse(cell("SELECT tamount FROM oi.tstable WHERE pkno = 1")).value(), Decimal(66));
    }
}

// A bound main table's order touch copies its state onto the tables bound to it.
TEST_P(TablePlanTest, TheOrderTouchCarriesABoundMainTableOntoItsTables)
{
    table({"A", 1, "A1", "用餐中", "12:00", 6, "900", 90, 1});
    table({"A", 2, "A2", "", "", 0, "0", 90, 1, "A1"});
    // The main table needs an open order; the touch closes at once, and without an order it would
    // not stay dining.
    order("T1", "A1", "900");
    auto p = plan();
    p->touch(1);
    EXPECT_EQ(cells("SELECT nowcond, intime, inpeople FROM oi.tstable WHERE pkno = 2"), "用餐中|12:00|6");
    EXPECT_EQ(p->tile(2)->pnowcond, "用餐中");
    EXPECT_EQ(p->tile(2)->barWidth, p->tile(1)->barWidth);
    // Equal widths would also hold if both were 0. With 72 of 90 minutes gone, the bound table
    // must have a bar of its own.
    EXPECT_GT(p->tile(2)->barWidth, 0);
}

// ---- set-up -------------------------------------------------------------------------

TEST_P(TablePlanTest, SetUpPicksATableAndWritesItsLayout)
{
    table({"A", 1, "A1"});
    table({"A", 2, "A2"});
    auto p = plan();
    // In set-up a touch picks a table for editing and opens no order.
    p->prunmode = 1;
    p->touch(1);
    EXPECT_EQ(p->tile(1)->mark, TileMark::Picked);
    EXPECT_EQ(p->pprepkno, 1);
    // The fields of the picked table start at index 2 of getkey. Index 3 is the width, 4 the
    // height, 7 the table number, 10 the left and 11 the top edge. saveLayoutFields below reads
    // the same places back.
    const QStringList fields{"0", "120", "90", "0", "", "A1", "", "1", "140", "10"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p->getkey[i + 2], fields[i]) << i + 2;
    p->touch(2);
    EXPECT_EQ(p->tile(1)->mark, TileMark::None);
    EXPECT_EQ(p->tile(2)->mark, TileMark::Picked);
    // While moving or resizing a touch picks nothing.
    p->pTablemove = true;
    p->touch(1);
    EXPECT_EQ(p->pprepkno, 2);
    EXPECT_TRUE(p->timerRunning());
    // Goes to the stored row and to the tile alike. The rectangle starts with the left edge, then
    // the top.
    ASSERT_TRUE(p->placeTable(2, QRect(300, 40, 150, 100)));
    EXPECT_EQ(cells("SELECT tbleft, tbtop, tbwidth, tbheight FROM oi.tstable WHERE pkno = 2"), "300|40|150|100");
    EXPECT_EQ(p->tile(2)->geometry, QRect(300, 40, 150, 100));
    // The fields written back; a bad number or a number in use changes nothing.
    p->getkey[3] = QStringLiteral("abc");
    const QString before = everything();
    EXPECT_FALSE(p->saveLayoutFields());
    p->getkey[3] = QStringLiteral("160");
    // A1 belongs to the other table, so although the width is valid now, the whole set of fields
    // must be turned down.
    p->getkey[7] = QStringLiteral("A1");
    EXPECT_FALSE(p->saveLayoutFields());
    EXPECT_EQ(everything(), before);
    p->getkey[7] = QStringLiteral("B2");
    p->getkey[8] = QStringLiteral("窗邊");
    // The size is the second part of the font text; 16 is read from it for the tile.
    p->getkey[6] = QStringLiteral("Sans,16,");
    ASSERT_TRUE(p->saveLayoutFields());
    EXPECT_EQ(cells("SELECT tableno, tablename, tbwidth, tbfont FROM oi.tstable WHERE pkno = 2"), "B2|窗邊|160|Sans,16,");
    EXPECT_EQ(p->tile(2)->caption, "B2窗邊");
    EXPECT_EQ(p->tile(2)->font.size, 16);
}

TEST_P(TablePlanTest, SetUpAddsAndRemovesTables)
{
    table({"A", 1, "A1"});
    table({"A", 2, "A2", "用餐中", "12:00", 2, "100"});
    // The counter stands at 5 although just two tables exist, so the next table is number 6 and a
    // number once given is not used again.
    run("INSERT INTO oi.tsarea (areano, imaxno) VALUES ('A', 5)");
    auto p = plan();
    p->prunmode = 1;
    EXPECT_FALSE(p->addTable(""));
    ASSERT_TRUE(p->addTable("A"));
    // The name is made of the area and the number, A and 6. The line_no follows the tables
    // present, so it is 3 and not 6.
    EXPECT_EQ(cells("SELECT tableno, line_no, tbwidth FROM oi.tstable WHERE areano = 'A' AND pkno = 6"), "A6|3|160");
    EXPECT_EQ(cell("SELECT imaxno FROM oi.tsarea WHERE areano = 'A'"), "6");
    EXPECT_EQ(p->pprepkno, 6);
    // A new table is picked at once, so its layout can be edited or the table removed without
    // another touch.
    EXPECT_EQ(p->tile(6)->mark, TileMark::Picked);
    // A new area is made with its first table, and shown.
    ASSERT_TRUE(p->addTable("B"));
    EXPECT_EQ(p->pnowareano, "B");
    EXPECT_EQ(cells("SELECT tableno, pkno FROM oi.tstable WHERE areano = 'B'"), "B1|1");
    EXPECT_EQ(cell("SELECT imaxno FROM oi.tsarea WHERE areano = 'B'"), "1");
    // Removes the picked table, which is the one just added in area B.
    ASSERT_TRUE(p->removeTable());
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.tstable WHERE areano = 'B'"), "0");
    // A dining table stays.
    ASSERT_TRUE(p->showArea("A"));
    p->prunmode = 1;
    p->touch(2);
    const QString before = everything();
    auto refused = p->removeTable();
    EXPECT_FALSE(refused);
    // The refusal names the table, and the dump below shows that it is still there.
    EXPECT_TRUE(refused.message().contains("A2"));
    EXPECT_EQ(everything(), before);
}

// ---- claims -------------------------------------------------------------------------

TEST_P(TablePlanTest, ClaimsAtTwoStationsOneOfWhichDiesHoldingATable)
{
    table({"A", 1, "A1"});
    // The second station is a second connection to the same database, so the two plans can see
    // each other just through the stored claim.
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    // Station 1 opens the order and dies before it closes.
    closeAtOnce = false;
    // The closing of this order stays in pendingClose, which plays the station that died with the
    // table claimed.
    auto first = plan();
    first->touch(1);
    EXPECT_EQ(cells("SELECT opmark, opuser FROM oi.tstable WHERE pkno = 1"), "1|S1");
    // Station 2 is refused with its name and opens nothing.
    PlanSettings second = settings;
    second.station = QStringLiteral("S2");
    ScriptedTables dialogs2;
    TablePlan p2(*other, second, dialogs2);
    // The second station has a clock of its own. A claim of 29 minutes is still respected and one
    // of 31 is not, so the stale limit lies between the two.
    QDateTime now2 = now.addSecs(29 * 60);
    p2.clock = [&] { return now2; };
    int opened2 = 0;
    std::function<void()> close2;
    p2.hooks.openOrder = [&](const OrderOpening&, const std::function<void()>& closed) {
        ++opened2;
        close2 = closed;
    };
    ASSERT_TRUE(p2.showArea("A"));
    // The claim is visible on the tile before any touch, since it is read with the area.
    EXPECT_EQ(p2.tile(1)->opuser, "S1");
    p2.touch(1);
    EXPECT_EQ(opened2, 0);
    EXPECT_EQ(dialogs2.told.last(), "S 目前此桌S1已在點餐中");
    // Past the stale time station 2 takes it over and releases it on closing.
    now2 = now.addSecs(31 * 60);
    p2.touch(1);
    EXPECT_EQ(opened2, 1);
    // The stale claim is overwritten with the new station's name, and from here on it is station
    // 2's to release.
    EXPECT_EQ(cell("SELECT opuser FROM oi.tstable WHERE pkno = 1"), "S2");
    close2();
    EXPECT_EQ(cells("SELECT opmark, opuser FROM oi.tstable WHERE pkno = 1"), "0|");
    // The first station's own late close releases nothing of another's.
    p2.touch(1);
    // This is the first station's old closing, arriving late. A release must therefore check whose
    // claim it is, or it would free a table where station 2 is ordering.
    pendingClose();
    EXPECT_EQ(cell("SELECT opuser FROM oi.tstable WHERE pkno = 1"), "S2");
    close2();
    // A station meets its own fresh claim: the order goes on, the claim stays.
    run("UPDATE oi.tstable SET opmark = 1, opuser = 'S1', opstamp = '2026-12-30 13:00:00'");
    closeAtOnce = true;
    first->touch(1);
    // The claim was found and not taken by this touch, so the closing does not release it.
    EXPECT_EQ(cells("SELECT opmark, opuser FROM oi.tstable WHERE pkno = 1"), "1|S1");
}

// ---- failures ---------------------------------------------------------------------

TEST_P(TablePlanTest, AFailureForcedAtEachWriteOfACommandChangesNothing)
{
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server)
        run("CREATE OR REPLACE FUNCTION oi.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql");
    // The table states suit the commands: 1 and 2 for the move, 3 for clearing, 4 for the split, 5
    // for keeping, 4 and 5 for the bind.
    table({"A", 1, "A1", "用餐中", "12:00", 4, "900"});
    table({"A", 2, "A2"});
    table({"A", 3, "A3", "已結帳", "12:00", 2, "100"});
    table({"A", 4, "A4"});
    table({"A", 5, "A5"});
    run("INSERT INTO oi.tsarea (areano, imaxno) VALUES ('A', 5)");
    order("T1", "A1");
    struct Write {
        const char* event;
        const char* table;
        // Narrows the failure to one row. A command that writes several rows can then fail after
        // earlier writes went through, and those must be taken back.
        const char* when;    // the row it fails on
        std::function<void(TablePlan&)> command;
    };
    auto move = [](TablePlan& p) {
        p.setCommand(PlanCommand::Move);
        p.touch(1);
        p.touch(2);
    };
    auto split = [this](TablePlan& p) {
        dialogs.splitAnswer = QList<SplitRow>{{"A4", 0, 0, 100, 80, Decimal(0)}, {"A4-1", 0, 110, 100, 80, Decimal(0)}};
        p.setCommand(PlanCommand::Split);
        p.touch(4);
    };
    auto clear = [this](TablePlan& p) {
        p.setCommand(PlanCommand::Clear);
        p.touch(3);
        // clearChosen, keepChosen and bindChosen return their failure, while move and split tell
        // it through the dialogs. Passing it on to tell lets one check serve all the commands.
        if (auto s = p.clearChosen(); !s)
            dialogs.tell(s.message());
    };
    auto keep = [this](TablePlan& p) {
        p.setCommand(PlanCommand::Keep);
        p.touch(5);
        if (auto s = p.keepChosen(); !s)
            dialogs.tell(s.message());
    };
    auto bind = [this](TablePlan& p) {
        p.setCommand(PlanCommand::Bind);
        p.touch(4);
        p.touch(5);
        if (auto s = p.bindChosen(); !s)
            dialogs.tell(s.message());
    };
    // Each entry names one write of one command. A write added to a command needs its own entry
    // here, or its failure stays untested.
    const Write writes[] = {
        {"UPDATE", "oi.toutp", "TRUE", move},           {"UPDATE", "oi.tstable", "OLD.pkno = 2", move},
        {"UPDATE", "oi.tstable", "OLD.pkno = 1", move}, {"UPDATE", "oi.tstable", "OLD.pkno = 4", split},
        {"INSERT", "oi.tstable", "TRUE", split},        {"UPDATE", "oi.tsarea", "TRUE", split},
        {"UPDATE", "oi.tstable", "TRUE", clear},        {"UPDATE", "oi.tstable", "TRUE", keep},
        {"UPDATE", "oi.tstable", "OLD.pkno = 4", bind}, {"UPDATE", "oi.tstable", "OLD.pkno = 5", bind},
    };
    const QString before = everything();
    for (const Write& w : writes) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(w.event, w.table, w.when).toStdString());
        // A trigger on INSERT has no OLD row, so a condition naming one has to be turned to NEW.
        const QString when = QString::fromLatin1(w.when).replace("OLD.", QLatin1String(QString(w.event) == "INSERT" ? "NEW." : "OLD."));
        if (server)
            run(QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION oi.vn_forced()").arg(w.event, w.table, when));
        else
            run(QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(w.event, w.table, when));
        dialogs.told.clear();
        // A new plan for each write, so that no list or command is carried over from the one that
        // failed.
        auto p = plan();
        w.command(*p);
        run(server ? QStringLiteral("DROP TRIGGER vn_forced ON %1").arg(w.table) : QStringLiteral("DROP TRIGGER temp.vn_forced"));
        EXPECT_EQ(everything(), before);
        EXPECT_TRUE(dialogs.told.join(u'|').contains("forced")) << dialogs.told.join(u'|').toStdString();
    }
    // Undo of a split: its reset and its deletion.
    auto p = plan();
    split(*p);
    // Five tables and one split off. This is the state from which both failing undos start and to
    // which they must return.
    ASSERT_EQ(cell("SELECT COUNT(*) FROM oi.tstable"), "6");
    const QString splitBefore = everything();
    // The undo resets the main table and deletes the split one. If just the deletion fails, the
    // reset has to be taken back too.
    for (const char* w : {"UPDATE", "DELETE"}) {
        SCOPED_TRACE(w);
        if (server)
            run(QStringLiteral("CREATE TRIGGER vn_forced BEFORE %1 ON oi.tstable FOR EACH ROW EXECUTE FUNCTION oi.vn_forced()").arg(w));
        else
            run(QStringLiteral("CREATE TEMP TRIGGER vn_forced BEFORE %1 ON oi.tstable BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(w));
        p = plan();
        p->setCommand(PlanCommand::Split);
        p->touch(4);
        run(server ? QStringLiteral("DROP TRIGGER vn_forced ON oi.tstable") : QStringLiteral("DROP TRIGGER temp.vn_forced"));
        EXPECT_EQ(everything(), splitBefore);
        EXPECT_TRUE(dialogs.told.last().contains("forced"));
    }
}

// ---- the area tiles ------------------------------------------------------------

class AreaTilesTest : public TablePlanTest {
protected:
    void SetUp() override
    {
        TablePlanTest::SetUp();
        // The base function's early return does not end this one, so the check is needed a second
        // time.
        if (IsSkipped() || HasFatalFailure())
            return;
        settings.areaTiles = true;
        // One record holds the whole area, and the digit at the end of a column name is the place.
        // No tabno4 is given, so place 4 has no tile; btrem5 merges place 5 into table A01.
        run("INSERT INTO oi.tstablea (areano, usetime, tabno1, tabno2, tabno3, tabno5, ttime1, tdate1, tmqty1, tamo1, btrem5) "
            "VALUES ('A', 120, 'A01', 'A02', 'A03', 'A05', '18:30', '2026-12-30', 4, 1250, 'A01')");
    }
};

TEST_P(AreaTilesTest, TilesShowTheirPlacesAndTheMergedTableOrdersAtItsMain)
{
    // One hour after the seat time of 18:30, against a dining time of 120 minutes, which gives a
    // share of 0.5.
    now = QDateTime(QDate(2026, 12, 30), QTime(19, 30));
    settings.useColour = 2;
    settings.combColour = 5;
    settings.emptyColour = 4;
    auto p = plan();
    ASSERT_EQ(p->tiles().size(), 4);
    const PlanTile* a1 = p->tile(1);
    EXPECT_EQ(a1->pnowcond, "用餐中");
    EXPECT_EQ(a1->tbinpno, "4人$1250");
    EXPECT_EQ(a1->colour, 2);
    EXPECT_DOUBLE_EQ(a1->share, 0.5);
    EXPECT_EQ(a1->barWidth, a1->geometry.width() / 2);
    EXPECT_EQ(p->tile(2)->tbinpno, "0人");
    EXPECT_EQ(p->tile(2)->colour, 4);
    // A place without a table number is left out, and the others keep their numbers: four tiles,
    // the last of them number 5.
    EXPECT_EQ(p->tile(4), nullptr);
    // Past midnight the bar runs from the evening before.
    now = QDateTime(QDate(2026, 12, 31), QTime(0, 30));
    // From 18:30 to 00:30 are 360 minutes, and 360 / 120 = 3.0. The date in tdate1 makes the
    // difference come out right.
    EXPECT_DOUBLE_EQ(plan()->tile(1)->share, 3.0);
    // The merged table orders at its main table; the claim is the place's.
    closeAtOnce = false;
    p = plan();
    p->touch(5);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].tableno, "A01");
    EXPECT_EQ(opened[0].areano, "A");
    // The order is opened for A01, but the claim is written at the touched place 5, and the
    // closing has to release it there.
    EXPECT_EQ(cell("SELECT opuser5 FROM oi.tstablea"), "S1");
    order("T5", "A01", "300");
    pendingClose();
    EXPECT_EQ(cell("SELECT opuser5 FROM oi.tstablea"), "");
    // A free place ordered at takes its seat time and date on closing.
    p->touch(2);
    order("T2", "A02", "80");
    pendingClose();
    // The clock stands at 00:30 after midnight, so the new seat carries the date of the new day.
    EXPECT_EQ(cells("SELECT ttime2, tdate2 FROM oi.tstablea"), "00:30|2026-12-31");
    EXPECT_EQ(p->tile(2)->pnowcond, "用餐中");
    // Another station's fresh claim refuses.
    run("UPDATE oi.tstablea SET opuser3 = 'S9', opstamp3 = '2026-12-31 00:20:00'");
    opened.clear();
    p->touch(3);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(dialogs.told.last(), "S 目前此桌S9已在點餐中");
    // Without the occupancy check nothing is claimed or refused.
    settings.occupancyCheck = false;
    p = plan();
    p->touch(3);
    // The other station's claim is still stored at place 3, but with the check switched off it
    // does not stop the opening.
    EXPECT_EQ(opened.size(), 1);
}

TEST_P(AreaTilesTest, MoveAndClearByPlace)
{
    // Area A01 is seated by the set-up; this gives it the open order that a move needs.
    order("T1", "A01", "1250");
    auto p = plan();
    p->setCommand(PlanCommand::Move);
    p->touch(2);
    EXPECT_EQ(dialogs.told.last(), "W本桌無點餐資料,不須執行換桌作業!");
    EXPECT_EQ(p->pcmdtype, 0);
    p->setCommand(PlanCommand::Move);
    p->touch(1);
    // The source itself is tried as the target. It is not a free table, so it is refused like any
    // other occupied one.
    p->touch(1);
    EXPECT_EQ(dialogs.told.last(), "W本桌不是空桌,無法執行換桌作業,請重新點選");
    p->setCommand(PlanCommand::Move);
    p->touch(1);
    p->touch(3);
    EXPECT_EQ(dialogs.asked.last(), "Y確定換桌至A03?");
    EXPECT_EQ(dialogs.told.last(), "S換桌完成!");
    EXPECT_EQ(cell("SELECT deskno FROM oi.toutp"), "A03");
    // The seat's values change columns, from those ending in 1 to those ending in 3, with the
    // first ones emptied. The merge of place 5 is not touched and still names A01.
    EXPECT_EQ(cells("SELECT ttime1, tmqty1, ttime3, tdate3, tmqty3, btrem5 FROM oi.tstablea"), "|0|18:30|2026-12-30|4|A01");
    EXPECT_EQ(p->tile(1)->pnowcond, "");
    EXPECT_EQ(p->tile(3)->pnowcond, "用餐中");
    // Clear: once each; refused while the table holds its order.
    p->setCommand(PlanCommand::Clear);
    p->touch(3);
    p->touch(3);
    EXPECT_EQ(dialogs.told.last(), "W本桌已選入,不必重覆選取");
    // The second touch was answered with a message and did not add the place again.
    EXPECT_EQ(p->pPklist, ",3");
    const QString before = everything();
    EXPECT_FALSE(p->clearChosen());
    EXPECT_EQ(everything(), before);
    run("DELETE FROM oi.toutp");
    // The refused clearing kept its list, so it can be repeated without another touch once the
    // order is gone.
    ASSERT_TRUE(p->clearChosen());
    EXPECT_EQ(cells("SELECT ttime3, tmqty3, tamo3 FROM oi.tstablea"), "|0|0");
}

TEST_P(AreaTilesTest, ARefusedReadShowsTheChannelsMessageAndLeavesTheTimerStopped)
{
    order("T1", "A01", "1250");
    const QString noChannel = QStringLiteral("S 無法建立通道,請重新進入系統");
    // A table renamed away refuses every read of it until it is named back.
    auto hide = [this](const char* table) { run(QStringLiteral("ALTER TABLE oi.%1 RENAME TO %1_gone").arg(QLatin1String(table))); };
    auto show = [this](const char* table) { run(QStringLiteral("ALTER TABLE oi.%1_gone RENAME TO %1").arg(QLatin1String(table))); };
    struct Case {
        const char* what;
        const char* table;
        // Returns what the touch returned, and each case is expected to end in false.
        std::function<bool(TablePlan&)> touch;   // hides the table at the step under test
        int pcmdtype, poldpkno;
    };
    const QList<Case> cases{
        {"ordering at a merged table reads its main table's area", "tstablea",
         [&](TablePlan& p) { hide("tstablea"); return p.touch(5); }, 0, 0},
        {"ordering claims the table from the area record", "tstablea",
         [&](TablePlan& p) { hide("tstablea"); return p.touch(2); }, 0, 0},
        {"the closed order screen reads the table's order", "toutp",
         [&](TablePlan& p) {
             closeAtOnce = false;
             // Here the touch itself succeeds and the read fails later, when the screen closes.
             // The result is turned to false by the message having been told, so the same
             // expectation serves this case too.
             const bool touched = p.touch(2);
             hide("toutp");
             pendingClose();
             return touched && !dialogs.told.contains(noChannel);
         }, 0, 0},
        {"a move reads the order of the table moved from", "toutp",
         [&](TablePlan& p) { p.setCommand(PlanCommand::Move); hide("toutp"); return p.touch(1); }, 3, 0},
        {"a move reads the area record of the table moved to", "tstablea",
         [&](TablePlan& p) { p.setCommand(PlanCommand::Move); p.touch(1); hide("tstablea"); return p.touch(3); }, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set back for each case because one of them holds the closing back.
        closeAtOnce = true;
        auto p = plan();
        dialogs.told.clear();
        EXPECT_FALSE(c.touch(*p));
        // The table gets its name back before the checks, since the last ones read from it and the
        // next case makes a new plan on it.
        show(c.table);
        // value() gives an empty text for an index outside the list, so a missing message shows as
        // a failed comparison and does not stop the run.
        EXPECT_EQ(dialogs.told.value(dialogs.told.size() - 1), noChannel);
        EXPECT_FALSE(p->timerRunning());
        EXPECT_EQ(p->pcmdtype, c.pcmdtype);
        EXPECT_EQ(p->poldpkno, c.poldpkno);
        EXPECT_EQ(cell("SELECT deskno FROM oi.toutp"), "A01");     // no order moved
        EXPECT_EQ(cells("SELECT ttime2, ttime3 FROM oi.tstablea"), "|");
    }
}

// The order screen takes up the table's open order and puts it down again.
TEST_P(TablePlanTest, TheOrderScreenTakesUpAndPutsDownTheTablesOrder)
{
    TouchHost host;
    // A table without an open order is no error: the host gets an empty order that already carries
    // the table number.
    ASSERT_TRUE(takeUpOrder(store(), host, "A1"));
    EXPECT_TRUE(host.order.lines.isEmpty());
    EXPECT_EQ(host.order.header.deskno, "A1");
    TouchLine l;
    l.pkno = 1;
    l.goodno = QStringLiteral("G1");
    l.tradeqty = Decimal(2);
    l.amount = Decimal(120);
    host.order.appendKeyed(l);
    host.order.header.ctmno = QStringLiteral("C1");
    // No order is stored yet, so putting down has to create it with its line before it can be
    // taken up again.
    ASSERT_TRUE(putDownOrder(store(), host, "A1"));
    TouchHost again;
    ASSERT_TRUE(takeUpOrder(store(), again, "A1"));
    EXPECT_EQ(again.order.lines.size(), 1);
    // The customer comes back as the host's current one, so the next touch is priced for the same
    // customer.
    EXPECT_EQ(again.fgetkey2, "C1");
    again.order.lines.clear();
    // An order without lines is removed from the store when it is put down, so the table does not
    // keep an empty order.
    ASSERT_TRUE(putDownOrder(store(), again, "A1"));
    EXPECT_EQ(cell("SELECT COUNT(*) FROM oi.toutp"), "0");
}

VN_INSTANTIATE_ENGINES(TablePlanTest);
// The derived fixture is a suite of its own and needs its own instantiation. The tests written for
// the base fixture are not repeated on it.
VN_INSTANTIATE_ENGINES(AreaTilesTest);

} // namespace
