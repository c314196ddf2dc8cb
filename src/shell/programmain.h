#pragma once
// The whole run of the program as the executable starts it: the service
// console when its marker lies in the folder, otherwise the start-up with
// its status window, the message boxes, the caller-ID line of this
// workstation and the first-start choice or the desktop and menu; a choice
// starts the program again.

#include <QStringList>
#include <functional>

namespace vn::shell {

struct ProgramMainHooks {
    // Starts the program again after the first-start choice; false when it
    // could not be started. Default: restartProgram.
    std::function<bool()> restart;
};

// Runs the program with the command line `arguments` (the program's name
// first) inside the QApplication the caller made; answers the exit code.
int programMain(const QStringList& arguments, ProgramMainHooks hooks = {});

} // namespace vn::shell
