#pragma once
// Exact per-line rounding of reports: ROUND(f1 × f2 × … ÷ divisor,
// decimals), half away from zero, from the exact product in 128 bits, in
// C++ and as SQL of either engine (on SQLite the function `vn_round` that
// the store registers on its connection, on PostgreSQL numeric arithmetic),
// so that a line rounded by a statement equals the same line in Decimal.

#include "store/decimal.h"

#include <QString>
#include <QList>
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

// One rounded product of SQL expressions: ROUND(factors ÷ divisor, decimals).
struct RoundedTerms {
    int decimals;
    QString divisor;
    QStringList factors;
};

// Several figures of a group by one aggregate, packed: the sum of each of
// `sums` (each row rounded on its own, as roundedSumSql), then, when `least`
// is given, the smallest value of that whole-number expression. An
// expression that several products name alike is read once a row. At most
// 8 figures over 16 distinct expressions. The pack over no rows is NULL.
QString roundedSumsSql(const Dialect& dialect, const QList<RoundedTerms>& sums, const QString& least = {});
// Figure `k` (from 0, in the order given) of such a pack: a sum as
// roundedSumSql gives it, the least as a whole number; NULL for a NULL pack.
QString roundedSumsPartSql(const Dialect& dialect, const QString& pack, int k);

} // namespace vn::store
