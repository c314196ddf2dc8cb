#pragma once
// The menu bar and the shortcut popups built from the menu data: one QMenu
// per popup and sub-popup, one QAction per item. A popup's items are made
// when it is first about to show (the bar's pads at once); each popup works
// out the availability of its items every time it is about to show, and
// choosing an item checks again before it acts.
//
//   shell::installMainMenu(window, env, rights, actions);   // the variant of 339 and the edition
//   shell::popUpShortcut("sgsubmenu", env, rights);          // at the mouse, until chosen or dismissed

#include "shell/menudata.h"

class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

namespace vn::shell {

// Replaces whatever `bar` holds with the pads of `variant` and keeps the bar
// visible. The bar owns what it builds; `env` must outlive it.
void buildMenuBar(QMenuBar& bar, const MenuVariant& variant, framework::FormEnv& env, RightsAnswer rights,
                  MenuActions actions);

// The main window's bar: the variant start-up chooses for the globals.
// Help opens the help source at its start unless `actions` says otherwise.
void installMainMenu(QMainWindow& window, framework::FormEnv& env, RightsAnswer rights, MenuActions actions);

// A shortcut popup (sgsubmenu, gamenu, ctmdemenu, supdemenu, gamenu2) with
// its items' availability worked out now; the caller shows it.
QMenu* buildShortcutPopup(const QString& name, framework::FormEnv& env, RightsAnswer rights, QWidget* parent = nullptr);
// Shows a shortcut popup at the mouse and returns once an entry was chosen
// (its screen opened) or the popup was dismissed.
void popUpShortcut(const QString& name, framework::FormEnv& env, RightsAnswer rights);

// The help source at its start: the program folder's help table.
void openHelpSource(framework::FormEnv& env);

} // namespace vn::shell
