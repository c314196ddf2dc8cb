/*
 * Carries out a report session's printing and previews on the desktop. Printing and the engine
 * preview both work on the printer the session gives, so page settings made for a preview stay on
 * that printer afterwards.
 */
#include "reporting/previewwindow.h"
#include "reporting/reportsession.h"
#include "store/texts.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vn::reporting {

namespace {

class DesktopDevices : public ReportDevices {
public:
    store::Status print(ReportSession& s, ReportDocument& doc, PageSpan span, const QStringList& lines) override
    {
        return printDocument(doc, s.printer(), span, lines);
    }

    void enginePreview(ReportSession& s, ReportDocument& doc, const QStringList& lines) override
    {
        QPrinter& printer = s.printer();
        printer.setFullPage(true);
        // Blank printer lines count as none: the page then takes the document's own size, and
        // FuzzyMatch lets a nearly equal standard size stand for it.
        if (lines.join(QString()).trimmed().isEmpty())
            printer.setPageSize(QPageSize(doc.pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        else
            applyPrinterLines(printer, lines);
        QPrintPreviewDialog dialog(&printer, s.parentWidget());
        dialog.setWindowState(Qt::WindowMaximized);
        // The dialog asks for a paint again when its settings change; the captured references stay
        // valid because exec() returns only once it is closed.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&s, &doc](QPrinter* p) {
            QPainter painter(p);
            if (auto st = paintPages(doc, painter, *p); !st)
                s.msgbox(QStringLiteral("S") + st.message());
        });
        dialog.exec();
    }

    void previewWindow(ReportSession& s, ReportJob& job, const QString& report) override
    {
        ReportPreviewWindow w(s, job, report);
        w.exec();
    }
};

} // namespace

std::unique_ptr<ReportDevices> desktopDevices() { return std::make_unique<DesktopDevices>(); }

} // namespace vn::reporting
