/*
 * Turns finger sizes in millimetres into pixels of the screen in use, applies them to a widget
 * tree, and gives lists and buttons their touch behaviour. fingerFriendly() takes its sizes from
 * fingerPixels() and reaches the widgets that exist when it runs, so it belongs after a window is
 * built. HoldButton tells a tap from a hold with a one-shot timer and a flag that press, timeout
 * and release share.
 */
#include "touch/fingerrules.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QScroller>
#include <QWindow>
#include <cmath>

namespace vn::touch {

int fingerPixels(double mm, const QWidget* w)
{
    const QScreen* screen = w ? w->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->physicalDotsPerInch() : 96.0;
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    // Rounded up so a control does not fall short of the size: 12 mm at 96 dpi and ratio 1 is
    // 45.35, hence 46 pixels.
    return int(std::ceil(mm * (dpi > 0 ? dpi : 96.0) / 25.4 / (ratio > 0 ? ratio : 1.0)));
}

void fingerFriendly(QWidget* root)
{
    const int side = fingerPixels(kFingerMm, root);
    const int gap = fingerPixels(kFingerGapMm, root);
    QList<QWidget*> all = root->findChildren<QWidget*>();
    // findChildren() leaves out the root itself.
    all.prepend(root);
    for (QWidget* w : all) {
        w->setContextMenuPolicy(Qt::NoContextMenu);
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w))
            w->setMinimumSize(w->minimumWidth() < side ? side : w->minimumWidth(),
                              w->minimumHeight() < side ? side : w->minimumHeight());
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            view->setMinimumSize(std::max(view->minimumWidth(), side), std::max(view->minimumHeight(), side));
            view->viewport()->setContextMenuPolicy(Qt::NoContextMenu);
        }
        if (QLayout* l = w->layout())
            if (l->spacing() < gap)
                l->setSpacing(gap);
    }
}

void dragScroll(QAbstractItemView* area)
{
    area->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(area->viewport(), QScroller::LeftMouseButtonGesture);
}

HoldButton::HoldButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kHoldMsecs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Set before held() goes out, so a release handled while a slot runs already finds it.
        m_fired = true;
        setDown(false);
        Q_EMIT held();
    });
}

void HoldButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();             // no right-click commands on a touch screen
        return;
    }
    m_fired = false;
    m_timer.start();
    QPushButton::mousePressEvent(e);
}

void HoldButton::mouseReleaseEvent(QMouseEvent* e)
{
    // Stopped first, so a release at 400 ms can no longer turn into a hold.
    m_timer.stop();
    if (m_fired) {
        // The held command has run: the release must not click as well.
        m_fired = false;
        setDown(false);
        e->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(e);
}

} // namespace vn::touch
