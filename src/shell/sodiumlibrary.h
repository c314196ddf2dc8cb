#pragma once
// The password hashing library, opened on the first password hashed or
// checked: the desktop's first drawing needs none.

#include "store/clibrary.h"

#include <sodium.h>

namespace vn::shell {

#define VN_SODIUM_FUNCTIONS(F) F(sodium_init) F(crypto_pwhash_str) F(crypto_pwhash_str_verify)

struct SodiumApi {
    VN_SODIUM_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<SodiumApi>& sodiumLibrary();

} // namespace vn::shell
