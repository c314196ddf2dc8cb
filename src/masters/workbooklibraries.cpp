#include "masters/workbooklibraries.h"

namespace vn::masters {

store::LazyCLibrary<ZipApi>& zipLibrary()
{
    static store::LazyCLibrary<ZipApi> library(
        VN_LIBZIP_SONAME, [](ZipApi& api) { return std::vector<store::CFunction>{VN_ZIP_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "讀取 .xlsx 試算表", "read the .xlsx workbook", "libzip4");
    return library;
}

store::LazyCLibrary<FreexlApi>& freexlLibrary()
{
    static store::LazyCLibrary<FreexlApi> library(
        VN_FREEXL_SONAME,
        [](FreexlApi& api) { return std::vector<store::CFunction>{VN_FREEXL_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "讀取 .xls 試算表", "read the .xls workbook", "libfreexl1");
    return library;
}

} // namespace vn::masters
