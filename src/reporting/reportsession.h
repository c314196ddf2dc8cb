#pragma once
// What the report routines of one program session share: the session's
// globals (settings, folders, titles, the private temporary folder), its
// desktop services (page prompts, opening files), the current printer and
// the report outputs (printer, previews). The program uses the desktop
// outputs; a test installs outputs that record what they got.

#include "core/globals.h"
#include "framework/desktopservices.h"
#include "reporting/document.h"
#include "reporting/render.h"
#include "store/result.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>

class QPrinter;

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
    // Variables that are a column's sum over every row (variable, column),
    // found as the rows are read rather than before (RunContext::columnSums).
    QList<std::pair<QString, QString>> columnSums;
    // The window's page count request and, after a count, the count
    // (nTotpage); nullopt when the window declared none.
    std::optional<int> nTotpage;
};

// The rows the layouts run over: the stream, else the table, else none.
std::shared_ptr<const RowSource> jobRows(const ReportJob& job);
// The job's variables with its column sums, summed by one pass over its
// rows, for an output that needs every variable before the rows.
store::Result<QVariantMap> settledVariables(const ReportJob& job);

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
};

// The desktop outputs: printer, print preview, the preview window.
std::unique_ptr<ReportDevices> desktopDevices();

class ReportSession {
public:
    ReportSession(core::Globals& g, framework::DesktopServices& desktop,
                  std::unique_ptr<ReportDevices> devices = desktopDevices());
    ~ReportSession();

    core::Globals& globals() { return m_g; }
    framework::DesktopServices& desktop() { return m_desktop; }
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
    framework::DesktopServices& m_desktop;
    std::unique_ptr<ReportDevices> m_devices;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_parent;
};

} // namespace vn::reporting
