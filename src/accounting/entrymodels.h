#pragma once
// Entry models (`sg.model`, `sg.modeli`): the posting rules the transfers
// generate journal lines from, kept by the entry-model screen. A model is
// entered, saved and deleted as a kind of the voucher engine
// (voucherdocument.h); here is what reads them.

#include "accounting/transfer.h"
#include "store/result.h"

namespace vn::store { class Store; }

namespace vn::accounting {

class VoucherDocument;

// A model as its entry holds it now.
struct EntryModel {
    QString modelno;            // blank until a new model is numbered
    QString mname;
    QList<ModelLine> lines;     // in the entry's order
};

// The model the engine's buffers hold (its current header and live lines).
EntryModel bufferModel(const VoucherDocument& model);
// Every stored model number, in order.
store::Result<QStringList> modelNumbers(store::Store& store);

} // namespace vn::accounting
