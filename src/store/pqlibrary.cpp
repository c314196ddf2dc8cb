#include "store/pqlibrary.h"

namespace vn::store {

LazyCLibrary<PqApi>& pqLibrary()
{
    static LazyCLibrary<PqApi> library(
        VN_LIBPQ_SONAME, [](PqApi& api) { return std::vector<CFunction>{VN_PQ_FUNCTIONS(VN_C_FUNCTION_SLOT)}; },
        "連線資料庫伺服器", "connect to the database server", "libpq5");
    return library;
}

} // namespace vn::store
