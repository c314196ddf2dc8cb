/*
 * Defines the accessor sodiumLibrary() for the libsodium functions its header lists.
 */
#include "shell/sodiumlibrary.h"

namespace vn::shell {

VN_C_LIBRARY(sodiumLibrary, SodiumApi, VN_SODIUM_SONAME, VN_SODIUM_FUNCTIONS, "處理密碼", "hash or check the password", "libsodium23")

} // namespace vn::shell
