#pragma once
// The settings change report: a snapshot of the ten settings strings (main,
// 2 to 9, 0) and, later, position by position, what changed since.
//
//   "INIT"  copies the strings into the snapshot strings; answers "INIT".
//   "COMP"  the change list: per string a head ("<參5>"), a length note
//           when the lengths differ, and "   12:0/1," per changed position
//           ("^" beyond the end of a string). With main 107 "!" an empty
//           list becomes "參數無異動" and the list is shown.
//   other   nothing; answers "INIT".

#include "core/globals.h"

namespace vn::core {

QString chksysMark(Globals& g, const QString& mode);

} // namespace vn::core
