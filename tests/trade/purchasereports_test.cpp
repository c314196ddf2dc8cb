// The period purchase reports: lines in their order with each document's
// tax on its last line only, lines whose goods are gone still listed, the
// requisition lines kept together, the payments' views ordered by day and
// supplier, an empty return selection told; and every window opens from
// its function.

#include "trade/purchasereports.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/layout.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "support/recordingdesktop.h"
#include "trade/payablesreportforms.h"
#include "trade/purchaseprint.h"
#include "trade/tradeprint.h"
#include "trade/tradescreens.h"

#include <ostream>

// Checks the period purchase reports and the document prints against a small seeded database.
// SetUp stores purchases, returns and payments under shared numbers, plus requisitions, and the
// tests add what else they need before asking for a report. Options built by all() go into
// periodPurchaseReport, and rows() flattens the prepared result into short strings, so that one
// list comparison covers both order and values. Settings sit in m_g, which is passed to each
// report call, so a mark has to be set before the call it should affect. The printers here make
// failed comparisons readable.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Decimal;

class PurchaseReportsTest : public test::BuiltWith<schema::_indexst> {
protected:
    // P1 is stored before P2 although P2 is the earlier document, and the line of Q2 goes in
    // before those of Q1. A report that merely kept the insertion order would therefore not match
    // the expected lists.
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp returns only from the base function, so it has
        // to be tested here before the store is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        m_g.setmark("", core::m31_datetype, "3");   // day first: the order must still be by date
        add("st.goods", {{"goodno", "A"}, {"goodname", "甲貨"}});
        // Written day first, 30 November sorts after 5 December as text but before it as a date,
        // so these two days tell the two orders apart.
        const QDate d1(2026, 11, 30), d2(2026, 12, 5);
        struct H { const char* no; const char* sup; QDate date; int tax; };
        for (const H& h : {H{"P1", "S1", d2, 50}, {"P2", "S2", d1, 7}, {"P3", "S1", d2, 3}}) {
            add("st.inp", {{"tradeno", h.no}, {"supno", h.sup}, {"tradedate", h.date}, {"tax", h.tax}});
            add("st.inpback", {{"tradeno", h.no}, {"supno", h.sup}, {"tradedate", h.date}, {"tax", h.tax}});
            add("st.cashout", {{"cashino", h.no}, {"supno", h.sup}, {"datadate", h.date}, {"totpay", 1}});
        }
        struct L { const char* no; const char* sup; QDate date; int line; const char* goods; };
        for (const L& l : {L{"P1", "S1", d2, 1, "A"}, {"P1", "S1", d2, 2, "GONE"}, {"P1", "S1", d2, 3, "A"}, {"P2", "S2", d1, 1, "A"},
                           {"P3", "S1", d2, 1, "A"}}) {
            add("st.ipitem", {{"tradeno", l.no}, {"supno", l.sup}, {"tradedate", l.date}, {"line_no", l.line}, {"goodno", l.goods}, {"tradeqty", 1}});
            add("st.ibitem", {{"tradeno", l.no}, {"supno", l.sup}, {"tradedate", l.date}, {"line_no", l.line}, {"goodno", l.goods}, {"tradeqty", 1}});
        }
        for (auto [no, date] : {std::pair{"Q1", d1}, {"Q2", d2}})
            add("st.prepo", {{"prepono", no}, {"supno", "S1"}, {"datadate", date}});
        for (auto [no, date] : {std::pair{"Q2", d1}, {"Q1", d2}, {"Q1", d1}})
            add("st.poitem", {{"prepono", no}, {"supno", "S1"}, {"datadate", date}, {"goodno", "A"}, {"tradeqty", 1}});
    }
    // Ranges are pairs of begin and end: S1 to S9 covers both seeded suppliers, A to ZZZZ both
    // goods codes. Tests narrow the copy they receive.
    PeriodReportOptions all(PeriodReport kind)
    {
        PeriodReportOptions o;
        o.kind = kind;
        o.from = QDate(2026, 1, 1);
        o.to = QDate(2026, 12, 31);
        o.suppliers = {QStringLiteral("S1"), QStringLiteral("S9")};
        o.goods = {QStringLiteral("A"), QStringLiteral("ZZZZ")};
        return o;
    }
    // "number/column" of every row.
    QStringList rows(const reporting::PreparedReport& r, const char* column)
    {
        QStringList out;
        // A negative index means the result has no such field, so the number is taken from
        // tradeno, then prepono, then cashino, and one helper serves purchases, requisitions and
        // payments.
        const int number = r.rows.column(u"tradeno") >= 0 ? r.rows.column(u"tradeno")
                         : r.rows.column(u"prepono") >= 0 ? r.rows.column(u"prepono")
                                                           : r.rows.column(u"cashino");
        const int c = r.rows.column(QString::fromLatin1(column));
        for (int i = 0; i < r.rows.rowCount(); ++i) {
            const QVariant v = r.rows.value(i, c);
            // Decimals are written without places, so a tax of 50 gives P1/50; a missing goods
            // name leaves nothing after the slash, as in P1/.
            const QString text = v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString(0) : v.toString().trimmed();
            out << r.rows.value(i, number).toString().trimmed() + u'/' + text;
        }
        return out;
    }
    // Each test runs on its own fixture object, so marks set in one test do not reach another, but
    // within a test they stay until set again.
    core::Globals m_g;
};

TEST_P(PurchaseReportsTest, LinesPaymentsAndTheTaxOncePerDocument)
{
    struct Case {
        const char* name;
        PeriodReportOptions options;
        const char* column;
        QStringList expected;
        const char* layout;
    };
    PeriodReportOptions bySupplier = all(PeriodReport::Payments);
    bySupplier.suppliers = {QStringLiteral("S1"), QStringLiteral("S2")};
    bySupplier.view = 2;
    PeriodReportOptions purchases = all(PeriodReport::Purchases);
    purchases.suppliers = {QStringLiteral("S1"), QStringLiteral("S2")};
    PeriodReportOptions returnsOfA = all(PeriodReport::Returns);
    returnsOfA.suppliers = {QStringLiteral("S1"), QStringLiteral("S1")};
    returnsOfA.goods = {QStringLiteral("A"), QStringLiteral("A")};
    const Case cases[] = {
        // P2 of 30 November before the purchases of 5 December, whatever the day-first text says; the tax on each last line.
        {"purchases", purchases, "tax", {"P2/7", "P1/0", "P1/0", "P1/50", "P3/3"}, "rpdayia"},
        {"a line whose goods are gone", purchases, "goodname", {"P2/甲貨", "P1/甲貨", "P1/", "P1/甲貨", "P3/甲貨"}, "rpdayia"},
        // The goods range leaves out the line of GONE; P1 keeps its tax on the last line listed.
        {"returns of goods A", returnsOfA, "tax", {"P1/0", "P1/50", "P3/3"}, "rpdayib"},
        {"requisitions by number", all(PeriodReport::Requisitions), "datadate", {"Q1/2026-11-30", "Q1/2026-12-05", "Q2/2026-11-30"}, "rpdayprepo"},
        {"payments by day, then supplier", bySupplier, "supno", {"P2/S2", "P1/S1", "P3/S1"}, "rpdaysis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = periodPurchaseReport(store(), m_g, c.options);
        ASSERT_TRUE(r) << r.message().toStdString();
        QStringList got = rows(*r, c.column);
        // Only the first ten characters of the value are kept, so a date that arrives with a time
        // part, such as 2026-11-30T00:00:00, compares equal to the plain date.
        if (QLatin1String(c.column) == u"datadate")
            for (QString& s : got)
                s = s.section(u'/', 0, 0) + u'/' + s.section(u'/', 1).left(10);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(r->layout, QLatin1String(c.layout));
    }
    // An empty return selection is told; a begin after the end selects nothing.
    PeriodReportOptions none = all(PeriodReport::Returns);
    none.from = QDate(2026, 12, 31);
    none.to = QDate(2026, 1, 1);
    auto empty = periodPurchaseReport(store(), m_g, none);
    // An empty selection is not an error: the call still succeeds, and the caller learns of it
    // from the row count of 0 and the message carried along.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rows.rowCount(), 0);
    EXPECT_EQ(empty->emptyMessage, QStringLiteral("s 查無資料"));
    // Loading the layouts by name also covers those that no case above selects: rpdaysid, rpdaysig
    // and rpdaysick.
    for (const char* layout : {"rpdayprepo", "rpdayia", "rpdayib", "rpdaysid", "rpdaysis", "rpdaysig", "rpdaysick"})
        EXPECT_TRUE(reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/%1.vnr").arg(QLatin1String(layout)))) << layout;
}

TEST_P(PurchaseReportsTest, WindowsOpenFromTheirFunctions)
{
    framework::ScreenRegistry registry;
    registerScreens(registry);
    test::RecordingDesktop desktop;
    framework::FormEnv env(m_g, store(), desktop);
    env.registry = &registry;
    // The forms below get no typed input, so the rows they build depend on the prefilled ranges;
    // these two suppliers match the ones on the seeded documents.
    add("st.sup", {{"supno", "S1"}});
    add("st.sup", {{"supno", "S2"}});
    m_g.setmark("", framework::m61_minmax, "1");   // ranges prefilled from the tables
    for (auto [name, pad, bar] : {std::tuple{"pdayprepo", 2, 4}, {"pdayia", 2, 5}, {"pdayib", 2, 7}, {"pdaysis", 4, 5}}) {
        SCOPED_TRACE(name);
        const auto* e = registry.entry(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, pad);
        EXPECT_EQ(e->function->bar, bar);
        auto made = registry.make(env, QString::fromLatin1(name));
        // The four window names share one form class, so the cast also proves that the registry
        // made the period report form and not some other screen.
        auto* form = dynamic_cast<PeriodPurchaseForm*>(made.get());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({pad, bar}));
        auto built = form->build();
        ASSERT_TRUE(built) << built.message().toStdString();
        EXPECT_GT(built->rows.rowCount(), 0);
        form->release();
    }
}

TEST_P(PurchaseReportsTest, DocumentPrintsFillToTenAndChooseTheirLayout)
{
    add("st.sup", {{"supno", "S1"}, {"supname", "甲廠商"}, {"tel1", "02-1234"}});
    // With the three lines from SetUp this makes seven for purchase P1. Return P1 keeps its three,
    // since st.ibitem gets nothing here.
    for (int i = 4; i <= 7; ++i)
        add("st.ipitem", {{"tradeno", "P1"}, {"supno", "S1"}, {"line_no", i}, {"goodno", "A"}, {"tradeqty", 1}});
    struct Case {
        PurchasePrint kind;
        const char* number;
        const char* setting;   // 2:164 / 2:165
        int rows;
        int marker;            // the row of "***以下空白***", -1 for none
        const char* layout;
    } cases[] = {
        {PurchasePrint::Purchase, "P1", "0", 10, 7, "rpinpfmt2"},        // 7 lines: the eighth row carries the marker
        {PurchasePrint::Purchase, "P1", "2", 10, 7, "rpinpfmt300"},
        {PurchasePrint::Return, "P1", "1", 10, 3, "rpibpfmta5"},
        {PurchasePrint::Requisition, "Q1", "", 2, -1, "rpprepo"},      // no filler
        {PurchasePrint::Purchase, "NONE", "7", 0, -1, "rpinpfmt300"},   // a number not on file: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number + std::string(" ") + c.layout);
        // Both format settings get the same value, so a case need not know which of them its kind
        // of print reads.
        m_g.setmark("2", reporting::m2_164_purchfmt, c.setting);
        m_g.setmark("2", reporting::m2_165_pretfmt, c.setting);
        auto r = purchasePrint(store(), m_g, c.kind, QString::fromLatin1(c.number));
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->rows.rowCount(), c.rows);
        EXPECT_EQ(r->layout, QLatin1String(c.layout));
        const int goods = r->rows.column(u"goodno");
        // Rows count from 0, so the marker follows seven lines at index 7 and three lines at index
        // 3. The comparison runs on every row, which also proves that the marker appears once;
        // with -1 no index matches and any marker fails.
        for (int i = 0; i < r->rows.rowCount(); ++i)
            EXPECT_EQ(r->rows.value(i, goods).toString().trimmed() == fillerMarker(), i == c.marker) << i;
    }
    auto r = purchasePrint(store(), m_g, PurchasePrint::Return, QStringLiteral("P1"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->variables.value("cSupname").toString(), QStringLiteral("甲廠商"));
    EXPECT_TRUE(r->variables.contains("cOtradeno"));
    // The variable for the source purchase belongs to returns alone, so the same number printed as
    // a purchase must lack it.
    EXPECT_FALSE(purchasePrint(store(), m_g, PurchasePrint::Purchase, QStringLiteral("P1"))->variables.contains("cOtradeno"));
    EXPECT_GE(r->rows.column(u"goodname"), 0);   // the goods fields are joined in
    for (const char* layout : {"rpprepo", "rpinpfmt2", "rpinpfmta5", "rpinpfmt300", "rpibpfmt", "rpibpfmta5", "rpibpfmt300"})
        EXPECT_TRUE(reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/%1.vnr").arg(QLatin1String(layout)))) << layout;
    // The print windows take the rights of the form that prints.
    framework::ScreenRegistry registry;
    registerScreens(registry);
    for (auto [name, bar] : {std::pair{"pprepo", 1}, {"pinput", 2}, {"pinpback", 3}}) {
        const auto* e = registry.entry(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, 2);
        EXPECT_EQ(e->function->bar, bar);
    }
}

// Parameterised tests run only for instantiated values, so the tests above depend on this line.
VN_INSTANTIATE_ENGINES(PurchaseReportsTest);

} // namespace
} // namespace vn::trade
