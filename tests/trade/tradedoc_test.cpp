// The trade-document engine on the real `st`: sales documents entered line
// by line, saved, edited, deleted; what they move (stock in total and per
// warehouse, the last sale date, used credit); the guards that refuse a
// posted, course-made or settled document, a number already stored and a
// sale beyond stock; a failed save that keeps the entry; quotations on the
// same engine; the open balance. Every test ends with the invariant that
// balances equal what the stored documents move.

#include "trade/tradedoc.h"

#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "support/messages.h"

#include <QSqlRecord>
#include <ostream>

// Drives TradeDocument on a real built database and checks its effect with plain SQL that bypasses
// the engine. Each test starts from the figures SetUp stores, opens one or more engines on their
// own data sessions, types lines through the cursor and the engine's leave handlers, saves, and
// reads the tables back. The engines share the fixture's settings object, so a mark changed in
// mid-test applies to engines already open. The balance check recomputes stock and credit from the
// stored documents and has the opening figures written into it, so seed data and check must change
// together.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace vn::store {
// gtest looks for PrintTo in the namespace of the argument's type, so this overload stands in
// vn::store and not beside the tests. With it a failed comparison prints the decimal's digits.
inline void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
}

namespace vn::trade {
namespace {

using store::Cursor;
using store::Status;

// Goes from text straight to Decimal, so a figure such as 1.08 reaches the cursor exactly and
// never passes through a double.
QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

// Each TEST_P gets a new fixture object, so marks and scripted answers set by one test do not
// reach the next.
class TradeDocTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        // A skip or fatal failure raised in the base SetUp returns from that function alone.
        // Without the test below, the seeding would go on against a store that may not be there.
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Registered per store: a test that opens a second store with openAnother() has to add the
        // definition to that store's catalog as well.
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        // New documents take their date from here, so the expected dates and closing months do not
        // depend on the day the tests run.
        m_g._xtoday = QDate(2026, 12, 1);
        // With mode "1" the tests type their own numbers, such as S1. The failed-save test sets
        // "0" to have numbers given out instead.
        m_g.setmark("", core::m241_outpmode, "1");
        m_g.setmark("", core::m247_quotmode, "1");
        m_g.setmark("", core::m31_datetype, "1");
        m_g.setmark("", m245_quotprice, "0");
        m_g.setmark("", m250_qtydec, "0");
        m_g.setmark("", m251_pricedec, "2");
        // Amounts carry no decimals, which the expected totals rely on: 3 × 94.5 = 283.5 counts as
        // 284, and 5 % of 515 = 25.75 becomes a tax of 26.
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m271_saleprice, "0");
        m_g.setmark("", m274_levelprice, "0");
        m_g.setmark("", m279_taxtype, "0");
        m_g.setmark("", m328_costbase, "0");
        m_g.setmark("", m248_barcodefirst, "1");
        m_g.setmark("2", m2_121_typedtax, "0");
        // Off here so that sales may take a warehouse below 0, as the edit that leaves V at -5
        // needs. The stock check test switches it on.
        m_g.setmark("2", m2_358_stockcheck, "0");
        // The opening 10 is repeated as a constant in expectBalancesMatchStoredDocuments. The last
        // sale date lies before the dates the tests sell on, so a sale can be seen to move it
        // forward.
        add("st.goods", {{"goodno", "A"}, {"listprice", 100}, {"listprice3", 80}, {"scost", 60}, {"quantity", 10}, {"lastout", QDate(2026, 11, 1)},
                         {"gbarcode", "4711"}, {"unit", "PCS"}});
        add("st.goods", {{"goodno", "B"}, {"listprice", 50}, {"scost", 20}, {"quantity", 10}, {"gbarcode", "B99"}});
        // nonqty 1 makes this a service: it is priced and totalled like goods, but its sale moves
        // no stock and creates no warehouse row.
        add("st.goods", {{"goodno", "SV"}, {"listprice", 300}, {"nonqty", 1}});
        // Only warehouse W gets rows. V has none, so a first sale from V must create one, and the
        // stock check must cope with its absence.
        add("st.dgoods", {{"stno", "W"}, {"goodno", "A"}, {"quantity", 10}});
        add("st.dgoods", {{"stno", "W"}, {"goodno", "B"}, {"quantity", 10}});
        // outside 3 picks listprice3 when prices go by level, which is 80 for goods A. The pay and
        // closing days feed the payment text and the closing month.
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"outside", 3}, {"paytype", 2}, {"payday", 30}, {"debtday", 25},
                       {"addresss", "台北市一路1號"}, {"addresss2", "台中市二路2號"}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "李四"}});
    }

    // One station's form: its data session and the engine on it.
    struct Engine {
        // Declared before doc because members are destroyed in reverse order: the engine refers to
        // the session and has to go first. Both are held by pointer, so moving an Engine leaves
        // that reference valid.
        std::unique_ptr<store::DataSession> session;
        std::unique_ptr<TradeDocument> doc;
        TradeDocument* operator->() const { return doc.get(); }
        TradeDocument& operator*() const { return *doc; }
    };
    // Opens one form's engine on this test's store, or on `on` to play a station with a store of
    // its own. The form must be a name tradeVariant knows, since its answer is dereferenced at
    // once.
    Engine engine(const char* form = "output", store::Store* on = nullptr)
    {
        Engine e;
        e.session = std::make_unique<store::DataSession>(on ? *on : store());
        e.doc = std::make_unique<TradeDocument>(m_g, *e.session, *tradeVariant(QString::fromLatin1(form)));
        const Status opened = e.doc->open();
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After
        // a failed open the test goes on and reports further failures.
        EXPECT_TRUE(opened) << opened.message().toStdString();
        return e;
    }

    // A null lineNo or price means that cell is not typed, so the line keeps the number and price
    // the engine gives it.
    struct Line {
        const char* goods;
        const char* qty;
        const char* lineNo = nullptr;
        const char* price = nullptr;
    };
    // Lines typed cell by cell, as the grid would: goods left, quantity entered and left.
    void typeLines(TradeDocument& doc, std::initializer_list<Line> lines)
    {
        Cursor& l = doc.lines();
        for (const Line& line : lines) {
            // A failed ASSERT leaves just this helper. The calling test carries on, so its later
            // checks may fail as a consequence of the first failure reported here.
            ASSERT_TRUE(l.appendBlank());
            // The row number is kept because the leave handlers are told their row and may move
            // the cursor. The go(row) further down returns to it before the quantity is written.
            const int row = l.recno();
            ASSERT_TRUE(l.setValue("goodno", line.goods));
            // Set before goodsLeft runs, since a price other than 0 found there counts as typed
            // and is kept: A at 105 stays 105 and does not become its list price of 100.
            if (line.price) {
                ASSERT_TRUE(l.setValue("saleprice", dec(line.price)));
            }
            if (line.lineNo) {
                ASSERT_TRUE(l.setValue("line_no", dec(line.lineNo)));
            }
            ASSERT_TRUE(doc.goodsLeft(row, false));
            ASSERT_TRUE(doc.quantityEntered(row));
            ASSERT_TRUE(l.go(row));
            ASSERT_TRUE(l.setValue("tradeqty", dec(line.qty)));
            // The warning text this returns is dropped here; tests that care call it themselves.
            // Once the lines are typed the header amount is up to date, for example 3 × 105 + 1 ×
            // 200 = 515.
            doc.quantityLeft(row, true);
        }
    }
    // Stores a whole sale and answers its number, or an empty string when the save fails. The
    // customer is settled before any line is typed because line prices can depend on the
    // customer's price level. The date is the default from startNew.
    QString newSale(TradeDocument& doc, const char* number, const char* customer, const char* warehouse, std::initializer_list<Line> lines)
    {
        EXPECT_TRUE(doc.startNew());
        EXPECT_TRUE(doc.header().setValues({{"tradeno", number}, {"ctmno", customer}, {"stno", warehouse}}));
        EXPECT_TRUE(doc.customerLeft(false));
        typeLines(doc, lines);
        auto saved = doc.save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        return saved ? *saved : QString();
    }

    // Reads one value as text. A missing row or a null gives "none", which differs from a stored
    // 0. Anything that parses as a number is printed at `decimals` places, so both engines give
    // the same text; dates and codes come back trimmed. At the default of 0 places a fraction is
    // rounded out of sight, so pass more where it matters, as for the rate 44.0000.
    QString text(const QString& sql, const QVariantMap& params = {}, int decimals = 0)
    {
        auto v = store().scalar(sql, params);
        EXPECT_TRUE(v) << v.message().toStdString();
        if (!v || !v->isValid() || v->isNull())
            return QStringLiteral("none");
        const auto d = Decimal::parse(v->toString());
        return d ? d->toString(decimals) : v->toString().trimmed();
    }
    QString goodsQty(const char* g) { return text("SELECT quantity FROM st.goods WHERE goodno = :g", {{"g", g}}); }
    // Answers "none" when the warehouse has no row for the goods, which the balance check counts
    // as 0.
    QString stockQty(const char* w, const char* g) { return text("SELECT quantity FROM st.dgoods WHERE stno = :w AND goodno = :g", {{"w", w}, {"g", g}}); }
    QString credit(const char* c) { return text("SELECT usecredit FROM st.ctm WHERE ctmno = :c", {{"c", c}}); }
    // One text per stored line in line number order, as number:goods:quantity@price:customer:date.
    // Quantities show no decimals and prices two, so a stored 12.3457 reads 12.35. The date is cut
    // to ten characters to drop a time part.
    QStringList storedLines(const char* number)
    {
        QStringList out;
        auto q = store().exec("SELECT line_no, goodno, tradeqty, saleprice, ctmno, tradedate FROM st.opitem WHERE tradeno = :n ORDER BY line_no", {{"n", number}});
        EXPECT_TRUE(q);
        while (q && q->next())
            out << QStringLiteral("%1:%2:%3@%4:%5:%6")
                       .arg(Decimal::parse(q->value(0).toString())->toString(0), q->value(1).toString().trimmed(),
                            Decimal::parse(q->value(2).toString())->toString(0), Decimal::parse(q->value(3).toString())->toString(2),
                            q->value(4).toString().trimmed(), q->value(5).toString().left(10));
        return out;
    }

    // Stock over all warehouses and per warehouse, and used credit, equal
    // what the stored sales move from the opening figures.
    void expectBalancesMatchStoredDocuments()
    {
        // Sums the quantities of lines whose header exists; coalesce turns the empty sum of unsold
        // goods into 0. The %1 takes an optional warehouse condition, left empty for the total
        // over all warehouses.
        const char* moved = "(SELECT coalesce(sum(l.tradeqty), 0) FROM st.opitem l JOIN st.outp h ON h.tradeno = l.tradeno WHERE l.goodno = :g %1)";
        for (const char* g : {"A", "B"}) {
            EXPECT_EQ(goodsQty(g), text(QStringLiteral("SELECT 10 - %1").arg(QString::fromLatin1(moved).arg(QString())), {{"g", g}})) << g;
            for (const char* w : {"W", "V"}) {
                // Must match the st.dgoods rows from SetUp: 10 of A and of B in W, nothing in V.
                const QString opening = QString::fromLatin1(w) == u"W" ? QStringLiteral("10") : QStringLiteral("0");
                const QString stored = stockQty(w, g);
                const QString expected = text(QStringLiteral("SELECT %1 - %2").arg(opening, QString::fromLatin1(moved).arg(QStringLiteral("AND h.stno = :w"))),
                                              {{"g", g}, {"w", w}});
                // A warehouse never sold from has no row, which is as good as 0 here. A sale of 5
                // from V must show as -5.
                EXPECT_EQ(stored == u"none" ? QStringLiteral("0") : stored, expected) << g << " in " << w;
            }
        }
        // Services are tested by their absence: however many were sold, the goods total stays 0
        // and no warehouse row may appear.
        EXPECT_EQ(goodsQty("SV"), "0");
        EXPECT_EQ(text("SELECT count(*) FROM st.dgoods WHERE goodno = 'SV'"), "0");
        // Used credit is the documents' full totals in home currency, with a rate of 0 read as 1.
        // Receipts do not enter into it: a sale of 210 with 150 settled still uses 210.
        for (const char* c : {"C1", "C2"})
            EXPECT_EQ(credit(c), text("SELECT coalesce(sum(round(tamount * CASE WHEN exrate = 0 THEN 1 ELSE exrate END, 3)), 0) FROM st.outp WHERE ctmno = :c",
                                      {{"c", c}}))
                << c;
        // The sums above join lines to headers and so cannot see a line without one. This catches
        // lines left behind by a delete or a half-done save.
        EXPECT_EQ(text("SELECT count(*) FROM st.opitem l WHERE NOT EXISTS (SELECT 1 FROM st.outp h WHERE h.tradeno = l.tradeno)"), "0");
    }

    core::Globals m_g;
    // Holds the answers to the questions the engine asks, 6 for yes and 7 for no. An answer has to
    // be queued before the call that asks.
    test::MessageScript m_messages;
};

TEST_P(TradeDocTest, NewDocumentDefaultsAndCustomerStages)
{
    m_g.setmark("", m335_currency, "USD");
    // Stored padded to the field's ten characters, so the check below trims the department before
    // comparing.
    m_g.setmark("", m343_dept, "D01       ");
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    Cursor& h = doc->header();
    EXPECT_EQ(h.value("tradedate").toDate(), QDate(2026, 12, 1));
    EXPECT_EQ(wholeOf(h.value("taxmark")), 1);
    EXPECT_EQ(h.value("curtype").toString().trimmed(), "USD");
    EXPECT_EQ(decimalOf(h.value("exrate")), Decimal(1));
    EXPECT_EQ(h.value("deptno").toString().trimmed(), "D01");

    // Stage one: not on file with quick add off; stage two fills the customer's terms.
    m_g.setmark("", m338_quickctm, "0");
    ASSERT_TRUE(h.setValue("ctmno", "NOBODY"));
    const Status refused = doc->customerLeft(false);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), "S 資料不存在,請重新輸入");
    // Quick add on: "no" refuses, "yes" takes the code the add answers.
    m_g.setmark("", m338_quickctm, "1");
    m_messages.answer(7);
    // The callback takes the place of the quick-add form and answers the code it created. It is
    // the same in both calls, so the outcome turns on the scripted answer alone.
    EXPECT_FALSE(doc->customerLeft(false, [](const QString&) { return QStringLiteral("C2"); }));
    m_messages.answer(6);
    ASSERT_TRUE(doc->customerLeft(false, [](const QString&) { return QStringLiteral("C2"); }));
    EXPECT_EQ(h.value("ctmno").toString().trimmed(), "C2");
    ASSERT_TRUE(h.setValue("ctmno", "C1"));
    ASSERT_TRUE(doc->customerLeft(false));
    // Built from the customer's paytype 2 and payday 30. Reading it here shows that leaving the
    // customer field fills the terms as well as checking the code.
    EXPECT_EQ(h.value("payment").toString(), "月結 30 天內期票");
    EXPECT_EQ(h.value("addresss").toString().trimmed(), "台北市一路1號");
    // Two digits of the year and two of the month: 1 December 2026 lies before closing day 25 and
    // so belongs to December.
    EXPECT_EQ(h.value("monthsec").toString().trimmed(), "2612");   // closing day 25, dated the 1st
    // "#2" is the second address.
    ASSERT_TRUE(h.setValue("addresss", "#2"));
    ASSERT_TRUE(doc->addressLeft());
    EXPECT_EQ(h.value("addresss").toString().trimmed(), "台中市二路2號");
    // What follows the # is not a number, so the text counts as an ordinary address and stays as
    // typed.
    ASSERT_TRUE(h.setValue("addresss", "#x"));
    ASSERT_TRUE(doc->addressLeft());
    EXPECT_EQ(h.value("addresss").toString().trimmed(), "#x");
}

TEST_P(TradeDocTest, LinesTakePricesCostsAndGoodsByBarcode)
{
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    // The rate divides the standard cost, 60 / 2 = 30, but leaves the list price at 100.
    // customerLeft is not called here, yet the price level still comes from C1 through the
    // header's customer code.
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"exrate", dec("2")}}));
    Cursor& l = doc->lines();
    // "A" is goods B's barcode and goods A's code: the barcode wins.
    ASSERT_TRUE(store().run("UPDATE st.goods SET gbarcode = 'A' WHERE goodno = 'B'"));
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValue("goodno", "A"));
    ASSERT_TRUE(doc->goodsLeft(1, false));
    EXPECT_EQ(l.value("goodno").toString().trimmed(), "B");
    // Codes only with main 248 "0".
    m_g.setmark("", m248_barcodefirst, "0");
    // The price goes back to 0 along with the new code. B's price filled in above would otherwise
    // pass for a typed one and be kept for A.
    ASSERT_TRUE(l.setValues({{"goodno", "A"}, {"saleprice", dec("0")}}));
    ASSERT_TRUE(doc->goodsLeft(1, false));
    EXPECT_EQ(l.value("goodno").toString().trimmed(), "A");
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(100));
    EXPECT_EQ(decimalOf(l.value("cost")), Decimal(30));          // 60 at rate 2
    EXPECT_EQ(l.value("unit").toString().trimmed(), "PCS");
    // A typed price is kept; the level price by main 271 "2".
    m_g.setmark("", m271_saleprice, "2");
    ASSERT_TRUE(l.setValue("saleprice", dec("0")));
    ASSERT_TRUE(doc->goodsLeft(1, false));
    // The third list price, by the customer's level 3.
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(80));
    ASSERT_TRUE(l.setValue("saleprice", dec("77")));
    ASSERT_TRUE(doc->goodsLeft(1, false));
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal(77));
    // Gives B its own barcode again, so that in the scans below "A" can mean nothing but the goods
    // code.
    ASSERT_TRUE(store().run("UPDATE st.goods SET gbarcode = 'B99' WHERE goodno = 'B'"));
    // A code not on file.
    m_g.setmark("2", m2_166_quickgoods, "0");
    ASSERT_TRUE(l.setValue("goodno", "ZZ"));
    EXPECT_EQ(doc->goodsLeft(1, false).message(), "S 資料不存在,請重新輸入");
    // Warnings: below safety stock while adding, below cost.
    ASSERT_TRUE(store().run("UPDATE st.goods SET safeqty = 8 WHERE goodno = 'A'"));
    // Quantity 3 of a stock of 10 leaves 7, under the safety stock of 8. The price of 20 lies
    // under the cost whether that is read as 30 at the document's rate or as 60 in home currency.
    ASSERT_TRUE(l.setValues({{"goodno", "A"}, {"tradeqty", dec("3")}, {"saleprice", dec("20")}}));
    EXPECT_EQ(doc->quantityLeft(1, true), "S注意!銷貨後,庫存量將小於安全庫存");
    // The same quantity with the flag false, for a document that is not being added, gives no
    // warning.
    EXPECT_EQ(doc->quantityLeft(1, false), QString());
    EXPECT_EQ(doc->priceLeft(1), "S 銷貨價低於標準成本");
    // Scanning: exact code, then exact barcode, then the lowest beginning.
    for (const auto& [scan, goods] : {std::pair{"A", "A"}, {"4711", "A"}, {"S", "SV"}, {"47", "A"}, {"%", ""}, {"", ""}}) {
        // "S" matches no whole code or barcode and falls through to the first code beginning with
        // it, SV; "47" reaches A by the start of its barcode. "%" is taken literally and not as a
        // wildcard, and empty input does not match the first goods. Finding nothing is a success
        // with an empty answer, not an error.
        auto found = doc->scanGoods(QString::fromLatin1(scan));
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, QString::fromLatin1(goods)) << scan;
    }
}

TEST_P(TradeDocTest, TotalsTaxDiscountAndTaxIncludedConversion)
{
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}}));
    typeLines(*doc, {{"A", "3", nullptr, "105"}, {"B", "1", nullptr, "200"}});
    Cursor& h = doc->header();
    EXPECT_EQ(decimalOf(h.value("amount")), Decimal(515));
    ASSERT_TRUE(doc->applyTaxRule());
    EXPECT_EQ(decimalOf(h.value("tax")), Decimal(26));      // 25.75
    EXPECT_EQ(decimalOf(h.value("tamount")), Decimal(541));
    ASSERT_TRUE(doc->discountAll(Decimal(90)));
    EXPECT_EQ(decimalOf(doc->lines().value("saleprice")), Decimal("94.5"));
    EXPECT_EQ(decimalOf(h.value("amount")), Decimal(464));  // 283.5 → 284, 180
    // 10 % of 464 is 46.4, kept as 46. An explicit rate replaces the 5 % the tax rule applied
    // before.
    ASSERT_TRUE(doc->applyTaxRate(Decimal(10)));
    EXPECT_EQ(decimalOf(h.value("tax")), Decimal(46));
    // Tax included: prices net of 5 %, the total kept.
    ASSERT_TRUE(doc->lines().go(1));
    ASSERT_TRUE(doc->lines().setValue("saleprice", dec("105")));
    ASSERT_TRUE(doc->lines().go(2));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("0")));
    ASSERT_TRUE(h.setValue("taxmark", 2));
    ASSERT_TRUE(doc->taxIncludedToNet());
    EXPECT_EQ(decimalOf(h.value("amount")), Decimal(300));
    EXPECT_EQ(decimalOf(h.value("tax")), Decimal(15));
    EXPECT_EQ(decimalOf(h.value("tamount")), Decimal(315));
    EXPECT_EQ(wholeOf(h.value("taxmark")), 1);
    // Every quantity 0: nothing to adjust, the converted prices kept.
    for (int row : {1, 2}) {
        ASSERT_TRUE(doc->lines().go(row));
        ASSERT_TRUE(doc->lines().setValues({{"tradeqty", dec("0")}, {"saleprice", dec("10.01")}}));
    }
    // The mark is already 1 from the first conversion, yet the prices are converted again: 10.01 /
    // 1.05 = 9.533, kept as 9.53. The call does not look at the mark to see whether prices still
    // include tax, so a caller must make it once per conversion.
    ASSERT_TRUE(doc->taxIncludedToNet());
    ASSERT_TRUE(doc->lines().go(1));
    EXPECT_EQ(decimalOf(doc->lines().value("saleprice")), Decimal("9.53"));
}

TEST_P(TradeDocTest, SaveEditDeleteMoveStockDateAndCredit)
{
    auto doc = engine();
    // Three lines typed 3, 1, 2, one blank and one of quantity 0: stored sorted and renumbered.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"stno", "W"}, {"tradedate", QDate(2026, 12, 5)}}));
    // B with quantity 0 is dropped on saving, so the remaining numbers run 1 to 3 without a gap.
    // The amount is 300 + 2 × 50 + 3 × 100 = 700.
    typeLines(*doc, {{"A", "3", "3"}, {"SV", "1", "1"}, {"B", "0", "4"}, {"B", "2", "2"}});
    // A line without goods, such as a grid leaves at its end, must neither be stored nor stop the
    // save.
    ASSERT_TRUE(doc->lines().appendBlank());
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(storedLines("S1"), (QStringList{"1:SV:1@300.00:C1:2026-12-05", "2:B:2@50.00:C1:2026-12-05", "3:A:3@100.00:C1:2026-12-05"}));
    EXPECT_EQ(goodsQty("A"), "7");
    EXPECT_EQ(stockQty("W", "A"), "7");
    EXPECT_EQ(text("SELECT lastout FROM st.goods WHERE goodno = 'A'"), "2026-12-05");
    EXPECT_EQ(text("SELECT tamount FROM st.outp WHERE tradeno = 'S1'"), "735");   // 700 + 35
    EXPECT_EQ(credit("C1"), "735");
    EXPECT_EQ(text("SELECT unpay FROM st.outp WHERE tradeno = 'S1'"), "735");
    expectBalancesMatchStoredDocuments();

    // Edited to 5 of A in warehouse V, to customer C2, dated earlier: W gets its 3 back,
    // V gets a row of -5, the credit moves, the last sale date stays.
    ASSERT_TRUE(doc->set().goTo("S1"));
    ASSERT_TRUE(doc->header().setValues({{"stno", "V"}, {"ctmno", "C2"}, {"tradedate", QDate(2026, 11, 20)}}));
    ASSERT_TRUE(doc->lines().go(3));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("5")));
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(stockQty("W", "A"), "10");
    EXPECT_EQ(stockQty("V", "A"), "-5");
    EXPECT_EQ(goodsQty("A"), "5");
    // The edited date of 20 November is earlier than the stored one, and the last sale date moves
    // forward only.
    EXPECT_EQ(text("SELECT lastout FROM st.goods WHERE goodno = 'A'"), "2026-12-05");
    EXPECT_EQ(credit("C1"), "0");
    // This also covers C2's new credit: 300 + 100 + 5 × 100 = 900 with 45 tax, 945 in all.
    expectBalancesMatchStoredDocuments();

    // Deleting gives stock and credit back, not the last sale date.
    ASSERT_TRUE(doc->set().goTo("S1"));
    ASSERT_TRUE(doc->remove());
    EXPECT_EQ(goodsQty("A"), "10");
    EXPECT_EQ(credit("C2"), "0");
    EXPECT_EQ(text("SELECT lastout FROM st.goods WHERE goodno = 'A'"), "2026-12-05");
    expectBalancesMatchStoredDocuments();
}

// Every column a sale's save stores, beside those it leaves empty: the
// header, its lines, the warehouse and goods rows it moves and the
// customer's credit, the same on both engines.
TEST_P(TradeDocTest, ASaleStoresTheseRowsWhole)
{
    // Each row's non-empty columns, by name, numbers at five decimals.
    auto rows = [&](const QString& sql) {
        // Leaves out empty and zero columns, so the expected text stays short and a column that
        // unexpectedly gains a value still shows up. A null and a stored 0 look alike here.
        QStringList out;
        auto q = store().exec(sql);
        EXPECT_TRUE(q) << q.message().toStdString();
        while (q && q->next()) {
            QStringList cells;
            const QSqlRecord r = q->record();
            for (int c = 0; c < r.count(); ++c) {
                // The row's own id is no part of what the sale says, so it is not compared.
                if (r.fieldName(c) == u"_rid")
                    continue;
                const QString t = q->value(c).toString().trimmed();
                // Numbers are parsed and printed again at fixed places because the two engines may
                // hand back the same value in different text forms.
                const auto d = Decimal::parse(t);
                if (t.isEmpty() || (d && d->isZero()))
                    continue;
                cells << r.fieldName(c) + u'=' + (d ? d->toString(5) : t);
            }
            out << cells.join(u' ');
        }
        return out;
    };
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"stno", "W"}, {"tradedate", QDate(2026, 12, 5)}}));
    typeLines(*doc, {{"A", "3", "2"}, {"SV", "1", "1"}, {"B", "2", "3", "45.5"}});
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // 3 × 100 + 300 + 2 × 45.5 = 691; 5 % is 34.55, kept as 35. The cost is 3 × 60 + 2 × 20 = 220,
    // as the service has none. With nothing paid, the open balance equals the total.
    EXPECT_EQ(rows("SELECT * FROM st.outp"), (QStringList{"tradeno=S1 ctmno=C1 tradedate=2026-12-05 taxmark=1.00000 amount=691.00000 tax=35.00000 stno=W "
                                                      "tamount=726.00000 unpay=726.00000 curtype=NTD exrate=1.00000 costamt=220.00000"}));
    // By _rid the rows come in the order they were typed, with line_no 2, 1, 3. The document's
    // order lives in line_no, so a reader has to sort by it. saleprice2 keeps the list price, 50
    // for B, beside the 45.5 it was sold at.
    EXPECT_EQ(rows("SELECT * FROM st.opitem ORDER BY _rid"),
              (QStringList{"tradeno=S1 ctmno=C1 line_no=2.00000 tradedate=2026-12-05 goodno=A saleprice=100.00000 tradeqty=3.00000 "
                             "cost=60.00000 saleprice2=100.00000 unit=PCS exrate=1.00000 curtype=NTD",
                             "tradeno=S1 ctmno=C1 line_no=1.00000 tradedate=2026-12-05 goodno=SV saleprice=300.00000 tradeqty=1.00000 "
                             "saleprice2=300.00000 exrate=1.00000 curtype=NTD",
                             "tradeno=S1 ctmno=C1 line_no=3.00000 tradedate=2026-12-05 goodno=B saleprice=45.50000 tradeqty=2.00000 "
                             "cost=20.00000 saleprice2=50.00000 exrate=1.00000 curtype=NTD"}));
    EXPECT_EQ(rows("SELECT * FROM st.dgoods ORDER BY stno, goodno"), (QStringList{"stno=W goodno=A quantity=7.00000", "stno=W goodno=B quantity=8.00000"}));
    // B had no last sale date and gets one; the service gets neither a quantity nor a date.
    EXPECT_EQ(rows("SELECT goodno, quantity, lastout FROM st.goods ORDER BY goodno"), (QStringList{"goodno=A quantity=7.00000 lastout=2026-12-05", "goodno=B quantity=8.00000 lastout=2026-12-05", "goodno=SV"}));
    EXPECT_EQ(rows("SELECT ctmno, usecredit FROM st.ctm ORDER BY ctmno"), (QStringList{"ctmno=C1 usecredit=726.00000", "ctmno=C2"}));
}

// The open balance the header shows after a save is the stored one, total
// less paid less discount as stored: a receipt another station recorded
// while the document was open counts, whether or not the total changed.
TEST_P(TradeDocTest, OpenBalanceCountsAReceiptRecordedMeanwhile)
{
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"stno", "W"}, {"tradedate", QDate(2026, 12, 5)}}));
    typeLines(*doc, {{"A", "1", "1"}});
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(decimalOf(doc->header().value("unpay")), Decimal(105));
    EXPECT_EQ(text("SELECT unpay FROM st.outp WHERE tradeno = 'S1'"), "105");

    // Written past the engine, so the open document still holds 0 paid, and the stored unpay is
    // left at 105. A save that trusted its own copy would get the balance wrong.
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 30 WHERE tradeno = 'S1'"));
    struct Step { const char* quantity; const char* balance; };
    // The first step keeps the total: 105 - 30 = 75. The second raises it to 210, less 30 is 180.
    // Both cases are needed because a save could refresh the balance only when the total changes.
    for (const Step& step : {Step{"1", "75"}, Step{"2", "180"}}) {
        SCOPED_TRACE(step.quantity);
        // A different remark each time gives the header something to save even when the quantity,
        // and so the total, stays the same.
        ASSERT_TRUE(doc->header().setValue("remark", QString::fromLatin1(step.quantity)));
        ASSERT_TRUE(doc->lines().first());
        ASSERT_TRUE(doc->lines().setValue("tradeqty", dec(step.quantity)));
        ASSERT_TRUE(doc->save());
        EXPECT_EQ(text("SELECT unpay FROM st.outp WHERE tradeno = 'S1'"), step.balance);
        EXPECT_EQ(decimalOf(doc->header().value("unpay")).toString(0), QString::fromLatin1(step.balance));
        // The receipt must survive: writing back the paid amount read earlier would reset it to 0.
        EXPECT_EQ(text("SELECT moneypay FROM st.outp WHERE tradeno = 'S1'"), "30");
    }
}

TEST_P(TradeDocTest, ATotalBelowWhatSettlesTheSaleIsRefused)
{
    auto doc = engine();
    newSale(*doc, "S1", "C1", "W", {{"A", "2", "1"}});   // 210 with the tax
    const QStringList stored = storedLines("S1");
    // A second station has the sale open while a receipt and a discount settle 150 of it.
    auto other = engine();
    // Read before the receipt is recorded, so this engine's copy shows nothing settled. The
    // refusal has to come from the stored row.
    ASSERT_TRUE(other->set().goTo("S1"));
    ASSERT_TRUE(store().run("UPDATE st.outp SET moneypay = 120, discount = 30 WHERE tradeno = 'S1'"));
    // The plain UPDATE above leaves unpay as it was; this call brings it to 210 - 120 - 30 = 60.
    ASSERT_TRUE(settleOpenBalance(store(), "st.outp", "S1"));
    ASSERT_TRUE(other->lines().first());
    ASSERT_TRUE(other->lines().setValue("tradeqty", dec("1")));
    auto saved = other->save();
    ASSERT_FALSE(saved);
    // The message must name the document, the 150 settled, its parts 120 and 30, and the new total
    // of 105 that falls short, so the user can see why.
    for (const char* named : {"S1", "150", "120", "30", "105"})
        EXPECT_TRUE(saved.message().contains(QLatin1String(named))) << named << ": " << saved.message().toStdString();
    EXPECT_EQ(decimalOf(other->lines().value("tradeqty")), Decimal(1));   // the entry stays
    EXPECT_EQ(storedLines("S1"), stored);
    EXPECT_EQ(text("SELECT unpay FROM st.outp WHERE tradeno = 'S1'"), "60");
    EXPECT_EQ(goodsQty("A"), "8");
    // The full 210 stays in use: neither the receipt nor the refused save changes the credit.
    EXPECT_EQ(credit("C1"), "210");
    // Raised instead, it saves and the open balance follows.
    ASSERT_TRUE(other->lines().setValue("tradeqty", dec("3")));
    ASSERT_TRUE(other->save());
    // 3 × 100 with tax is 315, less the 150 settled.
    EXPECT_EQ(text("SELECT unpay FROM st.outp WHERE tradeno = 'S1'"), "165");
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, FailedSaveKeepsTheEntryAndItsNumberStaysUsed)
{
    m_g.setmark("", core::m241_outpmode, "0");
    m_g.setmark("", core::m284_outpletter, "S");
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    EXPECT_EQ(doc->header().value("tradeno").toString().trimmed(), "S00001");   // previewed, nothing taken
    ASSERT_TRUE(doc->header().setValues({{"ctmno", "C1"}, {"stno", "W"}}));
    typeLines(*doc, {{"A", "3"}});
    // A write the store refuses: the goods' stock would not fit its field.
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = -999999999 WHERE goodno = 'A'"));
    // The goods total fails after the document is complete on screen, so nothing of it may remain:
    // no header, no lines, and W still at 10.
    EXPECT_FALSE(doc->save());
    EXPECT_EQ(text("SELECT count(*) FROM st.outp"), "0");
    EXPECT_EQ(text("SELECT count(*) FROM st.opitem"), "0");
    EXPECT_EQ(stockQty("W", "A"), "10");
    // Still a new row and not a stored one, so the next save inserts it again. Were it marked as
    // saved, the retry would look for a row that does not exist.
    EXPECT_EQ(doc->header().state(), store::RowState::Appended);
    EXPECT_EQ(doc->lines().reccount(), 1);
    // Back to the opening figure, which the retry must be able to lower and the balance check at
    // the end counts from.
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 10 WHERE goodno = 'A'"));
    // The next try takes the following number: the failed one stays used.
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(*saved, "S00002");
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, GuardsPostedCourseMadeSettledAndNumbersInUse)
{
    auto doc = engine();
    newSale(*doc, "S1", "C1", "W", {{"A", "1"}});
    newSale(*doc, "S2", "C1", "W", {{"A", "1"}});

    // A number already stored is refused for a new document.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C2"}, {"stno", "W"}}));
    typeLines(*doc, {{"B", "4"}});
    EXPECT_FALSE(doc->save());
    // The refused entry is still pending in the cursors; it has to be dropped before another
    // document is read.
    doc->undo();
    EXPECT_EQ(storedLines("S1").size(), 1);

    // Posted after this station read it: refused inside the transaction.
    ASSERT_TRUE(doc->set().goTo("S1"));
    // Passes because the document as read carries no voucher. The posting in the next statement
    // happens behind it, so mayEdit alone cannot protect a save and the save must look at the
    // stored row again.
    ASSERT_TRUE(doc->mayEdit());
    ASSERT_TRUE(store().run("UPDATE st.outp SET accno = 'V0001' WHERE tradeno = 'S1'"));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("2")));
    const auto posted = doc->save();
    EXPECT_FALSE(posted);
    EXPECT_TRUE(posted.message().contains("V0001")) << posted.message().toStdString();
    doc->undo();
    ASSERT_TRUE(doc->set().goTo("S1"));
    EXPECT_FALSE(doc->mayEdit());
    EXPECT_FALSE(doc->remove());

    // Course-made: refused with the course order named, tested first.
    ASSERT_TRUE(store().run("UPDATE st.outp SET tradenosc = 'K01', tradenoop = 'P01' WHERE tradeno = 'S2'"));
    // This word is put into the refusal text, so it is set before the messages are compared.
    m_g._xglname = QStringLiteral("課程");
    ASSERT_TRUE(doc->set().goTo("S2"));
    // Both course columns are filled, and the message names the one from tradenosc, padded to the
    // field's ten characters.
    EXPECT_EQ(doc->mayEdit().message(), "S 若要修改此單據，請至課程訂購單號「K01       」修改即可");
    EXPECT_EQ(doc->mayDelete().message(), "S 若要刪除此單據，請至課程訂購單號「K01       」刪除即可");
    ASSERT_TRUE(store().run("UPDATE st.outp SET tradenosc = '', tradenoop = '' WHERE tradeno = 'S2'"));

    // Settled by a receipt: not deleted, its customer not changed; other edits pass.
    ASSERT_TRUE(store().run("INSERT INTO st.cashtra (cashino, tradeno) VALUES ('R1', 'S2')"));
    ASSERT_TRUE(doc->set().goTo("S2"));
    EXPECT_FALSE(doc->remove());
    // Reads the document afresh after the refused delete, before the customer is changed.
    ASSERT_TRUE(doc->set().goTo("S2"));
    ASSERT_TRUE(doc->header().setValue("ctmno", "C2"));
    EXPECT_FALSE(doc->save());
    // The refused save left the entry in place, so putting the customer back is enough: the same
    // entry then saves with its new quantity.
    ASSERT_TRUE(doc->header().setValue("ctmno", "C1"));
    ASSERT_TRUE(doc->lines().go(1));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("2")));
    EXPECT_TRUE(doc->save());
    EXPECT_EQ(text("SELECT count(*) FROM st.outp"), "2");
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, StockCheckSumsOneGoodsSkipsServicesAndGivesEditedLinesBack)
{
    m_g.setmark("2", m2_358_stockcheck, "1");
    auto doc = engine();
    // Two lines of 6 against a stock of 10: refused, the entry kept.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"stno", "W"}}));
    // Each line of 6 fits a stock of 10 by itself; only their sum of 12 does not. The service has
    // no stock at all, so checking its 99 would refuse the sale for the wrong reason.
    typeLines(*doc, {{"A", "6"}, {"A", "6"}, {"SV", "99"}});
    const auto shortStock = doc->save();
    EXPECT_FALSE(shortStock);
    EXPECT_TRUE(shortStock.message().contains("S 目前A的庫存數為10不足")) << shortStock.message().toStdString();
    EXPECT_EQ(doc->lines().reccount(), 3);
    EXPECT_EQ(text("SELECT count(*) FROM st.outp"), "0");
    // 6 + 4 fits; the service is not checked.
    ASSERT_TRUE(doc->lines().go(2));
    // 6 + 4 is exactly the stock: the check allows a sale down to 0.
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("4")));
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(stockQty("W", "A"), "0");
    // Editing gives its own stored lines back: 10 again fits.
    ASSERT_TRUE(doc->set().goTo("S1"));
    ASSERT_TRUE(doc->lines().go(1));
    // The stored stock is 0 now. The new 7 + 3 passes because the 10 this sale already took count
    // as available again; without that no edit of a sold-out item could be saved.
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("7")));
    ASSERT_TRUE(doc->lines().go(2));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("3")));
    ASSERT_TRUE(doc->save());
    // A warehouse without a row for the goods: short.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S2"}, {"ctmno", "C1"}, {"stno", "V"}}));
    // There are 10 of B, but all in W. The check goes by the header's warehouse, and without a row
    // there the message has no figure to give.
    typeLines(*doc, {{"B", "1"}});
    const auto noRow = doc->save();
    EXPECT_FALSE(noRow);
    EXPECT_TRUE(noRow.message().contains("S 目前B的庫存數不足")) << noRow.message().toStdString();
    doc->undo();
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, TwoStationsSavingOneDocumentLastSaveWinsWholly)
{
    auto first = engine();
    newSale(*first, "S1", "C1", "W", {{"A", "2"}});
    auto other = temp().openAnother();
    // A store opened separately has its own catalog, so st is registered there before an engine
    // opens its tables.
    other->catalog().addDatabase(schema::stDefinition());
    auto second = engine("output", other.get());
    ASSERT_TRUE(first->set().goTo("S1"));
    ASSERT_TRUE(second->set().goTo("S1"));
    ASSERT_TRUE(first->lines().setValue("tradeqty", dec("4")));
    ASSERT_TRUE(first->save());
    ASSERT_TRUE(second->lines().setValue("tradeqty", dec("1")));
    // After the first save the stock is 6. This one must give back the 4 now stored, not the 2 it
    // read at the start: 6 + 4 - 1 = 9, where the stale figure would leave 7.
    ASSERT_TRUE(second->save());
    EXPECT_EQ(storedLines("S1").size(), 1);
    EXPECT_EQ(goodsQty("A"), "9");
    expectBalancesMatchStoredDocuments();
}

// Station A shows the last sale; B deletes it and stores a new one under
// its number; A's save of the old one is refused and B's stays as stored.
TEST_P(TradeDocTest, StaleSaveOfADocumentDeletedAndStoredAnewIsRefused)
{
    auto first = engine();
    newSale(*first, "S1", "C1", "W", {{"A", "1"}});
    newSale(*first, "S3", "C1", "W", {{"A", "2"}});
    auto other = temp().openAnother();
    other->catalog().addDatabase(schema::stDefinition());
    auto second = engine("output", other.get());
    ASSERT_TRUE(first->set().goTo("S3"));
    ASSERT_TRUE(second->set().goTo("S3"));
    ASSERT_TRUE(second->remove());
    // The number is the same but the row is another one. A save that found its document by number
    // alone would write the old sale over the new.
    newSale(*second, "S3", "C1", "W", {{"B", "3"}});
    ASSERT_TRUE(first->lines().setValue("tradeqty", dec("5")));
    const auto stale = first->save();
    EXPECT_FALSE(stale);
    // The date is read from the stored header instead of being written out, because newSale leaves
    // it to the engine's default.
    EXPECT_EQ(storedLines("S3"), QStringList{"1:B:3@50.00:C1:" + text("SELECT tradedate FROM st.outp WHERE tradeno = 'S3'").left(10)});
    EXPECT_EQ(text("SELECT count(*) FROM st.outp WHERE tradeno = 'S3'"), "1");
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, QuotationTotalsProfitAndRenumbering)
{
    auto quot = engine("quot");
    ASSERT_TRUE(quot->startNew());
    ASSERT_TRUE(quot->header().setValues({{"quotno", "Q1"}, {"ctmno", "C1"}}));
    // Amount 2 × 100 + 50 = 250, cost 2 × 60 + 20 = 140, profit 110, and 110 / 250 is 44 %. The
    // line of quantity 0 is not stored.
    typeLines(*quot, {{"A", "2", "2"}, {"B", "1", "1"}, {"B", "0", "3"}});
    auto saved = quot->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(text("SELECT amount FROM st.quot WHERE quotno = 'Q1'"), "250");
    EXPECT_EQ(text("SELECT totcost FROM st.quot WHERE quotno = 'Q1'"), "140");
    EXPECT_EQ(text("SELECT totprofit FROM st.quot WHERE quotno = 'Q1'"), "110");
    EXPECT_EQ(text("SELECT prate FROM st.quot WHERE quotno = 'Q1'", {}, 4), "44.0000");
    EXPECT_EQ(text("SELECT goodno FROM st.qitem WHERE quotno = 'Q1' AND line_no = 1"), "B");
    EXPECT_EQ(text("SELECT count(*) FROM st.qitem WHERE quotno = 'Q1'"), "2");
    EXPECT_EQ(goodsQty("A"), "10");   // a quotation moves nothing
    // An amount of 0 has a profit rate of 0.
    ASSERT_TRUE(quot->set().goTo("Q1"));
    for (int row : {1, 2}) {
        ASSERT_TRUE(quot->lines().go(row));
        ASSERT_TRUE(quot->lines().setValue("saleprice", dec("0")));
    }
    // The rate divides by the amount, so an amount of 0 has to be caught and answered with 0.
    ASSERT_TRUE(quot->recomputeAmounts());
    EXPECT_EQ(decimalOf(quot->header().value("prate")), Decimal(0));
}

TEST_P(TradeDocTest, TotalsCountTheLiveLinesAndLeaveTheCurrentLineWhereItStood)
{
    auto quot = engine("quot");
    ASSERT_TRUE(quot->startNew());
    ASSERT_TRUE(quot->header().setValues({{"quotno", "Q2"}, {"ctmno", "C1"}}));
    typeLines(*quot, {{"A", "2", "1"}, {"B", "1", "2"}, {"B", "3", "3"}});
    auto saved = quot->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(text("SELECT amount FROM st.quot WHERE quotno = 'Q2'"), "400");
    // A stored line deleted on screen counts no more; the user's line stays current.
    ASSERT_TRUE(quot->set().goTo("Q2"));
    Cursor& l = quot->lines();
    ASSERT_EQ(l.reccount(), 3);
    ASSERT_TRUE(l.go(2));
    ASSERT_TRUE(l.deleteCurrent());
    ASSERT_TRUE(l.go(3));
    ASSERT_TRUE(quot->recomputeAmounts());
    // The totals run over every line, but the grid's current line must not jump while the user is
    // typing.
    EXPECT_EQ(l.recno(), 3);
    const Cursor& h = quot->header();
    EXPECT_EQ(decimalOf(h.value("amount")), Decimal(350));   // 2 × 100 + 3 × 50
    EXPECT_EQ(decimalOf(h.value("totcost")), Decimal(180));  // 2 × 60 + 3 × 20
    EXPECT_EQ(decimalOf(h.value("totprofit")), Decimal(170));
    const int profit = l.fieldIndex("profit");
    // valueAt counts rows from 0 while go counts from 1. The deleted line keeps its place in the
    // cursor, so index 2 is still the third line: 3 × 50 - 3 × 20 = 90.
    EXPECT_EQ(decimalOf(l.valueAt(0, profit)), Decimal(80));
    EXPECT_EQ(decimalOf(l.valueAt(2, profit)), Decimal(90));
    saved = quot->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(text("SELECT amount FROM st.quot WHERE quotno = 'Q2'"), "350");
    EXPECT_EQ(text("SELECT sum(profit) FROM st.qitem WHERE quotno = 'Q2'"), "170");
}

TEST_P(TradeDocTest, ConversionUnitsCountTheReadQuantityEverywhere)
{
    // For the unit named in the next mark, the digits after the point are sixteenths and not a
    // decimal fraction: 1.08 reads as 1 + 8/16 = 1.5.
    m_g.setmark("", m306_sixteenths, "1");
    m_g.setmark("", m307_sixteenthsunit, "斤  ");
    add("st.goods", {{"goodno", "T"}, {"unit", "兩"}, {"listprice", 100}, {"quantity", 100}});
    add("st.dgoods", {{"stno", "W"}, {"goodno", "T"}, {"quantity", 100}});
    add("st.gunit", {{"unit", "斤"}});
    add("st.gunit", {{"unit", "盒"}});
    add("st.unitchg", {{"punit1", "斤"}, {"unit", "兩"}, {"pquan1", 16}, {"pquan2", 1}});
    // A sales value of 0 would make the conversion useless, so choosing this unit stores 1 in its
    // place.
    add("st.unitchg", {{"punit1", "盒"}, {"unit", "兩"}, {"pquan1", 5}, {"pquan2", 0}});
    auto doc = engine("output1");
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"ctmno", "C1"}, {"stno", "W"}}));
    Cursor& l = doc->lines();
    // 1.08 斤 at 100 per 斤: 1.5 斤, 24 兩 at 6.25; the cell, the total and the credit count 150.
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValues({{"goodno", "T"}}));
    ASSERT_TRUE(doc->goodsLeft(1, false));
    EXPECT_EQ(decimalOf(l.value("saleprice2")), Decimal(100));
    ASSERT_TRUE(l.setValues({{"punit1", "斤"}, {"pqty1", dec("1.08")}}));
    // 1.5 × 16 = 24 in the stock unit, and 100 / 16 = 6.25 each. The typed cell keeps 1.08, so
    // converting the line again gives the same result.
    ASSERT_TRUE(doc->salesUnitLeft(1));
    EXPECT_EQ(decimalOf(l.value("tradeqty")), Decimal(24));
    EXPECT_EQ(decimalOf(l.value("saleprice")), Decimal("6.25"));
    EXPECT_EQ(decimalOf(l.value("pqty1")), Decimal("1.08"));
    EXPECT_EQ(decimalOf(doc->header().value("amount")), Decimal(150));
    // A unit not in the unit list is refused; a conversion with sales value 0 stores 1.
    ASSERT_TRUE(l.setValue("punit1", "箱"));
    EXPECT_EQ(doc->salesUnitLeft(1).message(), "S 此資料不在檔內");
    // The unit list and a choice from it.
    auto choices = doc->unitChoices(1);
    ASSERT_TRUE(choices);
    ASSERT_EQ(choices->size(), 2);
    // The answer is text of fixed width: the unit in 4 positions, where 盒 takes two, then pquan2
    // and pquan1 right-aligned in 10 each. The six spaces are therefore two of the unit's field
    // and four of the first number's.
    const QString answer = TradeDocument::unitChoiceAnswer(choices->at(1));
    EXPECT_EQ(answer, QStringLiteral("盒") + QString(6, u' ') + "0.0000    5.0000");   // 4 positions, then 10 and 10
    ASSERT_TRUE(doc->applyUnitChoice(1, answer));
    EXPECT_EQ(l.value("punit1").toString().trimmed(), "盒");
    EXPECT_EQ(decimalOf(l.value("pquan2")), Decimal(1));
    // 盒 is not the unit read in sixteenths, so 1.08 is an ordinary decimal here: 1.08 × 5 = 5.4.
    EXPECT_EQ(decimalOf(l.value("tradeqty")), Decimal("5.4"));   // 1.08 盒 of 5 兩
    // The text a list closed without a choice gives back; the line stays as it was.
    ASSERT_TRUE(doc->applyUnitChoice(1, QStringLiteral("NOSHOW")));
    EXPECT_EQ(l.value("punit1").toString().trimmed(), "盒");
    ASSERT_TRUE(doc->applyUnitChoice(1, TradeDocument::unitChoiceAnswer(choices->at(0))));
    // A second line the grid added without a number keeps its place; one of sales quantity 0 goes.
    ASSERT_TRUE(l.appendBlank());
    // Two digits are read after the point, so 1.8 means 1.80: 1 + 80/16 = 6 斤, or 96 兩, worth 60
    // at 10 per 斤.
    ASSERT_TRUE(l.setValues({{"goodno", "T"}, {"punit1", "斤"}, {"pquan1", 16}, {"pquan2", 1}, {"pqty1", dec("1.8")}, {"saleprice2", 10},
                             {"line_no", 0}}));
    ASSERT_TRUE(l.appendBlank());
    // On this form the sales quantity decides whether a line is kept, and 0 drops it despite its
    // goods code and number.
    ASSERT_TRUE(l.setValues({{"goodno", "T"}, {"pqty1", 0}, {"line_no", 9}}));
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(text("SELECT count(*) FROM st.opitem WHERE tradeno = 'S1'"), "2");
    EXPECT_EQ(text("SELECT tradeqty FROM st.opitem WHERE tradeno = 'S1' AND line_no = 2"), "96");   // 6 斤
    EXPECT_EQ(text("SELECT amount FROM st.outp WHERE tradeno = 'S1'"), "210");    // 150 + 60
    EXPECT_EQ(text("SELECT tamount FROM st.outp WHERE tradeno = 'S1'"), "221");   // 5 % of 210 is 10.5
    EXPECT_EQ(credit("C1"), "221");
    EXPECT_EQ(goodsQty("T"), "-20");    // 100 − 24 − 96
    EXPECT_EQ(text("SELECT costamt FROM st.outp WHERE tradeno = 'S1'"), "0");
    // Without sixteenths the typed quantity counts as it stands.
    m_g.setmark("", m306_sixteenths, "0");
    ASSERT_TRUE(doc->set().goTo("S1"));
    ASSERT_TRUE(doc->convertLine(1, true));
    // The stored 1.08 is now a plain decimal: 1.08 × 16 = 17.28. The undo that follows keeps this
    // trial out of the stored sale.
    EXPECT_EQ(decimalOf(doc->lines().value("tradeqty")), Decimal("17.28"));
    doc->undo();
}

TEST_P(TradeDocTest, CopyingQuotationsAndEarlierDocumentsIntoASale)
{
    add("st.quot", {{"quotno", "Q1"}, {"ctmno", "C1"}, {"datadate", QDate(2026, 11, 2)}, {"payment", "現金"}, {"curtype", "USD"},
                    {"exrate", 30}, {"udfkey1", "U1"}, {"tamount", 10}});
    add("st.qitem", {{"quotno", "Q1"}, {"line_no", 2}, {"goodno", "B"}, {"tradeqty", 1}, {"saleprice", "12.34565"}, {"gnote15", QString(70, u'x')}});
    add("st.qitem", {{"quotno", "Q1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 2}, {"saleprice", 100}, {"cost", 60}});
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "S1"}, {"stno", "W"}}));
    // Without a customer: the quotation's header comes too.
    EXPECT_EQ(doc->copyFromQuotation(QStringLiteral("NONE"), true).message(), "S 無資料");
    ASSERT_TRUE(doc->copyFromQuotation(QStringLiteral("Q1"), true));
    Cursor& h = doc->header();
    EXPECT_EQ(h.value("ctmno").toString().trimmed(), "C1");
    EXPECT_EQ(h.value("curtype").toString().trimmed(), "USD");
    EXPECT_EQ(h.value("udfkey1").toString().trimmed(), "U1");
    // The quotation has no address, so copying the customer code must also bring in the customer's
    // own data.
    EXPECT_EQ(h.value("addresss").toString().trimmed(), "台北市一路1號");   // the customer's first address
    EXPECT_EQ(h.value("monthsec").toString().trimmed(), "2612");
    ASSERT_EQ(doc->lines().reccount(), 2);
    ASSERT_TRUE(doc->lines().go(2));
    EXPECT_EQ(doc->lines().value("goodno").toString().trimmed(), "B");
    EXPECT_EQ(decimalOf(doc->lines().value("saleprice")), Decimal("12.3457"));
    EXPECT_EQ(doc->lines().value("rem").toString().trimmed(), QString(60, u'x'));
    EXPECT_EQ(decimalOf(h.value("amount")), Decimal(212));   // 200 + 12.3457 rounded
    // The customer's quotations; a second copy asks first, and "no" keeps the lines.
    auto quotations = doc->customerQuotations();
    ASSERT_TRUE(quotations);
    ASSERT_EQ(quotations->size(), 1);
    EXPECT_EQ(quotations->at(0).value("quotno").toString().trimmed(), "Q1");
    // The sale already has lines by now, so the copy asks before touching them. A "no" comes back
    // as a failure and leaves both lines in place.
    m_messages.answer(7);
    EXPECT_FALSE(doc->copyFromQuotation(QStringLiteral("Q1"), false));
    EXPECT_EQ(doc->lines().reccount(), 2);
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(storedLines("S1"), (QStringList{"1:A:2@100.00:C1:2026-12-01", "2:B:1@12.35:C1:2026-12-01"}));
    // An earlier sales document: its header data and every line.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValue("tradeno", "S2"));
    // Just the number was typed; warehouse and customer come from S1 together with its lines.
    ASSERT_TRUE(doc->copyFromSalesDocument(QStringLiteral("S1")));
    EXPECT_EQ(doc->header().value("stno").toString().trimmed(), "W");
    EXPECT_EQ(doc->header().value("ctmno").toString().trimmed(), "C1");
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(storedLines("S2"), (QStringList{"1:A:2@100.00:C1:2026-12-01", "2:B:1@12.35:C1:2026-12-01"}));
    expectBalancesMatchStoredDocuments();
}

TEST_P(TradeDocTest, PriceHistoriesApplyByForm)
{
    // These lines have no header and feed the history alone, which is why this test does not end
    // with the balance check: it would count them as orphans.
    add("st.opitem", {{"tradeno", "P1"}, {"ctmno", "C1"}, {"goodno", "A"}, {"tradedate", QDate(2026, 10, 1)}, {"saleprice", 90}});
    add("st.opitem", {{"tradeno", "P2"}, {"ctmno", "C1"}, {"goodno", "A"}, {"tradedate", QDate(2026, 11, 1)}, {"saleprice", "6.25"}});
    // The newest line belongs to C10, whose code begins with C1. Matching by prefix would put it
    // first and answer 1 as the latest price.
    add("st.opitem", {{"tradeno", "P3"}, {"ctmno", "C10"}, {"goodno", "A"}, {"tradedate", QDate(2026, 11, 5)}, {"saleprice", 1}});
    struct Case {
        const char* form;
        const char* price;                   // the line's price before
        std::optional<Decimal> chosen;
        const char* field;
        const char* after;
    };
    const Case cases[] = {
        {"output", "0", Decimal(90), "saleprice", "90"},
        {"output", "55", Decimal(90), "saleprice", "55"},        // a sales line keeps its price
        {"output", "0", std::nullopt, "saleprice", "0"},
        {"quot", "55", Decimal(90), "saleprice", "90"},          // a quotation line takes the choice
        {"quot", "55", std::nullopt, "saleprice", "55"},         // closed without a choice: kept
        {"output1", "1", Decimal("6.25"), "saleprice2", "100"},  // 6.25 per 兩, 16 兩 a 斤
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.price);
        auto doc = engine(c.form);
        ASSERT_TRUE(doc->startNew());
        ASSERT_TRUE(doc->header().setValue("ctmno", "C1"));
        ASSERT_TRUE(doc->lines().appendBlank());
        // The price comes last in the map under the field the form works on: saleprice, or
        // saleprice2 where lines are sold by a conversion unit. There 6.25 × 16 gives the 100
        // expected.
        ASSERT_TRUE(doc->lines().setValues({{"goodno", "A"}, {"pquan1", 16}, {"pquan2", 0}, {"pqty1", 1}, {"tradeqty", 1}, {c.field, dec(c.price)}}));
        ASSERT_TRUE(doc->applyHistoryPrice(1, c.chosen));
        EXPECT_EQ(decimalOf(doc->lines().value(c.field)), Decimal(c.after));
        doc->undo();
    }
    auto doc = engine();
    auto history = doc->priceHistory(QStringLiteral("C1"), QStringLiteral("A"));
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 2);    // the whole code only, newest first
    EXPECT_EQ(history->at(0).number, "P2");
    auto latest = doc->latestPrice(QStringLiteral("C1"), QStringLiteral("A"));
    ASSERT_TRUE(latest && *latest);
    EXPECT_EQ(**latest, Decimal("6.25"));
}

TEST_P(TradeDocTest, BatchInsertionPricesTicksAndBlankLines)
{
    // Two digits: three blank lines follow each insertion.
    m_g.setmark("3", m3_35_blanklines, "03");
    for (const char* form : {"output", "quot"}) {
        SCOPED_TRACE(form);
        auto doc = engine(form);
        ASSERT_TRUE(doc->startNew());
        ASSERT_TRUE(doc->header().setValue("ctmno", "C1"));
        // Nothing returned: said so, nothing changes.
        EXPECT_EQ(doc->insertBatch({}).message(), "S 無資料代入");
        EXPECT_EQ(doc->lines().reccount(), 0);
        typeLines(*doc, {{"B", "2"}, {"A", "0"}});
        // Each row is ticked or not, goods and quantity; prices are not passed, the engine finds
        // them. B's unticked 9 must not count: 2 × 50 + 4 × 100 + 1 × 300 = 800.
        ASSERT_TRUE(doc->insertBatch({{true, "A", Decimal(4)}, {false, "B", Decimal(9)}, {true, "SV", Decimal(1)}}));
        // B kept, A with quantity 0 dropped, two ticked rows, three blank lines.
        QStringList shown;
        for (int row = 1; row <= doc->lines().reccount(); ++row) {
            ASSERT_TRUE(doc->lines().go(row));
            // A dropped line stays in the cursor marked as deleted, so the listing has to pass
            // over it. The numbers of the lines shown still run 1 to 6.
            if (doc->lines().state() == store::RowState::Deleted)
                continue;
            shown << QStringLiteral("%1:%2:%3").arg(wholeOf(doc->lines().value("line_no"))).arg(doc->lines().value("goodno").toString().trimmed())
                         .arg(decimalOf(doc->lines().value("saleprice")).toString(0));
        }
        EXPECT_EQ(shown, (QStringList{"1:B:50", "2:A:100", "3:SV:300", "4::0", "5::0", "6::0"}));
        EXPECT_EQ(decimalOf(doc->header().value("amount")), Decimal(800));
        // Confirmed with nothing ticked: no goods, the blank lines still come.
        ASSERT_TRUE(doc->insertBatch({{false, "A", Decimal(1)}}));
        doc->undo();
    }
}

TEST_P(TradeDocTest, OpenBalanceWithRatesReturnsAndPrefixCodes)
{
    add("st.ctm", {{"ctmno", "C10"}});
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tamount", 1000}, {"moneypay", 300}, {"discount", 0}, {"exrate", 0}});
    // 10.5 × 1.5 = 15.75 is rounded to 16 for this document before it is added. The discount is
    // not given and must count as 0.
    add("st.outp", {{"tradeno", "S2"}, {"ctmno", "C1"}, {"tamount", "10.5"}, {"moneypay", 0}, {"exrate", "1.5"}});   // 15.75 → 16
    add("st.outp", {{"tradeno", "S3"}, {"ctmno", "C10"}, {"tamount", 999}});
    // A return lowers the balance when its paymark is 1: 100 at rate 2 takes off 200. B2 with
    // paymark 0 leaves it alone.
    add("st.outback", {{"tradeno", "B1"}, {"ctmno", "C1"}, {"tamount", 100}, {"paymark", 1}, {"exrate", 2}});
    add("st.outback", {{"tradeno", "B2"}, {"ctmno", "C1"}, {"tamount", 100}, {"paymark", 0}});
    auto open = getunpay(store(), m_g, QStringLiteral("C1"));
    ASSERT_TRUE(open) << open.message().toStdString();
    EXPECT_EQ(*open, Decimal(516));   // 700 + 16 − 200
    // A blank code is an ordinary state of an unfinished form, so it answers 0 and neither fails
    // nor sums up other customers.
    auto blank = getunpay(store(), m_g, QStringLiteral(" "));
    ASSERT_TRUE(blank);
    EXPECT_EQ(*blank, Decimal(0));
}

// Supplies the engines the TEST_P bodies run on; without an instantiation gtest has no parameter
// to run them with.
VN_INSTANTIATE_ENGINES(TradeDocTest);

} // namespace
} // namespace vn::trade
