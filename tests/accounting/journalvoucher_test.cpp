// The voucher engine as the journal and cash voucher screens drive it,
// without widgets: the entry rules on the line buffer, the save's steps as
// a table of cases, failures forced at the writes, edits across months,
// the protected deletes, cash vouchers with the journal voucher each one
// posts, and two stations working on one voucher.

#include "ledgerfixture.h"

#include "accounting/entrymodels.h"
#include "accounting/voucherdocument.h"
#include "core/settingpositions.h"
#include "schema/schema.h"
#include "schema/sg.h"
#include "store/cursor.h"
#include "store/datasession.h"

using namespace vn;
using accounting::VoucherDocument;
using accounting::VoucherLine;
using store::Decimal;

namespace {

// Builds a line as a user would type it. Amounts are given as text, so 10.004 reaches Decimal
// without passing through a double. `lineNo` keeps its default, and `enter` numbers such a line by
// its position when that is 0.
VoucherLine L(const char* item, const char* debit, const char* credit, const char* memo = "")
{
    VoucherLine l;
    l.itemno = QString::fromUtf8(item);
    l.debit = Decimal(debit);
    l.credit = Decimal(credit);
    l.memo = QString::fromUtf8(memo);
    return l;
}

// The memos serve as names for the lines, so a test can say which ones were kept and in what
// order.
QStringList memos(const QList<VoucherLine>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out.append(l.memo);
    return out;
}

// A line counts by two things, an account and an amount, and "-" stands for no account. Mode 0
// keeps lines with both, 1 also those with neither but a memo, 2 those with at least one of the
// two, and 9 drops none of the four.
TEST(VoucherRules, CleanUpModes)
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
        // Under modes 2 and 9 the "amount only" line stays, but its "-" must have been cleared, so
        // the placeholder does not go on as an account code.
        for (const auto& line : l)
            EXPECT_NE(line.itemno, "-");
    }
}

// Opens voucher engines on one store and drives them through new entry, edit and save. Today is
// fixed at July 5, 2011, which is where numbers such as A11070001 come from: "A", year 11, month
// 07, then a four-digit count. Engines and their sessions are kept in the fixture, so the
// references `open` gives out stay valid until the test ends or clears them.
class Vouchers : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        g._xtoday = QDate(2011, 7, 5);
        defaults();
    }
    // Separate from SetUp because the table of cases calls it again before each case, to take back
    // the marks the case before had changed.
    void defaults()
    {
        // Counted numbering "A" + year + month, clean-up "0", the first
        // memo as the summary, two decimals, the plain cash account.
        for (auto [name, pos, value] : std::initializer_list<std::tuple<const char*, int, const char*>>{
                 {"3", core::m3_243_vchno, "0"},     {"3", core::m3_297_vchclean, "0"},  {"3", core::m3_348_mainsummary, "0"},
                 {"3", core::m3_242_acamtdec, "2"},  {"2", core::m2_122_cashacct, "0"},  {"3", core::m3_300_acctdefault, "0"},
                 {"2", core::m2_127_cashmark, "0"},  {"3", core::m3_351_copycursor, "1"}})
            g.setmark(QString::fromLatin1(name), pos, QString::fromLatin1(value));
    }

    // A voucher engine on `st` (this station's store by default), open.
    VoucherDocument& open(VoucherDocument::Kind kind = VoucherDocument::Kind::Journal, store::Store* st = nullptr)
    {
        // Each engine gets a session of its own, so two engines share no buffers even on one store
        // and meet just in the stored rows. The vectors hold pointers, so adding another engine
        // does not move those already given out.
        sessions.push_back(std::make_unique<store::DataSession>(st ? *st : store()));
        docs.push_back(std::make_unique<VoucherDocument>(g, *sessions.back(), kind));
        // EXPECT and not ASSERT, since the function returns a reference and ASSERT would need a
        // void one.
        EXPECT_TRUE(docs.back()->open());
        return *docs.back();
    }
    VoucherDocument& cash() { return open(VoucherDocument::Kind::Cash); }

    // The buffer's lines replaced by `lines`, numbered 1, 2, 3 … unless they carry numbers.
    static void enter(VoucherDocument& d, const QList<VoucherLine>& lines)
    {
        store::Cursor* c = d.lines();
        // Replacing the lines goes through the buffer, the way the screen does, so nothing reaches
        // the tables until `save`.
        ASSERT_TRUE(c->deleteAll());
        int n = 0;
        for (const auto& l : lines) {
            ++n;
            ASSERT_TRUE(c->appendBlank());
            // A `lineNo` of 0 means unnumbered. A line that brings its own number keeps it, and
            // the counter still advances past it.
            ASSERT_TRUE(c->setValues({{"line_no", l.lineNo == 0 ? double(n) : l.lineNo},
                                      {"itemno", l.itemno},
                                      {"pricea", QVariant::fromValue(l.debit)},
                                      {"priceb", QVariant::fromValue(l.credit)},
                                      {"memo", l.memo}}));
        }
    }
    // A new voucher with `lines`, saved.
    store::Result<QString> saveNew(VoucherDocument& d, const QList<VoucherLine>& lines, const QVariantMap& header = {})
    {
        // A failure at any step comes back as the result, so callers compare messages in one place
        // whether the refusal came from the start or the save.
        if (auto s = d.startNew(); !s)
            return s;
        // Set after `startNew`, which fills in the number, the date and, on cash vouchers, the
        // cash account. The given values must come later to replace those, as the refusal with an
        // empty caitemno needs.
        if (auto s = d.header()->setValues(header); !s)
            return s;
        enter(d, lines);
        return d.save();
    }
    // The stored voucher `accno` edited to `lines` and saved.
    store::Result<QString> saveEdit(VoucherDocument& d, const QString& accno, const QList<VoucherLine>& lines, const QVariantMap& header = {})
    {
        // `goTo` reads the voucher as it stands stored now. That fresh reading is what lets a
        // station save after another one changed the voucher; an edit from an older reading ends
        // as a conflict.
        if (auto s = d.set().goTo(accno); !s)
            return s;
        if (auto s = d.header()->setValues(header); !s)
            return s;
        enter(d, lines);
        return d.save();
    }
    QString storedMemo(const QString& accno)
    {
        auto v = store().scalar("SELECT memo FROM ga.acc WHERE accno = :a", {{"a", accno}});
        // The marker for a failed query differs from an empty memo, which mode 2 of the main
        // summary expects.
        return v ? v->toString() : "<none>";
    }
    // Every stored voucher's lines total its header, and no line lacks a
    // header; on the journal and on the cash vouchers.
    void expectWhole()
    {
        // The store-wide check run after tests that write: it looks for halves left by a save or
        // delete that did not go through whole.
        for (auto [head, lines] : {std::pair{"ga.acc", "ga.acitem"}, std::pair{"ga.cashacc", "ga.cacitem"}}) {
            SCOPED_TRACE(head);
            EXPECT_EQ(count(lines, QStringLiteral("accno NOT IN (SELECT accno FROM %1)").arg(head)), 0);
            // Totals compare as whole hundredths, so a tiny remainder in a sum does not count as a
            // difference. COALESCE turns the missing sum of a header without lines into 0, so such
            // a header passes just when its totals are 0.
            EXPECT_EQ(count(head, QStringLiteral("round(tpricea * 100) <> round(COALESCE((SELECT sum(l.pricea) FROM %1 l WHERE l.accno = %2.accno), 0) * 100) "
                                                 "OR round(tpriceb * 100) <> round(COALESCE((SELECT sum(l.priceb) FROM %1 l WHERE l.accno = %2.accno), 0) * 100)")
                                      .arg(lines, head)),
                      0);
        }
        // Balance is asked of the journal vouchers alone. A cash voucher is one-sided by nature,
        // such as a single payment of 100, and gets its other side in the journal voucher posted
        // from it.
        auto q = store().exec("SELECT accno FROM ga.acc");
        QStringList numbers;
        while (q && q->next())
            numbers.append(q->value(0).toString());
        auto bad = accounting::firstUnbalanced(store(), numbers);
        ASSERT_TRUE(bad);
        // An empty number means no voucher out of balance was found.
        EXPECT_EQ(*bad, "");
    }

    std::vector<std::unique_ptr<store::DataSession>> sessions;
    std::vector<std::unique_ptr<VoucherDocument>> docs;
};

// ---- entry rules on the buffer -----------------------------------------------

TEST_P(Vouchers, EntryRulesOnTheLineBuffer)
{
    g.setmark("3", core::m3_350_copymark, "#");
    g.setmark("3", core::m3_349_autoamount, "1");
    VoucherDocument& d = open();
    ASSERT_TRUE(d.startNew());
    enter(d, {L("6110-000", "500", "0", "rent"), L("1101", "0", "0", "fee"), L("", "0", "0", "#1")});
    store::Cursor* c = d.lines();
    auto text = [&](int row, const char* f) { return c->valueAt(row, c->fieldIndex(f)).toString(); };
    auto amount = [&](int row, const char* f) { return c->valueAt(row, c->fieldIndex(f)).value<Decimal>(); };

    // The copy symbol takes a line's memo; a line not there empties it with a message.
    auto m = d.left(2, "memo");
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, "");
    EXPECT_EQ(text(2, "memo"), "rent");
    ASSERT_TRUE(c->setValueAt(2, c->fieldIndex("memo"), "#9"));
    m = d.left(2, "memo");
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, "S 無項次9可複製");
    EXPECT_EQ(text(2, "memo"), "");
    // What follows the symbol must be a number for a copy: "#x" and a lone "#" stay as typed, as
    // does a memo that opens with digits but has no symbol before them.
    for (const char* typed : {"#x", "#", "05月房租"}) {
        ASSERT_TRUE(c->setValueAt(2, c->fieldIndex("memo"), QString::fromUtf8(typed)));
        m = d.left(2, "memo");
        ASSERT_TRUE(m);
        EXPECT_EQ(*m, "");
        EXPECT_EQ(text(2, "memo"), QString::fromUtf8(typed));
    }
    // Four characters typed mean the main account.
    ASSERT_TRUE(d.left(1, "itemno"));
    EXPECT_EQ(text(1, "itemno"), "1101-000");
    // The balancing amount is proposed on the credit of a line without amounts, not on its debit.
    ASSERT_TRUE(d.entered(1, "pricea"));
    EXPECT_TRUE(amount(1, "pricea").isZero());
    ASSERT_TRUE(d.entered(1, "priceb"));
    EXPECT_EQ(amount(1, "priceb"), Decimal("500"));
    // The header total follows on leaving the cell, so the proposed amount is counted there before
    // any save.
    ASSERT_TRUE(d.left(1, "priceb"));
    EXPECT_EQ(d.header()->value("tpriceb").value<Decimal>(), Decimal("500"));
    // A line already holding an amount keeps it.
    ASSERT_TRUE(d.entered(0, "priceb"));
    EXPECT_TRUE(amount(0, "priceb").isZero());
    // The line copy: after the last, numbered one above it, the line copied staying current.
    ASSERT_TRUE(c->setValueAt(2, c->fieldIndex("line_no"), 4));
    ASSERT_TRUE(d.copyLine(0));
    ASSERT_EQ(c->reccount(), 4);
    // `recno` counts from 1, so 1 is the row 0 that was copied: the cursor did not follow the new
    // line to the foot.
    EXPECT_EQ(c->recno(), 1);
    EXPECT_EQ(amount(3, "line_no"), Decimal("5"));
    EXPECT_EQ(text(3, "itemno"), "6110-000");
    EXPECT_EQ(amount(3, "pricea"), Decimal("500"));
    // The debits are now 500 from the original and 500 from its copy.
    EXPECT_EQ(d.totals().first, Decimal("1000"));
}

TEST_P(Vouchers, TheCopySymbolIsOffWhenNeverSet)
{
    g.setmark("3", core::m3_350_copymark, " ");
    VoucherDocument& d = open();
    EXPECT_TRUE(d.options().copyMark.isEmpty());
    ASSERT_TRUE(d.startNew());
    enter(d, {L("6110-000", "5", "0", "05月房租")});
    ASSERT_TRUE(d.left(0, "memo"));
    EXPECT_EQ(d.lines()->valueAt(0, d.lines()->fieldIndex("memo")).toString(), QString::fromUtf8("05月房租"));
}

// ---- journal vouchers -------------------------------------------------------------

TEST_P(Vouchers, JournalSaveTableOfCases)
{
    struct Case {
        const char* what;
        QList<VoucherLine> lines;
        std::vector<std::tuple<const char*, int, const char*>> marks;
        const char* message;     // empty: stored
        int storedLines;
    };
    // With "$" set and 2:128 at "0", the cash account must equal the sum of the lines marked "$".
    // In the refused case the marked 100 stands against 90 on 1101-000, although the voucher
    // balances through 2101-000. The blank before "$rent" in the next one does not hide the mark.
    const std::vector<std::tuple<const char*, int, const char*>> cashOn{{"2", core::m2_127_cashmark, "$"}, {"2", core::m2_128_cashcheck, "0"}};
    const Case cases[] = {
        {"balanced", {L("6110-000", "100", "0"), L("6120-000", "50", "0"), L("1101-000", "0", "150")}, {}, "", 3},
        {"unbalanced", {L("6110-000", "100", "0"), L("1101-000", "0", "90")}, {}, "W借貸金額不平衡", 0},
        {"amounts without accounts (clean-up 0)", {L("", "100", "0"), L("-", "0", "100")}, {}, "W不可空白", 0},
        {"negative", {L("6110-000", "-5", "0"), L("1101-000", "0", "-5")}, {}, "W借貸合計須大於零", 0},
        {"memo line kept (clean-up 1)", {L("6110-000", "5", "0"), L("1101-000", "0", "5"), L("", "0", "0", "note")},
         {{"3", core::m3_297_vchclean, "1"}}, "", 3},
        {"cash check refuses", {L("6110-000", "100", "0", "$rent"), L("1101-000", "0", "90"), L("2101-000", "0", "10")}, cashOn,
         "S現金傳票中，現金科目須等於對方科目(有作 [$]號) 的合計", 0},
        {"cash check holds", {L("6110-000", "100", "0", " $rent"), L("1101-000", "0", "100")}, cashOn, "", 2},
        {"cash check off by 2:128", {L("6110-000", "100", "0", "$rent"), L("1101-000", "0", "90"), L("2101-000", "0", "10")},
         {{"2", core::m2_127_cashmark, "$"}, {"2", core::m2_128_cashcheck, "1"}}, "", 3},
        {"rounded to the decimals", {L("6110-000", "10.004", "0"), L("1101-000", "0", "10")}, {}, "", 2},
        {"zero decimals", {L("6110-000", "10.4", "0"), L("1101-000", "0", "10")}, {{"3", core::m3_242_acamtdec, "0"}}, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines, headers and counters are emptied for each case, so counts stand for one voucher
        // and each stored case is numbered 0001 again.
        ASSERT_TRUE(store().run("DELETE FROM ga.acitem"));
        ASSERT_TRUE(store().run("DELETE FROM ga.acc"));
        ASSERT_TRUE(store().run("DELETE FROM ga.seqno"));
        defaults();
        for (auto [name, pos, value] : c.marks)
            g.setmark(QString::fromLatin1(name), pos, QString::fromLatin1(value));
        VoucherDocument& d = open();
        auto r = saveNew(d, c.lines);
        // Success is put as an empty message, so one comparison covers stored and refused cases.
        // In the rounding cases 10.004 becomes 10.00 at two decimals, and 10.4 becomes 10 at none,
        // before the balance is checked.
        EXPECT_EQ(r ? QString() : r.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(count("ga.acitem"), c.storedLines);
        EXPECT_EQ(count("ga.acc"), r ? 1 : 0);
        // A refusal takes no number.
        EXPECT_EQ(counters(), r ? QStringList{"11070001"} : QStringList{});
        // The engine stays in `docs` until the test ends, so a refused entry is dropped here and
        // does not remain pending.
        if (r)
            EXPECT_EQ(*r, "A11070001");
        else
            d.undo();
    }
}

// Mode 0 puts the first line's memo over whatever was typed, mode 1 does so just when the summary
// is blank, and mode 2 leaves a blank one blank.
TEST_P(Vouchers, MainSummaryModes)
{
    struct Case { const char* mode; const char* typed; const char* stored; };
    const Case cases[] = {{"0", "typed", "first"}, {"1", "typed", "typed"}, {"1", "", "first"}, {"2", "", ""}};
    for (const auto& c : cases) {
        g.setmark("3", core::m3_348_mainsummary, c.mode);
        VoucherDocument& d = open();
        auto r = saveNew(d, {L("6110-000", "5", "0", "first"), L("1101-000", "0", "5", "second")}, {{"memo", c.typed}});
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(storedMemo(*r), c.stored);
    }
    // The summary entered while blank under "1" takes the first memo.
    g.setmark("3", core::m3_348_mainsummary, "1");
    VoucherDocument& d = open();
    ASSERT_TRUE(d.startNew());
    enter(d, {L("6110-000", "5", "0", "first")});
    ASSERT_TRUE(d.summaryEntered());
    EXPECT_EQ(d.header()->value("memo").toString(), "first");
}

// The number shown on a new voucher is a preview: it reads the counter without taking from it, and
// the counter table stays empty until a save succeeds. The month comes from the voucher date, so
// September starts its own count at 0001.
TEST_P(Vouchers, NewVouchersPreviewThenTakeTheirNumber)
{
    VoucherDocument& d = open();
    ASSERT_TRUE(d.startNew());
    EXPECT_EQ(d.header()->value("accno").toString(), "A11070001");
    EXPECT_EQ(d.header()->value("accdate").toDate(), QDate(2011, 7, 5));
    EXPECT_EQ(count("ga.seqno"), 0);
    ASSERT_TRUE(d.header()->setValue("accdate", QDate(2011, 9, 2)));
    ASSERT_TRUE(d.previewNumber());
    EXPECT_EQ(d.header()->value("accno").toString(), "A11090001");
    // Without a date there is no month to number by, so both the preview and the save refuse, and
    // the failed save leaves the counter untouched.
    ASSERT_TRUE(d.header()->setValue("accdate", QDate()));
    EXPECT_EQ(d.previewNumber().message(), "X傳票日期未輸入");
    enter(d, {L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    EXPECT_EQ(d.save().message(), "X傳票日期未輸入");
    EXPECT_EQ(count("ga.seqno"), 0);
    ASSERT_TRUE(d.header()->setValue("accdate", QDate(2011, 9, 2)));
    // The same entry is saved again once its date is back: the refusal kept the lines, and they
    // need not be entered anew.
    auto r = d.save();
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(*r, "A11090001");
    // The lines carry the voucher date themselves, so it is checked on them and not just on the
    // header.
    EXPECT_EQ(count("ga.acitem", "accno = 'A11090001' AND accdate = '2011-09-02'"), 2);
    expectWhole();
}

// With 3:243 at "1" the number is the user's to give. A number of blanks counts as none, and the
// counter table stays empty throughout.
TEST_P(Vouchers, TypedNumbers)
{
    g.setmark("3", core::m3_243_vchno, "1");
    VoucherDocument& d = open();
    const QList<VoucherLine> lines{L("6110-000", "5", "0"), L("1101-000", "0", "5")};
    EXPECT_EQ(saveNew(d, lines, {{"accno", "  "}}).message(), "S傳票編號不可空白");
    d.undo();
    EXPECT_TRUE(saveNew(d, lines, {{"accno", "X1"}}));
    // A new voucher under a number held already, journal or cash, is refused.
    EXPECT_EQ(saveNew(d, lines, {{"accno", "X1"}}).message(), "此編號已存在檔內");
    d.undo();
    // Just a header in the cash table, without a journal voucher. It must still block the number,
    // because a cash voucher posts its journal voucher under its own number and the two kinds
    // share one range.
    storeHeader("X2", "ga.cashacc");
    EXPECT_EQ(saveNew(d, lines, {{"accno", "X2"}}).message(), "此編號已存在檔內");
    d.undo();
    EXPECT_EQ(count("ga.acc"), 1);
    EXPECT_EQ(count("ga.acitem"), 2);
    EXPECT_EQ(count("ga.seqno"), 0);
}

// The number is given once, at the first save. Moving the voucher from July to September changes
// the date on header and lines, but A11070001 stays and no September counter appears.
TEST_P(Vouchers, EditAcrossMonthsKeepsTheNumber)
{
    VoucherDocument& d = open();
    auto r = saveNew(d, {L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    ASSERT_TRUE(r) << r.message().toStdString();
    auto e = saveEdit(d, *r, {L("6110-000", "7", "0"), L("1101-000", "0", "7")}, {{"accdate", QDate(2011, 9, 1)}});
    ASSERT_TRUE(e) << e.message().toStdString();
    EXPECT_EQ(*e, *r);
    EXPECT_EQ(count("ga.acitem", "accdate = '2011-09-01'"), 2);
    EXPECT_EQ(count("ga.acc", "accdate = '2011-09-01' AND tpricea = 7"), 1);
    EXPECT_EQ(counters(), QStringList{"11070001"});
    // The station edits its own saved voucher again: no conflict with itself.
    e = saveEdit(d, *r, {L("6110-000", "8", "0"), L("1101-000", "0", "8")});
    ASSERT_TRUE(e) << e.message().toStdString();
    EXPECT_EQ(count("ga.acc", "tpricea = 8"), 1);
    expectWhole();
}

// An edit updates the header and inserts the new lines, so the trigger is put on UPDATE for acc
// and on INSERT for acitem. A failure at either must take back the whole save, including the step
// that had already worked.
TEST_P(Vouchers, AFailedWriteStoresNothingAndKeepsTheEntry)
{
    // A trigger makes the chosen write fail, the way a full disk or a lost
    // connection would.
    VoucherDocument& d = open();
    auto first = saveNew(d, {L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    ASSERT_TRUE(first);
    for (const char* table : {"acc", "acitem"}) {
        SCOPED_TRACE(table);
        const bool pg = engine() == store::Engine::PostgreSQL;
        const QString t = QLatin1String(table);
        const char* when = t == u"acc" ? "UPDATE" : "INSERT";
        if (pg) {
            // PostgreSQL triggers call a function, so both have to be made, and the schema is
            // named on the table. SQLite carries the body in the trigger and names the schema on
            // the trigger itself.
            ASSERT_TRUE(store().run("CREATE FUNCTION ga.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
            ASSERT_TRUE(store().run(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON ga.%2 FOR EACH ROW EXECUTE FUNCTION ga.refuse()").arg(when, t)));
        } else {
            ASSERT_TRUE(store().run(QStringLiteral("CREATE TRIGGER ga.refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(when, t)));
        }
        // Totals of 9 and a changed pno make this a real change to the header, so the update that
        // the acc trigger refuses does take place.
        auto e = saveEdit(d, *first, {L("6110-000", "9", "0"), L("1101-000", "0", "9")}, {{"pno", 3}});
        EXPECT_FALSE(e);
        EXPECT_TRUE(e.message().contains("forced")) << e.message().toStdString();
        // The entry stays to be saved again; the stored voucher is as it was.
        EXPECT_EQ(d.totals().first, Decimal("9"));
        d.undo();
        EXPECT_EQ(count("ga.acc", "tpricea = 5"), 1);
        EXPECT_EQ(count("ga.acitem"), 2);
        // Taken away in each round, since the next one creates the trigger under the same name. On
        // PostgreSQL the trigger goes before the function it depends on.
        if (pg) {
            ASSERT_TRUE(store().run("DROP TRIGGER refuse ON ga." + t));
            ASSERT_TRUE(store().run("DROP FUNCTION ga.refuse()"));
        } else {
            ASSERT_TRUE(store().run("DROP TRIGGER ga.refuse"));
        }
    }
    auto next = saveNew(d, {L("6110-000", "1", "0"), L("1101-000", "0", "1")});
    ASSERT_TRUE(next) << next.message().toStdString();
    // The two failed edits used up no number: the next new voucher follows directly on A11070001.
    EXPECT_EQ(*next, "A11070002");
    expectWhole();
}

// Three vouchers in the journal, of which one may be deleted there. The one with an acsource
// belongs to the place it came from, and the one posted by a cash voucher belongs to that cash
// voucher. The refusal names the source or the number, so the user knows where to go.
TEST_P(Vouchers, ProtectedDeletes)
{
    VoucherDocument& d = open();
    auto hand = saveNew(d, {L("6110-000", "5", "0"), L("1101-000", "0", "5")});
    ASSERT_TRUE(hand);
    auto transferred = saveNew(d, {L("6110-000", "5", "0"), L("1101-000", "0", "5")}, {{"acsource", "sales"}});
    ASSERT_TRUE(transferred);
    VoucherDocument& c = cash();
    auto posted = saveNew(c, {L("6110-000", "5", "0")});
    ASSERT_TRUE(posted) << posted.message().toStdString();

    ASSERT_TRUE(d.set().goTo(*transferred));
    auto s = d.remove();
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains("sales"));
    ASSERT_TRUE(d.set().goTo(*posted));
    // Makes sure the engine stands on the posted voucher, so that the refusal is about this one
    // and not about a reading that found nothing.
    ASSERT_EQ(d.header()->value("accno").toString(), *posted);
    s = d.remove();
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(*posted));
    EXPECT_EQ(count("ga.acc"), 3);
    ASSERT_TRUE(d.set().goTo(*hand));
    ASSERT_TRUE(d.remove());
    EXPECT_EQ(count("ga.acc"), 2);
    EXPECT_EQ(count("ga.acitem", "accno = '" + *hand + "'"), 0);
    expectWhole();
}

// ---- cash vouchers ---------------------------------------------------------------

class CashVouchers : public Vouchers {
protected:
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

// Cash takes the difference between the two sides: payments of 150 credit it with 150, and
// receipts of 80 debit it with 80. When both sides are 30 the cash line is still written, with 0
// on either side, so the line count holds for each case.
TEST_P(CashVouchers, PostABalancedJournalVoucher)
{
    struct Case { const char* what; QList<VoucherLine> lines; const char* total; const char* debit; const char* credit; };
    const Case cases[] = {
        {"payments only", {L("6110-000", "100", "0"), L("6120-000", "50", "0")}, "150", "0", "150"},
        {"receipts only", {L("4101-000", "0", "80")}, "80", "80", "0"},
        {"equal totals", {L("6110-000", "30", "0"), L("4101-000", "0", "30")}, "30", "0", "0"},
        {"mixed", {L("6110-000", "30", "0"), L("4101-000", "0", "70")}, "70", "40", "0"},
    };
    VoucherDocument& d = cash();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = saveNew(d, c.lines, {{"memo", "petty"}});
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(d.header()->value("caitemno").toString(), "1101-000");
        expectPosted(*r, c.total, int(c.lines.size()), c.debit, c.credit);
    }
    expectWhole();
}

// In "empty after clean-up" the first line lacks an account and the second an amount, so clean-up
// 0 leaves nothing. Each refusal must come before any write: no cash voucher, no journal voucher
// and no counter.
TEST_P(CashVouchers, Refusals)
{
    struct Case { const char* what; QList<VoucherLine> lines; QVariantMap header; const char* message; };
    const Case cases[] = {
        {"both amounts on a line", {L("6110-000", "5", "5")}, {}, "S不可收入與支出都有金額"},
        {"empty after clean-up", {L("", "5", "0"), L("6110-000", "0", "0")}, {}, "W不可空白"},
        {"negative", {L("6110-000", "-5", "0")}, {}, "W收支金額不可為負數"},
        {"no cash account", {L("6110-000", "5", "0")}, {{"caitemno", ""}}, "S現金科目不可空白"},
    };
    VoucherDocument& d = cash();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Comparing the message is enough to show the refusal, since a successful save would have
        // an empty one, and the count below would not be 0.
        EXPECT_EQ(saveNew(d, c.lines, c.header).message(), QString::fromUtf8(c.message));
        d.undo();
        EXPECT_EQ(count("ga.cashacc") + count("ga.acc") + count("ga.seqno"), 0);
    }
    // A typed number another journal voucher holds is refused; that voucher stays.
    g.setmark("3", core::m3_243_vchno, "1");
    VoucherDocument& j = open();
    // The cash voucher would be posted to the journal as J1. It has to be refused, or it would
    // replace a voucher entered by hand, so J1 is checked to still total 5.
    ASSERT_TRUE(saveNew(j, {L("6110-000", "5", "0"), L("1101-000", "0", "5")}, {{"accno", "J1"}}));
    VoucherDocument& typed = cash();
    EXPECT_EQ(saveNew(typed, {L("6110-000", "9", "0")}, {{"accno", "J1"}}).message(), "此編號已存在檔內");
    EXPECT_EQ(count("ga.acc", "accno = 'J1' AND tpricea = 5"), 1);
    EXPECT_EQ(count("ga.cashacc"), 0);
}

// Saving the cash voucher again rewrites its journal voucher under the same number. With 20 paid
// and 50 received, cash is debited with 30 and the totals are 50; the new date reaches three
// journal lines, the two entered and the cash line.
TEST_P(CashVouchers, EditAndDeleteKeepTheJournalInStep)
{
    VoucherDocument& d = cash();
    auto r = saveNew(d, {L("6110-000", "100", "0")});
    ASSERT_TRUE(r);
    auto e = saveEdit(d, *r, {L("6110-000", "20", "0"), L("4101-000", "0", "50")}, {{"accdate", QDate(2011, 8, 3)}});
    ASSERT_TRUE(e) << e.message().toStdString();
    EXPECT_EQ(*e, *r);
    expectPosted(*r, "50", 2, "30", "0");
    EXPECT_EQ(count("ga.acitem", "accdate = '2011-08-03'"), 3);
    expectWhole();
    ASSERT_TRUE(d.set().goTo(*r));
    ASSERT_TRUE(d.remove());
    // Deleting from the cash side removes the posted voucher too, which the journal screen refuses
    // to do.
    EXPECT_EQ(count("ga.cashacc") + count("ga.cacitem") + count("ga.acc") + count("ga.acitem"), 0);
}

// ---- two stations on one voucher -------------------------------------------------------

TEST_P(Vouchers, TwoStationsOnOneVoucherOneWinsWholly)
{
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    // The second store has its own catalog, so the tables must be registered on it before an
    // engine can open there.
    schema::registerAll(other->catalog());
    for (VoucherDocument::Kind kind : {VoucherDocument::Kind::Journal, VoucherDocument::Kind::Cash}) {
        const bool isCash = kind == VoucherDocument::Kind::Cash;
        SCOPED_TRACE(isCash ? "cash" : "journal");
        const QList<VoucherLine> original = isCash ? QList<VoucherLine>{L("6110-000", "100", "0")}
                                                   : QList<VoucherLine>{L("6110-000", "100", "0"), L("1101-000", "0", "100")};
        const QList<VoucherLine> editA = isCash ? QList<VoucherLine>{L("6110-000", "30", "0"), L("6120-000", "40", "0")}
                                                : QList<VoucherLine>{L("6110-000", "30", "0"), L("6120-000", "40", "0"), L("1101-000", "0", "70")};
        // Account 6130-000 appears in this edit alone, so one such line in the journal would show
        // that part of the refused save got through.
        const QList<VoucherLine> editB = isCash ? QList<VoucherLine>{L("6130-000", "9", "0")}
                                                : QList<VoucherLine>{L("6130-000", "9", "0"), L("1101-000", "0", "9")};
        struct Step { const char* what; bool firstDeletes; bool secondDeletes; };
        for (const Step& step : {Step{"save against save", false, false}, Step{"save against delete", false, true},
                                 Step{"delete against save", true, false}}) {
            SCOPED_TRACE(step.what);
            VoucherDocument& a = open(kind);
            VoucherDocument& b = open(kind, other.get());
            auto number = saveNew(a, original);
            ASSERT_TRUE(number) << number.message().toStdString();
            // Both stations stand on the voucher as stored.
            ASSERT_TRUE(a.set().goTo(*number));
            ASSERT_TRUE(b.set().goTo(*number));
            ASSERT_EQ(b.header()->value("accno").toString(), *number);
            // The first station's action goes through whole …
            if (step.firstDeletes) {
                ASSERT_TRUE(a.remove());
            } else {
                enter(a, editA);
                auto saved = a.save();
                ASSERT_TRUE(saved) << saved.message().toStdString();
            }
            // … and the second, which read the voucher before, is refused.
            store::Status second;
            if (step.secondDeletes) {
                second = b.remove();
            } else {
                enter(b, editB);
                second = b.save().status();
            }
            ASSERT_FALSE(second);
            // The two refusals differ: a voucher deleted meanwhile is reported by its number,
            // while a changed one is a conflict. Callers can tell the second kind by `isConflict`.
            if (step.firstDeletes)
                EXPECT_TRUE(second.message().contains(*number)) << second.message().toStdString();
            else
                EXPECT_TRUE(second.isConflict()) << second.message().toStdString();
            b.undo();
            // What stands is the first station's voucher, whole.
            const char* header = isCash ? "ga.cashacc" : "ga.acc";
            EXPECT_EQ(count(header, "accno = '" + *number + "'"), step.firstDeletes ? 0 : 1);
            // 70 is the debit total of the first station's edit, 30 + 40, for the journal and for
            // the cash header alike.
            if (!step.firstDeletes)
                EXPECT_EQ(count(header, "accno = '" + *number + "' AND tpricea = 70"), 1);
            EXPECT_EQ(count("ga.acitem", "accno = '" + *number + "' AND itemno = '6130-000'"), 0);
            expectWhole();
            // Having read the voucher again, the second station may edit it.
            if (!step.firstDeletes) {
                // `saveEdit` goes to the voucher again before it changes it, and that new reading
                // is what ends the conflict.
                auto again = saveEdit(b, *number, editB);
                ASSERT_TRUE(again) << again.message().toStdString();
                expectWhole();
            }
            // Engines go before the sessions they were built on; the other order would leave them
            // standing on destroyed ones. Clearing in each step also keeps an old engine from
            // staying open into the next.
            docs.clear();
            sessions.clear();
        }
    }
}

// An entry model as the model screen enters it: its name, and its lines
// replacing those the entry held.
void enterModel(VoucherDocument& d, const char* name, const QList<accounting::ModelLine>& lines)
{
    ASSERT_TRUE(d.header()->setValue("mname", QString::fromLatin1(name)));
    // `rowAt` is asked again on each turn, since the deletion changes which buffer row the first
    // remaining line is in.
    while (d.lineCount() > 0)
        ASSERT_TRUE(d.deleteLine(d.rowAt(0), false));
    store::Cursor* c = d.lines();
    // The model line's own number is not passed on: `appendLine` does the numbering, so the first
    // value in the braces of these test lines has no effect here.
    for (const accounting::ModelLine& l : lines) {
        ASSERT_TRUE(d.appendLine());
        const int r = c->rowCount() - 1;
        for (const auto& [field, value] : {std::pair<const char*, QVariant>{"itemno", l.itemno}, {"dbno1", l.debitCode},
                                           {"dbno2", l.creditCode}, {"smark", l.partyAccount}, {"remark", l.remark}})
            ASSERT_TRUE(c->setValueAt(r, c->fieldIndex(field), value));
        // Leaving the account cell runs its entry rule, as typing would; setting the value alone
        // would not.
        ASSERT_TRUE(d.left(r, "itemno"));
    }
}

// Two lines that make a plain model, one debit and one credit on 1101-000. The debit account is
// the part that varies, so a test can tell from it whose lines were stored.
QList<accounting::ModelLine> modelLines(const char* debitAccount)
{
    return {{1, QString::fromLatin1(debitAccount), 1, 0, false, {}}, {2, "1101-000", 0, 1, false, {}}};
}

// An entry model is a kind of the voucher engine: numbered from its
// counter, its blank-account lines dropped, an account not on the chart
// refused with its code and no number taken, edited and deleted whole.
TEST_P(Vouchers, EntryModelsAreSavedEditedAndDeletedByTheEngine)
{
    ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
    // The save checks accounts against the chart, so these two have to be on it, while 4999-999 is
    // left out to be refused.
    for (const char* item : {"6110-000", "1101-000"})
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname) VALUES (:i, :i)", {{"i", item}}));
    // Gives the stored lines as "account:number" in line order, so one string shows which lines
    // there are, how they are numbered and whether there are gaps.
    auto stored = [&] {
        QStringList out;
        auto q = store().exec("SELECT itemno, line_no FROM sg.modeli ORDER BY line_no");
        while (q && q->next())
            out.append(q->value(0).toString().trimmed() + ':' + QString::number(q->value(1).toInt()));
        return out.join(' ');
    };
    VoucherDocument& d = open(VoucherDocument::Kind::Model);
    auto started = d.startNew();
    ASSERT_TRUE(started) << started.message().toStdString();
    EXPECT_EQ(d.header()->value("modelno").toString().trimmed(), "01");   // previewed
    enterModel(d, "rent", {{0, "6110-000", 1, 0, true, "r"}, {0, "", 3, 0, false, {}}, {0, "4999-999", 0, 1, false, {}}});
    // The cursor stands on a line whose account is not on the chart, so the lookup finds no name
    // and the field stays blank.
    EXPECT_EQ(d.lines()->value("itemname").toString().trimmed(), "");
    auto refused = d.save();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), QString::fromUtf8("W此資料不在檔內 4999-999"));
    EXPECT_EQ(count("sg.model") + count("sg.modeli"), 0);
    EXPECT_EQ(store().scalar("SELECT count(*) FROM sg.tseqno WHERE modelno = '01'")->toInt(), 0);
    // The refusal leaves the entry as it was typed, to mend.
    ASSERT_EQ(d.lineCount(), 3);
    ASSERT_TRUE(d.lines()->setValueAt(d.rowAt(2), d.lines()->fieldIndex("itemno"), "1101-000"));
    auto no = d.save();
    ASSERT_TRUE(no) << no.message().toStdString();
    EXPECT_EQ(no->trimmed(), "01");
    EXPECT_EQ(stored(), "6110-000:1 1101-000:3");   // the numbers as entered
    EXPECT_EQ(count("sg.modeli", "smark = 1 AND remark = 'r'"), 1);
    const accounting::EntryModel saved = accounting::bufferModel(d);
    EXPECT_EQ(saved.mname, "rent");
    ASSERT_EQ(saved.lines.size(), 2);
    EXPECT_EQ(saved.lines[0].debitCode, 1);
    // An edit: a line inserted after the first and one copied to the foot, renumbered.
    ASSERT_TRUE(d.insertLine(d.rowAt(0)));
    ASSERT_TRUE(d.lines()->setValueAt(d.rowAt(1), d.lines()->fieldIndex("itemno"), "1101-000"));
    ASSERT_TRUE(d.copyLine(d.rowAt(0)));
    ASSERT_TRUE(d.save());
    EXPECT_EQ(stored(), "6110-000:1 1101-000:2 1101-000:3 6110-000:4");
    // A model number past 99 is refused before the model starts.
    ASSERT_TRUE(store().run("UPDATE sg.tseqno SET modelno = '99'"));
    VoucherDocument& full = open(VoucherDocument::Kind::Model);
    EXPECT_FALSE(full.startNew());
    ASSERT_TRUE(d.remove());
    EXPECT_EQ(count("sg.model") + count("sg.modeli"), 0);
}

// The entry models follow the voucher's rule: one station's save or delete
// goes through whole, the other station's, which read the model before, is
// refused; no model line is left without its model.
TEST_P(Vouchers, TwoStationsOnOneEntryModelOneWinsWholly)
{
    ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
    for (const char* item : {"6110-000", "1101-000", "6120-000"})
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno) VALUES (:i)", {{"i", item}}));
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    schema::registerAll(other->catalog());
    struct Step { const char* what; bool firstDeletes; bool secondDeletes; };
    for (const Step& step : {Step{"save against save", false, false}, Step{"save against delete", false, true},
                             Step{"delete against save", true, false}}) {
        SCOPED_TRACE(step.what);
        VoucherDocument& fresh = open(VoucherDocument::Kind::Model);
        ASSERT_TRUE(fresh.startNew());
        enterModel(fresh, "rent", modelLines("6110-000"));
        auto no = fresh.save();
        ASSERT_TRUE(no) << no.message().toStdString();
        VoucherDocument& a = open(VoucherDocument::Kind::Model);
        VoucherDocument& b = open(VoucherDocument::Kind::Model, other.get());
        ASSERT_TRUE(a.goTo(*no));
        ASSERT_TRUE(b.goTo(*no));
        // Confirms that the second station really holds the model, so the refusal below comes from
        // its old reading and not from an empty buffer.
        ASSERT_EQ(accounting::bufferModel(b).modelno, no->trimmed());
        if (step.firstDeletes) {
            ASSERT_TRUE(a.remove());
        } else {
            enterModel(a, "first", modelLines("6120-000"));
            auto saved = a.save();
            ASSERT_TRUE(saved) << saved.message().toStdString();
        }
        store::Status second;
        if (step.secondDeletes) {
            second = b.remove();
        } else {
            enterModel(b, "second", modelLines("6110-000"));
            second = b.save().status();
        }
        ASSERT_FALSE(second);
        if (step.firstDeletes)
            EXPECT_TRUE(second.message().contains(no->trimmed())) << second.message().toStdString();
        else
            EXPECT_TRUE(second.isConflict()) << second.message().toStdString();
        b.undo();
        EXPECT_EQ(count("sg.model", "modelno = '" + no->trimmed() + "'"), step.firstDeletes ? 0 : 1);
        EXPECT_EQ(count("sg.model", "mname = 'second'"), 0);
        // A model line whose model is gone would be the trace of a delete and a save that each
        // went through by half.
        EXPECT_EQ(count("sg.modeli", "modelno NOT IN (SELECT modelno FROM sg.model)"), 0);
        if (!step.firstDeletes) {
            EXPECT_EQ(count("sg.modeli", "modelno = '" + no->trimmed() + "' AND itemno = '6120-000'"), 1);
            EXPECT_EQ(count("sg.modeli", "modelno = '" + no->trimmed() + "'"), 2);
            // The first station edits its own save again; the second, having read anew, may too.
            ASSERT_TRUE(a.header()->setValue("mname", "again"));
            EXPECT_TRUE(a.save());
            ASSERT_TRUE(b.goTo(*no));
            ASSERT_TRUE(b.header()->setValue("mname", "second"));
            auto again = b.save();
            EXPECT_TRUE(again) << again.message().toStdString();
            EXPECT_EQ(count("sg.model", "mname = 'second'"), 1);
            // The next step expects no model named "second" after its refusal, so the one stored
            // here is removed together with its lines.
            ASSERT_TRUE(store().run("DELETE FROM sg.model WHERE mname = 'second'"));
            ASSERT_TRUE(store().run("DELETE FROM sg.modeli WHERE modelno = :n", {{"n", no->trimmed()}}));
        }
        docs.clear();
        sessions.clear();
    }
}

// The tests belong to the suite they are written for. CashVouchers inherits the helpers of
// Vouchers but not its tests, so each of the two needs its own line here to run.
VN_INSTANTIATE_ENGINES(Vouchers);
VN_INSTANTIATE_ENGINES(CashVouchers);

} // namespace
