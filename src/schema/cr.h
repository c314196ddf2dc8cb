#pragma once
// The service-desk database `cr`: phone messages and service calls
// (`svevent`), to-do items (`wkmsg`), the serial counters of both series
// (`crseqno`) and their dated counters (`sveseqno`, `crwkseqno`).
//
// Every table and view is declared once here and built by `_indexcr`, which
// replaces whatever service-desk database is there with an empty one of the
// current structure. Tables: 5, views: 6, in the build order of crDefinition().
//
// The to-do number is the one key of this database the store enforces
// (`wkmsgn`); message numbers stay distinct through the numbering and the
// message form's own check. Tags named `vx_…` are our own: the two boards
// list the open items by date, which on years of data needs an index.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order -------------------------------------------------
store::TableDef MakeTable_SVEVENT();     // phone messages and service calls
store::TableDef MakeTable_CRSEQNO();     // one-record serial counters of both series
store::TableDef MakeTable_SVESEQNO();    // dated counter of message numbers
store::TableDef MakeTable_WKMSG();       // to-do items
store::TableDef MakeTable_CRWKSEQNO();   // dated counter of to-do numbers
store::TableDef MakeTable_VXSENDJOB();   // bulk mail and SMS runs
store::TableDef MakeTable_VXSENDRCP();   // their recipients and each one's outcome

// ---- views, in build order --------------------------------------------------
store::ViewDef MakeView_SVEVENT_SV();    // message picker list
store::ViewDef MakeView_SVEVENT_TV();    // open messages for the phone-message board
store::ViewDef MakeView_WKMSG_SV();      // to-do picker list
store::ViewDef MakeView_WKMSG_TV();      // open items for the to-do board
store::ViewDef MakeView_SVEVENT_V();     // the message form's editing set
store::ViewDef MakeView_WKMSG_V();       // the to-do form's editing set

// The service-desk database's tables and views in build order.
store::DatabaseDef crDefinition();

// Builds the service-desk database: "Creating database...", one line per
// table and view, "Finished.". Fails with the store's message when an object
// cannot be created; the database is then left as it was.
store::Status _indexcr(store::Store& store, const store::DisplayStatus& status);

} // namespace vn::schema
