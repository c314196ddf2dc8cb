#pragma once
// Current numbers of the running counters, as the settings screens edit
// them: read from the counter record of the counter table, and written when
// a field is left, under the table's lock taken as the work areas take it
// (the locked message between attempts). A number lower than the
// highest of its series already stored (same letter) is refused, since the
// next document would take a number in use.

#include "core/numberingkinds.h"
#include "store/result.h"

namespace vn::store {
class Store;
}
namespace vn::core {
class WorkAreas;
}

namespace vn::settings {

// The serial of a number text: its leading letters are the letter, the rest
// must be digits; nullopt otherwise.
struct SplitNumber {
    QString letter;
    qint64 serial = 0;
    int digits = 0;
};
std::optional<SplitNumber> splitNumber(const QString& number);

// The highest serial stored with that letter in the documents of the kind
// (0 when none, or when the kind has no document table).
store::Result<qint64> highestStoredSerial(store::Store& st, const core::NumberingKind& kind, const QString& letter,
                                          int digits);

// The current number of the kind's counter (blank when no record).
store::Result<QString> currentNumber(store::Store& st, const core::NumberingKind& kind);

// Writes a current number typed on a settings screen; the message names
// the series (`caption`) when refused, and nothing is written then. The
// counter table is opened in the work areas' session and held by lockfdb
// while the number is checked and written.
store::Status storeCurrentNumber(core::WorkAreas& areas, const core::NumberingKind& kind, const QString& caption,
                                 const QString& typed);

} // namespace vn::settings
