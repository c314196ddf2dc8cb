#pragma once
// The settlement rechecks: `chkcashin` rebuilds the settled figures of a
// range of sales documents and sales returns from the stored receipts,
// `chkcashout` those of purchases and purchase returns from the stored
// payments (the settlement kinds of settlement.h name the tables).
//
// For every document of its range a run sets, from the rows of the stored
// settlements that name it (a row whose settlement header is gone counts
// for nothing):
//   `discount` = Σ tdis, `moneypay` = Σ tpay − Σ tdis (0 without any row),
//   then `unpay` and `clsmark` as the settlement engine keeps them;
// and for every return of its range `paymark` 2 with the offset fields of
// a return paid in full when a ticked row of a stored settlement offsets it,
// else `paymark` 1 with those of an open return. A second stored document
// of one number (left by an older store) settles nothing, as the engine
// moves only the first. Documents and returns outside the ranges keep
// every field.
//
// A run is one transaction that holds the settlements, their rows, the
// documents and the returns for writing from its start, in the order a
// settlement's save takes them: a settlement another station saves meanwhile
// waits for the run's commit and then moves the rebuilt figures, so none is
// lost. A failure or a cancel rolls everything back.

#include "store/result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}

namespace vn::trade {

struct SettlementKind;

// The two recheck windows as rows: their names, captions, the settlement
// kind whose tables they rebuild and their two number ranges with pickers.
struct RecheckKind {
    const char* name;            // "chkcashin"
    const char* captionZh;       // "客戶應收沖帳檢核"
    const char* captionEn;
    const char* settlement;      // "cashin": the settlement kind (settlementKind)
    struct Range {
        const char* caption;     // "銷貨單號 從"
        const char* picker;      // "seekoutp"
        const char* table;       // "outp"
        const char* order;       // "outpn"
    };
    Range documents;
    Range returns;
    const SettlementKind& kind() const;
};
const RecheckKind& receivablesRecheck();
const RecheckKind& payablesRecheck();

// The two ranges of one run, both ends included; a number counts as typed,
// cut to 10 characters, trailing blanks not counting.
struct RecheckNumbers {
    QString documentsFrom, documentsTo;
    QString returnsFrom, returnsTo;
};

struct RecheckOutcome {
    store::Status status;
    bool documentsWritten = false;   // the documents' statements ran
    bool returnsWritten = false;     // the returns' statement ran
    int documents = 0;               // documents of the range
    int returns = 0;                 // returns of the range
    // The two characters of a failed run: "1" for a table whose statements
    // ran, "0" for the one that failed (or was not reached), documents first.
    QString code() const;
};

// The statements of one run, in order, with the ranges bound as :dlo,
// :dhi (documents) and :rlo, :rhi (returns): the documents' settled
// amounts, their balances and closed marks, the returns' marks.
QStringList settlementRecheckStatements(const store::Store& st, const RecheckKind& kind);

// One run over the ranges. `progress(done, total)` between the steps;
// `cancelled` is asked between them and while a statement runs. Writes one
// change-log entry with the ranges, the counts and the outcome.
RecheckOutcome recheckSettlements(store::Store& st, const core::Globals& g, const RecheckKind& kind, const RecheckNumbers& numbers,
                                  const std::function<void(int, int)>& progress = {}, const std::function<bool()>& cancelled = {});

// The message of a run: "S存檔完畢!", or "S存檔不成功!請重存!(" + the code +
// ")" with the reason on a line of its own.
QString recheckMessage(bool english, const RecheckOutcome& outcome);

} // namespace vn::trade
