#pragma once
// The cheque database `ck`: the company's bank accounts, cheques received
// from customers and cheques issued to suppliers.
//
// Every table and view is declared once here and built by `_indexck`, which
// replaces whatever cheque database is there with an empty one of the
// current structure. Tables: 3, views: 3, in the build order of ckDefinition().
// The cheque number is the working key of every screen, but no tag refuses a
// second cheque with the same number.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order -------------------------------------------------
store::TableDef MakeTable_ACCOUNT();    // bank accounts
store::TableDef MakeTable_CHECKIN();    // cheques received
store::TableDef MakeTable_CHECKOUT();   // cheques issued

// ---- views, in build order: the three picker lists --------------------------
store::ViewDef MakeView_ACCOUNT_SV();
store::ViewDef MakeView_CHECKIN_SV();
store::ViewDef MakeView_CHECKOUT_SV();

// The cheque database's tables and views in build order.
store::DatabaseDef ckDefinition();

// Builds the cheque database: "Creating database...", one line per table and
// view, "Finished.". Fails with the store's message when an object cannot be
// created; the database is then left as it was.
store::Status _indexck(store::Store& store, const store::DisplayStatus& status);

} // namespace vn::schema
