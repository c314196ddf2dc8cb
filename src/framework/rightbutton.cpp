/*
 * Builds a bar of buttons from a table and lets each button enforce its own right. The right is
 * tested when the button is about to take the focus, and a denial sets a flag that setOn respects
 * from then on, so later enabling cannot bring the button back.
 */
#include "framework/rightbutton.h"

#include "framework/stdforms.h"

#include <QHBoxLayout>

namespace vn::framework {

QList<RightButton*> makeButtons(QWidget* bar, const QList<ButtonSpec>& defs, bool english, const QString& picturesDir)
{
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 2, 2, 2);
    QList<RightButton*> out;
    for (const ButtonSpec& t : defs) {
        auto* b = new RightButton(QLatin1String(t.name), t.rightPos, bar);
        b->setCaption(QString::fromUtf8(english ? t.english : t.caption), t.hotKey ? QChar(QLatin1Char(t.hotKey)) : QChar());
        const char* tip = english ? t.englishTip : t.tip;
        if (tip && *tip)
            b->setToolTip(QString::fromUtf8(tip));
        if (t.picture && *t.picture)
            b->setIcon(QIcon(picturesDir + u'/' + QLatin1String(t.picture)));
        b->setEnabled(t.startOn);
        layout->addWidget(b);
        out.append(b);
    }
    return out;
}

RightButton::RightButton(const QString& name, int rightPos, QWidget* parent) : QPushButton(parent), m_rightPos(rightPos)
{
    setObjectName(name);
}

bool RightButton::checkRight()
{
    if (m_forbidden)
        return false;
    // Buttons without a position, and below those outside any StdForms, count as allowed.
    if (m_rightPos <= 0)
        return true;
    StdForms* form = StdForms::of(this);
    if (!form || form->hasRight(m_rightPos))
        return true;
    forbid();
    return false;
}

void RightButton::forbid()
{
    m_forbidden = true;
    setEnabled(false);
    setVisible(false);
}

void RightButton::setOn(bool on)
{
    // A forbidden button stays disabled even for setOn(true).
    setEnabled(on && !m_forbidden);
}

void RightButton::setCaption(const QString& caption, QChar hotKey)
{
    // Qt's mnemonic: "&" before the letter; the letter is shown after the
    // caption when the caption itself does not hold it (Chinese captions).
    const int at = caption.indexOf(hotKey, 0, Qt::CaseInsensitive);
    // "Exit" with X becomes "E&xit", keeping the caption's own case; a caption without the letter
    // gets "(&X)" appended.
    if (hotKey.isNull())
        setText(caption);
    else if (at >= 0)
        setText(caption.left(at) + u'&' + caption.mid(at));
    else
        setText(caption + QStringLiteral("(&") + hotKey + u')');
}

void RightButton::focusInEvent(QFocusEvent* e)
{
    // A denied button has just been hidden and disabled, so the base class must not handle the
    // focus.
    if (!checkRight())
        return;
    QPushButton::focusInEvent(e);
}

} // namespace vn::framework
