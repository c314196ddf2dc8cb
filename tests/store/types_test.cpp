// Field types: widths in code-page-950 bytes, exact decimals, Big5 order.
#include "store/big5.h"
#include "store/decimal.h"
#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/statementdriver.h"

#include <QDate>
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <limits>

using namespace vn::store;

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case { const char* value; int decimals; const char* expected; };
    for (auto c : std::initializer_list<Case>{{"2.675", 2, "2.68"}, {"-2.5", 0, "-3"}, {"2.5", 0, "3"},
                                              {"-2.675", 2, "-2.68"}, {"1.005", 2, "1.01"}, {"0.125", 2, "0.13"},
                                              {"2.4999", 0, "2"}, {"-0.004", 2, "0.00"}, {"7", 2, "7.00"}}) {
        EXPECT_EQ(Decimal(c.value).rounded(c.decimals).toString(), QString::fromLatin1(c.expected)) << c.value;
    }
    // A double that prints as 2.675 rounds as 2.675 does, not as its binary value 2.67499999…
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), QStringLiteral("2.68"));
    EXPECT_EQ(Decimal::fromDouble(-2.5, 0).toString(), QStringLiteral("-3"));
}

TEST(Decimal, FromStoredDoublesReadsTheShortestForm)
{
    // Values that have no more decimals than asked, values that have more
    // (rounded from their shortest form), and values too long for 15 digits.
    struct Case { double value; int decimals; const char* expected; };
    for (auto c : std::initializer_list<Case>{{1.25, 2, "1.25"}, {0.1, 1, "0.1"}, {-0.1, 2, "-0.10"},
                                              {0.3, 9, "0.300000000"}, {123456789.12, 2, "123456789.12"},
                                              {1.005, 2, "1.01"}, {-1.005, 2, "-1.01"}, {0.125, 2, "0.13"},
                                              {2.675, 2, "2.68"}, {100000000000000.5, 0, "100000000000001"},
                                              {9.5e14, 2, "950000000000000.00"}, {0.0, 4, "0.0000"}, {-0.0, 0, "0"}}) {
        EXPECT_EQ(Decimal::fromDouble(c.value, c.decimals).toString(), QString::fromLatin1(c.expected)) << c.value;
    }
}

// The text of a value: every digit of the widest counts of units, leading
// zeros under the point, empty amounts of each scale, scales past the
// widest a field takes.
TEST(Decimal, TextHoldsEveryDigitAtAnyScale)
{
    struct Case { Decimal value; const char* expected; };
    for (const Case& c : std::initializer_list<Case>{{Decimal(std::numeric_limits<std::int64_t>::min(), 0), "-9223372036854775808"},
                                                     {Decimal(std::numeric_limits<std::int64_t>::max(), 9), "9223372036.854775807"},
                                                     {Decimal(std::numeric_limits<std::int64_t>::min(), 19), "-0.9223372036854775808"},
                                                     {Decimal(-5, 3), "-0.005"}, {Decimal(120, 1), "12.0"}, {Decimal(7, 12), "0.000000000007"},
                                                     {Decimal(0, 0), "0"}, {Decimal(0, 2), "0.00"}, {Decimal(0, 9), "0.000000000"},
                                                     {Decimal(0, 12), "0.000000000000"}, {Decimal("-0.00"), "0.00"}, {Decimal::invalid(), "NaN"}})
        EXPECT_EQ(c.value.toString(), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(Decimal, ArithmeticIsExactAndOverflowIsAnError)
{
    EXPECT_EQ((Decimal("0.1") + Decimal("0.2")).toString(), QStringLiteral("0.3"));
    EXPECT_EQ((Decimal("19.99") * Decimal("3")).toString(), QStringLiteral("59.97"));
    EXPECT_EQ(Decimal("10").divided(Decimal("3"), 4).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ(Decimal("-2").divided(Decimal("3"), 2).toString(), QStringLiteral("-0.67"));
    EXPECT_FALSE(Decimal("1").divided(Decimal("0"), 2).isValid());
    EXPECT_FALSE((Decimal("9000000000") * Decimal("9000000000.5")).isValid());
    EXPECT_LT(Decimal("-0.01"), Decimal("0"));
    EXPECT_EQ(Decimal("1.50"), Decimal("1.5"));
    for (const char* bad : {"", "abc", "1.2.3", "--1", "1e5", "."})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad))) << bad;
}

// A stored number's text, as an engine hands it over, reads as the general
// parse reads it, rounded to the field's decimals: the usual forms read in
// place (signs, points at either end, as many digits as fit, more decimals
// than asked) and every other form (blanks, a plus, an exponent, too many
// digits, stray characters) falls through to the parse or is invalid.
TEST(Decimal, AStoredNumbersTextReadsAsItsParse)
{
    struct Case { const char* text; int decimals; };
    for (const Case& c : std::initializer_list<Case>{
             {"10.7500", 4}, {"-0.50", 2}, {"5.", 0}, {".25", 2}, {"-.5", 1}, {"123", 2}, {"1.23456", 2}, {"-1.235", 2},
             {"0.0000", 4}, {"999999999999999999", 0}, {"-999999999.999999999", 9}, {"12345678901.2345678", 9},
             {"9999999999999999999", 0}, {"1.0000000005", 9}, {"0.00000000050", 9}, {" 1", 0}, {"+3", 1}, {"1e3", 0},
             {"1.2.3", 2}, {".", 0}, {"-", 0}, {"--1", 0}, {"1-", 0}, {"12a", 0}, {"7", 12}}) {
        const QByteArray text(c.text);
        const auto parsed = Decimal::parse(QString::fromLatin1(text));
        const Decimal expected = parsed ? parsed->rounded(c.decimals) : Decimal::invalid();
        const Decimal got = StatementResult::decimalOf(QByteArrayView(text), c.decimals);
        EXPECT_EQ(got.isValid(), expected.isValid()) << c.text;
        if (expected.isValid()) {
            EXPECT_EQ(got.toString(), expected.toString()) << c.text;
            EXPECT_EQ(got.scale(), expected.scale()) << c.text;
        }
    }
    EXPECT_EQ(StatementResult::decimalOf(QByteArrayView(), 2).toString(), QStringLiteral("0.00"));
}

// A running sum added to in place gives what the two added give: of one
// scale or two, past 64 bits (invalid, and invalid from then on) and with
// an invalid value on either side.
TEST(Decimal, ASumAddedToInPlaceIsTheSumOfTheTwo)
{
    const Decimal big(std::numeric_limits<std::int64_t>::max() - 5, 2), least(std::numeric_limits<std::int64_t>::min() + 5, 2);
    struct Case {
        Decimal sum, added;
    };
    for (const Case& c : std::initializer_list<Case>{{Decimal("1.25"), Decimal("2.50")},
                                                     {Decimal("-1.25"), Decimal("0.25")},
                                                     {Decimal("1.2"), Decimal("0.05")},
                                                     {Decimal("3"), Decimal("0.001")},
                                                     {big, Decimal(5, 2)},
                                                     {big, Decimal(6, 2)},
                                                     {least, Decimal(-6, 2)},
                                                     {big, Decimal("0.1")},
                                                     {Decimal::invalid(), Decimal("1.00")},
                                                     {Decimal("1.00"), Decimal::invalid()}}) {
        Decimal sum = c.sum;
        sum += c.added;
        const Decimal expected = c.sum + c.added;
        EXPECT_EQ(sum.isValid(), expected.isValid()) << c.sum.toString().toStdString() << " + " << c.added.toString().toStdString();
        if (expected.isValid()) {
            EXPECT_EQ(sum.units(), expected.units()) << c.sum.toString().toStdString() << " + " << c.added.toString().toStdString();
            EXPECT_EQ(sum.scale(), expected.scale()) << c.sum.toString().toStdString() << " + " << c.added.toString().toStdString();
        }
    }
    EXPECT_TRUE((Decimal(5, 2) += Decimal(5, 2)).isValid());
    Decimal past = big;
    past += Decimal(6, 2);
    EXPECT_FALSE(past.isValid());
    past += Decimal(-6, 2);
    EXPECT_FALSE(past.isValid());
}

TEST(FieldDef, NotationsParseAndPrint)
{
    struct Case { const char* notation; FieldType type; int width; int decimals; const char* printed; };
    for (auto c : std::initializer_list<Case>{{"C(10)", FieldType::C, 10, 0, "C(10)"}, {"N(14,4)", FieldType::N, 14, 4, "N(14,4)"},
                                              {"n(5)", FieldType::N, 5, 0, "N(5)"}, {"D", FieldType::D, 0, 0, "D"},
                                              {"L", FieldType::L, 0, 0, "L"}, {"M", FieldType::M, 0, 0, "M"}, {"I", FieldType::I, 0, 0, "I"}}) {
        auto f = FieldDef::parse(QStringLiteral("x"), QString::fromLatin1(c.notation));
        ASSERT_TRUE(f) << c.notation;
        EXPECT_EQ(f->type, c.type);
        EXPECT_EQ(f->width, c.width);
        EXPECT_EQ(f->decimals, c.decimals);
        EXPECT_EQ(f->notation(), QString::fromLatin1(c.printed));
    }
    for (const char* bad : {"C", "X(3)", "N(3,3)", "C(0)"})
        EXPECT_FALSE(FieldDef::parse(QStringLiteral("x"), QString::fromLatin1(bad))) << bad;
}

TEST(FieldDef, TextWidthCountsCodePage950Bytes)
{
    const FieldDef c10 = FieldDef::of(QStringLiteral("name"), "C(10)");
    EXPECT_FALSE(c10.coerce(QStringLiteral("一二三四五六")));          // 12 bytes
    auto five = c10.coerce(QStringLiteral("一二三四五"));               // 10 bytes
    ASSERT_TRUE(five);
    EXPECT_EQ(five->toString(), QStringLiteral("一二三四五"));
    EXPECT_TRUE(c10.coerce(QStringLiteral("ABCDEFGHIJ     ")));          // trailing blanks are padding
    EXPECT_EQ(cp950Width(QStringLiteral("A王")), 3);
    EXPECT_EQ(cp950Width(QString::fromUtf8("𠀋")), 2);                   // Big5 lacks it: still 2, kept as is
    EXPECT_EQ(c10.coerce(QString::fromUtf8("𠀋a"))->toString(), QString::fromUtf8("𠀋a"));
}

TEST(FieldDef, NumbersKeepTheirWidth)
{
    const FieldDef n144 = FieldDef::of(QStringLiteral("qty"), "N(14,4)");
    EXPECT_FALSE(n144.coerce(QStringLiteral("1234567890")));             // 10 digits before the point
    EXPECT_FALSE(n144.coerce(QStringLiteral("-1234567890.5")));
    auto nine = n144.coerce(QStringLiteral("123456789.12345"));
    ASSERT_TRUE(nine);
    EXPECT_EQ(nine->value<Decimal>().toString(), QStringLiteral("123456789.1235"));
    const FieldDef n51 = FieldDef::of(QStringLiteral("line_no"), "N(5,1)");
    EXPECT_TRUE(n51.coerce(999));
    EXPECT_FALSE(n51.coerce(1000));
    EXPECT_FALSE(n144.coerce(QStringLiteral("12x")));
    const FieldDef n100 = FieldDef::of(QStringLiteral("n"), "N(10,0)");
    EXPECT_TRUE(n100.coerce(QStringLiteral("9999999999")));
    EXPECT_EQ(n100.coerce(QStringLiteral("2.5"))->value<Decimal>().toString(), QStringLiteral("3"));
}

// Values already in their field's form (trimmed texts, decimals at the
// field's scale) take a short way; the answers must match the long one.
TEST(FieldDef, ValuesAlreadyInFormKeepEveryCheck)
{
    struct TextCase { const char* notation; const char* text; const char* stored; };   // stored nullptr: refused
    for (auto c : std::initializer_list<TextCase>{
             {"C(4)", "AB", "AB"},                 // 2 characters: cannot be too wide
             {"C(4)", "王林", "王林"},              // exactly 4 bytes
             {"C(5)", "ABCDE", "ABCDE"},           // past the bound, measured: 5 bytes
             {"C(5)", "王林陳", nullptr},            // 6 bytes
             {"C(5)", "AB王林", nullptr},           // 6 bytes
             {"C(4)", "AB  ", "AB"},               // trailing blanks are trimmed
             {"C(2)", "王   ", "王"},
             {"C(2)", " A", " A"},                 // leading blanks stay
             {"C(3)", "", ""}}) {
        auto v = FieldDef::of(QStringLiteral("t"), c.notation).coerce(QString::fromUtf8(c.text));
        ASSERT_EQ(v.isOk(), c.stored != nullptr) << c.notation << " " << c.text;
        if (v)
            EXPECT_EQ(v->toString(), QString::fromUtf8(c.stored)) << c.notation << " " << c.text;
    }
    struct NumberCase { const char* notation; Decimal value; const char* stored; };
    for (auto c : std::initializer_list<NumberCase>{
             {"N(6,2)", Decimal(99999, 2), "999.99"},    // at scale, widest that fits
             {"N(6,2)", Decimal(100000, 2), nullptr},    // at scale, one digit too many
             {"N(6,2)", Decimal(-99999, 2), "-999.99"},
             {"N(6,2)", Decimal(999995, 3), nullptr},    // rounds up past the width
             {"N(6,2)", Decimal(12345, 3), "12.35"},     // rounded to the field's scale
             {"N(6,2)", Decimal(7, 0), "7.00"},          // extended to the field's scale
             {"N(4,0)", Decimal(9999, 0), "9999"},
             {"N(4,0)", Decimal(10000, 0), nullptr},
             {"N(6,2)", Decimal::invalid(), nullptr}}) {
        auto v = FieldDef::of(QStringLiteral("n"), c.notation).coerce(QVariant::fromValue(c.value));
        ASSERT_EQ(v.isOk(), c.stored != nullptr) << c.notation << " " << c.value.toString().toStdString();
        if (v)
            EXPECT_EQ(v->value<Decimal>().toString(), QString::fromLatin1(c.stored)) << c.notation;
    }
}

TEST(FieldDef, EmptyValues)
{
    EXPECT_EQ(FieldDef::of("c", "C(4)").coerce(QVariant())->toString(), QString());
    EXPECT_TRUE(FieldDef::of("n", "N(10,2)").coerce(QVariant())->value<Decimal>().isZero());
    EXPECT_FALSE(FieldDef::of("d", "D").coerce(QString())->toDate().isValid());
    EXPECT_EQ(FieldDef::of("d", "D").coerce(QStringLiteral("2024-05-21"))->toDate(), QDate(2024, 5, 21));
    EXPECT_FALSE(FieldDef::of("d", "D").coerce(QStringLiteral("2024-13-01")));
    EXPECT_EQ(FieldDef::of("l", "L").coerce(QVariant())->toBool(), false);
    EXPECT_EQ(FieldDef::of("i", "I").coerce(QVariant())->toInt(), 0);
}

TEST(Big5, OrdersAsBig5Bytes)
{
    // 丁 A442, 王 A4FD, 林 AA4C, 陳 B3AF; ASCII before all of them, in byte order.
    const QStringList ordered{QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("AB"),
                              QStringLiteral("B1"), QStringLiteral("Z"), QStringLiteral("_x"), QStringLiteral("a1"),
                              QStringLiteral("一"), QStringLiteral("丁"), QStringLiteral("王"), QStringLiteral("王小明"),
                              QStringLiteral("林"), QStringLiteral("陳"), QString::fromUtf8("𠀋")};
    for (int i = 0; i + 1 < ordered.size(); ++i) {
        EXPECT_LT(big5Compare(ordered[i], ordered[i + 1]), 0) << ordered[i].toStdString() << " < " << ordered[i + 1].toStdString();
        EXPECT_GT(big5Compare(ordered[i + 1], ordered[i]), 0);
    }
    EXPECT_EQ(big5Compare(QStringLiteral("王"), QStringLiteral("王")), 0);
    EXPECT_EQ(big5Code(U'丁'), 0xA442);
    EXPECT_EQ(big5Code(U'陳'), 0xB3AF);
}

// Texts that share a long prefix, as codes and dates of consecutive lines
// do, differ past the first word, inside a character, or only in length;
// malformed bytes keep the order they had when decoded one by one.
TEST(Big5, OrdersTextsWithCommonPrefixesAsTheirCharacters)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // UTF-8 puts 林 (E6 9E 97) before 王 (E7 8E 8B); Big5 puts 王 first.
    const Case cases[] = {
        {"2017-01-01", "2017-01-01", 0},
        {"2017-01-01", "2017-01-02", -1},
        {"S000012345", "S000012344", 1},
        {"C000001", "C0000010", -1},
        {"C0000010", "C000001", 1},
        {"", "", 0},
        {"", "A", -1},
        {"ABCDEFGHIJ林", "ABCDEFGHIJ王", 1},
        {"王林", "王王", 1},
        {"王小明", "王小", 1},
        {"王小", "王小明", -1},
        {"王A", "王林", -1},
        {"ABCDEFGH王", "ABCDEFGHA", 1},
        {"A\xE4", "A\xE4\xB8\xAD", -1},       // a truncated character decodes below 中
        {"A\xE4\xB8\xAD", "A\xE4", 1},
        {"A\xE4\xB8", "A\xE4\xB8" "B", -1},
    };
    for (const Case& c : cases) {
        const int got = big5Compare(c.a, int(std::strlen(c.a)), c.b, int(std::strlen(c.b)));
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.a << " against " << c.b;
    }
}

TEST(Big5, TablesAgreeWithTheConverterCodeByCode)
{
    // The tables are made from one stream through the converter; each code
    // converted on its own must give the same character both ways: the
    // lowest code of a character encodes it, and only that code decodes.
    iconv_t cd = iconv_open("UTF-32LE", "CP950");
    ASSERT_NE(cd, iconv_t(-1));
    std::vector<std::uint16_t> lowest(0x10000, 0);
    int converted = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail > 0x7E && trail < 0xA1)
                continue;
            char in[2] = {char(lead), char(trail)};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 4)
                continue;
            std::uint32_t cp;
            std::memcpy(&cp, out, 4);
            if (cp >= 0x80 && cp < 0x10000 && lowest[cp] == 0) {
                lowest[cp] = std::uint16_t(lead << 8 | trail);
                ++converted;
            }
        }
    iconv_close(cd);
    EXPECT_GT(converted, 13000);   // the converter knows the common characters
    std::vector<char16_t> decoded(0x10000, 0);
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
        ASSERT_EQ(big5Code(cp), lowest[cp]) << std::hex << unsigned(cp);
        if (lowest[cp] && decoded[lowest[cp]] == 0)
            decoded[lowest[cp]] = char16_t(cp);
    }
    for (unsigned code = 0x8140; code <= 0xFEFE; ++code)
        ASSERT_EQ(big5Char(std::uint16_t(code)), decoded[code]) << std::hex << code;
    // Codes outside Big5's ranges decode as nothing.
    EXPECT_EQ(big5Char(0x8100), 0);
    EXPECT_EQ(big5Char(0xA17F), 0);
    EXPECT_EQ(big5Char(0x0041), 0);
}

// A value bound for a field reads back, on either engine, as what a read of
// the bound value gives, whether or not that is the value itself; dates
// bind as yyyy-MM-dd whatever their year.
TEST(Dialect, BoundValuesReadBackAsAReadGivesThem)
{
    for (const QDate& d : {QDate(1, 1, 1), QDate(999, 3, 5), QDate(2026, 12, 31), QDate(9999, 12, 31), QDate(10000, 1, 2), QDate(-5, 6, 7)})
        for (const Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            const FieldDef date = FieldDef::of(QStringLiteral("d"), "D");
            const auto dialect = Dialect::make(engine);
            EXPECT_EQ(dialect->toSql(date, d).toString(), d.toString(Qt::ISODate)) << d.year();
            EXPECT_EQ(dialect->paramToSql(d).toString(), d.toString(Qt::ISODate)) << d.year();
        }
    struct Case { const char* field; QVariant value; };
    const QList<Case> cases{
        {"C(10)", QStringLiteral("甲 b ")}, {"C(10)", QString()}, {"C(10)", QVariant()}, {"M", QStringLiteral("x\ny")},
        {"N(14,2)", QVariant::fromValue(Decimal("12.34"))}, {"N(14,2)", QVariant::fromValue(Decimal("2.675"))},
        {"N(14,2)", QVariant::fromValue(Decimal("-0.5"))}, {"N(18,0)", QVariant::fromValue(Decimal("99999999999999999"))},
        {"N(18,4)", QVariant::fromValue(Decimal("99999999999.9999"))}, {"N(14,2)", QVariant::fromValue(Decimal::invalid())},
        {"N(14,2)", QStringLiteral("5")}, {"N(14,2)", QVariant::fromValue(Decimal("7"))}, {"N(14,2)", QVariant::fromValue(Decimal("-12.345"))},
        {"N(18,2)", QVariant::fromValue(Decimal("9999999999999.99"))}, {"N(18,2)", QVariant::fromValue(Decimal("-9999999999999.99"))},
        {"D", QDate(2026, 12, 30)}, {"D", QDate()}, {"D", QDate(10000, 1, 1)},
        {"L", true}, {"L", 0}, {"I", 42}, {"I", QStringLiteral("7")}};
    for (const Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
        const auto dialect = Dialect::make(engine);
        for (const Case& c : cases) {
            const FieldDef f = FieldDef::of(QStringLiteral("f"), c.field);
            const QVariant bound = dialect->toSql(f, c.value);
            const QVariant read = dialect->fromSql(f, bound);
            const QVariant back = dialect->readBack(f, c.value, bound);
            EXPECT_EQ(back.metaType(), read.metaType()) << c.field << " " << c.value.toString().toStdString();
            EXPECT_EQ(back, read) << c.field << " " << c.value.toString().toStdString();
            EXPECT_EQ(back.isNull(), read.isNull()) << c.field << " " << c.value.toString().toStdString();
            // Bound and read back at once, the same values and types.
            bool asItself = false;
            const QVariant keptBound = dialect->toSqlKeeping(f, c.value, asItself);
            const QVariant kept = asItself ? c.value : back;
            EXPECT_EQ(keptBound.metaType(), bound.metaType()) << c.field << " " << c.value.toString().toStdString();
            EXPECT_EQ(keptBound.toString(), bound.toString()) << c.field << " " << c.value.toString().toStdString();   // NaN is no NaN's equal
            EXPECT_EQ(keptBound.isNull(), bound.isNull()) << c.field << " " << c.value.toString().toStdString();
            EXPECT_EQ(kept.metaType(), read.metaType()) << c.field << " " << c.value.toString().toStdString();
            EXPECT_EQ(kept, read) << c.field << " " << c.value.toString().toStdString();
        }
    }
}
