/*
 * Decides which captions can go without shaping, and measures and draws pure Han captions straight
 * from the font's tables. The HanCaptions constructor reads the tables and becomes valid only if
 * its own width for one character equals Qt's. sets() has to be true for a text before width() or
 * drawCentred() is used on it, since those two check nothing themselves.
 */
#include "shell/captionfont.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vn::shell {

bool needsNoShaping(const QString& text)
{
    // "系統:" passes, its colon being the only character below U+2E80; "Ver" fails at the pair "Ve".
    // Empty text passes.
    auto other = [](QChar c) { return c.unicode() < 0x2E80 && c != u'\n'; };
    return std::adjacent_find(text.cbegin(), text.cend(), [&other](QChar a, QChar b) { return other(a) && other(b); })
           == text.cend();
}

QFont unshapedFont(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

namespace {

// Surrogate halves lie above U+2E80 as numbers but are no characters by themselves, so they are
// ruled out.
bool hanCharacter(QChar c) { return c.unicode() >= 0x2E80 && !c.isSurrogate(); }

} // namespace

QList<QTextLayout::FormatRange> hanRuns(const QString& text, const QFont& unshaped)
{
    auto sign = [](QChar c) { return !hanCharacter(c) && !c.isLetterOrNumber() && !c.isSpace(); };
    QTextCharFormat format;
    format.setFont(unshaped);
    QList<QTextLayout::FormatRange> runs;
    for (qsizetype i = 0; i < text.size();) {
        if (!hanCharacter(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && hanCharacter(text[end]))
            ++end;
        // A sign joins the run only when no second sign follows: "設計:" gives one run of three
        // characters, "設計::" a run of two.
        if (end < text.size() && sign(text[end]) && (end + 1 == text.size() || !sign(text[end + 1])))
            ++end;
        runs.append({int(i), int(end - i), format});
        i = end;
    }
    return runs;
}

HanCaptions::HanCaptions(const QFont& font, const QString& sample)
{
    const auto first = std::find_if(sample.cbegin(), sample.cend(), hanCharacter);
    if (first == sample.cend())
        return;
    // The face is the one the layout picks for the sample: the same face
    // opened by name would have a glyph cache of its own.
    QTextLayout layout(QString(*first), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return;
    QRawFont face = runs.first().rawFont();
    const QByteArray hhea = face.fontTable("hhea"), head = face.fontTable("head");
    m_widths = face.fontTable("hmtx");
    // The count of metrics sits at byte 34 of hhea and the units per em at byte 18 of head, two
    // bytes each. Returning early leaves m_face null and the object invalid.
    if (hhea.size() < 36 || head.size() < 20)
        return;
    m_metrics = qFromBigEndian<quint16>(hhea.constData() + 34);
    const int unitsPerEm = qFromBigEndian<quint16>(head.constData() + 18);
    // advance() reads m_widths without a bounds check, so the table must hold four bytes for each
    // metric counted.
    if (m_metrics == 0 || unitsPerEm == 0 || m_widths.size() < 4 * m_metrics)
        return;
    // The engine's scale: 26.6 pixels per unit in 16.16, rounded.
    m_scale = std::llround(face.pixelSize() * 64.0 * 65536.0 / unitsPerEm);
    const QFontMetricsF own(font);
    m_ascent = std::max(own.ascent(), face.ascent());
    m_descent = std::max(own.descent(), face.descent());
    m_leading = own.leading();
    m_own = QRawFont::fromFont(font, QFontDatabase::Latin);
    m_font = font;
    const QList<quint32> glyphs = face.glyphIndexesForString(QString(*first));
    // Glyph 0 means the face lacks the character. The widths are compared exactly, because any
    // difference would shift the glyphs away from where Qt puts them.
    if (glyphs.size() == 1 && glyphs.first() != 0) {
        m_face = face;
        if (advance(glyphs.first()) != line.naturalTextWidth())
            m_face = QRawFont();
    }
}

qreal HanCaptions::advance(quint32 glyph) const
{
    // Glyphs past the last metric share its width. At 16 pixels and 1000 units per em m_scale is
    // 67109; a glyph of 1000 units gives linear 1048578, cut to 1024 sixty-fourths, which is 16
    // pixels.
    const qsizetype at = 4 * std::min<qsizetype>(glyph, m_metrics - 1);
    const quint16 units = qFromBigEndian<quint16>(m_widths.constData() + at);
    // As the engine works it out: 16.16 pixels, cut to 26.6.
    const qint64 linear = (units * m_scale + 32) / 64;
    return qreal(linear >> 10) / 64.0;
}

bool HanCaptions::sets(const QFont& font, const QString& text) const
{
    if (!isValid() || text.isEmpty() || font != m_font)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [this](QChar c) {
        // A character the font's own face holds would be set from that face by Qt, so it is
        // refused here.
        return c == u'\n'
               || (hanCharacter(c) && m_face.supportsCharacter(c) && !(m_own.isValid() && m_own.supportsCharacter(c)));
    });
}

qreal HanCaptions::width(QStringView line) const
{
    qreal sum = 0;
    for (const quint32 glyph : m_face.glyphIndexesForString(line.toString()))
        sum += advance(glyph);
    return sum;
}

void HanCaptions::drawCentred(QPainter& painter, const QRectF& rect, const QString& text) const
{
    // Laid out as the painter lays out centred text: lines on whole pixels,
    // none after the one that fills the rectangle, the block on a whole pixel.
    const QStringList lines = text.split(u'\n');
    const qreal lineHeight = std::ceil(m_ascent + m_descent);
    QList<qreal> tops;
    // Starting at minus the leading cancels the leading added before the first line, whose top
    // becomes 0. With a line height of 18 and a leading of 1.5 the second top is 19.5 rounded up,
    // 20, and the block is 38 high.
    qreal height = -m_leading;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        height = std::ceil(height + m_leading);
        tops.append(height);
        height += lineHeight;
        if (height >= rect.height())
            break;
    }
    const qreal yoff = std::ceil((rect.height() - height) / 2);
    QList<QGlyphRun> runs;
    QList<qreal> widths;
    qreal widest = 0;
    for (qsizetype i = 0; i < tops.size(); ++i) {
        const QList<quint32> glyphs = m_face.glyphIndexesForString(lines[i]);
        QList<QPointF> places;
        places.reserve(glyphs.size());
        qreal x = 0;
        for (const quint32 glyph : glyphs) {
            places.append(QPointF(x, 0));
            x += advance(glyph);
        }
        QGlyphRun run;
        run.setRawFont(m_face);
        run.setGlyphIndexes(glyphs);
        run.setPositions(places);
        runs.append(run);
        widths.append(x);
        widest = std::max(widest, x);
    }
    painter.save();
    // Clipping is set only when the block sticks out of the rectangle, and it narrows a clip the
    // painter already has.
    if (!rect.contains(QRectF(rect.x() + (rect.width() - widest) / 2, rect.y() + yoff, widest, height)))
        painter.setClipRect(rect, Qt::IntersectClip);
    // A glyph run is placed by its baseline, hence the ascent on top of the line's top.
    for (qsizetype i = 0; i < runs.size(); ++i)
        painter.drawGlyphRun(QPointF(rect.x() + (rect.width() - widths[i]) / 2, rect.y() + yoff + tops[i] + m_ascent), runs[i]);
    painter.restore();
}

} // namespace vn::shell
