// The tiles' Refresh: which members show, per class, for codes, flags,
// prices and pictures.
#include "touchfixture.h"

#include <gtest/gtest.h>

using namespace vn::touch;
using namespace vn::touch::testing;
using M = TileMember;

namespace {

// The shown members as letters: I image, L label, 1 Shape1, P price box,
// 2 Shape2, N name strip (Stextbox2).
QString shown(const TouchTile& t)
{
    QString s;
    const std::pair<M, char> order[] = {{M::Image1, 'I'}, {M::Slabel1, 'L'}, {M::Shape1, '1'},
                                        {M::Stextbox1, 'P'}, {M::Shape2, '2'}, {M::Stextbox2, 'N'}};
    for (auto [m, c] : order)
        if (t.shows(m))
            s += QLatin1Char(c);
    return s;
}

} // namespace

TEST(TileDisplay, VisibilitiesPerClassCodeAndFlags)
{
    struct Case {
        TileClass cls;
        const char* code;
        bool pic, pri;
        const char* path;
        const char* price;
        const char* expect;
    };
    const Case cases[] = {
        // The basic tile: a blank code hides every display member whatever the flags.
        {TileClass::thobj, "", true, true, "/there/a.png", "5", ""},
        {TileClass::thobj, "", false, true, "", "5", ""},
        // Pictures on with the file there: picture, name strip and price.
        {TileClass::thobj, "G1", true, true, "/there/a.png", "5", "I1P2N"},
        // A missing picture file: no image and no large caption.
        {TileClass::thobj, "G1", true, true, "/gone/a.png", "5", "1P2N"},
        // Pictures off: the large caption, never the name strip.
        {TileClass::thobj, "G1", false, true, "/there/a.png", "5", "L1P"},
        // Price 0 with price display: the backdrop without a number.
        {TileClass::thobj, "G1", false, true, "", "0", "L1"},
        {TileClass::thobj, "G1", false, false, "", "5", "L"},
        // The blank-code-first family: later steps show members again.
        {TileClass::thobjs, "", false, true, "", "0", "L1"},
        {TileClass::thobjp, "", true, false, "", "0", "2N"},
        {TileClass::thobjtax, "G1", true, true, "/there/a.png", "5", "I1P2N"},
        {TileClass::thobjr, "", false, false, "", "0", "L"},
        // The coloured text tile: no picture; blank hides the price, strip and label.
        {TileClass::thobjpst, "", true, true, "", "5", "1PN"},
        {TileClass::thobjpst, "G1", false, true, "", "5", "L1P"},
        // The weighed-goods tile: fixed picture; a zero price keeps the blank-code step's price box.
        {TileClass::mnobjps, "G1", false, true, "", "0", "ILP"},
        {TileClass::mnobjps, "", false, true, "", "5", "IP"},
        {TileClass::mnobjps, "G1", false, false, "", "5", "IL"},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.host.pshowpic = c.pic;
        f.host.pshowpri = c.pri;
        TouchTile t;
        t.pgoodno = QString::fromUtf8(c.code);
        t.pgoodname = QStringLiteral("紅茶");
        t.ppath = QString::fromUtf8(c.path);
        t.pprice = Decimal(c.price);
        refreshTile(c.cls, t, f.host);
        // thobjpst has no picture and no name-strip backdrop of its own;
        // its backdrop Shape1 always shows.
        QString got = shown(t);
        if (c.cls == TileClass::thobjpst)
            got.remove(u'2');
        EXPECT_EQ(got, QString::fromUtf8(c.expect)) << tileClass(c.cls).name << " code '" << c.code << "' pic " << c.pic
                                                    << " pri " << c.pri << " price " << c.price;
        EXPECT_TRUE(t.shows(tileClass(c.cls).touchMember));
        EXPECT_EQ(t.pshowname, c.pic);
    }
}

TEST(TileDisplay, PointsTimedSelectionAndLoanTexts)
{
    Fixture f;
    f.host.cPridec = 2;
    f.host.cQtydec = 1;
    TouchTile mt;
    mt.pgoodno = "T1";
    mt.ptunitqty = D("2.5");
    mt.pprice = D("0");
    refreshTile(TileClass::thobjmt, mt, f.host);
    EXPECT_EQ(mt.textOf(M::Stextbox1), "3");        // the whole number rounds
    EXPECT_EQ(mt.textOf(M::Stextbox2), "");         // price 0: empty text
    EXPECT_EQ(mt.holderFontSize, 12);               // string 3 positions 91-92 at 0
    f.marks.set('3', 91, "14");
    TouchTile mp;
    mp.pgoodno = "P1";
    mp.ppoint = D("5");
    mp.pprice = D("17.5");
    refreshTile(TileClass::thobjmp, mp, f.host);
    EXPECT_EQ(mp.textOf(M::Stextbox1), "5.0");
    EXPECT_EQ(mp.textOf(M::Stextbox2), "17.50");
    EXPECT_EQ(mp.holderFontSize, 14);
    TouchTile blank;
    refreshTile(TileClass::thobjmp, blank, f.host);
    EXPECT_FALSE(blank.shows(M::Shape1));          // an empty slot takes no touch

    TouchTile gs;
    gs.pgoodno = "G9";
    gs.pgoodname = "Tea";
    gs.pprice = D("0");
    gs.ppath = "/gone/x.png";
    refreshTile(TileClass::gsobj, gs, f.host);
    EXPECT_EQ(gs.textOf(M::Slabel3), "");
    EXPECT_FALSE(gs.shows(M::Image1));
    gs.pprice = D("35");
    refreshTile(TileClass::gsobj, gs, f.host);
    EXPECT_EQ(gs.textOf(M::Slabel3), "$35.00");

    struct Loan { bool status, show; const char* code; bool codeRows, memberRows, transparent; };
    for (const Loan c : {Loan{true, false, "B1", true, false, false}, Loan{false, false, "B1", true, true, true},
                         Loan{false, true, "B1", true, false, true}, Loan{false, true, "", false, false, true}}) {
        TouchTile t;
        t.pgoodno = c.code;
        t.pgstatus = c.status;
        t.pshow = c.show;
        t.prgb = "10,20,30";
        t.pctmno = " C1 ";
        t.pctmname = "王";
        refreshTile(TileClass::mgobj, t, f.host);
        EXPECT_EQ(t.shows(M::Stextbox1), c.codeRows);
        EXPECT_EQ(t.shows(M::Slabel2), c.codeRows);
        EXPECT_EQ(t.shows(M::Stextbox3), c.memberRows);
        EXPECT_EQ(t.shows(M::Slabel4), c.memberRows);
        EXPECT_EQ(t.transparent, c.transparent);
        EXPECT_EQ(t.backColour, 0x0A141E);
        EXPECT_EQ(t.textOf(M::Stextbox3), "C1/王");
    }
}

TEST(TileDisplay, ColourTextTileTakesColourAndFont)
{
    Fixture f;
    TouchTile t;
    t.pgoodno = "G1";
    t.pshowsize = "14";
    refreshTile(TileClass::thobjpst, t, f.host);
    EXPECT_EQ(t.shape1Colour, 16114104);
    EXPECT_EQ(t.labelFontSize, 14);
    EXPECT_TRUE(t.labelFontName.isEmpty());
}
