// Prepayment receipts on both engines: a seeded sequence of saves, edits
// (amounts, rate, customer), deletes and forced failures at two stations,
// with the point stop and the points setting changed between steps; after
// every step each customer's `prepay` and `pointqty` equal the sums of the
// stored documents' movements. Stamped receipts, balances below 0, blank
// or unknown customers, negative rates and receipts changed elsewhere are
// refused with the entry kept. The rules of the receipt: totals, base,
// points, clearing date, numbering in every mode on both calendars.
#include "addons/prepayments/prepayment.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "support/stations.h"
#include "trade/settlement.h"
#include "trade/tradedoc.h"

#include <ostream>

// Drives the prepayment document the way a screen does (start or find a receipt, fill its header,
// save or delete) and compares the customer's stored balances afterwards. The fixture opens two
// stations on one built database, each with its own session, prepayment document and settlement,
// while a single set of globals serves both, so a setting changed between steps reaches both at
// once. The long tests are tables of steps whose expected balances build on one another, so the
// steps must run in the listed order. A refused save leaves its entry in the station's document,
// and tests drop it with undo before that document is used for something else. Calculation rules
// that need no database are checked in a plain test.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::addons {
namespace {

using store::Decimal;
using store::Status;
using namespace vn::trade;
using core::m31_datetype;

// The parse result is dereferenced unchecked, so the text must be a valid decimal literal.
Decimal d(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }
// Wraps the exact Decimal in a variant, so amounts reach a cursor without passing through a binary
// double.
QVariant v(const char* t) { return QVariant::fromValue(d(t)); }

class PrepaymentTest : public test::BuiltWith<schema::buildAll> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be tested here before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        // Fixed because expected values are built from it: the default receipt date and numbers
        // such as 2024031501 and P24030001.
        g._xtoday = QDate(2024, 3, 15);
        // Zero amount decimals matches the round(..., 0) in the balance query; with another value
        // the documents and the query would round differently.
        g.setmark("", m252_amountdec, "0");
        g.setmark("", m250_qtydec, "0");
        g.setmark("5", core::m5_149_preoutmode, "0");
        g.setmark("5", core::m5_150_preoutletter, "P");
        g.setmark("5", m5_159_points, "1");
        // With this value and the next, a base of 1250 earns 13 points and 500 earns 5; the
        // expected balances rely on both.
        g.setmark("5", 161, "100     ");
        g.setmark("5", 169, "1       ");
        // Only C2 starts with the point stop set. C3 stays without documents and serves as the
        // target of a refused move.
        for (auto [c, stop] : {std::pair{"C1", 0}, {"C2", 1}, {"C3", 0}})
            add("st.ctm", {{"ctmno", QString::fromLatin1(c)}, {"ctmname", QString(QStringLiteral("客戶") + QLatin1String(c))}, {"stoppoint", stop}});
        add("st.currency", {{"curtype", "USD"}, {"exrate", 30}});
        for (int i = 0; i < 2; ++i) {
            test::openStation(stations[i], i, store(), temp());
            // Document and settlement are built on the station's session, so the station has to be
            // opened first.
            stations[i].doc = std::make_unique<PrepaymentDocument>(g, *stations[i].session);
            ASSERT_TRUE(stations[i].doc->open());
            stations[i].receipt = std::make_unique<Settlement>(*stations[i].session, g, receiptKind());
            ASSERT_TRUE(stations[i].receipt->open());
        }
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the settlement and the document work on the
        // session, so they go before it. After a skipped SetUp the pointers are null and reset
        // does nothing.
        for (auto& s : stations) {
            s.receipt.reset();
            s.doc.reset();
            s.session.reset();
        }
        // Station 1's own store goes after the session that used it and before the base class
        // tears the database down.
        stations[1].own.reset();
        BuiltDatabaseTest::TearDown();
    }

    struct Station : test::StationStore {
        std::unique_ptr<PrepaymentDocument> doc;
        std::unique_ptr<Settlement> receipt;
    };
    PrepaymentDocument& at(int i) { return *stations[i].doc; }

    // The defaults let a test name only the fields it cares about. An edit writes all seven, so
    // whatever is left out goes back to its default: editing the USD receipt without a rate would
    // store it at 1.
    struct Entry {
        const char* ctm = "C1";
        const char* cash = "0";
        const char* cheque = "0";
        const char* card = "0";
        const char* transfer = "0";
        const char* gift = "0";
        const char* rate = "1";
    };
    // Writes the whole entry in one call and then runs the step that follows leaving the amounts,
    // which has to come second to see the new values. A failure of either is returned to the
    // caller.
    Status fill(PrepaymentDocument& p, const Entry& e)
    {
        if (Status s = p.header().setValues({{"ctmno", QLatin1String(e.ctm)},
                                             {"cashpay", v(e.cash)},
                                             {"chkpay", v(e.cheque)},
                                             {"crdpay", v(e.card)},
                                             {"ttpay", v(e.transfer)},
                                             {"subpay", v(e.gift)},
                                             {"exrate", v(e.rate)}});
            !s)
            return s;
        auto left = p.amountsLeft();
        return left ? Status::ok() : left.status();
    }
    // Stops at the first failure and returns its status, leaving the draft in the station's
    // document. On success the result is the stored number, which callers trim before comparing.
    store::Result<QString> addNew(int station, const Entry& e)
    {
        PrepaymentDocument& p = at(station);
        if (Status s = p.startNew(); !s)
            return s;
        if (Status s = fill(p, e); !s)
            return s;
        return p.save();
    }
    // Finds the stored receipt, overwrites its entry fields and saves. When the save is refused
    // the changed row stays on the station, so a caller that goes on to other work there calls
    // undo.
    store::Result<QString> edit(int station, const QString& number, const Entry& e)
    {
        PrepaymentDocument& p = at(station);
        if (Status s = p.set().goTo(number); !s)
            return s;
        if (Status s = fill(p, e); !s)
            return s;
        return p.save();
    }
    Status remove(int station, const QString& number)
    {
        PrepaymentDocument& p = at(station);
        if (Status s = p.set().goTo(number); !s)
            return s;
        return p.remove();
    }
    // A receipt as the settlement screen enters it: prepayment used on the
    // sales document S1 and the points it records.
    struct ReceiptEntry {
        const char* ctm = "C1";
        const char* prepay = "0";
        const char* addpoint = "0";
        const char* usepoint = "0";
    };
    // Enters a receipt paid wholly from prepayment: the header's prepay, its total and the line's
    // tpay all get the same amount. With fresh set a new document is started under the given
    // number; otherwise the stored one is found and changed.
    store::Result<QString> receipt(int station, const QString& number, bool fresh, const ReceiptEntry& e)
    {
        store::DocumentSet& doc = stations[station].receipt->document();
        if (Status s = fresh ? doc.appendNew() : doc.goTo(number); !s)
            return s;
        store::Cursor& h = *doc.header();
        if (Status s = h.setValues({{"cashino", number}, {"datadate", g._xtoday}, {"ctmno", QLatin1String(e.ctm)}, {"prepay", v(e.prepay)},
                                    {"totpay", v(e.prepay)}, {"exrate", v("1")}, {"addpoint", v(e.addpoint)}, {"usepoint", v(e.usepoint)}});
            !s)
            return s;
        store::Cursor& docs = *doc.lines(0);
        // A new receipt has no line yet, while an edited one already has its S1 line. Appending on
        // an edit would settle S1 twice.
        if (docs.reccount() == 0) {
            if (Status s = docs.appendBlank(); !s)
                return s;
        } else if (Status s = docs.go(1); !s)
            return s;
        if (Status s = docs.setValues({{"tradeno", "S1"}, {"tpay", v(e.prepay)}}); !s)
            return s;
        return stations[station].receipt->save();
    }
    // Every customer's balances against the sums of his stored documents.
    void expectBalancesAreTheirMovements()
    {
        // Selects the customers whose balance differs from their documents, so a failure prints
        // their numbers. A rate of 0 counts as 1, and each document is rounded before summing:
        // 1250 plus 10 at 30 gives 1550. The coalesce calls matter because a sum over no rows is
        // null, which would make the comparison null and quietly pass a customer without
        // documents. The outer rounding to 4 places absorbs floating point remainders.
        EXPECT_EQ(firstColumn("SELECT c.ctmno FROM st.ctm c WHERE "
                              "round(c.prepay - coalesce((SELECT sum(round(p.preamt * CASE WHEN p.exrate = 0 THEN 1 ELSE p.exrate END, 0)) "
                              "FROM st.preout p WHERE p.ctmno = c.ctmno), 0) + coalesce((SELECT sum(round(h.prepay * CASE WHEN h.exrate = 0 "
                              "THEN 1 ELSE h.exrate END, 0)) FROM st.cashin h WHERE h.ctmno = c.ctmno), 0), 4) <> 0 "
                              "OR round(c.pointqty - coalesce((SELECT sum(p.addpoint) FROM st.preout p WHERE p.ctmno = c.ctmno), 0) "
                              "- coalesce((SELECT sum(h.addpoint - h.usepoint) FROM st.cashin h WHERE h.ctmno = c.ctmno), 0), 4) <> 0"),
                  QStringList());
    }
    // Gives the balance and points as one text such as 1250|13. An unknown customer gives an empty
    // string, which matches no expected value.
    QString ctm(const char* c)
    {
        auto q = store().exec("SELECT prepay, pointqty FROM st.ctm WHERE ctmno = :c", {{"c", QLatin1String(c)}});
        return q && q->next() ? trade::decimalOf(q->value(0)).toString(0) + u'|' + trade::decimalOf(q->value(1)).toString(0) : QString();
    }

    // Declared before the stations, so it is destroyed after the documents that use it.
    core::Globals g;
    Station stations[2];
};

TEST(PrepaymentRules, TotalsBaseAndPoints)
{
    core::Globals g;
    g.padMarks();
    g.setmark("", m250_qtydec, "0");
    g.setmark("5", 161, "100     ");
    g.setmark("5", 169, "1       ");
    const PrepaymentAmounts a{.cash = d("1000"), .cheque = d("200"), .card = d("100"), .transfer = d("50"), .gift = d("300")};
    EXPECT_EQ(a.total(), d("1650"));
    struct Case { const char* points; int excluded; const char* base; const char* earned; };
    // Each exclusion drops one means of payment from the base of 1650: 197 the cheque of 200, 198
    // the card's 100, 200 the gift of 300. Halves round up, so 1450 at one point per 100 is 14.5
    // and earns 15. With points off the base is still computed but earns 0.
    for (auto c : std::initializer_list<Case>{{"1", 0, "1650", "17"},
                                              {"1", 197, "1450", "15"},
                                              {"1", 198, "1550", "16"},
                                              {"1", 200, "1350", "14"},
                                              {"0", 0, "1650", "0"}}) {
        // A fresh copy for each case, so an exclusion set for one does not carry over to the next.
        core::Globals h = g;
        h.setmark("5", m5_159_points, QString::fromLatin1(c.points));
        if (c.excluded)
            h.setmark("5", c.excluded, "1");
        const PrepaymentPoints p = prepaymentPoints(h, a);
        EXPECT_EQ(p.base, d(c.base)) << c.excluded;
        EXPECT_EQ(p.points, d(c.earned)) << c.excluded;
    }
    // A rate of 0 counts as 1, and the half rounds up: 100.5 becomes 101.
    EXPECT_EQ(prepaymentValue(d("100.5"), d("0"), 0), d("101"));
    // The exact product is 1016.565, a half at the third place, which rounds up to 1016.57.
    EXPECT_EQ(prepaymentValue(d("33.33"), d("30.5"), 2), d("1016.57"));
    // 2024 is a leap year, so three days after 27 February is 1 March.
    EXPECT_EQ(clearingDate(QDate(2024, 2, 27), 3), QDate(2024, 3, 1));
    EXPECT_FALSE(clearingDate(QDate(), 3).isValid());
}

TEST_P(PrepaymentTest, BalancesEqualTheirMovementsThroughEverySaveEditAndDelete)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* c1;
        const char* c2;
    };
    // Filled by earlier steps and read by later ones. The lambdas capture them by reference, since
    // they are still empty when the table is built.
    QString k1, k2, k3;
    // Reports a failed save with its message and yields an empty number, so the step can finish
    // and the balance checks still run.
    auto ok = [](const store::Result<QString>& r) {
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? *r : QString();
    };
    // Points come from the receipt's own currency amounts, not their converted value: 10 USD at 30
    // adds 300 to the balance, but a base of 10 rounds to 0 points, so C1 stays at 13.
    const std::vector<Step> steps{
        {"a receipt of 1250 cash: 13 points", [&] { k1 = ok(addNew(0, {.cash = "1250"})); }, "1250|13", "0|0"},
        {"a second at the other station, in USD at 30",
         [&] { k2 = ok(addNew(1, {.cash = "10", .rate = "30"})); }, "1550|13", "0|0"},
        {"the points add-on off: a new receipt earns nothing",
         [&] {
             g.setmark("5", m5_159_points, "0");
             k3 = ok(addNew(0, {.cash = "500"}));
         },
         "2050|13", "0|0"},
        {"the first edited with the add-on off: its recomputed points are 0",
         [&] { ok(edit(0, k1, {.cash = "1000", .gift = "200"})); }, "2000|0", "0|0"},
        {"the add-on on again, the third moved to a stopped customer",
         [&] {
             // The move takes 500 from C1 (2000 to 1500) and gives it to C2. The points are
             // computed anew now that the add-on is on, so C2 gets 5 although his point stop is
             // set.
             g.setmark("5", m5_159_points, "1");
             ok(edit(1, k3, {.ctm = "C2", .cash = "500"}));
         },
         "1500|0", "500|5"},
        {"C2's stop removed: his receipt still moves what it records",
         [&] {
             // Written straight to the table, so no document moves a balance here. A failing
             // ASSERT leaves only this lambda, which is why the loop checks for fatal failures
             // itself.
             ASSERT_TRUE(store().run("UPDATE st.ctm SET stoppoint = 0 WHERE ctmno = 'C2'"));
             ok(edit(0, k3, {.ctm = "C2", .cash = "600"}));
         },
         "1500|0", "600|6"},
        {"the rate of the second changed to 0, counting as 1", [&] { ok(edit(0, k2, {.cash = "10", .rate = "0"})); }, "1210|0", "600|6"},
        {"a forced failure: a negative rate stores nothing",
         [&] { EXPECT_FALSE(edit(1, k2, {.cash = "10", .rate = "-1"})); }, "1210|0", "600|6"},
        {"a forced failure: a customer not on file", [&] { EXPECT_FALSE(edit(1, k2, {.ctm = "C9", .cash = "10"})); }, "1210|0", "600|6"},
        {"the third deleted at the other station", [&] {
             // The failed edits above are still held there: dropped first.
             at(1).set().undo();
             // By now the third receipt holds 600 and 6 points for C2, and deleting it returns him
             // to 0|0.
             const Status s = remove(1, k3);
             EXPECT_TRUE(s) << s.message().toStdString();
         }, "1210|0", "0|0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Later steps depend on the numbers and balances of earlier ones, so going on after a
        // fatal failure would only give misleading results.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(ctm("C1"), s.c1);
        EXPECT_EQ(ctm("C2"), s.c2);
        // The fixed texts catch an amount stored wrongly in both document and balance, which this
        // check alone would accept. This one also covers C3 and any balance that drifts from its
        // documents.
        expectBalancesAreTheirMovements();
    }
}

// Prepayments and the receipts that use them, at two stations, with the
// point stop and the points setting changed between steps: after every
// step each balance is the sum of its documents' movements.
TEST_P(PrepaymentTest, PrepaymentsAndReceiptsUsingThemKeepBalancesEqualToMovements)
{
    g.setmark("", core::m243_cashinmode, "1");
    // S1 owes far more than the receipts below ever apply, so the amount still unpaid is not what
    // limits them; the prepayment balance is.
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"amount", 5000}, {"tamount", 5000}, {"unpay", 5000}, {"clsmark", "N"}});
    QString p1, p2;
    auto ok = [](const store::Result<QString>& r) {
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? *r : QString();
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* c1;
    };
    // Trace for C1: 1000|10; the receipt uses 400 and nets 2 - 3 points, giving 600|9; lowering
    // the prepayment to 500 gives 600 - 1000 + 500 = 100 and 9 - 10 + 5 = 4.
    const std::vector<Step> steps{
        {"a prepayment of 1000: 10 points", [&] { p1 = ok(addNew(0, {.cash = "1000"})); }, "1000|10"},
        {"a receipt at the other station using 400 and 3 points, earning 2",
         [&] { ok(receipt(1, "R1", true, {.prepay = "400", .addpoint = "2", .usepoint = "3"})); }, "600|9"},
        {"the prepayment lowered to 500 with C1 stopped: its stored 10 points taken back, 5 earned",
         [&] {
             ASSERT_TRUE(store().run("UPDATE st.ctm SET stoppoint = 1 WHERE ctmno = 'C1'"));
             ok(edit(0, p1, {.cash = "500"}));
         },
         "100|4"},
        {"lowered to 300 it would leave -100: refused, the entry kept",
         [&] {
             auto r = edit(0, p1, {.cash = "300"});
             EXPECT_FALSE(r);
             // The row state has to be read before the undo below, which discards the refused
             // entry.
             EXPECT_TRUE(at(0).header().state() == store::RowState::Changed);
             at(0).set().undo();
         },
         "100|4"},
        {"the receipt edited to use 600, above what it may use (100 + its own 400): refused",
         [&] {
             // What the receipt already uses counts as available to it, so the limit is 100 + 400
             // = 500 and 600 is too much.
             EXPECT_FALSE(receipt(0, "R1", false, {.prepay = "600", .addpoint = "2", .usepoint = "3"}));
             stations[0].receipt->document().undo();
         },
         "100|4"},
        {"C1's stop lifted and points off: the receipt uses 500, its points as recorded",
         [&] {
             ASSERT_TRUE(store().run("UPDATE st.ctm SET stoppoint = 0 WHERE ctmno = 'C1'"));
             g.setmark("5", m5_159_points, "0");
             // The balance goes to 100 + 400 - 500 = 0. Points typed on a receipt count even with
             // the add-on off: the old net of -1 is taken back and the new net of 1 added, so 4
             // becomes 6.
             ok(receipt(0, "R1", false, {.prepay = "500", .addpoint = "4", .usepoint = "3"}));
         },
         "0|6"},
        {"points on, a second prepayment of 200 at the other station", [&] {
             g.setmark("5", m5_159_points, "1");
             p2 = ok(addNew(1, {.cash = "200"}));
         }, "200|8"},
        {"two receipts using 150 each: the second refused", [&] {
             // Of the 200 available the first receipt takes 150, leaving 50, so the other
             // station's 150 has to be refused against the stored balance.
             ok(receipt(0, "R2", true, {.prepay = "150"}));
             EXPECT_FALSE(receipt(1, "R3", true, {.prepay = "150"}));
             // The refused R3 is dropped because the next step uses this same document to find R1.
             stations[1].receipt->document().undo();
         }, "50|8"},
        {"the first receipt deleted: its 500 and points given back", [&] {
             ASSERT_TRUE(stations[1].receipt->document().goTo("R1"));
             const Status s = stations[1].receipt->remove();
             // Deleting R1 returns 500 to the balance and takes back its net point: 50|8 becomes
             // 550|7.
             EXPECT_TRUE(s) << s.message().toStdString();
         }, "550|7"},
        {"the second prepayment deleted", [&] { EXPECT_TRUE(remove(0, p2)); }, "350|5"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(ctm("C1"), s.c1);
        expectBalancesAreTheirMovements();
    }
}

TEST_P(PrepaymentTest, RefusalsKeepTheEntryAndTheBalances)
{
    auto k1 = addNew(0, {.cash = "1000"});
    ASSERT_TRUE(k1) << k1.message().toStdString();
    EXPECT_EQ(ctm("C1"), "1000|10");
    // The money used by a receipt: the prepayment cannot go below it.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET prepay = prepay - 800 WHERE ctmno = 'C1'"));
    // 200 - 1000 + 100 would leave -700.
    auto lowered = edit(0, *k1, {.cash = "100"});
    ASSERT_FALSE(lowered);
    EXPECT_TRUE(lowered.message().contains("C1")) << lowered.message().toStdString();
    EXPECT_EQ(at(0).header().state(), store::RowState::Changed);
    EXPECT_EQ(at(0).header().value("cashpay").value<Decimal>(), d("100"));
    at(0).set().undo();
    // Deleting would take the full 1000 from a balance of 200.
    EXPECT_FALSE(remove(0, *k1));
    // A move is checked against the old customer too: C1 would have to give up 1000 while holding
    // only 200.
    auto moved = edit(0, *k1, {.ctm = "C3", .cash = "1000"});
    EXPECT_FALSE(moved);
    at(0).set().undo();
    EXPECT_EQ(ctm("C1"), "200|10");
    // Puts back what was taken by SQL, so the documents and the balance agree again for the check
    // at the end of the test.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET prepay = prepay + 800 WHERE ctmno = 'C1'"));
    // Points used: a take-back below 0 follows main setting 358.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET pointqty = 5 WHERE ctmno = 'C1'"));
    g.setmark("", m358_pointshort, "0");
    // The receipt recorded 10 points and only 5 are left, so the take-back would reach -5, which
    // the value 0 refuses.
    EXPECT_FALSE(remove(0, *k1));
    g.setmark("", m358_pointshort, "1");
    at(0).set().undo();
    ASSERT_TRUE(store().run("UPDATE st.ctm SET pointqty = 10 WHERE ctmno = 'C1'"));

    // Stamped by the prepayment transfer: no edit, no delete.
    ASSERT_TRUE(store().run("UPDATE st.preout SET gaaccno = 'V001' WHERE cashino = :n", {{"n", *k1}}));
    ASSERT_TRUE(at(0).set().goTo(*k1));
    const Status stamped = at(0).mayChange();
    EXPECT_FALSE(stamped);
    EXPECT_TRUE(stamped.message().contains("V001"));
    EXPECT_FALSE(edit(0, *k1, {.cash = "5"}));
    at(0).set().undo();
    EXPECT_FALSE(remove(0, *k1));
    ASSERT_TRUE(store().run("UPDATE st.preout SET gaaccno = '' WHERE cashino = :n", {{"n", *k1}}));
    EXPECT_EQ(ctm("C1"), "1000|10");

    // A blank customer.
    ASSERT_TRUE(at(0).startNew());
    // Filling in a blank customer succeeds; the refusal comes only at save, and the entry is still
    // a new one afterwards.
    ASSERT_TRUE(fill(at(0), {.ctm = "", .cash = "5"}));
    EXPECT_FALSE(at(0).save());
    EXPECT_TRUE(at(0).isNew());
    at(0).set().undo();

    // Changed at another station meanwhile: refused.
    ASSERT_TRUE(at(1).set().goTo(*k1));
    ASSERT_TRUE(edit(0, *k1, {.cash = "900"}));
    ASSERT_TRUE(fill(at(1), {.cash = "800"}));
    EXPECT_FALSE(at(1).save());
    // Station 0's 900 stands; nothing of station 1's 800 was applied.
    EXPECT_EQ(ctm("C1"), "900|9");
    expectBalancesAreTheirMovements();
}

TEST_P(PrepaymentTest, NumberingInEveryMode)
{
    struct Case { const char* mode; const char* roc; const char* first; const char* second; };
    // A roc value of 1 gives the Gregorian year and 0 the year less 1911, so 2024 becomes 113:
    // written 0113 in mode 2 and 13 in mode 3. Mode 0 counts on without a date, mode 2 uses the
    // full date with a two-digit serial, and mode 3 the letter, year and month with four digits.
    for (auto c : std::initializer_list<Case>{{"0", "1", "P00001", "P00002"},
                                              {"2", "1", "2024031501", "2024031502"},
                                              {"2", "0", "0113031501", "0113031502"},
                                              {"3", "1", "P24030001", "P24030002"},
                                              {"3", "0", "P13030001", "P13030002"}}) {
        SCOPED_TRACE(c.mode + std::string(" ") + c.roc);
        // Clears the receipts and both places that hold the last number, so each case starts at 1.
        // The customers' balances are left as they are, and this test does not compare them.
        ASSERT_TRUE(store().run("DELETE FROM st.preout"));
        ASSERT_TRUE(store().run("DELETE FROM st.preoutseqno"));
        ASSERT_TRUE(store().run("UPDATE st.stseqno SET preoutseqno = ''"));
        g.setmark("5", core::m5_149_preoutmode, QLatin1String(c.mode));
        g.setmark("", m31_datetype, QLatin1String(c.roc));
        ASSERT_TRUE(at(0).startNew());
        // The number is already shown when the entry starts, and the save below has to keep it.
        EXPECT_EQ(at(0).header().value("cashino").toString().trimmed(), c.first);
        ASSERT_TRUE(fill(at(0), {.cash = "1"}));
        auto first = at(0).save();
        ASSERT_TRUE(first) << first.message().toStdString();
        EXPECT_EQ(first->trimmed(), c.first);
        // Saved at the other station, which shows that the sequence is shared through the database
        // and not held per station.
        auto second = addNew(1, {.cash = "1"});
        ASSERT_TRUE(second) << second.message().toStdString();
        EXPECT_EQ(second->trimmed(), c.second);
    }
    // A dated number needs its date.
    g.setmark("5", core::m5_149_preoutmode, "2");
    ASSERT_TRUE(at(0).startNew());
    // The date is cleared after startNew, which fills in today's.
    ASSERT_TRUE(at(0).header().setValue("datadate", QDate()));
    EXPECT_EQ(at(0).dateLeft().message(), "X　收款日期未輸入");
    EXPECT_FALSE(at(0).save());
    at(0).set().undo();
    // Typed numbers: blank refused, a number on file refused.
    g.setmark("5", core::m5_149_preoutmode, "1");
    ASSERT_TRUE(at(0).startNew());
    ASSERT_TRUE(fill(at(0), {.cash = "1"}));
    EXPECT_EQ(at(0).save().message(), "S 收款單號不可為空白。");
    // This number is on file from the last case of the loop, since receipts are cleared at the
    // start of a case and not at its end.
    ASSERT_TRUE(at(0).header().setValue("cashino", "P13030001"));
    EXPECT_FALSE(at(0).save());
    // The same draft is saved once its number is free, so the two refusals before it lost nothing.
    ASSERT_TRUE(at(0).header().setValue("cashino", "T1"));
    EXPECT_TRUE(at(0).save());
    // A serial number already stored under a hand-typed number is skipped.
    g.setmark("5", core::m5_149_preoutmode, "0");
    // The next number would be P00006, which the row inserted below already holds, so the save has
    // to move on to P00007.
    ASSERT_TRUE(store().run("UPDATE st.stseqno SET preoutseqno = 'P00005'"));
    ASSERT_TRUE(store().run("INSERT INTO st.preout (cashino, ctmno) VALUES ('P00006', 'C1')"));
    auto skipped = addNew(0, {.cash = "1"});
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->trimmed(), "P00007");
}

TEST_P(PrepaymentTest, CurrencyAndChequeFields)
{
    ASSERT_TRUE(at(0).startNew("C1"));
    EXPECT_EQ(at(0).header().value("datadate").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(at(0).header().value("exrate").value<Decimal>(), d("1"));
    // The rate of 30 comes from the currency row added in SetUp and replaces the default of 1.
    ASSERT_TRUE(at(0).currencyChosen("USD"));
    EXPECT_EQ(at(0).header().value("exrate").value<Decimal>(), d("30"));
    // Clearing date is the cheque date plus the days: 20 March and 3 days give 23 March.
    ASSERT_TRUE(at(0).header().setValues({{"cashdate", QDate(2024, 3, 20)}, {"cashday", v("3")}}));
    ASSERT_TRUE(at(0).chequeChanged());
    EXPECT_EQ(at(0).header().value("pcashdate").toDate(), QDate(2024, 3, 23));
    // The clearing date is already filled in at this point, so this shows it is computed again and
    // not kept from the first time.
    ASSERT_TRUE(at(0).header().setValue("cashdate", QDate(2024, 4, 1)));
    ASSERT_TRUE(at(0).chequeChanged());
    EXPECT_EQ(at(0).header().value("pcashdate").toDate(), QDate(2024, 4, 4));
    auto info = prepaymentCustomer(store(), "C1");
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->onFile);
    EXPECT_EQ(info->name, "客戶C1");
}

// Runs each TEST_P above once per engine. PrepaymentRules is a plain TEST and is not affected.
VN_INSTANTIATE_ENGINES(PrepaymentTest);

} // namespace
} // namespace vn::addons
