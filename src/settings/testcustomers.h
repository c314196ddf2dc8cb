#pragma once
// `ctmadd`: fills the customer table with 99 test customers, C00001 to
// C00099, each named after a sample company and its number. Numbers the
// table already holds are skipped, so a second run adds nothing. One
// transaction with the customer table locked; answers how many it added.

#include "store/result.h"

namespace vn::store {
class Store;
}

namespace vn::settings {

inline constexpr char16_t kTestCustomerCompany[] = u"禾澄測試股份有限公司";

store::Result<int> ctmadd(store::Store& st);

} // namespace vn::settings
