#pragma once
// Comma-separated text for archives and list exports: UTF-8 with a byte-order
// mark (spreadsheet programs then read the Chinese texts right), a header
// line of field names, one line per row. A cell is quoted when it holds a
// comma, a quote or a line break; a cell that begins with = + - @ is written
// as text (with a leading apostrophe) so no spreadsheet runs it as a formula.

#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vn::core {

QString csvCell(const QString& value);
// A cell's text as it was before csvCell marked it as text (the leading
// apostrophe before = + - @ goes), for files this program wrote.
QString csvCellText(const QString& cell);
QString csvLine(const QStringList& cells);

// Creates `path` with the lines; never replaces a file that exists.
store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, const QList<QStringList>& rows);
// The same for `rows` rows handed over one at a time: `row(i, cells)` sets
// the cells of row i (the list is reused from row to row).
store::Status writeNewCsvFile(bool english, const QString& path, const QStringList& header, qsizetype rows,
                              const std::function<void(qsizetype, QStringList&)>& row);

} // namespace vn::core

// ---- Reading --------------------------------------------------------------
// Comma-separated text as spreadsheet programs and postal-code files write
// it: quoted cells with doubled quotes inside, commas and line breaks inside
// quoted cells, CRLF or LF line ends. The reader works on bytes so that the
// caller decides the encoding; a leading UTF-8 byte-order mark is taken off
// and noted. Blank lines are skipped. Every row keeps the number of the line
// it starts on, so a failed import can name it.

namespace vn::core {

struct CsvRow {
    int line = 0;               // 1-based line the row starts on
    QList<QByteArray> cells;
};

struct CsvData {
    bool byteOrderMark = false;
    QList<QByteArray> heading;  // the first row when the heading is skipped
    int headingLine = 0;
    QList<CsvRow> rows;
};

enum class CsvHeading { Data, Skip };

// A quote left open at the end, or text after a closing quote, fails with
// the line it is on.
store::Result<CsvData> parseCsv(bool english, const QByteArray& data, CsvHeading heading);
store::Result<CsvData> readCsvFile(bool english, const QString& path, CsvHeading heading);

// Text files brought in from elsewhere: a byte-order mark or bytes that are
// valid UTF-8 read as UTF-8, anything else as code page 950.
bool readsAsUtf8(const QByteArray& wholeFile);
QString decodeCsvCell(const QByteArray& cell, bool utf8);

// The same rows decoded by that rule (decided once for the whole file).
struct CsvTextRow {
    int line = 0;
    QStringList cells;
};
struct CsvText {
    bool utf8 = true;
    QStringList heading;
    int headingLine = 0;
    QList<CsvTextRow> rows;
};
store::Result<CsvText> readCsvTextFile(bool english, const QString& path, CsvHeading heading);
store::Result<CsvText> decodeCsvText(bool english, const QByteArray& data, CsvHeading heading);

// The same rows one at a time, for a large file read once: `head` gets the
// encoding and the heading (before the first row), `row` each row after the
// heading. The row is reused for the next one: take what is kept from it.
store::Status scanCsvText(bool english, const QByteArray& data, CsvHeading heading, CsvText& head,
                          const std::function<void(CsvTextRow&)>& row);
store::Status readCsvTextFile(bool english, const QString& path, CsvHeading heading, CsvText& head,
                              const std::function<void(CsvTextRow&)>& row);

// Files too large to hold whole, read a piece at a time: `wholeEnd` tells
// how much of the bytes read so far ends with a whole unit (a line, a row),
// and `piece` gets those bytes (a piece of at least a megabyte, unless a
// unit is larger); the file's last bytes come as the last piece, whole or
// not. A piece's answer that fails stops the reading.
store::Status readFileInPieces(bool english, const QString& path, const std::function<qsizetype(QByteArrayView)>& wholeEnd,
                               const std::function<store::Status(QByteArrayView piece, bool first, bool last)>& piece);
bool isValidUtf8(QByteArrayView bytes);

// A comma-separated file's rows one at a time, the file never whole in
// memory: it is read through once first, so that `head` tells the encoding
// (readsAsUtf8's rule over the whole file) and the number of rows before
// the first is handed over, and a quote left open fails before any row.
// `row` gets each row's line and its cells as bytes (the heading included:
// it is the first row), valid until it answers; a failing answer stops the
// reading and is the answer.
struct CsvFileRead {
    bool byteOrderMark = false;
    bool utf8 = true;
    int rows = 0;
};
store::Status readCsvRows(bool english, const QString& path, CsvFileRead& head,
                          const std::function<store::Status(int line, const QList<QByteArrayView>& cells)>& row);

} // namespace vn::core
