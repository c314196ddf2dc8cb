#pragma once
// What the report routines of one program session share: the session's
// globals (settings, folders, titles, the private temporary folder), the
// current printer and the outputs that need the desktop. The program uses
// the desktop outputs; a test installs outputs that record what they got.

#include "core/globals.h"
#include "reporting/document.h"
#include "reporting/render.h"
#include "store/result.h"

#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace vn::reporting {

class ReportSession;

// The rows a print window hands over with everything its layout prints.
struct ReportJob {
    const ReportTable* rows = nullptr;
    // Rows read as the report goes (a long report from the store), in place
    // of `rows` for the layouts and the raw export; export scripts, which
    // look at rows by number, still see `rows`.
    std::shared_ptr<const RowSource> stream;
    QVariantMap variables;       // range texts, option texts and the like
    // The window's page count request and, after a count, the count
    // (nTotpage); nullopt when the window declared none.
    std::optional<int> nTotpage;
};

// The rows the layouts run over: the stream, else the table, else none.
std::shared_ptr<const RowSource> jobRows(const ReportJob& job);

class ReportDevices {
public:
    virtual ~ReportDevices() = default;
    // The current printer, without a dialog.
    virtual store::Status print(ReportSession& s, ReportDocument& doc, PageSpan span,
                                const QStringList& printerLines) = 0;
    // The report engine's own preview.
    virtual void enginePreview(ReportSession& s, ReportDocument& doc, const QStringList& printerLines) = 0;
    // The preview window over the job, running the named layout.
    virtual void previewWindow(ReportSession& s, ReportJob& job, const QString& report) = 0;
    // Opens a file with the desktop's associated program (the spreadsheet for
    // .xlsx and .csv); gridlines as the list export asks, where it matters.
    virtual void openFile(ReportSession& s, const QString& path, int gridlines) = 0;
    // The page-number window of the older routine: from-page and to-page as
    // typed, proposed 1 to `total`.
    virtual QPair<int, int> getpageno(ReportSession& s, int total) = 0;
    // The page-range prompt on its window with the host's caption; gives the
    // prompt's answer (lcPagescope): "ALL", the range text, "NOPRT", or empty
    // when the window was closed.
    virtual QString getppage(ReportSession& s, const QString& caption) = 0;
};

// The desktop outputs: printer, print preview, the preview window, the
// associated program.
std::unique_ptr<ReportDevices> desktopDevices();

class ReportSession {
public:
    explicit ReportSession(core::Globals& g, std::unique_ptr<ReportDevices> devices = desktopDevices());
    ~ReportSession();

    core::Globals& globals() { return m_g; }
    ReportDevices& devices() { return *m_devices; }
    void setDevices(std::unique_ptr<ReportDevices> d) { m_devices = std::move(d); }

    // Folders of the program folder: layouts, scripts, pictures.
    QString layoutFolder() const;
    QString scriptFolder() const;
    QString pictureFolder() const;
    // The installed scripts (the template the scripts folder is seeded from).
    QString installedScriptFolder() const;
    // Where export files named without a folder are written.
    QString defaultFolder() const;

    // The private temporary folder (erased at exit), with a trailing "/".
    QString tempFolder() const;
    // tempfile("F"): a new unique path in the private temporary folder
    // (callers add the extension); also left in _xalias as the bare name.
    QString tempfile();

    // The printer all output goes to until another is chosen.
    QPrinter& printer();

    // A parent for the session's dialogs (may be null).
    QWidget* parentWidget() const { return m_parent; }
    void setParentWidget(QWidget* w) { m_parent = w; }

    // msgbox with the answer left in nchoice.
    int msgbox(const QString& text);

private:
    core::Globals& m_g;
    std::unique_ptr<ReportDevices> m_devices;
    std::unique_ptr<QPrinter> m_printer;
    QWidget* m_parent = nullptr;
};

} // namespace vn::reporting
