#pragma once
// The finger rules as a test sees them on a shown window: every button,
// field and list at least the finger size and the finger gap from the
// next, and no context menu anywhere.

#include "touch/fingerrules.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace vn::touch::testing {

inline bool insideList(const QWidget* w, const QWidget* top)
{
    for (const QObject* p = w->parent(); p && p != top; p = p->parent())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The controls a finger works, as shown: buttons, fields and lists.
inline QList<QWidget*> fingerControls(QWidget& top)
{
    QList<QWidget*> out;
    for (QWidget* w : top.findChildren<QWidget*>())
        if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w))
            && w->isVisibleTo(&top) && !insideList(w, &top))
            out.append(w);
    return out;
}

// Every breach of the finger rules in `top`, in words.
inline QStringList fingerFaults(QWidget& top)
{
    QStringList faults;
    const int side = fingerPixels(kFingerMm, &top);
    const int gap = fingerPixels(kFingerGapMm, &top);
    const QList<QWidget*> controls = fingerControls(top);
    QList<QRect> rects;
    for (QWidget* w : controls) {
        rects.append(QRect(w->mapTo(&top, QPoint(0, 0)), w->size()));
        if (w->width() < side || w->height() < side)
            faults << QStringLiteral("%1 %2x%3").arg(w->objectName()).arg(w->width()).arg(w->height());
    }
    for (int i = 0; i < rects.size(); ++i)
        for (int j = i + 1; j < rects.size(); ++j)
            if (rects[i].adjusted(-gap + 1, -gap + 1, gap - 1, gap - 1).intersects(rects[j]))
                faults << QStringLiteral("%1 near %2").arg(controls[i]->objectName(), controls[j]->objectName());
    QList<QWidget*> all = top.findChildren<QWidget*>();
    all.prepend(&top);
    for (QWidget* w : all)
        if (w->contextMenuPolicy() != Qt::NoContextMenu && !insideList(w, &top))
            faults << QStringLiteral("context menu: %1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    return faults;
}

// Lays a window out and shows it, as its user would see it.
inline void lay(QWidget& w)
{
    w.adjustSize();
    w.show();
    QApplication::processEvents();
}

// The shown push buttons under `top` smaller than a finger, by name and size.
inline QStringList smallButtons(QWidget& top)
{
    QStringList out;
    const int side = fingerPixels(kFingerMm, &top);
    for (QPushButton* b : top.findChildren<QPushButton*>())
        if (b->isVisibleTo(&top) && (b->width() < side || b->height() < side))
            out << QStringLiteral("%1 %2x%3").arg(b->objectName()).arg(b->width()).arg(b->height());
    return out;
}

} // namespace vn::touch::testing
