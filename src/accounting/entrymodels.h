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
    // What was stored of the model when it was read or saved here: an edit
    // or delete of a model another station changed or deleted since is
    // refused with the store's update conflict.
    QByteArray readVersion = {};
};

// The number the next new model would get; refused past 99.
store::Result<QString> previewModelNumber(store::Store& store);
// Stores the model whole in one transaction holding `sg.model` and
// `sg.modeli`: a new one (`adding`) takes its number first. Lines with a
// blank account are dropped; a line whose account is not on the chart
// refuses the save, naming it; an edit of a model changed or deleted
// elsewhere since it was read is refused. Answers the number.
store::Result<QString> saveModel(store::Store& store, EntryModelEdit& model, bool adding);
// Deletes the model as it was read, in one transaction; refused when
// another station changed or deleted it since.
store::Status deleteModel(store::Store& store, const EntryModelEdit& model);
store::Result<EntryModelEdit> readModel(store::Store& store, const QString& modelno);
// Every stored model number, in order.
store::Result<QStringList> modelNumbers(store::Store& store);

} // namespace vn::accounting
