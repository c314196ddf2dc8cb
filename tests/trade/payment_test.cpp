// Payments on the settlement engine: the supplier's open purchases and
// returns loaded by month and currency, the total spread automatically,
// and each save and delete keeping every purchase's paid amount, discount,
// open amount and settled mark, every return's offset and every issued
// cheque equal to what the stored payments move.

#include "trade/payables.h"
#include "trade/settlement.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "schema/ck.h"
#include "schema/st.h"
#include "store/datasession.h"

#include <ostream>

// Being inline, this may stand with the same text in several test files linked into one program
// without a duplicate definition.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Cursor;
using store::Decimal;
using store::Status;

// Payments write to two databases, the purchases and returns in st and the cheques in ck, so both
// are built. The first failure is returned at once. The signature matches that of a single schema
// builder, which lets BuiltWith take this function in its place.
store::Status buildStores(store::Store& st, const store::DisplayStatus& status)
{
    for (auto build : {schema::_indexst, schema::_indexck})
        if (Status s = build(st, status); !s)
            return s;
    return Status::ok();
}

// Wraps the figure as a Decimal inside the variant, so a field is set with an exact value and not
// with a double.
QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }
// Text that is not a number turns into the invalid Decimal, not 0, so a broken value cannot pass
// for an empty balance. Printing without decimals makes 1050 and 1050.0000 compare alike.
QString amount(const QVariant& raw) { return Decimal::parse(raw.toString()).value_or(Decimal::invalid()).toString(0); }

class PaymentTest : public test::BuiltWith<buildStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_g.padMarks();
        m_g.setmark("", core::m244_cashoutmode, "1");
        m_g.setmark("", m252_amountdec, "0");
        // With 278 at "1" the loading looks at the currency, and 335 names the local one; that is
        // why P2, stored with a blank currency, loads together with the NTD purchases.
        m_g.setmark("", m278_currency, "1");
        m_g.setmark("", m335_currency, "NTD");
        struct Doc { const char* no; const char* sup; int amount; int tax; const char* month; const char* currency; };
        // The documents start wholly open: P1 has 1000 + 50 = 1050 unpaid. Each of P3, P4 and P5
        // differs from the payment used below in one thing, month, currency or supplier, so a
        // missing filter shows by name.
        for (const Doc& d : {Doc{"P1", "S1", 1000, 50, "11512", "NTD"}, {"P2", "S1", 500, 0, "11512", ""}, {"P3", "S1", 300, 0, "11601", "NTD"},
                             {"P4", "S1", 200, 0, "11512", "USD"}, {"P5", "S2", 100, 0, "11512", "NTD"}})
            add("st.inp", {{"tradeno", d.no}, {"supno", d.sup}, {"amount", d.amount}, {"tax", d.tax}, {"tamount", d.amount + d.tax},
                           {"unpay", d.amount + d.tax}, {"clsmark", "N"}, {"monthsec", d.month}, {"curtype", d.currency}});
        // P6 fits supplier, month and currency but is settled, so it may appear in none of the
        // loads below.
        add("st.inp", {{"tradeno", "P6"}, {"supno", "S1"}, {"amount", 90}, {"tamount", 90}, {"unpay", 0}, {"moneypay", 90}, {"clsmark", "Y"},
                       {"monthsec", "11512"}, {"curtype", "NTD"}});
        for (auto [r, s, t] : {std::tuple{"B1", "S1", 200}, {"B2", "S2", 100}})
            add("st.inpback", {{"tradeno", r}, {"supno", s}, {"tamount", t}, {"unpay", t}, {"paymark", 1}, {"clsmark", "N"},
                               {"monthsec", "11512"}, {"curtype", "NTD"}});
        m_session = std::make_unique<store::DataSession>(store());
        // The settlement works on the session made just before it, and settlementKind is
        // dereferenced unchecked, so the kind "cashout" has to exist.
        m_payment = std::make_unique<Settlement>(*m_session, m_g, *settlementKind(QStringLiteral("cashout")));
        const Status opened = m_payment->open();
        ASSERT_TRUE(opened) << opened.message().toStdString();
    }
    void TearDown() override
    {
        // Taken down in reverse order of building: the settlement uses the session, and the
        // session uses the store that the base class then tears down.
        m_payment.reset();
        m_session.reset();
        BuiltDatabaseTest::TearDown();
    }
    store::DocumentSet& doc() { return m_payment->document(); }
    Cursor& header() { return *doc().header(); }
    // Grid 0 holds the purchases and grid 1 the returns.
    Cursor& rows(int i) { return *doc().lines(i); }
    QStringList column(int grid, const char* field)
    {
        QStringList out;
        // Reads by row number, so the cursor's current row does not matter to the caller, and
        // leaves out rows marked deleted, which still occupy a place until they are saved.
        for (int row = 0; row < rows(grid).reccount(); ++row)
            if (rows(grid).state(row) != store::RowState::Deleted)
                out << rows(grid).valueAt(row, rows(grid).fieldIndex(QLatin1String(field))).toString().trimmed();
        return out;
    }
    // "paid/discount/open/mark" of a purchase; "paymark/open" of a return.
    QString purchase(const char* no)
    {
        auto q = store().exec("SELECT moneypay, discount, unpay, clsmark FROM st.inp WHERE tradeno = :n", {{"n", no}});
        // EXPECT and not ASSERT, because ASSERT ends in a plain return, which a function returning
        // a QString cannot contain. The figures come from the store and not from the open
        // document, so they show what a save really wrote.
        EXPECT_TRUE(q && q->next());
        return amount(q->value(0)) + u'/' + amount(q->value(1)) + u'/' + amount(q->value(2)) + u'/' + q->value(3).toString().trimmed();
    }
    QString returned(const char* no)
    {
        auto q = store().exec("SELECT paymark, unpay FROM st.inpback WHERE tradeno = :n", {{"n", no}});
        EXPECT_TRUE(q && q->next());
        return amount(q->value(0)) + u'/' + amount(q->value(1));
    }
    // Supplier, month and currency go into the header first because loadPayables is handed only
    // the document and takes its selection from there.
    void newPayment(const char* number, const char* supplier, const char* month, const char* currency)
    {
        ASSERT_TRUE(doc().appendNew());
        ASSERT_TRUE(header().setValues({{"cashino", number}, {"supno", supplier}, {"monthsec", month}, {"curtype", currency},
                                        {"datadate", QDate(2026, 12, 20)}, {"exrate", dec("1")}}));
    }
    void amounts(const char* cash, const char* discount, const char* cheque = "0", const char* chequeNo = "")
    {
        // The total includes the discount and the cheque: cash 800, discount 50 and cheque 200
        // make a totpay of 1050.
        const Decimal total = Decimal(cash) + Decimal(discount) + Decimal(cheque);
        // The bank name has 14 characters, more than the cheque register keeps, so a save with a
        // cheque also tests the cut to the first ten.
        ASSERT_TRUE(header().setValues({{"cashpay", dec(cash)}, {"dispay", dec(discount)}, {"checkpay", dec(cheque)},
                                        {"totpay", QVariant::fromValue(total)}, {"checkno", chequeNo}, {"cashdate", QDate(2027, 1, 31)},
                                        {"paybank", "台灣中小企業銀行股份有限公司"}}));
    }

    core::Globals m_g;
    std::unique_ptr<store::DataSession> m_session;
    std::unique_ptr<Settlement> m_payment;
};

TEST_P(PaymentTest, LoadsTheSuppliersOpenDocumentsByMonthAndCurrency)
{
    // In the third case B1 drops out as well, since the currency filter applies to returns too;
    // with 278 at "0" in the fourth, NTD and USD documents load side by side.
    struct Case {
        const char* month;
        const char* currency;
        const char* useCurrency;   // main setting 278
        QStringList purchases;
        QStringList returns;
    } cases[] = {
        {"11512", "NTD", "1", {"P1", "P2"}, {"B1"}},           // a blank currency counts as the local one
        {"", "NTD", "1", {"P1", "P2", "P3"}, {"B1"}},          // every month
        {"11512", "USD", "1", {"P4"}, {}},                     // another currency: only its own
        {"11512", "USD", "0", {"P1", "P2", "P4"}, {"B1"}},     // the currency not looked at
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.currency + "/" + c.useCurrency);
        m_g.setmark("", m278_currency, c.useCurrency);
        // Drops the unsaved payment of the case before, so that K1 can be entered afresh.
        doc().undo();
        newPayment("K1", "S1", c.month, c.currency);
        ASSERT_TRUE(loadPayables(store(), doc(), m_g));
        EXPECT_EQ(column(0, "tradeno"), c.purchases);
        EXPECT_EQ(column(1, "tradeno"), c.returns);
    }
    // Loading over rows asks first; No keeps them.
    ASSERT_TRUE(rows(0).first());
    ASSERT_TRUE(rows(0).setValue("tradeno", "P1"));
    ASSERT_TRUE(header().setValue("curtype", "NTD"));
    // Answering No is a success that changes nothing, not a failure, so the caller has no error to
    // show.
    ASSERT_TRUE(loadPayables(store(), doc(), m_g, [] { return false; }));
    EXPECT_EQ(column(0, "tradeno"), (QStringList{"P1", "P2", "P4"}));
}

TEST_P(PaymentTest, SpreadsTheDiscountAndTotalInOrder)
{
    // P1 has 1050 open and P2 500. tpay includes the discount: with cash 1000 and discount 100, P1
    // gets tpay 1050 of which 100 is discount, and P2 the remaining 50, so the cash parts are 950
    // + 50 = 1000. In the last case 5000 - 1550 = 3450 finds no row.
    struct Case {
        const char* cash;
        const char* discount;
        QStringList tdis;
        QStringList tpay;
    } cases[] = {
        {"1200", "0", {"0", "0"}, {"1050", "150"}},          // the last row reached takes what is left
        {"0", "1100", {"1050", "50"}, {"1050", "50"}},       // the discount covers the first rows whole
        {"1000", "100", {"100", "0"}, {"1050", "50"}},
        {"5000", "0", {"0", "0"}, {"1050", "500"}},          // more than is open: the rest stays unallocated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cash) + "+" + c.discount);
        doc().undo();
        newPayment("K1", "S1", "11512", "NTD");
        ASSERT_TRUE(loadPayables(store(), doc(), m_g));
        amounts(c.cash, c.discount);
        ASSERT_TRUE(spreadPayment(store(), doc()));
        auto tdis = column(0, "tdis"), tpay = column(0, "tpay");
        // Brings both columns to whole numbers, so the decimals of the stored text do not decide
        // the comparison. It relies on exactly two rows, P1 and P2.
        for (QString* s : {&tdis[0], &tdis[1], &tpay[0], &tpay[1]})
            *s = Decimal::parse(*s)->toString(0);
        EXPECT_EQ(tdis, c.tdis);
        EXPECT_EQ(tpay, c.tpay);
    }
}

TEST_P(PaymentTest, SaveResaveAndDeleteKeepPurchasesReturnsAndCheques)
{
    newPayment("K1", "S1", "11512", "NTD");
    ASSERT_TRUE(loadPayables(store(), doc(), m_g));
    // The mark is set on the current row, so the cursor has to stand on B1 first.
    ASSERT_TRUE(rows(1).first());
    ASSERT_TRUE(rows(1).setValue("cashmark", true));
    amounts("800", "50", "200", "CH001");
    // Must come before the save, which moves onto each purchase the tpay and tdis of its row. The
    // total of 1050 just covers P1: 1050 - 50 discount leaves 1000 as paid.
    ASSERT_TRUE(spreadPayment(store(), doc()));
    auto saved = m_payment->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(purchase("P1"), QStringLiteral("1000/50/0/Y"));
    // P2 gets nothing, so the 200 of the offset return is not added to the amount that is spread.
    EXPECT_EQ(purchase("P2"), QStringLiteral("0/0/500/N"));
    EXPECT_EQ(returned("B1"), QStringLiteral("2/0"));
    // The cheque is this payment's, its bank cut to the register's 20 bytes on a character boundary.
    EXPECT_EQ(store().scalar("SELECT paybank FROM ck.checkout WHERE checkno = 'CH001' AND cashino = 'K1'")->toString().trimmed(),
              QStringLiteral("台灣中小企業銀行股份"));
    // Saved again unchanged: the same figures.
    ASSERT_TRUE(m_payment->save());
    // The second save has to take back what the first one moved before applying it again; simply
    // adding would give 2000 and 100 here.
    EXPECT_EQ(purchase("P1"), QStringLiteral("1000/50/0/Y"));
    EXPECT_EQ(returned("B1"), QStringLiteral("2/0"));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM ck.checkout")->toInt(), 1);
    // Another supplier's purchase or return on either grid stops the save with nothing stored.
    for (int grid : {0, 1}) {
        SCOPED_TRACE(grid);
        // The foreign row is added to the payment already saved, so a refusal must leave the
        // stored figures as they were.
        ASSERT_TRUE(rows(grid).appendBlank());
        ASSERT_TRUE(rows(grid).setValues(grid == 0 ? QVariantMap{{"tradeno", "P5"}, {"tpay", dec("10")}, {"tdis", dec("0")}}
                                                   : QVariantMap{{"tradeno", "B2"}, {"cashmark", true}}));
        auto refused = m_payment->save();
        EXPECT_FALSE(refused);
        // A purchase: the system's own message before anything is taken; a return: named by the save.
        if (grid == 0)
            EXPECT_EQ(refused.message(), QStringLiteral("S 廠商代號與明細進貨資料不合,請檢查,或重代進貨資料"));
        else
            EXPECT_TRUE(refused.message().contains(u"B2")) << refused.message().toStdString();
        // Both documents are checked after either refusal, so a save that had already moved one of
        // them before failing would be noticed.
        EXPECT_EQ(purchase("P5"), QStringLiteral("0/0/100/N"));
        EXPECT_EQ(returned("B2"), QStringLiteral("1/100"));
        doc().undo();
    }
    // A changed cheque number moves this payment's row.
    ASSERT_TRUE(header().setValue("checkno", "CH002"));
    ASSERT_TRUE(m_payment->save());
    // The count shows that CH001 was replaced; an added CH002 would leave two cheques for one
    // payment.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM ck.checkout")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT checkno FROM ck.checkout")->toString().trimmed(), QStringLiteral("CH002"));
    // Posted: neither changed nor deleted.
    ASSERT_TRUE(store().run("UPDATE st.cashout SET accno = 'V1'"));
    // The posting mark was written straight into the store while the open document still holds
    // none, so the refusal has to come from the stored row.
    EXPECT_FALSE(m_payment->remove());
    ASSERT_TRUE(store().run("UPDATE st.cashout SET accno = ''"));
    // The delete takes everything back.
    ASSERT_TRUE(doc().goTo(QStringLiteral("K1")));
    ASSERT_TRUE(m_payment->remove());
    // Everything is open again as in SetUp: 1050 on P1, the return B1 back to paymark 1 with its
    // full 200, and no cheque left.
    EXPECT_EQ(purchase("P1"), QStringLiteral("0/0/1050/N"));
    EXPECT_EQ(returned("B1"), QStringLiteral("1/200"));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM ck.checkout")->toInt(), 0);
}

VN_INSTANTIATE_ENGINES(PaymentTest);

} // namespace
} // namespace vn::trade
