/*
 * Turns the line-based text form of a report layout into a Layout and back, and finds layout files
 * in a folder. parseLayout goes through the text once: the header line first, then top-level
 * keywords, with printer lines and the objects of a band taken as blocks that `end` closes. Each
 * line outside a printer block is cut up by splitLine, and small readers turn its values into
 * numbers, fonts and sizes or report that they cannot. The first failure ends the reading. Names
 * of groups are checked after the last line, when all groups are known. writeLayout uses the same
 * keywords, and its name and quoting helpers must stay in step with the readers.
 */
#include "reporting/layout.h"

#include "store/texts.h"

#include <cmath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vn::reporting {

using store::Result;
using store::Status;

namespace {

// One line cut into words. The pairs stay in the order written, and their keys are compared
// without regard to case.
struct Line {
    QString keyword;
    QString positional;            // a bare word after the keyword (group name)
    QList<QPair<QString, QString>> pairs;
    // The first pair with the key wins, so `x=5 x=9` reads as 5. The fallback stands in for an
    // absent key only: `x=` gives an empty text, which then fails as a length.
    QString get(const char* key, const QString& fallback = {}) const
    {
        for (const auto& p : pairs)
            if (p.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return p.second;
        return fallback;
    }
    bool has(const char* key) const
    {
        for (const auto& p : pairs)
            if (p.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

// Splits one line into its keyword, an optional bare word and key=value pairs.
Result<Line> splitLine(const QString& s, bool english)
{
    Line line;
    QStringList words;
    QString cur;
    // Kept apart from `cur` so that an empty quoted text, `""`, still counts as a word.
    bool inWord = false;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            // A backslash takes the next character as it is, so `\"` does not close the text. This
            // holds inside quotes only; elsewhere a backslash is an ordinary character.
            if (c == u'\\' && i + 1 < s.size()) {
                cur += s[++i];
            } else if (c == quote) {
                quote = QChar();
            } else {
                cur += c;
            }
            continue;
        }
        if (c == u'"' || c == u'\'') {
            // A quote may open in the middle of a word, so `expr="a + b"` stays the single word
            // `expr=a + b`. The other kind of quote mark is plain text until this one closes.
            quote = c;
            inWord = true;
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                words.append(cur);
            cur.clear();
            inWord = false;
            continue;
        }
        cur += c;
        inWord = true;
    }
    if (!quote.isNull())
        return Result<Line>::fail(store::uiText(english, "引號沒有結尾", "unterminated quote"));
    // The last word has no space after it to end it.
    if (inWord)
        words.append(cur);
    if (words.isEmpty())
        return line;
    line.keyword = words.takeFirst().toLower();
    // Quoting removes the marks, so find '=' by re-splitting on the raw line
    // would be ambiguous; a pair is any word whose key part (before the
    // first '=') is a plain identifier.
    for (const QString& w : words) {
        // Only the first '=' divides, so `expr=qty=0` gives the key `expr` and the value `qty=0`.
        // A word that begins with '=' would have an empty key and is no pair.
        const int eq = w.indexOf(u'=');
        bool ident = eq > 0;
        for (int i = 0; ident && i < eq; ++i)
            ident = w[i].isLetterOrNumber() || w[i] == u'_' || w[i] == u'.';
        // One bare word is taken, and only ahead of the pairs: `group cust expr=ctmno` is read,
        // while `group expr=ctmno cust` fails and names `cust`.
        if (ident)
            line.pairs.append({w.left(eq), w.mid(eq + 1)});
        else if (line.positional.isEmpty() && line.pairs.isEmpty())
            line.positional = w;
        else
            return Result<Line>::fail(store::uiText(english, "「%1」不是 key=value", "'%1' is not key=value").arg(w));
    }
    return line;
}

std::optional<double> number(const QString& s)
{
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

// A length in range: positions may lie a page's breadth before the origin.
std::optional<double> length(const QString& s, bool position = false)
{
    auto v = number(s);
    // An empty result stands both for text that is no number and for a length out of range. Zero
    // passes, so a caller that needs more than zero checks that itself.
    if (!v || *v > kMaxLengthMm || *v < (position ? -kMaxLengthMm : 0))
        return std::nullopt;
    return v;
}

bool yes(const QString& s)
{
    // Anything else, an empty text included, is a no; an absent key therefore reads as no.
    const QString l = s.toLower();
    return l == u"yes" || l == u"true" || l == u"1" || l == u"on";
}

Result<BandKind> bandKind(const QString& s, bool english)
{
    static const QPair<const char*, BandKind> kinds[] = {
        {"title", BandKind::Title},         {"pageheader", BandKind::PageHeader},
        {"groupheader", BandKind::GroupHeader}, {"detail", BandKind::Detail},
        {"groupfooter", BandKind::GroupFooter}, {"summary", BandKind::Summary},
        {"pagefooter", BandKind::PageFooter}};
    for (const auto& k : kinds)
        if (s.compare(QLatin1String(k.first), Qt::CaseInsensitive) == 0)
            return k.second;
    return Result<BandKind>::fail(store::uiText(english, "不明的區段「%1」", "unknown band '%1'").arg(s));
}

// An exact comparison is enough, because splitLine has already lower-cased the keyword.
std::optional<ObjectKind> objectKind(const QString& s)
{
    static const QPair<const char*, ObjectKind> kinds[] = {
        {"text", ObjectKind::Text}, {"field", ObjectKind::Field}, {"line", ObjectKind::Line},
        {"box", ObjectKind::Box}, {"picture", ObjectKind::Picture}, {"barcode", ObjectKind::Barcode}};
    for (const auto& k : kinds)
        if (s == QLatin1String(k.first))
            return k.second;
    return std::nullopt;
}

// Changes only what the line names and leaves the rest of `f` as it came, so the caller decides
// what is inherited by filling `f` first. The family is set before the size is checked, so `f` may
// be half changed on failure; both callers then give up the whole layout.
Status readFont(const Line& l, FontSpec& f, bool english)
{
    if (l.has("family"))
        f.family = l.get("family");
    if (l.has("size")) {
        auto v = number(l.get("size"));
        if (!v || *v <= 0 || *v > kMaxFontPoints)
            return Status::fail(store::uiText(english, "字型大小有誤", "bad font size"));
        f.size = *v;
    }
    if (l.has("bold"))
        f.bold = yes(l.get("bold"));
    if (l.has("italic"))
        f.italic = yes(l.get("italic"));
    if (l.has("underline"))
        f.underline = yes(l.get("underline"));
    return Status::ok();
}

Result<QPageSize> pageSize(const Line& l, bool english)
{
    // Measures win over a named size, and both are needed: with `width=100` alone the missing
    // height is an empty text and fails.
    if (l.has("width") || l.has("height")) {
        auto w = length(l.get("width")), h = length(l.get("height"));
        if (!w || !h || *w <= 0 || *h <= 0)
            return Result<QPageSize>::fail(store::uiText(english, "頁面寬度或高度有誤", "bad page width or height"));
        // Without ExactMatch Qt may replace a size that lies close to a standard one by that
        // standard size.
        return QPageSize(QSizeF(*w, *h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    // A page line that names no size gets A4, so `page orientation=landscape` is complete.
    const QString name = l.get("size", QStringLiteral("A4"));
    static const QPair<const char*, QPageSize::PageSizeId> sizes[] = {
        {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5}, {"A6", QPageSize::A6},
        {"B4", QPageSize::B4}, {"B5", QPageSize::B5}, {"Letter", QPageSize::Letter},
        {"Legal", QPageSize::Legal}, {"Envelope10", QPageSize::Envelope10},
        {"EnvelopeDL", QPageSize::EnvelopeDL}};
    for (const auto& s : sizes)
        if (name.compare(QLatin1String(s.first), Qt::CaseInsensitive) == 0)
            return QPageSize(s.second);
    return Result<QPageSize>::fail(store::uiText(english, "不明的紙張大小「%1」", "unknown page size '%1'").arg(name));
}

// Writes a value so that splitLine reads it back as one word. Plain text goes out bare; an empty
// text, or one with a space, quote, backslash or '#', is put in double quotes, with a backslash
// before the two characters that mean something there. The text `a "b"` becomes `"a \"b\""`.
QString quoted(const QString& v)
{
    bool plain = !v.isEmpty();
    for (QChar c : v)
        if (c.isSpace() || c == u'"' || c == u'\'' || c == u'\\' || c == u'#')
            plain = false;
    if (plain)
        return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Eight significant digits hide the noise of binary fractions: 0.1 + 0.2 is written as 0.3, and
// 210.0 as 210.
QString num(double v) { return QString::number(v, 'g', 8); }

QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

} // namespace

// The stored size is the one before turning, and landscape swaps its sides: A4 gives 297 by 210.
// This holds for measured pages too, so `width=100 height=50` in landscape is 50 wide and 100
// high.
QSizeF Layout::pageSizeMm() const
{
    const QSizeF s = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

// With an empty `group` the first band of the kind is returned, whatever group it belongs to. The
// pointer leads into `bands`, so it holds only until that list changes; it is null when no band
// fits.
const Band* Layout::band(BandKind kind, const QString& group) const
{
    for (const auto& b : bands)
        if (b.kind == kind && (group.isEmpty() || b.group.compare(group, Qt::CaseInsensitive) == 0))
            return &b;
    return nullptr;
}

// The names must match the table in bandKind, or a layout written here could not be read again.
QString bandKindName(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("title");
    case BandKind::PageHeader: return QStringLiteral("pageheader");
    case BandKind::GroupHeader: return QStringLiteral("groupheader");
    case BandKind::Detail: return QStringLiteral("detail");
    case BandKind::GroupFooter: return QStringLiteral("groupfooter");
    case BandKind::Summary: return QStringLiteral("summary");
    case BandKind::PageFooter: return QStringLiteral("pagefooter");
    }
    return {};
}

// These must match the table in objectKind, and be in lower case, as that comparison is exact.
QString objectKindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text: return QStringLiteral("text");
    case ObjectKind::Field: return QStringLiteral("field");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Box: return QStringLiteral("box");
    case ObjectKind::Picture: return QStringLiteral("picture");
    case ObjectKind::Barcode: return QStringLiteral("barcode");
    }
    return {};
}

Result<Layout> parseLayout(const QString& text, const QString& name, bool english)
{
    Layout layout;
    layout.name = name.toLower();
    const QStringList lines = text.split(u'\n');
    // The band whose block is open, or null at the top level. It points into layout.bands, which
    // is sound because no band can be added before `end`: inside the block the word `band` is
    // looked up as an object and fails.
    Band* band = nullptr;
    bool inPrinter = false;
    bool sawHeader = false;
    // Puts the line number in front of a message. Blank lines and comments are counted too, so the
    // number is the one an editor shows.
    auto failAt = [english](int n, const QString& m) {
        return Result<Layout>::fail(store::uiText(english, "第 %1 行:%2", "line %1: %2").arg(n).arg(m));
    };
    for (int n = 1; n <= lines.size(); ++n) {
        QString raw = lines[n - 1];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // Printer lines are taken before any splitting, so their quotes and '#' signs stay as
        // written and blank lines are kept. Only a line that is just `end`, in any case, closes
        // the block.
        if (inPrinter) {
            if (raw.trimmed().compare(QLatin1String("end"), Qt::CaseInsensitive) == 0)
                inPrinter = false;
            else
                layout.printer.append(raw.trimmed());
            continue;
        }
        const QString t = raw.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        auto split = splitLine(t, english);
        if (!split)
            return failAt(n, split.message());
        const Line& l = *split;
        // The header must be the first line that is neither blank nor a comment, and the version
        // is compared as text, so `vnreport 1.0` is refused.
        if (!sawHeader) {
            if (l.keyword != u"vnreport" || l.positional != u"1")
                return failAt(n, store::uiText(english, "不是報表格式檔(應以 \"vnreport 1\" 開頭)", "not a report layout (\"vnreport 1\" expected)"));
            sawHeader = true;
            continue;
        }
        // Inside a band each keyword is the kind of an object, so top-level words such as `font`
        // are unknown until `end`.
        if (band) {
            if (l.keyword == u"end") {
                band = nullptr;
                continue;
            }
            auto kind = objectKind(l.keyword);
            if (!kind)
                return failAt(n, store::uiText(english, "不明的物件「%1」", "unknown object '%1'").arg(l.keyword));
            LayoutObject o;
            o.kind = *kind;
            auto x = length(l.get("x", "0"), true), y = length(l.get("y", "0"), true);
            // Sizes take the same signed range as positions, so a negative w or h is accepted and
            // kept as it stands.
            auto w = length(l.get("w", "0"), true), h = length(l.get("h", "0"), true);
            if (!x || !y || !w || !h)
                return failAt(n, store::uiText(english, "位置或大小有誤", "bad position or size"));
            o.rect = QRectF(*x, *y, *w, *h);
            // `file=` is looked at only when `value=` is absent; both end in the one field that
            // writeLayout writes out as `file=` for a picture.
            o.value = l.get("value", l.get("file"));
            o.exprText = l.get("expr");
            // Parsing here means that a mistake in an expression is told with its line number when
            // the layout is read, not when a report runs.
            auto e = Expr::parse(o.exprText, english);
            if (!e)
                return failAt(n, e.message());
            o.expr = std::move(*e);
            if (o.kind == ObjectKind::Field && o.expr.isEmpty())
                return failAt(n, store::uiText(english, "欄位需要 expr=", "a field needs expr="));
            if (o.kind == ObjectKind::Barcode && o.expr.isEmpty() && o.value.isEmpty())
                return failAt(n, store::uiText(english, "條碼需要 expr= 或 value=", "a barcode needs expr= or value="));
            // Any word other than center and right means left.
            const QString a = l.get("align", "left").toLower();
            o.align = a == u"center" ? Qt::AlignHCenter : a == u"right" ? Qt::AlignRight : Qt::AlignLeft;
            // The object copies the layout's font as it is at this line, so a `font` line further
            // down does not reach objects already read. ownFont marks those that name a font key
            // themselves, even if the values turn out the same.
            o.font = layout.font;
            if (l.has("family") || l.has("size") || l.has("bold") || l.has("italic") || l.has("underline")) {
                o.ownFont = true;
                if (auto s = readFont(l, o.font, english); !s)
                    return failAt(n, s.message());
            }
            if (l.has("pen")) {
                auto p = length(l.get("pen"));
                if (!p)
                    return failAt(n, store::uiText(english, "線寬有誤", "bad pen"));
                o.pen = *p;
            }
            if (l.has("type"))
                o.barcodeType = l.get("type").toLower();
            if (l.has("showtext"))
                o.showText = yes(l.get("showtext"));
            band->objects.push_back(std::move(o));
            continue;
        }
        if (l.keyword == u"title") {
            // Only one bare word fits, so a title with spaces must be quoted: in `title Daily
            // Sales` the second word fails as no key=value.
            layout.title = l.positional;
        } else if (l.keyword == u"page") {
            auto ps = pageSize(l, english);
            if (!ps)
                return failAt(n, ps.message());
            layout.pageSize = *ps;
            // Size and orientation are set anew by each page line, with portrait when none is
            // given, while the margins keep their earlier values unless the line names them.
            layout.orientation = l.get("orientation").compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0
                ? QPageLayout::Landscape
                : QPageLayout::Portrait;
            if (l.has("margins")) {
                const QStringList m = l.get("margins").split(u',');
                std::vector<double> v;
                for (const auto& s : m)
                    if (auto d = length(s.trimmed()))
                        v.push_back(*d);
                if (v.size() != 4)
                    return failAt(n, store::uiText(english, "邊界應為 左,上,右,下", "margins are left,top,right,bottom"));
                layout.margins = QMarginsF(v[0], v[1], v[2], v[3]);
            }
        } else if (l.keyword == u"font") {
            if (auto s = readFont(l, layout.font, english); !s)
                return failAt(n, s.message());
        } else if (l.keyword == u"printer") {
            inPrinter = true;
            // A second printer block replaces the first instead of adding to it.
            layout.printer.clear();
        } else if (l.keyword == u"group") {
            Group g;
            // Names are lower-cased here, in the bands and in the totals, so the checks at the end
            // can compare them directly.
            g.name = l.positional.toLower();
            if (g.name.isEmpty())
                return failAt(n, store::uiText(english, "群組需要名稱", "a group needs a name"));
            g.exprText = l.get("expr");
            auto e = Expr::parse(g.exprText, english);
            // Two failures meet here: text that does not parse passes on the parser's message, and
            // text that parses to nothing is told as a missing `expr=`.
            if (!e || e->isEmpty())
                return failAt(n, e ? store::uiText(english, "群組需要 expr=", "a group needs expr=") : e.message());
            g.key = std::move(*e);
            g.newPage = yes(l.get("newpage"));
            g.restartPages = yes(l.get("restartpages"));
            layout.groups.push_back(std::move(g));
        } else if (l.keyword == u"total") {
            Total t;
            t.name = l.positional.toLower();
            if (t.name.isEmpty())
                return failAt(n, store::uiText(english, "合計需要名稱", "a total needs a name"));
            t.kind = l.get("kind").compare(QLatin1String("count"), Qt::CaseInsensitive) == 0 ? Total::Count
                                                                                               : Total::Sum;
            t.exprText = l.get("expr");
            auto e = Expr::parse(t.exprText, english);
            if (!e)
                return failAt(n, e.message());
            // A count may do without an expression, but a sum would have nothing to add.
            if (t.kind == Total::Sum && e->isEmpty())
                return failAt(n, store::uiText(english, "加總需要 expr=", "a sum needs expr="));
            t.expr = std::move(*e);
            t.reset = l.get("reset", "report").toLower();
            // The prefix is optional and dropped, so `reset=group:cust` and `reset=cust` both
            // store `cust`. Without any reset the total runs through the whole report.
            if (t.reset.startsWith(QLatin1String("group:")))
                t.reset = t.reset.mid(6);
            layout.totals.push_back(std::move(t));
        } else if (l.keyword == u"band") {
            auto k = bandKind(l.positional, english);
            if (!k)
                return failAt(n, k.message());
            Band b;
            b.kind = *k;
            b.group = l.get("group").toLower();
            auto h = length(l.get("height", "0"));
            if (!h)
                return failAt(n, store::uiText(english, "區段高度有誤", "bad band height"));
            b.height = *h;
            // Either key brings on these checks. With `pitch=` alone the columns are taken as 1,
            // which passes for any band, since only more than one column is tied to the detail
            // band.
            if (l.has("columns") || l.has("pitch")) {
                bool ok = false;
                b.columns = l.get("columns", "1").toInt(&ok);
                if (!ok || b.columns < 1 || b.columns > 100)
                    return failAt(n, store::uiText(english, "欄數有誤(1 至 100)", "bad number of columns (1 to 100)"));
                auto p = length(l.get("pitch", "0"));
                if (!p)
                    return failAt(n, store::uiText(english, "欄距有誤", "bad column pitch"));
                b.pitch = *p;
                if (b.kind != BandKind::Detail && b.columns > 1)
                    return failAt(n, store::uiText(english, "只有明細區段可以分欄", "only the detail band can have columns"));
            }
            // Other kinds of band may name a group as well; whatever name is given is checked
            // after the last line.
            if ((b.kind == BandKind::GroupHeader || b.kind == BandKind::GroupFooter) && b.group.isEmpty())
                return failAt(n, store::uiText(english, "群組區段需要 group=", "a group band needs group="));
            layout.bands.push_back(std::move(b));
            // The address is taken after the band has moved into the list; `b` itself ends with
            // this branch.
            band = &layout.bands.back();
        } else {
            return failAt(n, store::uiText(english, "不明的關鍵字「%1」", "unknown keyword '%1'").arg(l.keyword));
        }
    }
    // Reached when the text holds nothing but blank lines and comments, as any other first line
    // has already failed or been accepted.
    if (!sawHeader)
        return Result<Layout>::fail(store::uiText(english, "不是報表格式檔(應以 \"vnreport 1\" 開頭)", "not a report layout (\"vnreport 1\" expected)"));
    if (band || inPrinter)
        return Result<Layout>::fail(store::uiText(english, "報表格式檔結尾少了 \"end\"", "\"end\" missing at the end of the layout"));
    // Checked only now, so a `group` line may stand below the bands and totals that refer to it.
    // These failures concern no single line and carry no line number.
    for (const auto& b : layout.bands) {
        if (b.group.isEmpty())
            continue;
        bool known = false;
        for (const auto& g : layout.groups)
            known = known || g.name == b.group;
        if (!known)
            return Result<Layout>::fail(store::uiText(english, "區段屬於不明的群組「%1」", "band of unknown group '%1'").arg(b.group));
    }
    for (const auto& t : layout.totals) {
        // `report` and `page` are known without being declared; any other reset must be the name
        // of a group.
        bool known = t.reset == u"report" || t.reset == u"page";
        for (const auto& g : layout.groups)
            known = known || g.name == t.reset;
        if (!known)
            return Result<Layout>::fail(store::uiText(english, "合計「%1」於不明的「%2」歸零", "total '%1' resets at unknown '%2'").arg(t.name, t.reset));
    }
    return layout;
}

// The layout takes its name from the file, less the last extension: `Sales.Q1.vnr` becomes
// `sales.q1`, lower-cased by parseLayout.
Result<Layout> loadLayout(const QString& path, bool english)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<Layout>::fail(store::uiText(english, "報表格式檔 %1 無法讀取:%2", "cannot read layout %1: %2").arg(path, f.errorString()));
    auto r = parseLayout(QString::fromUtf8(f.readAll()), QFileInfo(path).completeBaseName(), english);
    if (!r)
        return Result<Layout>::fail(QFileInfo(path).fileName() + store::uiText(english, " ", ", ") + r.message());
    return r;
}

// Builds the text from the Layout alone, so comments and blank lines of a file that was read do
// not come back, except blank lines inside the printer block.
QString writeLayout(const Layout& l)
{
    QString out = QStringLiteral("vnreport 1\n");
    if (!l.title.isEmpty())
        out += QStringLiteral("title ") + quoted(l.title) + u'\n';
    QString size;
    const QPageSize::PageSizeId id = l.pageSize.id();
    // A custom size has no name to look up, so its measures are written. They are the sides before
    // turning; writing those of pageSizeMm() would swap a landscape page once more on reading.
    if (id == QPageSize::Custom) {
        const QSizeF s = l.pageSize.size(QPageSize::Millimeter);
        size = QStringLiteral("width=%1 height=%2").arg(num(s.width()), num(s.height()));
    } else {
        size = QStringLiteral("size=") + l.pageSize.key();
    }
    out += QStringLiteral("page %1 orientation=%2 margins=%3,%4,%5,%6\n")
               .arg(size, l.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                  : QStringLiteral("portrait"),
                    num(l.margins.left()), num(l.margins.top()), num(l.margins.right()),
                    num(l.margins.bottom()));
    auto fontPairs = [](const FontSpec& f) {
        QString s = QStringLiteral("family=%1 size=%2").arg(quoted(f.family), num(f.size));
        if (f.bold)
            s += QStringLiteral(" bold=yes");
        if (f.italic)
            s += QStringLiteral(" italic=yes");
        if (f.underline)
            s += QStringLiteral(" underline=yes");
        return s;
    };
    // The font must come before the bands, because each object copies the layout's font at the
    // moment it is read.
    out += QStringLiteral("font ") + fontPairs(l.font) + u'\n';
    out += QStringLiteral("printer\n");
    // Written without quoting, as the reader takes these lines raw.
    for (const auto& p : l.printer)
        out += p + u'\n';
    out += QStringLiteral("end\n");
    for (const auto& g : l.groups)
        out += QStringLiteral("group %1 expr=%2%3%4\n")
                   .arg(g.name, quoted(g.exprText), g.newPage ? QStringLiteral(" newpage=yes") : QString(),
                        g.restartPages ? QStringLiteral(" restartpages=yes") : QString());
    for (const auto& t : l.totals) {
        out += QStringLiteral("total ") + t.name;
        if (t.kind == Total::Count)
            out += QStringLiteral(" kind=count");
        if (!t.exprText.isEmpty())
            out += QStringLiteral(" expr=") + quoted(t.exprText);
        // Puts back the prefix that the reader dropped, so `cust` goes out as `group:cust`.
        const bool isGroup = t.reset != u"report" && t.reset != u"page";
        out += QStringLiteral(" reset=") + (isGroup ? QStringLiteral("group:") : QString()) + t.reset + u'\n';
    }
    for (const auto& b : l.bands) {
        out += QStringLiteral("band ") + bandKindName(b.kind);
        if (!b.group.isEmpty())
            out += QStringLiteral(" group=") + b.group;
        out += QStringLiteral(" height=") + num(b.height);
        if (b.columns > 1)
            out += QStringLiteral(" columns=%1 pitch=%2").arg(b.columns).arg(num(b.pitch));
        out += u'\n';
        for (const auto& o : b.objects) {
            out += objectKindName(o.kind) + QStringLiteral(" x=%1 y=%2 w=%3 h=%4")
                                                 .arg(num(o.rect.x()), num(o.rect.y()), num(o.rect.width()),
                                                      num(o.rect.height()));
            if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Barcode) {
                if (o.align != Qt::AlignLeft)
                    out += QStringLiteral(" align=") + alignName(o.align);
                // An object that only inherited its font is written without one, and so follows
                // the layout's font when that is changed and the text is read again.
                if (o.ownFont)
                    out += u' ' + fontPairs(o.font);
            }
            if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Box)
                out += QStringLiteral(" pen=") + num(o.pen);
            if (o.kind == ObjectKind::Barcode) {
                out += QStringLiteral(" type=") + o.barcodeType;
                if (!o.showText)
                    out += QStringLiteral(" showtext=no");
            }
            // A picture's value goes out under the key `file=`, which the reader falls back to
            // when there is no `value=`.
            if (!o.value.isEmpty())
                out += (o.kind == ObjectKind::Picture ? QStringLiteral(" file=") : QStringLiteral(" value="))
                    + quoted(o.value);
            if (!o.exprText.isEmpty())
                out += QStringLiteral(" expr=") + quoted(o.exprText);
            out += u'\n';
        }
        out += QStringLiteral("end\n");
    }
    return out;
}

// QSaveFile writes beside the target and replaces it only in commit(), so a failure leaves the
// earlier layout as it was.
Status saveLayout(const Layout& layout, const QString& path, bool english)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Status::fail(store::uiText(english, "報表格式檔 %1 無法寫入:%2", "cannot write layout %1: %2").arg(path, f.errorString()));
    // The result need not be looked at here: after a failed write commit() fails too, and that is
    // reported below.
    f.write(writeLayout(layout).toUtf8());
    if (!f.commit())
        return Status::fail(store::uiText(english, "報表格式檔 %1 無法寫入:%2", "cannot write layout %1: %2").arg(path, f.errorString()));
    return Status::ok();
}

// Looks for a layout by name without regard to case and returns its path, or an empty text when
// there is none. A folder part and a layout extension in the name are dropped, so
// `forms/Sales.VNL` looks for `sales.vnr` first and then `sales.vnl`, both in `folder`.
QString findLayoutFile(const QString& folder, const QString& name)
{
    QString base = QFileInfo(name.trimmed()).fileName();
    const QString lower = base.toLower();
    if (lower.endsWith(QLatin1String(".vnr")) || lower.endsWith(QLatin1String(".vnl")))
        base.chop(4);
    // A name that was only an extension, such as `.vnr`, has nothing left to look for.
    if (base.isEmpty())
        return {};
    const QDir dir(folder);
    // The folder is listed and compared name by name, because opening a path directly would miss
    // `SALES.VNR` on a file system that tells case apart.
    const QStringList files = dir.entryList({QStringLiteral("*.vnr"), QStringLiteral("*.vnl")}, QDir::Files);
    // The extension is the outer loop so that a `.vnr` file wins over a `.vnl` of the same name,
    // in whatever order the folder lists them.
    for (const char* ext : {".vnr", ".vnl"})
        for (const QString& f : files)
            if (f.compare(base + QLatin1String(ext), Qt::CaseInsensitive) == 0)
                return dir.filePath(f);
    return {};
}

// Replaces the families in the table by Noto fonts and passes others through unchanged. The match
// is exact, case included, and an empty name gets the serif font.
QString screenFontFamily(const QString& family)
{
    static const QPair<const char*, const char*> map[] = {
        {"標楷體", "Noto Serif CJK TC"}, {"新細明體", "Noto Serif CJK TC"}, {"細明體", "Noto Serif CJK TC"},
        {"微軟正黑體", "Noto Sans CJK TC"}, {"GRAMAN", "Noto Serif CJK TC"}};
    // The names in the table are UTF-8 bytes, so they are decoded as such; a Latin-1 comparison
    // would never match the Chinese ones.
    for (const auto& m : map)
        if (family == QString::fromUtf8(m.first))
            return QString::fromUtf8(m.second);
    return family.isEmpty() ? QStringLiteral("Noto Serif CJK TC") : family;
}

} // namespace vn::reporting
