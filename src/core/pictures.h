#pragma once
// Display pictures of numeric fields and small date functions.
//
// A picture is "9" per digit, "." for the point and "," for a thousands
// separator. Width counts every character of the field, point and decimals
// included (13 for quantities, 14 for prices and amounts).

#include "store/decimal.h"

#include <QDate>
#include <QString>

namespace vn::core {

// Input mask: width "9"s when `decimals` is '0' or a blank, otherwise
// (width - decimals - 1) "9"s, "." and decimals "9"s.  getimk(13, '3') is
// "999999999.999".
QString getimk(int width, QChar decimals);
// Picture with thousands separators: the rightmost `width` characters of
// "9,999,999,999,999,999,999" plus "." and the decimals (at most 7); a
// leading "," gets a "9" in front.  getpiccomma(15, 2) is "9,999,999,999.99".
QString getpiccomma(int width, int decimals);
// The value rounded to `decimals` (halves away from zero), with thousands
// commas, right-aligned in width + (width - decimals - 2) / 3 characters; a
// minus sign only when the rounded value is not zero. A value with more
// whole digits than the width holds comes back as its whole number without
// commas or padding.
QString getcomma(const store::Decimal& value, int width, int decimals);
// A number as a display picture shows it: rounded to the picture's
// decimals (the "9"s after its "."; none without one), with thousands
// commas when the picture has any, a minus sign only when the rounded value
// is not zero, no padding (the field aligns it). A value with more whole
// digits than the picture holds is shown whole rather than cut. Empty for
// an invalid value.  pictureText(1234.5, "9,999,999.99") is "1,234.50".
QString pictureText(const store::Decimal& value, const QString& picture);

// Days of the month: year as four-digit text, month "01".."12" ("12" or
// higher counts as December). `datetype` is main 31's code; the result does
// not depend on it.
int GetMmaxday(const QString& datetype, const QString& year, const QString& month);
// "JAN. 5 ,2024"; empty for an empty date.
QString capdate(const QDate& date);

} // namespace vn::core
