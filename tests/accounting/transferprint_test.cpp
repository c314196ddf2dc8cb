// Printing a transfer batch's vouchers: the layout of every print form, the
// fill to whole pages, the vouchers as separate runs in number order, the
// page range of each, the stop between vouchers, and the adjust dialogs.

#include "ledgerfixture.h"
#include "accounting/accountingadjust.h"

#include "accounting/accountingscreens.h"
#include "accounting/transferkinds.h"
#include "accounting/transferprint.h"
#include "core/settingpositions.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/adjust.h"
#include "reporting/render.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QLineEdit>
#include <QPushButton>

using namespace vn;
using accounting::TransferLayouts;

namespace {

// Checks both tables against the same print forms. The journal table keeps ten lines for each
// case, while the eight-line table drops to eight for forms 2 and 3 and stays at ten for the rest.
// An unlisted form such as 9 and an empty form both fall back to rpaccfmt with ten lines.
TEST(TransferPrintLayouts, EveryPrintFormOfBothTables)
{
    struct Case { const char* form; const char* journal; const char* eight; int eightLines; };
    const Case cases[] = {
        {"0", "rpaccfmt", "rpaccfmt", 10},    {"1", "rpaccform", "rpaccform", 10}, {"2", "rpaccfmta5", "rpaccfmt3", 8},
        {"3", "rpaccfmt", "rpaccform3", 8},   {"4", "rpaccfmt", "rpaccfmt4", 10},  {"5", "rpaccfmt", "rpaccform4", 10},
        {"9", "rpaccfmt", "rpaccfmt", 10},    {"", "rpaccfmt", "rpaccfmt", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const auto journal = accounting::transferVoucherLayout(TransferLayouts::Journal, QLatin1String(c.form));
        EXPECT_EQ(journal.layout, QLatin1String(c.journal));
        EXPECT_EQ(journal.lines, 10);
        const auto eight = accounting::transferVoucherLayout(TransferLayouts::EightLines, QLatin1String(c.form));
        EXPECT_EQ(eight.layout, QLatin1String(c.eight));
        EXPECT_EQ(eight.lines, c.eightLines);
    }
    // Every layout either table names ships.
    for (const char* name : {"rpaccfmt", "rpaccform", "rpaccfmta5", "rpaccfmt3", "rpaccform3", "rpaccfmt4", "rpaccform4"})
        EXPECT_TRUE(QFile::exists(core::resourceDir() + QStringLiteral("/rpt/%1.vnr").arg(QLatin1String(name)))) << name;
}

// The ppreoacc row is the odd one: it has no memo in the heading but carries titleno and the
// adjust flag, the reverse of the other six. Window and form name are separate keys, as poutpacc,
// pinpbacc and pcashiacc share the form paccfmt.
TEST(TransferPrintLayouts, EachMemberAsItsWindowNeedsIt)
{
    struct Case { const char* window; const char* form; const char* transfer; bool memo, titleno, adjust; };
    const Case cases[] = {
        {"poutpacc", "paccfmt", "outpacc", true, false, false},   {"poutbacc", "poutbacc", "outbacc", true, false, false},
        {"ppreoacc", "ppreoacc", "preoacc", false, true, true},   {"pinpbacc", "paccfmt", "inpbacc", true, false, false},
        {"pinpacc", "pcashoacc", "inpacc", true, false, false},   {"pcashoacc", "pcashoacc", "cashoacc", true, false, false},
        {"pcashiacc", "paccfmt", "cashiacc", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const auto* m = accounting::transferPrintMember(QLatin1String(c.window));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->formName, QLatin1String(c.form));
        EXPECT_EQ(m->transfer, QLatin1String(c.transfer));
        EXPECT_EQ(m->memo, c.memo);
        EXPECT_EQ(m->titleno, c.titleno);
        EXPECT_EQ(m->adjust, c.adjust);
    }
}


// Gives a test the store of LedgerTest plus a report session whose devices record what is printed.
// Tests fill batch T1 with lines(), then either build the voucher jobs directly or open a print
// window through the registry.
class TransferPrints : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip raised in the base SetUp ends the base function alone, so this one has to return
        // by itself before it uses the store.
        if (IsSkipped())
            return;
        // A fatal failure during SetUp keeps the test body from running, so no test goes on with a
        // schema step that failed.
        ASSERT_TRUE(schema::_indexst(store(), [](const QString&) {}));
        ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
        useReportHome();
        g._xtoday = QDate(2025, 3, 31);
        auto d = std::make_unique<test::RecordingDevices>();
        // The raw pointer has to be taken before the move below, which leaves d empty. The session
        // then owns the devices, and the tests read the recorded pages through this pointer.
        devices = d.get();
        reports = std::make_unique<reporting::ReportSession>(g, desktop, std::move(d));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        // The environment gets plain pointers to the session and the registry; the fixture keeps
        // ownership of both.
        env->reports = reports.get();
        env->registry = &registry;
        accounting::registerScreens(registry);
        // Two decimals, matching the scale of the Decimals that the voucher totals are compared
        // with.
        g.setmark("3", core::m3_242_acamtdec, "2");
        run("INSERT INTO ga.items (itemno, itemname) VALUES ('1122-000', '應收帳款'), ('4101-000', '銷貨收入')");
    }
    // The assertion leaves this helper alone when a statement fails: the test is marked as failed,
    // but its body goes on.
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    // `n` lines of voucher `accno` in batch T1 of `table`, numbered from `first`.
    void lines(const char* table, const char* accno, int n, int first = 1, const char* doc = "S1")
    {
        // The prepayment lines keep the document number in cashino, the other line tables used
        // here in tradeno.
        const bool preo = QByteArray(table) == "sg.preoac2";
        for (int i = 0; i < n; ++i)
            run(QStringLiteral("INSERT INTO %1 (tranno, %2, accno, accdate, line_no, itemno, memo, pricea, priceb, titleno) "
                               "VALUES ('T1', :doc, :a, '2025-03-0%3', :l, '1122-000', :m, 10, 0, :t)")
                    .arg(QLatin1String(table), preo ? QStringLiteral("cashino") : QStringLiteral("tradeno"))
                    .arg(first + i <= 9 ? first + i : 9),
                {{"doc", doc}, {"a", accno}, {"l", first + i}, {"m", QStringLiteral("%1 line %2").arg(QLatin1String(accno)).arg(first + i)},
                 {"t", QStringLiteral("T%1").arg(first + i)}});
    }
    test::RecordingDesktop desktop;
    // Not owned: it points into the session held by reports and is valid as long as that session
    // lives.
    test::RecordingDevices* devices = nullptr;
    std::unique_ptr<reporting::ReportSession> reports;
    std::unique_ptr<framework::FormEnv> env;
    framework::ScreenRegistry registry;
    test::MessageScript msgs;
};

// The row count is the line count rounded up to a multiple of ten: 3 becomes 10, 10 stays 10 and
// 12 becomes 20 on two pages. nTotrecno keeps the count of real lines, without the filler rows.
TEST_P(TransferPrints, EachVoucherIsFilledToWholePagesInNumberOrder)
{
    // Stored out of number order: 12 lines of V3, 3 of V1, 10 of V2, and two lines without a number.
    lines("sg.outpacc2", "V3", 12);
    // Numbering starts at 2, so V1's lowest line has a memo and a date of its own to recognise in
    // the heading checks below.
    lines("sg.outpacc2", "V1", 3, 2);
    lines("sg.outpacc2", "V2", 10);
    // Lines without a voucher number are not dropped: they form a voucher with a blank number,
    // which sorts before V1.
    lines("sg.outpacc2", "", 2);
    const auto* m = accounting::transferPrintMember("poutpacc");
    auto jobs = accounting::transferVoucherJobs(store(), g, *m, "T1");
    ASSERT_TRUE(jobs) << jobs.message().toStdString();
    struct Want { const char* accno; int real; int rows; int pages; };
    const Want want[] = {{"", 2, 10, 1}, {"V1", 3, 10, 1}, {"V2", 10, 10, 1}, {"V3", 12, 20, 2}};
    // Has to be fatal, since the loop reads four jobs by index.
    ASSERT_EQ(jobs->size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(want[i].accno);
        const auto& j = jobs->at(i);
        EXPECT_EQ(j.variables.value("cAccno").toString().trimmed(), QLatin1String(want[i].accno));
        EXPECT_EQ(j.variables.value("nTotrecno").toInt(), want[i].real);
        EXPECT_EQ(j.variables.value("nTotalpage").toInt(), want[i].pages);
        EXPECT_EQ(j.variables.value("lnLine").toInt(), 10);
        EXPECT_EQ(j.rows.rowCount(), want[i].rows);
        EXPECT_EQ(j.layout, "rpaccfmt");
        // Looks at the row right after the last real line, which is row 12 of 20 for V3. V2 fills
        // its page exactly, so it has no such row and both sides of the comparison become empty
        // strings.
        const QString next = want[i].real < want[i].rows ? j.rows.value(want[i].real, u"memo").toString() : QString();
        EXPECT_EQ(next, want[i].real < want[i].rows ? accounting::voucherFillMarker() : QString());
        // The Decimal is built from an unscaled number and a scale: for V3, 12000 at scale 2 is
        // 120.00, the sum of twelve lines of 10.
        EXPECT_EQ(j.variables.value("nTpricea").value<store::Decimal>(), store::Decimal(std::int64_t(1000 * want[i].real), 2));
    }
    // The heading comes from the voucher's lowest-numbered line.
    EXPECT_EQ(jobs->at(1).variables.value("cMemo").toString(), "V1 line 2");
    EXPECT_EQ(jobs->at(1).variables.value("dAccdate").toDate(), QDate(2025, 3, 2));
    EXPECT_FALSE(jobs->at(1).variables.contains("cTitleno"));
    // Another batch's lines are not printed; a batch without lines prints nothing.
    auto none = accounting::transferVoucherJobs(store(), g, *m, "T9");
    // An unknown batch is a successful result holding an empty list, not an error.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_P(TransferPrints, PrepaymentVouchersTakeEightLinesAndTheirLinesInViewOrder)
{
    // Ordered by receipt, then line: V1's lines stand apart in the view.
    lines("sg.preoac2", "V1", 1, 1, "R1");
    lines("sg.preoac2", "V2", 1, 2, "R2");
    lines("sg.preoac2", "V1", 8, 3, "R3");
    const auto* m = accounting::transferPrintMember("ppreoacc");
    struct Case { const char* form; int rows; const char* layout; };
    // Nine lines need two pages of eight, hence 16 rows for forms 2 and 3, but fit on one page of
    // ten for forms 0 and 5.
    for (const Case& c : {Case{"2", 16, "rpaccfmt3"}, Case{"3", 16, "rpaccform3"}, Case{"0", 10, "rpaccfmt"}, Case{"5", 10, "rpaccform4"}}) {
        SCOPED_TRACE(c.form);
        // The print form is read from the settings when the jobs are built, so the mark must be
        // set before that call.
        g.setmark("3", reporting::m3_244_vchprint, c.form);
        auto jobs = accounting::transferVoucherJobs(store(), g, *m, "T1");
        ASSERT_TRUE(jobs) << jobs.message().toStdString();
        ASSERT_EQ(jobs->size(), 2);
        const auto& v1 = jobs->at(0);
        EXPECT_EQ(v1.variables.value("nTotrecno").toInt(), 9);
        EXPECT_EQ(v1.rows.rowCount(), c.rows);
        EXPECT_EQ(v1.layout, QLatin1String(c.layout));
        EXPECT_EQ(v1.rows.value(0, u"memo").toString(), "V1 line 1");
        EXPECT_EQ(v1.rows.value(1, u"memo").toString(), "V1 line 3");
        // No memo in the heading; the company code of the first line.
        EXPECT_EQ(v1.variables.value("cMemo").toString(), "");
        EXPECT_EQ(v1.variables.value("cTitleno").toString().trimmed(), "T1");
    }
}

TEST_P(TransferPrints, TheWindowPrintsEveryVoucherAsItsOwnRunAndStopsBetweenThem)
{
    lines("sg.outpacc2", "V2", 12);
    lines("sg.outpacc2", "V1", 3);
    // Opened from the transfer form with its batch; the number only shows.
    env->runModal = [&](framework::StdForms& f) {
        // The callback runs in place of the modal loop while openModal is at work. The cast to a
        // reference throws if another kind of window was opened.
        auto& w = dynamic_cast<accounting::TransferPrintWindow&>(f);
        EXPECT_TRUE(w.numberEdit()->isReadOnly());
        EXPECT_EQ(w.numberEdit()->text(), "T1");
        EXPECT_TRUE(w.prtseter()->prgsetbtn()->isHidden());
        // setText works on a read-only field too. Batch T9 has no lines, so the pages recorded
        // afterwards show that the run still used the batch the window was opened with.
        w.numberEdit()->setText("T9");
        ASSERT_TRUE(w.run(1, 1, 1, QString()));
        f.release();
    };
    // The batch number is passed padded to ten characters, while the field is expected to show it
    // without the blanks.
    registry.openModal(*env, "poutpacc", {QStringLiteral("T1        ")});
    // Each voucher its own run, pages 1 to 1 of each.
    EXPECT_EQ(devices->printedPages, (QList<int>{1, 2}));
    // V2 has 12 lines and so two pages, yet its span is 1 to 1 as well: the range given to run
    // applies to each voucher separately.
    EXPECT_EQ(devices->spans, (QList<QPair<int, int>>{{1, 1}, {1, 1}}));
    // A stop after the first voucher prints no other.
    devices->printedPages.clear();
    auto jobs = accounting::transferVoucherJobs(store(), g, *accounting::transferPrintMember("poutpacc"), "T1");
    ASSERT_TRUE(jobs);
    QList<int> asked;
    // The callback is asked before a voucher is printed, the first one included, with its index
    // and the number of vouchers. Here it agrees to index 0 and refuses index 1, so V1 is printed
    // and V2 is not.
    ASSERT_TRUE(accounting::printTransferVouchers(*reports, *jobs, 1, 0, 0, QString(), [&](int i, int count) {
        asked << i << count;
        return i < 1;
    }));
    EXPECT_EQ(devices->printedPages, (QList<int>{1}));
    EXPECT_EQ(asked, (QList<int>{0, 2, 1, 2}));
}

// The screens are made but not started, so what is compared here is already in place after make().
TEST_P(TransferPrints, PrintWindowsTakeTheRightsOfTheirTransferForm)
{
    for (const auto& m : accounting::transferPrintMembers()) {
        SCOPED_TRACE(m.window.toStdString());
        auto screen = registry.make(*env, m.window);
        ASSERT_NE(screen, nullptr);
        const auto* kind = accounting::transferKind(m.transfer);
        // Must be fatal, because the next two checks read through the optional.
        ASSERT_TRUE(screen->function.has_value());
        EXPECT_EQ(screen->function->pad, kind->pad);
        EXPECT_EQ(screen->function->bar, kind->bar);
        EXPECT_EQ(screen->formsetName(), m.formName);
        EXPECT_EQ(registry.contains(m.picker), true);
    }
}

// The two dialogs follow different tables. For form 3, scr_acc opens rpaccfmta4 and scr_ppreoacc
// opens rpaccform3; for form 4, scr_acc has no layout and answers an empty name.
TEST_P(TransferPrints, AdjustDialogsOpenTheLayoutOfThePrintForm)
{
    struct Case { const char* dialog; const char* form; const char* layout; };
    const Case cases[] = {
        {"scr_acc", "0", "rpaccfmt"},        {"scr_acc", "1", "rpaccform"},        {"scr_acc", "2", "rpaccfmta5"},
        {"scr_acc", "3", "rpaccfmta4"},      {"scr_acc", "4", ""},                 {"scr_ppreoacc", "0", "rpaccfmt"},
        {"scr_ppreoacc", "2", "rpaccfmt3"},  {"scr_ppreoacc", "3", "rpaccform3"},  {"scr_ppreoacc", "4", "rpaccfmt4"},
        {"scr_ppreoacc", "5", "rpaccform4"},
    };
    // Kept in a named vector so that the definitions outlive the pointers looked up in it.
    const std::vector<reporting::AdjustDef> dialogs = accounting::adjustDialogs();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.form);
        const reporting::AdjustDef* d = reporting::findAdjustDialog(dialogs, QLatin1String(c.dialog));
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->report);
        // The layout is chosen when report is called, not when the dialogs are built, so one set
        // of dialogs serves every case.
        g.setmark("3", reporting::m3_244_vchprint, c.form);
        reporting::AdjustState st{&g, 1, false};
        EXPECT_EQ(d->report(st).name, QLatin1String(c.layout));
    }
    // The prepayment dialog's screen item is not offered.
    const reporting::AdjustDef* preo = reporting::findAdjustDialog(dialogs, "scr_ppreoacc");
    // Checked fatally before the index below. A hidden item stays in the list and still counts
    // among the three.
    ASSERT_EQ(preo->items.size(), 3u);
    EXPECT_TRUE(preo->items[1].hidden);
    EXPECT_EQ(reporting::findAdjustDialog(dialogs, "scr_acc")->caption, "傳票管理調整劃面");
}

// Tests written with TEST_P run through this instantiation; the two layout tests above need no
// store and run once without it.
VN_INSTANTIATE_ENGINES(TransferPrints);

} // namespace
