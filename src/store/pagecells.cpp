#include "store/pagecells.h"

#include "store/dialect.h"
#include "store/fielddef.h"

namespace vn::store {

void PageCells::reserve(int rows, int bytesPerRow)
{
    m_cells.reserve(qsizetype(rows) * m_columns);
    m_bytes.reserve(qsizetype(rows) * bytesPerRow);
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
        cell.offset = m_bytes.size();
        cell.size = c.size;
        m_bytes.append(c.data, c.size);
        break;
    }
    m_cells.append(cell);
}

void PageCells::addValue(const QVariant& value)
{
    Cell cell;
    cell.kind = Value;
    cell.offset = m_values.size();
    m_values.append(value);
    m_cells.append(cell);
}

QVariant PageCells::value(int row, int column, const FieldDef& type, const Dialect& dialect) const
{
    const qsizetype at = qsizetype(row) * m_columns + column;
    if (row < 0 || column < 0 || column >= m_columns || at >= m_cells.size())
        return {};
    const Cell& c = m_cells[at];
    RawCell raw;
    switch (c.kind) {
    case Null: return {};
    case Value: return m_values[c.offset];
    case Integer: raw.kind = RawCell::Integer; raw.integer = c.integer; break;
    case Real: raw.kind = RawCell::Real; raw.real = c.real; break;
    case Text:
    case Blob:
        raw.kind = c.kind == Text ? RawCell::Text : RawCell::Blob;
        raw.data = m_bytes.constData() + c.offset;
        raw.size = c.size;
        break;
    }
    return dialect.fromCell(type, raw);
}

qsizetype PageCells::bytes() const
{
    return m_cells.capacity() * qsizetype(sizeof(Cell)) + m_bytes.capacity() + m_values.capacity() * qsizetype(sizeof(QVariant));
}

} // namespace vn::store
