#include "core/curllibrary.h"

#include <mutex>

namespace vn::core {

VN_C_LIBRARY(curlLibrary, CurlApi, VN_CURL_SONAME, VN_CURL_FUNCTIONS, "連線網路傳送或下載", "send or fetch over the network",
             "libcurl4")

const CurlApi* openCurl(bool english, QString* problem)
{
    const CurlApi* api = curlLibrary().open(english, problem);
    if (api) {
        static std::once_flag once;
        std::call_once(once, [api] { api->curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
    return api;
}

} // namespace vn::core
