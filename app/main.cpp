// Vornalt ERP: the program's start, run and end.
#include "masters/importfile.h"
#include "shell/callerid.h"
#include "shell/desktopform.h"
#include "shell/mainwindow.h"
#include "shell/messagedialogs.h"
#include "shell/programfolder.h"
#include "shell/serviceconsolewindow.h"
#include "shell/startup.h"
#include "shell/statuswindow.h"
#include "shell/exit.h"
#include "shell/workspace.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv)
{
    // The reader child of an .xls import: no window, no program folder.
    if (argc == 3 && qstrcmp(argv[1], vn::masters::kXlsReaderMode) == 0)
        return vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));
    vn::shell::installMessageDialogs(nullptr, false);

    const QString home = vn::shell::resolveHome(app.arguments());
    // The service console: a one-shot run when its marker lies in the folder.
    if (vn::shell::consoleMarked(home)) {
        vn::shell::ServiceConsoleWindow console(false);
        return vn::shell::runConsoleProgram(home, console.io());
    }
    // Passing status texts (the first start builds the databases) in a small
    // window in the interface language that does not wait for the user.
    std::optional<vn::shell::StatusWindow> status;
    status.emplace(home);
    vn::shell::StartupHooks hooks;
    const auto display = status->display();
    hooks.status = [&](const QString& text) {
        if (text.isEmpty())
            status.reset();
        else if (status)
            display(text);
    };
    hooks.dialogs = [](vn::shell::Program& p) { vn::shell::installMessageDialogs(&p.window, p.g().english()); };
    // The first-start choice, or the desktop and the menu of the industry
    // and edition; a choice ends this run and starts the program again.
    bool restart = false;
    // The caller-ID device of this workstation (mode "2"): the desktop starts
    // it, its exit and the shutdown free it.
    vn::shell::CallerIdLine callerId(vn::shell::makeCallerIdDevice());
    hooks.releaseCallerId = [&callerId](vn::shell::Program&) { callerId.release(); };
    hooks.workspace = [&restart, &callerId](vn::shell::Program& p) {
        vn::core::Globals& g = p.g();
        const vn::shell::MenuActions actions{{}, [&g] {
            if (vn::shell::requestExit(g))
                QApplication::quit();
        }};
        vn::shell::registerDesktops(p.registry, &callerId);
        const auto outcome = vn::shell::openWorkspace(p.window, p.env, vn::shell::globalsRights(g), actions,
                                                      [&p](const QString& desktop) { (void)vn::shell::openDesktop(p.env, desktop); });
        restart = outcome == vn::shell::WorkspaceOutcome::Restart;
        return outcome == vn::shell::WorkspaceOutcome::Running;
    };
    const auto result = vn::shell::runProgram(home, std::move(hooks));
    if (restart && !vn::shell::restartProgram())
        return 1;
    return result.exitCode;
}
