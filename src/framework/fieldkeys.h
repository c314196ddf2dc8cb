#pragma once
// What the framework's input controls share: the common function keys
// (F3 save, F4 undo through the toolbar named by pcmdmenu; F5..F12 focus
// jumps to pfocus_f5..pfocus_f12) and the four-command edit menu.

#include <QObject>
#include <functional>

class QKeyEvent;
class QMenu;
class QWidget;

namespace vn::framework {

// Acts on one key of a control of a form set. Keys with Shift, Ctrl or Alt
// are not handled. `f2` is the lookup fields' extra key (their picker).
// Returns whether the key was one of the common keys; the key is not consumed.
bool handleCommonKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers, const std::function<void()>& f2 = {});

// Presses a toolbar button through its hot key: the button named `button`
// of the object named by the form set's pcmdmenu, when both exist and the
// button is enabled. Returns whether it was pressed.
bool pressToolbarButton(QWidget* control, const QString& button);

// Installs the common keys on a control (an event filter).
void installCommonKeys(QWidget* control, std::function<void()> f2 = {});

// Adds "剪  下", "複  製", "貼 上", "全 選" acting on the target (a line
// edit, text edit or plain text edit; nothing for other widgets).
void addEditActions(QMenu* menu, QWidget* target);

} // namespace vn::framework
