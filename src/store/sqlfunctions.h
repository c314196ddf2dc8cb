#pragma once
// The collation and functions the store's SQL relies on (big5 order, exact
// sums, vn_round, vn_fits …), registered on a raw SQLite connection: the
// store's own, and any other that must run the store's statements as they
// stand (a measurement's floor).

struct sqlite3;

namespace vn::store {

void registerSqlFunctions(sqlite3* h);

// The library's process-wide settings the store runs under (how temporary
// page caches take memory, no memory statistics). They hold only when made
// before the library starts, by the first connection opened or file system
// looked up in the process: the store makes them as it opens, and anything
// that starts the library earlier calls this first. Once is enough.
void configureSqliteLibrary();

} // namespace vn::store
