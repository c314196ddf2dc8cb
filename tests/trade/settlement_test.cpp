// Receipts on the settlement engine: each save takes the stored receipt
// back and applies the new one, so after every save and delete the settled
// documents, offset returns, instalments, cheques and the customers'
// balances equal what the stored receipts move. Faulty rows, posted
// receipts and cheques that are not this receipt's to change stop the save
// with nothing stored and the entry kept.

#include "trade/settlement.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/ck.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/st.h"
#include "store/datasession.h"
#include "store/transaction.h"
#include "tradestores.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Cursor;
using store::Decimal;
using store::Status;

QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

QString amountText(const QVariant& raw, int decimals = 2)
{
    const auto d = Decimal::parse(raw.toString());
    return d ? d->toString(decimals) : QStringLiteral("?") + raw.toString();
}

struct DocRow { const char* no; const char* tpay; const char* tdis; };
struct InstRow { const char* order; int pk; const char* tpay; };

// A receipt as the form holds it before the save.
struct Receipt {
    const char* ctm = "C1";
    const char* cash = "0";
    const char* cheque = "0";
    const char* discount = "0";
    const char* prepay = "0";
    const char* backpay = "0";
    const char* rate = "1";
    const char* addpoint = "0";
    const char* usepoint = "0";
    const char* chequeNo = "";
    std::vector<DocRow> docs;
    std::vector<const char*> returns;
    std::vector<InstRow> instalments;
};

class SettlementTest : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_g.padMarks();
        m_g.setmark("", core::m243_cashinmode, "1");
        m_g.setmark("", m252_amountdec, "2");
        m_g.setmark("5", m5_159_points, "1");
        // Every customer starts with credit in use 5000, prepayment 10000 and 100 points.
        for (auto [c, stop] : {std::pair{"C1", 0}, {"C2", 1}, {"C3", 0}})
            add("st.ctm", {{"ctmno", c}, {"usecredit", 5000}, {"prepay", 10000}, {"pointqty", 100}, {"stoppoint", stop}});
        struct Doc { const char* no; const char* ctm; int amount; int tax; };
        for (const Doc& d : {Doc{"S1", "C1", 1000, 50}, {"S2", "C1", 500, 0}, {"S3", "C2", 300, 0}})
            add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"amount", d.amount}, {"tax", d.tax}, {"tamount", d.amount + d.tax},
                            {"unpay", d.amount + d.tax}, {"clsmark", "N"}});
        for (auto [r, c, t] : {std::tuple{"R1", "C1", 200}, {"R2", "C2", 100}, {"R3", "C1", 60}, {"R4", "C1", 70}, {"R4", "C1", 80}})
            add("st.outback", {{"tradeno", r}, {"ctmno", c}, {"tamount", t}, {"unpay", t}, {"paymark", 1}, {"clsmark", "N"}});
        for (int pk : {1, 2})
            add("oi.coscpay", {{"salcno", "O1"}, {"pkno", pk}, {"pamount", 300}, {"ctmno", "C1"}});
        m_session = std::make_unique<store::DataSession>(store());
        m_receipt = std::make_unique<Settlement>(*m_session, m_g, receiptKind());
        const Status opened = m_receipt->open();
        ASSERT_TRUE(opened) << opened.message().toStdString();
    }
    void TearDown() override
    {
        m_receipt.reset();
        m_session.reset();
        BuiltDatabaseTest::TearDown();
    }

    Cursor& header() { return *m_receipt->document().header(); }
    Cursor& lines(int i) { return *m_receipt->document().lines(i); }

    // The form's entry: header values and the three grids replaced by `r`.
    void enter(const Receipt& r)
    {
        const Decimal total = Decimal(r.cash) + Decimal(r.cheque) + Decimal(r.discount) + Decimal(r.prepay) + Decimal(r.backpay);
        ASSERT_TRUE(header().setValues({{"datadate", QDate(2026, 12, 20)}, {"ctmno", r.ctm}, {"cashpay", dec(r.cash)},
                                        {"checkpay", dec(r.cheque)}, {"dispay", dec(r.discount)}, {"prepay", dec(r.prepay)},
                                        {"backpay", dec(r.backpay)}, {"totpay", QVariant::fromValue(total)}, {"exrate", dec(r.rate)},
                                        {"addpoint", dec(r.addpoint)}, {"usepoint", dec(r.usepoint)}, {"checkno", r.chequeNo},
                                        {"cashdate", QDate(2027, 1, 31)}, {"paybank", "台灣銀行"}}));
        for (int i = 0; i < 3; ++i)
            for (int row = lines(i).reccount() - 1; row >= 0; --row)
                if (lines(i).state(row) != store::RowState::Deleted) {
                    ASSERT_TRUE(lines(i).go(row + 1));
                    ASSERT_TRUE(lines(i).deleteCurrent());
                }
        for (const DocRow& d : r.docs) {
            ASSERT_TRUE(lines(0).appendBlank());
            ASSERT_TRUE(lines(0).setValues({{"tradeno", d.no}, {"tpay", dec(d.tpay)}, {"tdis", dec(d.tdis)}}));
        }
        for (const char* ret : r.returns) {
            ASSERT_TRUE(lines(1).appendBlank());
            ASSERT_TRUE(lines(1).setValues({{"tradeno", ret}, {"cashmark", true}}));
        }
        for (const InstRow& i : r.instalments) {
            ASSERT_TRUE(lines(2).appendBlank());
            ASSERT_TRUE(lines(2).setValues({{"salcno", i.order}, {"pkno", i.pk}, {"tpay", dec(i.tpay)}}));
        }
    }
    void startNew(const char* number, const Receipt& r)
    {
        ASSERT_TRUE(m_receipt->document().appendNew());
        ASSERT_TRUE(header().setValue("cashino", number));
        enter(r);
    }
    Status save()
    {
        auto saved = m_receipt->save();
        return saved ? Status::ok() : saved.status();
    }
    void edit(const char* number, const Receipt& r)
    {
        ASSERT_TRUE(m_receipt->document().goTo(number));
        ASSERT_EQ(header().value("cashino").toString(), QString::fromLatin1(number));
        enter(r);
    }

    QStringList rows(const QString& sql)
    {
        QStringList out;
        auto q = store().exec(sql);
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next()) {
                QStringList cells;
                for (int i = 0; i < q->record().count(); ++i)
                    cells.append(q->value(i).toString());
                out.append(cells.join(u'|'));
            }
        return out;
    }
    QString one(const QString& sql) { return rows(sql).value(0); }
    // Cells separated by "|" are alike when equal as text or as numbers
    // ("3850" from one engine, "3850.000" from the other).
    static bool sameCells(const QString& actual, const QString& expected)
    {
        const QStringList a = actual.split(u'|'), e = expected.split(u'|');
        if (a.size() != e.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            const auto x = Decimal::parse(a[i]), y = Decimal::parse(e[i]);
            if (x && y ? !(*x == *y) : a[i] != e[i])
                return false;
        }
        return true;
    }

    // Everything a receipt moves, for comparing before and after a refused save.
    QStringList snapshot()
    {
        QStringList all;
        for (const char* sql : {"SELECT tradeno, moneypay, discount, unpay, clsmark FROM st.outp ORDER BY _rid",
                                "SELECT tradeno, paymark, tpay, moneypay, unpay, clsmark FROM st.outback ORDER BY _rid",
                                "SELECT ctmno, usecredit, prepay, pointqty FROM st.ctm ORDER BY ctmno",
                                "SELECT salcno, pkno, moneypay FROM oi.coscpay ORDER BY _rid",
                                "SELECT checkno, cashino, amount, outchk FROM ck.checkin ORDER BY _rid",
                                "SELECT cashino, ctmno, totpay, checkno FROM st.cashin ORDER BY _rid",
                                "SELECT cashino, tradeno, tpay, tdis FROM st.cashtra ORDER BY _rid",
                                "SELECT cashino, tradeno, cashmark FROM st.cashtrb ORDER BY _rid",
                                "SELECT cashino, salcno, pkno, tpay FROM st.cashtrd ORDER BY _rid"})
            all += rows(QString::fromLatin1(sql));
        return all;
    }

    // The rules every save and delete keep, over the stored receipts: each
    // document's paid amount and discount are the sums over the rows naming
    // it, its open balance and mark follow; a return is offset exactly when
    // a stored receipt ticks it; each instalment's collected amount is the
    // sum of its rows; each customer's balances are the start values moved
    // by his stored receipts in local currency; each receipt's cheque is
    // one register row of its number, and no other row names a receipt.
    void expectRulesHold()
    {
        EXPECT_EQ(rows("SELECT o.tradeno FROM st.outp o WHERE ("
                       "round(o.moneypay - coalesce((SELECT sum(t.tpay - t.tdis) FROM st.cashtra t JOIN st.cashin h ON h.cashino = t.cashino "
                       "WHERE t.tradeno = o.tradeno), 0), 3) <> 0 "
                       "OR round(o.discount - coalesce((SELECT sum(t.tdis) FROM st.cashtra t JOIN st.cashin h ON h.cashino = t.cashino "
                       "WHERE t.tradeno = o.tradeno), 0), 3) <> 0 "
                       "OR round(o.unpay - (o.tamount - o.moneypay - o.discount), 3) <> 0 "
                       "OR o.clsmark <> CASE WHEN round(o.amount + o.tax - o.moneypay - o.discount, 3) = 0 THEN 'Y' ELSE 'N' END)"),
                  QStringList());
        EXPECT_EQ(rows("SELECT r.tradeno FROM st.outback r WHERE CASE WHEN EXISTS (SELECT 1 FROM st.cashtrb b JOIN st.cashin h ON h.cashino = b.cashino "
                       "WHERE b.tradeno = r.tradeno AND b.cashmark <> 0) "
                       "THEN NOT (r.paymark = 2 AND r.tpay = r.tamount AND r.moneypay = r.tamount AND r.unpay = 0 AND r.clsmark = 'Y') "
                       "ELSE NOT (r.paymark = 1 AND r.tpay = 0 AND r.moneypay = 0 AND r.discount = 0 AND r.unpay = r.tamount AND r.clsmark = 'N') END"),
                  QStringList());
        EXPECT_EQ(rows("SELECT c.salcno FROM oi.coscpay c WHERE round(c.moneypay - coalesce((SELECT sum(d.tpay) FROM st.cashtrd d "
                       "JOIN st.cashin h ON h.cashino = d.cashino WHERE d.salcno = c.salcno AND d.pkno = c.pkno), 0), 4) <> 0"),
                  QStringList());
        EXPECT_EQ(rows("SELECT c.ctmno FROM st.ctm c WHERE "
                       "round(c.usecredit - 5000 + coalesce((SELECT sum(round(h.totpay * CASE WHEN h.exrate = 0 THEN 1 ELSE h.exrate END, 2)) "
                       "FROM st.cashin h WHERE h.ctmno = c.ctmno), 0), 2) <> 0 "
                       "OR round(c.prepay - 10000 + coalesce((SELECT sum(round(h.prepay * CASE WHEN h.exrate = 0 THEN 1 ELSE h.exrate END, 2)) "
                       "FROM st.cashin h WHERE h.ctmno = c.ctmno), 0), 2) <> 0 "
                       "OR round(c.pointqty - 100 - coalesce((SELECT sum(h.addpoint - h.usepoint) "
                       "FROM st.cashin h WHERE h.ctmno = c.ctmno), 0), 4) <> 0"),
                  QStringList());
        EXPECT_EQ(rows("SELECT h.cashino FROM st.cashin h WHERE h.checkno <> '' AND (SELECT count(*) FROM ck.checkin k "
                       "WHERE k.checkno = h.checkno AND k.cashino = h.cashino AND k.amount = h.checkpay AND k.ctmno = h.ctmno) <> 1"),
                  QStringList());
        EXPECT_EQ(rows("SELECT k.checkno FROM ck.checkin k WHERE k.cashino <> '' AND NOT EXISTS (SELECT 1 FROM st.cashin h "
                       "WHERE h.cashino = k.cashino AND h.checkno = k.checkno)"),
                  QStringList());
    }

    core::Globals m_g;
    std::unique_ptr<store::DataSession> m_session;
    std::unique_ptr<Settlement> m_receipt;
};

// One receipt through its life, as a table of steps: new, saved again
// unchanged, rows changed, removed and set to 0, the customer changed, and
// deleted; after each step the rules hold and the named values stand.
TEST_P(SettlementTest, ReceiptsMoveWhatTheirStoredRowsSay)
{
    const Receipt full{.ctm = "C1", .cash = "500", .cheque = "300", .discount = "50", .prepay = "100", .backpay = "200", .rate = "1",
                       .addpoint = "10", .usepoint = "3", .chequeNo = "CH1",
                       .docs = {{"S1", "1050", "50"}, {"S2", "100", "0"}, {"", "7", "0"}},
                       .returns = {"R1"}, .instalments = {{"O1", 1, "300"}}};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<const char*, const char*>> expect;   // query, value
    };
    const std::vector<Step> steps{
        {"new", [&] { startNew("K1", full); },
         {{"SELECT unpay, clsmark FROM st.outp WHERE tradeno = 'S1'", "0.00|Y"},
          {"SELECT moneypay, unpay, clsmark FROM st.outp WHERE tradeno = 'S2'", "100.00|400.00|N"},
          {"SELECT paymark, tpay, unpay FROM st.outback WHERE tradeno = 'R1'", "2|200.00|0.00"},
          {"SELECT usecredit, prepay, pointqty FROM st.ctm WHERE ctmno = 'C1'", "3850.00|9900.00|107.00"},
          {"SELECT moneypay FROM oi.coscpay WHERE pkno = 1", "300.00"},
          {"SELECT checkno, cashino, amount, outchk, ctmno FROM ck.checkin", "CH1|K1|300.00|1|C1"},
          {"SELECT count(*) FROM st.cashtra", "2.00"}}},
        {"saved again unchanged", [&] { edit("K1", full); },
         {{"SELECT usecredit, prepay, pointqty FROM st.ctm WHERE ctmno = 'C1'", "3850.00|9900.00|107.00"},
          {"SELECT moneypay FROM st.outp WHERE tradeno = 'S2'", "100.00"},
          {"SELECT count(*) FROM ck.checkin", "1.00"}}},
        {"rows removed, set to 0, unticked; cheque renumbered",
         [&] {
             Receipt r = full;
             r.docs = {{"S1", "0", "0"}, {"S2", "250", "20"}};
             r.returns = {};
             r.instalments = {{"O1", 1, "0"}, {"O1", 2, "120"}};
             r.chequeNo = "CH2";
             r.backpay = "0";
             edit("K1", r);
         },
         {{"SELECT moneypay, discount, unpay, clsmark FROM st.outp WHERE tradeno = 'S1'", "0.00|0.00|1050.00|N"},
          {"SELECT moneypay, discount, unpay FROM st.outp WHERE tradeno = 'S2'", "230.00|20.00|250.00"},
          {"SELECT paymark, unpay, clsmark FROM st.outback WHERE tradeno = 'R1'", "1|200.00|N"},
          {"SELECT pkno, moneypay FROM oi.coscpay ORDER BY pkno", "1|0.00"},
          {"SELECT checkno, cashino FROM ck.checkin", "CH2|K1"}}},
        {"a second receipt in a foreign currency, rate 30", [&] { startNew("K2", {.ctm = "C1", .prepay = "100", .rate = "30", .addpoint = "5"}); },
         {{"SELECT prepay, pointqty FROM st.ctm WHERE ctmno = 'C1'", "6900.00|112.00"}}},
        {"its customer changed to one who collects no points: the points it records move with it", [&] { edit("K2", {.ctm = "C2", .prepay = "100", .rate = "30", .addpoint = "5"}); },
         {{"SELECT prepay, pointqty FROM st.ctm WHERE ctmno = 'C1'", "9900.00|107.00"},
          {"SELECT prepay, usecredit, pointqty FROM st.ctm WHERE ctmno = 'C2'", "7000.00|2000.00|105.00"}}},
        {"a third at rate 0 counts as rate 1", [&] { startNew("K3", {.ctm = "C3", .prepay = "100", .rate = "0"}); },
         {{"SELECT prepay, usecredit FROM st.ctm WHERE ctmno = 'C3'", "9900.00|4900.00"}}},
        {"the cheque blanked", [&] {
             Receipt r = full;
             r.docs = {{"S2", "250", "20"}};
             r.returns = {"R1"};
             r.chequeNo = "";
             edit("K1", r);
         },
         {{"SELECT count(*) FROM ck.checkin", "0.00"}, {"SELECT paymark FROM st.outback WHERE tradeno = 'R1'", "2"}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_FALSE(HasFatalFailure());
        const Status s = save();
        ASSERT_TRUE(s) << s.message().toStdString();
        for (const auto& [sql, value] : step.expect)
            EXPECT_PRED2(sameCells, one(QString::fromLatin1(sql)), QString::fromUtf8(value)) << sql;
        expectRulesHold();
        EXPECT_EQ(receiptOffsetting(store(), "R1").value(), one("SELECT max(cashino) FROM st.cashtrb WHERE tradeno = 'R1' AND cashmark <> 0"));
    }
    // Deleting every receipt gives everything back.
    for (const char* number : {"K1", "K2", "K3"}) {
        SCOPED_TRACE(number);
        ASSERT_TRUE(m_receipt->document().goTo(number));
        const Status s = m_receipt->remove();
        ASSERT_TRUE(s) << s.message().toStdString();
        expectRulesHold();
    }
    const QStringList customers = rows("SELECT ctmno, usecredit, prepay, pointqty FROM st.ctm ORDER BY ctmno");
    ASSERT_EQ(customers.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_PRED2(sameCells, customers[i], QStringLiteral("C%1|5000|10000|100").arg(i + 1));
    EXPECT_PRED2(sameCells, one("SELECT count(*) FROM st.outp WHERE moneypay <> 0 OR discount <> 0 OR clsmark <> 'N'"), "0");
    EXPECT_PRED2(sameCells, one("SELECT sum(tpay) FROM st.outback"), "0");
    EXPECT_PRED2(sameCells, one("SELECT count(*) FROM st.cashtra"), "0");
    // The points setting decides only what a new computation gives: with
    // points off a receipt still moves the points it records, and its
    // delete takes back exactly those.
    m_g.setmark("5", m5_159_points, "0");
    startNew("K4", {.ctm = "C1", .cash = "10", .addpoint = "9", .usepoint = "2"});
    ASSERT_TRUE(save());
    EXPECT_PRED2(sameCells, one("SELECT pointqty, usecredit FROM st.ctm WHERE ctmno = 'C1'"), "107|4990");
    ASSERT_TRUE(m_receipt->remove());
    EXPECT_PRED2(sameCells, one("SELECT pointqty, usecredit FROM st.ctm WHERE ctmno = 'C1'"), "100|5000");
}

// Each guard stops the save or the delete: nothing stored changes, the
// entry stays on screen, and the message names what is wrong.
TEST_P(SettlementTest, GuardsStopTheSaveAndKeepTheEntry)
{
    // A stored receipt K1 offsets R1 and carries the cheque CH1.
    startNew("K1", {.cash = "200", .backpay = "200", .chequeNo = "CH1", .docs = {{"S1", "400", "0"}}, .returns = {"R1"}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save());
    struct Case {
        const char* what;
        std::function<void()> prepare;   // run on the stored data before the entry
        const char* number;              // a new receipt's number, or nullptr: K1 edited
        Receipt entry;
        const char* message;              // a part of the refusal
        bool remove = false;
    };
    const std::vector<Case> cases{
        {"a document of another customer", {}, "K9", {.cash = "300", .docs = {{"S3", "300", "0"}}}, "S 客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料"},
        {"a document not stored", {}, "K9", {.cash = "300", .docs = {{"SX", "300", "0"}}}, "SX 不是客戶 C1"},
        {"a return number stored twice", {}, "K9", {.backpay = "70", .returns = {"R4"}}, "R4 不是客戶 C1"},
        {"a return of another customer", {}, "K9", {.backpay = "100", .returns = {"R2"}}, "R2 不是客戶 C1 的一張退貨單"},
        {"a return another receipt offsets", {}, "K9", {.backpay = "200", .returns = {"R1"}}, "退貨單 R1 已由收款單 K1 沖帳"},
        {"a cheque of another receipt", {}, "K9", {.cheque = "50", .chequeNo = "CH1"}, "票據號碼 CH1 已登錄於收款單 K1"},
        {"a number already stored", {}, "K1", {.cash = "1"}, "此編號已存在檔內"},
        {"a posted receipt saved", [&] { ASSERT_TRUE(store().run("UPDATE st.cashin SET accno = 'V0001' WHERE cashino = 'K1'")); }, nullptr,
         {.cash = "100", .docs = {{"S1", "100", "0"}}}, "已轉傳票 V0001"},
        {"a posted receipt deleted", [&] { ASSERT_TRUE(store().run("UPDATE st.cashin SET accno = 'V0001' WHERE cashino = 'K1'")); }, nullptr,
         {}, "已轉傳票 V0001", true},
        {"a cashed cheque changed", [&] { ASSERT_TRUE(store().run("UPDATE ck.checkin SET outchk = 2")); }, nullptr,
         {.cash = "200", .cheque = "10", .backpay = "200", .chequeNo = "CH1", .docs = {{"S1", "410", "0"}}, .returns = {"R1"}},
         "票據 CH1 已兌現或退票"},
        {"a bounced cheque's receipt deleted", [&] { ASSERT_TRUE(store().run("UPDATE ck.checkin SET outchk = 3")); }, nullptr, {},
         "票據 CH1 已兌現或退票", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.prepare)
            c.prepare();
        const QStringList before = snapshot();
        if (c.number)
            startNew(c.number, c.entry);
        else if (!c.remove)
            edit("K1", c.entry);
        else
            ASSERT_TRUE(m_receipt->document().goTo("K1"));
        ASSERT_FALSE(HasFatalFailure());
        const Status s = c.remove ? m_receipt->remove() : save();
        ASSERT_FALSE(s);
        EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.message))) << s.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        if (!c.remove) {
            EXPECT_TRUE(m_receipt->document().hasPending());
            EXPECT_EQ(header().value("ctmno").toString(), QString::fromLatin1(c.entry.ctm));
        }
        m_receipt->document().undo();
        ASSERT_TRUE(store().run("UPDATE st.cashin SET accno = ''"));
        ASSERT_TRUE(store().run("UPDATE ck.checkin SET outchk = 1"));
    }
    expectRulesHold();
    EXPECT_EQ(receiptOffsetting(store(), "R1").value(), QStringLiteral("K1"));
    EXPECT_EQ(receiptOffsetting(store(), "R3").value(), QString());
}

// A balance a receipt moves past what its field holds stops the save with
// the field's width message, and nothing is written.
TEST_P(SettlementTest, ABalanceMovedPastItsFieldStopsTheSave)
{
    // The customer's used credit stands at the least its field holds; a receipt takes it lower.
    ASSERT_TRUE(store().run("UPDATE st.ctm SET usecredit = -9999999999.999 WHERE ctmno = 'C1'"));
    const QStringList before = snapshot();
    startNew("K1", {.cash = "300"});
    ASSERT_FALSE(HasFatalFailure());
    const Status s = save();
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("欄位 usecredit 的資料超過欄寬"))) << s.message().toStdString();
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_receipt->document().hasPending());
}

// A writer that stores a receipt's rows itself, inside its own transaction
// (the cash taken on a sales document), moves the same as the form's save:
// effects taken back before its rows are replaced and applied after; a
// delete's take-back removes its cheque as well.
TEST_P(SettlementTest, WritersOfTheirOwnRowsRunTheSameEffects)
{
    const auto write = [&](const char* cash, const char* cheque, bool remove) -> Status {
        auto run = newSettlementRun(remove);
        const store::DocumentKind kind = settlementDocument(m_g, receiptKind(), run);
        store::Transaction tx(store());
        if (Status s = kind.effects(store(), "P1", -1); !s)
            return s;
        for (const char* sql : {"DELETE FROM st.cashin WHERE cashino = 'P1'", "DELETE FROM st.cashtra WHERE cashino = 'P1'"})
            if (Status s = store().run(QString::fromLatin1(sql)); !s)
                return s;
        if (remove)
            return tx.commit();
        if (Status s = store().run("INSERT INTO st.cashin (cashino, ctmno, cashpay, checkpay, totpay, exrate, checkno, datadate) "
                                   "VALUES ('P1', 'C1', :c, :k, :t, 1, 'CHP', '2026-12-20')",
                                   {{"c", QString::fromLatin1(cash)}, {"k", QString::fromLatin1(cheque)},
                                    {"t", (Decimal(cash) + Decimal(cheque)).toString()}});
            !s)
            return s;
        if (Status s = store().run("INSERT INTO st.cashtra (cashino, tradeno, tpay, tdis) VALUES ('P1', 'S2', :t, 0)",
                                   {{"t", (Decimal(cash) + Decimal(cheque)).toString()}});
            !s)
            return s;
        if (Status s = kind.effects(store(), "P1", +1); !s)
            return s;
        return tx.commit();
    };
    ASSERT_TRUE(write("100", "50", false));
    ASSERT_TRUE(write("200", "20", false));
    EXPECT_PRED2(sameCells, one("SELECT moneypay, unpay FROM st.outp WHERE tradeno = 'S2'"), "220|280");
    EXPECT_PRED2(sameCells, one("SELECT count(*), max(amount) FROM ck.checkin"), "1|20");
    expectRulesHold();
    ASSERT_TRUE(write("0", "0", true));
    EXPECT_PRED2(sameCells, one("SELECT moneypay, unpay FROM st.outp WHERE tradeno = 'S2'"), "0|500");
    EXPECT_PRED2(sameCells, one("SELECT count(*) FROM ck.checkin"), "0");
    expectRulesHold();
}

// A carry-forward removes old documents and keeps the receipts that settled
// them: such a receipt can be neither changed nor deleted, the message
// naming the document gone, and nothing stored changes. A receipt of
// documents still on file is not held back.
TEST_P(SettlementTest, AReceiptOfARemovedDocumentIsRefused)
{
    startNew("K1", {.cash = "100", .docs = {{"S1", "100", "0"}}});
    ASSERT_TRUE(save());
    startNew("K2", {.cash = "50", .docs = {{"S2", "50", "0"}}});
    ASSERT_TRUE(save());
    startNew("K3", {.cash = "200", .backpay = "200", .docs = {{"S2", "400", "0"}}, .returns = {"R1"}});
    ASSERT_TRUE(save());
    ASSERT_TRUE(store().run("DELETE FROM st.outp WHERE tradeno = 'S1'"));
    ASSERT_TRUE(store().run("DELETE FROM st.outback WHERE tradeno = 'R1'"));
    struct Case {
        const char* what;
        const char* receipt;
        const char* named;     // the document gone that the message names
        bool remove;           // a delete, else a save of a change
    };
    for (const Case& c : {Case{"a settled document gone, delete", "K1", "S1", true},
                          Case{"a settled document gone, change", "K1", "S1", false},
                          Case{"an offset return gone, delete", "K3", "R1", true}}) {
        SCOPED_TRACE(c.what);
        const QStringList before = snapshot();
        Status s;
        if (c.remove) {
            ASSERT_TRUE(m_receipt->document().goTo(c.receipt));
            s = m_receipt->remove();
        } else {
            edit(c.receipt, {.cash = "40", .docs = {{"S2", "40", "0"}}});
            s = save();
        }
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.message().contains(QString::fromLatin1(c.named))) << s.message().toStdString();
        EXPECT_TRUE(s.message().contains(QString::fromLatin1(c.receipt))) << s.message().toStdString();
        EXPECT_EQ(snapshot(), before);
        m_receipt->document().undo();
    }
    // A receipt of documents still on file is not held back.
    ASSERT_TRUE(m_receipt->document().goTo("K2"));
    const Status kept = m_receipt->remove();
    EXPECT_TRUE(kept) << kept.message().toStdString();
    EXPECT_PRED2(sameCells, one("SELECT moneypay FROM st.outp WHERE tradeno = 'S2'"), "400");
}

// Two stations each enter a receipt of 300 on the sale S2 (open 500); the
// one saved second finds 200 open under the locks and is refused, its
// entry kept, and goes through once it settles what is left. A stored
// receipt edited keeps its own share: it may settle up to the open balance
// with it, not beyond.
TEST_P(SettlementTest, TwoStationsCannotTogetherSettleMoreThanADocumentOwes)
{
    auto other = temp().openAnother();
    for (auto def : {schema::stDefinition, schema::oiDefinition, schema::ckDefinition, schema::gaDefinition})
        other->catalog().addDatabase(def());
    auto otherSession = std::make_unique<store::DataSession>(*other);
    auto second = std::make_unique<Settlement>(*otherSession, m_g, receiptKind());
    ASSERT_TRUE(second->open());
    const auto atOther = [&](const std::function<void()>& step) {
        std::swap(m_receipt, second);
        step();
        std::swap(m_receipt, second);
    };
    startNew("K1", {.cash = "300", .docs = {{"S2", "300", "0"}}});
    atOther([&] { startNew("K2", {.cash = "300", .docs = {{"S2", "300", "0"}}}); });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(save());
    const QStringList before = snapshot();
    atOther([&] {
        const Status over = save();
        EXPECT_FALSE(over);
        EXPECT_TRUE(over.message().contains("S2")) << over.message().toStdString();
        EXPECT_TRUE(over.message().contains("大於目前未收金額")) << over.message().toStdString();
        EXPECT_TRUE(m_receipt->document().hasPending());
    });
    EXPECT_EQ(snapshot(), before);
    atOther([&] {
        enter({.cash = "200", .docs = {{"S2", "200", "0"}}});
        const Status rest = save();
        EXPECT_TRUE(rest) << rest.message().toStdString();
    });
    EXPECT_PRED2(sameCells, one("SELECT moneypay, unpay, clsmark FROM st.outp WHERE tradeno = 'S2'"), "500|0|Y");
    expectRulesHold();

    // K2 taken back, K1 edited: 500 fits, 501 does not.
    ASSERT_TRUE(m_receipt->document().goTo("K2"));
    ASSERT_TRUE(m_receipt->remove());
    edit("K1", {.cash = "500", .docs = {{"S2", "500", "0"}}});
    ASSERT_TRUE(save());
    edit("K1", {.cash = "501", .docs = {{"S2", "501", "0"}}});
    EXPECT_FALSE(save());
    m_receipt->document().undo();
    EXPECT_PRED2(sameCells, one("SELECT moneypay, unpay FROM st.outp WHERE tradeno = 'S2'"), "500|0");
    expectRulesHold();
    second.reset();
    otherSession.reset();
}

VN_INSTANTIATE_ENGINES(SettlementTest);

} // namespace
} // namespace vn::trade
