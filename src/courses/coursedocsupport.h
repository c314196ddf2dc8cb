#pragma once
// What the course order's and the service record's code write alike at
// file scope: the store and trade names they use unqualified, and the two
// small conversions of their field values. Included by .cpp files only.

#include "store/cursor.h"
#include "store/decimal.h"
#include "store/result.h"
#include "store/store.h"
#include "trade/tradedoc.h"

#include <QString>
#include <QVariant>

namespace vn::courses::docsupport {

using store::Cursor;
using store::Decimal;
using store::Result;
using store::RowState;
using store::Status;
using store::Store;
using trade::decimalOf;
using trade::wholeOf;

inline QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
inline QString textOf(const QVariant& v) { return v.toString().trimmed(); }
// A code as it is compared with the stored keys: trailing blanks aside, a
// leading blank kept (numbers earlier versions stored after a blank).
inline QString codeOf(const QString& v)
{
    qsizetype n = v.size();
    while (n > 0 && v.at(n - 1).isSpace())
        --n;
    return v.left(n);
}
inline QString codeOf(const QVariant& v) { return codeOf(v.toString()); }

} // namespace vn::courses::docsupport
