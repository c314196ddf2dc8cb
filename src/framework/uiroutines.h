#pragma once
// Small interface routines of the procedure library that screens call.

#include "store/result.h"

#include <QString>

class QWidget;

namespace vn::framework {

class StdForms;

// In a detail grid's last editable column: Enter while adding or editing
// (mode 1 or 3) goes on to the next line, as a Down-arrow press would.
// Answers whether it did so; every other key and mode does nothing.
bool appendkey(QWidget* grid, int keycode, int mode);

// Prepares a picker: its start key becomes `key`, the form moves to
// top/left, and its list (the view open under `list`, which reads from
// `pkeyvalue` on) is read again from that key. Fails when the list is not open.
store::Status restartPicker(StdForms& picker, const QString& list, const QString& key, int top, int left);

} // namespace vn::framework
