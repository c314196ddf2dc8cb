/*
 * Defines pqLibrary(), through which pq() reaches libpq's loaded functions.
 */
#include "store/pqlibrary.h"

namespace vn::store {

VN_C_LIBRARY(pqLibrary, PqApi, VN_LIBPQ_SONAME, VN_PQ_FUNCTIONS, "連線資料庫伺服器", "connect to the database server", "libpq5")

} // namespace vn::store
