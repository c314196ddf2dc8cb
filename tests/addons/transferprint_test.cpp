// The transfer prints: `ptran` over the stored lines filled to whole pages,
// its variables, nothing without stored lines; `pdstno`'s ranges, bounds,
// exact description and two orders; both layouts rendered to PDF.

#include "addons/stocktransfer/stocktransferprint.h"

#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "trade/tradeprint.h"

#include <QDir>
#include <QTemporaryDir>

#include <ostream>

// Stores small transfers, each a header row in `st.tran` with numbered lines in `st.tritem`, and
// checks what the two report makers return for them: rows, variables, layout name or refusal
// message. The fixture first puts goods, one staff row and three warehouses on file, and the tests
// then add the transfers they need. The last test hands the prepared rows and variables to the
// layout named in the report and writes the result as PDF.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// GoogleTest looks for `PrintTo` in the namespace of the printed type, which for Qt types is the
// global one; inside `vn::addons` it would not be found.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

class TransferPrintTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base only returns from the base, so it has to be asked
        // for here before the store is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        g.padMarks();
        add("st.goods", {{"goodno", "G1"}, {"goodname", "貨品一"}, {"unit", "PCS"}});
        add("st.goods", {{"goodno", "G2"}, {"goodname", "貨品二"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "王小明"}});
        for (const char* w : {"A", "B", "C"})
            add("st.stock", {{"stno", w}});
    }
    void transfer(const char* number, const char* out, QDate date, int lines, const char* in = "B", const char* desc = "")
    {
        add("st.tran", {{"tradeno", number}, {"stno", out}, {"tradedate", date}, {"salesno", "S1"}});
        // Line i moves i pieces, odd lines of G1 and even ones of G2; 2 lines give G1 with 1 and
        // G2 with 2.
        for (int i = 1; i <= lines; ++i)
            add("st.tritem", {{"tradeno", number}, {"stno", out}, {"tradedate", date}, {"line_no", i}, {"pkno", i},
                              {"goodno", i % 2 ? "G1" : "G2"}, {"tradeqty", i}, {"istno", in}, {"desc2", desc}});
    }
    core::Globals g;
};

TEST_P(TransferPrintTest, StoredLinesFilledToWholePages)
{
    transfer("T1", "A", QDate(2026, 12, 1), 23);
    transfer("T2", "A", QDate(2026, 12, 1), 20);
    transfer("T3", "A", QDate(2026, 12, 1), 29);
    add("st.tran", {{"tradeno", "T4"}, {"stno", "A"}});
    struct Case { const char* number; int pageLines; int rows; int marker; };
    // 23 lines at 10 a page fill up to 30 rows, with the marker in row 23 (counted from 0), right
    // behind the last line. 29 lines leave room for the marker alone, 20 are full pages and get
    // none, and a page length of 0 turns filling off.
    for (const Case& c : {Case{"T1", 10, 30, 23}, {"T2", 10, 20, -1}, {"T3", 10, 30, 29}, {"T1", 0, 23, -1}}) {
        SCOPED_TRACE(std::string(c.number) + " " + std::to_string(c.pageLines));
        auto r = transferPrint(store(), g, QLatin1String(c.number), c.pageLines);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->rows.rowCount(), c.rows);
        const int goods = r->rows.column(u"goodno");
        // Compares two truths, so a marker missing from its row fails as much as one in a wrong
        // row; with -1 no row may hold it.
        for (int i = 0; i < r->rows.rowCount(); ++i)
            EXPECT_EQ(r->rows.value(i, goods).toString().trimmed() == trade::fillerMarker(), i == c.marker) << i;
        EXPECT_GE(r->rows.column(u"goodname"), 0);
        EXPECT_EQ(r->layout, "rptran");
    }
    auto r = transferPrint(store(), g, QStringLiteral("T1"), 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->variables.value("cSalesname").toString(), "王小明");
    EXPECT_EQ(r->variables.value("cStno").toString(), "A");
    EXPECT_EQ(r->variables.value("dTradedate").toDate(), QDate(2026, 12, 1));
    // T4 has a header but no lines, and is refused with a message instead of giving an empty slip.
    EXPECT_EQ(transferPrint(store(), g, QStringLiteral("T4"), 10).message(), "S無資料");
}

TEST_P(TransferPrintTest, PeriodLinesByRangesDescriptionAndOrder)
{
    transfer("T1", "A", QDate(2026, 12, 1), 2, "B", "退回");
    transfer("T2", "B", QDate(2026, 12, 3), 1, "C", "退回甲");
    transfer("T3", "C", QDate(2026, 12, 5), 1, "A");
    transfer("T0", "A", QDate(2026, 11, 30), 1, "B");
    auto defaults = periodTransferDefaults(store());
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->outFrom, "A");
    EXPECT_EQ(defaults->outTo, "C");
    EXPECT_EQ(defaults->from, QDate(2026, 11, 30));
    EXPECT_EQ(defaults->to, QDate(2026, 12, 5));
    // A refused report comes back as a list holding its message, so refusals and rows are compared
    // the same way.
    auto rowsOf = [&](const PeriodTransfers& p) {
        QStringList out;
        auto r = periodTransferReport(store(), g, p);
        if (!r)
            return QStringList{r.message()};
        for (int i = 0; i < r->rows.rowCount(); ++i)
            out << r->rows.value(i, u"tradeno").toString() + u':' + r->rows.value(i, u"goodno").toString();
        return out;
    };
    PeriodTransfers p = *defaults;
    // Leaves out T0 of 30 November, while T1 and T3 lie exactly on the two bounds.
    p.from = QDate(2026, 12, 1);
    p.to = QDate(2026, 12, 5);
    EXPECT_EQ(rowsOf(p), QStringList({"T1:G1", "T2:G1", "T3:G1", "T1:G2"}));   // bounds included, by goods then date
    p.byGoods = false;
    // Without the goods order a transfer's lines stay together: T1:G2 moves up from last place.
    EXPECT_EQ(rowsOf(p), QStringList({"T1:G1", "T1:G2", "T2:G1", "T3:G1"}));
    // The blank at the end does not count: 退回 still matches, 退回甲 does not.
    p.description = QStringLiteral("退回 ");
    EXPECT_EQ(rowsOf(p), QStringList({"T1:G1", "T1:G2"}));                        // whole description only
    p.description.clear();
    // Out of B to C and into B at most: T1 leaves A, T2 goes into C, so T3 from C to A remains.
    p.outFrom = QStringLiteral("B");
    p.inTo = QStringLiteral("B");
    EXPECT_EQ(rowsOf(p), QStringList({"T3:G1"}));
    // Now T2 alone leaves the right warehouse, but it goes into C, beyond the end B.
    p.outTo = QStringLiteral("B");
    EXPECT_EQ(rowsOf(p), QStringList({"W無此資料"}));
    p.inTo = QStringLiteral("C");
    EXPECT_EQ(rowsOf(p), QStringList({"T2:G1"}));
}

TEST_P(TransferPrintTest, LayoutsRenderToPdf)
{
    transfer("T1", "A", QDate(2026, 12, 1), 12);
    QTemporaryDir dir;
    auto slip = transferPrint(store(), g, QStringLiteral("T1"), 10);
    auto period = periodTransferReport(store(), g, *periodTransferDefaults(store()));
    ASSERT_TRUE(slip && period);
    for (const reporting::PreparedReport* r : {&*slip, &*period}) {
        SCOPED_TRACE(r->layout.toStdString());
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + r->layout + ".vnr"));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        // The document gets the rows by address, so the report has to outlive it; the layout is
        // moved from after it was checked.
        reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &r->rows, {r->variables, 1});
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
        EXPECT_TRUE(reporting::writePdf(doc, dir.filePath(r->layout + ".pdf")).isOk());
    }
}

// A `TEST_P` suite runs only once it is instantiated; this line does it for the store engines.
VN_INSTANTIATE_ENGINES(TransferPrintTest);

} // namespace
} // namespace vn::addons
