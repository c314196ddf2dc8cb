// The touch sales screen in the kinds layout, worked only by touches: every
// row paged, a menu item ordered through the goods hook with a size, tastes
// and package items chosen in the option windows and a quantity typed on
// the keypad; the keypad's cancel; every control finger-sized.
#include "fingercheck.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "support/screenfixture.h"
#include "touch/fingerrules.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchkeypad.h"
#include "touch/sales/touchwindows.h"
#include "touch/sales/tssales.h"
#include "touch/tiles/buttonrowview.h"
#include "touch/tiles/kindslayout.h"
#include "touch/tiles/optionwindows.h"
#include "touch/tiles/touchtiles.h"
#include "touch/touchmarks.h"
#include "touch/touchscreens.h"
#include "touch/touchsettings.h"
#include "touchfixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::smallButtons;
using vn::touch::testing::D;

namespace {

// Wraps a decimal literal so that seeded prices reach the store as decimals, without passing
// through a binary floating-point number.
QVariant dv(const char* s) { return QVariant::fromValue(D(s)); }

// Clicks the middle of a widget that must exist and be visible. The null check comes first because
// the later lines dereference w. A failed ASSERT leaves only this function: the caller goes on,
// and the failure stays recorded against the test.
void tap(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton);
}

// Renders the widget whether or not pictures are wanted, so an empty grab fails everywhere. A PNG
// is written only when VN_SCREEN_SHOTS names a directory.
void save(QWidget& w, const QString& name)
{
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray dir = qgetenv("VN_SCREEN_SHOTS"); !dir.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

// Fixture that seeds one menu deep enough to page in every row and opens the sales screen on it.
// Pages, prices and option keys expected in the tests follow from the rows added in SetUp, so a
// changed count or price there has to be carried into those expectations.
class KindsLayoutScreen : public test::BuiltWith<schema::buildAll>, protected test::ScreenParts {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        // The layout mark has to be in place before openSales creates the screen; the tests then
        // count on kindsLayout() being there.
        g.settsmark(QStringLiteral("j"), tsj_271_layout, QStringLiteral("1"));
        makeEnv(store());
        registerScreens(registry);
        // The device factory is shared by all TsSales screens, so it is replaced before one is
        // opened and TearDown has to put the serial-port factory back.
        TsSales::devices() = [] { return TouchDevices::recording(); };
        // Seven menus (two pages of five), thirteen kinds on the first (two
        // pages of eleven), twenty-one goods of its first kind (two pages of nineteen).
        for (int m = 1; m <= 7; ++m)
            add("oi.tsmenu", {{"tsmno", QStringLiteral("M%1").arg(m)}, {"tsmname", QStringLiteral("菜單%1").arg(m)}});
        for (int k = 1; k <= 13; ++k)
            add("oi.tsmmk", {{"tsmno", "M1"}, {"pkno", k}, {"line_no", k}, {"mkdname", QStringLiteral("類別%1").arg(k)}});
        for (int i = 1; i <= 21; ++i) {
            // Pads the number to two digits: G01 to G21.
            const QString code = QStringLiteral("G%1").arg(i, 2, 10, QChar(u'0'));
            // Only G01 has a master price, 95; the others have 0. With the menu price of 80 on
            // every row below, the first button has to show $95 and the second $80, which covers
            // both sources of the price.
            add("st.goods", {{"goodno", code}, {"goodname", code}, {"listprice", dv(i == 1 ? "95" : "0")}});
            add("oi.tsmmg", {{"tsmno", "M1"}, {"kpkno", 1}, {"pkno", i}, {"line_no", i}, {"goodno", code},
                             {"goodname2", QStringLiteral("牛肉麵%1").arg(i)}, {"listprice", dv("80")}});
        }
        // The small bowl costs 80 and the large 100, so the price in a choice tells which size was
        // taken.
        add("oi.tsmmgs", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"pkno", 1}, {"line_no", 1}, {"sizename", QStringLiteral("小碗")}, {"listprice", dv("80")}});
        add("oi.tsmmgs", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"pkno", 2}, {"line_no", 2}, {"sizename", QStringLiteral("大碗")}, {"listprice", dv("100")}});
        add("oi.tstst", {{"gtstno", "T1"}, {"gtstname", QStringLiteral("辣度")}});
        add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "T1"}, {"line_no", 1}});
        // Eighteen tastes overflow the option window's page of fifteen, leaving 16, 17 and 18 on
        // the second. Only taste 17 adds a price, so a surcharge of 5 shows that a choice made on
        // the second page was counted.
        for (int t = 1; t <= 18; ++t)
            add("oi.tststm", {{"gtstno", "T1"}, {"pkno", t}, {"line_no", t}, {"tstname", QStringLiteral("口味%1").arg(t)},
                              {"addprice", dv(t == 17 ? "5" : "0")}});
        add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "P1"}, {"pkname", QStringLiteral("小菜")}, {"line_no", 1}});
        add("oi.tststg", {{"gtstno", "P1"}, {"addmark", 1}});
        // The first package item has qtyflag set and opens the quantity window when touched; the
        // second has no flag and is taken once.
        add("oi.tststgi", {{"gtstno", "P1"}, {"pkno", 1}, {"line_no", 1}, {"pkgoodname", QStringLiteral("滷蛋")}, {"addprice", dv("10")}, {"qtyflag", 1}});
        add("oi.tststgi", {{"gtstno", "P1"}, {"pkno", 2}, {"line_no", 2}, {"pkgoodname", QStringLiteral("豆干")}, {"addprice", dv("15")}});
        // Two pages of taste groups (five a page) and of package items (fifteen a page).
        for (int t = 2; t <= 6; ++t) {
            // Groups T2 to T6 hold one option each. With T1 that makes six groups, so T6 stands
            // alone on the second page and its single option is easy to tell from T1's tastes.
            const QString group = QStringLiteral("T%1").arg(t);
            add("oi.tstst", {{"gtstno", group}, {"gtstname", QStringLiteral("群組%1").arg(t)}});
            add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", group}, {"line_no", t}});
            add("oi.tststm", {{"gtstno", group}, {"pkno", 1}, {"line_no", 1}, {"tstname", QStringLiteral("選項%1").arg(t)}});
        }
        // Items 3 to 17 have no added price. They only fill the row, putting item 16 first on the
        // second page.
        for (int i = 3; i <= 17; ++i)
            add("oi.tststgi", {{"gtstno", "P1"}, {"pkno", i}, {"line_no", i}, {"pkgoodname", QStringLiteral("配菜%1").arg(i)}});
    }
    // Undoes the settings shared between screens, the desk hooks and the device factory, before
    // the base releases its own parts, so that nothing set by one test reaches the next.
    void TearDown() override
    {
        SalesDesk::hooks() = {};
        TsSales::devices() = [] { return TouchDevices::onSerialPorts(); };
        BuiltWith::TearDown();
    }
    // Opens the screen at a fixed size and lets pending events run, so that its buttons are laid
    // out and visible before the first tap. The result may be null after a failed open, so each
    // caller asserts it before use.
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
    // Looks for the button inside the named row only, which keeps equal button names in other rows
    // out of the search. A missing row gives null, which tap reports as a failure.
    static QPushButton* rowButton(QWidget& w, const char* container, const QString& name)
    {
        QWidget* row = w.findChild<QWidget*>(QString::fromLatin1(container));
        return row ? row->findChild<QPushButton*>(name) : nullptr;
    }
};

} // namespace

TEST_P(KindsLayoutScreen, EveryRowPagedAndAMenuItemOrderedWithItsOptions)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    KindsLayout* kinds = s->kindsLayout();
    ASSERT_NE(kinds, nullptr);
    EXPECT_FALSE(s->findChild<QWidget*>(QStringLiteral("tilespanel"))->isVisible());
    // A reference to the live board, so the checks below see the state after each touch.
    const OrderingBoard& board = s->desk().host().board;
    EXPECT_EQ(board.ptsmenuno, QStringLiteral("M1"));   // the first menu opens
    EXPECT_TRUE(rowButton(*s, "goodctn", "gbtn1")->text().contains(QStringLiteral("$95")));   // the master's price
    EXPECT_TRUE(rowButton(*s, "goodctn", "gbtn2")->text().contains(QStringLiteral("$80")));   // else the menu's
    shoot(*s, QStringLiteral("tssales_kinds"));
    EXPECT_EQ(smallButtons(*s), QStringList());

    // Each row's pager: forward shows the second page, back the first.
    struct Paged { const char* container; ButtonRole role; const char* prefix; QString firstOfSecond; };
    // The first button of page two follows from the page size: 5 menus a page gives menu 6, 11
    // kinds gives kind 12, and 19 goods gives goods 20.
    const Paged paged[] = {{"menuctn", ButtonRole::Menus, "mbtn", QStringLiteral("菜單6")},
                           {"kindctn", ButtonRole::Kinds, "kbtn", QStringLiteral("類別12")},
                           {"goodctn", ButtonRole::Goods, "gbtn", QStringLiteral("牛肉麵20")}};
    for (const Paged& p : paged) {
        SCOPED_TRACE(p.container);
        ButtonRowView* v = kinds->view(p.role);
        ASSERT_NE(v, nullptr);
        tap(v->nextButton());
        EXPECT_EQ(board.rows.at(p.role).page, 2);
        EXPECT_TRUE(v->button(1)->text().contains(p.firstOfSecond));
        tap(v->backButton());
        EXPECT_EQ(board.rows.at(p.role).page, 1);
    }
    tap(rowButton(*s, "kindctn", "kbtn2"));            // a kind without goods: the goods row empties
    EXPECT_EQ(board.rows.at(ButtonRole::Goods).shownCount(), 0);
    // Back to the first kind, since the goods touch further down needs gbtn1 to be goods 1 again.
    tap(rowButton(*s, "kindctn", "kbtn1"));

    // The goods touch opens the option windows through the host, as the ordering touch does.
    OptionChoice sizes, package;
    // Replaces the ordering with one that only asks the two windows in turn and keeps their
    // answers, so the choices can be checked apart from any order line. The ASSERT inside leaves
    // the lambda, not the test.
    kinds->orderGoods = [&](TouchHost& host, const RowButton& b) {
        OptionRequest r;
        r.tsmno = b.ptsmenuno;
        r.kpkno = b.ptskno;
        r.gpkno = b.ptsgno;
        r.goodname = b.pgoodname;
        ASSERT_NE(host.optionWindows, nullptr);
        sizes = host.optionWindows->sizesAndTastes(r, false);
        package = host.optionWindows->packageItems(r, false);
    };
    QStringList windows;
    // Stands in for the modal run of each window: it shows the window, works it by taps and
    // returns once it is closed. It is entered again while still running, because touching the
    // first package item opens the quantity window from inside the tsbomadd2 branch. That is why
    // tqtyadd comes last in the list of windows.
    kinds->optionWindows()->run = [&](QDialog& d) {
        windows << d.objectName();
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(smallButtons(d), QStringList()) << d.objectName().toStdString();
        if (d.objectName() == u"tsbomadd1") {
            save(d, QStringLiteral("tsbomadd1"));
            tap(rowButton(d, "menuctn", "gbtns2"));             // 大碗
            tap(rowButton(d, "menuctnoi", "gbtnoi1"));          // 口味1
            auto* tastes = d.findChild<ButtonRowView*>(QStringLiteral("menuctnoi"));
            tap(tastes->nextButton());                           // the second page of tastes
            // Second button of the second page: 15 + 2 = 17.
            tap(rowButton(d, "menuctnoi", "gbtnoi2"));           // 口味17 (+5)
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("stextbox1"))->text(), QStringLiteral("大碗"));
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("stextbox2"))->text(), QStringLiteral("口味1,口味17(+5)"));
            tap(tastes->backButton());
            EXPECT_TRUE(rowButton(d, "menuctnoi", "gbtnoi1")->text().startsWith(QStringLiteral("✔")));   // still chosen
            auto* groups = d.findChild<ButtonRowView*>(QStringLiteral("menuctno"));
            tap(groups->nextButton());
            EXPECT_EQ(groups->button(1)->text(), QStringLiteral("群組6"));
            // Touching group T6 refills the taste row with that group's one option. Going back to
            // T1 afterwards shows that changing group does not drop the tastes already chosen.
            tap(groups->button(1));
            EXPECT_EQ(rowButton(d, "menuctnoi", "gbtnoi1")->text(), QStringLiteral("選項6"));
            tap(groups->backButton());
            tap(groups->button(1));                              // 辣度 again, its choices kept
            EXPECT_TRUE(rowButton(d, "menuctnoi", "gbtnoi1")->text().startsWith(QStringLiteral("✔")));
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
        } else if (d.objectName() == u"tsbomadd2") {
            save(d, QStringLiteral("tsbomadd2"));
            tap(rowButton(d, "menuctnpi", "gbtnpi1"));          // 滷蛋 asks for a quantity
            tap(rowButton(d, "menuctnpi", "gbtnpi2"));          // 豆干
            auto* items = d.findChild<ButtonRowView*>(QStringLiteral("menuctnpi"));
            tap(items->nextButton());
            EXPECT_EQ(items->button(1)->text(), QStringLiteral("配菜16"));
            tap(items->backButton());
            // The quantity typed in the nested window is back on the item by now, and it survives
            // paging away and back.
            EXPECT_TRUE(items->button(1)->text().contains(QStringLiteral("X2")));
            // The label shows each item's surcharge times its quantity: 10 × 2 = 20 and 15 × 1 =
            // 15.
            EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("stextbox1"))->text(), QStringLiteral("滷蛋(+20),豆干(+15)"));
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
        } else if (d.objectName() == u"tqtyadd") {
            save(d, QStringLiteral("tqtyadd"));
            auto* keypad = d.findChild<TouchKeypad*>();
            // Cleared first, so that the answer is exactly 2 whatever quantity the keypad started
            // with.
            tap(keypad->findChild<QPushButton*>(QStringLiteral("key_clear")));
            tap(keypad->findChild<QPushButton*>(QStringLiteral("key_2")));
            tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
        } else {
            // An unexpected window is closed rather than left waiting; its name is already in the
            // list and fails the comparison after the tap.
            d.reject();
        }
    };
    tap(rowButton(*s, "goodctn", "gbtn1"));
    EXPECT_EQ(windows, QStringList({"tsbomadd1", "tsbomadd2", "tqtyadd"}));
    EXPECT_TRUE(sizes.lRet);
    EXPECT_EQ(sizes.lcSmemo, sizeKey(2));
    EXPECT_EQ(sizes.lnSizeprice, D("100"));
    // Chosen tastes are kept as one string, each key led by a comma, here in the order they were
    // touched.
    EXPECT_EQ(sizes.lcOmemo, u',' + optionKey("T1", 1) + u',' + optionKey("T1", 17));
    EXPECT_EQ(sizes.lnOaddprice, D("5"));
    // A package key is followed by its quantity, right-aligned in five characters: four spaces and
    // a 2 for the first item, four spaces and a 1 for the second.
    EXPECT_EQ(package.lcPmemo, u',' + optionKey("P1", 1) + QStringLiteral("    2") + u',' + optionKey("P1", 2) + QStringLiteral("    1"));
    // 2 × 10 + 1 × 15 = 35, the sum over the items with their quantities.
    EXPECT_EQ(package.lnPaddprice, D("35"));
}

TEST_P(KindsLayoutScreen, KeypadCancelAnswersTheStartingQuantity)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    TouchOptionWindows* w = s->kindsLayout()->optionWindows();
    ASSERT_NE(w, nullptr);
    QStringList shown;
    // Every window is shown, checked for button size and then rejected, so each answer below is
    // that of a cancelled window.
    w->run = [&](QDialog& d) {
        shown << d.objectName();
        d.show();
        QApplication::processEvents();
        EXPECT_EQ(smallButtons(d), QStringList()) << d.objectName().toStdString();
        save(d, d.objectName());
        d.reject();
    };
    EXPECT_EQ(w->quantity(4, false), 4);
    // A start of zero is answered with 1, so even a cancelled keypad gives a usable quantity. The
    // second argument picks the hand-held window, whose name has a leading m.
    EXPECT_EQ(w->quantity(0, true), 1);
    EXPECT_EQ(shown, QStringList({"tqtyadd", "mtqtyadd"}));
    // The hand-held windows answer as the full ones; cancelled, the size-and-taste window says so.
    OptionRequest r;
    r.tsmno = QStringLiteral("M1");
    r.kpkno = r.gpkno = 1;
    // The request carries an earlier choice, item 2 taken once, in the same key-and-quantity form
    // that the window returns. Cancelling has to hand this string back unchanged.
    r.start.lcPmemo = u',' + optionKey("P1", 2) + QStringLiteral("    1");
    EXPECT_FALSE(w->sizesAndTastes(r, true).lRet);
    EXPECT_EQ(w->packageItems(r, true).lcPmemo, r.start.lcPmemo);   // cancelled: the items as they were
    // The first two names belong to the quantity windows above.
    EXPECT_EQ(shown.mid(2), QStringList({"mtsbomadd1", "mtsbomadd2"}));
}

TEST_P(KindsLayoutScreen, GroupTilesFillTheOptionRowsOfTheirGroup)
{
    // The tiles carry a group number; their shapes' clicks run the option
    // window's group touches, with the chosen marks.
    auto release = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    OptionWindow w;
    // Rows made with 4 show three options a page, which gives the page counts below.
    w.board.makeRow(ButtonRole::Tastes, 4);
    w.board.makeRow(ButtonRole::PackageItems, 4);
    // Choices made beforehand: taste 2, and package item 1 four times. Filling the rows has to
    // carry them onto the matching buttons as a selection mark and a quantity.
    w.choice.lcOmemo = u',' + optionKey("T1", 2);
    w.choice.lcPmemo = u',' + optionKey("P1", 1) + QStringLiteral("    4");
    core::Globals globals;
    // A menu source without rows: whatever appears in the taste row must have come from the store
    // through the group touch.
    struct NoRows : TouchMenuSource {
        QList<TouchMenuRow> rows(const QString&) const override { return {}; }
    } none;
    TouchOptionPanel panel;
    GMenuBtnO tastes(globals, none, panel, QStringLiteral("辣度"), QStringLiteral("T1"));
    // With groupTouch set, the tile hands over its group number and leaves the panel empty, as
    // checked below.
    tastes.groupTouch = [&](const QString& group) { tasteGroupTouch(store(), w, group); };
    GMenuBtnP package(QStringLiteral("小菜"), QStringLiteral("P1"));
    // The connection has no receiver object and lasts as long as the tile. The lambda refers to w,
    // which is declared earlier and so outlives the tile.
    QObject::connect(&package, &GMenuBtnP::shapeClicked, [&](const QString& group) { packageGroupTouch(store(), w, group); });
    release(tastes.shape());
    const ButtonRow& t = w.board.row(ButtonRole::Tastes);
    // 18 / 3 = 6 full pages.
    EXPECT_EQ(t.pageCount, 6);                     // 18 tastes, three a page
    EXPECT_EQ(t.shownCount(), 3);
    EXPECT_TRUE(t.at(2).pselect);
    EXPECT_TRUE(panel.buttons().isEmpty());        // the window's row, not the panel
    release(package.shape());
    const ButtonRow& p = w.board.row(ButtonRole::PackageItems);
    EXPECT_EQ(w.board.ptsgsno, QStringLiteral("P1"));
    // 17 items need 6 pages as well: five of three and a last one of two.
    EXPECT_EQ(p.pageCount, 6);                     // 17 items, three a page
    EXPECT_EQ(p.at(1).pqty, D("4"));
}

TEST_P(KindsLayoutScreen, AGoodsTouchOrdersTheMenuItemThroughTheDesk)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    // Goods 2 has no sizes, tastes or package: one touch orders it at once.
    tap(rowButton(*s, "goodctn", "gbtn2"));
    // A reference, so the lines added by later touches show up through it. The sizes are asserted
    // before indexing, because reading past the end of the list would stop the whole run.
    const TouchOrder& order = s->desk().host().order;
    ASSERT_EQ(order.lines.size(), 1);
    EXPECT_EQ(order.lines[0].goodname2.trimmed(), QStringLiteral("牛肉麵2"));
    EXPECT_EQ(order.lines[0].saleprice, Decimal(80));
    tap(rowButton(*s, "goodctn", "gbtn2"));
    EXPECT_EQ(order.lines.size(), 2);   // each touch orders one portion

    // A menu goods marked for the keypad hands its line to the quantity window.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE oi.tsmmg SET kbmark = 1 WHERE tsmno = 'M1' AND pkno = 3")));
    QStringList shown;
    // Answers the quantity window without the keypad: 3 is written into its input field and the
    // window accepted.
    s->kindsLayout()->optionWindows()->run = [&](QDialog& d) {
        shown << d.objectName();
        if (auto* f = d.findChild<QLineEdit*>())
            f->setText(QStringLiteral("3"));
        d.accept();
    };
    tap(rowButton(*s, "goodctn", "gbtn3"));
    EXPECT_EQ(shown, QStringList({"tqtyadd"}));
    ASSERT_EQ(order.lines.size(), 3);
    EXPECT_EQ(order.lines[2].tradeqty, Decimal(3));
    EXPECT_EQ(s->desk().host().getkey[6].trimmed(), QStringLiteral("400"));   // 80 + 80 + 3 × 80
}

TEST_P(KindsLayoutScreen, APromotionReadTheStoreRefusesEndsTheTouchWithItsMessage)
{
    // Has to be set before the screen opens and the first touch is made; the touches below are
    // expected to read oi.promotion3.
    g.settsmark(QStringLiteral("8"), 362, QStringLiteral("1"));
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    // Collects the text of each message window and accepts it, so that the touch can run to its
    // end.
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.accept();
    };
    // A first touch with the table in place gives the state to compare with: one line and its
    // amount.
    tap(rowButton(*s, "goodctn", "gbtn2"));
    const TouchOrder& order = s->desk().host().order;
    ASSERT_EQ(order.lines.size(), 1);
    // A copy, not a reference, so it keeps the amount from before the failing touch.
    const QString amount = s->desk().host().getkey[6];
    // Renaming the table makes the store refuse the read. The name is put back straight after the
    // touch, before the checks that could end the test early.
    ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.promotion3 RENAME TO promotion3_gone")));
    tap(rowButton(*s, "goodctn", "gbtn2"));
    ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.promotion3_gone RENAME TO promotion3")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].trimmed(), QStringLiteral("無法建立通道,請重新進入系統"));
    // The read fails after the main line has been added, so the line count grows while the amount
    // stays as it was.
    EXPECT_EQ(order.lines.size(), 2);                          // its main line stays, uncounted
    EXPECT_EQ(s->desk().host().getkey[6], amount);
}

TEST_P(KindsLayoutScreen, AMenuGoodsReadTheStoreRefusesEndsTheTouchBeforeAnyLine)
{
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList told;
    s->windows().run = [&](QDialog& d) {
        if (auto* m = d.findChild<QLabel*>(QStringLiteral("message")))
            told << m->text();
        d.accept();
    };
    const TouchOrder& order = s->desk().host().order;
    const QString amount = s->desk().host().getkey[6];
    // Here the refused read is that of the menu goods itself, which comes before a line is added,
    // so both the order and the amount stay untouched.
    ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.tsmmg RENAME TO tsmmg_gone")));
    tap(rowButton(*s, "goodctn", "gbtn2"));
    ASSERT_TRUE(store().run(QStringLiteral("ALTER TABLE oi.tsmmg_gone RENAME TO tsmmg")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].trimmed(), QStringLiteral("通道無法建立,請重新進入系統"));
    EXPECT_TRUE(order.lines.isEmpty());
    EXPECT_EQ(s->desk().host().getkey[6], amount);
    // With the table back the same button orders again.
    tap(rowButton(*s, "goodctn", "gbtn2"));
    // Still one message: the second touch told nothing new and added its line.
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(order.lines.size(), 1);
}

TEST_P(KindsLayoutScreen, AMenuItemWithSizesAndTastesIsOrderedThroughItsWindow)
{
    // The first goods has two sizes and its tastes: its touch opens the size-and-taste window.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE oi.tsmmg SET sizeqty = 2, tstqty = 18 WHERE tsmno = 'M1' AND pkno = 1")));
    auto s = openSales();
    ASSERT_TRUE(s);
    QStringList windows;
    s->kindsLayout()->optionWindows()->run = [&](QDialog& d) {
        windows << d.objectName();
        d.show();
        QApplication::processEvents();
        // Any other window is recorded and rejected, so it fails the list comparison instead of
        // receiving taps meant for this one.
        if (d.objectName() != u"tsbomadd1") {
            d.reject();
            return;
        }
        tap(rowButton(d, "menuctn", "gbtns2"));             // 大碗 100
        tap(rowButton(d, "menuctnoi", "gbtnoi1"));          // 口味1
        auto* tastes = d.findChild<ButtonRowView*>(QStringLiteral("menuctnoi"));
        tap(tastes->nextButton());
        tap(rowButton(d, "menuctnoi", "gbtnoi2"));           // 口味17 (+5)
        tap(d.findChild<QPushButton*>(QStringLiteral("ok")));
    };
    tap(rowButton(*s, "goodctn", "gbtn1"));
    EXPECT_EQ(windows, QStringList({"tsbomadd1"}));
    const TouchOrder& order = s->desk().host().order;
    ASSERT_EQ(order.lines.size(), 1);
    const TouchLine& l = order.lines[0];
    EXPECT_EQ(l.smemo, sizeKey(2));
    EXPECT_EQ(l.sizerem.trimmed(), QStringLiteral("大碗"));
    EXPECT_EQ(l.omemo, u',' + optionKey("T1", 1) + u',' + optionKey("T1", 17));
    EXPECT_EQ(l.oaddpri, D("5"));
    // saleprice2 holds the price of the chosen size alone, 100, and saleprice adds the taste
    // surcharge: 100 + 5 = 105. The master price of 95 shown on the button plays no part.
    EXPECT_EQ(l.saleprice2, D("100"));
    EXPECT_EQ(l.saleprice, D("105"));
    // The remark joins size and tastes with a slash, and the tastes with commas, each surcharge in
    // brackets.
    EXPECT_EQ(l.rem.trimmed(), QStringLiteral("大碗/口味1,口味17(+5)"));

    // Cancelled, the window orders nothing.
    s->kindsLayout()->optionWindows()->run = [&](QDialog& d) { d.reject(); };
    tap(rowButton(*s, "goodctn", "gbtn1"));
    EXPECT_EQ(order.lines.size(), 1);
}

// TEST_P cases run only when their suite is instantiated; without this line none of the tests
// above would be executed.
VN_INSTANTIATE_ENGINES(KindsLayoutScreen);
