#pragma once
// Two small desktop routines: a desktop shortcut to a program (a desktop
// entry file) and the edit menu with cut, copy, paste and select all.

#include "store/result.h"

#include <QString>

class QMenu;
class QWidget;

namespace vn::reporting {

// Writes "<name>.desktop" (the name without surrounding blanks) in the
// folder (the user's desktop when empty), starting the target maximised in
// the working folder with the icon. Gives the file written.
store::Result<QString> genlnk(const QString& name, const QString& target, const QString& icon,
                              const QString& workdir, bool english, const QString& folder = {});

// The edit menu acting on the widget (the focus widget when null); its
// entries are the widget's own cut, copy, paste and select-all.
QMenu* editMenu(QWidget* target, bool english, QWidget* parent = nullptr);
// Pops the edit menu up at the mouse and waits for a choice.
void tool_menu_model(QWidget* target = nullptr);

} // namespace vn::reporting
