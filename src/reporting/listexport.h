#pragma once
// List exports: the report's rows as CSV, and the spreadsheet list `eprint`
// built from column descriptors, with its title block, caption row, data
// rows, subtotals and totals and the calling screen's hooks.
//
// Column descriptor (fixed positions from 1):
//   1 type: S or T summed, X hidden (width 0.01), other plain;  3 decimals;
//   5-8 width (0 or not a number: 8.38);  10-11 font code FS;  13-14 size ZZ;
//   16-17 unused;  19 up to the seventh comma the caption;  after it the
//   field or expression (which may hold commas).
//   e.g. "S,2,0012,21,10,00,金額,amount"
//
// Row string of `listdata`: "#" item "#" item ... "#"; an item is "" (the
// row ends), "@" (no value, borders only) or "FS,ZZ,value" where value is
// NULL, $number, @text, !date or an expression on the current row.

#include "reporting/reportsession.h"
#include "store/result.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace vn::reporting {

// The rows as CSV (RFC 4180, UTF-8 with a byte-order mark): a line of field
// names, one line per row. Text cells that begin with = + - @ are written
// as text; numbers as numbers. Never replaces an existing file.
store::Status writeReportCsv(const RowSource& rows, const QString& path, bool english);

// The rows as a spreadsheet (.xlsx): a row of field names, one row per
// report row; numbers as numbers, everything else as text cells (never a
// formula). Written as the rows are read, in constant memory: the sheet's
// rows pass through a scratch file in `scratchFolder` (the system's when
// empty) that is gone when the workbook is closed. Never replaces a file.
store::Status writeReportXlsx(const RowSource& rows, const QString& path, const QString& scratchFolder, bool english);

// A sheet held in memory, cell by cell, and written as .xlsx when closed:
// values and formats can be set in any order, as the list routines do.
struct CellStyle {
    QString font;               // empty: the workbook's default
    bool bold = false, italic = false;
    double size = 0;            // 0: default
    bool textFormat = false;    // number format "@"
    bool wrap = false, top = false, center = false;
    int left = 0, right = 0, topBorder = 0, bottom = 0; // 0 none, 1 thin, 2 medium
    int decimals = -1;          // number format with that many decimals; -1 general
};

class SheetWriter {
public:
    explicit SheetWriter(QString path);
    ~SheetWriter();
    void writeText(int row, int col, const QString& text, const CellStyle& style);
    void writeNumber(int row, int col, double value, const CellStyle& style);
    void writeDate(int row, int col, const QDate& date, const CellStyle& style);
    void writeBool(int row, int col, bool value, const CellStyle& style);
    // The cell's style, to change it after its value (rows and columns from 0).
    CellStyle& style(int row, int col);
    void setColumnWidth(int col, double width);
    void setGridlines(bool shown) { m_gridlines = shown; }
    bool close();
    const QString& path() const { return m_path; }

private:
    struct Cell {
        enum Kind { Blank, Text, Number, Date, Bool } kind = Blank;
        QVariant value;
        CellStyle style;
    };
    QString m_path;
    QMap<QPair<int, int>, Cell> m_cells;
    QMap<int, double> m_widths;
    bool m_gridlines = false;
    bool m_closed = false;
};

class ListRun;
using ListHook = std::function<void(ListRun&)>;

// A hook variable: blank (no hook), "*" (the standard row) or a program.
struct ListProgram {
    bool standard = false;
    ListHook program;
    static ListProgram star() { return {true, {}}; }
    bool isSet() const { return standard || bool(program); }
};

// What the calling screen sets before eprint.
struct ListDefinition {
    QStringList cFldtype;        // one descriptor per column (nFieldn = its size)
    QString cFunction;
    QStringList cHead;           // header lines (nHeadline = its size)
    int nMidcol = 1;
    int nContentline = 1;
    QString cSubmark;
    int nLinetype = 1;
    QVariantMap variables;       // further names the expressions may use
    ListHook cTitleprg, cFuncprg, cHeadprg, cContentprg, cPlistprg, cListprg;
    ListProgram cSubtotprg, cEndprg;
    std::function<bool(const ListRun&)> cEndstatus;
};

struct ListColumn {
    QChar type;
    int decimals = 0;
    double width = 8.38;
    QString fs;                  // font code, two characters
    int size = 0;
    QString pp;
    QString caption;
    QString field;
};

// End steps an export script's spreadsheet list may name (the totals rows of
// the ledger's and the trial balance's lists): each makes the program from
// the print job's values. The areas that ship the scripts register them.
using ListEndStep = std::function<ListHook(const QVariantMap& variables)>;
void registerListEndStep(const QString& name, ListEndStep step);
// The end step of that name (letter case aside); empty when there is none.
ListEndStep listEndStep(const QString& name);

// Parses one descriptor; fails when it has fewer than seven commas.
store::Result<ListColumn> parseColumnDescriptor(const QString& descriptor, bool english);

// The working state hooks read and change.
class ListRun {
public:
    ListRun(ReportSession& s, const ReportTable& rows, ListDefinition& list, SheetWriter& sheet);

    int nrow = 1;
    int ncounter = 0, nsubcounter = 0, nsubno = 0;
    int pageNo = 0;
    QString csavedata;
    QString cexitmark;
    int record = 0;              // the current row of the table
    QList<ListColumn> columns;
    QList<store::Decimal> asubsum, atotsum;

    ReportSession& session() { return m_s; }
    const ReportTable& rows() const { return m_rows; }
    ListDefinition& list() { return m_list; }
    SheetWriter& sheet() { return m_sheet; }

    void listtitle();
    void listdata(int n, const QString& rowString, int lineType = 1);
    void eprint_s();
    void eprint_e();
    void eprint_l();
    // The value of an expression on the current row.
    QVariant evaluate(const QString& expr);

private:
    ReportSession& m_s;
    const ReportTable& m_rows;
    ListDefinition& m_list;
    SheetWriter& m_sheet;
    QHash<QString, Expr> m_exprs;
};

struct ListResult {
    QString path;                // the workbook written
    int endRow = 0;              // where the list stopped
};

// Lists rows from `fromRow` to the end into a new workbook in the private
// temporary folder and opens it with the desktop's spreadsheet program.
// A malformed descriptor stops before anything is made, with its message.
store::Result<ListResult> eprint(ReportSession& s, const ReportTable& rows, ListDefinition& list, int fromRow = 0);

// Opens a spreadsheet (or word-processor) file for the user.
void excelopen(ReportSession& s, const QString& file, int gridlines);
void wordopen(ReportSession& s, const QString& file);

} // namespace vn::reporting
