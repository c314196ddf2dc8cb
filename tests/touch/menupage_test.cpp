// The menu-page layout without widgets, on the oi tables: menu pages and
// their goods paged by the row rule (n - 1 records a page once there is
// more than one), the pagers at either end and on a page emptied meanwhile,
// the stored-style switches, the taste row's chosen marks on every page,
// the taste toggle's re-pricing and totals, the menu goods touch with its
// quantity, flavours, weighing, set meal and pairing, and the flavour
// window's limits.

#include "touch/tiles/menupagegoods.h"

#include "touch/devices/scalestep.h"
#include "touch/sales/touchhost.h"

#include "touchfixture.h"
#include "touchfixtures.h"

#include <deque>

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;

namespace {

// Replaces the quantity and flavour windows with prepared answers and records how they were asked,
// so order logic runs without widgets.
struct ScriptedMenuWindows : MenuPageDialogs {
    // Answers are used first in, first out. Once they run out the starting quantity comes back, as
    // if the user had accepted it.
    std::deque<Decimal> quantities;
    // The same answer is given on each request until the test changes it.
    FlavourAnswer flavours;
    QList<FlavourRequest> flavourAsks;
    int qtyAsks = 0;
    Decimal qtyadd(const Decimal& start) override
    {
        ++qtyAsks;
        // Calling front on an empty deque is undefined, so the fallback must come first.
        if (quantities.empty())
            return start;
        const Decimal q = quantities.front();
        quantities.pop_front();
        return q;
    }
    FlavourAnswer flavorform(const FlavourRequest& r) override
    {
        flavourAsks.append(r);
        return flavours;
    }
};

// Holds the host state, the table reader and the scripted windows that the free functions under
// test work on together.
class MenuPageTest : public test::BuiltFolderTest {
protected:
    void SetUp() override
    {
        BuiltFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Built here and not with the fixture because it needs the store that the base SetUp
        // prepares.
        data.emplace(store());
        // Small rows keep the paging sums short: once a row needs more than one page, 4 buttons
        // show 3 records and 5 buttons show 4.
        host().board.makeRow(ButtonRole::MenuPages, 4);
        host().board.makeRow(ButtonRole::MenuGoods, 5);
        host().board.makeRow(ButtonRole::LineTastes, 4);
        // With this text and a rate of 5, tax is added on top of the amount; a total of 300 is
        // shown as 315.
        host().getkey[11] = QStringLiteral("三聯");
        host().order.header.taxrate = D("5");
    }
    TouchHost& host() { return f.host; }
    void run(const QString& sql)
    {
        auto s = store().run(sql);
        ASSERT_TRUE(s) << s.message().toStdString() << " in " << sql.toStdString();
    }
    // Menus are shown unless the caller passes showmk 0.
    void menu(const QString& no, const QString& name, int tindex, int showmk = 1)
    {
        run(QStringLiteral("INSERT INTO oi.tsmenu (tsmno, tsmname, showmk, tindex) VALUES ('%1', '%2', %3, %4)")
                .arg(no, name).arg(showmk).arg(tindex));
    }
    // The price is passed as text and goes into the SQL as written. Cost is fixed at 10, and
    // goodtype 0 is a plain item, 1 one with flavours, 2 a set meal.
    void item(const QString& menuNo, int pkno, const QString& name, const char* price, int tiindex = 0, int goodtype = 0,
              const QString& goodno = {})
    {
        run(QStringLiteral("INSERT INTO oi.tsmenui (tsmno, pkno, goodname, saleprice, cost, tiindex, goodtype, goodno) "
                           "VALUES ('%1', %2, '%3', %4, 10, %5, %6, '%7')")
                .arg(menuNo).arg(pkno).arg(name, QLatin1String(price)).arg(tiindex).arg(goodtype).arg(goodno));
    }
    // Without an fsetno the taste belongs to no flavour set.
    void taste(const QString& no, const QString& name, const char* price, const QString& fsetno = {})
    {
        run(QStringLiteral("INSERT INTO oi.taste (tasteno, taname, taprice, fsetno) VALUES ('%1', '%2', %3, '%4')")
                .arg(no, name, QLatin1String(price), fsetno));
    }
    // Lists visible buttons in slot order and leaves out hidden ones, so the list's size is the
    // number of records shown.
    QStringList captions(ButtonRole role)
    {
        QStringList out;
        for (const RowButton& b : host().board.row(role).buttons)
            if (b.visible)
                out << b.caption;
        return out;
    }
    // The goods row's menu: `count` items named I01.., one menu button.
    void goodsMenu(int count)
    {
        menu("M1", QStringLiteral("主餐"), 1);
        // All these items share tiindex 0 and are therefore ordered by name; the two-digit padding
        // makes that the same as number order.
        for (int i = 1; i <= count; ++i)
            item("M1", i, QStringLiteral("I%1").arg(i, 2, 10, QChar(u'0')), "100");
        // The menu row has to be filled first, because menuSwitch takes a slot of that row and
        // loads the goods of the menu found there.
        fillMenuPages(host(), *data);
        menuSwitch(host(), *data, 1);
    }
    vn::touch::testing::Fixture f;
    std::optional<MenuPageData> data;
    ScriptedMenuWindows windows;
};

// ---- pages ------------------------------------------------------------------

TEST_P(MenuPageTest, TheGoodsRowPagesByTheRowRuleAndItsPagerStopsAtEitherEnd)
{
    // Five buttons: a page of 4 once there is more than one page.
    struct Case {
        int records, pageCount, firstShown;
        bool pager;
        int lastPage, lastShown;
    };
    // Four records fit on one page. Five would fill all five buttons, but already split into 4 + 1
    // because paging limits a page to four; nine split into 4 + 4 + 1.
    for (const Case c : {Case{4, 1, 4, false, 1, 4}, Case{5, 2, 4, true, 2, 1}, Case{9, 3, 4, true, 3, 1}}) {
        SCOPED_TRACE(c.records);
        // The cases share one database, so the rows of the previous case must go before goodsMenu
        // inserts M1 again.
        run("DELETE FROM oi.tsmenu");
        run("DELETE FROM oi.tsmenui");
        goodsMenu(c.records);
        const ButtonRow& goods = host().board.row(ButtonRole::MenuGoods);
        EXPECT_EQ(goods.pageCount, c.pageCount);
        EXPECT_EQ(goods.page, 1);
        EXPECT_EQ(goods.shownCount(), c.firstShown);
        EXPECT_EQ(goods.pager.visible, c.pager);
        if (c.pager)
            EXPECT_EQ(goods.pager.ppmode, 2);
        // Filling the row also sets ptsgno to the pkno of the first item shown.
        EXPECT_EQ(host().board.ptsgno, 1);
        EXPECT_EQ(goods.at(1).caption, "I01");
        EXPECT_EQ(goods.at(1).priceText, "NT$100");
        // Back on the first page shows it again.
        menuPager(host(), *data, ButtonRole::MenuGoods, false);
        EXPECT_EQ(goods.page, 1);
        EXPECT_EQ(captions(ButtonRole::MenuGoods).value(0), "I01");
        // Four moves are more than the three pages of the longest case, so this also proves that
        // the pager stops at the end.
        for (int i = 0; i < 4; ++i)
            menuPager(host(), *data, ButtonRole::MenuGoods, true);
        EXPECT_EQ(goods.page, c.lastPage);
        EXPECT_EQ(goods.shownCount(), c.lastShown);
        EXPECT_EQ(captions(ButtonRole::MenuGoods).last(), QStringLiteral("I%1").arg(c.records, 2, 10, QChar(u'0')));
        // Prices show on every page, and the page move ends in the grid.
        EXPECT_EQ(goods.at(1).priceText, "NT$100");
        EXPECT_EQ(host().focus, "xbrowse1.column2.text1");
    }
}

TEST_P(MenuPageTest, APageEmptiedMeanwhileShowsNothingAndTheCountStays)
{
    goodsMenu(9);
    menuPager(host(), *data, ButtonRole::MenuGoods, true);
    menuPager(host(), *data, ButtonRole::MenuGoods, true);
    ASSERT_EQ(host().board.row(ButtonRole::MenuGoods).page, 3);
    // Leaves just the four records of page 1, so pages 2 and 3 are both empty while the row still
    // stands on page 3.
    run("DELETE FROM oi.tsmenui WHERE pkno > 4");
    // On the last page a forward move reads the same page again. The records are fetched anew, but
    // pageCount keeps the value from when the row was filled.
    menuPager(host(), *data, ButtonRole::MenuGoods, true);
    const ButtonRow& goods = host().board.row(ButtonRole::MenuGoods);
    EXPECT_EQ(goods.page, 3);
    EXPECT_EQ(goods.pageCount, 3);
    EXPECT_EQ(goods.shownCount(), 0);
    EXPECT_FALSE(goods.pager.visible);
    // Page 2 held items 5 to 8, which are gone as well, so it takes a second move back to find
    // records.
    menuPager(host(), *data, ButtonRole::MenuGoods, false);
    EXPECT_EQ(goods.page, 2);
    EXPECT_EQ(goods.shownCount(), 0);
    menuPager(host(), *data, ButtonRole::MenuGoods, false);
    EXPECT_EQ(captions(ButtonRole::MenuGoods), (QStringList{"I01", "I02", "I03", "I04"}));
    EXPECT_TRUE(goods.pager.visible);
}

TEST_P(MenuPageTest, MenuPagesShowOnlyShownMenusInOrderAndEachKeepsItsOwnGoods)
{
    menu("M3", QStringLiteral("甜點"), 2);
    menu("M1", QStringLiteral("主餐"), 1);
    // showmk 0 hides this menu although its tindex would put it first.
    menu("M9", QStringLiteral("隱藏"), 0, 0);
    menu("M2", QStringLiteral("飲料"), 1);
    menu("M4", QStringLiteral("湯品"), 3);
    item("M1", 1, QStringLiteral("B"), "50", 1);
    item("M1", 2, QStringLiteral("A"), "60", 1);
    item("M1", 3, QStringLiteral("C"), "70", 0);
    item("M2", 1, QStringLiteral("Tea"), "30");
    fillMenuPages(host(), *data);
    const ButtonRow& menus = host().board.row(ButtonRole::MenuPages);
    // Four shown menus on a row of four buttons give pages of 3 + 1. M1 and M2 share tindex 1 and
    // come out in that order.
    EXPECT_EQ(menus.pageCount, 2);
    EXPECT_EQ(captions(ButtonRole::MenuPages), (QStringList{QStringLiteral("主餐"), QStringLiteral("飲料"), QStringLiteral("甜點")}));
    EXPECT_TRUE(menus.pager.visible);
    EXPECT_EQ(menus.pager.ppmode, 1);
    menuPager(host(), *data, ButtonRole::MenuPages, true);
    EXPECT_EQ(captions(ButtonRole::MenuPages), (QStringList{QStringLiteral("湯品")}));
    // Slots count within the page shown, so the row must be back on page 1 for slot 1 to mean M1.
    menuPager(host(), *data, ButtonRole::MenuPages, false);
    menuSwitch(host(), *data, 1);
    EXPECT_EQ(host().board.ptsmenuno, "M1");
    EXPECT_TRUE(menus.at(1).checked);
    // Equal tiindex: by name; other menus' goods never show.
    EXPECT_EQ(captions(ButtonRole::MenuGoods), (QStringList{"C", "A", "B"}));
    // Item C has pkno 3 but the lowest tiindex, so it stands first and ptsgno follows it.
    EXPECT_EQ(host().board.ptsgno, 3);
    menuSwitch(host(), *data, 2);
    EXPECT_EQ(captions(ButtonRole::MenuGoods), (QStringList{"Tea"}));
    // A menu without goods: nothing shows, ptsgno stays.
    menuSwitch(host(), *data, 3);
    // An empty menu gives a page count of 0 but page 1. ptsgno still holds 1, the key of Tea from
    // the menu before.
    EXPECT_EQ(host().board.row(ButtonRole::MenuGoods).shownCount(), 0);
    EXPECT_EQ(host().board.row(ButtonRole::MenuGoods).pageCount, 0);
    EXPECT_EQ(host().board.row(ButtonRole::MenuGoods).page, 1);
    EXPECT_EQ(host().board.ptsgno, 1);
}

TEST_P(MenuPageTest, StoredStylesFollowTheStringEightSwitches)
{
    menu("M1", QStringLiteral("主餐"), 1);
    // The first item has a full style; the second has a font text without the comma that separates
    // name and size.
    run("INSERT INTO oi.tsmenui (tsmno, pkno, goodname, saleprice, tsgfont, tsgcolor, tsgbcolor) VALUES "
        "('M1', 1, 'AStyled', 10, 'Arial,20,', 255, 65280), ('M1', 2, 'BNoComma', 10, 'Arial', 255, 0)");
    // There are two defaults: fontString applies when stored fonts are switched off, while
    // fontName and fontSize remain when a stored text cannot be split.
    host().board.defaults.fontName = QStringLiteral("新細明體");
    host().board.defaults.fontSize = 12;
    host().board.defaults.fontString = QStringLiteral("標楷體,16,");
    const int white = colourNumber(255, 255, 255);
    struct Case {
        const char *s136, *s137, *s138;
        QString font;
        int size, caption, back;
    };
    // As the results show, 136 turns all stored styles on or off. Under it, 137 governs the back
    // colour, and 138 the font together with the caption colour; whatever is off falls back to the
    // default font, 0 or white.
    for (const Case& c : {Case{"0", "1", "1", QStringLiteral("標楷體"), 16, 0, white},
                          Case{"1", "1", "1", QStringLiteral("Arial"), 20, 255, 65280},
                          Case{"1", "0", "1", QStringLiteral("Arial"), 20, 255, white},
                          Case{"1", "1", "0", QStringLiteral("標楷體"), 16, 0, 65280}}) {
        SCOPED_TRACE(std::string(c.s136) + c.s137 + c.s138);
        f.marks.set('8', 136, QLatin1String(c.s136)).set('8', 137, QLatin1String(c.s137)).set('8', 138, QLatin1String(c.s138));
        // The switches take effect when a row is filled, so both rows are loaded again for each
        // case.
        fillMenuPages(host(), *data);
        menuSwitch(host(), *data, 1);
        const RowButton& b = host().board.row(ButtonRole::MenuGoods).at(1);
        EXPECT_EQ(b.font.name, c.font);
        EXPECT_EQ(b.font.size, c.size);
        EXPECT_EQ(b.captionColour, c.caption);
        EXPECT_EQ(b.noteColour, c.caption);
        EXPECT_EQ(b.backColour, c.back);
    }
    // A stored font text without a comma keeps the cleared default font.
    const RowButton& plain = host().board.row(ButtonRole::MenuGoods).at(2);
    f.marks.set('8', 136, "1").set('8', 138, "1");
    menuSwitch(host(), *data, 1);
    EXPECT_EQ(plain.font.name, QStringLiteral("新細明體"));
    EXPECT_EQ(plain.font.size, 12);
}

TEST_P(MenuPageTest, EnglishCaptionsAndFonts)
{
    // Set before the rows are filled, because the fonts are chosen during filling.
    f.marks.set('0', 97, "!");
    EXPECT_EQ(pagerCaptions(host()), (QPair<QString, QString>{"PgUp", "PgDn"}));
    goodsMenu(1);
    EXPECT_EQ(host().board.row(ButtonRole::MenuGoods).at(1).font.name, "Arial");
    EXPECT_EQ(host().board.row(ButtonRole::MenuPages).at(1).font.name, "Arial");
    f.marks.set('0', 95, "!").set('0', 92, "US ");
    // A button outside any row is enough here, since refresh works from the button and the host
    // alone.
    RowButton b;
    b.pprice = D("12.5");
    host().cPridec = 2;
    refreshMenuGoods(host(), b);
    // The stored currency text has a trailing blank that must not appear before the dollar sign;
    // cPridec pads 12.5 to two decimals.
    EXPECT_EQ(b.priceText, "US$12.50");
    f.marks.set('0', 97, "0");
    // The language mark is read on each call, so the captions change without refilling anything.
    EXPECT_EQ(pagerCaptions(host()), (QPair<QString, QString>{QStringLiteral("上頁"), QStringLiteral("下頁")}));
}

// A touch on a caption label only sinks the button: a menu page stays shown
// pressed and the menu does not switch; a taste's refresh sets its look back
// from its choice. A slot outside the row does nothing.
TEST_P(MenuPageTest, CaptionTouchesOnlySinkTheButton)
{
    menu("M1", QStringLiteral("主餐"), 1);
    menu("M2", QStringLiteral("飲料"), 2);
    fillMenuPages(host(), *data);
    menuSwitch(host(), *data, 1);
    ButtonRow& menus = host().board.row(ButtonRole::MenuPages);
    // Sinks slot 2 while slot 1 stays the current menu, which shows that the pressed look and the
    // choice are separate states.
    menuCaptionTouch(host(), ButtonRole::MenuPages, 2);
    EXPECT_TRUE(menus.at(2).sunken);
    EXPECT_EQ(host().board.ptsmenuno.trimmed(), "M1");
    // Refreshing a menu page leaves it sunken, unlike a taste button, whose look is derived from
    // pselect.
    refreshMenuPage(host(), menus.at(2));
    EXPECT_TRUE(menus.at(2).sunken);
    // Slots run from 1 to n, so n + 1 and 0 test the bounds on both sides.
    menuCaptionTouch(host(), ButtonRole::MenuPages, menus.n() + 1);
    menuCaptionTouch(host(), ButtonRole::MenuPages, 0);

    taste("T1", QStringLiteral("少冰"), "0");
    taste("T2", QStringLiteral("加珍珠"), "10");
    // lcGnow_omemo carries the current line's taste codes. It must be set before fillTastes, which
    // marks the buttons from it.
    host().lcGnow_omemo = tasteCodeEntry("T2");
    fillTastes(host(), *data);
    ButtonRow& tastes = host().board.row(ButtonRole::LineTastes);
    menuCaptionTouch(host(), ButtonRole::LineTastes, 1);
    menuCaptionTouch(host(), ButtonRole::LineTastes, 2);
    // Taste 1 is not chosen, so its touch is undone at once; taste 2 stays down because it is
    // chosen, not because it was touched.
    EXPECT_FALSE(tastes.at(1).sunken);
    EXPECT_FALSE(tastes.at(1).pselect);
    EXPECT_TRUE(tastes.at(2).sunken);
    EXPECT_EQ(host().lcGnow_omemo, tasteCodeEntry("T2"));
}

// Refresh shows the image while the image mark is set and never hides it.
TEST_P(MenuPageTest, RefreshShowsTheImageOfTheImageMark)
{
    // With this mark on, filling the goods row sets pimgmk on its buttons. The menu row is left
    // alone, as the check on page shows.
    f.marks.set('2', 392, "1");
    goodsMenu(2);
    RowButton& goods = host().board.row(ButtonRole::MenuGoods).at(1);
    EXPECT_TRUE(goods.imageShown);
    // Clearing the mark and refreshing proves that refresh only turns the image on.
    goods.pimgmk = false;
    refreshMenuGoods(host(), goods);
    EXPECT_TRUE(goods.imageShown);
    RowButton& page = host().board.row(ButtonRole::MenuPages).at(1);
    EXPECT_FALSE(page.imageShown);
    page.pimgmk = true;
    refreshMenuPage(host(), page);
    EXPECT_TRUE(page.imageShown);
    RowButton taste;
    refreshTaste(host(), taste);
    EXPECT_FALSE(taste.imageShown);
    taste.pimgmk = true;
    refreshTaste(host(), taste);
    EXPECT_TRUE(taste.imageShown);
}

// ---- tastes -------------------------------------------------------------------

TEST_P(MenuPageTest, TheTasteRowMarksTheCurrentLinesTastesOnEveryPage)
{
    // Seven tastes on four buttons give pages of 3 + 3 + 1. The price of T2 is negative to show
    // that price texts carry their sign both ways.
    for (int i = 1; i <= 7; ++i)
        taste(QStringLiteral("T%1").arg(i), QStringLiteral("味%1").arg(i), i == 2 ? "-5" : "10");
    host().lcGnow_omemo = tasteCodeEntry("T2") + tasteCodeEntry("T5");
    fillTastes(host(), *data);
    const ButtonRow& row = host().board.row(ButtonRole::LineTastes);
    EXPECT_EQ(row.pageCount, 3);
    EXPECT_EQ(captions(ButtonRole::LineTastes), (QStringList{QStringLiteral("味1"), QStringLiteral("味2"), QStringLiteral("味3")}));
    EXPECT_FALSE(row.at(1).pselect);
    EXPECT_TRUE(row.at(2).pselect);
    EXPECT_EQ(row.at(1).priceText, "+10");
    EXPECT_EQ(row.at(2).priceText, "-5");
    // Page 2 holds T4 to T6, so the chosen T5 is at slot 2, the same slot T2 had on page 1. The
    // marks must therefore be worked out again for each page.
    tastePager(host(), *data, true);
    EXPECT_EQ(row.page, 2);
    EXPECT_TRUE(row.at(2).pselect);      // T5
    EXPECT_FALSE(row.at(1).pselect);
    tastePager(host(), *data, true);
    tastePager(host(), *data, true);
    EXPECT_EQ(row.page, 3);
    EXPECT_EQ(captions(ButtonRole::LineTastes), (QStringList{QStringLiteral("味7")}));
    // The pager takes the marks from lcGnow_omemo, so once it is empty a page move clears them.
    host().lcGnow_omemo.clear();
    tastePager(host(), *data, false);
    EXPECT_EQ(row.page, 2);
    // Goes through hidden buttons as well, so no old mark can remain on a slot that is not shown.
    for (const RowButton& b : row.buttons)
        EXPECT_FALSE(b.pselect);
}

TEST_P(MenuPageTest, TheTasteToggleRepricesTheLineOrItsSetMealsItemLineAndCounts)
{
    taste("T1", QStringLiteral("少冰"), "0");
    taste("T2", QStringLiteral("加珍珠"), "10");
    taste("T3", QStringLiteral("加布丁"), "15");
    fillTastes(host(), *data);
    f.marks.set(' ', 199, "1").set(' ', 200, "0");
    TouchOrder& order = host().order;
    TouchLine item;
    item.goodname2 = QStringLiteral("套餐");
    item.tradeqty = D("1");
    item.saleprice = item.saleprice2 = D("100");
    item.bpkno = 1;
    order.appendKeyed(item);
    TouchLine detail;
    detail.goodname2 = QStringLiteral("-紅茶");
    detail.okind = kind::attached;
    detail.tradeqty = D("1");
    detail.bpkno = 1;
    order.appendKeyed(detail);
    order.appendKeyed(detail);
    TouchLine other;
    other.goodname2 = QStringLiteral("拿鐵");
    other.tradeqty = D("0.4");
    other.saleprice = other.saleprice2 = D("50");
    // The line starts with a taste of 15 and a surcharge of 5, but a price of 50. Neither is
    // included until a toggle prices the line again.
    other.omemo = tasteCodeEntry("T3");
    other.paddpri = D("5");
    order.appendKeyed(other);

    // A taste on a detail line: its own price stays, the item line takes the sum.
    order.makeCurrent(2);
    markCurrentTastes(host());
    tasteToggle(host(), *data, 2);
    EXPECT_EQ(order.byKey(2)->omemo, tasteCodeEntry("T2"));
    EXPECT_EQ(order.byKey(2)->rem, QStringLiteral("加珍珠"));
    EXPECT_EQ(order.byKey(2)->saleprice, D("0"));
    // The sum over the detail lines is kept on the meal line: 10 now, and 100 + 10 as its price.
    EXPECT_EQ(order.byKey(1)->oaddpri, D("10"));
    EXPECT_EQ(order.byKey(1)->saleprice, D("110"));
    EXPECT_EQ(order.currentLine()->pkno, 1);          // the item line shows
    order.makeCurrent(3);
    markCurrentTastes(host());
    tasteToggle(host(), *data, 3);
    order.makeCurrent(3);            // the item line showed; back on the detail line
    markCurrentTastes(host());
    tasteToggle(host(), *data, 1);
    EXPECT_EQ(order.byKey(3)->rem, QStringLiteral("少冰,加布丁"));   // names in code order
    EXPECT_EQ(order.byKey(3)->omemo, tasteCodeEntry("T3") + tasteCodeEntry("T1"));   // codes in touch order
    EXPECT_EQ(order.byKey(1)->oaddpri, D("25"));
    EXPECT_EQ(order.byKey(1)->saleprice, D("125"));
    // The item line's own taste replaces its added price by its own tastes alone.
    order.makeCurrent(1);
    markCurrentTastes(host());
    // T1 costs nothing, so the 25 gathered from the details gives way to 0 and the price returns
    // to 100.
    tasteToggle(host(), *data, 1);
    EXPECT_EQ(order.byKey(1)->oaddpri, D("0"));
    EXPECT_EQ(order.byKey(1)->saleprice, D("100"));

    // A plain line: saleprice2 + tastes + its package surcharge; a taste it
    // has already is marked, and a touch on a mark it lacks only clears it.
    order.makeCurrent(4);
    markCurrentTastes(host());
    const ButtonRow& row = host().board.row(ButtonRole::LineTastes);
    EXPECT_TRUE(row.at(3).pselect);
    host().board.row(ButtonRole::LineTastes).at(2).pselect = true;   // shown chosen, not on the line
    // The mark says chosen, so the toggle takes the removing branch and finds no such code. The
    // line keeps T3 and is still priced again.
    tasteToggle(host(), *data, 2);
    EXPECT_EQ(order.byKey(4)->omemo, tasteCodeEntry("T3"));
    EXPECT_FALSE(row.at(2).pselect);
    EXPECT_EQ(order.byKey(4)->saleprice, D("70"));    // 50 + 15 + 5
    // Totals: amount 100 + 0 + 0 + 0.4 × 70 = 128; the 0.4 counts as 0 and
    // the "-" lines not at all; tax at 5% on top.
    EXPECT_EQ(host().getkey[6], "128");
    EXPECT_EQ(host().stextbox[5], "1");
    EXPECT_EQ(host().stextbox[4], "0");
    // Tax on 128 is 6.4, and 134.4 is rounded to 134.
    EXPECT_EQ(host().stextbox[3], "134");
    EXPECT_EQ(host().getkey[7], "");
    // The second screen follows the whole order; a line gone is marked deleted.
    ASSERT_EQ(f.outputs.rows.size(), 4);
    EXPECT_EQ(f.outputs.rows[4].saleprice, D("70"));
    EXPECT_EQ(f.outputs.summaries.last().scr_line1, QStringLiteral("拿鐵加布丁"));
    // Removing the line tells the second screen nothing by itself; the next toggle sends the order
    // again and marks the missing key 3.
    order.removeKeys({3});
    order.makeCurrent(4);
    tasteToggle(host(), *data, 2);
    EXPECT_EQ(f.outputs.delmark[3], 1);
    EXPECT_EQ(f.outputs.delmark[4], 0);
}

TEST_P(MenuPageTest, WithoutACurrentLineATasteOnlyMarksItsButton)
{
    taste("T1", QStringLiteral("少冰"), "0");
    fillTastes(host(), *data);
    // The mark changes even though there is no line to price; no line is created and the total is
    // worked out as 0.
    tasteToggle(host(), *data, 1);
    EXPECT_TRUE(host().board.row(ButtonRole::LineTastes).at(1).pselect);
    EXPECT_TRUE(host().order.lines.isEmpty());
    EXPECT_EQ(host().getkey[6], "0");
}

// ---- the flavour window -----------------------------------------------------------

TEST_P(MenuPageTest, FlavourLimitsRefuseWithTheirMessagesAndCounts)
{
    for (int i = 1; i <= 4; ++i)
        taste(QStringLiteral("F%1").arg(i), QStringLiteral("辣%1").arg(i), i == 4 ? "-3" : "5", "S1");
    taste("F9", QStringLiteral("別組"), "7", "S2");
    // S1 needs exactly two choices, because minimum and maximum are both 2. S2 has a minimum of 0.
    run("INSERT INTO oi.flavor (fsetno, maxqty, minqty) VALUES ('S1', 2, 2), ('S2', 3, 0)");
    FlavourWindowState w;
    fillFlavours(host(), *data, w, "S1");
    EXPECT_EQ(w.buttons.shownCount(), 4);
    EXPECT_EQ(w.buttons.at(4).priceText, "-3");
    flavourToggle(host(), *data, w, 1);
    flavourToggle(host(), *data, w, 2);
    EXPECT_EQ(w.prem, QStringLiteral("辣1,辣2"));
    EXPECT_EQ(w.paddprice, D("10"));
    EXPECT_TRUE(f.dialogs.told.isEmpty());
    flavourToggle(host(), *data, w, 3);
    // The third touch is refused before anything changes: the button stays unmarked, and the names
    // and price are still those of two flavours.
    EXPECT_EQ(f.dialogs.told.value(0), QStringLiteral("S 本調味組合最多複選2項,目前已選擇2項,請確認!"));
    EXPECT_FALSE(w.buttons.at(3).pselect);
    // Taking F1 away would leave one, below the minimum of 2. The message gives the count before
    // the removal, which is why it also says 2.
    flavourToggle(host(), *data, w, 1);
    EXPECT_EQ(f.dialogs.told.value(1), QStringLiteral("S 本調味組合最少複選2項,目前已選擇2項,請確認!"));
    EXPECT_TRUE(w.buttons.at(1).pselect);
    EXPECT_EQ(w.pmemo, tasteCodeEntry("F1") + tasteCodeEntry("F2"));
    EXPECT_EQ(w.stextbox2, QStringLiteral("辣1,辣2"));
    // A set with only a maximum has no limit; codes of another set count in
    // the names and price but not against this set.
    fillFlavours(host(), *data, w, "S2");
    EXPECT_EQ(w.buttons.shownCount(), 1);
    flavourToggle(host(), *data, w, 1);
    EXPECT_EQ(f.dialogs.told.size(), 2);
    EXPECT_EQ(w.prem, QStringLiteral("辣1,辣2,別組"));
    // 5 + 5 from S1 and 7 from S2.
    EXPECT_EQ(w.paddprice, D("17"));
    flavourToggle(host(), *data, w, 1);
    EXPECT_EQ(w.prem, QStringLiteral("辣1,辣2"));
}

// ---- the menu goods touch ---------------------------------------------------------

class MenuGoodsTouch : public MenuPageTest {
protected:
    void SetUp() override
    {
        MenuPageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        menu("M1", QStringLiteral("主餐"), 1);
        menu("M2", QStringLiteral("飲料"), 2);
        item("M1", 1, QStringLiteral("牛排"), "300", 1, 0, "G1");
        item("M1", 2, QStringLiteral("拉麵"), "180", 2, 1, "G2");
        item("M1", 3, QStringLiteral("A餐"), "250", 3, 2, "G3");
        item("M2", 7, QStringLiteral("紅茶"), "30", 1, 0, "G7");
        // The blanks around the soup's name test trimming. The tea points to item 7 of menu M2
        // through gtsmno and igpkno, while the soup points nowhere.
        run("INSERT INTO oi.tsmenuc (tsmno, pkno, goodname, saleprice, gtsmno, igpkno) VALUES "
            "('M1', 3, ' 湯 ', 40, '', 0), ('M1', 3, '紅茶', 30, 'M2', 7)");
        run("INSERT INTO oi.tsfset (tsmno, pkno, fsetno) VALUES ('M1', 2, 'S1')");
        fillMenuPages(host(), *data);
        menuSwitch(host(), *data, 1);
        // Fixed date and time, so that promotion dates and daily hours do not depend on when the
        // test runs.
        host().order.header.tradedate = QDate(2026, 12, 30);
        host().order.header.tradetime = QTime(12, 0);
    }
    // False comes back when the quantity is answered with 0; touching a blank slot still returns
    // true.
    bool touch(int slot) { return orderMenuGoods(host(), *data, windows, slot); }
    TouchOrder& order() { return host().order; }
};

TEST_P(MenuGoodsTouch, APlainItemLineWithItsFieldsTotalsAndDisplays)
{
    f.marks.set(' ', 300, "1").set(' ', 387, "0").set(' ', 199, "1").set(' ', 200, "0");
    // Keys continue from the header counters: iMaxno 4 gives pkno 5 and bmaxno 2 gives bpkno 3.
    order().header.iMaxno = 4;
    order().header.bmaxno = 2;
    TouchLine before;
    before.line_no = D("2.1");
    before.pkno = 4;
    order().lines.append(before);
    EXPECT_TRUE(touch(1));
    ASSERT_EQ(order().lines.size(), 2);
    const TouchLine& l = order().lines.last();
    EXPECT_EQ(l.goodname2, QStringLiteral("牛排"));
    EXPECT_EQ(l.pkno, 5);
    EXPECT_EQ(l.bpkno, 3);
    // The new number is the last line's plus 1, and the decimal is kept: 2.1 becomes 3.1.
    EXPECT_EQ(l.line_no, D("3.1"));
    EXPECT_EQ(l.saleprice, D("300"));
    EXPECT_EQ(l.saleprice2, D("300"));
    EXPECT_EQ(l.cost, D("10"));
    EXPECT_EQ(l.tsmno, "M1");
    EXPECT_EQ(l.tsgno, 1);
    EXPECT_EQ(l.goodno, "G1");
    EXPECT_EQ(l.mkdname, QStringLiteral("主餐"));
    EXPECT_EQ(host().stextbox[1], QStringLiteral("牛排"));
    EXPECT_EQ(host().stextbox[10], "1");
    EXPECT_EQ(host().getkey[6], "300");
    EXPECT_EQ(host().stextbox[3], "315");
    EXPECT_EQ(order().currentLine()->pkno, 5);
    // The grid row is the position in the order, 2, while the current line is found by its key, 5.
    EXPECT_EQ(host().grid.pActiverow, 2);
    ASSERT_EQ(f.outputs.poles.size(), 1);
    EXPECT_EQ(f.outputs.poles[0].name, QStringLiteral("牛排"));
    // The pole shows the total with tax, 300 + 15, whereas getkey[6] holds the 300 before tax.
    EXPECT_EQ(f.outputs.poles[0].total, D("315"));
    EXPECT_EQ(f.outputs.rows[5].goodname2, QStringLiteral("牛排"));
    EXPECT_EQ(f.outputs.summaries.last().scr_line2, "1 X 300=300");
    EXPECT_EQ(f.outputs.summaries.last().itemcount, D("1"));
    // A blank slot ignores the touch.
    EXPECT_TRUE(touch(5));
    EXPECT_EQ(order().lines.size(), 2);
}

TEST_P(MenuGoodsTouch, TheQuantityWindowAndItsCancel)
{
    // The button's mark alone does not open the quantity window; the setting must be on too.
    host().board.row(ButtonRole::MenuGoods).at(1).pimgmk = true;
    touch(1);
    EXPECT_EQ(windows.qtyAsks, 0);                    // 2:392 off: quantity 1
    f.marks.set('2', 392, "1");
    // The setting reaches the buttons when the row is filled, so the menu is chosen again.
    menuSwitch(host(), *data, 1);                     // the goods buttons now ask
    EXPECT_TRUE(host().board.row(ButtonRole::MenuGoods).at(3).pimgmk);
    windows.quantities = {D("3"), D("0")};
    touch(1);
    EXPECT_EQ(order().lines.last().tradeqty, D("3"));
    // One from the first touch plus three from this one.
    EXPECT_EQ(host().stextbox[5], "4");
    // The second scripted answer, 0, cancels before the counters move: iMaxno stays at 2, so no
    // key is used up.
    EXPECT_FALSE(touch(1));
    EXPECT_EQ(order().lines.size(), 2);
    EXPECT_EQ(order().header.iMaxno, 2);
    EXPECT_EQ(host().focus, "xbrowse1.column1.text1");
}

TEST_P(MenuGoodsTouch, FlavoursConfirmedOrCancelledAndThePromotionPrice)
{
    windows.flavours = FlavourAnswer{true, tasteCodeEntry("F1"), QStringLiteral("小辣"), D("20")};
    touch(2);
    // The item has goodtype 1 and a set, yet without the setting it is ordered without asking.
    EXPECT_TRUE(windows.flavourAsks.isEmpty());        // 5:373 off
    f.marks.set('5', 373, "1");
    touch(2);
    ASSERT_EQ(windows.flavourAsks.size(), 1);
    EXPECT_EQ(windows.flavourAsks[0].tsmno, menuKey("M1"));
    EXPECT_EQ(windows.flavourAsks[0].pkno, 2);
    // The reference points into the order's list and may only be used until the next touch appends
    // a line.
    const TouchLine& l = order().lines.last();
    EXPECT_EQ(l.omemo, tasteCodeEntry("F1"));
    EXPECT_EQ(l.rem, QStringLiteral("小辣"));
    EXPECT_EQ(l.oaddpri, D("20"));
    // 180 plus the 20 for flavours.
    EXPECT_EQ(l.saleprice, D("200"));
    windows.flavours.confirmed = false;
    touch(2);
    // Cancelling the flavour window does not cancel the item. The line is added without codes or
    // surcharge, although the scripted answer still carries both.
    EXPECT_EQ(order().lines.last().omemo, "");
    EXPECT_EQ(order().lines.last().oaddpri, D("0"));
    // Inside the promotion dates the promotion price alone is charged.
    run("UPDATE oi.tsmenui SET probdate = '2026-12-30', proedate = '2026-12-31', proprice = 150 WHERE pkno = 2");
    windows.flavours.confirmed = true;
    touch(2);
    EXPECT_EQ(order().lines.last().saleprice, D("150"));
    EXPECT_EQ(order().lines.last().saleprice2, D("150"));
    // The surcharge is still recorded on the line, but it is not added to the 150.
    EXPECT_EQ(order().lines.last().oaddpri, D("20"));
}

TEST_P(MenuGoodsTouch, ASetMealsDetailLinesAndAPairingWithItsDiscount)
{
    f.marks.set('9', 305, "1").set('2', 394, "1").set(' ', 199, "1").set(' ', 200, "0");
    // P1 is for dine-in and takes 10 off, P2 is for take-away at a special price of 19, and P3
    // suits both but starts at 15:00, after the trade time of 12:00.
    run("INSERT INTO oi.promo (promono, promtype, pbdate, pedate, pbtime, petime, tsmno, pkno, forhere, togo, "
        "mtsmno, mpkno, promt2, mprice, mdis) VALUES "
        "('P1', 2, '2026-12-01', '2026-12-31', '11:00:00', '14:00:00', 'M1', 3, 1, 0, 'M2', 7, 0, 0, 10), "
        "('P2', 2, '2026-12-01', '2026-12-31', '11:00:00', '14:00:00', 'M1', 3, 0, 1, 'M2', 7, 1, 19, 0), "
        "('P3', 2, '2026-12-01', '2026-12-31', '15:00:00', '16:00:00', 'M1', 3, 1, 1, 'M2', 7, 1, 5, 0)");
    order().header.sendtype = QStringLiteral("內用");
    f.dialogs.promoChoice = QStringLiteral("P1");
    // Counters copied before the touch, so that the keys below are checked relative to them.
    const int i = order().header.iMaxno, b = order().header.bmaxno;
    touch(3);
    ASSERT_EQ(f.dialogs.offeredPairings.size(), 1);    // dine-in, inside the daily window
    EXPECT_EQ(f.dialogs.offeredPairings[0].goodno2, "G7");
    // The meal, the paired tea, its discount and the two components.
    ASSERT_EQ(order().lines.size(), 5);
    const TouchLine& meal = order().lines[0];
    const TouchLine& paired = order().lines[1];
    const TouchLine& off = order().lines[2];
    EXPECT_EQ(meal.pkno, i + 1);
    EXPECT_EQ(meal.bpkno, b + 1);
    EXPECT_EQ(paired.goodname2, QStringLiteral("紅茶"));
    EXPECT_EQ(paired.pkno, i + 2);
    EXPECT_EQ(paired.bpkno, b + 2);
    EXPECT_EQ(paired.line_no, D("2"));
    EXPECT_EQ(paired.saleprice, D("30"));
    EXPECT_EQ(paired.mkdname, QStringLiteral("飲料"));
    EXPECT_EQ(off.goodname2, QStringLiteral("搭配促銷單品折讓(10元)"));
    EXPECT_EQ(off.okind, kind::discount);
    EXPECT_EQ(off.pkno, i + 3);
    // The discount shares the bpkno of the paired tea, which ties it to that line and not to the
    // meal.
    EXPECT_EQ(off.bpkno, b + 2);
    EXPECT_EQ(off.line_no, D("2.1"));
    EXPECT_EQ(off.saleprice, D("-10"));
    EXPECT_EQ(off.mkdname, QStringLiteral("單折"));
    // The set meal's components after the pairing: keys from i + 4, their own menu item where named.
    const TouchLine& soup = order().lines[3];
    const TouchLine& tea = order().lines[4];
    EXPECT_EQ(soup.goodname2, QStringLiteral("-湯"));
    EXPECT_EQ(soup.okind, kind::attached);
    EXPECT_EQ(soup.pkno, i + 4);
    // The components carry the meal's bpkno although the pairing's lines stand between them.
    EXPECT_EQ(soup.bpkno, b + 1);
    EXPECT_EQ(soup.line_no, D("3"));
    // The component's own price is kept for information in listprice and does not enter the total.
    EXPECT_EQ(soup.listprice, D("40"));
    // Without a link of its own, the soup takes the menu and item number of the meal, but not its
    // goodno G3.
    EXPECT_EQ(soup.tsmno, "M1");
    EXPECT_EQ(soup.tsgno, 3);
    EXPECT_EQ(soup.goodno, "");
    EXPECT_EQ(tea.pkno, i + 5);
    EXPECT_EQ(tea.tsmno, "M2");
    EXPECT_EQ(tea.tsgno, 7);
    EXPECT_EQ(tea.goodno, "G7");
    // Totals: 250 + 30 - 10; the set meal counts once, the discount not.
    EXPECT_EQ(host().getkey[6], "270");
    EXPECT_EQ(host().stextbox[5], "2");
    EXPECT_EQ(host().stextbox[4], "-10");
    // The last line is current; the item line and its components reach the second screen.
    EXPECT_EQ(order().currentLine()->pkno, i + 5);
    EXPECT_TRUE(f.outputs.rows.contains(i + 1));
    EXPECT_TRUE(f.outputs.rows.contains(i + 4));
    EXPECT_TRUE(f.outputs.rows.contains(i + 5));

    // Take-away: the special-price pairing, one line, no discount.
    order().header.sendtype = QStringLiteral("外帶");
    f.dialogs.promoChoice = QStringLiteral("P2");
    touch(3);
    EXPECT_EQ(f.dialogs.offeredPairings.size(), 1);
    // Five lines from before plus the meal, the paired tea at 19 and two components. A special
    // price needs no discount line.
    EXPECT_EQ(order().lines.size(), 9);
    EXPECT_EQ(order().lines[6].saleprice, D("19"));
    // A number not offered adds nothing.
    f.dialogs.promoChoice = QStringLiteral("P3");
    touch(3);
    // The meal itself is still ordered with its two components, 9 + 3; only the pairing is left
    // out.
    EXPECT_EQ(order().lines.size(), 12);
}

TEST_P(MenuGoodsTouch, WeighingTakesTheWeightAndAFailedReadingAddsNothing)
{
    // Changed after the menu was shown; the touch picks up the weighing mark from the table.
    run("UPDATE oi.tsmenui SET weightmk = 1 WHERE pkno = 1");
    f.marks.set('0', 172, "1").set('0', 173, "0");
    host().cQtydec = 3;
    // The first reading is a weight, and the second, 0, counts as a failed one.
    f.scale.replies = {WeighResult{D("0.750")}, WeighResult{D("0")}};
    touch(1);
    ASSERT_EQ(f.scale.asks.size(), 1);
    EXPECT_EQ(f.scale.asks[0].copy, WeighCopy::MenuButton);
    EXPECT_EQ(order().lines.last().tradeqty, D("0.750"));
    // This box shows the asked quantity 1 with cQtydec decimals, while the line itself takes the
    // weight.
    EXPECT_EQ(host().stextbox[10], "1.000");
    touch(1);
    EXPECT_EQ(f.dialogs.told.value(0), noWeightMessage(false));
    EXPECT_EQ(order().lines.size(), 1);
    // Unlike a cancelled quantity, a failed weighing comes after the keys were taken, so the next
    // line will skip a number.
    EXPECT_EQ(order().header.iMaxno, 2);              // the counters stay raised
    EXPECT_EQ(order().header.bmaxno, 2);
    EXPECT_EQ(host().stextbox[1], "");
    EXPECT_EQ(host().stextbox[10], "0");
    // 300 × 0.750 from the first line, untouched by the failed touch.
    EXPECT_EQ(host().getkey[6], "225");
}

TEST_P(MenuGoodsTouch, TheCustomerDisplayFollowsTheLayoutSetting)
{
    f.marks.set(' ', 300, "1");
    struct Case {
        const char *layout, *eightShows;
        int poles;
        bool priceTotal;
        QString digits;
        int indicator;
    };
    // Layouts 0 and 1 use the pole, the latter with the total. Layout 2 sends digits instead: the
    // price 300 with indicator 1, or the taxed total 315 with indicator 2. Layout 3 sends nothing.
    for (const Case& c : {Case{"0", "0", 1, false, {}, 0}, Case{"1", "0", 1, true, {}, 0}, Case{"2", "0", 0, false, "300", 1},
                          Case{"2", "1", 0, false, "315", 2}, Case{"3", "0", 0, false, {}, 0}}) {
        SCOPED_TRACE(std::string(c.layout) + c.eightShows);
        // Recorded output and order lines pile up between cases. Without clearing the lines, the
        // total of a later case would include earlier items and not be 315.
        f.outputs.poles.clear();
        f.outputs.digitValues.clear();
        order().lines.clear();
        f.marks.set(' ', 387, QLatin1String(c.layout)).set('0', 171, QLatin1String(c.eightShows));
        touch(1);
        // Asserted because the entries are read by index just below.
        ASSERT_EQ(f.outputs.poles.size(), c.poles);
        if (c.poles) {
            EXPECT_EQ(f.outputs.poles[0].priceTotal, c.priceTotal);
            EXPECT_EQ(f.outputs.poles[0].name, QStringLiteral("牛排"));
        }
        ASSERT_EQ(f.outputs.digitValues.size(), c.digits.isEmpty() ? 0 : 1);
        if (!c.digits.isEmpty()) {
            EXPECT_EQ(f.outputs.digitValues[0].first, c.digits);
            EXPECT_EQ(f.outputs.digitValues[0].second, c.indicator);
        }
    }
    // The pole display is off without main 300.
    f.marks.set(' ', 300, "0").set(' ', 387, "0");
    f.outputs.poles.clear();
    touch(1);
    EXPECT_TRUE(f.outputs.poles.isEmpty());
}

TEST_P(MenuGoodsTouch, EnglishWordsCountTheSetMealOnceAndTaxPlusTax)
{
    f.marks.set('0', 97, "!");
    // In English the line kinds come from these configurable words, so the components are
    // recognised by "Att" and left out of the count.
    host()._xAttachname = QStringLiteral("Att");
    host()._xDiscountname = QStringLiteral("Disc");
    host().getkey[11] = QStringLiteral("Plus_tax");
    touch(3);
    ASSERT_EQ(order().lines.size(), 3);
    EXPECT_EQ(order().lines[1].okind, "Att");
    EXPECT_EQ(host().stextbox[5], "1");
    // 262.5 is rounded up to 263.
    EXPECT_EQ(host().stextbox[3], "263");            // 250 + 5%, rounded
    host().getkey[11] = QStringLiteral("三聯");       // not the English word: the tax field stands
    host().getkey[7] = QStringLiteral("7");
    touch(1);
    // 250 + 300 + 7: the tax is taken from getkey[7] as entered and not worked out from the rate.
    EXPECT_EQ(host().stextbox[3], "557");
    EXPECT_EQ(host().getkey[7], "7");
}

VN_INSTANTIATE_ENGINES(MenuPageTest);
// The derived fixture is a suite of its own and needs its own instantiation; the base's does not
// cover it.
VN_INSTANTIATE_ENGINES(MenuGoodsTouch);

} // namespace
