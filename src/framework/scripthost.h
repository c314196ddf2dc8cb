#pragma once
// Screen scripts: `Scr_` + a form set's name (or its pscrprg), a JavaScript
// file of the scripts folder that the user writes to adjust a screen on
// site. It runs when the form starts, with one object, `ooKey`, the form:
//
//   ooKey.caption                       the form's caption (read and write)
//   ooKey.control("cmdmenu1.newbtn")    a control by its name under the form,
//                                       or null; each control has
//     .caption  .value  .visible  .left  .top  .width  .height
//
// and nothing else: no file, process, network or database access, and no
// other property of the form. A script that runs longer than a few seconds
// is stopped as failed.

#include "store/result.h"

#include <QString>

namespace vn::framework {

class StdForms;

inline constexpr const char* kScreenScriptExtension = ".js";

// The script file named `name` in the folder (letter case aside, with the
// extension above), or empty when there is none. A name with a folder part
// or a wildcard finds nothing.
QString findScreenScript(const QString& folder, const QString& name);

// Runs a script's text with ooKey referring to the form. The message of a
// failure names the line.
store::Status runScreenScriptText(StdForms& form, const QString& source, const QString& fileName = {});
store::Status runScreenScript(StdForms& form, const QString& path);

} // namespace vn::framework
