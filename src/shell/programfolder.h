#pragma once
// The program folder: where it is, and setting up a new one. A new, empty
// folder is set up on first start without questions (there is nothing to
// back up yet): the settings file, data/ with the seven databases built, and
// the working folders seeded from the installed resources.

#include "shell/programsession.h"
#include "store/buildprogram.h"

#include <QStringList>
#include <memory>

namespace vn::shell {

// --home DIR, else $VORNALT_HOME, else the platform's application-data folder.
QString resolveHome(const QStringList& arguments);

// The installed resource folder (report layouts, scripts, pictures):
// share/vornalt beside the program's bin folder, or the source tree's resources/.
QString resourceFolder();

// Sets up the folder when it is new, runs the start-up of the environment,
// opens the store from the settings, makes every table and view known and
// composes the session's services and screens.
store::Result<std::unique_ptr<ProgramSession>> startProgram(const QString& home, const store::DisplayStatus& status);

// Ends the run: takes the services down, closes the store and takes the
// environment down; a failure of the last step is answered (the private
// temporary folder could not be removed, the help source not restored).
store::Status stopProgram(ProgramSession& session);

} // namespace vn::shell
