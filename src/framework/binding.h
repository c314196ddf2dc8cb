#pragma once
// A control's binding to one field of a cursor of its form set's session:
// read on refresh, written back as the user changes the value (into the
// cursor's buffer; the toolbar's save writes it).

#include <QString>
#include <QVariant>

class QObject;

namespace vn::store {
struct FieldDef;
}

namespace vn::framework {

class StdForms;

struct FieldBinding {
    QString alias;
    QString field;

    bool isBound() const { return !alias.isEmpty() && !field.isEmpty(); }
    // The field's type in its cursor; null when unbound or not open.
    const store::FieldDef* fieldDef(const QObject* control) const;
    // The field's value in the current row; invalid when unbound or no row.
    QVariant read(const QObject* control) const;
    // Writes into the current row while the form set is adding or editing;
    // a refused value is shown to the user.
    bool write(const QObject* control, const QVariant& value) const;
};

// True when the form set that holds the control is adding or editing.
bool acceptsInput(const QObject* control);
// A control whose property of this name is true takes no typing in any
// mode (a field a setting keeps computed); its other gestures stay.
inline constexpr char kNoInput[] = "vnNoInput";

} // namespace vn::framework
