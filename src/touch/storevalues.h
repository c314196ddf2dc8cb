#pragma once
// How the touch front end reads the values of its store rows: a number as
// a Decimal whatever the engine hands back, a date from a date or its ISO
// text, a text trimmed of its padding, a whole number rounded.

#include "store/decimal.h"

#include <cmath>
#include <cstdint>

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace vn::touch::stored {

inline store::Decimal dec(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<store::Decimal>())
        return v.value<store::Decimal>();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong: return store::Decimal(v.toLongLong(), 0);
    case QMetaType::Double: {
        // A double's own text turns to exponent form from a million's
        // trailing zeros on ("1e+06"), which reads as no number: whole
        // values are taken whole, others by their shortest plain digits.
        const double d = v.toDouble();
        if (std::trunc(d) == d && std::abs(d) < 1e15)
            return store::Decimal(static_cast<std::int64_t>(d), 0);
        return store::Decimal::parse(QString::number(d, 'f', QLocale::FloatingPointShortest)).value_or(store::Decimal(0));
    }
    default: break;
    }
    return store::Decimal::parse(v.toString()).value_or(store::Decimal(0));
}

inline QDate date(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

inline QString text(const QVariant& v) { return v.toString().trimmed(); }

inline int whole(const QVariant& v) { return int(dec(v).rounded(0).units()); }

} // namespace vn::touch::stored
