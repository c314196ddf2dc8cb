// The sales slip of a stored document: the work table of every format
// (filler by page size and `xpage_line`, none for A5, "不印單價", the size
// grouping, the conversion form's remark rows), the variables with missing
// customer, staff and footer, the layout by settings 282 and 256, and each
// shipped layout rendered to PDF; the quotation print by its option and
// setting 3:37.

#include "trade/salesprint.h"
#include "trade/salesprintform.h"
#include "trade/tradeform.h"
#include "trade/tradescreens.h"

#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xreport.h"
#include "framework/cmdmenu.h"
#include "framework/registry.h"
#include "framework/scripthost.h"
#include "support/messages.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/decimal.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vn::trade {
namespace {

using reporting::ReportTable;
using store::Decimal;

// Collects one field from every row, in row order, as trimmed display text. Because of the
// trimming a padded value compares equal to its plain text, and a blank filler row comes back as
// an empty string.
QStringList column(const ReportTable& t, const char* name)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << reporting::displayText(t.value(r, QString::fromLatin1(name))).trimmed();
    return out;
}

// Dereferences the parse result without testing it, so the argument has to be a valid decimal
// literal.
QVariant dec(const char* d) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(d))); }

// Runs once per store engine. GoogleTest builds a new fixture object for each test, so settings
// marked in one test do not carry over to the next and each test sets the ones it depends on.
class SalesPrintTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure raised inside the base SetUp only returns from that function.
        // Without this check the code below would go on to use a store that may not have been set
        // up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The rows below are added under the "st." prefix, so the st definition is registered
        // first.
        store().catalog().addDatabase(schema::stDefinition());
        add("st.goods", {{"goodno", "AB01S"}, {"goodname", "上衣S"}});
        add("st.goods", {{"goodno", "AB01M"}, {"goodname", "上衣M"}});
        // C1 and S1 are the one customer and the one staff member in the store. The tests for
        // missing records use C9 and S9 and depend on those staying absent.
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"idno", "12345678"}, {"tel1", "02-1234"}, {"placeno", "P1"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "李業務"}});
        // The footer has no line_3, which the variables test uses to see an unset footer line come
        // out blank.
        add("st.sig", {{"signo", "01"}, {"line_1", "感謝惠顧"}, {"line_2", "第二行"}});
    }
    // A document of `lines` lines of AB01S at price 10.
    void document(const QString& no, int lines, const QString& ctm = "C1", const QString& staff = "S1")
    {
        // The amount and tax are fixed and do not follow the number of lines. The remark is ten
        // two-byte characters followed by 30 ASCII ones, 50 bytes in all, and the conversion form
        // test depends on exactly that make-up.
        add("st.outp", {{"tradeno", no}, {"ctmno", ctm}, {"salesno", staff}, {"signo", "01"}, {"tradedate", QDate(2026, 3, 1)},
                        {"amount", dec("100")}, {"tax", dec("5")}, {"remark", "一二三四五六七八九十abcdefghijklmnopqrstuvwxyz0123"}});
        // Line numbers start at 1, and a count of 0 stores a header with no lines at all.
        for (int i = 1; i <= lines; ++i)
            add("st.opitem", {{"tradeno", no}, {"line_no", i}, {"goodno", "AB01S"}, {"saleprice", dec("10")}, {"tradeqty", dec("1")},
                              {"rem", "line"}});
    }
    // Builds the slip of a stored document. A failure is recorded without ending the test, and an
    // empty slip is returned so that the caller can still read from the result.
    SalesSlip slip(const QString& no, bool conversion = false, bool noPrices = false, int pageLines = 0)
    {
        auto s = salesSlip(store(), g, {no, conversion, noPrices, pageLines});
        EXPECT_TRUE(s) << s.message().toStdString();
        return s ? *s : SalesSlip{};
    }
    core::Globals g;
};

TEST_P(SalesPrintTest, FillsTheWorkTableByFormat)
{
    // One document and the row count its work table must reach; pageLines stands for xpage_line,
    // with 0 meaning that none is given.
    struct Case {
        const char* format;
        int lines, pageLines;
        bool conversion;
        int rows;
    };
    // Ten-line formats fill up to whole pages: 11 lines give 20 rows, while 10 lines are already a
    // full page and stay 10. Formats "2" and "7" fill to five, and for "2" a page length of 8
    // changes nothing. Format "4" gets no filler even with a page length. The conversion form
    // keeps to ten: 12 lines with page length 8 give 20, not 16. A document without lines stays
    // empty.
    for (const Case c : {Case{"0", 11, 0, false, 20}, {"0", 10, 0, false, 10}, {"0", 20, 0, false, 20}, {"1", 3, 0, false, 10},
                         {"3", 3, 0, false, 10}, {"5", 3, 0, false, 10}, {"2", 3, 0, false, 5}, {"7", 3, 0, false, 5},
                         {"4", 3, 0, false, 3}, {"4", 13, 8, false, 13}, {"0", 5, 8, false, 8}, {"2", 3, 8, false, 5},
                         {"0", 0, 0, false, 0}, {"6", 12, 8, true, 20}, {"0", 12, 8, true, 20}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.lines << " lines, xpage_line " << c.pageLines);
        g.setmark("m", core::m282_slipfmt, QLatin1String(c.format));
        // All cases share one store, so each needs its own number. The parts are joined without a
        // separator: format "0" with 11 lines and page length 0 gives T0110, and so would 1 line
        // with page length 10. Check new cases for such clashes.
        const QString no = QStringLiteral("T%1%2%3").arg(QLatin1String(c.format)).arg(c.lines).arg(c.pageLines) + (c.conversion ? "c" : "");
        document(no, c.lines);
        const SalesSlip s = slip(no, c.conversion, false, c.pageLines);
        // Fatal on purpose of the reads below: they index rows by c.lines, which is valid only
        // when the row count is as expected.
        ASSERT_EQ(s.rows.rowCount(), c.rows);
        // Rows count from 0, so index c.lines is the first row after the goods. With 11 lines in
        // 20 rows the marker stands at index 11.
        if (c.rows > c.lines)
            EXPECT_EQ(s.rows.value(c.lines, u"goodno").toString().trimmed(), "***以下空白***");
        // The goods fields come with each row.
        if (c.lines > 0)
            EXPECT_EQ(s.rows.value(0, u"goodname").toString().trimmed(), "上衣S");
    }
}

TEST_P(SalesPrintTest, TheBatchPrintFillsByItsOwnPageSizes)
{
    // There is no conversion flag here; format "6" is run as an ordinary batch format instead.
    struct Case {
        const char* format;
        int lines, pageLines;
        int rows;
    };
    // Ten-line formats (xpage_line replaces ten), five-line formats (always
    // five), the size format never filled; a whole page gets no marker.
    for (const Case c : {Case{"0", 10, 0, 10}, {"0", 11, 0, 20}, {"1", 3, 0, 10}, {"3", 3, 0, 10}, {"5", 3, 0, 10}, {"6", 3, 0, 10},
                         {"0", 5, 8, 8}, {"6", 9, 8, 16}, {"2", 7, 0, 10}, {"4", 7, 0, 10}, {"7", 7, 0, 10}, {"4", 3, 8, 5},
                         {"4", 5, 0, 5}, {"8", 7, 0, 7}, {"8", 13, 8, 13}, {"0", 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.lines << " lines, xpage_line " << c.pageLines);
        g.setmark("m", core::m282_slipfmt, QLatin1String(c.format));
        const QString no = QStringLiteral("B%1%2%3").arg(QLatin1String(c.format)).arg(c.lines).arg(c.pageLines);
        document(no, c.lines);
        // The fields are named because the conversion and price options between them are left at
        // their defaults.
        auto s = salesSlip(store(), g, {.tradeno = no, .pageLines = c.pageLines, .batch = true});
        ASSERT_TRUE(s) << s.message().toStdString();
        // Examples of the rounding: 9 lines with page length 8 need two pages, so 16 rows; 7 lines
        // of a five-line format need 10. Format "4" is filled here, 3 lines to 5, although the
        // single print leaves it unfilled.
        ASSERT_EQ(s->rows.rowCount(), c.rows);
        const QStringList goods = column(s->rows, "goodno");
        // The marker must appear exactly once when there is filler and not at all when the last
        // page is full.
        EXPECT_EQ(goods.count(QStringLiteral("***以下空白***")), c.rows > c.lines ? 1 : 0);
        if (c.rows > c.lines) {
            EXPECT_EQ(goods[c.lines], "***以下空白***");
            // The filler rows after the marker have no goods number. For 11 lines in 20 rows that
            // is 20 - 11 - 1 = 8 empty entries.
            EXPECT_EQ(goods.mid(c.lines + 1), QStringList(c.rows - c.lines - 1, QString()));
        }
    }
}

TEST_P(SalesPrintTest, TheBatchPrintKeepsStoredOrderAndEveryLine)
{
    // Stored out of line order, two sizes of one article and the tax type 2.
    add("st.outp", {{"tradeno", "B1"}, {"ctmno", "C1"}, {"taxmark", 2}, {"amount", dec("30")}});
    // The lines are stored as 3, 1, 2, so sorting by line_no or by goods number would both show up
    // in the checks below.
    add("st.opitem", {{"tradeno", "B1"}, {"line_no", 3}, {"goodno", "AB01S"}, {"tradeqty", dec("1")}});
    add("st.opitem", {{"tradeno", "B1"}, {"line_no", 1}, {"goodno", "AB01M"}, {"tradeqty", dec("2")}});
    add("st.opitem", {{"tradeno", "B1"}, {"line_no", 2}, {"goodno", "AB01S"}, {"tradeqty", dec("3")}});
    // Format "8" groups sizes in the single print, but in a batch the two AB01S lines must stay
    // separate rows. "0" is run last because the layout check after the loop uses the setting it
    // leaves behind.
    for (const char* format : {"8", "0"}) {
        SCOPED_TRACE(format);
        g.setmark("m", core::m282_slipfmt, QLatin1String(format));
        auto s = salesSlip(store(), g, {.tradeno = "B1", .batch = true});
        ASSERT_TRUE(s) << s.message().toStdString();
        // Only the first three rows are compared, since format "0" fills the table to ten and
        // format "8" does not.
        EXPECT_EQ(column(s->rows, "line_no").mid(0, 3), (QStringList{"3.0", "1.0", "2.0"}));
        EXPECT_EQ(column(s->rows, "goodno").mid(0, 3), (QStringList{"AB01S", "AB01M", "AB01S"}));
        // The tax type is stored on the header alone, yet each goods row must carry it.
        EXPECT_EQ(column(s->rows, "taxmark").mid(0, 3), (QStringList{"2", "2", "2"}));
        EXPECT_EQ(s->rows.value(1, u"goodname").toString().trimmed(), "上衣M");
        // The user-defined keys are the single print's, not the batch's.
        EXPECT_FALSE(s->variables.contains(QStringLiteral("cUdfkey1")));
        EXPECT_EQ(s->variables.value(QStringLiteral("nTaxmark")).value<Decimal>(), Decimal(2));
    }
    // The setting is still "0" from the last pass of the loop, which gives the layout of that
    // format.
    EXPECT_EQ(salesSlip(store(), g, {.tradeno = "B1", .batch = true})->layout, QStringLiteral("rpoutfmt7"));
}

TEST_P(SalesPrintTest, VariablesAndTheNoPriceOption)
{
    // Format "1" is chosen because format "0" leaves the footer lines blank, as checked further
    // down.
    g.setmark("m", core::m282_slipfmt, "1");
    g.setmark("2", m2_41_slipisono, "ISO-01");
    document("D1", 2);
    SalesSlip s = slip("D1");
    EXPECT_EQ(s.variables["OIsod"].toString().trimmed(), "ISO-01");
    EXPECT_EQ(s.variables["cCtmname"].toString().trimmed(), "王小明");
    EXPECT_EQ(s.variables["cSalesname"].toString().trimmed(), "李業務");
    EXPECT_EQ(s.variables["cLine_1"].toString().trimmed(), "感謝惠顧");
    EXPECT_EQ(s.variables["cLine_3"].toString().trimmed(), "");
    EXPECT_EQ(s.variables["nAmount"].value<Decimal>(), Decimal(100));
    EXPECT_FALSE(s.variables["cCapprice"].toString().isEmpty());
    EXPECT_EQ(s.variables["dTradedate"].toDate(), QDate(2026, 3, 1));
    EXPECT_TRUE(s.variables.contains("nTcostamt"));
    // The display text keeps four decimals, so the stored price 10 reads "10.0000".
    EXPECT_EQ(column(s.rows, "saleprice").first(), "10.0000");

    // The same stored document is printed again without prices: the totals and the row prices
    // become zero and cCapprice becomes empty, although the stored amount is still 100.
    s = slip("D1", false, true);
    EXPECT_EQ(s.variables["nAmount"].value<Decimal>(), Decimal(0));
    EXPECT_EQ(s.variables["nTax"].value<Decimal>(), Decimal(0));
    EXPECT_TRUE(s.variables["cCapprice"].toString().isEmpty());
    EXPECT_EQ(s.rows.value(0, u"saleprice").value<Decimal>(), Decimal(0));

    // Format "0" prints no footer lines.
    g.setmark("m", core::m282_slipfmt, "0");
    // Compared untrimmed, because the variable must hold exactly 30 blanks and not an empty
    // string.
    EXPECT_EQ(slip("D1").variables["cLine_1"].toString(), QString(30, u' '));

    // Missing customer and staff: blanks of their widths (the conversion form's staff name is empty).
    document("D2", 1, "C9", "S9");
    s = slip("D2");
    // The first element is spelled out as std::pair so that the braced ones after it take its
    // type. The values are not trimmed, as the number of blanks is what is being tested.
    for (const auto& [name, width] : {std::pair{"cIdno", 8}, {"cTel", 20}, {"cFax", 20}, {"cPlaceno", 10}, {"cSalesname", 10}})
        EXPECT_EQ(s.variables[name].toString(), QString(width, u' ')) << name;
    // Unlike the fields above, a missing customer's name is empty and not padded.
    EXPECT_TRUE(s.variables["cCtmname"].toString().isEmpty());
    EXPECT_TRUE(slip("D2", true).variables["cSalesname"].toString().isEmpty());
    EXPECT_FALSE(slip("D2", true).variables.contains("nTaxmark"));

    // An unknown document number must give a failed result, not an empty slip.
    EXPECT_FALSE(salesSlip(store(), g, {"NONE"}));
}

TEST_P(SalesPrintTest, SizeFormatGroupsAndConversionFormCarriesTheRemark)
{
    g.setmark("m", core::m282_slipfmt, "8");
    g.setmark("m", m250_qtydec, "0");
    // The next four settings are character positions counted from 1: 01 to 04 is the article and
    // 05 to 05 the size, so AB01S splits into "AB01" and "S".
    g.setmark("2", m2_348_szgroupbeg, "01");
    g.setmark("2", m2_350_szgroupend, "04");
    g.setmark("2", m2_352_szsizebeg, "05");
    g.setmark("2", m2_354_szsizeend, "05");
    add("st.outp", {{"tradeno", "Z1"}, {"ctmno", "C1"}, {"amount", dec("60")}});
    int n = 0;
    // Lines are grouped by article and price. At price 10 there are S 2 + 1 = 3 and M 3, six
    // pieces together; the M at price 12 forms a group of its own.
    for (const auto& [goods, qty, price] : {std::tuple{"AB01S", "2", "10"}, {"AB01M", "3", "10"}, {"AB01S", "1", "10"}, {"AB01M", "1", "12"}})
        add("st.opitem", {{"tradeno", "Z1"}, {"line_no", ++n}, {"goodno", goods}, {"tradeqty", dec(qty)}, {"saleprice", dec(price)}});
    SalesSlip s = slip("Z1", false, true);
    // The filling comes after the grouping: four stored lines become two groups, and those are
    // filled to ten rows.
    ASSERT_EQ(s.rows.rowCount(), 10);
    EXPECT_EQ(column(s.rows, "goodno").mid(0, 3), QStringList({"AB01", "AB01", "***以下空白***"}));
    // Sizes are listed in the order M, S, although an S line was stored first, and the two S lines
    // are added into one entry.
    EXPECT_EQ(column(s.rows, "rem").mid(0, 2), QStringList({"M/3,S/3", "M/1"}));
    EXPECT_EQ(s.rows.value(0, u"tradeqty").value<Decimal>(), Decimal(6));
    // The line numbers are new ones for the grouped table, and the marker row takes the next
    // number, 3.
    EXPECT_EQ(column(s.rows, "line_no").mid(0, 3), QStringList({"1.0", "2.0", "3.0"}));
    // "不印單價" leaves the grouped rows' prices.
    EXPECT_EQ(s.rows.value(0, u"saleprice").value<Decimal>(), Decimal(10));
    EXPECT_FALSE(s.variables.contains("cCtmpo"));

    // The conversion form: the remark over rows 3 to 5 in 20, 20 and 10 bytes, whole characters only.
    document("R1", 12);
    s = slip("R1", true);
    ASSERT_EQ(s.rows.rowCount(), 20);
    // mid(1, 5) takes indexes 1 to 5, one row on each side of the remark, to show that the
    // neighbours keep their own "line" text. Ten two-byte characters fill the first 20 bytes, the
    // letters a to t the next 20, and the remaining 10 go into the last row.
    EXPECT_EQ(column(s.rows, "rem").mid(1, 5), QStringList({"line", "一二三四五六七八九十", "abcdefghijklmnopqrst", "uvwxyz0123", "line"}));
    document("R2", 0);
    // The remark does not create rows: a document without lines stays empty even on the conversion
    // form.
    EXPECT_EQ(slip("R2", true).rows.rowCount(), 0);
}

TEST_P(SalesPrintTest, LayoutBySettingsAndEachLayoutRendersToPdf)
{
    struct Case {
        const char *format, *style;
        bool conversion;
        const char* layout;
    };
    // The style matters for format "8", where "2" changes rpoutfmt9 to rpoutfmt7s, and for the
    // conversion form, where it changes rpoutfmt7 to rpoutfmt7s. Style "1" leaves format "1" on
    // rpoutfmt7.
    for (const Case c : {Case{"0", "0", false, "rpoutfmt7"}, {"1", "1", false, "rpoutfmt7"}, {"2", "0", false, "rpoutfmt8"},
                         {"3", "0", false, "rpoutfmts300"}, {"4", "0", false, "rpoutfmta5"}, {"5", "0", false, "rpoutfmt7w"},
                         {"7", "0", false, "rpoutfmth2"}, {"8", "0", false, "rpoutfmt9"}, {"8", "2", false, "rpoutfmt7s"},
                         {"6", "0", true, "rpoutfmt7"}, {"6", "2", true, "rpoutfmt7s"}}) {
        g.setmark("m", core::m282_slipfmt, QLatin1String(c.format));
        g.setmark("m", m256_docstyle, QLatin1String(c.style));
        EXPECT_EQ(salesSlipLayout(g, c.conversion), QLatin1String(c.layout)) << c.format << "/" << c.style;
    }
    g.setmark("m", m256_docstyle, "0");
    document("P1", 12);
    QTemporaryDir dir;
    // Format "1" is left out because it shares rpoutfmt7 with "0". Style "2" is needed in the
    // inner loop to reach rpoutfmt7s through format "8".
    for (const char* format : {"0", "2", "3", "4", "5", "7", "8"}) {
        g.setmark("m", core::m282_slipfmt, QLatin1String(format));
        g.setmark("m", m256_docstyle, "0");
        for (const char* style : {"0", "2"}) {
            g.setmark("m", m256_docstyle, QLatin1String(style));
            const SalesSlip s = slip("P1");
            SCOPED_TRACE(s.layout.toStdString());
            auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + s.layout + ".vnr"));
            ASSERT_TRUE(layout) << layout.message().toStdString();
            // The document is given a pointer to the rows, so the slip has to outlive it; here s
            // is declared earlier in the same block and is destroyed later.
            reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &s.rows, {s.variables, 1});
            EXPECT_GE(doc.pageCount(), 1);
            EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
            // The file is named after the layout, so combinations that choose the same layout
            // write to the same path. The temporary directory removes itself at the end of the
            // test.
            EXPECT_TRUE(reporting::writePdf(doc, dir.filePath(s.layout + ".pdf")).isOk());
        }
    }
}

TEST_P(SalesPrintTest, QuotationPrintByOptionAndSetting337)
{
    // Stores a quotation with fixed totals; as with the sales documents, the amounts do not depend
    // on the number of lines.
    auto quotation = [&](const QString& no, int lines, const QString& ctm = "C1", const QString& staff = "S1") {
        add("st.quot", {{"quotno", no}, {"ctmno", ctm}, {"salesno", staff}, {"datadate", QDate(2026, 4, 1)}, {"amount", dec("100")},
                        {"tax", dec("5")}, {"tamount", dec("105")}, {"vaidity", "三十天"}});
        for (int i = 1; i <= lines; ++i)
            add("st.qitem", {{"quotno", no}, {"line_no", i}, {"goodno", "AB01S"}, {"saleprice", dec("10")}, {"tradeqty", dec("1")}});
    };
    struct Case {
        const char* setting;
        int lines;
        bool pictures;
        int rows;
    };
    int n = 0;
    // The setting is the page length: "10" turns 12 lines into 20 rows, and "5 " with its trailing
    // blank turns 7 into 10. "00" and blanks switch the filling off, as does the picture option
    // even when the setting is "10". No lines give no rows.
    for (const Case c : {Case{"10", 3, false, 10}, {"10", 10, false, 10}, {"10", 12, false, 20}, {"00", 3, false, 3}, {"  ", 3, false, 3},
                         {"10", 3, true, 3}, {"5 ", 7, false, 10}, {"10", 0, false, 0}}) {
        // The numbers follow the order of the cases. Q1, with 3 lines, and Q3, with 12, are used
        // again below, so new cases belong at the end.
        const QString no = QStringLiteral("Q%1").arg(++n);
        quotation(no, c.lines);
        g.setmark("3", m3_37_quotlines, QLatin1String(c.setting));
        auto q = quotationPrint(store(), g, {no, c.pictures});
        ASSERT_TRUE(q) << q.message().toStdString();
        EXPECT_EQ(q->rows.rowCount(), c.rows) << c.setting << " " << c.lines;
        EXPECT_EQ(q->layout, c.pictures ? "rpquotf" : "rpquot");
        if (c.rows > c.lines)
            EXPECT_EQ(q->rows.value(c.lines, u"goodno").toString().trimmed(), "***以下空白***");
        if (c.lines > 0)
            EXPECT_EQ(q->rows.value(0, u"goodname").toString().trimmed(), "上衣S");
    }
    auto q = quotationPrint(store(), g, {"Q1", false});
    ASSERT_TRUE(q);
    EXPECT_EQ(q->variables["cQuotno"].toString().trimmed(), "Q1");
    EXPECT_EQ(q->variables["dDatadate"].toDate(), QDate(2026, 4, 1));
    EXPECT_EQ(q->variables["nTamount"].value<Decimal>(), Decimal(105));
    EXPECT_EQ(q->variables["cVaidity"].toString().trimmed(), "三十天");
    EXPECT_EQ(q->variables["cCtmname"].toString().trimmed(), "王小明");
    EXPECT_EQ(q->variables["cSalesname"].toString().trimmed(), "李業務");
    EXPECT_TRUE(q->variables.contains("cAmodec"));
    // Missing customer and staff: blanks of their widths.
    quotation("QX", 1, "C9", "S9");
    q = quotationPrint(store(), g, {"QX", false});
    ASSERT_TRUE(q);
    // The widths are part of the check, so the values are compared without trimming. Here the
    // missing customer's name is padded to 20, whereas on the sales slip it is empty.
    for (const auto& [name, width] : {std::pair{"cCtmname", 20}, {"cTel1", 20}, {"cEmail", 20}, {"cAttention", 10}, {"cSalesname", 10}})
        EXPECT_EQ(q->variables[name].toString(), QString(width, u' ')) << name;
    EXPECT_FALSE(quotationPrint(store(), g, {"NONE", false}));
    // Both layouts render.
    QTemporaryDir dir;
    for (bool pictures : {false, true}) {
        // The last case left the setting at "10", so the 12 lines of Q3 are laid out as 20 rows
        // without pictures and as 12 with them.
        q = quotationPrint(store(), g, {"Q3", pictures});
        ASSERT_TRUE(q);
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + q->layout + ".vnr"));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &q->rows, {q->variables, 1});
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
        EXPECT_TRUE(reporting::writePdf(doc, dir.filePath(q->layout + ".pdf")).isOk());
    }
}

// TEST_P only defines the test bodies; they run through this instantiation, once for each engine.
VN_INSTANTIATE_ENGINES(SalesPrintTest);

// The print windows as the forms open them: the number handed over, the
// page length a screen script sets, the option, and the output.
class SalesPrintWindows : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        home.g.setmark("", framework::m113_nocontinue, "1");
        add("st.goods", {{"goodno", "AB01S"}, {"goodname", "上衣S"}});
        add("st.outp", {{"tradeno", "D1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 3, 1)}, {"amount", dec("100")}});
        // Five lines, so that a page length of 8 gives a row count different from the usual ten.
        for (int i = 1; i <= 5; ++i)
            add("st.opitem", {{"tradeno", "D1"}, {"line_no", i}, {"goodno", "AB01S"}, {"saleprice", dec("10")}, {"tradeqty", dec("1")}});
        add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 4, 1)}});
        add("st.qitem", {{"quotno", "Q1"}, {"line_no", 1}, {"goodno", "AB01S"}});
        env = std::make_unique<framework::FormEnv>(home.g, store(), desktop);
        env->registry = &registry;
        env->reports = home.session.get();
        // Stands in for the modal loop: the test's callback works on the open window, then the
        // window is released unless the callback has already done so. The call returns with the
        // window finished, so a test can check results straight after opening it.
        env->runModal = [this](framework::StdForms& f) {
            if (drive)
                drive(f);
            if (!f.isReleased())
                f.release();
        };
        registerScreens(registry);
    }
    // Makes a screen by name, starts it and moves it to the given record, whose number the print
    // window should then receive. Returns null if the screen is not a TradeForm.
    std::unique_ptr<TradeForm> form(const char* name, const char* number)
    {
        auto made = registry.make(*env, QLatin1String(name));
        auto* f = dynamic_cast<TradeForm*>(made.get());
        EXPECT_NE(f, nullptr) << name;
        if (!f)
            return nullptr;
        // Ownership moves to the typed pointer. The release comes after the null check, so that a
        // screen of the wrong type is still destroyed by made.
        made.release();
        std::unique_ptr<TradeForm> out(f);
        EXPECT_TRUE(out->start({3, 2}));
        EXPECT_TRUE(out->document().set().goTo(QLatin1String(number)));
        return out;
    }
    test::ReportHome home;
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    // Declared after the globals, registry and desktop it refers to, so it is destroyed before
    // them.
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript messages;
    // Must be set before the print button is pressed; while it is empty, windows are released
    // untouched.
    std::function<void(framework::StdForms&)> drive;
};

TEST_P(SalesPrintWindows, TheFormsPrintButtonsOpenTheirWindows)
{
    auto sales = form("output", "D1");
    ASSERT_TRUE(sales);
    // An ASSERT inside the callback leaves only the callback, and a window that does not open
    // would never call it. The flag shows that the right kind of window was reached.
    bool opened = false;
    drive = [&](framework::StdForms& f) {
        auto* w = dynamic_cast<SalesPrintForm*>(&f);
        ASSERT_NE(w, nullptr);
        opened = true;
        EXPECT_EQ(w->windowTitle(), "銷貨單列印選擇");
        EXPECT_EQ(w->number()->text().trimmed(), "D1");
        ASSERT_NE(w->noPrices(), nullptr);
        // The window's screen script may set the page length, and nothing else of it.
        ASSERT_TRUE(framework::runScreenScriptText(*w, QStringLiteral("ooKey.xpage_line = 8; ooKey.xpage_line = 'x';")));
        // The number 8 is accepted, and the text 'x' assigned after it must leave the 8 in place.
        EXPECT_EQ(w->request().pageLines, 8);
        auto slip = salesSlip(store(), home.g, w->request());
        ASSERT_TRUE(slip);
        // The page length set by the script reaches the slip through the request: five lines are
        // filled to 8 rows, not 10.
        EXPECT_EQ(slip->rows.rowCount(), 8);
        EXPECT_TRUE(w->print(reporting::PrintPreviewWindow, 0, 0, QString()));
    };
    sales->cmdmenu()->printprg();
    EXPECT_TRUE(opened);
    EXPECT_EQ(home.devices->previews, QStringList{"rpoutfmt7"});
    sales->release();

    auto quotation = form("quot", "Q1");
    ASSERT_TRUE(quotation);
    // Reset so that the flag set by the sales window cannot count for this one.
    opened = false;
    drive = [&](framework::StdForms& f) {
        auto* w = dynamic_cast<QuotationPrintForm*>(&f);
        ASSERT_NE(w, nullptr);
        opened = true;
        EXPECT_EQ(w->windowTitle(), "報價單列印選擇");
        EXPECT_EQ(w->number()->text().trimmed(), "Q1");
        EXPECT_EQ(w->format(), 1);
        // Format 1 is preselected; choosing 2 turns on the picture option in the request and so
        // leads to the layout rpquotf.
        w->setFormat(2);
        EXPECT_TRUE(w->request().pictures);
        EXPECT_TRUE(w->print(reporting::PrintPreviewWindow, 0, 0, QString()));
    };
    quotation->cmdmenu()->printprg();
    EXPECT_TRUE(opened);
    // The recorded previews add up over the test, so the sales layout from the first half comes
    // first in the list.
    EXPECT_EQ(home.devices->previews, (QStringList{"rpoutfmt7", "rpquotf"}));
    quotation->release();
}

VN_INSTANTIATE_ENGINES(SalesPrintWindows);



} // namespace
} // namespace vn::trade
