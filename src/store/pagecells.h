#pragma once
// The values of a page of rows as the engine handed them, in one buffer.
//
// A list's page holds thousands of values of which the grid shows a few
// dozen at a time and a caller reads fewer: each becomes the QVariant of
// its field's type (a QString, a Decimal, a QDate) only when it is read,
// and a read late gives what a read at once would have given, because the
// buffer keeps the engine's own value (its integer, real, or text bytes),
// not one read again from the store. A page costs a few allocations
// however many columns its rows have.

#include "store/statementdriver.h"

#include <QVariant>

#include <optional>

#include <string>
#include <vector>

namespace vn::store {

class Dialect;
struct FieldDef;

class PageCells {
public:
    explicit PageCells(int columns) : m_columns(columns) {}

    int columns() const { return m_columns; }
    int rows() const { return m_columns ? int(m_cells.size() / std::size_t(m_columns)) : 0; }
    // Room for `rows` rows of about `bytesPerRow` text bytes each.
    void reserve(int rows, int bytesPerRow);

    // The next cell, in row order: an engine's value as it holds it (its
    // texts copied), or a value the driver gave only converted.
    void add(const RawCell& cell);
    void addValue(const QVariant& value);

    // Cell (row, column) as its field's value: no value for the engine's
    // NULL, else what Dialect::fromCell makes of it.
    QVariant value(int row, int column, const FieldDef& type, const Dialect& dialect) const;
    // Whether a text field's cell (row, column) reads as `text`, compared
    // with the engine's bytes as they stand; no answer for a cell that
    // holds no text (its value is then to be read and compared).
    std::optional<bool> holdsText(int row, int column, QStringView text) const;

    // Memory the buffer holds (for the lists' memory figures).
    qsizetype bytes() const;

private:
    enum Kind : quint8 { Null, Integer, Real, Text, Blob, Value };
    struct Cell {
        union {
            qint64 integer;
            double real;
            qint64 offset;      // Text, Blob: into m_bytes; Value: into m_values
        };
        qint32 size = 0;
        Kind kind = Null;
    };
    int m_columns = 0;
    std::vector<Cell> m_cells;
    std::string m_bytes;
    std::vector<QVariant> m_values;
};

} // namespace vn::store
