// The program session on a new folder: its screens open through the
// registry, the framework's and report output's alike.
#include "accounting/accountingsettings.h"
#include "core/numberingkinds.h"
#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fpointer.h"
#include "framework/picker.h"
#include "framework/prtseter.h"
#include "framework/xbrowse.h"
#include "reporting/frmpreviewer.h"
#include "reporting/reportscreens.h"
#include "reporting/xreport.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "shell/mainwindow.h"
#include "settings/setstmark.h"
#include "shell/programfolder.h"
#include "shell/rights.h"
#include "framework/registry.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QRadioButton>
#include <QMdiArea>
#include <QToolBar>
#include <QWidgetAction>
#include <QSet>
#include <QTemporaryDir>

using namespace vn;

namespace {

// The buttons under `w` that show no picture (a grid's own corner button aside).
QStringList faceless(const QWidget& w)
{
    QStringList out;
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        bool inGrid = false;
        for (const QObject* p = b->parent(); p && !inGrid; p = p->parent())
            inGrid = qobject_cast<const QAbstractItemView*>(p);
        if (!inGrid && b->icon().pixmap(24, 24).isNull())
            out.append(b->objectName());
    }
    return out;
}

} // namespace

TEST(ProgramSession, OpensRegisteredScreensAndAReportPreviewThroughTheRegistry)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    ASSERT_TRUE(session.env && session.registry && session.reports && session.desktop);
    framework::FormEnv& env = *session.env;
    EXPECT_EQ(env.registry, session.registry.get());
    EXPECT_EQ(env.reports, session.reports.get());
    EXPECT_EQ(&env.desktop, session.desktop.get());
    for (const char* name : {"vncalendar", "lookphrase", "showphoto", "seekphra", "scr_stdadj", "vnpreview", "frmpreviewer"})
        EXPECT_TRUE(session.registry->contains(QString::fromLatin1(name))) << name;
    // Each area registers its own screens' adjustment dialogs.
    for (const char* name : {"scr_ctm", "scr_output", "scr_acc", "scr_funstga", "scr_course", "scr_ctmreg", "scr_pdayos", "scr_hacc"})
        EXPECT_TRUE(session.registry->contains(QString::fromLatin1(name))) << name;
    // …and the program's numbered kinds include every area's, each declared with its documents.
    for (const char* name : {"outp", "inp", "cashin", "tran", "ctm", "course", "cosalc", "cooutp", "visias", "ctmreg", "cgsample",
                             "svevent", "wkmsg", "cash", "preout", "scbook"})
        EXPECT_TRUE(core::numberingKind(QString::fromLatin1(name))) << name;

    shell::MainWindow window(session);
    EXPECT_EQ(env.mdiArea, window.mdiArea());

    // A framework screen: the phrase picker over the new folder's empty phrase table.
    QStringList seen;
    env.runModal = [&](framework::StdForms& f) {
        seen.append(f.windowTitle());
        // The picker's OK and cancel show their pictures.
        auto* grid = dynamic_cast<framework::PickerForm&>(f).showgrid();
        EXPECT_FALSE(grid->command1()->icon().pixmap(24, 24).isNull());
        EXPECT_FALSE(grid->command2()->icon().pixmap(24, 24).isNull());
        f.release();
    };
    bool opened = false;
    session.registry->openModal(env, QStringLiteral("seekphra"), {QString(), 5, 20}, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(seen.value(0), QStringLiteral("片語選擇視窗"));
    // The general adjustment dialog, on the screen script it was given.
    env.runModal = [&](framework::StdForms& f) {
        seen.append(f.formsetName());
        f.release();
    };
    session.registry->openModal(env, QStringLiteral("scr_stdadj"), {QStringLiteral("Scr_ctm")}, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(seen.value(1), QStringLiteral("scr_ctm"));

    // The toolbar, the navigator, the grid's row buttons and the print bar
    // show the pictures the new folder was given.
    {
        framework::StdForms screen(env, QStringLiteral("faces"));
        new framework::CmdMenu(screen, &screen);
        new framework::FPointer(screen, &screen);
        new framework::XBrowse(screen, &screen);
        new framework::PrtSeter(screen, &screen);
        EXPECT_GE(screen.findChildren<QAbstractButton*>().size(), 24);
        EXPECT_EQ(faceless(screen), QStringList());
    }

    // The preview window over rows, with the folder's own standard list layout.
    reporting::ReportTable rows({store::FieldDef::of("kind", "C(10)"), store::FieldDef::of("ctmno", "C(10)"),
                                 store::FieldDef::of("ctmname", "C(40)"), store::FieldDef::of("tradedate", "D"),
                                 store::FieldDef::of("amount", "N(14,2)")});
    ASSERT_TRUE(rows.appendRow({QStringLiteral("美容"), QStringLiteral("C001"), QStringLiteral("王小明"),
                                QDate(2026, 12, 1), QVariant::fromValue(store::Decimal(123450, 2))}));
    reporting::ReportJob job;
    job.rows = &rows;
    int pages = -1;
    QString pageFile;
    env.runModal = [&](framework::StdForms& f) {
        auto* preview = f.findChild<reporting::ReportPreviewWindow*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->shown(), nullptr);
        pages = preview->shown()->pageCount();
        for (const QAction* a : preview->toolbar()->actions()) {
            if (a->isSeparator() || qobject_cast<const QWidgetAction*>(a))   // the page label and zoom
                continue;
            EXPECT_FALSE(a->icon().pixmap(24, 24).isNull()) << a->objectName().toStdString();
        }
        pageFile = session.reports->tempFolder() + QStringLiteral("shown.XFF");
        f.release();
    };
    session.registry->openModal(env, QStringLiteral("vnpreview"),
                                {QStringLiteral("rpstdlist"), QVariant::fromValue(&job)}, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(pages, 1);

    // The page-file viewer shows a page file handed to it.
    auto layout = reporting::openLayout(*session.reports, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(layout) << layout.message().toStdString();
    ASSERT_TRUE(reporting::writePageFile(*reporting::runLayout(*session.reports, job, *layout), pageFile));
    pages = -1;
    env.runModal = [&](framework::StdForms& f) {
        auto* viewer = f.findChild<reporting::FrmPreviewer*>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->holdsPageFile());
        pages = viewer->shown() ? viewer->shown()->pageCount() : 0;
        f.release();
    };
    session.registry->openModal(env, QStringLiteral("frmpreviewer"), {pageFile}, &opened);
    EXPECT_TRUE(opened);
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(shell::stopProgram(session));
}

// With user log-in on a user holds only the rights of the function table's
// rows: a screen registered under a function that has no row there could be
// granted to nobody.
TEST(ProgramSession, EveryScreenRegisteredUnderAFunctionIsARowUsersCanBeGranted)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    QSet<QString> functions;
    for (const shell::FunctionRow& row : shell::rightsTemplate(session.globals))
        functions.insert(row.funno);
    int checked = 0;
    for (const QString& name : session.registry->names()) {
        const framework::ScreenRegistry::Entry* e = session.registry->entry(name);
        if (!e || !e->function)
            continue;
        ++checked;
        const QString funno = shell::funnoText(*e->function);
        EXPECT_TRUE(functions.contains(funno)) << name.toStdString() << " is registered under " << funno.toStdString();
    }
    EXPECT_GT(checked, 0);
    for (const char* touch : {"tssales", "tsplan", "settsmark"})
        EXPECT_TRUE(session.registry->entry(QLatin1String(touch))->function) << touch;
    EXPECT_TRUE(shell::stopProgram(session));
}

TEST(ProgramSession, EachSessionSpeaksItsOwnLanguage)
{
    QTemporaryDir tmp;
    auto chinese = shell::startProgram(tmp.filePath("zh"), {});
    ASSERT_TRUE(chinese) << chinese.message().toStdString();
    {
        auto first = shell::startProgram(tmp.filePath("en"), {});
        ASSERT_TRUE(first) << first.message().toStdString();
        (*first)->globals.setmark(QStringLiteral("0"), core::m0_97_english, QStringLiteral("!"));
        ASSERT_TRUE(core::saveSettings((*first)->globals));
        EXPECT_TRUE(shell::stopProgram(**first));
    }
    auto english = shell::startProgram(tmp.filePath("en"), {});
    ASSERT_TRUE(english) << english.message().toStdString();
    // Both at once: the store's messages follow each session's setting.
    {
        store::DataSession zh(*(*chinese)->store), en(*(*english)->store);
        EXPECT_EQ(zh.openView(QStringLiteral("nosuch_v"), store::Buffering::None).message(), QStringLiteral("找不到檢視 nosuch_v"));
        EXPECT_EQ(en.openView(QStringLiteral("nosuch_v"), store::Buffering::None).message(), QStringLiteral("No view named nosuch_v"));
    }
    EXPECT_FALSE((*chinese)->globals.english());
    EXPECT_TRUE((*english)->globals.english());
    EXPECT_TRUE(shell::stopProgram(**english));
    EXPECT_TRUE(shell::stopProgram(**chinese));
}

// The session owns the settings screens' checks and hands them to the
// screens its registry opens: the system settings screen refuses to switch
// passwords on exactly when the users' area finds no way to log in.
TEST(ProgramSession, HandsItsSettingsChecksToTheSettingsScreens)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    const settings::SettingsHooks& hooks = session.settingsHooks;
    ASSERT_TRUE(hooks.passwordSwitchProblem && hooks.maySetSystem);
    EXPECT_EQ(hooks.industryAtStart, session.globals.getmark(core::m339_industry, 1));
    const QString problem = hooks.passwordSwitchProblem(*session.store, session.globals);
    ASSERT_FALSE(problem.isEmpty()) << "a new folder has no user who could log in";
    test::MessageScript msgs;
    for (const char* name : {"setstmark", "setgamark"}) {
        msgs.clear();
        bool confirmed = true;
        session.env->runModal = [&](framework::StdForms& f) {
            auto* key = f.findChild<framework::OpKey*>(QStringLiteral("m40_password"));
            ASSERT_NE(key, nullptr);
            key->option(2)->click();
            if (auto* s = dynamic_cast<settings::SetStMark*>(&f))
                confirmed = s->confirm();
            else if (auto* a = dynamic_cast<accounting::SetGaMark*>(&f))
                confirmed = a->confirm();
            f.release();
        };
        session.registry->openModal(*session.env, QString::fromLatin1(name), {});
        EXPECT_EQ(confirmed, problem.isEmpty()) << name;
        if (!problem.isEmpty())
            EXPECT_EQ(msgs.shown().value(0), u'W' + problem) << name;
        session.globals.setmark(QString(), core::m40_password, QStringLiteral("0"));
    }
}
