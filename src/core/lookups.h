#pragma once
// Field lookups: one value of the first row of a table whose key fields
// equal the keys, read through the store in the table's stored order. Rows
// that were deleted are gone, so they never match. Texts compare exactly
// and case-sensitively with trailing blanks ignored; numbers and dates by
// value.
//
// The return expression is a field name or an expression over the table's
// fields as the screens write them: `tamount-moneypay-discount`,
// `stime+'~'+etime` (with a text operand, "+" joins texts). Names that are
// not fields of the table, and anything but fields, numbers, quoted texts,
// + - * / and parentheses, are refused: the result is then the empty value
// and a warning goes to the diagnostic output.
//
// When no row matches, getfldname and its twins give the empty value of
// the expression's type (empty text, Decimal 0, null date, false, 0; the
// empty text for memos); getname1 always gives the empty text.

#include "core/globals.h"

#include <QString>
#include <QVariant>

namespace vn::store {
class Store;
}

namespace vn::core {

QVariant getfldname(store::Store& st, const QVariant& key, const QString& table, const QString& keyField,
                    const QString& expression);
QVariant get2fldname(store::Store& st, const QVariant& key1, const QVariant& key2, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QString& expression);
QVariant get3fldname(store::Store& st, const QVariant& key1, const QVariant& key2, const QVariant& key3,
                     const QString& table, const QString& keyField1, const QString& keyField2,
                     const QString& keyField3, const QString& expression);
QVariant getname1(store::Store& st, const QVariant& key, const QString& table, const QString& keyField,
                  const QString& expression);

// One field (or several joined by "+") of up to `rowCount` rows whose key
// field begins with the key (compared over the key's length, the field
// taken as padded with blanks to its width). Type "D": the dates in the
// display format, each followed by "," when rowCount > 1; type "N": the
// number of the last row read; any other type: the values, each followed by
// "," when rowCount > 1. A blank key gives the empty text without a query.
QVariant getbfldname(store::Store& st, const Globals& g, const QString& key, const QString& table,
                     const QString& keyField, const QString& returnFields, const QString& returnType, int rowCount);

} // namespace vn::core
