#pragma once
// The seven databases together: their definitions for a connection's
// catalog, the driver that rebuilds five of them, and the build of a new
// program folder's data.

#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/store.h"

namespace vn::schema {

// Every table and view of the seven databases, for opening by name.
void registerAll(store::Catalog& catalog);

// The driver: rebuilds st, ga, sg, cr and ck in that order (oi and rg are
// left as they are).
store::Status _index(store::Store& store, const store::DisplayStatus& status);

// All seven databases built empty, plus the rows a new installation needs,
// in the order of the structure update: st, sg, ga, cr, oi, ck, rg.
store::Status buildAll(store::Store& store, const store::DisplayStatus& status);

// Whether the data holds the seven databases' tables (a folder set up before).
bool isBuilt(store::Store& store);

} // namespace vn::schema
