#pragma once
// The collation and functions the store's SQL relies on (big5 order, exact
// sums, vn_round, vn_fits …), registered on a raw SQLite connection: the
// store's own, and any other that must run the store's statements as they
// stand (a measurement's floor).

struct sqlite3;

namespace vn::store {

void registerSqlFunctions(sqlite3* h);

} // namespace vn::store
