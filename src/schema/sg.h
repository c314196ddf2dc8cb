#pragma once
// The transfer database `sg`: the entry models that turn business documents
// into vouchers, the amount sources their lines choose from, the party
// account items of customers and suppliers, the batch and model counters,
// and seven kinds of journal-transfer batch (sales, sales returns, receipts,
// prepayments, purchases, purchase returns, payments), each kept as a
// header, the documents taken and the journal lines produced.
//
// Widths that differ from the stored format of older data, because the
// field receives a wider value elsewhere and must not cut it:
//   - `deptno` of every journal-line table is C(10), as wide as a department
//     code of `ga!dept` (the lines pass it on to the vouchers);
//   - `monthsec` of `cashiac1`, `cashiac2`, `cashoac1` and `cashoac2` is
//     C(10), as wide as the account month of the receipts and payments, so a
//     six-position month (four-digit year and month) keeps its month and
//     grouping by account month stays by month.

#include "store/buildprogram.h"
#include "store/databasedef.h"
#include "store/result.h"
#include "store/tabledef.h"
#include "store/viewdef.h"

#include <QList>
#include <QVariant>

namespace vn::store { class Store; }

namespace vn::schema {

// ---- tables, in build order ----
store::TableDef MakeTable_CASHIAC1();
store::TableDef MakeTable_CASHIAC2();
store::TableDef MakeTable_CASHIACC();
store::TableDef MakeTable_CASHOAC1();
store::TableDef MakeTable_CASHOAC2();
store::TableDef MakeTable_CASHOACC();
store::TableDef MakeTable_CTMITEM();
store::TableDef MakeTable_DBSOURCE();
store::TableDef MakeTable_INPACC();
store::TableDef MakeTable_INPACC1();
store::TableDef MakeTable_INPACC2();
store::TableDef MakeTable_INPBACC();
store::TableDef MakeTable_INPBACC1();
store::TableDef MakeTable_INPBACC2();
store::TableDef MakeTable_MODEL();
store::TableDef MakeTable_MODELI();
store::TableDef MakeTable_OUTBACC();
store::TableDef MakeTable_OUTBACC1();
store::TableDef MakeTable_OUTBACC2();
store::TableDef MakeTable_OUTPACC();
store::TableDef MakeTable_OUTPACC1();
store::TableDef MakeTable_OUTPACC2();
store::TableDef MakeTable_SUPITEM();
store::TableDef MakeTable_PREOACC();
store::TableDef MakeTable_PREOAC1();
store::TableDef MakeTable_PREOAC2();
store::TableDef MakeTable_TSEQNO();

// ---- views, in build order ----
store::ViewDef MakeView_CTMITEM_V();
store::ViewDef MakeView_SUPITEM_V();
store::ViewDef MakeView_MODEL_V();
store::ViewDef MakeView_MODELI_V();
store::ViewDef MakeView_MODEL_SV();
store::ViewDef MakeView_CASHIAC1_V();
store::ViewDef MakeView_CASHIAC2_V();
store::ViewDef MakeView_CASHIACC_V();
store::ViewDef MakeView_CASHIACC_SV();
store::ViewDef MakeView_CASHOAC1_V();
store::ViewDef MakeView_CASHOAC2_V();
store::ViewDef MakeView_CASHOACC_V();
store::ViewDef MakeView_CASHOACC_SV();
store::ViewDef MakeView_INPACC_V();
store::ViewDef MakeView_INPACC_SV();
store::ViewDef MakeView_INPACC1_V();
store::ViewDef MakeView_INPACC2_V();
store::ViewDef MakeView_INPBACC_V();
store::ViewDef MakeView_INPBACC_SV();
store::ViewDef MakeView_INPBACC1_V();
store::ViewDef MakeView_INPBACC2_V();
store::ViewDef MakeView_OUTBACC_V();
store::ViewDef MakeView_OUTBACC_SV();
store::ViewDef MakeView_OUTBACC1_V();
store::ViewDef MakeView_OUTBACC2_V();
store::ViewDef MakeView_OUTPACC_V();
store::ViewDef MakeView_OUTPACC_SV();
store::ViewDef MakeView_OUTPACC1_V();
store::ViewDef MakeView_OUTPACC2_V();
store::ViewDef MakeView_PREOACC_V();
store::ViewDef MakeView_PREOACC_SV();
store::ViewDef MakeView_PREOAC1_V();
store::ViewDef MakeView_PREOAC2_V();

// The 27 tables and 33 views in the order the build program creates them.
store::DatabaseDef sgDefinition();

// Replaces `sg` with an empty database of the current structure, one status
// line per object. Builds no rows: the structure update refills the tables
// from its copy, and a new program folder calls seedsg() afterwards.
store::Status _indexsg(store::Store& store, const store::DisplayStatus& status);

// One amount source of the entry-model lines: the code the journal
// transfers evaluate and the name the entry-model form shows beside it.
struct AmountSource {
    int dbno;
    const char* sname;   // UTF-8
};
// Every code the journal transfers give a meaning to, in the order the
// entry-model form offers them.
const QList<AmountSource>& sgAmountSources();

// Adds to `table` each row whose value of `keyField` the table does not hold
// yet, all in one transaction. A row names its fields by name; values are
// checked against their fields' types and widths, and a row that does not
// fit fails the whole call. For the fixed rows a new database starts with.
store::Status insertMissingRows(store::Store& store, const store::TableDef& table, const QString& keyField,
                                const QList<QVariantMap>& rows);

// One shipped entry model: its number, name and lines in order.
struct EntryModelLine {
    const char* itemno;
    int dbno1;           // amount source of the debit
    int dbno2;           // amount source of the credit
    bool smark;          // the party's own account of the same main account
};
struct EntryModel {
    const char* modelno;
    const char* mname;   // UTF-8
    QList<EntryModelLine> lines;
};
// The entry models a new installation transfers with, one per kind of
// transfer, booking to the general ledger's starter chart.
const QList<EntryModel>& sgEntryModels();

// The rows a new transfer database needs to work: the amount sources and
// the shipped entry models, with the model counter set to the highest
// shipped number. Adds each code and each model not yet present; running
// it again changes nothing.
store::Status seedsg(store::Store& store);

} // namespace vn::schema
