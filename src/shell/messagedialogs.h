#pragma once
// The program's message boxes and wait windows behind msgbox: a box with
// the kind's title, icon and buttons (the first is the default); a "D" wait
// window that stays until a key press or a click; a "C" window that passes.

class QWidget;

namespace vn::shell {

// Installs the dialogs as msgbox's handler, parented to `parent` (may be
// null), with titles and buttons in English when `english` is set.
void installMessageDialogs(QWidget* parent, bool english);

} // namespace vn::shell
