// The touch-screen tiles: the option tile fills its panel with its group,
// the set-meal tile hands its shape's click on.
#include "core/globals.h"
#include "touch/tiles/touchtiles.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vn;
using namespace vn::touch;

namespace {

// Hands back the whole list whatever code it is asked for, so leaving out other groups and sorting
// by line number has to happen in the tile under test.
struct Rows : TouchMenuSource {
    QList<TouchMenuRow> all;
    QList<TouchMenuRow> rows(const QString&) const override { return all; }
};

// Sends a left-button release with no press before it, so the tiles must act on the release.
// sendEvent returns after the widget has handled the event, so results can be checked on the next
// line.
void clickOn(QWidget* w)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(TouchTiles, OptionTileFillsThePanelWithItsGroupInLineOrder)
{
    core::Globals g;
    Rows source;
    source.all = {{QStringLiteral("A1"), 3, QStringLiteral("o3"), QStringLiteral("去冰"), Qt::red, Qt::white},
                  {QStringLiteral("A1"), 1, QStringLiteral("o1"), QStringLiteral("少糖"), Qt::blue, Qt::yellow},
                  {QStringLiteral("B2"), 2, QStringLiteral("x2"), QStringLiteral("別組"), Qt::green, Qt::black},
                  {QStringLiteral("A1"), 2, QStringLiteral("o2"), QStringLiteral("加辣"), Qt::gray, Qt::black}};
    TouchOptionPanel panel;
    panel.chosen = {QStringLiteral("o2")};
    GMenuBtnO tile(g, source, panel, QStringLiteral("甜度冰塊選擇很長的名稱"), QStringLiteral("A1"));
    EXPECT_TRUE(tile.label()->wordWrap());
    EXPECT_EQ(tile.label()->text(), QStringLiteral("甜度冰塊選擇很長的名稱"));

    EXPECT_FALSE(tile.pressed());
    // A click on the label presses the tile but leaves the panel empty. Filling it takes a click
    // on the shape.
    clickOn(tile.label());
    EXPECT_TRUE(tile.pressed());
    EXPECT_TRUE(panel.buttons().isEmpty());

    struct Case { const char* mark; bool own; };
    // The second pass clicks the same tile again, so three names there also show that the panel is
    // refilled, not added to. Mark 1 brings in the row's own colours.
    for (auto c : {Case{"0", false}, Case{"1", true}}) {
        g.setmark(QStringLiteral("6"), 55, QString::fromLatin1(c.mark));
        clickOn(tile.shape());
        QStringList names;
        for (QToolButton* b : panel.buttons())
            names.append(b->text());
        EXPECT_EQ(names, (QStringList{QStringLiteral("少糖"), QStringLiteral("加辣"), QStringLiteral("去冰")})) << c.mark;
        ASSERT_EQ(panel.buttons().size(), 3);
        EXPECT_EQ((QList<bool>{panel.buttons()[0]->isChecked(), panel.buttons()[1]->isChecked(),
                               panel.buttons()[2]->isChecked()}),
                  (QList<bool>{false, true, false}));
        const QPalette p = panel.buttons()[0]->palette();
        EXPECT_EQ(p.color(QPalette::Button) == QColor(Qt::blue), c.own) << c.mark;
        EXPECT_EQ(p.color(QPalette::ButtonText) == QColor(Qt::yellow), c.own) << c.mark;
    }
}

TEST(TouchTiles, SetMealTileHandsItsShapeClickOn)
{
    GMenuBtnP tile(QStringLiteral("套餐A"), QStringLiteral("S01"));
    QStringList clicked;
    QObject::connect(&tile, &GMenuBtnP::shapeClicked, [&](const QString& g) { clicked.append(g); });
    clickOn(tile.label());
    EXPECT_TRUE(tile.pressed());
    EXPECT_TRUE(clicked.isEmpty());
    clickOn(tile.shape());
    EXPECT_EQ(clicked, QStringList{QStringLiteral("S01")});
}
