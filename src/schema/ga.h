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

#include <QVariantMap>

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

// `hacfirst`: beside each closed voucher header (its number and entry
// date) the earliest entry date of its number among all closed headers.
// Numbers repeat across closed years, and the closed years' journal by
// entry date starts where the earliest entry of a number entered in its
// period lies; kept here, that start is one short range of an index
// instead of a look-up per header. It is derived from `hacc` alone and is
// no table of the build program: an older folder without it starts as
// before, and the journal finds the start the long way while the table
// does not hold a row for every closed header.
store::TableDef MakeTable_HACFIRST();
// Makes `hacfirst` anew from `hacc` (creating it when the folder has none),
// set-based, inside the caller's transaction or one of its own.
store::Status fillFirstEntries(store::Store& store);
// Adds the rows of the headers `headers` names (a query over `ga.acc`
// answering accno and indate, with `params`), just copied into `hacc`, and
// the earliest entry of each of their numbers to every row of that number;
// a folder without the table has it made whole instead.
store::Status addFirstEntries(store::Store& store, const QString& headers, const QVariantMap& params);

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
