// The caller-ID poll and the call display, driven by the device simulator
// and small status tables: where each desktop reads calls, the device's call
// order, the earliest waiting call of this extension, the caller lookup on
// both engines, automatic answer against a click, rights, and the poll going
// on after a caller screen.
#include "shell/callerpoll.h"

#include "core/xbase.h"
#include "fakecallerid.h"
#include "framework/registry.h"
#include "schema/st.h"
#include "shell/callerid.h"
#include "shell/desktop.h"
#include "store/buildprogram.h"
#include "store/dialect.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace vn;

namespace {

// Each key of the map serves both as the quoted column name and, unquoted, as the bind mark, so
// keys must be plain identifiers. One loop fills both lists, which keeps column and value paired
// whatever the order: the map sorts by key, so ctmname comes before ctmno. A failed ASSERT here
// ends just this helper; the calling test goes on.
void addRow(store::Store& st, const QString& table, const QVariantMap& values)
{
    QStringList names, marks;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(store::Dialect::quoted(it.key()));
        marks.append(u':' + it.key());
    }
    const auto s = st.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), values);
    ASSERT_TRUE(s) << s.message().toStdString();
}

// The rows are built to make the lookup choose. C0002 goes in before C0001, so taking the first
// stored row would give the wrong customer. The customer C0002 and the supplier S0001 hold the
// same digits, 0227001234, with their dashes in different places. The digits 700123 occur in both
// 0912-700-123 and 02-2700-1234, while 7001234 occurs in the second alone.
void buildMasters(store::Store& st)
{
    const auto s = store::runBuildProgram(st, schema::stDefinition(), {});
    ASSERT_TRUE(s) << s.message().toStdString();
    addRow(st, "st.ctm", {{"ctmno", "C0002"}, {"ctmname", "Second"}, {"tel1", "02-2700-1234"}});
    addRow(st, "st.ctm", {{"ctmno", "C0001"}, {"ctmname", "First"}, {"mobtel", "0912-700-123"}});
    addRow(st, "st.ctm", {{"ctmno", "C0003"}, {"ctmname", "Listed"}, {"tellist", "home 03-555 1111\nwork 03-5556666"}});
    addRow(st, "st.sup", {{"supno", "S0009"}, {"supname", "Supplier nine"}, {"tel2", "04-2345-6789"}});
    addRow(st, "st.sup", {{"supno", "S0001"}, {"supname", "Supplier one"}, {"tel1", "02-27001234"}});
}

class CallerLookup : public test::StoreTest {};

// Runs once for each engine that VN_INSTANTIATE_ENGINES names below, so the dash removal, the
// partial match and the literal treatment of LIKE characters must come out the same on all of
// them.
TEST_P(CallerLookup, CustomerBeforeSupplierSmallestNumberFirstDashesIgnored)
{
    buildMasters(store());
    struct Case {
        const char* telephone;
        const char* kind;   // "c", "s" or "" for nobody
        const char* number;
    };
    for (const Case& c : QList<Case>{
             {"0227001234", "c", "C0002"},   // the customer, not the supplier with the same digits
             {"7001234", "c", "C0002"},      // a run of the digits
             {"700123", "c", "C0001"},       // both customers hold it: the smaller number
             {"0423456789", "s", "S0009"},
             {"035556666", "c", "C0003"},    // inside the telephone list
             {"%", "", ""},                  // LIKE characters are taken literally
             {"_", "", ""},
             {"|", "", ""},                  // nor across two fields
             {"0999", "", ""},
         }) {
        SCOPED_TRACE(c.telephone);
        auto found = shell::findCaller(store(), QString::fromLatin1(c.telephone));
        ASSERT_TRUE(found) << found.status().message().toStdString();
        // An unknown number is a successful lookup holding an empty optional. A query that fails
        // is a different result, caught by the assertion above, so the two can't be confused here.
        if (!*c.kind) {
            EXPECT_FALSE(found->has_value());
            continue;
        }
        ASSERT_TRUE(found->has_value());
        EXPECT_EQ((*found)->kind, *c.kind == 'c' ? shell::Caller::Customer : shell::Caller::Supplier);
        EXPECT_EQ((*found)->number, QString::fromLatin1(c.number));
    }
}

VN_INSTANTIATE_ENGINES(CallerLookup);

// ---- the poll --------------------------------------------------------------------

class Caller : public framework::StdForms {
public:
    Caller(framework::FormEnv& env, QString form) : StdForms(env), name(std::move(form)) {}
    QString name;
};

// The members are declared in the order they need each other: env refers to g, the store and the
// desktop, and line is built on device. The device script is shared, so a test can still set its
// answers and read its calls after line has taken the fake device. The lambdas below capture this,
// so a world must stay where it was built.
struct PollWorld {
    core::Globals g;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env{g, *temp.store, desktop};
    framework::ScreenRegistry registry;
    test::MessageScript messages;
    std::shared_ptr<test::CallerIdScript> device = std::make_shared<test::CallerIdScript>();
    shell::CallerIdLine line{std::make_unique<test::FakeCallerIdDevice>(device)};
    QList<QPair<QString, QVariantList>> opened;
    int leaveBusy = 0;   // the caller screen leaves _xtelstatus at 1

    // With masters false the store has no customer or supplier table. That is quicker, and enough
    // for a test in which no caller's number is ever read.
    explicit PollWorld(bool masters = true)
    {
        g.home = temp.dir->path();
        g.padMarks();
        g.setmark("m", 40, "1");
        g.setmark("2", 346, "1");
        // The rights mode is worked out from the marks set above, so this call has to follow them.
        core::fixRightsMode(g);
        // Every function starts out fully granted. A test that wants a refusal overwrites a single
        // row, as ADeniedRightOpensNothing does with 6, 1.
        for (int pad = 1; pad <= core::Globals::kPads; ++pad)
            for (int bar = 1; bar <= core::Globals::kBars; ++bar)
                g.setUr(pad, bar, "1111111111");
        if (masters)
            buildMasters(*temp.store);
        env.registry = &registry;
        // Stands in for the modal loop: the screen is released at once, so the tick or click that
        // opened it returns. _xtelstatus is set before the release, as a screen that closes
        // without resetting it would leave it.
        env.runModal = [this](framework::StdForms& f) {
            if (leaveBusy)
                g._xtelstatus = 1;
            f.release();
        };
        // The three screens a call can lead to in these tests. The factories run later, after the
        // loop's variable is gone, so each holds its own copy of the form's name.
        for (const char* f : {"ctm", "sup", "tunknow"}) {
            const QString form = QString::fromLatin1(f);
            registry.addWithArguments(form, [this, form](framework::FormEnv& e, const QVariantList& args) {
                opened.append({form, args});
                return std::make_unique<Caller>(e, form);
            });
        }
    }
    void mode(const char* m) { g.setmark("5", 1, m); }
    void autoAnswer(bool on) { g.setmark("5", 48, on ? "1" : "0"); }
    QString tablePath() const { return QDir(g.home).filePath("calls/fstatus.dbf"); }
    // Leaves an empty status table where the setting points. The tests call it before adding
    // calls, since call() appends to a file that must exist.
    void useTable()
    {
        QDir(g.home).mkpath("calls");
        g.setmark("5", 2, QStringLiteral("calls").leftJustified(40));   // no separator: one is added
        const QList<core::XbaseField> fields{{"callid", 'C', 20, 0}, {"telidno", 'C', 5, 0}, {"wstatus", 'C', 1, 0},
                                             {"datadate", 'D', 8, 0}, {"ttime", 'C', 5, 0}, {"datem", 'T', 8, 0}};
        ASSERT_TRUE(core::createXbase(tablePath(), fields, false));
    }
    // The minute places the call at that minute past ten on one fixed day, so a smaller minute is
    // an earlier call: 5 means 10:05. All three time fields come from the same moment and can't
    // disagree. The minute must lie between 0 and 59 for the time to be valid.
    void call(const char* number, const char* ext, const char* status, int minute, bool deleted = false)
    {
        const QDateTime at(QDate(2026, 12, 28), QTime(10, minute));
        ASSERT_TRUE(core::appendXbase(tablePath(),
                                      {{"callid", number}, {"telidno", ext}, {"wstatus", status}, {"datadate", at.date()},
                                       {"ttime", at.time().toString("HH:mm")}, {"datem", at}},
                                      false, deleted));
    }
    // Replaces the file by an empty table, so the next tick of a running poll finds no waiting
    // call. The file must exist already, or the removal fails the test.
    void retireCalls()
    {
        ASSERT_TRUE(QFile::remove(tablePath()));
        useTable();
    }
    // The poll comes back already started, so the mode has to be set before this call. It is given
    // the address of line and must not outlive the world; the tests declare it after the world, so
    // it is destroyed first.
    std::unique_ptr<shell::CallerPoll> poll(const QString& desk = shell::kDesktopPlain)
    {
        auto p = std::make_unique<shell::CallerPoll>(env, desk, &line, shell::globalsRights(g));
        p->start();
        return p;
    }
};

} // namespace

// Mode 1 is where the desktops part: the plain one reads the status table and the accounting one
// reads nothing. The other three modes give both the same source.
TEST(CallerPoll, WhereEachDesktopReadsCalls)
{
    struct Case {
        const char* mode;
        shell::CallSource accounting, plain;
    };
    using S = shell::CallSource;
    for (const Case& c : QList<Case>{{"0", S::Off, S::Off},
                                      {"1", S::Off, S::StatusTable},
                                      {"2", S::Device, S::Device},
                                      {"3", S::StatusTable, S::StatusTable}}) {
        core::Globals g;
        g.padMarks();
        g.setmark("5", 1, c.mode);
        EXPECT_EQ(shell::callSource(shell::kDesktopAccounting, g), c.accounting) << c.mode;
        EXPECT_EQ(shell::callSource(shell::kDesktopPlain, g), c.plain) << c.mode;
    }
    PollWorld w(false);
    w.mode("1");
    EXPECT_FALSE(w.poll(shell::kDesktopAccounting)->polling());
    EXPECT_EQ(w.poll(shell::kDesktopPlain)->interval(), 1000);
    EXPECT_TRUE(w.device->calls.isEmpty());   // the device is only for mode 2
}

// An initAnswer of 0 makes the device's start fail. The call list must then stay at the single
// init, through a tick and a release, since a device that never started has nothing to poll or
// free.
TEST(CallerPoll, ADeviceThatDoesNotStartIsToldAndNotPolled)
{
    PollWorld w(false);
    w.mode("2");
    w.device->initAnswer = 0;
    auto p = w.poll();
    EXPECT_FALSE(p->polling());
    EXPECT_EQ(w.device->calls, QStringList{"init"});
    ASSERT_EQ(w.messages.shown().size(), 1);
    EXPECT_TRUE(w.messages.shown()[0].startsWith(QStringLiteral("W來電顯示設備未正確連接")));
    p->tick();
    w.line.release();
    EXPECT_EQ(w.device->calls, QStringList{"init"});   // nothing asked of it, not freed
}

// The expected list at the end traces the whole run: the start gives init and get, the tick
// without a call gives poll, the tick with one gives poll and clear, the third tick gives poll,
// and the first release gives free. The second release adds nothing.
TEST(CallerPoll, DeviceCallsInTheirOrderAndFreedOnce)
{
    PollWorld w;
    w.mode("2");
    w.autoAnswer(true);
    auto p = w.poll();
    ASSERT_TRUE(p->polling());
    p->tick();
    EXPECT_FALSE(p->displayVisible());
    w.device->waiting = "0227001234";
    p->tick();
    ASSERT_EQ(w.opened.size(), 1);
    EXPECT_EQ(w.opened[0].first, "ctm");
    EXPECT_EQ(w.opened[0].second, (QVariantList{6, 1, "C0002"}));
    EXPECT_EQ(p->nameText(), "Second");
    p->tick();   // cleared before the screen opened: no call now
    EXPECT_FALSE(p->displayVisible());
    EXPECT_EQ(p->numberText(), "");
    w.line.release();
    w.line.release();
    EXPECT_EQ(w.device->calls, (QStringList{"init", "get", "poll", "poll", "clear", "poll", "free"}));
}

TEST(CallerPoll, MissingAndUnreadableStatusTables)
{
    PollWorld w(false);
    w.mode("3");
    auto p = w.poll();
    p->tick();   // no such file: nothing changes, the poll goes on
    EXPECT_TRUE(p->polling());
    EXPECT_TRUE(w.messages.shown().isEmpty());
    QDir(w.g.home).mkpath("calls");
    // The folder is written with its separator here and without it in useTable, and both must lead
    // to the same file.
    w.g.setmark("5", 2, QStringLiteral("calls/").leftJustified(40));
    QFile f(w.tablePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage");
    f.close();
    p->tick();
    p->tick();
    ASSERT_EQ(w.messages.shown().size(), 1);   // once a run, naming the file
    EXPECT_TRUE(w.messages.shown()[0].contains(w.tablePath()));
    EXPECT_FALSE(p->displayVisible());
    EXPECT_TRUE(p->polling());
}

// For extension 1 the calls at 10:05 and 10:08 are left, and 10:05 wins although it was added
// last. Extension 12 must not be taken for 1, so the numbers are compared whole. A station with no
// extension takes calls of any, and so gets the one at 10:01. Extension 2 has none and shows
// nothing.
TEST(CallerPoll, TheEarliestWaitingCallOfThisExtension)
{
    PollWorld w;
    w.mode("3");
    w.useTable();
    w.call("0912700123", "12", "1", 1);    // another extension
    w.call("0423456789", "1", "2", 2);     // a dial request
    w.call("0227001234", "1", "1", 9, true);   // retired
    w.call("0423456789", "1", "1", 8);
    w.call("0999999999", "1", "1", 5);
    struct Case {
        const char* extension;
        const char* number;
    };
    for (const Case& c : QList<Case>{{"1", "0999999999"}, {"12", "0912700123"}, {"", "0912700123"}, {"2", ""}}) {
        w.g._xtelidno = QString::fromLatin1(c.extension);
        // A new poll for each extension, so nothing shown for the one before can carry over.
        auto p = w.poll();
        p->tick();
        EXPECT_EQ(p->numberText(), QString::fromLatin1(c.number)) << c.extension;
        EXPECT_EQ(p->displayVisible(), *c.number != 0) << c.extension;
    }
}

TEST(CallerPoll, AutomaticAnswerAgainstAClick)
{
    PollWorld w;
    w.mode("3");
    w.useTable();
    w.call("0423456789", "", "1", 1);
    w.autoAnswer(false);
    auto p = w.poll();
    p->tick();
    EXPECT_TRUE(p->displayVisible());
    EXPECT_EQ(p->nameText(), "Supplier nine");
    EXPECT_TRUE(w.opened.isEmpty());
    p->click();
    ASSERT_EQ(w.opened.size(), 1);
    // The arguments are the pad, the bar and the number found. A supplier goes to bar 2, where the
    // customer in the device test went to bar 1.
    EXPECT_EQ(w.opened[0].second, (QVariantList{6, 2, "S0009"}));

    // Nobody holds the number: automatic answer names it unknown and opens tunknow.
    w.retireCalls();
    w.call("0800000000", "", "1", 2);
    w.autoAnswer(true);
    w.opened.clear();
    // The same poll is still running: automatic answer was switched on after its start, and this
    // tick must already follow it.
    p->tick();
    EXPECT_EQ(p->nameText(), QStringLiteral("未知來電"));
    ASSERT_EQ(w.opened.size(), 1);
    EXPECT_EQ(w.opened[0], (QPair<QString, QVariantList>{"tunknow", {"0800000000"}}));
}

// The leading 0 in the row for 6, 1 takes away the right to open the customer screen. A tick opens
// nothing and stays silent, since nobody asked for anything; a click, which the user did ask for,
// is answered with the message.
TEST(CallerPoll, ADeniedRightOpensNothing)
{
    PollWorld w;
    w.mode("3");
    w.useTable();
    w.call("0227001234", "", "1", 1);
    w.autoAnswer(true);
    w.g.setUr(6, 1, "0111111111");
    auto p = w.poll();
    p->tick();
    EXPECT_TRUE(w.opened.isEmpty());
    EXPECT_EQ(p->nameText(), "Second");   // shown all the same
    EXPECT_TRUE(w.messages.shown().isEmpty());
    p->click();
    EXPECT_TRUE(w.opened.isEmpty());
    EXPECT_EQ(w.messages.shown(), QStringList{QStringLiteral("S 使用權限不足,不可使用此功能")});
    // The unknown-caller window tests its own function, missing rows denied.
    w.retireCalls();
    w.call("0800000000", "", "1", 2);
    w.g.setUr(27, 6, QString());
    // Automatic answer is still on and nobody holds 0800000000, so this tick would open tunknow.
    // The null text set for 27, 6 stands for a missing row, and that denies it.
    p->tick();
    EXPECT_TRUE(w.opened.isEmpty());
}

// The call stays in the table with status 1 through all three ticks, so the poll itself must
// remember that it has answered it. It must also put _xtelstatus back to 0, or the value the
// screen left behind would stop later calls.
TEST(CallerPoll, AHandledCallIsAnsweredOnceAndThePollGoesOn)
{
    PollWorld w;
    w.mode("3");
    w.useTable();
    w.call("0227001234", "", "1", 1);
    w.autoAnswer(true);
    w.leaveBusy = 1;   // the caller screen closes leaving _xtelstatus at 1
    auto p = w.poll();
    p->tick();
    p->tick();
    p->tick();
    EXPECT_EQ(w.opened.size(), 1);
    EXPECT_TRUE(p->polling());
    EXPECT_EQ(w.g._xtelstatus, 0);
    EXPECT_TRUE(p->displayVisible());            // the display keeps showing it
    EXPECT_EQ(p->lookups(), 1);                  // looked up once
    // A new call of the same number (a new time stamp) is answered.
    w.call("0227001234", "", "1", 0);
    p->tick();
    // The new row is at 10:00 and the answered one at 10:01, so the new one is now the earliest
    // and gets picked. Its different time stamp makes it another call although the number is the
    // same.
    EXPECT_EQ(w.opened.size(), 2);
    // The call goes: the display hides and both labels empty.
    w.retireCalls();
    p->tick();
    EXPECT_FALSE(p->displayVisible());
    EXPECT_EQ(p->numberText(), "");
    EXPECT_EQ(p->nameText(), "");
}
