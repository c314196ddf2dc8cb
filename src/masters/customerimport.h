#pragma once
// The customer import `ctmin` without its window: the column map of 20
// slots, the checks of a run and the write.
//
// A run reads the file row by row (a text file a piece at a time, a
// workbook's sheet as it is inflated), checks each row (a blank customer
// number, a wrong number of values, a value its field's type refuses, a
// number too wide for N(w,d), bytes that are not text) and writes the rows
// a chunk at a time in one transaction with prepared statements, so its
// memory does not grow with the file: 忽略 skips a customer on
// file, 取代 updates only the mapped fields. It stores nothing while any row
// is bad: the first bad row stops the writing, the failure lists every bad
// row by line and field, and the transaction is rolled back. A cancelled or
// failed run leaves st!ctm as it was. Text values longer than their field
// are cut at a character boundary.
//
// The balance fields that other screens move by increments (credit in use,
// prepayment, points, the sub-record line counters) are never written by an
// import: the map refuses them.

#include "core/globals.h"
#include "store/result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::masters {

inline constexpr int kImportSlots = 20;

// One slot as the map shows it: the field, "C", "N", "D", "I" (a memo shows
// as "C" 250), length and decimals. A blank slot has no field and type " ".
struct ImportSlot {
    QString field;
    QString type = QStringLiteral(" ");
    int length = 0;
    int decimals = 0;
};

// Every field of st!ctm as the slots show it, in table order.
QList<ImportSlot> customerFieldList();

// Accepting a name typed into slots 2 to 20: trimmed, compared without
// regard to case. An empty name gives a blank slot; a name st!ctm lacks, or
// a balance field, is refused with its message.
store::Result<ImportSlot> acceptSlotField(bool english, const QString& name);

enum class ImportKind { None = 0, Txt = 1, Csv = 2, Xls = 3 };
enum class ImportMode { Ignore = 1, Replace = 2 };

struct ImportRequest {
    ImportKind kind = ImportKind::Txt;
    QString path;
    ImportMode mode = ImportMode::Replace;
    // Field names of slots 2 to 20 (slot 1 is always ctmno); blanks take no column.
    QStringList slots;
};

struct ImportOutcome {
    int rows = 0;
    int added = 0;
    int replaced = 0;
    int skipped = 0;
};

// Told (rows done, rows in all) while the rows are written; answering false
// cancels the run, which then stores nothing.
using ImportProgress = std::function<bool(int done, int total)>;

// The whole run. Refusals before reading (no kind, a name without the
// kind's extension text, a field in two slots, a refused field) and every
// failure come back with the message to show; nothing has been stored then.
// A successful run writes one change-log line with its counts.
store::Result<ImportOutcome> importCustomers(const core::Globals& g, store::Store& st, const ImportRequest& request,
                                             const ImportProgress& progress = {});

} // namespace vn::masters
