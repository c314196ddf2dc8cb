#pragma once
// The system settings save without widgets: what the screen's confirm
// button runs, in order — change-log START, the program values, the check,
// the strings, the settings file, change-log END.

#include "settings/positiontable.h"

namespace vn::settings {

// The form's caption, also the change log's function name.
inline constexpr char16_t kSystemSettingsCaption[] = u"系統參數設定處理";

// The temporary folder as saved: trimmed, with a closing separator (a
// backslash when the entry is written with backslashes, else "/"); an empty
// entry stays empty (the system's temporary folder).
QString temporaryFolder(const QString& entry);

// The values the confirm button saves. `values` holds every control of the
// table (positions and the program values _xtemppath, _xbkdisk, _xbkdir,
// _xformrgb; the temporary folder is the base of the private one, tempBase). A refused save leaves every settings string as it was and
// answers the message (with its kind letter) to show; the program values
// are taken even then. A settings file that cannot be written puts the
// strings back as they were and fails.
store::Status saveSystemSettings(core::Globals& g, const PositionTable& table, const FormValues& values);

// The strings a save writes back 400 characters long.
inline constexpr char kCutStrings[] = {'m', '0', '2', '4', '6'};

} // namespace vn::settings
