// The journal and cash voucher saves without widgets: the entry rules, the
// save's steps as a table of cases, failures forced at the writes, edits
// across months, the protected deletes, and cash vouchers with the journal
// voucher each one posts.

#include "ledgerfixture.h"

#include "accounting/journalvoucher.h"
#include "core/settingpositions.h"

using namespace vn;
using accounting::SaveRequest;
using accounting::Voucher;
using accounting::VoucherLine;
using accounting::VoucherOptions;
using store::Decimal;

namespace {

VoucherLine L(const char* item, const char* debit, const char* credit, const char* memo = "")
{
    VoucherLine l;
    l.itemno = QString::fromUtf8(item);
    l.debit = Decimal(debit);
    l.credit = Decimal(credit);
    l.memo = QString::fromUtf8(memo);
    return l;
}

QStringList memos(const QList<VoucherLine>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out.append(l.memo);
    return out;
}

TEST(VoucherEntry, CopySymbol)
{
    QList<VoucherLine> lines{L("1", "1", "0", "rent"), L("2", "0", "1", "fee"), L("3", "0", "0", "#2")};
    EXPECT_EQ(accounting::applyCopySymbol(lines, 2, "#", false), "");
    EXPECT_EQ(lines[2].memo, "fee");
    lines[2].memo = "#9";
    EXPECT_EQ(accounting::applyCopySymbol(lines, 2, "#", false), "S 無項次9可複製");
    EXPECT_EQ(lines[2].memo, "");
    for (const char* typed : {"#x", "#", "05月房租"}) {
        lines[2].memo = QString::fromUtf8(typed);
        EXPECT_EQ(accounting::applyCopySymbol(lines, 2, "#", false), "");
        EXPECT_EQ(lines[2].memo, QString::fromUtf8(typed));
    }
    // A never-set string reads "0": the symbol is off, and "05月房租" stays.
    core::Globals g;
    g.padMarks();
    const auto o = VoucherOptions::fromSettings(g);
    EXPECT_TRUE(o.copyMark.isEmpty());
    lines[2].memo = QString::fromUtf8("05月房租");
    EXPECT_EQ(accounting::applyCopySymbol(lines, 2, o.copyMark, false), "");
    EXPECT_EQ(lines[2].memo, QString::fromUtf8("05月房租"));
}

TEST(VoucherEntry, AutomaticAmountsAndLineCopy)
{
    QList<VoucherLine> lines{L("6110-000", "500", "0"), L("", "0", "0")};
    EXPECT_EQ(accounting::proposedAmount(lines, 1, false, 2), Decimal("500"));
    EXPECT_EQ(accounting::proposedAmount(lines, 1, true, 2), std::nullopt);
    EXPECT_EQ(accounting::proposedAmount(lines, 0, false, 2), std::nullopt);   // a line with an amount
    lines[0].lineNo = 1;
    lines[1].lineNo = 4;
    accounting::copyLineAfterLast(lines, 0);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[2].lineNo, 5);
    EXPECT_EQ(lines[2].itemno, "6110-000");
    EXPECT_EQ(lines[2].debit, Decimal("500"));
}

TEST(VoucherEntry, CleanUpModes)
{
    const QList<VoucherLine> lines{L("6110-000", "5", "0", "full"), L("-", "5", "0", "amount only"),
                                   L("6110-000", "0", "0", "account only"), L("", "0", "0", "memo only")};
    struct Case { QChar mode; QStringList kept; };
    const Case cases[] = {
        {u'0', {"full"}},
        {u'1', {"full", "memo only"}},
        {u'2', {"full", "amount only", "account only"}},
        {u'9', {"full", "amount only", "account only", "memo only"}},
    };
    for (const auto& c : cases) {
        auto l = lines;
        accounting::cleanLines(l, c.mode);
        EXPECT_EQ(memos(l), c.kept) << QString(c.mode).toStdString();
        for (const auto& line : l)
            EXPECT_NE(line.itemno, "-");
    }
}

class JournalSave : public test::LedgerTest {
protected:
    VoucherOptions options()
    {
        VoucherOptions o;
        o.numbering.mode = u'0';
        return o;
    }
    SaveRequest request(QList<VoucherLine> lines, QDate date = QDate(2011, 7, 5))
    {
        SaveRequest r;
        r.voucher.accdate = date;
        r.voucher.indate = date;
        r.voucher.lines = lines;
        return r;
    }
    QString storedMemo(const QString& accno)
    {
        auto v = store().scalar("SELECT memo FROM ga.acc WHERE accno = :a", {{"a", accno}});
        return v ? v->toString() : "<none>";
    }
};

TEST_P(JournalSave, TableOfCases)
{
    struct Case {
        const char* what;
        QList<VoucherLine> lines;
        std::function<void(VoucherOptions&)> set;
        const char* message;     // empty: stored
        int storedLines;
    };
    const auto cashOn = [](VoucherOptions& o) { o.cashMark = "$"; o.cashCheck = true; };
    const Case cases[] = {
        {"balanced", {L("6110-000", "100", "0"), L("6120-000", "50", "0"), L("1101-000", "0", "150")}, {}, "", 3},
        {"unbalanced", {L("6110-000", "100", "0"), L("1101-000", "0", "90")}, {}, "W借貸金額不平衡", 0},
        {"amounts without accounts (clean-up 0)", {L("", "100", "0"), L("-", "0", "100")}, {}, "W不可空白", 0},
        {"negative", {L("6110-000", "-5", "0"), L("1101-000", "0", "-5")}, {}, "W借貸合計須大於零", 0},
        {"memo line kept (clean-up 1)", {L("6110-000", "5", "0"), L("1101-000", "0", "5"), L("", "0", "0", "note")},
         [](VoucherOptions& o) { o.cleanMode = u'1'; }, "", 3},
        {"cash check refuses", {L("6110-000", "100", "0", "$rent"), L("1101-000", "0", "90"), L("2101-000", "0", "10")}, cashOn,
         "S現金傳票中，現金科目須等於對方科目(有作 [$]號) 的合計", 0},
        {"cash check holds", {L("6110-000", "100", "0", " $rent"), L("1101-000", "0", "100")}, cashOn, "", 2},
        {"cash check off by 2:128", {L("6110-000", "100", "0", "$rent"), L("1101-000", "0", "90"), L("2101-000", "0", "10")},
         [](VoucherOptions& o) { o.cashMark = "$"; o.cashCheck = false; }, "", 3},
        {"rounded to the decimals", {L("6110-000", "10.004", "0"), L("1101-000", "0", "10")}, {}, "", 2},
        {"zero decimals", {L("6110-000", "10.4", "0"), L("1101-000", "0", "10")}, [](VoucherOptions& o) { o.decimals = 0; }, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store().run("DELETE FROM ga.acitem"));
        ASSERT_TRUE(store().run("DELETE FROM ga.acc"));
        ASSERT_TRUE(store().run("DELETE FROM ga.seqno"));
        auto o = options();
        if (c.set)
            c.set(o);
        auto r = accounting::saveJournalVoucher(store(), o, request(c.lines));
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.stored, QString::fromUtf8(c.message).isEmpty());
        EXPECT_EQ(count("ga.acitem"), c.storedLines);
        EXPECT_EQ(count("ga.acc"), r.stored ? 1 : 0);
        // A refusal takes no number.
        EXPECT_EQ(counters(), r.stored ? QStringList{"11070001"} : QStringList{});
        if (r.stored) {
            EXPECT_EQ(r.number, "A11070001");
        }
    }
}

TEST_P(JournalSave, MainSummaryModes)
{
    struct Case { QChar mode; const char* typed; const char* stored; };
    const Case cases[] = {{u'0', "typed", "first"}, {u'1', "typed", "typed"}, {u'1', "", "first"}, {u'2', "", ""}};
    for (const auto& c : cases) {
        auto o = options();
        o.summaryMode = c.mode;
        auto req = request({L("6110-000", "5", "0", "first"), L("1101-000", "0", "5", "second")});
        req.voucher.memo = c.typed;
        auto r = accounting::saveJournalVoucher(store(), o, req);
        ASSERT_TRUE(r.stored) << r.message.toStdString();
        EXPECT_EQ(storedMemo(r.number), c.stored);
    }
}

TEST_P(JournalSave, TypedNumbers)
{
    auto o = options();
    o.numbering.mode = u'1';
    auto req = request({L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    req.voucher.accno = "  ";
    EXPECT_EQ(accounting::saveJournalVoucher(store(), o, req).message, "S傳票編號不可空白");
    req.voucher.accno = "X1";
    EXPECT_TRUE(accounting::saveJournalVoucher(store(), o, req).stored);
    // A new voucher under a number held already, journal or cash, is refused.
    EXPECT_EQ(accounting::saveJournalVoucher(store(), o, req).message, "此編號已存在檔內");
    storeHeader("X2", "ga.cashacc");
    req.voucher.accno = "X2";
    EXPECT_EQ(accounting::saveJournalVoucher(store(), o, req).message, "此編號已存在檔內");
    EXPECT_EQ(count("ga.acc"), 1);
    EXPECT_EQ(count("ga.acitem"), 2);
    EXPECT_EQ(count("ga.seqno"), 0);
    // An empty date in a counted mode forms no number.
    o.numbering.mode = u'0';
    EXPECT_EQ(accounting::saveJournalVoucher(store(), o, request(req.voucher.lines, QDate())).message, "X傳票日期未輸入");
    EXPECT_EQ(count("ga.seqno"), 0);
}

TEST_P(JournalSave, EditAcrossMonthsKeepsTheNumber)
{
    auto r = accounting::saveJournalVoucher(store(), options(), request({L("6110-000", "5", "0"), L("1101-000", "0", "5")}));
    ASSERT_TRUE(r.stored);
    SaveRequest edit = request({L("6110-000", "7", "0"), L("1101-000", "0", "7")}, QDate(2011, 9, 1));
    edit.isNew = false;
    edit.voucher.accno = r.number;
    auto e = accounting::saveJournalVoucher(store(), options(), edit);
    ASSERT_TRUE(e.stored) << e.message.toStdString();
    EXPECT_EQ(e.number, r.number);
    EXPECT_EQ(count("ga.acitem", "accdate = '2011-09-01'"), 2);
    EXPECT_EQ(count("ga.acc", "accdate = '2011-09-01' AND tpricea = 7"), 1);
    EXPECT_EQ(counters(), QStringList{"11070001"});
}

TEST_P(JournalSave, AFailedWriteStoresNothingAndKeepsTheNumberUsed)
{
    // A trigger makes the chosen write fail, the way a full disk or a lost
    // connection would.
    auto first = accounting::saveJournalVoucher(store(), options(), request({L("6110-000", "5", "0"), L("1101-000", "0", "5")}));
    ASSERT_TRUE(first.stored);
    for (const char* table : {"acc", "acitem"}) {
        SCOPED_TRACE(table);
        const bool pg = engine() == store::Engine::PostgreSQL;
        const QString t = QLatin1String(table);
        if (pg) {
            ASSERT_TRUE(store().run("CREATE FUNCTION ga.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(store().run("CREATE TRIGGER refuse BEFORE INSERT ON ga." + t + " FOR EACH ROW EXECUTE FUNCTION ga.refuse()"));
        } else {
            ASSERT_TRUE(store().run("CREATE TRIGGER ga.refuse BEFORE INSERT ON " + t + " BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        }
        SaveRequest edit = request({L("6110-000", "9", "0"), L("1101-000", "0", "9")});
        edit.isNew = false;
        edit.voucher.accno = first.number;
        auto e = accounting::saveJournalVoucher(store(), options(), edit);
        EXPECT_FALSE(e.stored);
        EXPECT_TRUE(e.message.startsWith("S存檔不成功,請重存!")) << e.message.toStdString();
        auto n = accounting::saveJournalVoucher(store(), options(), request({L("6110-000", "9", "0"), L("1101-000", "0", "9")}));
        EXPECT_FALSE(n.stored);
        EXPECT_TRUE(n.numberTaken);
        EXPECT_EQ(count("ga.acc", "tpricea = 5"), 1);
        EXPECT_EQ(count("ga.acitem"), 2);
        if (pg) {
            ASSERT_TRUE(store().run("DROP TRIGGER refuse ON ga." + t));
            ASSERT_TRUE(store().run("DROP FUNCTION ga.refuse()"));
        } else {
            ASSERT_TRUE(store().run("DROP TRIGGER ga.refuse"));
        }
    }
    // Both failed new vouchers used their numbers.
    auto next = accounting::saveJournalVoucher(store(), options(), request({L("6110-000", "1", "0"), L("1101-000", "0", "1")}));
    ASSERT_TRUE(next.stored);
    EXPECT_EQ(next.number, "A11070004");
}

TEST_P(JournalSave, ProtectedDeletes)
{
    auto o = options();
    auto hand = accounting::saveJournalVoucher(store(), o, request({L("6110-000", "5", "0"), L("1101-000", "0", "5")}));
    ASSERT_TRUE(hand.stored);
    auto batch = request({L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    batch.voucher.extra.insert("acsource", "sales");
    auto transferred = accounting::saveJournalVoucher(store(), o, batch);
    ASSERT_TRUE(transferred.stored);
    accounting::CashVoucher cash;
    cash.cashAccount = "1101-000";
    cash.voucher.accdate = QDate(2011, 7, 5);
    cash.voucher.lines = {L("6110-000", "5", "0")};
    auto posted = accounting::saveCashVoucher(store(), o, cash, true);
    ASSERT_TRUE(posted.stored) << posted.message.toStdString();

    auto s = accounting::deleteJournalVoucher(store(), transferred.number);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("sales"));
    s = accounting::deleteJournalVoucher(store(), posted.number);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(posted.number));
    EXPECT_EQ(count("ga.acc"), 3);
    ASSERT_TRUE(accounting::deleteJournalVoucher(store(), hand.number));
    EXPECT_EQ(count("ga.acc"), 2);
    EXPECT_EQ(count("ga.acitem", "accno = '" + hand.number + "'"), 0);
}

// ---- cash vouchers -------------------------------------------------------

class CashSave : public JournalSave {
protected:
    accounting::CashVoucher cash(QList<VoucherLine> lines)
    {
        accounting::CashVoucher c;
        c.cashAccount = "1101-000";
        c.voucher.accdate = QDate(2011, 7, 5);
        c.voucher.memo = "petty";
        c.voucher.lines = lines;
        return c;
    }
    // The posted journal voucher: balanced, its totals the larger cash
    // total, its lines the cash lines and one cash line.
    void expectPosted(const QString& accno, const char* total, int cashLines, const char* cashDebit, const char* cashCredit)
    {
        auto bad = accounting::firstUnbalanced(store(), {accno});
        ASSERT_TRUE(bad);
        EXPECT_EQ(*bad, "");
        EXPECT_EQ(count("ga.acc", QStringLiteral("accno = '%1' AND tpricea = %2 AND tpriceb = %2").arg(accno, total)), 1);
        EXPECT_EQ(count("ga.acitem", "accno = '" + accno + "'"), cashLines + 1);
        EXPECT_EQ(count("ga.acitem", QStringLiteral("accno = '%1' AND itemno = '1101-000' AND line_no = %2 AND pricea = %3 AND priceb = %4")
                                         .arg(accno).arg(cashLines + 1).arg(cashDebit, cashCredit)),
                  1);
        EXPECT_EQ(count("ga.cacitem", "accno = '" + accno + "'"), cashLines);
    }
};

TEST_P(CashSave, PostsABalancedJournalVoucher)
{
    struct Case { const char* what; QList<VoucherLine> lines; const char* total; const char* debit; const char* credit; };
    const Case cases[] = {
        {"payments only", {L("6110-000", "100", "0"), L("6120-000", "50", "0")}, "150", "0", "150"},
        {"receipts only", {L("4101-000", "0", "80")}, "80", "80", "0"},
        {"equal totals", {L("6110-000", "30", "0"), L("4101-000", "0", "30")}, "30", "0", "0"},
        {"mixed", {L("6110-000", "30", "0"), L("4101-000", "0", "70")}, "70", "40", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = accounting::saveCashVoucher(store(), options(), cash(c.lines), true);
        ASSERT_TRUE(r.stored) << r.message.toStdString();
        expectPosted(r.number, c.total, int(c.lines.size()), c.debit, c.credit);
    }
}

TEST_P(CashSave, Refusals)
{
    struct Case { const char* what; QList<VoucherLine> lines; const char* message; };
    const Case cases[] = {
        {"both amounts on a line", {L("6110-000", "5", "5")}, "S不可收入與支出都有金額"},
        {"empty after clean-up", {L("", "5", "0"), L("6110-000", "0", "0")}, "W不可空白"},
        {"negative", {L("6110-000", "-5", "0")}, "W收支金額不可為負數"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = accounting::saveCashVoucher(store(), options(), cash(c.lines), true);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(count("ga.cashacc") + count("ga.acc") + count("ga.seqno"), 0);
    }
    // A typed number another journal voucher holds is refused; that voucher stays.
    auto o = options();
    o.numbering.mode = u'1';
    SaveRequest j = request({L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    j.voucher.accno = "J1";
    ASSERT_TRUE(accounting::saveJournalVoucher(store(), o, j).stored);
    auto c = cash({L("6110-000", "9", "0")});
    c.voucher.accno = "J1";
    EXPECT_EQ(accounting::saveCashVoucher(store(), o, c, true).message, "此編號已存在檔內");
    EXPECT_EQ(count("ga.acc", "accno = 'J1' AND tpricea = 5"), 1);
    EXPECT_EQ(count("ga.cashacc"), 0);
}

TEST_P(CashSave, EditAndDeleteKeepTheJournalInStep)
{
    auto r = accounting::saveCashVoucher(store(), options(), cash({L("6110-000", "100", "0")}), true);
    ASSERT_TRUE(r.stored);
    auto edited = cash({L("6110-000", "20", "0"), L("4101-000", "0", "50")});
    edited.voucher.accno = r.number;
    edited.voucher.accdate = QDate(2011, 8, 3);
    auto e = accounting::saveCashVoucher(store(), options(), edited, false);
    ASSERT_TRUE(e.stored) << e.message.toStdString();
    EXPECT_EQ(e.number, r.number);
    expectPosted(r.number, "50", 2, "30", "0");
    EXPECT_EQ(count("ga.acitem", "accdate = '2011-08-03'"), 3);
    ASSERT_TRUE(accounting::deleteCashVoucher(store(), r.number));
    EXPECT_EQ(count("ga.cashacc") + count("ga.cacitem") + count("ga.acc") + count("ga.acitem"), 0);
    EXPECT_FALSE(accounting::deleteCashVoucher(store(), r.number));
}

VN_INSTANTIATE_ENGINES(JournalSave);
VN_INSTANTIATE_ENGINES(CashSave);

} // namespace
