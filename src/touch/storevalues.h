#pragma once
// How the touch front end reads the values of its store rows: a number as
// a Decimal whatever the engine hands back, a date from a date or its ISO
// text, a text trimmed of its padding, a whole number rounded.

#include "store/decimal.h"

#include <QDate>
#include <QVariant>

namespace vn::touch::stored {

inline store::Decimal dec(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<store::Decimal>())
        return v.value<store::Decimal>();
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
