#pragma once
// The network client library, opened on the first send or download: a start
// never loads it (nor the TLS, HTTP/2, SSH and name-list libraries it brings).

#include "store/clibrary.h"

// Plain functions: the header's type-checking wrappers are macros, which
// cannot stand behind a table's member.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace vn::core {

#define VN_CURL_FUNCTIONS(F)                                                                                            \
    F(curl_global_init) F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_perform) F(curl_easy_getinfo)                 \
    F(curl_easy_cleanup) F(curl_easy_strerror) F(curl_slist_append) F(curl_slist_free_all)

struct CurlApi {
    VN_CURL_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<CurlApi>& curlLibrary();

// The library's functions with its global set-up done once, else nullptr
// and the reason in *problem.
const CurlApi* openCurl(bool english, QString* problem);

} // namespace vn::core
