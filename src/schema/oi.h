#pragma once
// The course database `oi`: course catalogue and packages, course orders with
// their balance rows and instalments, course service records, the
// income-and-expense book, bookings and the time-slot model, customer
// sub-records and ICD codes.
//
// Every table and view is declared once here and built by `_indexoi`, which
// replaces whatever course database is there with an empty one of the current
// structure. Tables: 25, views: 33, in the build order of oiDefinition(),
// followed by the touch sales front end's tables and views (oi_touch.h).
//
// Tags named `vx_…` are our own: the screens and reports filter lines,
// balance rows and instalments by order, customer and date, which on years
// of data needs an index; the system's own tag names stay as they are.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order -------------------------------------------------
store::TableDef MakeTable_CTMITEMA();     // career history of a customer
store::TableDef MakeTable_CTMITEMB();     // relatives and friends of a customer
store::TableDef MakeTable_CTMITEMC();     // contact and talk records of a customer
store::TableDef MakeTable_COURSE();       // course master
store::TableDef MakeTable_COBOM();        // course package header
store::TableDef MakeTable_COBITEM();      // courses contained in a package
store::TableDef MakeTable_COOUTP();       // course service record header
store::TableDef MakeTable_COOPITEM();     // service lines
store::TableDef MakeTable_COOPITEMG();    // material lines of a service record
store::TableDef MakeTable_COSALC();       // course order header
store::TableDef MakeTable_COSITEM();      // course order lines
store::TableDef MakeTable_COSITEM2();     // balance rows: sessions bought and used
store::TableDef MakeTable_COOUTPSEQNO();  // dated counter of service record numbers
store::TableDef MakeTable_COKIND();       // course kinds
store::TableDef MakeTable_COSEQNO();      // dated counter of course-order numbers
store::TableDef MakeTable_SCBOOK();       // bookings
store::TableDef MakeTable_COSCPAY();      // instalment plan of a course order
store::TableDef MakeTable_CASH();         // income-and-expense document header
store::TableDef MakeTable_CASHI();        // income-and-expense lines
store::TableDef MakeTable_COSTI();        // income-and-expense items
store::TableDef MakeTable_TSTIME();       // time-slot plans
store::TableDef MakeTable_TSITIME();      // the 48 intervals of a plan
store::TableDef MakeTable_TSSCVIEW();     // sections per date, area and table
store::TableDef MakeTable_SCBKITEM();     // slot lines of an order
store::TableDef MakeTable_ICD();          // disease codes

// ---- views, in build order --------------------------------------------------
store::ViewDef MakeView_CTMITEMA_V();
store::ViewDef MakeView_CTMITEMB_V();
store::ViewDef MakeView_CTMITEMC_V();
store::ViewDef MakeView_COBOM_V();
store::ViewDef MakeView_COBOM_SV();
store::ViewDef MakeView_COBITEM_V();
store::ViewDef MakeView_COURSE_V();
store::ViewDef MakeView_COURSE_SV();
store::ViewDef MakeView_COOUTP_SV();
store::ViewDef MakeView_COOUTP_V();
store::ViewDef MakeView_COOPITEM_V();
store::ViewDef MakeView_COOPITEMG_V();
store::ViewDef MakeView_COSALC_SV();
store::ViewDef MakeView_COSALC_V();
store::ViewDef MakeView_COSITEM_V();
store::ViewDef MakeView_COSITEM2_V();
store::ViewDef MakeView_COSCPAY_V();
store::ViewDef MakeView_COKIND_V();
store::ViewDef MakeView_SCBOOK_SV();
store::ViewDef MakeView_SCBOOK_TV();
// The booking form's editing set.
store::ViewDef MakeView_SCBOOK_V();
store::ViewDef MakeView_COSITEM2_TV();
store::ViewDef MakeView_COURSE_SV2();
store::ViewDef MakeView_CASH_V();
store::ViewDef MakeView_CASH_SV();
store::ViewDef MakeView_CASHI_V();
store::ViewDef MakeView_COSTI_V();
store::ViewDef MakeView_COSTI_SV();
store::ViewDef MakeView_TSTIME_SV();
store::ViewDef MakeView_TSTIME_V();
store::ViewDef MakeView_TSITIME_V();
store::ViewDef MakeView_TSSCVIEW_TV();
store::ViewDef MakeView_ICD_SV();

// The course database's tables and views in build order.
store::DatabaseDef oiDefinition();

// Builds the course database: "Creating database...", one line per table and
// view, "Finished.". Fails with the store's message when an object cannot be
// created; the database is then left as it was.
store::Status _indexoi(store::Store& store, const store::DisplayStatus& status);

} // namespace vn::schema
