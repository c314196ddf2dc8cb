#include "core/csvfile.h"

#include "store/decimal.h"

#include "core/cp950.h"
#include "store/texts.h"

#include <QFile>
#include <QStringDecoder>

#include <unistd.h>

namespace vn::core {

QString csvCell(const QString& value)
{
    QString v = value;
    // A cell a spreadsheet would take for a formula is written as text; a
    // plain signed number ("-5.00") is a number and stays one. Spreadsheets
    // skip leading tabs and carriage returns before they look for a formula.
    qsizetype lead = 0;
    while (lead < v.size() && (v[lead] == u'\t' || v[lead] == u'\r'))
        ++lead;
    if (lead < v.size()) {
        const QChar c = v[lead];
        if ((c == u'=' || c == u'+' || c == u'-' || c == u'@') && (lead > 0 || !store::Decimal::parse(v)))
            v.prepend(u'\'');
    }
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
        return u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v;
}

QString csvCellText(const QString& cell)
{
    if (!cell.startsWith(u'\''))
        return cell;
    qsizetype at = 1;
    while (at < cell.size() && (cell[at] == u'\t' || cell[at] == u'\r'))
        ++at;
    if (at < cell.size() && (cell[at] == u'=' || cell[at] == u'+' || cell[at] == u'-' || cell[at] == u'@'))
        return cell.mid(1);
    return cell;
}

QString csvLine(const QStringList& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const auto& c : cells)
        out.append(csvCell(c));
    return out.join(u',');
}

store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, const QList<QStringList>& rows)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return store::Status::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(path));
    QByteArray data("\xEF\xBB\xBF");
    data += csvLine(header).toUtf8() + "\r\n";
    for (const auto& r : rows)
        data += csvLine(r).toUtf8() + "\r\n";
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

store::Result<CsvData> parseCsv(bool english, const QByteArray& data, CsvHeading heading)
{
    CsvData out;
    qsizetype i = 0;
    const qsizetype n = data.size();
    if (data.startsWith("\xEF\xBB\xBF")) {
        out.byteOrderMark = true;
        i = 3;
    }
    int line = 1;
    bool headingTaken = heading == CsvHeading::Data;
    while (i < n) {
        // A blank line holds no row.
        if (data[i] == '\n') { ++line; ++i; continue; }
        if (data[i] == '\r') {
            ++i;
            if (i < n && data[i] == '\n') ++i;
            ++line;
            continue;
        }
        CsvRow row;
        row.line = line;
        bool endOfRow = false;
        while (!endOfRow) {
            QByteArray cell;
            if (i < n && data[i] == '"') {
                const int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n)
                        return csvLineFault(english, openedOn);
                    const char c = data[i];
                    if (c == '"') {
                        if (i + 1 < n && data[i + 1] == '"') { cell += '"'; i += 2; continue; }
                        ++i;
                        break;
                    }
                    if (c == '\n') ++line;
                    else if (c == '\r' && !(i + 1 < n && data[i + 1] == '\n')) ++line;
                    cell += c;
                    ++i;
                }
                if (i < n && data[i] != ',' && data[i] != '\n' && data[i] != '\r')
                    return csvLineFault(english, line);
            } else {
                const qsizetype start = i;
                while (i < n && data[i] != ',' && data[i] != '\n' && data[i] != '\r')
                    ++i;
                cell = data.mid(start, i - start);
            }
            row.cells.append(cell);
            if (i >= n) {
                endOfRow = true;
            } else if (data[i] == ',') {
                ++i;
            } else {
                if (data[i] == '\r') ++i;
                if (i < n && data[i] == '\n') ++i;
                ++line;
                endOfRow = true;
            }
        }
        if (!headingTaken) {
            out.heading = row.cells;
            out.headingLine = row.line;
            headingTaken = true;
        } else {
            out.rows.append(std::move(row));
        }
    }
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
    if (wholeFile.startsWith("\xEF\xBB\xBF"))
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(wholeFile);
    Q_UNUSED(text)
    return !decoder.hasError();
}

QString decodeCsvCell(const QByteArray& cell, bool utf8)
{
    return utf8 ? QString::fromUtf8(cell) : fromCp950(cell);
}

store::Result<CsvText> decodeCsvText(bool english, const QByteArray& data, CsvHeading heading)
{
    auto parsed = parseCsv(english, data, heading);
    if (!parsed)
        return parsed.status();
    CsvText out;
    out.utf8 = readsAsUtf8(data);
    auto decodeAll = [&](const QList<QByteArray>& cells) {
        QStringList texts;
        texts.reserve(cells.size());
        for (const auto& c : cells)
            texts.append(decodeCsvCell(c, out.utf8));
        return texts;
    };
    out.heading = decodeAll(parsed->heading);
    out.headingLine = parsed->headingLine;
    out.rows.reserve(parsed->rows.size());
    for (const auto& r : parsed->rows)
        out.rows.append(CsvTextRow{r.line, decodeAll(r.cells)});
    return out;
}

store::Result<CsvText> readCsvTextFile(bool english, const QString& path, CsvHeading heading)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Result<CsvText>::fail(store::uiText(english, "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path));
    return decodeCsvText(english, f.readAll(), heading);
}

} // namespace vn::core
