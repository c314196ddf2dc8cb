#pragma once
// The desktop's services for one program session: what the screens and the
// report output ask of the desktop (a file chooser, the page prompts, help,
// printer set-up, starting programs, opening files). The program implements
// them over the desktop's dialogs and programs; tests record what was asked
// and answer at once, so no dialog ever waits for a person.

#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace vn::framework {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // An existing file chosen by the user, or empty when cancelled.
    // `filter` is a name filter such as "*.jpg"; empty for every file.
    virtual QString chooseFile(QWidget* parent, const QString& prompt, const QString& filter) = 0;
    // The page-range prompt on a window with the caption: "ALL", the range
    // as typed, "NOPRT" (cancelled) or empty (closed without an answer).
    virtual QString pageScope(QWidget* parent, const QString& caption) = 0;
    // The page-number window of the older report routine: from-page and
    // to-page as typed, proposed 1 to `total`.
    virtual QPair<int, int> pageNumbers(QWidget* parent, int total) = 0;
    // Shows one topic of the help; a topic that does not exist shows nothing.
    virtual void showHelp(const QString& topic) = 0;
    // Printer set-up: `choose` true for the printer-choice dialog, false for
    // the set-up dialog (or the program's own printer selection).
    virtual void printerSetup(bool choose) = 0;
    // Starts a desktop program and returns at once (calculator, mail
    // composer); false when it cannot be started.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Opens a file with the desktop's associated program (the spreadsheet for
    // .xlsx and .csv); gridlines as the list export asks, where it matters.
    virtual void openFile(const QString& path, int gridlines) = 0;
};

} // namespace vn::framework
