#pragma once
// Reading a Decimal from a value as the drivers answer it.

#include "store/decimal.h"

#include <QVariant>

#include <optional>

namespace vn::store {

// A stored or computed value: a Decimal, a whole number, a double (read by
// its shortest digits, never by its text, which writes 100000 as "1e+05")
// or text. Nothing for a null, an empty text or anything unreadable; each
// caller says what that stands for.
std::optional<Decimal> decimalOfValue(const QVariant& value);
// A double by its shortest round-trip digits written out (a whole value
// taken whole; past nine decimals they only decide the rounding); nothing
// when it is not finite.
std::optional<Decimal> decimalOfDouble(double value);

} // namespace vn::store
