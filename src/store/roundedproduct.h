#pragma once
// Exact per-line rounding of reports: ROUND(f1 × f2 × … ÷ divisor,
// decimals), half away from zero, from the exact product in 128 bits, in
// C++ and as SQL of either engine (on SQLite the function `vn_round` that
// the store registers on its connection, on PostgreSQL numeric arithmetic),
// so that a line rounded by a statement equals the same line in Decimal.

#include "store/decimal.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace vn::store {

class Dialect;

// Invalid when a factor is, the divisor is 0 or a value overflows.
Decimal roundedProduct(std::initializer_list<Decimal> factors, const Decimal& divisor, int decimals);
Decimal roundedProduct(const Decimal* factors, int count, const Decimal& divisor, int decimals);

// The same over SQL expressions; `decimals` is a number of the program.
QString roundedProductSql(const Dialect& dialect, int decimals, const QString& divisor, const QStringList& factors);
// The sum over a group's rows of that rounded product, each row rounded on
// its own and the rounded values added exactly (an aggregate).
QString roundedSumSql(const Dialect& dialect, int decimals, const QString& divisor, const QStringList& factors);

} // namespace vn::store
