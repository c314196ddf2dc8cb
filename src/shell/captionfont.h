#pragma once
// Captions of Han text need no shaping: laid out glyph by glyph from the
// font's own advances they take the same room and the same pixels, and
// measuring and drawing them takes a fraction of the time. A Latin letter,
// digit or sign standing alone between Han characters (the colon of
// "系統:…") is set by the Latin font as a run of its own, where shaping has
// nothing to join or kern; two or more together keep their shaping (the
// kerning of "Ve" shows).
//
//   if (needsNoShaping(caption)) button->setFont(unshapedFont(button->font()));

#include <QFont>
#include <QString>

namespace vn::shell {

// Text of Han ideographs, kana and their punctuation (every character from
// the CJK radicals on) and line breaks, with no two other characters side by
// side.
bool needsNoShaping(const QString& text);
// `font` with shaping left out where its script does not need it.
QFont unshapedFont(QFont font);

} // namespace vn::shell
