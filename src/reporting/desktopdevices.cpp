#include "reporting/pagerange.h"
#include "reporting/previewwindow.h"
#include "reporting/reportsession.h"
#include "store/texts.h"

#include <QDesktopServices>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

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
        if (lines.join(QString()).trimmed().isEmpty())
            printer.setPageSize(QPageSize(doc.pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        else
            applyPrinterLines(printer, lines);
        QPrintPreviewDialog dialog(&printer, s.parentWidget());
        dialog.setWindowState(Qt::WindowMaximized);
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

    void openFile(ReportSession&, const QString& path, int) override
    {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    QPair<int, int> getpageno(ReportSession& s, int total) override
    {
        PageNumberDialog d(total, s.parentWidget());
        d.exec();
        return {d.fromPage(), d.toPage()};
    }

    QString getppage(ReportSession& s, const QString& caption) override
    {
        PageScopeDialog d(caption, s.parentWidget());
        d.exec();
        return d.lcPagescope();
    }
};

} // namespace

std::unique_ptr<ReportDevices> desktopDevices() { return std::make_unique<DesktopDevices>(); }

} // namespace vn::reporting
