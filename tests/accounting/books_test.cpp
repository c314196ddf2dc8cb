// The books over small hand-built ledgers on both engines: the ledger, the
// trial balance, the income statement, the balance sheets, the cash book,
// the journals, and the closed years' ledger, memo query and deletion. Each
// group is a table of cases; the trial balance is also checked against the
// ledgers over random balanced ledgers.

#include "ledgerfixture.h"

#include "accounting/books.h"
#include "core/settingpositions.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "schema/ga.h"
#include "support/qtprint.h"

#include <QRandomGenerator>

using namespace vn;
using accounting::Book;
using store::Decimal;

namespace {

// Brings a Decimal cell to two decimals, so that expected texts need not care about the scale a
// book computes with: 10 and 10.00 both compare as "10.00".
QString amount(const QVariant& v) { return v.value<Decimal>().toString(2); }

// One voucher line as a case writes it. A null debit or credit is posted as "0" and a null memo as
// empty text; an empty item makes a line that carries only a memo.
struct L {
    const char* item;
    const char* debit;
    const char* credit;
    const char* memo;
};

// Helpers that build a small ledger in the test's store and turn finished books into lists of
// text, so that a case can state its expected rows as literals. A failed ASSERT inside a void
// helper ends that helper alone, not the test that called it.
class Books : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // A skip raised in the base SetUp() only leaves that function; without this check the
        // lines below would go on without a usable fixture.
        if (IsSkipped())
            return;
        g.setmark("3", core::m3_242_acamtdec, "2");
    }
    // Adds an account to the chart: `a` and `b` are its opening debit and credit, and a side of
    // "-" makes it a credit-side account, whose balance grows with credits. Without a name it is
    // called "N" and its code, which is where texts such as "N1101-000" in the expected rows come
    // from.
    void account(const char* no, const char* kind, const char* a = "0", const char* b = "0", const char* side = "",
                 const char* name = nullptr)
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.items (itemno, itemname, short, kindno, remaina, remainb) VALUES (:n, :m, :s, :k, :a, :b)",
                                {{"n", no}, {"m", name ? QString::fromUtf8(name) : QString("N") + no}, {"s", side}, {"k", kind},
                                 {"a", QString(a).toDouble()}, {"b", QString(b).toDouble()}}));
    }
    // Names an account kind. Tests leave some kinds without a row on purpose, to see the heading
    // the statements give to a kind that has no name.
    void kind(const char* no, const char* name)
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.kind (kindno, kindname) VALUES (:k, :n)", {{"k", no}, {"n", QString::fromUtf8(name)}}));
    }
    // A voucher with its header; lines {account, debit, credit[, memo]}.
    void post(const QString& no, QDate d, std::initializer_list<L> lines, QDate entered = {})
    {
        accounting::Voucher v;
        v.accno = no;
        v.accdate = d;
        // The entry date follows the voucher date unless a case sets the two apart, as the tests
        // of selection by entry date do.
        v.indate = entered.isValid() ? entered : d;
        for (const auto& l : lines)
            v.lines.append(line(l.item, l.debit ? l.debit : "0", l.credit ? l.credit : "0", l.memo ? QString::fromUtf8(l.memo) : QString()));
        // Posting runs inside a transaction that is committed here, so the books read afterwards
        // see the whole voucher.
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {v}));
        ASSERT_TRUE(tx.commit());
    }
    // Records the inventory value of one day, which the periodic inventory method reads instead of
    // a running stock account.
    void stock(QDate d, const char* v)
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.totst (datadate, stvalue) VALUES (:d, :v)",
                                {{"d", d.toString(Qt::ISODate)}, {"v", QString(v).toDouble()}}));
    }
    // Rows of a book as "name|a|b|..." texts of the given columns.
    static QStringList rows(const Book& b, QStringList columns)
    {
        QStringList out;
        for (int r = 0; r < b.rows.rowCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns) {
                const QVariant v = b.rows.value(r, c);
                // Decimals come out with two places, dates in ISO form and other cells trimmed, so
                // blanks that pad a text column do not decide a comparison.
                cells.append(v.userType() == qMetaTypeId<Decimal>() ? amount(v)
                             : v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                                     : v.toString().trimmed());
            }
            out.append(cells.join(u'|'));
        }
        return out;
    }
    // The rows of a streamed book, column by name.
    static QStringList streamed(const Book& b, const QStringList& columns)
    {
        QStringList out;
        // A streamed book keeps its lines out of `rows`; that table still supplies the column
        // positions. read() hands out a new reader, so a test can walk the same book more than
        // once.
        auto reader = b.stream->read();
        QVariantList row;
        while (reader->next(row)) {
            QStringList cells;
            for (const QString& c : columns)
                cells.append(row.value(b.rows.column(c)).toString().trimmed());
            out.append(cells.join(u'|'));
        }
        // The loop ends on a failure as well as at the end of the lines; the status tells the two
        // apart, or a broken read would pass for a short book.
        EXPECT_TRUE(reader->status());
        return out;
    }
};

// ---- ledger ---------------------------------------------------------------

TEST_P(Books, LedgerOpeningRunningBalanceAndOrder)
{
    account("1101-000", "11", "0", "0");
    account("1101-001", "11", "100", "0");
    account("1101-002", "11", "0", "0");
    account("2101-000", "21", "0", "500", "-");
    account("5101-000", "51", "500", "0");
    // B2 is posted before B1 on the same day, and A0, the earliest voucher, comes last. A ledger
    // that followed the order of posting would therefore fail the cases below.
    post("B2", QDate(2011, 3, 5), {{"2101-000", "200", nullptr, "pay"}, {"1101-001", nullptr, "200", nullptr}});
    post("B1", QDate(2011, 3, 5), {{"1101-002", "30", nullptr, nullptr}, {"5101-000", nullptr, "30", nullptr}});
    post("A0", QDate(2011, 2, 1), {{"1101-001", "50", nullptr, nullptr}, {"5101-000", nullptr, "50", nullptr}});

    // Besides the rows, the last one's balance is compared with the book's nPresum, so the final
    // row of a case states the closing balance too.
    struct Case {
        const char* item;
        bool summary;
        QDate from;
        QStringList rows;   // date|accno|pricea|priceb|presum
    };
    const QDate mar1(2011, 3, 1), mar31(2011, 3, 31);
    // For 1101-001 the chart's 100 and February's 50 make the 150 brought forward, and the credit
    // of 200 leaves -50. The summary account 1101-000 gathers its detail accounts: 150, then 180
    // after B1's 30 on 1101-002, then -20 after B2.
    for (const Case& c : std::initializer_list<Case>{
             // A credit-side account: 500 brought forward, 300 after a debit of 200.
             {"2101-000", false, mar1, {"2011-02-28||0.00|0.00|500.00", "2011-03-05|B2|200.00|0.00|300.00"}},
             // Earlier lines count into the balance brought forward.
             {"1101-001", false, mar1, {"2011-02-28||0.00|0.00|150.00", "2011-03-05|B2|0.00|200.00|-50.00"}},
             // A period before the first voucher: only the chart's opening.
             {"1101-001", false, QDate(2011, 1, 1), {"2010-12-31||0.00|0.00|100.00", "2011-02-01|A0|50.00|0.00|150.00",
                                                       "2011-03-05|B2|0.00|200.00|-50.00"}},
             // The summary form: same day in number order, whatever the entry order.
             {"1101-000", true, mar1, {"2011-02-28||0.00|0.00|150.00", "2011-03-05|B1|30.00|0.00|180.00",
                                       "2011-03-05|B2|0.00|200.00|-20.00"}},
             // An account without lines, a blank account.
             {"1101-002", false, QDate(2011, 4, 1), {"2011-03-31||0.00|0.00|30.00"}},
             {"", false, mar1, {"2011-02-28||0.00|0.00|0.00"}},
         }) {
        auto b = accounting::accountLedger(store(), g, {c.item, c.summary, c.from, mar31});
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(rows(*b, {"accdate", "accno", "pricea", "priceb", "presum"}), c.rows) << c.item;
        // The first row is the balance brought forward, dated the day before the period begins and
        // without a voucher number.
        EXPECT_EQ(b->rows.value(0, u"memo").toString(), QStringLiteral("上日結餘"));
        // section() from field 4 on takes the fifth field of the last expected row, the running
        // balance.
        EXPECT_EQ(amount(b->variables["nPresum"]), c.rows.last().section(u'|', 4));
    }
    // A debit-side account with the same figures runs negative.
    account("2102-000", "21", "0", "500");
    // 2102-000 has the same opening credit of 500 and debit of 200 as 2101-000 but no "-" side.
    // Its balance counts debits as positive, so it starts at -500 and ends at -300.
    post("B3", QDate(2011, 3, 6), {{"2102-000", "200", nullptr, nullptr}, {"1101-001", nullptr, "200", nullptr}});
    auto d = accounting::accountLedger(store(), g, {"2102-000", false, mar1, mar31});
    ASSERT_TRUE(d);
    EXPECT_EQ(rows(*d, {"presum"}), (QStringList{"-500.00", "-300.00"}));
}

TEST_P(Books, LedgerContinuationMemosAndEmptyLedgers)
{
    account("1101-000", "11");
    account("4101-000", "41", "0", "0", "-");
    account("6101-000", "61");
    // The lines are numbered 1 to 4 in this order. "more words" follows the cash line directly,
    // while "far memo" belongs to the sales line before it.
    post("A1", QDate(2011, 3, 5), {{"1101-000", "10", nullptr, "sale"}, {"", nullptr, nullptr, "more words"},
                                    {"4101-000", nullptr, "10", nullptr}, {"", nullptr, nullptr, "far memo"}});
    struct Case {
        const char* mode;
        const char* item;
        QStringList memos;
    };
    // Position m3_297_vchclean decides whether a memo line without an account is shown under the
    // line before it: "1" shows it, "0" and "2" do not. The sales line has no memo of its own,
    // hence the empty text before "far memo".
    for (const Case& c : std::initializer_list<Case>{{"1", "1101-000", {"上日結餘", "sale", "more words"}},
                                                     {"0", "1101-000", {"上日結餘", "sale"}},
                                                     {"2", "1101-000", {"上日結餘", "sale"}},
                                                     // Only the line right after: not two numbers further.
                                                     {"1", "4101-000", {"上日結餘", "", "far memo"}}}) {
        g.setmark("3", core::m3_297_vchclean, c.mode);
        auto b = accounting::accountLedger(store(), g, {c.item, false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
        ASSERT_TRUE(b);
        EXPECT_EQ(rows(*b, {"memo"}), c.memos) << c.mode << c.item;
        // Cash is debited 10 on a debit-side account and sales are credited 10 on a credit-side
        // one, so both ledgers close at 10.00; the extra memo rows do not change the balance.
        EXPECT_EQ(amount(b->variables["nPresum"]), QString(c.item) == "1101-000" ? "10.00" : "10.00");
    }
    // 3:250 "1" leaves out a ledger holding its opening line alone.
    for (const char* mode : {"0", "1"}) {
        // 6101-000 has no lines, so its ledger is the opening row alone and `print` turns false
        // with "1". The cash ledger has lines and prints under either setting.
        g.setmark("3", core::m3_250_emptyledger, mode);
        auto empty = accounting::accountLedger(store(), g, {"6101-000", false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
        auto full = accounting::accountLedger(store(), g, {"1101-000", false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
        ASSERT_TRUE(empty && full);
        EXPECT_EQ(empty->print, QString(mode) == "0");
        EXPECT_TRUE(full->print);
    }
}

// ---- trial balance --------------------------------------------------------

TEST_P(Books, TrialBalanceCases)
{
    // The openings balance at 140 on each side, 100 and 40 of cash against 3101-000, and each
    // voucher balances too. Any difference between the closing columns would come from the book
    // itself.
    account("1101-000", "11", "100", "0");
    account("1101-001", "11", "0", "0");
    account("1101-002", "11", "40", "0");
    account("3101-000", "31", "0", "140", "-");
    account("4101-000", "41", "0", "0", "-");
    post("A1", QDate(2011, 2, 1), {{"4101-000", "30", nullptr, nullptr}, {"1101-000", nullptr, "30", nullptr}});
    post("A2", QDate(2011, 3, 2), {{"1101-001", "25", nullptr, nullptr}, {"4101-000", nullptr, "25", nullptr}});
    // One line carries both sides, 5 and 2. The trial balance has to show them apart as 5.00 and
    // 2.00, though the closing balance moves by the net of 3.
    post("B2", QDate(2011, 3, 3), {{"1101-002", "5", "2", nullptr}, {"4101-000", nullptr, "3", nullptr}});
    // The number with seven nines is left out of the trial balance and the one with six nines
    // counts. That is why 4101-000 shows a period debit of 7.00 and not 1007.00.
    post("A9999999", QDate(2011, 3, 20), {{"4101-000", "1000", nullptr, nullptr}, {"3101-000", nullptr, "1000", nullptr}});
    post("A999999", QDate(2011, 3, 21), {{"4101-000", "7", nullptr, nullptr}, {"3101-000", nullptr, "7", nullptr}});
    struct Case {
        bool summary;
        QDate from;
        QStringList rows;   // itemno|pricea|priceb|pricea1|priceb1|tpricea|tpriceb
    };
    // 4101-000 from March brings forward February's 30, adds 7 and takes off 28, which leaves 9.
    // From February the 30 moves into the period debit, 37 in all, and the closing 9 stays. In the
    // summary form cash is 140 less 30, plus 30, less 2, which is 138.
    for (const Case& c : std::initializer_list<Case>{
             {false, QDate(2011, 3, 1),
              {"1101-000|100.00|30.00|0.00|0.00|70.00|0.00", "1101-001|0.00|0.00|25.00|0.00|25.00|0.00",
               "1101-002|40.00|0.00|5.00|2.00|43.00|0.00", "3101-000|0.00|140.00|0.00|7.00|0.00|147.00",
               "4101-000|30.00|0.00|7.00|28.00|9.00|0.00"}},
             // Openings only before the first voucher date.
             {false, QDate(2011, 2, 1),
              {"1101-000|100.00|0.00|0.00|30.00|70.00|0.00", "1101-001|0.00|0.00|25.00|0.00|25.00|0.00",
               "1101-002|40.00|0.00|5.00|2.00|43.00|0.00", "3101-000|0.00|140.00|0.00|7.00|0.00|147.00",
               "4101-000|0.00|0.00|37.00|28.00|9.00|0.00"}},
             {true, QDate(2011, 3, 1),
              {"1101-000|140.00|30.00|30.00|2.00|138.00|0.00", "3101-000|0.00|140.00|0.00|7.00|0.00|147.00",
               "4101-000|30.00|0.00|7.00|28.00|9.00|0.00"}},
         }) {
        auto b = accounting::trialBalance(store(), g, {c.summary, c.from, QDate(2011, 3, 31)});
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(rows(*b, {"itemno", "pricea", "priceb", "pricea1", "priceb1", "tpricea", "tpriceb"}), c.rows);
        // In the detail form both totals come to 147: 70, 25, 43 and 9 on the debit side against
        // 3101-000 alone.
        EXPECT_EQ(b->variables["nTotalpa"].value<Decimal>(), b->variables["nTotalpb"].value<Decimal>());
    }
}

TEST_P(Books, TrialBalancePeriodicInventory)
{
    // Both settings are needed for this test: one chooses the periodic inventory method, the other
    // makes the trial balance work with the recorded stock values.
    g.setmark("3", core::m3_241_invmethod, "1");
    g.setmark("3", core::m3_247_trialstock, "1");
    account("1101-000", "11", "1000", "0");
    account("1201-000", "12", "1000", "0");
    account("3101-000", "31", "0", "2000", "-");
    account("5101-000", "51");
    account("5301-000", "51");
    post("A1", QDate(2011, 3, 5), {{"5301-000", "500", nullptr, nullptr}, {"1101-000", nullptr, "500", nullptr}});
    const accounting::PeriodOptions period{false, QDate(2011, 3, 1), QDate(2011, 3, 31)};
    // Codes unset: refused.
    auto unset = accounting::trialBalance(store(), g, period);
    ASSERT_FALSE(unset);
    EXPECT_TRUE(unset.message().contains(QStringLiteral("未設定")));
    // The settings hold just the first part of the codes; 1201, 5101 and 5301 stand for 1201-000,
    // 5101-000 and 5301-000 of the chart above.
    g.setmark("3", core::m3_309_stockacct, "1201");
    g.setmark("3", core::m3_329_cogsacct, "5101");
    g.setmark("3", core::m3_337_purchacct, "5301");
    // No stock values at all, then one missing: refused naming the date.
    auto none = accounting::trialBalance(store(), g, period);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.message(), QStringLiteral("S檔內無存貨總值資料"));
    // These two days serve the opening side. The value on the period's last day is still missing,
    // so the next call refuses and names that date.
    stock(QDate(2010, 12, 31), "1000");
    stock(QDate(2011, 2, 28), "1200");
    auto missing = accounting::trialBalance(store(), g, period);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.message(), "S" + g.dateText(QDate(2011, 3, 31)) + QStringLiteral("未建立存貨總值,無法進行試算"));
    stock(QDate(2011, 3, 31), "900");
    auto b = accounting::trialBalance(store(), g, period);
    ASSERT_TRUE(b) << b.message().toStdString();
    // The stock account opens at February's 1200, takes in the purchases of 500 and gives off 800,
    // which leaves the 900 recorded for 31 March. The cost account gets the same 800 as a debit
    // and the 500 of purchases as a credit; its opening credit of 200 is the rise of the stock
    // from 1000 to 1200.
    EXPECT_EQ(rows(*b, {"itemno", "pricea", "priceb", "pricea1", "priceb1"}),
              (QStringList{"1101-000|1000.00|0.00|0.00|500.00", "1201-000|1200.00|0.00|500.00|800.00",
                           "3101-000|0.00|2000.00|0.00|0.00", "5101-000|0.00|200.00|800.00|500.00",
                           "5301-000|0.00|0.00|500.00|0.00"}));
    // The stock figures put in must keep each pair balanced: 2200 in the opening columns, 1800 in
    // the period and 2000 at the close.
    for (auto [a, c] : {std::pair{"nTotpricea", "nTotpriceb"}, {"nTotalpa1", "nTotalpb1"}, {"nTotalpa", "nTotalpb"}})
        EXPECT_EQ(b->variables[a].value<Decimal>(), b->variables[c].value<Decimal>()) << a;
}

// Over random balanced ledgers every pair of columns balances and each
// account's closing pair is where its ledger ends.
TEST_P(Books, TrialBalanceAgreesWithLedgers)
{
    // The fixed seed gives the same ledger on each run, so a failure can be repeated.
    QRandomGenerator rng(20110301);
    const QStringList accounts{"1101-000", "1102-000", "2101-000", "3101-000", "4101-000", "6101-000"};
    // The openings balance, 500 of cash against 500 on 3101-000. Accounts that begin with 2, 3 or
    // 4 are credit-side, a rule the comparison at the end repeats; the two must stay in step.
    for (const QString& a : accounts)
        account(a.toLatin1().constData(), a.left(2).toLatin1().constData(), a == "1101-000" ? "500" : "0",
                a == "3101-000" ? "500" : "0", a.startsWith(u'2') || a.startsWith(u'3') || a.startsWith(u'4') ? "-" : "");
    for (int v = 0; v < 40; ++v) {
        accounting::Voucher vc;
        vc.accno = QStringLiteral("A%1").arg(v, 4, 10, QLatin1Char('0'));
        // Dates spread over 120 days from New Year, so vouchers can fall before, inside and after
        // the period read below.
        vc.accdate = QDate(2011, 1, 1).addDays(int(rng.bounded(120)));
        const int n = 2 + int(rng.bounded(3));
        // `total` is debits less credits in cents. It is kept in whole numbers so that the
        // balancing line comes out exact.
        int total = 0;
        for (int i = 0; i < n - 1; ++i) {
            const int cents = 1 + int(rng.bounded(100000));
            total += cents;
            const bool debit = rng.bounded(2) == 0;
            const QString amt = Decimal(cents, 2).toString();
            vc.lines.append(line(accounts[int(rng.bounded(6))].toLatin1().constData(), debit ? amt.toLatin1().constData() : "0",
                                 debit ? "0" : amt.toLatin1().constData()));
            // The amount was already added above, so taking it off twice turns it into a credit:
            // 800 cents go from +800 to -800.
            if (!debit)
                total -= 2 * cents;
        }
        const QString rest = Decimal(std::abs(total), 2).toString();
        // The last line closes the voucher. A debit of 5.00 and a credit of 8.00 leave -300, so it
        // debits 3.00; a total of 0 or more is credited instead.
        vc.lines.append(line(accounts[int(rng.bounded(6))].toLatin1().constData(), total < 0 ? rest.toLatin1().constData() : "0",
                             total < 0 ? "0" : rest.toLatin1().constData()));
        store::Transaction tx(store());
        ASSERT_TRUE(accounting::postVouchers(store(), {vc}));
        ASSERT_TRUE(tx.commit());
    }
    const QDate from(2011, 2, 10), to(2011, 3, 31);
    auto t = accounting::trialBalance(store(), g, {false, from, to});
    ASSERT_TRUE(t);
    for (auto [a, c] : {std::pair{"nTotpricea", "nTotpriceb"}, {"nTotalpa1", "nTotalpb1"}, {"nTotalpa", "nTotalpb"}})
        EXPECT_EQ(t->variables[a].value<Decimal>(), t->variables[c].value<Decimal>()) << a;
    for (int r = 0; r < t->rows.rowCount(); ++r) {
        const QString no = t->rows.value(r, u"itemno").toString();
        // Two independent ways to one figure: the trial balance adds up an account in total, the
        // ledger runs line by line from its opening to nPresum.
        auto l = accounting::accountLedger(store(), g, {no, false, from, to});
        ASSERT_TRUE(l);
        // The closing pair is turned into one signed figure, debit less credit. A credit-side
        // ledger counts the other way, so its sign is reversed before the comparison.
        const Decimal closing = t->rows.value(r, u"tpricea").value<Decimal>() - t->rows.value(r, u"tpriceb").value<Decimal>();
        const bool credit = no.startsWith(u'2') || no.startsWith(u'3') || no.startsWith(u'4');
        EXPECT_EQ(l->variables["nPresum"].value<Decimal>(), credit ? -closing : closing) << no.toStdString();
    }
}

// ---- income statement -----------------------------------------------------

TEST_P(Books, IncomeStatementSectionsAndResults)
{
    // Kind 71 gets no name here although 7101-000 uses it, so its section must appear under the
    // heading for undefined kinds.
    kind("41", "營業收入");
    kind("51", "營業成本");
    kind("56", "營業費用");
    kind("81", "所得稅");
    account("1101-000", "11");
    account("4111-001", "41", "0", "0", "-", "銷貨收入一");
    account("4111-002", "41", "0", "0", "-", "銷貨收入二");
    account("5101-000", "51", "0", "0", "", "進貨");
    account("5601-000", "56", "0", "0", "", "薪資");
    account("5602-000", "56", "0", "0", "", "雜費");
    account("7101-000", "71", "0", "0", "-", "利息收入");
    post("A1", QDate(2011, 3, 1), {{"1101-000", "1000", nullptr, nullptr}, {"4111-001", nullptr, "1000", nullptr}});
    // A sales account with a debit shows as -100 within revenue and brings the section from 1000
    // down to 900, the base of the percentages below.
    post("A2", QDate(2011, 3, 2), {{"4111-002", "100", nullptr, nullptr}, {"1101-000", nullptr, "100", nullptr}});
    // Both sides on one line count by their net.
    post("A3", QDate(2011, 3, 3), {{"5601-000", "300", "50", nullptr}, {"1101-000", nullptr, "250", nullptr}});
    // An account whose lines cancel is dropped.
    post("A4", QDate(2011, 3, 4), {{"5602-000", "20", nullptr, nullptr}, {"1101-000", nullptr, "20", nullptr}});
    post("A5", QDate(2011, 3, 5), {{"1101-000", "20", nullptr, nullptr}, {"5602-000", nullptr, "20", nullptr}});
    // Closing vouchers: eight nines out unless 3:249, seven always in.
    post("A99999999", QDate(2011, 3, 30), {{"4111-001", "1000", nullptr, nullptr}, {"1101-000", nullptr, "1000", nullptr}});
    post("A9999999", QDate(2011, 3, 30), {{"1101-000", "5", nullptr, nullptr}, {"7101-000", nullptr, "5", nullptr}});
    const QStringList cols{"itemname", "pricea", "priceb", "pricec"};
    auto b = accounting::incomeStatement(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_TRUE(b) << b.message().toStdString();
    // Percentages are shares of the net revenue of 900: 1000 is 111.11, -100 is -11.11 and 250 is
    // 27.78. Gross profit of 900 less expenses of 250 gives 650, and the interest of 5 makes 655,
    // or 72.78. The cost section keeps its heading although it has no lines.
    EXPECT_EQ(rows(*b, cols),
              (QStringList{"〔營業收入〕|0.00|900.00|100.00", "銷貨收入一|1000.00|0.00|111.11", "銷貨收入二|-100.00|0.00|-11.11",
                           "|0.00|0.00|0.00", "〔營業成本〕|0.00|0.00|0.00", "|0.00|0.00|0.00",
                           "◎  營 業 毛 利  ◎|0.00|900.00|100.00", "|0.00|0.00|0.00", "〔營業費用〕|0.00|250.00|27.78",
                           "薪資|250.00|0.00|27.78", "|0.00|0.00|0.00", "◎  營  業  利  益  ◎|0.00|650.00|72.22",
                           "|0.00|0.00|0.00", "〔*未 定 義 類 別*〕|0.00|5.00|0.56", "利息收入|5.00|0.00|0.56", "|0.00|0.00|0.00",
                           "|0.00|0.00|0.00", "◎  本  期  損  益  ◎|0.00|655.00|72.78", "|0.00|0.00|0.00",
                           "〔所得稅〕|0.00|0.00|0.00", "|0.00|0.00|0.00", "◎  稅  後  損  益  ◎|0.00|655.00|72.78"}));
    EXPECT_EQ(amount(b->variables["nPrice41"]), "900.00");
    // With closing vouchers counted, the summary form and no revenue at all.
    g.setmark("3", core::m3_249_incomeafter, "1");
    auto s = accounting::incomeStatement(store(), g, {true, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_TRUE(s);
    // The summary form gathers both sales accounts under 4111-000, which the chart lacks, so the
    // row carries the undefined label. With the closing voucher counted, -100 is the whole revenue
    // and thus 100 % of itself.
    EXPECT_EQ(rows(*s, cols).mid(0, 2), (QStringList{"〔營業收入〕|0.00|-100.00|100.00", "*** 未  定  義 ***|-100.00|0.00|100.00"}));
    // On 3 March there is an expense but no revenue. The percentages must then be 0, since there
    // is nothing to divide by.
    auto z = accounting::incomeStatement(store(), g, {false, QDate(2011, 3, 3), QDate(2011, 3, 3)});
    ASSERT_TRUE(z);
    for (int r = 0; r < z->rows.rowCount(); ++r)
        EXPECT_TRUE(z->rows.value(r, u"pricec").value<Decimal>().isZero());
    // A period without any lines is refused with a message and gives no empty statement.
    auto nothing = accounting::incomeStatement(store(), g, {false, QDate(2012, 1, 1), QDate(2012, 1, 31)});
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.message(), QStringLiteral("W無實際資料計算損益表"));
}

TEST_P(Books, IncomeStatementRefusalsAndPeriodicStock)
{
    account("1101-000", "11");
    // Kind 49 lies outside the statement's sections. Left out silently, the account would falsify
    // the result, so the refusal names the account and its kind.
    account("4901-000", "49");
    account("5110-000", "51");
    account("5210-000", "51");
    account("5301-000", "51");
    post("A1", QDate(2011, 3, 1), {{"1101-000", "10", nullptr, nullptr}, {"4901-000", nullptr, "10", nullptr}});
    // A kind outside the ten sections is named.
    auto stray = accounting::incomeStatement(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_FALSE(stray);
    EXPECT_TRUE(stray.message().contains("4901-000(49)")) << stray.message().toStdString();
    // Moved to kind 71 the account fits a section, so the refusals that follow can only come from
    // the stock values.
    ASSERT_TRUE(store().run("UPDATE ga.items SET kindno = '71' WHERE itemno = '4901-000'"));
    post("A2", QDate(2011, 3, 2), {{"5301-000", "500", nullptr, nullptr}, {"1101-000", nullptr, "500", nullptr}});
    post("A3", QDate(2011, 3, 2), {{"5110-000", "77", nullptr, nullptr}, {"1101-000", nullptr, "77", nullptr}});
    g.setmark("3", core::m3_241_invmethod, "1");
    // Just the value before the period is there; the period's last day is still missing, which is
    // what the next call must report.
    stock(QDate(2011, 2, 28), "1200");
    auto missing = accounting::incomeStatement(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.message().contains(QStringLiteral("未建立存貨總值")));
    stock(QDate(2011, 3, 31), "900");
    auto b = accounting::incomeStatement(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31)});
    ASSERT_TRUE(b) << b.message().toStdString();
    // The cost is 1200 at the start plus purchases of 500 less 900 at the end, which is 800. The
    // 77 posted to 5110-000 does not enter the figure.
    EXPECT_EQ(amount(b->variables["nPrice51"]), "800.00");
}

// Lines on accounts the chart lacks would fall out of the statements'
// totals while the trial balance and the year-end count them: both
// statements refuse, naming the accounts, until the chart holds them.
TEST_P(Books, StatementsRefuseLinesOnAccountsNotInTheChart)
{
    kind("11", "流動資產");
    kind("61", "營業費用");
    account("1101-000", "11");
    account("6101-000", "61");
    post("A1", QDate(2011, 3, 1), {{"6101-000", "100", nullptr, nullptr}, {"1101-000", nullptr, "100", nullptr}});
    // The lines go straight into the table instead of through postVouchers(). They cancel each
    // other at 19588.33, so the voucher still balances and the amounts alone would not reveal
    // them.
    ASSERT_TRUE(store().run("INSERT INTO ga.acitem (accno, line_no, accdate, itemno, pricea, priceb) VALUES "
                            "('A1', 3, '2011-03-01', '6999-000', 19588.33, 0), ('A1', 4, '2011-03-01', '1199-000', 0, 19588.33)"));
    // Each statement is held as a callable because it runs twice, before and after the chart gets
    // the two accounts.
    struct Case { const char* what; std::function<store::Status()> run; const char* message; };
    const Case cases[] = {
        {"income statement", [&] { return accounting::incomeStatement(store(), g, {false, QDate(2011, 1, 1), QDate(2011, 12, 31)}).status(); },
         "S下列科目不在會計科目檔內,無法計算損益表: 1199-000, 6999-000"},
        {"balance sheet", [&] { return accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, QDate(2011, 12, 31)}).status(); },
         "S下列科目不在會計科目檔內,無法計算資產負債表: 1199-000, 6999-000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The codes are listed in ascending order although 6999-000 was inserted first, and both
        // are named in the one message.
        EXPECT_EQ(c.run().message(), QString::fromUtf8(c.message));
    }
    // Outside the statement's dates such a line is no reason to refuse.
    EXPECT_TRUE(accounting::incomeStatement(store(), g, {false, QDate(2011, 4, 1), QDate(2011, 12, 31)}).status().message().indexOf(u"不在會計科目檔內") < 0);
    // Adding the accounts is the only change, so the same calls now succeed because the chart
    // holds them.
    account("6999-000", "61");
    account("1199-000", "11");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const store::Status s = c.run();
        EXPECT_TRUE(s) << s.message().toStdString();
    }
}

// ---- balance sheets -------------------------------------------------------

TEST_P(Books, BalanceSheetBothForms)
{
    // Kind 22 has no name, so 2103-000 has to come under the heading for undefined kinds. Nor does
    // the chart hold an account for the current profit yet.
    kind("11", "流動資產");
    kind("21", "流動負債");
    kind("32", "保留盈餘");
    account("1101-000", "11", "300", "0");
    // Both sides in the opening: the net counts.
    account("1102-000", "11", "100", "40");
    // Equal sides net to 0, and the account must not show up in either form.
    account("1103-000", "11", "10", "10");
    account("2101-000", "21", "0", "100", "-");
    account("2102-000", "21", "0", "50", "-");
    account("2103-000", "22", "0", "60", "-");
    account("4101-000", "41", "0", "0", "-");
    post("A1", QDate(2011, 3, 1), {{"1101-000", "90", nullptr, nullptr}, {"4101-000", nullptr, "90", nullptr}});
    // Dated after the sheet's day, so its 1 must not enter: cash stays at 300 plus 90.
    post("A2", QDate(2011, 4, 1), {{"1101-000", "1", nullptr, nullptr}, {"4101-000", nullptr, "1", nullptr}});
    const QDate day(2011, 3, 1);
    auto r = accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, day});
    ASSERT_TRUE(r) << r.message().toStdString();
    // A = 390 + 60; L = 210; the current-profit account is not in the chart.
    EXPECT_EQ(rows(*r, {"itemname", "pricea", "priceb", "pricec"}),
              (QStringList{"◎  資        產  ◎|0.00|0.00|0.00", "|0.00|0.00|0.00", "【流動資產】|0.00|450.00|100.00",
                           "N1101-000|390.00|0.00|86.67", "N1102-000|60.00|0.00|13.33", "【資產總額】|0.00|450.00|100.00",
                           "|0.00|0.00|0.00", "◎  負        債  ◎|0.00|0.00|0.00", "|0.00|0.00|0.00",
                           "【流動負債】|0.00|150.00|33.33", "N2101-000|100.00|0.00|22.22", "N2102-000|50.00|0.00|11.11",
                           "|0.00|0.00|0.00", "【*未  定  義  類  別*】|0.00|60.00|13.33", "N2103-000|60.00|0.00|13.33",
                           "【負債總額】|0.00|210.00|46.67", "|0.00|0.00|0.00", "◎  業主權益  ◎|0.00|0.00|0.00",
                           "|0.00|0.00|0.00", "【保留盈餘】|0.00|240.00|53.33", "本期損益|240.00|0.00|53.33",
                           "【業主權益總計】|0.00|240.00|53.33", "|0.00|0.00|0.00", "◎負債與業主權益總額◎|0.00|450.00|100.00"}));
    // Month and day are handed to the layout as two digits with a leading zero.
    EXPECT_EQ(r->variables["cMonthsec"].toString(), "03");
    EXPECT_EQ(r->variables["cDay"].toString(), "01");
    // The account form: the right half is longer than the left.
    auto a = accounting::balanceSheet(store(), g, {accounting::SheetForm::Account, false, day});
    ASSERT_TRUE(a);
    // Assets stand on the left, liabilities and equity on the right. The left half is filled with
    // blank rows so that both grand totals of 450 meet on the last one.
    EXPECT_EQ(rows(*a, {"itemname", "priceb", "itemname1", "pricea1", "priceb1"}),
              (QStringList{"|0.00||0.00|0.00", "【流動資產】|450.00|【流動負債】|0.00|150.00", "N1101-000|0.00|N2101-000|100.00|0.00",
                           "N1102-000|0.00|N2102-000|50.00|0.00", "|0.00|【*未  定  義  類  別*】|0.00|60.00",
                           "|0.00|N2103-000|60.00|0.00", "|0.00|負債合計：|0.00|210.00", "|0.00|【保留盈餘】|0.00|240.00",
                           "|0.00|本期損益|240.00|0.00", "|0.00|業主權益合計：|0.00|240.00",
                           "◎  資產總額  ◎|450.00|◎負債與業主權益總額◎|0.00|450.00"}));
    // The profit line stands also at 0, in the chart's kind.
    account("3219-000", "32", "0", "0", "-", "本期損益科目");
    // Openings are cleared and lines deleted, then 5 is put on each side, which brings the profit
    // to exactly 0. The profit row must remain and take its name from the chart's 3219-000.
    ASSERT_TRUE(store().run("UPDATE ga.items SET remaina = 0, remainb = 0 WHERE itemno <> '3219-000'"));
    ASSERT_TRUE(store().run("DELETE FROM ga.acitem"));
    ASSERT_TRUE(store().run("UPDATE ga.items SET remaina = 5 WHERE itemno = '1101-000'"));
    ASSERT_TRUE(store().run("UPDATE ga.items SET remainb = 5 WHERE itemno = '2101-000'"));
    auto zero = accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, day});
    ASSERT_TRUE(zero);
    EXPECT_TRUE(rows(*zero, {"itemname", "pricea"}).contains("本期損益科目|0.00"));
    // Refusals: no date, nothing to compute.
    EXPECT_EQ(accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, QDate()}).message(),
              QStringLiteral("S請輸入查詢結止日期"));
    // With the openings cleared and the lines already deleted nothing is left to show, which gives
    // a different message from the blank date.
    ASSERT_TRUE(store().run("UPDATE ga.items SET remaina = 0, remainb = 0"));
    EXPECT_EQ(accounting::balanceSheet(store(), g, {accounting::SheetForm::Account, false, day}).message(),
              QStringLiteral("W無實際資料計算資產負債表"));
}

TEST_P(Books, BalanceSheetPeriodicAndEmptyAssets)
{
    // The chart's 999 is there to be ignored: under the periodic method the stock account takes
    // the value recorded for the sheet's day.
    account("1201-000", "12", "999", "0");
    account("2101-000", "21", "0", "100", "-");
    g.setmark("3", core::m3_241_invmethod, "1");
    auto none = accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, QDate(2011, 3, 1)});
    EXPECT_EQ(none.message(), QStringLiteral("S檔內無存貨總值資料"));
    stock(QDate(2011, 3, 1), "300");
    auto b = accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, QDate(2011, 3, 1)});
    ASSERT_TRUE(b) << b.message().toStdString();
    EXPECT_TRUE(rows(*b, {"itemname", "pricea"}).contains("N1201-000|300.00"));
    // Stock of 300 less the liability of 100 leaves 200; with the chart's 999 it would have been
    // 899.
    EXPECT_EQ(amount(b->variables["nProfit"]), "200.00");
    // No assets: every percentage is 0.
    g.setmark("3", core::m3_241_invmethod, "0");
    ASSERT_TRUE(store().run("DELETE FROM ga.items WHERE itemno = '1201-000'"));
    auto e = accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, QDate(2011, 3, 1)});
    ASSERT_TRUE(e);
    for (int r = 0; r < e->rows.rowCount(); ++r)
        EXPECT_TRUE(e->rows.value(r, u"pricec").value<Decimal>().isZero());
}

// ---- cash book ------------------------------------------------------------

TEST_P(Books, CashBook)
{
    // Cash opens at 1000 less 0.40, which is 999.60. The odd cents make rounding for display
    // visible in the rows below.
    account("1101-000", "11", "1000", "0.40");
    account("6101-000", "61", "0", "0", "", "文具");
    // `paid` goes to pricea and `got` to priceb, so in the cash book the first amount lowers the
    // balance and the second raises it.
    auto cashLine = [&](const char* no, QDate d, const char* item, const char* paid, const char* got) {
        ASSERT_TRUE(store().run("INSERT INTO ga.cacitem (accno, accdate, itemno, pricea, priceb, memo) VALUES (:a, :d, :i, :p, :r, 'c')",
                                {{"a", no}, {"d", d.toString(Qt::ISODate)}, {"i", item}, {"p", QString(paid).toDouble()},
                                 {"r", QString(got).toDouble()}}));
    };
    cashLine("C1", QDate(2011, 2, 1), "6101-000", "20", "0");
    cashLine("C2", QDate(2011, 3, 1), "6101-000", "0", "1");
    // The account is not in the chart. The line still counts and shows a blank name.
    cashLine("C3", QDate(2011, 3, 2), "9999-999", "0", "0.50");
    // Journal lines join the cash book when their memo, leading blanks aside, begins with the
    // mark. The cash side of J2 reads "not *marked" and so stays out, which keeps the payment from
    // counting twice.
    post("J1", QDate(2011, 2, 2), {{"6101-000", "3", nullptr, " *early"}, {"1101-000", nullptr, "3", nullptr}});
    post("J2", QDate(2011, 3, 1), {{"6101-000", "7", nullptr, "  *marked"}, {"1101-000", nullptr, "7", "not *marked"}});
    struct Case {
        const char* mark;
        QDate from;
        QStringList rows;   // accno|itemname|pricea|priceb|presum
    };
    // Without the mark 999.60 less C1's 20 is 979.60, shown as 980; C2 makes it 980.60, shown as
    // 981, and C3 981.10. With "*" J1 takes 3 more off before March, giving 976.60, and J2 another
    // 7 after C2, giving 970.60.
    for (const Case& c : std::initializer_list<Case>{
             {"0", QDate(2011, 3, 1), {"||0.00|0.00|980.00", "C2|文具|0.00|1.00|981.00", "C3||0.00|0.50|981.00"}},
             {"*", QDate(2011, 3, 1), {"||0.00|0.00|977.00", "C2|文具|0.00|1.00|978.00", "J2|文具|7.00|0.00|971.00", "C3||0.00|0.50|971.00"}},
             // A range without lines prints no first row.
             {"*", QDate(2011, 4, 1), {}},
         }) {
        g.setmark("2", core::m2_127_cashmark, c.mark);
        auto b = accounting::cashBook(store(), g, c.from, QDate(2011, 3, 31));
        ASSERT_TRUE(b);
        EXPECT_EQ(rows(*b, {"accno", "itemname", "pricea", "priceb", "presum"}), c.rows) << c.mark;
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(b->rows.value(0, u"memo1").toString(), QStringLiteral("上期結餘"));
            // Balances are rounded to whole units in the rows themselves, not just when they are
            // printed.
            EXPECT_EQ(b->rows.value(1, u"presum").value<Decimal>().scale(), 0);
        }
    }
    // 980.60 shows 981 while the next row goes on from 980.60.
    g.setmark("2", core::m2_127_cashmark, "0");
    auto b = accounting::cashBook(store(), g, QDate(2011, 3, 1), QDate(2011, 3, 31));
    ASSERT_TRUE(b);
    // The variable keeps the exact balance. Adding up the rounded rows, 981 and 0.50, would have
    // given 981.50.
    EXPECT_EQ(amount(b->variables["nPresum"]), "981.10");
}

// ---- journals -------------------------------------------------------------

// What a print run gives a book's layout: the book's variables and column
// sums, and the company block every layout may print.
reporting::RunContext runContext(const Book& b)
{
    reporting::RunContext ctx;
    ctx.variables = b.variables;
    // These names get empty text so that a layout which prints them finds a value, while the
    // expected pages stay free of any address or user.
    for (const char* name : {"_xaddress", "_xtel", "_xfax", "_xnowuser"})
        ctx.variables.insert(QString::fromLatin1(name), QString());
    ctx.variables.insert(QStringLiteral("_xtitle"), QStringLiteral("禾澄測試"));
    // A fixed day: with the real one, the pages compared with the kept text would differ from day
    // to day.
    ctx.variables.insert(QStringLiteral("_xtoday"), QDate(2011, 12, 31));
    ctx.columnSums = b.columnSums;
    return ctx;
}

TEST_P(Books, JournalSelectionFilterAndOrder)
{
    account("1101-000", "11");
    account("4101-000", "41");
    // The memos differ in just the points the filter must tell apart: a capital letter, a percent
    // sign and an underscore, both of which are wildcards in SQL's LIKE.
    post("A2", QDate(2011, 3, 5), {{"1101-000", "1", nullptr, "Rent 100%"}, {"4101-000", nullptr, "1", "x"}});
    post("A1", QDate(2011, 3, 5), {{"1101-000", "2", nullptr, "rent"}, {"4101-000", nullptr, "2", "y"}});
    // Dated in February but entered in March, while A3 below is dated in March and entered in
    // April. One belongs to the period by entry date only, the other by voucher date only.
    post("A0", QDate(2011, 2, 20), {{"1101-000", "3", nullptr, "late_entry"}, {"4101-000", nullptr, "3", "z"}}, QDate(2011, 3, 2));
    post("A3", QDate(2011, 3, 9), {{"1101-000", "4", nullptr, "R_nt"}, {"4101-000", nullptr, "4", "w"}}, QDate(2011, 4, 1));
    struct Case {
        bool byEntry;
        const char* memo;
        QStringList accnos;
    };
    // A match on one line brings both lines of its voucher. "Rent" finds A2 but not A1's "rent",
    // and "_" finds A3 alone, where a wildcard would have matched the other memos too.
    for (const Case& c : std::initializer_list<Case>{
             {false, "", {"A1", "A1", "A2", "A2", "A3", "A3"}},
             {true, "", {"A0", "A0", "A1", "A1", "A2", "A2"}},
             // Whole vouchers, the text as typed: "%" and "_" plain, letters case by case.
             {false, "Rent", {"A2", "A2"}},
             {false, "0%", {"A2", "A2"}},
             {false, "_", {"A3", "A3"}},
             {false, "rent", {"A1", "A1"}},
             // By entry date a voucher dated outside the period is left out with a filter.
             {true, "late", {}},
         }) {
        auto b = accounting::journal(store(), g, {c.byEntry, QDate(2011, 3, 1), QDate(2011, 3, 31), c.memo});
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(streamed(*b, {"accno"}), c.accnos) << c.memo;
        // A streamed book does not count its lines ahead: rowCount is -1 when there are some and 0
        // when there are none, and in that case `print` is false.
        EXPECT_EQ(b->rowCount, c.accnos.isEmpty() ? 0 : -1);
        EXPECT_EQ(b->print, !c.accnos.isEmpty());
    }
    auto b = accounting::journal(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31), ""});
    ASSERT_TRUE(b);
    // The two column sums are the debit and credit totals the report adds up while it reads the
    // lines.
    EXPECT_EQ(b->columnSums.size(), 2);
    EXPECT_EQ(streamed(*b, {"itemname"}).first(), "N1101-000");
    auto none = accounting::journal(store(), g, {false, QDate(2012, 1, 1), QDate(2012, 1, 31), ""});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->message, QStringLiteral("S無資料"));
}

// The journal's totals come from its lines as the report reads them: the
// first page is out before any total is known, and the summary band on the
// last page shows the sum over every line; a layout that prints a total on
// every page gets it summed ahead.
TEST_P(Books, JournalTotalsSummedAsThePagesAreLaidOut)
{
    account("1101-000", "11");
    account("4101-000", "41");
    Decimal debit(0, 2), credit(0, 2);
    for (int i = 0; i < 60; ++i) {
        // Both amounts are kept in named byte arrays because the voucher line takes plain
        // pointers, which have to stay valid until post() has copied the text.
        const QByteArray a = QByteArray::number(10 + i) + ".25", c = QByteArray::number(10 + i) + ".25";
        post(QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')), QDate(2011, 3, 1 + i % 28),
             {{"1101-000", a.constData(), nullptr, "debit"}, {"4101-000", nullptr, c.constData(), "credit"}});
        debit += Decimal(a.constData());
        credit += Decimal(c.constData());
    }
    auto b = accounting::journal(store(), g, {false, QDate(2011, 3, 1), QDate(2011, 3, 31), {}});
    ASSERT_TRUE(b);
    // The total is not among the variables, so nothing has summed the lines by the time the book
    // is returned.
    EXPECT_FALSE(b->variables.contains("nTotpricea"));
    EXPECT_EQ(streamed(*b, {"accno"}).size(), 120);
    auto layout = reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/rpacc.vnr"));
    ASSERT_TRUE(layout);
    auto shared = std::make_shared<const reporting::Layout>(*layout);
    const reporting::RunContext ctx = runContext(*b);
    reporting::ReportDocument doc(shared, b->stream, ctx);
    // Asking for the first page must not read the whole stream; complete() is still false because
    // further lines are waiting.
    ASSERT_TRUE(doc.page(0));
    EXPECT_FALSE(doc.complete());
    const reporting::Page* last = nullptr;
    // Pages are laid out one after another until page() gives null. The last one carries the
    // summary band and is kept for the check below.
    for (int p = 0; const reporting::Page* page = doc.page(p); ++p)
        last = page;
    ASSERT_TRUE(last);
    // 60 x 10.25 + (0 + ... + 59) on each side, as the layout formats it.
    ASSERT_EQ(debit.toString(2), "2385.00");
    ASSERT_EQ(credit.toString(2), "2385.00");
    const QString lastPage = reporting::pageLines(*last).join(u'\n');
    // Twice, once for the debit total and once for the credit total, with the layout's thousands
    // separator.
    EXPECT_EQ(lastPage.count(QStringLiteral("2,385.00")), 2) << lastPage.toStdString();
    EXPECT_EQ(doc.error(), QString());

    // Printed in the page header too: every page shows the whole sum.
    reporting::Layout early = *layout;
    for (reporting::Band& band : early.bands)
        if (band.kind == reporting::BandKind::PageHeader)
            for (const reporting::Band& summary : layout->bands)
                if (summary.kind == reporting::BandKind::Summary)
                    band.objects.insert(band.objects.end(), summary.objects.begin(), summary.objects.end());
    reporting::ReportDocument ahead(std::make_shared<const reporting::Layout>(early), b->stream, ctx);
    // The first page now shows a total of lines that come later, so the document has to sum the
    // stream ahead of laying it out; the same two figures must appear.
    ASSERT_TRUE(ahead.page(0));
    EXPECT_EQ(reporting::pageLines(*ahead.page(0)).join(u'\n').count(QStringLiteral("2,385.00")), 2);
}

// ---- closed years ---------------------------------------------------------

class History : public Books {
protected:
    // Adds closed years to the empty ledger of Books: three vouchers, two in 2010 and one in 2011,
    // and a chart snapshot per year. Tests in this group also use the helpers for the open year.
    void SetUp() override
    {
        Books::SetUp();
        if (IsSkipped())
            return;
        account("1101-000", "11", "0", "0");
        account("1101-001", "11", "0", "0");
        account("2101-000", "21", "0", "0", "-");
        // 2010 has two snapshots of one account. The first, 100, opens its ledger; 999 from the
        // second or 7 from 2011 in a balance would show that the wrong row was read.
        for (auto [year, a, b] : {std::tuple{"2010", 100, 0}, {"2010", 999, 0}, {"2011", 7, 0}})
            ASSERT_TRUE(store().run("INSERT INTO ga.hitems (itemyear, itemno, remaina, remainb) VALUES (:y, '1101-001', :a, :b)",
                                    {{"y", year}, {"a", a}, {"b", b}}));
        // H1 is dated in January and entered in March, so selecting March gives different vouchers
        // by voucher date and by entry date.
        hline("H1", QDate(2010, 1, 10), "1101-001", 50, 0, "Jan", 1, QDate(2010, 3, 3));
        hline("H1", QDate(2010, 1, 10), "2101-000", 0, 50, "", 2, QDate(2010, 3, 3));
        hline("H2", QDate(2010, 3, 5), "1101-001", 0, 20, "pay 5%", 1, QDate(2010, 3, 5));
        // A line without an account continues the memo of the line before it and has no amounts.
        hline("H2", QDate(2010, 3, 5), "", 0, 0, "continued", 2, QDate(2010, 3, 5));
        hline("H2", QDate(2010, 3, 5), "2101-000", 20, 0, "", 3, QDate(2010, 3, 5));
        hline("H3", QDate(2011, 1, 2), "1101-000", 9, 0, "Pay", 1, QDate(2011, 1, 2));
    }
    void hline(const char* no, QDate d, const char* item, int a, int b, const char* memo, int lineNo, QDate entered)
    {
        ASSERT_TRUE(store().run("INSERT INTO ga.hacitem (accno, accdate, itemno, pricea, priceb, memo, line_no) VALUES (:n, :d, :i, :a, :b, :m, :l)",
                                {{"n", no}, {"d", d.toString(Qt::ISODate)}, {"i", item}, {"a", a}, {"b", b}, {"m", memo}, {"l", lineNo}}));
        // The header is written along with the first line, so a voucher of several lines still has
        // one header.
        if (lineNo == 1)
            ASSERT_TRUE(store().run("INSERT INTO ga.hacc (accno, accdate, indate) VALUES (:n, :d, :e)",
                                    {{"n", no}, {"d", d.toString(Qt::ISODate)}, {"e", entered.toString(Qt::ISODate)}}));
    }
};

TEST_P(History, LedgerRefusalsYearAndBalances)
{
    // The final `true` picks the closed years. Their openings are kept per year, and a period
    // running from December into January is refused.
    auto cross = accounting::accountLedger(store(), g, {"1101-001", false, QDate(2010, 12, 1), QDate(2011, 1, 31), true});
    EXPECT_EQ(cross.message(), QStringLiteral("S 歷史分類帳不可跨年"));
    auto blank = accounting::accountLedger(store(), g, {" ", false, QDate(2010, 3, 1), QDate(2010, 3, 31), true});
    EXPECT_EQ(blank.message(), QStringLiteral("S科目代號不可空白,請輸入!!"));
    // With "1" the memo line of H2 is shown under the payment it continues.
    g.setmark("3", core::m3_297_vchclean, "1");
    struct Case {
        const char* item;
        bool summary;
        QDate from;
        QStringList rows;   // accdate|accno|memo|presum
    };
    // The opening of 100 and January's 50 give 150, and the payment of 20 leaves 130, which the
    // memo row repeats. The credit-side 2101-000 starts from no snapshot, gets 50 in January and
    // falls to 30.
    for (const Case& c : std::initializer_list<Case>{
             // The year's first snapshot opens at 100; January's line comes forward.
             {"1101-001", false, QDate(2010, 3, 1), {"2010-02-28|上日結餘|150.00", "2010-03-05|pay 5%|130.00", "2010-03-05|continued|130.00"}},
             {"1101-001", false, QDate(2010, 1, 1), {"2009-12-31|上日結餘|100.00", "2010-01-10|Jan|150.00",
                                                       "2010-03-05|pay 5%|130.00", "2010-03-05|continued|130.00"}},
             {"1101-000", true, QDate(2010, 3, 1), {"2010-02-28|上日結餘|150.00", "2010-03-05|pay 5%|130.00", "2010-03-05|continued|130.00"}},
             {"2101-000", false, QDate(2010, 3, 1), {"2010-02-28|上日結餘|50.00", "2010-03-05||30.00"}},
         }) {
        auto b = accounting::accountLedger(store(), g, {c.item, c.summary, c.from, QDate(2010, 12, 31), true});
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(rows(*b, {"accdate", "memo", "presum"}), c.rows) << c.item;
        // Closed years print with a layout of their own.
        EXPECT_EQ(b->layout, "rpditemH");
    }
    // With "0" the year is counted in the Republic of China calendar, 2010 less 1911, and padded
    // to four digits as 0099.
    for (auto [type, year] : {std::pair{"0", "0099"}, {"1", "2010"}}) {
        g.setmark(" ", core::m31_datetype, type);
        EXPECT_EQ(accounting::yearText(QDate(2010, 5, 1), g.rocYears()), year);
    }
}

TEST_P(History, JournalAndMemoQuery)
{
    // By entry date the header's entry date selects and orders.
    auto b = accounting::journal(store(), g, {true, QDate(2010, 3, 1), QDate(2010, 3, 31), {}, true});
    ASSERT_TRUE(b);
    // H1 comes in and stands first because it was entered on 3 March; each line shows the entry
    // date of its header.
    EXPECT_EQ(streamed(*b, {"accno", "hindate"}),
              (QStringList{"H1|2010-03-03", "H1|2010-03-03", "H2|2010-03-05", "H2|2010-03-05", "H2|2010-03-05"}));
    auto d = accounting::journal(store(), g, {false, QDate(2010, 3, 1), QDate(2010, 3, 31), {}, true});
    ASSERT_TRUE(d);
    // By voucher date only H2 falls in March, and its three lines include the one without an
    // account.
    EXPECT_EQ(streamed(*d, {"accno"}).size(), 3);
    struct Case {
        const char* text;
        QStringList memos;
    };
    // Blanks around the text are dropped, letters are compared case by case and "%" is an ordinary
    // character. "Pay" therefore finds H3 and "pay" finds H2.
    for (const Case& c : std::initializer_list<Case>{{"  Pay ", {"Pay"}}, {"pay", {"pay 5%"}}, {"5%", {"pay 5%"}},
                                                     {"%", {"pay 5%"}}, {"zz", {}}}) {
        auto m = accounting::memoQuery(store(), g, c.text);
        ASSERT_TRUE(m);
        EXPECT_EQ(streamed(*m, {"memo"}), c.memos) << c.text;
    }
    auto all = accounting::memoQuery(store(), g, "");
    ASSERT_TRUE(all);
    // A blank text lists the closed lines without a filter: two of H1, three of H2 and one of H3.
    EXPECT_EQ(streamed(*all, {"accno"}).size(), 6);
}

// More lines than a page of the stream holds, under numbers whose headers
// are entered out of number order, whose lines carry entry dates of their
// own, and some of which stand in the closed years twice: by entry date the
// lines come as ordering each line by the earliest entry date of its
// number's headers gives them, page after page.
TEST_P(History, JournalByEntryDateInTheOrderOfItsNumbersFirstEntry)
{
    // The fixture's vouchers are removed so that the order depends on the generated ones alone.
    ASSERT_TRUE(store().run("DELETE FROM ga.hacitem"));
    ASSERT_TRUE(store().run("DELETE FROM ga.hacc"));
    const QDate start(2010, 3, 1);
    QStringList headers, lines;
    auto date = [](QDate d) { return QStringLiteral("'%1'").arg(d.toString(Qt::ISODate)); };
    for (int i = 0; i < 400; ++i) {
        const QString no = QStringLiteral("'V%1'").arg(i, 3, 10, QLatin1Char('0'));
        // 37 and 90 share no factor, so numbers that follow each other jump about in date and the
        // offsets from -15 to 74 days all occur. Order by number and order by entry date thus
        // differ widely.
        const QDate entered = start.addDays((i * 37) % 90 - 15);   // some before the period, some after
        headers.append(QStringLiteral("(%1, %2, %3)").arg(no, date(entered.addDays(-3)), date(entered)));
        // The same number closed again in another year: entered earlier, later, or on the same day.
        if (i % 25 == 0)
            headers.append(QStringLiteral("(%1, %2, %3)").arg(no, date(entered.addYears(1)), date(entered.addDays(i % 50 == 0 ? -40 : 40))));
        if (i % 40 == 7)
            headers.append(QStringLiteral("(%1, %2, %3)").arg(no, date(entered), date(entered)));
        for (int l = 1; l <= 3; ++l)
            lines.append(QStringLiteral("(%1, %2, %3, '1101-000', %4, 'm%5-%4', %4)")
                             .arg(no, date(entered.addDays(-3)), date(entered.addDays(5 - 2 * l)))
                             .arg(l)
                             .arg(i));
    }
    ASSERT_TRUE(store().run("INSERT INTO ga.hacc (accno, accdate, indate) VALUES " + headers.join(u',')));
    ASSERT_TRUE(store().run("INSERT INTO ga.hacitem (accno, accdate, indate, itemno, pricea, memo, line_no) VALUES " + lines.join(u',')));
    // Periods with fewer headers before them than in them and the other
    // way round, one holding a number entered before it too, and all years;
    // the start searched for, taken from the kept earliest entries, and
    // searched for again while those miss a header of the period.
    auto periods = [&](const char* kept) {
        SCOPED_TRACE(kept);
        for (auto [from, to] : {std::pair{start, start.addDays(30)}, {start.addDays(20), start.addDays(70)}, {start.addDays(30), start.addDays(40)},
                                {start.addDays(35), start.addDays(35)}, {start.addYears(-1), start.addYears(2)}}) {
            auto b = accounting::journal(store(), g, {true, from, to, {}, true});
            ASSERT_TRUE(b) << b.message().toStdString();
            // The plain statement of the rule, used as the yardstick: a number is chosen when one
            // of its headers was entered in the period, and ordered by the earliest entry of any
            // of its headers, even one before the period.
            auto q = store().exec("SELECT l.memo, (SELECT min(h.indate) FROM ga.hacc h WHERE h.accno = l.accno) AS f FROM ga.hacitem l "
                                  "WHERE EXISTS (SELECT 1 FROM ga.hacc h WHERE h.accno = l.accno AND h.indate >= :b AND h.indate <= :e) "
                                  "ORDER BY f, l.accno, l._rid",
                                  {{"b", from.toString(Qt::ISODate)}, {"e", to.toString(Qt::ISODate)}});
            ASSERT_TRUE(q);
            QStringList expected;
            while (q->next())
                expected.append(q->value(0).toString().trimmed() + u'|' + q->value(1).toString());
            // Guards against an empty expectation, which an empty journal would meet without
            // proving anything.
            EXPECT_GT(expected.size(), 0);
            // V050 is entered on day 35, as 50 times 37 leaves 50 after division by 90, less 15.
            // Its second header was entered 40 days earlier, on day -5, so it must stand first in
            // a period of day 35 alone.
            if (from == start.addDays(35))
                EXPECT_TRUE(expected.front().endsWith(start.addDays(-5).toString(Qt::ISODate))) << expected.front().toStdString();
            EXPECT_EQ(streamed(*b, {"memo", "hindate"}), expected) << from.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(b->rowCount, expected.isEmpty() ? 0 : -1);
        }
    };
    periods("no kept entries");
    ASSERT_TRUE(schema::fillFirstEntries(store()));
    // One kept row per header, not per number, so numbers that were closed twice have two rows.
    EXPECT_EQ(count("ga.hacfirst"), count("ga.hacc"));
    periods("kept entries");
    // A number closed again, entered before every other header, that the
    // kept entries do not know of yet.
    ASSERT_TRUE(store().run("INSERT INTO ga.hacc (accno, accdate, indate) VALUES ('V021', '2009-01-01', '2009-01-02')"));
    periods("an entry not kept");
    ASSERT_TRUE(schema::fillFirstEntries(store()));
    // V021 had one header and now has two. Filling again must give the earliest entry to both
    // rows, the older one included.
    EXPECT_EQ(count("ga.hacfirst", "accno = 'V021' AND firstin = '2009-01-02'"), 2);
    periods("kept again");
}

TEST_P(History, DeletionRanges)
{
    struct Case {
        QDate from, to;
        int vouchers, lines;
        QStringList left;   // accnos of the headers that stay
    };
    // The cases run in turn on one store, so each starts from what the one before it left. The
    // first two must remove nothing for the third to find H1 and H2 with their five lines, and the
    // last finds just H3. A blank end deletes nothing, while a blank begin leaves the range open
    // towards the past.
    for (const Case& c : std::initializer_list<Case>{
             {QDate(2011, 1, 1), QDate(2010, 1, 1), 0, 0, {"H1", "H2", "H3"}},        // begin after end
             {QDate(2010, 1, 1), QDate(), 0, 0, {"H1", "H2", "H3"}},                  // blank end
             {QDate(2010, 1, 10), QDate(2010, 3, 5), 2, 5, {"H3"}},                   // both ends included
             {QDate(), QDate(2011, 1, 2), 1, 1, {}},                                   // blank begin
         }) {
        // The count is taken first, as it reports what the deletion that follows should remove;
        // afterwards the vouchers would be gone.
        auto n = accounting::countHistory(store(), c.from, c.to);
        ASSERT_TRUE(n);
        EXPECT_EQ(n->vouchers, c.vouchers);
        EXPECT_EQ(n->lines, c.lines);
        auto d = accounting::deleteHistory(store(), g, c.from, c.to);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->vouchers, c.vouchers);
        QStringList left;
        auto q = store().exec("SELECT accno FROM ga.hacc ORDER BY accno");
        while (q && q->next())
            left.append(q->value(0).toString().trimmed());
        EXPECT_EQ(left, c.left);
    }
    // The closed years' chart stays.
    EXPECT_EQ(count("ga.hitems"), 3);
}

TEST_P(History, DeletionFailureRemovesNothing)
{
    // A failing line table: the headers stay as they were.
    ASSERT_TRUE(store().run("ALTER TABLE ga.hacitem RENAME TO hacitem_gone"));
    auto d = accounting::deleteHistory(store(), g, QDate(2010, 1, 1), QDate(2010, 12, 31));
    EXPECT_FALSE(d);
    // The name is restored so that the lines can be counted; both tables must be complete, three
    // headers and six lines.
    ASSERT_TRUE(store().run(engine() == store::Engine::SQLite ? "ALTER TABLE ga.hacitem_gone RENAME TO hacitem"
                                                              : "ALTER TABLE ga.hacitem_gone RENAME TO hacitem"));
    EXPECT_EQ(count("ga.hacc"), 3);
    EXPECT_EQ(count("ga.hacitem"), 6);
}

// ---- every book through its layout -----------------------------------------

// A book laid out with its own layout, every page's lines, as a user sees it.
QString laidOut(const Book& b)
{
    auto layout = reporting::loadLayout(core::resourceDir() + QStringLiteral("/rpt/") + b.layout + QStringLiteral(".vnr"));
    EXPECT_TRUE(layout) << b.layout.toStdString();
    if (!layout)
        return {};
    const reporting::RunContext ctx = runContext(b);
    auto shared = std::make_shared<const reporting::Layout>(std::move(*layout));
    std::unique_ptr<reporting::ReportDocument> doc;
    // Journals and the memo query deliver a stream, the other books a table in memory. The
    // document is given the address of `b.rows`, so the book must outlive it, as it does here.
    if (b.stream)
        doc = std::make_unique<reporting::ReportDocument>(shared, b.stream, ctx);
    else
        doc = std::make_unique<reporting::ReportDocument>(shared, &b.rows, ctx);
    // The layout's name and the page numbers head each part, so a difference in the long text can
    // be traced to its book and page.
    QStringList out{QStringLiteral("== ") + b.layout};
    for (int p = 0; const reporting::Page* page = doc->page(p); ++p) {
        out.append(QStringLiteral("-- page %1").arg(p + 1));
        out.append(reporting::pageLines(*page));
    }
    // Checked after the last page because lines are read while pages are laid out, and a failure
    // can come late.
    EXPECT_EQ(doc->error(), QString()) << b.layout.toStdString();
    return out.join(u'\n') + u'\n';
}

// Every book and statement over one ledger with a closed year, compared
// with the pages kept beside the tests: the same on both engines.
TEST_P(History, GoldenBooksAndStatements)
{
    account("1101-002", "11", "200", "0", "", "零用金");
    // A second chart row under one code: the first stored one names the account.
    account("1101-002", "11", "0", "0", "", "後來的名稱");
    account("3101-000", "31", "0", "200", "-", "股本");
    account("4101-000", "41", "0", "0", "-", "銷貨收入");
    account("5101-000", "51", "0", "0", "", "銷貨成本");
    account("6101-000", "61", "0", "0", "", "文具用品");
    kind("11", "流動資產");
    kind("21", "流動負債");
    kind("31", "股本");
    kind("41", "營業收入");
    kind("51", "營業成本");
    kind("61", "管理費用");
    post("A1", QDate(2011, 3, 1), {{"1101-000", "120.5", nullptr, "現金銷貨"}, {"4101-000", nullptr, "120.5", "銷貨"}});
    post("A2", QDate(2011, 3, 2), {{"5101-000", "60", nullptr, "成本"}, {"1101-002", nullptr, "60", nullptr}});
    // Dated in March but entered in April, so the journals by voucher date and by entry date
    // differ in it. Its memo begins with the cash book's mark, which brings it into that book as
    // well.
    post("A3", QDate(2011, 3, 15), {{"6101-000", "8.25", nullptr, "*文具"}, {"1101-000", nullptr, "8.25", nullptr}}, QDate(2011, 4, 2));
    // Outside March, so it appears only in the books whose period runs to the end of April.
    post("A4", QDate(2011, 4, 1), {{"1101-001", "33", nullptr, "轉帳"}, {"1101-000", nullptr, "33", "轉出"}});
    ASSERT_TRUE(store().run("INSERT INTO ga.cacitem (accno, accdate, itemno, pricea, priceb, memo) VALUES "
                            "('C1', '2011-03-05', '6101-000', 12, 0, '郵資'), ('C2', '2011-03-20', '4101-000', 0, 45, '現收')"));
    g.setmark("2", core::m2_127_cashmark, "*");
    const QDate from(2011, 3, 1), to(2011, 3, 31);
    // The order here is the order of the kept text: a book added in the middle shifts what
    // follows, and the text has to be written anew.
    QList<store::Result<Book>> books;
    books << accounting::journal(store(), g, {false, from, to, {}});
    books << accounting::journal(store(), g, {true, from, QDate(2011, 4, 30), {}});
    books << accounting::journal(store(), g, {false, from, QDate(2011, 4, 30), QStringLiteral("銷")});
    books << accounting::journal(store(), g, {false, QDate(2010, 1, 1), QDate(2010, 12, 31), {}, true});
    books << accounting::journal(store(), g, {true, QDate(2010, 1, 1), QDate(2010, 12, 31), {}, true});
    books << accounting::memoQuery(store(), g, QString());
    books << accounting::accountLedger(store(), g, {"1101-000", false, from, to});
    books << accounting::accountLedger(store(), g, {"1101-000", true, from, to});
    books << accounting::accountLedger(store(), g, {"1101-001", false, QDate(2010, 1, 1), QDate(2010, 12, 31), true});
    books << accounting::trialBalance(store(), g, {false, from, to});
    books << accounting::trialBalance(store(), g, {true, from, QDate(2011, 4, 30)});
    books << accounting::incomeStatement(store(), g, {false, from, to});
    books << accounting::balanceSheet(store(), g, {accounting::SheetForm::Report, false, to});
    books << accounting::balanceSheet(store(), g, {accounting::SheetForm::Account, true, to});
    books << accounting::cashBook(store(), g, from, to);
    QString produced;
    for (const auto& b : books) {
        if (!b) {
            // A refusal is written out with its message instead of ending the test, so that a
            // change from a book to a refusal shows as a difference.
            produced += QStringLiteral("== refused: ") + b.message() + u'\n';
            continue;
        }
        produced += laidOut(*b);
    }
    const QString path = QStringLiteral(VN_FIXTURE_DIR "/books_golden.txt");
    // With this variable set the kept text is replaced by the present output and nothing is
    // compared. Such a run proves nothing; the changed text has to be read by eye.
    if (qEnvironmentVariableIsSet("VN_UPDATE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(produced.toUtf8());
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    // Both engines are compared with one kept text, so a difference in sorting, padding or
    // rounding between them makes one of the runs fail.
    EXPECT_EQ(produced.toStdString(), QString::fromUtf8(f.readAll()).toStdString());
}

// History inherits the helpers of Books but not its tests, so each group has to be instantiated
// for the engines by itself.
VN_INSTANTIATE_ENGINES(Books);
VN_INSTANTIATE_ENGINES(History);

} // namespace
