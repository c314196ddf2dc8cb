#pragma once
// What every document window on the shared layout must show a user at
// 1366×768: it opens within the screen and can be made that small without
// clipping (its content scrolls), its lines stand inside the scrolling body
// with room for a few rows, and its helper buttons keep their natural size.

#include "framework/documentlayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QScrollArea>
#include <gtest/gtest.h>

namespace vn::test {

inline void expectOnDocumentLayout(QWidget& form, QWidget* lines, const QList<QPushButton*>& helpers)
{
    const framework::DocumentLayout* regions = framework::DocumentLayout::of(form);
    ASSERT_NE(regions, nullptr);
    ASSERT_NE(lines, nullptr);
    const QSize screen(1366, 768);
    const QSize fitted = framework::fittedSize(form.sizeHint(), screen);
    EXPECT_LE(fitted.width(), screen.width());
    EXPECT_LE(fitted.height(), screen.height());
    EXPECT_LE(form.minimumSizeHint().width(), screen.width());
    EXPECT_LE(form.minimumSizeHint().height(), screen.height());
    EXPECT_TRUE(regions->scrollArea()->isAncestorOf(lines));
    form.resize(screen);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_GE(lines->height(), 180);
    for (QPushButton* b : helpers) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(regions->body()->isAncestorOf(b)) << b->objectName().toStdString();
        if (b->isVisible()) {
            EXPECT_LE(b->width(), b->sizeHint().width() + 1) << b->objectName().toStdString();
        }
    }
    // VN_SCREENSHOTS names a folder to look at the window as it stands.
    if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
        form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(form.objectName() + QStringLiteral(".png")));
    form.hide();
}

} // namespace vn::test
