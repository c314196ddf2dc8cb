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
//
// The Chinese face's outlines are costly to read, and Qt reads each glyph's
// outline twice: once for its width, once to draw it. HanCaptions takes the
// widths from the face's own metrics table instead and draws the glyphs at
// the places Qt's layout gives them, so each glyph is read once.
//
//   const HanCaptions han(unshapedFont(font), captions.first());
//   if (han.sets(button->font(), caption)) { width = han.width(caption); han.drawCentred(painter, rect, caption); }

#include <QFont>
#include <QRawFont>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace vn::shell {

// Text of Han ideographs, kana and their punctuation (every character from
// the CJK radicals on) and line breaks, with no two other characters side by
// side.
bool needsNoShaping(const QString& text);
// `font` with shaping left out where its script does not need it.
QFont unshapedFont(QFont font);

// The Han runs of `text` set in `unshaped`, each with a lone sign that
// follows it (the colon of "設計:"): a caption that mixes Han and Latin text
// keeps the shaping of its Latin runs, and its Han runs are set as captions
// of Han text alone are, by the same face without shaping.
QList<QTextLayout::FormatRange> hanRuns(const QString& text, const QFont& unshaped);

// Captions of Han text in the face a font sets them in.
class HanCaptions {
public:
    HanCaptions() = default;
    // The face `font` sets the first Han character of `sample` in; invalid
    // when the sample has none, or the face's table gives that character
    // another width than Qt's layout does (a face hinted to whole pixels).
    HanCaptions(const QFont& font, const QString& sample);
    bool isValid() const { return m_face.isValid(); }
    // Whether `text` in `font` is set here: the font is the one given, and
    // the text lines of characters of that face alone, none of which the
    // font's own face holds.
    bool sets(const QFont& font, const QString& text) const;
    // The width of one line of such text, as the font's layout gives it.
    qreal width(QStringView line) const;
    // Draws such text centred in `rect` with the painter's pen, with the
    // pixels of QPainter::drawText(rect, Qt::AlignCenter, text).
    void drawCentred(QPainter& painter, const QRectF& rect, const QString& text) const;

private:
    qreal advance(quint32 glyph) const;
    QFont m_font;
    QRawFont m_face, m_own;
    QByteArray m_widths;   // the face's horizontal metrics, four bytes a glyph
    int m_metrics = 0;     // how many glyphs have a width of their own
    qint64 m_scale = 0;    // font units to 16.16 pixels, as the font engine rounds it
    qreal m_ascent = 0, m_descent = 0, m_leading = 0;
};

} // namespace vn::shell
