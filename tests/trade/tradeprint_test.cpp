// The work tables of the trade prints: the filler rule over page sizes,
// the size grouping (group code and price pairs, sizes summed in goods-number
// order, the group width), the goods fields joined into each row (filler and
// grouped rows included), the stored lines of one document and the report
// variables of the header and the customer.

#include "trade/tradeprint.h"

#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "trade/tradedoc.h"

namespace vn::trade {
namespace {

using reporting::ReportTable;
using store::Decimal;
using store::FieldDef;

// Rows are appended by position, so linesOf relies on this column order, and a row of one value
// sets goodno alone.
QList<FieldDef> lineFields()
{
    return {FieldDef::of("goodno", "C(20)"), FieldDef::of("line_no", "N(5,1)"), FieldDef::of("saleprice", "N(14,4)"),
            FieldDef::of("tradeqty", "N(13,3)"), FieldDef::of("rem", "C(60)")};
}

struct L {
    const char* goods;
    const char* price;
    const char* qty;
};

ReportTable linesOf(std::initializer_list<L> lines)
{
    ReportTable t(lineFields());
    int n = 0;
    for (const L& l : lines)
        EXPECT_TRUE(t.appendRow(QVariantList{QString::fromLatin1(l.goods), QVariant::fromValue(Decimal(++n)), QVariant::fromValue(*Decimal::parse(QString::fromLatin1(l.price))),
                                 QVariant::fromValue(*Decimal::parse(QString::fromLatin1(l.qty))), "line rem"}));
    return t;
}

// Reads a column as it is displayed, at the field's own scale: a tradeqty of 1.4 comes back as
// "1.400", a price of 50 as "50.0000", and a blank as an empty text.
QStringList column(const ReportTable& t, const char* name)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << reporting::displayText(t.value(r, QString::fromLatin1(name)));
    return out;
}

// The row count goes up to the next multiple of the page size: 11 lines on pages of 10 make 20
// rows. A full page gets no marker, an empty table stays empty, and a page size of 0 leaves the 3
// lines alone.
TEST(TradePrintTest, FillsUpToWholePagesWithTheMarkerFirst)
{
    struct Case {
        int lines, pageSize, rows;
    };
    for (const Case c : {Case{4, 10, 10}, {10, 10, 10}, {11, 10, 20}, {20, 10, 20}, {0, 10, 0}, {3, 5, 5}, {5, 8, 8}, {3, 0, 3}, {1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, page " << c.pageSize);
        ReportTable t(lineFields());
        for (int i = 0; i < c.lines; ++i)
            ASSERT_TRUE(t.appendRow(QVariantList{QStringLiteral("G%1").arg(i)}));
        fillToPage(t, c.pageSize);
        ASSERT_EQ(t.rowCount(), c.rows);
        for (int r = c.lines; r < c.rows; ++r)
            EXPECT_EQ(t.value(r, u"goodno").toString(), r == c.lines ? QStringLiteral("***以下空白***") : QString()) << r;
        if (c.lines < c.rows)
            EXPECT_EQ(t.value(c.rows - 1, u"saleprice").value<Decimal>(), Decimal(0));
    }
}

TEST(TradePrintTest, GroupsSizesOfOneGroupAndPrice)
{
    // Positions count from 1 and include both ends: "AB01S" splits into the group "AB01" (1 to 4)
    // and the size "S" (5).
    SizeGrouping sg;
    sg.groupStart = 1;
    sg.groupEnd = 4;
    sg.sizeStart = 5;
    sg.sizeEnd = 5;
    sg.priceDecimals = 2;
    sg.quantityDecimals = 0;
    sg.groupWidth = 25;

    // Sizes in goods-number order with one size's lines summed; one row per price; key order.
    auto grouped = groupBySize(linesOf({{"AB01S", "100", "2"}, {"AB01M", "100", "3"}, {"AB01S", "100", "1"}, {"AB01L", "90", "4"},
                                        {"AA02S", "50", "1.4"}}),
                               sg);
    ASSERT_TRUE(grouped) << grouped.message().toStdString();
    // The price is part of the key, so AB01 gives one row at 100 and one at 90. The row at 100
    // comes first, so the rows of a group are not in rising price order.
    EXPECT_EQ(column(*grouped, "goodno"), QStringList({"AA02", "AB01", "AB01"}));
    EXPECT_EQ(column(*grouped, "ctmgno"), QStringList({"AA02", "AB01", "AB01"}));
    EXPECT_EQ(column(*grouped, "rem"), QStringList({"S/1", "M/3,S/3", "L/4"}));
    EXPECT_EQ(column(*grouped, "tradeqty"), QStringList({"1.400", "6.000", "4.000"}));
    // The first line's other values: its price and number.
    EXPECT_EQ(column(*grouped, "saleprice"), QStringList({"50.0000", "100.0000", "90.0000"}));
    EXPECT_EQ(column(*grouped, "line_no"), QStringList({"5.0", "1.0", "4.0"}));
    EXPECT_EQ(grouped->fields()[grouped->column(u"ctmgno")], FieldDef::of("ctmgno", "C(25)"));

    ReportTable rows = *grouped;
    // Filling comes before numbering, so the filler rows get numbers too; both work in place on
    // the copy.
    fillToPage(rows, 10);
    renumberLines(rows);
    ASSERT_EQ(rows.rowCount(), 10);
    EXPECT_EQ(rows.value(3, u"goodno").toString(), QStringLiteral("***以下空白***"));
    EXPECT_EQ(column(rows, "line_no"), QStringList({"1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"}));

    // No lines: nothing; a sales line table with its own 20-wide ctmgno is widened, not doubled.
    auto none = groupBySize(ReportTable(lineFields()), sg);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rowCount(), 0);
    QList<FieldDef> withGroup = lineFields();
    withGroup.append(FieldDef::of("ctmgno", "C(20)"));
    sg.groupWidth = 20;
    auto own = groupBySize(ReportTable(withGroup), sg);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->fields(), withGroup);
}

TEST(TradePrintTest, VariableNamesFollowTheFieldType)
{
    struct Case {
        const char* name;
        const char* notation;
        const char* variable;
    };
    for (const Case c : {Case{"tradeno", "C(10)", "cTradeno"}, {"TRADEDATE", "D", "dTradedate"}, {"amount", "N(14,3)", "nAmount"},
                         {"addresss", "C(50)", "cAddresss"}, {"primark", "I", "nPrimark"}, {"ok", "L", "lOk"}})
        EXPECT_EQ(reportVariableName(FieldDef::of(QLatin1String(c.name), c.notation)), QLatin1String(c.variable));
}

class TradePrintStoreTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function. Without
        // this check the rows below would go to a store that may not have been built.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        add("st.goods", {{"goodno", "AB01"}, {"goodname", "上衣組"}, {"gsize", "棉"}});
        add("st.goods", {{"goodno", "AB01S"}, {"goodname", "上衣S"}, {"gsize", "S號"}});
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"idno", "12345678"}, {"tel1", "02-1234"}});
    }
};

TEST_P(TradePrintStoreTest, JoinsGoodsFieldsByTheRowsGoodsNumber)
{
    ReportTable t = linesOf({{"AB01S", "1", "1"}, {"ZZ", "1", "1"}, {"AB01", "1", "1"}});
    fillToPage(t, 5);
    auto joined = joinGoods(store(), t, {"goodname", "gsize", "goodno"});
    ASSERT_TRUE(joined) << joined.message().toStdString();
    // Three fields are asked for but two are added: goodno is already in the rows and keeps its
    // own values, the marker text included.
    EXPECT_EQ(joined->columnCount(), t.columnCount() + 2);
    EXPECT_EQ(column(*joined, "goodname"), QStringList({"上衣S", "", "上衣組", "", ""}));
    EXPECT_EQ(column(*joined, "gsize"), QStringList({"S號", "", "棉", "", ""}));
    EXPECT_EQ(column(*joined, "goodno"), QStringList({"AB01S", "ZZ", "AB01", "***以下空白***", ""}));
    // Every goods field the rows lack.
    auto all = joinGoods(store(), t);
    ASSERT_TRUE(all);
    EXPECT_GE(all->column(u"gbarcode"), t.columnCount());
    EXPECT_FALSE(joinGoods(store(), t, {"nosuchfield"}));
}

TEST_P(TradePrintStoreTest, ReadsOneDocumentsStoredLinesInLineOrder)
{
    add("st.obitem", {{"tradeno", "R1"}, {"line_no", 2}, {"goodno", "B"}});
    add("st.obitem", {{"tradeno", "R1"}, {"line_no", 1}, {"goodno", "A"}});
    add("st.obitem", {{"tradeno", "R2"}, {"line_no", 1}, {"goodno", "C"}});
    auto rows = storedLinesTable(store(), "st.obitem", "tradeno", "R1", {FieldDef::of("ctmgno", "C(25)")});
    ASSERT_TRUE(rows) << rows.message().toStdString();
    EXPECT_EQ(column(*rows, "goodno"), QStringList({"A", "B"}));
    EXPECT_EQ(column(*rows, "ctmgno"), QStringList({"", ""}));
    EXPECT_EQ(rows->fields().last(), FieldDef::of("ctmgno", "C(25)"));
    auto none = storedLinesTable(store(), "st.obitem", "tradeno", "R9");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rowCount(), 0);
}

TEST_P(TradePrintStoreTest, TakesTheLineCursorAsItStandsInLineOrder)
{
    add("st.obitem", {{"tradeno", "R1"}, {"line_no", 1}, {"goodno", "GONE"}});
    add("st.obitem", {{"tradeno", "R1"}, {"line_no", 3}, {"goodno", "C"}});
    store::DataSession session(store());
    auto lines = session.openTable("st.obitem", "lines", store::Buffering::Table);
    ASSERT_TRUE(lines) << lines.message().toStdString();
    store::Cursor& l = **lines;
    ASSERT_TRUE(l.go(1));
    ASSERT_TRUE(l.deleteCurrent());
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"tradeno", "R1"}, {"line_no", QVariant::fromValue(Decimal(2))}, {"goodno", "B"}}));
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"tradeno", "R1"}, {"line_no", QVariant::fromValue(Decimal(2))}, {"goodno", "B2"}}));
    const ReportTable rows = workTable(l);
    EXPECT_EQ(column(rows, "goodno"), QStringList({"B", "B2", "C"}));
    EXPECT_GE(rows.column(u"saleprice"), 0);
}

// Each wanted entry names the field, the variable and a blank width. An unknown or empty key is no
// error: the variables come back as spaces, 8 for cIdno, and a width of 0 gives an empty text.
TEST_P(TradePrintStoreTest, CustomerVariablesAreBlanksOfTheirWidthWhenMissing)
{
    const QList<RecordVariable> wanted{{"idno", "cIdno", 8}, {"tel1", "cTel", 20}, {"fax1", "cFax", 20}, {"ctmname", "cCtmname", 0}};
    auto found = recordVariables(store(), "st.ctm", "ctmno", "C1", wanted);
    ASSERT_TRUE(found) << found.message().toStdString();
    EXPECT_EQ((*found)["cIdno"].toString().trimmed(), "12345678");
    EXPECT_EQ((*found)["cCtmname"].toString().trimmed(), "王小明");
    EXPECT_EQ((*found)["cFax"].toString().trimmed(), "");
    for (const char* key : {"C9", ""}) {
        auto missing = recordVariables(store(), "st.ctm", "ctmno", key, wanted);
        ASSERT_TRUE(missing);
        EXPECT_EQ((*missing)["cIdno"].toString(), QString(8, u' '));
        EXPECT_EQ((*missing)["cTel"].toString(), QString(20, u' '));
        EXPECT_EQ((*missing)["cCtmname"].toString(), QString());
    }
}

// TEST_P bodies run only through an instantiation; this one supplies the engines for the fixture.
VN_INSTANTIATE_ENGINES(TradePrintStoreTest);

} // namespace
} // namespace vn::trade
