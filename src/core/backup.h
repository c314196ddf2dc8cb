#pragma once
// The weekday backup: a ring of seven copies of the installation's working
// files, one folder per weekday (1 Monday … 7 Sunday, from the computer's
// date), under <root>/<folder>/<code>/<day>, where root is `_xbkdisk` (a
// mounted disk or any folder), folder is `_xbkdir` and code the product
// line in `_xprogram` from its third character. Each copy holds the report
// layouts (rpt), the data (data), the scripts folder and the settings file.
//
// The databases are copied through the store while it stays open (a
// consistent snapshot of each, never a copy of live files), each copy is
// checked, and the day's new copy is built in a folder of its own and only
// then swapped in for the old one: a failed run leaves the previous copy of
// that weekday as it was.

#include "core/globals.h"

#include <QDate>

namespace vn::store {
class Store;
}

namespace vn::core {

enum class BackupOutcome {
    NotStarted,   // stopped before copying (no disk, no folder, the user declined)
    Completed,    // the day's copy is in place
    Failed,       // copying failed; the day's previous copy is kept
};

// The parent folder of the seven weekday folders.
QString backupParentFolder(const Globals& g);
// After Completed or Failed the program ends and the user starts it again
// (the desktop's backup hotspot does so); NotStarted returns to the desktop.
BackupOutcome backup7(Globals& g, store::Store& st, const QDate& today = QDate::currentDate());
// The same routine; folder names with blanks need nothing special here.
BackupOutcome backupcld(Globals& g, store::Store& st, const QDate& today = QDate::currentDate());

} // namespace vn::core
