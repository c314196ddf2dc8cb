/*
 * Turns the start plan worked out from the environment into windows: the first-start choice alone,
 * or the desktop and then the main menu.
 */
#include "shell/workspace.h"

#include "shell/industrychoice.h"
#include "shell/menubar.h"

#include <QCoreApplication>
#include <QProcess>

namespace vn::shell {

WorkspaceOutcome openWorkspace(QMainWindow& window, framework::FormEnv& env, RightsAnswer rights, MenuActions actions,
                               const std::function<void(const QString& desktop)>& openDesktop)
{
    const StartWorkspace w = workspaceFor(env.g);
    if (w.firstStartChoice)
        return runFirstStartChoice(env) ? WorkspaceOutcome::Restart : WorkspaceOutcome::End;
    if (openDesktop)
        openDesktop(w.desktop);
    installMainMenu(window, env, std::move(rights), std::move(actions));
    return WorkspaceOutcome::Running;
}

bool restartProgram()
{
    // startDetached takes the program's path separately, so mid(1) leaves out the first argument,
    // which is that path.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}

} // namespace vn::shell
