#pragma once
// Big5 (code page 950) order: the order in which these users expect names and
// codes to sort. A text orders as its Big5 bytes would: ASCII by byte value,
// then the two-byte characters by their code. A character Big5 lacks sorts
// after all of them, by code point.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace vn::store {

// The character's Big5 code (0x8140..0xFEFE), or 0 when Big5 has none.
std::uint16_t big5Code(char32_t codePoint);

// The character whose Big5 code `code` is, or 0 when none (a code that
// several codes share a character with, but is not the one big5Code gives,
// reads as none).
char16_t big5Char(std::uint16_t code);

// Compares UTF-8 texts in Big5 order: <0, 0, >0.
int big5Compare(const char* a, int aLen, const char* b, int bLen);
int big5Compare(QStringView a, QStringView b);

} // namespace vn::store
