// The receipt form's rules: spreading the total over the documents, the
// amount that earns points, loading a customer's open documents by account
// month and currency, the customer field with card numbers and validity,
// the save's checks in front of the settlement engine, and getcashtra.

#include "trade/receipt.h"

#include "core/settingpositions.h"
#include "schema/builtdb.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "tradestores.h"
#include "store/documentset.h"
#include "support/messages.h"

#include <ostream>

// gtest finds these printers by argument-dependent lookup, so they stand in the global namespace,
// where QString is declared. Inside vn::trade a failed EXPECT_EQ would not print through them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::trade {
namespace {

using store::Status;

// Writes each row as discount/payment without decimals, so a whole spread compares as one list and
// a failure prints readably. The balance is input only and is left out.
QStringList spreadText(const QList<SpreadRow>& rows)
{
    QStringList out;
    for (const SpreadRow& r : rows)
        out << r.tdis.toString(0) + u'/' + r.tpay.toString(0);
    return out;
}

TEST(ReceiptRules, SpreadingUsesTheDiscountFirstAndPaysWholeWhileTheTotalLasts)
{
    struct Case {
        const char* what;
        std::vector<int> balances;
        int discount, total;
        QStringList expected;   // tdis/tpay per row; rows past the end keep 9/9
    };
    // The payment includes the discount. With balances 30 and 100, discount 50 and total 130, the
    // first row takes 30/30 and leaves 20 and 100 for the second. A balance of -20 is taken whole
    // in both columns, so discount 0 and total 80 become 20 and 100 for the next row.
    const Case cases[] = {
        {"all paid", {100, 50}, 0, 150, {"0/100", "0/50"}},
        {"a total smaller than the first balance", {100, 50}, 10, 40, {"10/40", "9/9"}},
        {"a discount larger than the first balance", {30, 100}, 50, 130, {"30/30", "20/100"}},
        {"an overpaid document grows the discount and total left", {-20, 100}, 0, 80, {"-20/-20", "20/100"}},
        {"rows below the stopping row keep their amounts", {100, 50, 70}, 0, 120, {"0/100", "0/20", "9/9"}},
        {"a number that is no document", {0, 60}, 0, 60, {"0/0", "0/60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<SpreadRow> rows;
        // Both amounts start at 9, which no case expects as a computed result, so a row that
        // spreadTotal leaves alone shows as 9/9 and not as a believable zero.
        for (int b : c.balances)
            rows.append({Decimal(b), Decimal(9), Decimal(9)});
        spreadTotal(rows, Decimal(c.discount), Decimal(c.total));
        EXPECT_EQ(spreadText(rows), c.expected);
    }
}

TEST(ReceiptRules, EarningAmountLeavesOutWhatTheSettingsExclude)
{
    const ReceiptAmounts a{Decimal(1000), Decimal(200), Decimal(30), Decimal(400), Decimal(50), Decimal(600), Decimal(7)};
    EXPECT_EQ(a.total(), Decimal(2287));
    // A mark of 1 leaves its amount out, 0 lets it earn; the leading 1000 has no mark and counts
    // in each case. The marks do not follow the field order of ReceiptAmounts: a single 0, moved
    // from first to last place, adds 30, 7, 400, 200, 600 and 50.
    struct Case { const char* marks; int expected; };   // 5:194 .. 5:199
    for (const Case& c : {Case{"111111", 1000}, {"000000", 2287}, {"011111", 1030}, {"101111", 1007}, {"110111", 1400},
                          {"111011", 1200}, {"111101", 1600}, {"111110", 1050}}) {
        core::Globals g;
        g.padMarks();
        // Character i goes to setting 194 + i, so this relies on the six settings keeping
        // consecutive numbers.
        for (int i = 0; i < 6; ++i)
            g.setmark("5", m5_194_ptdiscount + i, QString(QLatin1Char(c.marks[i])));
        EXPECT_EQ(pointEarningAmount(g, a), Decimal(c.expected)) << c.marks;
    }
    // Trailing blanks go and inner ones stay. An empty number keeps its place, and a comma follows
    // each entry, the last one too.
    EXPECT_EQ(receiptDocumentList({"S1        ", "", "S 2"}), QStringLiteral("S1,,S2,"));
}

// The tests' expected lists and sums are worked out from the rows SetUp adds, so a row changed
// here changes them: the paid amounts 50, 80 and 90, for instance, are the 220 that the save
// checks look for.
class ReceiptTest : public test::BuiltWith<test::buildReceiptStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp leaves only that function, so it has to be
        // asked for here before the store is used. gtest still calls TearDown afterwards, where
        // resetting the empty pointers does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_g.padMarks();
        // In mode 1 the number is typed, as newReceipt does. The numbering test switches to modes
        // 0, 2 and 3, where the receipt gets its number itself.
        m_g.setmark("", core::m243_cashinmode, "1");
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m335_currency, "NTD");
        // A fixed working date keeps the results independent of the clock. It lies after C1's end
        // date of 2026-12-01, which makes C1 the expired customer of the validity cases.
        m_g._xtoday = QDate(2026, 12, 20);
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "甲商行"}, {"prepay", 700}, {"cardno", "CARD9"}, {"enddate", QDate(2026, 12, 1)}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "乙"}});
        // C10 begins with C1, so a lookup that matched only the start of the code would bring its
        // document S08 into C1's lists.
        add("st.ctm", {{"ctmno", "C10"}});
        struct Doc { const char* no; const char* ctm; const char* month; const char* cur; int total; int paid; };
        // The open balance is the total less what is paid: S01 is overpaid at -30, S02 has 150
        // left and S06 nothing. The numbers are added out of order so that a sorted result cannot
        // come from the order of entry.
        for (const Doc& d : {Doc{"S05", "C1", "2611", "", 100, 0}, {"S02", "C1", "2612", "NTD", 200, 50}, {"S03", "C1", "2701", "", 300, 0},
                             {"S04", "C1", "2612", "USD", 400, 0}, {"S01", "C1", "2610", "", 50, 80}, {"S06", "C1", "2612", "", 90, 90},
                             {"S07", "C2", "2612", "", 70, 0}, {"S08", "C10", "2612", "", 60, 0}})
            add("st.outp", {{"tradeno", d.no}, {"ctmno", d.ctm}, {"monthsec", d.month}, {"curtype", d.cur}, {"amount", d.total},
                            {"tamount", d.total}, {"moneypay", d.paid}, {"tradedate", QDate(2026, 12, 5)}});
        struct Ret { const char* no; const char* ctm; const char* month; const char* cur; int paymark; };
        // R4 differs from R2 only in its paymark of 2, which keeps it out of the lists of open
        // returns.
        for (const Ret& r : {Ret{"R2", "C1", "2612", "", 1}, {"R1", "C1", "2611", "", 1}, {"R3", "C1", "2612", "USD", 1}, {"R4", "C1", "2612", "", 2},
                             {"R5", "C2", "2612", "", 1}})
            add("st.outback", {{"tradeno", r.no}, {"ctmno", r.ctm}, {"monthsec", r.month}, {"curtype", r.cur}, {"paymark", r.paymark}, {"tamount", 10}});
        m_session = std::make_unique<store::DataSession>(store());
        m_doc = std::make_unique<ReceiptDocument>(m_g, *m_session);
        ASSERT_TRUE(m_doc->open());
    }
    void TearDown() override
    {
        // The document was built on the session and the session on the store, so they are released
        // in the reverse order, before the base class tears down.
        m_doc.reset();
        m_session.reset();
        BuiltDatabaseTest::TearDown();
    }
    // Reads by row index and does not move the cursor, so a test can look at a grid between two
    // steps that work on the current row.
    QStringList column(store::Cursor& c, const char* field)
    {
        QStringList out;
        for (int row = 0; row < c.reccount(); ++row)
            if (c.state(row) != store::RowState::Deleted) {
                const QVariant v = c.valueAt(row, c.fieldIndex(QLatin1String(field)));
                // Decimals lose their decimal places, so 150.00 compares as "150"; other values
                // take QVariant's own text, which turns a mark into "true" or "false".
                out << (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString(0) : v.toString());
            }
        return out;
    }
    // The number and customer are set after newDefaults because in the numbering modes the
    // defaults write cashino themselves and would replace a number set earlier.
    void newReceipt(const char* number, const char* customer)
    {
        ASSERT_TRUE(m_doc->set().appendNew());
        ASSERT_TRUE(m_doc->newDefaults());
        ASSERT_TRUE(m_doc->header().setValues({{"cashino", number}, {"ctmno", customer}}));
    }

    // Tests change marks here after SetUp has built the document and expect its next call to
    // follow them, so this must stay the very object that the document was given.
    core::Globals m_g;
    std::unique_ptr<store::DataSession> m_session;
    std::unique_ptr<ReceiptDocument> m_doc;
};

// Documents of the month or earlier with a balance (overpaid too), returns
// of that very month; with currencies shown, only the chosen one, a blank
// currency counting as the local one. The whole customer code.
TEST_P(ReceiptTest, LoadingByMonthAndCurrency)
{
    struct Case {
        const char* what;
        const char* month;
        bool currencies;
        const char* currency;
        QStringList documents, returns;
    };
    // Month 2612 drops S03 of 2701 from the documents, while the returns also lose the earlier R1
    // of 2611. S06 is fully paid, and S08 belongs to C10, so neither is in any row.
    const Case cases[] = {
        {"any month", "", false, "NTD", {"S01", "S02", "S03", "S04", "S05"}, {"R1", "R2", "R3"}},
        {"up to the month; returns of that month", "2612", false, "NTD", {"S01", "S02", "S04", "S05"}, {"R2", "R3"}},
        {"the local currency takes blank ones", "2612", true, "NTD", {"S01", "S02", "S05"}, {"R2"}},
        {"a foreign currency only its own", "", true, "USD", {"S04"}, {"R3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With this setting off the currency passed in has no effect: the first two rows pass NTD
        // and still expect S04 and R3, which are in USD.
        m_g.setmark("", m278_currency, c.currencies ? "1" : "0");
        auto open = openDocuments(store(), m_g, "C1", c.month, c.currency);
        ASSERT_TRUE(open) << open.message().toStdString();
        EXPECT_EQ(open->documents, c.documents);
        EXPECT_EQ(open->returns, c.returns);
    }
    // C3 is not on file. That is a success with two empty lists, not an error.
    auto none = openDocuments(store(), m_g, "C3", "", "NTD");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->documents.isEmpty() && none->returns.isEmpty());
}

// "代入未沖" replaces both grids (after asking when rows are there), and
// "自動沖帳" fills them on a new receipt only.
TEST_P(ReceiptTest, LoadingThenSpreadingOnANewReceiptOnly)
{
    test::MessageScript script;
    newReceipt("K1", "C1");
    ASSERT_TRUE(m_doc->header().setValues({{"monthsec", "2612"}, {"cashpay", QVariant::fromValue(Decimal(150))},
                                           {"dispay", QVariant::fromValue(Decimal(40))}}));
    // The discount counts in the total: 150 in cash and 40 in discount make 190.
    ASSERT_TRUE(m_doc->recomputeTotal());
    EXPECT_EQ(m_doc->header().value("totpay").value<Decimal>(), Decimal(190));
    // Both grids are still empty, so there is nothing to ask and no question is passed.
    ASSERT_TRUE(m_doc->loadOpen({}));
    EXPECT_EQ(column(m_doc->documents(), "tradeno"), QStringList({"S01", "S02", "S04", "S05"}));
    EXPECT_EQ(column(m_doc->returns(), "tradeno"), QStringList({"R2", "R3"}));
    // Rows there: a No keeps them.
    bool asked = false;
    // S99 marks the grid as edited: a reload in spite of the No would put S01 back in the first
    // row. The check needs loadOpen to leave the cursor on that row.
    ASSERT_TRUE(m_doc->documents().setValue("tradeno", "S99"));
    ASSERT_TRUE(m_doc->loadOpen([&] { asked = true; return false; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(column(m_doc->documents(), "tradeno").first(), QStringLiteral("S99"));
    ASSERT_TRUE(m_doc->loadOpen([] { return true; }));
    EXPECT_EQ(column(m_doc->returns(), "cashmark"), QStringList({"false", "false"}));
    // toggleOffset works on the current row, and a second call takes the mark back, so the first
    // return ends unmarked.
    ASSERT_TRUE(m_doc->returns().first());
    ASSERT_TRUE(m_doc->toggleOffset());
    ASSERT_TRUE(m_doc->toggleOffset());
    // go counts rows from 1, unlike valueAt, so this is the second return, R3.
    ASSERT_TRUE(m_doc->returns().go(2));
    ASSERT_TRUE(m_doc->toggleOffset());
    EXPECT_EQ(column(m_doc->returns(), "cashmark"), QStringList({"false", "true"}));
    // Balances -30, 150, 400, 100 with discount 40 and total 190.
    ASSERT_TRUE(m_doc->spread());
    // S01 takes -30 in both columns, which raises the discount left to 70 and the total left to
    // 220. S02 uses all 70 and is paid 150, S04 gets the last 70 of its 400, and S05 keeps the
    // zeros it was loaded with.
    EXPECT_EQ(column(m_doc->documents(), "tdis"), QStringList({"-30", "70", "0", "0"}));
    EXPECT_EQ(column(m_doc->documents(), "tpay"), QStringList({"-30", "150", "70", "0"}));
    // The last figure is the amount still open, 200 less the 50 already paid, and not the payment
    // entered in this receipt.
    EXPECT_EQ(m_doc->documentInfo("S02"), QStringList({"2026-12-05", "200", "150"}));
    // Stored, the receipt's rows are not spread again.
    ASSERT_TRUE(m_doc->save([] { return true; }));
    ASSERT_TRUE(m_doc->header().setValue("dispay", QVariant::fromValue(Decimal(0))));
    ASSERT_TRUE(m_doc->spread());
    // S05 was paid nothing, so its row is gone after the save and three remain.
    EXPECT_EQ(column(m_doc->documents(), "tpay"), QStringList({"-30", "150", "70"}));
    auto listed = getcashtra(store(), "K1");
    ASSERT_TRUE(listed);
    // Each number is padded to ten characters and no comma follows the last. Only the three stored
    // rows are named, while outplist below still has the unpaid S05 and a closing comma.
    EXPECT_EQ(*listed, QStringLiteral("S01       ,S02       ,S04       "));
    EXPECT_EQ(getcashtra(store(), "K9").value(), QString());
    EXPECT_EQ(store().scalar("SELECT outplist FROM st.cashin WHERE cashino = 'K1'")->toString(), QStringLiteral("S01,S02,S04,S05,"));
}

// The customer field: a code on file, its validity, a card number in its
// place, and the whole prepayment when the setting asks for it.
TEST_P(ReceiptTest, CustomerFieldCardNumbersAndValidity)
{
    test::MessageScript script;
    struct Case {
        const char* what;
        const char* typed;
        const char* cardMode;      // 4:399
        // C1 has expired in each of its rows: 00 lets it pass silently, 11 warns and accepts, and
        // 12 refuses.
        const char* validity;      // main 357 and 4:400
        const char* prepayAll;     // 5:148
        bool accepted;
        // True when the text was taken as a card number, found or not, because the field's content
        // has then been replaced, by the customer's code or by a blank.
        bool keepFocus;
        const char* code;          // the field afterwards
        const char* shown;         // a message shown or refused with, or ""
        int prepay;
    };
    const Case cases[] = {
        {"a code on file", "C2", "0", "00", "0", true, false, "C2", "", 0},
        {"not on file without card numbers", "CARD9", "0", "00", "0", false, false, "CARD9", "S此資料不在檔內", 0},
        {"a card number becomes its customer", "CARD9", "1", "00", "0", true, true, "C1", "", 0},
        {"an unknown card number", "NOCARD", "1", "00", "0", true, true, "", "S資料不在檔內", 0},
        {"an expired customer warned", "C1", "0", "11", "0", true, false, "C1", "S該客戶資格已超過有效日期", 0},
        {"an expired customer refused", "C1", "0", "12", "0", false, false, "C1", "S該客戶資格已超過有效日期", 0},
        {"the whole prepayment", "C1", "0", "00", "1", true, false, "C1", "", 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison below reads the first message shown, so one left from an earlier case
        // would be taken for this one's.
        script.clear();
        m_g.setmark("4", m4_399_cardno, c.cardMode);
        m_g.setmark("", m357_ctmvalidity, QString(QLatin1Char(c.validity[0])));
        m_g.setmark("4", m4_400_validity, QString(QLatin1Char(c.validity[1])));
        m_g.setmark("5", m5_148_prepayall, c.prepayAll);
        newReceipt("K1", c.typed);
        bool keep = false;
        const Status s = m_doc->customerLeft(false, &keep);
        EXPECT_EQ(bool(s), c.accepted) << s.message().toStdString();
        EXPECT_EQ(keep, c.keepFocus);
        EXPECT_EQ(m_doc->header().value("ctmno").toString(), QString::fromLatin1(c.code));
        // A refusal carries its message in the status, while a warning on an accepted field goes
        // to the message window. With neither, value(0) gives an empty string, which matches "".
        const QString shown = s ? script.shown().value(0) : s.message();
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(m_doc->header().value("prepay").value<Decimal>(), Decimal(c.prepay));
        // Drops the unsaved receipt so that the next case can append its own.
        m_doc->set().undo();
    }
}

// The save's checks stop it before anything is stored, and keep the entry.
TEST_P(ReceiptTest, SaveChecksStopBeforeAnythingIsStored)
{
    test::MessageScript script;
    struct Case {
        const char* what;
        const char* number;
        const char* mode;          // main 243
        bool dated;                // with a date
        const char* document;
        int tpay, total;
        bool confirm;              // the answer to the total question
        const char* message;       // "" when the save goes through
        bool asked;
    };
    // The row that saves stands last, because the others expect no stored receipt and unchanged
    // payments.
    const Case cases[] = {
        {"a blank number", "", "1", true, "S02", 100, 100, true, "S 沖帳單號無法為空白,故不可存檔", false},
        {"a dated number without a date", "", "2", false, "S02", 100, 100, true, "S沖帳日期尚未輸入", false},
        {"the total differs, No", "K1", "1", true, "S02", 100, 120, false, "", true},
        {"another customer's document", "K1", "1", true, "S07", 70, 70, true, "S 客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料", false},
        {"the total differs, Yes", "K1", "1", true, "S02", 100, 120, true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_g.setmark("", core::m243_cashinmode, c.mode);
        newReceipt(c.number, "C1");
        if (!c.dated)
            ASSERT_TRUE(m_doc->header().setValues({{"datadate", QDate()}, {"cashino", ""}}));
        // Written directly and not through recomputeTotal, so that the total can differ from the
        // row: 120 against a payment of 100 brings up the question, 100 against 100 does not.
        ASSERT_TRUE(m_doc->header().setValue("totpay", QVariant::fromValue(Decimal(c.total))));
        ASSERT_TRUE(m_doc->documents().appendBlank());
        ASSERT_TRUE(m_doc->documents().setValues({{"tradeno", c.document}, {"tpay", QVariant::fromValue(Decimal(c.tpay))}}));
        bool asked = false;
        auto saved = m_doc->save([&] { asked = true; return c.confirm; });
        EXPECT_EQ(asked, c.asked);
        // A null message marks the row that must save. An empty one is a refusal without text, as
        // after a No to the question.
        if (!c.message) {
            EXPECT_TRUE(saved) << saved.message().toStdString();
            continue;
        }
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.message(), QString::fromUtf8(c.message));
        EXPECT_EQ(m_doc->header().value("ctmno").toString(), QStringLiteral("C1"));
        EXPECT_EQ(column(m_doc->documents(), "tradeno"), QStringList({QString::fromLatin1(c.document)}));
        EXPECT_EQ(store().scalar("SELECT count(*) FROM st.cashin")->toInt(), 0);
        EXPECT_EQ(store().scalar("SELECT sum(moneypay) FROM st.outp")->toDouble(), 220);
        m_doc->set().undo();
    }
    // The 50 paid before plus the row's 100. The document gets the row's payment, not the
    // receipt's total of 120.
    EXPECT_EQ(store().scalar("SELECT moneypay FROM st.outp WHERE tradeno = 'S02'")->toDouble(), 150);
}

// A numbered receipt shows its previewed number when it starts and is
// stored under the number the save takes; the next one gets another.
TEST_P(ReceiptTest, NewReceiptsAreNumberedByTheirSettings)
{
    test::MessageScript script;
    m_g.setmark("", core::m285_cashinletter, "R");
    for (const char* mode : {"0", "2", "3"}) {
        SCOPED_TRACE(mode);
        m_g.setmark("", core::m243_cashinmode, mode);
        QStringList stored;
        // Two receipts for each mode, since only a second one shows that the save has used up the
        // number.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(m_doc->set().appendNew());
            ASSERT_TRUE(m_doc->newDefaults());
            const QString shown = m_doc->header().value("cashino").toString();
            EXPECT_FALSE(shown.trimmed().isEmpty());
            ASSERT_TRUE(m_doc->header().setValues({{"ctmno", "C1"}, {"cashpay", QVariant::fromValue(Decimal(1))},
                                                   {"totpay", QVariant::fromValue(Decimal(1))}}));
            auto saved = m_doc->save([] { return true; });
            ASSERT_TRUE(saved) << saved.message().toStdString();
            // The preview can only be relied on here because no other receipt is saved between
            // newDefaults and save.
            EXPECT_EQ(*saved, shown.trimmed());
            stored << *saved;
        }
        EXPECT_NE(stored[0], stored[1]);
        // Mode 2 is not held to the letter; modes 0 and 3 must put it in front of the number.
        if (QLatin1String(mode) != u"2")
            EXPECT_TRUE(stored[0].startsWith(u'R')) << stored[0].toStdString();
    }
}

// The browse set keeps receipts whose customer or voucher is gone, and
// shows the voucher's dates and memo for a posted one.
TEST_P(ReceiptTest, BrowseSetJoinsCustomerAndVoucher)
{
    add("st.cashin", {{"cashino", "K1"}, {"ctmno", "C1"}, {"accno", "V1"}});
    // Neither the customer nor the voucher exists, so an inner join on either would lose K2. K3
    // has a customer but no voucher at all, and both must show blanks.
    add("st.cashin", {{"cashino", "K2"}, {"ctmno", "GONE"}, {"accno", "V9"}});
    add("st.cashin", {{"cashino", "K3"}, {"ctmno", "C2"}});
    add("ga.acc", {{"accno", "V1"}, {"accdate", QDate(2026, 12, 31)}, {"indate", QDate(2027, 1, 2)}, {"memo", "收款"}});
    // The view must be in the catalog before viewColumn can read it by name.
    store().catalog().addView(receiptBrowseSet());
    EXPECT_EQ(viewColumn("cashin_brs", "cashino"), QStringList({"K1", "K2", "K3"}));
    EXPECT_EQ(viewColumn("cashin_brs", "ctmname"), QStringList({"甲商行", "", "乙"}));
    EXPECT_EQ(viewColumn("cashin_brs", "memo"), QStringList({"收款", "", ""}));
    EXPECT_EQ(viewColumn("cashin_brs", "accdate").value(0), QStringLiteral("2026-12-31"));
    // An empty date is the working date once it is entered.
    newReceipt("K9", "C1");
    ASSERT_TRUE(m_doc->header().setValue("datadate", QDate()));
    ASSERT_TRUE(m_doc->dateEntered());
    EXPECT_EQ(m_doc->header().value("datadate").toDate(), QDate(2026, 12, 20));
}

// The TEST_P tests run only through this line, once for each engine. The ReceiptRules tests touch
// no store and run once.
VN_INSTANTIATE_ENGINES(ReceiptTest);

} // namespace
} // namespace vn::trade
