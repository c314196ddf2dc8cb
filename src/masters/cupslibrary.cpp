#include "masters/cupslibrary.h"

namespace vn::masters {

store::LazyCLibrary<CupsApi>& cupsLibrary()
{
    static store::LazyCLibrary<CupsApi> library(
        VN_CUPS_SONAME, [](CupsApi& api) { return std::vector<store::CFunction>{VN_CUPS_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "送出列印工作", "send the print job", "libcups2");
    return library;
}

} // namespace vn::masters
