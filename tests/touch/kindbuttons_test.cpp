// The kinds layout's rows and option buttons on the touch tables, on both
// engines: the page rule and pagers of every row, the goods prices on every
// page, the faces under the style switches, the chosen marks of the option
// rows, and the option touch's sizes, tastes and package items.
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "touch/tiles/optionbuttons.h"
#include "touch/touchmarks.h"
#include "touchfixture.h"

using namespace vn;
using namespace vn::touch;
using vn::touch::testing::D;

namespace {

// Prices are written from text as exact decimals: a value such as 10.4 has no exact binary form,
// and the sums below are compared for equality.
QVariant dv(const char* s) { return QVariant::fromValue(D(s)); }

// Stands in for the user: it keeps the messages told and the quantity each question started from,
// and replies at once with the preset answer.
struct ScriptedOptionDialogs : OptionDialogs {
    QStringList told;
    QList<int> starts;
    // Holds until changed, so a test sets it before a touch that asks for a quantity.
    int answer = 1;
    void tell(const QString& m) override { told.append(m); }
    int quantity(int start, bool) override
    {
        starts.append(start);
        return answer;
    }
};

// The helpers write rows into the touch tables; a test then fills an ordering board or an option
// window from them, works its buttons and reads what they show. The rows live in the store and the
// boards are plain values, so a test can change the tables between two page turns and see which
// parts are read again.
class KindButtonsTest : public test::BuiltWith<schema::buildAll> {
protected:
    void menu(const char* no, const char* name, int colour = 0)
    {
        add("oi.tsmenu", {{"tsmno", no}, {"tsmname", QString::fromUtf8(name)}, {"tsmcolor", colour}});
    }
    // The key and the line number are given separately, so that a test can let the order on screen
    // differ from the order of the keys.
    void kind(const char* menu, int pkno, int lineNo, const char* name, int colour = 0, const char* font = "")
    {
        add("oi.tsmmk", {{"tsmno", menu}, {"pkno", pkno}, {"line_no", lineNo}, {"mkdname", QString::fromUtf8(name)},
                         {"tskcolor", colour}, {"tskfont", font}});
    }
    // One number serves as both key and line, so goods appear in key order. The menu name is the
    // goods number with 品 in front, while the master record has the bare number, so a caption
    // tells which of the two names it came from.
    void goods(const char* menu, int kind, int pkno, const QString& goodno, const char* menuPrice, int colour = 0,
               int back = 0, const char* font = "")
    {
        add("oi.tsmmg", {{"tsmno", menu}, {"kpkno", kind}, {"pkno", pkno}, {"line_no", pkno}, {"goodno", goodno},
                         {"goodname2", QString(u"品" + goodno)}, {"listprice", dv(menuPrice)}, {"tsgcolor", colour},
                         {"tsgbcolor", back}, {"tsgfont", font}});
    }
    void master(const QString& goodno, const char* price)
    {
        add("st.goods", {{"goodno", goodno}, {"goodname", goodno}, {"listprice", dv(price)}});
    }
    // Colours and font are the same for each taste. They differ from the board's defaults, so a
    // button that used the record's own style can be told from one that did not.
    void taste(const char* group, int pkno, const char* name, const char* addprice, int oneflag = 0, int maxflag = 0)
    {
        add("oi.tststm", {{"gtstno", group}, {"pkno", pkno}, {"line_no", pkno}, {"tstname", QString::fromUtf8(name)},
                          {"addprice", dv(addprice)}, {"oneflag", oneflag}, {"maxflag", maxflag},
                          {"gfontcolor", 255}, {"bbackcolor", 65280}, {"gfontname", "Serif,20,"}});
    }
    // qtyflag makes the touch ask for a quantity, maxflag limits how many items of the group can
    // be chosen, and 0 means no limit.
    void item(const char* group, int pkno, const char* name, const char* addprice, int qtyflag = 0, int maxflag = 0,
              int oneflag = 0)
    {
        add("oi.tststgi", {{"gtstno", group}, {"pkno", pkno}, {"line_no", pkno}, {"pkgoodname", QString::fromUtf8(name)},
                           {"addprice", dv(addprice)}, {"qtyflag", qtyflag}, {"maxflag", maxflag}, {"oneflag", oneflag},
                           {"gfontcolor", 255}, {"bbackcolor", 65280}, {"gfontname", "Serif,20,"}});
    }
    // The sales screen's rows: four buttons each, the fourth the pager's.
    static OrderingBoard salesBoard(int n = 4)
    {
        OrderingBoard b;
        b.defaults.fontName = QStringLiteral("Sans");
        b.defaults.fontSize = 12;
        // The default font string differs from the default name and size, so a test can see which
        // of the two a button fell back on.
        b.defaults.fontString = QStringLiteral("Mono,9,");
        b.makeRow(ButtonRole::Menus, n);
        b.makeRow(ButtonRole::Kinds, n);
        b.makeRow(ButtonRole::Goods, n);
        return b;
    }
    // An option window on goods 1 of kind 1 of menu M1.
    static OptionWindow window(bool package, int n = 4)
    {
        OptionWindow w;
        // The current menu, kind and goods are set by hand, so an option window needs no filled
        // menus; the option rows under test must carry these same three keys.
        w.board.ptsmenuno = QStringLiteral("M1");
        w.board.ptskno = 1;
        w.board.ptsgno = 1;
        if (package) {
            w.board.makeRow(ButtonRole::PackageGroups, n);
            w.board.makeRow(ButtonRole::PackageItems, n);
        } else {
            w.board.makeRow(ButtonRole::Sizes, n);
            w.board.makeRow(ButtonRole::TasteGroups, n);
            w.board.makeRow(ButtonRole::Tastes, n);
        }
        return w;
    }
    static QStringList captions(const ButtonRow& row)
    {
        QStringList out;
        // Hidden buttons are passed over, so a caption left from an earlier page does not count as
        // shown.
        for (const RowButton& b : row.buttons)
            if (b.visible)
                out.append(b.caption);
        return out;
    }
};

} // namespace

TEST_P(KindButtonsTest, PageRuleOnTheGoodsRowAndItsPager)
{
    // n = 4: three records a page once there is more than one page.
    struct Case { int records, pageCount, firstShown; bool pager; int lastShown; };
    // Three records fit on one page without a pager. Four would fill the four buttons, but the
    // last is then needed for the pager, so they split as 3 and 1; seven split as 3, 3 and 1.
    const Case cases[] = {{3, 1, 3, false, 3}, {4, 2, 3, true, 1}, {7, 3, 3, true, 1}};
    int menuNo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // The store keeps the rows of the earlier cases, so each case gets a menu of its own. Its
        // number is also its button position, which works while the menus fit on the first page.
        const QByteArray m = "M" + QByteArray::number(++menuNo);
        menu(m.constData(), "menu");
        kind(m.constData(), 1, 1, "kind");
        for (int i = 1; i <= c.records; ++i)
            goods(m.constData(), 1, i, QStringLiteral("G%1").arg(i), "10");
        OrderingBoard b = salesBoard();
        fillMenus(store(), b);
        menuTouch(store(), b, menuNo);
        // A reference into the board, not a copy: the checks after each page turn read the row as
        // it then is.
        const ButtonRow& g = b.row(ButtonRole::Goods);
        EXPECT_EQ(g.pageCount, c.pageCount);
        EXPECT_EQ(g.page, 1);
        EXPECT_EQ(g.shownCount(), c.firstShown);
        EXPECT_EQ(g.pager.visible, c.pager);
        EXPECT_EQ(g.pager.ppmode, 3);
        EXPECT_EQ(b.ptsgno, 1);
        pageBack(store(), b, ButtonRole::Goods);          // back on the first page: the first page again
        EXPECT_EQ(g.page, 1);
        EXPECT_EQ(captions(g).first(), QStringLiteral("品G1"));
        // One turn fewer than there are pages ends exactly on the last one.
        for (int i = 1; i < c.pageCount; ++i)
            pageForward(store(), b, ButtonRole::Goods);
        EXPECT_EQ(g.page, c.pageCount);
        EXPECT_EQ(g.shownCount(), c.lastShown);
        EXPECT_EQ(captions(g).last(), QStringLiteral("品G%1").arg(c.records));
        pageForward(store(), b, ButtonRole::Goods);       // forward on the last page: the same page
        EXPECT_EQ(g.page, c.pageCount);
        EXPECT_EQ(g.shownCount(), c.lastShown);
        EXPECT_EQ(g.pager.visible, c.pager);
    }
}

TEST_P(KindButtonsTest, PagersKeepTheStoredCountAndHideOnAnEmptiedPage)
{
    menu("M1", "午餐");
    kind("M1", 1, 1, "飯");
    for (int i = 1; i <= 4; ++i)
        goods("M1", 1, i, QStringLiteral("G%1").arg(i), "10");
    OrderingBoard b = salesBoard();
    fillMenus(store(), b);
    menuTouch(store(), b, 1);
    ButtonRow& g = b.row(ButtonRole::Goods);
    ASSERT_EQ(g.pageCount, 2);
    // Records added after the fill do not make a third page.
    for (int i = 5; i <= 9; ++i)
        goods("M1", 1, i, QStringLiteral("G%1").arg(i), "10");
    pageForward(store(), b, ButtonRole::Goods);
    pageForward(store(), b, ButtonRole::Goods);
    EXPECT_EQ(g.page, 2);
    // The page is read from the store anew, so it now shows the fourth to sixth records, G5 and G6
    // included. The page count is the one from the fill, so G7 to G9 stay out of reach until the
    // row is filled again.
    EXPECT_EQ(captions(g), QStringList({"品G4", "品G5", "品G6"}));
    // A page whose records went meanwhile shows nothing, its pager hidden too.
    ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM oi.tsmmg WHERE pkno > 3")));
    pageBack(store(), b, ButtonRole::Goods);
    // Three records are left, enough for page 1 alone, but the stored count of 2 still lets the
    // row turn forward to an empty page.
    pageForward(store(), b, ButtonRole::Goods);
    EXPECT_EQ(g.shownCount(), 0);
    EXPECT_FALSE(g.pager.visible);
}

TEST_P(KindButtonsTest, AnotherKindStartsOnItsFirstPage)
{
    menu("M1", "menu");
    kind("M1", 1, 1, "one");
    kind("M1", 2, 2, "two");
    for (int i = 1; i <= 7; ++i)
        goods("M1", 1, i, QStringLiteral("A%1").arg(i), "10");
    for (int i = 1; i <= 5; ++i)
        goods("M1", 2, i, QStringLiteral("B%1").arg(i), "10");
    OrderingBoard b = salesBoard();
    fillMenus(store(), b);
    menuTouch(store(), b, 1);
    pageForward(store(), b, ButtonRole::Goods);
    pageForward(store(), b, ButtonRole::Goods);
    ButtonRow& g = b.row(ButtonRole::Goods);
    ASSERT_EQ(g.page, 3);
    kindTouch(store(), b, 2);
    // Kind 2 has five goods and so two pages; keeping page 3 from the kind before would show an
    // empty row.
    EXPECT_EQ(g.page, 1);
    EXPECT_EQ(g.pageCount, 2);
    EXPECT_EQ(captions(g), QStringList({"品B1", "品B2", "品B3"}));
    pageForward(store(), b, ButtonRole::Goods);
    EXPECT_EQ(captions(g), QStringList({"品B4", "品B5"}));
}

TEST_P(KindButtonsTest, MenusKindsAndGoodsFollowTheTouchedButton)
{
    // Four menus are one more than fit beside a pager, so the menus row needs two pages.
    for (const char* m : {"M1", "M2", "M3", "M4"})
        menu(m, m);
    kind("M1", 7, 2, "湯");
    kind("M1", 5, 1, "飯");
    goods("M1", 5, 1, "G1", "10");
    goods("M1", 7, 1, "G2", "20");
    OrderingBoard b = salesBoard();
    fillMenus(store(), b);
    const ButtonRow& menus = b.row(ButtonRole::Menus);
    EXPECT_EQ(menus.pageCount, 2);
    EXPECT_EQ(captions(menus), QStringList({"M1", "M2", "M3"}));
    EXPECT_EQ(menus.pager.ppmode, 1);
    pageForward(store(), b, ButtonRole::Menus);
    EXPECT_EQ(captions(menus), QStringList({"M4"}));
    // Touches name a button position on the page shown, so the first page must be back before
    // button 1 means M1 again.
    pageBack(store(), b, ButtonRole::Menus);

    menuTouch(store(), b, 1);
    EXPECT_EQ(b.ptsmenuno, QStringLiteral("M1"));
    EXPECT_EQ(captions(b.row(ButtonRole::Kinds)), QStringList({"飯", "湯"}));   // by line order
    // The current kind is the record's key, not the position of its button. The menu touch takes
    // the first kind in line order and fills the goods row from it.
    EXPECT_EQ(b.ptskno, 5);
    EXPECT_EQ(captions(b.row(ButtonRole::Goods)), QStringList({"品G1"}));
    EXPECT_EQ(b.row(ButtonRole::Kinds).page, 1);
    EXPECT_EQ(b.row(ButtonRole::Goods).page, 1);

    kindTouch(store(), b, 2);
    EXPECT_EQ(b.ptskno, 7);
    EXPECT_EQ(captions(b.row(ButtonRole::Goods)), QStringList({"品G2"}));
    const RowButton& g = b.row(ButtonRole::Goods).at(1);
    // The goods button carries its own goods, kind and item numbers, copied from its record.
    EXPECT_EQ(g.pgoodno, QStringLiteral("G2"));
    EXPECT_EQ(g.ptskno, 7);
    EXPECT_EQ(g.ptsgno, 1);

    // A menu without kinds keeps the kind that was current and shows no goods.
    menuTouch(store(), b, 2);
    // After such a touch the current kind can belong to another menu, so code that needs to know
    // whether there is a kind must look at the row, not at this number.
    EXPECT_EQ(b.ptskno, 7);
    EXPECT_EQ(b.row(ButtonRole::Kinds).pageCount, 0);
    EXPECT_EQ(b.row(ButtonRole::Kinds).shownCount(), 0);
    EXPECT_FALSE(b.row(ButtonRole::Kinds).pager.visible);
    EXPECT_EQ(b.row(ButtonRole::Goods).shownCount(), 0);

    // The caption label only sinks its button.
    captionTouch(b.row(ButtonRole::Menus), 1);
    EXPECT_TRUE(menus.at(1).sunken);
    // The current menu is still M2 although button 1 belongs to M1: a caption touch neither
    // chooses a menu nor refills a row.
    EXPECT_EQ(b.ptsmenuno, QStringLiteral("M2"));
}

TEST_P(KindButtonsTest, GoodsShowTheMasterPriceElseTheMenuPriceOnEveryPage)
{
    menu("M1", "menu");
    kind("M1", 1, 1, "kind");
    master("G1", "120");    // the master's price wins over the menu's
    master("G2", "0");      // no master price: the menu's
    // G3 has no master record: the menu's
    master("G4", "80");
    goods("M1", 1, 1, "G1", "100");
    goods("M1", 1, 2, "G2", "55");
    goods("M1", 1, 3, "G3", "33");
    // Fourth in line, so it lands on the second page. Its two prices differ, 80 in the master and
    // 70 in the menu, which shows whether the master is looked up after a page turn too.
    goods("M1", 1, 4, "G4", "70");
    OrderingBoard b = salesBoard();
    fillMenus(store(), b);
    menuTouch(store(), b, 1);
    const ButtonRow& g = b.row(ButtonRole::Goods);
    EXPECT_EQ(g.at(1).pprice, D("120"));
    EXPECT_EQ(g.at(2).pprice, D("55"));
    EXPECT_EQ(g.at(3).pprice, D("33"));
    pageForward(store(), b, ButtonRole::Goods);
    EXPECT_EQ(g.at(1).pgoodno, QStringLiteral("G4"));
    EXPECT_EQ(g.at(1).pprice, D("80"));
    pageBack(store(), b, ButtonRole::Goods);
    EXPECT_EQ(g.at(1).pprice, D("120"));
}

TEST_P(KindButtonsTest, FacesUnderTheStyleSwitch)
{
    // Three distinct colours for the records, and further down a default back colour that none of
    // them uses, so each face shows where its colour came from.
    const int red = colourNumber(255, 0, 0), blue = colourNumber(0, 0, 255), green = colourNumber(0, 255, 0);
    menu("M1", "menu", blue);
    kind("M1", 1, 1, "kind", red, "Kindfont,14,");
    goods("M1", 1, 1, "G1", "1");                                  // nothing of its own: the kind's colour and font
    goods("M1", 1, 2, "G2", "1", blue, green, "Goodsfont,16,");    // its own colour, back and font
    kind("M1", 2, 2, "plain");
    goods("M1", 2, 1, "G3", "1", 0, 0, "NoComma");                  // no kind font and a font text without a comma
    goods("M1", 2, 2, "G4", "1", 0, 0, "Named,");                   // a name without a size keeps the size
    // The same records are shown with the switch on and off, so any difference between the two
    // runs comes from the switch.
    for (const bool mark : {true, false}) {
        SCOPED_TRACE(mark);
        OrderingBoard b = salesBoard();
        b.defaults.fontMark = mark;
        b.defaults.goodsBack = colourNumber(9, 9, 9);
        fillMenus(store(), b);
        menuTouch(store(), b, 1);
        const ButtonRow& g = b.row(ButtonRole::Goods);
        const CaptionFont defaults{QStringLiteral("Sans"), 12};
        if (mark) {
            EXPECT_EQ(b.row(ButtonRole::Menus).at(1).captionColour, blue);
            EXPECT_EQ(b.row(ButtonRole::Menus).at(1).font, (CaptionFont{QStringLiteral("Mono"), 9}));   // no font text: the default string
            EXPECT_EQ(b.row(ButtonRole::Kinds).at(1).font, (CaptionFont{QStringLiteral("Kindfont"), 14}));
            // G1 has neither colour nor font, so both come from its kind, and the note takes the
            // same colour as the caption. G2 has its own and takes nothing from the kind.
            EXPECT_EQ(g.at(1).captionColour, red);
            EXPECT_EQ(g.at(1).noteColour, red);
            EXPECT_EQ(g.at(1).font, (CaptionFont{QStringLiteral("Kindfont"), 14}));
            EXPECT_EQ(g.at(1).backColour, colourNumber(9, 9, 9));    // never the kind's back colour
            EXPECT_EQ(g.at(2).captionColour, blue);
            EXPECT_EQ(g.at(2).backColour, green);
            EXPECT_EQ(g.at(2).font, (CaptionFont{QStringLiteral("Goodsfont"), 16}));
        } else {
            // With the switch off the records' styles are ignored, even the green back and the
            // font that G2 has of its own.
            for (int i : {1, 2}) {
                EXPECT_EQ(g.at(i).captionColour, 0);
                EXPECT_EQ(g.at(i).font, defaults);
                EXPECT_EQ(g.at(i).backColour, colourNumber(9, 9, 9));
            }
            EXPECT_EQ(b.row(ButtonRole::Menus).at(1).captionColour, 0);
        }
        kindTouch(store(), b, 2);
        if (mark) {
            // Without a comma the text cannot be split into name and size, so the goods fall back
            // to Sans 12, the default name and size, and not to the default string Mono 9 that the
            // menu button took.
            EXPECT_EQ(g.at(1).font, defaults);                          // "NoComma" changes nothing
            // The name is taken over and the empty size is replaced by the default 12.
            EXPECT_EQ(g.at(2).font, (CaptionFont{QStringLiteral("Named"), 12}));
        }
    }
}

TEST_P(KindButtonsTest, PackageItemsMarkedWithTheirQuantitiesOnEveryPage)
{
    add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "P1"}, {"pkname", QStringLiteral("主餐")}, {"line_no", 1}});
    add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "P2"}, {"pkname", QStringLiteral("飲料")}, {"line_no", 2}});
    for (int i = 1; i <= 4; ++i)
        item("P1", i, "main", "0");
    // The same item number as the last one of P1, so that a lookup by number alone, without the
    // group, would wrongly mark it.
    item("P2", 4, "drink", "0");
    for (const bool colours : {true, false}) {
        SCOPED_TRACE(colours);
        OptionWindow w = window(true);
        w.itemColours = colours;
        w.board.defaults.optionBack = colourNumber(1, 2, 3);
        // An entry is a comma, the key of group and item, and the quantity right-aligned in five
        // places, so 3 is four blanks and a 3. The entries are not in item order, since they are
        // found by key, and 12 covers a quantity of more than one digit.
        w.choice.lcPmemo = u',' + optionKey("P1", 4) + rightAligned(12, 5) + u',' + optionKey("P1", 2) + rightAligned(3, 5);
        openPackage(store(), w);
        EXPECT_EQ(captions(w.board.row(ButtonRole::PackageGroups)), QStringList({"主餐", "飲料"}));
        const ButtonRow& items = w.board.row(ButtonRole::PackageItems);
        EXPECT_EQ(items.pageCount, 2);
        EXPECT_EQ(w.board.ptsgxno, 1);
        EXPECT_FALSE(items.at(1).pselect);
        EXPECT_TRUE(items.at(2).pselect);
        EXPECT_EQ(items.at(2).pqty, D("3"));
        EXPECT_EQ(items.at(2).noteText, QStringLiteral("X3"));
        EXPECT_EQ(items.at(2).pmode, 2);
        // With item colours off the back is the window's default and the font name stays empty;
        // the colours stored with the item are not used.
        EXPECT_EQ(items.at(1).backColour, colours ? 65280 : colourNumber(1, 2, 3));
        EXPECT_EQ(items.at(1).captionColour, colours ? 255 : 0);
        EXPECT_EQ(items.at(1).font.name, colours ? QStringLiteral("Serif") : QString());
        pageForward(store(), w, ButtonRole::PackageItems);
        // Item 4 stands alone on page 2, on button 1. Its mark and its 12 come from the stored
        // choice when the page is filled, not from an earlier state of that button.
        EXPECT_TRUE(items.at(1).pselect);
        EXPECT_EQ(items.at(1).pqty, D("12"));
        // The same item number in another group is not chosen.
        packageGroupTouch(store(), w, 2);
        EXPECT_EQ(w.board.ptsgsno, QStringLiteral("P2"));
        EXPECT_EQ(items.page, 1);
        EXPECT_FALSE(items.at(1).pselect);
        EXPECT_TRUE(items.at(1).pqty.isZero());
    }
}

TEST_P(KindButtonsTest, TasteGroupsOfTheGoodsOrOfTheKind)
{
    add("oi.tstst", {{"gtstno", "T1"}, {"gtstname", QStringLiteral("甜度")}});
    add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "T1"}, {"line_no", 1}});
    // Belongs to goods 2 of the same kind, so it must not show up in the window of goods 1.
    add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 2}, {"gtstno", "T9"}, {"line_no", 1}});
    add("oi.tsmmkt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gtstno", "T2"}, {"line_no", 1}});
    add("oi.tsmmkt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gtstno", "T1"}, {"line_no", 2}});
    taste("T1", 1, "少糖", "0");
    taste("T2", 1, "去冰", "0");
    OptionWindow w = window(false);
    // The choice names taste 1 of T2. Both groups have a taste 1, so the button of T1 may not
    // appear chosen.
    w.choice.lcOmemo = u',' + optionKey("T2", 1);
    openSizesAndTastes(store(), w);
    const ButtonRow& groups = w.board.row(ButtonRole::TasteGroups);
    EXPECT_EQ(captions(groups), QStringList({"甜度"}));
    EXPECT_EQ(captions(w.board.row(ButtonRole::Tastes)), QStringList({"少糖"}));
    EXPECT_FALSE(w.board.row(ButtonRole::Tastes).at(1).pselect);   // T2's equal key is not T1's

    // This value moves the source of the groups from the rows of the goods to those of the kind,
    // which come in line order, T2 before T1.
    w.board.podatatype = QStringLiteral("1");
    openSizesAndTastes(store(), w);
    // T2 has no name record. Its button is still shown, with an empty caption, and can be touched.
    EXPECT_EQ(captions(groups), QStringList({"", "甜度"}));          // a group without a name keeps its number
    EXPECT_EQ(groups.at(1).ptsgsno, QStringLiteral("T2"));
    // The choice has outlived the reopening, and the first group is now T2, so its taste shows as
    // chosen.
    EXPECT_TRUE(w.board.row(ButtonRole::Tastes).at(1).pselect);
    EXPECT_EQ(w.board.row(ButtonRole::Tastes).at(1).pmode, 1);
}

TEST_P(KindButtonsTest, SizeTouchChoosesAtMostOne)
{
    add("oi.tsmmgs", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"pkno", 1}, {"line_no", 1}, {"sizename", QStringLiteral("中杯")}, {"listprice", dv("40")}});
    add("oi.tsmmgs", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"pkno", 2}, {"line_no", 2}, {"sizename", QStringLiteral("大杯")}, {"listprice", dv("50")}});
    OptionWindow w = window(false);
    ScriptedOptionDialogs dialogs;
    openSizesAndTastes(store(), w);
    ButtonRow& sizes = w.board.row(ButtonRole::Sizes);
    EXPECT_EQ(sizes.at(1).priceText, QStringLiteral("NT$40"));
    EXPECT_TRUE(optionTouch(store(), w, ButtonRole::Sizes, 1, dialogs));
    // The choice is kept as a key, with the name and the price beside it; the text boxes repeat
    // the name and the price for display.
    EXPECT_EQ(w.choice.lcSmemo, sizeKey(1));
    EXPECT_EQ(w.stextbox1, QStringLiteral("中杯"));
    EXPECT_EQ(w.stextbox3, D("40"));
    EXPECT_TRUE(optionTouch(store(), w, ButtonRole::Sizes, 2, dialogs));   // another size drops the first
    EXPECT_FALSE(sizes.at(1).pselect);
    EXPECT_TRUE(sizes.at(2).pselect);
    EXPECT_EQ(w.choice.lcSmemon, QStringLiteral("大杯"));
    EXPECT_EQ(w.choice.lnSizeprice, D("50"));
    EXPECT_TRUE(optionTouch(store(), w, ButtonRole::Sizes, 2, dialogs));   // the chosen one again: none
    EXPECT_FALSE(sizes.at(2).pselect);
    EXPECT_TRUE(w.choice.lcSmemo.isEmpty());
    EXPECT_TRUE(w.stextbox1.isEmpty());
    EXPECT_TRUE(w.stextbox3.isZero());
    // Since the price stays behind, an empty size key, not a price of zero, tells that no size is
    // chosen.
    EXPECT_EQ(w.choice.lnSizeprice, D("50"));   // the price last chosen stays
    pageForward(store(), w, ButtonRole::Sizes);  // sizes are not paged
    EXPECT_EQ(captions(sizes), QStringList({"中杯", "大杯"}));
}

TEST_P(KindButtonsTest, TasteTouchSingleChoiceLimitAndSurcharges)
{
    // Group ONE lets one taste be chosen at a time, and group MAX up to two.
    add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "ONE"}, {"line_no", 1}});
    add("oi.tsmmgt", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "MAX"}, {"line_no", 2}});
    // Four tastes, so that the last lies on the second page and the single choice has to work
    // across pages.
    for (int i = 1; i <= 4; ++i)
        taste("ONE", i, "one", "0", 1);
    taste("MAX", 1, "蛋", "15.5", 0, 2);
    taste("MAX", 2, "起司", "10", 0, 2);
    taste("MAX", 3, "培根", "0", 0, 2);
    OptionWindow w = window(false);
    ScriptedOptionDialogs dialogs;
    openSizesAndTastes(store(), w);
    ButtonRow& tastes = w.board.row(ButtonRole::Tastes);
    // Single choice: one chosen on the second page goes when one on the first is chosen.
    pageForward(store(), w, ButtonRole::Tastes);
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 1, dialogs));
    // Button 1 of the second page is the fourth taste: the position is turned into the record's
    // key before it is stored.
    EXPECT_EQ(w.choice.lcOmemo, u',' + optionKey("ONE", 4));
    pageBack(store(), w, ButtonRole::Tastes);
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 2, dialogs));
    // The earlier choice goes although its button is not on the page shown, because the choice is
    // held in the text of keys and not in the buttons.
    EXPECT_EQ(w.choice.lcOmemo, u',' + optionKey("ONE", 2));
    EXPECT_TRUE(tastes.at(2).pselect);
    EXPECT_TRUE(tastes.at(2).checked);

    tasteGroupTouch(store(), w, 2);
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 1, dialogs));
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 2, dialogs));
    // The text runs through both groups in the order of choosing. 15.5 is shown as 16, while the
    // sum is 15.5 + 10 = 25.5; adding the rounded figures would give 26.
    EXPECT_EQ(w.stextbox2, QStringLiteral("one,蛋(+16),起司(+10)"));   // rounded in the text …
    EXPECT_EQ(w.choice.lnOaddprice, D("25.5"));                          // … exact in the sum
    EXPECT_EQ(w.stextbox4, D("25.5"));
    EXPECT_EQ(tastes.at(1).priceText, QStringLiteral("+16"));
    // A third over the limit of two: the message and nothing changed.
    const OptionChoice before = w.choice;
    // The limit counts within the group: the taste chosen in ONE does not use up a place, and two
    // in MAX were accepted beside it.
    EXPECT_FALSE(optionTouch(store(), w, ButtonRole::Tastes, 3, dialogs));
    EXPECT_EQ(dialogs.told, QStringList({"S 最多只能選2項"}));
    EXPECT_EQ(w.choice.lcOmemo, before.lcOmemo);
    EXPECT_FALSE(tastes.at(3).pselect);
    EXPECT_EQ(w.stextbox2, QStringLiteral("one,蛋(+16),起司(+10)"));
    // Dropping one makes room again.
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 1, dialogs));
    // The entry goes with its surcharge text, and the commas close up around it.
    EXPECT_EQ(w.choice.lcOmemon, QStringLiteral("one,起司(+10)"));
    EXPECT_TRUE(optionTouch(store(), w, ButtonRole::Tastes, 3, dialogs));
}

TEST_P(KindButtonsTest, PackageTouchQuantitiesAddmarkAndFixedSurcharge)
{
    add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "PQ"}, {"line_no", 1}});
    add("oi.tsmmgp", {{"tsmno", "M1"}, {"kpkno", 1}, {"gpkno", 1}, {"gtstno", "P1"}, {"line_no", 2}});
    // The mark makes the surcharge of PQ count once for each piece. P1 has no such record yet, so
    // its surcharge counts once for each item.
    add("oi.tststg", {{"gtstno", "PQ"}, {"addmark", 1}});
    item("PQ", 1, "雞翅", "10.4", 1);
    item("P1", 1, "可樂", "5.5", 1, 1);
    item("P1", 2, "紅茶", "0", 0, 1);
    OptionWindow w = window(true);
    // No decimals for amounts, so a product of price and quantity is rounded to a whole number.
    w.cAmodec = 0;
    ScriptedOptionDialogs dialogs;
    openPackage(store(), w);
    ButtonRow& items = w.board.row(ButtonRole::PackageItems);
    dialogs.answer = 3;
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::PackageItems, 1, dialogs));
    // An item not chosen yet starts the quantity question at 0.
    EXPECT_EQ(dialogs.starts, QList<int>({0}));
    EXPECT_EQ(w.choice.lcPmemo, u',' + optionKey("PQ", 1) + QStringLiteral("    3"));
    EXPECT_EQ(items.at(1).noteText, QStringLiteral("X3"));
    // 3 times 10.4 is 31.2, which rounds to 31 both in the text and in the sum.
    EXPECT_EQ(w.stextbox1, QStringLiteral("雞翅(+31)"));   // counted three times …
    EXPECT_EQ(w.stextbox3, D("31"));                       // … each product rounded to the amount decimals

    // The other group counts its surcharge once; its limit of one refuses a second.
    packageGroupTouch(store(), w, 2);
    dialogs.answer = 2;
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::PackageItems, 1, dialogs));
    // The quantity answered is 2, but the surcharge of 5.5 counts once and is shown as 6. The sum
    // takes it unrounded: 31 + 5.5 = 36.5.
    EXPECT_EQ(w.stextbox1, QStringLiteral("雞翅(+31),可樂(+6)"));
    EXPECT_EQ(w.choice.lnPaddprice, D("36.5"));
    // The limit counts items, not pieces: the first item was accepted with an answer of 2 under a
    // limit of one, and it is the second item that is refused.
    EXPECT_FALSE(optionTouch(store(), w, ButtonRole::PackageItems, 2, dialogs));
    EXPECT_EQ(dialogs.told, QStringList({"S 最多只能選1項"}));
    // Dropping an item takes its entry out and its quantity back to 0.
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::PackageItems, 1, dialogs));
    // The entry of the other group is untouched, its quantity included, since just the entry with
    // the matching key is cut out.
    EXPECT_EQ(w.choice.lcPmemo, u',' + optionKey("PQ", 1) + QStringLiteral("    3"));
    EXPECT_TRUE(items.at(1).pqty.isZero());
    EXPECT_FALSE(items.at(1).pselect);

    // A fixed surcharge of the package stands whatever items are chosen.
    add("oi.tststg", {{"gtstno", "P1"}, {"taddpri", dv("50")}});
    ASSERT_TRUE(optionTouch(store(), w, ButtonRole::PackageItems, 2, dialogs));
    // The 50 replaces the sum over the items, which would be 31 from the first group and 0 from
    // the new item.
    EXPECT_EQ(w.stextbox3, D("50"));
    EXPECT_EQ(w.choice.lnPaddprice, D("50"));
}

TEST_P(KindButtonsTest, OptionRefreshTexts)
{
    OptionWindow w;
    w.cPridec = 0;
    struct Case { int mode; const char* price; const char* qty; const char* priceText; const char* noteText; };
    // The mode decides the form: 0 gives a price with the currency, 1 a surcharge with a plus
    // sign, and 2 puts the quantity in the note. A price of zero leaves the price text empty
    // instead of showing NT$0.
    const Case cases[] = {{0, "120", "0", "NT$120", ""}, {1, "10", "0", "+10", ""}, {2, "0", "2", "", "X2"}, {0, "0", "0", "", ""}};
    for (const Case& c : cases) {
        RowButton b;
        b.pmode = c.mode;
        b.pprice = D(c.price);
        b.pqty = D(c.qty);
        b.pselect = true;
        refreshOption(b, w);
        EXPECT_EQ(b.priceText, QString::fromUtf8(c.priceText));
        EXPECT_EQ(b.noteText, QString::fromUtf8(c.noteText));
        // The checked look follows the chosen flag, so a refresh is needed after that flag
        // changes.
        EXPECT_TRUE(b.checked);
    }
    MarkTable marks;
    marks.set('0', 92, QStringLiteral("US ")).set('0', 95, QStringLiteral("!"));
    readOptionMarks(w, marks);
    RowButton b;
    b.pprice = D("8");
    refreshOption(b, w);
    // The stored text ends in a blank, which is dropped, and it takes the place of NT before the
    // dollar sign. A new button has mode 0 and so shows its price in this form.
    EXPECT_EQ(b.priceText, QStringLiteral("US$8"));
}

VN_INSTANTIATE_ENGINES(KindButtonsTest);
