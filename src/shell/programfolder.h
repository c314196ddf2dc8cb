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

// Copies the resource files the program folder does not have yet (layouts,
// pictures, scripts and the help file helpvn.html); a file
// another station put there first is kept (not a failure).
store::Status seedFromResources(const QString& home, const QString& resources, bool english);

// What the data folder holds: no database at all (a new folder, built at
// start) or the seven databases.
enum class DataFolder { New, Existing };

// Looks at the embedded store's database files without opening them: none
// there (or only empty ones) is a new folder; otherwise each of the seven
// must be there, not empty and not cut short, or the start is refused with
// a message naming the file, and nothing is built or written.
store::Result<DataFolder> inspectDataFolder(const store::StoreConfig& config);
// Once the store is open: every database holds all its tables (Existing),
// none holds any (New), or the start is refused naming the first database
// that lacks a table. A database whose tables could not be read (another
// station holding its file past the store's wait) refuses the start as
// unreadable, never as lacking a table.
store::Result<DataFolder> checkDatabases(store::Store& store);

// The store of the program folder `home`, its data looked at, opened, made
// known to the catalog and, for a new folder, built; refused as above.
store::Result<std::unique_ptr<store::Store>> openData(const QString& home, const store::StoreConfig& config,
                                                     const store::DisplayStatus& status);

// Sets up the folder when it is new, runs the start-up of the environment,
// opens the store from the settings, makes every table and view known and
// composes the session's services and screens.
store::Result<std::unique_ptr<ProgramSession>> startProgram(const QString& home, const store::DisplayStatus& status);

// Ends the run: takes the services down, closes the store and takes the
// environment down; a failure of the last step is answered (the private
// temporary folder could not be removed, the help source not restored).
store::Status stopProgram(ProgramSession& session);

} // namespace vn::shell
