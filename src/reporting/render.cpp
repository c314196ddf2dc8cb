/*
 * Turns the pages of a ReportDocument into paint on a device, PDF, text, HTML, ODF, a spreadsheet,
 * images or the program's own page file, which it also reads back. Page positions are in
 * millimetres, and each output converts them in its own way. Painted output goes through drawPage,
 * while text and ODF share the character grid of pageLines. Writers fetch pages by zero-based
 * index, which PageSpan::pagesOf works out where a span is given. Reading chains the file,
 * InflatingReader, PageFileFilter and the XML reader, which pulls the data through in chunks.
 */
#include "reporting/render.h"

#include "reporting/reportlibraries.h"
#include "store/fielddef.h"
#include "store/texts.h"

#include <cmath>

#include <QBuffer>
#include <QCache>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <map>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace vn::reporting {

using store::Result;
using store::Status;

// Turns a 1-based span into 0-based indexes. The ends may come in either order and are clipped to
// the document: from 5 to 3 of 4 pages becomes 3 to 4 and gives indexes 2 and 3. An empty
// document, or a span wholly past the end, gives an empty list.
QList<int> PageSpan::pagesOf(int count) const
{
    QList<int> out;
    int a = all() ? 1 : std::min(from, to);
    int b = all() ? count : std::max(from, to);
    a = std::max(a, 1);
    b = std::min(b, count);
    for (int p = a; p <= b; ++p)
        out.append(p - 1);
    return out;
}

namespace {

constexpr double kMmPerPt = 25.4 / 72.0;

// The font at its own size on a device drawn at `pxPerMm`: one em is
// f.size points of the page, in the device's pixels. Text is drawn in
// device pixels at that size, never as a tiny font magnified by the
// painter's scale, which hints and rasterises glyphs at a few pixels.
QFont qfont(const FontSpec& f, QPaintDevice* device, double pxPerMm)
{
    QFont font(screenFontFamily(f.family));
    const int dpi = device ? device->logicalDpiY() : 96;
    // Qt turns points into pixels by the device's logical dpi, so the size is corrected by how far
    // pxPerMm is from that dpi. In paintPages the two agree and the factor is 1. On a 96 dpi
    // device drawn at 7.56 pixels per millimetre, 10 points become 10 * 7.56 * 25.4 / 96 = 20.
    font.setPointSizeF(f.size * pxPerMm * 25.4 / dpi);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Draws a text given in millimetres in device pixels: the painter's scale
// to millimetres is taken off for the call.
void drawTextAt(QPainter& p, const QRectF& mm, int flags, const QString& text, double pxPerMm)
{
    const QTransform scaled = p.worldTransform();
    // The inverse scale is applied before the current transform, so a shift the painter already
    // had still holds. At 4 pixels per millimetre a rectangle at x = 10 mm is given as x = 40.
    p.setWorldTransform(QTransform::fromScale(1 / pxPerMm, 1 / pxPerMm) * scaled);
    p.drawText(QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm), flags, text);
    p.setWorldTransform(scaled);
}

// Data carried by the page wins over the path. Pictures read from disk are kept by path, up to 64
// of them for the whole process, so a repeated logo is decoded once. A file changed on disk is not
// read again while its entry lasts.
QImage pictureOf(const Page& page, const PageItem& it)
{
    if (const QByteArray data = page.data(it); !data.isEmpty())
        return QImage::fromData(data);
    static QCache<QString, QImage> cache(64);
    const QString path = page.text(it);
    if (QImage* cached = cache.object(path))
        return *cached;
    QImage img(path);
    // A failed load is not cached, so a picture that turns up later is still found.
    if (!img.isNull())
        cache.insert(path, new QImage(img));
    return img;
}

// Names are compared exactly, case included; an unknown or empty type is taken as Code 128.
int symbology(const QString& type)
{
    static const QPair<const char*, int> types[] = {
        {"code128", BARCODE_CODE128}, {"code39", BARCODE_CODE39}, {"ean13", BARCODE_EANX},
        {"ean", BARCODE_EANX},        {"upca", BARCODE_UPCA},     {"itf14", BARCODE_ITF14},
        {"qr", BARCODE_QRCODE},       {"qrcode", BARCODE_QRCODE}, {"datamatrix", BARCODE_DATAMATRIX},
        {"pdf417", BARCODE_PDF417}};
    for (const auto& t : types)
        if (type == QLatin1String(t.first))
            return t.second;
    return BARCODE_CODE128;
}

// While ok is false, size may be zero and must not be used for scaling, since drawBarcode divides
// by it.
struct Bars {
    QSizeF size;
    QList<QRectF> rects;
    bool ok = false;
};

// The bars of a barcode in zint's own units; the caller scales them.
Bars barsOf(const QString& type, const QString& data)
{
    Bars out;
    const ZintApi* zint = zintLibrary().open(false);
    if (data.isEmpty() || !zint)
        return out;
    zint_symbol* sym = zint->ZBarcode_Create();
    if (!sym)
        return out;
    sym->symbology = symbology(type);
    // zint's own readable text is switched off because drawBarcode writes the text in the report's
    // font.
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    // zint's results below ZINT_ERROR include warnings, which still leave a usable symbol. The
    // length passed is in bytes of UTF-8, not in characters.
    if (zint->ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(utf8.constData()),
                                          int(utf8.size()), 0) < ZINT_ERROR && sym->vector) {
        out.size = QSizeF(sym->vector->width, sym->vector->height);
        // The list belongs to the symbol, so the rectangles are copied out before ZBarcode_Delete
        // frees it.
        for (auto* r = sym->vector->rectangles; r; r = r->next)
            if (r->colour == -1 || r->colour == 7)
                out.rects.append(QRectF(r->x, r->y, r->width, r->height));
        out.ok = out.size.width() > 0 && out.size.height() > 0;
    }
    zint->ZBarcode_Delete(sym);
    return out;
}

} // namespace

// Tries the encoding with the same type lookup as barsOf, but builds no bars. Empty data and an
// unavailable library also give false, so false alone does not prove the data wrong.
bool barcodeEncodes(const QString& type, const QString& data)
{
    const ZintApi* zint = zintLibrary().open(false);
    if (data.isEmpty() || !zint)
        return false;
    zint_symbol* sym = zint->ZBarcode_Create();
    if (!sym)
        return false;
    sym->symbology = symbology(type);
    sym->input_mode = UNICODE_MODE;
    const QByteArray utf8 = data.toUtf8();
    const bool ok = zint->ZBarcode_Encode(sym, reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size())) < ZINT_ERROR;
    zint->ZBarcode_Delete(sym);
    return ok;
}

namespace {

void drawBarcode(QPainter& p, const Page& page, const PageItem& it, double pxPerMm)
{
    QRectF area = it.rect;
    const FontSpec& font = page.font(it);
    const QString text = page.text(it);
    // The text line takes 1.2 times the font size but at most 30% of the area. At 10 points that
    // is 4.23 mm: an area 20 mm high leaves 15.77 mm for the bars, while one 10 mm high gives 3 mm
    // to the text and 7 mm to the bars.
    const double textH = it.showText ? std::min(area.height() * 0.3, font.size * kMmPerPt * 1.2) : 0;
    const QRectF barArea(area.left(), area.top(), area.width(), area.height() - textH);
    const Bars bars = barsOf(page.barcodeType(it), text);
    // Three outcomes: bars, the library's message when it cannot be opened, or an empty bar area
    // when the data does not encode. The readable text is drawn in each case if asked for.
    if (bars.ok) {
        // Width and height scale separately, so the bars fill the area whatever the symbol's own
        // proportions.
        const double sx = barArea.width() / bars.size.width();
        const double sy = barArea.height() / bars.size.height();
        p.save();
        // An outline would widen each bar and narrow the gaps between them.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const QRectF& r : bars.rects)
            p.drawRect(QRectF(barArea.left() + r.x() * sx, barArea.top() + r.y() * sy, r.width() * sx,
                              r.height() * sy));
        p.restore();
    } else if (QString missing; !zintLibrary().open(false, &missing)) {
        // Said on the page itself: a preview shows why its bars are not there.
        p.setFont(qfont(font, p.device(), pxPerMm));
        drawTextAt(p, barArea, Qt::AlignCenter | Qt::TextWordWrap, missing, pxPerMm);
    }
    if (it.showText && textH > 0) {
        p.setFont(qfont(font, p.device(), pxPerMm));
        drawTextAt(p, QRectF(area.left(), barArea.bottom(), area.width(), textH), Qt::AlignHCenter | Qt::AlignVCenter,
                   text, pxPerMm);
    }
}

// Column of a text on the text grid, and its width in columns.
constexpr double kMmPerColumn = 2.0;

// The items point into the page's own list, so a GridLine holds only while that page lives
// unchanged.
struct GridLine {
    double top;
    QList<const PageItem*> items;
};

// These words go into page files and are matched in readPageFile, which takes an unknown word as
// text. A new kind must be added in both places.
QString xmlKind(PageItem::Kind k)
{
    switch (k) {
    case PageItem::Text: return QStringLiteral("text");
    case PageItem::Line: return QStringLiteral("line");
    case PageItem::Box: return QStringLiteral("box");
    case PageItem::Picture: return QStringLiteral("picture");
    case PageItem::Barcode: return QStringLiteral("barcode");
    }
    return {};
}

// A file written as it is made, page by page, and put in place whole at the
// end: a long report's text never sits in memory at once.
class PagedFile {
public:
    // A failed open is not reported here but makes commit fail, so a writer needs one check at its
    // end.
    PagedFile(const QString& path, bool english) : m_file(path), m_english(english) { m_open = m_file.open(QIODevice::WriteOnly); }
    // Empties the caller's string so it can be filled again for the next page. After one failed
    // write m_ok stays false and later writes are skipped.
    void write(QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        m_ok = m_ok && m_open && m_file.write(bytes) == bytes.size();
        text.clear();
    }
    Status commit()
    {
        // QSaveFile replaces the target only in commit. If the object goes away without it, a file
        // already at the path stays as it was.
        if (!m_ok || !m_open || !m_file.commit())
            return Status::fail(store::uiText(m_english, "%1 無法寫入:%2", "cannot write %1: %2").arg(m_file.fileName(), m_file.errorString()));
        return Status::ok();
    }

private:
    QSaveFile m_file;
    bool m_english;
    bool m_open = false;
    bool m_ok = true;
};

// For bytes already complete in memory: the file at path changes only if open, write and commit
// succeed in turn.
Status writeBytes(const QString& path, const QByteArray& bytes, bool english)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return Status::fail(store::uiText(english, "%1 無法寫入:%2", "cannot write %1: %2").arg(path, f.errorString()));
    return Status::ok();
}

// A text as XML can carry it: characters XML 1.0 cannot hold (control
// characters other than tab and line ends, unpaired surrogates, U+FFFE and
// U+FFFF) become U+FFFD, so a page file written always opens again.
QString xmlSafe(const QString& text)
{
    // out stays null until something has to be copied, so a text that needs no change is returned
    // as it came. For "A", U+0001, "B" it becomes "A" at i = 1, then gains U+FFFD and "B".
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        bool keep;
        if (c.isHighSurrogate()) {
            // A proper pair is copied whole and i steps over its second half, which would
            // otherwise be met alone and replaced.
            keep = i + 1 < text.size() && text[i + 1].isLowSurrogate();
            if (keep) {
                if (out.isNull())
                    out = text.left(i);
                out += c;
                out += text[++i];
                continue;
            }
        } else {
            keep = !c.isLowSurrogate() && (u >= 0x20 || u == u'\t' || u == u'\n' || u == u'\r') && u != 0xFFFE
                && u != 0xFFFF;
        }
        if (!keep && out.isNull())
            out = text.left(i);
        if (!out.isNull())
            out += keep ? c : QChar(0xFFFD);
    }
    return out.isNull() ? text : out;
}

// A compressed page file's body (qCompress form: the length, then zlib
// data) inflated as the reader asks for it, so no more than a chunk is held
// at a time: a small crafted file cannot take the memory. It fails when
// the length claimed is past the limit, when the data inflates past the
// length claimed, and when it ends short of it.
class InflatingReader : public QIODevice {
public:
    InflatingReader(QIODevice& source, qint64 limit) : m_source(source), m_limit(limit) {}
    ~InflatingReader() override
    {
        // inflateEnd is due only after inflateInit succeeded, which m_started records.
        if (m_started)
            inflateEnd(&m_z);
    }
    bool start()
    {
        uchar b[4];
        if (m_source.read(reinterpret_cast<char*>(b), 4) != 4)
            return false;
        // The length is four bytes, highest first: 00 01 00 00 is 65536. Each byte is widened to
        // 64 bits before its shift, so a high first byte cannot make the length negative.
        m_claimed = (qint64(b[0]) << 24) | (qint64(b[1]) << 16) | (qint64(b[2]) << 8) | qint64(b[3]);
        if (m_claimed > m_limit || inflateInit(&m_z) != Z_OK)
            return false;
        m_started = true;
        return open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Whether everything was inflated to exactly the length claimed.
    bool whole() const { return !m_failed && m_ended && m_total == m_claimed; }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_ended || m_failed; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (m_failed || m_ended)
            return m_failed ? -1 : 0;
        m_z.next_out = reinterpret_cast<Bytef*>(data);
        // One call yields at most 1 MiB however much is asked for, which also keeps the count
        // within zlib's uInt.
        m_z.avail_out = uInt(std::min<qint64>(max, 1 << 20));
        const uInt asked = m_z.avail_out;
        while (m_z.avail_out > 0 && !m_ended && !m_failed) {
            // m_in is refilled only once zlib has used it up. Unused input stays there between
            // calls, with next_in pointing into it, so nothing else may write to m_in.
            if (m_z.avail_in == 0) {
                const qint64 n = m_source.read(m_in, sizeof m_in);
                if (n <= 0) {
                    m_failed = true;   // the data ends before its stream does
                    break;
                }
                m_z.next_in = reinterpret_cast<Bytef*>(m_in);
                m_z.avail_in = uInt(n);
            }
            // Z_OK goes round again until the output is full or the stream ends; any other code
            // but Z_STREAM_END fails the reader for good.
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END)
                m_ended = true;
            else if (rc != Z_OK)
                m_failed = true;
        }
        const qint64 produced = qint64(asked - m_z.avail_out);
        m_total += produced;
        // Checked on each call, so too much data is caught within one chunk of passing the claim.
        // With 100 bytes claimed, a stream ending at 90 fails, and so does one that reaches 101.
        // The failing call hands none of its bytes on.
        if (m_total > m_claimed || (m_ended && m_total != m_claimed))
            m_failed = true;
        if (m_failed)
            return -1;
        return produced;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_source;
    qint64 m_limit;
    qint64 m_claimed = 0;
    qint64 m_total = 0;
    // Must start zeroed: inflateInit reads the allocator and input fields, where null means zlib's
    // own allocator and no input yet.
    z_stream m_z{};
    bool m_started = false;
    bool m_ended = false;
    bool m_failed = false;
    char m_in[64 * 1024];
};

// What the XML reader sees of a page file: the bytes as they stand, but
// for white space between the elements, of which a run keeps only its first
// kKeptBlanks bytes. The reader holds a run of characters as one token, so a
// small file inflating to hundreds of megabytes of blanks would otherwise
// take twice that in memory; the blanks between elements mean nothing to a
// page file, and an item's own text is passed whole. An item's text past
// kMaxItemTextBytes fails the stream: no page shows such a text, and it
// would take the memory the limit guards. Line numbers are given back as
// they stand in the file (originalLine).
class PageFileFilter : public QIODevice {
public:
    static constexpr int kKeptBlanks = 256;
    static constexpr qint64 kMaxItemTextBytes = 16 * 1024 * 1024;

    // The source is held by reference: it must be open already and outlive the filter.
    explicit PageFileFilter(QIODevice& source) : m_source(source) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_tooLong || (m_sourceDone && m_at >= m_filled); }
    // Whether an item's text went past its limit.
    bool tooLong() const { return m_tooLong; }
    // The line of the file that a line of the filtered text stands on.
    qint64 originalLine(qint64 line) const
    {
        qint64 dropped = 0;
        for (const auto& [from, total] : m_dropped)
            if (from <= line)
                dropped = total;
        return line + dropped;
    }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // The loop goes on until max bytes are kept, not merely read. Otherwise a long dropped run
        // would return 0 and look like the end of the data.
        qint64 out = 0;
        while (out < max && !m_tooLong) {
            if (m_at >= m_filled) {
                if (m_sourceDone)
                    break;
                const qint64 n = m_source.read(m_in, sizeof m_in);
                if (n <= 0) {
                    m_sourceDone = true;
                    // Bytes already copied are handed out before the error. Later calls then see a
                    // plain end, which is why readPageFile also asks inflating.whole().
                    if (n < 0)
                        return out > 0 ? out : -1;
                    break;
                }
                m_filled = n;
                m_at = 0;
            }
            // A run of blanks already past what is kept goes by at once.
            if (m_state == State::Text && !m_inItem && m_run > kKeptBlanks) {
                // keep() has already dropped a blank of this run, so the rest can be skipped
                // without a call per byte. Line ends are still counted for originalLine.
                qint64 i = m_at;
                for (; i < m_filled && blank(m_in[i]); ++i)
                    m_droppedLines += m_in[i] == '\n';
                m_run += i - m_at;
                m_at = i;
                if (m_at >= m_filled)
                    continue;
            }
            const char c = m_in[m_at++];
            if (keep(c)) {
                data[out++] = c;
                if (c == '\n')
                    ++m_line;
            }
        }
        if (m_tooLong)
            return -1;
        return out;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Open covers the few bytes after "<" until the kind of markup is known; the states after it
    // differ in what ends them.
    enum class State { Text, Open, Tag, Comment, CData, Instruction, Declaration };

    static bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Whether the byte goes on to the reader; follows where it stands.
    bool keep(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                endRun();
                m_state = State::Open;
                m_head.clear();
                return true;
            }
            if (m_inItem) {
                if (++m_itemBytes > kMaxItemTextBytes)
                    m_tooLong = true;
                return true;
            }
            if (!blank(c)) {
                endRun();
                return true;
            }
            if (++m_run <= kKeptBlanks)
                return true;
            if (c == '\n')
                ++m_droppedLines;
            return false;
        case State::Open:
            // The first bytes after "<" tell what the markup is.
            m_head.append(c);
            m_tail = 0;
            if (m_head == "!--") {
                m_state = State::Comment;
            } else if (m_head == "![CDATA[") {
                m_state = State::CData;
            } else if (m_head.startsWith('?')) {
                m_state = State::Instruction;
            } else if (m_head.startsWith('!')) {
                // While m_head could still grow into "!--" or "![CDATA[", the state stays open.
                // "!D" fits neither, so a DOCTYPE becomes a Declaration at its second byte.
                if (!QByteArrayLiteral("![CDATA[").startsWith(m_head) && !QByteArrayLiteral("!--").startsWith(m_head))
                    m_state = State::Declaration;
                if (c == '>')
                    m_state = State::Text;
            } else if (blank(c) || c == '>' || (c == '/' && m_head.size() > 1) || m_head.size() > 6) {
                // The name is cut at the byte that ends it, or after six bytes; "/item" has five,
                // so a longer name cannot match by mistake. The byte just read still goes to
                // tagByte, as it may be the ">" of "<item>" or the "/" of "<item/>".
                m_tagName = m_head.left(m_head.size() - 1);
                m_state = State::Tag;
                m_quote = 0;
                m_lastNonBlank = 0;
                return tagByte(c);
            }
            return true;
        case State::Tag:
            return tagByte(c);
        case State::Comment:
            endsAt(c, "-->");
            return true;
        case State::CData:
            // Plain text and CDATA add to the same count, so the limit holds for an item's text as
            // a whole.
            if (m_inItem && ++m_itemBytes > kMaxItemTextBytes)
                m_tooLong = true;
            endsAt(c, "]]>");
            return true;
        case State::Instruction:
            endsAt(c, "?>");
            return true;
        case State::Declaration:
            // A DOCTYPE may carry an inner part in brackets with ">" signs of its own; only one
            // outside the brackets ends the declaration.
            if (c == '[')
                ++m_brackets;
            else if (c == ']' && m_brackets > 0)
                --m_brackets;
            else if (c == '>' && m_brackets == 0)
                m_state = State::Text;
            return true;
        }
        return true;
    }

    // Back to the text once the last bytes read are `end`.
    void endsAt(char c, std::string_view end)
    {
        // m_tail holds the last four bytes, so an ending split over two buffers is still found.
        // For "-->" the mask is 0xFFFFFF and want is 0x2D2D3E. It starts at 0 after the opening,
        // so the dashes of "<!-->" do not close the comment they open.
        m_tail = (m_tail << 8) | uchar(c);
        quint32 want = 0;
        for (char e : end)
            want = (want << 8) | uchar(e);
        const quint32 mask = end.size() >= 4 ? ~0u : (1u << (8 * end.size())) - 1;
        if ((m_tail & mask) == want)
            m_state = State::Text;
    }

    // A byte inside an element's tag; at its end, whether an item's text begins or ends.
    bool tagByte(char c)
    {
        // A ">" or "/" in a quoted attribute value belongs to the value and must not end the tag
        // or make it look self-closing.
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
            return true;
        }
        if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '>') {
            // "<item ... />" has no text and no "/item" follows it. If m_inItem were set there,
            // the blanks after it would pass unfiltered and count as item text.
            if (m_tagName == "item" && m_lastNonBlank != '/') {
                m_inItem = true;
                m_itemBytes = 0;
            } else if (m_tagName == "/item") {
                m_inItem = false;
            }
            m_state = State::Text;
            m_run = 0;
        } else if (!blank(c)) {
            m_lastNonBlank = c;
        }
        return true;
    }

    void endRun()
    {
        // m_droppedLines is a running total and is not reset, so originalLine needs just one entry
        // and no sum.
        if (m_run > kKeptBlanks)
            m_dropped.emplace_back(m_line, m_droppedLines);
        m_run = 0;
    }

    QIODevice& m_source;
    char m_in[64 * 1024];
    qint64 m_filled = 0;
    qint64 m_at = 0;
    bool m_sourceDone = false;
    bool m_tooLong = false;
    State m_state = State::Text;
    QByteArray m_head;
    QByteArray m_tagName;
    char m_quote = 0;
    char m_lastNonBlank = 0;
    quint32 m_tail = 0;
    int m_brackets = 0;
    bool m_inItem = false;
    qint64 m_itemBytes = 0;
    qint64 m_run = 0;
    qint64 m_line = 1;
    qint64 m_droppedLines = 0;
    std::vector<std::pair<qint64, qint64>> m_dropped;
};

// Centre is tested before right, and anything else, justified included, comes out as left. The
// words serve both as CSS values and as the align values of a page file.
QString alignText(Qt::Alignment a)
{
    return a & Qt::AlignHCenter ? QStringLiteral("center") : a & Qt::AlignRight ? QStringLiteral("right")
                                                                                 : QStringLiteral("left");
}

} // namespace

// After the scale, positions and pen widths are in millimetres, so a 0.5 mm line is as thick on
// each device. Text is the exception and goes through drawTextAt. save and restore give the
// painter back as it came.
void drawPage(QPainter& p, const Page& page, double pxPerMm)
{
    p.save();
    p.scale(pxPerMm, pxPerMm);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    FontSpec current;
    bool fontSet = false;
    for (const PageItem& it : page.items) {
        switch (it.kind) {
        case PageItem::Text:
            // The font is rebuilt only when it differs from the last text's, so a run of texts in
            // one font sets it once.
            if (const FontSpec& font = page.font(it); !fontSet || !(font == current)) {
                p.setFont(qfont(font, p.device(), pxPerMm));
                current = font;
                fontSet = true;
            }
            p.setPen(Qt::black);
            drawTextAt(p, it.rect, int(it.align | Qt::AlignVCenter | Qt::TextDontClip), page.text(it), pxPerMm);
            break;
        case PageItem::Line:
            p.setPen(QPen(Qt::black, it.pen));
            p.drawLine(it.rect.topLeft(), it.rect.bottomRight());
            break;
        case PageItem::Box:
            p.setPen(QPen(Qt::black, it.pen));
            p.setBrush(Qt::NoBrush);
            p.drawRect(it.rect);
            break;
        case PageItem::Picture: {
            const QImage img = pictureOf(page, it);
            if (!img.isNull()) {
                // The picture keeps its proportions at the top left of its rectangle: 100 by 50
                // pixels in a 40 by 40 mm box is drawn 40 by 20 mm.
                QSizeF s = QSizeF(img.size()).scaled(it.rect.size(), Qt::KeepAspectRatio);
                p.drawImage(QRectF(it.rect.topLeft(), s), img);
            }
            break;
        }
        case PageItem::Barcode:
            drawBarcode(p, page, it, pxPerMm);
            // drawBarcode may have set its own font on the painter, so the remembered one no
            // longer counts.
            fontSet = false;
            break;
        }
    }
    p.restore();
}

// The painter must already be active on the device, which provides the first page. A new page is
// asked for only between pages, so no blank one comes first or last. If the device refuses one,
// the pages before it are already painted.
Status paintPages(ReportDocument& doc, QPainter& painter, QPagedPaintDevice& device, PageSpan span)
{
    // At 600 dpi this is 600 / 25.4 = 23.62 pixels per millimetre. It uses the same logical dpi
    // that qfont divides by.
    const double pxPerMm = device.logicalDpiY() / 25.4;
    bool first = true;
    for (int i : span.pagesOf(doc.pageCount())) {
        if (!first && !device.newPage())
            return Status::fail(store::uiText(doc.english(), "無法換頁", "Cannot start a new page"));
        first = false;
        drawPage(painter, *doc.page(i), pxPerMm);
    }
    return Status::ok();
}

// Sets the page's texts, and the readable text of its barcodes, on a character grid. Each occupied
// row gives one string, top to bottom; empty space between rows gives no blank line.
QStringList pageLines(const Page& page)
{
    std::map<long, GridLine> lines;
    for (const PageItem& it : page.items) {
        if (it.kind != PageItem::Text && !(it.kind == PageItem::Barcode && it.showText))
            continue;
        // Tops that round to the same half millimetre share a row: 10.1 and 10.2 give 20, but 10.3
        // gives 21.
        const long key = std::lround(it.rect.top() * 2); // half-millimetre rows
        auto& l = lines[key];
        l.top = it.rect.top();
        l.items.append(&it);
    }
    QStringList out;
    for (auto& [key, line] : lines) {
        std::sort(line.items.begin(), line.items.end(),
                  [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
        QString s;
        int width = 0;
        for (const PageItem* it : line.items) {
            const QString text = page.text(*it);
            const int w = store::cp950Width(text);
            int col;
            const Qt::Alignment align = it->kind == PageItem::Barcode ? Qt::AlignHCenter : it->align;
            // The alignment decides which edge is fixed. A right-aligned text 6 columns wide that
            // ends at 100 mm starts at 50 - 6 = 44, so figures line up on their last digit.
            if (align & Qt::AlignRight)
                col = int(std::lround(it->rect.right() / kMmPerColumn)) - w;
            else if (align & Qt::AlignHCenter)
                col = int(std::lround(it->rect.center().x() / kMmPerColumn)) - w / 2;
            else
                col = int(std::lround(it->rect.left() / kMmPerColumn));
            // A text that would touch or cover the one before it is pushed right, with one space
            // between. A first text starting left of the page moves to column 0, which also keeps
            // the number of spaces below from going negative.
            if (col < width + (width > 0 ? 1 : 0))
                col = width + (width > 0 ? 1 : 0);
            s += QString(col - width, u' ');
            s += text;
            width = col + w;
        }
        while (s.endsWith(u' '))
            s.chop(1);
        out.append(s);
    }
    return out;
}

Status writePdf(ReportDocument& doc, const QString& path, PageSpan span, const QString& title)
{
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(title.isEmpty() ? doc.title() : title);
    pdf.setCreator(QStringLiteral("Vornalt ERP"));
    // ExactMatch keeps the report's own size instead of a standard one near it. Zero margins put
    // the origin at the corner of the paper, where item positions count from.
    pdf.setPageLayout(QPageLayout(QPageSize(doc.pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                  QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&pdf))
        return Status::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(path));
    const Status painted = paintPages(doc, p, pdf, span);
    // Ending the painter finishes the PDF, so it comes before the check for the file.
    p.end();
    if (!painted)
        return painted;
    if (!QFileInfo::exists(path))
        return Status::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(path));
    return Status::ok();
}

Status writeText(ReportDocument& doc, const QString& path, PageSpan span)
{
    PagedFile file(path, doc.english());
    QString out;
    const int count = doc.pageCount();
    bool first = true;
    for (int i : span.pagesOf(count)) {
        if (!first)
            out += u'\f';
        first = false;
        for (const QString& l : pageLines(*doc.page(i)))
            out += l + u'\n';
        // Each page is written before the next is made, and write hands the string back empty.
        file.write(out);
    }
    return file.commit();
}

Status writeHtml(ReportDocument& doc, const QString& path, PageSpan span)
{
    // Items become absolutely placed elements inside a page block. CSS takes millimetres, so
    // positions go in unscaled.
    const QSizeF size = doc.pageSizeMm();
    PagedFile file(path, doc.english());
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<style>body{background:#ddd}.page{position:relative;background:#fff;margin:8mm auto;"
                          "width:%2mm;height:%3mm;overflow:hidden}.page *{position:absolute;margin:0;"
                          "white-space:pre}</style></head><body>\n")
               .arg(doc.title().toHtmlEscaped())
               .arg(size.width())
               .arg(size.height());
    const int count = doc.pageCount();
    for (int i : span.pagesOf(count)) {
        out += QStringLiteral("<div class=\"page\">\n");
        const Page& page = *doc.page(i);
        for (const PageItem& it : page.items) {
            const QString box = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                                    .arg(it.rect.left())
                                    .arg(it.rect.top())
                                    .arg(it.rect.width())
                                    .arg(it.rect.height());
            switch (it.kind) {
            case PageItem::Text: {
                const FontSpec& font = page.font(it);
                // The line height equals the item's height, which centres a single line as
                // drawPage does. The text goes in with the last arg() call, so a "%1" inside a
                // report text is not taken for a place marker.
                out += QStringLiteral("<div style=\"%1line-height:%2mm;text-align:%3;font-family:'%4';"
                                      "font-size:%5pt;%6%7\">%8</div>\n")
                           .arg(box)
                           .arg(it.rect.height())
                           .arg(alignText(it.align), screenFontFamily(font.family).toHtmlEscaped())
                           .arg(font.size)
                           .arg(font.bold ? QStringLiteral("font-weight:bold;") : QString(),
                                font.italic ? QStringLiteral("font-style:italic;") : QString(),
                                page.text(it).toHtmlEscaped());
                break;
            }
            case PageItem::Line:
                // The drawing covers the whole page at one unit per millimetre, so a line of any
                // slope keeps its page coordinates.
                out += QStringLiteral("<svg style=\"left:0;top:0;width:%1mm;height:%2mm\" viewBox=\"0 0 %1 %2\">"
                                      "<line x1=\"%3\" y1=\"%4\" x2=\"%5\" y2=\"%6\" stroke=\"black\" "
                                      "stroke-width=\"%7\"/></svg>\n")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(it.rect.left())
                           .arg(it.rect.top())
                           .arg(it.rect.right())
                           .arg(it.rect.bottom())
                           .arg(it.pen);
                break;
            case PageItem::Box:
                out += QStringLiteral("<div style=\"%1border:%2mm solid black;box-sizing:border-box\"></div>\n")
                           .arg(box)
                           .arg(it.pen);
                break;
            case PageItem::Picture: {
                QByteArray bytes = page.data(it);
                // Embedded bytes go out in their own format, while a picture known only by its
                // path is encoded as PNG. If it cannot be loaded, bytes stays empty and no tag is
                // written.
                if (bytes.isEmpty()) {
                    QBuffer buf(&bytes);
                    buf.open(QIODevice::WriteOnly);
                    pictureOf(page, it).save(&buf, "PNG");
                }
                if (!bytes.isEmpty())
                    out += QStringLiteral("<img style=\"%1object-fit:contain;object-position:left top\" "
                                          "src=\"data:image;base64,%2\">\n")
                               .arg(box, QString::fromLatin1(bytes.toBase64()));
                break;
            }
            case PageItem::Barcode: {
                const Bars bars = barsOf(page.barcodeType(it), page.text(it));
                if (!bars.ok)
                    break;
                // Without a fixed aspect ratio the bars stretch to the box, matching the two
                // separate scales in drawBarcode.
                out += QStringLiteral("<svg style=\"%1\" viewBox=\"0 0 %2 %3\" preserveAspectRatio=\"none\">")
                           .arg(box)
                           .arg(bars.size.width())
                           .arg(bars.size.height());
                for (const QRectF& r : bars.rects)
                    out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                               .arg(r.x())
                               .arg(r.y())
                               .arg(r.width())
                               .arg(r.height());
                out += QStringLiteral("</svg>\n");
                break;
            }
            }
        }
        out += QStringLiteral("</div>\n");
        file.write(out);
    }
    out += QStringLiteral("</body></html>\n");
    file.write(out);
    return file.commit();
}

// Writes the strings of pageLines as paragraphs. The font is fixed-width because the spaces that
// place the columns line up only in such a font.
Status writeOdf(ReportDocument& doc, const QString& path, PageSpan span)
{
    QTextDocument text;
    QTextCursor cur(&text);
    QTextCharFormat chars;
    chars.setFontFamilies({QStringLiteral("Noto Sans Mono CJK TC")});
    chars.setFontPointSize(9);
    const int count = doc.pageCount();
    bool first = true;
    for (int i : span.pagesOf(count)) {
        const QStringList lines = pageLines(*doc.page(i));
        for (int l = 0; l < lines.size(); ++l) {
            QTextBlockFormat block;
            if (!first && l == 0)
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            // A new QTextDocument already holds one empty block, which the very first line takes
            // over; inserting another would leave an empty line on top.
            if (first && l == 0)
                cur.setBlockFormat(block);
            else
                cur.insertBlock(block);
            cur.insertText(lines[l], chars);
        }
        first = false;
    }
    QTextDocumentWriter w(path, "odf");
    if (!w.write(&text))
        return Status::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(path));
    return Status::ok();
}

Status writeXlsx(ReportDocument& doc, const QString& path, PageSpan span)
{
    // Each text becomes a cell; columns are the distinct left edges of the
    // texts, so a list's columns line up in the sheet as on the page.
    const int count = doc.pageCount();
    const QList<int> pages = span.pagesOf(count);
    // The first pass gathers the left edges of the chosen pages, rounded to whole millimetres:
    // 10.2 and 10.4 share key 10. It must finish before a cell is written, since an edge on a
    // later page can move the columns after it.
    std::map<long, int> columns;
    for (int i : pages)
        for (const PageItem& it : doc.page(i)->items)
            if (it.kind == PageItem::Text)
                columns[std::lround(it.rect.left())] = 0;
    int c = 0;
    // The map is sorted, so columns are numbered from left to right. The cap stays within the
    // 16384 columns of a sheet; edges beyond it share the last index.
    for (auto& [x, index] : columns)
        index = std::min(c++, 16000);
    QString missing;
    const XlsxwriterApi* xw = xlsxwriterLibrary().open(doc.english(), &missing);
    if (!xw)
        return Status::fail(missing);
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* wb = xw->workbook_new(file.constData());
    if (!wb)
        return Status::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(path));
    lxw_worksheet* ws = xw->workbook_add_worksheet(wb, nullptr);
    static const QRegularExpression numeric(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})*(\\.[0-9]+)?$|^-?[0-9]+(\\.[0-9]+)?$"));
    lxw_row_t row = 0;
    for (int i : pages) {
        std::map<long, QList<const PageItem*>> lines;
        const Page& page = *doc.page(i);
        for (const PageItem& it : page.items)
            if (it.kind == PageItem::Text)
                lines[std::lround(it.rect.top() * 2)].append(&it);
        for (auto& [y, items] : lines) {
            for (const PageItem* it : items) {
                const lxw_col_t col = lxw_col_t(columns[std::lround(it->rect.left())]);
                const QString text = page.text(*it);
                const QString t = text.trimmed();
                // Only right-aligned texts become numbers, so a left-aligned code such as 00123
                // keeps its zeros. "1,234.50" is stored as 1234.5, while "1,23" fits neither
                // pattern and stays text.
                if ((it->align & Qt::AlignRight) && numeric.match(t).hasMatch()) {
                    QString plain = t;
                    plain.remove(u',');
                    xw->worksheet_write_number(ws, row, col, plain.toDouble(), nullptr);
                } else {
                    // Written as a string cell: never read as a formula.
                    xw->worksheet_write_string(ws, row, col, text.toUtf8().constData(), nullptr);
                }
            }
            // row runs on across pages, so they follow one another in a single sheet.
            ++row;
        }
    }
    // workbook_close writes the file and frees the workbook, so write errors show up here and wb
    // must not be used afterwards.
    if (xw->workbook_close(wb) != LXW_NO_ERROR)
        return Status::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(path));
    return Status::ok();
}

// Writes one file per page, numbered from 1: stem "a" with ".png" gives a1.png, a2.png and so on.
// A failure leaves the images before it in place; success returns the page count.
Result<int> writeImages(ReportDocument& doc, const QString& stem, const QString& extension, int dpi, int quality)
{
    const int count = doc.pageCount();
    const QSizeF mm = doc.pageSizeMm();
    const double pxPerMm = dpi / 25.4;
    const QByteArray format = QFileInfo(extension).suffix().toLatin1().toUpper();
    for (int i = 0; i < count; ++i) {
        // Rounded up so a part pixel at the right or bottom edge is not lost: A4 at 300 dpi is
        // 2480.3 by 3507.9 and becomes 2481 by 3508.
        QImage img(QSize(int(std::ceil(mm.width() * pxPerMm)), int(std::ceil(mm.height() * pxPerMm))),
                   QImage::Format_RGB32);
        // Stores the resolution in the image, 11811 dots per metre for 300 dpi; qfont reads it
        // back as the device's dpi.
        img.setDotsPerMeterX(int(std::lround(pxPerMm * 1000)));
        img.setDotsPerMeterY(int(std::lround(pxPerMm * 1000)));
        img.fill(Qt::white);
        {
            // The block ends the painter before the image is saved.
            QPainter p(&img);
            drawPage(p, *doc.page(i), pxPerMm);
        }
        const QString name = stem + QString::number(i + 1) + extension;
        if (!img.save(name, format.isEmpty() ? "JPG" : format.constData(), quality))
            return Result<int>::fail(store::uiText(doc.english(), "%1 無法寫入", "cannot write %1").arg(name));
    }
    return count;
}

// Builds the XML in memory, then writes it plain or packed. The element and attribute names are
// the ones readPageFile looks up, so both must change together. The title, font family, barcode
// type and item text pass through xmlSafe, as they may hold any character.
Status writePageFile(ReportDocument& doc, const QString& path, bool xml, PageSpan span)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("vnpages"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    w.writeAttribute(QStringLiteral("title"), xmlSafe(doc.title()));
    w.writeAttribute(QStringLiteral("width"), QString::number(doc.pageSizeMm().width()));
    w.writeAttribute(QStringLiteral("height"), QString::number(doc.pageSizeMm().height()));
    const int count = doc.pageCount();
    for (int i : span.pagesOf(count)) {
        w.writeStartElement(QStringLiteral("page"));
        const Page& page = *doc.page(i);
        for (const PageItem& it : page.items) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("kind"), xmlKind(it.kind));
            w.writeAttribute(QStringLiteral("x"), QString::number(it.rect.x()));
            w.writeAttribute(QStringLiteral("y"), QString::number(it.rect.y()));
            w.writeAttribute(QStringLiteral("w"), QString::number(it.rect.width()));
            w.writeAttribute(QStringLiteral("h"), QString::number(it.rect.height()));
            if (it.kind == PageItem::Text || it.kind == PageItem::Barcode) {
                const FontSpec& font = page.font(it);
                w.writeAttribute(QStringLiteral("family"), xmlSafe(font.family));
                w.writeAttribute(QStringLiteral("size"), QString::number(font.size));
                if (font.bold)
                    w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
                if (font.italic)
                    w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
                if (font.underline)
                    w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("align"), alignText(it.align));
            }
            if (it.kind == PageItem::Line || it.kind == PageItem::Box)
                w.writeAttribute(QStringLiteral("pen"), QString::number(it.pen));
            if (it.kind == PageItem::Barcode) {
                w.writeAttribute(QStringLiteral("type"), xmlSafe(page.barcodeType(it)));
                w.writeAttribute(QStringLiteral("showtext"), it.showText ? QStringLiteral("1") : QStringLiteral("0"));
            }
            if (it.kind == PageItem::Picture) {
                // The picture travels inside the file.
                QByteArray data = page.data(it);
                // The path is not stored, so a picture known only by its path has its file read
                // here. If that fails, data stays empty and the item is still written.
                if (data.isEmpty()) {
                    QFile f(page.text(it));
                    if (f.open(QIODevice::ReadOnly))
                        data = f.readAll();
                }
                w.writeAttribute(QStringLiteral("data"), QString::fromLatin1(data.toBase64()));
            } else {
                w.writeCharacters(xmlSafe(page.text(it)));
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    if (xml)
        return writeBytes(path, bytes, doc.english());
    // The marker stays uncompressed, so readPageFile can refuse a foreign file before inflating
    // anything. qCompress puts the four length bytes that InflatingReader::start reads right after
    // it.
    return writeBytes(path, QByteArrayLiteral("VNXFF1\n") + qCompress(bytes, 9), doc.english());
}

namespace {

// A length of a page file in range (see kMaxLengthMm).
std::optional<double> length(QStringView text, bool position = false)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v > kMaxLengthMm || v < (position ? -kMaxLengthMm : 0))
        return std::nullopt;
    return v;
}

} // namespace

Result<std::shared_ptr<ReportDocument>> readPageFile(const QString& path, bool xml, bool english)
{
    using R = Result<std::shared_ptr<ReportDocument>>;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return R::fail(store::uiText(english, "%1 無法讀取:%2", "cannot read %1: %2").arg(path, f.errorString()));
    // Read as a stream, never whole: the reader holds a chunk at a time.
    InflatingReader inflating(f, kMaxPageFileBytes);
    const auto damaged = [&] { return R::fail(store::uiText(english, "%1 已損壞或過大", "%1 is damaged or too large").arg(path)); };
    if (!xml) {
        static const QByteArray magic = QByteArrayLiteral("VNXFF1\n");
        if (f.read(magic.size()) != magic)
            return R::fail(store::uiText(english, "%1 不是報表頁檔", "%1 is not a page file").arg(path));
        if (!inflating.start())
            return damaged();
    }
    // Plain XML takes the same way, so the limits on blanks and item text hold for both forms.
    PageFileFilter filtered(xml ? static_cast<QIODevice&>(f) : inflating);
    auto badValue = [&path, english, &filtered](qint64 line) {
        return R::fail(store::uiText(english, "%1 第 %2 行:位置或大小超出範圍", "%1, line %2: a position or size is out of range")
                           .arg(path)
                           .arg(filtered.originalLine(line)));
    };
    QXmlStreamReader r(&filtered);
    QList<Page> pages;
    QSizeF size;
    bool root = false;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == u"vnpages") {
            root = true;
            const auto w = length(a.value(QLatin1String("width"))), h = length(a.value(QLatin1String("height")));
            if (!w || !h)
                return badValue(r.lineNumber());
            size = QSizeF(*w, *h);
        } else if (r.name() == u"page") {
            // Items join the page begun last; one standing before the first page is skipped.
            pages.append(Page());
        } else if (r.name() == u"item" && !pages.isEmpty()) {
            PageItem it;
            const auto kind = a.value(QLatin1String("kind"));
            it.kind = kind == u"line" ? PageItem::Line : kind == u"box" ? PageItem::Box
                : kind == u"picture" ? PageItem::Picture : kind == u"barcode" ? PageItem::Barcode : PageItem::Text;
            // Width and height may be negative too, since a line runs from one corner of its
            // rectangle to the other and may go up or left.
            std::optional<double> x = length(a.value(QLatin1String("x")), true), y = length(a.value(QLatin1String("y")), true);
            std::optional<double> w = length(a.value(QLatin1String("w")), true), h = length(a.value(QLatin1String("h")), true);
            if (!x || !y || !w || !h)
                return badValue(r.lineNumber());
            it.rect = QRectF(*x, *y, *w, *h);
            FontSpec font;
            font.family = a.value(QLatin1String("family")).toString();
            // A missing size keeps the FontSpec default, but one that is present must be a number
            // above 0 and within the limit. The negated range also refuses "nan", for which each
            // comparison is false.
            if (a.hasAttribute(QLatin1String("size"))) {
                bool ok = false;
                font.size = a.value(QLatin1String("size")).toDouble(&ok);
                if (!ok || !(font.size > 0 && font.size <= kMaxFontPoints))
                    return badValue(r.lineNumber());
            }
            font.bold = a.value(QLatin1String("bold")) == u"1";
            font.italic = a.value(QLatin1String("italic")) == u"1";
            font.underline = a.value(QLatin1String("underline")) == u"1";
            const auto al = a.value(QLatin1String("align"));
            it.align = al == u"center" ? Qt::AlignHCenter : al == u"right" ? Qt::AlignRight : Qt::AlignLeft;
            if (a.hasAttribute(QLatin1String("pen"))) {
                const auto pen = length(a.value(QLatin1String("pen")));
                if (!pen)
                    return badValue(r.lineNumber());
                it.pen = *pen;
            }
            PageExtra extra;
            extra.barcodeType = a.value(QLatin1String("type")).toString();
            it.showText = a.value(QLatin1String("showtext")) != u"0";
            QString text;
            if (it.kind == PageItem::Picture)
                extra.data = QByteArray::fromBase64(a.value(QLatin1String("data")).toLatin1());
            else
                text = r.readElementText();
            pages.last().add(it, text, font, extra);
        }
    }
    // Asked first, because the filter's failure also stops the XML reader and would otherwise be
    // reported as a file of the wrong kind.
    if (filtered.tooLong())
        return damaged();
    // The XML reader stops at the document's end or its first error, possibly before zlib has
    // reported the end of its stream. Not being whole at this point is therefore no failure yet.
    if (!xml && !inflating.whole()) {
        // The rest is read to its end: a body that inflates past its claim is refused, not cut.
        char rest[4096];
        while (!inflating.atEnd() && inflating.read(rest, sizeof rest) > 0) {
        }
        if (!inflating.whole())
            return damaged();
    }
    // length() lets 0 through, so a page with no width or height is refused here.
    if (r.hasError() || !root || size.isEmpty())
        return R::fail(store::uiText(english, "%1 不是報表頁檔", "%1 is not a page file").arg(path));
    return std::make_shared<ReportDocument>(size, std::move(pages));
}

// Takes lines of the kind set92pzno writes but acts on PAPERSIZE and COPIES alone. Lines without
// "=" or without a whole number after it are skipped. Case and outer spaces do not matter: "
// copies = 2" sets two copies, and 0 counts as 1.
void applyPrinterLines(QPrinter& printer, const QStringList& lines)
{
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toUpper();
        bool ok = false;
        const int v = line.mid(eq + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (key == u"PAPERSIZE") {
            // 9 gives A4. A number Qt does not know comes back as Custom, and the printer keeps
            // the size it had.
            const QPageSize::PageSizeId id = QPageSize::id(v);
            if (id != QPageSize::Custom)
                printer.setPageSize(QPageSize(id));
        } else if (key == u"COPIES") {
            printer.setCopyCount(std::max(1, v));
        }
    }
}

Status printDocument(ReportDocument& doc, QPrinter& printer, PageSpan span, const QStringList& printerLines)
{
    // Puts the origin at the corner of the paper instead of the printable area, as item positions
    // count from there.
    printer.setFullPage(true);
    // The page size must be settled before begin() starts the first page. Non-blank layout lines
    // take the place of the document's own size. FuzzyMatch accepts a standard size close to it,
    // so 210 by 297 mm prints as A4.
    if (printerLines.isEmpty() || printerLines.join(QString()).trimmed().isEmpty())
        printer.setPageSize(QPageSize(doc.pageSizeMm(), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    else
        applyPrinterLines(printer, printerLines);
    QPainter p;
    if (!p.begin(&printer))
        return Status::fail(store::uiText(doc.english(), "無法列印至 %1", "cannot print to %1").arg(printer.printerName()));
    const Status painted = paintPages(doc, p, printer, span);
    // The job is ended whether or not painting succeeded; the caller gets the result of the
    // painting.
    p.end();
    return painted;
}

} // namespace vn::reporting
