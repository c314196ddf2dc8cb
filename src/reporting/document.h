#pragma once
// A report laid out into pages: the layout run over the report's rows.
// Pages are laid out on demand, one after the other, so the first page of
// a long report shows before the rest is known; `pageCount()` lays out all.
// A laid-out page is a list of items in millimetres from the page's
// top-left corner with their final texts, so drawing it (printer, preview,
// PDF, pictures) and writing it as text never evaluates anything again.

#include "reporting/layout.h"
#include "reporting/reportdata.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QVariantMap>
#include <memory>

namespace vn::reporting {

// A page's items are small and alike, so a long report lays out a page in
// the room of one let go without touching much memory: an item names its
// font by number in the page's fonts (shared by the pages of a document),
// its text by place in the page's one buffer of texts, and what only
// barcodes and pictures carry by number in the page's extras.
struct PageItem {
    enum Kind : quint8 { Text, Line, Box, Picture, Barcode };
    Kind kind = Text;
    bool showText = true;         // barcode: human-readable text under the bars
    Qt::Alignment align = Qt::AlignLeft;
    quint32 font = 0;             // in Page::fonts
    qint32 textAt = 0;            // in Page::texts; picture: the file; barcode: the data
    qint32 textSize = 0;
    qint32 extra = -1;            // barcode, picture: in Page::extras
    double pen = 0.2;
    QRectF rect;                  // mm on the page
};

// What a barcode or a picture carries besides its text.
struct PageExtra {
    QString barcodeType;
    QByteArray data;              // picture bytes carried by a saved page file
};

struct Page {
    QList<PageItem> items;
    QString texts;                // the items' texts one after another
    QList<FontSpec> fonts;
    QList<PageExtra> extras;

    // An item's text, a copy that outlives the page.
    QString text(const PageItem& it) const { return texts.mid(it.textAt, it.textSize); }
    QStringView textView(const PageItem& it) const { return QStringView(texts).mid(it.textAt, it.textSize); }
    const FontSpec& font(const PageItem& it) const;
    QString barcodeType(const PageItem& it) const;
    QByteArray data(const PageItem& it) const;
    // Adds an item with its text, font and (for a barcode or a picture) its
    // extra; the font is numbered once per page.
    PageItem& add(PageItem it, QStringView text, const FontSpec& font = {}, const PageExtra& extra = {});
    // Gives an item, whose font is numbered already, its text and (for a
    // barcode or a picture) its extra.
    void place(PageItem& it, QStringView text, PageExtra extra = {});
};

// What a report run sees besides its rows.
struct RunContext {
    QVariantMap variables;        // names the layout prints (range texts, _xtitle, ...)
    int totalPages = 0;           // printed as _totpage (the caller's nTotpage)
    // Variables that are the sum of a column over every row (variable,
    // column): summed as the run reads the rows, so nothing reads them all
    // before the first page. A layout that prints one before its summary
    // band has it summed by a pass of its own at the start.
    QList<std::pair<QString, QString>> columnSums;
    QString pictureFolder;        // where picture objects' files lie
    bool english = false;         // the interface language of failures
};

// The file a picture name stands for: a name (or a path) inside the
// pictures folder, where a link must lead inside too; empty for a name
// outside. A missing file inside is given (it draws nothing).
QString picturePath(const QString& folder, const QString& name);

// The columns of `fields` that a pass printing `layout` reads: those named
// by a group key, a total or an object of a band, and the columns summed
// into variables (`columnSums`, as RunContext holds them); the first column
// where the layout names none. A source may leave every other column unread.
QList<int> printedColumns(const Layout& layout, const QList<store::FieldDef>& fields,
                          const QList<std::pair<QString, QString>>& columnSums = {});

class ReportDocument {
public:
    // A document of pages made elsewhere (a saved page file).
    ReportDocument(QSizeF pageSizeMm, QList<Page> pages);
    // The layout over the rows; the table must outlive the document.
    ReportDocument(std::shared_ptr<const Layout> layout, const ReportTable* rows, RunContext context);
    // The layout over rows read as it goes: only the pages asked for lately
    // are held (and a few positions to lay out earlier ones again), so a
    // report of millions of rows runs in the memory of a few pages.
    ReportDocument(std::shared_ptr<const Layout> layout, std::shared_ptr<const RowSource> rows, RunContext context);
    ~ReportDocument();
    ReportDocument(const ReportDocument&) = delete;
    ReportDocument& operator=(const ReportDocument&) = delete;

    QSizeF pageSizeMm() const { return m_pageSize; }
    QString title() const { return m_title; }
    // The language its failures are told in (the session's).
    bool english() const { return m_english; }
    void setEnglish(bool english) { m_english = english; }
    // The number of pages: known once every page is laid out, else found by
    // a counting run that places the bands without their objects.
    int pageCount();
    // The page (0-based), laying out pages up to it; nullptr past the end.
    // The page stays valid while fewer than kHeldPages other pages are asked for.
    const Page* page(int index);
    // True once the number of pages is known.
    bool complete() const;
    // The first failure of an expression or of reading the rows while
    // laying out, if any; the item shows empty and the run goes on, so one
    // bad field does not lose a report.
    QString error() const { return m_error; }

    static constexpr int kHeldPages = 64;

private:
    class Paginator;
    QSizeF m_pageSize;
    QString m_title;
    bool m_english = false;
    QList<Page> m_pages;                       // a document of pages made elsewhere
    std::shared_ptr<const Layout> m_layout;
    std::shared_ptr<const RowSource> m_rows;
    RunContext m_context;
    std::unique_ptr<Paginator> m_paginator;
    QString m_error;
};

} // namespace vn::reporting
