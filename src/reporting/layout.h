#pragma once
// A report layout: one text file per report in the layouts folder `rpt`
// (`<name>.vnr` for reports, `<name>.vnl` for labels). Lengths are in
// millimetres, font sizes in points. A line is a keyword followed by
// key=value pairs; a value holding blanks is quoted with " or ', and a
// backslash takes the next character as it is. '#' starts a comment line.
//
//   vnreport 1
//   title "客戶分類清單"
//   page size=A4 orientation=portrait margins=10,10,10,12
//   font family="Noto Serif CJK TC" size=10
//   printer                       printer settings the layout was saved with
//   PAPERSIZE=9                   (key=value lines up to "end"; none = print
//   COPIES=1                       with the printer's settings of the moment)
//   end
//   group kind expr=ctmkind newpage=no
//   (restartpages=yes: each group numbers its own pages from 1, _totpage
//   being its own count, and starts a new page; for statements of many
//   customers in one output)
//   total kindamt expr=amount reset=group:kind      (sum; kind=count counts rows)
//   band title height=14
//   text x=0 y=0 w=190 h=8 align=center size=16 bold=yes value="客戶分類清單"
//   end
//   band detail height=6
//   field x=0 y=0 w=30 h=6 expr=ctmno
//   field x=150 y=0 w=40 h=6 align=right expr="fmt(amount, 2)"
//   end
//   band pagefooter height=8
//   field x=0 y=2 w=190 h=5 align=center expr='"頁次:" + str(_pageno) + "/" + str(_totpage)'
//   end
//
// Bands: title (once, first page), pageheader, groupheader group=G,
// detail, groupfooter group=G, summary (once, after the last row),
// pagefooter (bottom of every page). A detail band may print its rows
// side by side: `band detail height=38 columns=2 pitch=100` (labels, cards).
// Objects: text (value), field (expr),
// line (from x,y to x+w,y+h; pen), box (pen), picture (file in the
// pictures folder, or expr giving a path), barcode (type, expr, showtext).
// Names an expression can use: the rows' fields, the totals, the variables
// the print window sets, `_pageno` and `_totpage`.

#include "reporting/expr.h"
#include "store/result.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace vn::reporting {

// The bounds of lengths (mm) and font sizes (points) that layouts and page
// files may hold; anything beyond is refused where the file is read.
inline constexpr double kMaxLengthMm = 10000;
inline constexpr double kMaxFontPoints = 1000;

struct FontSpec {
    QString family;
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
enum class ObjectKind { Text, Field, Line, Box, Picture, Barcode };

struct LayoutObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;                 // mm, relative to the band's top-left
    QString value;               // text: the text; picture: the file name
    QString exprText;            // field, barcode, picture by expression
    Expr expr;
    Qt::Alignment align = Qt::AlignLeft;
    FontSpec font;
    bool ownFont = false;        // false: the layout's font
    double pen = 0.2;            // line and box width, mm
    QString barcodeType = QStringLiteral("code128");
    bool showText = true;        // barcode: human-readable text under the bars
};

struct Band {
    BandKind kind = BandKind::Detail;
    QString group;               // group bands: the group's name
    double height = 5;           // mm
    // Detail band only: labels or cards side by side. The rows fill a line
    // of `columns` bands left to right, then the next line down; `pitch` is
    // the distance between the left edges of neighbouring columns (0: the
    // width between the margins shared evenly).
    int columns = 1;
    double pitch = 0;            // mm
    std::vector<LayoutObject> objects;
    // The left edge of column `column` from the left margin.
    double columnOffset(int column, double bodyWidth) const
    {
        return column * (pitch > 0 ? pitch : bodyWidth / std::max(columns, 1));
    }
};

struct Group {
    QString name;
    QString exprText;
    Expr key;
    bool newPage = false;        // each group after the first starts a page
    // Each group starts a page and numbers its pages from 1: `_pageno` is the
    // page within the group, `_totpage` the group's count of pages. The
    // outermost such group counts; the inner ones only start pages.
    bool restartPages = false;
};

struct Total {
    enum Kind { Sum, Count };
    QString name;
    QString exprText;
    Expr expr;
    Kind kind = Sum;
    QString reset;               // "report", "page" or the name of a group
};

struct Layout {
    QString name;                // the file's base name, lower-cased
    QString title;
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins = QMarginsF(10, 10, 10, 10); // mm: left, top, right, bottom
    FontSpec font{QStringLiteral("Noto Serif CJK TC"), 10};
    QStringList printer;         // the printer-settings lines ("PAPERSIZE=9", ...)
    std::vector<Group> groups;   // outermost first
    std::vector<Total> totals;
    std::vector<Band> bands;

    QSizeF pageSizeMm() const;
    const Band* band(BandKind kind, const QString& group = {}) const;
};

// Failures are told in English when `english` is set.
store::Result<Layout> parseLayout(const QString& text, const QString& name = {}, bool english = false);
store::Result<Layout> loadLayout(const QString& path, bool english = false);
QString writeLayout(const Layout& layout);
store::Status saveLayout(const Layout& layout, const QString& path, bool english = false);

// Finds a layout by name (extension optional, letter case ignored) in the
// given folder only: "<name>.vnr", else "<name>.vnl". Empty when none.
QString findLayoutFile(const QString& folder, const QString& name);

// Font families the layouts name as the users know them ("標楷體",
// "新細明體") mapped to the Traditional Chinese fonts installed here.
QString screenFontFamily(const QString& family);

QString bandKindName(BandKind kind);
QString objectKindName(ObjectKind kind);

} // namespace vn::reporting
