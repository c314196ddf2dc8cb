// The customer display: numbers in widths, the layouts' bytes per layout and
// width, the send sequence on a recording port, the 8-digit escapes, and
// the class rules choosing among them under the touch settings.

#include "touch/devices/customerdisplay.h"
#include "touch/devices/devices.h"
#include "touch/touchsettings.h"

#include "touchfixtures.h"

#include <gtest/gtest.h>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

// Runs a literal through displayBytes, so expected texts are in the display's own bytes. A Chinese
// character takes two bytes, one for each column it covers: 拿鐵 is 4 bytes and 4 columns, which is
// why the counts below work in bytes.
QByteArray b(const char16_t* text) { return displayBytes(QStringView(text)); }
QByteArray sp(int n) { return QByteArray(n, ' '); }

// Hex in brackets keeps trailing blanks, half characters and segment borders visible in a failure
// message, where the raw bytes would not print as readable text.
std::string shown(const QList<QByteArray>& segments)
{
    std::string out;
    for (const QByteArray& s : segments)
        out += "[" + s.toHex(' ').toStdString() + "]";
    return out;
}

TEST(DisplayText, NumbersInTheirWidths)
{
    struct Case { const char* value; int width, decimals; const char* text; };
    // Decimals are given up one at a time until the number fits. 12345.67 needs 8 columns with two
    // decimals, so in 7 it is rounded to 12345.7; 1234567.8 fits 7 only as the whole number
    // 1234568. Asterisks fill the width when even the whole number is too long, and the fit is
    // judged after rounding: 99999.5 becomes 100000, six digits for five columns. Width 0 gives an
    // empty text, not an asterisk.
    const Case cases[] = {
        {"2", 5, 0, "    2"},
        {"70", 7, 0, "     70"},
        {"35", 14, 2, "         35.00"},
        {"100000", 5, 0, "*****"},            // does not fit: asterisks
        {"99999.5", 5, 0, "*****"},           // rounds to six digits
        {"12345.67", 7, 2, "12345.7"},        // loses decimals first
        {"1234567.8", 7, 2, "1234568"},
        {"-3.25", 5, 1, " -3.3"},             // halves away from zero
        {"0.4", 5, 0, "    0"},
        {"5", 0, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(Decimal(c.value), c.width, c.decimals), QString::fromLatin1(c.text)) << c.value << " in " << c.width;
}

TEST(DisplayText, CutsFallOnCharacterBoundariesAndMissingCharactersAreQuestionMarks)
{
    // 咖 lies in columns 1 and 2 and 啡 in columns 3 and 4; the cuts below are chosen to fall inside
    // one or the other.
    const QByteArray coffee = b(u"咖啡");
    ASSERT_EQ(coffee.size(), 4);
    // The arguments are the first column, counted from 1, and the number of columns. The result is
    // padded to that number, so asking for 6 of these 4 columns adds two blanks, and a negative
    // number gives an empty result.
    EXPECT_EQ(columnsOf(coffee, 1, 3), coffee.left(2) + " ");     // half of 啡 is a blank
    EXPECT_EQ(columnsOf(coffee, 2, 3), " " + coffee.mid(2, 2));   // so is half of 咖
    EXPECT_EQ(columnsOf(coffee, 1, 6), coffee + "  ");
    EXPECT_EQ(columnsOf(coffee, 1, -2), QByteArray());
    EXPECT_EQ(blanks(-3), QByteArray());
    // Leading blanks go before the cut: the first four columns of the untouched text would be two
    // blanks and "ab".
    EXPECT_EQ(segmentTo("  ab  ", 4), QByteArray("ab  "));
    // A character code page 950 lacks: "?" in half width, "？" in full width.
    EXPECT_EQ(displayBytes(u"😀咖"), "?" + coffee.left(2));
    // The emoji is two UTF-16 units but must yield a single question mark, so the conversion has
    // to take surrogate pairs together.
    EXPECT_EQ(fullWidthBytes(u"😀a"), b(u"？ａ"));
    // The blank is widened too. Left in half width it would take one column instead of two and
    // shift what follows.
    EXPECT_EQ(fullWidthBytes(u"X 12"), b(u"Ｘ　１２"));
}

// Quantity 2 at 35 (amount 70), total 105, no decimals.
DisplayLine latte(const QString& name = QStringLiteral("拿鐵"))
{
    // The total differs from the line amount 70, so a layout that mixes up the two cannot pass.
    DisplayLine l;
    l.name = name;
    l.quantity = Decimal(2);
    l.unitPrice = Decimal(35);
    l.total = Decimal(105);
    return l;
}

TEST(PoleLayouts, HalfWidthTwoLines)
{
    const QByteArray name = b(u"拿鐵");
    struct Case { int width; QString name; QList<QByteArray> segments; };
    // The part after the name takes 14 columns: "X", the quantity in 5, a blank and the amount in
    // 7. The name gets the rest, 30 - 14 = 16 columns at width 30 and 17 - 14 = 3 at width 17. In
    // the second line 小計: takes 5 columns and the total is set to the right, with 30 - 5 - 3 = 22
    // blanks between. At width 6 only one digit of the total is left.
    const QList<Case> cases{
        {30, "拿鐵", {name + sp(12) + "X" + sp(4) + "2" + " " + sp(5) + "70", b(u"小計:") + sp(22) + "105"}},
        // A name not found: the line begins with "X".
        {30, "", {"X" + sp(4) + "2" + " " + sp(5) + "70" + sp(16), b(u"小計:") + sp(22) + "105"}},
        // Room for three columns of the name: 鐵 is cut, a blank stands in.
        {17, "拿鐵", {name.left(2) + " X" + sp(4) + "2" + " " + sp(5) + "70", b(u"小計:") + sp(9) + "105"}},
        // Narrower than the fixed parts: no name, the line cut at the width.
        {10, "拿鐵", {"X" + sp(4) + "2" + sp(4), b(u"小計:") + sp(2) + "105"}},
        {6, "拿鐵", {"X" + sp(4) + "2", b(u"小計:") + "1"}},
    };
    for (const Case& c : cases) {
        const auto got = textSegments(TextLayout::HalfTwoLine, c.width, latte(c.name));
        EXPECT_EQ(got, c.segments) << "width " << c.width << " " << shown(got);
        // A segment has exactly the display's width even where the text was cut or a character was
        // split.
        for (const QByteArray& s : got)
            EXPECT_EQ(s.size(), c.width);
    }
}

TEST(PoleLayouts, FullWidthLayouts)
{
    const QByteArray name = b(u"拿鐵");
    // "X" + q + (15 - 13) blanks + a, in full width: 30 columns.
    const QByteArray f30 = b(u"Ｘ" "　　　　" "２" "　　　　　　　" "７０");
    // Fifteen characters of two bytes: "X", the quantity in 5, 2 blanks and the amount in 7. The
    // check guards the hand-written literal, whose wide blanks are hard to count by eye.
    ASSERT_EQ(f30.size(), 30);
    const QByteArray s30 = b(u"小計：" "　　　　　　　　　" "１０５");
    ASSERT_EQ(s30.size(), 30);
    // W 20: the middle blanks count -3, so none.
    const QByteArray f20 = b(u"Ｘ" "　　　　" "２" "　　　　　" "７０");
    // Three characters of label, four blanks and three digits make the ten full-width characters
    // that fit in 20 columns. The item line above has thirteen, or 26 columns, and is therefore
    // cut where it is used.
    const QByteArray s20 = b(u"小計：" "　　　　" "１０５");
    ASSERT_EQ(s20.size(), 20);

    struct Case { TextLayout layout; int width; QList<QByteArray> segments; };
    // The Wide kinds differ from the others here in the name segment alone: 4 + 56 = 60 columns
    // instead of 4 + 26 = 30. At width 20 the cut keeps ten characters of the item line, which end
    // before the amount, so 70 is not shown at all.
    const QList<Case> cases{
        // The name takes the first W columns (2W wide), the line the next W.
        {TextLayout::FullJoined, 30, {name + sp(26), f30, s30}},
        {TextLayout::FullWide, 30, {name + sp(56), f30, s30}},
        {TextLayout::FullSeparate, 30, {name + sp(26), f30, s30}},
        {TextLayout::FullSeparateWide, 30, {name + sp(56), f30, s30}},
        // The line text is wider than W 20: its end is cut off.
        {TextLayout::FullJoined, 20, {name + sp(16), f20.left(20), s20}},
        {TextLayout::FullSeparate, 20, {name + sp(16), f20.left(20), s20}},
    };
    for (const Case& c : cases) {
        const auto got = textSegments(c.layout, c.width, latte());
        EXPECT_EQ(got, c.segments) << int(c.layout) << " width " << c.width << " " << shown(got);
    }
    // A full-width cut through the name at an odd width leaves a blank.
    const auto odd = textSegments(TextLayout::FullSeparate, 3, latte());
    // value(0) gives an empty array if there are no segments, so the check fails without an
    // out-of-range access.
    EXPECT_EQ(odd.value(0), name.left(2) + " ");
}

TEST(PoleLayouts, PriceAndTotal)
{
    DisplayLine l = latte(QString());
    struct Case { PriceTotalKind kind; int width; bool asBuilt; QList<QByteArray> segments; };
    // Plain fills the width in both segments: 6 + 12 + 2 = 20 and 6 + 11 + 3 = 20. Joined gives
    // the total half the width, 6 + 6 + 3 = 15 of 30. Both Wide forms come to 80 columns, but with
    // asBuilt set the total follows the price directly and the blanks come last. With asBuilt set,
    // a text too long for the width is left uncut.
    const QList<Case> cases{
        {PriceTotalKind::Plain, 20, false, {"PRICE:" + sp(12) + "70", "TOTAL:" + sp(11) + "105"}},
        {PriceTotalKind::Joined, 30, false, {"PRICE:" + sp(22) + "70", "TOTAL:" + sp(6) + "105"}},
        {PriceTotalKind::Wide, 20, false, {"PRICE:" + sp(12) + "70" + sp(20), sp(20), "TOTAL:" + sp(11) + "105"}},
        {PriceTotalKind::Wide, 20, true, {"PRICE:" + sp(12) + "70", "TOTAL:" + sp(11) + "105" + sp(40)}},
        // Too narrow: no negative run of blanks, the segment cut at W.
        {PriceTotalKind::Plain, 5, false, {"PRICE", "TOTAL"}},
        {PriceTotalKind::Plain, 5, true, {"PRICE:70", "TOTAL:105"}},
    };
    for (const Case& c : cases) {
        const auto got = priceTotalSegments(c.kind, c.width, l, c.asBuilt);
        EXPECT_EQ(got, c.segments) << int(c.kind) << " width " << c.width << " " << shown(got);
    }
    // The line amount is rounded before it is shown: 3 × 0.35 with no decimals.
    l.quantity = Decimal(3);
    // 3 × 0.35 is 1.05, shown as 1 in 20 - 6 - 1 = 13 blanks after the label.
    l.unitPrice = Decimal("0.35");
    EXPECT_EQ(priceTotalSegments(PriceTotalKind::Plain, 20, l).value(0), "PRICE:" + sp(13) + "1");
}

TEST(PoleSending, ClearsThenSendsEachSegmentOnAPortHeldForTheTouch)
{
    RecordingSerialDevice pole;
    // A setting other than 0 is put in place first, so that the recorded calls can show it being
    // restored. The list is then cleared to keep this preparation out of the comparison.
    pole.setHandshaking(2);
    pole.calls.clear();
    ASSERT_TRUE(sendToPole(pole, 3, {"ab", "cd"}));
    // The first of the three sends is the clear byte, the other two are the segments. The old
    // handshaking is put back before the port is closed.
    EXPECT_EQ(pole.calls, QStringList({"port 3", "handshaking 0", "open", "send", "send", "send", "handshaking 2", "close"}));
    // The literal is split because a hex escape takes in all hex digits that follow, and a, b, c
    // and d are hex digits.
    EXPECT_EQ(pole.allSent(), QByteArray("\x0C" "abcd"));
    EXPECT_FALSE(pole.isOpen());

    RecordingSerialDevice missing;
    missing.failOpen = true;
    EXPECT_FALSE(sendToPole(missing, 4, {"ab"}));
    EXPECT_TRUE(missing.sent.isEmpty());
    // The port is closed even after a failed open.
    EXPECT_EQ(missing.calls.last(), "close");
}

TEST(EightDigitDisplay, EscapesAroundTheValue)
{
    // The value goes out first, between its escape and a carriage return, then a second escape
    // ending in 1 for false or 2 for true. The literals are split so that the digits of the value
    // are not read as part of \x41.
    EXPECT_EQ(eightDigitOutputs(QStringLiteral("35.00"), false),
              QList<QByteArray>({QByteArray("\x1B\x51\x41" "35.00\x0D"), QByteArray("\x1B\x73" "1")}));
    RecordingSerialDevice eight;
    ASSERT_TRUE(sendToEightDigit(eight, QStringLiteral("105"), true));
    EXPECT_EQ(eight.allSent(), QByteArray("\x1BQA105\r\x1Bs2"));
    EXPECT_FALSE(eight.calls.contains("open"));   // the host keeps it open
}

TEST(SecondScreenText, QuantityTimesPriceIsAmount)
{
    DisplayLine l = latte();
    l.quantityDecimals = 1;
    l.priceDecimals = 2;
    // The amount follows neither the quantity's decimals nor the price's: it stays 70 beside 2.0
    // and 35.00.
    EXPECT_EQ(secondScreenLine(l), "2.0 X 35.00=70");
}

// ---- class rules ------------------------------------------------------------------

using Mark = test::TouchMark;
core::Globals globalsWith(std::initializer_list<Mark> marks) { return test::globalsWithTouchMarks(marks); }

using Out = PoleChoice::Output;

TEST(PoleRules, TheClassSettingsChooseOutputLayoutWidthAndValue)
{
    struct Case {
        const char* cls;
        // An initializer_list does not own its elements. They live as long as the array of cases
        // because that is a plain array initialised in place; rows copied into a QList would be
        // left pointing at dead elements.
        std::initializer_list<Mark> marks;
        Out output;
        TextLayout layout;
        int width;
        EightValue eight;
        bool portTest;
    };
    // A mark is a group, a number and a value. Group 0 number 171 picks what the eight-digit
    // display shows: thobj shows the total at 1, and mnobjps the quantity at 2 and nothing at 3.
    // Mark 6/208 at 1 silences the pole for thobj although 3/91 is on; the same mark turns on its
    // second screen in the last test.
    const Case cases[] = {
        {"thobj", {{"3", 91, "1"}}, Out::Text, TextLayout::HalfTwoLine, 30, EightValue::Price, false},
        {"thobj", {{"3", 91, "2"}, {"6", 380, "1"}, {"6", 382, "24"}}, Out::Text, TextLayout::FullJoined, 24, EightValue::Price, false},
        {"thobj", {{"3", 91, "1"}, {"6", 380, "2"}, {"6", 381, "7"}}, Out::PriceTotal, TextLayout::FullWide, 30, EightValue::Price, false},
        {"thobj", {{"3", 91, "1"}, {"6", 381, "2"}, {"0", 171, "1"}}, Out::EightDigit, TextLayout::HalfTwoLine, 30, EightValue::Total, false},
        {"thobj", {{"3", 91, "1"}, {"6", 380, "5"}}, Out::Nothing, TextLayout::HalfTwoLine, 30, EightValue::Price, false},
        {"thobj", {{"3", 91, "0"}}, Out::Nothing, TextLayout::HalfTwoLine, 30, EightValue::Nothing, false},
        {"thobj", {{"3", 91, "1"}, {"6", 208, "1"}}, Out::Nothing, TextLayout::HalfTwoLine, 30, EightValue::Nothing, false},
        {"thobjtax", {{"m", 341, "1"}, {"m", 344, "1"}}, Out::PriceTotal, TextLayout::FullJoined, 20, EightValue::Price, false},
        {"thobjtax", {{"m", 341, "1"}, {"m", 344, "4"}}, Out::Nothing, TextLayout::FullJoined, 30, EightValue::Price, false},
        {"gmenubtn", {{"3", 91, "1"}, {"8", 396, "7"}}, Out::EightDigit, TextLayout::HalfTwoLine, 30, EightValue::Price, true},
        {"gmenubtn", {{"3", 91, "1"}, {"8", 396, "2"}}, Out::EightDigit, TextLayout::HalfTwoLine, 30, EightValue::Price, false},
        {"gmenubtn", {{"3", 91, "1"}, {"7", 367, "2"}}, Out::Text, TextLayout::FullSeparateWide, 30, EightValue::Price, true},
        {"tgmenubtn", {{"m", 300, "1"}}, Out::Text, TextLayout::FullSeparate, 30, EightValue::Price, true},
        {"thobjpr", {{"6", 64, "1"}, {"6", 67, "2"}}, Out::PriceTotal, TextLayout::FullJoined, 20, EightValue::Total, false},
        {"thobjmp", {{"4", 67, "1"}, {"4", 70, "2"}}, Out::EightDigit, TextLayout::FullJoined, 30, EightValue::LineAmount, false},
        {"mnobjps", {{"5", 1, "1"}, {"5", 60, "1"}, {"0", 171, "2"}}, Out::EightDigit, TextLayout::FullJoined, 30, EightValue::Quantity, false},
        {"mnobjps", {{"5", 1, "1"}, {"5", 60, "1"}, {"0", 171, "3"}}, Out::Nothing, TextLayout::FullJoined, 30, EightValue::Nothing, false},
        {"mnobjps", {{"5", 1, "1"}}, Out::Nothing, TextLayout::HalfTwoLine, 30, EightValue::Nothing, false},
    };
    for (const Case& c : cases) {
        const core::Globals g = globalsWith(c.marks);
        const PoleRule* rule = poleRule(QLatin1String(c.cls));
        // The rule is dereferenced next, so a missing one has to end the test here.
        ASSERT_NE(rule, nullptr) << c.cls;
        const PoleChoice got = choosePole(*rule, TouchSettings(g));
        const std::string what = std::string(c.cls) + " case " + std::to_string(&c - cases);
        EXPECT_EQ(got.output, c.output) << what;
        // With no output the remaining fields have no effect, so their values in such rows are not
        // compared.
        if (c.output == Out::Nothing)
            continue;
        EXPECT_EQ(got.layout, c.layout) << what;
        EXPECT_EQ(got.width, c.width) << what;
        EXPECT_EQ(got.eight, c.eight) << what;
        EXPECT_EQ(got.portTest, c.portTest) << what;
    }
}

TEST(PoleRules, EveryTileAndButtonWithADisplayHasARule)
{
    for (const char* cls : {"thobj", "thobjs", "thobjtax", "gmenubtn", "tgmenubtn", "tamenubtn", "thobjp", "thobjps",
                            "thobjpst", "thobjpr", "thobjr", "thobjmp", "thobjmt", "mnobjps"})
        EXPECT_NE(poleRule(QLatin1String(cls)), nullptr) << cls;
    for (const char* cls : {"thobje", "gsobj", "mgobj"})
        EXPECT_EQ(poleRule(QLatin1String(cls)), nullptr) << cls;
    // These classes do have a pole rule, as the first loop shows, so the two lookups must be
    // checked for null separately.
    for (const char* cls : {"thobjs", "thobjtax", "thobjpr", "thobjr", "thobjmp"})
        EXPECT_EQ(secondScreenRule(QLatin1String(cls)), nullptr) << cls;
}

TEST(PoleRules, ShowingRunsTheChosenOutputOnly)
{
    DisplayLine l = latte();
    l.priceDecimals = 2;
    {
        const core::Globals g = globalsWith({{"3", 91, "1"}, {"6", 381, "2"}});
        RecordingSerialDevice pole, eight;
        showOnDisplays(*poleRule("thobj"), TouchSettings(g), l, pole, 2, eight);
        // An empty call list is stricter than nothing sent: the pole's port is not even set or
        // opened.
        EXPECT_TRUE(pole.calls.isEmpty());
        // Without mark 0/171 the value is the unit price, here with the two decimals set above.
        EXPECT_EQ(eight.allSent(), QByteArray("\x1BQA35.00\r\x1Bs1"));
    }
    {
        const core::Globals g = globalsWith({{"3", 91, "1"}});
        RecordingSerialDevice pole, eight;
        showOnDisplays(*poleRule("thobj"), TouchSettings(g), l, pole, 2, eight);
        // No width mark is set, so the layout falls back to 30 columns.
        EXPECT_EQ(pole.allSent(), "\x0C" + textSegments(TextLayout::HalfTwoLine, 30, l).join());
        EXPECT_TRUE(eight.sent.isEmpty());
    }
    {
        // The menu button's port test fails: neither display gets anything.
        const core::Globals g = globalsWith({{"3", 91, "1"}, {"8", 396, "7"}});
        RecordingSerialDevice pole, eight;
        // This rule tests the pole's port first even though its output is the eight-digit display,
        // so a pole that cannot be opened stops that output too.
        pole.failOpen = true;
        showOnDisplays(*poleRule("gmenubtn"), TouchSettings(g), l, pole, 2, eight);
        EXPECT_TRUE(pole.sent.isEmpty());
        EXPECT_TRUE(eight.sent.isEmpty());
    }
    {
        // A layout kind not listed: the port test alone.
        const core::Globals g = globalsWith({{"3", 91, "1"}, {"7", 367, "8"}});
        RecordingSerialDevice pole, eight;
        showOnDisplays(*poleRule("gmenubtn"), TouchSettings(g), l, pole, 2, eight);
        // The test opens and closes the port without touching the handshaking or sending the clear
        // byte, unlike sendToPole.
        EXPECT_EQ(pole.calls, QStringList({"port 2", "open", "close"}));
        EXPECT_TRUE(eight.sent.isEmpty());
    }
}

TEST(SecondScreenRules, InsteadOfThePoleOrBesidesIt)
{
    struct Case { const char* cls; std::initializer_list<Mark> marks; bool on, detail; };
    // For thobj the detail needs 6/308 at 1 and also 6/208 at 1: with 6/208 at 2 the screen is on
    // without detail. For thobjp, 6/85 at 1 turns off what 6/84 turned on, detail included.
    const Case cases[] = {
        {"thobj", {}, false, false},
        {"thobj", {{"6", 208, "1"}}, true, false},
        {"thobj", {{"6", 208, "1"}, {"6", 308, "1"}}, true, true},
        {"thobj", {{"6", 208, "2"}, {"6", 308, "1"}}, true, false},
        {"gmenubtn", {{"3", 91, "2"}, {"8", 390, "1"}}, true, true},
        {"thobjp", {{"6", 84, "1"}}, true, true},
        {"thobjp", {{"6", 84, "1"}, {"6", 85, "1"}}, false, false},
        {"mnobjps", {{"5", 2, "1"}}, true, true},
        {"thobjmt", {{"5", 178, "1"}}, true, true},
    };
    for (const Case& c : cases) {
        const core::Globals g = globalsWith(c.marks);
        const SecondScreenRule* rule = secondScreenRule(QLatin1String(c.cls));
        ASSERT_NE(rule, nullptr) << c.cls;
        // The loop variable is a reference into the array, so subtracting the array's start gives
        // the row number for the message.
        EXPECT_EQ(secondScreenOn(*rule, TouchSettings(g)), c.on) << c.cls << " case " << (&c - cases);
        EXPECT_EQ(secondScreenDetailOn(*rule, TouchSettings(g)), c.detail) << c.cls << " case " << (&c - cases);
    }
}

} // namespace
