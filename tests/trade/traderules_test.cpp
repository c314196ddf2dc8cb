// The trade documents' rules as plain functions: account months, the tax
// rule, both tax-included conversions, default prices and costs, and the
// fixed-width answers of the value dialogs.

#include "trade/traderules.h"
#include "trade/tradedoc.h"

#include "core/settingpositions.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::trade {
namespace {

Decimal d(const char* text) { return Decimal(text); }

core::Globals globals()
{
    core::Globals g;
    g.padMarks();
    g.setmark("", m250_qtydec, "0");
    g.setmark("", m251_pricedec, "2");
    g.setmark("", m252_amountdec, "0");
    g.setmark("", core::m31_datetype, "0");
    g.setmark("2", m2_359_monthwidth, "0");
    g.setmark("2", m2_360_monthroc, "0");
    return g;
}

TEST(AccountMonth, ClosingDaysMonthEndsAndYearStyles)
{
    struct Case {
        int closing;
        QDate date;
        const char* roc4;     // main 31 "0", YYMM
        const char* roc6;     // main 31 "0", YYYYMM
        const char* western4; // main 31 "1", YYMM
    };
    const Case cases[] = {
        {25, {2024, 3, 26}, "1304", "011304", "2404"},
        {25, {2024, 3, 25}, "1303", "011303", "2403"},
        {25, {2024, 12, 26}, "1401", "011401", "2501"},
        {0, {2024, 3, 31}, "1303", "011303", "2403"},
        {0, {2024, 12, 31}, "1312", "011312", "2412"},
        {31, {2024, 4, 30}, "1304", "011304", "2404"},   // 31 counts as 30 in a 30-day month
        {31, {2024, 2, 29}, "1303", "011303", "2403"},   // February closes on the 28th, leap years too
        {31, {2024, 2, 28}, "1302", "011302", "2402"},
        {29, {2024, 2, 29}, "1303", "011303", "2403"},
        {30, {2024, 2, 29}, "1303", "011303", "2403"},
        {28, {2023, 2, 28}, "1202", "011202", "2302"},
        {31, {2024, 1, 31}, "1301", "011301", "2401"},
        {28, {2010, 12, 29}, "0001", "010001", "1101"},  // ROC 99 + 1 = 100 wraps to 00 in two digits
        {28, {2010, 11, 29}, "9912", "009912", "1012"},
        {15, {2009, 6, 1}, "9806", "009806", "0906"},
    };
    core::Globals g = globals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " closing " + std::to_string(c.closing));
        g.setmark("", core::m31_datetype, "0");
        g.setmark("2", m2_359_monthwidth, "0");
        EXPECT_EQ(getdebtm(g, c.closing, c.date), QString::fromLatin1(c.roc4));
        g.setmark("2", m2_359_monthwidth, "1");
        EXPECT_EQ(getdebtm(g, c.closing, c.date), QString::fromLatin1(c.roc6));
        g.setmark("", core::m31_datetype, "1");
        g.setmark("2", m2_359_monthwidth, "0");
        EXPECT_EQ(getdebtm(g, c.closing, c.date), QString::fromLatin1(c.western4));
        // ROC years by setting 2:360 although dates show Western years.
        g.setmark("2", m2_360_monthroc, "1");
        EXPECT_EQ(getdebtm(g, c.closing, c.date), QString::fromLatin1(c.roc4));
        g.setmark("2", m2_360_monthroc, "0");
    }
    g.setmark("", core::m31_datetype, "1");
    g.setmark("2", m2_359_monthwidth, "1");
    EXPECT_EQ(getdebtm(g, 25, QDate(2024, 3, 26)), QStringLiteral("202404"));
    EXPECT_EQ(getdebtm(g, 25, QDate()), QString());
}

TEST(TaxRule, TaxTypesTypedTaxAndHalves)
{
    struct Case {
        const char* typedSetting;
        int type;
        const char* amount;
        const char* typed;
        const char* tax;
    };
    const Case cases[] = {
        {"0", TaxAdded, "1010", "0", "51"},       // 50.5 rounds away from zero
        {"0", TaxAdded, "1009", "0", "50"},       // 50.45
        {"0", TaxAdded, "-1010", "0", "-51"},
        {"0", TaxAdded, "1000", "7", "50"},       // a typed tax is not kept
        {"0", TaxIncluded, "1000", "7", "0"},
        {"0", TaxZero, "1000", "7", "0"},
        {"1", TaxAdded, "1000", "7", "7"},        // typed and kept
        {"1", TaxAdded, "1000", "0", "50"},       // type 1 with 0 gets 5 %
        {"1", TaxIncluded, "1000", "7", "7"},
        {"1", TaxIncluded, "1000", "0", "0"},
        {"1", TaxZero, "1000", "3", "3"},
    };
    core::Globals g = globals();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typedSetting) + " type " + std::to_string(c.type) + " " + c.amount);
        g.setmark("2", m2_121_typedtax, QString::fromLatin1(c.typedSetting));
        EXPECT_EQ(taxOf(g, c.type, d(c.amount), d(c.typed)), d(c.tax));
    }
    for (const auto& [setting, type] : {std::pair<const char*, int>{"0", TaxAdded}, {"1", TaxIncluded}, {"2", TaxZero}, {"9", 0}}) {
        g.setmark("", m279_taxtype, QString::fromLatin1(setting));
        EXPECT_EQ(defaultTaxType(g), type) << setting;
    }
}

TEST(TaxIncluded, WithAndWithoutTheFirstLineAdjustment)
{
    const Decimals dec{0, 2, 0};
    // One line of 3 at 105: price 100, amount 300, tax 15, total 315, nothing to adjust.
    TaxIncludedResult one = taxIncludedToNet({{d("3"), d("105")}}, dec, true);
    EXPECT_EQ(one.prices.value(0), d("100"));
    EXPECT_EQ(one.amount, d("300"));
    EXPECT_EQ(one.tax, d("15"));
    EXPECT_EQ(one.total, d("315"));
    EXPECT_EQ(one.adjustedLine, -1);

    // Many small lines whose roundings drift: the difference moves onto the
    // first line whose quantity is not 0; without the adjustment it stays.
    QList<PricedLine> drift{{d("0"), d("10")}};
    for (int i = 0; i < 40; ++i)
        drift.append({d("1"), d("10.01")});
    const TaxIncludedResult plain = taxIncludedToNet(drift, {0, 2, 0}, false);
    EXPECT_EQ(plain.adjustedLine, -1);
    EXPECT_EQ(plain.total, d("400"));
    EXPECT_EQ(plain.tax, plain.total - plain.amount);
    const TaxIncludedResult adjusted = taxIncludedToNet(drift, {0, 2, 0}, true, [](const Decimal&) { return true; });
    EXPECT_EQ(adjusted.total, d("400"));
    EXPECT_EQ(adjusted.tax, adjusted.total - adjusted.amount);
    EXPECT_LE(adjusted.difference.abs(), Decimal(1));
    if (plain.difference.abs() > Decimal(1)) {
        EXPECT_EQ(adjusted.adjustedLine, 1);
    }
    EXPECT_EQ(adjusted.prices.value(0), plain.prices.value(0));   // the line of quantity 0 keeps its price

    // Every quantity 0: nothing to adjust, the converted prices stay.
    const TaxIncludedResult none = taxIncludedToNet({{d("0"), d("105")}}, dec, true);
    EXPECT_EQ(none.adjustedLine, -1);
    EXPECT_EQ(none.prices.value(0), d("100"));
}

TEST(Prices, DefaultPricesByPriceSettingAndDealerLevel)
{
    GoodsPrices goods;
    for (int i = 0; i < 6; ++i)
        goods.list[i] = Decimal(100 + 10 * i);
    struct Case {
        const char* setting;
        int outside;
        std::optional<Decimal> latest;
        std::optional<Decimal> price;
    };
    const Case cases[] = {
        {"0", 3, d("77"), Decimal(100)},
        {"1", 3, d("77"), Decimal(77)},
        {"1", 3, d("0"), Decimal(100)},          // a latest price of 0 falls back to the list price
        {"1", 3, std::nullopt, Decimal(100)},
        {"2", 0, std::nullopt, Decimal(100)},
        {"2", 5, std::nullopt, Decimal(150)},
        {"2", 6, std::nullopt, Decimal(100)},    // a level outside 0-5 falls back to the list price
        {"2", -1, std::nullopt, Decimal(100)},
        {"4", 2, std::nullopt, std::nullopt},
        {"9", 2, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " level " + std::to_string(c.outside));
        EXPECT_EQ(defaultPrice(priceSource(QString::fromLatin1(c.setting)), goods, c.outside, c.latest), c.price);
    }
    core::Globals g = globals();
    g.setmark("", m274_levelprice, "0");
    EXPECT_EQ(referencePrice(g, goods, 4), Decimal(100));
    g.setmark("", m274_levelprice, "1");
    EXPECT_EQ(referencePrice(g, goods, 4), Decimal(140));
    EXPECT_EQ(referencePrice(g, goods, 6), Decimal(0));
}

TEST(Prices, CostsAtRatesAndBases)
{
    GoodsPrices goods;
    goods.standardCost = d("100");
    goods.averageCost = d("33.333");
    core::Globals g = globals();
    struct Case {
        const char* base;
        const char* rate;
        std::optional<Decimal> cost;
    };
    const Case cases[] = {
        {"0", "0", d("100")},      // a rate of 0 counts as 1
        {"0", "1", d("100")},
        {"0", "2", d("50")},
        {"0", "3", d("33.33")},
        {"1", "1", d("33.33")},
        {"1", "0.5", d("66.67")},
        {"2", "1", std::nullopt},  // another base leaves the cost alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " rate " + c.rate);
        g.setmark("", m328_costbase, QString::fromLatin1(c.base));
        EXPECT_EQ(convertedCost(g, goods, d(c.rate)), c.cost);
    }
    EXPECT_EQ(discounted(d("200"), d("90"), 2), d("180"));
    EXPECT_EQ(discounted(d("0.05"), d("50"), 2), d("0.03"));
}

TEST(ConversionUnits, SixteenthsReadingsAndConversions)
{
    for (const auto& [typed, read] : {std::pair{"1.08", "1.5"}, {"2.15", "2.9375"}, {"0.12", "0.75"}, {"1.8", "6"}, {"1.085", "1.5"},
                                      {"1.1", "1.625"}, {"3", "3"}, {"-1.08", "-1.5"}})
        EXPECT_EQ(sixteenthsReading(d(typed)), d(read)) << typed;
    core::Globals g = globals();
    g.setmark("", m306_sixteenths, "1");
    g.setmark("", m307_sixteenthsunit, "斤  ");
    EXPECT_TRUE(readsSixteenths(g, QStringLiteral("斤")));
    EXPECT_FALSE(readsSixteenths(g, QStringLiteral("兩")));
    g.setmark("", m307_sixteenthsunit, "    ");
    EXPECT_TRUE(readsSixteenths(g, QString()));   // a blank unit named: blank sales units read in sixteenths
    g.setmark("", m306_sixteenths, "0");
    EXPECT_FALSE(readsSixteenths(g, QString()));
    struct Case {
        const char* qty;
        const char* price;
        const char* stock;
        const char* sales;
        const char* tradeqty;
        const char* saleprice;
    };
    for (const Case& c : {Case{"1.5", "100", "16", "1", "24", "6.25"}, {"6", "100", "16", "1", "96", "6.25"}, {"1.08", "100", "16", "1", "17.28", "6.25"},
                          {"2", "30", "1", "3", "0.667", "90"}, {"2", "30", "5", "0", "10", "6"}, {"2", "30", "0", "1", "0", "0"}}) {
        SCOPED_TRACE(std::string(c.qty) + " " + c.stock + "/" + c.sales);
        const ConvertedLine r = convertUnits(d(c.qty), d(c.price), d(c.stock), d(c.sales));
        EXPECT_EQ(r.tradeqty, d(c.tradeqty));
        EXPECT_EQ(r.saleprice, d(c.saleprice));
    }
}

TEST(ValueAnswers, BuiltAndReadBack)
{
    const QList<AnswerField> priceAndRate{{14, 4}, {10, 4}};
    const QString answer = valueAnswer({d("123.45678"), d("90")}, priceAndRate);
    EXPECT_EQ(answer, QStringLiteral("Y      123.4568   90.0000"));
    EXPECT_EQ(answer.size(), 1 + 14 + 10);
    const auto back = readValueAnswer(answer, priceAndRate);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value(0), d("123.4568"));
    EXPECT_EQ(back->value(1), d("90"));
    // A percentage of 8 with 2 decimals, a quantity of 13 with 3.
    EXPECT_EQ(valueAnswer({d("5")}, {{8, 2}}), QStringLiteral("Y    5.00"));
    EXPECT_EQ(valueAnswer({d("-1.0005")}, {{13, 3}}), QStringLiteral("Y       -1.001"));
    // Too wide: no answer rather than a cut one.
    EXPECT_EQ(valueAnswer({d("123456.789")}, {{8, 2}}), QString());
    // Cancelled dialogs answer empty text or one blank; only "Y" acts.
    for (const QString& cancelled : {QString(), QStringLiteral(" "), QStringLiteral("N    5.00")})
        EXPECT_FALSE(readValueAnswer(cancelled, {{8, 2}})) << cancelled.toStdString();
    EXPECT_FALSE(readValueAnswer(QStringLiteral("Y    x.00"), {{8, 2}}));
}

// Values as statements answer them: a number column or a computed sum is a
// double, a key or a count an integer, a typed field a Decimal, an entry
// text. Round amounts and small quantities, whose shortest text carries an
// exponent, read as their value; the rest as their shortest digits.
TEST(StoredValues, ReadAsDecimalsWhateverTheirKind)
{
    struct Case {
        QVariant value;
        const char* expected;   // as Decimal::toString writes it: its decimals show its scale
    };
    const Case cases[] = {
        {100000.0, "100000"},
        {1000000.0, "1000000"},
        {-300000.0, "-300000"},
        {1e15, "1000000000000000"},
        {0.0001, "0.0001"},
        {-0.00005, "-0.00005"},
        {800.0, "800"},
        {2.5, "2.5"},
        {1234.125, "1234.125"},
        {0.1 + 0.2, "0.300000000"},   // beyond nine decimals only the rounding is kept
        {-0.0, "0"},
        {7, "7"},
        {qlonglong(123456789012LL), "123456789012"},
        {QStringLiteral(" 12.50 "), "12.50"},
        {QStringLiteral("x"), "0"},
        {QVariant::fromValue(Decimal("3.140")), "3.140"},
        {QVariant(), "0"},
        {QVariant(QMetaType::fromType<double>()), "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decimalOf(c.value).toString(), QLatin1String(c.expected)) << c.value.toString().toStdString();
    // Where a double's text has no exponent, the value and its decimals are
    // the text's.
    for (double x : {800.0, 4800.0, 1200000.0, 2.5, 0.125, 99.99, -17.3, 1.0 / 3.0, 123456.789})
        EXPECT_EQ(decimalOf(x).toString(), Decimal::parse(QVariant(x).toString())->toString()) << x;
    EXPECT_EQ(wholeOf(QVariant(42)), 42);
    EXPECT_EQ(wholeOf(QVariant(2.5)), 3);
    EXPECT_EQ(wholeOf(QVariant(200000.0)), 200000);
}

} // namespace
} // namespace vn::trade
