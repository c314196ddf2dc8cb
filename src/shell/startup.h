#pragma once
// The program's start, run and end in one function, runProgram, in this
// order:
//
//   Init 1 (startProgram); the operating-system gate (skipped while the
//   marker sysinit.pas is in the program folder); caller-ID extension; the
//   stored search-folder list; version and data mode; with main 105 "0" the
//   one-time flag of the sales table and the structure update after a
//   version change (with passwords on the login comes first, and only a user
//   holding the administrator's right may run it); the main window; the
//   change-log archive; unit conversion and the sales layout; the login;
//   the industry word; the workspace (first-start choice, or desktop and
//   menu); the event loop; shutdown.
//
// Every step that opens a screen is a hook, so tests run the whole order
// offscreen with hooks that answer at once.

#include "core/globals.h"
#include "shell/version.h"
#include "store/buildprogram.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vn::framework {
struct FormEnv;
class ScreenRegistry;
}

namespace vn::shell {

struct ProgramSession;
class MainWindow;


// What the hooks are handed.
struct Program {
    ProgramSession& session;
    MainWindow& window;
    framework::FormEnv& env;
    framework::ScreenRegistry& registry;
    core::Globals& g() const;
};

enum class UpdateOutcome { Finished, Declined };

struct StartupHooks {
    // The login screen: true after a good login. Default: `getpass`.
    std::function<bool(Program&)> login;
    // The structure update after a version change. Default: `autondx` when
    // it is registered, Finished when it returns "finished" (its update ran
    // to the end); Declined otherwise and while it is not registered.
    std::function<UpdateOutcome(Program&)> maintenance;
    // The first-start choice or the desktop and menu: true enters the event
    // loop. Default: nothing opens and the loop is entered.
    std::function<bool(Program&)> workspace;
    // Caller-ID mode "2": releases the device at shutdown.
    std::function<void(Program&)> releaseCallerId;
    // Once the main window exists: the message boxes parented to it, in the
    // interface language. Default: msgbox keeps the handler it has.
    std::function<void(Program&)> dialogs;
    // The event loop. Default: the application's.
    std::function<int(Program&)> eventLoop;
    // The operating system as the platform reports it. Default: QSysInfo.
    QString osText;
    std::function<QDateTime()> now;
    store::DisplayStatus status;
};

enum class StartOutcome {
    Ran,            // the event loop ran and ended
    NoEventLoop,    // the workspace ended the start (first-start choice)
    LoginRefused,   // the login was abandoned
    EndedEarly,     // a start-up step ended the program (its message shown)
    Failed,         // the program folder or the store could not be opened
};

struct StartResult {
    StartOutcome outcome = StartOutcome::Failed;
    int exitCode = 0;
};

StartResult runProgram(const QString& home, StartupHooks hooks);

// Has the system's font configuration read on a worker, before the
// application object exists: reading it is the longest single step of a
// start, and the font database that runProgram fills on a worker waits for
// it rather than reading it again. Once per program; later calls do nothing.
void startFontConfiguration();

// ---- the single steps ----------------------------------------------------
// The platform's name and version as the gate compares them: trimmed, upper
// case, the version with two digits after the point ("DEBIAN 12.00").
QString osVersionText(const QString& productType, const QString& productVersion);
QString currentOsText();
// Refused systems compare greater than "WINDOWS 6.02" as text.
bool osRefused(const QString& osText);
// A stored folder list of 11 characters or fewer is replaced by the seven
// folders; data, layouts and scripts are never looked for along it.
void applySyspathRule(core::Globals& g);
// Main 282 "6" while unit conversion (5:96 "1") is on; a stored "6" turns
// "0" while it is off ("0"). Memory only.
void applyUnitConversion(core::Globals& g);
// The caller-ID extension at start: 5:43-47 trimmed in mode "1", else empty.
QString startExtension(const core::Globals& g);
// 療程, 課程 or 服務 by main 339.
QString industryWord(const core::Globals& g);
// The main window's caption.
QString mainCaption(const core::Globals& g);

} // namespace vn::shell
