#pragma once
// Unique names: ten characters, an underscore and nine digits or upper-case
// letters, made from the clock so that no two calls of one process return
// the same name. Temporary names and the run id are made this way.

#include <QString>

namespace vn::core {

QString uniqueName();

} // namespace vn::core
