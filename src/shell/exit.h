#pragma once
// The exit procedure of the menu's exit entry, the desktop's exit and
// backup and the main window's close box: screens still adding or editing
// are named in one question first; No keeps the program running.

#include "core/globals.h"

#include <QList>

namespace vn::framework {
class StdForms;
}

namespace vn::shell {

// The toolbar screens now in add or edit mode.
QList<framework::StdForms*> unsavedScreens();

// Asks when `screens` is not empty; true when the program may end.
bool confirmExit(core::Globals& g, const QList<framework::StdForms*>& screens = unsavedScreens());
// confirmExit, and then the event loop is told to end.
bool requestExit(core::Globals& g, const QList<framework::StdForms*>& screens = unsavedScreens());

} // namespace vn::shell
