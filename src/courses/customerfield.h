#pragma once
// What the course order and service record screens do alike with their
// customer field and header: the check when the field is left (a value the
// picker answered is taken without one; a refusal keeps the focus), the
// customer query "..." (`ctmsfmt`), the customer's name, telephone and fax
// shown beside the field, and the calendar on the header's date; and the
// header rows (captioned, shown beside a field, lookup fields) these two
// and the visit record build alike.

#include "courses/courseorder.h"

#include <QHash>
#include <QString>
#include <functional>

class QEvent;
class QHBoxLayout;
class QLabel;
class QObject;
class QWidget;

namespace vn::framework {
class FGetKey;
class OpKey;
class StdForms;
class XBrowse;
}
namespace vn::store {
class Cursor;
class Store;
}

namespace vn::courses {

using CustomerCheck = std::function<store::Result<CourseOrder::CustomerAnswer>(const QString& typed)>;

// The field `key` left while adding or editing: false when the check
// refuses (its message shown first).
bool customerFieldLeft(framework::StdForms& form, framework::FGetKey* key, const CustomerCheck& check);
// For the form's event filter: a focus leaving `key` runs `left`, and a
// refusal puts the focus back.
void watchCustomerField(QObject* watched, QEvent* event, framework::FGetKey* key, const std::function<bool()>& left);
// The customer query while adding or editing: the code it answered, or
// blank when none was chosen.
QString askCustomerQuery(framework::StdForms& form);

// The customer `ctmno`'s name, telephone and fax into the labels named
// "ctmname", "tel1" and "fax1" (blank when he is not on file), and the
// three as the header shows them, joined by "|".
void showCustomerLabels(store::Store& st, const QString& ctmno, const QHash<QString, QLabel*>& shown);
QString shownCustomer(const QHash<QString, QLabel*>& shown);

// A header row named `name` in `parent`: `caption`, then what the caller
// adds to `h` (stretched).
struct CaptionRow {
    QWidget* row;
    QHBoxLayout* h;
};
CaptionRow captionRow(QWidget* parent, const QString& name, const QString& caption);
// A framed label beside a header field, at least `minWidth` wide, in a
// caption row named `field`; the label goes into `shown` under `field`.
QWidget* shownBeside(QWidget* parent, const QString& field, const QString& caption, int minWidth, QHash<QString, QLabel*>& shown);

// The header's tax kind `name`: its three options in one row, captioned
// `captions`; a click on one runs `clicked`.
framework::OpKey* taxKindRow(QWidget* parent, const QString& name, const char* const (&captions)[3], QObject* context,
                             const std::function<void()>& clicked);

// The calendar ("vncalendar") on the header's `datadate`, while adding or editing.
void pickHeaderDate(framework::StdForms& form, store::Cursor& header);

// The lines grid's delete and copy row buttons run the document's own rules
// on the current line while the form adds or edits (a deleted line takes
// its balance rows along, a copy takes a key of its own), then show the
// form again.
using LineStep = std::function<store::Status(int row)>;
void routeLineButtons(framework::StdForms& form, framework::XBrowse& grid, const std::function<store::Cursor&()>& lines,
                      const LineStep& remove, const LineStep& copy);

} // namespace vn::courses
