#pragma once
// What the start-up opens once the environment and the login are done: on a
// first start only the industry choice, otherwise the desktop of the edition
// and then the menu of the industry and edition.

#include "shell/menudata.h"

#include <functional>

class QMainWindow;

namespace vn::shell {

enum class WorkspaceOutcome {
    Running,   // desktop and menu are up: enter the event loop
    Restart,   // an industry was chosen: end and start the program again
    End,       // the choice window closed without a choice: end
};

// `openDesktop` opens the named desktop (funkxga8x6 or funkx8x6) before the
// menu is built.
WorkspaceOutcome openWorkspace(QMainWindow& window, framework::FormEnv& env, RightsAnswer rights, MenuActions actions,
                               const std::function<void(const QString& desktop)>& openDesktop);

// Starts this program again with the arguments it was started with and
// returns at once; false when it could not be started.
bool restartProgram();

} // namespace vn::shell
