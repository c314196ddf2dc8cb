#pragma once
// The ledger import: replaces the journal vouchers, the chart of accounts
// and the voucher counters (`ga.acc`, `ga.acitem`, `ga.items`, `ga.seqno`)
// by those of another installation's general-ledger database file, opened
// read-only. The source is checked whole before anything changes (the four
// tables readable, every line with its header, every voucher balanced,
// numbers unique, every value fitting its field); then the four tables are
// replaced in one transaction under exclusive use of `ga`. Everything else
// (kinds, cash vouchers, stock values, history) keeps its contents.

#include "store/result.h"

#include <QString>
#include <functional>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; }

namespace vn::accounting {

// The source file of a data folder or file path: the folder's `ga.db`, or
// the path itself when it names a file.
QString ledgerSourceFile(const QString& folderOrFile);

// Counts of what the source holds, once checked.
struct LedgerSource {
    QString file;
    qint64 vouchers = 0;
    qint64 lines = 0;
    qint64 accounts = 0;
    qint64 counters = 0;
};

// Checks the source; the first fault is named.
store::Result<LedgerSource> checkLedgerSource(const QString& file, bool english);

// `done` of `total` rows written; answering false cancels (nothing changes).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// Checks, then replaces the four tables; a change-log entry on success.
store::Status importLedger(core::Globals& g, store::Store& store, const QString& file, const ImportProgress& progress = {});

} // namespace vn::accounting
