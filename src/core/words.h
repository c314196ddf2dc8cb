#pragma once
// Numbers in the forms Taiwanese business papers use, and their checks.

#include "store/decimal.h"

#include <QString>

namespace vn::core {

// The amount in Chinese capital numerals ending in 圓整, rounded to whole
// units (halves away from zero); zeros are never written, 拾 always carries
// its digit, a negative amount begins with "＜負＞". Every place is written,
// 萬, 億 and above included: 905060708 is 玖億伍佰陸萬柒佰捌圓整.
QString capprice(const store::Decimal& amount);

// Kind "C": a unified business number (eight digits); kind "P": a national
// identity number (a letter and nine digits), by their check-digit rules.
// Surrounding blanks are ignored; any other kind fails.
bool chkid(const QString& kind, const QString& number);

// What is kept and shown of a payment card's number: its last four digits
// and nothing else, so that no stored row or screen holds a whole card
// number. A text with fewer digits keeps those; one without digits keeps
// nothing. A row stored whole before is shown through it too.
QString cardNumberTail(const QString& typed);

// A cost written in a code alphabet of 13 symbols: the digits 0..9, the
// point, plus and minus. The alphabet is padded with blanks or cut to 13;
// each replacement runs over the text the earlier ones made. `decimals` is
// a digit character.
QString ntop(const store::Decimal& value, const QString& alphabet, const QString& decimals);

} // namespace vn::core
