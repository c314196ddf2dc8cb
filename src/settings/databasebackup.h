#pragma once
// `pbackup` ("資料庫備份") and `preduce` ("資料庫還原"): the whole data to a
// backup folder and back.
//
// A backup takes the seven databases for this station alone, writes one
// checked snapshot of each beside the folder's files and swaps them in,
// copies the data folder's other files and the settings file `sysinit.ovl`,
// and lists what it wrote in the folder's manifest; of the previous
// backup only files its manifest listed are removed, so subfolders (the
// console's dated copies) and anything else stay. A restore rebuilds every
// database from the backup in one transaction and puts the settings file
// back in the program folder, keeping this folder's store-connection values.
// A failure leaves the data, and the previous backup, as they were.

#include "settings/dataconsole.h"

namespace vn::settings {

inline constexpr char kBackupManifest[] = "vnbackup.lst";

enum class CopyDirection { Backup, Restore };

// The confirm button with the two boxes' texts; true when the copy ran to
// its end (the user is then told to start the program again).
bool runBackupOrRestore(core::Globals& g, store::Store& st, CopyDirection direction, const QString& first,
                        const QString& second, const ConsoleIo& io);

// The boxes' defaults: the data folder and the program folder's `bak`
// (the console's copies go there too), each with a final separator.
QString defaultDataBox(const core::Globals& g);
QString defaultBackupBox(const core::Globals& g);

} // namespace vn::settings
