// The add-on settings: the table against the strings it owns, the save,
// the SMS balance query against a local HTTP server, the point formulas.
#include "core/changelog.h"
#include "core/httpsget.h"
#include "core/mail.h"
#include "core/settingsfile.h"
#include "framework/controls.h"
#include "framework/formenv.h"
#include "reporting/adjust.h"
#include "reporting/exportscript.h"
#include "settings/addonsettings.h"
#include "settings/advmark.h"
#include "settings/setstmark.h"
#include "store/tabledef.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <QGridLayout>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vn;
using namespace vn::settings;

namespace {

// Checks the add-on settings from their position table up to the screen that edits them. SetUp
// gives each test a temporary home, padded mark strings, a change log and the loaded table, and
// the tests work on that one set of globals. The save tests load the values, alter a few, save
// them and read the strings back by position. The screen tests start an AdvMark over a FormEnv and
// judge it by the messages recorded in msgs, by its widgets and by what the globals hold
// afterwards. The formula tests write small scripts under the home's scripts directory and run or
// edit them there.
class Addons : public ::testing::Test {
protected:
    // Test mode comes before the removal, so a path built on QStandardPaths points at the test
    // locations and not at the user's own files. The secret's path takes no globals, hence it does
    // not follow the temporary home and has to be cleared by hand.
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QFile::remove(core::mailSecretPath());
        auto t = formTable(QStringLiteral("advmark"));
        ASSERT_TRUE(t.isOk()) << t.status().message().toStdString();
        table = t.value();
        // The home goes in before the log is created, because the settings and change log paths
        // are worked out from these globals.
        g.home = home.path();
        g.padMarks();
        g.setmark(QString(), 104, QStringLiteral("1"));
        ASSERT_TRUE(core::crtvnlog(g));
        QDir(home.path()).mkpath(QStringLiteral("scripts"));
    }
    // Opening for writing truncates, so a second script of the same name replaces the first; the
    // loop over set_cutpoint relies on that. A failed open ends only this helper, not the test
    // that called it.
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(QDir(home.path()).filePath(QStringLiteral("scripts/") + name + QLatin1String(reporting::kScriptExtension)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // A file that cannot be opened reads as empty, the same as one with no content.
    QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    core::Globals g;
    PositionTable table;
    test::MessageScript msgs;
};

} // namespace

// Counts how many rows claim each single position, then compares the whole map. A gap shows as a
// missing key, an overlap as a count of 2 and a stray position as an extra key.
TEST_F(Addons, TheTableOwnsString4Positions1To2AndString5Positions1To295EachOnce)
{
    QMap<QString, int> owners;
    int pages = 0, counters = 0;
    for (const PositionRow& r : table) {
        pages += r.kind == Kind::Page;
        counters += r.kind == Kind::Counter;
        // A row at position 53 of string 5 with width 20 adds one to each key from 5:53 to 5:72.
        // Rows that are no position fail the condition at once and add nothing.
        for (int i = 0; r.isPosition() && i < r.width; ++i)
            ++owners[r.string + u':' + QString::number(r.pos + i)];
    }
    QMap<QString, int> want;
    want[QStringLiteral("4:1")] = want[QStringLiteral("4:2")] = 1;
    for (int p = 1; p <= 295; ++p)
        want[QStringLiteral("5:%1").arg(p)] = 1;
    EXPECT_EQ(owners, want);
    EXPECT_EQ(pages, 24);
    EXPECT_EQ(counters, 9);
}

// Fills both strings with recognisable letters, saves three changed values and checks what moved,
// what stayed and where the password went.
TEST_F(Addons, ASaveRewritesItsPositionsOnlyAndKeepsThePasswordOutOfTheStrings)
{
    for (QChar s : {u'4', u'5'}) {
        QByteArray& m = *g.markString(s);
        // Position p, counted from 1, gets letter (p - 1) % 10 of the pattern, so position 146
        // starts as 'f'. A position shifted or blanked by the save no longer matches its letter.
        for (int i = 0; i < m.size(); ++i)
            m[i] = "abcdefghij"[i % 10];
    }
    g.setmark(QStringLiteral("5"), 1, QStringLiteral(" "));   // a blank under an option group
    // The close date needs a valid value in place of the filler letters, since a refused date
    // fails the whole save.
    g.setmark(QStringLiteral("5"), 285, QStringLiteral("0095.01.01"));
    // The copy is taken after the strings are prepared and before the save, so differences from it
    // are the save's own.
    const core::Globals before = g;
    FormValues v = loadValues(table, g);
    v.insert(QStringLiteral("m5_146_lines"), 0);
    v.insert(QStringLiteral("m5_53_smsuser"), QStringLiteral("shop01"));
    v.insert(QStringLiteral("m5_73_smspwd"), QStringLiteral("s3cr&t=pw"));
    ASSERT_TRUE(saveAddonSettings(g, table, v));
    EXPECT_EQ(g._xsysmark4.size(), before._xsysmark4.size());
    EXPECT_EQ(g._xsysmark5.size(), before._xsysmark5.size());
    // Offset 2 is position 3, the first one in string 4 that the table does not own; likewise
    // offset 295 in string 5 is position 296.
    EXPECT_EQ(g._xsysmark4.mid(2), before._xsysmark4.mid(2));
    EXPECT_EQ(g._xsysmark5.mid(295), before._xsysmark5.mid(295));
    // The blank placed at position 1 comes back as the option "0".
    EXPECT_EQ(g.getNmark(QStringLiteral("5"), 1, 1), QStringLiteral("0"));
    // The 0 entered for the lines field is stored as 1.
    EXPECT_EQ(g.getNmark(QStringLiteral("5"), 146, 1), QStringLiteral("1"));
    // The password's 20 positions stay blank in the string, while smsPassword still returns the
    // typed text, so it is kept elsewhere. The two file checks below look for it in plain form in
    // the settings and the change log.
    EXPECT_EQ(g.getNmark(QStringLiteral("5"), 73, 20), QString(20, u' '));
    EXPECT_EQ(smsPassword(g), QStringLiteral("s3cr&t=pw"));
    EXPECT_FALSE(readAll(core::settingsFilePath(g)).contains("s3cr&t=pw"));
    EXPECT_FALSE(readAll(core::changeLogPath(g)).contains("s3cr&t=pw"));
    // Plain text fields must survive loading and saving character for character. The user name is
    // left out because this test changes it.
    for (const PositionRow& r : table)
        if (r.string == u"5" && r.kind == Kind::Text && r.save == SaveRule::None && r.name != u"m5_53_smsuser") {
            EXPECT_EQ(g.getNmark(QStringLiteral("5"), r.pos, r.width), before.getNmark(QStringLiteral("5"), r.pos, r.width)) << r.name.toStdString();
        }
}

// Years are counted from 1911: 0095 is 2006, and 0113 is 2024, a leap year, so 29 February is
// accepted. The globals carry over between cases, which is why the two refused dates expect the
// date saved just before them. Blank and all zeros are accepted and mean no date.
TEST_F(Addons, TheCloseDateIsARepublicOfChinaDate)
{
    const struct {
        const char* typed;
        bool accepted;
        QDate date;
    } cases[] = {{"0095.01.01", true, QDate(2006, 1, 1)}, {"0113.02.29", true, QDate(2024, 2, 29)},
                 {"0095.13.01", false, QDate(2024, 2, 29)}, {"95.01.01", false, QDate(2024, 2, 29)},
                 {"", true, {}}, {"0000000000", true, {}}};
    for (const auto& c : cases) {
        FormValues v = loadValues(table, g);
        v.insert(QStringLiteral("m5_285_closedate"), QString::fromLatin1(c.typed));
        const core::Globals before = g;
        const store::Status s = saveAddonSettings(g, table, v);
        EXPECT_EQ(bool(s), c.accepted) << c.typed;
        if (!c.accepted) {
            // A refused save must leave the string exactly as it was, not half written.
            EXPECT_EQ(g._xsysmark5, before._xsysmark5);
        }
        // No date and the empty date in the table both become a null QDate here, so one comparison
        // serves every case.
        EXPECT_EQ(visitCloseDate(g).value_or(QDate()), c.date) << c.typed;
    }
}

// The saved name and the typed name differ on purpose, so the name that reaches the query tells
// which source it came from.
TEST_F(Addons, TheScreenQueriesWithTheSavedAccountNotTheTypedOne)
{
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
    g.setmark(QStringLiteral("5"), 53, QStringLiteral("saved").leftJustified(20));
    // A loopback address keeps a query that bypassed the hook below on this machine.
    g._xsmshost = QStringLiteral("127.0.0.1:1");
    AdvMark screen(env);
    ASSERT_TRUE(screen.start({16, 1, 14}));
    // The third start argument is a page counted from 1, while currentIndex counts from 0, so 14
    // opens index 13.
    EXPECT_EQ(screen.pages()->currentIndex(), 13);
    EXPECT_EQ(screen.pcondflag, 3);
    screen.findChild<QLineEdit*>(QStringLiteral("m5_53_smsuser"))->setText(QStringLiteral("typed"));
    QString asked;
    // The hook takes the place of the web query and notes the account in the settings it is
    // handed. Typing changed only the line edit, so those settings still hold the saved name.
    screen.balanceQuery = [&](const core::Globals& settings) {
        asked = settings.getNmark(QStringLiteral("5"), 53, 20).trimmed();
        return QStringLiteral("S 目前簡訊剩餘7通");
    };
    EXPECT_EQ(screen.queryBalance(), QStringLiteral("S 目前簡訊剩餘7通"));
    EXPECT_EQ(asked, QStringLiteral("saved"));
    // The waiting notice must come before the answer, and the answer is shown as well as returned.
    EXPECT_EQ(msgs.shown(), (QStringList{QStringLiteral("C網頁讀取中...."), QStringLiteral("S 目前簡訊剩餘7通")}));
    ASSERT_TRUE(screen.confirm());
    EXPECT_EQ(msgs.shown().last(), QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入"));
}

TEST_F(Addons, PointFormulasRunInTheSandbox)
{
    const QString scripts = QDir(home.path()).filePath(QStringLiteral("scripts"));
    const QVariantMap in{{QStringLiteral("lnAmount"), 1250}, {QStringLiteral("lnRate"), 100}};
    // No script has been written yet, so the run has to fail instead of yielding a number.
    EXPECT_FALSE(runPointFormula(scripts, QStringLiteral("set_addpoint"), in, QStringLiteral("lnAddpointqty")));
    write(QStringLiteral("set_addpoint"), "var lnAddpointqty = Math.floor(lnAmount / lnRate);\n");
    auto r = runPointFormula(scripts, QStringLiteral("set_addpoint"), in, QStringLiteral("lnAddpointqty"));
    ASSERT_TRUE(r) << r.message().toStdString();
    // 1250 / 100 is 12.5, which the script's floor turns into 12.
    EXPECT_EQ(*r, 12.0);
    // The first three set lnCutmoney after reaching for a module, a file or an include, so a
    // result of 1 would mean the reach had not stopped them. The last never ends by itself, so the
    // run must be cut off for this test to finish.
    const char* hostile[] = {"var f = require('fs'); var lnCutmoney = 1;\n",
                             "var x = new XMLHttpRequest(); x.open('GET', 'file:///etc/passwd', false); x.send(); var lnCutmoney = 1;\n",
                             "Qt.include('/etc/passwd'); var lnCutmoney = 1;\n",
                             "while (true) {}\n"};
    for (const char* source : hostile) {
        write(QStringLiteral("set_cutpoint"), source);
        EXPECT_FALSE(runPointFormula(scripts, QStringLiteral("set_cutpoint"), in, QStringLiteral("lnCutmoney"))) << source;
    }
}

TEST_F(Addons, TheScreensButtonsStandOnTheirPagesAndRateLines)
{
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    AdvMark screen(env);
    ASSERT_TRUE(screen.start({16, 1}));
    const struct {
        const char* button;
        const char* page;
        const char* rateLine;   // the control whose line the button ends; none: a line of its own
    } cases[] = {
        {"smsquery", "page3", nullptr},
        {"set_addpoint", "page14", "m5_169_earnpoints"},
        {"set_cutpoint", "page14", "m5_186_redeemamount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto* button = screen.findChild<QWidget*>(QLatin1String(c.button));
        auto* page = screen.findChild<QWidget*>(QLatin1String(c.page));
        ASSERT_TRUE(button && page);
        EXPECT_TRUE(page->isAncestorOf(button));
        if (!c.rateLine)
            continue;
        QWidget* rate = screen.findChild<QWidget*>(QLatin1String(c.rateLine));
        ASSERT_NE(rate, nullptr);
        // Looks through the page's grids for the one that holds the widget directly and returns
        // that grid with the row. The grid is part of the answer because equal row numbers in two
        // different grids are not the same line.
        auto rowOf = [page](QWidget* w) {
            for (QGridLayout* grid : page->findChildren<QGridLayout*>())
                if (int at = grid->indexOf(w); at >= 0) {
                    int row = 0, column = 0, rows = 0, columns = 0;
                    grid->getItemPosition(at, &row, &column, &rows, &columns);
                    return std::pair{grid, row};
                }
            return std::pair<QGridLayout*, int>{nullptr, -1};
        };
        // Two widgets found in no grid would both give a null grid and row -1 and so compare
        // equal; this check rules that out.
        EXPECT_NE(rowOf(rate).first, nullptr);
        EXPECT_EQ(rowOf(button), rowOf(rate));
    }
}

TEST_F(Addons, FormulaScriptsAreEditedAndCompiledOnlyWithTheRight)
{
    struct Editor : reporting::AdjustActions {
        void design(reporting::ReportSession&, const QString&, const QVariantMap&) override {}
        void edit(reporting::ReportSession&, const QString& path) override
        {
            edited.append(path);
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("var lnAddpointqty = ;\n");
        }
        QStringList edited;
    } editor;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    AdvMark screen(env);
    // The screen keeps a plain pointer; the editor is declared before the screen and therefore
    // outlives it.
    screen.actions = &editor;
    ASSERT_TRUE(screen.start({16, 1}));
    EXPECT_EQ(screen.pages()->currentIndex(), 0);
    msgs.clear();
    msgs.answer(7);   // no: nothing made
    screen.editFormula(QStringLiteral("set_addpoint"));
    EXPECT_TRUE(editor.edited.isEmpty());
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_TRUE(msgs.shown()[0].startsWith(QStringLiteral("Y點數計算設定檔(")));
    msgs.clear();
    // Answering yes leads to three messages in order: the question, the prompt to compile and the
    // warning with the line of the error.
    msgs.answer(6);
    screen.editFormula(QStringLiteral("set_addpoint"));
    ASSERT_EQ(editor.edited.size(), 1);
    ASSERT_EQ(msgs.shown().size(), 3);
    EXPECT_EQ(msgs.shown()[1], QStringLiteral("S請按確定鈕開始編譯程式!"));
    EXPECT_TRUE(msgs.shown()[2].startsWith(u'W'));
    EXPECT_TRUE(msgs.shown()[2].contains(u'1')) << "the line of the first error";

    // With this mark set, the same call stops after a single message and the editor is not opened,
    // so the count stays at 1 from the earlier edit.
    g.setmark(QString(), 40, QStringLiteral("1"));
    msgs.clear();
    screen.editFormula(QStringLiteral("set_addpoint"));
    EXPECT_EQ(editor.edited.size(), 1);
    EXPECT_EQ(msgs.shown().size(), 1);
}

// The screen is left by Escape, by its window's close button (inside the
// main window and on its own) and by its quit picture, each without saving.
TEST_F(Addons, EscapeTheCloseButtonAndTheQuitPictureLeaveWithoutSaving)
{
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, *temp.store, desktop);
    const QString before = g.getNmark(QStringLiteral("5"), 1, 295);
    struct Case { const char* way; bool inMainWindow; };
    for (const Case& c : {Case{"escape", true}, Case{"escape", false}, Case{"close button", true}, Case{"close button", false},
                          Case{"quit picture", true}}) {
        SCOPED_TRACE(std::string(c.way) + (c.inMainWindow ? " in the main window" : " on its own"));
        QMdiArea area;
        area.resize(1366, 700);
        auto* screen = new AdvMark(env);
        ASSERT_TRUE(screen->start({16, 1}));
        QMdiSubWindow* sub = nullptr;
        if (c.inMainWindow) {
            area.show();
            sub = area.addSubWindow(screen, Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->show();
            // The flags passed above name a title bar but no close button, so finding the hint
            // shows it was added after them.
            EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        } else {
            screen->show();
        }
        // A change keyed into the first page (its other option chosen), then left.
        QRadioButton* field = nullptr;
        // An unchecked option is needed, since pressing space on the one already chosen would
        // change nothing.
        for (QRadioButton* b : screen->findChildren<QRadioButton*>())
            if (b->isVisible() && b->isEnabled() && !b->isChecked()) {
                field = b;
                break;
            }
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // A button reacts to space when the key is released, so both halves of the stroke are
        // sent.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(field, &release);
        EXPECT_TRUE(field->isChecked());
        const std::string way = c.way;
        if (way == "escape") {
            // Escape goes to the focused field, not to the screen, so it also has to find its way
            // up from a child control.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(field, &esc);
        } else if (way == "close button") {
            if (sub)
                sub->close();
            else
                screen->close();
        } else {
            screen->findChild<QPushButton*>(QStringLiteral("command2"))->click();
        }
        EXPECT_TRUE(screen->isReleased());
        EXPECT_FALSE(screen->isVisible());
        // The option was seen to change on the form, so equal strings here mean the edit was
        // dropped, not that none was made.
        EXPECT_EQ(g.getNmark(QStringLiteral("5"), 1, 295), before);
        // Inside the main window the sub-window owns the screen and goes with the area at the end
        // of the turn; a screen on its own has no parent and must be deleted here.
        if (!sub)
            delete screen;
    }
}
