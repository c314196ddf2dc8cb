#pragma once
// A date typed into a one-line entry field is read when the person leaves
// the field (or the form saves), never key by key: the text in the date
// display of the settings (ISO text too) is written, an empty text clears
// the date, and any other text is refused with a message that names the
// field by its caption while the focus goes back to it.

#include <QString>

class QWidget;

namespace vn::framework {

class EntryEdit;
class StdForms;

// A control's caption in messages: its property kCaption when set, else
// the label that leads the row holding it, else its object name.
inline constexpr char kCaption[] = "vnCaption";
QString fieldCaption(const QWidget* field);

// Whether `edit` is bound to a date field: it reads what is typed when left.
bool takesTypedDate(const EntryEdit& edit);
// Reads the date typed into `edit` when one waits; true when nothing is
// left unread.
bool commitTypedDate(EntryEdit& edit);
// The same for every field of the form with a typed date waiting, before
// a save; false when one is refused.
bool commitFocusedEntry(const StdForms& form);

} // namespace vn::framework
