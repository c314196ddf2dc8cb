#include "reporting/reportdata.h"

#include "store/decimal.h"
#include "store/texts.h"

#include <QDate>

namespace vn::reporting {

namespace {

class TableReader : public RowReader {
public:
    TableReader(const ReportTable& t, int next) : m_t(t), m_next(next) {}
    bool next(QVariantList& row) override
    {
        if (m_next >= m_t.rowCount())
            return false;
        row = m_t.row(m_next++);
        return true;
    }
    store::Status status() const override { return store::Status::ok(); }
    QVariant mark() const override { return m_next == 0 ? QVariant() : QVariant(m_next - 1); }

private:
    const ReportTable& m_t;
    int m_next;
};

} // namespace

std::unique_ptr<RowReader> ReportTable::read(const QVariant& mark, const QList<int>&) const
{
    return std::make_unique<TableReader>(*this, mark.isNull() ? 0 : mark.toInt() + 1);
}

int ReportTable::column(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (QStringView(m_fields[i].name).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportTable::appendRow()
{
    QVariantList r;
    r.reserve(m_fields.size());
    for (const auto& f : m_fields)
        r.append(f.emptyValue());
    m_rows.append(std::move(r));
    return int(m_rows.size()) - 1;
}

store::Status ReportTable::appendRow(QVariantList values)
{
    // The given list becomes the row, its values replaced by their fields' forms.
    if (values.size() > m_fields.size())
        values.resize(m_fields.size());
    values.reserve(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i >= values.size()) {
            values.append(m_fields[i].emptyValue());
            continue;
        }
        auto v = m_fields[i].coerce(values[i]);
        if (!v)
            return v.status();
        values[i] = std::move(*v);
    }
    m_rows.append(std::move(values));
    return store::Status::ok();
}

store::Status ReportTable::set(int row, int column, const QVariant& value)
{
    Q_ASSERT(row >= 0 && row < m_rows.size() && column >= 0 && column < m_fields.size());
    auto v = m_fields[column].coerce(value);
    if (!v)
        return v.status();
    m_rows[row][column] = *v;
    return store::Status::ok();
}

store::Status ReportTable::set(int row, QStringView name, const QVariant& value)
{
    const int c = column(name);
    if (c < 0)
        return store::Status::fail(store::uiText(false, "沒有欄位 ", "no field ") + name.toString());   // the program names its own columns
    return set(row, c, value);
}

QVariant ReportTable::value(int row, QStringView name) const
{
    const int c = column(name);
    return c < 0 ? QVariant() : m_rows[row][c];
}

QString displayText(const QVariant& value)
{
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
