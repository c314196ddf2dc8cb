#pragma once
// What every screen of a program session is given: the session's globals,
// its store connection, its desktop services, the screen registry through
// which screens open other screens and the session's report output. The
// program session builds one; a test builds one over a recording desktop.

#include "core/globals.h"
#include "framework/desktopservices.h"
#include "framework/keyboard.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QMdiArea;
class QWidget;

namespace vn::store {
class Store;
}
namespace vn::reporting {
class ReportSession;
}

namespace vn::framework {

class StdForms;
class ScreenRegistry;
class MainWindowFrame;

struct FormEnv {
    FormEnv(core::Globals& globals, store::Store& st, DesktopServices& services)
        : g(globals), store(st), desktop(services) {}

    core::Globals& g;
    store::Store& store;
    DesktopServices& desktop;
    ScreenRegistry* registry = nullptr;
    // The session's report output, for report windows, previews and
    // adjustment dialogs (the framework's own classes do not print).
    reporting::ReportSession* reports = nullptr;
    // Screens that are not modal open in this area when it is set.
    QMdiArea* mdiArea = nullptr;
    // The main window's frame, for a screen that takes the whole window;
    // unset without a main window.
    MainWindowFrame* frame = nullptr;

    // Runs a modal screen until it is released. Unset: a local event loop.
    // Tests install a function that drives the screen (picks a row, presses
    // a button) and returns.
    std::function<void(StdForms& form)> runModal;

    // Switches the keyboard layout for the entry fields (pimemode7); unset,
    // the layout stays as the user chose it (keyboard.h).
    std::shared_ptr<KeyboardLayouts> keyboard;

    QString scriptsDir() const { return g.scriptsDir(); }
    QString picturesDir() const { return g.picturesDir(); }
};

} // namespace vn::framework
