// Warehouse transfers on the real `st`: what each sequence of saves and
// deletes leaves in every warehouse row and in the goods' totals (which a
// transfer never moves), the lines' clean-up and keys, the fill from
// stock, the bulk pick's rows, scanning into the panel's warehouse, and the
// numbering. After every sequence the stock recount finds nothing to mend.

#include "addons/stocktransfer/stocktransferdoc.h"

#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "support/messages.h"
#include "trade/stockrecount.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

using store::Cursor;
using store::Decimal;
using store::Status;

QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

class TransferTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        m_g._xtoday = QDate(2026, 12, 1);
        m_g.setmark("5", core::m5_209_tranmode, "1");   // typed numbers unless a test says otherwise
        m_g.setmark("", trade::m250_qtydec, "0");
        for (const char* g : {"G1", "G2", "G3"})
            add("st.goods", {{"goodno", g}, {"goodname", QString(QStringLiteral("貨品") + QLatin1String(g))}, {"unit", "PCS"}});
        add("st.goods", {{"goodno", "G10"}, {"gbarcode", "4711"}});
    }

    struct Engine {
        std::unique_ptr<store::DataSession> session;
        std::unique_ptr<TransferDocument> doc;
        TransferDocument* operator->() const { return doc.get(); }
    };
    Engine engine()
    {
        Engine e;
        e.session = std::make_unique<store::DataSession>(store());
        e.doc = std::make_unique<TransferDocument>(m_g, *e.session);
        const Status opened = e.doc->open();
        EXPECT_TRUE(opened) << opened.message().toStdString();
        return e;
    }

    struct Line { const char* goods; const char* qty; const char* in; };
    static void typeLines(TransferDocument& doc, std::initializer_list<Line> lines)
    {
        Cursor& l = doc.lines();
        for (const Line& line : lines) {
            ASSERT_TRUE(l.appendBlank());
            const int row = l.recno();
            ASSERT_TRUE(doc.lineEntered(row));
            ASSERT_TRUE(l.go(row));
            ASSERT_TRUE(l.setValues({{"goodno", line.goods}, {"tradeqty", dec(line.qty)}, {"istno", line.in}}));
        }
    }
    static Status newTransfer(TransferDocument& doc, const char* number, const char* out, std::initializer_list<Line> lines)
    {
        if (Status s = doc.document().startNew(); !s)
            return s;
        if (Status s = doc.header().setValues({{"tradeno", number}, {"stno", out}}); !s)
            return s;
        typeLines(doc, lines);
        auto saved = doc.document().save();
        return saved ? Status::ok() : saved.status();
    }

    // Every warehouse row "stno/goodno=qty" with a quantity other than 0, in key order.
    QStringList stock()
    {
        QStringList out;
        auto q = store().exec(QStringLiteral("SELECT stno, goodno, quantity FROM st.dgoods ORDER BY stno, goodno"));
        EXPECT_TRUE(q) << q.message().toStdString();
        while (q && q->next())
            if (!trade::decimalOf(q->value(2)).isZero())
                out << QStringLiteral("%1/%2=%3").arg(q->value(0).toString(), q->value(1).toString(), trade::decimalOf(q->value(2)).toString(0));
        return out;
    }
    QStringList storedLines(const char* number)
    {
        QStringList out;
        auto q = store().exec(QStringLiteral("SELECT line_no, pkno, goodno, tradeqty, istno, stno, tradedate FROM st.tritem WHERE tradeno = :n ORDER BY line_no"),
                              {{"n", number}});
        EXPECT_TRUE(q);
        while (q && q->next())
            out << QStringLiteral("%1 %2 %3 %4 %5<%6 %7").arg(trade::decimalOf(q->value(0)).toString(0), q->value(1).toString(), q->value(2).toString(),
                                                             trade::decimalOf(q->value(3)).toString(0), q->value(4).toString(), q->value(5).toString(),
                                                             q->value(6).toDate().toString(Qt::ISODate));
        return out;
    }
    void expectGoodsTotalsUntouched()
    {
        auto v = store().scalar(QStringLiteral("SELECT count(*) FROM st.goods WHERE quantity <> 0"));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->toInt(), 0);
    }
    void expectRecountChangesNothing()
    {
        const QStringList before = stock();
        const Status s = trade::recountStock(store());
        ASSERT_TRUE(s) << s.message().toStdString();
        EXPECT_EQ(stock(), before);
    }
    static Status editLine(TransferDocument& doc, int row, const QVariantMap& values)
    {
        if (Status s = doc.lines().go(row); !s)
            return s;
        return doc.lines().setValues(values);
    }
    core::Globals m_g;
    test::MessageScript m_messages;
};

// Each case stores T1 (out of W1: G1 3 into W2, G2 2 into W3), then one
// more step, and lists every warehouse row.
TEST_P(TransferTest, StockEffectsOfEachSequence)
{
    using Step = std::function<void(TransferDocument&)>;
    auto saved = [](TransferDocument& doc) {
        auto s = doc.document().save();
        ASSERT_TRUE(s) << s.message().toStdString();
    };
    struct Case {
        const char* name;
        Step step;
        QStringList stock;
    };
    const QStringList first{"W1/G1=-3", "W1/G2=-2", "W2/G1=3", "W3/G2=2"};
    const Case cases[] = {
        {"new", [](TransferDocument&) {}, first},
        {"saved unchanged", saved, first},
        {"quantity edited", [&](TransferDocument& d) { ASSERT_TRUE(editLine(d, 1, {{"tradeqty", dec("5")}})); saved(d); },
         {"W1/G1=-5", "W1/G2=-2", "W2/G1=5", "W3/G2=2"}},
        {"out-warehouse changed", [&](TransferDocument& d) { ASSERT_TRUE(d.header().setValue("stno", "W4")); saved(d); },
         {"W2/G1=3", "W3/G2=2", "W4/G1=-3", "W4/G2=-2"}},
        {"a line's in-warehouse changed", [&](TransferDocument& d) { ASSERT_TRUE(editLine(d, 1, {{"istno", "W4"}})); saved(d); },
         {"W1/G1=-3", "W1/G2=-2", "W3/G2=2", "W4/G1=3"}},
        {"a negative quantity", [&](TransferDocument& d) { ASSERT_TRUE(editLine(d, 1, {{"tradeqty", dec("-4")}})); saved(d); },
         {"W1/G1=4", "W1/G2=-2", "W2/G1=-4", "W3/G2=2"}},
        {"in equal to out", [&](TransferDocument& d) { ASSERT_TRUE(editLine(d, 1, {{"istno", "W1"}})); saved(d); },
         {"W1/G2=-2", "W3/G2=2"}},
        {"two lines of one goods", [&](TransferDocument& d) { typeLines(d, {{"G1", "4", "W2"}}); saved(d); },
         {"W1/G1=-7", "W1/G2=-2", "W2/G1=7", "W3/G2=2"}},
        {"every line dropped", [&](TransferDocument& d) {
             ASSERT_TRUE(editLine(d, 1, {{"tradeqty", dec("0")}}));
             ASSERT_TRUE(editLine(d, 2, {{"istno", ""}}));
             saved(d);
         }, {}},
        {"deleted", [](TransferDocument& d) { ASSERT_TRUE(d.document().remove()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.dgoods")));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.tran")));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.tritem")));
        auto e = engine();
        const Status s = newTransfer(*e.doc, "T1", "W1", {{"G1", "3", "W2"}, {"G2", "2", "W3"}});
        ASSERT_TRUE(s) << s.message().toStdString();
        c.step(*e.doc);
        EXPECT_EQ(stock(), c.stock);
        expectGoodsTotalsUntouched();
        expectRecountChangesNothing();
    }
}

// A stored transfer edited as the screen's grid does it: goods typed and
// left, a quantity entered, saved, and then deleted. The sales defaults the
// engine gives a line (prices, cost) have no place on a transfer's lines.
TEST_P(TransferTest, EditedThroughTheLineEntryAndDeleted)
{
    auto e = engine();
    ASSERT_TRUE(newTransfer(*e.doc, "T1", "W1", {{"G1", "3", "W2"}}));
    ASSERT_TRUE(e->document().mayEdit());
    trade::TradeDocument& doc = e->document();
    Cursor& l = e->lines();
    ASSERT_TRUE(l.appendBlank());
    const int row = l.recno();
    ASSERT_TRUE(e->lineEntered(row));
    ASSERT_TRUE(l.go(row));
    ASSERT_TRUE(l.setValues({{"goodno", "4711"}, {"istno", "W3"}}));
    const Status left = doc.goodsLeft(row, false, {});
    ASSERT_TRUE(left) << left.message().toStdString();
    ASSERT_TRUE(l.go(row));
    ASSERT_TRUE(l.setValue("tradeqty", dec("4")));
    const Status entered = doc.quantityEntered(row);
    ASSERT_TRUE(entered) << entered.message().toStdString();
    ASSERT_TRUE(editLine(*e.doc, 1, {{"tradeqty", dec("5")}}));
    auto saved = doc.save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(storedLines("T1"), QStringList({"1 1 G1 5 W2<W1 2026-12-01", "2 2 G10 4 W3<W1 2026-12-01"}));
    EXPECT_EQ(stock(), QStringList({"W1/G1=-5", "W1/G10=-4", "W2/G1=5", "W3/G10=4"}));
    ASSERT_TRUE(doc.mayDelete());
    ASSERT_TRUE(doc.remove());
    EXPECT_EQ(stock(), QStringList());
    EXPECT_EQ(storedLines("T1"), QStringList());
    expectGoodsTotalsUntouched();
    expectRecountChangesNothing();
}

// Rows missing when a save or a delete moves them are appended, by the same
// increments either way: a delete takes back what the save moved.
TEST_P(TransferTest, MissingRowsAtSaveAndAtDelete)
{
    auto e = engine();
    ASSERT_TRUE(newTransfer(*e.doc, "T1", "W1", {{"G1", "3", "W2"}}));
    EXPECT_EQ(stock(), QStringList({"W1/G1=-3", "W2/G1=3"}));
    ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.dgoods WHERE stno = 'W2'")));
    ASSERT_TRUE(e->document().remove());
    EXPECT_EQ(stock(), QStringList({"W2/G1=-3"}));
    expectGoodsTotalsUntouched();
}

// A failed write keeps the entry and the stored stock; the typed number
// already stored is refused naming it.
TEST_P(TransferTest, FailedSavesKeepTheEntryAndTheStock)
{
    auto e = engine();
    ASSERT_TRUE(newTransfer(*e.doc, "T1", "W1", {{"G1", "3", "W2"}}));
    const QStringList before = stock();

    // Two lines whose sum does not fit the warehouse row: the stock write fails.
    ASSERT_TRUE(e->document().startNew());
    ASSERT_TRUE(e->header().setValues({{"tradeno", "T2"}, {"stno", "W1"}}));
    typeLines(*e.doc, {{"G2", "999999999", "W2"}, {"G2", "999999999", "W2"}});
    auto failed = e->document().save();
    EXPECT_FALSE(failed);
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(e->lines().reccount(), 2);
    EXPECT_EQ(e->header().value("tradeno").toString(), "T2");
    EXPECT_EQ(count("st.tran"), 1);

    // The typed number of a stored transfer.
    e->document().undo();
    ASSERT_TRUE(e->document().startNew());
    ASSERT_TRUE(e->header().setValues({{"tradeno", "T1"}, {"stno", "W3"}}));
    typeLines(*e.doc, {{"G3", "1", "W2"}});
    auto dup = e->document().save();
    ASSERT_FALSE(dup);
    EXPECT_TRUE(dup.message().contains("T1")) << dup.message().toStdString();
    EXPECT_EQ(stock(), before);
    EXPECT_EQ(e->lines().reccount(), 1);
}

// Two stations save one stored transfer one after the other: the second
// one's transfer is stored whole and the stock is what it moves.
TEST_P(TransferTest, TwoStationsSavingOneTransfer)
{
    auto a = engine();
    ASSERT_TRUE(newTransfer(*a.doc, "T1", "W1", {{"G1", "3", "W2"}}));
    auto b = engine();
    ASSERT_TRUE(b->document().set().goTo("T1"));
    ASSERT_TRUE(editLine(*a.doc, 1, {{"tradeqty", dec("5")}}));
    ASSERT_TRUE(a->document().save());
    ASSERT_TRUE(editLine(*b.doc, 1, {{"istno", "W3"}}));
    auto s = b->document().save();
    ASSERT_TRUE(s) << s.message().toStdString();
    EXPECT_EQ(stock(), QStringList({"W1/G1=-3", "W3/G1=3"}));
    expectRecountChangesNothing();
}

// The save stamps the header into the lines, drops the incomplete ones and
// numbers the rest; keys come from the header's counter and stay unique.
TEST_P(TransferTest, LinesCleanedNumberedAndKeyed)
{
    auto e = engine();
    ASSERT_TRUE(e->document().startNew());
    ASSERT_TRUE(e->header().setValues({{"tradeno", "T1"}, {"stno", "W1"}, {"tradedate", QDate(2026, 12, 5)}}));
    typeLines(*e.doc, {{"", "3", "W2"}, {"G1", "2", "W2"}, {"G2", "0", "W2"}, {"G3", "1", ""}, {"G2", "4", "W3"}});
    ASSERT_TRUE(e->document().save());
    EXPECT_EQ(storedLines("T1"), QStringList({"1 2 G1 2 W2<W1 2026-12-05", "2 5 G2 4 W3<W1 2026-12-05"}));
    // A copy has no key of its own until it is entered or saved.
    ASSERT_TRUE(e->lines().go(1));
    ASSERT_TRUE(e->lines().setValue("tradeqty", dec("2")));
    ASSERT_TRUE(e->copyLine(1));
    ASSERT_TRUE(e->document().save());
    EXPECT_EQ(storedLines("T1"), QStringList({"1 2 G1 2 W2<W1 2026-12-05", "2 5 G2 4 W3<W1 2026-12-05", "3 6 G1 2 W2<W1 2026-12-05"}));
    auto imax = store().scalar(QStringLiteral("SELECT imaxno FROM st.tran WHERE tradeno = 'T1'"));
    ASSERT_TRUE(imax);
    EXPECT_EQ(imax->toInt(), 6);
}

TEST_P(TransferTest, FillFromStockAndBulkPick)
{
    add("st.dgoods", {{"stno", "W1"}, {"goodno", "G2"}, {"quantity", 4}});
    add("st.dgoods", {{"stno", "W1"}, {"goodno", "G1"}, {"quantity", 0}});
    add("st.dgoods", {{"stno", "W1"}, {"goodno", "G3"}, {"quantity", -2}});
    auto e = engine();
    ASSERT_TRUE(e->document().startNew());
    // A blank out-warehouse goes on only when the user says so.
    const Status refused = e->fillFromStock([] { return false; });
    EXPECT_EQ(refused.message(), "W請輸入調出庫別");
    ASSERT_TRUE(e->header().setValues({{"tradeno", "T1"}, {"stno", "W1"}}));
    typeLines(*e.doc, {{"G3", "9", "W9"}});
    ASSERT_TRUE(e->fillFromStock({}));
    QStringList filled;
    for (int row = 0; row < e->lines().reccount(); ++row)
        filled << QStringLiteral("%1:%2:%3").arg(e->lines().valueAt(row, e->lines().fieldIndex("goodno")).toString(),
                                                 trade::decimalOf(e->lines().valueAt(row, e->lines().fieldIndex("tradeqty"))).toString(0),
                                                 e->lines().valueAt(row, e->lines().fieldIndex("pkno")).toString());
    EXPECT_EQ(filled, QStringList({"G2:4:1", "G1:0:2", "G3:-2:3"}));

    // The pick's goods come in with the out-warehouse's stock; the zero line went.
    ASSERT_TRUE(e->insertPicked({"G2", "G3", "G1"}));
    filled.clear();
    for (int row = 0; row < e->lines().reccount(); ++row)
        if (e->lines().state(row) != store::RowState::Deleted)
            filled << QStringLiteral("%1:%2").arg(e->lines().valueAt(row, e->lines().fieldIndex("goodno")).toString(),
                                                  trade::decimalOf(e->lines().valueAt(row, e->lines().fieldIndex("tradeqty"))).toString(0));
    EXPECT_EQ(filled, QStringList({"G2:4", "G3:-2", "G2:4", "G3:-2", "G1:0"}));
    EXPECT_EQ(e->insertPicked({}).message(), "S 無資料代入");
    // A line typed after the fill takes the key after the counter.
    typeLines(*e.doc, {{"G1", "1", "W2"}});
    EXPECT_EQ(e->lines().value("pkno").toInt(), 6);
}

TEST_P(TransferTest, ScanningCountsInThePanelsWarehouse)
{
    auto e = engine();
    ASSERT_TRUE(e->document().startNew());
    ASSERT_TRUE(e->header().setValues({{"tradeno", "T1"}, {"stno", "W1"}}));
    struct Case { const char* text; const char* in; const char* found; };
    for (const Case& c : {Case{"4711", "W2", "G10"}, {"4711", "W2", "G10"}, {"G1", "W3", "G1"}, {"4711", "W3", "G10"}, {"XYZ", "W2", nullptr}}) {
        SCOPED_TRACE(c.text);
        auto code = e->scan(QLatin1String(c.text), QLatin1String(c.in));
        if (!c.found) {
            EXPECT_EQ(code.message(), "S 無此貨品條碼");
            continue;
        }
        ASSERT_TRUE(code) << code.message().toStdString();
        EXPECT_EQ(*code, c.found);
    }
    EXPECT_EQ(e->scannedQuantity("G10", "W2").toString(0), "2");
    EXPECT_EQ(e->scannedQuantity("G10", "W3").toString(0), "1");
    ASSERT_TRUE(e->setScannedQuantity("G10", "W3", Decimal(7)));
    ASSERT_TRUE(e->document().save());
    EXPECT_EQ(storedLines("T1"), QStringList({"1 1 G10 2 W2<W1 2026-12-01", "2 2 G1 1 W3<W1 2026-12-01", "3 3 G10 7 W3<W1 2026-12-01"}));
}

// Serial numbers: previewed on a new transfer, taken at the save; a save
// that fails after taking one leaves a gap.
TEST_P(TransferTest, SerialNumbersPreviewTakeAndGap)
{
    m_g.setmark("5", core::m5_209_tranmode, "0");
    auto e = engine();
    ASSERT_TRUE(e->document().startNew());
    const QString preview = e->header().value("tradeno").toString().trimmed();
    EXPECT_FALSE(preview.isEmpty());
    ASSERT_TRUE(e->header().setValue("stno", "W1"));
    typeLines(*e.doc, {{"G2", "999999999", "W2"}, {"G2", "999999999", "W2"}});
    EXPECT_FALSE(e->document().save());
    ASSERT_TRUE(editLine(*e.doc, 1, {{"tradeqty", dec("1")}}));
    ASSERT_TRUE(editLine(*e.doc, 2, {{"tradeqty", dec("1")}}));
    auto saved = e->document().save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_NE(*saved, preview);
    EXPECT_EQ(count("st.tran"), 1);
}

VN_INSTANTIATE_ENGINES(TransferTest);

} // namespace
} // namespace vn::addons
