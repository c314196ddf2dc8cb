#pragma once
// The rows a report runs over: a plain in-memory table that a print window
// fills from its cursor (or builds itself) and hands to the report output;
// as a row source it is read from memory.
// Column names are matched without regard to case, as layouts and export
// scripts name them. Values are held in the field's value type (QString,
// Decimal, QDate, bool, int); `set` coerces through the field definition.

#include "reporting/rowsource.h"
#include "store/fielddef.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vn::reporting {

class ReportTable : public RowSource {
public:
    ReportTable() = default;
    explicit ReportTable(QList<store::FieldDef> fields) : m_fields(std::move(fields)) {}

    const QList<store::FieldDef>& fields() const override { return m_fields; }
    // Marks are row numbers.
    std::unique_ptr<RowReader> read(const QVariant& mark = {}, const QList<int>& only = {}) const override;
    int columnCount() const { return int(m_fields.size()); }
    int rowCount() const { return int(m_rows.size()); }
    // Index of the column, or -1.
    int column(QStringView name) const;

    // Appends a row of empty values and returns its index.
    int appendRow();
    // Appends a row given in column order; missing trailing values are empty.
    // A value its field refuses fails with the field's message and appends nothing.
    store::Status appendRow(QVariantList values);
    // Appends a row whose values already are their fields' values (the
    // types `coerce` answers, within their widths), one per field, as when a
    // book copies columns of the same definitions from the store: nothing is
    // converted or checked.
    void appendTypedRow(QVariantList values)
    {
        Q_ASSERT(values.size() == m_fields.size());
        m_rows.append(std::move(values));
    }
    store::Status set(int row, int column, const QVariant& value);
    store::Status set(int row, QStringView name, const QVariant& value);

    const QVariant& value(int row, int column) const { return m_rows[row][column]; }
    QVariant value(int row, QStringView name) const;
    const QVariantList& row(int r) const { return m_rows[r]; }

private:
    QList<store::FieldDef> m_fields;
    QList<QVariantList> m_rows;
};

// The text a value shows as in lists and exports: dates as YYYY-MM-DD (empty
// for the empty date), logicals as "T"/"F", decimals with their scale.
QString displayText(const QVariant& value);

} // namespace vn::reporting
