#pragma once
// Drawing laid-out pages and writing them to files: the printer, the
// preview, PDF, pictures, plain text, HTML, word-processor (ODF),
// spreadsheet and the saved page file (XFF) that the preview opens again.

#include "reporting/document.h"
#include "store/result.h"

#include <QStringList>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace vn::reporting {

// Pages to output, 1-based and inclusive; 0 in either end means every page.
// A reversed range is read from the lower page to the higher.
struct PageSpan {
    int from = 0;
    int to = 0;
    bool all() const { return from == 0 || to == 0; }
    // The pages of a document of `count` pages, clipped to it, 0-based.
    QList<int> pagesOf(int count) const;
};

// Draws a page with its top-left at the painter's origin; `pxPerMm` is the
// device's pixels per millimetre at the wanted zoom.
// Whether the barcode type ("code39", "code128" … as layouts name them)
// can encode `data`; an empty text encodes nothing.
bool barcodeEncodes(const QString& type, const QString& data);

void drawPage(QPainter& painter, const Page& page, double pxPerMm);

// Draws the span's pages on a paged device (printer, PDF) the painter is
// open on, each on a new sheet after the first.
store::Status paintPages(ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, PageSpan span = {});

// A page as lines of text: every text item at the column of its position
// (2 mm a column; a Chinese character takes two), items of one line joined.
QStringList pageLines(const Page& page);

store::Status writePdf(ReportDocument& doc, const QString& path, PageSpan span = {}, const QString& title = {});
store::Status writeText(ReportDocument& doc, const QString& path, PageSpan span = {});
store::Status writeHtml(ReportDocument& doc, const QString& path, PageSpan span = {});
store::Status writeOdf(ReportDocument& doc, const QString& path, PageSpan span = {});
store::Status writeXlsx(ReportDocument& doc, const QString& path, PageSpan span = {});
// One picture per page, named stem + page number + extension (".JPG"); gives
// the number of pictures written.
store::Result<int> writeImages(ReportDocument& doc, const QString& stem, const QString& extension = QStringLiteral(".JPG"),
                               int dpi = 150, int quality = 80);
// The largest page file body read (inflated, bytes).
inline constexpr qint64 kMaxPageFileBytes = 256 * 1024 * 1024;

// The saved page file: compressed (XFF) or plain XML. Characters a page file
// cannot hold are written as U+FFFD. Reading refuses a file that inflates
// past kMaxPageFileBytes and values out of range, naming the line.
store::Status writePageFile(ReportDocument& doc, const QString& path, bool xml = false, PageSpan span = {});
store::Result<std::shared_ptr<ReportDocument>> readPageFile(const QString& path, bool xml, bool english = false);

// Prints to the printer as it is set up; the layout's printer lines
// ("PAPERSIZE=", "COPIES=") apply when present.
store::Status printDocument(ReportDocument& doc, QPrinter& printer, PageSpan span = {},
                            const QStringList& printerLines = {});

// Layout printer lines applied to a printer: paper size by its Windows
// code, copies. Unknown keys are kept in the layout and ignored here.
void applyPrinterLines(QPrinter& printer, const QStringList& lines);

} // namespace vn::reporting
