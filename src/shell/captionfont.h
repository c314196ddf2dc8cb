#pragma once
// Captions of Han text need no shaping: laid out glyph by glyph from the
// font's own advances they take the same room and the same pixels, and
// measuring and drawing them takes a fraction of the time. Text with Latin
// letters, digits or signs keeps its shaping (its kerning shows).
//
//   if (needsNoShaping(caption)) button->setFont(unshapedFont(button->font()));

#include <QFont>
#include <QString>

namespace vn::shell {

// Han ideographs, kana and their punctuation, which no font shapes: every
// character from the CJK radicals on, or a line break.
bool needsNoShaping(const QString& text);
// `font` with shaping left out where its script does not need it.
QFont unshapedFont(QFont font);

} // namespace vn::shell
