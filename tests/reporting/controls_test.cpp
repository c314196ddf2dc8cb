// The script button and the touch-screen tiles.
#include "reportfixture.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include "framework/formenv.h"
#include "framework/stdforms.h"
#include "reporting/touchtiles.h"
#include "reporting/udfbtn.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

using namespace vn;
using namespace vn::reporting;

namespace {

struct ScriptButton : ::testing::Test {
    test::ReportHome home;
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    framework::FormEnv env{home.g, *temp.store, home.desktop};
    framework::StdForms form{env, QStringLiteral("udftest")};
    test::MessageScript messages;

    void script(const QString& file, const QString& text)
    {
        QFile f(home.path(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST_F(ScriptButton, ClickRunsTheScriptNamedAfterTheButton)
{
    UdfBtn b(form, QStringLiteral("savebtn"));
    EXPECT_EQ(b.text(), QStringLiteral("Command1"));
    EXPECT_EQ(b.scriptName(), QStringLiteral("savebtn_click"));
    // Found by its name whatever the letter case, in the scripts folder.
    script(QStringLiteral("scripts/SaveBtn_Click.js"),
           QStringLiteral("ooKey.caption = 'clicked'; ooKey.control('savebtn').caption = '已存';"));
    b.click();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("clicked"));
    EXPECT_EQ(b.text(), QStringLiteral("已存"));
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ScriptButton, MissingOrFailingScriptsAreReported)
{
    UdfBtn b(form, QStringLiteral("Udfbtn1"));
    // A script of that name outside the scripts folder is not looked for.
    script(QStringLiteral("Udfbtn1_click.js"), QStringLiteral("ooKey.caption = 'wrong folder';"));
    b.click();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("W程式檔Udfbtn1_click未建立,請先建立!")});
    EXPECT_NE(form.windowTitle(), QStringLiteral("wrong folder"));
    // The sandbox has nothing of the file system or processes.
    messages.clear();
    script(QStringLiteral("scripts/udfbtn1_click.js"), QStringLiteral("\nvar f = readFile('/etc/passwd');"));
    EXPECT_FALSE(b.run().isOk());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(u'W'));
    EXPECT_TRUE(messages.shown()[0].contains(QStringLiteral("(2)"))) << messages.shown()[0].toStdString();
}

namespace {

struct Rows : TouchMenuSource {
    QList<TouchMenuRow> all;
    QList<TouchMenuRow> rows(const QString&) const override { return all; }
};

void clickOn(QWidget* w)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

TEST(TouchTiles, OptionTileFillsThePanelWithItsGroupInLineOrder)
{
    test::ReportHome home;
    Rows source;
    source.all = {{QStringLiteral("A1"), 3, QStringLiteral("o3"), QStringLiteral("去冰"), Qt::red, Qt::white},
                  {QStringLiteral("A1"), 1, QStringLiteral("o1"), QStringLiteral("少糖"), Qt::blue, Qt::yellow},
                  {QStringLiteral("B2"), 2, QStringLiteral("x2"), QStringLiteral("別組"), Qt::green, Qt::black},
                  {QStringLiteral("A1"), 2, QStringLiteral("o2"), QStringLiteral("加辣"), Qt::gray, Qt::black}};
    TouchOptionPanel panel;
    panel.chosen = {QStringLiteral("o2")};
    GMenuBtnO tile(home.g, source, panel, QStringLiteral("甜度冰塊選擇很長的名稱"), QStringLiteral("A1"));
    EXPECT_TRUE(tile.label()->wordWrap());
    EXPECT_EQ(tile.label()->text(), QStringLiteral("甜度冰塊選擇很長的名稱"));

    EXPECT_FALSE(tile.pressed());
    clickOn(tile.label());
    EXPECT_TRUE(tile.pressed());
    EXPECT_TRUE(panel.buttons().isEmpty());

    struct Case { const char* mark; bool own; };
    for (auto c : {Case{"0", false}, Case{"1", true}}) {
        home.g.setmark(QStringLiteral("6"), 55, QString::fromLatin1(c.mark));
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
