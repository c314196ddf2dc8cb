#pragma once
// How the touch front end reads the values of its store rows: a number as
// a Decimal whatever the engine hands back, a date from a date or its ISO
// text, a text trimmed of its padding, a whole number rounded.

#include "store/decimal.h"
#include "store/decimalvalue.h"
#include "store/statementdriver.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace vn::touch::stored {

inline store::Decimal decOf(double d) { return store::decimalOfDouble(d).value_or(store::Decimal(0)); }

inline store::Decimal dec(const QVariant& v) { return store::decimalOfValue(v).value_or(store::Decimal(0)); }

inline QDate date(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

inline QString text(const QVariant& v) { return v.toString().trimmed(); }

inline int whole(const QVariant& v) { return int(dec(v).rounded(0).units()); }

// The values of a query's current row read as the functions above read
// them, from the engine's own cell where the driver offers one: a row of
// many columns (a goods row) then makes no QVariant per value. A cell of
// another kind than the reading expects is read through value(), so the
// answer is the same either way.
class RowValues {
public:
    explicit RowValues(QSqlQuery& q) : m_q(q), m_result(store::StatementResult::of(q)) {}

    QString text(int i)
    {
        store::RawCell c;
        if (cell(i, c)) {
            if (c.kind == store::RawCell::Text)
                return QString::fromUtf8(c.data, c.size).trimmed();
            if (c.kind == store::RawCell::Null)
                return QString();
        }
        return stored::text(m_q.value(i));
    }
    store::Decimal dec(int i)
    {
        store::RawCell c;
        if (cell(i, c)) {
            switch (c.kind) {
            case store::RawCell::Integer: return store::Decimal(c.integer, 0);
            case store::RawCell::Real: return decOf(c.real);
            case store::RawCell::Null: return store::Decimal(0);
            default: break;
            }
        }
        return stored::dec(m_q.value(i));
    }
    QDate date(int i)
    {
        store::RawCell c;
        if (cell(i, c)) {
            if (c.kind == store::RawCell::Text)
                return QDate::fromString(QString::fromUtf8(c.data, c.size).trimmed(), Qt::ISODate);
            if (c.kind == store::RawCell::Null)
                return QDate();
        }
        return stored::date(m_q.value(i));
    }
    int whole(int i) { return int(dec(i).rounded(0).units()); }

private:
    bool cell(int i, store::RawCell& c) { return m_result && m_result->cell(i, c); }
    QSqlQuery& m_q;
    store::StatementResult* m_result;
};

} // namespace vn::touch::stored
