// The rules every ordering-button row shares: pages, the font text rule,
// colour numbers, the stored-style switches and the selection texts.
#include "touch/tiles/buttonrows.h"
#include "touch/touchmarks.h"

#include <gtest/gtest.h>

using namespace vn::touch;

TEST(ButtonRows, PageRuleAroundTheRowSize)
{
    // n = 10 buttons: a page holds 9 once there is more than one page.
    struct Case { int records, pageCount, firstFill; };
    const Case cases[] = {{0, 0, 10}, {1, 1, 10}, {9, 1, 10}, {10, 2, 9}, {18, 2, 9}, {19, 3, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(pages::count(c.records, 10), c.pageCount);
        EXPECT_EQ(pages::firstFill(pages::count(c.records, 10), 10), c.firstFill);
    }
    EXPECT_EQ(pages::count(5, 1), 0);   // a row without room for its pager
    EXPECT_EQ(pages::offset(3, 10), 18);
    EXPECT_EQ(pages::forward(3, 3), 3);  // the last page shows again
    EXPECT_EQ(pages::forward(2, 3), 3);
    EXPECT_EQ(pages::back(1), 1);
    EXPECT_EQ(pages::back(4), 3);
    EXPECT_EQ(pages::forward(5, 3), 5);  // a page past the count stays
}

TEST(ButtonRows, FontTextRule)
{
    struct Case { const char* text; CaptionFont expected; };
    const CaptionFont start{QStringLiteral("Sans"), 12};
    const Case cases[] = {
        {"Serif,16,", {QStringLiteral("Serif"), 16}},
        {"  Serif , 16 , anything", {QStringLiteral("Serif"), 16}},
        {"Serif", start},                       // no comma: unchanged
        {",16,", start},                        // no name: unchanged
        {"Serif,", {QStringLiteral("Serif"), 12}},   // no size: the size stays
        {"Serif,x,", {QStringLiteral("Serif"), 0}},  // junk size: the widget's own
        {"", start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CaptionFont f = start;
        applyFontText(QString::fromUtf8(c.text), f);
        EXPECT_EQ(f, c.expected);
    }
}

TEST(ButtonRows, ColourNumbers)
{
    EXPECT_EQ(colourNumber(184, 225, 245), 16114104);
    const QColor c = colourOf(16114104);
    EXPECT_EQ(c, QColor(184, 225, 245));
    EXPECT_FALSE(colourSet(0));
    EXPECT_EQ(colourOf(0), QColor(0, 0, 0));
}

TEST(ButtonRows, StoredStyleSwitches)
{
    const StoredStyle stored{255, 65280, QStringLiteral("Serif,14,")};
    struct Case { const char* s136; const char* s137; const char* s138; int caption, back; bool font; };
    const Case cases[] = {
        {"0", "1", "1", 0, 0, false},     // styles off as a whole (the default)
        {"1", "1", "1", 255, 65280, true},
        {"1", "0", "1", 255, 0, true},
        {"1", "1", "0", 0, 65280, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.s136) + c.s137 + c.s138);
        MarkTable marks;
        marks.set('8', 136, QString::fromLatin1(c.s136)).set('8', 137, QString::fromLatin1(c.s137))
            .set('8', 138, QString::fromLatin1(c.s138));
        const StoredStyle s = styleAllowed(marks, stored);
        EXPECT_EQ(s.caption, c.caption);
        EXPECT_EQ(s.back, c.back);
        EXPECT_EQ(!s.fontText.isEmpty(), c.font);
    }
    MarkTable on;
    on.set('8', 136, QStringLiteral("1")).set('8', 137, QStringLiteral("1")).set('8', 138, QStringLiteral("1"));
    EXPECT_EQ(styleAllowed(on, stored, false).back, 0);   // a table without style fields

    RowButton b;
    b.font = {QStringLiteral("Sans"), 12};
    applyStoredStyle(b, {0, 0, QString()}, QStringLiteral("Mono,9,"), 777, true);
    EXPECT_EQ(b.font, (CaptionFont{QStringLiteral("Mono"), 9}));
    EXPECT_EQ(b.backColour, 777);
    EXPECT_EQ(b.captionColour, 0);
    applyStoredStyle(b, {255, 65280, QString()}, QString(), 777, true);
    EXPECT_EQ(b.noteColour, 255);
    EXPECT_EQ(b.backColour, 65280);
}

TEST(ButtonRows, SelectionTexts)
{
    const QString a = optionKey(QStringLiteral("G1"), 3);
    const QString other = optionKey(QStringLiteral("G2"), 3);
    EXPECT_EQ(a.size(), 30);
    EXPECT_EQ(a, QStringLiteral("G1") + QString(18, u' ') + QString(9, u' ') + u'3');
    EXPECT_EQ(sizeKey(12), QStringLiteral("        12"));
    EXPECT_EQ(menuKey(QStringLiteral("M0123456789X")), QStringLiteral("M012345678"));

    // Tastes: added once, removed wholly, another group's equal pkno untouched.
    QString o = memo::added(memo::added(QString(), a), a);
    EXPECT_EQ(o, u',' + a);
    o = memo::added(o, other);
    EXPECT_TRUE(memo::holds(o, other));
    o = memo::removed(o, a);
    EXPECT_FALSE(memo::holds(o, a));
    EXPECT_TRUE(memo::holds(o, other));
    EXPECT_FALSE(memo::holds(QStringLiteral("   "), QStringLiteral(" ")));

    // Package entries: 36 characters, quantity replaced in place.
    QString p = memo::withPackage(QString(), a, 3);
    EXPECT_EQ(p.size(), 36);
    EXPECT_EQ(memo::packageQty(p, a), 3);
    p = memo::withPackage(p, other, 12);
    p = memo::withPackage(p, a, 7);
    EXPECT_EQ(p.size(), 72);
    EXPECT_EQ(memo::packageQty(p, a), 7);
    EXPECT_EQ(memo::packageQty(p, other), 12);
    p = memo::withoutPackage(p, a);
    EXPECT_EQ(p, u',' + other + QStringLiteral("   12"));
    EXPECT_EQ(memo::packageQty(p, a), 0);

    EXPECT_EQ(surchargeText(QStringLiteral(" 辣 "), vn::store::Decimal("15.5")), QStringLiteral("辣(+16)"));
    EXPECT_EQ(surchargeText(QStringLiteral("原味"), vn::store::Decimal(0)), QStringLiteral("原味"));
    EXPECT_EQ(tasteCodeEntry(QStringLiteral("T1")), QStringLiteral(",T1        "));
}
