#pragma once
// What every screen of a program session is given: the session's globals,
// its store connection, the screen registry through which screens open
// other screens, and the few desktop services the framework's classes use.
// The program fills the desktop services; a test replaces them with
// functions that answer at once, so no dialog ever waits for a person.

#include "core/globals.h"
#include "core/mail.h"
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

namespace vn::framework {

class StdForms;
class ScreenRegistry;

struct FormEnv {
    FormEnv(core::Globals& globals, store::Store& st) : g(globals), store(st) {}

    core::Globals& g;
    store::Store& store;
    ScreenRegistry* registry = nullptr;
    // Screens that are not modal open in this area when it is set.
    QMdiArea* mdiArea = nullptr;

    // Runs a modal screen until it is released. Unset: a local event loop.
    // Tests install a function that drives the screen (picks a row, presses
    // a button) and returns.
    std::function<void(StdForms& form)> runModal;

    // An existing file chosen by the user, or empty when cancelled.
    // `filter` is a name filter such as "*.jpg"; empty for every file.
    std::function<QString(QWidget* parent, const QString& prompt, const QString& filter)> chooseFile;
    // The page-range prompt on a window with the caption: "ALL", the range
    // as typed, "NOPRT" (cancelled) or empty (closed without an answer).
    std::function<QString(const QString& caption)> pageScope;
    // Shows one topic of the help; a topic that does not exist shows nothing.
    std::function<void(const QString& topic)> showHelp;
    // Printer set-up: `choose` true for the printer-choice dialog, false for
    // the set-up dialog (or the program's own printer selection).
    std::function<void(bool choose)> printerSetup;
    // Starts a desktop program and returns at once (calculator, mail composer).
    core::ProgramStarter startProgram;
    // Opens a file with the desktop's associated program (spreadsheets).
    std::function<void(const QString& path, int gridlines)> openFile;
    // Switches the keyboard layout for the entry fields (pimemode7); unset,
    // the layout stays as the user chose it (keyboard.h).
    std::shared_ptr<KeyboardLayouts> keyboard;

    // The scripts folder of the program folder.
    QString scriptsDir() const;
    // The pictures folder of the program folder.
    QString picturesDir() const;
};

} // namespace vn::framework
