#include "masters/importfile.h"

#include "core/cp950.h"
#include "core/csvfile.h"
#include "masters/workbooklibraries.h"
#include "store/texts.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstring>

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTemporaryFile>
#include <QXmlStreamReader>

namespace vn::masters {

using store::Result;
using store::Status;
using store::uiText;

namespace {

QString undecodable(bool english) { return uiText(english, "無法辨識的字元", "bytes that are not text"); }
QString cutCharacter(bool english)
{
    return uiText(english, "欄位寬度切在中文字中間", "the column ends inside a character");
}

// A line as characters, each with its code-page-950 width; `bad` marks a
// character that did not decode. The characters lie one after another in
// `text`, each at `at` for `size` code units, so a column's value is one
// slice of the line.
struct Unit {
    qsizetype at = 0;
    int size = 1;
    int width = 1;
    bool bad = false;
};

struct LineUnits {
    QString text;
    QList<Unit> units;
};

void unitsOf(const QByteArray& line, bool utf8, LineUnits& out)
{
    out.units.clear();
    if (utf8) {
        out.text = QString::fromUtf8(line);
        const QString& text = out.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            Unit u;
            u.at = i;
            const QChar c = text.at(i);
            if (c.isHighSurrogate() && i + 1 < text.size())
                u.size = 2;
            u.width = c.unicode() < 0x80 ? 1 : store::cp950Width(QStringView(text).sliced(i, u.size));
            u.bad = c == QChar(QChar::ReplacementCharacter);
            i += u.size - 1;
            out.units.append(u);
        }
        return;
    }
    out.text.clear();
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        Unit u;
        u.at = out.text.size();
        if (c < 0x80) {
            out.text.append(QChar(c));
        } else if (c >= 0x81 && c <= 0xfe && i + 1 < line.size()) {
            const QByteArray pair = line.mid(i, 2);
            u.width = 2;
            u.bad = !core::isCleanCp950(pair);
            out.text.append(core::fromCp950(pair));
            ++i;
        } else {
            u.bad = true;
            out.text.append(QChar(QChar::ReplacementCharacter));
        }
        u.size = int(out.text.size() - u.at);
        out.units.append(u);
    }
}

} // namespace

namespace {

// The lines of a fixed-width file, each non-empty one to the sink with its
// problems. Lines come in pieces of whole lines; each line break counts a
// line whether or not the line holds a row.
class FixedWidthLines {
public:
    FixedWidthLines(bool english, bool utf8, const QList<int>& widths, int rowsInAll, const ImportRowSink& sink)
        : m_english(english), m_utf8(utf8), m_widths(widths), m_rowsInAll(rowsInAll), m_sink(sink)
    {
    }
    // Lines ended by their breaks; with `last`, the text after the last break is a line too.
    Status piece(QByteArrayView body, bool last)
    {
        for (qsizetype from = 0; from < body.size() || (last && from == body.size());) {
            qsizetype end = body.indexOf('\n', from);
            if (end < 0) {
                if (!last)
                    break;
                end = body.size();
            }
            QByteArrayView rawView = body.sliced(from, end - from);
            from = end + 1;
            ++m_n;
            if (rawView.endsWith('\r'))
                rawView.chop(1);
            if (rawView.isEmpty())
                continue;
            if (Status s = line(rawView); !s)
                return s;
        }
        return Status::ok();
    }

private:
    Status line(QByteArrayView rawView)
    {
        unitsOf(rawView.toByteArray(), m_utf8, m_line);
        const QList<Unit>& units = m_line.units;
        ImportRow& row = m_row;
        row.line = m_n;
        row.values.clear();
        row.problems.clear();
        qsizetype at = 0;
        int carry = 0;   // bytes of a cut character that spill into the next column
        for (int c = 0; c < m_widths.size(); ++c) {
            int used = carry;
            carry = 0;
            bool bad = false;
            const qsizetype first = at;
            while (at < units.size() && used + units[at].width <= m_widths[c]) {
                used += units[at].width;
                bad = bad || units[at].bad;
                ++at;
            }
            const QString value = at == first ? QString()
                                              : m_line.text.sliced(units[first].at, units[at - 1].at + units[at - 1].size - units[first].at);
            if (bad)
                row.problems.append({row.line, c, undecodable(m_english)});
            else if (used < m_widths[c] && at < units.size())
                row.problems.append({row.line, c, cutCharacter(m_english)});
            // A cut character belongs to neither column.
            if (used < m_widths[c] && at < units.size()) {
                carry = units[at].width - (m_widths[c] - used);
                ++at;
            }
            row.values.append(value);
        }
        const QStringView rest = at < units.size() ? QStringView(m_line.text).sliced(units[at].at) : QStringView();
        if (!rest.trimmed().isEmpty())
            row.problems.append({row.line, -1, uiText(m_english, "資料長度超過欄位設定", "the line is longer than its columns")});
        return m_sink(row, m_rowsInAll);
    }

    bool m_english;
    bool m_utf8;
    const QList<int>& m_widths;
    int m_rowsInAll;
    const ImportRowSink& m_sink;
    LineUnits m_line;   // each line's characters, in the room of the line before
    ImportRow m_row;
    int m_n = 0;        // lines so far
};

Status fixedWidthRows(bool english, const QByteArray& data, const QList<int>& widths, const ImportRowSink& sink)
{
    const bool utf8 = core::readsAsUtf8(data);
    const QByteArrayView body = QByteArrayView(data).sliced(utf8 && data.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    return FixedWidthLines(english, utf8, widths, int(body.count('\n')) + 1, sink).piece(body, true);
}

// A row's cells as the importer takes them: texts decoded by the file's
// encoding, bytes that are not code-page-950 text a problem of the row.
void csvRow(bool english, bool utf8, int line, const QList<QByteArrayView>& cells, ImportRow& row)
{
    row.line = line;
    row.values.clear();
    row.problems.clear();
    for (int c = 0; c < cells.size(); ++c) {
        if (!utf8 && !core::isCleanCp950(cells[c].toByteArray()))
            row.problems.append({line, c, undecodable(english)});
        row.values.append(utf8 ? QString::fromUtf8(cells[c]) : core::fromCp950(cells[c].toByteArray()));
    }
}

Status csvRows(bool english, const QByteArray& data, const ImportRowSink& sink)
{
    auto parsed = core::parseCsv(english, data, core::CsvHeading::Skip);
    if (!parsed)
        return parsed.status();
    const bool utf8 = parsed->byteOrderMark || core::readsAsUtf8(data);
    const int rowsInAll = int(parsed->rows.size());
    ImportRow row;
    QList<QByteArrayView> cells;
    for (core::CsvRow& csv : parsed->rows) {
        cells.clear();
        for (const QByteArray& cell : std::as_const(csv.cells))
            cells.append(cell);
        csvRow(english, utf8, csv.line, cells, row);
        csv.cells = {};   // the file's bytes of a row go once the row is read
        if (Status s = sink(row, rowsInAll); !s)
            return s;
    }
    return Status::ok();
}

// A reader's rows gathered, their problems beside them.
ImportRowSink gather(ImportRead& read)
{
    return [&read](ImportRow& row, int) {
        read.problems.append(row.problems);
        row.problems.clear();
        read.rows.append(std::move(row));
        return Status::ok();
    };
}

} // namespace

Result<ImportRead> readFixedWidthData(bool english, const QByteArray& data, const QList<int>& widths)
{
    ImportRead read;
    if (Status s = fixedWidthRows(english, data, widths, gather(read)); !s)
        return s;
    return read;
}

Status readFixedWidthRows(bool english, const QString& path, const QList<int>& widths, const ImportRowSink& row)
{
    // Read through once for the encoding (the whole file's) and the line
    // count, then again a piece of whole lines at a time.
    bool utf8 = true, mark = false;
    int breaks = 0;
    auto lineEnd = [](QByteArrayView data) { return data.lastIndexOf('\n') + 1; };
    Status surveyed = core::readFileInPieces(english, path, lineEnd, [&](QByteArrayView piece, bool first, bool) {
        if (first)
            mark = piece.startsWith("\xEF\xBB\xBF");
        // Pieces end at line breaks, which never fall inside a character.
        utf8 = utf8 && core::isValidUtf8(piece);
        breaks += int(piece.count('\n'));
        return Status::ok();
    });
    if (!surveyed)
        return Status::fail(uiText(english, "無法開啟匯入檔案: ", "Cannot open the import file: ") + path);
    utf8 = utf8 || mark;
    FixedWidthLines lines(english, utf8, widths, breaks + 1, row);
    return core::readFileInPieces(english, path, lineEnd, [&](QByteArrayView piece, bool first, bool last) {
        return lines.piece(first && utf8 && mark ? piece.sliced(3) : piece, last);
    });
}

Result<ImportRead> readCsvImportData(bool english, const QByteArray& data)
{
    ImportRead read;
    if (Status s = csvRows(english, data, gather(read)); !s)
        return s;
    return read;
}

Status readCsvImportRows(bool english, const QString& path, const ImportRowSink& row)
{
    core::CsvFileRead head;
    bool heading = true;
    ImportRow taken;
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        return Status::fail(uiText(english, "無法開啟匯入檔案: ", "Cannot open the import file: ") + path);
    probe.close();
    return core::readCsvRows(english, path, head, [&](int line, const QList<QByteArrayView>& cells) {
        // The heading line names the columns and is not read.
        if (std::exchange(heading, false))
            return Status::ok();
        csvRow(english, head.utf8, line, cells, taken);
        return row(taken, std::max(head.rows - 1, 0));
    });
}

// ---- zip ------------------------------------------------------------------

namespace {

// The package reader, opened by openZip() before any archive exists.
const ZipApi& zipApi() { return zipLibrary().opened(); }

struct ZipArchive {
    zip_t* z = nullptr;
    ~ZipArchive()
    {
        if (z)
            zipApi().zip_discard(z);
    }
};

QString notWorkbook(bool english, const QString& path)
{
    return uiText(english, "無法讀取試算表檔案: ", "Cannot read the workbook: ") + path;
}

Result<QByteArray> memberOf(bool english, zip_t* z, const QString& path, const QString& member)
{
    const QByteArray name = member.toUtf8();
    zip_stat_t st;
    zipApi().zip_stat_init(&st);
    if (zipApi().zip_stat(z, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return Result<QByteArray>::fail(notWorkbook(english, path) + u" (" + member + u')');
    // A member larger than any workbook sheet is refused before it is inflated.
    if (st.size > quint64(1) << 31)
        return Result<QByteArray>::fail(notWorkbook(english, path) + u" (" + member + u')');
    zip_file_t* f = zipApi().zip_fopen(z, name.constData(), 0);
    if (!f)
        return Result<QByteArray>::fail(notWorkbook(english, path) + u" (" + member + u')');
    QByteArray out(qsizetype(st.size), '\0');
    const zip_int64_t got = zipApi().zip_fread(f, out.data(), st.size);
    zipApi().zip_fclose(f);
    if (got < 0 || quint64(got) != st.size)
        return Result<QByteArray>::fail(notWorkbook(english, path) + u" (" + member + u')');
    return out;
}

Status openZip(bool english, const QString& path, ZipArchive& archive)
{
    int error = 0;
    QString missing;
    if (!zipLibrary().open(english, &missing))
        return Status::fail(missing);
    archive.z = zipApi().zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    return archive.z ? Status::ok() : Status::fail(notWorkbook(english, path));
}

// An XML member parsed as it is inflated, a piece at a time, so a large
// sheet or string table is never whole in memory. It tells the end of the
// document by its depth: the reader itself cannot know that no more data
// is coming.
class XmlPull {
public:
    XmlPull() = default;
    XmlPull(const XmlPull&) = delete;
    XmlPull& operator=(const XmlPull&) = delete;
    ~XmlPull()
    {
        if (m_file)
            zipApi().zip_fclose(m_file);
    }
    Status open(bool english, zip_t* z, const QString& path, const QString& member)
    {
        const QByteArray name = member.toUtf8();
        zip_stat_t st;
        zipApi().zip_stat_init(&st);
        if (zipApi().zip_stat(z, name.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || !(m_file = zipApi().zip_fopen(z, name.constData(), 0)))
            return Status::fail(notWorkbook(english, path) + u" (" + member + u')');
        m_left = st.size;
        return Status::ok();
    }
    // The next token; false at the end of the document or on an error.
    bool next()
    {
        for (;;) {
            m_r.readNext();
            if (m_r.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_left > 0) {
                if (!feed())
                    return false;
                continue;
            }
            if (m_r.atEnd())
                return false;
            if (m_r.isStartElement())
                ++m_depth;
            else if (m_r.isEndElement() && --m_depth == 0)
                m_closed = true;
            return true;
        }
    }
    // The text of the element just started, up to its end.
    QString text()
    {
        QString out;
        const int depth = m_depth;
        while (next()) {
            if (m_r.isCharacters())
                out += m_r.text();
            else if (m_r.isEndElement() && m_depth < depth)
                break;
        }
        return out;
    }
    QXmlStreamReader& r() { return m_r; }
    // What went wrong, or empty: a broken document, or one cut short.
    QString error() const
    {
        if (m_broken)
            return QStringLiteral("inflate");
        if (m_r.hasError() && !(m_closed && m_r.error() == QXmlStreamReader::PrematureEndOfDocumentError))
            return m_r.errorString();
        return m_closed ? QString() : QStringLiteral("end of document");
    }

private:
    bool feed()
    {
        QByteArray chunk(qsizetype(std::min<quint64>(m_left, 1 << 18)), '\0');
        const zip_int64_t got = zipApi().zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (got <= 0) {
            m_broken = true;
            return false;
        }
        chunk.truncate(qsizetype(got));
        m_left -= quint64(got);
        m_r.addData(chunk);
        return true;
    }
    QXmlStreamReader m_r;
    zip_file_t* m_file = nullptr;
    quint64 m_left = 0;
    int m_depth = 0;
    bool m_closed = false;
    bool m_broken = false;
};

// Number formats that show a date: the built-in ones, and custom codes
// holding a day, month or year outside quoted text and brackets.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false, bracket = false;
    for (QChar ch : code) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'[')
            bracket = true;
        else if (!quoted && ch == u']')
            bracket = false;
        else if (!quoted && !bracket && QStringLiteral("dDyY").contains(ch))
            return true;
        else if (!quoted && !bracket && (ch == u'm' || ch == u'M'))
            return !code.contains(u'h', Qt::CaseInsensitive) || code.contains(u'd', Qt::CaseInsensitive);
    }
    return false;
}

// The styles (by index) whose number format is a date.
QSet<int> dateStyles(const QByteArray& styles)
{
    QHash<int, QString> custom;
    QSet<int> out;
    QXmlStreamReader r(styles);
    bool inXfs = false;
    int index = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == u"numFmt")
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(), r.attributes().value(QLatin1String("formatCode")).toString());
            else if (r.name() == u"cellXfs")
                inXfs = true;
            else if (inXfs && r.name() == u"xf") {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormat(id, custom.value(id)))
                    out.insert(index);
                ++index;
            }
        } else if (r.isEndElement() && r.name() == u"cellXfs") {
            inXfs = false;
        }
    }
    return out;
}

// The text of an <si> or <is> element: its <t> parts, phonetic runs left out.
QString stringItem(XmlPull& x)
{
    QXmlStreamReader& r = x.r();
    QString text;
    const QString end = r.name().toString();
    int phonetic = 0;
    while (x.next()) {
        if (r.isStartElement() && r.name() == u"rPh")
            ++phonetic;
        else if (r.isEndElement() && r.name() == u"rPh")
            --phonetic;
        else if (r.isStartElement() && r.name() == u"t" && phonetic == 0)
            text += x.text();
        else if (r.isEndElement() && r.name() == end)
            break;
    }
    return text;
}

// A workbook's shared strings, which a sheet names by number and may name
// in any order, kept out of memory: each string's UTF-16 text is written to
// a temporary file and its start to a second one, and a string is read back
// through one cached block of each, so a sheet whose cells name their
// strings in about the order they were written (as spreadsheet programs
// write them) reads each block once.
class StringTable {
public:
    bool open() { return m_text.open() && m_starts.open(); }
    bool append(const QString& s)
    {
        const qint64 start = m_textSize;
        m_startsOut.append(reinterpret_cast<const char*>(&start), sizeof start);
        m_textOut.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
        m_textSize += s.size() * qint64(sizeof(QChar));
        ++m_count;
        return (m_textOut.size() < kBlock && m_startsOut.size() < kBlock) || spill();
    }
    // After the last append: the end of the last string, and everything on disk.
    bool finish()
    {
        m_startsOut.append(reinterpret_cast<const char*>(&m_textSize), sizeof m_textSize);
        return spill();
    }
    qint64 size() const { return m_count; }
    // String k, empty for a number out of range (or a file that cannot be read).
    QString at(qint64 k)
    {
        if (k < 0 || k >= m_count)
            return {};
        qint64 bounds[2];
        if (!read(m_startsCache, m_starts, k * qint64(sizeof(qint64)), reinterpret_cast<char*>(bounds), sizeof bounds))
            return {};
        const qint64 bytes = bounds[1] - bounds[0];
        if (bytes <= 0 || bytes % qint64(sizeof(QChar)) != 0)
            return {};
        QString out(qsizetype(bytes / qint64(sizeof(QChar))), Qt::Uninitialized);
        if (!read(m_textCache, m_text, bounds[0], reinterpret_cast<char*>(out.data()), bytes))
            return {};
        return out;
    }

private:
    static constexpr qint64 kBlock = 64 * 1024;
    struct Block {
        qint64 at = -1;
        QByteArray bytes;
    };
    bool spill()
    {
        const bool written = m_text.write(m_textOut) == m_textOut.size() && m_starts.write(m_startsOut) == m_startsOut.size();
        m_textOut.clear();
        m_startsOut.clear();
        return written;
    }
    // `size` bytes from `at`: out of the cached block, a new block read there,
    // or (larger than a block) straight from the file.
    static bool read(Block& cache, QFile& f, qint64 at, char* out, qint64 size)
    {
        if (size > kBlock) {
            return f.seek(at) && f.read(out, size) == size;
        }
        if (cache.at < 0 || at < cache.at || at + size > cache.at + cache.bytes.size()) {
            cache.at = at;
            cache.bytes.resize(kBlock);
            if (!f.seek(at))
                return false;
            const qint64 got = f.read(cache.bytes.data(), kBlock);
            cache.bytes.resize(got < 0 ? 0 : qsizetype(got));
            if (got < size)
                return false;
        }
        std::memcpy(out, cache.bytes.constData() + (at - cache.at), size_t(size));
        return true;
    }
    QTemporaryFile m_text, m_starts;
    QByteArray m_textOut, m_startsOut;
    qint64 m_textSize = 0;
    qint64 m_count = 0;
    Block m_textCache, m_startsCache;
};

Status sharedStrings(bool english, zip_t* z, const QString& path, StringTable& out)
{
    const QString member = QStringLiteral("xl/sharedStrings.xml");
    if (!out.open())
        return Status::fail(uiText(english, "無法建立暫存檔", "Cannot make a temporary file"));
    if (zipApi().zip_name_locate(z, member.toUtf8().constData(), 0) < 0)
        return out.finish() ? Status::ok() : Status::fail(uiText(english, "無法寫入暫存檔", "Cannot write a temporary file"));
    XmlPull x;
    if (Status s = x.open(english, z, path, member); !s)
        return s;
    while (x.next())
        if (x.r().isStartElement() && x.r().name() == u"si")
            if (!out.append(stringItem(x)))
                return Status::fail(uiText(english, "無法寫入暫存檔", "Cannot write a temporary file"));
    if (const QString e = x.error(); !e.isEmpty())
        return Status::fail(notWorkbook(english, path) + u" (" + e + u')');
    if (!out.finish())
        return Status::fail(uiText(english, "無法寫入暫存檔", "Cannot write a temporary file"));
    return Status::ok();
}

// The column (0-based) of a cell reference such as "AB12".
int columnOf(QStringView ref)
{
    int col = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        col = col * 26 + (ch.toUpper().unicode() - u'A' + 1);
    }
    return col - 1;
}

// The path of the first worksheet, from the workbook and its relations.
QString firstSheetPath(const QByteArray& workbook, const QByteArray& rels)
{
    QString id;
    QXmlStreamReader w(workbook);
    while (!w.atEnd() && id.isEmpty()) {
        w.readNext();
        if (w.isStartElement() && w.name() == u"sheet")
            for (const auto& a : w.attributes())
                if (a.name() == u"id")
                    id = a.value().toString();
    }
    QXmlStreamReader r(rels);
    while (!r.atEnd() && !id.isEmpty()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"Relationship" && r.attributes().value(QLatin1String("Id")) == id) {
            QString target = r.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(u'/'))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QString numberText(const QString& v)
{
    if (!v.contains(u'E', Qt::CaseInsensitive))
        return v;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return v;
    QString s = QString::number(d, 'f', 9);
    while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
        s.chop(1);
    return s;
}

// The last row a sheet's dimension names ("A1:J100000"), 0 without one.
int declaredRows(QStringView ref)
{
    const qsizetype colon = ref.indexOf(u':');
    QStringView last = colon < 0 ? ref : ref.sliced(colon + 1);
    while (!last.isEmpty() && last.front().isLetter())
        last = last.sliced(1);
    return last.toInt();
}

Status readXlsxRows(bool english, const QString& path, const ImportRowSink& sink)
{
    ZipArchive zip;
    if (Status s = openZip(english, path, zip); !s)
        return s;
    auto workbook = memberOf(english, zip.z, path, QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        return workbook.status();
    const bool date1904 = workbook->contains("date1904=\"1\"") || workbook->contains("date1904=\"true\"");
    auto rels = memberOf(english, zip.z, path, QStringLiteral("xl/_rels/workbook.xml.rels"));
    const QString sheetPath = firstSheetPath(*workbook, rels ? *rels : QByteArray());
    StringTable strings;
    if (Status s = sharedStrings(english, zip.z, path, strings); !s)
        return s;
    XmlPull x;
    if (Status s = x.open(english, zip.z, path, sheetPath); !s)
        return s;
    auto styles = memberOf(english, zip.z, path, QStringLiteral("xl/styles.xml"));
    const QSet<int> dates = styles ? dateStyles(*styles) : QSet<int>();
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);

    QXmlStreamReader& r = x.r();
    ImportRow row;
    int nextRow = 1;
    int rowsInAll = 0;
    // A row goes to the sink as soon as it ends; cells left blank at its
    // end are not values.
    auto finishRow = [&]() -> Status {
        bool empty = true;
        for (const QVariant& v : row.values)
            empty = empty && (v.metaType().id() == QMetaType::QString ? v.toString().trimmed().isEmpty() : !v.isValid());
        if (empty)
            return Status::ok();
        while (!row.values.isEmpty() && row.values.last().metaType().id() == QMetaType::QString
               && row.values.last().toString().isEmpty())
            row.values.removeLast();
        return sink(row, rowsInAll);
    };
    while (x.next()) {
        if (r.isStartElement() && r.name() == u"dimension") {
            rowsInAll = declaredRows(r.attributes().value(QLatin1String("ref")));
        } else if (r.isStartElement() && r.name() == u"row") {
            row = ImportRow();
            const auto n = r.attributes().value(QLatin1String("r"));
            row.line = n.isEmpty() ? nextRow : n.toInt();
            nextRow = row.line + 1;
        } else if (r.isEndElement() && r.name() == u"row") {
            if (Status s = finishRow(); !s)
                return s;
        } else if (r.isStartElement() && r.name() == u"c") {
            const auto attrs = r.attributes();
            const QString type = attrs.value(QLatin1String("t")).toString();
            const int style = attrs.value(QLatin1String("s")).toInt();
            int col = attrs.hasAttribute(QLatin1String("r")) ? columnOf(attrs.value(QLatin1String("r"))) : int(row.values.size());
            QString v;
            QString inlineText;
            bool hasInline = false;
            while (x.next()) {
                if (r.isStartElement() && r.name() == u"v")
                    v = x.text();
                else if (r.isStartElement() && r.name() == u"is") {
                    inlineText = stringItem(x);
                    hasInline = true;
                } else if (r.isEndElement() && r.name() == u"c")
                    break;
            }
            QVariant value;
            if (type == u"s") {
                bool number = false;
                const qint64 k = v.toLongLong(&number);
                value = number ? strings.at(k) : QString();
            } else if (type == u"inlineStr") {
                value = hasInline ? inlineText : v;
            } else if (type == u"str" || type == u"e") {
                value = v;
            } else if (type == u"b") {
                value = v == u"1" ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == u"d") {
                value = QDate::fromString(v.left(10), Qt::ISODate);
            } else if (!v.isEmpty() && dates.contains(style)) {
                bool ok = false;
                const double serial = v.toDouble(&ok);
                value = ok ? QVariant(epoch.addDays(qint64(serial))) : QVariant(v);
            } else {
                value = numberText(v);
            }
            if (col < 0 || col > 16383)
                continue;
            while (row.values.size() < col)
                row.values.append(QString());
            if (row.values.size() == col)
                row.values.append(value);
            else
                row.values[col] = value;
        }
    }
    if (const QString e = x.error(); !e.isEmpty())
        return Status::fail(notWorkbook(english, path) + u" (" + e + u')');
    return Status::ok();
}

// In the reader child only: libfreexl on a file that may be damaged. Each
// non-empty row goes to `sink` as it is read, so the child holds no more
// than the library's own copy of the sheet; `rowsInAll` is the sheet's
// declared row count.
Status readXlsHere(bool english, const QString& path, const ImportRowSink& sink)
{
    QString missing;
    const FreexlApi* xls = freexlLibrary().open(english, &missing);
    if (!xls)
        return Status::fail(missing);
    const void* handle = nullptr;
    if (xls->freexl_open(QFile::encodeName(path).constData(), &handle) != FREEXL_OK) {
        if (handle)
            xls->freexl_close(handle);
        return Status::fail(notWorkbook(english, path));
    }
    struct Closer {
        const FreexlApi* xls;
        const void* h;
        ~Closer() { xls->freexl_close(h); }
    } closer{xls, handle};
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (xls->freexl_select_active_worksheet(handle, 0) != FREEXL_OK
        || xls->freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        return Status::fail(notWorkbook(english, path));
    ImportRow row;
    for (unsigned int r = 0; r < rows; ++r) {
        row.line = int(r) + 1;
        row.values.clear();
        bool empty = true;
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if (xls->freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                return Status::fail(notWorkbook(english, path));
            QVariant value = QString();
            switch (cell.type) {
            case FREEXL_CELL_INT: value = QString::number(cell.value.int_value); break;
            case FREEXL_CELL_DOUBLE: value = numberText(QString::number(cell.value.double_value, 'g', 15)); break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT: value = QString::fromUtf8(cell.value.text_value); break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
                value = QDate::fromString(QString::fromLatin1(cell.value.text_value).left(10), Qt::ISODate);
                break;
            case FREEXL_CELL_TIME: value = QString::fromLatin1(cell.value.text_value); break;
            default: break;
            }
            empty = empty && value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
            row.values.append(value);
        }
        while (!row.values.isEmpty() && row.values.last().metaType().id() == QMetaType::QString
               && row.values.last().toString().isEmpty())
            row.values.removeLast();
        if (!empty)
            if (Status s = sink(row, int(rows)); !s)
                return s;
    }
    return Status::ok();
}

// What the reader child hands back: a mark and the sheet's declared row
// count, then each row as its line and values, then a line 0 that ends the
// answer (an answer without it broke off).
constexpr quint32 kXlsRowsMark = 0x564e5853;   // "VNXS"

QString& xlsReaderProgramSetting()
{
    static QString program;
    return program;
}

// A damaged .xls can make libfreexl read outside its buffers, so the file
// is read in a child process of ours under a time and memory limit; a
// child that fails, dies or answers nonsense makes the file unreadable,
// and the program goes on. The child's answer is spooled to a temporary
// file and its rows are handed over from there one at a time once the
// child has ended well, so no row reaches the importer from a child that
// failed, and neither side holds the whole answer.
Status readXls(bool english, const QString& path, const ImportRowSink& sink)
{
    const QString program = xlsReaderProgramSetting().isEmpty() ? QCoreApplication::applicationFilePath() : xlsReaderProgramSetting();
    QTemporaryFile spool;
    if (!spool.open())
        return Status::fail(uiText(english, "無法寫入暫存檔", "Cannot write a temporary file"));
    QProcess child;
    child.setStandardOutputFile(spool.fileName());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(program, {QString::fromLatin1(kXlsReaderMode), QFileInfo(path).absoluteFilePath()}, QIODevice::ReadOnly);
    if (!child.waitForStarted(kXlsReaderSeconds * 1000))
        return Status::fail(notWorkbook(english, path));
    if (!child.waitForFinished(kXlsReaderSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        return Status::fail(notWorkbook(english, path));
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return Status::fail(notWorkbook(english, path));
    spool.reset();
    QDataStream in(&spool);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 mark = 0;
    qint32 rows = 0;
    in >> mark >> rows;
    if (in.status() != QDataStream::Ok || mark != kXlsRowsMark || rows < 0)
        return Status::fail(notWorkbook(english, path));
    // An answer that breaks off fails the reading, and the rows handed
    // before with it (the importer stores nothing then).
    ImportRow row;
    for (;;) {
        qint32 line = 0;
        in >> line;
        if (in.status() != QDataStream::Ok || line < 0)
            return Status::fail(notWorkbook(english, path));
        if (line == 0)
            break;
        row.values.clear();
        row.problems.clear();
        in >> row.values;
        if (in.status() != QDataStream::Ok)
            return Status::fail(notWorkbook(english, path));
        row.line = line;
        if (Status s = sink(row, rows); !s)
            return s;
    }
    if (!in.atEnd())
        return Status::fail(notWorkbook(english, path));
    return Status::ok();
}

} // namespace

Status readWorkbookRows(bool english, const QString& path, const ImportRowSink& row)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(uiText(english, "無法開啟匯入檔案: ", "Cannot open the import file: ") + path);
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith("PK\x03\x04"))
        return readXlsxRows(english, path, row);
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return readXls(english, path, row);
    return Status::fail(notWorkbook(english, path));
}

Result<ImportRead> readWorkbookFile(bool english, const QString& path)
{
    ImportRead read;
    if (Status s = readWorkbookRows(english, path, gather(read)); !s)
        return s;
    return read;
}

void setXlsReaderProgram(const QString& program) { xlsReaderProgramSetting() = program; }

int xlsReaderMain(const QString& path)
{
    // Address space and processor time the reader may take; past them the
    // system ends the child and the parent refuses the file.
    const rlimit memory{kXlsReaderBytes, kXlsReaderBytes};
    const rlimit cpu{kXlsReaderSeconds, kXlsReaderSeconds};
    if (::setrlimit(RLIMIT_AS, &memory) != 0 || ::setrlimit(RLIMIT_CPU, &cpu) != 0)
        return 2;
    QFile output;
    if (!output.open(STDOUT_FILENO, QIODevice::WriteOnly))
        return 3;
    QDataStream stream(&output);
    stream.setVersion(QDataStream::Qt_6_4);
    bool started = false;
    const Status read = readXlsHere(false, path, [&](ImportRow& row, int rowsInAll) {
        if (!std::exchange(started, true))
            stream << kXlsRowsMark << qint32(rowsInAll);
        stream << qint32(row.line) << row.values;
        return stream.status() == QDataStream::Ok ? Status::ok() : Status::fail(QString());
    });
    if (!read)
        return stream.status() == QDataStream::Ok ? 1 : 3;
    if (!started)
        stream << kXlsRowsMark << qint32(0);
    stream << qint32(0);
    return stream.status() == QDataStream::Ok && output.flush() ? 0 : 3;
}

Result<QByteArray> zipMember(bool english, const QString& path, const QString& member)
{
    ZipArchive zip;
    if (Status s = openZip(english, path, zip); !s)
        return s;
    return memberOf(english, zip.z, path, member);
}

} // namespace vn::masters
