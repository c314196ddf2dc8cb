// The buying side of the trade-document engine on the real `st`: purchases
// move stock and the goods' moving-average cost, returns take stock back
// out, requisitions move nothing; posted, settled and offset documents are
// held; and the supplier's defaults and prices.

#include "trade/purchasecost.h"
#include "trade/tradedoc.h"

#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "support/messages.h"

#include <ostream>

// Drives trade documents the way an entry form does and then reads the tables with plain SQL to
// see what the saves did. SetUp fixes the date, the settings and a few goods and suppliers;
// enter() types and saves a new document, and change() reopens a stored one to edit or delete it.
// Both answer an empty string on success and the message otherwise, so a single comparison checks
// the outcome. Each form has its own session, so a later step works from stored data. The cost
// arithmetic is tested first without a database, and the same figures return in the tests that
// save.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Cursor;
using store::Status;

// Building the value from text keeps it an exact decimal on its way into a field, with no detour
// through a floating-point number.
QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

class PurchasingTest : public test::BuiltWith<schema::_indexst> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // The return in the base SetUp does not end this one, so a skipped or failed start has to
        // be caught before the store is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        m_g.padMarks();
        // Expected results rest on this fixed day: the purchase date 2026-12-01, numbers beginning
        // 20261201 and the month number B2612.
        m_g._xtoday = QDate(2026, 12, 1);
        m_g._xaddress = QStringLiteral("台北市公司路1號");
        // Under mode 1 the tests type the document numbers themselves; the numbering tests switch
        // to other modes first.
        for (int mode : {core::m242_inpmode, core::m264_inpbackmode, core::m377_prepomode})
            m_g.setmark("", mode, "1");
        m_g.setmark("", core::m31_datetype, "1");
        // Quantities and amounts have no places and prices two, which is why averages are expected
        // as figures such as 93.33.
        m_g.setmark("", m250_qtydec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m279_taxtype, "0");
        m_g.setmark("", m248_barcodefirst, "0");
        m_g.setmark("2", m2_121_typedtax, "0");
        m_g.setmark("2", m2_357_costrestore, "1");
        m_g.setmark("2", m2_162_purchprice, "0");
        // Goods A starts with 5 at a cost of 80, all of it in warehouse W. Z has a cost but no
        // stock, which shows when an old cost is kept.
        add("st.goods", {{"goodno", "A"}, {"quantity", 5}, {"cost", 80}, {"lastin", QDate(2026, 11, 1)}, {"unit", "PCS"}});
        add("st.goods", {{"goodno", "Z"}, {"quantity", 0}, {"cost", 7}});
        add("st.goods", {{"goodno", "SV"}, {"nonqty", 1}});
        add("st.dgoods", {{"stno", "W"}, {"goodno", "A"}, {"quantity", 5}});
        add("st.sup", {{"supno", "S1"}, {"supname", "甲廠商"}, {"paytype", 2}, {"payday", 30}, {"debtday", 25}});
        add("st.sup", {{"supno", "S2"}, {"supname", "乙廠商"}, {"paytype", 1}});
    }

    // Members are destroyed in reverse order, so the document goes before the session it was built
    // on. Keep the session declared first. Both are held by pointer, so returning a Form by value
    // does not move the objects themselves.
    struct Form {
        std::unique_ptr<store::DataSession> session;
        std::unique_ptr<TradeDocument> doc;
        TradeDocument* operator->() const { return doc.get(); }
    };
    // The name has to be a known variant, because the lookup result is dereferenced unchecked.
    // EXPECT is used since the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    Form form(const char* name)
    {
        Form f;
        f.session = std::make_unique<store::DataSession>(store());
        f.doc = std::make_unique<TradeDocument>(m_g, *f.session, *tradeVariant(QString::fromLatin1(name)));
        const Status opened = f.doc->open();
        EXPECT_TRUE(opened) << opened.message().toStdString();
        return f;
    }

    struct Line {
        const char* goods;
        const char* qty;
        const char* price;
    };
    // Follows the order of typing in the grid: goods and price, leaving the goods field, quantity,
    // leaving the quantity field. A failed ASSERT leaves only this helper, and the caller goes on
    // to its own checks.
    void typeLines(TradeDocument& doc, std::initializer_list<Line> lines)
    {
        Cursor& l = doc.lines();
        for (const Line& line : lines) {
            ASSERT_TRUE(l.appendBlank());
            const int row = l.recno();
            ASSERT_TRUE(l.setValues({{"goodno", line.goods}, {"saleprice", dec(line.price)}}));
            ASSERT_TRUE(doc.goodsLeft(row, true));
            // The cursor is put back on the typed row, so the quantity lands there wherever
            // goodsLeft has left the cursor.
            ASSERT_TRUE(l.go(row));
            ASSERT_TRUE(l.setValue("tradeqty", dec(line.qty)));
            doc.quantityLeft(row, true);
        }
    }
    // A new document of `form` typed and saved; answers the save's message when it fails.
    QString enter(const char* formName, const char* number, int taxType, const char* warehouse, std::initializer_list<Line> lines,
                  const char* supplier = "S1")
    {
        Form f = form(formName);
        EXPECT_TRUE(f->startNew());
        // The number field differs between variants, tradeno for purchases and returns but prepono
        // for requisitions, so it is asked of the variant.
        const QString numberField = QLatin1String(f->variant().numberField);
        EXPECT_TRUE(f->header().setValues({{numberField, number}, {"supno", supplier}, {"taxmark", taxType}}));
        // The warehouse is set only where the header has such a field; otherwise the argument is
        // ignored, and requisitions pass an empty one.
        if (f->header().fieldIndex(QStringLiteral("stno")) >= 0)
            EXPECT_TRUE(f->header().setValue("stno", warehouse));
        // Comes after the supplier is set and before the lines, as in real entry. It must succeed,
        // so enter() works only with suppliers on file.
        EXPECT_TRUE(f->customerLeft(false));
        typeLines(*f.doc, lines);
        auto saved = f->save();
        return saved ? QString() : saved.message();
    }
    // Opens the stored document, lets `edit` change it and saves (or deletes with `remove`).
    QString change(const char* formName, const char* number, const std::function<void(TradeDocument&)>& edit, bool remove = false)
    {
        Form f = form(formName);
        EXPECT_TRUE(f->set().goTo(QString::fromLatin1(number)));
        // The delete returns before the edit is called, so callers may pass an empty function with
        // remove. Without remove an empty function would throw when called.
        if (remove) {
            Status s = f->remove();
            return s ? QString() : s.message();
        }
        // An ASSERT that fails inside the edit leaves only the edit; the save below still runs,
        // and the test is marked as failed.
        edit(*f.doc);
        auto saved = f->save();
        return saved ? QString() : saved.message();
    }

    // Gives "none" for a missing row or a null, so that an absent stock row can be told from one
    // that holds 0.
    QString text(const QString& sql, const QVariantMap& params = {}, int decimals = 0)
    {
        auto v = store().scalar(sql, params);
        EXPECT_TRUE(v) << v.message().toStdString();
        if (!v || !v->isValid() || v->isNull())
            return QStringLiteral("none");
        // Numbers are brought to a fixed count of places, so 5 and 5.00 read alike whatever form
        // the engine returns. Text that is no number, such as a date, is only trimmed.
        const auto d = Decimal::parse(v->toString());
        return d ? d->toString(decimals) : v->toString().trimmed();
    }
    // "quantity/cost" of a goods.
    QString goods(const char* g)
    {
        return text("SELECT quantity FROM st.goods WHERE goodno = :g", {{"g", g}}) + u'/' +
            text("SELECT cost FROM st.goods WHERE goodno = :g", {{"g", g}}, 2);
    }
    // A quantity of "0" means that the row exists, while "none" means that the warehouse never got
    // one.
    QString stock(const char* w, const char* g) { return text("SELECT quantity FROM st.dgoods WHERE stno = :w AND goodno = :g", {{"w", w}, {"g", g}}); }

    core::Globals m_g;
};

TEST(PurchaseCost, LineByLine)
{
    // Case by case: 5 at 80 plus 1000 is 1400, over 15 pieces 93.33. Taking the 1000 out again
    // leaves 399.95 over 5, which is 79.99 and not 80, because the stored cost was rounded. For 12
    // at 50 the stock is worth 600, less than the 1000 to take out, so the average would be
    // negative and the cost stays.
    const Decimals d{0, 2, 0};
    struct Case {
        const char* name;
        const char* q;
        const char* c;
        const char* lineQty;
        const char* lineValue;
        int direction;
        const char* quantity;
        const char* cost;
    } cases[] = {
        {"added to stock", "5", "80", "10", "1000", +1, "15", "93.33"},
        {"nothing in stock", "0", "7", "4", "200", +1, "4", "50"},
        {"a zero candidate keeps the cost", "0", "7", "3", "0", +1, "3", "7"},
        {"a new quantity of 0 keeps the cost", "-10", "7", "10", "500", +1, "0", "7"},
        {"taken out again", "15", "93.33", "10", "1000", -1, "5", "79.99"},
        {"taking out all of it keeps the cost", "10", "93.33", "10", "1000", -1, "0", "93.33"},
        {"more out than in stock keeps the cost", "3", "93.33", "10", "1000", -1, "-7", "93.33"},
        {"a value the stock does not cover keeps the cost", "12", "50", "10", "1000", -1, "2", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction sign adds the line to the stock or takes it out. The quantity moves in
        // every case, even to -7, while the cost changes only when the new average makes sense.
        const StockCost after = movedCost({Decimal(c.q), Decimal(c.c)}, Decimal(c.lineQty), Decimal(c.lineValue), c.direction, d);
        EXPECT_EQ(after.quantity, Decimal(c.quantity));
        EXPECT_EQ(after.cost, Decimal(c.cost));
        EXPECT_GE(after.cost, Decimal(0));
    }
    // 二聯 prices hold the tax; a rate of 0 counts as 1.
    EXPECT_EQ(purchaseLineValue(Decimal(10), Decimal(100), Decimal(0), TaxIncluded, 2), Decimal("952.38"));
    // Here the tax comes on top, so nothing is taken off: 10 x 100 x 1.5 is 1500.
    EXPECT_EQ(purchaseLineValue(Decimal(10), Decimal(100), Decimal("1.5"), TaxAdded, 2), Decimal(1500));
}

// Saved purchases against the goods' quantity and cost, starting from A: 5 at 80.
TEST_P(PurchasingTest, MovingAverageCostThroughSaves)
{
    struct Case {
        const char* name;
        int taxType;
        std::initializer_list<Line> lines;
        const char* restore;   // setting 2:357
        std::function<QString()> then;   // the edit or delete after the first save, empty for none
        const char* goodsA;
    };
    // Each expectation follows from 5 at 80. With tax included the line is worth 952.38, so
    // 1352.38 / 15 gives 90.16. Two lines of one goods build on each other: 15 at 93.33, then 200
    // more, is 1599.95 / 20, or 80.00. Saving again with restore on takes the line out to 79.99
    // and puts it back, which returns to 93.33.
    const Case cases[] = {
        {"new 三聯", 1, {{"A", "10", "100"}}, "1", {}, "15/93.33"},
        {"new 二聯", 2, {{"A", "10", "100"}}, "1", {}, "15/90.16"},
        {"two lines of one goods, each on the last", 1, {{"A", "10", "100"}, {"A", "5", "40"}}, "1", {}, "20/80.00"},
        {"re-saved unchanged with restore on", 1, {{"A", "10", "100"}}, "1",
         [this] { return change("input", "P1", [](TradeDocument&) {}); }, "15/93.33"},
        {"edited with restore off: quantities move, the cost stays", 1, {{"A", "10", "100"}}, "0",
         [this] {
             // With restore off only the difference in quantity counts: 15 - 10 + 20 is 25, and
             // the 93.33 of the first save remains.
             return change("input", "P1", [](TradeDocument& d) {
                 ASSERT_TRUE(d.lines().first());
                 ASSERT_TRUE(d.lines().setValue("tradeqty", dec("20")));
             });
         },
         "25/93.33"},
        {"edited with restore on", 1, {{"A", "10", "100"}}, "1",
         [this] {
             // With restore on the old line goes out first, leaving 5 at 79.99, or 399.95. The new
             // value of 1600 makes 1999.95, over 15 pieces 133.33.
             return change("input", "P1", [](TradeDocument& d) {
                 ASSERT_TRUE(d.lines().first());
                 ASSERT_TRUE(d.lines().setValue("saleprice", dec("160")));
             });
         },
         "15/133.33"},
        {"deleted with restore on", 1, {{"A", "10", "100"}}, "1", [this] { return change("input", "P1", {}, true); }, "5/79.99"},
        {"deleted with restore off", 1, {{"A", "10", "100"}}, "0", [this] { return change("input", "P1", {}, true); }, "5/93.33"},
        {"deleted after the stock went elsewhere keeps a cost it cannot take out", 1, {{"A", "10", "100"}}, "1",
         [this] {
             // Stands in for later movements: 12 at 50 is worth 600, so the 1000 of this purchase
             // cannot come out. The quantity still falls to 2.
             EXPECT_TRUE(store().run("UPDATE st.goods SET quantity = 12, cost = 50 WHERE goodno = 'A'"));
             return change("input", "P1", {}, true);
         },
         "2/50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The documents are cleared by SQL, not through the engine, so that no delete moves the
        // stock before the figures of A are set back.
        ASSERT_TRUE(store().run("DELETE FROM st.inp"));
        ASSERT_TRUE(store().run("DELETE FROM st.ipitem"));
        ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 5, cost = 80 WHERE goodno = 'A'"));
        // Set before the first save, because the cost still has to move for a new purchase with
        // restore off: those cases also start from 93.33.
        m_g.setmark("2", m2_357_costrestore, c.restore);
        EXPECT_EQ(enter("input", "P1", c.taxType, "W", c.lines), QString());
        if (c.then)
            EXPECT_EQ(c.then(), QString());
        EXPECT_EQ(goods("A"), QString::fromLatin1(c.goodsA));
    }
}

TEST_P(PurchasingTest, StockAndDatesOfPurchases)
{
    // A zero candidate and an empty stock; a goods not on file and a service.
    EXPECT_EQ(enter("input", "P1", 1, "W", {{"Z", "3", "0"}, {"NOF", "2", "10"}, {"SV", "4", "30"}}), QString());
    // The quantity rises to 3, but a purchase worth nothing would average to 0, so the old cost of
    // 7 stays.
    EXPECT_EQ(goods("Z"), QStringLiteral("3/7.00"));
    // Goods without a master row still get warehouse stock, and the save does not create the
    // master row, as the count below shows.
    EXPECT_EQ(stock("W", "NOF"), QStringLiteral("2"));
    // Goods flagged nonqty are counted and costed like the others here: 4 pieces at 30.
    EXPECT_EQ(goods("SV"), QStringLiteral("4/30.00"));
    EXPECT_EQ(text("SELECT count(*) FROM st.goods WHERE goodno = 'NOF'"), QStringLiteral("0"));
    // The last purchase date only moves forward, neither an edit nor a delete moves it back.
    EXPECT_EQ(text("SELECT lastin FROM st.goods WHERE goodno = 'A'"), QStringLiteral("2026-11-01"));
    EXPECT_EQ(enter("input", "P2", 1, "W", {{"A", "1", "80"}}), QString());
    EXPECT_EQ(text("SELECT lastin FROM st.goods WHERE goodno = 'A'"), QStringLiteral("2026-12-01"));
    // The document moves to October, which is earlier than the stored date, so the stored date has
    // to win.
    EXPECT_EQ(change("input", "P2", [](TradeDocument& d) { ASSERT_TRUE(d.header().setValue("tradedate", QDate(2026, 10, 1))); }), QString());
    EXPECT_EQ(text("SELECT lastin FROM st.goods WHERE goodno = 'A'"), QStringLiteral("2026-12-01"));
    // A warehouse change moves the whole quantity, creating the row only in the new warehouse.
    EXPECT_EQ(change("input", "P2", [](TradeDocument& d) { ASSERT_TRUE(d.header().setValue("stno", "W2")); }), QString());
    // P2 had raised W from 5 to 6; its one piece is taken back there and put into W2, which had no
    // row before.
    EXPECT_EQ(stock("W", "A"), QStringLiteral("5"));
    EXPECT_EQ(stock("W2", "A"), QStringLiteral("1"));
    EXPECT_EQ(change("input", "P2", {}, true), QString());
    // The delete empties the row but does not remove it, otherwise this would read "none".
    EXPECT_EQ(stock("W2", "A"), QStringLiteral("0"));
    EXPECT_EQ(text("SELECT lastin FROM st.goods WHERE goodno = 'A'"), QStringLiteral("2026-12-01"));
}

TEST_P(PurchasingTest, ReturnsTakeStockOut)
{
    // The total of 20 and the 8 in W differ on purpose, so a mix-up of the two tables would show.
    ASSERT_TRUE(store().run("UPDATE st.goods SET quantity = 20 WHERE goodno = 'A'"));
    ASSERT_TRUE(store().run("UPDATE st.dgoods SET quantity = 8 WHERE goodno = 'A'"));
    EXPECT_EQ(enter("inpback", "R1", 1, "W", {{"A", "5", "100"}}), QString());
    EXPECT_EQ(goods("A"), QStringLiteral("15/80.00"));   // the cost is the purchases' only
    EXPECT_EQ(stock("W", "A"), QStringLiteral("3"));
    // Quantity and warehouse change in one save. The old 5 go back to W, 3 + 5 = 8, and the new 3
    // leave W2, which had none. Over all goods this is 15 + 5 - 3 = 17.
    EXPECT_EQ(change("inpback", "R1", [](TradeDocument& d) {
                  ASSERT_TRUE(d.lines().first());
                  ASSERT_TRUE(d.lines().setValue("tradeqty", dec("3")));
                  ASSERT_TRUE(d.header().setValue("stno", "W2"));
              }),
              QString());
    EXPECT_EQ(stock("W", "A"), QStringLiteral("8"));
    EXPECT_EQ(stock("W2", "A"), QStringLiteral("-3"));   // negative, without a warning
    EXPECT_EQ(goods("A"), QStringLiteral("17/80.00"));
    EXPECT_EQ(change("inpback", "R1", {}, true), QString());
    EXPECT_EQ(stock("W2", "A"), QStringLiteral("0"));
    EXPECT_EQ(goods("A"), QStringLiteral("20/80.00"));
    // The blank warehouse; a line the grid left without a number keeps its place.
    {
        Form f = form("inpback");
        ASSERT_TRUE(f->startNew());
        ASSERT_TRUE(f->header().setValues({{"tradeno", "R2"}, {"supno", "S1"}, {"stno", ""}}));
        typeLines(*f.doc, {{"A", "2", "10"}, {"Z", "1", "5"}});
        ASSERT_TRUE(f->lines().go(1));
        ASSERT_TRUE(f->lines().setValue("line_no", dec("0")));
        ASSERT_TRUE(f->lines().go(2));
        ASSERT_TRUE(f->lines().setValue("line_no", dec("0")));
        auto saved = f->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
    }
    EXPECT_EQ(text("SELECT count(*) FROM st.ibitem WHERE tradeno = 'R2'"), QStringLiteral("2"));
    EXPECT_EQ(text("SELECT goodno FROM st.ibitem WHERE tradeno = 'R2' AND line_no = 2"), QStringLiteral("Z"));
    // A blank warehouse code is a stock row of its own, not a reason to skip the movement.
    EXPECT_EQ(stock("", "A"), QStringLiteral("-2"));
}

TEST_P(PurchasingTest, HeldDocuments)
{
    EXPECT_EQ(enter("input", "P1", 1, "W", {{"A", "10", "100"}}), QString());
    EXPECT_EQ(enter("input", "P2", 1, "W", {{"A", "1", "100"}}), QString());
    EXPECT_EQ(enter("inpback", "R1", 1, "W", {{"A", "1", "100"}}), QString());
    // Posted: held, the message names the voucher; checked again inside the save.
    ASSERT_TRUE(store().run("UPDATE st.inp SET accno = 'V0001' WHERE tradeno = 'P1'"));
    // Only the voucher number is looked for, so the wording around it may change without breaking
    // the test.
    EXPECT_TRUE(change("input", "P1", {}, true).contains(u"V0001"));
    {
        // The form loads P2 before the voucher is written past it by SQL. The loaded header still
        // looks unposted, so the save can refuse only by looking at the stored row again.
        Form f = form("input");
        ASSERT_TRUE(f->set().goTo(QStringLiteral("P2")));
        ASSERT_TRUE(store().run("UPDATE st.inp SET accno = 'V0002' WHERE tradeno = 'P2'"));
        ASSERT_TRUE(f->lines().first());
        ASSERT_TRUE(f->lines().setValue("tradeqty", dec("9")));
        auto saved = f->save();
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.message().contains(u"V0002"));
        // The refused save must not reload the lines, or the user would lose the typed quantity of
        // 9.
        EXPECT_EQ(f->lines().value("tradeqty").value<Decimal>(), Decimal(9));   // the entry stays
    }
    ASSERT_TRUE(store().run("UPDATE st.inp SET accno = ''"));
    // Settled by a payment: not deleted, the supplier kept; other edits go through.
    ASSERT_TRUE(store().run("INSERT INTO st.cashotra (cashino, tradeno, tpay, tdis) VALUES ('K1', 'P1', 100, 0)"));
    // The row in st.cashotra alone is enough to hold P1; nothing was written to the purchase
    // itself.
    EXPECT_EQ(change("input", "P1", {}, true), QStringLiteral("S 此單據已有付款沖帳,不可刪除"));
    EXPECT_EQ(change("input", "P1", [](TradeDocument& d) { ASSERT_TRUE(d.header().setValue("supno", "S2")); }),
              QStringLiteral("S 此單據已有付款沖帳,不可更換廠商"));
    EXPECT_EQ(change("input", "P1", [](TradeDocument& d) { ASSERT_TRUE(d.header().setValue("remark", "ok")); }), QString());
    // Taken after the last edit that is allowed through, as the mark for the refusals that follow:
    // none of them may change quantity or cost.
    const QString before = goods("A");
    // P2 has no payment row, only a paid amount on its header. That is a second sign of settlement
    // and has to hold the document as well.
    ASSERT_TRUE(store().run("UPDATE st.inp SET moneypay = 50 WHERE tradeno = 'P2'"));
    EXPECT_EQ(change("input", "P2", {}, true), QStringLiteral("S 此單據已有付款沖帳,不可刪除"));
    // Lowered below what the payment settled: refused naming the amounts.
    const QString lowered = change("input", "P2", [](TradeDocument& d) {
        // One piece at 10 comes to far less than the 50 already settled, so the save has to refuse
        // it.
        ASSERT_TRUE(d.lines().first());
        ASSERT_TRUE(d.lines().setValue("saleprice", dec("10")));
    });
    EXPECT_TRUE(lowered.contains(u"P2") && lowered.contains(u"50")) << lowered.toStdString();
    // A return a stored payment offsets stays as it is.
    ASSERT_TRUE(store().run("INSERT INTO st.cashotrb (cashino, tradeno) VALUES ('K1', 'R1')"));
    // Unlike a settled purchase, an offset return refuses even a change of the remark. The message
    // names the payment K1.
    EXPECT_TRUE(change("inpback", "R1", [](TradeDocument& d) { ASSERT_TRUE(d.header().setValue("remark", "x")); }).contains(u"K1"));
    EXPECT_TRUE(change("inpback", "R1", {}, true).contains(u"K1"));
    // With the payment row gone, the mark on the return itself must still prevent the delete.
    ASSERT_TRUE(store().run("DELETE FROM st.cashotrb"));
    ASSERT_TRUE(store().run("UPDATE st.inpback SET paymark = 2"));
    EXPECT_FALSE(change("inpback", "R1", {}, true).isEmpty());
    EXPECT_EQ(goods("A"), before);
    // A new number already stored is refused.
    EXPECT_FALSE(enter("inpback", "R1", 1, "W", {{"A", "1", "100"}}).isEmpty());
    // The number is typed again for a new document. The stored P1 must not be overwritten or have
    // its lines added to stock a second time.
    EXPECT_FALSE(enter("input", "P1", 1, "W", {{"A", "1", "100"}}).isEmpty());
    EXPECT_EQ(goods("A"), before);
}

TEST_P(PurchasingTest, DatedNumbersNeedTheDate)
{
    // Both variants give the same message for a missing date, so one loop serves them, each with
    // its own numbering setting.
    for (auto [form, mode] : {std::pair{"input", core::m242_inpmode}, {"inpback", core::m264_inpbackmode}}) {
        SCOPED_TRACE(form);
        m_g.setmark("", mode, "2");
        // The loop variable hides the method of the same name, hence the explicit this.
        Form f = this->form(form);
        ASSERT_TRUE(f->startNew());
        // No number is typed, because mode 2 builds it from the date. The null date leaves nothing
        // to build it from.
        ASSERT_TRUE(f->header().setValues({{"supno", "S1"}, {"tradedate", QDate()}}));
        typeLines(*f.doc, {{"A", "1", "1"}});
        auto saved = f->save();
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.message(), QStringLiteral("X進貨日期未輸入"));
        EXPECT_EQ(f->lines().reccount(), 1);   // the entry stays
        // The same form is saved again after the date is filled in, which shows that a refused
        // save leaves the document usable.
        ASSERT_TRUE(f->header().setValue("tradedate", QDate(2026, 12, 1)));
        auto again = f->save();
        ASSERT_TRUE(again) << again.message().toStdString();
        EXPECT_TRUE(again->startsWith(QStringLiteral("20261201"))) << again->toStdString();
    }
    // Month numbers of purchases always begin with "B", whatever the letter setting holds.
    m_g.setmark("", core::m242_inpmode, "3");
    m_g.setmark("", core::m287_inpletter, "X");
    // No date is typed here, so the number rests on the day a new document starts with: 26 for the
    // year, 12 for the month.
    Form f = form("input");
    ASSERT_TRUE(f->startNew());
    ASSERT_TRUE(f->header().setValues({{"supno", "S1"}}));
    typeLines(*f.doc, {{"A", "1", "1"}});
    auto saved = f->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_TRUE(saved->startsWith(QStringLiteral("B2612"))) << saved->toStdString();
}

TEST_P(PurchasingTest, SupplierDefaultsAndPrices)
{
    Form f = form("input");
    ASSERT_TRUE(f->startNew());
    ASSERT_TRUE(f->header().setValues({{"tradeno", "P1"}, {"supno", "S9"}}));
    // S9 is not on file, so leaving the supplier field has to fail.
    EXPECT_FALSE(f->customerLeft(false));
    ASSERT_TRUE(f->header().setValue("supno", "S1"));
    ASSERT_TRUE(f->customerLeft(false));
    // The payment text comes from pay type 2 and the 30 days of S1. The address checked next is
    // the company's own, since S1 has none on file.
    EXPECT_EQ(f->header().value("payment").toString().trimmed(), QStringLiteral("月結 30 天內期票"));
    EXPECT_EQ(f->header().value("addresss").toString().trimmed(), QStringLiteral("台北市公司路1號"));
    EXPECT_FALSE(f->header().value("monthsec").toString().trimmed().isEmpty());
    // Changing the supplier must replace the payment text taken from S1. The rate of 2 is for the
    // price check that follows.
    ASSERT_TRUE(f->header().setValues({{"supno", "S2"}, {"exrate", dec("2")}}));
    ASSERT_TRUE(f->customerLeft(false));
    EXPECT_EQ(f->header().value("payment").toString().trimmed(), QStringLiteral("貨到"));
    // Setting 2:162 "0": the average cost in the document's currency.
    Cursor& l = f->lines();
    ASSERT_TRUE(l.appendBlank());
    ASSERT_TRUE(l.setValue("goodno", "A"));
    ASSERT_TRUE(f->goodsLeft(1, true));
    // The average cost of 80 divided by the rate of 2.
    EXPECT_EQ(l.value("saleprice").value<Decimal>(), Decimal(40));
    EXPECT_EQ(l.value("unit").toString().trimmed(), QStringLiteral("PCS"));
    // The rate goes back to 1 after the price was proposed, so P1 is stored for S2 at a price of
    // 40, which the second part of the test looks up.
    ASSERT_TRUE(f->header().setValue("exrate", dec("1")));
    ASSERT_TRUE(l.setValue("tradeqty", dec("1")));
    ASSERT_TRUE(f->save());
    // "1": the supplier's latest purchase price, 0 without one.
    m_g.setmark("2", m2_162_purchprice, "1");
    Form g = form("input");
    ASSERT_TRUE(g->startNew());
    ASSERT_TRUE(g->header().setValues({{"tradeno", "P2"}, {"supno", "S2"}}));
    ASSERT_TRUE(g->lines().appendBlank());
    ASSERT_TRUE(g->lines().setValues({{"goodno", "A"}}));
    ASSERT_TRUE(g->goodsLeft(1, true));
    // This 40 can only come from the price in P1: after that purchase the average cost of A is
    // about 73.
    EXPECT_EQ(g->lines().value("saleprice").value<Decimal>(), Decimal(40));
    ASSERT_TRUE(g->header().setValue("supno", "S1"));
    ASSERT_TRUE(g->lines().appendBlank());
    ASSERT_TRUE(g->lines().setValues({{"goodno", "A"}}));
    ASSERT_TRUE(g->goodsLeft(2, true));
    // S1 has sold nothing yet, so the price is 0 and does not fall back to the average cost.
    EXPECT_EQ(g->lines().value("saleprice").value<Decimal>(), Decimal(0));
    auto history = g->priceHistory(QStringLiteral("S2"), QStringLiteral("A"));
    ASSERT_TRUE(history);
    // P2 is still unsaved at this point, so P1 is the only entry in the history.
    ASSERT_EQ(history->size(), 1);
    EXPECT_EQ(history->first().number, QStringLiteral("P1"));
}

TEST_P(PurchasingTest, RequisitionsMoveNothingAndKeepTheirLines)
{
    // Two lines alike stay two; blank goods and quantity 0 go; nothing moves.
    EXPECT_EQ(enter("prepo", "Q1", 1, "", {{"A", "3", "10"}, {"A", "3", "10"}, {"", "1", "1"}, {"Z", "0", "1"}}), QString());
    // Identical lines must not be merged, while the line with blank goods and the one with
    // quantity 0 are dropped on saving.
    EXPECT_EQ(text("SELECT count(*) FROM st.poitem WHERE prepono = 'Q1'"), QStringLiteral("2"));
    // Two lines of 3 at 10 make 60, and the 5 percent tax adds 3.
    EXPECT_EQ(text("SELECT tamount FROM st.prepo WHERE prepono = 'Q1'"), QStringLiteral("63"));
    // The save copies supplier and date from the header onto each line; neither was typed there.
    EXPECT_EQ(text("SELECT count(*) FROM st.poitem WHERE prepono = 'Q1' AND supno = 'S1' AND datadate = :d", {{"d", QDate(2026, 12, 1)}}),
              QStringLiteral("2"));
    EXPECT_EQ(goods("A"), QStringLiteral("5/80.00"));
    // Main setting 377: "0" letter and counter; another value numbers as "0".
    for (const char* mode : {"0", "7"}) {
        SCOPED_TRACE(mode);
        m_g.setmark("", core::m377_prepomode, mode);
        m_g.setmark("", core::m378_prepoletter, "R");
        Form f = form("prepo");
        ASSERT_TRUE(f->startNew());
        ASSERT_TRUE(f->header().setValues({{"supno", "S1"}}));
        typeLines(*f.doc, {{"A", "1", "1"}});
        auto saved = f->save();
        ASSERT_TRUE(saved) << saved.message().toStdString();
        EXPECT_TRUE(saved->startsWith(u'R')) << saved->toStdString();
    }
    // Q1 and one number from each pass make three, so the second pass got a fresh number and did
    // not reuse the first.
    EXPECT_EQ(text("SELECT count(DISTINCT prepono) FROM st.prepo"), QStringLiteral("3"));
}

TEST_P(PurchasingTest, LinesTakenOverFromARequisitionOrAPurchase)
{
    // The value 02 asks for two blank lines after the lines taken over, hence the four rows
    // expected below.
    m_g.setmark("3", m3_35_blanklines, "02");
    add("st.sup", {{"supno", "S3"}, {"addresss", "廠商地址"}, {"debtday", 25}});
    add("st.prepo", {{"prepono", "Q1"}, {"supno", "S3"}, {"datadate", QDate(2026, 11, 1)}, {"payment", "月結"}, {"curtype", "USD"}, {"exrate", 30}});
    // Z is stored before A so that the sorting by goods code shows, and the remark has twelve
    // characters, of which ten are kept.
    add("st.poitem", {{"prepono", "Q1"}, {"goodno", "Z"}, {"tradeqty", 2}, {"saleprice", 5}, {"rem", "一二三四五六七八九十一二"}});
    add("st.poitem", {{"prepono", "Q1"}, {"goodno", "A"}, {"tradeqty", 4}, {"saleprice", 10}});
    {
        // A supplier without requisitions; then a typed number with a blank supplier brings the header too.
        Form f = form("input");
        ASSERT_TRUE(f->startNew());
        ASSERT_TRUE(f->header().setValues({{"tradeno", "P1"}, {"supno", "S1"}}));
        auto none = f->supplierRequisitions();
        ASSERT_FALSE(none);
        EXPECT_EQ(none.message(), QStringLiteral("S 請購單資料中,並無此客戶的資料"));
        // The supplier has to be blank for the header to be filled from the requisition.
        ASSERT_TRUE(f->header().setValue("supno", ""));
        EXPECT_EQ(f->copyFromRequisition(QStringLiteral("NONE"), true).message(), QStringLiteral("S 無資料"));
        ASSERT_TRUE(f->copyFromRequisition(QStringLiteral("Q1"), true));
        EXPECT_EQ(f->header().value("supno").toString().trimmed(), QStringLiteral("S3"));
        EXPECT_EQ(f->header().value("curtype").toString().trimmed(), QStringLiteral("USD"));
        EXPECT_EQ(f->header().value("addresss").toString().trimmed(), QStringLiteral("廠商地址"));
        Cursor& l = f->lines();
        ASSERT_EQ(l.reccount(), 4);   // the two lines by goods code, then two blank ones
        ASSERT_TRUE(l.go(1));
        EXPECT_EQ(l.value("goodno").toString().trimmed(), QStringLiteral("A"));
        ASSERT_TRUE(l.go(2));
        EXPECT_EQ(l.value("rem").toString(), QStringLiteral("一二三四五六七八九十"));
        ASSERT_TRUE(l.go(4));
        // The blank lines are numbered on as well, so the last of the four rows has number 4.
        EXPECT_EQ(l.value("line_no").value<Decimal>(), Decimal(4));
        // 4 at 10 and 2 at 5 make 50; the blank lines add nothing.
        EXPECT_EQ(f->header().value("amount").value<Decimal>(), Decimal(50));
        // A second pull over lines asks; No keeps them.
        ASSERT_TRUE(f->header().setValue("supno", "S3"));
        auto list = f->supplierRequisitions();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->size(), 1);
        // The scripted answer stands in for the user, so no dialog waits during the test, and it
        // records the question for the check below.
        test::MessageScript no;
        no.answer(7);
        EXPECT_FALSE(f->copyFromRequisition(QStringLiteral("Q1"), false));
        EXPECT_EQ(no.shown(), QStringList{QStringLiteral("Y 目前進貨明細中有資料,是否刪除")});
        EXPECT_EQ(f->lines().reccount(), 4);
        // Saving sets the average cost of Z, which the return below depends on.
        ASSERT_TRUE(f->save());
    }
    // A return takes a purchase's lines back.
    m_g.setmark("", m291_inpbackprice, "0");
    // A zero price on the stored purchase line forces the fallback to the average cost when the
    // return takes the line over.
    ASSERT_TRUE(store().run("UPDATE st.ipitem SET saleprice = 0 WHERE goodno = 'Z'"));
    Form r = form("inpback");
    ASSERT_TRUE(r->startNew());
    ASSERT_TRUE(r->header().setValues({{"tradeno", "R1"}, {"supno", "S2"}}));
    EXPECT_EQ(r->supplierPurchases().message(), QStringLiteral("S 進貨單資料中,並無此廠商資料"));
    // With the rate at 1 the cost is proposed undivided; a higher rate would lower the expected
    // 150.
    ASSERT_TRUE(r->header().setValues({{"supno", "S3"}, {"exrate", dec("1")}}));
    // The new return has no lines yet, so the lines come over with no answer scripted.
    ASSERT_TRUE(r->copyFromPurchase(QStringLiteral("P1"), false));
    EXPECT_EQ(r->header().value("otradeno").toString().trimmed(), QStringLiteral("P1"));
    ASSERT_TRUE(r->lines().go(2));
    EXPECT_EQ(r->lines().value("goodno").toString().trimmed(), QStringLiteral("Z"));
    // The price being 0, the average cost: 2 at 5 × rate 30 made it 150.
    EXPECT_EQ(r->lines().value("saleprice").value<Decimal>(), Decimal(150));
    EXPECT_EQ(r->lines().value("tradeqty").value<Decimal>(), Decimal(2));
    // Typed with no supplier: the purchase's header comes over, prices as they are.
    ASSERT_TRUE(r->header().setValue("supno", ""));
    EXPECT_EQ(r->copyFromPurchase(QStringLiteral("NONE"), true).message(), QStringLiteral("S 無資料"));
}

// The tests with a parameter run only through this instantiation; the plain cost test does not
// need it.
VN_INSTANTIATE_ENGINES(PurchasingTest);

} // namespace
} // namespace vn::trade
