// The instalment reports as tables of cases on both engines: the period's
// first and last dates, overpaid instalments counting as open, missing
// orders, customers and instalments, the default ranges, one statement
// output for several customers, each layout rendered to PDF, and every
// window opened from its function (denied without a rights row).

#include "coursefixture.h"

#include "courses/instalmentreportforms.h"
#include "courses/instalmentreports.h"
#include "framework/controls.h"
#include "framework/prtseter.h"
#include "reporting/xreport.h"
#include "trade/tradedoc.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vn;
using courses::InstalmentRange;
using store::Decimal;

namespace {

// Checks the instalment reports against one small set of customers, orders and instalments that
// SetUp writes for each test. The tests call the report builders directly, flatten the result to
// text through whole(), cell() and lines(), and compare it with rows worked out by hand.
// document() and pdfPages() take the same result on through its layout, while the last test opens
// the windows through the registry. Since the expected figures come from the rows in SetUp, a
// change to one plan() line moves totals, statements and details together.
class InstalmentReportTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A fixed today keeps the default ranges independent of the clock. It is also the last day
        // of march(), so instalment 4, due one day later, stays outside both.
        g()._xtoday = QDate(2026, 3, 31);
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明美容中心有限公司台北分店"}});
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "李大同"}});
        add("oi.cosalc", {{"salcno", "A1"}, {"ctmno", "K1"}, {"tamount", 1000}});
        add("oi.cosalc", {{"salcno", "A2"}, {"ctmno", "K2"}, {"tamount", 600}});
        // K1: before, on the first date, on the last, after, one collected, one overpaid.
        plan("A1", "K1", 1, "2026-02-28", 100, 0);
        plan("A1", "K1", 2, "2026-03-01", 200, 50);
        plan("A1", "K1", 3, "2026-03-31", 300, 0);
        plan("A1", "K1", 4, "2026-04-01", 400, 0);
        plan("A1", "K1", 5, "2026-03-15", 150, 150);
        // Paid 130 of 100, so its balance is -30. It still counts as open, because only payment
        // equal to the amount, as in instalment 5, makes an instalment collected.
        plan("A1", "K1", 6, "2026-03-20", 100, 130);
        // K2: open only before the range. K9: a customer and order not on file.
        plan("A2", "K2", 1, "2026-01-10", 600, 100);
        plan("A9", "K9", 1, "2026-03-05", 80, 0);
    }
    // The key serves as pkno, line_no and paynum alike, so a test can name an instalment by its
    // customer and one number. The due date is read as ISO text; any other form would give a null
    // date.
    void plan(const char* salcno, const char* ctm, int key, const char* due, int amount, int paid)
    {
        add("oi.coscpay", {{"salcno", salcno}, {"ctmno", ctm}, {"pkno", key}, {"line_no", key}, {"paynum", QString::number(key)},
                           {"ppaydate", QDate::fromString(due, Qt::ISODate)}, {"pamount", amount}, {"moneypay", paid},
                           {"datadate", QDate(2026, 1, 5)}});
    }
    // Empty customer numbers leave that side of the range unlimited. Both dates are inclusive:
    // instalments 2 and 3 fall exactly on them and belong to the period.
    InstalmentRange march() { return {QString(), QString(), QDate(2026, 3, 1), QDate(2026, 3, 31)}; }
    static QString cell(const reporting::ReportTable& t, int row, const char* column)
    {
        const QVariant v = t.value(row, QString::fromLatin1(column));
        // Decimals are written without decimal places so that amounts compare as plain numbers
        // such as 420. A null value becomes an empty string, which is how a missing name or paynum
        // appears in the expected rows.
        return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString(0) : v.toString().trimmed();
    }
    QStringList lines(const reporting::ReportTable& t, std::initializer_list<const char*> columns)
    {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) {
            QStringList cells;
            for (const char* c : columns)
                cells.append(cell(t, r, c));
            out.append(cells.join('|'));
        }
        return out;
    }
    // All rows of a report, read from its stream when it has one.
    reporting::ReportTable whole(const courses::InstalmentReport& r)
    {
        // A report carries its rows either in memory or behind a stream; the tests read both kinds
        // through this one function.
        if (!r.stream)
            return r.rows;
        reporting::ReportTable t(r.stream->fields());
        auto reader = r.stream->read();
        QVariantList row;
        while (reader->next(row))
            t.appendTypedRow(row);
        // The loop ends when next() gives no further row, so the status is asked for afterwards to
        // tell a complete read from one that broke off.
        EXPECT_TRUE(reader->status());
        return t;
    }
    // The report laid out by its layout, as its window runs it.
    std::shared_ptr<reporting::ReportDocument> document(const courses::InstalmentReport& r)
    {
        auto layout = reporting::openLayout(*home.session, r.layout);
        EXPECT_TRUE(layout) << layout.message().toStdString();
        if (!layout)
            return nullptr;
        reporting::ReportJob job;
        // The job holds a pointer to the report's rows, not a copy, so the report has to outlive
        // the run.
        job.rows = &r.rows;
        job.stream = r.stream;
        job.variables = trade::layoutDecimals(g());
        // The report's own variables go in after the general decimals settings, so on an equal key
        // the report's value wins.
        for (auto it = r.variables.cbegin(); it != r.variables.cend(); ++it)
            job.variables.insert(it.key(), it.value());
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        return doc;
    }
    int pdfPages(const courses::InstalmentReport& r, const char* name)
    {
        auto doc = document(r);
        // Zero pages matches no expected count, so a layout that did not open also fails the
        // caller's comparison.
        if (!doc)
            return 0;
        const QString pdf = home.path(QString::fromLatin1(name) + ".pdf");
        EXPECT_TRUE(reporting::writePdf(*doc, pdf));
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            QFile::copy(pdf, shots + u'/' + QString::fromLatin1(name) + QStringLiteral(".pdf"));
        return doc->pageCount();
    }
};

} // namespace

TEST_P(InstalmentReportTest, PeriodTotalsByCustomer)
{
    auto t = courses::instalmentTotals(store(), g(), march());
    ASSERT_TRUE(t) << t.message().toStdString();
    // K1: before 100; in the period 200 (50 paid), 300, the overpaid 100 (−30); after 400.
    const reporting::ReportTable rows = whole(*t);
    // For K1, n2 adds the open amounts 200 + 300 + 100 = 600 and n3 their balances 150 + 300 - 30
    // = 420. The collected instalment 5 is in neither. n6 is n1 + n3 = 100 + 420 = 520, without
    // the 400 due after the period.
    EXPECT_EQ(lines(rows, {"ctmno", "n1", "n2", "n3", "n4", "n5", "n6"}),
              QStringList({"K1|100|600|420|400|400|520", "K2|500|0|0|0|0|500", "K9|0|80|80|0|0|80"}));
    // Cut to 20 bytes on a character: ten Chinese characters.
    EXPECT_EQ(cell(rows, 0, "ctmname"), QString::fromUtf8("王小明美容中心有限公"));
    // K9 has instalments but no customer row; it keeps its line in the totals with an empty name.
    EXPECT_EQ(cell(rows, 2, "ctmname"), "");
    // Default ranges: everything up to today in the period, N1 0.
    auto d = courses::instalmentTotals(store(), g(), {QString(), QString(), QDate(), g()._xtoday});
    ASSERT_TRUE(d);
    // Without a first date nothing lies before the period, so K1's earlier 100 moves from n1 into
    // the others: 600 + 100 = 700 and 420 + 100 = 520.
    EXPECT_EQ(lines(whole(*d), {"ctmno", "n1", "n2", "n3", "n4", "n5"}), QStringList({"K1|0|700|520|400|400", "K2|0|600|500|0|0", "K9|0|80|80|0|0"}));
    // A customer range.
    auto k2 = courses::instalmentTotals(store(), g(), {"K2", "K2", QDate(2026, 3, 1), QDate(2026, 3, 31)});
    // K2 has nothing due in March, but its earlier balance of 500 is enough for a row.
    EXPECT_EQ(whole(*k2).rowCount(), 1);
    auto none = courses::instalmentTotals(store(), g(), {"X", "Y", QDate(), QDate()});
    EXPECT_TRUE(none->empty);
    // The totals report gives no message of its own when empty, unlike the statements and the
    // collections.
    EXPECT_TRUE(none->emptyMessage.isEmpty());
    EXPECT_EQ(pdfPages(*t, "rpcoscpayt"), 1);

    // Read in pages of customers: every customer once, in order, across pages.
    ASSERT_TRUE(store().run("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1200) "
                            "INSERT INTO oi.coscpay (salcno, ctmno, pkno, line_no, paynum, ppaydate, pamount, moneypay) "
                            "SELECT 'B' || CAST(i AS TEXT), 'M' || CAST(10000 + i AS TEXT), 1, 1, '1', '2026-03-10', i, 0 FROM c"));
    // Numbers from M10001 to M11200 have equal length, so text order is numeric order. Each
    // customer owes its own i, so a row mixed up at a page boundary would show in the amounts.
    auto many = courses::instalmentTotals(store(), g(), march());
    ASSERT_TRUE(many);
    const reporting::ReportTable all = whole(*many);
    // The 1200 new customers join K1, K2 and K9, which sort first. Row 3, counted from 0, is
    // therefore M10001 and row 1202 is M11200.
    ASSERT_EQ(all.rowCount(), 1203);
    EXPECT_EQ(cell(all, 3, "ctmno"), "M10001");
    EXPECT_EQ(cell(all, 1202, "ctmno"), "M11200");
    EXPECT_EQ(cell(all, 1202, "n3"), "1200");
}

TEST_P(InstalmentReportTest, StatementsOfSeveralCustomersInOneOutput)
{
    struct Case { bool earlier; QStringList want; };
    // Lines follow the due date, not the key: 6 (20 March) comes before 3 (31 March). The flag
    // only adds K1's earlier instalment as a line; the period balance 420 and the earlier balance
    // 100 stay the same either way.
    for (const Case& c : {Case{false, {"K1|2|420|100", "K1|6|420|100", "K1|3|420|100", "K9|1|80|0"}},
                          Case{true, {"K1|1|420|100", "K1|2|420|100", "K1|6|420|100", "K1|3|420|100", "K9|1|80|0"}}}) {
        SCOPED_TRACE(c.earlier);
        auto s = courses::instalmentStatements(store(), g(), march(), c.earlier);
        ASSERT_TRUE(s) << s.message().toStdString();
        // K2's open instalment falls due before the range: no statement.
        EXPECT_EQ(lines(s->rows, {"ctmno", "pkno", "lnpredent", "lnpredebt"}), c.want);
        // The statement carries the full customer name, where the totals report cuts it.
        EXPECT_EQ(cell(s->rows, 0, "lcctmname"), QString::fromUtf8("王小明美容中心有限公司台北分店"));
        EXPECT_EQ(cell(s->rows, s->rows.rowCount() - 1, "tamount"), "0");   // the order not on file
        EXPECT_EQ(s->emptyMessage, c.earlier ? QString::fromUtf8("S 查無資料02") : QString::fromUtf8("S 查無資料01"));
        // Each customer's statement starts a page of its own.
        EXPECT_EQ(pdfPages(*s, "rpcoscpay"), 2);
    }
    // In January 2027 every open instalment is an earlier one. Earlier debt alone makes no
    // statement, so the report is empty.
    auto none = courses::instalmentStatements(store(), g(), {QString(), QString(), QDate(2027, 1, 1), QDate(2027, 1, 31)}, false);
    EXPECT_TRUE(none->empty);
}

// Each customer's statement numbers its own pages: "頁次:n/N" with N the
// customer's count of pages, over a customer of two pages and one of one.
TEST_P(InstalmentReportTest, StatementPagesNumberedPerCustomer)
{
    // Sixty more instalments bring K1 to 63 lines, enough for a second page, while K9 keeps its
    // single line and page.
    for (int key = 10; key < 70; ++key)
        plan("A1", "K1", key, "2026-03-10", 10, 0);
    auto s = courses::instalmentStatements(store(), g(), march(), false);
    ASSERT_TRUE(s) << s.message().toStdString();
    auto doc = document(*s);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pageCount(), 3);
    struct Page { const char* customer; const char* number; };
    // The count starts again at K9. document() sets the job's total to 1, yet K1's pages must show
    // 2, so the printed total has to come from the customer's own pages. The null customer means
    // that the heading is not checked on the continuation page.
    const Page want[] = {{"客戶:K1", "頁次:1/2"}, {nullptr, "頁次:2/2"}, {"客戶:K9", "頁次:1/1"}};
    for (int p = 0; p < 3; ++p) {
        const QString text = reporting::pageLines(*doc->page(p)).join(u'\n');
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QString::fromUtf8(want[p].number)));
        if (want[p].customer)
            EXPECT_TRUE(text.contains(QString::fromUtf8(want[p].customer)));
    }
}

TEST_P(InstalmentReportTest, DetailByStateAndCollectionLines)
{
    struct Case { courses::InstalmentState state; const char* type; QStringList keys; };
    // The collected and open keys together make up the full list, merged by due date: 5 (15 March)
    // falls between 2 and 6. Instalments 1 and 4 lie outside March and appear in no state.
    for (const Case& c : std::initializer_list<Case>{
             {courses::InstalmentState::Collected, "已收", {"K1:5"}},
             {courses::InstalmentState::Open, "未收", {"K1:2", "K1:6", "K1:3", "K9:1"}},
             {courses::InstalmentState::All, "全部", {"K1:2", "K1:5", "K1:6", "K1:3", "K9:1"}}}) {
        SCOPED_TRACE(c.type);
        auto d = courses::instalmentDetail(store(), g(), march(), c.state);
        ASSERT_TRUE(d) << d.message().toStdString();
        EXPECT_EQ(d->variables.value("lcType").toString(), QString::fromUtf8(c.type));
        EXPECT_EQ(d->variables.value("cEndprg").toString(), "*");
        EXPECT_EQ(d->variables.value("cSubtotprg").toString(), "*");
        QStringList keys;
        const reporting::ReportTable t = whole(*d);
        for (int r = 0; r < t.rowCount(); ++r)
            keys.append(cell(t, r, "ctmno") + ':' + cell(t, r, "pkno"));
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(d->empty);
        if (c.state == courses::InstalmentState::All)
            EXPECT_EQ(pdfPages(*d, "rpcoscpayl"), 1);
    }

    // Two receipts' lines; one names an instalment no longer on file.
    add("st.cashin", {{"cashino", "R1"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 3, 2)}});
    add("st.cashin", {{"cashino", "R2"}, {"ctmno", "K2"}, {"datadate", QDate(2026, 3, 20)}});
    add("st.cashin", {{"cashino", "R3"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 4, 2)}});
    add("st.cashtrd", {{"cashino", "R1"}, {"salcno", "A1"}, {"pkno", 2}, {"tpay", 50}, {"recpno", "INV02"}, {"line_no", 1}});
    add("st.cashtrd", {{"cashino", "R2"}, {"salcno", "A2"}, {"pkno", 1}, {"tpay", 100}, {"recpno", ""}, {"line_no", 1}});
    add("st.cashtrd", {{"cashino", "R2"}, {"salcno", "A2"}, {"pkno", 7}, {"tpay", 5}, {"recpno", "INV01"}, {"line_no", 2}});
    add("st.cashtrd", {{"cashino", "R3"}, {"salcno", "A1"}, {"pkno", 3}, {"tpay", 9}, {"recpno", "INV03"}, {"line_no", 1}});
    auto highest = courses::highestInstalmentInvoice(store());
    ASSERT_TRUE(highest);
    // INV03 belongs to a receipt of 2 April, after today, so the highest invoice is taken without
    // regard to the date.
    EXPECT_EQ(*highest, "INV03");
    // Open lower ends with upper ends K2, today and INV03. The date limit is what drops receipt
    // R3, since its customer and invoice both lie within range.
    courses::CollectionRange range{QString(), "K2", QDate(), g()._xtoday, QString(), *highest, false};
    auto byCustomer = courses::instalmentCollections(store(), g(), range);
    ASSERT_TRUE(byCustomer) << byCustomer.message().toStdString();
    // The line for instalment 7 of A2 finds no instalment, yet it stays in the list with an empty
    // paynum and amount 0, so the 5 collected is not lost. A line without an invoice number also
    // passes the range, as its lower end is empty.
    EXPECT_EQ(lines(byCustomer->rows, {"ctmno", "cashino", "paynum", "pamount", "tpay", "recpno"}),
              QStringList({"K1|R1|2|200|50|INV02", "K2|R2|1|600|100|", "K2|R2||0|5|INV01"}));
    range.byInvoice = true;
    auto byInvoice = courses::instalmentCollections(store(), g(), range);
    // The same three lines, now ordered by invoice number, with the empty one first.
    EXPECT_EQ(lines(byInvoice->rows, {"recpno"}), QStringList({"", "INV01", "INV02"}));
    EXPECT_EQ(pdfPages(*byInvoice, "rpcoscpayr"), 1);
    range.to = QDate(2026, 1, 1);
    auto none = courses::instalmentCollections(store(), g(), range);
    EXPECT_TRUE(none->empty);
    EXPECT_EQ(none->emptyMessage, QString::fromUtf8("S 查無資料"));
}

TEST_P(InstalmentReportTest, WindowsOpenFromTheirFunctionWithTheirDefaults)
{
    struct Case { const char* name; const char* title; int bar; };
    for (const Case& c : std::initializer_list<Case>{{"pcoscpay", "期間分期付款統計表", 24},
                                                     {"pcoscpayt", "期間分期付款帳款統計表", 25},
                                                     {"pcoscpayl", "期間分期付款明細表", 26},
                                                     {"pcoscpayr", "期間分期沖帳明細表", 27}}) {
        SCOPED_TRACE(c.name);
        auto made = registry.make(*env, QLatin1String(c.name));
        // The registry's result keeps ownership; w is only a typed view of it and is valid as long
        // as made lives.
        auto* w = dynamic_cast<courses::InstalmentReportForm*>(made.get());
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->start({16, c.bar})) << messages.shown().join('|').toStdString();
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->customers()->xbeginno()->text(), "");
        // The default upper end is the last customer on file. K9 has instalments but no customer
        // row, so it does not count.
        EXPECT_EQ(w->customers()->xendno()->text(), "K2");
        EXPECT_EQ(w->dateTo()->date(), g()._xtoday);
        EXPECT_TRUE(w->build()) << w->build().message().toStdString();
        w->resize(1366, 768);
        // The window is painted on every run, even when no folder is named and the picture is not
        // kept.
        const QPixmap picture = w->grab();
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
            picture.save(shots + u'/' + QLatin1String(c.name) + QStringLiteral(".png"));
        // Nothing found: the statement and the collections say so, nothing is printed.
        w->customers()->xbeginno()->setText("X");
        w->customers()->xendno()->setText("Y");
        // Messages from opening and building are cleared first, so the count below covers print()
        // alone.
        messages.clear();
        // Printing an empty report still returns true; whether a message appears depends on the
        // report.
        EXPECT_TRUE(w->print(2, 0, 0, QString()));
        const bool says = std::string_view(c.name) == "pcoscpay" || std::string_view(c.name) == "pcoscpayr";
        EXPECT_EQ(messages.shown().size(), says ? 1 : 0) << messages.shown().join('|').toStdString();
        w->release();
    }
    // Passwords on, no rights row: denied.
    rights({});
    messages.clear();
    auto made = registry.make(*env, QStringLiteral("pcoscpayt"));
    EXPECT_FALSE(made->start({16, 25}));
    // value(0) gives an empty string when no message was shown, so that case fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W您沒有使用本功能的權限"));
}

// Tests written with TEST_P run only once they are instantiated; this line runs each of them per
// engine.
VN_INSTANTIATE_ENGINES(InstalmentReportTest);
