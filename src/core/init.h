#pragma once
// Init puts the program's environment in place and takes it down again.
//
//   1  at start: every global to its default, then the settings file, the
//      settings strings brought to their length, the run id, the working
//      date, the private temporary folder, the change-log check (main 104
//      "1"), the working folders of the program folder.
//   2  when a form with its own data session loads: the working date and
//      the language of the texts again.
//   0  at shutdown: the private temporary folder is emptied and removed.
//   3  as 1 without the change-log check.
//
// `g.home` must name the program folder before load type 1. Fails (with a
// message for the user) when the settings file is missing or unreadable or
// a working folder cannot be made; any other load type does nothing.

#include "core/globals.h"
#include "store/result.h"

#include <QUrl>

namespace vn::core {

store::Status Init(Globals& g, int loadtype);

// The program folder's help table, when it exists (else empty).
QString helpvnPath(const Globals& g);
// The information message ("I…") shown when help is asked for and there is
// no help source: it names the help file the program folder lacks.
QString missingHelpMessage(const Globals& g);
// The address of a help topic ("CH03") in the help source, or an empty
// address when there is no help source or the topic is blank.
QUrl helpTopicUrl(const Globals& g, const QString& topic);

// The folders Init makes in the program folder when they are missing.
const QStringList& workingFolders();   // upd, bak, jpg, scripts

} // namespace vn::core
