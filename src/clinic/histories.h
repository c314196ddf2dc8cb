#pragma once
// The counter's two histories of the panel's patient: the appointments
// (registrations from the working date on, with the doctor's name) and the
// visits (with the first 100 characters of their long texts). The patient
// number is compared whole: a short number lists no other patient's rows,
// and a blank one lists nothing.

#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vn::core {
struct Globals;
}
namespace vn::store {
class Store;
}

namespace vn::clinic {

// A read-only list as the window shows it: headers and one list per column.
struct HistoryList {
    QString form, caption, empty;   // window name, caption, the message when it has no rows
    QStringList headers;
    QList<QStringList> columns;
    QString heading;                // the text over the list
    int rowCount() const { return columns.isEmpty() ? 0 : int(columns.first().size()); }
};

// The first `n` characters of a text, never half a character.
QString firstCharacters(const QString& text, int n);

// Dates in the program's date format.
store::Result<HistoryList> appointmentHistory(store::Store& st, const core::Globals& g, const QString& ctmno, const QDate& today);
store::Result<HistoryList> visitHistory(store::Store& st, const core::Globals& g, const QString& ctmno);

} // namespace vn::clinic
