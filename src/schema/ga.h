#pragma once
// The general-ledger database `ga`: journal vouchers and their lines, cash
// vouchers and their lines, the chart of accounts, account kinds, stock
// values by date, the ledger counters, departments, projects, and the
// copies of closed years (vouchers, charts and stock values).
//
// Widths that differ from the stored format of older data, because the
// field receives a wider value elsewhere and must not cut it: `deptno` of
// `acc`, `acitem`, `cashacc`, `cacitem`, `hacc` and `hacitem` is C(10), as
// wide as a department code of `dept`, so a voucher keeps the whole code of
// the department it is booked to.
//
// Indexes of our own besides the system's tags (names start with `vx_`):
//   acc, hacc              vx_accdno   voucher date, voucher number (journals by date)
//   hacc                   vx_indate   entry date, voucher number (closed years by entry date)
//   hacc                   vx_accin    voucher number, entry date (a number's earliest entry)
//   acitem, hacitem        vx_itemd    account, voucher date (ledgers, trial balance)
//   acitem, cacitem,
//   hacitem                vx_accline  voucher number, line number (a voucher's lines)
//   acc, cashacc           vx_accno    voucher number, unique: one voucher per number

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order ----
store::TableDef MakeTable_ACITEM();
store::TableDef MakeTable_ITEMS();
store::TableDef MakeTable_TOTST();
store::TableDef MakeTable_SEQNO();
store::TableDef MakeTable_KIND();
store::TableDef MakeTable_HACC();
store::TableDef MakeTable_HACITEM();
store::TableDef MakeTable_HITEMS();
store::TableDef MakeTable_HTOTST();
store::TableDef MakeTable_CASHACC();
store::TableDef MakeTable_CACITEM();
store::TableDef MakeTable_ACC();
store::TableDef MakeTable_DEPT();
store::TableDef MakeTable_CASE();

// ---- views, in build order ----
store::ViewDef MakeView_ACC_SV();
store::ViewDef MakeView_ACC_V();
store::ViewDef MakeView_ACCITEM_V();
store::ViewDef MakeView_ITEMS_SV();
store::ViewDef MakeView_ITEMS_V();
store::ViewDef MakeView_TOTST_V();
store::ViewDef MakeView_ITEMS1_SV();
store::ViewDef MakeView_KIND_SV();
store::ViewDef MakeView_CASHACC_V();
store::ViewDef MakeView_CASHACC_SV();
store::ViewDef MakeView_CACITEM_V();
store::ViewDef MakeView_DEPT_SV();
store::ViewDef MakeView_DEPT_V();
store::ViewDef MakeView_CASE_SV();
store::ViewDef MakeView_CASE_V();
store::ViewDef MakeView_HACC_V();
store::ViewDef MakeView_HACC_SV();
store::ViewDef MakeView_HACITEM_V();

// The 14 tables and 18 views in the order the build program creates them.
store::DatabaseDef gaDefinition();

// Replaces `ga` with an empty database of the current structure, one status
// line per object. Builds no rows: the structure update refills the tables
// from its copy, and a new program folder calls seedga() afterwards.
store::Status _indexga(store::Store& store, const store::DisplayStatus& status);

// One account kind: the statements group accounts by it, and the first
// character places it (1 assets, 2 liabilities, 3 equity, 4 to 8 income
// and expenses).
struct AccountKind {
    const char* kindno;
    const char* kindname;    // UTF-8
    const char* ekindname;
};
// The kinds a new ledger starts with. No screen edits the kind table, so
// these are the kinds the chart of accounts and the statements work with.
const QList<AccountKind>& gaAccountKinds();

// One account of the starter chart.
struct StarterAccount {
    const char* itemno;
    const char* itemname;    // UTF-8
    const char* side;        // "-" credit side, "" debit side
    const char* kindno;
};
// The chart a new ledger starts with: the standard accounts (cash,
// inventory, profit of the prior and current period, opening and closing
// inventory), the accounts the transfers' default entry models book to,
// and the usual codes of a small business.
const QList<StarterAccount>& gaStarterChart();

// The rows a new general-ledger database needs to work: the account kinds
// and the starter chart. Adds each kind and each account whose code is not
// yet present, in one transaction; running it again changes nothing.
store::Status seedga(store::Store& store);

} // namespace vn::schema
