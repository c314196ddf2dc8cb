// The voucher prints: the page fill, the print of a stored voucher with its
// values, and the print window printing it on each of the four layouts.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/journalform.h"
#include "accounting/voucherprint.h"
#include "accounting/voucherwindows.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "framework/registry.h"
#include "reporting/document.h"
#include "reporting/reportsession.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QFile>

using namespace vn;
using store::Decimal;
using store::FieldDef;

namespace {

// Builds a table of numbered lines for the fill tests. They read it by position, so the column
// order counts: 0 is the voucher number, 1 the memo, 2 the amount. Line i has the amount i + 1,
// never zero, which sets it apart from a fill row.
reporting::ReportTable lineTable(int lines, const QString& accno = QStringLiteral("A1"))
{
    reporting::ReportTable t({FieldDef::of("accno", "C(10)"), FieldDef::of("memo", "C(50)"), FieldDef::of("pricea", "N(14,2)")});
    for (int i = 0; i < lines; ++i)
        EXPECT_TRUE(t.appendRow({accno, QStringLiteral("第%1行").arg(i + 1), QVariant::fromValue(Decimal(i + 1))}).isOk());
    return t;
}

TEST(VoucherPrintFill, FillsWholePagesOfTenExceptOnA4)
{
    struct Case { int lines; const char* form; int rows; int pages; };
    // Lines are rounded up to whole pages of ten: 23 gives 3 pages and 30 rows, and 11 gives 2
    // pages and 20 rows. Under "3" the page count is worked out the same way, but the rows stay at
    // 23 or 11.
    const Case cases[] = {
        {23, "0", 30, 3}, {10, "0", 10, 1}, {20, "1", 20, 2}, {11, "2", 20, 2},
        {3, "9", 10, 1},   // a value outside 0..3 prints as plain paper
        {1, "", 10, 1},    // a never-set setting likewise
        {0, "0", 0, 0},    // no lines: nothing added
        {11, "3", 11, 2}, {23, "3", 23, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, form " + c.form);
        auto t = lineTable(c.lines);
        EXPECT_EQ(accounting::voucherPrint(t, QString::fromLatin1(c.form)), c.pages);
        ASSERT_EQ(t.rowCount(), c.rows);
        // Walks the added rows alone, so it does nothing where the table was already full or is
        // not filled. The first added row bears the marker and those after it have an empty memo.
        for (int r = c.lines; r < c.rows; ++r) {
            EXPECT_EQ(t.value(r, 1).toString(), r == c.lines ? accounting::voucherFillMarker() : QString()) << r;
            EXPECT_TRUE(t.value(r, 2).value<Decimal>().isZero()) << r;
            EXPECT_EQ(t.value(r, 0).toString(), QString()) << r;   // nothing carried unless asked
        }
    }
    EXPECT_EQ(accounting::voucherFillMarker(), "***   以   下   空   白   ***");
}

TEST(VoucherPrintFill, AContinuousPrintFillsEachVoucherAndCarriesItsKey)
{
    auto t = lineTable(10, "A1");               // the first voucher: a whole page
    EXPECT_EQ(accounting::voucherPrint(t, "0", 0, {"accno"}), 1);
    EXPECT_EQ(t.rowCount(), 10);
    // The row where the second voucher starts. Passing it limits the count to that voucher's 3
    // lines, so 7 rows are added and one page is returned, not the two that the whole table holds.
    const int second = t.rowCount();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(t.appendRow({QStringLiteral("A2"), QStringLiteral("x"), QVariant::fromValue(Decimal(1))}).isOk());
    // A column name the table lacks is passed on purpose: it must be ignored without spoiling the
    // carrying of accno.
    EXPECT_EQ(accounting::voucherPrint(t, "0", second, {"accno", "nosuchcolumn"}), 1);
    ASSERT_EQ(t.rowCount(), 20);
    EXPECT_EQ(t.value(9, 1).toString(), "第10行");   // the first voucher untouched
    EXPECT_EQ(t.value(13, 1).toString(), accounting::voucherFillMarker());
    for (int r = 13; r < 20; ++r)
        EXPECT_EQ(t.value(r, 0).toString(), "A2") << r;
}

TEST(VoucherPrintFill, LayoutFollowsThePrintForm)
{
    struct Case { const char* form; bool cash; const char* layout; };
    // Values other than "1", "2" and "3" fall back to the plain layout, for both kinds of voucher.
    // The names are compared with case, and the cash layouts end in a capital A5 and A4 where the
    // journal ones have small letters.
    const Case cases[] = {{"0", false, "rpaccfmt"}, {"1", false, "rpaccform"}, {"2", false, "rpaccfmta5"},
                          {"3", false, "rpaccfmta4"}, {"x", false, "rpaccfmt"}, {"", false, "rpaccfmt"},
                          {"0", true, "rpcashaccfmt"}, {"1", true, "rpcashaccform"}, {"2", true, "rpcashaccfmtA5"},
                          {"3", true, "rpcashaccfmtA4"}, {"7", true, "rpcashaccfmt"}};
    for (const auto& c : cases)
        EXPECT_EQ(accounting::voucherLayout(QString::fromLatin1(c.form), c.cash), QString::fromLatin1(c.layout)) << c.form << c.cash;
}

// Fixture for printing stored vouchers. The output goes to a recording device, so a test can count
// the pages that were printed.
class VoucherPrints : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        useReportHome();
        auto d = std::make_unique<test::RecordingDevices>();
        // The session takes ownership of the devices in the next step, so this plain pointer is
        // kept to read the record. It is valid only while the session lives.
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        g.setmark("3", core::m3_242_acamtdec, "2");
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES ('6101-000', '薪資支出'), ('1101-000', '現金')"));
    }
    // A voucher of `n` debit lines on 6101-000 (the last on an account the
    // chart lacks) and one cash credit line, n + 1 lines in all.
    void post(const char* no, int n)
    {
        accounting::Voucher v;
        v.accno = QString::fromLatin1(no);
        v.accdate = QDate(2011, 7, 5);
        v.indate = QDate(2011, 7, 6);
        v.memo = QStringLiteral("七月薪資");
        v.extra = {{"pno", 3}, {"checkman", "林會計"}};
        Decimal total(0, 2);
        for (int i = 0; i < n; ++i) {
            // The first argument counts hundredths, so i = 21 gives 1000 + 525 = 1525, that is
            // 15.25. The differing amounts make a line that is lost or counted twice show up in
            // the total.
            const Decimal amount(std::int64_t(1000 + i * 25), 2);   // 10.00, 10.25, …
            v.lines.append(line(i == n - 1 ? "6999-000" : "6101-000", amount.toString().toLatin1(), "0", QStringLiteral("薪資%1").arg(i + 1)));
            total += amount;
        }
        // The credit equals the sum of the debits, so the voucher balances whatever n is.
        v.lines.append(line("1101-000", "0", total.toString().toLatin1(), QStringLiteral("付現")));
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    void printForm(const char* form) { g.setmark("3", reporting::m3_244_vchprint, form); }

    test::RecordingDevices* devices = nullptr;
    test::RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    test::MessageScript msgs;
};

TEST_P(VoucherPrints, AStoredVoucherPrintsItsLinesFilledWithItsValues)
{
    post("A100700001", 22);   // 23 lines
    printForm("0");
    auto job = accounting::voucherPrintJob(store(), g, "A100700001");
    ASSERT_TRUE(job) << job.message().toStdString();
    EXPECT_EQ(job->layout, "rpaccfmt");
    ASSERT_EQ(job->rows.rowCount(), 30);
    EXPECT_EQ(job->rows.value(0, u"itemname").toString(), "薪資支出");
    // Row 21 is the last of the 22 debits, the one on the account without a name; the cash credit
    // follows in row 22 and the fill begins at row 23.
    EXPECT_EQ(job->rows.value(21, u"itemno").toString(), "6999-000");
    EXPECT_EQ(job->rows.value(21, u"itemname").toString(), "");   // not in the chart
    EXPECT_EQ(job->rows.value(22, u"itemname").toString(), "現金");
    EXPECT_EQ(job->rows.value(22, u"memo").toString(), "付現");
    EXPECT_EQ(job->rows.value(23, u"memo").toString(), accounting::voucherFillMarker());
    // Fill rows keep the voucher's number although their account is empty, so they still belong to
    // the same voucher in the print.
    EXPECT_EQ(job->rows.value(23, u"accno").toString(), "A100700001");
    EXPECT_EQ(job->rows.value(29, u"itemno").toString(), "");
    const QVariantMap& v = job->variables;
    EXPECT_EQ(v.value("cAccno").toString(), "A100700001");
    EXPECT_EQ(v.value("dAccdate").toDate(), QDate(2011, 7, 5));
    EXPECT_EQ(v.value("dIndate").toDate(), QDate(2011, 7, 6));
    EXPECT_EQ(v.value("cMemo").toString(), "七月薪資");
    EXPECT_EQ(v.value("cCheckman").toString(), "林會計");
    EXPECT_EQ(v.value("nTotalpage").toInt(), 3);
    // 22 lines of 10.00 + 0.25 i: 220.00 + 0.25 * 231.
    EXPECT_EQ(v.value("nTpricea").value<Decimal>(), Decimal("277.75"));
    EXPECT_EQ(v.value("nTpriceb").value<Decimal>(), Decimal("277.75"));
    EXPECT_EQ(v.value("cPridec").toString(), g.getNmark("3", core::m3_242_acamtdec, 1).left(1));

    // The layout setting is read when the job is made, so the same stored voucher gives another
    // layout without being posted again. On this one the 23 rows are not filled up.
    printForm("3");
    job = accounting::voucherPrintJob(store(), g, "A100700001");
    ASSERT_TRUE(job);
    EXPECT_EQ(job->layout, "rpaccfmta4");
    EXPECT_EQ(job->rows.rowCount(), 23);

    auto missing = accounting::voucherPrintJob(store(), g, "A100799999");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.message(), "此資料不在檔內");
}

TEST_P(VoucherPrints, ThePrintWindowPrintsTenLinesAPageOnEachLayout)
{
    post("A100700001", 22);   // 23 lines
    post("A100700002", 9);    // 10 lines
    struct Case { const char* form; const char* accno; int pages; };
    // The 23 lines take three pages on the first three layouts but a single one on "3", although
    // the fill function counts that form in tens as well. The voucher of exactly ten lines must
    // not spill onto a second page.
    const Case cases[] = {{"0", "A100700001", 3}, {"1", "A100700001", 3}, {"2", "A100700001", 3}, {"3", "A100700001", 1},
                          {"0", "A100700002", 1}, {"2", "A100700002", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.accno);
        printForm(c.form);
        auto form = registry.make(*env, "paccfmt");
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->start({12, 1, QString::fromLatin1(c.accno)}));
        auto* w = qobject_cast<accounting::VoucherPrintWindow*>(form.get());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->accno(), QString::fromLatin1(c.accno));
        // The recorder is shared by the cases. Once it is cleared, the expected list of one entry
        // also proves that the window printed once.
        devices->printedPages.clear();
        ASSERT_TRUE(w->run(1, 0, 0, {})) << msgs.shown().join(" | ").toStdString();
        EXPECT_EQ(devices->printedPages, QList<int>{c.pages});
        form->release();
    }
}

TEST_P(VoucherPrints, TheVoucherFormPrintsWithItsOwnRights)
{
    post("A100700001", 2);
    // The print window opened from the form takes the form's function: with
    // passwords on and no rights row it is denied, as the form would be.
    QVariant opened;
    // Replaces the modal step with one that notes the window's name and closes it, so nothing is
    // printed. If no window opens, the variant stays invalid, which is what the denied case
    // checks.
    env->runModal = [&](framework::StdForms& f) {
        opened = f.formsetName();
        f.release();
    };
    accounting::JournalVoucherForm form(*env);
    ASSERT_TRUE(form.start({12, 1}));
    form.printVoucher();
    EXPECT_EQ(opened.toString(), "paccfmt");
    EXPECT_EQ(form.cAccno, "A100700001");
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    // Has to come after both settings, since it works out the rights mode from them; the form
    // opened earlier is then asked to print again under the new mode.
    core::fixRightsMode(g);
    opened = {};
    msgs.clear();
    form.printVoucher();
    EXPECT_FALSE(opened.isValid());
    EXPECT_EQ(msgs.shown().value(0), "W您沒有使用本功能的權限");
}

VN_INSTANTIATE_ENGINES(VoucherPrints);

} // namespace
