#pragma once
// Readers for the files customers are imported from. Each gives one row per
// customer with the file line (or worksheet row) it came from, every value
// as the file holds it: text, or from a workbook a number's text or a date.
// They know nothing of customers; what a value means is the importer's
// business.
//
// Text files: a byte-order mark or bytes that are valid UTF-8 read as UTF-8,
// anything else as code page 950. Fixed-width columns are counted in
// code-page-950 bytes whatever the encoding (a Chinese character is two
// bytes wide), so a column boundary that falls inside a character, or bytes
// that do not decode, are problems of that row and column. A file that
// cannot be opened or parsed fails as a whole.

#include "store/fielddef.h"
#include "store/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace vn::masters {

// A value that could not be read: the row's line and the column (0-based).
struct ImportProblem {
    int line = 0;
    int column = -1;
    QString message;
};

struct ImportRow {
    int line = 0;               // 1-based line of a text file, row of a worksheet
    QVariantList values;        // QString, or QDate for a date cell of a workbook
    QList<ImportProblem> problems;   // of this row, as a reader hands rows over one at a time
};

struct ImportRead {
    QList<ImportRow> rows;
    QList<ImportProblem> problems;
};

// Fixed-width text: one row per non-empty line (CR LF or LF), each column
// exactly `widths[i]` bytes; a line shorter than the columns leaves the
// missing values blank, a line longer than them (beyond trailing blanks) is
// a problem of that line.
store::Result<ImportRead> readFixedWidthData(bool english, const QByteArray& data, const QList<int>& widths);

// CSV (RFC 4180) with a heading line, which is not read.
store::Result<ImportRead> readCsvImportData(bool english, const QByteArray& data);

// The first worksheet of a workbook: .xlsx (a zip container, read with
// libzip) or the older binary .xls (read with libfreexl), told apart by
// their first bytes. Shared and inline strings are texts; numbers come as
// their text; a number whose cell style is a date format is a date. Rows
// are the worksheet's rows in order, empty rows left out.
store::Result<ImportRead> readWorkbookFile(bool english, const QString& path);

// The same rows handed over one at a time, each let go once `row` has
// taken it, so a large worksheet is never whole in memory (its members are
// inflated piece by piece, its shared strings kept in a temporary file). `rowsInAll` is the row count the sheet declares
// (0 when it declares none), for progress only. A failing answer of `row`
// stops the reading and is the answer.
using ImportRowSink = std::function<store::Status(ImportRow& row, int rowsInAll)>;
store::Status readWorkbookRows(bool english, const QString& path, const ImportRowSink& row);

// The text files' rows the same way, each with its own problems; the file
// is read through once first and then a piece at a time, never whole (its
// encoding is decided over the whole file, a CSV quote left open at the end
// refuses it before any row is handed over), `rowsInAll` is exact.
store::Status readFixedWidthRows(bool english, const QString& path, const QList<int>& widths, const ImportRowSink& row);
store::Status readCsvImportRows(bool english, const QString& path, const ImportRowSink& row);

// The older .xls is read by this program started again as a child in the
// reader mode (`kXlsReaderMode` and the file's path), under a memory and a
// time limit, writing the rows as it reads them into a temporary file that
// they are handed over from once the child has ended well: whatever a
// damaged file makes the reader do stays in the child. The program's entry calls
// `xlsReaderMain` for that mode; `setXlsReaderProgram` names another
// program that does (tests), by default this one.
inline constexpr char kXlsReaderMode[] = "--vn-read-xls";
inline constexpr int kXlsReaderSeconds = 60;
inline constexpr long kXlsReaderBytes = 1024L * 1024 * 1024;
int xlsReaderMain(const QString& path);
void setXlsReaderProgram(const QString& program);

// One member of a zip file, inflated; fails when the file is not a zip
// archive or has no such member.
store::Result<QByteArray> zipMember(bool english, const QString& path, const QString& member);

} // namespace vn::masters
