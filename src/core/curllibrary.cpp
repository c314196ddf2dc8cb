#include "core/curllibrary.h"

#include <mutex>

namespace vn::core {

store::LazyCLibrary<CurlApi>& curlLibrary()
{
    static store::LazyCLibrary<CurlApi> library(
        VN_CURL_SONAME, [](CurlApi& api) { return std::vector<store::CFunction>{VN_CURL_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "連線網路傳送或下載", "send or fetch over the network", "libcurl4");
    return library;
}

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
