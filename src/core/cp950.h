#pragma once
// Code page 950 (Big5) byte strings. The settings strings are addressed by
// byte position, as they always were, so a Chinese character takes two
// positions. Storage elsewhere is UTF-8; these helpers only serve places
// where byte positions or byte widths are part of the rules.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace vn::core {

// A character that code page 950 lacks becomes the full-width question mark
// "？" (two bytes), so byte widths stay the same as cp950Width() counts.
QByteArray toCp950(QStringView text);
// Bytes that do not decode (a character cut in half by a position write)
// become U+FFFD.
QString fromCp950(const QByteArray& bytes);
// Whether the bytes decode completely, with no half characters.
bool isCleanCp950(const QByteArray& bytes);

// The longest leading part of text that fits in `bytes` code-page-950
// bytes, never splitting a character (fields C(n) count bytes).
QString leftCp950(QStringView text, int bytes);

} // namespace vn::core
