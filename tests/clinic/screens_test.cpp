// The clinic screens offscreen: the counter with a second station
// registering, its ticks, pause and frame; rights of the windows it opens;
// the registration form's save through its buttons; the slots' grid; the
// date picker.
#include "clinicfixture.h"
#include "framework/xbrowse.h"
#include "framework/cmdmenu2.h"

#include "core/changelog.h"
#include "framework/cmdmenu.h"
#include "store/cursor.h"

#include "clinic/appointmentform.h"
#include "clinic/calendarform.h"
#include "clinic/clinicscreens.h"
#include "clinic/cliniccounterform.h"
#include "clinic/listpicker.h"
#include "clinic/registrationform.h"
#include "clinic/rgtimeform.h"
#include "framework/formenv.h"
#include "framework/browselist.h"
#include "framework/picker.h"
#include "store/cursor.h"
#include "framework/registry.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include "core/resourcedir.h"
#include <QLabel>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

using namespace vn;

namespace {

// Stands in for the main window's frame. An applied state is logged and also becomes the current
// one, so what a form reads later is what was last applied, as with a real window.
struct RecordingFrame : framework::MainWindowFrame {
    framework::FrameState state{true, true, true, true, true, false, QSize(1024, 720)};
    QList<framework::FrameState> applied;
    framework::FrameState frameState() const override { return state; }
    void applyFrame(const framework::FrameState& s) override
    {
        applied.append(s);
        state = s;
    }
    // Narrower than the 1366 pixels the counter is given, so the frame test can see the width
    // being cut.
    QSize availableSize() const override { return QSize(1280, 1024); }
};

// Stands for a window the counter opens: records its arguments and rights.
struct Opened {
    QString form;
    QVariantList args;
    QString rights;
    // Read while the window is being opened, since the counter resumes before the test gets
    // control back.
    bool counterPaused = false;
};

class Recorder : public framework::StdForms {
public:
    // The log is held by reference and must outlive the form. The paused callback may be empty,
    // which counts as not paused.
    Recorder(framework::FormEnv& env, const QString& name, QList<Opened>& log, std::function<bool()> paused)
        : StdForms(env, name), m_log(log), m_paused(std::move(paused)) {}

protected:
    // The rights are noted after the start, so they are the ones the window really runs with.
    void afterStart(const QVariantList& args) override { m_log.append({formsetName(), args, puserright, m_paused && m_paused()}); }

private:
    QList<Opened>& m_log;
    std::function<bool()> m_paused;
};

// Wires a form environment to a recording desktop, frame and registry. Forms run without a user:
// runModal does what a test needs and returns, so code that opens a window carries on in the same
// call.
class ScreensTest : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        // A skip in the base SetUp returns here instead of ending this function, so it has to be
        // asked for before the store is used.
        if (IsSkipped())
            return;
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        env->frame = &frame;
        clinic::registerScreens(registry);
        // Added after the real screens, these recorders take the place of the windows with the
        // same names. The two numbers are the menu position under which the rights of a window are
        // looked up.
        for (auto [name, pad, bar] : {std::tuple{"visias", 17, 5}, std::tuple{"prectmreg", 44, 1}, std::tuple{"ctmreghis", 17, 4},
                                      std::tuple{"ctmhis", 17, 5}, std::tuple{"pdayctmreg", 17, 7}})
            registry.add(QLatin1String(name),
                         [this, n = QString::fromLatin1(name)](framework::FormEnv& e) {
                             // The counter is looked up when the window starts, not when the
                             // recorder is registered, so a test can set it after SetUp.
                             return std::make_unique<Recorder>(e, n, opened, [this] { return counter && counter->paused(); });
                         },
                         framework::MenuPosition{pad, bar});
        // Opened windows are released at once; a registration form is kept for the test.
        env->runModal = [this](framework::StdForms& f) {
            // The real registration form is used here. Its rights are noted and the test's hook
            // works on it before it is released, while the click that opened it is still waiting.
            if (auto* r = qobject_cast<clinic::RegistrationForm*>(&f)) {
                registrationRights = r->puserright;
                if (onRegistration)
                    onRegistration(*r);
            }
            f.release();
        };
    }
    std::unique_ptr<clinic::CounterForm> openCounter()
    {
        // The registry hands out a base pointer, so ownership is moved to one of the concrete
        // type. The form is not started yet: tests set marks and rights first and then call start
        // themselves.
        auto made = registry.make(*env, "output4");
        std::unique_ptr<clinic::CounterForm> c(static_cast<clinic::CounterForm*>(made.release()));
        c->resize(1366, 768);
        return c;
    }
    QStringList shown(const clinic::CounterForm& c)
    {
        QStringList out;
        for (const auto& r : c.model()->rows())
            out.append(r.tradeno);
        return out;
    }
    // Stores n registrations for the working date from a separate process, as another station
    // would. A failed assertion in here returns from this helper alone; the calling test goes on
    // and fails at its own checks.
    void registerElsewhere(int n)
    {
        QStringList args;
        if (temp().config.engine == store::Engine::PostgreSQL)
            args = {"pg", temp().config.host, temp().config.database};
        else
            args = {"sqlite", temp().config.dataDir, "-"};
        QProcess p;
        p.start(VN_CLINIC_WORKER, args << QString::number(n) << g._xtoday.toString(Qt::ISODate));
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    // Switches to rights by user and grants everything at the menu positions used here. It
    // overwrites what was set for them, so a test must take single rights away after this call.
    void passwordsOn()
    {
        g.rightsMode = core::Globals::RightsMode::UserTable;
        for (auto [pad, bar] : {std::pair{17, 3}, std::pair{17, 4}, std::pair{17, 5}, std::pair{44, 1}, std::pair{17, 7}, std::pair{6, 1}})
            g.setUr(pad, bar, "1111111111");
    }

    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    // Declared after the desktop and the registry it points to, so it is destroyed before them.
    std::unique_ptr<framework::FormEnv> env;
    RecordingFrame frame;
    QList<Opened> opened;
    // Set by a test to its open counter and put back to null at the end, so that no recorder asks
    // a counter that is gone.
    clinic::CounterForm* counter = nullptr;
    QString registrationRights;
    // Runs inside the click that opens the registration form, so the locals a test captures by
    // reference must live until that click returns.
    std::function<void(clinic::RegistrationForm&)> onRegistration;
};

TEST_P(ScreensTest, CounterListsWhatAnotherStationRegistersAndKeepsItsRow)
{
    auto c = openCounter();
    counter = c.get();
    ASSERT_TRUE(c->start({17, 3}));
    // The timer is due every second, but the test calls tick itself and so does not depend on
    // elapsed time.
    EXPECT_EQ(c->timer()->interval(), 1000);
    EXPECT_TRUE(c->timer()->isActive());
    EXPECT_EQ(c->model()->rowCount(), 0);   // empty until the first tick
    registerElsewhere(3);
    c->tick();
    ASSERT_EQ(shown(*c), (QStringList{"R00001", "R00002", "R00003"}));
    // Puts the current row on R00003, which is the third row now and the second after R00001
    // leaves the list. The current row has to follow the registration, not the position.
    c->grid()->setCurrentIndex(c->model()->index(2, 1));
    // The first one is seen; two more arrive.
    run("UPDATE rg.ctmreg SET trmark = 1 WHERE tradeno = 'R00001'");
    registerElsewhere(2);
    c->tick();
    EXPECT_EQ(shown(*c), (QStringList{"R00002", "R00003", "R00004", "R00005"}));
    EXPECT_EQ(c->model()->rows().at(c->grid()->currentIndex().row()).tradeno, "R00003");
    c->showSeenBox()->setChecked(true);
    c->tick();
    EXPECT_EQ(shown(*c).size(), 5);
    // The worker registered for the working date, so another date must empty the list. Each filter
    // is then cleared before the next is tried, so that one filter at a time explains an empty
    // list.
    c->dateField()->setText(g.dateText(QDate(2026, 3, 3)));
    c->tick();
    EXPECT_EQ(shown(*c).size(), 0);
    c->dateField()->clear();
    c->doctorField()->setText("NONE");
    c->tick();
    EXPECT_EQ(shown(*c).size(), 0);
    c->doctorField()->clear();
    c->tick();
    ASSERT_EQ(shown(*c).size(), 5);

    // A tick opens the visit of its own registration, with the timer paused.
    const QModelIndex tickBox = c->model()->index(3, 0);
    // The number is read before the tick is set, because the rows may be read again once the
    // opened window closes.
    const QString mine = c->model()->rows().at(3).tradeno;
    ASSERT_TRUE(c->model()->setData(tickBox, Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].form, "visias");
    // Of the ten arguments, index 2 carries the patient and index 3 the registration. Both are
    // compared with the ticked row.
    ASSERT_EQ(opened[0].args.size(), 10);
    EXPECT_EQ(opened[0].args.at(3).toString(), mine);
    EXPECT_EQ(opened[0].args.at(2).toString(), c->model()->rows().at(3).ctmno);
    EXPECT_TRUE(opened[0].counterPaused);
    // The pause lasts only as long as the window is open, and the tick itself is taken back: the
    // box serves as a button and keeps no state.
    EXPECT_FALSE(c->paused());
    EXPECT_EQ(c->model()->rows().at(3).chkmk, 0);
    c->release();
    counter = nullptr;
}

TEST_P(ScreensTest, CounterTakesTheFrameAndPutsItBack)
{
    // Only "0" removes the title bar; 7 behaves like 1. Each round ends with the frame put back,
    // so the next one starts from the same state.
    for (const char* value : {"0", "1", "7"}) {
        frame.applied.clear();
        const framework::FrameState before = frame.state;
        g.setmark("5", core::m5_280_counterwin, value);
        auto c = openCounter();
        ASSERT_TRUE(c->start({17, 3}));
        // The whole change comes as a single state, and closing gives a second one equal to what
        // was read before the start.
        ASSERT_EQ(frame.applied.size(), 1);
        const framework::FrameState& taken = frame.applied[0];
        EXPECT_FALSE(taken.menuBar);
        EXPECT_FALSE(taken.closeBox);
        EXPECT_FALSE(taken.maximizeButton);
        EXPECT_FALSE(taken.mdiMode);
        EXPECT_EQ(taken.titleBar, QLatin1String(value) != u"0") << value;
        EXPECT_EQ(taken.size, QSize(1280, 768));   // 1366 x 768 within the available screen
        c->closeClick();
        ASSERT_EQ(frame.applied.size(), 2);
        EXPECT_EQ(frame.applied[1], before);
        EXPECT_TRUE(frame.state.closeBox);
    }
    // A start refused for want of the right changes nothing.
    passwordsOn();
    // The counter's own position loses all its rights after the others were granted, so the start
    // is refused.
    g.setUr(17, 3, "0000000000");
    frame.applied.clear();
    test::MessageScript messages;
    auto c = openCounter();
    EXPECT_FALSE(c->start({17, 3}));
    // The form is destroyed before the check, so that putting back a frame it never took would
    // show up too.
    c.reset();
    EXPECT_TRUE(frame.applied.isEmpty());
}

TEST_P(ScreensTest, WindowsOpenedFromTheCounterTakeTheirOwnRights)
{
    passwordsOn();
    // Visits, registrations and customers have separate positions. In these strings the second
    // character is the right to add.
    g.setUr(17, 5, "0000000000");   // no visits
    g.setUr(17, 4, "1011111111");   // registrations without adding
    g.setUr(6, 1, "1011111111");    // customers without adding
    auto c = openCounter();
    counter = c.get();
    ASSERT_TRUE(c->start({17, 3}));
    EXPECT_FALSE(c->button("cmdnewvisit")->isEnabled());
    EXPECT_FALSE(c->button("cmdvisitlist")->isEnabled());
    EXPECT_TRUE(c->button("cmdappoint")->isEnabled());
    EXPECT_FALSE(c->button("cmdquickadd")->isEnabled());
    // Starts as true so that false later proves that the hook ran and found the form not adding.
    bool added = true;
    onRegistration = [&](clinic::RegistrationForm& f) { added = f.pcondflag == 1; };
    c->registerClick();
    EXPECT_EQ(registrationRights, "1011111111");
    EXPECT_FALSE(added);   // opened with a patient, it still may not add
    c->appointmentClick();
    // One entry after two clicks, as the registration form is not a recorder and does not enter
    // this list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].rights, "1111111111");
    // Changed while the counter is open: the next click reads the rights again, so they are not
    // kept from the counter's start.
    g.setUr(44, 1, "1100000000");
    c->appointmentClick();
    EXPECT_EQ(opened[1].rights, "1100000000");
    c->release();

    // Passwords off: every right.
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    // The denied rights from above are still stored, but with passwords off they no longer count.
    // The hook is still in place and now sees the form adding.
    auto free = openCounter();
    counter = free.get();
    ASSERT_TRUE(free->start({17, 3}));
    EXPECT_TRUE(free->button("cmdnewvisit")->isEnabled());
    EXPECT_TRUE(free->button("cmdquickadd")->isEnabled());
    free->registerClick();
    EXPECT_EQ(registrationRights, "1111111111");
    EXPECT_TRUE(added);
    free->release();
    counter = nullptr;
}

TEST_P(ScreensTest, DoctorFilterStartsAtTheUserOnlyForADoctor)
{
    passwordsOn();
    addDoctor("DOC", "王");
    run("INSERT INTO st.sales (salesno, salesname, domark) VALUES ('CLERK', '櫃台', 0)");
    // Both users have a row in the sales file. The clerk's carries domark 0, so the filter stays
    // empty and the list is not limited to a name no registration has.
    for (auto [user, want] : {std::pair{"DOC", "DOC"}, std::pair{"CLERK", ""}}) {
        g._xnowuser = user;
        auto c = openCounter();
        ASSERT_TRUE(c->start({17, 3}));
        EXPECT_EQ(c->doctorField()->text(), want);
        c->release();
    }
}

TEST_P(ScreensTest, RegistrationFormOpenedByTheCounterSavesThroughTheBook)
{
    test::MessageScript messages;
    messages.answer(1);   // the refusal
    messages.answer(7);   // "continue?" No
    addPatient("P1", "林");
    // The whole entry is made in here, while registerClick is still waiting for the form to close.
    onRegistration = [&](clinic::RegistrationForm& f) {
        EXPECT_EQ(f.pcondflag, 1);
        EXPECT_EQ(f.field("ctmno")->text(), "P1");
        EXPECT_EQ(f.field("regdate")->text(), g.dateText(g._xtoday));
        EXPECT_EQ(f.display("ctmname")->text(), "林");
        EXPECT_EQ(f.field("tradeno")->text(), "R00001");   // the preview
        f.field("regprice")->setText("150");
        f.field("emprice")->setText("80");
        // Does what leaving a fee field does: the total is worked out again. The emergency fee of
        // 80 is left out, so 150 remains.
        f.feesLeft();
        EXPECT_EQ(f.field("amount")->text(), "150.0000");
        f.field("hrno")->setText("NOSLOT");
        // The refusal must leave the form adding with the typed values in place. Clearing the
        // unknown slot is then enough for the second save.
        EXPECT_FALSE(f.saveClick());
        EXPECT_EQ(f.pcondflag, 1);   // the entry stays
        EXPECT_EQ(f.field("hrno")->text(), "NOSLOT");
        f.field("hrno")->clear();
        EXPECT_TRUE(f.saveClick());
        EXPECT_EQ(f.pcondflag, 2);
        EXPECT_EQ(messages.shown().value(0), "S此資料不在檔內");
    };
    auto c = openCounter();
    counter = c.get();
    ASSERT_TRUE(c->start({17, 3}));
    c->showPanel({"P1"});
    c->registerClick();
    // The second save used the number and sequence of the refused one: still R00001 and 1.
    EXPECT_EQ(column("SELECT tradeno FROM rg.ctmreg"), QStringList{"R00001"});
    EXPECT_EQ(column("SELECT srno FROM rg.ctmreg"), QStringList{"1"});
    ASSERT_EQ(shown(*c), QStringList{"R00001"});   // read at once after the form closes
    c->release();
    counter = nullptr;
}

TEST_P(ScreensTest, RegistrationFormSavesAndDeletesThroughItsToolbar)
{
    test::MessageScript messages;
    g.setmark(QString(), core::m104_changelog, "1");
    // With this mark set the form does not ask whether to continue after a save, so no answer has
    // to be prepared for that question.
    g.setmark(QString(), framework::m113_nocontinue, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    g.setmark("5", core::m5_274_ctmregmode, "1");   // numbers typed
    addPatient("P1", "林");
    clinic::RegistrationForm form(*env);
    ASSERT_TRUE(form.start({17, 4}));
    ASSERT_NE(form.cmdmenu(), nullptr);
    ASSERT_NE(form.fpointer(), nullptr);
    // Changes are held for the current row until they are saved, which is what lets a refused
    // entry stay on the screen.
    EXPECT_EQ(form.registrations()->buffering(), store::Buffering::Row);
    // Starts a new entry and fills what a save needs in this mode, where the number is typed. A
    // failed assertion leaves the lambda, not the test.
    auto enter = [&](const char* number) {
        ASSERT_TRUE(form.newClick());
        form.field("tradeno")->setText(number);
        form.field("ctmno")->setText("P1");
        form.field("regdate")->setText(g.dateText(g._xtoday));
        form.field("regprice")->setText("100");
    };
    enter("R7");
    EXPECT_TRUE(form.saveClick());
    EXPECT_EQ(form.pcondflag, 2);
    EXPECT_EQ(column("SELECT tradeno FROM rg.ctmreg WHERE srno = 1 AND amount = 100"), QStringList{"R7"});

    // Another station stores the typed number after the form's first check:
    // the check under the lock refuses it and the entry stays.
    enter("R8");
    // A copy of the form's own check is kept, so the replacement can run it first and the original
    // can be put back afterwards.
    auto firstCheck = form.cmdmenu()->beforeSave;
    form.cmdmenu()->beforeSave = [&] {
        const bool ok = firstCheck();
        run("INSERT INTO rg.ctmreg (tradeno, ctmno) VALUES ('R8', 'P9')");
        return ok;
    };
    EXPECT_FALSE(form.saveClick());
    form.cmdmenu()->beforeSave = firstCheck;
    EXPECT_EQ(form.pcondflag, 1);
    EXPECT_EQ(form.field("tradeno")->text(), "R8");
    // The typed 100 comes back with four decimals, still in the entry after the refusal.
    EXPECT_EQ(form.field("regprice")->text(), "100.0000");
    EXPECT_TRUE(messages.shown().last().contains("此編號已存在檔內")) << messages.shown().last().toStdString();
    // The one R8 is the row of the other station, so the refused save added none.
    EXPECT_EQ(count("rg.ctmreg", "tradeno = 'R8'"), 1);
    form.field("tradeno")->setText("R9");
    EXPECT_TRUE(form.saveClick());
    EXPECT_EQ(count("rg.ctmreg", "tradeno = 'R9' AND ctmno = 'P1'"), 1);

    // Deleting one a visit names is refused naming the visit; another goes.
    run("INSERT INTO rg.visias (tradeno, rtradeno) VALUES ('V1', 'R9')");
    ASSERT_TRUE(form.move(2));
    // The entry is checked after each move, so the delete that follows is sure to act on the
    // intended registration.
    EXPECT_EQ(form.entry().tradeno, "R9");
    EXPECT_FALSE(form.delClick());
    EXPECT_TRUE(messages.shown().last().contains("V1")) << messages.shown().last().toStdString();
    ASSERT_TRUE(form.move(0));
    EXPECT_EQ(form.entry().tradeno, "R7");
    messages.answer(6);   // "是否確定刪除?" Yes
    EXPECT_TRUE(form.delClick());
    EXPECT_EQ(count("rg.ctmreg", "tradeno = 'R7'"), 0);
    QStringList logged;
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    // Rows with the command Form1 are left out, since the test is about saves and deletes. R8 is
    // missing from the result because a refused save writes no entry.
    for (const QStringList& r : *rows)
        if (r.at(4) != u"Form1")
            logged.append(r.at(2) + u' ' + r.at(4));
    EXPECT_EQ(logged, (QStringList{"R7 新增存檔", "R9 新增存檔", "R7 刪除"}));
}

TEST_P(ScreensTest, RegistrationFormSavesWhatIsTypedThroughTheBook)
{
    test::MessageScript messages;
    g.setmark(QString(), framework::m113_nocontinue, "1");
    addPatient("P1", "林");
    clinic::RegistrationForm form(*env);
    ASSERT_TRUE(form.start({17, 4}));
    // Typed key by key into the field, as a user types.
    auto type = [](QLineEdit* edit, const QString& text) {
        // Selecting everything first lets the first key replace the old text. The events carry the
        // character as text with key code 0, which is enough for a line edit to insert it.
        edit->setFocus();
        edit->selectAll();
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit, &press);
        }
    };
    ASSERT_TRUE(form.newClick());
    const QString preview = form.field("tradeno")->text();
    ASSERT_FALSE(preview.isEmpty());
    type(form.field("ctmno"), "P1");
    form.field("regdate")->setText(g.dateText(g._xtoday));
    type(form.field("regprice"), "12x");
    // An amount that is no number: told at once, nothing taken, the typing kept.
    EXPECT_FALSE(form.saveClick());
    EXPECT_EQ(messages.shown().value(messages.shown().size() - 1), "S金額輸入錯誤,請重新輸入");
    EXPECT_EQ(form.pcondflag, 1);
    EXPECT_EQ(form.field("regprice")->text(), "12x");
    EXPECT_EQ(count("rg.ctmreg"), 0);
    // A fresh preview equal to the first shows that the refused save took no number from the
    // counter.
    auto next = form.book().previewNumber();
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, preview);
    type(form.field("regprice"), "120");
    EXPECT_TRUE(form.saveClick());
    EXPECT_EQ(form.pcondflag, 2);
    // Amounts may read differently as text on the two engines, with or without decimals. Casting
    // through an integer first gives 120 on both.
    EXPECT_EQ(column("SELECT tradeno || '/' || CAST(CAST(amount AS INTEGER) AS TEXT) || '/' || ctmno FROM rg.ctmreg"),
              QStringList{preview + "/120/P1"});
    // The screen shows the stored row: its number, sequence and identity.
    EXPECT_EQ(form.entry().tradeno, preview);
    EXPECT_EQ(form.field("srno")->text(), "1");
    EXPECT_NE(form.entry().rowid, -1);
    EXPECT_EQ(form.field("amount")->text(), "120.0000");
}

TEST_P(ScreensTest, CodeFieldsOpenTheirLookupWindowsOnF2OnlyWhileTakingInput)
{
    test::MessageScript messages;
    messages.answer(7);   // "continue?" No
    addDoctor("D1", "王大夫");
    addSlot("AM", "09:00", "12:00");
    addPatient("P1", "林");
    // The lookup windows stand in as recorders, named as the form opens them.
    for (const char* name : {"seekctmreg", "seekctm", "seeksales1", "seekrgtime"})
        registry.add(QLatin1String(name), [this, n = QString::fromLatin1(name)](framework::FormEnv& e) {
            // No counter takes part here, so the recorder gets an empty callback.
            return std::make_unique<Recorder>(e, n, opened, std::function<bool()>{});
        });
    QStringList windows;
    QString answer;
    // Replaces the fixture's version: the window's name is noted and the prepared answer is set as
    // if the user had picked it.
    env->runModal = [&](framework::StdForms& f) {
        windows.append(f.formsetName());
        f.pkeyvalue = answer;
        f.release();
    };
    clinic::RegistrationForm form(*env);
    ASSERT_TRUE(form.start({17, 4}));
    auto press = [&](const char* field) {
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(form.field(field), &f2);
    };
    press("ctmno");   // browsing: nothing opens
    EXPECT_TRUE(windows.isEmpty());
    ASSERT_TRUE(form.newClick());
    struct Case { const char* field; const char* window; const char* answer; const char* shown; };
    // The order matters. The second case puts D1 into the doctor field, and the last answers
    // NOSHOW for that field, which stands for a cancelled window and must leave D1 there. A slot
    // answered as am is shown as AM.
    for (const Case& c : {Case{"ctmno", "seekctm", "P1", "P1"}, Case{"salesno", "seeksales1", "D1", "D1"},
                          Case{"hrno", "seekrgtime", "am", "AM"}, Case{"salesno", "seeksales1", "NOSHOW", "D1"}}) {
        SCOPED_TRACE(c.field);
        windows.clear();
        answer = QLatin1String(c.answer);
        press(c.field);
        EXPECT_EQ(windows, QStringList{QLatin1String(c.window)});
        EXPECT_EQ(form.field(c.field)->text(), QLatin1String(c.shown));
    }
    // Taking over a code also fills the text beside it: the patient's name, the doctor's name and
    // the slot's times.
    EXPECT_EQ(form.display("ctmname")->text(), "林");
    EXPECT_EQ(form.display("salesname")->text(), "王大夫");
    EXPECT_EQ(form.display("regtime")->text().isEmpty(), false);
    // The serial number is given, not typed: its field opens nothing.
    windows.clear();
    press("tradeno");
    EXPECT_TRUE(windows.isEmpty());
    // A double-click is the same as F2.
    answer = "P1";
    // Sent straight to the field, so no shown window or real pointer is needed.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.field("ctmno"), &dbl);
    EXPECT_EQ(windows, QStringList{"seekctm"});
    form.abortClick();
}

TEST_P(ScreensTest, SlotGridSavesUpperCaseCodesAndRefusesDuplicates)
{
    test::MessageScript messages;
    auto made = registry.make(*env, "rgtime");
    // The registry's pointer keeps ownership; this one only gives access to the concrete form's
    // members.
    auto* form = static_cast<clinic::RgtimeForm*>(made.get());
    ASSERT_TRUE(form->start({17, 2}));
    ASSERT_TRUE(form->cmdmenu()->editClick());
    form->grid()->scmdbtn1()->click();   // a new row
    store::Cursor* c = form->table();
    ASSERT_EQ(c->reccount(), 1);
    ASSERT_TRUE(c->setValue("hrno", "am"));
    // The copy has the same code, so the save is refused. The form stays in editing, which is
    // state 3, and the rows can still be corrected.
    form->grid()->scmdbtn3()->click();   // its copy
    EXPECT_FALSE(form->cmdmenu()->saveClick());
    EXPECT_EQ(form->pcondflag, 3);
    // Deletes the current row, which is the copy just made. One row is left, and its code is
    // stored in upper case.
    form->grid()->scmdbtn2()->click();   // the copy deleted
    ASSERT_TRUE(form->cmdmenu()->saveClick());
    EXPECT_EQ(column("SELECT hrno FROM rg.rgtime"), QStringList{"AM"});
}

TEST_P(ScreensTest, AppointmentConfirmOpensTheRegistrationForThatRow)
{
    test::MessageScript messages;
    addDoctor("D1", "王");
    addSlot("AM", "09:00", "12:00");
    run("INSERT INTO rg.ctmreg (tradeno, regdate, salesno, hrno) VALUES ('X1', :d, 'D1', 'AM')", {{"d", g._xtoday.toString(Qt::ISODate)}});
    clinic::AppointmentForm f(*env);
    ASSERT_TRUE(f.start({2, 2, "P7"}));
    EXPECT_EQ(f.pctmno, "P7");
    // Without a first date the query is refused with a message before any rows are built.
    f.fromField()->clear();
    EXPECT_FALSE(f.queryClick());
    EXPECT_EQ(messages.shown().value(0), "S 請輸入預約日期");
    f.fromField()->setText(g.dateText(g._xtoday));
    f.toField()->setText(g.dateText(g._xtoday.addDays(1)));
    ASSERT_TRUE(f.queryClick());
    // One bookable doctor and one slot over two days, today and tomorrow, give two rows.
    ASSERT_EQ(f.rows().size(), 2);
    // The checks sit inside the hook, so without this flag the test would pass even if no form
    // were opened.
    bool seen = false;
    onRegistration = [&](clinic::RegistrationForm& r) {
        seen = true;
        EXPECT_EQ(r.pcondflag, 1);
        EXPECT_EQ(r.field("ctmno")->text(), "P7");
        EXPECT_EQ(r.field("salesno")->text(), "D1");
        EXPECT_EQ(r.field("hrno")->text(), "AM");
        // The form looks the slot up by its code and shows its start and end joined. No row was
        // chosen, so the confirm acts on the first one, today's.
        EXPECT_EQ(r.display("regtime")->text(), "09:00~12:00");
        EXPECT_EQ(r.field("regdate")->text(), g.dateText(g._xtoday));
    };
    f.confirmClick();
    EXPECT_TRUE(seen);
    // Confirming also closes the appointment window.
    EXPECT_TRUE(f.isReleased());
}

TEST_P(ScreensTest, HistoryWindowsShowTheirHeadingsOverTheirCaptions)
{
    // The real windows, not the recorders the fixture puts in their place.
    framework::ScreenRegistry own;
    clinic::registerScreens(own);
    addDoctor("D1", "王大夫");
    run("INSERT INTO rg.ctmreg (tradeno, ctmno, regdate, salesno) VALUES ('R1', 'C001', :d, 'D1')", {{"d", g._xtoday.toString(Qt::ISODate)}});
    // The caption and the heading of the first window differ in one character, so the two are
    // compared separately.
    struct Case { const char* form; const char* caption; const char* heading; };
    for (const Case& c : {Case{"ctmreghis", "預約紀錄查詢", "預約記錄查詢"}, {"ctmhis", "歷史看診紀錄", "歷史看診紀錄"}}) {
        SCOPED_TRACE(c.form);
        auto made = own.make(*env, QLatin1String(c.form), {QStringLiteral("C001")});
        auto* list = dynamic_cast<clinic::ListPickerForm*>(made.get());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.caption));
        ASSERT_NE(list->heading(), nullptr);
        EXPECT_EQ(list->heading()->text(), QString::fromUtf8(c.heading));
        list->resize(1366, 768);
        // The layout is settled only after the window is shown and its events are processed.
        // Before that the positions compared below would mean nothing.
        list->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(list->heading()->isVisible());
        EXPECT_LT(list->heading()->geometry().bottom(), list->grid()->geometry().top());
        // A picture is written only when the variable names a folder; an ordinary run leaves no
        // files.
        if (const QString dir = qEnvironmentVariable("VN_SHOTS"); !dir.isEmpty())
            list->grab().save(dir + "/" + QLatin1String(c.form) + ".png");
        list->release();
    }
}

VN_INSTANTIATE_ENGINES(ScreensTest);

// The date picker over a store of its own, the working date 2 March 2026.
struct CalendarPicker : ::testing::Test {
    CalendarPicker()
    {
        test::clinicSettings(g);
        g._xtoday = QDate(2026, 3, 2);
    }
    core::Globals g;
    test::RecordingDesktop desktop;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    // Declared last because it refers to the settings, the store and the desktop above, which must
    // exist before it and outlive it.
    framework::FormEnv env{g, *temp.store, desktop};
};

// The year list as the date picker opens it: its heading, the four page
// buttons clicked as a user clicks them, then OK on the row they reached.
TEST_F(CalendarPicker, TheYearListPagesThroughTheYears)
{
    QStringList seen;
    // Runs while yearClick waits for the list, so all paging is done before that call returns.
    env.runModal = [&](framework::StdForms& f) {
        auto* list = dynamic_cast<clinic::ListPickerForm*>(&f);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), "年份選擇視窗");
        ASSERT_NE(list->heading(), nullptr);
        EXPECT_EQ(list->heading()->text(), "年份選擇視窗");
        list->resize(1366, 768);
        list->show();
        QCoreApplication::processEvents();
        if (const QString dir = qEnvironmentVariable("VN_SHOTS"); !dir.isEmpty())
            list->grab().save(dir + "/lookyear.png");
        auto year = [&] { return list->grid()->model()->index(list->currentRow(), 0).data().toString(); };
        // Finds a button by its caption and clicks it with the mouse. A missing caption is
        // reported as a failure, since skipping the click would make later rows wrong for no
        // visible reason.
        auto click = [&](const char* caption) {
            for (QPushButton* b : list->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8(caption)) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no button " << caption;
        };
        seen << year();   // the shown year is the current row at the start
        click("最前");
        seen << year();
        click("下頁");
        // The list stands on row 0 after the jump to the top, so the row reached now equals the
        // length of a page. The next page must land on twice that.
        const int page = list->currentRow();
        EXPECT_GT(page, 1);   // a page is more than one row
        EXPECT_TRUE(list->grid()->hasFocus());
        click("下頁");
        EXPECT_EQ(list->currentRow(), 2 * page);
        click("上頁");
        EXPECT_EQ(list->currentRow(), page);
        // The first of these two clicks goes back to row 0, and the second finds no room and stays
        // there.
        click("上頁");
        click("上頁");   // no further than the first year
        seen << year();
        click("最後");
        seen << year();
        click("下頁");   // no further than the last year
        seen << year();
        click("上頁");
        seen << year();
        QTest::mouseClick(list->okButton(), Qt::LeftButton);
    };
    clinic::CalendarForm f(env);
    ASSERT_TRUE(f.start({QDate(2024, 2, 10)}));
    f.yearClick();
    // The list ends a hundred years after the computer's own date, not after the working date of
    // the settings.
    const int lastYear = QDate::currentDate().year() + 100;
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen.mid(0, 5), (QStringList{"2024", "1900", "1900", QString::number(lastYear), QString::number(lastYear)}));
    // How far one page goes back depends on the height of the list, so the test asks only for an
    // earlier year and then for the same year in the calendar.
    EXPECT_LT(seen[5].toInt(), lastYear);
    EXPECT_EQ(f.grid()->shownYear(), seen[5].toInt());
}

TEST_F(CalendarPicker, PicksConfirmsAndCancels)
{
    clinic::CalendarForm f(env);
    ASSERT_TRUE(f.start({QDate(2024, 2, 10)}));
    // Cells count from 1 with Sunday first. 1 February 2024 was a Thursday and stands in cell 5,
    // so cell 34 would be 30 February and is empty.
    EXPECT_EQ(f.cell(5)->text(), "1");
    EXPECT_EQ(f.cell(34)->text(), "");
    // Cell 16 is 16 - 4 = 12, so the 12th is picked. Paging on and changing the year afterwards
    // move only the view, and the confirm still answers 12 February 2024.
    f.clickCell(16);
    f.step(1);
    // Takes the place of the year list: it gets the years and the current row and answers ten
    // years earlier, 2014.
    f.pickYear = [](const QList<int>& years, int row) { return years.at(row) - 10; };
    f.yearClick();
    EXPECT_EQ(f.grid()->shownYear(), 2014);
    f.confirm();
    EXPECT_EQ(f.unloadValue().toDate(), QDate(2024, 2, 12));
    clinic::CalendarForm c(env);
    ASSERT_TRUE(c.start({QDate()}));
    // A day is picked first, so the invalid date at the end shows that cancelling drops it.
    c.clickCell(20);
    c.cancel();
    EXPECT_FALSE(c.unloadValue().toDate().isValid());
}

} // namespace

namespace {

// With VN_SHOTS naming a folder, the screens are drawn there at 1366 x 768.
class ShotsTest : public ScreensTest {};

TEST_P(ShotsTest, DrawsTheScreens)
{
    const QString dir = qEnvironmentVariable("VN_SHOTS");
    // Pictures are drawn for one engine only, as both would write the same file names.
    if (dir.isEmpty() || engine() != store::Engine::SQLite)
        GTEST_SKIP() << "VN_SHOTS not set";
    // The form pictures are copied into the home folder before the first screen is made.
    QDir(g.home).mkpath("jpg");
    for (const QString& f : QDir(core::resourceDir() + "/jpg").entryList({"*.png"}))
        QFile::copy(core::resourceDir() + "/jpg/" + f, g.home + "/jpg/" + f);
    addDoctor("D1", "王大夫");
    addSlot("AM", "09:00", "12:00");
    addPatient("C00001", "林小明", "1990-05-06", 1);
    addPatient("C00002", "陳美麗", "1985-01-02", 2);
    clinic::RegistrationBook book(store(), g);
    // C00003 is registered without a patient record, so the list also shows an entry without one.
    // The character at index 5 is the last digit, which sets firstmk for C00001 alone.
    for (const char* p : {"C00001", "C00002", "C00003"}) {
        auto r = registration(p, g._xtoday, "D1", "AM");
        r.regtype = "健保";
        r.firstmk = p[5] == '1';
        ASSERT_TRUE(book.save(r, true));
    }
    auto c = openCounter();
    ASSERT_TRUE(c->start({17, 3}));
    c->showPanel({"C00001", "林小明", QDate(1990, 5, 6), 1, "A123456789", "02-2345678", "0912345678", "台北市", "盤尼西林", "A"});
    // The list stays empty until the first tick, so the picture is taken after one.
    c->tick();
    c->grab().save(dir + "/output4.png");
    c->release();
    auto made = registry.make(*env, "ctmreg");
    made->resize(1366, 768);
    ASSERT_TRUE(made->start({17, 4}));
    made->grab().save(dir + "/ctmreg.png");
    made->release();
    auto slots = registry.make(*env, "rgtime");
    slots->resize(1366, 768);
    ASSERT_TRUE(slots->start({17, 2}));
    slots->grab().save(dir + "/rgtime.png");
    slots->release();
    for (const char* name : {"seekrgtime", "looktstimebrs"}) {
        auto w = registry.make(*env, name);
        ASSERT_TRUE(w->start({QString(), 0, 0}));
        w->grab().save(dir + u'/' + QLatin1String(name) + ".png");
        w->release();
    }
    auto cal = registry.make(*env, "calendar");
    ASSERT_TRUE(cal->start({QDate(2026, 3, 10)}));
    // This window is not given a size like the others, so it is fitted to its contents before it
    // is drawn.
    cal->adjustSize();
    cal->grab().save(dir + "/calendar.png");
    cal->release();
}

VN_INSTANTIATE_ENGINES(ShotsTest);

} // namespace

namespace {

// Shares the fixture but is a suite of its own: the tests of the base are not run again, and it
// needs the engine line at the end of this block.
class PickerTest : public ScreensTest {};

TEST_P(PickerTest, DoctorPickersListTheirDoctorsAndAnswerOnCancel)
{
    addDoctor("D1", "王");
    // One doctor who can be booked, one who cannot, and a clerk who is no doctor: together they
    // tell the three pickers apart.
    addDoctor("D2", "李", 0);   // not bookable
    run("INSERT INTO st.sales (salesno, salesname, domark) VALUES ('S1', '櫃台', 0)");
    QList<QStringList> listed;
    env->runModal = [&](framework::StdForms& f) {
        auto* p = static_cast<framework::PickerForm*>(&f);
        QStringList keys;
        store::Cursor* c = p->list();
        // Cursor rows count from 1. The keys are noted before the cancel, while the picker's list
        // is still open.
        for (int i = 1; i <= c->reccount(); ++i) {
            (void)c->go(i);
            keys.append(c->value("salesno").toString());
        }
        listed.append(keys);
        p->showgrid()->cancel();
    };
    // A preset of blanks narrows nothing. On cancel this picker answers NOSHOW, while the other
    // two answer an empty text.
    EXPECT_EQ(registry.openModal(*env, "seeksales1", {QString(10, u' '), 0, 0}).toString(), "NOSHOW");
    EXPECT_EQ(registry.openModal(*env, "seeksales2", {"D2", 0, 0}).toString(), "");
    EXPECT_EQ(registry.openModal(*env, "seeksales3", {QString(20, u' '), 0, 0}).toString(), "");
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(listed[0], (QStringList{"D1", "D2"}));
    EXPECT_EQ(listed[1], QStringList{"D2"});
    // The third picker leaves out the doctor who is not bookable, whom the first one lists.
    EXPECT_EQ(listed[2], QStringList{"D1"});
}

TEST_P(PickerTest, RegistrationListsArePickedOnTheShowGridFromOneQuery)
{
    addDoctor("D1", "王");
    addDoctor("D2", "李");
    addSlot("AM", "09:00", "12:00");
    addSlot("PM", "13:00", "17:00");
    clinic::RegistrationBook book(store(), g);
    // Three registrations for the same day, doctor and slot. They hold two different values of
    // idtype and 2 + 1 + 3 people, split by firstmk.
    for (auto [idtype, firstmk, people] : {std::tuple{"健保", 1, 2}, std::tuple{"自費", 0, 1}, std::tuple{"健保", 0, 3}}) {
        auto r = registration("P1", g._xtoday, "D1", "AM");
        r.idtype = idtype;
        r.firstmk = firstmk;
        r.regpeople = people;
        ASSERT_TRUE(book.save(r, true));
    }
    QList<QStringList> listed;
    // The row to pick, counted from 0; a negative value cancels the window.
    int pickRow = 0;
    env->runModal = [&](framework::StdForms& f) {
        auto* p = qobject_cast<framework::PickerForm*>(&f);
        ASSERT_NE(p, nullptr);
        store::Cursor* c = p->list();
        QStringList rows;
        for (int i = 1; i <= c->reccount(); ++i) {
            (void)c->go(i);
            QStringList cells;
            // The cells are read through the picker's own columns, so the text compared is made of
            // what the user sees, in that order.
            for (const framework::PickerColumn& col : p->columns())
                cells.append(c->value(col.field).toString().trimmed());
            rows.append(cells.join(u'/'));
        }
        listed.append(rows);
        if (pickRow < 0)
            p->showgrid()->cancel();
        else
            p->showgrid()->pick(pickRow);
    };
    clinic::RegistrationForm form(*env);
    ASSERT_TRUE(form.start({17, 4}));
    ASSERT_TRUE(form.newClick());
    pickRow = 1;
    form.usedValuesClick("idtype");
    // Row 1 is the second line noted, and its text must have reached the field.
    EXPECT_EQ(form.field("idtype")->text(), listed.last().value(1));
    EXPECT_EQ(listed.last().size(), 2);   // each value once
    pickRow = -1;
    form.field("idtype")->setText("留著");
    form.usedValuesClick("idtype");
    EXPECT_EQ(form.field("idtype")->text(), "留著");   // cancelled: unchanged
    // The slots with the bookable doctors and the people booked that day.
    form.field("regdate")->setText(g.dateText(g._xtoday));
    // The third line is PM with D1, so the slot field must show PM afterwards.
    pickRow = 2;
    form.slotClick();
    // Two slots with two doctors give four lines, also where nobody is booked. The last two cells
    // split the people by firstmk: 2 where it is set, 1 + 3 = 4 where it is not.
    EXPECT_EQ(listed.last(), (QStringList{"AM/D1/王/09:00~12:00/0/2/4", "AM/D2/李/09:00~12:00/0/0/0", "PM/D1/王/13:00~17:00/0/0/0",
                                          "PM/D2/李/13:00~17:00/0/0/0"}));
    EXPECT_EQ(form.field("hrno")->text(), "PM");
    form.abortClick();
}

TEST_P(PickerTest, SlotPickerListsEverySlotByStartWithAnEmptyCountColumn)
{
    // The later slot is stored first, so the order seen below must come from the start time.
    addSlot("PM", "13:00", "17:00");
    addSlot("AM", "08:30", "12:00");
    QStringList headers, rows;
    env->runModal = [&](framework::StdForms& f) {
        auto* p = static_cast<framework::PickerForm*>(&f);
        QTableView* grid = p->showgrid()->grid1();
        auto* header = grid->horizontalHeader();
        // Goes through the columns from left to right as displayed and skips hidden ones, because
        // the model may hold them in another order.
        for (int v = 0; v < header->count(); ++v)
            if (!grid->isColumnHidden(header->logicalIndex(v)))
                headers.append(grid->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString());
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int v = 0; v < header->count(); ++v)
                if (!grid->isColumnHidden(header->logicalIndex(v)))
                    cells.append(grid->model()->index(r, header->logicalIndex(v)).data().toString().trimmed());
            rows.append(cells.join(u'|'));
        }
        p->showgrid()->pick(1);
    };
    // The preset PM does not narrow the list: both slots are shown, and PM is the answer because
    // row 1 was picked.
    EXPECT_EQ(registry.openModal(*env, "seekrgtime", {"PM", 0, 0}).toString().trimmed(), "PM");
    EXPECT_EQ(headers, (QStringList{"時段代號", "時間(起)", "時間(迄)", "說明", "筆數"}));
    EXPECT_EQ(rows, (QStringList{"AM|08:30|12:00||", "PM|13:00|17:00||"}));
}

// The clinic's pickers carry the titles their users know them by.
TEST_P(PickerTest, PickersShowTheirTitles)
{
    struct Case {
        const char* picker;
        const char* title;
    } cases[] = {{"seekctmreg", "掛號單查詢視窗"}, {"seekrgtime", "時段選擇視窗"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picker);
        // The two names are not among those the fixture replaces, so the real pickers are made
        // here.
        auto made = registry.make(*env, QLatin1String(c.picker));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->windowTitle(), QString::fromUtf8(c.title));
    }
}

VN_INSTANTIATE_ENGINES(PickerTest);

} // namespace

#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"

namespace {

class FindingTest : public ScreensTest {};

TEST_P(FindingTest, RegistrationsAreFoundByNumberOrByDateAndPatient)
{
    addPatient("C001", "林小明");
    // R3 goes in before R1 to show that the result is sorted, and R1 names a patient who is not on
    // file.
    run("INSERT INTO rg.ctmreg (tradeno, ctmno, regdate, salesno, cmtype) VALUES ('R3', 'C001', '2026-03-02', 'D1', '內科'),"
        " ('R1', 'GONE', '2026-03-02', 'D1', '皮膚科'), ('R2', 'C001', '2026-03-09', 'D1', '外科')");
    const trade::DocumentQueryKind* kind = trade::documentQueryKind("ctmregsfmt");
    ASSERT_NE(kind, nullptr);
    trade::DocumentQuery q;
    // From 1 to 5 March takes in R1 and R3 and leaves out R2, which is dated the 9th.
    q.from = QDate(2026, 3, 1);
    q.to = QDate(2026, 3, 5);
    auto rows = trade::queryDocuments(store(), *kind, q);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).number, "R1");   // by number; a patient not on file is kept
    EXPECT_EQ(rows->at(0).partyName, "");
    EXPECT_EQ(rows->at(1).partyName, "林小明");
    // With the patient given and the range widened to the end of March, R2 comes in and R1 drops
    // out: again two rows, but other ones.
    q.party = "C001";
    q.to = QDate(2026, 3, 31);
    rows = trade::queryDocuments(store(), *kind, q);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);
    q.from = QDate(2027, 1, 1);
    q.to = QDate(2027, 1, 2);
    // The plain query returns rows; this call also turns an empty result into the message for the
    // user.
    auto none = trade::answerDocumentQuery(store(), g, *kind, q);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->message, "S 查無資料");

    // The registration form's search moves to what the query window answers.
    test::MessageScript messages;
    // Types a number into the query window and confirms it, which ends that window. Others are
    // simply released.
    env->runModal = [](framework::StdForms& f) {
        if (auto* w = qobject_cast<trade::DocumentQueryForm*>(&f)) {
            w->numberEdit()->setText("R2");
            w->ok();
            return;
        }
        f.release();
    };
    clinic::RegistrationForm form(*env);
    ASSERT_TRUE(form.start({17, 4}));
    // The form opens on the lowest number, so reaching R2 below is the work of the search.
    EXPECT_EQ(form.entry().tradeno, "R1");
    form.seaClick();
    EXPECT_EQ(form.entry().tradeno, "R2");
    // The browse list of every registration, in number order at first;
    // its sort box offers every column.
    QStringList listed, sorts;
    QStringList byDepartment;
    // From here on the browse list is the window that opens. All that is noted about it has to be
    // read in here, before it closes.
    env->runModal = [&](framework::StdForms& f) {
        auto* b = qobject_cast<framework::BrowseList*>(&f);
        ASSERT_NE(b, nullptr);
        for (int i = 0; i < b->sortBox()->count(); ++i)
            sorts.append(b->sortBox()->itemText(i));
        // By department, then back to numbers.
        b->sortBox()->setCurrentIndex(5);
        // Entry 5 of the sort box, counted from 0, is the department. Cursor rows start at 1,
        // hence r + 1.
        for (int r = 0; r < b->list()->reccount(); ++r) {
            (void)b->list()->go(r + 1);
            byDepartment.append(b->list()->value("tradeno").toString());
        }
        b->sortBox()->setCurrentIndex(0);
        for (int r = 0; r < b->list()->reccount(); ++r) {
            (void)b->list()->go(r + 1);
            listed.append(b->list()->value("tradeno").toString());
        }
        // Rows are counted from 0 here, so this picks the third one, R3, after the order is back
        // to numbers.
        b->pickRow(2, 0);
    };
    form.browseClick();
    EXPECT_EQ(listed, (QStringList{"R1", "R2", "R3"}));
    EXPECT_EQ(sorts.join(u','), QString::fromUtf8("掛號單號,建檔日期,掛號日期,病歷編號,姓名,科別,醫師代號,醫師名稱"));
    EXPECT_EQ(byDepartment, (QStringList{"R3", "R2", "R1"}));   // 內科, 外科, 皮膚科 in code order
    EXPECT_EQ(form.entry().tradeno, "R3");
    // The visit record's preset number.
    trade::DocumentQueryForm preset(*env, *kind, "看診掛號查詢", "lookctmreg");
    // The argument of the start only fills the number field; nothing has been searched for yet.
    ASSERT_TRUE(preset.start({QStringLiteral("R3")}));
    EXPECT_EQ(preset.numberEdit()->text(), "R3");
}

VN_INSTANTIATE_ENGINES(FindingTest);

} // namespace
