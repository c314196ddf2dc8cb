#pragma once
// Entry models (`sg.model`, `sg.modeli`): the posting rules the transfers
// generate journal lines from, kept by the entry-model screen. A new model
// is numbered "01".."99" from the counter of `sg.tseqno` (previewed when it
// starts, taken at its first save); lines without an account are dropped.

#include "accounting/transfer.h"
#include "store/result.h"

namespace vn::store { class Store; }

namespace vn::accounting {

struct EntryModelEdit {
    QString modelno;            // blank until a new model is saved
    QString mname;
    QList<ModelLine> lines;     // in line order
};

// The number the next new model would get; refused past 99.
store::Result<QString> previewModelNumber(store::Store& store);
// Stores the model whole in one transaction: a new one (`adding`) takes
// its number first. Lines with a blank account are dropped; a line whose
// account is not on the chart refuses the save, naming it. Answers the number.
store::Result<QString> saveModel(store::Store& store, EntryModelEdit& model, bool adding);
store::Status deleteModel(store::Store& store, const QString& modelno);
store::Result<EntryModelEdit> readModel(store::Store& store, const QString& modelno);
// Every stored model number, in order.
store::Result<QStringList> modelNumbers(store::Store& store);

} // namespace vn::accounting
