#include "core/csvfile.h"

#include "store/decimal.h"

#include "core/cp950.h"
#include "store/texts.h"

#include <QFile>
#include <QVarLengthArray>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include <unistd.h>

namespace vn::core {

namespace {

bool formulaLead(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// Appends one cell as csvCell writes it; the common plain cell is copied
// as it stands, with no text made on the way.
void appendCsvCell(QString& out, const QString& value)
{
    // A cell a spreadsheet would take for a formula is written as text; a
    // plain signed number ("-5.00") is a number and stays one. Spreadsheets
    // skip leading tabs and carriage returns before they look for a formula.
    qsizetype lead = 0;
    while (lead < value.size() && (value[lead] == u'\t' || value[lead] == u'\r'))
        ++lead;
    const bool asText = lead < value.size() && formulaLead(value[lead]) && (lead > 0 || !store::Decimal::parse(value));
    bool quoted = false;
    for (const QChar c : value)
        if (c == u',' || c == u'"' || c == u'\n' || c == u'\r') {
            quoted = true;
            break;
        }
    if (!quoted) {
        if (asText)
            out += u'\'';
        out += value;
        return;
    }
    out += u'"';
    if (asText)
        out += u'\'';
    for (const QChar c : value) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

void appendCsvLine(QString& out, const QStringList& cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += u',';
        appendCsvCell(out, cells[i]);
    }
}

} // namespace

QString csvCell(const QString& value)
{
    QString out;
    appendCsvCell(out, value);
    return out;
}

QString csvCellText(const QString& cell)
{
    if (!cell.startsWith(u'\''))
        return cell;
    qsizetype at = 1;
    while (at < cell.size() && (cell[at] == u'\t' || cell[at] == u'\r'))
        ++at;
    if (at < cell.size() && formulaLead(cell[at]))
        return cell.mid(1);
    return cell;
}

QString csvLine(const QStringList& cells)
{
    QString out;
    appendCsvLine(out, cells);
    return out;
}

store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, const QList<QStringList>& rows)
{
    return writeNewCsvFile(english, path, header, rows.size(), [&](qsizetype i, QStringList& cells) { cells = rows[i]; });
}

store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, qsizetype rows,
                              const std::function<void(qsizetype, QStringList&)>& row)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return store::Status::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(path));
    // The whole text is gathered once and encoded once.
    QString text;
    appendCsvLine(text, header);
    text += QStringLiteral("\r\n");
    QStringList cells;
    for (qsizetype i = 0; i < rows; ++i) {
        row(i, cells);
        appendCsvLine(text, cells);
        text += QStringLiteral("\r\n");
    }
    const QByteArray data = "\xEF\xBB\xBF" + text.toUtf8();
    text.clear();
    const bool written = f.write(data) == data.size() && f.flush() && ::fsync(f.handle()) == 0;
    f.close();
    if (!written) {
        f.remove();
        return store::Status::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path));
    }
    return store::Status::ok();
}

namespace {

store::Status csvLineFault(bool english, int line)
{
    return store::Status::fail(store::uiText(english, "第 %1 行的引號不成對,檔案格式錯誤。",
                                             "Line %1: unmatched quote, the file is not valid comma-separated text.")
                                   .arg(line));
}

} // namespace

namespace {

// Walks comma-separated text from `from` row by row and hands each row to
// `row(line, cells)`. The cells are views: into `data` for plain cells and
// for quoted cells without doubled quotes, into a scratch buffer for the
// rest; they last until `row` returns, so no cell is copied on the way.
template <typename RowFn>
store::Status scanCsv(bool english, QByteArrayView data, qsizetype from, int& line, RowFn&& row)
{
    struct Span {
        qsizetype at, size;
        bool scratch;
    };
    const char* const d = data.constData();
    const qsizetype n = data.size();
    QVarLengthArray<Span, 16> spans;
    QVarLengthArray<QByteArrayView, 16> cells;
    QByteArray scratch;
    qsizetype i = from;
    while (i < n) {
        // A blank line holds no row.
        if (d[i] == '\n') { ++line; ++i; continue; }
        if (d[i] == '\r') {
            ++i;
            if (i < n && d[i] == '\n') ++i;
            ++line;
            continue;
        }
        const int rowLine = line;
        spans.clear();
        scratch.truncate(0);
        for (;;) {
            if (i < n && d[i] == '"') {
                const int openedOn = line;
                const qsizetype start = ++i;
                qsizetype copiedAt = -1;   // where the cell starts in scratch once a doubled quote is met
                for (;;) {
                    if (i >= n)
                        return csvLineFault(english, openedOn);
                    const char c = d[i];
                    if (c == '"') {
                        if (i + 1 < n && d[i + 1] == '"') {
                            if (copiedAt < 0) {
                                copiedAt = scratch.size();
                                scratch.append(d + start, i - start);
                            }
                            scratch.append('"');
                            i += 2;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line;
                    else if (c == '\r' && !(i + 1 < n && d[i + 1] == '\n')) ++line;
                    if (copiedAt >= 0)
                        scratch.append(c);
                    ++i;
                }
                spans.append(copiedAt < 0 ? Span{start, i - start, false} : Span{copiedAt, scratch.size() - copiedAt, true});
                ++i;   // the closing quote
                if (i < n && d[i] != ',' && d[i] != '\n' && d[i] != '\r')
                    return csvLineFault(english, line);
            } else {
                const qsizetype start = i;
                while (i < n && d[i] != ',' && d[i] != '\n' && d[i] != '\r')
                    ++i;
                spans.append({start, i - start, false});
            }
            if (i >= n)
                break;
            if (d[i] == ',') {
                ++i;
                continue;
            }
            if (d[i] == '\r') ++i;
            if (i < n && d[i] == '\n') ++i;
            ++line;
            break;
        }
        cells.clear();
        for (const Span& sp : spans)
            cells.append(QByteArrayView((sp.scratch ? scratch.constData() : d) + sp.at, sp.size));
        // A reader that answers a status may stop the walk.
        if constexpr (std::is_same_v<decltype(row(rowLine, cells)), store::Status>) {
            if (store::Status s = row(rowLine, cells); !s)
                return s;
        } else {
            row(rowLine, cells);
        }
    }
    return store::Status::ok();
}

// Where the last whole row of `data` (a row starts at `from`) ends: just
// after its line break, read as scanCsv reads the text (a quote opens a
// quoted cell only at a cell's start, a doubled quote inside it is a
// quote). `from` when no row ends in it yet.
qsizetype wholeRowsEnd(QByteArrayView data, qsizetype from)
{
    const char* const d = data.constData();
    const qsizetype n = data.size();
    qsizetype i = from, end = from;
    bool cellStart = true;
    while (i < n) {
        const char c = d[i];
        if (cellStart && c == '"') {
            qsizetype j = i + 1;
            for (;;) {
                while (j < n && d[j] != '"')
                    ++j;
                if (j + 1 >= n)
                    return end;   // the quote may close, or be doubled, in what follows
                if (d[j + 1] != '"')
                    break;
                j += 2;
            }
            i = j + 1;
            cellStart = false;
        } else if (c == ',') {
            cellStart = true;
            ++i;
        } else if (c == '\n') {
            end = ++i;
            cellStart = true;
        } else if (c == '\r') {
            if (i + 1 >= n)
                return end;   // a CR LF may be cut between the two
            i += d[i + 1] == '\n' ? 2 : 1;
            end = i;
            cellStart = true;
        } else {
            cellStart = false;
            ++i;
        }
    }
    return end;
}

qsizetype byteOrderMarkSize(const QByteArray& data)
{
    return data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF), checked without decoding them.
bool validUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int size = 0;
        unsigned low = 0x80, high = 0xBF;   // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) size = 2;
        else if (c == 0xE0) { size = 3; low = 0xA0; }
        else if (c == 0xED) { size = 3; high = 0x9F; }
        else if (c >= 0xE1 && c <= 0xEF) size = 3;
        else if (c == 0xF0) { size = 4; low = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) size = 4;
        else if (c == 0xF4) { size = 4; high = 0x8F; }
        else return false;
        if (i + size > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < size; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += size;
    }
    return true;
}

} // namespace

store::Result<CsvData> parseCsv(bool english, const QByteArray& data, CsvHeading heading)
{
    CsvData out;
    const qsizetype from = byteOrderMarkSize(data);
    out.byteOrderMark = from > 0;
    bool headingTaken = heading == CsvHeading::Data;
    int line = 1;
    const store::Status s = scanCsv(english, data, from, line, [&](int line, const auto& cells) {
        QList<QByteArray> bytes;
        bytes.reserve(cells.size());
        for (const QByteArrayView c : cells)
            bytes.append(c.toByteArray());
        if (!headingTaken) {
            out.heading = std::move(bytes);
            out.headingLine = line;
            headingTaken = true;
        } else {
            out.rows.append(CsvRow{line, std::move(bytes)});
        }
    });
    if (!s)
        return s;
    return out;
}

store::Result<CsvData> readCsvFile(bool english, const QString& path, CsvHeading heading)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Result<CsvData>::fail(store::uiText(english, "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path));
    return parseCsv(english, f.readAll(), heading);
}

bool readsAsUtf8(const QByteArray& wholeFile)
{
    return byteOrderMarkSize(wholeFile) > 0 || validUtf8(wholeFile);
}

QString decodeCsvCell(const QByteArray& cell, bool utf8)
{
    return utf8 ? QString::fromUtf8(cell) : fromCp950(cell);
}

store::Status scanCsvText(bool english, const QByteArray& data, CsvHeading heading, CsvText& head,
                          const std::function<void(CsvTextRow&)>& row)
{
    head.utf8 = readsAsUtf8(data);
    bool headingTaken = heading == CsvHeading::Data;
    CsvTextRow texts;
    int line = 1;
    // Each cell is decoded straight from the file's bytes.
    return scanCsv(english, data, byteOrderMarkSize(data), line, [&](int line, const auto& cells) {
        texts.line = line;
        texts.cells.resize(cells.size());
        for (qsizetype i = 0; i < cells.size(); ++i)
            texts.cells[i] = head.utf8 ? QString::fromUtf8(cells[i]) : fromCp950(cells[i].toByteArray());
        if (!headingTaken) {
            head.heading = texts.cells;
            head.headingLine = line;
            headingTaken = true;
        } else {
            row(texts);
        }
    });
}

store::Result<CsvText> decodeCsvText(bool english, const QByteArray& data, CsvHeading heading)
{
    CsvText out;
    out.rows.reserve(data.count('\n') + 1);
    const store::Status s = scanCsvText(english, data, heading, out, [&](CsvTextRow& r) { out.rows.append(std::move(r)); });
    if (!s)
        return s;
    return out;
}

store::Status readCsvTextFile(bool english, const QString& path, CsvHeading heading, CsvText& head,
                              const std::function<void(CsvTextRow&)>& row)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Status::fail(store::uiText(english, "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path));
    return scanCsvText(english, f.readAll(), heading, head, row);
}

store::Result<CsvText> readCsvTextFile(bool english, const QString& path, CsvHeading heading)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Result<CsvText>::fail(store::uiText(english, "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path));
    return decodeCsvText(english, f.readAll(), heading);
}

bool isValidUtf8(QByteArrayView bytes)
{
    return validUtf8(bytes);
}

store::Status readFileInPieces(bool english, const QString& path, const std::function<qsizetype(QByteArrayView)>& wholeEnd,
                               const std::function<store::Status(QByteArrayView piece, bool first, bool last)>& piece)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Status::fail(store::uiText(english, "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path));
    constexpr qint64 kPiece = qint64(1) << 20;
    QByteArray buffer;
    bool first = true;
    for (;;) {
        const QByteArray more = f.read(kPiece);
        if (more.isEmpty() && f.error() != QFileDevice::NoError)
            return store::Status::fail(store::uiText(english, "檔案無法讀取:%1", "The file cannot be read: %1").arg(path));
        const bool last = more.isEmpty();
        buffer.append(more);
        // The first piece is handed over with at least its byte-order mark's room.
        if (first && !last && buffer.size() < 4)
            continue;
        const qsizetype end = last ? buffer.size() : wholeEnd(buffer);
        if (end > 0 || last) {
            if (store::Status s = piece(QByteArrayView(buffer).first(end), first, last); !s)
                return s;
            first = false;
            buffer.remove(0, end);
        }
        if (last)
            return store::Status::ok();
    }
}

store::Status readCsvRows(bool english, const QString& path, CsvFileRead& head,
                          const std::function<store::Status(int line, const QList<QByteArrayView>& cells)>& row)
{
    QList<QByteArrayView> cells;
    int line = 1;
    auto walk = [&](bool handing) {
        line = 1;
        bool atStart = true;
        auto markSize = [](QByteArrayView data) { return data.startsWith("\xEF\xBB\xBF") ? qsizetype(3) : qsizetype(0); };
        return readFileInPieces(
            english, path, [&](QByteArrayView data) { return wholeRowsEnd(data, atStart ? markSize(data) : 0); },
            [&](QByteArrayView piece, bool first, bool) -> store::Status {
                qsizetype from = 0;
                atStart = false;
                if (first) {
                    from = markSize(piece);
                    if (!handing) {
                        head.byteOrderMark = from > 0;
                        head.utf8 = true;
                        head.rows = 0;
                    }
                }
                // Pieces end at line breaks, which never fall inside a character.
                if (!handing)
                    head.utf8 = head.utf8 && validUtf8(piece.sliced(from));
                return scanCsv(english, piece, from, line, [&](int at, const auto& found) -> store::Status {
                    if (!handing) {
                        ++head.rows;
                        return store::Status::ok();
                    }
                    cells.resize(found.size());
                    for (qsizetype i = 0; i < found.size(); ++i)
                        cells[i] = found[i];
                    return row(at, cells);
                });
            });
    };
    // The whole file is checked before any row is handed over: its encoding
    // is decided and a quote left open refuses it, as when it is read whole.
    if (store::Status s = walk(false); !s)
        return s;
    head.utf8 = head.byteOrderMark || head.utf8;
    return walk(true);
}

} // namespace vn::core
