/*
 * Turns report rows into spreadsheet files in two ways. The two writeReport functions stream a
 * RowSource straight to a plain CSV or XLSX table and remove their file if reading or writing
 * fails. eprint() instead runs a ListDefinition over a ReportTable: each row becomes a string of
 * items parted by '#', which ListRun::listdata() decodes into styled cells. Those cells gather in
 * a SheetWriter and reach the disk only when close() is called. Program hooks in the definition
 * share the ListRun, above all its nrow (next sheet row, from 1) and record (current table row,
 * from 0).
 */
#include "reporting/listexport.h"

#include "core/csvfile.h"
#include "reporting/expr.h"
#include "reporting/reportlibraries.h"
#include "store/texts.h"

#include <QFile>
#include <algorithm>
#include <QHash>

#include <unistd.h>

namespace vn::reporting {

using store::Decimal;
using store::Result;
using store::Status;

// ---- CSV ------------------------------------------------------------------

Status writeReportCsv(const RowSource& rows, const QString& path, bool english)
{
    QFile f(path);
    // NewOnly refuses a file that already exists, so the remove() calls further down can only
    // delete a file this call created.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return Status::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(path));
    QStringList header;
    for (const auto& fd : rows.fields())
        header.append(fd.name);
    // Written as the rows are read, so a streamed report never sits in memory whole.
    QByteArray data("\xEF\xBB\xBF");
    data += core::csvLine(header).toUtf8() + "\r\n";
    bool written = true;
    const auto reader = rows.read();
    const int columns = int(rows.fields().size());
    QVariantList row;
    // The flag is tested before the reader, so no further row is fetched once a write has failed.
    while (written && reader->next(row)) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) {
            const auto type = rows.fields()[c].type;
            const QString text = displayText(row.value(c));
            // A number is a number, its minus sign included; only texts can
            // carry a formula.
            const bool number = type == store::FieldType::N || type == store::FieldType::I;
            cells.append(number ? text : core::csvCell(text));
        }
        data += cells.join(u',').toUtf8() + "\r\n";
        // Rows gather in memory up to 1 MiB and then go out in one write; what is left at the end
        // is written after the loop.
        if (data.size() >= 1 << 20) {
            written = f.write(data) == data.size();
            data.clear();
        }
    }
    // The order matters: write the rest, flush Qt's buffer to the system, then fsync so the data
    // is on the disk before success is reported. The handle is valid only while the file is open,
    // so this must stay ahead of close().
    written = written && f.write(data) == data.size() && f.flush() && ::fsync(f.handle()) == 0;
    f.close();
    // next() returning false may mean the end of the rows or a failure, and only the reader's
    // status tells which. Without this check a broken read would leave a shortened file that looks
    // complete.
    if (const Status read = reader->status(); !read) {
        f.remove();
        return read;
    }
    if (!written) {
        f.remove();
        return Status::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path));
    }
    return Status::ok();
}

Status writeReportXlsx(const RowSource& rows, const QString& path, const QString& scratchFolder, bool english)
{
    const auto cannot = [&] { return Status::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path)); };
    // The library replaces an existing file without asking, so one is refused here. This also
    // means that the removals below do not hit a file found at the start.
    if (QFile::exists(path))
        return Status::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(path));
    const QByteArray file = QFile::encodeName(path);
    const QByteArray scratch = QFile::encodeName(scratchFolder);
    // Constant memory: each row goes to the sheet's scratch file as it is
    // written, so a streamed report never sits in memory whole.
    QString missing;
    const XlsxwriterApi* xw = xlsxwriterLibrary().open(english, &missing);
    if (!xw)
        return Status::fail(missing);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The option takes a bare pointer into `scratch`, which is why the bytes are held in a named
    // variable. A null pointer leaves the choice of temporary folder to the library.
    options.tmpdir = scratch.isEmpty() ? nullptr : const_cast<char*>(scratch.constData());
    lxw_workbook* wb = xw->workbook_new_opt(file.constData(), &options);
    if (!wb)
        return cannot();
    lxw_worksheet* ws = xw->workbook_add_worksheet(wb, nullptr);
    const QList<store::FieldDef>& fields = rows.fields();
    // Fields beyond the sheet format's column limit are left out of both the heading and the rows.
    const int columns = std::min<int>(int(fields.size()), LXW_COL_MAX);
    bool written = ws != nullptr;
    for (int c = 0; written && c < columns; ++c)
        written = xw->worksheet_write_string(ws, 0, lxw_col_t(c), fields[c].name.toUtf8().constData(), nullptr) == LXW_NO_ERROR;
    const auto reader = rows.read();
    QVariantList row;
    // Row 0 holds the field names, so data starts at 1. In constant-memory mode a finished row is
    // flushed when the next one begins, so cells must be written row by row in rising order.
    lxw_row_t r = 1;
    while (written && r < LXW_ROW_MAX && reader->next(row)) {
        for (int c = 0; written && c < columns; ++c) {
            const QVariant& v = row.value(c);
            const auto type = fields[c].type;
            lxw_error e;
            if (type == store::FieldType::N || type == store::FieldType::I) {
                const auto d = numericValue(v);
                // A value that numericValue() cannot turn into a number is stored as 0, which
                // keeps the column numeric throughout.
                e = xw->worksheet_write_number(ws, r, lxw_col_t(c), d ? d->toDouble() : 0.0, nullptr);
            } else {
                // A string cell: never read as a formula.
                e = xw->worksheet_write_string(ws, r, lxw_col_t(c), displayText(v).toUtf8().constData(), nullptr);
            }
            written = e == LXW_NO_ERROR;
        }
        ++r;
    }
    // workbook_close() stands first so that it runs even after a failed write: it builds the file
    // and also frees the workbook. Swapping the operands would skip it whenever `written` is
    // false.
    written = xw->workbook_close(wb) == LXW_NO_ERROR && written;
    // A read failure is reported ahead of a write failure, and the file is deleted either way.
    if (const Status read = reader->status(); !read) {
        QFile::remove(path);
        return read;
    }
    if (!written) {
        QFile::remove(path);
        return cannot();
    }
    return Status::ok();
}

// ---- Sheet ----------------------------------------------------------------

SheetWriter::SheetWriter(QString path) : m_path(std::move(path)) {}

// Closes a sheet the owner left open, but the result is lost here; call close() directly where a
// failure must be noticed.
SheetWriter::~SheetWriter()
{
    if (!m_closed)
        close();
}

// Rows and columns count from 0. Writing replaces the whole cell, style included, so a caller that
// wants to keep earlier formatting must read style() first and pass it back in.
void SheetWriter::writeText(int row, int col, const QString& text, const CellStyle& style)
{
    m_cells[{row, col}] = Cell{Cell::Text, text, style};
}
void SheetWriter::writeNumber(int row, int col, double value, const CellStyle& style)
{
    m_cells[{row, col}] = Cell{Cell::Number, value, style};
}
void SheetWriter::writeDate(int row, int col, const QDate& date, const CellStyle& style)
{
    m_cells[{row, col}] = Cell{Cell::Date, date, style};
}
void SheetWriter::writeBool(int row, int col, bool value, const CellStyle& style)
{
    m_cells[{row, col}] = Cell{Cell::Bool, value, style};
}
// Gives a reference for changing the style in place. Asking for a cell that does not exist yet
// adds one, so a cell can carry borders without holding a value.
CellStyle& SheetWriter::style(int row, int col) { return m_cells[{row, col}].style; }
void SheetWriter::setColumnWidth(int col, double width) { m_widths[col] = width; }

// Works once: a second call returns false even if the first succeeded.
bool SheetWriter::close()
{
    if (m_closed)
        return false;
    // Set before anything can fail, so that the destructor does not try again after a failed
    // close.
    m_closed = true;
    // A missing writer is told by xlsxwriterProblem() to whoever reports the failure.
    const XlsxwriterApi* xw = xlsxwriterLibrary().open(false);
    if (!xw)
        return false;
    const QByteArray file = m_path.toLocal8Bit();
    lxw_workbook* wb = xw->workbook_new(file.constData());
    if (!wb)
        return false;
    lxw_worksheet* ws = xw->workbook_add_worksheet(wb, nullptr);
    xw->worksheet_gridlines(ws, m_gridlines ? LXW_SHOW_SCREEN_GRIDLINES : LXW_HIDE_ALL_GRIDLINES);
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        xw->worksheet_set_column(ws, lxw_col_t(it.key()), lxw_col_t(it.key()), it.value(), nullptr);
    // Cells of equal style share one workbook format. The key is built from the style's values and
    // the date flag; bold without italic at size 18, for instance, contributes "|10|18|". A new
    // style property that affects the format must be added to the key too, or cells differing only
    // in it would get whichever format was made first.
    QHash<QString, lxw_format*> formats;
    auto formatOf = [&](const CellStyle& s, bool isDate) -> lxw_format* {
        const QString key = QStringLiteral("%1|%2%3|%4|%5%6%7%8|%9%10%11%12|%13|%14")
                                .arg(s.font)
                                .arg(s.bold)
                                .arg(s.italic)
                                .arg(s.size)
                                .arg(s.textFormat)
                                .arg(s.wrap)
                                .arg(s.top)
                                .arg(s.center)
                                .arg(s.left)
                                .arg(s.right)
                                .arg(s.topBorder)
                                .arg(s.bottom)
                                .arg(s.decimals)
                                .arg(isDate);
        if (auto f = formats.constFind(key); f != formats.cend())
            return *f;
        lxw_format* f = xw->workbook_add_format(wb);
        if (!s.font.isEmpty())
            xw->format_set_font_name(f, s.font.toUtf8().constData());
        if (s.bold)
            xw->format_set_bold(f);
        if (s.italic)
            xw->format_set_italic(f);
        if (s.size > 0)
            xw->format_set_font_size(f, s.size);
        // Only one number format can apply: date wins over text, and text over decimals. With
        // decimals 2 the format is "0.00", with 0 it is "0", and a negative count leaves the
        // general format.
        if (isDate)
            xw->format_set_num_format(f, "yyyy/mm/dd");
        else if (s.textFormat)
            xw->format_set_num_format(f, "@");
        else if (s.decimals >= 0)
            xw->format_set_num_format(f, s.decimals == 0 ? "0" : QByteArray(QByteArray("0.") + QByteArray(s.decimals, '0')).constData());
        if (s.wrap)
            xw->format_set_text_wrap(f);
        if (s.top)
            xw->format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (s.center)
            xw->format_set_align(f, LXW_ALIGN_CENTER);
        auto border = [](int b) { return uint8_t(b == 2 ? LXW_BORDER_MEDIUM : b == 1 ? LXW_BORDER_THIN : LXW_BORDER_NONE); };
        if (s.left)
            xw->format_set_left(f, border(s.left));
        if (s.right)
            xw->format_set_right(f, border(s.right));
        if (s.topBorder)
            xw->format_set_top(f, border(s.topBorder));
        if (s.bottom)
            xw->format_set_bottom(f, border(s.bottom));
        formats.insert(key, f);
        return f;
    };
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        const auto row = lxw_row_t(it.key().first);
        const auto col = lxw_col_t(it.key().second);
        const Cell& c = it.value();
        lxw_format* f = formatOf(c.style, c.kind == Cell::Date);
        switch (c.kind) {
        case Cell::Blank: xw->worksheet_write_blank(ws, row, col, f); break;
        // A string cell is never read as a formula, whatever it begins with.
        case Cell::Text: xw->worksheet_write_string(ws, row, col, c.value.toString().toUtf8().constData(), f); break;
        case Cell::Number: xw->worksheet_write_number(ws, row, col, c.value.toDouble(), f); break;
        case Cell::Bool: xw->worksheet_write_boolean(ws, row, col, c.value.toBool() ? 1 : 0, f); break;
        case Cell::Date: {
            const QDate d = c.value.toDate();
            // An invalid date becomes an empty cell that still gets its format, so the borders of
            // the row stay unbroken.
            if (!d.isValid()) {
                xw->worksheet_write_blank(ws, row, col, f);
                break;
            }
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            xw->worksheet_write_datetime(ws, row, col, &dt, f);
            break;
        }
        }
    }
    // The file is written and the workbook with its formats is freed here, so neither may be used
    // afterwards.
    return xw->workbook_close(wb) == LXW_NO_ERROR;
}

// ---- eprint ---------------------------------------------------------------

namespace {

// Past the end this gives a null character, which fontName() and styleOf() treat as unknown, so
// short font codes need no length check.
QChar charAt(const QString& s, int i) { return i < s.size() ? s[i] : QChar(); }

QString fontName(QChar f)
{
    switch (f.unicode()) {
    case u'1': return QStringLiteral("標楷體");
    case u'2': return QStringLiteral("新細明體");
    case u'3': return QStringLiteral("GRAMAN");
    }
    return {};
}

// Style digit: 1 標準, 2 粗體, 3 斜體; 0 when unknown.
int styleOf(QChar s) { return s >= u'1' && s <= u'3' ? s.unicode() - u'0' : 0; }

// Resolves the names in a list expression: the table's columns first, then the definition's
// variables without regard to letter case. It keeps references to the table and the variables, so
// it must not outlive them.
class ListScope : public ExprScope {
public:
    ListScope(const ReportTable& t, int row, const QVariantMap& vars) : m_t(t), m_row(row), m_vars(vars) {}
    QVariant lookup(const QString& name) const override
    {
        const int c = m_t.column(name);
        // Outside the table the field's empty value is given, so expressions can still be
        // evaluated after the last row, when record equals the row count.
        if (c >= 0)
            return m_row >= 0 && m_row < m_t.rowCount() ? m_t.value(m_row, c) : m_t.fields()[c].emptyValue();
        for (auto it = m_vars.cbegin(); it != m_vars.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return {};
    }

private:
    const ReportTable& m_t;
    int m_row;
    const QVariantMap& m_vars;
};

// "$" + the sum in 14 characters with the column's decimals.
QString sumItem(const ListColumn& c, const Decimal& sum)
{
    // The item has fixed places that listdata() cuts apart: font and style in 0-1, size in 3-4,
    // the value from 6 on. For fs "12", size 10 and a sum of 1234.5 with two decimals this is
    // "12,10,$" followed by 1234.50 padded on the left to 14 characters.
    return c.fs + u',' + QString::number(c.size).rightJustified(2, u'0') + QStringLiteral(",$")
        + sum.rounded(c.decimals).toString(c.decimals).rightJustified(14);
}

QString nullItem(const ListColumn& c)
{
    // NULL holds the column's place in the row string; listdata() writes no value for it but still
    // draws the borders.
    return c.fs + u',' + QString::number(c.size).rightJustified(2, u'0') + QStringLiteral(",NULL");
}

bool summed(const ListColumn& c) { return c.type == u'S' || c.type == u'T'; }

} // namespace

// Reads a descriptor by character position up to the caption, then by the seventh comma. In
// "S,2,12.0,12,10,00,Amount,amount" the type is S, decimals 2, width 12.0, fs "12", size 10, pp
// "00", caption "Amount" and field "amount". The parts before the caption must keep their exact
// widths, blanks included. The caption cannot contain a comma, but the field expression may.
Result<ListColumn> parseColumnDescriptor(const QString& d, bool english)
{
    int commas = 0, seventh = -1;
    for (int i = 0; i < d.size(); ++i)
        if (d[i] == u',' && ++commas == 7) {
            seventh = i;
            break;
        }
    if (seventh < 0)
        return Result<ListColumn>::fail(store::uiText(english, "W欄位設定格式錯誤!", "WField is set to the malformed!") + d);
    ListColumn c;
    c.type = d.isEmpty() ? QChar(u' ') : d[0].toUpper();
    c.decimals = d.size() > 2 && d[2].isDigit() ? d[2].digitValue() : 0;
    bool ok = false;
    const double w = d.mid(4, 4).trimmed().toDouble(&ok);
    // A width that is missing, unreadable or not positive falls back to 8.38.
    c.width = ok && w > 0 ? w : 8.38;
    c.fs = d.mid(9, 2);
    c.size = d.mid(12, 2).trimmed().toInt();
    c.pp = d.mid(15, 2);
    c.caption = d.mid(18, seventh - 18);
    c.field = d.mid(seventh + 1);
    return c;
}

ListRun::ListRun(ReportSession& s, const ReportTable& rows, ListDefinition& list, SheetWriter& sheet)
    : m_s(s), m_rows(rows), m_list(list), m_sheet(sheet)
{
}

// Evaluates an expression against the current record. Each text is parsed once and kept; one that
// does not parse is kept as an empty expression, so it yields an empty string from then on without
// another attempt. A failed evaluation gives an empty string as well.
QVariant ListRun::evaluate(const QString& expr)
{
    auto it = m_exprs.find(expr);
    if (it == m_exprs.end()) {
        auto e = Expr::parse(expr, m_s.globals().english());
        it = m_exprs.insert(expr, e ? std::move(*e) : Expr());
    }
    if (it->isEmpty())
        return QString();
    ListScope scope(m_rows, record, m_list.variables);
    auto v = it->evaluate(scope);
    return v ? *v : QVariant(QString());
}

// Writes the block above the rows: title, function name, head lines, column captions. Each part
// can be taken over by a hook, and nrow is not advanced here after a hook, so the hook must move
// it past the rows it fills.
void ListRun::listtitle()
{
    core::Globals& g = m_s.globals();
    // nMidcol counts from 1 and sheet columns from 0: 5 gives column 4, while 0 or a negative
    // value gives the first column.
    const int mid = std::max(1, m_list.nMidcol) - 1;
    if (m_list.cTitleprg) {
        m_list.cTitleprg(*this);
    } else {
        CellStyle title{QStringLiteral("標楷體"), true, false, 18};
        title.center = true;
        m_sheet.writeText(nrow - 1, mid, g._xtitle.trimmed(), title);
        ++nrow;
        if (!g._xaddress.trimmed().isEmpty()) {
            CellStyle addr{QStringLiteral("標楷體"), false, false, 9};
            addr.center = true;
            m_sheet.writeText(nrow - 1, mid,
                              g._xaddress.trimmed() + QStringLiteral("     TEL:") + g._xtel.trimmed()
                                  + QStringLiteral("     FAX:") + g._xfax.trimmed(),
                              addr);
            ++nrow;
        }
        m_sheet.writeText(nrow - 1, 0,
                          QStringLiteral("列印日期:") + g.dateText(g._xtoday) + QStringLiteral("/頁次:")
                              + QString::number(pageNo),
                          CellStyle{QStringLiteral("標楷體"), false, false, 10});
        ++nrow;
    }
    if (m_list.cFuncprg) {
        m_list.cFuncprg(*this);
    } else {
        CellStyle func{QStringLiteral("標楷體"), true, false, 14};
        func.center = true;
        m_sheet.writeText(nrow - 1, mid, m_list.cFunction, func);
        ++nrow;
    }
    // Fixed head lines take precedence, and the hook is asked only when there are none. A leading
    // '!' turns on wrapping and is not printed.
    if (!m_list.cHead.isEmpty()) {
        for (const QString& h : m_list.cHead) {
            CellStyle s{QStringLiteral("標楷體"), false, false, 11};
            s.textFormat = true;
            s.wrap = h.startsWith(u'!');
            m_sheet.writeText(nrow - 1, 0, s.wrap ? h.mid(1) : h, s);
            ++nrow;
        }
    } else if (m_list.cHeadprg) {
        m_list.cHeadprg(*this);
    }
    if (m_list.nContentline > 0) {
        for (int i = 0; i < columns.size(); ++i) {
            const ListColumn& c = columns[i];
            CellStyle s;
            s.font = fontName(charAt(c.fs, 0));
            if (s.font.isEmpty())
                s.font = QStringLiteral("標楷體");
            // The second character of fs is the style digit. An unknown one gives 0, which means
            // neither bold nor italic.
            const int st = styleOf(charAt(c.fs, 1));
            s.bold = st == 2;
            s.italic = st == 3;
            s.size = c.size == 0 ? 11 : c.size;
            s.topBorder = s.bottom = 2;
            s.left = s.right = 1;
            m_sheet.writeText(nrow - 1, i, c.caption, s);
        }
        ++nrow;
    } else if (m_list.cContentprg) {
        m_list.cContentprg(*this);
    }
}

// Writes one sheet row from "#item#item#", where an item is "ff,ss,value". The size of `t` picks
// the borders, and a negative `t` also wraps the cells and aligns them to the top; 0 and -99 draw
// no borders.
void ListRun::listdata(int n, const QString& rowString, int t)
{
    // Every '#' splits, so a field expression or text inside an item must not contain one.
    const QStringList items = rowString.split(u'#');
    // items[0] is what stands before the first '#'.
    for (int i = 1; i <= n; ++i) {
        const QString item = i < items.size() ? items[i] : QString();
        // An empty item ends the row: the columns after it get neither value nor border. To skip
        // only the value, use "@".
        if (item.isEmpty())
            break;
        const int row = nrow - 1, col = i - 1;
        if (item != u"@") {
            const QString fs = item.mid(0, 2);
            const int size = item.mid(3, 2).trimmed().toInt();
            const QString value = item.mid(6);
            const QString font = fontName(charAt(fs, 0));
            const int st = styleOf(charAt(fs, 1));
            if (value != u"NULL") {
                // A copy is taken because the write below replaces the cell; changes made to the
                // copy are added to whatever style the cell already had.
                CellStyle s = m_sheet.style(row, col);
                // Font, style and size are applied together or not at all. In "10,11,ctmname" the
                // style digit 0 is unknown, so the size 11 is ignored too.
                if (!font.isEmpty() && st) {
                    s.font = font;
                    s.bold = st == 2;
                    s.italic = st == 3;
                    s.size = size;
                }
                QVariant v;
                // The first character tells how to read the value: '$' a finished number, '@'
                // literal text, '!' a date, and anything else an expression evaluated on the
                // current record.
                if (value.startsWith(u'$')) {
                    const QString num = value.mid(1).trimmed();
                    const int point = num.indexOf(u'.');
                    // The shown decimals come from the text itself: "1234.50" has its point at 4
                    // and length 7, giving 7 - 4 - 1 = 2. Without a point, -1 leaves the general
                    // number format.
                    s.decimals = point >= 0 ? int(num.size()) - point - 1 : -1;
                    v = QVariant::fromValue(Decimal::parse(num).value_or(Decimal(0)));
                } else if (value.startsWith(u'@')) {
                    v = value.mid(1);
                } else if (value.startsWith(u'!')) {
                    const QString d = value.mid(1).trimmed();
                    QDate date = QDate::fromString(d, QStringLiteral("yyyy/MM/dd"));
                    if (!date.isValid())
                        date = QDate::fromString(d, Qt::ISODate);
                    v = date;
                } else {
                    v = evaluate(value);
                }
                // The cell kind follows the type of the value, not the type letter of the column.
                if (v.metaType() == QMetaType::fromType<Decimal>()) {
                    m_sheet.writeNumber(row, col, v.value<Decimal>().toDouble(), s);
                } else if (v.typeId() == QMetaType::Int) {
                    m_sheet.writeNumber(row, col, v.toInt(), s);
                } else if (v.typeId() == QMetaType::QDate) {
                    m_sheet.writeDate(row, col, v.toDate(), s);
                } else if (v.typeId() == QMetaType::Bool) {
                    m_sheet.writeBool(row, col, v.toBool(), s);
                } else {
                    // Text is formatted as text first, so digits stay text.
                    s.textFormat = true;
                    m_sheet.writeText(row, col, v.toString(), s);
                }
            }
            if (t < 0) {
                CellStyle& s = m_sheet.style(row, col);
                s.wrap = true;
                s.top = true;
            }
        }
        if (t != 0 && t != -99) {
            CellStyle& s = m_sheet.style(row, col);
            switch (std::abs(t)) {
            case 1: s.left = s.right = 1; break;
            // Frames the row as a whole: lines above and below every cell, but a left edge only on
            // the first column and a right edge only on the last.
            case 2:
                s.topBorder = s.bottom = 1;
                if (i == 1)
                    s.left = 1;
                if (i == n)
                    s.right = 1;
                break;
            case 3: s.left = s.right = s.topBorder = s.bottom = 1; break;
            case 4: s.topBorder = s.bottom = 1; break;
            case 7: s.topBorder = 1; break;
            case 8: s.bottom = 1; break;
            default: break;
            }
            // Sheets let long text run on into an empty neighbour, so a single blank after the
            // last column holds the text inside the border. The neighbour keeps its own style.
            if (i == n)
                m_sheet.writeText(row, col + 1, QStringLiteral(" "), m_sheet.style(row, col + 1));
        }
    }
    // The row is used up even when no cell was written, so a call takes exactly one sheet row.
    ++nrow;
}

// Prints the subtotal of the group just finished. The first column is left without a value, the
// second carries the caption and row count, and sums appear from the third on. A caption for 5
// rows reads "Subtotal:   5 records", the count being padded to four places.
void ListRun::eprint_s()
{
    QString row = QStringLiteral("#@#");
    // With a single column there is no second one to take the font from, so the first column's
    // font is used.
    const ListColumn& c2 = columns.value(1, columns.value(0));
    row += c2.fs + u',' + QString::number(c2.size).rightJustified(2, u'0') + QStringLiteral(",@")
        + store::uiText(m_s.globals().english(), "小計:共", "Subtotal:") + QString::number(nsubcounter).rightJustified(4)
        + store::uiText(m_s.globals().english(), " 筆", " records") + u'#';
    for (int i = 2; i < columns.size(); ++i)
        row += (summed(columns[i]) ? sumItem(columns[i], asubsum[i]) : nullItem(columns[i])) + u'#';
    listdata(int(columns.size()), row, m_list.nLinetype == 0 ? 0 : 2);
}

// Prints the grand total. Its caption stands in the first column, one further left than in a
// subtotal, so sums start at the second.
void ListRun::eprint_e()
{
    QString row = QStringLiteral("#");
    const ListColumn& c1 = columns.value(0);
    row += c1.fs + u',' + QString::number(c1.size).rightJustified(2, u'0') + QStringLiteral(",@")
        + store::uiText(m_s.globals().english(), "總計:共", "Total:") + QString::number(ncounter).rightJustified(4)
        + store::uiText(m_s.globals().english(), " 筆", " records") + u'#';
    for (int i = 1; i < columns.size(); ++i)
        row += (summed(columns[i]) ? sumItem(columns[i], atotsum[i]) : nullItem(columns[i])) + u'#';
    listdata(int(columns.size()), row, 2);
}

void ListRun::eprint_l()
{
    // The string covers seven columns: only the second has a value, the others just their borders.
    // listdata() stops at the empty piece after the last '#'.
    listdata(int(columns.size()), QStringLiteral("#@#10,11,ctmname#@#@#@#@#@#"), 2);
}

namespace {

QMap<QString, ListEndStep>& endSteps()
{
    // Built on first use, so steps can be registered from static initialisers in other source
    // files whatever order these run in.
    static QMap<QString, ListEndStep> steps;
    return steps;
}

} // namespace

// Names are compared trimmed and in lower case. Registering a name again replaces the earlier
// step.
void registerListEndStep(const QString& name, ListEndStep step) { endSteps().insert(name.trimmed().toLower(), std::move(step)); }

// An unknown name gives an empty step, so test the result before calling it.
ListEndStep listEndStep(const QString& name) { return endSteps().value(name.trimmed().toLower()); }

// Prints the rows from `fromRow` on into a new workbook, opens it, and returns its path with the
// record where printing stopped. That record is the row count unless a hook ended the list early.
// The definition is partly used up: its hooks and subtotal mark are cleared at the end, even if
// the file cannot be written.
Result<ListResult> eprint(ReportSession& s, const ReportTable& rows, ListDefinition& list, int fromRow)
{
    QList<ListColumn> columns;
    // All descriptors are checked before the sheet is created, so a malformed one ends the run
    // with nothing written and the definition's hooks still in place.
    for (const QString& d : list.cFldtype) {
        auto c = parseColumnDescriptor(d, s.globals().english());
        if (!c) {
            s.msgbox(c.message());
            return Result<ListResult>::fail(c.message());
        }
        columns.append(*c);
    }
    const QString path = s.tempfile() + QStringLiteral(".xlsx");
    s.msgbox(store::uiText(s.globals().english(), "C MS.Excel資料轉檔中,請稍待...........", "C MS.Excel please wait for data conversion...."));
    SheetWriter sheet(path);
    ListRun run(s, rows, list, sheet);
    run.columns = columns;
    for (int i = 0; i < columns.size(); ++i) {
        run.asubsum.append(Decimal(0));
        run.atotsum.append(Decimal(0));
        // An X column is narrowed until it practically disappears, yet it still holds its values
        // and can serve as the group key.
        sheet.setColumnWidth(i, columns[i].type == u'X' ? 0.01 : columns[i].width);
    }
    if (list.cSubmark.trimmed().isEmpty())
        list.cSubmark.clear();
    const QChar mark = charAt(list.cSubmark.trimmed(), 0);
    // The mark's digit is the number of leading columns printed only on the first row of a group:
    // "2" blanks the first two on the rows that follow. Any other mark turns grouping off, and
    // with it the subtotals.
    const int grouped = mark >= u'1' && mark <= u'9' ? mark.digitValue() : 0;
    run.record = fromRow;
    const int n = int(columns.size());
    // Groups are told apart by the first column alone, whatever the mark's digit. The starting key
    // must be read after record is set and before the loop compares against it.
    QVariant key = n > 0 ? run.evaluate(columns[0].field) : QVariant();
    bool firstOfGroup = true;
    run.listtitle();
    while (run.record < rows.rowCount()) {
        // Asked before the row is counted, so a row that ends the list is in neither the counts
        // nor the sums.
        if (list.cEndstatus && list.cEndstatus(run))
            break;
        ++run.ncounter;
        ++run.nsubcounter;
        QString row = QStringLiteral("#");
        for (int i = 0; i < n; ++i) {
            const bool blank = grouped > 0 && !firstOfGroup && i < grouped;
            row += columns[i].fs + u',' + QString::number(columns[i].size).rightJustified(2, u'0') + u','
                + (blank || columns[i].field.trimmed().isEmpty() ? QStringLiteral("NULL") : columns[i].field) + u'#';
        }
        // The hook may rewrite the row string through csavedata before it is decoded; the sums
        // below still use the descriptors' own fields.
        if (list.cPlistprg) {
            run.csavedata = row;
            list.cPlistprg(run);
            row = run.csavedata;
        }
        run.listdata(n, row, list.nLinetype);
        if (list.cListprg)
            list.cListprg(run);
        for (int i = 0; i < n; ++i) {
            if (!summed(columns[i]))
                continue;
            // Each value is rounded before it is added, so totals agree with the rounded figures:
            // 1.004 twice at two decimals adds up to 2.00, where rounding the sum 2.008 would give
            // 2.01.
            const Decimal v = numericValue(run.evaluate(columns[i].field)).value_or(Decimal(0)).rounded(columns[i].decimals);
            run.asubsum[i] += v;
            run.atotsum[i] += v;
        }
        // record moves on before the group check, which needs the next row's key. A subtotal hook
        // therefore sees the first row of the next group, or empty field values after the last
        // row; the finished group is known only through asubsum and nsubcounter.
        ++run.record;
        firstOfGroup = false;
        if (grouped > 0) {
            const bool ended = run.record >= rows.rowCount();
            const QVariant next = ended ? QVariant() : run.evaluate(columns[0].field);
            // The end of the table also closes a group, so the last one gets its subtotal.
            if (ended || next != key) {
                ++run.nsubno;
                if (list.cSubtotprg.standard)
                    run.eprint_s();
                else if (list.cSubtotprg.program)
                    list.cSubtotprg.program(run);
                key = next;
                firstOfGroup = true;
                // Cleared only after the subtotal has been printed from these sums; atotsum runs
                // on for the grand total.
                for (int i = 0; i < n; ++i)
                    if (summed(columns[i]))
                        run.asubsum[i] = Decimal(0);
                run.nsubcounter = 0;
            }
        }
        // Checked at the end of the pass, so the row where a hook sets the mark is still printed,
        // summed and, if it closes a group, subtotalled.
        if (run.cexitmark == u"1")
            break;
    }
    // exceloff("1")
    if (list.cEndprg.standard)
        run.eprint_e();
    else if (list.cEndprg.program)
        list.cEndprg.program(run);
    // Hooks hold for one run only; a caller that reuses the definition must set them again. The
    // end program has to run before this.
    list.cTitleprg = list.cFuncprg = list.cHeadprg = list.cContentprg = nullptr;
    list.cSubtotprg = list.cEndprg = ListProgram();
    list.cSubmark.clear();
    run.cexitmark.clear();
    // The file comes into being only here, so opening it must wait until close() has succeeded. A
    // missing writer library is named in preference to the general write error.
    if (!sheet.close()) {
        const bool english = s.globals().english();
        const QString missing = xlsxwriterProblem(english);
        return Result<ListResult>::fail(!missing.isEmpty() ? missing : store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path));
    }
    s.desktop().openFile(path, -1);
    return ListResult{path, run.record};
}

void excelopen(ReportSession& s, const QString& file, int gridlines) { s.desktop().openFile(file, gridlines); }

void wordopen(ReportSession& s, const QString& file) { s.desktop().openFile(file, 0); }

} // namespace vn::reporting
