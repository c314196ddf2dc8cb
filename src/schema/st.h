#pragma once
// The core business database `st`: the customers, goods, stock, suppliers,
// staff, users and code tables of the business, its counters, and every
// trade document, with the named views the screens read and edit them by.
//
// This header declares the database as a whole (its definition and its
// build program) and the master-data tables and views. The document tables
// are declared in st_documents.h and the document views in st_docviews.h.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store {
class Store;
}

namespace vn::schema {

// Every table and view of `st` in the order its build program creates them.
store::DatabaseDef stDefinition();

// Replaces `st` with an empty database of the current structure, one status
// line per object ("Creating database...", "Creating table CTM...", …,
// "Creating view ADDR_SV...", …, "Finished."). Fails with the store's
// message when an object cannot be created; the database is then unchanged.
store::Status _indexst(store::Store& store, const store::DisplayStatus& status);

// Master and code tables.
store::TableDef MakeTable_CTM();
store::TableDef MakeTable_ADDR();
store::TableDef MakeTable_GOODS();
store::TableDef MakeTable_DGOODS();
store::TableDef MakeTable_STOCK();
store::TableDef MakeTable_SIG();
store::TableDef MakeTable_PHRASE();
store::TableDef MakeTable_GUNIT();
store::TableDef MakeTable_UNITCHG();
store::TableDef MakeTable_USERITEM();
store::TableDef MakeTable_USERMARK();
store::TableDef MakeTable_SALES();
store::TableDef MakeTable_GKIND();
store::TableDef MakeTable_CURRENCY();
store::TableDef MakeTable_CKIND();
store::TableDef MakeTable_SUP();

// Counter tables: the one-record serial counter and the dated counters.
store::TableDef MakeTable_STSEQNO();
store::TableDef MakeTable_OSEQNO();
store::TableDef MakeTable_OBSEQNO();
store::TableDef MakeTable_CHISEQNO();
store::TableDef MakeTable_ISEQNO();
store::TableDef MakeTable_IBSEQNO();
store::TableDef MakeTable_PREOUTSEQNO();

// Master-data views.
store::ViewDef MakeView_ADDR_SV();
store::ViewDef MakeView_CTM_SV();
store::ViewDef MakeView_CTM_UV();
store::ViewDef MakeView_CTM_V();
store::ViewDef MakeView_SALES_V();
store::ViewDef MakeView_SALES_SV();
store::ViewDef MakeView_SALES_SV1();
store::ViewDef MakeView_SALES_SV2();
store::ViewDef MakeView_SALES_SV3();
store::ViewDef MakeView_GOODS_SV();
store::ViewDef MakeView_GOODS_UV();
store::ViewDef MakeView_SUP_SV();
store::ViewDef MakeView_STOCK_V();
store::ViewDef MakeView_STOCK_SV();
store::ViewDef MakeView_SIG_SV();
store::ViewDef MakeView_PHRASE_V();
store::ViewDef MakeView_PHRASE_SV();
store::ViewDef MakeView_GKIND_V();
store::ViewDef MakeView_GKIND_SV();
store::ViewDef MakeView_GUNIT_V();
store::ViewDef MakeView_GUNIT_SV();
store::ViewDef MakeView_UNITCHG_V();
store::ViewDef MakeView_CUR_V();
store::ViewDef MakeView_USERITEM_V();
store::ViewDef MakeView_USERMARK_SV();
store::ViewDef MakeView_USERMARK_V();
store::ViewDef MakeView_CKIND_SV();
store::ViewDef MakeView_CKIND_V();
// The front counter's working list of receipt allocations.
store::ViewDef MakeView_CASHTRA_TV();

} // namespace vn::schema
