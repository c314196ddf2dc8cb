#include "shell/startup.h"

#include "core/changelog.h"
#include "core/messages.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "core/sidework.h"
#include "framework/formenv.h"
#include "framework/frameworkscreens.h"
#include "framework/registry.h"
#include "reporting/adjust.h"
#include "reporting/reportsession.h"
#include "shell/sessionservices.h"
#include "shell/fontconfiglibrary.h"
#include "shell/mainwindow.h"
#include "shell/menudata.h"
#include "shell/programfolder.h"
#include "shell/qttranslation.h"
#include "shell/rights.h"
#include "shell/screens.h"
#include "store/texts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QSysInfo>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace vn::shell {

using store::uiText;

core::Globals& Program::g() const { return session.globals; }

QString osVersionText(const QString& productType, const QString& productVersion)
{
    const QStringList parts = productVersion.trimmed().split(u'.');
    const QString major = parts.value(0).isEmpty() ? QStringLiteral("0") : parts.value(0);
    const QString minor = QString(parts.value(1) + QStringLiteral("00")).left(2);
    return QString(productType.trimmed() + u' ' + major + u'.' + minor).trimmed().toUpper();
}

QString currentOsText()
{
    return osVersionText(QSysInfo::productType(), QSysInfo::productVersion());
}

bool osRefused(const QString& osText)
{
    return osText.trimmed().toUpper() > QStringLiteral("WINDOWS 6.02");
}

void applySyspathRule(core::Globals& g)
{
    if (g._xsyspath.trimmed().size() <= 11)
        g._xsyspath = QStringLiteral("data;jpg;scripts;rpt;forms;upt;lib");
}

void applyUnitConversion(core::Globals& g)
{
    const QString conv = g.getNmark(QStringLiteral("5"), core::m5_96_unitconv, 1);
    if (conv == u"1")
        g.setmark(QString(), core::m282_slipfmt, QStringLiteral("6"));
    else if (conv == u"0" && g.getmark(core::m282_slipfmt, 1) == u"6")
        g.setmark(QString(), core::m282_slipfmt, QStringLiteral("0"));
}

QString startExtension(const core::Globals& g)
{
    if (g.getNmark(QStringLiteral("5"), core::m5_1_callerid, 1) != u"1")
        return {};
    return g.getNmark(QStringLiteral("5"), core::m5_43_extno, 5).remove(u' ');
}

QString industryWord(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    if (industry == u"0")
        return QStringLiteral("療程");
    if (industry == u"1")
        return QStringLiteral("課程");
    return QStringLiteral("服務");
}

QString mainCaption(const core::Globals& g)
{
    const QString industry = g.getmark(core::m339_industry, 1);
    QString edition = industry == u"0" ? QStringLiteral("醫學美容") : industry == u"1" ? QStringLiteral("課程服務") : QStringLiteral("服務消費");
    if (editionCode(g) == u"001")
        edition += QStringLiteral("暨會計整合");
    QString title = g._xtitle;
    title.remove(u' ');
    title.remove(QChar(0x3000));   // the full-width blank too
    return QStringLiteral("公司名稱:") + title + QStringLiteral("   軟體版本:V") + g._xverno + u'(' + edition + u')';
}

namespace {

bool defaultLogin(Program& p)
{
    return p.registry.openModal(p.env, QStringLiteral("getpass")).toBool();
}

UpdateOutcome defaultMaintenance(Program& p)
{
    // The structure update screen tells through its result whether the
    // update finished; until it is registered a version change is declined.
    if (!p.registry.contains(QStringLiteral("autondx")))
        return UpdateOutcome::Declined;
    return p.registry.openModal(p.env, QStringLiteral("autondx")).toString() == u"finished" ? UpdateOutcome::Finished
                                                                                             : UpdateOutcome::Declined;
}

void tell(core::Globals& g, const QString& text)
{
    core::msgbox(g, text);
}

// Qt's image scaling and conversion split large pictures over the global
// thread pool, whose threads are made when first needed: by the GUI thread,
// in the middle of drawing the desktop, each new thread first taking turns
// with it on its processor. Made here on a worker beside it, they are ready
// and idle by then.
void makePoolThreads()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // As many as a picture of the desktop's size is split into, at most.
    const int count = std::min(pool->maxThreadCount(), 16);
    if (count < 2)
        return;
    // Each task holds its thread until all have one, so the pool makes a
    // thread for each rather than reusing the first.
    auto started = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < count; ++i)
        pool->start([started, count] {
            started->fetch_add(1);
            for (int spin = 0; spin < 400 && started->load() < count; ++spin)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        });
}

std::shared_future<void>& fontConfiguration()
{
    static std::shared_future<void> read;
    return read;
}

// Setting up the font database reads the description of every installed
// font, the largest single cost of a start, and nothing needs it until the
// main window first measures text. Filled on a worker while the data
// folder is opened, the two overlap; the database locks itself, so text
// measured before the worker is done waits for it rather than racing.
class FontDatabaseFill {
public:
    FontDatabaseFill()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            m_worker = core::threadBeside([] {
                if (const std::shared_future<void>& read = fontConfiguration(); read.valid())
                    read.wait();
                (void)QFontDatabase::families();  // best-effort
                makePoolThreads();
            });
    }
    ~FontDatabaseFill()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    FontDatabaseFill(const FontDatabaseFill&) = delete;
    FontDatabaseFill& operator=(const FontDatabaseFill&) = delete;

private:
    std::thread m_worker;
};

} // namespace

void startFontConfiguration()
{
    static std::once_flag once;
    std::call_once(once, [] {
        fontConfiguration() = core::runBeside([] {
                                  if (const FontconfigApi* fc = fontconfigLibrary().open(false))
                                      (void)fc->FcInit();  // best-effort
                              }).share();
    });
}

StartResult runProgram(const QString& home, StartupHooks hooks)
{
    if (!hooks.login)
        hooks.login = defaultLogin;
    if (!hooks.maintenance)
        hooks.maintenance = defaultMaintenance;
    if (!hooks.now)
        hooks.now = [] { return QDateTime::currentDateTime(); };
    if (hooks.osText.isNull())
        hooks.osText = currentOsText();

    FontDatabaseFill fonts;
    // Init 1.
    auto started = startProgram(home, hooks.status);
    if (!started) {
        core::msgbox(QString(QStringLiteral("W") + started.message()));
        return {StartOutcome::Failed, 1};
    }
    ProgramSession& session = **started;
    core::Globals& g = session.globals;
    // The menu variant and the function table the workspace reads, read on
    // a worker beside the main window being made.
    const std::future<void> tablesAhead = core::runBeside([choice = menuChoice(g)] {
        (void)menuVariantFor(choice);  // best-effort
        (void)functionTable();  // best-effort
    });
    useSessionLocale(g.english());
    if (!loadQtTranslation(g.english()))
        qWarning("Qt's Traditional Chinese translation (qtbase_zh_TW) is not installed");
    if (hooks.status)
        hooks.status(QString());   // the build's texts are over
    // Every window goes before the session: the screens in the main
    // window read the environment that stopProgram takes down.
    std::unique_ptr<MainWindow> mainWindow;
    auto closeWindows = [&] {
        if (!mainWindow)
            return;
        mainWindow->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mainWindow.reset();
    };
    auto endEarly = [&](const QString& message) {
        if (!message.isEmpty())
            tell(g, message);
        closeWindows();
        if (const store::Status s = stopProgram(session); !s)
            tell(g, QStringLiteral("W") + s.message());
        return StartResult{StartOutcome::EndedEarly, 0};
    };

    // The operating-system gate.
    if (!QFile::exists(QDir(g.home).absoluteFilePath(QStringLiteral("sysinit.pas"))) && osRefused(hooks.osText))
        return endEarly(QStringLiteral("W本版本與作業系統有相容性問題,無法使用,必須升級才能使用!"));

    g._xtelidno = startExtension(g);
    g._xtelstatus = 0;
    applySyspathRule(g);
    g._xverno = QString::fromLatin1(kVerno);
    g._xprgver = QString::fromLatin1(kPrgver);

    mainWindow = std::make_unique<MainWindow>(session);
    MainWindow& window = *mainWindow;
    framework::FormEnv& env = *session.env;
    framework::ScreenRegistry& registry = *session.registry;
    Program program{session, window, env, registry};
    if (hooks.dialogs)
        hooks.dialogs(program);

    bool loggedIn = false;
    auto login = [&] {
        if (g.rightsMode == core::Globals::RightsMode::PasswordsOff || loggedIn)
            return true;
        loggedIn = hooks.login(program);
        return loggedIn;
    };
    auto shutdown = [&](StartOutcome outcome, int rc) {
        if (g.getNmark(QStringLiteral("5"), core::m5_1_callerid, 1) == u"2" && hooks.releaseCallerId)
            hooks.releaseCallerId(program);
        closeWindows();
        if (const store::Status s = stopProgram(session); !s) {
            tell(g, QStringLiteral("W") + s.message());
            return StartResult{outcome, rc == 0 ? 1 : rc};
        }
        return StartResult{outcome, rc};
    };

    if (g.getmark(core::m105_autondx, 1) == u"0") {
        // The sales table's document number is its primary key, so its
        // numbers are unique already: only the flag is stored.
        if (g.getNmark(QStringLiteral("9"), core::m9_1_outpfixed, 1) != u"!") {
            g.setmark(QStringLiteral("9"), core::m9_1_outpfixed, QStringLiteral("!"));
            if (store::Status s = core::saveSettings(g); !s)
                return endEarly(QStringLiteral("W") + s.message());
        }
        if (g._xoldverno != g._xverno) {
            if (!login())
                return shutdown(StartOutcome::LoginRefused, 0);
            if (!core::hasAdministratorRight(g))
                return endEarly(uiText(g.english(), "S本系統版本已更新,須由系統管理者先執行資料結構更新,請洽系統管理員",
                                       "SThe program has been updated; an administrator has to run the structure update first"));
            g.nchoice = 0;
            if (core::msgbox(g, QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續")) != core::Answer::Yes)
                return endEarly(QStringLiteral("S請重新確認後再執行本系統!"));
            if (hooks.maintenance(program) != UpdateOutcome::Finished)
                return endEarly(QStringLiteral("S請重新確認後再執行本系統!"));
            g._xoldverno = g._xverno;
            if (store::Status s = core::saveSettings(g); !s)
                return endEarly(QStringLiteral("W") + s.message());
            tell(g, QStringLiteral("S版本已更新為") + g._xverno);
        }
    }

    // The main window.
    window.dress();
    window.showMaximized();

    if (g.getmark(core::m104_changelog, 1) == u"1") {
        auto archived = core::archiveChangeLog(g, hooks.now());
        if (!archived)
            tell(g, QStringLiteral("W") + archived.message());
    }
    applyUnitConversion(g);

    if (!login())
        return shutdown(StartOutcome::LoginRefused, 0);
    g._xglname = industryWord(g);
    if (hooks.workspace && !hooks.workspace(program))
        return shutdown(StartOutcome::NoEventLoop, 0);
    const int rc = hooks.eventLoop ? hooks.eventLoop(program) : QApplication::exec();
    return shutdown(StartOutcome::Ran, rc);
}

} // namespace vn::shell
