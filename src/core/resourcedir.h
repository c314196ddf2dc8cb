#pragma once
// The folder of the files installed with the program (layouts, scripts,
// pictures, the tables kept as data). Only this one file is compiled with
// the folder's path, so moving the source tree rebuilds one object.

#include <QtCore/QString>

namespace vn::core {

QString resourceDir();

} // namespace vn::core
