// The journal transfer: the table of kinds, generation as tables of cases
// without a store, and on both engines the load, the posting with its
// numbers and stamps, failures at each write, two stations, and deletion.

#include "ledgerfixture.h"

#include "accounting/transfer.h"
#include "accounting/transferkinds.h"
#include "core/changelog.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "support/qtprint.h"
#include "accounting/accountingscreens.h"
#include "accounting/transferform.h"
#include "accounting/partyitemsform.h"
#include "accounting/modelform.h"
#include "framework/cmdmenu2.h"
#include "store/cursor.h"
#include "framework/registry.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QPushButton>
#include <QTableWidget>
#include <QDateEdit>
#include <QLineEdit>

using namespace vn;
using accounting::GenerationData;
using accounting::ModelLine;
using accounting::TransferBatch;
using accounting::TransferDocument;
using accounting::TransferKind;
using accounting::TransferLine;
using accounting::TransferSettings;
using store::Decimal;

namespace {

// Shorthand for a row of the kinds table. It dereferences the lookup, which gives null for an
// unknown form, so pass only names known to be in the table.
const TransferKind& K(const char* form) { return *accounting::transferKind(QLatin1String(form)); }

QString U(const char* s) { return QString::fromUtf8(s); }

TEST(TransferKinds, EachRowAsItsFormNeedsIt)
{
    // The expected columns of one kind. The codes are written as one blank-separated text, so the
    // comparison below holds both the set of codes and their order.
    struct Case {
        const char* form; int bar; const char* source; const char* stamp; const char* counter; const char* letter;
        const char* model; const char* acsource; const char* third; const char* codes; bool months;
    };
    const Case cases[] = {
        {"outpacc", 4, "st.outp", "accno", "outpseqno", "A", "01", "銷貨轉帳", "合併客戶", "1 2 3 6 10", false},
        {"outbacc", 5, "st.outback", "accno", "outbseqno", "B", "04", "銷退轉帳", "合併客戶", "1 2 3", false},
        {"cashiacc", 6, "st.cashin", "accno", "cashiseqno", "E", "05", "收沖轉帳", "合併客戶+帳款月份", "3 4 5 6 7 8 17 21", true},
        {"inpacc", 7, "st.inp", "accno", "inpseqno", "C", "02", "進貨轉帳", "合併廠商", "1 2 3", false},
        {"inpbacc", 8, "st.inpback", "accno", "inpbseqno", "D", "03", "進退轉帳", "合併廠商", "1 2 3", false},
        {"cashoacc", 9, "st.cashout", "accno", "cashoseqno", "F", "06", "付沖轉帳", "合併廠商+帳款月份", "3 4 5 6 7 9 21", true},
        {"preoacc", 10, "st.preout", "gaaccno", "preoseqno", "I", "09", "預收轉帳", "合併客戶", "3 4 5 16 17 18", false},
    };
    // Fixes the size of the table, so that an added kind fails here until it gets its own case
    // below.
    ASSERT_EQ(accounting::transferKinds().size(), 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const TransferKind* k = accounting::transferKind(QLatin1String(c.form));
        ASSERT_TRUE(k);
        EXPECT_EQ(k->pad, 11);
        EXPECT_EQ(k->bar, c.bar);
        EXPECT_EQ(k->sourceTable, c.source);
        EXPECT_EQ(k->stampField, c.stamp);
        EXPECT_EQ(k->counterField, c.counter);
        EXPECT_EQ(k->letter, c.letter);
        EXPECT_EQ(k->defaultModel, c.model);
        EXPECT_EQ(k->acsource, U(c.acsource));
        EXPECT_EQ(k->thirdGrouping, U(c.third));
        QStringList codes;
        for (const auto& a : k->codes)
            codes.append(QString::number(a.code));
        EXPECT_EQ(codes.join(' '), c.codes);
        EXPECT_EQ(k->monthGroups, c.months);
        // Every code a kind evaluates is offered by the amount sources.
        for (const auto& a : k->codes) {
            // Searches the list of amount sources for the code. A code missing there could be
            // evaluated by the transfer but never chosen for a model line.
            bool offered = false;
            for (const auto& s : schema::sgAmountSources())
                offered |= s.dbno == a.code;
            EXPECT_TRUE(offered) << a.code;
            // The field behind each code must also be among the kind's amount fields, as those are
            // the fields a document's amounts are filled from in these tests.
            EXPECT_TRUE(k->amountFields().contains(a.field)) << a.code;
        }
        EXPECT_EQ(k->headerTotals.size(), k->totalOf.size());
    }
    EXPECT_TRUE(K("inpbacc").letterAlwaysA);
    EXPECT_TRUE(K("preoacc").modeless && K("preoacc").blankRows && K("preoacc").editableJournal);
    EXPECT_EQ(K("preoacc").titleno, "");
    EXPECT_EQ(K("outpacc").titleno, "00");
    // The lookup takes whole form names: "outp" is only the start of "outpacc" and must give null.
    EXPECT_FALSE(accounting::transferKind("outp"));
}

// ---- generation without a store ----------------------------------------

TransferDocument doc(const char* no, const char* party, QDate date, std::initializer_list<std::pair<const char*, const char*>> amounts,
                     const char* month = "", const char* cur = "", const char* rate = "0", const char* invoice = "")
{
    // Builds a document already ticked, so that generation takes it; a case that wants it left out
    // must clear the tick itself. Amounts are given as text, which keeps them exact as decimals,
    // and fields not named are simply absent.
    TransferDocument d;
    d.number = no;
    d.party = party;
    d.date = date;
    d.month = month;
    d.curtype = cur;
    d.exrate = Decimal(rate);
    d.invoice = invoice;
    d.ticked = true;
    for (const auto& [f, v] : amounts)
        d.amounts.insert(f, Decimal(v));
    return d;
}

// Builds a model line. A code of 0 means no amount on that side, so ml("1122-000", 3, 0) debits
// code 3 and credits nothing. With party set, the customer's own account may replace the model's.
ModelLine ml(const char* item, int debit, int credit, bool party = false, const char* remark = "")
{
    ModelLine m;
    m.itemno = item;
    m.debitCode = debit;
    m.creditCode = credit;
    m.partyAccount = party;
    m.remark = QString::fromUtf8(remark);
    return m;
}

// Lines as "date item debit/credit memo" text, one per line.
QStringList text(const QList<TransferLine>& lines)
{
    // Flattens the lines to text so that a whole result can be compared at once. Only month and
    // day of the date are printed, and amounts always show two decimals, whatever precision they
    // were rounded to.
    QStringList out;
    for (const auto& l : lines)
        out.append(QStringLiteral("%1 %2 %3 %4/%5 %6 [%7]")
                       .arg(l.accdate.toString("MMdd"), QString::number(l.lineNo), l.itemno, l.debit.toString(2),
                            l.credit.toString(2), l.document, l.memo));
    return out;
}

// Base settings with two decimals and a fixed today, so that results do not depend on the clock.
// The remaining fields keep their defaults, and a test that needs documentDate or convertRates
// sets it itself.
TransferSettings settings()
{
    TransferSettings s;
    s.amountDecimals = 2;
    s.today = QDate(2025, 3, 5);
    return s;
}

const QDate kDay(2025, 3, 5);
const QDate kEarly(2025, 3, 1);

// Runs one batch of sales through the three grouping modes, with both choices of voucher date
// where it matters, and compares complete lines. It also covers account substitution, zero
// amounts, unticked documents and codes that yield nothing.
TEST(TransferGeneration, SalesCodesSubstitutionAndModes)
{
    GenerationData data;
    data.model = {ml("1122-000", 3, 0, true), ml("4101-000", 0, 1), ml("2141-000", 0, 2), ml("6205-000", 10, 6),
                  ml("9999-000", 7, 99)};
    // The six wide characters of C001 are cut to four in the memo, which fill eight columns, while
    // Acme is padded with blanks to eight. C001's first account shares the head 1122 with the
    // model line and replaces it; C002's 2122 does not.
    data.partyNames = {{"C001", U("甲乙丙丁戊己")}, {"C002", "Acme"}};
    data.partyAccounts = {{"C001", {"1122-001", "1121-001"}}, {"C002", {"2122-009", ""}}};
    TransferBatch b;
    b.datadate = kDay;
    b.documents = {doc("S2", "C002", kDay, {{"amount", "1000"}, {"tax", "50"}, {"tamount", "1050"}}),
                   doc("S1", "C001", kEarly, {{"amount", "200"}, {"tax", "0"}, {"tamount", "200"}}, "", "", "0", "INV7"),
                   doc("S3", "C002", kEarly, {{"amount", "10"}, {"tax", "1"}, {"tamount", "11"}}),
                   doc("S9", "C003", kEarly, {{"amount", "5"}, {"tax", "0"}, {"tamount", "5"}})};
    // S9 stays in the list but unticked, so neither its amounts nor its customer C003 may appear
    // in any result.
    b.documents[3].ticked = false;
    struct Case { int mode; bool documentDate; QStringList lines; };
    const Case cases[] = {
        // One voucher per document; the zero tax line takes no number; C002 keeps the model's
        // receivable account (its item heads differ), C001 takes its own.
        {1, false, {"0305 1 1122-000 1050.00/0.00 S2 [Acme    -S2]", "0305 2 4101-000 0.00/1000.00 S2 [Acme    -S2]",
                    "0305 3 2141-000 0.00/50.00 S2 [Acme    -S2]",
                    U("0305 1 1122-001 200.00/0.00 S1 [甲乙丙丁-S1-INV7]"), U("0305 2 4101-000 0.00/200.00 S1 [甲乙丙丁-S1-INV7]"),
                    "0305 1 1122-000 11.00/0.00 S3 [Acme    -S3]", "0305 2 4101-000 0.00/10.00 S3 [Acme    -S3]",
                    "0305 3 2141-000 0.00/1.00 S3 [Acme    -S3]"}},
        {1, true, {"0305 1 1122-000 1050.00/0.00 S2 [Acme    -S2]", "0305 2 4101-000 0.00/1000.00 S2 [Acme    -S2]",
                   "0305 3 2141-000 0.00/50.00 S2 [Acme    -S2]",
                   U("0301 1 1122-001 200.00/0.00 S1 [甲乙丙丁-S1-INV7]"), U("0301 2 4101-000 0.00/200.00 S1 [甲乙丙丁-S1-INV7]"),
                   "0301 1 1122-000 11.00/0.00 S3 [Acme    -S3]", "0301 2 4101-000 0.00/10.00 S3 [Acme    -S3]",
                   "0301 3 2141-000 0.00/1.00 S3 [Acme    -S3]"}},
        // The whole batch: the earliest document (first among equal dates) names it.
        {2, true, {U("0305 1 1122-001 1261.00/0.00 S1 [甲乙丙丁-S1]"), U("0305 2 4101-000 0.00/1210.00 S1 [甲乙丙丁-S1]"),
                   U("0305 3 2141-000 0.00/51.00 S1 [甲乙丙丁-S1]")}},
        // Per customer, in code order, named by each one's first document in the list.
        {3, false, {U("0305 1 1122-001 200.00/0.00 S1 [甲乙丙丁-S1]"), U("0305 2 4101-000 0.00/200.00 S1 [甲乙丙丁-S1]"),
                    "0305 1 1122-000 1061.00/0.00 S2 [Acme    -S2]", "0305 2 4101-000 0.00/1010.00 S2 [Acme    -S2]",
                    "0305 3 2141-000 0.00/51.00 S2 [Acme    -S2]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TransferSettings s = settings();
        s.documentDate = c.documentDate;
        // The batch is reused, so the mode must be set in each round, while the settings start
        // afresh. Nothing generated is kept in the batch, since generateLines returns its lines.
        b.trantype = c.mode;
        EXPECT_EQ(text(accounting::generateLines(K("outpacc"), s, b, data)), c.lines);
    }
    // Both sides on one model line; a customer not on file starts the memo with "-".
    data.model = {ml("1122-000", 3, 1)};
    b.trantype = 1;
    b.documents = {doc("S5", "C404", kDay, {{"amount", "90"}, {"tax", "0"}, {"tamount", "100"}})};
    // Code 3 gives the debit of 100 and code 1 the credit of 90, on one line. Generation passes
    // the difference on as it is; the balance is checked only when the batch is posted.
    EXPECT_EQ(text(accounting::generateLines(K("outpacc"), settings(), b, data)),
              QStringList{"0305 1 1122-000 100.00/90.00 S5 [-S5]"});
    // No model lines, or nothing ticked: no lines.
    data.model.clear();
    // The document is still ticked here, so the empty result comes from the empty model alone.
    EXPECT_TRUE(accounting::generateLines(K("outpacc"), settings(), b, data).isEmpty());
}

// Holds the exact memo layout of each kind, blanks included, together with the conversion of a
// foreign amount. The name Acme Hardware is cut to its first eight characters in all of them.
TEST(TransferGeneration, MemosAndConversionOfEveryKind)
{
    struct Case { const char* form; const char* rate; const char* memo; const char* debit; };
    // Rate 30.5 converts; rate 0 counts as 1. Debit is code 3 (or 1 for the sales kinds' first line).
    const Case cases[] = {
        {"outpacc", "30.5", "  Acme Har-B00012-KM80427196USD 30.5000", "30500.00"},
        {"outpacc", "0", "  Acme Har-B00012-KM80427196USD 1.0000", "1000.00"},
        {"outbacc", "30.5", "Acme Har-B00012    USD     30.5000", "30500.00"},
        {"inpacc", "30.5", "Acme Har-B00012-KM80427196 USD 30.5000", "30500.00"},
        {"inpacc", "0", "Acme Har-B00012-KM80427196 USD 1.0000", "1000.00"},
        {"inpbacc", "30.5", "Acme Har-B00012      USD     30.5000", "30500.00"},
        {"cashiacc", "30.5", "RMAcme Har202503-B00012     USD    30.5000", "30500.00"},
        {"cashoacc", "0", "RMAcme Har202503-B00012     USD     1.0000", "1000.00"},
        {"preoacc", "30.5", "Acme Har-B00012     USD    30.5000", "30500.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.rate);
        const TransferKind& k = K(c.form);
        GenerationData data;
        // Settlement and prepayment kinds have no code 1, so their lines use code 3 on both sides.
        // The remark has blanks around it: the two settlement kinds put it trimmed at the head of
        // the memo, and the other memos here do not show it.
        data.model = {ml("1101-000", k.code(1) ? 1 : 3, 0, false, " RM "), ml("4101-000", 0, k.code(1) ? 1 : 3)};
        data.partyNames = {{"P1", "Acme Hardware"}};
        TransferBatch b;
        b.datadate = kDay;
        TransferDocument d = doc("B00012", "P1", kDay, {}, "202503", "USD", c.rate, "KM80427196");
        // Zeroes the kind's amount fields first; the two inserts that follow then replace the
        // zeros of the fields they name. In the other order the loop would wipe out the 1000.
        for (const QString& f : k.amountFields())
            d.amounts.insert(f, Decimal(0));
        // The whole amount sits in the first converted part, so the total is the same.
        d.amounts.insert(k.converted.first(), Decimal(1000));
        // With the whole 1000 in one converted part, parts and total agree after conversion: 1000
        // x 30.5 = 30500.00. At rate 0 the amount stays 1000.00.
        d.amounts.insert(k.totalField, Decimal(1000));
        b.documents = {d};
        TransferSettings s = settings();
        s.convertRates = true;
        const auto lines = accounting::generateLines(k, s, b, data);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].memo, U(c.memo));
        EXPECT_EQ(lines[0].debit.toString(2), c.debit);
        // The document always carries the month 202503, but a line may pass it on only when its
        // kind has a month field.
        EXPECT_EQ(lines[0].month, k.monthField.isEmpty() ? "" : "202503");
    }
}

TEST(TransferGeneration, SettlementCodesGroupsAndRounding)
{
    // Receipt: total 1000 with cash 300 gives 1000, 300 and 700.
    GenerationData data;
    // For receipts, code 4 is the cash, code 3 the total and code 21 the total less the cash.
    // Codes 1 and 2 do not belong to this kind, so the line "x" must produce nothing. The remark
    // AR shows up in front of the memo of its own line.
    data.model = {ml("1101-000", 4, 0), ml("1121-000", 21, 0), ml("1122-000", 0, 3, false, "AR"), ml("x", 1, 2)};
    data.partyNames = {{"C1", "One"}};
    TransferBatch b;
    b.datadate = kDay;
    b.trantype = 3;
    // The 2503 group joins R2 and R3: cash 300 + 5 = 305, the rest 700, total 1005. R2 names it
    // because it comes first in the list, although R3 is dated earlier. R1 is all cash, so its
    // code 21 is zero and its second line is numbered 2 without a gap.
    b.documents = {doc("R2", "C1", kDay, {{"totpay", "1000"}, {"cashpay", "300"}, {"checkpay", "700"}}, "2503"),
                   doc("R1", "C1", kEarly, {{"totpay", "10"}, {"cashpay", "10"}}, "2502"),
                   doc("R3", "C1", kEarly, {{"totpay", "5"}, {"cashpay", "5"}}, "2503")};
    // Mode 3 by customer and month: 2502 before 2503; R2 names the 2503 group.
    EXPECT_EQ(text(accounting::generateLines(K("cashiacc"), settings(), b, data)),
              (QStringList{"0305 1 1101-000 10.00/0.00 R1 [One     2502-R1        ]",
                           "0305 2 1122-000 0.00/10.00 R1 [AROne     2502-R1        ]",
                           "0305 1 1101-000 305.00/0.00 R2 [One     2503-R2        ]",
                           "0305 2 1121-000 700.00/0.00 R2 [One     2503-R2        ]",
                           "0305 3 1122-000 0.00/1005.00 R2 [AROne     2503-R2        ]"}));
    // Prepayments: amounts rounded to the amount decimals on the lines; mode 3 memo is the name alone.
    data.model = {ml("1101-000", 4, 0), ml("2151-000", 0, 3)};
    b.documents = {doc("P1", "C1", kDay, {{"cashpay", "100.4"}, {"preamt", "100.4"}})};
    TransferSettings s = settings();
    // With no decimals, 100.4 becomes 100 on both lines. The expected text still reads 100.00
    // because the helper always prints two decimals.
    s.amountDecimals = 0;
    EXPECT_EQ(text(accounting::generateLines(K("preoacc"), s, b, data)),
              (QStringList{"0305 1 1101-000 100.00/0.00 P1 [One     ]", "0305 2 2151-000 0.00/100.00 P1 [One     ]"}));
    // Names are cut on a character boundary.
    EXPECT_EQ(accounting::nameEight(U("甲乙丙丁戊")), U("甲乙丙丁"));
    // Two narrow characters and three wide ones fill exactly eight columns, so the fourth wide
    // character is dropped.
    EXPECT_EQ(accounting::nameEight(U("ab甲乙丙丁")), U("ab甲乙丙"));
    // Three narrow and two wide characters take seven columns. A third wide one would reach nine,
    // so it is left out whole and one blank fills the eighth column.
    EXPECT_EQ(accounting::nameEight(U("abc甲乙丙丁")), U("abc甲乙 "));
}

// ---- on a store ------------------------------------------------------------

// The accounting screens over the fixture's store, with scripted answers.
struct Screens {
    // Wires up the environment and registers the screens. The desktop is declared before env
    // because env is constructed with it, and members are initialised in the order of their
    // declaration.
    Screens(core::Globals& g, store::Store& st) : env(g, st, desktop)
    {
        env.registry = &registry;
        accounting::registerScreens(registry);
    }
    // Returns references to the members, so that a test can unpack them under short names. The
    // Screens object must outlive those names.
    auto parts() { return std::tie(registry, env, msgs); }
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    framework::FormEnv env;
    test::MessageScript msgs;
};

// A ledger store with sales documents, customers and a three-line model T1, plus helpers that
// load, post and read back. Most tests load a batch, generate its lines, post it and then compare
// the tables with the batch in memory.
class Transfer : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        if (IsSkipped())
            return;
        // The st and sg tables must be in place before the seeds and the inserts below write to
        // them. The callbacks passed here do nothing.
        ASSERT_TRUE(schema::_indexst(store(), [](const QString&) {}));
        ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
        ASSERT_TRUE(schema::seedga(store()));
        ASSERT_TRUE(schema::seedsg(store()));
        g.home = temp().dir->path();
        // Fixes today at 5 March 2025. New batches take their default dates from it, which is why
        // the expected voucher numbers begin with A2503 and a default range ends before S003.
        g._xtoday = kDay;
        g.setmark(" ", trade::m252_amountdec, "2");
        run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', 'Alpha'), ('C002', 'Beta')");
        // Only C001 gets accounts of its own. C002 has no row here, so its vouchers keep the
        // model's 1122-000.
        run("INSERT INTO sg.ctmitem (ctmno, itemno1, itemno2) VALUES ('C001', '1122-001', '1121-001')");
        run("INSERT INTO ga.items (itemno, itemname) VALUES ('1122-001', 'Alpha AR'), ('1121-001', 'Alpha NR')");
        run("INSERT INTO sg.model (modelno, mname) VALUES ('T1', 'test')");
        // T1 debits the total (code 3) and credits amount (1) and tax (2), so each sale gives
        // three balanced lines. Only the first line has smark 1, which lets the customer's own
        // account take its place.
        run("INSERT INTO sg.modeli (modelno, line_no, itemno, dbno1, dbno2, smark) VALUES "
            "('T1', 1, '1122-000', 3, 0, 1), ('T1', 2, '4101-000', 0, 1, 0), ('T1', 3, '2141-000', 0, 2, 0)");
        // The sales are not numbered in date order: S004 lies in February, S003 after today, and
        // S005 already bears a voucher number. The load tests depend on exactly these differences.
        sale("S001", "C001", "2025-03-01", "1000", "50", "1050");
        sale("S002", "C002", "2025-03-05", "200", "10", "210");
        sale("S003", "C001", "2025-03-10", "100", "5", "105");
        sale("S004", "C002", "2025-02-28", "100", "5", "105");
        sale("S005", "C001", "2025-03-03", "100", "5", "105", "A25030099");
    }
    // Runs a statement and reports its text when it fails. The ASSERT leaves only this helper, so
    // the calling test carries on after the recorded failure.
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    // Stores one sales document. An empty accno means that it has not been transferred yet.
    void sale(const char* no, const char* ctm, const char* date, const char* amount, const char* tax, const char* total,
              const char* accno = "", int taxmark = 1)
    {
        run("INSERT INTO st.outp (tradeno, ctmno, tradedate, amount, tax, tamount, accno, taxmark) "
            "VALUES (:n, :c, :d, :a, :t, :s, :x, :m)",
            {{"n", no}, {"c", ctm}, {"d", date}, {"a", QString(amount).toDouble()}, {"t", QString(tax).toDouble()},
             {"s", QString(total).toDouble()}, {"x", accno}, {"m", taxmark}});
    }
    TransferSettings s() { return TransferSettings::fromSettings(g); }
    // Returns a loaded batch for model T1. An empty party takes every customer. The batch date
    // stays as newBatch set it, whatever range is asked for.
    TransferBatch loaded(const char* from = "2025-03-01", const char* to = "2025-03-31", const char* party = "")
    {
        auto b = accounting::newBatch(store(), K("outpacc"), s());
        EXPECT_TRUE(b);
        b->bdate = QDate::fromString(from, Qt::ISODate);
        b->edate = QDate::fromString(to, Qt::ISODate);
        b->party = party;
        b->modelno = "T1";
        EXPECT_TRUE(accounting::loadDocuments(store(), K("outpacc"), s(), *b));
        return *b;
    }
    // Lists the documents in batch order, each with its voucher number after a colon once it is
    // stamped. The same form is built in SQL further down, so that memory and table can be
    // compared with one text.
    static QString numbers(const TransferBatch& b)
    {
        QStringList out;
        for (const auto& d : b.documents)
            out.append(d.number + (d.accno.isEmpty() ? QString() : ":" + d.accno));
        return out.join(' ');
    }
    // Joins the first column of a query with blanks, after trimming the padding of each value. A
    // query that fails gives an empty text, just like one without rows.
    QString column(const QString& sql)
    {
        QStringList out;
        auto q = store().exec(sql);
        while (q && q->next())
            out.append(q->value(0).toString().trimmed());
        return out.join(' ');
    }
    // Generates and posts the batch with every row ticked.
    store::Result<accounting::PostResult> post(TransferBatch& b, int mode = 1)
    {
        // Ticks the whole list before generating, because generation takes only ticked documents
        // and the post refuses lines that no longer fit the ticks. The batch is passed by
        // reference, so the caller sees the stamps afterwards.
        for (auto& d : b.documents)
            d.ticked = true;
        b.trantype = mode;
        EXPECT_TRUE(accounting::generate(store(), K("outpacc"), s(), b));
        return accounting::postBatch(store(), g, K("outpacc"), s(), b);
    }
};

// The load must include both ends of the date range, match the customer code whole, leave out
// documents that have a voucher and return an empty list for a reversed range.
TEST_P(Transfer, LoadsTheRangeWholeAndUnstamped)
{
    struct Case { const char* from; const char* to; const char* party; const char* numbers; };
    const Case cases[] = {
        {"2025-03-01", "2025-03-31", "", "S001 S002 S003"},     // S004 before, S005 stamped
        {"2025-03-05", "2025-03-10", "", "S002 S003"},          // both ends included
        {"2025-03-01", "2025-03-31", "C001", "S001 S003"},
        {"2025-03-01", "2025-03-31", "C00", ""},                // compared whole
        {"2025-03-31", "2025-03-01", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + std::string(" ") + c.party);
        EXPECT_EQ(numbers(loaded(c.from, c.to, c.party)), c.numbers);
    }
    // A loaded list starts unticked.
    for (const auto& d : loaded().documents)
        EXPECT_FALSE(d.ticked);
}

// Tries the two tax settings in all four combinations on three documents, and shows which rule
// wins when both apply.
TEST_P(Transfer, TaxRulesAfterTheLoad)
{
    sale("S010", "C002", "2025-04-01", "0", "0", "105", "", 2);    // tax included
    sale("S011", "C002", "2025-04-01", "600", "0", "630");          // lines of the tax goods
    sale("S012", "C002", "2025-04-01", "0", "0", "100", "", 2);
    run("INSERT INTO st.opitem (tradeno, goodno, tradeqty, saleprice) VALUES ('S011', 'TAX', 3, 10), ('S012', 'TAX', 1, 4), "
        "('S011', 'G1', 1, 600)");
    struct Case { bool resplit; bool goods; const char* rows; };
    // Splitting again turns the included total 105 into 100 and 5, and 100 into 95 and 5. The tax
    // goods give S011 a tax of 3 x 10 = 30, and S012 a tax of 4 with 100 - 4 = 96 left. With both
    // on, S012 follows the goods line, while S010 has none and is split.
    const Case cases[] = {
        {false, false, "S010 0.00/0.00/105.00 S011 600.00/0.00/630.00 S012 0.00/0.00/100.00"},
        {true, false, "S010 100.00/5.00/105.00 S011 600.00/0.00/630.00 S012 95.00/5.00/100.00"},
        {false, true, "S010 0.00/0.00/105.00 S011 600.00/30.00/630.00 S012 96.00/4.00/100.00"},
        {true, true, "S010 100.00/5.00/105.00 S011 600.00/30.00/630.00 S012 96.00/4.00/100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.resplit) + std::to_string(c.goods));
        g.setmark("2", core::m2_347_backtax, c.resplit ? "1" : "0");
        g.setmark("4", core::m4_367_outtaxsrc, c.goods ? "1" : "0");
        // The tax goods code is stored padded to ten characters, yet it must still match the plain
        // TAX of the item rows.
        g.setmark("4", core::m4_378_outtaxgoods, "TAX       ");
        QStringList rows;
        // The range is a single day, which keeps the documents of the fixture out of the expected
        // text.
        for (const auto& d : loaded("2025-04-01", "2025-04-01").documents)
            rows.append(d.number + " " + d.amount("amount").toString(2) + "/" + d.amount("tax").toString(2) + "/" +
                        d.amount("tamount").toString(2));
        EXPECT_EQ(rows.join(' '), c.rows);
    }
}

TEST_P(Transfer, TypedNumbers)
{
    TransferBatch b = loaded("2025-03-05", "2025-03-05");
    ASSERT_EQ(numbers(b), "S002");
    // The cases run in order on the same batch, so each one starts from the state the previous one
    // left.
    struct Case { int row; const char* number; const char* message; const char* after; };
    const Case cases[] = {
        {0, "S001", "", "S001"},                                   // refilled whole
        {1, "S003", "", "S001 S003"},
        {1, "S001", "S此單據已在轉帳明細中,請重新輸入", "S001 "},
        {1, "S005", "S此銷貨單已轉過傳票A25030099 ,請重新輸入", "S001 "},
        {1, "S999", "W此資料不在檔內", "S001 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Row 1 does not exist at first and is added by the second case. A refused number leaves
        // its row blank instead of restoring the old one, which is why the expected text ends in a
        // blank after S001.
        auto r = accounting::fillDocument(store(), K("outpacc"), s(), b, c.row, c.number);
        EXPECT_EQ(r.message(), U(c.message));
        EXPECT_EQ(numbers(b), c.after);
    }
    // Row 0 was loaded as S002. Party, amount and date must now all be those of S001, with nothing
    // left over from the earlier document.
    EXPECT_EQ(b.documents[0].party, "C001");
    EXPECT_EQ(b.documents[0].amount("tamount").toString(2), "1050.00");
    EXPECT_EQ(b.documents[0].date, kEarly);
}

TEST_P(Transfer, PostsNumbersStampsAndVouchers)
{
    // A stored voucher the counter does not know is skipped.
    storeHeader("A25030002");
    // Expected numbers for each mode with A25030002 already taken. Mode 1 needs three vouchers and
    // gets 1, 3 and 4; mode 2 needs one; mode 3 needs two, with S001 and S003 of customer C001
    // sharing the first.
    struct Case { int mode; const char* documents; const char* vouchers; };
    const Case cases[] = {
        {1, "S001:A25030001 S002:A25030003 S003:A25030004", "A25030001 A25030002 A25030003 A25030004"},
        {2, "S001:A25030001 S002:A25030001 S003:A25030001", "A25030001 A25030002"},
        {3, "S001:A25030001 S002:A25030003 S003:A25030001", "A25030001 A25030002 A25030003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Clearing the voucher counter, the ledger and the stamps lets each mode start again at
        // A25030001. The batch tables are not cleared, so the batch numbers run on from A00001 to
        // A00003.
        run("DELETE FROM ga.seqno");
        run("DELETE FROM ga.acc WHERE accno <> 'A25030002'");
        run("DELETE FROM ga.acitem");
        run("UPDATE st.outp SET accno = '' WHERE tradeno <> 'S005'");
        TransferBatch b = loaded();
        auto r = post(b, c.mode);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(numbers(b), c.documents);
        EXPECT_EQ(column("SELECT accno FROM ga.acc ORDER BY accno"), c.vouchers);
        EXPECT_EQ(column("SELECT tradeno || ':' || accno FROM st.outp WHERE accno <> '' AND tradeno <> 'S005' ORDER BY tradeno"), c.documents);
        EXPECT_EQ(column("SELECT DISTINCT acsource FROM ga.acc WHERE accno <> 'A25030002'"), U("銷貨轉帳"));
        // Each line of this batch must have reached the ledger. The filter on the batch number is
        // needed because the lines of earlier rounds are still in sg.outpacc2.
        EXPECT_EQ(count("ga.acitem"), count("sg.outpacc2", "tranno = '" + r->tranno + "'"));
        // The books balance, and loading the range again finds nothing new.
        EXPECT_EQ(column("SELECT CASE WHEN round(sum(pricea) - sum(priceb), 2) = 0 THEN 'even' ELSE 'off' END FROM ga.acitem"), "even");
        EXPECT_EQ(numbers(loaded()), "");
    }
    EXPECT_EQ(column("SELECT tranno FROM sg.outpacc ORDER BY tranno"), "A00001 A00002 A00003");
    // This reads what the last round, mode 3, left behind: the shared voucher of C001 is headed by
    // its first document, S001.
    EXPECT_EQ(column("SELECT ctmno || ' ' || tradeno || ' ' || memo FROM ga.acc WHERE accno = 'A25030001'"), "C001 S001 Alpha   -S001");
    EXPECT_EQ(column("SELECT itemno FROM ga.acitem WHERE accno = 'A25030001' ORDER BY line_no"), "1122-001 4101-000 2141-000");
}

TEST_P(Transfer, LinesAlreadyStoredUnderATakenNumberStayAndRefuseThePost)
{
    // Lines another station left under the number the counter gives next
    // are neither deleted nor joined to the new voucher.
    run("INSERT INTO ga.acitem (accno, line_no, itemno, pricea, priceb) VALUES ('A25030001', 1, '1101-000', 7, 0)");
    // No voucher header has this number, only a loose line, so a check of the headers alone would
    // take the number as free.
    TransferBatch b = loaded();
    auto r = post(b);
    EXPECT_FALSE(r);
    EXPECT_EQ(count("ga.acc"), 0);
    EXPECT_EQ(column("SELECT accno || ' ' || itemno FROM ga.acitem"), "A25030001 1101-000");
    // Only S005, stamped before the test, may bear a voucher number; the three documents of the
    // refused batch must stay open.
    EXPECT_EQ(column("SELECT tradeno FROM st.outp WHERE accno <> '' ORDER BY tradeno"), "S005");
}

TEST_P(Transfer, VoucherNumberingModesAndLetters)
{
    // Mode 0 writes letter, year, month and a four-digit serial. Mode 2 writes the full date and
    // two digits, mode 3 the short date and four digits. The letter flag "!" brings in the chosen
    // letter, but the serial goes on: B25030002 follows A25030001.
    struct Case { const char* mode; const char* letterFlag; const char* letter; const char* kind; QDate date; const char* number; };
    const Case cases[] = {
        {"0", "0", "B", "outpacc", QDate(2025, 3, 20), "A25030001"},
        {"0", "!", "B", "outpacc", QDate(2025, 3, 21), "B25030002"},    // one serial for every letter
        {"0", "!", "B", "inpbacc", QDate(2025, 3, 22), "A25030003"},    // purchase returns always "A"
        {"2", "0", "", "outpacc", QDate(2025, 3, 23), "2025032301"},
        {"3", "0", "", "outpacc", QDate(2025, 4, 2), "2504020001"},
    };
    run("INSERT INTO st.sup (supno, supname) VALUES ('V1', 'Vendor')");
    run("INSERT INTO sg.model (modelno, mname) VALUES ('T2', 'pr')");
    run("INSERT INTO sg.modeli (modelno, line_no, itemno, dbno1, dbno2) VALUES ('T2', 1, '2122-000', 3, 0), ('T2', 2, '5121-000', 0, 3)");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The marks must be set before the batch is made, since s() reads them afresh at each call
        // and hands the result to the load, the generation and the post.
        g.setmark("3", core::m3_243_vchno, c.mode);
        g.setmark("4", core::m4_31_vchletterchg, c.letterFlag);
        g.setmark("4", core::m4_32_vchletter, c.letter);
        const TransferKind& k = K(c.kind);
        const QString no = QStringLiteral("N%1").arg(++n);
        if (k.form == "inpbacc")
            run("INSERT INTO st.inpback (tradeno, supno, tradedate, tamount) VALUES (:n, 'V1', :d, 10)", {{"n", no}, {"d", c.date}});
        else
            sale(no.toLatin1(), "C002", c.date.toString(Qt::ISODate).toLatin1(), "10", "0", "10");
        auto b = accounting::newBatch(store(), k, s());
        ASSERT_TRUE(b);
        // Batch date and range are all set to the day of the case. The load then finds just this
        // one document, and the voucher number is built from the same date.
        b->datadate = b->bdate = b->edate = c.date;
        b->modelno = k.form == "inpbacc" ? "T2" : "T1";
        ASSERT_TRUE(accounting::loadDocuments(store(), k, s(), *b));
        ASSERT_EQ(numbers(*b), no);
        b->documents[0].ticked = true;
        ASSERT_TRUE(accounting::generate(store(), k, s(), *b));
        auto r = accounting::postBatch(store(), g, k, s(), *b);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(r->vouchers, QStringList{c.number});
    }
    // Typed voucher numbers refuse a new batch.
    g.setmark("3", core::m3_243_vchno, "1");
    // Numbering mode 1 is refused as soon as a batch is started, before anything is loaded or any
    // number is taken.
    EXPECT_EQ(accounting::newBatch(store(), K("outpacc"), s()).message(), U("S 傳票號碼為自定時,不可使用轉帳功能.請至參數設定中修改"));
}

// Each case generates proper lines and then spoils one thing before posting. The post must name
// the trouble and leave counters, ledger and stamps untouched, so its checks have to come before
// the first number is taken.
TEST_P(Transfer, RefusalsTakeNothing)
{
    struct Case { const char* what; std::function<void(TransferBatch&)> spoil; const char* message; };
    const Case cases[] = {
        {"vouchers cancel out", [](TransferBatch& b) { b.lines[0].debit = Decimal("1049"); b.lines[3].debit = Decimal("211"); },
         "W借貸金額不平衡 (單據 S001)"},
        {"batch unbalanced", [](TransferBatch& b) { b.lines[0].debit = Decimal("1049"); }, "W借貸金額不平衡"},
        {"account missing", [](TransferBatch& b) { b.lines[1].itemno = "4999-999"; }, "S第2筆分錄(S001 項次2)的科目代號4999-999不在科目檔"},
        {"ticks changed", [](TransferBatch& b) { b.documents[1].ticked = false; },
         "S轉帳明細、分錄代號或傳票產生方式已變更,請重新產生傳票"},
        {"grouping changed", [](TransferBatch& b) { b.trantype = 3; }, "S轉帳明細、分錄代號或傳票產生方式已變更,請重新產生傳票"},
        {"date emptied", [](TransferBatch& b) { b.datadate = {}; }, "S轉帳日期不可空白"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransferBatch b = loaded();
        for (auto& d : b.documents)
            d.ticked = true;
        ASSERT_TRUE(accounting::generate(store(), K("outpacc"), s(), b));
        c.spoil(b);
        // The copy is taken after the spoiling, so the later comparison shows only what the post
        // itself changed.
        const TransferBatch before = b;
        auto r = accounting::postBatch(store(), g, K("outpacc"), s(), b);
        EXPECT_EQ(r.message(), U(c.message));
        EXPECT_EQ(counters(), QStringList{});
        EXPECT_EQ(count("sg.tseqno", "outpseqno <> ''"), 0);
        EXPECT_EQ(count("ga.acc"), 0);
        EXPECT_EQ(numbers(b), numbers(before));
    }
    // A save without journal lines stores the batch and its documents, stamps nothing.
    TransferBatch b = loaded();
    for (auto& d : b.documents)
        d.ticked = true;
    b.documents[2].ticked = false;
    // There is no call to generate here, so the batch has documents but no lines, and the check
    // for stale lines does not apply.
    auto r = accounting::postBatch(store(), g, K("outpacc"), s(), b);
    ASSERT_TRUE(r) << r.message().toStdString();
    // After the save the batch holds only its ticked documents; S003, unticked above, is gone from
    // the list.
    EXPECT_EQ(numbers(b), "S001 S002");
    EXPECT_EQ(count("sg.outpacc1"), 2);
    EXPECT_EQ(count("ga.acc"), 0);
    // Nothing was stamped, so all three documents can still be loaded, including the two stored
    // with the batch.
    EXPECT_EQ(numbers(loaded()), "S001 S002 S003");
}

// Makes one table after another unavailable and posts. Whatever the failing write, the tables must
// hold nothing of the batch, and the batch in memory must keep its lines and unstamped documents
// for another try.
TEST_P(Transfer, AFailureAtEachWriteLeavesNothing)
{
    for (const char* table : {"sg.outpacc", "sg.outpacc1", "sg.outpacc2", "ga.acitem"}) {
        SCOPED_TRACE(table);
        TransferBatch b = loaded();
        for (auto& d : b.documents)
            d.ticked = true;
        ASSERT_TRUE(accounting::generate(store(), K("outpacc"), s(), b));
        const QString before = numbers(b);
        // The new name in a RENAME must stand without its schema, so the part after the dot is cut
        // out here.
        const QString name = QString(table).section('.', 1);
        run(QStringLiteral("ALTER TABLE %1 RENAME TO %2_x").arg(table, name));
        auto r = accounting::postBatch(store(), g, K("outpacc"), s(), b);
        // The name is put back straight after the post and before any check, because the counts
        // below read this same table.
        run(QStringLiteral("ALTER TABLE %1_x RENAME TO %2").arg(table, name));
        EXPECT_FALSE(r);
        // A refused write inside the save's transaction is told in the form's words.
        if (name != u"outpacc")
            EXPECT_TRUE(r.message().startsWith(U("S存檔不成功,請重存!\n"))) << r.message().toStdString();
        EXPECT_EQ(numbers(b), before);
        // Three documents with three lines each are still in the batch, ready to be saved again.
        EXPECT_EQ(b.lines.size(), 9);
        EXPECT_EQ(count("sg.outpacc"), 0);
        EXPECT_EQ(count("sg.outpacc1") + count("sg.outpacc2") + count("ga.acc") + count("ga.acitem"), 0);
        // The one stamp allowed is that of S005, which was there from the start.
        EXPECT_EQ(count("st.outp", "accno <> ''"), 1);
    }
    // The numbers taken stay used: the next save goes on after them.
    TransferBatch b = loaded();
    auto r = post(b);
    ASSERT_TRUE(r);
    // (The first failure, with the batch table gone, fails before any number.)
    EXPECT_EQ(r->tranno, "A00004");
    // Three of the four failures came after the numbers were taken. Each used one batch number and
    // three voucher numbers, so A00001 to A00003 and the serials 1 to 9 are spent, and the next
    // ones are A00004 and serial 10.
    EXPECT_EQ(r->vouchers.first(), "A25030010");
}

TEST_P(Transfer, TwoStationsOneWins)
{
    // Opens the same store a second time, to act as another station.
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    TransferBatch mine = loaded();
    // Both batches are loaded before either is posted, so both hold the same documents as still
    // open.
    TransferBatch theirs = loaded();
    for (auto& d : theirs.documents)
        d.ticked = true;
    ASSERT_TRUE(accounting::generate(*other, K("outpacc"), s(), theirs));
    ASSERT_TRUE(post(mine));
    // The lines of the second batch still match its ticks; only the stamps now in the store can
    // stop it. The message names S001, the first document found taken.
    auto r = accounting::postBatch(*other, g, K("outpacc"), s(), theirs);
    EXPECT_EQ(r.message(), U("S單據S001已由其他工作站轉過傳票,存檔不成功"));
    EXPECT_EQ(count("sg.outpacc"), 1);
    // The three vouchers and nine lines are those of the first post alone; the losing station has
    // added nothing.
    EXPECT_EQ(count("ga.acc"), 3);
    EXPECT_EQ(count("ga.acitem"), 9);
}

TEST_P(Transfer, DeletingTakesItAllBack)
{
    // The log must be on before the post, as the count at the end expects an entry for the save as
    // well as for the delete.
    g.setmark(" ", core::m104_changelog, "1");
    ASSERT_TRUE(core::ensureChangeLog(g));
    TransferBatch b = loaded();
    auto r = post(b, 3);
    ASSERT_TRUE(r);
    // After a year-end carried a voucher into the history, deleting is refused.
    run("INSERT INTO ga.hacc (accno, accdate) VALUES ('A25030001', '2025-03-05')");
    EXPECT_EQ(accounting::deleteBatch(store(), g, K("outpacc"), r->tranno).message(),
              U("S此轉帳批的傳票已結轉至歷史檔,不可刪除"));
    EXPECT_EQ(count("ga.acc"), 2);
    run("DELETE FROM ga.hacc");
    // A write refused inside the delete's transaction: told as the toolbar's delete tells it, nothing gone.
    run("ALTER TABLE sg.outpacc1 RENAME TO outpacc1_x");
    // The result is kept and checked later, so that the table gets its name back first.
    const store::Status refused = accounting::deleteBatch(store(), g, K("outpacc"), r->tranno);
    run("ALTER TABLE sg.outpacc1_x RENAME TO outpacc1");
    EXPECT_TRUE(refused.message().startsWith(U("S存檔不成功!請重存!\n"))) << refused.message().toStdString();
    EXPECT_EQ(count("ga.acc"), 2);
    EXPECT_EQ(count("sg.outpacc"), 1);
    ASSERT_TRUE(accounting::deleteBatch(store(), g, K("outpacc"), r->tranno));
    EXPECT_EQ(count("ga.acc") + count("ga.acitem") + count("sg.outpacc") + count("sg.outpacc1") + count("sg.outpacc2"), 0);
    // Clearing the stamps must reach only the documents of this batch; S005 belongs to another
    // voucher and keeps its number.
    EXPECT_EQ(column("SELECT tradeno || ':' || accno FROM st.outp WHERE accno <> ''"), "S005:A25030099");
    EXPECT_EQ(numbers(loaded()), "S001 S002 S003");
    // The batch is gone, so deleting it a second time must fail and not pass as having nothing to
    // do.
    EXPECT_FALSE(accounting::deleteBatch(store(), g, K("outpacc"), r->tranno));
    // The save and the delete are in the change log under the batch number.
    auto log = core::changeLogRows(g);
    ASSERT_TRUE(log);
    int entries = 0;
    // Each comparison adds 1 or 0, which counts the rows bearing this batch number. The two
    // refused deletes must not have left entries, or the count would exceed two.
    for (const QStringList& row : *log)
        entries += row.value(2).trimmed() == r->tranno;
    EXPECT_EQ(entries, 2);
}

// A carry-forward removes old documents and leaves the ledger and the
// batches alone: a batch whose documents are gone keeps its vouchers, and
// its delete clears the stamps of the documents still on file.
TEST_P(Transfer, ABatchOfRemovedDocumentsKeepsItsVouchersAndDeletes)
{
    TransferBatch b = loaded();
    auto r = post(b, 3);
    ASSERT_TRUE(r);
    // The number of vouchers is noted before the documents go, so the check that follows does not
    // depend on how mode 3 groups them.
    const int vouchers = count("ga.acc");
    ASSERT_GT(vouchers, 0);
    run("DELETE FROM st.outp WHERE tradeno = 'S001'");
    run("DELETE FROM st.opitem WHERE tradeno = 'S001'");
    EXPECT_EQ(count("ga.acc"), vouchers);
    // One stamp to be cleared has no document any more. The delete must pass over it and still
    // remove the vouchers and the batch.
    ASSERT_TRUE(accounting::deleteBatch(store(), g, K("outpacc"), r->tranno));
    EXPECT_EQ(count("ga.acc") + count("sg.outpacc") + count("sg.outpacc1"), 0);
    // Clearing the stamps must not bring the removed document back as a new row.
    EXPECT_EQ(count("st.outp", "tradeno = 'S001'"), 0);
    EXPECT_EQ(column("SELECT tradeno || ':' || accno FROM st.outp WHERE accno <> ''"), "S005:A25030099");
    EXPECT_EQ(numbers(loaded()), "S002 S003");
}

TEST_P(Transfer, ShippedModelsTransferAtOnce)
{
    // Seeding again adds nothing; the counter stands on the highest shipped model.
    const int models = count("sg.model"), lines = count("sg.modeli");
    // The fixture has seeded once already and then added T1, so this second run must leave both
    // the shipped rows and the user's own model as they are.
    ASSERT_TRUE(schema::seedsg(store()));
    EXPECT_EQ(count("sg.model"), models);
    EXPECT_EQ(count("sg.modeli"), lines);
    EXPECT_EQ(column("SELECT modelno FROM sg.tseqno"), "09");
    EXPECT_EQ(column("SELECT modelno FROM sg.model WHERE modelno <> 'T1' ORDER BY modelno"), "01 02 03 04 05 06 09");
    // Every shipped line books to an account of the starter chart.
    EXPECT_EQ(count("sg.modeli", "itemno NOT IN (SELECT itemno FROM ga.items)"), 0);
    // Preview shows the next number without using it up. It goes on after 09 and does not fill the
    // gap at 07 and 08.
    auto next = core::getmno(store(), "sg.tseqno", "modelno", core::CounterUse::Preview, {});
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, "10");
    // A sales document with the default model, as a new user would.
    auto b = accounting::newBatch(store(), K("outpacc"), s());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->modelno, "01");
    // Only the start of the range is changed. The end keeps its default, so S003 of 10 March stays
    // out and two documents are loaded.
    b->bdate = kEarly;
    ASSERT_TRUE(accounting::loadDocuments(store(), K("outpacc"), s(), *b));
    b->selectAll();
    ASSERT_TRUE(accounting::generate(store(), K("outpacc"), s(), *b));
    auto r = accounting::postBatch(store(), g, K("outpacc"), s(), *b);
    ASSERT_TRUE(r) << r.message().toStdString();
    EXPECT_EQ(numbers(*b), "S001:A25030001 S002:A25030002");
    // The shipped first line also allows substitution: C001 books to its own 1122-001, while C002
    // on the next line keeps 1122-000.
    EXPECT_EQ(column("SELECT itemno FROM ga.acitem WHERE accno = 'A25030001' ORDER BY line_no"), "1122-001 4101-000 2141-000");
    EXPECT_EQ(column("SELECT itemno FROM ga.acitem WHERE accno = 'A25030002' ORDER BY line_no"), "1122-000 4101-000 2141-000");
}

// Opens every kind through the registry and checks its buttons and first number. Then it drives
// the sales form from load to delete, and last tries every kind again without rights.
TEST_P(Transfer, ScreensOpenFromTheirFunctionsAndPost)
{
    Screens screens(g, store());
    auto [registry, env, msgs] = screens.parts();
    for (const TransferKind& k : accounting::transferKinds()) {
        SCOPED_TRACE(k.form.toStdString());
        const auto* e = registry.entry(k.form);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->function->bar, k.bar);
        EXPECT_EQ(e->modality == framework::Modality::Modeless, k.modeless);
        auto screen = registry.make(env, k.form);
        ASSERT_TRUE(screen->start({11, k.bar}));
        auto* form = static_cast<accounting::TransferForm*>(screen.get());
        EXPECT_EQ(form->windowTitle(), k.caption);
        // The query and print windows and the browse list are registered.
        EXPECT_TRUE(form->searchButton->isEnabled());
        EXPECT_TRUE(form->printButton->isEnabled());
        EXPECT_TRUE(form->browseButton->isEnabled());
        ASSERT_TRUE(form->newClick());
        EXPECT_TRUE(form->loadButton->isEnabled());
        EXPECT_EQ(form->batch().modelno, k.defaultModel);
        // The number shown on a new batch is only a preview. The sales batch saved further down
        // still gets A00001, although each kind showed its first number here and was then aborted.
        EXPECT_EQ(form->batch().tranno, k.letter + "00001");
        form->abortClick();
        screen->release();
    }
    // The sales screen: load, tick all, generate, save, decline to go on.
    accounting::TransferForm form(env, K("outpacc"));
    ASSERT_TRUE(form.start({11, 4}));
    ASSERT_TRUE(form.newClick());
    form.bdateEdit->setDate(kEarly);
    ASSERT_TRUE(form.loadClick());
    // S001 and S002 fall between 1 March and the default end of the range.
    EXPECT_EQ(form.documentsGrid->rowCount(), 2);
    form.selectAllClick();
    form.modelEdit->setText("T1");
    ASSERT_TRUE(form.generateClick());
    EXPECT_EQ(form.linesGrid->rowCount(), 6);
    // The reply must be queued before the save, which asks at its end whether to go on; 7
    // declines.
    msgs.answer(7);
    ASSERT_TRUE(form.saveClick()) << msgs.shown().join(" | ").toStdString();
    EXPECT_EQ(msgs.shown().last(), U("Y存檔完成,是否繼續"));
    EXPECT_EQ(form.pcondflag, 2);
    EXPECT_EQ(form.stored(), QStringList{"A00001"});
    // The two documents of the batch are counted together with S005, which was stamped before.
    // After the delete that one alone remains.
    EXPECT_EQ(count("st.outp", "accno <> ''"), 3);
    // Deleting it from the screen takes it back.
    msgs.answer(6);
    ASSERT_TRUE(form.deleteClick());
    EXPECT_EQ(count("st.outp", "accno <> ''"), 1);
    EXPECT_TRUE(form.stored().isEmpty());
    form.release();

    // With passwords on and no rights row, each is denied.
    g.setmark(QString(), core::m40_password, "1");
    g.setmark("2", core::m2_346_loginmode, "1");
    // Called after both marks are set, so that the rights mode follows the new values when the
    // screens are opened below.
    core::fixRightsMode(g);
    for (const TransferKind& k : accounting::transferKinds()) {
        // Empties the message list, so that the first message read below belongs to this kind and
        // not to the one before.
        msgs.clear();
        auto screen = registry.make(env, k.form);
        EXPECT_FALSE(screen->start({11, k.bar}));
        EXPECT_EQ(msgs.shown().value(0), U("W您沒有使用本功能的權限"));
    }
}

TEST_P(Transfer, PartyItemsOneRowPerPartyOnFile)
{
    Screens screens(g, store());
    auto [registry, env, msgs] = screens.parts();
    accounting::PartyItemsForm form(env, accounting::PartyKind::Customer);
    ASSERT_TRUE(form.start({11, 1}));
    ASSERT_TRUE(form.cmdmenu->editClick());
    store::Cursor* c = form.rows();
    // The single row is the one the fixture stored for C001; the added rows go after it.
    ASSERT_EQ(c->rowCount(), 1);
    auto add = [&](const char* ctm, const char* one, const char* two) {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues({{"ctmno", ctm}, {"itemno1", one}, {"itemno2", two}}));
    };
    // The cases are a customer listed twice, a customer not on file and an account not on the
    // chart. Each message ends with the value that caused it.
    struct Case { const char* ctm; const char* one; const char* message; };
    const Case cases[] = {
        {"C001", "1122-000", "S此代號已設定科目: C001"},
        {"C404", "1122-000", "W此資料不在檔內 C404"},
        {"C002", "1122-404", "W此資料不在檔內 1122-404"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ctm);
        msgs.clear();
        add(k.ctm, k.one, "");
        EXPECT_FALSE(form.cmdmenu->saveClick());
        EXPECT_EQ(msgs.shown().value(0), U(k.message));
        // Blanks the customer code of the refused row. Such rows do not reach the table on a save,
        // so the next case is judged on its own row.
        ASSERT_TRUE(c->setValueAt(c->rowCount() - 1, c->fieldIndex("ctmno"), ""));
    }
    add("C002", "1122-000", "");
    msgs.clear();
    ASSERT_TRUE(form.cmdmenu->saveClick()) << msgs.shown().join(" | ").toStdString();
    // The whole table is compared, which shows that the blanked rows were dropped and that C001
    // kept its accounts.
    EXPECT_EQ(column("SELECT ctmno || '=' || itemno1 FROM sg.ctmitem ORDER BY ctmno"), "C001=1122-001 C002=1122-000");
    form.release();
    auto sup = registry.make(env, "supitem");
    ASSERT_TRUE(sup);
    EXPECT_TRUE(sup->start({11, 2}));
    sup->release();
}

TEST_P(Transfer, EntryModelsNumberedAndCleaned)
{
    Screens screens(g, store());
    auto [registry, env, msgs] = screens.parts();
    accounting::ModelForm form(env);
    ASSERT_TRUE(form.start({11, 3}));
    // The seven shipped models and T1.
    EXPECT_EQ(form.stored().size(), 8);
    ASSERT_TRUE(form.newClick());
    EXPECT_EQ(form.model().modelno, "10");
    // Typed as the screen's user types them: the name, then each line's cells.
    form.nameEdit->setText("new");
    // Three kinds of line: a good one, one with a code but no account, and one whose account is
    // not on the chart. The save must drop the second without a word and refuse because of the
    // third.
    const ModelLine typed[] = {ml("1101-000", 4, 0), ml("", 3, 0), ml("4999-999", 0, 3)};
    for (int r = 0; r < 3; ++r) {
        form.addLine();
        ASSERT_EQ(form.linesGrid->rowCount(), r + 1) << msgs.shown().join(" | ").toStdString();
        // The cells are filled by column: 1 is the account, 3 the debit code and 5 the credit
        // code.
        form.linesGrid->item(r, 1)->setText(typed[r].itemno);
        form.linesGrid->item(r, 3)->setText(QString::number(typed[r].debitCode));
        form.linesGrid->item(r, 5)->setText(QString::number(typed[r].creditCode));
    }
    // An account not on the chart refuses the save and takes no number.
    EXPECT_FALSE(form.saveClick());
    EXPECT_EQ(msgs.shown().last(), U("W此資料不在檔內 4999-999"));
    // The number 10 on the screen was only a preview. The counter moves when a save succeeds, so a
    // refused one leaves no gap.
    EXPECT_EQ(column("SELECT modelno FROM sg.tseqno"), "09");
    form.linesGrid->item(2, 1)->setText("4101-000");
    msgs.answer(7);   // no further model after this one
    ASSERT_TRUE(form.saveClick()) << msgs.shown().join(" | ").toStdString();
    // The blank-account line is dropped; the counter holds the number taken.
    EXPECT_EQ(column("SELECT itemno FROM sg.modeli WHERE modelno = '10' ORDER BY line_no"), "1101-000 4101-000");
    EXPECT_EQ(column("SELECT modelno FROM sg.tseqno"), "10");
    EXPECT_EQ(form.model().modelno, "10");
    msgs.answer(6);
    ASSERT_TRUE(form.deleteClick());
    EXPECT_EQ(count("sg.modeli", "modelno = '10'"), 0);
    form.release();
    // The hundredth model number is refused.
    run("UPDATE sg.tseqno SET modelno = '99'");
    accounting::ModelForm full(env);
    ASSERT_TRUE(full.start({11, 3}));
    msgs.clear();
    // Model numbers have two digits, so nothing can follow 99. The new model is refused before any
    // editing starts.
    EXPECT_FALSE(full.newClick());
    EXPECT_EQ(msgs.shown().join(" | "), U("W編號已用完,無法產生新編號"));
    EXPECT_EQ(full.pcondflag, 2);
    full.release();
    // Model 10 was deleted and the refused one was never stored, so the count is back at the eight
    // models of the beginning.
    EXPECT_EQ(count("sg.model"), 8);
}

TEST_P(Transfer, PrepaymentLinesTypedByHandJoinTheirVoucher)
{
    run("INSERT INTO st.preout (cashino, ctmno, datadate, cashpay, preamt, gaaccno) VALUES "
        "('P1', 'C001', '2025-03-02', 100, 100, ''), ('P2', 'C002', '2025-03-03', 50, 50, ''), ('P3', 'C002', '2025-03-04', 9, 9, 'X1')");
    // This kind has blank rows and an editable journal, which is why lines typed by hand are tried
    // with it.
    const TransferKind& k = K("preoacc");
    auto b = accounting::newBatch(store(), k, s());
    ASSERT_TRUE(b);
    b->bdate = kEarly;
    ASSERT_TRUE(accounting::loadDocuments(store(), k, s(), *b));
    // The untransferred prepayments, then the blank rows, which select-all passes over.
    ASSERT_EQ(b->documents.size(), 22);
    b->selectAll();
    EXPECT_EQ(b->tickedDocuments().size(), 2);
    ASSERT_TRUE(accounting::generate(store(), k, s(), *b));
    ASSERT_EQ(b->lines.size(), 4);
    EXPECT_EQ(b->lines[0].titleno, "");
    // A balanced pair typed by hand for P2, and one with no prepayment number.
    auto hand = [&](const char* document, const char* item, const char* debit, const char* credit) {
        TransferLine l;
        l.document = document;
        l.party = "C002";
        l.accdate = kDay;
        l.itemno = item;
        l.debit = Decimal(debit);
        l.credit = Decimal(credit);
        l.deptno = "D1";
        b->lines.append(l);
    };
    hand("P2", "1102-000", "5", "0");
    hand("P2", "2151-000", "0", "5");
    hand("", "1102-000", "7", "0");
    hand("", "2151-000", "0", "7");
    // A line dated by hand still goes into the ledger under its voucher's date.
    b->lines[b->lines.size() - 3].accdate = kDay.addDays(1);
    auto r = accounting::postBatch(store(), g, k, s(), *b);
    ASSERT_TRUE(r) << r.message().toStdString();
    // The lines without a prepayment number come first and take A25030001; P1 and P2 follow. The
    // typed lines for P2 join its generated voucher and do not open a fourth.
    EXPECT_EQ(r->vouchers, (QStringList{"A25030001", "A25030002", "A25030003"}));
    EXPECT_EQ(column("SELECT cashino || ':' || gaaccno FROM st.preout ORDER BY cashino"), "P1:A25030002 P2:A25030003 P3:X1");
    // Two generated lines and the two typed ones.
    EXPECT_EQ(count("ga.acitem", "accno = 'A25030003'"), 4);
    EXPECT_EQ(count("ga.acitem", "accno = 'A25030001' AND deptno = 'D1'"), 2);
    EXPECT_EQ(column("SELECT DISTINCT accdate FROM ga.acitem WHERE accno = 'A25030003'"), "2025-03-05");
    // The batch's own table keeps the date as it was typed, 6 March, while the ledger line above
    // bears the voucher's 5 March.
    EXPECT_EQ(column("SELECT accdate FROM sg.preoac2 WHERE accno = 'A25030003' AND itemno = '2151-000' AND pricea = 0 AND priceb = 5"),
              "2025-03-06");
    EXPECT_EQ(column("SELECT DISTINCT acsource FROM ga.acc"), U("預收轉帳"));
}

TEST_P(Transfer, SeveralPeriodsAndReceiptMonths)
{
    // Vouchers dated by their documents take each period's serials in
    // document order, skipping a number already stored.
    g.setmark("4", core::m4_241_vchdate, "1");
    storeHeader("A25030001");
    TransferBatch b = loaded("2025-02-01", "2025-03-31");
    // The documents come in date order, not by number: S004 of February is first. The numbers are
    // then given out in this order.
    ASSERT_EQ(numbers(b), "S004 S001 S002 S003");
    auto r = post(b);
    ASSERT_TRUE(r) << r.message().toStdString();
    // February starts its own serial at 1. In March that number is already stored, so S001 begins
    // at 2.
    EXPECT_EQ(numbers(b), "S004:A25020001 S001:A25030002 S002:A25030003 S003:A25030004");
    // Receipts: the account month compared whole, grouped whole in mode 3.
    run("INSERT INTO st.cashin (cashino, ctmno, datadate, monthsec, cashpay, totpay) VALUES "
        "('R1', 'C001', '2025-03-02', '202503', 10, 10), ('R2', 'C001', '2025-03-03', '202504', 20, 20), "
        "('R3', 'C001', '2025-03-04', '2025', 30, 30)");
    const TransferKind& k = K("cashiacc");
    auto rb = accounting::newBatch(store(), k, s());
    ASSERT_TRUE(rb);
    rb->bdate = kEarly;
    rb->edate = QDate(2025, 3, 31);
    struct Case { const char* month; const char* numbers; };
    // The month is compared whole: 2025 finds R3 only, not the receipts of 202503 or 202504. An
    // empty month sets no limit.
    for (const Case& c : {Case{"202503", "R1"}, Case{"2025", "R3"}, Case{"", "R1 R2 R3"}}) {
        rb->month = c.month;
        ASSERT_TRUE(accounting::loadDocuments(store(), k, s(), *rb));
        EXPECT_EQ(numbers(*rb), c.numbers);
    }
    rb->selectAll();
    rb->trantype = 3;
    ASSERT_TRUE(accounting::generate(store(), k, s(), *rb));
    QStringList months;
    for (const auto& l : rb->lines)
        months.append(l.month);
    months.removeDuplicates();
    // All three receipts are from one customer, so the month alone separates them. The groups
    // follow the order of the text, in which the shorter 2025 comes before 202503.
    EXPECT_EQ(months, (QStringList{"2025", "202503", "202504"}));
}

VN_INSTANTIATE_ENGINES(Transfer);

} // namespace
