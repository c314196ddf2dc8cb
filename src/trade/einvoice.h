#pragma once
// The e-invoice hand-off: one saved sales document written as
// "outpimport.csv" into the folder of setting 5:213, for the separate
// e-invoice printing system to read, and then marked as handed off
// (`primark`). The file has a line of the 37 column names, then one line
// per document line in line order; character values in double quotes
// (quotes doubled) without trailing blanks, CRLF line ends, code page 950.
// The file is written under a temporary name in that folder and put in
// place only when complete, and the mark is set only after that; a text
// code page 950 cannot hold stops the hand-off before anything is written.

#include "core/globals.h"
#include "store/result.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::trade {

// The file of a folder setting: the folder joined with "outpimport.csv",
// whether or not the setting ends in a separator; empty for a blank setting.
QString eInvoicePath(const QString& folderSetting);

// The file's bytes for one stored sales document.
store::Result<QByteArray> eInvoiceFile(store::Store& st, const QString& tradeno);

struct EInvoiceHandOff {
    QString tradeno;
    // Asked "Y此銷貨單已列印過發票,是否再列印" for a document handed off before;
    // true goes on. Without it such a document is not handed off again.
    std::function<bool(const QString& question)> askRepeat;
};

// Writes the file and marks the document. Gives the message to show when
// done; a refusal or failure carries its message and leaves the file and
// the document as they were. An empty ok message: the repeat was declined.
store::Result<QString> handOffEInvoice(store::Store& st, const core::Globals& g, const EInvoiceHandOff& request);

} // namespace vn::trade
