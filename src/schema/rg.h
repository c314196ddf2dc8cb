#pragma once
// The clinic database `rg`: registrations and their time slots and counters,
// visit records with their diagnosis, treatment and prescription lines, and
// the doctors' case templates with lines of the same three kinds.
//
// Every table and view is declared once here and built by `_indexrg`, which
// replaces whatever clinic database is there with an empty one of the
// current structure. Tables: 12, views: 18, in the build order of
// rgDefinition(). The registration picker list joins the customer and staff
// tables of `st`, so `st` must be built before `rg`.
//
// Patients are customers of st!ctm and doctors staff of st!sales; the clinic
// tables hold the patient number 20 wide. Line tables are told apart within
// a header by `pkno`, handed out from the header's counters (`imaxno`,
// `imaxnom`, `imaxnoh`); `line_no` is only the display position.
//
// Tags named `vx_…` are our own: the registration screens read a day's
// registrations per doctor, and the customer form lists a patient's visits,
// which on years of data needs an index.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order -------------------------------------------------
store::TableDef MakeTable_CTMREG();      // registrations
store::TableDef MakeTable_VITEM();       // prescription lines of a visit
store::TableDef MakeTable_RGTIME();      // time slots
store::TableDef MakeTable_RGSEQNO();     // one-record counter of registration, visit and template numbers
store::TableDef MakeTable_ILLSAMPLE();   // case-template header
store::TableDef MakeTable_ISITEM();      // prescription lines of a template
store::TableDef MakeTable_ISITEMH();     // treatment lines of a template
store::TableDef MakeTable_ISITEMM();     // diagnosis lines of a template
store::TableDef MakeTable_VITEMM();      // diagnosis lines of a visit
store::TableDef MakeTable_VITEMH();      // treatment lines of a visit
store::TableDef MakeTable_VISIAS();      // visit records
store::TableDef MakeTable_RGSEQNO1();    // daily visit sequence, one row per day
store::TableDef MakeTable_VXATTACH();    // the stored files of visit attachments

// ---- views, in build order --------------------------------------------------
store::ViewDef MakeView_RGTIME_V();
store::ViewDef MakeView_CTMREG_SV();
store::ViewDef MakeView_VISIAS_V();
store::ViewDef MakeView_VITEM_V();
store::ViewDef MakeView_ILLSAMPLE_V();
store::ViewDef MakeView_ISITEM_V();
store::ViewDef MakeView_ISITEMH_V();
store::ViewDef MakeView_ISITEMM_V();
store::ViewDef MakeView_ILLSAMPLE_SV();
store::ViewDef MakeView_VISIAS_SV();
store::ViewDef MakeView_CTMREG_V();
store::ViewDef MakeView_VITEMH_V();
store::ViewDef MakeView_VITEMM_V();
store::ViewDef MakeView_VISIAS_TV();
store::ViewDef MakeView_VITEM_TV();
store::ViewDef MakeView_VITEMH_TV();
store::ViewDef MakeView_VITEMM_TV();
store::ViewDef MakeView_VISIAS_LV();

// The clinic database's tables and views in build order.
store::DatabaseDef rgDefinition();

// Builds the clinic database: "Creating database...", one line per table and
// view, "Finished.". Needs st!ctm and st!sales. Fails with the store's
// message when an object cannot be created; the database is then left as it was.
store::Status _indexrg(store::Store& store, const store::DisplayStatus& status);

// An empty working list with `table`'s structure: its condition never holds,
// so it opens empty, and the screen fills it itself; nothing typed or
// appended into it reaches the table.
store::ViewDef emptyWorkingList(const QString& name, const store::TableDef& table, const QString& order);

} // namespace vn::schema
