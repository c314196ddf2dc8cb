// The cheque registers on both engines: expected dates, the status texts,
// a cheque's identity against the receipts and payments that carry it,
// the batch cashing with cheques changed at another station in between,
// the cheque reports' selections and the bank accounts' rules.

#include "addons/cashbook/cashbook.h"
#include "addons/cheques/cheques.h"

#include "core/globals.h"
#include "core/resourcedir.h"
#include "core/settingpositions.h"
#include "reporting/document.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "schema/builtdb.h"
#include "schema/schema.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/transaction.h"
#include "trade/documentquery.h"
#include "trade/settlement.h"

#include <QDir>
#include <QTemporaryDir>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Elements are joined by plain commas, so in a failure message an element that itself contains a
// comma looks like two.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::addons {
namespace {

using store::Decimal;
using store::Status;

// Amounts are built from text and not from a double, so that 300 or 301 reaches the store and the
// comparisons exactly.
QVariant dec(const char* text) { return QVariant::fromValue(Decimal(text)); }

TEST(ChequeDates, ExpectedCashingFromCashDateAndDays)
{
    // Plain calendar days are added, with no rounding to month ends or working days: 10 January
    // plus 30 uses up the 21 days left in January and ends on 9 February.
    struct Case { QDate cash; int days; QDate expected; };
    for (const Case& c : std::initializer_list<Case>{
             {QDate(2024, 1, 10), 30, QDate(2024, 2, 9)},
             {QDate(2024, 1, 20), 30, QDate(2024, 2, 19)},
             {QDate(2024, 1, 30), 3, QDate(2024, 2, 2)},
             {QDate(2024, 2, 28), 1, QDate(2024, 2, 29)},      // leap year
             {QDate(2023, 2, 28), 1, QDate(2023, 3, 1)},
             {QDate(2024, 12, 31), 1, QDate(2025, 1, 1)},
             {QDate(2024, 5, 31), 0, QDate(2024, 5, 31)},      // zero days: the cash date itself
             {QDate(), 30, QDate()},                            // no cash date: none
         }) {
        SCOPED_TRACE(c.cash.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(pcashdate(c.cash, c.days), c.expected);
    }
}

TEST(ChequeTexts, StatusOptionsAndListTextsOfEachRegister)
{
    // Each status has two texts: option is the one of the form's choice and list the one of lists,
    // and they may differ, as 兌現 and 已兌 do for status 2. Only 1 and 2 are matched exactly; every
    // other value tried, 0 and 7 included, falls to the last text, which for issued cheques is 作廢
    // as an option but 退票 in a list.
    struct Case { const ChequeRegister& reg; int outchk; const char* option; const char* list; };
    for (const Case& c : std::initializer_list<Case>{
             {receivedCheques(), 1, "未兌", "未兌"}, {receivedCheques(), 2, "兌現", "已兌"}, {receivedCheques(), 3, "退票", "退票"},
             {receivedCheques(), 0, "退票", "退票"}, {issuedCheques(), 1, "未兌", "未兌"}, {issuedCheques(), 2, "兌現", "已兌"},
             {issuedCheques(), 3, "作廢", "退票"}, {issuedCheques(), 7, "作廢", "退票"}}) {
        SCOPED_TRACE(std::string(c.reg.table) + " " + std::to_string(c.outchk));
        EXPECT_EQ(statusOption(c.reg, c.outchk), QString::fromUtf8(c.option));
        EXPECT_EQ(statusText(c.reg, c.outchk), QString::fromUtf8(c.list));
    }
    // The second argument is the fill character. It pads month and day to two places, and for an
    // invalid date it fills all the places, so the printed boxes keep their widths of four, two
    // and two.
    const DatePieces some = datePieces(QDate(2024, 3, 5), u'0'), none = datePieces(QDate(), u'0');
    EXPECT_EQ(QStringList({some.year, some.month, some.day}), QStringList({"2024", "03", "05"}));
    EXPECT_EQ(QStringList({none.year, none.month, none.day}), QStringList({"0000", "00", "00"}));
}

class ChequeTest : public test::BuiltWith<schema::buildAll> {
protected:
    // Every test starts from two customers, two suppliers and the single bank account B1. Codes
    // such as S9 or B9 used further down are deliberately absent from these files.
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_g.padMarks();
        m_g._xtoday = QDate(2024, 3, 15);
        m_g.setmark("", core::m243_cashinmode, "1");
        m_g.setmark("", core::m244_cashoutmode, "1");
        m_g.setmark("", trade::m252_amountdec, "2");
        for (const char* c : {"C1", "C2"})
            add("st.ctm", {{"ctmno", c}, {"ctmname", QString(QStringLiteral("客戶") + QLatin1String(c))}});
        for (const char* s : {"S1", "S2"})
            add("st.sup", {{"supno", s}, {"supname", QString(QStringLiteral("廠商") + QLatin1String(s))}});
        add("ck.account", {{"accno", "B1"}, {"accname", "台灣銀行"}, {"bkaccno", "001-22"}});
    }

    // Flattens a result into one text, with fields parted by a bar and rows by a semicolon, such
    // as "N1|2;N8|1". Values are trimmed, so padded columns compare alike on both engines; the
    // price is that null and blank look the same.
    QString cells(const QString& sql)
    {
        auto q = store().exec(sql);
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void. A
        // failed query is recorded here and the caller gets an empty text.
        EXPECT_TRUE(q) << q.message().toStdString();
        QStringList out;
        while (q && q->next()) {
            QStringList row;
            for (int i = 0; i < q->record().count(); ++i)
                row << q->value(i).toString().trimmed();
            out << row.join(u'|');
        }
        return out.join(u';');
    }

    // A settlement of `kind` numbered `number` for `party` carrying cheque `cheque`.
    Status settle(const char* kind, const char* number, const char* party, const char* cheque, const char* amount = "300")
    {
        store::DataSession session(store());
        trade::Settlement s(session, m_g, *trade::settlementKind(QLatin1String(kind)));
        if (Status o = s.open(); !o)
            return o;
        store::Cursor& h = *s.document().header();
        // A successful goTo is not enough: the header must really show the wanted number, or the
        // values below would overwrite whatever document the cursor stands on.
        const bool stored = s.document().goTo(QLatin1String(number)).isOk() && h.value("cashino").toString() == QLatin1String(number);
        if (!stored) {
            if (Status a = s.document().appendNew(); !a)
                return a;
            if (Status v = h.setValue("cashino", number); !v)
                return v;
        }
        // Every kind other than cashin is treated as a payment and gets a supplier.
        const QString partyField = QLatin1String(kind) == u"cashin" ? QStringLiteral("ctmno") : QStringLiteral("supno");
        // The fixed cash date and paying bank are repeated in the stored map of the
        // settlement-fields test below; change them in both places.
        if (Status v = h.setValues({{"datadate", QDate(2024, 3, 1)}, {partyField, party}, {"checkpay", dec(amount)}, {"totpay", dec(amount)},
                                    {"checkno", cheque}, {"cashdate", QDate(2024, 4, 30)}, {"paybank", "第一銀行"}});
            !v)
            return v;
        auto saved = s.save();
        return saved ? Status::ok() : saved.status();
    }

    // The save's checks run inside its transaction, as the form runs them.
    Status saveCheck(const ChequeRegister& reg, const QVariantMap& before, const QVariantMap& now)
    {
        store::Transaction tx(store());
        return tx ? refuseChequeSave(store(), reg, before, now) : tx.status();
    }
    // Looks at the code as it already stands in the table, so one row with it is accepted and a
    // second one makes the check fail.
    Status accountCheck(const QString& code)
    {
        store::Transaction tx(store());
        return tx ? refuseAccountSave(store(), code) : tx.status();
    }

    core::Globals m_g;
};

// ---- identity ---------------------------------------------------------------------

TEST_P(ChequeTest, SettlementsTakeOverOnlyTheirOwnOrAMatchingHandEntry)
{
    // outchk is 1 for uncashed, 2 for cashed and 3 for bounced. Together the cases give the rule:
    // a hand entry is taken over only while it is uncashed and its party is blank or the
    // settlement's own.
    struct Case {
        const char* name;
        const char* kind;
        const char* table;
        const char* party;      // the hand entry's party
        int outchk;
        bool takenOver;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"receipt, own customer", "cashin", "ck.checkin", "C1", 1, true},
             {"receipt, no customer", "cashin", "ck.checkin", "", 1, true},
             {"receipt, another customer", "cashin", "ck.checkin", "C2", 1, false},
             {"receipt, cashed", "cashin", "ck.checkin", "C1", 2, false},
             {"receipt, bounced", "cashin", "ck.checkin", "C1", 3, false},
             {"payment, own supplier", "cashout", "ck.checkout", "S1", 1, true},
             {"payment, another supplier", "cashout", "ck.checkout", "S2", 1, false},
             {"payment, cashed", "cashout", "ck.checkout", "", 2, false},
         }) {
        SCOPED_TRACE(c.name);
        // Register and settlements are both emptied, because each case uses the numbers CH1 and K1
        // again and a leftover would decide the next one.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table))));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.%1").arg(QLatin1String(c.kind))));
        const QString party = QLatin1String(c.table) == u"ck.checkin" ? QStringLiteral("ctmno") : QStringLiteral("supno");
        // The number 0000 in cashino marks a cheque entered by hand, one that belongs to no
        // settlement.
        add(QLatin1String(c.table), {{"checkno", "CH1"}, {"cashino", "0000"}, {party, c.party}, {"outchk", c.outchk}, {"amount", 100},
                                     {"accno", "B1"}});
        const Status s = settle(c.kind, "K1", QLatin1String(c.table) == u"ck.checkin" ? "C1" : "S1", "CH1");
        // When the cheque is not taken over the whole settlement save must fail, so no receipt or
        // payment is left pointing to a cheque it does not own.
        EXPECT_EQ(s.isOk(), c.takenOver) << s.message().toStdString();
        // One row of the number whatever happened; a taken-over one keeps its own account.
        EXPECT_EQ(cells(QStringLiteral("SELECT cashino, CAST(amount AS INTEGER), accno FROM %1").arg(QLatin1String(c.table))),
                  c.takenOver ? QStringLiteral("K1|300|B1") : QStringLiteral("0000|100|B1"));
    }
}

TEST_P(ChequeTest, AnotherDocumentsChequeRefusesTheSaveNamingIt)
{
    ASSERT_TRUE(settle("cashin", "K1", "C1", "CH1"));
    // The customer is the same, yet the cheque is not free: its cashino holds K1 and no longer
    // 0000, so it is not a hand entry that another receipt may take over.
    const Status s = settle("cashin", "K2", "C1", "CH1");
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(u"K1")) << s.message().toStdString();
    // Saving its own cheque again rewrites it.
    ASSERT_TRUE(settle("cashin", "K1", "C1", "CH1", "500"));
    EXPECT_EQ(cells("SELECT cashino, CAST(amount AS INTEGER), outchk FROM ck.checkin"), "K1|500|1");
}

TEST_P(ChequeTest, ASettlementsChequeKeepsItsSettlementFieldsAndCannotBeDeletedHere)
{
    // Both registers must follow the same rules. They use separate tables, so K1 and CH1 can serve
    // in both rounds.
    for (const auto* reg : {&receivedCheques(), &issuedCheques()}) {
        const bool received = reg == &receivedCheques();
        SCOPED_TRACE(reg->table);
        ASSERT_TRUE(settle(received ? "cashin" : "cashout", "K1", received ? "C1" : "S1", "CH1"));
        // Repeats what settle() has just written. It has to match the stored settlement, or a
        // refusal below could come from a difference other than the one being tested.
        const QVariantMap stored{{"checkno", "CH1"}, {"cashino", "K1"}, {"amount", dec("300")}, {"cashdate", QDate(2024, 4, 30)},
                                 {QLatin1String(reg->partyField), received ? "C1" : "S1"}, {"paybank", "第一銀行"}, {"outplace", false}};
        // Copies stored and replaces only the named fields, so each refusal can be traced to a
        // single change.
        auto changed = [&](std::initializer_list<std::pair<const char*, QVariant>> changes) {
            QVariantMap m = stored;
            for (const auto& [f, v] : changes)
                m.insert(QLatin1String(f), v);
            return m;
        };
        // The form's own fields change; the settlement's do not.
        EXPECT_TRUE(saveCheck(*reg, stored, changed({{"outchk", 2}, {"cashday", 5}, {"accno", "B1"}})));
        // One field at a time, and the amount by just 1, so the check must compare every one of
        // these and allow no tolerance.
        for (auto change : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"amount", dec("301")}, {"cashdate", QDate(2024, 5, 1)}, {reg->partyField, received ? "C2" : "S2"},
                 {"cashino", "0000"}, {"paybank", "X"}, {"outplace", true}, {"checkno", "CH9"}}) {
            const Status s = saveCheck(*reg, stored, changed({change}));
            EXPECT_FALSE(s) << change.first;
            EXPECT_TRUE(s.message().contains(u"K1")) << s.message().toStdString();
        }
        // The document number comes before the cheque number in this call; both are plain texts,
        // so swapping them would still compile.
        const Status d = refuseChequeDelete(store(), *reg, "K1", "CH1");
        EXPECT_FALSE(d);
        EXPECT_TRUE(d.message().contains(u"K1"));
        // A hand entry is the form's own, and so is a cheque whose settlement is gone.
        add(QLatin1String(reg->table), {{"checkno", "H1"}, {"cashino", "0000"}});
        EXPECT_TRUE(refuseChequeDelete(store(), *reg, "0000", "H1"));
        EXPECT_TRUE(saveCheck(*reg, {{"checkno", "H1"}, {"cashino", "0000"}}, {{"checkno", "H1"}, {"amount", dec("9")}}));
        // The cheque row keeps K1 in cashino, but no settlement of that number exists any more.
        // The same delete and the same amount change that were refused above must now pass, so the
        // check has to look the settlement up and not go by cashino alone.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(reg->settlements))));
        EXPECT_TRUE(refuseChequeDelete(store(), *reg, "K1", "CH1"));
        EXPECT_TRUE(saveCheck(*reg, stored, changed({{"amount", dec("301")}})));
    }
}

TEST_P(ChequeTest, BlankAndTakenNumbersAreRefusedInsideTheSave)
{
    const ChequeRegister& reg = receivedCheques();
    add("ck.checkin", {{"checkno", "A1"}, {"cashino", "0000"}});
    // A number made only of spaces counts as blank.
    EXPECT_FALSE(saveCheck(reg, {}, {{"checkno", "  "}}));
    EXPECT_TRUE(saveCheck(reg, {}, {{"checkno", "A1"}}));   // the row just written
    // Another station stored the same number too.
    auto other = temp().openAnother();
    // Written straight through a second connection, past the form's checks. The table itself
    // accepts a number twice, so only the check inside the save can notice it, by finding more
    // than the one row just written.
    ASSERT_TRUE(other->run("INSERT INTO ck.checkin (checkno, cashino) VALUES ('A1', '0000')"));
    other.reset();
    const Status taken = saveCheck(reg, {}, {{"checkno", "A1"}});
    EXPECT_FALSE(taken);
    EXPECT_TRUE(taken.message().contains(QStringLiteral("此編號已存在檔內")));
}

TEST_P(ChequeTest, QueriesByEitherDateKeepTheDueDateOrderAndFilterBankAndParty)
{
    // The insertion order differs from both date orders, and C has no bank account, so every
    // filter and the sort change the answer visibly.
    struct Row { const char* no; const char* cash; const char* issued; const char* bank; const char* party; };
    for (const Row& r : {Row{"A", "2024-05-01", "2024-01-10", "B1", "C1"}, Row{"B", "2024-04-01", "2024-01-20", "B1", "C1"},
                         Row{"C", "2024-03-01", "2024-02-10", "", "C1"}, Row{"D", "2024-02-01", "2024-01-15", "B1", "C2"}})
        add("ck.checkin", {{"checkno", r.no}, {"cashdate", QLatin1String(r.cash)}, {"datadate", QLatin1String(r.issued)},
                           {"accno", QLatin1String(r.bank)}, {QStringLiteral("ctmno"), QLatin1String(r.party)}});
    const trade::DocumentQueryKind* kind = trade::documentQueryKind(QStringLiteral("chkinsfmt"));
    ASSERT_TRUE(kind);
    // Takes the query by value and returns the numbers in listed order, so one comparison covers
    // both selection and sorting.
    auto numbers = [&](trade::DocumentQuery q) {
        auto rows = trade::queryDocuments(store(), *kind, q);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        for (const trade::DocumentRow& r : rows.valueOr({}))
            out << r.number;
        return out.join(u',');
    };
    trade::DocumentQuery q;
    q.from = QDate(2024, 1, 1);
    q.to = QDate(2024, 1, 31);
    q.byAltDate = true;   // by issue date, listed by due date
    // C was issued on 10 February and drops out. The other three come by cash date and not by
    // issue date: D on 1 February, B on 1 April, A on 1 May.
    EXPECT_EQ(numbers(q), "D,B,A");
    q.bank = QStringLiteral("B1");
    q.party = QStringLiteral("C1");
    EXPECT_EQ(numbers(q), "B,A");
    // Starting afresh also clears byAltDate, so the range now applies to the cash date, and clears
    // the party, so D of customer C2 is back.
    q = {};
    q.from = QDate(2024, 1, 1);
    q.to = QDate(2024, 12, 31);
    q.bank = QStringLiteral("B1");
    EXPECT_EQ(numbers(q), "D,B,A");   // a cheque without an account is left out once one is chosen
}

// ---- batch cashing ------------------------------------------------------------------

TEST_P(ChequeTest, BatchCashingOfBothRegisters)
{
    for (const auto* reg : {&receivedCheques(), &issuedCheques()}) {
        SCOPED_TRACE(reg->table);
        const QString table = QLatin1String(reg->table), party = QLatin1String(reg->partyField);
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(table)));
        struct Row { const char* no; const char* cash; int outchk; };
        // One row for each condition: N1 has no cash date, N3 falls one day after the limit, N5 is
        // cashed and N6 bounced. N4 and N0 share a date and are inserted in the wrong order, so
        // only sorting by number can put N0 first.
        for (const Row& r : {Row{"N4", "2024-03-15", 1}, Row{"N2", "2024-03-10", 1}, Row{"N3", "2024-03-16", 1}, Row{"N1", "", 1},
                             Row{"N5", "2024-03-01", 2}, Row{"N6", "2024-03-01", 3}, Row{"N0", "2024-03-15", 1}})
            add(table, {{"checkno", r.no}, {"cashino", "0000"}, {"cashdate", QString::fromLatin1(r.cash)}, {"outchk", r.outchk},
                        {party, reg == &receivedCheques() ? "C1" : "S1"}, {"accno", "B1"}, {"amount", 10}});
        // The limit day itself counts as due, which is why N0 and N4 of 15 March are in the list.
        auto due = dueCheques(store(), *reg, QDate(2024, 3, 15));
        ASSERT_TRUE(due) << due.message().toStdString();
        QStringList numbers;
        for (const DueCheque& c : *due) {
            numbers << c.checkno;
            // Every cheque comes ticked, so the user unticks the few that did not clear.
            EXPECT_TRUE(c.ticked);
            EXPECT_EQ(c.accname, QStringLiteral("台灣銀行"));
            EXPECT_FALSE(c.partyName.isEmpty());
        }
        // No cash date first, then by date and number; the day after and cashed or bounced ones never.
        EXPECT_EQ(numbers, QStringList({"N1", "N2", "N0", "N4"}));
        // A snapshot of all columns, ordered by the row id, which the status change leaves alone,
        // so that the rows line up in the comparison later.
        const QString before = cells(QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(table));
        (*due)[2].ticked = false;   // N0 did not clear
        auto cashed = cashCheques(store(), *reg, *due);
        ASSERT_TRUE(cashed) << cashed.message().toStdString();
        // The answer counts the cheques really changed: four were listed and one was unticked.
        EXPECT_EQ(*cashed, 3);
        EXPECT_EQ(cells(QStringLiteral("SELECT checkno, outchk FROM %1 ORDER BY checkno").arg(table)),
                  "N0|1;N1|2;N2|2;N3|1;N4|2;N5|2;N6|3");
        // Nothing but the status changed.
        QString after = cells(QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(table));
        // Puts the three statuses back by hand. If the text then equals the snapshot, the cashing
        // touched no other column; the next update restores the cashed state for the second run.
        ASSERT_TRUE(store().run(QStringLiteral("UPDATE %1 SET outchk = 1 WHERE checkno IN ('N1', 'N2', 'N4')").arg(table)));
        EXPECT_EQ(cells(QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(table)), before);
        ASSERT_TRUE(store().run(QStringLiteral("UPDATE %1 SET outchk = 2 WHERE checkno IN ('N1', 'N2', 'N4')").arg(table)));
        EXPECT_EQ(cells(QStringLiteral("SELECT * FROM %1 ORDER BY _rid").arg(table)), after);
        // The unticked one comes back; a second run finds only it.
        due = dueCheques(store(), *reg, QDate(2024, 3, 15));
        ASSERT_TRUE(due);
        ASSERT_EQ(due->size(), 1);
        EXPECT_EQ(due->first().checkno, QStringLiteral("N0"));
        (*due)[0].ticked = false;
        // Zero is a successful answer here; a failure would show as the -1 given to valueOr.
        EXPECT_EQ(cashCheques(store(), *reg, *due).valueOr(-1), 0);   // nothing ticked: nothing changes
    }
}

TEST_P(ChequeTest, BatchCashingRefusesWholeWhenAListedChequeChangedElsewhere)
{
    const ChequeRegister& reg = receivedCheques();
    // Each statement is one way the other station can alter N2 between listing and cashing. Some
    // leave it still uncashed and due, such as the changed amount, so asking for the status alone
    // would not notice them.
    struct Change { const char* name; const char* sql; };
    for (const Change& c : std::initializer_list<Change>{
             {"bounced", "UPDATE ck.checkin SET outchk = 3 WHERE checkno = 'N2'"},
             {"cashed", "UPDATE ck.checkin SET outchk = 2 WHERE checkno = 'N2'"},
             {"renumbered", "UPDATE ck.checkin SET checkno = 'N9' WHERE checkno = 'N2'"},
             {"amount", "UPDATE ck.checkin SET amount = 11 WHERE checkno = 'N2'"},
             {"postponed", "UPDATE ck.checkin SET cashdate = '2024-06-01' WHERE checkno = 'N2'"},
             {"deleted", "DELETE FROM ck.checkin WHERE checkno = 'N2'"},
             {"taken by a receipt", "UPDATE ck.checkin SET cashino = 'K7' WHERE checkno = 'N2'"},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store().run("DELETE FROM ck.checkin"));
        // N2 lies between two untouched cheques. N1 could already have been written when N2 is
        // found changed, so this also shows that the batch is undone as a whole.
        for (const char* n : {"N1", "N2", "N3"})
            add("ck.checkin", {{"checkno", n}, {"cashino", "0000"}, {"cashdate", "2024-03-01"}, {"outchk", 1}, {"amount", 10}});
        // The list keeps the values as they were read now, and cashCheques compares them with the
        // register later.
        auto due = dueCheques(store(), reg, QDate(2024, 3, 15));
        ASSERT_TRUE(due);
        ASSERT_EQ(due->size(), 3);
        auto other = temp().openAnother();
        ASSERT_TRUE(other->run(QString::fromLatin1(c.sql)));
        other.reset();
        auto cashed = cashCheques(store(), reg, *due);
        ASSERT_FALSE(cashed);
        EXPECT_TRUE(cashed.message().contains(u"N2")) << cashed.message().toStdString();
        // No cheque of the batch may be cashed. The single one counted in the "cashed" case is N2
        // itself, set to 2 by the other station.
        EXPECT_EQ(cells("SELECT count(*) FROM ck.checkin WHERE outchk = 2"), QString::fromLatin1(std::string_view(c.name) == "cashed" ? "1" : "0"));
    }
    // A cheque added meanwhile is not cashed with the listed ones.
    ASSERT_TRUE(store().run("DELETE FROM ck.checkin"));
    add("ck.checkin", {{"checkno", "N1"}, {"cashino", "0000"}, {"cashdate", "2024-03-01"}, {"outchk", 1}});
    auto due = dueCheques(store(), reg, QDate(2024, 3, 15));
    ASSERT_TRUE(due);
    // N8 would be due as well, but it arrives after the list was made. Cashing goes by the list
    // and does not select by date again, so nobody's cheque is cashed unseen.
    add("ck.checkin", {{"checkno", "N8"}, {"cashino", "0000"}, {"cashdate", "2024-03-01"}, {"outchk", 1}});
    EXPECT_EQ(cashCheques(store(), reg, *due).valueOr(-1), 1);
    EXPECT_EQ(cells("SELECT checkno, outchk FROM ck.checkin ORDER BY checkno"), "N1|2;N8|1");
}

TEST_P(ChequeTest, AFailedCashingWriteChangesNothing)
{
    const ChequeRegister& reg = issuedCheques();
    // N2 is the second in the list, so the update of N1 may already have succeeded when the
    // trigger strikes; it must be rolled back with it.
    for (const char* n : {"N1", "N2"})
        add("ck.checkout", {{"checkno", n}, {"cashino", "0000"}, {"cashdate", "2024-03-01"}, {"outchk", 1}});
    auto due = dueCheques(store(), reg, QDate(2024, 3, 15));
    ASSERT_TRUE(due);
    // The register refuses the status change of N2.
    const bool sqlite = engine() == store::Engine::SQLite;
    // In SQLite the schema goes before the trigger's name, and the table after ON is written
    // without one, because the trigger has to live in the same database as its table.
    if (sqlite)
        ASSERT_TRUE(store().run("CREATE TRIGGER ck.no_n2 BEFORE UPDATE ON checkout WHEN old.checkno = 'N2' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else {
        // PostgreSQL triggers call a function, so that has to exist first. Here the table carries
        // the schema and the trigger's name does not.
        ASSERT_TRUE(store().run("CREATE FUNCTION ck.no_n2() RETURNS trigger AS $$ BEGIN IF old.checkno = 'N2' THEN "
                                "RAISE EXCEPTION 'refused'; END IF; RETURN new; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(store().run("CREATE TRIGGER no_n2 BEFORE UPDATE ON ck.checkout FOR EACH ROW EXECUTE FUNCTION ck.no_n2()"));
    }
    EXPECT_FALSE(cashCheques(store(), reg, *due));
    EXPECT_EQ(cells("SELECT checkno, outchk FROM ck.checkout ORDER BY checkno"), "N1|1;N2|1");
}

// ---- reports -----------------------------------------------------------------------

TEST_P(ChequeTest, PeriodReportsSelectByDateKindStatusPartyAndBank)
{
    // Numbers, dates and parties are deliberately out of step: Q1 and Q3 share a cash date, Q2 has
    // no party, Q4 is void or bounced and Q5 has no cash date. days is added to the cash date to
    // give the expected one.
    struct Row { const char* no; const char* party; const char* cash; const char* issued; int days; int outchk; const char* bank; };
    for (const auto* reg : {&receivedCheques(), &issuedCheques()}) {
        SCOPED_TRACE(reg->table);
        const QString table = QLatin1String(reg->table);
        for (const Row& r : {Row{"Q3", "P1", "2024-03-10", "2024-02-01", 5, 1, "B1"}, Row{"Q1", "P1", "2024-03-10", "2024-02-20", 0, 2, ""},
                             Row{"Q2", "", "2024-03-05", "2024-02-05", 10, 2, "B1"}, Row{"Q4", "P2", "2024-04-10", "2024-03-01", 1, 3, "B1"},
                             Row{"Q5", "P2", "", "2024-03-02", 0, 1, ""}}) {
            const QDate cash = QDate::fromString(QLatin1String(r.cash), Qt::ISODate);
            // pcashdate is stored with the row, so it has to be worked out here for the report by
            // expected date to find anything. Without a cash date it becomes an empty text.
            add(table, {{"checkno", r.no}, {"cashino", "0000"}, {QLatin1String(reg->partyField), r.party}, {"cashdate", QLatin1String(r.cash)},
                        {"datadate", QLatin1String(r.issued)}, {"cashday", r.days}, {"outchk", r.outchk}, {"accno", r.bank},
                        {"pcashdate", pcashdate(cash, r.days).toString(Qt::ISODate)}});
        }
        // The prefilled range covers the whole register whatever the status: its upper end is the
        // cash date of Q4, which is neither cashed nor uncashed.
        auto defaults = chequePeriodDefaults(store(), *reg);
        ASSERT_TRUE(defaults);
        EXPECT_EQ(defaults->from, QDate());            // the cheque without a cash date
        EXPECT_EQ(defaults->to, QDate(2024, 4, 10));
        // Gives each row as number@date, or the message behind an exclamation mark when the report
        // fails, so one comparison covers both outcomes. The date is what the cash date column
        // shows, which need not be the stored cash date.
        auto numbers = [&](ChequePeriod p) {
            auto r = chequePeriodReport(store(), m_g, *reg, p);
            if (!r)
                return QString(QStringLiteral("!") + r.message());
            QStringList out;
            for (int i = 0; i < r->rows.rowCount(); ++i)
                out << r->rows.value(i, u"checkno").toString().trimmed() + u'@' + r->rows.value(i, u"cashdate").toDate().toString(Qt::ISODate);
            return out.join(u',');
        };
        // The party range starts blank, which lets Q2 in. Q5 stays out because it has no cash date
        // to lie within the range.
        ChequePeriod all{QDate(2024, 1, 1), QDate(2024, 12, 31), QString(), QStringLiteral("P9"), ChequeStatusChoice::All};
        // Equal dates by number; the void/bounced one only under "全部".
        EXPECT_EQ(numbers(all), "Q2@2024-03-05,Q1@2024-03-10,Q3@2024-03-10,Q4@2024-04-10");
        ChequePeriod p = all;
        p.status = ChequeStatusChoice::Cashed;
        EXPECT_EQ(numbers(p), "Q2@2024-03-05,Q1@2024-03-10");
        p.status = ChequeStatusChoice::Uncashed;
        EXPECT_EQ(numbers(p), "Q3@2024-03-10");
        // The party range as prefilled leaves blank codes out.
        p = all;
        p.partyFrom = QStringLiteral("P1");
        EXPECT_EQ(numbers(p), "Q1@2024-03-10,Q3@2024-03-10,Q4@2024-04-10");
        // A bank leaves out cheques without one.
        p = all;
        p.bank = QStringLiteral("B1");
        EXPECT_EQ(numbers(p), "Q2@2024-03-05,Q3@2024-03-10,Q4@2024-04-10");
        // By the expected date: shown in the cash date; none without one.
        p = all;
        // Q2 is 5 March plus 10 days and Q3 is 10 March plus 5, so both land on 15 March and the
        // number decides between them. Q4 moves from 10 to 11 April.
        p.kind = p.sort = ChequeDateKind::Expected;
        EXPECT_EQ(numbers(p), "Q1@2024-03-10,Q2@2024-03-15,Q3@2024-03-15,Q4@2024-04-11");
        p = all;
        p.kind = p.sort = ChequeDateKind::Issue;
        p.from = QDate(2024, 2, 10);
        // Q2 and Q3 were issued on 5 and 1 February, before the range. Q5 does appear when going
        // by issue date, with nothing after its @ because its cash date is still empty.
        EXPECT_EQ(numbers(p), "Q1@2024-03-10,Q4@2024-04-10,Q5@");
        p.from = p.to = QDate(2030, 1, 1);
        // An empty selection is a failure with a message, not a report without rows.
        EXPECT_EQ(numbers(p), QStringLiteral("!W無此資料"));
        auto r = chequePeriodReport(store(), m_g, *reg, all);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->variables.value("cType").toString(), QStringLiteral("全部"));
        EXPECT_EQ(r->variables.value("cType1").toString(), QStringLiteral("依兌現日期"));
        EXPECT_EQ(r->layout, reg == &receivedCheques() ? QStringLiteral("rpckin") : QStringLiteral("rpckout"));
    }
}

TEST_P(ChequeTest, AgeingTakesEveryStatusButBouncedUnderAll)
{
    // A4 is dated before the starting day and must stay out, even though its status is one that
    // would be listed.
    for (auto [no, cash, outchk] : {std::tuple{"A1", "2024-03-20", 1}, {"A2", "2024-03-16", 2}, {"A3", "2024-04-01", 3}, {"A4", "2024-03-01", 2}})
        add("ck.checkin", {{"checkno", no}, {"cashdate", QLatin1String(cash)}, {"outchk", outchk}});
    // The starting date is also checked among the report's variables, since the layout needs it as
    // well as the selection.
    auto numbers = [&](ChequeStatusChoice c, QDate from = QDate(2024, 3, 15)) {
        auto r = chequeAgeingReport(store(), m_g, from, c);
        if (!r)
            return QString(QStringLiteral("!") + r.message());
        EXPECT_EQ(r->variables.value("dInitdate").toDate(), from);
        QStringList out;
        for (int i = 0; i < r->rows.rowCount(); ++i)
            out << r->rows.value(i, u"checkno").toString().trimmed();
        return out.join(u',');
    };
    EXPECT_EQ(numbers(ChequeStatusChoice::Cashed), "A2");
    EXPECT_EQ(numbers(ChequeStatusChoice::Uncashed), "A1");
    // All is narrower here than in the period report: A3 is bounced and stays out, while the
    // period report lists Q4, which has the same status. The order is by cash date, so A2 of 16
    // March precedes A1.
    EXPECT_EQ(numbers(ChequeStatusChoice::All), "A2,A1");
    EXPECT_EQ(numbers(ChequeStatusChoice::All, QDate(2025, 1, 1)), QStringLiteral("!S無此期間資料"));
}

TEST_P(ChequeTest, SignOffSheetsRunOncePerChequeWithTheirValues)
{
    // C2 is stored before C1, so the order of the runs has to come from the cheque number.
    add("ck.checkout", {{"checkno", "C2"}, {"supno", "S1"}, {"accno", "B1"}, {"datadate", "2024-03-05"}, {"amount", 1200}, {"outchk", 3},
                        {"remark", "備註"}});
    // Supplier S9 and account B9 are not on file. The sheet must still be produced, with their
    // names left empty, and the missing issue date printed as zeros.
    add("ck.checkout", {{"checkno", "C1"}, {"supno", "S9"}, {"accno", "B9"}, {"cashdate", "2024-12-01"}});
    add("ck.checkout", {{"checkno", "C3"}});
    for (const char* date : {"YMD", "MDY"}) {
        m_g.setmark("", 31, date[0] == 'Y' ? "1" : "2");   // the date display setting plays no part
        auto runs = signOffRuns(store(), m_g, "C1", "C2", SignOffType::Single);
        ASSERT_TRUE(runs) << runs.message().toStdString();
        ASSERT_EQ(runs->size(), 2);
        // lcYear, lcMonth and lcDay come from the issue date, while lcDYear, lcDMonth and lcDDay
        // come from the cash date. C1 has only the latter, so a mix-up between the two sets would
        // show.
        const QVariantMap& a = (*runs)[0].variables;
        const QVariantMap& b = (*runs)[1].variables;
        EXPECT_EQ(a.value("lcCheckno").toString(), QStringLiteral("C1"));
        EXPECT_EQ(a.value("lcSupname").toString(), QString());       // supplier not on file
        EXPECT_EQ(a.value("lcAccname").toString(), QString());
        EXPECT_EQ(QStringList({a.value("lcYear").toString(), a.value("lcMonth").toString(), a.value("lcDay").toString()}),
                  QStringList({"0000", "00", "00"}));
        EXPECT_EQ(QStringList({a.value("lcDYear").toString(), a.value("lcDMonth").toString(), a.value("lcDDay").toString()}),
                  QStringList({"2024", "12", "01"}));
        EXPECT_EQ(b.value("lcCheckno").toString(), QStringLiteral("C2"));   // void, printed as any other
        EXPECT_EQ(b.value("lcSupname").toString(), QStringLiteral("廠商S1"));
        EXPECT_EQ(b.value("lcAccname").toString(), QStringLiteral("台灣銀行"));
        EXPECT_EQ(b.value("lcBkaccno").toString(), QStringLiteral("001-22"));
        EXPECT_EQ(QStringList({b.value("lcYear").toString(), b.value("lcMonth").toString(), b.value("lcDay").toString()}),
                  QStringList({"2024", "03", "05"}));
        EXPECT_EQ(b.value("lcRemark").toString(), QStringLiteral("備註"));
        EXPECT_EQ((*runs)[0].layout, QStringLiteral("rpchksign21"));
        EXPECT_EQ((*runs)[0].rows.rowCount(), 2);
    }
    // The single sheet gives one run for each cheque, with its values as variables. The two-up
    // sheet instead gives one run for the whole range, in which the three cheques are rows.
    auto two = signOffRuns(store(), m_g, "C1", "C3", SignOffType::Two);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 1);
    EXPECT_EQ(two->first().layout, QStringLiteral("rpchksign22"));
    EXPECT_EQ(two->first().rows.rowCount(), 3);
    auto form = signOffRuns(store(), m_g, "C1", "C3", SignOffType::ChequeForm);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->first().layout, QStringLiteral("rpcheckout"));
    // A range without any cheque is refused, whereas printing the form of one unknown number, as
    // below with ZZ, succeeds and answers no rows.
    EXPECT_FALSE(signOffRuns(store(), m_g, "D1", "D9", SignOffType::Single));
    auto one = chequeFormPrint(store(), m_g, "C2");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rows.rowCount(), 1);
    auto none = chequeFormPrint(store(), m_g, "ZZ");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->rows.rowCount(), 0);
}

TEST_P(ChequeTest, EveryChequeLayoutRendersToPdf)
{
    for (const auto* reg : {&receivedCheques(), &issuedCheques()})
        for (auto [no, cash, outchk] : {std::tuple{"L1", "2024-03-20", 1}, {"L2", "2024-05-16", 2}, {"L3", "2024-12-01", 2}})
            add(QLatin1String(reg->table), {{"checkno", no}, {"cashdate", QLatin1String(cash)}, {"datadate", "2024-03-01"}, {"outchk", outchk},
                                            {"amount", 1050000}, {"accno", "B1"}, {QLatin1String(reg->partyField), reg == &receivedCheques() ? "C1" : "S1"}});
    QList<reporting::PreparedReport> reports;
    ChequePeriod all{QDate(2024, 1, 1), QDate(2024, 12, 31), QString(), QStringLiteral("Z"), ChequeStatusChoice::All};
    for (const auto* reg : {&receivedCheques(), &issuedCheques()}) {
        auto r = chequePeriodReport(store(), m_g, *reg, all);
        ASSERT_TRUE(r) << r.message().toStdString();
        reports << *r;
    }
    auto ageing = chequeAgeingReport(store(), m_g, QDate(2024, 3, 1), ChequeStatusChoice::All);
    ASSERT_TRUE(ageing);
    reports << *ageing;
    for (SignOffType t : {SignOffType::Single, SignOffType::Two, SignOffType::ChequeForm}) {
        auto runs = signOffRuns(store(), m_g, "L1", "L3", t);
        ASSERT_TRUE(runs);
        // Only the first run is taken, as the others of a type differ in their values and not in
        // what the layout has to do.
        reports << runs->first();
    }
    auto one = chequeFormPrint(store(), m_g, "L2");
    ASSERT_TRUE(one);
    // The amount in words groups by ten thousand: 1050000 is 105 times 10000, so 壹佰伍 is followed
    // by 萬, and 圓整 closes a sum without cents.
    EXPECT_EQ(one->rows.value(0, u"capamount").toString(), QStringLiteral("壹佰伍萬圓整"));
    reports << *one;
    // The directory is deleted when this object goes out of scope, so it has to be declared
    // outside the loop that writes into it.
    QTemporaryDir temporary;
    // VN_REPORT_PDFS keeps the pages to look at.
    const QString dir = qEnvironmentVariableIsSet("VN_REPORT_PDFS") ? qEnvironmentVariable("VN_REPORT_PDFS") : temporary.path();
    for (const reporting::PreparedReport& r : reports) {
        SCOPED_TRACE(r.layout.toStdString());
        auto layout = reporting::loadLayout(QDir(core::resourceDir()).filePath("rpt/" + r.layout + ".vnr"));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        // The document gets the address of the rows, so the list of reports must stay alive and
        // unchanged while it is in use; the layout itself is moved into shared ownership.
        reporting::ReportDocument doc(std::make_shared<reporting::Layout>(std::move(*layout)), &r.rows, {r.variables, 1});
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_TRUE(doc.error().isEmpty()) << doc.error().toStdString();
        // The file is named after the layout, so reports sharing a layout also share a file name.
        EXPECT_TRUE(reporting::writePdf(doc, QDir(dir).filePath(r.layout + ".pdf")).isOk());
    }
}

// ---- bank accounts ---------------------------------------------------------------

TEST_P(ChequeTest, AccountRateFromTheCurrencyOnlyWhileZero)
{
    add("st.currency", {{"curtype", "USD"}, {"exrate", 31.5}});
    struct Case { const char* currency; const char* rate; const char* expected; };
    // The currency text may carry a rate behind its code, as in "USD  31.5000", and must still be
    // found. A rate already entered, 30, wins over the table's 31.5; an unknown or blank currency
    // leaves the rate at zero.
    for (const Case& c : std::initializer_list<Case>{
             {"USD  31.5000", "0", "31.5"}, {"USD", "30", "30"}, {"JPY", "0", "0"}, {"", "0", "0"}}) {
        SCOPED_TRACE(c.currency);
        auto r = accountRate(store(), QLatin1String(c.currency), Decimal(c.rate));
        // This asks only whether the lookup worked; an unknown currency is no error, so a zero
        // rate passes here too.
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(*r, Decimal(c.expected));
    }
    EXPECT_TRUE(accountCheck("B1"));
    EXPECT_FALSE(accountCheck(" "));
    // A second B1 beside the one from SetUp. The table takes it, so refusing duplicates rests with
    // the check made during the save.
    add("ck.account", {{"accno", "B1"}});
    EXPECT_FALSE(accountCheck("B1"));
}

// TEST_P bodies do not run until their suite is instantiated. This supplies the store engines,
// which is why the tests above can ask engine() for the one in use.
VN_INSTANTIATE_ENGINES(ChequeTest);

} // namespace
} // namespace vn::addons
