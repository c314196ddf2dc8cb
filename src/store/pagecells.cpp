/*
 * Stores a page of query cells in one flat array, row after row, with text and blob bytes in a
 * shared buffer and ready-made variants in a separate list. add() and addValue() only append, and
 * readers find a cell by row and column arithmetic, so each row must be added whole and in column
 * order, nulls included. Conversion to the field's type waits until value() is called.
 */
#include "store/pagecells.h"

#include "store/dialect.h"
#include "store/fielddef.h"

#include <QAnyStringView>

namespace vn::store {

void PageCells::reserve(int rows, int bytesPerRow)
{
    m_cells.reserve(std::size_t(rows) * std::size_t(m_columns));
    m_bytes.reserve(std::size_t(rows) * std::size_t(bytesPerRow));
}

void PageCells::add(const RawCell& c)
{
    Cell cell;
    switch (c.kind) {
    case RawCell::Null: cell.kind = Null; cell.integer = 0; break;
    case RawCell::Integer: cell.kind = Integer; cell.integer = c.integer; break;
    case RawCell::Real: cell.kind = Real; cell.real = c.real; break;
    case RawCell::Text:
    case RawCell::Blob:
        cell.kind = c.kind == RawCell::Text ? Text : Blob;
        // An offset, not a pointer, because the buffer may move as it grows.
        cell.offset = qint64(m_bytes.size());
        cell.size = c.size;
        if (c.size > 0)
            m_bytes.append(c.data, std::size_t(c.size));
        break;
    }
    m_cells.push_back(cell);
}

void PageCells::addValue(const QVariant& value)
{
    Cell cell;
    cell.kind = Value;
    cell.offset = qint64(m_values.size());
    m_values.push_back(value);
    m_cells.push_back(cell);
}

QVariant PageCells::value(int row, int column, const FieldDef& type, const Dialect& dialect) const
{
    if (row < 0 || column < 0 || column >= m_columns)
        return {};
    // With 3 columns, row 2, column 1 is cell 2 * 3 + 1 = 7.
    const std::size_t at = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    if (at >= m_cells.size())
        return {};
    const Cell& c = m_cells[at];
    RawCell raw;
    switch (c.kind) {
    case Null: return {};
    // Values given to addValue() come back as they are, without `type` or the dialect.
    case Value: return m_values[std::size_t(c.offset)];
    case Integer: raw.kind = RawCell::Integer; raw.integer = c.integer; break;
    case Real: raw.kind = RawCell::Real; raw.real = c.real; break;
    case Text:
    case Blob:
        raw.kind = c.kind == Text ? RawCell::Text : RawCell::Blob;
        // Points into the shared buffer, so it holds only until the next add().
        raw.data = m_bytes.data() + c.offset;
        raw.size = c.size;
        break;
    }
    return dialect.fromCell(type, raw);
}

// Compares the stored UTF-8 with `text` without building a QString. nullopt means there is no text
// cell at that place, which is not the same as a text that differs.
std::optional<bool> PageCells::holdsText(int row, int column, QStringView text) const
{
    if (row < 0 || column < 0 || column >= m_columns)
        return std::nullopt;
    const std::size_t at = std::size_t(row) * std::size_t(m_columns) + std::size_t(column);
    if (at >= m_cells.size() || m_cells[at].kind != Text)
        return std::nullopt;
    const Cell& c = m_cells[at];
    return QAnyStringView::equal(QUtf8StringView(m_bytes.data() + c.offset, c.size), text);
}

// Counts reserved capacity rather than use; memory that the variants hold elsewhere is not
// included.
qsizetype PageCells::bytes() const
{
    return qsizetype(m_cells.capacity() * sizeof(Cell) + m_bytes.capacity() + m_values.capacity() * sizeof(QVariant));
}

} // namespace vn::store
