#pragma once
// The system's font configuration library, which Qt's font database reads
// through: the program calls it only to have the configuration read early.

#include "store/clibrary.h"

#include <fontconfig/fontconfig.h>

namespace vn::shell {

#define VN_FONTCONFIG_FUNCTIONS(F) F(FcInit)

struct FontconfigApi {
    VN_FONTCONFIG_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<FontconfigApi>& fontconfigLibrary();

} // namespace vn::shell
