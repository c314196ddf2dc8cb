/*
 * Defines fontconfigLibrary(), the accessor of the lazily loaded fontconfig library.
 */
#include "shell/fontconfiglibrary.h"

namespace vn::shell {

VN_C_LIBRARY(fontconfigLibrary, FontconfigApi, VN_FONTCONFIG_SONAME, VN_FONTCONFIG_FUNCTIONS, "讀取字型設定",
             "read the font configuration", "libfontconfig1")

} // namespace vn::shell
