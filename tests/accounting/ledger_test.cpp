// The ledger service: voucher numbers in every mode and calendar, the skip
// over stored vouchers, exhausted periods, block takes, two stations; the
// line order; posting and its balance proof.

#include "ledgerfixture.h"

#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/datasession.h"

#include <thread>

using namespace vn;
using accounting::VoucherNumbering;
using core::CounterUse;
using store::Decimal;

namespace {

// Store-backed fixture for the numbering tests. Its helpers flatten a result into one string, so a
// test can compare a number or a refusal with a plain expected text.
class Numbers : public test::LedgerTest {
protected:
    // Mode has no default, so each test names the one it relies on; the calendar defaults to
    // Western and the letter to A.
    VoucherNumbering numbering(QChar mode, bool roc = false, QChar letter = u'A')
    {
        VoucherNumbering n;
        n.mode = mode;
        n.rocYears = roc;
        n.letter = letter;
        return n;
    }
    // A failed take comes back as its message in angle brackets, which matches no expected number
    // and shows the reason in the test output. The default date, 5 July 2011, falls in ROC year
    // 100, so the two calendars give visibly different years.
    QString take(const VoucherNumbering& n, QDate d = QDate(2011, 7, 5))
    {
        auto r = accounting::voucherNumber(store(), n, d, CounterUse::Take);
        return r ? *r : "<" + r.message() + ">";
    }
    QString preview(const VoucherNumbering& n, QDate d = QDate(2011, 7, 5))
    {
        auto r = accounting::voucherNumber(store(), n, d, CounterUse::Preview);
        return r ? *r : "<" + r.message() + ">";
    }
};

TEST_P(Numbers, EveryModeOnBothCalendarsStartsItsPeriod)
{
    // The counter column is what ga.seqno holds, and it lacks the letter. Mode 0 is letter,
    // two-digit year, month and four-digit serial: A 11 07 0001. Mode 2 is four-digit year, month,
    // day and two-digit serial; mode 3 is two-digit year, month, day and four-digit serial. ROC
    // year 2011 - 1911 = 100 is written 0100 in mode 2 and cut to 00 in the other two.
    struct Case { QChar mode; bool roc; const char* first; const char* counter; };
    const Case cases[] = {
        {u'0', false, "A11070001", "11070001"},
        {u'0', true, "A00070001", "00070001"},
        {u'2', false, "2011070501", "2011070501"},
        {u'2', true, "0100070501", "0100070501"},
        {u'3', false, "1107050001", "1107050001"},
        {u'3', true, "0007050001", "0007050001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.mode).toStdString() + (c.roc ? " roc" : " western"));
        // The previous case's counter row must go, or the zero count after the previews and the
        // single-row check after the take would both fail.
        ASSERT_TRUE(store().run("DELETE FROM ga.seqno"));
        const auto n = numbering(c.mode, c.roc);
        EXPECT_EQ(preview(n), c.first);
        EXPECT_EQ(preview(n), c.first);          // previews store nothing
        EXPECT_EQ(count("ga.seqno"), 0);
        EXPECT_EQ(take(n), c.first);
        EXPECT_EQ(counters(), QStringList{c.counter});
    }
}

TEST_P(Numbers, SettingsChooseModeLetterAndCalendar)
{
    g.setmark("3", core::m3_243_vchno, "0");
    g.setmark("4", core::m4_31_vchletterchg, "!");
    g.setmark("4", core::m4_32_vchletter, "B");
    g.setmark(" ", core::m31_datetype, "1");
    auto n = VoucherNumbering::fromSettings(g);
    EXPECT_EQ(take(n), "B11070001");
    // With this mark at 0 the letter B is still set but no longer used, and the prefix falls back
    // to A.
    g.setmark("4", core::m4_31_vchletterchg, "0");
    n = VoucherNumbering::fromSettings(g);
    EXPECT_EQ(n.prefix(), "A");
    EXPECT_EQ(take(n), "A11070002");   // one counter for the period whatever the letter
    // Mode 1 is uncounted: a single take succeeds with an empty number instead of failing, so
    // callers must expect an empty string here.
    g.setmark("3", core::m3_243_vchno, "1");
    n = VoucherNumbering::fromSettings(g);
    EXPECT_FALSE(n.counted());
    EXPECT_EQ(take(n), "");
}

TEST_P(Numbers, TakesSkipStoredVouchersWithGrowingSteps)
{
    const auto n = numbering(u'0');
    EXPECT_EQ(take(n), "A11070001");
    storeHeader("A11070002");
    storeHeader("A11070003");
    EXPECT_EQ(preview(n), "A11070002");      // a preview does not look
    // The counter stands at 1, so 2 is tried first. It is stored, a step of 1 leads to 3, also
    // stored, and a step of 2 leads to 5. Number 4 is free but passed over, and the counter moves
    // to 5.
    EXPECT_EQ(take(n), "A11070005");         // n, n+1 used: n+3
    EXPECT_EQ(counters(), QStringList{"11070005"});
    EXPECT_EQ(take(n), "A11070006");         // n+2 is not issued afterwards
    storeHeader("A11070007", "ga.cashacc");
    EXPECT_EQ(take(n), "A11070008");         // cash vouchers hold their numbers too
    EXPECT_EQ(counters(), QStringList{"11070008"});
}

TEST_P(Numbers, SkipDependsOnTheLetter)
{
    storeHeader("B11070001");
    storeHeader("A11070002");
    // The stored check compares the whole number with its letter. For B, serial 1 is stored, so 2
    // is issued. For A, B11070001 is no obstacle and 1 is issued, then the stored A11070002 pushes
    // the next take to 3.
    EXPECT_EQ(take(numbering(u'0', false, u'B')), "B11070002");
    ASSERT_TRUE(store().run("DELETE FROM ga.seqno"));
    EXPECT_EQ(take(numbering(u'0', false, u'A')), "A11070001");
    EXPECT_EQ(take(numbering(u'0', false, u'A')), "A11070003");
}

TEST_P(Numbers, OtherPeriodsAndOtherModesRowsAreLeftAlone)
{
    // One row for another month, one for mode 3, and a full counter for June. The mode 3 row also
    // begins with 1107, so a July search in mode 0 that matched the prefix without the length
    // would pick it up.
    ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno) VALUES ('11080007'), ('1107050099'), ('11069999')"));
    EXPECT_EQ(take(numbering(u'0')), "A11070001");
    // Mode 3 carries on from its own row, 0099 to 0100, unaffected by the mode 0 take just before.
    EXPECT_EQ(take(numbering(u'3')), "1107050100");
    EXPECT_EQ(counters(), (QStringList{"11069999", "11070001", "1107050100", "11080007"}));
}

TEST_P(Numbers, ExhaustedPeriodsAreRefusedNamingThePeriod)
{
    // Both counters hold the last serial their width allows: 9999 for the four digits of mode 0
    // and 99 for the two digits of mode 2.
    ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno) VALUES ('11079999'), ('2011070599')"));
    for (QChar mode : {u'0', u'2'}) {
        auto r = accounting::voucherNumber(store(), numbering(mode), QDate(2011, 7, 5), CounterUse::Take);
        ASSERT_FALSE(r);
        EXPECT_TRUE(r.message().contains(mode == u'0' ? "1107" : "20110705")) << r.message().toStdString();
        EXPECT_FALSE(accounting::voucherNumber(store(), numbering(mode), QDate(2011, 7, 5), CounterUse::Preview));
    }
    // Skipping into the end of the serials is refused too.
    ASSERT_TRUE(store().run("UPDATE ga.seqno SET seqno = '11079997' WHERE seqno = '11079999'"));
    // From 9997 the take tries 9998, then 9999, both stored; the next step of 2 passes the last
    // serial.
    storeHeader("A11079998");
    storeHeader("A11079999");
    EXPECT_FALSE(accounting::voucherNumber(store(), numbering(u'0'), QDate(2011, 7, 5), CounterUse::Take));
    // A refused take must leave the counter where it was, so the row still reads 9997.
    EXPECT_EQ(counters(), (QStringList{"11079997", "2011070599"}));
}

TEST_P(Numbers, EmptyDatesFormNoNumber)
{
    EXPECT_FALSE(accounting::voucherNumber(store(), numbering(u'0'), QDate(), CounterUse::Take));
    // One empty date refuses the whole block. The valid date before it must not leave a counter
    // behind, which the zero count below checks.
    EXPECT_FALSE(accounting::takeVoucherNumbers(store(), numbering(u'0'), {QDate(2011, 7, 5), QDate()}));
    EXPECT_EQ(count("ga.seqno"), 0);
}

TEST_P(Numbers, BlockTakeAcrossPeriodsWritesEachCounterOnce)
{
    ASSERT_TRUE(store().run("INSERT INTO ga.seqno (seqno) VALUES ('11080004')"));
    storeHeader("A11070002");
    // Dates are out of order and mix two months on purpose: numbers must come back in the order of
    // the dates, not grouped by period.
    const QList<QDate> dates{QDate(2011, 7, 5), QDate(2011, 8, 1), QDate(2011, 7, 9), QDate(2011, 7, 31)};
    auto r = accounting::takeVoucherNumbers(store(), numbering(u'0'), dates);
    ASSERT_TRUE(r) << r.message().toStdString();
    // July gives 1, then skips the stored 2 to reach 3, then 4; August continues from 4 to 5. Each
    // counter ends on the last serial issued in its month.
    EXPECT_EQ(*r, (QStringList{"A11070001", "A11080005", "A11070003", "A11070004"}));
    EXPECT_EQ(counters(), (QStringList{"11070004", "11080005"}));
    // Unlike a single take, a block take refuses the uncounted mode outright.
    EXPECT_FALSE(accounting::takeVoucherNumbers(store(), numbering(u'1'), dates));
}

TEST_P(Numbers, TwoStationsNeverShareANumber)
{
    const auto n = numbering(u'3');
    // Sized before the threads start, so each station appends to its own element and no lock is
    // needed. The lists are read only after both joins.
    std::vector<QStringList> got(2);
    std::vector<std::thread> stations;
    for (int s = 0; s < 2; ++s)
        stations.emplace_back([&, s] {
            // Each station opens its own store on the same configuration, so the two compete
            // through the database and not through a shared object. If opening fails, its list
            // stays empty and the total of 30 is missed.
            auto other = store::Store::open(temp().config);
            if (!other)
                return;
            for (int i = 0; i < 15; ++i) {
                auto r = accounting::voucherNumber(**other, n, QDate(2011, 7, 5), CounterUse::Take);
                got[s].append(r ? *r : QStringLiteral("<failed>"));
            }
        });
    for (auto& t : stations)
        t.join();
    QSet<QString> all;
    for (const auto& list : got)
        for (const auto& no : list) {
            EXPECT_NE(no, "<failed>");
            all.insert(no);
        }
    EXPECT_EQ(all.size(), 30);
    // Two stations with 15 takes each give 30 distinct numbers, and a counter at 0030 shows that
    // none was skipped either.
    EXPECT_EQ(counters(), QStringList{"1107050030"});
}

// ---- lines ---------------------------------------------------------------

TEST(Chkline, OrdersStablyAndRenumbers)
{
    // The labels l0, l1 and so on mark input positions, so memosOut shows where each line ended
    // up. For 2, 2, 1, 2 the third line comes first and the equal ones keep their input order: l2,
    // l0, l1, l3. A fraction such as 2.5 places a line between 2 and 3.
    struct Case { std::vector<double> in; std::vector<const char*> memosOut; };
    const Case cases[] = {
        {{1, 2.5, 2, 3}, {"l0", "l2", "l1", "l3"}},
        {{3, 0, 1, 0}, {"l1", "l3", "l2", "l0"}},
        {{2, 2, 1, 2}, {"l2", "l0", "l1", "l3"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        QList<accounting::VoucherLine> lines;
        for (size_t i = 0; i < c.in.size(); ++i) {
            accounting::VoucherLine l;
            l.lineNo = c.in[i];
            l.memo = QStringLiteral("l%1").arg(i);
            lines.append(l);
        }
        accounting::chkline(lines);
        ASSERT_EQ(size_t(lines.size()), c.memosOut.size());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].memo, c.memosOut[size_t(i)]);
            EXPECT_EQ(lines[i].lineNo, i + 1);
        }
    }
}

// ---- posting -------------------------------------------------------------

class Posting : public test::LedgerTest {
protected:
    accounting::Voucher voucher(const char* no, QList<accounting::VoucherLine> lines)
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = QDate(2011, 7, 5);
        v.memo = "rent";
        v.lines = lines;
        return v;
    }
    // Posting needs an open transaction, so this helper supplies one. A refusal returns before the
    // commit.
    store::Status post(const QList<accounting::Voucher>& vs)
    {
        store::Transaction tx(store());
        if (!tx)
            return tx.status();
        if (auto s = accounting::postVouchers(store(), vs); !s)
            return s;
        return tx.commit();
    }
};

TEST_P(Posting, WritesHeadersAndOrderedLinesWithTotals)
{
    auto v = voucher("A11070001", {line("6110-000", "100", "0", "a"), line("1101-000", "0", "150", "b"), line("6120-000", "50", "0", "c")});
    v.lines[0].lineNo = 3;
    v.lines[1].lineNo = 1;
    v.lines[2].lineNo = 2.5;
    v.extra.insert("acsource", "sales");
    ASSERT_TRUE(post({v}));
    auto q = store().exec("SELECT tpricea, tpriceb, memo, acsource, accdate FROM ga.acc");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toDouble(), 150);
    EXPECT_EQ(q->value(1).toDouble(), 150);
    EXPECT_EQ(q->value(3).toString(), "sales");
    q = store().exec("SELECT line_no, memo, accdate FROM ga.acitem ORDER BY line_no");
    QStringList memos;
    while (q && q->next()) {
        EXPECT_EQ(q->value(0).toDouble(), memos.size() + 1);
        memos.append(q->value(1).toString());
    }
    EXPECT_EQ(memos, (QStringList{"b", "c", "a"}));

    // Posting again replaces the voucher whole.
    ASSERT_TRUE(post({voucher("A11070001", {line("6110-000", "10", "0"), line("1101-000", "0", "10")})}));
    EXPECT_EQ(count("ga.acc"), 1);
    EXPECT_EQ(count("ga.acitem"), 2);
}

// Many vouchers in one posting, each with its own extra fields: a field one
// voucher or line names and another lacks is stored empty for the other;
// a line's own entry date stands, others take the voucher's; posting over
// stored numbers replaces them, padded or not, and leaves the rest alone.
TEST_P(Posting, ManyVouchersWithTheirOwnFieldsReplaceWhatTheirNumbersHeld)
{
    ASSERT_TRUE(post({voucher("A11070001", {line("6110-000", "7", "0"), line("1101-000", "0", "7")}),
                      voucher("A11070005", {line("6110-000", "9", "0"), line("1101-000", "0", "9")})}));
    // A trailing blank imitates a padded stored number; posting A11070001 must still find and
    // replace this row.
    ASSERT_TRUE(store().run("UPDATE ga.acc SET accno = 'A11070001 ' WHERE accno = 'A11070001'"));
    QList<accounting::Voucher> vs;
    for (int i = 0; i < 450; ++i) {
        auto v = voucher(qPrintable(QStringLiteral("A1107%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                         {line("6110-000", "1", "0"), line("1101-000", "0", "1")});
        if (i == 0) {
            v.extra.insert("acsource", "sales");
            v.lines[0].extra.insert("ctmno", "C001");
            v.lines[1].extra.insert("indate", QDate(2011, 7, 9));
        }
        // A11070005 is left out of the posting, so the voucher stored above with amount 9 must
        // survive.
        if (i != 4)
            vs.append(v);
    }
    ASSERT_TRUE(post(vs));
    // 449 posted vouchers plus the untouched A11070005 make 450 headers, with two lines each. Had
    // the padded row not been replaced, there would be 451.
    EXPECT_EQ(count("ga.acc"), 450);
    EXPECT_EQ(count("ga.acitem"), 900);
    auto q = store().exec("SELECT accno, acsource FROM ga.acc WHERE accno IN ('A11070001', 'A11070002', 'A11070005') ORDER BY accno");
    QStringList heads;
    while (q && q->next())
        heads.append(q->value(0).toString().trimmed() + u'=' + q->value(1).toString());
    EXPECT_EQ(heads, (QStringList{"A11070001=sales", "A11070002=", "A11070005="}));
    q = store().exec("SELECT ctmno, indate, pricea FROM ga.acitem WHERE accno = 'A11070005'");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(2).toDouble(), 9);   // the stored voucher outside the posting stands
    q = store().exec("SELECT line_no, ctmno, indate FROM ga.acitem WHERE accno IN ('A11070001', 'A11070002') ORDER BY accno, line_no");
    QStringList rows;
    while (q && q->next())
        rows.append(QString::number(q->value(0).toDouble()) + u'/' + q->value(1).toString() + u'/' + q->value(2).toString());
    EXPECT_EQ(rows, (QStringList{"1/C001/2011-07-05", "2//2011-07-09", "1//2011-07-05", "2//2011-07-05"}));
}

TEST_P(Posting, RefusesWithNothingWritten)
{
    // One valid voucher is stored first, so the counts of 1 header and 2 lines after each refusal
    // show that nothing was added or removed.
    ASSERT_TRUE(post({voucher("A11070009", {line("6110-000", "1", "0"), line("1101-000", "0", "1")})}));
    struct Case { const char* what; QList<accounting::Voucher> vs; const char* message; };
    // Both sides are equal, so this voucher can be refused only for the width of its amounts, not
    // for its balance.
    auto big = voucher("A11070002", {line("6110-000", "123456789012", "0"), line("1101-000", "0", "123456789012")});
    // Each 0.004 rounds to 0.00 before adding, giving 0.00 against 0.01. Adding first would give
    // 0.008, which rounds to 0.01 and would hide the difference.
    auto rounded = voucher("A11070003", {line("6110-000", "0.004", "0"), line("6110-000", "0.004", "0"), line("1101-000", "0", "0.01")});
    rounded.document = "S000123";
    const Case cases[] = {
        {"unbalanced", {voucher("A11070001", {line("6110-000", "100", "0"), line("1101-000", "0", "90")})}, "W借貸金額不平衡 (傳票 A11070001)"},
        {"rounded before the total", {rounded}, "W借貸金額不平衡 (傳票 A11070003) (單據 S000123)"},
        {"blank number", {voucher(" ", {})}, "S傳票號碼不可空白"},
        {"repeated", {voucher("A1", {}), voucher("A1", {})}, "S傳票號碼重複: A1"},
        {"too wide", {big}, "S傳票A11070002的金額超出欄位範圍"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = post(c.vs);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(count("ga.acc"), 1);
        EXPECT_EQ(count("ga.acitem"), 2);
    }
    // Outside a transaction nothing is posted.
    EXPECT_FALSE(accounting::postVouchers(store(), {voucher("A2", {})}));
    EXPECT_EQ(count("ga.acc"), 1);
}

TEST_P(Posting, TheProofSeesWhatIsStored)
{
    // Lines without a balance fail the proof after the write.
    ASSERT_TRUE(post({voucher("A11070001", {line("6110-000", "5", "0"), line("1101-000", "0", "5")})}));
    // Written directly, bypassing the checks in postVouchers, and without a header: the proof has
    // to find it from the stored lines alone.
    ASSERT_TRUE(store().run("INSERT INTO ga.acitem (accno, pricea) VALUES ('A11070002', 3)"));
    auto bad = accounting::firstUnbalanced(store(), {"A11070001", "A11070002"});
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, "A11070002");
    // A second header under a stored number is refused by the store itself.
    EXPECT_FALSE(store().run("INSERT INTO ga.acc (accno) VALUES ('A11070001')"));
    EXPECT_FALSE(store().run("INSERT INTO ga.cashacc (accno) VALUES ('C1'), ('C1')"));
    // Many numbers are proved in slices.
    QStringList many;
    // None of these numbers has stored lines, and that must not count as unbalanced. The bad
    // voucher comes last, so the search has to get through all 1000 before it.
    for (int i = 0; i < 1000; ++i)
        many.append(QStringLiteral("Z%1").arg(i));
    many.append("A11070002");
    bad = accounting::firstUnbalanced(store(), many);
    ASSERT_TRUE(bad);
    EXPECT_EQ(*bad, "A11070002");
}

TEST_P(Posting, UnpostRemovesHeaderAndLines)
{
    ASSERT_TRUE(post({voucher("A11070001", {line("6110-000", "5", "0"), line("1101-000", "0", "5")})}));
    auto used = accounting::voucherNumberUsed(store(), "A11070001");
    ASSERT_TRUE(used);
    EXPECT_TRUE(*used);
    // Two checks are needed: the outer result says whether the call worked, the inner value
    // whether a voucher was removed. voucherNumberUsed answers in the same way.
    auto gone = accounting::unpostVoucher(store(), "A11070001");
    ASSERT_TRUE(gone);
    EXPECT_TRUE(*gone);
    EXPECT_EQ(count("ga.acc"), 0);
    EXPECT_EQ(count("ga.acitem"), 0);
    used = accounting::voucherNumberUsed(store(), "A11070001");
    ASSERT_TRUE(used);
    EXPECT_FALSE(*used);
}

// TEST_P bodies run only for the parameters a suite is instantiated with, so a new fixture needs
// its own line here. Chkline is a plain TEST, as it touches no store.
VN_INSTANTIATE_ENGINES(Numbers);
VN_INSTANTIATE_ENGINES(Posting);

} // namespace
