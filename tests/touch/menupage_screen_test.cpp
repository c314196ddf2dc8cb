// The touch sales screen in its menu-page layout, worked only by touches:
// a menu chosen and its goods paged, an item ordered with flavours on the
// flavour window, a set meal ordered, a taste toggled on its line, the menu
// and taste rows paged; every control finger-sized.

#include "fingercheck.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "support/screenfixture.h"
#include "touch/fingerrules.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/touchwindows.h"
#include "touch/sales/tssales.h"
#include "touch/tiles/buttonrowview.h"
#include "touch/tiles/menupagelayout.h"
#include "touch/touchscreens.h"
#include "touchfixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::smallButtons;
using vn::touch::testing::D;

namespace {

// The ASSERT macros return from this helper only, so a missing or hidden control records a failure
// and the calling test goes on without the click. The click is delivered before tap returns, which
// lets callers check the result on the next line.
void tap(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
}

// Fixture for a real sales screen over a built database; SetUp writes settings and goods before a
// test opens the screen.
class MenuPageScreen : public test::BuiltWith<schema::buildAll>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp does not end this body, so the return keeps
        // the inserts away from a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g.settsmark(QStringLiteral("j"), 271, QStringLiteral("2"));   // the menu-page layout
        g.settsmark(QStringLiteral("5"), 373, QStringLiteral("1"));   // flavour sets asked
        makeEnv(store());
        registerScreens(registry);
        // devices() is a static factory that outlives the test. The recording set must be in place
        // before a screen is opened, so that no serial port is used.
        TsSales::devices() = [] { return TouchDevices::recording(); };
        // Nine menus are more than one page of the menu row. tindex equals the number, so M1
        // stands on the first button and M2 on the second.
        for (int m = 1; m <= 9; ++m)
            run(QStringLiteral("INSERT INTO oi.tsmenu (tsmno, tsmname, showmk, tindex) VALUES ('M%1', '%2', 1, %1)")
                    .arg(m)
                    .arg(m == 1 ? QStringLiteral("主餐") : m == 2 ? QStringLiteral("套餐") : QStringLiteral("目錄%1").arg(m)));
        // Item i costs 100 + i, which makes a price identify its item. Item 1 alone gets goodtype
        // 1, the type that asks for flavours.
        for (int i = 1; i <= 25; ++i)
            run(QStringLiteral("INSERT INTO oi.tsmenui (tsmno, pkno, goodname, saleprice, tiindex, goodtype) "
                               "VALUES ('M1', %1, '%2', %3, %1, %4)")
                    .arg(i)
                    .arg(i == 1 ? QStringLiteral("擔擔麵") : QStringLiteral("麵點%1").arg(i))
                    .arg(100 + i)
                    .arg(i == 1 ? 1 : 0));
        // goodtype 2 makes this a set meal. The two component rows below become lines of their
        // own, but their 40 and 30 are not added to the 250.
        run("INSERT INTO oi.tsmenui (tsmno, pkno, goodname, saleprice, goodtype) VALUES ('M2', 1, 'A餐', 250, 2)");
        run("INSERT INTO oi.tsmenuc (tsmno, pkno, goodname, saleprice) VALUES ('M2', 1, '湯', 40), ('M2', 1, '紅茶', 30)");
        run("INSERT INTO oi.tsfset (tsmno, pkno, fsetno) VALUES ('M1', 1, 'HOT')");
        // At most 2 and at least 1 of the four HOT flavours, priced 5, 10, 15 and 20 by the loop
        // below.
        run("INSERT INTO oi.flavor (fsetno, maxqty, minqty) VALUES ('HOT', 2, 1)");
        for (int i = 1; i <= 4; ++i)
            run(QStringLiteral("INSERT INTO oi.taste (tasteno, taname, taprice, fsetno) VALUES ('H%1', '辣度%1', %2, 'HOT')")
                    .arg(i)
                    .arg(i * 5));
        // These tastes belong to no flavour set. The padded codes T01 to T16 sort as text in
        // number order, and every third one costs 10.
        for (int i = 1; i <= 16; ++i)
            run(QStringLiteral("INSERT INTO oi.taste (tasteno, taname, taprice) VALUES ('T%1', '口味%2', %3)")
                    .arg(i, 2, 10, QChar(u'0'))
                    .arg(i)
                    .arg(i % 3 == 0 ? 10 : 0));
    }
    // Puts the serial-port factory back even when SetUp returned early; otherwise the recording
    // one would stay for later tests in the same process.
    void TearDown() override
    {
        TsSales::devices() = [] { return TouchDevices::onSerialPorts(); };
        BuiltWith::TearDown();
    }
    void run(const QString& sql)
    {
        auto s = store().run(sql);
        ASSERT_TRUE(s) << s.message().toStdString() << " in " << sql.toStdString();
    }
    // The caller owns the screen and must check for null. Events are processed after show so that
    // the controls are laid out and visible before tap looks at them.
    std::unique_ptr<TsSales> openSales()
    {
        auto s = open<TsSales>(QStringLiteral("tssales"), {51, 2});
        EXPECT_TRUE(started);
        if (s) {
            s->resize(1366, 768);
            s->show();
            QApplication::processEvents();
        }
        return s;
    }
};

// One order grows through the whole test, so each step depends on the lines, current menu and
// pages left by the step before.
TEST_P(MenuPageScreen, AnOrderTakenOnMenuPagesByTouchesOnly)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    auto* layout = s->findChild<MenuPageLayout*>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(s->findChild<QPushButton*>(QStringLiteral("pagenext"))->isVisible());   // the tiles are away
    ButtonRowView* menus = layout->view(ButtonRole::MenuPages);
    ButtonRowView* goods = layout->view(ButtonRole::MenuGoods);
    ButtonRowView* tastes = layout->view(ButtonRole::LineTastes);
    EXPECT_EQ(menus->objectName(), "kindctn");
    EXPECT_EQ(goods->objectName(), "goodctn");
    EXPECT_EQ(tastes->objectName(), "menuctn");
    TouchHost& host = s->desk().host();
    QStringList told;
    // Stands in for running a dialog modally, which would wait for a user. Message texts are kept
    // and the dialog is accepted at once.
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.done(QDialog::Accepted);
    };
    QStringList small = smallButtons(*s);
    EXPECT_TRUE(small.isEmpty()) << small.join(u';').toStdString();
    shoot(*s, QStringLiteral("tssales_menupages"));

    // The first menu's goods show at once; its second page and back.
    EXPECT_TRUE(goods->findChild<QPushButton*>(QStringLiteral("gbtn1"))->text().contains(QStringLiteral("擔擔麵")));
    EXPECT_TRUE(goods->findChild<QPushButton*>(QStringLiteral("gbtn1"))->text().contains(QStringLiteral("NT$101")));
    // With 25 goods the first page holds 19, so the second starts at item 20 and has the remaining
    // 6.
    tap(goods->nextButton());
    EXPECT_EQ(host.board.row(ButtonRole::MenuGoods).page, 2);
    EXPECT_TRUE(goods->findChild<QPushButton*>(QStringLiteral("gbtn1"))->text().contains(QStringLiteral("麵點20")));
    tap(goods->backButton());
    EXPECT_EQ(host.board.row(ButtonRole::MenuGoods).page, 1);

    // The flavour item: two flavours chosen, a third refused by the set's limit.
    layout->windows().run = [&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "flavorform");
        d.resize(1000, 640);
        // The hook replaces the modal run, so the form has to be shown here or tap would reject
        // its buttons as not visible.
        d.show();
        QApplication::processEvents();
        auto* flavours = d.findChild<ButtonRowView*>(QStringLiteral("flavorctn"));
        ASSERT_NE(flavours, nullptr);
        tap(flavours->findChild<QPushButton*>(QStringLiteral("gflavbtn1")));
        tap(flavours->findChild<QPushButton*>(QStringLiteral("gflavbtn3")));
        // The refused third flavour sends its message through the screen's own hook, so it lands
        // in told while this window stays open.
        tap(flavours->findChild<QPushButton*>(QStringLiteral("gflavbtn2")));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("stextbox2"))->text(), QStringLiteral("辣度1,辣度3"));
        const QStringList f = smallButtons(d);
        EXPECT_TRUE(f.isEmpty()) << f.join(u';').toStdString();
        if (const QByteArray dir = qgetenv("VN_SCREEN_SHOTS"); !dir.isEmpty())
            d.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/flavorform.png"));
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    };
    // Returns only after the flavour script above has pressed ok, so the finished line can be
    // checked right away.
    tap(goods->findChild<QPushButton*>(QStringLiteral("gbtn1")));
    ASSERT_EQ(host.order.lines.size(), 1);
    EXPECT_EQ(host.order.lines[0].rem, QStringLiteral("辣度1,辣度3"));
    EXPECT_EQ(host.order.lines[0].saleprice, D("121"));      // 101 + 5 + 15
    ASSERT_EQ(told.size(), 1);
    // The count in the message is the two flavours already chosen, without the refused third.
    EXPECT_TRUE(told[0].contains(QStringLiteral("本調味組合最多複選2項,目前已選擇2項")));
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("stextbox1"))->text(), QStringLiteral("擔擔麵"));

    // A finger coming down on a menu page only shows it pressed; the menu
    // switches when it lifts.
    const QString menuBefore = host.board.ptsmenuno;
    QPushButton* second = menus->findChild<QPushButton*>(QStringLiteral("kbtn2"));
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_TRUE(host.board.row(ButtonRole::MenuPages).at(2).sunken);
    EXPECT_EQ(host.board.ptsmenuno, menuBefore);
    EXPECT_TRUE(second->styleSheet().contains(QStringLiteral("inset")));
    QTest::mouseRelease(second, Qt::LeftButton);
    EXPECT_NE(host.board.ptsmenuno, menuBefore);

    // The set meal on the second menu, then a taste on its tea.
    tap(menus->findChild<QPushButton*>(QStringLiteral("kbtn2")));
    tap(goods->findChild<QPushButton*>(QStringLiteral("gbtn1")));
    // The first item, the set meal and its two components: 1 + 1 + 2 lines, with the last
    // component current.
    ASSERT_EQ(host.order.lines.size(), 4);
    EXPECT_EQ(host.order.currentLine()->goodname2, QStringLiteral("-紅茶"));
    tap(tastes->findChild<QPushButton*>(QStringLiteral("mbtn7")));   // 口味3, +10 (after the four flavours)
    EXPECT_EQ(host.order.lines[3].rem, QStringLiteral("口味3"));
    // The taste's name stays on the tea line while its price goes to the meal line, 250 + 10. The
    // toggle then makes the meal line current.
    EXPECT_EQ(host.order.lines[1].saleprice, D("260"));
    EXPECT_EQ(host.order.currentLine()->pkno, host.order.lines[1].pkno);
    // 121 for the noodles plus 260 for the meal; the component lines add nothing.
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("getkey6"))->text(), "381");
    EXPECT_TRUE(tastes->findChild<QPushButton*>(QStringLiteral("mbtn7"))->text().contains(QStringLiteral("口味3")));

    // The taste row and the menu row page too.
    tap(tastes->nextButton());
    EXPECT_EQ(host.board.row(ButtonRole::LineTastes).page, 2);
    EXPECT_TRUE(tastes->findChild<QPushButton*>(QStringLiteral("mbtn1"))->text().contains(QStringLiteral("口味10")));
    // Seven menus fill the first page, which leaves the eighth and ninth for this one.
    tap(menus->nextButton());
    EXPECT_EQ(host.board.row(ButtonRole::MenuPages).page, 2);
    EXPECT_TRUE(menus->findChild<QPushButton*>(QStringLiteral("kbtn1"))->text().contains(QStringLiteral("目錄8")));
    shoot(*s, QStringLiteral("tssales_menupages_order"));

    // The screen's own delete takes the set meal with its lines; the totals follow.
    tap(s->findChild<QPushButton*>(QStringLiteral("dele")));
    ASSERT_EQ(host.order.lines.size(), 1);
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("stextbox5"))->text(), "1");
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("getkey6"))->text(), "121");
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("stextbox1"))->text(), QStringLiteral("擔擔麵"));
}

// Calls the two windows directly and scripts the dialogs they open, so their return values are
// tested apart from any order.
TEST_P(MenuPageScreen, TheQuantityAndFlavourWindowsAnswerWhatTheTouchTakesBack)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    auto* layout = s->findChild<MenuPageLayout*>();
    ASSERT_NE(layout, nullptr);
    MenuPageWindows& w = layout->windows();
    QStringList told;
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.done(QDialog::Accepted);
    };
    // Typed, cancelled (the starting quantity, 1 for 0), and a wrong entry told and asked again.
    QStringList typed{"3", "", "x", "0"};
    w.run = [&](QDialog& d) {
        auto* qty = d.findChild<QLineEdit*>(QStringLiteral("qty"));
        ASSERT_NE(qty, nullptr);
        const QString t = typed.takeFirst();
        if (t.isEmpty()) {
            d.done(QDialog::Rejected);
            return;
        }
        qty->setText(t);
        d.done(QDialog::Accepted);
    };
    EXPECT_EQ(w.qtyadd(D("1")), D("3"));
    EXPECT_EQ(w.qtyadd(D("0")), D("1"));
    EXPECT_EQ(w.qtyadd(D("1")), D("0"));
    EXPECT_EQ(told.size(), 1);
    // The flavour window: its sets in turn, cancelled answers nothing.
    run("INSERT INTO oi.tsfset (tsmno, pkno, fsetno) VALUES ('M1', 1, 'MILD')");
    run("INSERT INTO oi.taste (tasteno, taname, taprice, fsetno) VALUES ('K1', '不辣', 0, 'MILD')");
    bool confirm = false;
    w.run = [&](QDialog& d) {
        // The cast is unchecked, so this hook may only be in place while flavorform runs; qtyadd
        // opens a different dialog.
        auto& form = static_cast<FlavourForm&>(d);
        ASSERT_EQ(form.sets(), (QStringList{"HOT", "MILD"}));
        form.touch(2);
        form.findChild<QPushButton*>(QStringLiteral("nextset"))->click();
        // setShown counts from 0, so 1 is the second set, MILD, with its single taste.
        EXPECT_EQ(form.setShown(), 1);
        EXPECT_EQ(form.state().buttons.shownCount(), 1);
        form.touch(1);
        // The choice made in HOT is kept when the form moves on to MILD.
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("stextbox2"))->text(), QStringLiteral("辣度2,不辣"));
        d.done(confirm ? QDialog::Accepted : QDialog::Rejected);
    };
    FlavourRequest r{menuKey("M1"), 1, QStringLiteral("擔擔麵"), {}, {}};
    FlavourAnswer a = w.flavorform(r);
    EXPECT_FALSE(a.confirmed);
    EXPECT_TRUE(a.omemo.isEmpty());
    confirm = true;
    // The same touches run again and must start from no choices. Had the cancelled run left any
    // behind, touching them would switch them off.
    a = w.flavorform(r);
    EXPECT_TRUE(a.confirmed);
    // Codes follow the order of touch across both sets, and the price is their sum, 10 + 0.
    EXPECT_EQ(a.omemo, tasteCodeEntry("H2") + tasteCodeEntry("K1"));
    EXPECT_EQ(a.rem, QStringLiteral("辣度2,不辣"));
    EXPECT_EQ(a.addprice, D("10"));
}

// TEST_P bodies run only through an instantiation; this one supplies the engines as parameters.
VN_INSTANTIATE_ENGINES(MenuPageScreen);

} // namespace
