/*
 * Keeps report rows in memory column by column: texts as positions in shared character pages,
 * other types as 64-bit numbers, and a value that fits neither in a per-column side map keyed by
 * row. Checked writes pass through the field's coerce() and can fail; typed writes skip it and
 * send a mismatch to the side map. Reading asks the side map first, then rebuilds the value from
 * the field's type and decimals. A row has to be appended before its cells can be set.
 */
#include "reporting/reportdata.h"

#include "store/decimal.h"
#include "store/texts.h"

#include <QDate>

#include <algorithm>

namespace vn::reporting {

namespace {

// Walks the table from a given row. It holds a reference, not a copy, so the table must outlive
// the reader.
class TableReader : public RowReader {
public:
    TableReader(const ReportTable& t, int next) : m_t(t), m_next(next) {}
    bool next(QVariantList& row) override
    {
        // The row count is asked on each call, so rows appended during the walk are reached too.
        if (m_next >= m_t.rowCount())
            return false;
        m_t.readRow(m_next++, row);
        return true;
    }
    store::Status status() const override { return store::Status::ok(); }
    // The mark is the index of the last row handed out, null before the first. After rows 0 to 2,
    // m_next is 3 and the mark is 2; read() given that mark starts at row 3.
    QVariant mark() const override { return m_next == 0 ? QVariant() : QVariant(m_next - 1); }

private:
    const ReportTable& m_t;
    int m_next;
};

} // namespace

// The column list is ignored: the reader fills every column.
std::unique_ptr<RowReader> ReportTable::read(const QVariant& mark, const QList<int>&) const
{
    return std::make_unique<TableReader>(*this, mark.isNull() ? 0 : mark.toInt() + 1);
}

namespace {

using store::FieldType;

// Decides which of a column's two lists is filled, texts or numbers; the other stays empty. Code
// that indexes either list has to branch the same way.
bool holdsText(FieldType t) { return t == FieldType::C || t == FieldType::M; }

// The stored number of a field's empty value.
qint64 emptyNumber(FieldType t) { return t == FieldType::D ? QDate().toJulianDay() : 0; }

} // namespace

// The columns are sized from m_fields because the parameter has been moved from; m_fields must
// therefore be initialised before m_columns.
ReportTable::ReportTable(QList<store::FieldDef> fields) : m_fields(std::move(fields)), m_columns(std::size_t(m_fields.size())) {}

// Only the name asked for is trimmed, not the field's own. With duplicate names the first field
// wins; -1 means none matches.
int ReportTable::column(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (QStringView(m_fields[i].name).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Adds one empty cell to every column so that the lists stay as long as the row count, and returns
// the new row's index.
int ReportTable::appendRow()
{
    for (int c = 0; c < m_fields.size(); ++c) {
        const FieldType t = m_fields.at(c).type;
        if (holdsText(t))
            m_columns[c].texts.append(TextAt());
        else
            m_columns[c].numbers.append(emptyNumber(t));
    }
    return m_rowCount++;
}

// Surplus values are dropped, and fields without a value keep their empty one.
store::Status ReportTable::appendRow(QVariantList values)
{
    // Every value is checked before the row is added.
    if (values.size() > m_fields.size())
        values.resize(m_fields.size());
    for (int i = 0; i < values.size(); ++i) {
        auto v = m_fields[i].coerce(values[i]);
        if (!v)
            return v.status();
        values[i] = std::move(*v);
    }
    const int r = appendRow();
    for (int i = 0; i < values.size(); ++i)
        store(r, i, values[i]);
    return store::Status::ok();
}

// No coercion and no failure: a value of another type is kept as it is. The loop is bounded by
// both sizes because the assertion is absent from release builds.
void ReportTable::appendTypedRow(const QVariantList& values)
{
    Q_ASSERT(values.size() == m_fields.size());
    const int r = appendRow();
    for (int i = 0; i < values.size() && i < m_fields.size(); ++i)
        store(r, i, values[i]);
}

void ReportTable::store(int row, int column, const QVariant& v)
{
    const store::FieldDef& f = m_fields.at(column);
    Column& c = m_columns[column];
    // value() looks among the others first, so an entry left from an earlier write would hide the
    // new one.
    forgetOther(row, column);
    // Types are compared exactly, with no conversion: an int given to an N field is not turned
    // into a Decimal but ends in keepOther() below.
    const QMetaType type = v.metaType();
    switch (f.type) {
    case FieldType::C:
    case FieldType::M:
        if (type == QMetaType::fromType<QString>()) {
            const QString& t = *static_cast<const QString*>(v.constData());
            storeText(row, column, t, t.isNull());
            return;
        }
        break;
    case FieldType::N:
        if (type == QMetaType::fromType<store::Decimal>()) {
            const auto& d = *static_cast<const store::Decimal*>(v.constData());
            // Only the units are stored, and value() applies the field's decimals. 12.5 held as
            // 125 with scale 1 would come back from a two-decimal field as 1.25, so another scale
            // is kept whole instead.
            if (d.isValid() && d.scale() == f.decimals) {
                c.numbers[row] = d.units();
                return;
            }
        }
        break;
    case FieldType::D:
        if (type == QMetaType::fromType<QDate>()) {
            // An invalid date gives the same number as emptyNumber(), which value() turns back
            // into an invalid date.
            c.numbers[row] = static_cast<const QDate*>(v.constData())->toJulianDay();
            return;
        }
        break;
    case FieldType::L:
        if (type == QMetaType::fromType<bool>()) {
            c.numbers[row] = *static_cast<const bool*>(v.constData()) ? 1 : 0;
            return;
        }
        break;
    case FieldType::I:
        if (type == QMetaType::fromType<int>()) {
            c.numbers[row] = *static_cast<const int*>(v.constData());
            return;
        }
        break;
    }
    keepOther(row, column, v);
}

void ReportTable::setTyped(int row, int column, const QString& text)
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    if (!holdsText(m_fields.at(column).type)) {
        keepOther(row, column, text);
        return;
    }
    forgetOther(row, column);
    storeText(row, column, text, text.isNull());
}

// Empty input is stored as a text of length zero, not as a null one.
void ReportTable::setTypedUtf8(int row, int column, QByteArrayView text)
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    if (!holdsText(m_fields.at(column).type)) {
        keepOther(row, column, QString::fromUtf8(text));
        return;
    }
    forgetOther(row, column);
    // Codes, numbers and dates are plain ASCII: widened in place.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char ch) { return uchar(ch) < 0x80; });
    if (!ascii) {
        storeText(row, column, QString::fromUtf8(text), false);
        return;
    }
    Column& c = m_columns[column];
    TextAt& at = c.texts[row];
    char16_t* out = c.pages.room(text.size(), &at);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char16_t(uchar(text[i]));
}

// Null and empty stay distinct: null resets the cell to a default TextAt, while empty gets a
// position with size 0. Replacing a text takes new room; the old characters stay in their page.
void ReportTable::storeText(int row, int column, QStringView text, bool null)
{
    Column& c = m_columns[column];
    TextAt& at = c.texts[row];
    if (null) {
        at = TextAt();
        return;
    }
    char16_t* out = c.pages.room(text.size(), &at);
    std::copy(text.utf16(), text.utf16() + text.size(), out);
}

// Reserves room for `size` characters, records the place in `at` and returns where the caller must
// write them. Only the last page is filled: with 10 places left, a text of 20 opens a new page and
// those 10 stay unused.
char16_t* ReportTable::TextPages::room(qsizetype size, TextAt* at)
{
    // A text longer than a page has a page of its own; each new page is
    // twice the last one, up to kPage.
    if (m_pages.empty() || m_pages.back().capacity() - m_pages.back().size() < std::size_t(size)) {
        const qsizetype next = m_pages.empty() ? kFirstPage : std::min(kPage, qsizetype(m_pages.back().capacity()) * 2);
        m_pages.emplace_back();
        m_pages.back().reserve(std::size_t(std::max(size, next)));
    }
    std::vector<char16_t>& page = m_pages.back();
    at->page = quint32(m_pages.size() - 1);
    at->offset = quint32(page.size());
    at->size = qint32(size);
    // Stays within the reserved capacity, so the page's characters don't move.
    page.resize(page.size() + std::size_t(size));
    return page.data() + at->offset;
}

QString ReportTable::TextPages::text(const TextAt& at) const
{
    // A negative size marks a null text. Otherwise the characters are copied, so the result
    // doesn't depend on the pages.
    if (at.size < 0)
        return QString();
    return QString(reinterpret_cast<const QChar*>(m_pages[at.page].data() + at.offset), at.size);
}

// Never rescales: a number that is invalid or has other decimals than the field is kept whole
// among the others.
void ReportTable::setTyped(int row, int column, const store::Decimal& number)
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    const store::FieldDef& f = m_fields.at(column);
    if (f.type != FieldType::N || !number.isValid() || number.scale() != f.decimals) {
        keepOther(row, column, QVariant::fromValue(number));
        return;
    }
    forgetOther(row, column);
    m_columns[column].numbers[row] = number.units();
}

void ReportTable::setTyped(int row, int column, const QDate& date)
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    if (m_fields.at(column).type != FieldType::D) {
        keepOther(row, column, date);
        return;
    }
    forgetOther(row, column);
    m_columns[column].numbers[row] = date.toJulianDay();
}

// When coercion fails the cell keeps its former value.
store::Status ReportTable::set(int row, int column, const QVariant& value)
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    auto v = m_fields[column].coerce(value);
    if (!v)
        return v.status();
    store(row, column, *v);
    return store::Status::ok();
}

store::Status ReportTable::set(int row, QStringView name, const QVariant& value)
{
    const int c = column(name);
    if (c < 0)
        return store::Status::fail(store::uiText(false, "沒有欄位 ", "no field ") + name.toString());   // the program names its own columns
    return set(row, c, value);
}

QVariant ReportTable::value(int row, int column) const
{
    Q_ASSERT(row >= 0 && row < m_rowCount && column >= 0 && column < m_fields.size());
    const Column& c = m_columns[column];
    // Most lookups can skip the search when the column has no such entries.
    if (!c.others.isEmpty())
        if (auto it = c.others.constFind(row); it != c.others.cend())
            return *it;
    const store::FieldDef& f = m_fields[column];
    switch (f.type) {
    case FieldType::C:
    case FieldType::M: return QVariant(c.pages.text(c.texts[row]));
    case FieldType::N: return QVariant::fromValue(store::Decimal(c.numbers[row], f.decimals));
    case FieldType::D: return QVariant(QDate::fromJulianDay(c.numbers[row]));
    case FieldType::L: return QVariant(c.numbers[row] != 0);
    case FieldType::I: return QVariant(int(c.numbers[row]));
    }
    return {};
}

// An unknown name gives a null QVariant here, whereas set() by name reports a failure.
QVariant ReportTable::value(int row, QStringView name) const
{
    const int c = column(name);
    return c < 0 ? QVariant() : value(row, c);
}

QVariantList ReportTable::row(int r) const
{
    QVariantList out;
    readRow(r, out);
    return out;
}

// Overwrites every slot of `out`, so one list can be reused from row to row.
void ReportTable::readRow(int r, QVariantList& out) const
{
    out.resize(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        out[c] = value(r, c);
}

QString displayText(const QVariant& value)
{
    // Decimal is not a built-in Qt type and has no constant for the switch below, so it is tested
    // by its metatype first.
    if (value.metaType() == QMetaType::fromType<store::Decimal>())
        return value.value<store::Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default: return value.toString();
    }
}

} // namespace vn::reporting
