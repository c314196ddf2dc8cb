#include "shell/programmain.h"

#include "shell/callerid.h"
#include "shell/desktopform.h"
#include "shell/exit.h"
#include "shell/mainwindow.h"
#include "shell/messagedialogs.h"
#include "shell/programfolder.h"
#include "shell/serviceconsolewindow.h"
#include "shell/startup.h"
#include "shell/statuswindow.h"
#include "shell/touchstart.h"
#include "shell/workspace.h"

#include <QApplication>

#include <optional>

namespace vn::shell {

int programMain(const QStringList& arguments, ProgramMainHooks hooks)
{
    if (!hooks.restart)
        hooks.restart = restartProgram;
    installMessageDialogs(nullptr, false);

    const QString home = resolveHome(arguments);
    // The service console: a one-shot run when its marker lies in the folder.
    if (consoleMarked(home)) {
        ServiceConsoleWindow console(false);
        return runConsoleProgram(home, console.io());
    }
    // Passing status texts (the first start builds the databases) in a small
    // window in the interface language that does not wait for the user.
    std::optional<StatusWindow> status;
    status.emplace(home);
    StartupHooks startup;
    const auto display = status->display();
    startup.status = [&](const QString& text) {
        if (text.isEmpty())
            status.reset();
        else if (status)
            display(text);
    };
    startup.dialogs = [](Program& p) { installMessageDialogs(&p.window, p.g().english()); };
    // The first-start choice, or the desktop and the menu of the industry
    // and edition; a choice ends this run and starts the program again.
    bool restart = false;
    // The caller-ID device of this workstation (mode "2"): the desktop starts
    // it, its exit and the shutdown free it.
    CallerIdLine callerId(makeCallerIdDevice());
    startup.releaseCallerId = [&callerId](Program&) { callerId.release(); };
    startup.workspace = [&restart, &callerId](Program& p) {
        core::Globals& g = p.g();
        const MenuActions actions{{}, [&g] {
            if (requestExit(g))
                QApplication::quit();
        }};
        registerDesktops(p.registry, &callerId);
        const auto outcome = openWorkspace(p.window, p.env, globalsRights(g), actions,
                                           [&p](const QString& desktop) { (void)openDesktop(p.env, desktop); });  // unused
        restart = outcome == WorkspaceOutcome::Restart;
        return outcome == WorkspaceOutcome::Running;
    };
    // A touch station: the touch sales screen alone in place of the desktop
    // and menu; leaving it ends the program.
    bool touchRefused = false;
    if (touchModeRequested(arguments))
        startup.workspace = [&touchRefused](Program& p) {
            auto opened = openTouchScreen(p.env, p.registry, [] { QApplication::quit(); });
            if (!opened) {
                core::msgbox(p.g(), opened.message());
                touchRefused = true;
                return false;
            }
            p.window.hide();
            return true;
        };
    const auto result = runProgram(home, std::move(startup));
    if (touchRefused || (restart && !hooks.restart()))
        return 1;
    return result.exitCode;
}

} // namespace vn::shell
