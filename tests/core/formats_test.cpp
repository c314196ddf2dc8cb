/*
 * Pins the exact output of the helpers that format numbers and dates, write amounts in words,
 * check identity numbers, code prices, split text and write CSV cells. Most tests run a table of
 * literal inputs through one call and stream the input into the failure text, so a broken case can
 * be found without a debugger. Amounts are built from strings, which keeps the rounding of binary
 * doubles out of cases that sit exactly on a half. No state passes from one test to another.
 */
#include "core/csvfile.h"
#include "core/pictures.h"
#include "core/textsplit.h"
#include "core/words.h"

#include <gtest/gtest.h>

using namespace vn::core;
using vn::store::Decimal;

TEST(Pictures, Masks)
{
    // The width counts the whole mask, point included: 13 with three decimals leaves nine digits
    // before the point. For '0' and for a blank there is no point and every place is a 9.
    EXPECT_EQ(getimk(13, u'3'), "999999999.999");
    EXPECT_EQ(getimk(14, u'2'), "99999999999.99");
    EXPECT_EQ(getimk(14, u'0'), QString(14, u'9'));
    EXPECT_EQ(getimk(13, u' '), QString(13, u'9'));

    struct Case { int width, decimals; const char* picture; };
    // Here the commas count towards the width: 999,999,999.99 is 14 characters. At 15 with two
    // decimals, 12 places remain before the point and grouping would start them with a comma; the
    // expected picture puts a 9 in front and so is 16 long.
    for (auto c : std::initializer_list<Case>{{14, 2, "999,999,999.99"}, {14, 0, "99,999,999,999"},
                                              {14, 4, "9,999,999.9999"}, {15, 2, "9,999,999,999.99"},
                                              {13, 0, "9,999,999,999"}, {11, 0, "999,999,999"}}) {
        const QString p = getpiccomma(c.width, c.decimals);
        EXPECT_EQ(p, c.picture) << c.width << "," << c.decimals;
        EXPECT_FALSE(p.startsWith(u','));
    }
}

TEST(Pictures, Comma)
{
    struct Case { const char* value; int width, decimals; const char* text; };
    // Halves round away from zero (0.005 to 0.01, -0.005 to -0.01), and a value that rounds to
    // zero loses its minus sign. The width counts digits and point, with the commas on top: 14
    // with two decimals has 11 whole digits and 3 commas, so the text is padded to 17; without
    // decimals it is 14 and 4, so 18. 123456789012.5 has 12 whole digits and does not fit.
    for (auto c : std::initializer_list<Case>{
             {"9087065.386", 14, 2, "     9,087,065.39"},
             {"-0.456", 14, 2, "            -0.46"},
             {"0", 14, 2, "             0.00"},
             {"-6875.5", 14, 0, "            -6,876"},
             {"-0.001", 14, 2, "             0.00"},
             {"0.005", 14, 2, "             0.01"},
             {"-0.005", 14, 2, "            -0.01"},
             {"999.995", 14, 2, "         1,000.00"},
             {"123", 14, 0, "               123"},
             // Too wide for the field: the whole number without commas.
             {"123456789012.5", 14, 2, "123456789013"},
         })
        EXPECT_EQ(getcomma(Decimal(c.value), c.width, c.decimals), c.text) << c.value;
}

TEST(Pictures, Dates)
{
    for (const char* type : {"0", "1", "2", "3"}) {
        EXPECT_EQ(GetMmaxday(type, "2024", "02"), 29);
        EXPECT_EQ(GetMmaxday(type, "2023", "02"), 28);
        EXPECT_EQ(GetMmaxday(type, "2024", "12"), 31);
        EXPECT_EQ(GetMmaxday(type, "2024", "04"), 30);
    }
    // MAY is a full name and takes no point, unlike JAN. and DEC.; the day is not padded.
    EXPECT_EQ(capdate(QDate(2024, 5, 1)), "MAY 1 ,2024");
    EXPECT_EQ(capdate(QDate(2024, 1, 5)), "JAN. 5 ,2024");
    EXPECT_EQ(capdate(QDate(2024, 12, 31)), "DEC. 31 ,2024");
    EXPECT_EQ(capdate(QDate()), "");
}

TEST(Words, Capprice)
{
    struct Case { const char* amount; const char* words; };
    // The amount is first rounded to a whole number with halves away from zero, so 2.5 gives 參 and
    // 0.4 leaves only the ending. Zeros inside a number are passed over without a word: 1001 is
    // 壹仟壹. A group's 萬 is written only if the group has digits: 10000100 is 1000 and 0100, hence
    // 壹仟萬壹佰, while 100000000 goes from 億 straight to the ending.
    for (auto c : std::initializer_list<Case>{
             {"98765432", "玖仟捌佰柒拾陸萬伍仟肆佰參拾貳圓整"},
             {"1050000", "壹佰伍萬圓整"},
             {"20300", "貳萬參佰圓整"},
             {"2468.57", "貳仟肆佰陸拾玖圓整"},
             {"10", "壹拾圓整"},
             {"-3500", "＜負＞參仟伍佰圓整"},
             {"0", "圓整"},
             {"0.4", "圓整"},
             {"0.5", "壹圓整"},
             {"2.5", "參圓整"},
             {"1001", "壹仟壹圓整"},
             {"10000", "壹萬圓整"},
             {"10000100", "壹仟萬壹佰圓整"},
             // Above 99,999,999 the 億 place is written, not dropped.
             {"905060708", "玖億伍佰陸萬柒佰捌圓整"},
             {"100000000", "壹億圓整"},
             {"123456789012", "壹仟貳佰參拾肆億伍仟陸佰柒拾捌萬玖仟壹拾貳圓整"},
             {"-100000000.5", "＜負＞壹億壹圓整"},
         })
        EXPECT_EQ(capprice(Decimal(c.amount)), QString::fromUtf8(c.words)) << c.amount;
}

TEST(Words, IdentityNumbers)
{
    struct Case { const char* kind; const char* number; bool ok; };
    // For kind C the digits are weighted 1,2,1,2,1,2,4,1 and the digits of the products added:
    // 10000079 gives 1, 28 and 9, so 1+2+8+9 = 20. With a 7 in the seventh place one more may be
    // added, which lets 19 pass; 10000077 gives 18 and fails both ways. For kind P the letter
    // counts as a number, B as 11: 1 + 1*9 + 2*8 + 4 = 30.
    for (auto c : std::initializer_list<Case>{
             {"C", "10000079", true},     // S = 20
             {"C", "10000078", true},     // S = 19, by the rule of the 7th digit
             {"C", "10000077", false},
             {"C", "1000007", false},     // seven characters
             {"C", " 10000079 ", true},
             {"C", "04595257", true},
             {"C", "04595258", false},
             {"P", "B200000004", true},   // S = 30
             {"P", "b200000004", true},
             {"P", "B200000005", false},  // S = 31
             {"P", "1200000004", false},
             {"P", "A123456789", true},
             {"P", "A123456788", false},
             {"P", "", false},
             {"X", "A123456789", false},
         })
        EXPECT_EQ(chkid(QString::fromLatin1(c.kind), QString::fromLatin1(c.number)), c.ok) << c.kind << " " << c.number;
}

TEST(Words, ACardNumberKeepsItsLastFourDigitsOnly)
{
    struct Case {
        const char* typed;
        const char* kept;
    };
    // Only digits are collected, whatever stands between them, and the last four are kept. Fewer
    // than four come back as they are, and leading zeros stay because the result is text.
    for (const Case c : std::initializer_list<Case>{
             {"4311222233334444", "4444"},
             {"4311-2222-3333-4444", "4444"},
             {" 4311 2222 3333 4449 ", "4449"},
             {"43112222333344445555", "5555"},   // the widest the field takes
             {"4444", "4444"},
             {"12", "12"},
             {"末四碼 0071", "0071"},
             {"VISA", ""},
             {"", ""},
         })
        EXPECT_EQ(cardNumberTail(QString::fromUtf8(c.typed)), QString::fromLatin1(c.kept)) << c.typed;
}

TEST(Words, CostCodes)
{
    // Characters 1 to 10 of the key stand for the digits 0 to 9, the 11th for the point and the
    // 13th for the minus sign. 2468.50 becomes C E G I P F A.
    EXPECT_EQ(ntop(Decimal("2468.5"), "ABCDEFGHIJPQR", "2"), "CEGIPFA");
    EXPECT_EQ(ntop(Decimal("-12"), "ABCDEFGHIJPQR", "0"), "RBC");
    // The replacements work on text that is already partly coded: 0 turns into "1", and that 1
    // then turns into B along with the real one. A key that contains digits therefore cannot be
    // read back.
    EXPECT_EQ(ntop(Decimal("10"), "1BCDEFGHIJPQR", "0"), "BB");
    // A key of only ten characters has none for the point, which comes out as a blank.
    EXPECT_EQ(ntop(Decimal("7"), "ABCDEFGHIJ", "1"), "H A");
}

TEST(TextSplit, Parts)
{
    // The list has exactly the length asked for: short input is filled with empty parts and
    // surplus parts are dropped, so a caller may index it without a size check.
    EXPECT_EQ(M_Carray("a;b;;c", ";", 5), (QStringList{"a", "b", "", "c", ""}));
    EXPECT_EQ(M_Carray("", ";", 3), (QStringList{"", "", ""}));
    EXPECT_EQ(M_Carray("a;b;c;d", ";", 2), (QStringList{"a", "b"}));
    // An empty separator means a blank, and a longer one is trimmed before use, so " <> " splits
    // at "<>".
    EXPECT_EQ(M_Carray("a b", "", 2), (QStringList{"a", "b"}));
    EXPECT_EQ(M_Carray("a<>b", " <> ", 3), (QStringList{"a", "b", ""}));

    EXPECT_EQ(getspnote(",", "a,b,c", 2), "b");
    EXPECT_EQ(getspnote(",", "a,b,c", 3), "c");
    EXPECT_EQ(getspnote(",", "a,b,c", 4), "");
    // The blanks are trimmed from the whole text, not from each part: " a ,b " becomes "a ,b",
    // whose first part is "a ".
    EXPECT_EQ(getspnote(",", " a ,b ", 1), "a ");
    EXPECT_EQ(getspnote(",", "a,,c", 2), "");
    EXPECT_EQ(getspnote(",", "a,b,", 2), "b");

    // Line breaks are removed with nothing put in their place, so words on either side run
    // together.
    EXPECT_EQ(getmemotrim("  line1\r\nline2\nline3  "), "line1line2line3");
}

TEST(Csv, FormulaLikeCellsBecomeTextButNumbersStayNumbers)
{
    struct Case { const char* cell; const char* written; };
    // The apostrophe goes in front of the whole cell, before any leading tab or carriage return.
    // -5.00 escapes it as a plain number, but the tabs before -5 take that away. Quoting comes
    // after marking, which is why the apostrophe of the carriage return case stands inside the
    // quotes.
    for (auto c : std::initializer_list<Case>{{"=SUM(A1)", "'=SUM(A1)"}, {"@cmd", "'@cmd"}, {"+1+cmd|' /C calc'!A0", "'+1+cmd|' /C calc'!A0"},
                                              {"-2+3", "'-2+3"}, {"-5.00", "-5.00"}, {"12.5", "12.5"}, {"a,b", "\"a,b\""},
                                              {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"\t=SUM(A1)", "'\t=SUM(A1)"},
                                              {"\r@cmd", "\"'\r@cmd\""}, {"\t\t-5", "'\t\t-5"}, {"\tplain", "\tplain"}}) {
        EXPECT_EQ(vn::core::csvCell(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written)) << c.cell;
    }
}
