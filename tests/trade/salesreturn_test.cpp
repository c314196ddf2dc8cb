// Sales returns on the trade-document engine, on the real `st` of both
// engines: saves that bring stock back per warehouse and in total (every
// line, service goods and goods missing from the master included, no
// customer balance), edits of quantity and warehouse, deletes; a failure
// forced at each write leaving stored data as it was and the entry kept;
// numbering gaps, dated numbering without a date, numbers already stored;
// two stations; posted returns and returns a stored receipt offsets; lines
// taken from one sale; the batch pick. Every case ends with stock equal to
// what the stored returns bring in.

#include "trade/batchpick.h"
#include "trade/salesreturn.h"
#include "trade/tradedoc.h"

#include "core/changelog.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "support/messages.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup. QString lives in the global namespace, so
// this overload has to stand outside vn::trade. The quotes make empty text and trailing blanks
// visible in a failure message.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vn::trade {
namespace {

using reporting::ReportTable;
using store::Cursor;
using store::Status;

// The parse result is dereferenced unchecked, so the text must be a valid decimal literal. Going
// from text to Decimal keeps the figure out of binary floating point.
QVariant dec(const char* text) { return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text))); }

// SetUp stores the opening stock, customers and settings; engine() opens a document over them;
// typeLines and newReturn enter returns the way a user would. refuse makes one kind of write fail,
// and expectStockMatchesStoredReturns recomputes stock from the stored rows. Each test runs with
// the engine in GetParam(), so SQL and helpers here must suit both.
class SalesReturnTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        // A skip or fatal failure inside the base SetUp returns only from that function, so the
        // state is tested before anything touches the store.
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The definition is added to this store object's catalog. A second store opened on the
        // same data gets it separately, as TwoStationsSavingOneReturn does.
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        // A fixed working date, so results do not hang on the day the tests are run.
        m_g._xtoday = QDate(2026, 12, 1);
        // "1" means the number is typed by hand, which is why the tests set tradeno themselves.
        // NumbersGapsDatedNumberingAndNumbersInUse switches to "0" (letter and counter) and "2"
        // (date and counter).
        m_g.setmark("", core::m263_outbackmode, "1");
        m_g.setmark("", core::m31_datetype, "1");
        // The expected figures rest on these three roundings: whole quantities, prices to two
        // places, whole amounts. A quantity of 1 at 9.52 gives a line amount of 10.
        m_g.setmark("", m250_qtydec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m290_sretprice, "0");
        m_g.setmark("", m279_taxtype, "0");
        m_g.setmark("", m328_costbase, "0");
        m_g.setmark("", m248_barcodefirst, "0");
        m_g.setmark("2", m2_121_typedtax, "0");
        m_g.setmark("2", m2_161_retmonth, "0");
        m_g.setmark("3", m3_35_blanklines, "02");
        // Both prices and both costs of A differ (100, 70, 60, 55), so an expected figure tells
        // which column was used.
        add("st.goods", {{"goodno", "A"}, {"listprice", 100}, {"listprice2", 70}, {"scost", 60}, {"cost", 55}, {"quantity", 10}, {"unit", "PCS"}});
        add("st.goods", {{"goodno", "B"}, {"listprice", 50}, {"scost", 20}, {"quantity", 10}});
        add("st.goods", {{"goodno", "SV"}, {"listprice", 300}, {"nonqty", 1}});
        // The 10 in W equals the total in st.goods. expectStockMatchesStoredReturns repeats these
        // opening figures, so a change here must be made there too.
        add("st.dgoods", {{"stno", "W"}, {"goodno", "A"}, {"quantity", 10}});
        add("st.dgoods", {{"stno", "W"}, {"goodno", "B"}, {"quantity", 10}});
        // Later figures depend on this customer: price level 2 selects listprice2, closing day 25
        // decides the account month, and usecredit 500 must still be 500 after every stock check.
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}, {"outside", 2}, {"debtday", 25}, {"addresss", "台北市一路1號"}, {"usecredit", 500}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "李四"}});
    }

    // A document together with the session it works through. The session is declared first, so it
    // is destroyed after the document built on it. Returning an Engine moves only the pointers;
    // the session and document stay at their addresses.
    struct Engine {
        std::unique_ptr<store::DataSession> session;
        std::unique_ptr<TradeDocument> doc;
        TradeDocument* operator->() const { return doc.get(); }
        TradeDocument& operator*() const { return *doc; }
    };
    // Opens a document on the fixture's store, or on another store to play a second station. All
    // engines share m_g, and the tests set a mark first and open the document that depends on it
    // afterwards.
    Engine engine(store::Store* on = nullptr)
    {
        Engine e;
        e.session = std::make_unique<store::DataSession>(on ? *on : store());
        e.doc = std::make_unique<TradeDocument>(m_g, *e.session, *tradeVariant(QStringLiteral("outpback")));
        const Status opened = e.doc->open();
        // EXPECT and not ASSERT: GoogleTest's fatal assertions need a function returning void. The
        // engine is therefore returned even when opening failed, with the failure recorded.
        EXPECT_TRUE(opened) << opened.message().toStdString();
        return e;
    }

    // One line to enter, as text that dec() can parse.
    struct Line {
        const char* goods;
        const char* qty;
        // Null leaves the line number alone. "0" is different: it writes a zero, which the save
        // replaces by the line's place.
        const char* lineNo = nullptr;
        bool lookUp = true;   // false: a code the master does not hold, set as it stands
    };
    // Enters lines in the order of the form: goods code, look-up, then quantity. The look-up comes
    // before quantityLeft because it fills in what the goods master holds, such as the price. A
    // fatal failure here ends only this helper, and the calling test goes on.
    void typeLines(TradeDocument& doc, std::initializer_list<Line> lines)
    {
        Cursor& l = doc.lines();
        for (const Line& line : lines) {
            ASSERT_TRUE(l.appendBlank());
            const int row = l.recno();
            ASSERT_TRUE(l.setValue("goodno", line.goods));
            if (line.lineNo) {
                ASSERT_TRUE(l.setValue("line_no", dec(line.lineNo)));
            }
            if (line.lookUp) {
                ASSERT_TRUE(doc.goodsLeft(row, false));
            }
            // Puts the cursor back on this line, wherever the look-up left it, so the quantity
            // cannot land on another row.
            ASSERT_TRUE(l.go(row));
            ASSERT_TRUE(l.setValue("tradeqty", dec(line.qty)));
            doc.quantityLeft(row, true);
        }
    }
    // Enters and saves a whole return, giving back the number the save reports, or an empty string
    // when it was refused. The customer is set without customerLeft, so a test that needs the
    // account month or the customer checks calls that itself.
    QString newReturn(TradeDocument& doc, const char* number, const char* customer, const char* warehouse, std::initializer_list<Line> lines)
    {
        EXPECT_TRUE(doc.startNew());
        EXPECT_TRUE(doc.header().setValues({{"tradeno", number}, {"ctmno", customer}, {"stno", warehouse}}));
        typeLines(doc, lines);
        auto saved = doc.save();
        EXPECT_TRUE(saved) << saved.message().toStdString();
        return saved ? *saved : QString();
    }

    // Reads one value in a form both engines share. A missing row or NULL becomes "none", a number
    // is shown without decimals (15.00 and 15 both give "15"), and other text loses its padding. A
    // failed query also gives "none" but records a failure. Expected figures have to be whole
    // numbers, since fractions do not show.
    QString text(const QString& sql, const QVariantMap& params = {})
    {
        auto v = store().scalar(sql, params);
        EXPECT_TRUE(v) << v.message().toStdString();
        if (!v || !v->isValid() || v->isNull())
            return QStringLiteral("none");
        const auto d = Decimal::parse(v->toString());
        return d ? d->toString(0) : v->toString().trimmed();
    }
    QString goodsQty(const char* g) { return text("SELECT quantity FROM st.goods WHERE goodno = :g", {{"g", g}}); }
    // "none" means the warehouse has no row for the goods, which several tests tell apart from a
    // row holding 0.
    QString stockQty(const char* w, const char* g) { return text("SELECT quantity FROM st.dgoods WHERE stno = :w AND goodno = :g", {{"w", w}, {"g", g}}); }
    // One "line:goods:quantity:customer" text per stored line, for example "1:A:5:C1". The
    // customer is read from the line row itself, so a save that failed to write it there would
    // show.
    QStringList storedLines(const char* number)
    {
        QStringList out;
        auto q = store().exec("SELECT line_no, goodno, tradeqty, ctmno FROM st.obitem WHERE tradeno = :n ORDER BY line_no", {{"n", number}});
        EXPECT_TRUE(q);
        while (q && q->next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(Decimal::parse(q->value(0).toString())->toString(0), q->value(1).toString().trimmed(),
                            Decimal::parse(q->value(2).toString())->toString(0), q->value(3).toString().trimmed());
        return out;
    }
    // Everything a return save writes, as text, to compare before and after.
    QString snapshot()
    {
        QStringList out;
        // Each query is ordered, so two snapshots differ only when the data does. A table that a
        // return save newly writes to needs a query here, or the rollback tests will not notice
        // it.
        for (const char* sql : {"SELECT goodno, quantity FROM st.goods ORDER BY goodno", "SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno",
                                "SELECT tradeno, stno, ctmno, amount, tamount FROM st.outback ORDER BY tradeno",
                                "SELECT tradeno, line_no, goodno, tradeqty FROM st.obitem ORDER BY tradeno, line_no",
                                "SELECT ctmno, usecredit FROM st.ctm ORDER BY ctmno"}) {
            auto q = store().exec(QString::fromLatin1(sql));
            EXPECT_TRUE(q);
            while (q && q->next()) {
                QStringList row;
                // The column count comes from the result, so the queries may differ in width.
                for (int i = 0; i < q->record().count(); ++i) {
                    const auto d = Decimal::parse(q->value(i).toString());
                    row << (d ? d->toString(0) : q->value(i).toString().trimmed());
                }
                out << row.join(u'|');
            }
        }
        return out.join(u'\n');
    }

    // Stock in total and per warehouse equals the opening figures plus what
    // the stored returns bring in; no customer balance moved.
    void expectStockMatchesStoredReturns()
    {
        // The quantity the stored returns bring in for one goods; %1 takes an extra condition,
        // used below to pick one warehouse. The warehouse is on the header, hence the join. Lines
        // without a header drop out of the sum and are looked for separately at the end.
        const char* in = "(SELECT coalesce(sum(l.tradeqty), 0) FROM st.obitem l JOIN st.outback h ON h.tradeno = l.tradeno WHERE l.goodno = :g %1)";
        // Only these goods are compared. ZZ, which has no master row, is checked by hand in the
        // one test that uses it.
        const QMap<QString, int> opening{{"A", 10}, {"B", 10}, {"SV", 0}};
        for (auto it = opening.begin(); it != opening.end(); ++it) {
            EXPECT_EQ(goodsQty(qPrintable(it.key())),
                      text(QStringLiteral("SELECT %1 + %2").arg(it.value()).arg(QString::fromLatin1(in).arg(QString())), {{"g", it.key()}}))
                << it.key().toStdString();
            // Warehouses W, V and the blank one. A test that uses another warehouse must add it
            // here, or its stock goes unchecked.
            for (const char* w : {"W", "V", ""}) {
                // Only A and B open with stock, and only in W. With 5 of A returned there, the
                // expected figure is 10 + 5 = 15.
                const int open = QString::fromLatin1(w) == u"W" && it.key() != u"SV" ? 10 : 0;
                const QString stored = stockQty(w, qPrintable(it.key()));
                // A warehouse row comes into being with the first movement, so a missing row
                // counts as 0 here. The total above gets no such allowance.
                EXPECT_EQ(stored == u"none" ? QStringLiteral("0") : stored,
                          text(QStringLiteral("SELECT %1 + %2").arg(open).arg(QString::fromLatin1(in).arg(QStringLiteral("AND h.stno = :w"))),
                               {{"g", it.key()}, {"w", w}}))
                    << it.key().toStdString() << " in '" << w << "'";
            }
        }
        EXPECT_EQ(text("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'"), "500");
        // A line whose header is gone would be missed by the joined sums, so there must be none.
        EXPECT_EQ(text("SELECT count(*) FROM st.obitem l WHERE NOT EXISTS (SELECT 1 FROM st.outback h WHERE h.tradeno = l.tradeno)"), "0");
    }

    // A trigger that refuses one kind of write to one table, the way a full
    // disk or a lost connection would; dropped again by the returned function.
    std::function<void()> refuse(const char* table, const char* event)
    {
        const QString t = QString::fromLatin1(table), e = QString::fromLatin1(event);
        // PostgreSQL triggers call a function. It is created with OR REPLACE because a test may
        // come here several times, and it stays behind when the trigger is dropped.
        if (GetParam() == store::Engine::PostgreSQL) {
            EXPECT_TRUE(store().run("CREATE OR REPLACE FUNCTION st.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
            EXPECT_TRUE(store().run("CREATE TRIGGER refuse BEFORE " + e + " ON st." + t + " FOR EACH ROW EXECUTE FUNCTION st.refuse()"));
            // The table name is captured by value, because the closure outlives this call. It also
            // holds the fixture pointer, so it must run within the test.
            return [this, t] { EXPECT_TRUE(store().run("DROP TRIGGER refuse ON st." + t)); };
        }
        // Here the schema goes on the trigger's name; SQLite does not accept a qualified table
        // after ON. As on the other engine, the trigger fires only when a row is really touched,
        // so a test must make an edit that reaches the chosen table.
        EXPECT_TRUE(store().run("CREATE TRIGGER st.refuse BEFORE " + e + " ON " + t + " BEGIN SELECT RAISE(ABORT, 'forced'); END"));
        return [this] { EXPECT_TRUE(store().run("DROP TRIGGER st.refuse")); };
    }

    // Shared by every document a test opens, so a mark set for one is seen by the next.
    core::Globals m_g;
    test::MessageScript m_messages;
};

// One return goes through a first save, three edits and a delete. Each step starts from what the
// step before stored, so the expected figures hold only in this order.
TEST_P(SalesReturnTest, SavesEditsAndDeletesBringStockBackIn)
{
    auto doc = engine();
    // Every line counts: a service, a goods the master lacks, a line numbered 0 (numbered by its place).
    ASSERT_TRUE(doc->startNew());
    EXPECT_EQ(wholeOf(doc->header().value("paymark")), 1);
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "R1"}, {"ctmno", "C1"}, {"stno", "W"}, {"tradedate", QDate(2026, 12, 5)}}));
    ASSERT_TRUE(doc->customerLeft(false));
    EXPECT_EQ(doc->header().value("monthsec").toString().trimmed(), "2612");   // its own month under 2:161 "0"
    // ZZ is entered without a look-up and so has no price: it moves stock but adds nothing to the
    // amount.
    typeLines(*doc, {{"A", "5", "2"}, {"SV", "2", "0"}, {"ZZ", "1", "3", false}});
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(storedLines("R1"), (QStringList{"1:A:5:C1", "2:SV:2:C1", "3:ZZ:1:C1"}));
    EXPECT_EQ(goodsQty("A"), "15");
    EXPECT_EQ(stockQty("W", "A"), "15");
    // SV is marked nonqty and still moves, both in total and in its warehouse.
    EXPECT_EQ(goodsQty("SV"), "2");
    EXPECT_EQ(stockQty("W", "SV"), "2");
    // The save creates no master row for an unknown goods, though the warehouse row for it is
    // made.
    EXPECT_EQ(goodsQty("ZZ"), "none");
    EXPECT_EQ(stockQty("W", "ZZ"), "1");
    // 5 × 100 + 2 × 300, tax 5% of 1100; no balance moves.
    EXPECT_EQ(text("SELECT tamount FROM st.outback WHERE tradeno = 'R1'"), "1155");
    EXPECT_EQ(text("SELECT unpay FROM st.outback WHERE tradeno = 'R1'"), "1155");
    expectStockMatchesStoredReturns();

    // Quantity 5 to 3 and warehouse W to V: W gives back 5, V (no row yet) takes 3.
    struct Edit {
        const char* warehouse;
        const char* qty;
        const char* totalA;
        const char* inW;
        const char* inV;
    };
    // Total of A: 15 - 5 + 3 = 13, unchanged by the move to V, then 13 - 3 + 8 = 18. Each save
    // takes the old quantity out of the old warehouse and puts the new one into the new warehouse,
    // so W ends at its opening 10.
    for (const Edit& e : {Edit{"W", "3", "13", "13", "none"}, {"V", "3", "13", "10", "3"}, {"V", "8", "18", "10", "8"}}) {
        SCOPED_TRACE(std::string(e.warehouse) + " " + e.qty);
        // Reads the return back from the store, so each edit starts from the last saved state.
        ASSERT_TRUE(doc->set().goTo("R1"));
        ASSERT_TRUE(doc->header().setValue("stno", e.warehouse));
        ASSERT_TRUE(doc->lines().go(1));
        ASSERT_TRUE(doc->lines().setValue("tradeqty", dec(e.qty)));
        auto again = doc->save();
        ASSERT_TRUE(again) << again.message().toStdString();
        EXPECT_EQ(goodsQty("A"), e.totalA);
        EXPECT_EQ(stockQty("W", "A"), e.inW);
        EXPECT_EQ(stockQty("V", "A"), e.inV);
        expectStockMatchesStoredReturns();
    }

    // A delete whose warehouse row is gone: the row comes back holding what the
    // delete takes out, so the warehouses still add up to the total.
    ASSERT_TRUE(store().run("DELETE FROM st.dgoods WHERE stno = 'V' AND goodno = 'SV'"));
    ASSERT_TRUE(doc->set().goTo("R1"));
    ASSERT_TRUE(doc->remove());
    EXPECT_EQ(goodsQty("A"), "10");
    EXPECT_EQ(goodsQty("SV"), "0");
    EXPECT_EQ(stockQty("V", "A"), "0");
    // The 2 that the lost row held went with it, and the delete takes out another 2 from nothing.
    // The shared stock check expects 0 in V without returns, so this test compares the figures one
    // by one instead.
    EXPECT_EQ(stockQty("V", "SV"), "-2");
    EXPECT_EQ(text("SELECT count(*) FROM st.obitem"), "0");
}

// A blank warehouse is a key like any other: the first save makes the rows for it, and the second
// adds to the same row, 2 + 3 = 5.
TEST_P(SalesReturnTest, ABlankWarehouseMovesTheBlankWarehouseRows)
{
    m_g.setmark("5", m5_155_warehouse, "0");
    auto doc = engine();
    newReturn(*doc, "R1", "C1", "", {{"A", "2"}, {"B", "1"}});
    EXPECT_EQ(stockQty("", "A"), "2");
    EXPECT_EQ(stockQty("", "B"), "1");
    newReturn(*doc, "R2", "C1", "", {{"A", "3"}});
    EXPECT_EQ(stockQty("", "A"), "5");
    EXPECT_EQ(goodsQty("A"), "15");
    expectStockMatchesStoredReturns();
}

// The same edit is tried once for each kind of write, with that write refused. Since every failure
// must restore the stored data, each case begins from the same snapshot.
TEST_P(SalesReturnTest, AFailureAtEachWriteLeavesStoredDataAsItWasAndKeepsTheEntry)
{
    auto doc = engine();
    newReturn(*doc, "R1", "C1", "W", {{"A", "2"}, {"B", "1"}});
    const QString before = snapshot();
    struct Case {
        const char* table;
        const char* event;
    };
    // A trigger that never fires would let the save through and fail the case. The edit therefore
    // has to update the header, delete and insert lines, update the goods total, and both update
    // (W) and insert (V) a warehouse row.
    for (const Case c : {Case{"outback", "UPDATE"}, {"obitem", "INSERT"}, {"obitem", "DELETE"}, {"goods", "UPDATE"}, {"dgoods", "UPDATE"},
                         {"dgoods", "INSERT"}}) {
        SCOPED_TRACE(std::string(c.table) + " " + c.event);
        // An edit that writes every one of them: a new warehouse row, other quantities.
        ASSERT_TRUE(doc->set().goTo("R1"));
        // V holds no row for these goods as long as each failure is rolled back, so the insert
        // into dgoods comes up every time.
        ASSERT_TRUE(doc->header().setValue("stno", "V"));
        ASSERT_TRUE(doc->lines().go(1));
        ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("7")));
        // Set only after the return is read and edited, and dropped right after the save, so that
        // save alone meets the trigger.
        const auto drop = refuse(c.table, c.event);
        auto failed = doc->save();
        drop();
        EXPECT_FALSE(failed);
        EXPECT_EQ(snapshot(), before);
        // The entry stays, to be saved again.
        EXPECT_EQ(doc->header().value("stno").toString().trimmed(), "V");
        ASSERT_TRUE(doc->lines().go(1));
        EXPECT_EQ(doc->lines().value("tradeqty").value<Decimal>(), Decimal(7));
        // Drops the kept entry, so the next case starts from the stored return.
        doc->undo();
    }
    ASSERT_TRUE(doc->set().goTo("R1"));
    ASSERT_TRUE(doc->header().setValue("stno", "V"));
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(stockQty("V", "A"), "2");
    // Deleting with a refused write changes nothing either.
    ASSERT_TRUE(doc->set().goTo("R1"));
    // Taken afresh, because R1 now stands in V and the earlier snapshot no longer applies.
    const QString stored = snapshot();
    const auto drop = refuse("goods", "UPDATE");
    EXPECT_FALSE(doc->remove());
    drop();
    EXPECT_EQ(snapshot(), stored);
    expectStockMatchesStoredReturns();
}

TEST_P(SalesReturnTest, NumbersGapsDatedNumberingAndNumbersInUse)
{
    m_g.setmark("", core::m263_outbackmode, "0");
    m_g.setmark("", core::m283_outbackletter, "B");
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    // The number is already shown when the entry starts, before anything is saved.
    EXPECT_EQ(doc->header().value("tradeno").toString().trimmed(), "B00001");
    ASSERT_TRUE(doc->header().setValues({{"ctmno", "C1"}, {"stno", "W"}}));
    typeLines(*doc, {{"A", "3"}});
    const auto drop = refuse("obitem", "INSERT");
    EXPECT_FALSE(doc->save());
    drop();
    EXPECT_EQ(text("SELECT count(*) FROM st.outback"), "0");
    // The header must still count as new, or the second try would update a row that was never
    // stored.
    EXPECT_EQ(doc->header().state(), store::RowState::Appended);
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(*saved, "B00002");   // the failed try's number stays used

    // Typed numbers: blank refused, a number already stored refused.
    m_g.setmark("", core::m263_outbackmode, "1");
    auto typed = engine();
    ASSERT_TRUE(typed->startNew());
    // No customer and no number are given, so the save below is stopped by the number alone.
    typeLines(*typed, {{"B", "1"}});
    const auto blank = typed->save();
    EXPECT_FALSE(blank);
    EXPECT_EQ(blank.message(), "S 銷退單號無法為空白,故不可存檔");
    ASSERT_TRUE(typed->header().setValue("tradeno", "B00002"));
    EXPECT_FALSE(typed->save());
    // The refused entry must not overwrite the return that already holds the number.
    EXPECT_EQ(storedLines("B00002"), QStringList{"1:A:3:C1"});
    typed->undo();

    // Dated numbering: an empty date is refused at save with the form's date message.
    m_g.setmark("", core::m263_outbackmode, "2");
    auto dated = engine();
    ASSERT_TRUE(dated->startNew());
    // Blanks the date explicitly, whatever startNew put there.
    ASSERT_TRUE(dated->header().setValue("tradedate", QDate()));
    // With no warehouse given, this return's stock goes to the blank warehouse, which the final
    // check covers.
    typeLines(*dated, {{"B", "1"}});
    const auto noDate = dated->save();
    EXPECT_FALSE(noDate);
    EXPECT_EQ(noDate.message(), "W退貨日期未輸入");
    ASSERT_TRUE(dated->header().setValue("tradedate", QDate(2026, 12, 5)));
    auto datedSaved = dated->save();
    ASSERT_TRUE(datedSaved) << datedSaved.message().toStdString();
    // The digits of the return's own date, 2026-12-05, followed by a two-digit counter; the
    // working date, 2026-12-01, is not used.
    EXPECT_EQ(*datedSaved, "2026120501");
    expectStockMatchesStoredReturns();
}

TEST_P(SalesReturnTest, TwoStationsSavingOneReturn)
{
    auto first = engine();
    newReturn(*first, "R1", "C1", "W", {{"A", "2"}});
    // A second store on the same data. It is declared before the engine that uses it and so
    // outlives that engine.
    auto other = temp().openAnother();
    other->catalog().addDatabase(schema::stDefinition());
    auto second = engine(other.get());
    // Both stations read the return before either saves, so the second works from a quantity that
    // is out of date by the time it saves.
    ASSERT_TRUE(first->set().goTo("R1"));
    ASSERT_TRUE(second->set().goTo("R1"));
    ASSERT_TRUE(first->lines().setValue("tradeqty", dec("4")));
    ASSERT_TRUE(first->save());
    ASSERT_TRUE(second->lines().setValue("tradeqty", dec("1")));
    ASSERT_TRUE(second->save());
    // The later save wins wholly; stock follows what is stored.
    EXPECT_EQ(storedLines("R1"), QStringList{"1:A:1:C1"});
    // The second station read 2, but 4 is stored when it saves. Taking out the stored quantity
    // gives 14 - 4 + 1 = 11; taking out the 2 it had read would give 13.
    EXPECT_EQ(goodsQty("A"), "11");
    expectStockMatchesStoredReturns();
}

// A return can be blocked by a posting or by a receipt. Each block is tried twice: when the
// command asks mayEdit, and when it appears only after that question was answered, so the save has
// to look again at what is stored.
TEST_P(SalesReturnTest, PostedAndOffsetReturnsAreRefusedAtTheCommandAndInTheSave)
{
    auto doc = engine();
    newReturn(*doc, "R1", "C1", "W", {{"A", "1"}});
    newReturn(*doc, "R2", "C1", "W", {{"B", "1"}});

    // Posted after this station read it: refused inside the transaction, then at the command.
    ASSERT_TRUE(doc->set().goTo("R1"));
    ASSERT_TRUE(doc->mayEdit());
    // Written straight to the store, so the open document still holds the row without an account
    // number.
    ASSERT_TRUE(store().run("UPDATE st.outback SET accno = 'V0001' WHERE tradeno = 'R1'"));
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("2")));
    const auto posted = doc->save();
    EXPECT_FALSE(posted);
    EXPECT_TRUE(posted.message().contains("V0001")) << posted.message().toStdString();
    doc->undo();
    // Only reading the return again shows the posting to the command.
    ASSERT_TRUE(doc->set().goTo("R1"));
    EXPECT_FALSE(doc->mayEdit());
    EXPECT_FALSE(doc->remove());

    // Offset by a stored receipt's ticked row: refused naming the receipt, in both places.
    struct Case {
        const char* receipt;   // the receipt header stored, or nullptr
        bool ticked;
        bool refused;
    };
    // It takes both a ticked row and a stored receipt header to block. CI02 has a header but no
    // tick, and the last case has a ticked row whose receipt CI09 is not stored.
    for (const Case c : {Case{"CI01", true, true}, {"CI02", false, false}, {nullptr, true, false}}) {
        SCOPED_TRACE(c.receipt ? c.receipt : "no receipt");
        // Both tables are emptied so that rows from the previous case do not decide this one.
        ASSERT_TRUE(store().run("DELETE FROM st.cashin"));
        ASSERT_TRUE(store().run("DELETE FROM st.cashtrb"));
        const QString receipt = c.receipt ? QString::fromLatin1(c.receipt) : QStringLiteral("CI09");
        if (c.receipt)
            add("st.cashin", {{"cashino", receipt}, {"ctmno", "C1"}});
        add("st.cashtrb", {{"cashino", receipt}, {"tradeno", "R2"}, {"cashmark", c.ticked}});
        auto found = receiptOffsettingReturn(store(), "R2");
        ASSERT_TRUE(found);
        // Finding no receipt is a success holding an empty number, not an error.
        EXPECT_EQ(*found, c.refused ? receipt : QString());
        ASSERT_TRUE(doc->set().goTo("R2"));
        EXPECT_EQ(bool(doc->mayEdit()), !c.refused);
        EXPECT_EQ(bool(doc->mayDelete()), !c.refused);
        if (c.refused)
            EXPECT_TRUE(doc->mayEdit().message().contains(receipt)) << doc->mayEdit().message().toStdString();
    }
    // Ticked after this station began editing: the save refuses inside the transaction.
    ASSERT_TRUE(store().run("DELETE FROM st.cashtrb"));
    ASSERT_TRUE(doc->set().goTo("R2"));
    ASSERT_TRUE(doc->mayEdit());
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("5")));
    // Stored after mayEdit has already said yes, so only the check inside the save can catch it.
    add("st.cashin", {{"cashino", "CI03"}, {"ctmno", "C1"}});
    add("st.cashtrb", {{"cashino", "CI03"}, {"tradeno", "R2"}, {"cashmark", true}});
    const auto offset = doc->save();
    EXPECT_FALSE(offset);
    EXPECT_TRUE(offset.message().contains("CI03")) << offset.message().toStdString();
    EXPECT_EQ(storedLines("R2"), QStringList{"1:B:1:C1"});
    doc->undo();
    expectStockMatchesStoredReturns();
}

TEST_P(SalesReturnTest, LinesFromOneSale)
{
    // The later sale is stored first, and its second line before its first, so the expected order
    // comes from sorting and not from the order of insertion. The costs 40 and 12 differ from the
    // master's, so a cost looked up afresh would show.
    add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 11, 3)}, {"addresss", "高雄市三路3號"}, {"curtype", "USD"}, {"exrate", 30}, {"tamount", 350}});
    add("st.outp", {{"tradeno", "S0"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 10, 3)}});
    add("st.opitem", {{"tradeno", "S1"}, {"line_no", 2}, {"goodno", "B"}, {"tradeqty", 3}, {"saleprice", 0}, {"cost", 12}, {"ctmno", "C1"}});
    add("st.opitem", {{"tradeno", "S1"}, {"line_no", 1}, {"goodno", "A"}, {"tradeqty", 2}, {"saleprice", 90}, {"cost", 40}, {"rem", "舊"}, {"ctmno", "C1"}});
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    // Customer given: his sales, oldest first.
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "R1"}, {"ctmno", "C1"}, {"stno", "W"}}));
    auto sales = customerSales(*doc);
    ASSERT_TRUE(sales) << sales.message().toStdString();
    ASSERT_EQ(sales->size(), 2);
    EXPECT_EQ(sales->at(0).value("tradeno").toString().trimmed(), "S0");
    // The sale was stored without a name, so this one comes from the customer master.
    EXPECT_EQ(sales->at(1).value("ctmname").toString().trimmed(), "王小明");
    // A line typed beforehand, so that taking lines from a sale has something to ask about.
    typeLines(*doc, {{"A", "9"}});
    int asked = 0;
    // Lines already there: "no" changes nothing.
    EXPECT_FALSE(takeLinesFromSale(*doc, "S1", true, [&](const QString& q) { ++asked; EXPECT_EQ(q, "Y 目前退貨明細中有資料,是否刪除"); return false; }));
    EXPECT_EQ(doc->lines().reccount(), 1);
    // A "no" leaves the source sale number empty as well as the lines alone.
    EXPECT_EQ(doc->header().value("otradeno").toString().trimmed(), "");
    ASSERT_TRUE(takeLinesFromSale(*doc, "S1", true, [&](const QString&) { ++asked; return true; }));
    // One question for each of the two calls.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(doc->header().value("otradeno").toString().trimmed(), "S1");
    // Two copied lines in line order, then the two blank lines of 3:35; the line sold without a price gets the list price.
    Cursor& l = doc->lines();
    ASSERT_EQ(l.reccount(), 4);
    QStringList lines;
    for (int r = 1; r <= l.reccount(); ++r) {
        ASSERT_TRUE(l.go(r));
        if (l.state() != store::RowState::Deleted)
            lines << QStringLiteral("%1:%2:%3@%4/%5").arg(decimalOf(l.value("line_no")).toString(0), l.value("goodno").toString().trimmed(),
                                                        decimalOf(l.value("tradeqty")).toString(0), decimalOf(l.value("saleprice")).toString(2),
                                                        decimalOf(l.value("cost")).toString(0));
    }
    // Each entry reads line:goods:quantity@price/cost. A keeps the 90 it was sold at and B takes
    // its list price 50, while both keep the cost of the sale.
    EXPECT_EQ(lines, (QStringList{"1:A:2@90.00/40", "2:B:3@50.00/12", "3::0@0.00/0", "4::0@0.00/0"}));
    // 2 × 90 + 3 × 50 = 330; the typed line of 9 no longer counts.
    EXPECT_EQ(decimalOf(doc->header().value("amount")), Decimal(330));
    auto saved = doc->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // The blank lines are left out of what is stored.
    EXPECT_EQ(storedLines("R1"), (QStringList{"1:A:2:C1", "2:B:3:C1"}));

    // Customer blank: the sale in 出貨單號 brings its customer, address, currency, rate and account month.
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "R2"}, {"otradeno", "S9"}, {"tradedate", QDate(2026, 12, 5)}}));
    // The callback is empty in these three calls. That works because the new return has no lines
    // yet, so there is nothing to ask.
    EXPECT_EQ(takeLinesFromSale(*doc, "S9", false, {}).message(), "S 無資料");
    // A blank sale number is accepted as nothing to do.
    EXPECT_TRUE(takeLinesFromSale(*doc, "", false, {}));
    ASSERT_TRUE(takeLinesFromSale(*doc, "S1", false, {}));
    EXPECT_EQ(doc->header().value("ctmno").toString().trimmed(), "C1");
    EXPECT_EQ(doc->header().value("addresss").toString().trimmed(), "高雄市三路3號");
    EXPECT_EQ(doc->header().value("curtype").toString().trimmed(), "USD");
    EXPECT_EQ(decimalOf(doc->header().value("exrate")), Decimal(30));
    // The month follows the return's date in December, not the sale's in November.
    EXPECT_EQ(doc->header().value("monthsec").toString().trimmed(), "2612");
    // R1 already took back everything S1 sold. A second return of the same sale is saved all the
    // same and brings its stock in again.
    ASSERT_TRUE(doc->save());
    expectStockMatchesStoredReturns();
}

TEST_P(SalesReturnTest, BatchPickBringsInCandidatesAndTheTickedRowsBecomeLines)
{
    // Each row tests one rule of the pick: B sold twice must be offered once, GONE has no master
    // row but is still offered, S4 lies outside the date, and S5 has no customer.
    add("st.opitem", {{"tradeno", "S1"}, {"goodno", "B"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}});
    add("st.opitem", {{"tradeno", "S2"}, {"goodno", "B"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}});
    add("st.opitem", {{"tradeno", "S3"}, {"goodno", "GONE"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}});
    add("st.opitem", {{"tradeno", "S4"}, {"goodno", "A"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 11, 1)}});
    add("st.opitem", {{"tradeno", "S5"}, {"goodno", "A"}, {"ctmno", ""}, {"tradedate", QDate(2026, 12, 1)}});
    struct Case {
        BatchSource source;
        const char* customer;
        const char* from;
        const char* to;
        QStringList goods;
    };
    const QDate day(2026, 12, 1);
    // Both ends of the goods range are included, and a range from SV to A gives nothing. A blank
    // customer matches only lines without a customer, which is A from S5, and not every line. No
    // return is stored yet, so ReturnLines finds none.
    for (const Case& c : {Case{BatchSource::Goods, "C1", "A", "SV", {"A", "B", "SV"}}, {BatchSource::Goods, "C1", "B", "B", {"B"}},
                          {BatchSource::Goods, "C1", "SV", "A", {}}, {BatchSource::SalesLines, "C1", "A", "ZZ", {"B", "GONE"}},
                          {BatchSource::SalesLines, "", "A", "ZZ", {"A"}}, {BatchSource::ReturnLines, "C1", "A", "ZZ", {}}}) {
        // bringIn adds to the rows already there, so each case needs an empty table.
        ReportTable work = batchWorkTable();
        BatchQuery q{c.source, QString::fromLatin1(c.from), QString::fromLatin1(c.to), day, day, QString::fromLatin1(c.customer)};
        ASSERT_TRUE(bringIn(store(), work, q));
        QStringList goods;
        for (int r = 0; r < work.rowCount(); ++r)
            goods << work.value(r, u"goodno").toString().trimmed();
        EXPECT_EQ(goods, c.goods) << int(c.source) << " " << c.customer << " " << c.from;
    }
    // Twice over one range brings the goods twice; the list price goes into saleprice2.
    ReportTable work = batchWorkTable();
    // For goods, neither dates nor a customer are given.
    BatchQuery all{BatchSource::Goods, "A", "B", {}, {}, {}};
    ASSERT_TRUE(bringIn(store(), work, all));
    ASSERT_TRUE(bringIn(store(), work, all));
    ASSERT_EQ(work.rowCount(), 4);
    EXPECT_EQ(decimalOf(work.value(0, u"saleprice2")), Decimal(100));
    // The rows are A, B, A, B. Row 0 is ticked with quantity 2 and row 3 with quantity 0; the two
    // between stay unticked and must not come in.
    ASSERT_TRUE(work.set(0, u"chktype", dec("1")));
    ASSERT_TRUE(work.set(0, u"tradeqty", dec("2")));
    ASSERT_TRUE(work.set(3, u"chktype", dec("1")));
    ASSERT_TRUE(work.set(3, u"tradeqty", dec("0")));

    // Main 290 "2": the customer's level price (C1 is level 2: 70); the ticked row of quantity 0 is dropped at save.
    m_g.setmark("", m290_sretprice, "2");
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "R1"}, {"ctmno", "C1"}, {"stno", "W"}}));
    EXPECT_EQ(doc->insertBatch(batchRowsOfAnswer(QVariantList())).message(), "S 無資料代入");
    // The ticked rows go through the answer form and back, so a column lost in either conversion
    // would show in the lines.
    ASSERT_TRUE(doc->insertBatch(batchRowsOfAnswer(batchAnswer(work))));
    ASSERT_TRUE(doc->lines().go(1));
    // The price is worked out again for this customer; the 100 carried in saleprice2 is not taken.
    EXPECT_EQ(decimalOf(doc->lines().value("saleprice")), Decimal(70));
    EXPECT_EQ(decimalOf(doc->lines().value("cost")), Decimal(60));   // standard cost under main 328 "0"
    ASSERT_TRUE(doc->save());
    EXPECT_EQ(storedLines("R1"), QStringList{"1:A:2:C1"});
    expectStockMatchesStoredReturns();
}

TEST_P(SalesReturnTest, LinePricesAndCustomerRulesFollowTheReturnsSettings)
{
    // The newer sale is stored first, so 88 shows that the date decides which is the latest and
    // not the order of insertion.
    add("st.opitem", {{"tradeno", "S1"}, {"goodno", "A"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 11, 1)}, {"saleprice", 88}});
    add("st.opitem", {{"tradeno", "S0"}, {"goodno", "A"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 10, 1)}, {"saleprice", 77}});
    // Main 290: the list price, the customer's latest sale price, his level's price (C1 is level 2).
    for (const auto& [setting, price] : {std::pair{"0", "100.00"}, {"1", "88.00"}, {"2", "70.00"}}) {
        m_g.setmark("", m290_sretprice, QString::fromLatin1(setting));
        auto doc = engine();
        ASSERT_TRUE(doc->startNew());
        ASSERT_TRUE(doc->header().setValue("ctmno", "C1"));
        typeLines(*doc, {{"A", "1"}});
        ASSERT_TRUE(doc->lines().go(1));
        EXPECT_EQ(decimalOf(doc->lines().value("saleprice")).toString(2), price) << setting;
    }
    // Main 356 with 4:400 "2" refuses an expired customer; main 355 (the sales documents') plays no part.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET enddate = :d WHERE ctmno = 'C1'", {{"d", QDate(2026, 11, 30)}}));
    m_g.setmark("4", m4_400_validity, "2");
    // The two settings are crossed, so reading the wrong one would turn both results around.
    for (const auto& [ret, sales, refused] : {std::tuple{"1", "0", true}, {"0", "1", false}}) {
        m_g.setmark("", m356_expchkret, QString::fromLatin1(ret));
        m_g.setmark("", m355_validity, QString::fromLatin1(sales));
        auto doc = engine();
        ASSERT_TRUE(doc->startNew());
        // A date after the customer's end date of 2026-11-30.
        ASSERT_TRUE(doc->header().setValues({{"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 28)}}));
        const Status left = doc->customerLeft(false);
        EXPECT_EQ(!left, refused) << ret;
        if (refused)
            EXPECT_EQ(left.message(), "S該客戶資格已超過有效日期");
    }
    // 2:161 "1": the account month by the customer's closing day (25: the 28th falls in the next month).
    m_g.setmark("", m356_expchkret, "0");
    m_g.setmark("2", m2_161_retmonth, "1");
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 28)}}));
    ASSERT_TRUE(doc->customerLeft(false));
    EXPECT_EQ(doc->header().value("monthsec").toString().trimmed(), "2701");
}

TEST_P(SalesReturnTest, TotalsTaxAndTheTaxIncludedConversionMoveNoDifference)
{
    auto doc = engine();
    ASSERT_TRUE(doc->startNew());
    ASSERT_TRUE(doc->header().setValues({{"tradeno", "R1"}, {"ctmno", "C1"}, {"stno", "W"}}));
    typeLines(*doc, {{"A", "24"}, {"B", "1"}});
    ASSERT_TRUE(doc->lines().go(2));
    ASSERT_TRUE(doc->lines().setValue("saleprice", dec("68")));
    // The price was written straight into the line, so the amounts have to be worked out again
    // before the tax rule uses them: 24 × 100 + 68 = 2468.
    ASSERT_TRUE(doc->recomputeAmounts());
    struct Case {
        int taxmark;
        const char* tax;
        const char* total;
    };
    // Type 1 adds 5%: 123.4 becomes 123, and the total 2591. Types 2 and 3 add nothing, so the
    // total falls back to 2468, which also shows that tax from the previous type does not linger.
    for (const Case c : {Case{1, "123", "2591"}, {2, "0", "2468"}, {3, "0", "2468"}}) {
        ASSERT_TRUE(doc->header().setValue("taxmark", c.taxmark));
        ASSERT_TRUE(doc->applyTaxRule());
        EXPECT_EQ(decimalOf(doc->header().value("tax")).toString(0), c.tax) << c.taxmark;
        EXPECT_EQ(decimalOf(doc->header().value("tamount")).toString(0), c.total) << c.taxmark;
    }
    // One line of 1 at 105: 100.00, tax 5, total 105, tax type 1; two lines whose rounding differs keep it.
    auto one = engine();
    ASSERT_TRUE(one->startNew());
    ASSERT_TRUE(one->header().setValues({{"tradeno", "R2"}, {"taxmark", 2}}));
    typeLines(*one, {{"A", "1"}, {"B", "1"}});
    // These prices are meant to include tax: 105 and 10, together 115.
    for (const auto& [row, price] : {std::pair{1, "105"}, {2, "10"}}) {
        ASSERT_TRUE(one->lines().go(row));
        ASSERT_TRUE(one->lines().setValue("saleprice", dec(price)));
    }
    // The callback is for a difference that needs adjusting. None is expected here, so being asked
    // at all is a failure.
    ASSERT_TRUE(one->taxIncludedToNet([](const Decimal&) { ADD_FAILURE() << "asked to adjust"; return false; }));
    ASSERT_TRUE(one->lines().go(1));
    EXPECT_EQ(decimalOf(one->lines().value("saleprice")).toString(2), "100.00");
    ASSERT_TRUE(one->lines().go(2));
    EXPECT_EQ(decimalOf(one->lines().value("saleprice")).toString(2), "9.52");
    EXPECT_EQ(decimalOf(one->header().value("amount")).toString(0), "110");
    // 10 / 1.05 gives 9.52, which as a line amount is 10, so the net amount is 110. A tax of 5
    // keeps the total at 115, the sum that was entered; 5% of 110 would be 5.5.
    EXPECT_EQ(decimalOf(one->header().value("tax")).toString(0), "5");
    EXPECT_EQ(decimalOf(one->header().value("tamount")).toString(0), "115");
    EXPECT_EQ(wholeOf(one->header().value("taxmark")), 1);
}

TEST_P(SalesReturnTest, SavesAndDeletesWriteTheirChangeLogMarks)
{
    // The change log goes into a directory of its own, declared before the document so that it is
    // removed only after the document is gone.
    QTemporaryDir home;
    m_g.home = home.path();
    m_g.setmark("", core::m104_changelog, "1");
    // The log has to exist before the first save writes to it.
    ASSERT_TRUE(core::crtvnlog(m_g));
    auto doc = engine();
    newReturn(*doc, "R1", "C1", "W", {{"A", "1"}});
    ASSERT_TRUE(doc->set().goTo("R1"));
    const auto drop = refuse("goods", "UPDATE");
    ASSERT_TRUE(doc->lines().setValue("tradeqty", dec("2")));
    EXPECT_FALSE(doc->save());
    drop();
    doc->undo();
    ASSERT_TRUE(doc->set().goTo("R1"));
    // Stands for a user who answers no to the delete question; nothing is removed, but the attempt
    // is logged.
    doc->deleteDeclined();
    ASSERT_TRUE(doc->remove());
    auto rows = core::changeLogRows(m_g);
    ASSERT_TRUE(rows) << rows.message().toStdString();
    // The columns are found by name, so the test does not depend on their order in the log.
    const int number = int(core::changeLogFields().indexOf("tradeno"));
    const int command = int(core::changeLogFields().indexOf("cmdname"));
    const int mark = int(core::changeLogFields().indexOf("okmark"));
    QStringList marks;
    for (const QStringList& r : *rows)
        marks << r.value(command).trimmed() + u' ' + r.value(mark).trimmed() + u' ' + r.value(number).trimmed();
    // Each attempt writes START and then its outcome: COMMIT for the first save, REVERT for the
    // one refused by the trigger, ABORT for the declined delete, COMMIT for the real one. Reading
    // and undoing leave no mark. The REVERT row also shows that the log is kept when the store's
    // transaction is rolled back.
    EXPECT_EQ(marks, (QStringList{"存檔 START R1", "存檔 COMMIT R1", "存檔 START R1", "存檔 REVERT R1", "刪除 START R1", "刪除 ABORT R1",
                                  "刪除 START R1", "刪除 COMMIT R1"}));
}

// TEST_P cases run only when they are instantiated; this line supplies the engines to run them on.
VN_INSTANTIATE_ENGINES(SalesReturnTest);

} // namespace
} // namespace vn::trade
