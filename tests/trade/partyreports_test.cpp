// The totals per supplier and per customer and the settlement sheets, on
// both engines: their engines over small fixtures, their windows opened
// from their functions with their rights, their adjust dialogs and their
// layouts rendered to PDF.

#include "trade/reports/engines.h"
#include "trade/reports/kinds.h"
#include "trade/reports/partyengines.h"
#include "trade/reports/reportwindow.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/adjust.h"
#include "reporting/adjustform.h"
#include "reporting/layout.h"
#include "reporting/render.h"
#include "reporting/reportfixture.h"
#include "reporting/xreport.h"
#include "schema/builtdb.h"
#include "schema/oi.h"
#include "schema/st.h"
#include "support/messages.h"
#include "support/pdftext.h"
#include "support/recordingdesktop.h"
#include "support/reportrows.h"
#include "support/screenfixture.h"
#include "framework/cmdmenu.h"
#include "tradestores.h"
#include "trade/cashinform.h"
#include "trade/paymentform.h"
#include "trade/tradeadjust.h"
#include "trade/tradescreens.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace vn::trade::reports {
namespace {

using store::Decimal;
using store::Status;
using test::col;
using test::rowsOf;

// The st tables are built before the oi ones, and the first build that fails ends the work with
// its own status. The signature is fixed by BuiltWith, which takes this function as its template
// argument.
store::Status buildStores(store::Store& st, const store::DisplayStatus& status)
{
    for (auto build : {schema::_indexst, schema::_indexoi})
        if (Status s = build(st, status); !s)
            return s;
    return Status::ok();
}

// Reads one column down the rows, in row order. With decimals below zero a cell is taken as text
// and trimmed, which hides the padding of fixed-width codes; otherwise it is read as a Decimal and
// written with that many places, so 300.75 at 4 gives "300.7500".
QStringList column(const ReportRun& run, const char* name, int decimals = -1)
{
    QStringList out;
    const int c = col(run, name);
    for (const QVariantList& r : rowsOf(run))
        out << (decimals < 0 ? r[c].toString().trimmed() : r[c].value<Decimal>().toString(decimals));
    return out;
}

const QDate kDay(2026, 12, 10);

// Holds what a totals run needs (store, settings, working date) and, for the window tests, a
// registry and an environment that stay unused until useRegistry is called. SheetTest builds on it
// with settlement data.
class PartyReportsTest : public test::BuiltWith<buildStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // The base may have skipped the test or failed fatally, and its return does not stop this
        // function; going on would use a store that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        store().catalog().addDatabase(schema::oiDefinition());
        m_g.padMarks();
        // Amounts are set to no decimals, yet the totals below are expected with their cents, such
        // as 300.75. The setting must therefore not round the sums.
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m250_qtydec, "0");
        m_g._xtoday = kDay;
        m_g._xglname = QStringLiteral("課程");
    }
    // A document or a return of a party.
    void doc(const char* table, const char* party, const char* no, const char* code, QDate date, const char* amount, int tax,
             const char* month = "11512", const char* rate = "1")
    {
        // party is the name of the code's column, supno or ctmno, and code is its value; that is
        // the one column name in which the purchase and the sales tables differ here, so one
        // helper fills all four.
        add(QStringLiteral("st.") + QLatin1String(table), {{"tradeno", no}, {party, code}, {"tradedate", date}, {"amount", Decimal(amount).toDouble()},
                                                           {"tax", tax}, {"monthsec", month}, {"exrate", Decimal(rate).toDouble()}});
    }
    // An invalid from date leaves the period open at its start. The code ranges run from empty to
    // ZZZZ, which takes the plain codes used here but not one that sorts after it, such as ZZZZ1
    // or 乙; a test with such codes has to set its own bounds.
    Selection selection(QDate from = {}, QDate to = kDay)
    {
        Selection s;
        s.dateFrom = from;
        s.dateTo = to;
        // Filling the customer and the supplier range alike lets one selection serve both sides,
        // whichever range the kind reads.
        for (Bounds* b : {&s.customers, &s.suppliers, &s.staff, &s.courses})
            *b = {QString(), QStringLiteral("ZZZZ")};
        return s;
    }
    // A window of the registry, started with `args`.
    template <class Form = ReportWindow>
    Form* open(const char* name, const QVariantList& args)
    {
        // m_made owns the window, so the pointer returned holds until the next open replaces it.
        // Null comes back in two cases: a window of another type, which also fails the test here,
        // and a start that refused, which is left to the caller to judge because the rights tests
        // expect it.
        m_made = m_registry.make(*m_env, QLatin1String(name));
        auto* w = dynamic_cast<Form*>(m_made.get());
        EXPECT_NE(w, nullptr) << name;
        if (w && !w->start(args))
            return nullptr;
        return w;
    }
    // Has to run before open, which dereferences m_env. The environment is given the settings,
    // store and desktop of the fixture, so rights set in m_g later are the ones the windows see.
    void useRegistry()
    {
        registerScreens(m_registry);
        m_env = std::make_unique<framework::FormEnv>(m_g, store(), m_desktop);
        m_env->registry = &m_registry;
    }
    core::Globals m_g;
    framework::ScreenRegistry m_registry;
    test::RecordingDesktop m_desktop;
    // Declared after the settings, the registry and the desktop it works with, and before the
    // window made from it. Members are destroyed in reverse, so the window goes first and the
    // environment next, while what they use still stands.
    std::unique_ptr<framework::FormEnv> m_env;
    std::unique_ptr<framework::StdForms> m_made;
};

// ---- purchases per supplier, sales per customer -------------------------------------

TEST_P(PartyReportsTest, TotalsPerSupplierAndPerCustomerSummedAsStored)
{
    // One side of the trade: the kind of report, its document and return tables, the column of the
    // party's code, and the master table with its name column. The same figures are then expected
    // of purchases and of sales.
    struct Side { const char* kind; const char* docs; const char* backs; const char* party; const char* master; const char* name; };
    for (const Side& side : {Side{"pinptot", "inp", "inpback", "supno", "st.sup", "supname"}, Side{"poutptot", "outp", "outback", "ctmno", "st.ctm", "ctmname"}}) {
        SCOPED_TRACE(side.kind);
        // Empties the side's three tables, so that the sums below come from the rows added here
        // and nothing else.
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.%1").arg(QLatin1String(side.docs))));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM st.%1").arg(QLatin1String(side.backs))));
        ASSERT_TRUE(store().run(QStringLiteral("DELETE FROM %1").arg(QLatin1String(side.master))));
        // A name of 21 bytes: the 20 kept end before the last character, not inside it.
        add(QLatin1String(side.master), {{side.party, "P1"}, {side.name, "A一二三四五六七八九十"}});
        add(QLatin1String(side.master), {{side.party, "P2"}, {side.name, "乙"}});
        // P1: the first document in stored order is dated after the second.
        doc(side.docs, side.party, "D1", "P1", QDate(2026, 12, 9), "100.5", 5, "11512");
        doc(side.docs, side.party, "D2", "P1", QDate(2026, 12, 2), "200.25", 10, "11512", "30");   // foreign: as stored
        doc(side.backs, side.party, "B1", "P1", QDate(2026, 12, 5), "50", 2, "11512");
        // P2 returns only; P3 is not on file.
        doc(side.backs, side.party, "B2", "P2", QDate(2026, 12, 6), "30", 1, "11511");
        doc(side.docs, side.party, "D3", "P3", QDate(2026, 12, 7), "7", 0, "11601");
        // Outside the dates, inside the months.
        doc(side.docs, side.party, "D4", "P2", QDate(2026, 10, 1), "9", 1, "11512");
        const ReportKind& kind = *reportKind(QString::fromLatin1(side.kind));
        // The lists are columns, not rows: entry i of each belongs to party i, so a change to one
        // party means changing the same position in all nine.
        struct Case { const char* what; Selection s; QStringList parties, names, amounts, taxes, backs, backTaxes, net, dates, months; };
        Selection dates = selection(QDate(2026, 12, 1), QDate(2026, 12, 31));
        Selection months = selection();
        // Option 2 selects by month. The dates are left as selection() gives them, ending on 10
        // December with no start, to show that they play no part.
        months.option = 2;
        months.monthFrom = QStringLiteral("11512");
        months.monthTo = QStringLiteral("11512");
        Selection one = dates;
        // P2 has a return in December but no document, so its row has to come from the return side
        // alone.
        one.customers = one.suppliers = {QStringLiteral("P2"), QStringLiteral("P2")};
        Selection none = selection(QDate(2027, 1, 1), QDate(2027, 1, 31));
        // By dates P1 has 100.5 + 200.25 = 300.75, the rate of 30 not applied, and tax 5 + 10 - 2
        // = 13. Its date is that of D1, stored first, and not the earlier one of D2. P2 has a
        // return alone, so its net tax is 0 - 1 = -1. By months D4 of October comes in, B2 of
        // 11511 and P3 of 11601 drop out, and P2 turns into 9 with tax 1.
        const Case cases[] = {
            {"dates", dates, {"P1", "P2", "P3"}, {"A一二三四五六七八九", "乙", ""}, {"300.7500", "0.0000", "7.0000"}, {"15.0000", "0.0000", "0.0000"},
             {"50.0000", "30.0000", "0.0000"}, {"2.0000", "1.0000", "0.0000"}, {"13.0000", "-1.0000", "0.0000"},
             {"2026-12-09", "2026-12-06", "2026-12-07"}, {"11512", "11511", "11601"}},
            {"months, dates ignored", months, {"P1", "P2"}, {"A一二三四五六七八九", "乙"}, {"300.7500", "9.0000"}, {"15.0000", "1.0000"},
             {"50.0000", "0.0000"}, {"2.0000", "0.0000"}, {"13.0000", "1.0000"}, {"2026-12-09", "2026-10-01"}, {"11512", "11512"}},
            {"one party, returns only", one, {"P2"}, {"乙"}, {"0.0000"}, {"0.0000"}, {"30.0000"}, {"1.0000"}, {"-1.0000"}, {"2026-12-06"}, {"11511"}},
            {"nothing", none, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto run = totalsRun(store(), m_g, kind, c.s);
            ASSERT_TRUE(run) << run.message().toStdString();
            // The order matters, as the checks below go by position: amount, tax, returned amount,
            // returned tax, net tax.
            const QStringList names = kind.name == QLatin1String("pinptot") ? QStringList{"inpamt", "inptax", "inpbamt", "inpbtax", "intax"}
                                                                                   : QStringList{"outpamt", "outptax", "outbamt", "outbtax", "outtax"};
            EXPECT_EQ(column(*run, side.party), c.parties);
            EXPECT_EQ(column(*run, side.name), c.names);
            EXPECT_EQ(column(*run, names[0].toLatin1().constData(), 4), c.amounts);
            EXPECT_EQ(column(*run, names[1].toLatin1().constData(), 4), c.taxes);
            EXPECT_EQ(column(*run, names[2].toLatin1().constData(), 4), c.backs);
            EXPECT_EQ(column(*run, names[3].toLatin1().constData(), 4), c.backTaxes);
            EXPECT_EQ(column(*run, names[4].toLatin1().constData(), 4), c.net);
            QStringList dated;
            for (const QVariantList& r : rowsOf(*run))
                dated << r[col(*run, "tradedate")].toDate().toString(Qt::ISODate);
            EXPECT_EQ(dated, c.dates);
            EXPECT_EQ(column(*run, "monthsec"), c.months);
            EXPECT_EQ(run->layout, kind.name == QLatin1String("pinptot") ? QStringLiteral("rpinptot") : QStringLiteral("rpoutptot"));
        }
    }
}

// The parties are grouped by their codes' bytes and ordered by their
// characters ("乙" before "丁", whose bytes come first); a party's document
// group and return group meet in one row whichever comes first.
TEST_P(PartyReportsTest, PartiesInTheOrderOfTheirCodesCharacters)
{
    struct Side { const char* kind; const char* docs; const char* backs; const char* party; };
    for (const Side& side : {Side{"pinptot", "inp", "inpback", "supno"}, Side{"poutptot", "outp", "outback", "ctmno"}}) {
        SCOPED_TRACE(side.kind);
        // P丁 has its return stored before its document and P乙 its document before its return. P乙's
        // return is also the earlier by date and carries another month, so a row that took its
        // month from the return would show 11511.
        doc(side.backs, side.party, "B1", "P丁", QDate(2026, 12, 3), "4", 1, "11512");
        doc(side.docs, side.party, "D1", "P乙", QDate(2026, 12, 4), "10", 2, "11512");
        doc(side.backs, side.party, "B2", "P乙", QDate(2026, 12, 1), "3", 1, "11511");
        doc(side.docs, side.party, "D2", "P1", QDate(2026, 12, 5), "20", 3, "11512");
        doc(side.docs, side.party, "D3", "P丁", QDate(2026, 12, 6), "5", 2, "11601");
        auto run = totalsRun(store(), m_g, *reportKind(QString::fromLatin1(side.kind)), selection(QDate(2026, 12, 1), QDate(2026, 12, 31)));
        ASSERT_TRUE(run) << run.message().toStdString();
        const bool in = QLatin1String(side.kind) == QLatin1String("pinptot");
        EXPECT_EQ(column(*run, side.party), (QStringList{"P1", "P乙", "P丁"}));
        EXPECT_EQ(column(*run, in ? "inpamt" : "outpamt", 0), (QStringList{"20", "10", "5"}));
        EXPECT_EQ(column(*run, in ? "inpbamt" : "outbamt", 0), (QStringList{"0", "3", "4"}));
        // Net tax is the documents' less the returns': P1 3 - 0, P乙 2 - 1, P丁 2 - 1.
        EXPECT_EQ(column(*run, in ? "intax" : "outtax", 0), (QStringList{"3", "1", "1"}));
        // The first document gives the month, though a return was stored before it.
        EXPECT_EQ(column(*run, "monthsec"), (QStringList{"11512", "11512", "11601"}));
    }
}

// Each party's name is its code's first record, found for codes in the
// order of their characters; a code with no document is passed over.
TEST_P(PartyReportsTest, EachPartyNamedByItsCodesFirstRecord)
{
    // The customers are stored out of code order, so a lookup that walks names and totals side by
    // side has to sort first. P2 has no document and must give no row, nor throw the names after
    // it out of step.
    add("st.ctm", {{"ctmno", "P丁"}, {"ctmname", "丁一"}});
    add("st.ctm", {{"ctmno", "P2"}, {"ctmname", "無單"}});
    add("st.ctm", {{"ctmno", "P乙"}, {"ctmname", "乙一  "}});
    // A second record with the same code. The name expected is 乙一, of the first record, without
    // its trailing blanks.
    add("st.ctm", {{"ctmno", "P乙"}, {"ctmname", "乙二"}});
    add("st.ctm", {{"ctmno", "P1"}, {"ctmname", "甲"}});
    // Letter case, which the server's collation may order otherwise.
    add("st.ctm", {{"ctmno", "b1"}, {"ctmname", "小b"}});
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "大C"}});
    doc("outp", "ctmno", "D4", "b1", QDate(2026, 12, 3), "1", 0);
    doc("outp", "ctmno", "D5", "C1", QDate(2026, 12, 3), "1", 0);
    doc("outp", "ctmno", "D1", "P丁", QDate(2026, 12, 3), "4", 1);
    doc("outp", "ctmno", "D2", "P乙", QDate(2026, 12, 4), "10", 2);
    // P9 has a return but no customer record: it keeps its row, with an empty name.
    doc("outback", "ctmno", "B1", "P9", QDate(2026, 12, 1), "3", 1);
    doc("outp", "ctmno", "D3", "P1", QDate(2026, 12, 5), "20", 3);
    Selection s = selection(QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The usual upper bound of ZZZZ might cut off b1, whose place depends on the collation; 乙乙
    // comes after all the codes used here.
    s.customers = {QString(), QStringLiteral("乙乙")};
    auto run = totalsRun(store(), m_g, *reportKind(u"poutptot"), s);
    ASSERT_TRUE(run) << run.message().toStdString();
    QStringList named;
    // The code is trimmed but the name is not, so blanks left at the end of a name would show up
    // as a difference.
    for (const QVariantList& r : rowsOf(*run))
        named << r[col(*run, "ctmno")].toString().trimmed() + u'=' + r[col(*run, "ctmname")].toString();
    // In the engine's order of the codes; "b1" and "C1" where its collation puts them.
    named.removeOne(QStringLiteral("b1=小b"));
    named.removeOne(QStringLiteral("C1=大C"));
    EXPECT_EQ(named, (QStringList{"P1=甲", "P9=", "P乙=乙一", "P丁=丁一"}));
    // removeOne says nothing when it finds no match. The count of six, the four compared above
    // plus b1 and C1, proves that both rows were there.
    EXPECT_EQ(column(*run, "ctmno").size(), 6);
}

// A range of plain characters takes the codes the characters' order takes,
// whatever characters the codes hold; a bound with other characters too.
TEST_P(PartyReportsTest, CodeBoundsTakeTheCodesInTheirCharactersOrder)
{
    const char* codes[] = {"A1", "B", "Z", "ZZZZ", "ZZZZ1", "乙", "丁", "B乙"};
    int n = 0;
    // The codes get the numbers D1 to D8 in turn. The QByteArray is a temporary, but it lives
    // until the whole call ends, so doc may read its characters.
    for (const char* code : codes)
        doc("outp", "ctmno", QByteArray("D").append(QByteArray::number(++n)).constData(), code, QDate(2026, 12, 3), "1", 0);
    struct Case { const char* from; const char* to; QStringList parties; };
    // Codes compare character by character, a shorter one before a longer one that starts with it:
    // B乙 lies between B and Z, and ZZZZ1 just past ZZZZ. An empty lower bound starts at the first
    // code, but an empty upper bound does not mean open: ZZZZ2 up to empty takes nothing.
    const Case cases[] = {
        {"B", "ZZZZ", {"B", "B乙", "Z", "ZZZZ"}},
        {"", "Z", {"A1", "B", "B乙", "Z"}},
        {"ZZZZ", "ZZZZ9", {"ZZZZ", "ZZZZ1"}},
        {"B乙", "乙", {"B乙", "Z", "ZZZZ", "ZZZZ1", "乙"}},
        {"ZZZZ2", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ".." + c.to);
        Selection s = selection(QDate(2026, 12, 1), QDate(2026, 12, 31));
        s.customers = {QString::fromUtf8(c.from), QString::fromUtf8(c.to)};
        auto run = totalsRun(store(), m_g, *reportKind(u"poutptot"), s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(column(*run, "ctmno"), c.parties);
    }
}

// ---- settlement sheets ------------------------------------------------------------------

class SheetTest : public PartyReportsTest {
protected:
    // Two settlements share one return. R1 settles a sale on file, a sale that is gone and the
    // return; R2 has the return alone and belongs to a customer without a record.
    void SetUp() override
    {
        PartyReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Has to follow the base SetUp, which sets 0. With two decimals the sheets' second
        // rounding, to whole numbers, becomes visible.
        m_g.setmark("", m252_amountdec, "2");
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
        add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 1)}, {"tamount", 123.56}, {"moneypay", 100}});
        add("st.outback", {{"tradeno", "RB1"}, {"ctmno", "C1"}, {"tradedate", QDate(2026, 12, 2)}, {"amount", 20.5}, {"otradeno", "S1"},
                           {"salcno", "O5"}});
        add("st.cashin", {{"cashino", "R1"}, {"ctmno", "C1"}, {"datadate", kDay}, {"totpay", 60.5}, {"cashpay", 40}, {"backpay", 20.5}});
        // The discount of 1.4 is already within the 50.5: the sheet is expected to show 51 as the
        // total with discount, where adding the two would give 51.9 and print 52.
        add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "S1"}, {"tpay", 50.5}, {"tdis", 1.4}});
        add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "S9"}, {"tpay", 10}});   // its document is gone
        add("st.cashtrb", {{"cashino", "R1"}, {"tradeno", "RB1"}, {"cashmark", false}});
        add("st.cashin", {{"cashino", "R2"}, {"ctmno", "C7"}, {"datadate", kDay}});
        // cashmark is true here and false for R1, and the return is expected on both sheets, so
        // the mark must not filter the lines.
        add("st.cashtrb", {{"cashino", "R2"}, {"tradeno", "RB1"}, {"cashmark", true}});
    }
    // Runs a settlement print and gives its rows as text. The header values of that run are kept
    // in m_variables, so a check of them speaks of the latest call; a failed run leaves them
    // empty.
    QList<QStringList> sheet(const char* kind, const char* number)
    {
        Selection s;
        s.number = QLatin1String(number);
        auto run = totalsRun(store(), m_g, *reportKind(QString::fromLatin1(kind)), s);
        EXPECT_TRUE(run) << run.message().toStdString();
        m_variables = run ? run->variables : QVariantMap();
        QList<QStringList> out;
        if (run)
            for (const QVariantList& r : rowsOf(*run)) {
                QStringList cells;
                for (const QVariant& v : r)
                    cells << v.toString();
                // Cuts the empty cells at a row's end so that the expected rows can be written
                // short. A cell of blanks or padding is not empty and stays, and so do empty cells
                // between filled ones.
                while (!cells.isEmpty() && cells.back().isEmpty())
                    cells.removeLast();
                out << cells;
            }
        return out;
    }
    QVariantMap m_variables;
};

TEST_P(SheetTest, BlocksWholeNumbersAndTotals)
{
    // The dates go through the program's own formatting, so the expected cells follow the settings
    // and not a fixed pattern.
    const QString d1 = m_g.dateText(QDate(2026, 12, 1)), d2 = m_g.dateText(QDate(2026, 12, 2));
    // Amounts print as whole numbers, set right in 10 places. For S1 123.56 gives 124, the balance
    // 123.56 - 100 = 23.56 gives 24, the discount 1.4 gives 1 and 50.5 gives 51; the return's 20.5
    // gives 21. S9 has no document any more, so its date, amount and balance stay empty while its
    // settled 10 still counts in the total of 61.
    const QList<QStringList> both{
        {"銷貨資料", "", "", "", "", "", "", "01"},
        {"銷貨單號", "銷貨日期", "銷貨金額", "未收款金額", "本筆折讓金額", "沖帳總額(含折讓)"},
        {"S1", d1, "       124", "        24", "         1", "        51"},
        {"S9", "", "", "", "         0", "        10"},
        {"合計", "", "       124", "        24", "         1", "        61"},
        {"退貨資料", "", "", "", "", "", "", "01"},
        {"退貨單號", "退貨日期", "退貨金額", "出貨單號", "訂單單號"},
        {"RB1", d2, "        21", "S1", "O5"},
        {"合計", "", "        21"},
    };
    EXPECT_EQ(sheet("pcashin", "R1"), both);
    EXPECT_EQ(m_variables.value(QStringLiteral("cCtmname")).toString(), QStringLiteral("客一"));
    EXPECT_EQ(m_variables.value(QStringLiteral("nTotpay")).value<Decimal>().toString(2), QStringLiteral("60.50"));
    // The number comes back padded to 10 characters, though R1 was asked for without blanks.
    EXPECT_EQ(m_variables.value(QStringLiteral("cCashino")).toString(), QStringLiteral("R1        "));
    // A settlement with returns only prints their block alone; the name of
    // a customer not on file is empty.
    const QList<QStringList> returns{both[5], both[6], both[7], both[8]};
    EXPECT_EQ(sheet("pcashin", "R2"), returns);
    EXPECT_EQ(m_variables.value(QStringLiteral("cCtmname")).toString(), QString());
    // No such settlement: nothing, and empty header values.
    EXPECT_TRUE(sheet("pcashin", "R404").isEmpty());
    EXPECT_FALSE(m_variables.value(QStringLiteral("dDatadate")).toDate().isValid());
    // The balance is the document's as it stands at print time.
    ASSERT_TRUE(store().run(QStringLiteral("UPDATE st.outp SET moneypay = 123.56 WHERE tradeno = 'S1'")));
    // Row 2 is S1, after the block's title and its column names, and cell 3 is the balance: 123.56
    // - 123.56. A zero prints as a padded 0, not as an empty cell.
    EXPECT_EQ(sheet("pcashin", "R1")[2][3], QStringLiteral("         0"));
}

TEST_P(SheetTest, APaymentNamesItsPurchases)
{
    add("st.sup", {{"supno", "V1"}, {"supname", "廠一"}});
    // The figures sit where rounding once and rounding twice part: 1000.495 rounded straight to a
    // whole number would be 1000, but by way of two decimals it is 1001.
    add("st.inp", {{"tradeno", "I1"}, {"supno", "V1"}, {"tradedate", QDate(2026, 12, 1)}, {"tamount", 1000.495}, {"moneypay", 0.004}});
    add("st.cashout", {{"cashino", "P1"}, {"supno", "V1"}, {"datadate", kDay}});
    add("st.cashotra", {{"cashino", "P1"}, {"tradeno", "I1"}, {"tpay", -5.5}});
    const auto rows = sheet("pcashout", "P1");
    // Title, column names, I1 and the total. No returns were settled, so no block for them
    // follows.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].first(), QStringLiteral("進貨資料"));
    EXPECT_EQ(rows[1], (QStringList{"進貨單號", "進貨日期", "進貨金額", "未付款金額", "本筆折讓金額", "沖帳總額(含折讓)"}));
    // 1000.495 → 1000.50 → 1001; the balance 1000.491 → 1000.49 → 1000; a negative half away from zero.
    EXPECT_EQ(rows[2].mid(2), (QStringList{"      1001", "      1000", "         0", "        -6"}));
    EXPECT_EQ(m_variables.value(QStringLiteral("csupname")).toString(), QStringLiteral("廠一"));
    struct Case { const char* amount; int decimals; const char* cell; };
    // The amount is rounded to the given decimals first and to a whole number after that. 0.4951
    // at 2 decimals becomes 0.50 and then 1; at 4 it stays 0.4951 and becomes 0. Halves go away
    // from zero, so -2.5 gives -3.
    for (const Case& c : {Case{"123.56", 2, "       124"}, {"0.4951", 2, "         1"}, {"0.4951", 4, "         0"}, {"-2.5", 0, "        -3"}})
        EXPECT_EQ(sheetAmount(Decimal(c.amount), c.decimals), QLatin1String(c.cell)) << c.amount;
}

// ---- the windows ------------------------------------------------------------------------

TEST_P(PartyReportsTest, EachWindowOpensFromItsFunctionWithItsRights)
{
    useRegistry();
    test::MessageScript messages;
    // pad and bar are the function's place in the menu. The same pair is the key under which the
    // rights are set and the window is started.
    struct Case { const char* name; int pad, bar; bool modeless; };
    for (const Case& c : {Case{"pinptot", 10, 2, false}, {"poutptot", 10, 5, false}, {"pcashin", 5, 7, false}, {"pcashout", 4, 4, false}}) {
        SCOPED_TRACE(c.name);
        const auto* e = m_registry.entry(QLatin1String(c.name));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->function);
        EXPECT_EQ(e->function->pad, c.pad);
        EXPECT_EQ(e->function->bar, c.bar);
        EXPECT_EQ(e->modality == framework::Modality::Modeless, c.modeless);
        // With passwords on, a user without a rights row is denied.
        m_g.setmark("", core::m40_password, "1");
        m_g.rightsMode = core::Globals::RightsMode::UserTable;
        // open checks the window's type before it starts it, so a null here without a failure from
        // open means that start refused.
        EXPECT_EQ(open(c.name, {c.pad, c.bar}), nullptr);
        m_g.setUr(c.pad, c.bar, QStringLiteral("1111111111"));
        ReportWindow* w = open(c.name, {c.pad, c.bar});
        ASSERT_NE(w, nullptr);
        // Drawing into a pixmap makes the window lay itself out and paint, so trouble there shows
        // without a desktop.
        w->grab();
        w->release();
        m_g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    }
}

TEST_P(PartyReportsTest, TheSettlementPrintTakesTheCallersNumberAndRights)
{
    useRegistry();
    test::MessageScript messages;
    add("st.cashin", {{"cashino", "R1"}, {"ctmno", "C1"}, {"datadate", kDay}});
    // The return RB1 is not on file in this test, but its settlement line is; the run below still
    // counts 4 rows: title, column names, the line and the total.
    add("st.cashtrb", {{"cashino", "R1"}, {"tradeno", "RB1"}});
    m_g.setmark("", core::m40_password, "1");
    m_g.rightsMode = core::Globals::RightsMode::UserTable;
    // The sixth place of the rights string governs the four output buttons and the seventh the
    // adjust button. Each of the last two cases takes one away, to show that they work apart.
    struct Case { const char* rights; bool outputs, adjust; };
    for (const Case& c : {Case{"1111111111", true, true}, {"1111101111", false, true}, {"1111110111", true, false}}) {
        SCOPED_TRACE(c.rights);
        // The rights are set under 5, 7, although the window below is started with a number and no
        // pad or bar; it has to find its function by itself.
        m_g.setUr(5, 7, QLatin1String(c.rights));
        // Opened by the receipt form's print button with the number alone.
        ReportWindow* w = open("pcashin", {QStringLiteral("R1        X")});
        ASSERT_NE(w, nullptr);
        // The argument is 11 characters long. The number keeps the first 10, blanks included, and
        // the X is cut off.
        EXPECT_EQ(w->selection(2).number, QStringLiteral("R1        "));
        EXPECT_EQ(w->number->rule().pshowform, QStringLiteral("seekcashin"));
        for (auto* b : {w->prtseter()->prtbtn(), w->prtseter()->prvbtn(), w->prtseter()->trsbtn(), w->prtseter()->exportbtn()})
            EXPECT_EQ(b->isForbidden(), !c.outputs);
        EXPECT_EQ(w->prtseter()->prgsetbtn()->isForbidden(), !c.adjust);
        std::vector<ReportRun> handed;
        // Stands in for the real output, so nothing is printed: it keeps a copy of the run, for
        // its rows to be counted, and reports success.
        w->output = [&](ReportRun& r, int, int, int, const QString&) {
            handed.push_back(r);
            return Status::ok();
        };
        // Called directly, so it works in the case without output rights too: the right forbids
        // the buttons, not run itself.
        ASSERT_TRUE(w->run(2, 0, 0, QString()));
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].table->rowCount(), 4);
        // Another settlement picked in the field prints its own rows; none is "S無資料".
        w->number->text1()->setText(QStringLiteral("R404"));
        // No rows is a success with a count of 0, not an error. The user gets a message, and the
        // output is not called, so handed stays at one.
        EXPECT_EQ(*w->run(2, 0, 0, QString()), 0);
        EXPECT_EQ(messages.shown().back(), QStringLiteral("S無資料"));
        EXPECT_EQ(handed.size(), 1u);
        w->release();
    }
}

TEST_P(PartyReportsTest, WindowsShowTheirPeriod)
{
    useRegistry();
    test::MessageScript messages;
    // The query mode switches the ranges; both start at the working date's.
    ReportWindow* totals = open("pinptot", {10, 2});
    ASSERT_NE(totals, nullptr);
    ASSERT_NE(totals->suppliers, nullptr);
    EXPECT_EQ(totals->suppliers->xbeginno()->rule.pshowform, QStringLiteral("seeksup"));
    EXPECT_FALSE(totals->dates->isHidden());
    EXPECT_TRUE(totals->months->isHidden());
    // Changing the option swaps the visible range at once, with no run needed in between.
    totals->option->setValue(2);
    EXPECT_TRUE(totals->dates->isHidden());
    EXPECT_FALSE(totals->months->isHidden());
    Selection s = totals->selection(2);
    EXPECT_EQ(s.option, 2);
    // The date range keeps its value while hidden, and the selection still carries it; it is the
    // option that tells the engine which range counts.
    EXPECT_EQ(s.dateFrom, kDay);
    EXPECT_EQ(s.monthFrom, s.monthTo);
    EXPECT_FALSE(s.monthFrom.isEmpty());
    // Nothing found: "S 查無資料", no output.
    int outputs = 0;
    // Counts the calls by reference, so the zero checked below shows that a run without rows ended
    // before its output.
    const auto counted = [&](ReportRun&, int, int, int, const QString&) { ++outputs; return Status::ok(); };
    totals->output = counted;
    // No purchase was added in this test, so the run finds nothing. The totals word their message
    // differently from the settlement prints, which say "S無資料".
    EXPECT_EQ(*totals->run(2, 0, 0, QString()), 0);
    EXPECT_EQ(messages.shown().back(), QStringLiteral("S 查無資料"));
    EXPECT_EQ(outputs, 0);
    totals->release();
}

// The receipt and payment forms' print buttons open their settlement
// print with the number on screen; the print works under the form's rights.
class SettlementCallers : public test::BuiltWith<test::buildReceiptStores>, protected test::ScreenParts {
protected:
    // The environment is made before the customer is added because the receipt opened below is
    // started with that customer's code.
    void SetUp() override
    {
        BuiltWith::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g._xtoday = kDay;
        makeEnv(store());
        registerScreens(registry);
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
    }
};

TEST_P(SettlementCallers, ThePrintButtonsOpenTheirSettlementPrintWithTheNumber)
{
    g.setmark("", core::m40_password, "1");
    g.rightsMode = core::Globals::RightsMode::UserTable;
    // No print right on the receipts; every right on the payments.
    g.setUr(5, 7, QStringLiteral("1111101111"));
    // The two forms differ in one place of the rights string, the sixth, so a print that took the
    // rights of the wrong form would give the opposite answer.
    g.setUr(4, 4, QStringLiteral("1111111111"));
    QString opened, number;
    bool outputsForbidden = false;
    // Handles the windows the forms open. It notes what it needs while the window is alive and
    // then releases it, as a print that is not modeless would otherwise keep its caller from going
    // on.
    drive = [&](framework::StdForms& w) {
        opened = w.formsetName();
        // The name is noted for whatever window comes; the number and the button states can be
        // read only from a report window.
        if (auto* print = dynamic_cast<ReportWindow*>(&w)) {
            number = print->selection(2).number;
            outputsForbidden = print->prtseter()->prtbtn()->isForbidden() && print->prtseter()->prvbtn()->isForbidden();
        }
        w.release();
    };
    auto receipt = open<CashinForm>(QStringLiteral("cashin"), {5, 7, QStringLiteral("C1")});
    ASSERT_TRUE(receipt && started);
    // K1 is put into the form's header and no settlement of that number is stored, so the print
    // can have it from the screen alone.
    ASSERT_TRUE(receipt->document().header().setValues({{"cashino", "K1"}}));
    receipt->cmdmenu()->printprg();
    EXPECT_EQ(opened, QStringLiteral("pcashin"));
    EXPECT_EQ(number.trimmed(), QStringLiteral("K1"));
    EXPECT_TRUE(outputsForbidden);
    receipt->release();
    auto payment = open<PaymentForm>(QStringLiteral("cashout"), {4, 4});
    ASSERT_TRUE(payment && started);
    // The payment form has to be in entry before its header takes a number. That entry is given up
    // by abortClick at the end, before the window is released.
    ASSERT_TRUE(payment->cmdmenu()->newClick());
    ASSERT_TRUE(payment->settlement().document().header()->setValues({{"cashino", "K2"}}));
    payment->cmdmenu()->printprg();
    EXPECT_EQ(opened, QStringLiteral("pcashout"));
    EXPECT_EQ(number.trimmed(), QStringLiteral("K2"));
    // The flag was left true by the receipt's print, so false proves that the payment's print was
    // looked at in its turn.
    EXPECT_FALSE(outputsForbidden);
    payment->cmdmenu()->abortClick();
    payment->release();
}

// ---- adjust dialogs and layouts ----------------------------------------------------------

struct Recorder : reporting::AdjustActions {
    QStringList designed, edited;
    // Keeps the file name and drops the folder, which belongs to the test's own report home.
    // Nothing is opened, so the dialogs can be performed without a designer.
    void design(reporting::ReportSession&, const QString& path, const QVariantMap&) override { designed << QFileInfo(path).fileName(); }
    void edit(reporting::ReportSession&, const QString& path) override { edited << QFileInfo(path).fileName(); }
};

TEST_P(PartyReportsTest, AdjustDialogsOpenTheirLayoutsAndScripts)
{
    test::ReportHome home;
    test::MessageScript messages;
    const auto dialogs = adjustDialogs();
    Recorder actions;
    struct Case { const char* dialog; const char* host; const char* layout; };
    for (const Case& c : {Case{"scr_pinptot", "pinptot", "rpinptot.vnr"}, {"scr_poutptot", "poutptot", "rpoutptot.vnr"},
                          {"scr_pcashin", "pcashin", "rpcashin.vnr"},
                          {"scr_pcashout", "pcashout", "rpcashout.vnr"}}) {
        SCOPED_TRACE(c.dialog);
        const reporting::AdjustDef* def = reporting::findAdjustDialog(dialogs, QLatin1String(c.dialog));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->caption, QStringLiteral("調整處理視窗"));
        reporting::AdjustPanel panel(*home.session, *def, QLatin1String(c.host), actions);
        // One recorder serves all the cases, so the names of the case before have to go or the
        // comparison with a single layout would fail.
        actions.designed.clear();
        // Item 1 leads to the designer, as the layout noted in designed shows; perform acts on the
        // item set last.
        panel.setItem(1);
        panel.perform();
        EXPECT_EQ(actions.designed, QStringList{QLatin1String(c.layout)});
        // The export script is named after the host and not after the dialog: scr_pinptot leads to
        // ex_pinptot.js.
        EXPECT_TRUE(panel.exportScriptPath().endsWith(QStringLiteral("scripts/ex_%1.js").arg(QLatin1String(c.host)))) << panel.exportScriptPath().toStdString();
    }
    // The receipt and payment forms' dialogs: the screen script only, both options alike.
    for (const auto& [name, caption] : {std::pair{"scr_cashin", "應收沖帳管理調整劃面"}, std::pair{"scr_cashout", "應付沖帳管理調整劃面"}}) {
        SCOPED_TRACE(name);
        const reporting::AdjustDef* def = reporting::findAdjustDialog(dialogs, QLatin1String(name));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->caption, QString::fromUtf8(caption));
        // A fatal check, so that the loop below cannot pass by having no items to look at.
        ASSERT_EQ(def->items.size(), 2u);
        for (const auto& item : def->items) {
            EXPECT_EQ(item.item, reporting::AdjustItem::Screen);
            EXPECT_EQ(item.caption, QStringLiteral("欄位名稱調整(Screen)"));
        }
        EXPECT_FALSE(def->report);
    }
}

TEST_P(PartyReportsTest, TheFormsAdjustDialogsNeedTheFormsAdjustRight)
{
    test::ReportHome home;
    test::MessageScript messages;
    useRegistry();
    // The adjust dialogs work on a report session, which the environment does not have by itself.
    m_env->reports = home.session.get();
    m_g.setmark("", core::m40_password, "1");
    m_g.rightsMode = core::Globals::RightsMode::UserTable;
    struct Case { const char* dialog; int pad, bar; const char* rights; bool opens; };
    // The seventh place is the adjust right. The last case gives an empty string, which has to
    // count as no right and not as no restriction.
    for (const Case& c : {Case{"scr_cashin", 5, 7, "1111111111", true}, {"scr_cashin", 5, 7, "1111110111", false},
                          {"scr_cashout", 4, 4, "1111111111", true}, {"scr_cashout", 4, 4, "1111110111", false},
                          {"scr_cashout", 4, 4, "", false}}) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.rights);
        m_g.setUr(c.pad, c.bar, QLatin1String(c.rights));
        auto made = m_registry.make(*m_env, QLatin1String(c.dialog));
        ASSERT_NE(made, nullptr);
        // Started without arguments, unlike the report windows, so the dialog has to know which
        // form's rights to ask for.
        const bool started = made->start();
        EXPECT_EQ(started, c.opens);
        if (!c.opens)
            EXPECT_TRUE(messages.shown().back().contains(QStringLiteral("權限")));
        made->release();
    }
}

TEST_P(PartyReportsTest, EachLayoutRendersItsRunToPdf)
{
    test::ReportHome home;
    // The runs below read home.g and not the fixture's m_g, so the name, the decimals and the
    // working date set in SetUp do not reach them and are set again.
    home.g._xglname = QStringLiteral("課程");
    home.g.setmark("", m252_amountdec, "0");
    home.g._xtoday = kDay;
    add("st.sup", {{"supno", "V1"}, {"supname", "廠一"}});
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
    // The two documents serve twice: in the totals per party, and as the lines settled by R1 and
    // P1 below.
    doc("inp", "supno", "I1", "V1", kDay, "100", 5);
    doc("outp", "ctmno", "S1", "C1", kDay, "100", 5);
    add("st.cashin", {{"cashino", "R1"}, {"ctmno", "C1"}, {"datadate", kDay}});
    add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "S1"}, {"tpay", 10}});
    add("st.cashout", {{"cashino", "P1"}, {"supno", "V1"}, {"datadate", kDay}});
    add("st.cashotra", {{"cashino", "P1"}, {"tradeno", "I1"}, {"tpay", 10}});
    // One selection for all the kinds: the loop puts in the number, empty for the totals, and
    // option 1, which selects by dates. The period ends on kDay, the date of both documents.
    Selection s = selection();
    struct Case { const char* kind; const char* number; const char* text; };
    for (const Case& c : {Case{"pinptot", "", "廠商進貨總計報表"}, {"poutptot", "", "期間銷貨總計報表"}, {"pcashin", "R1", "銷貨資料"},
                          {"pcashout", "P1", "進貨資料"}}) {
        SCOPED_TRACE(c.kind);
        const ReportKind& kind = *reportKind(QString::fromLatin1(c.kind));
        s.number = QLatin1String(c.number);
        s.option = 1;
        auto run = kind.family == Family::Lines ? linesRun(store(), home.g, kind, s) : totalsRun(store(), home.g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        // A layout could render with no rows at all, so the run is checked for rows before it is
        // handed on.
        ASSERT_FALSE(rowsOf(*run).empty());
        auto layout = reporting::openLayout(*home.session, run->layout);
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        job.stream = run->rows;
        job.variables = run->variables;
        job.nTotpage = 1;
        // From here on doc is the rendered document and hides the fixture's helper of that name.
        // Errors met while rendering are kept in the document, so they have to be asked for apart
        // from the result of opening the layout.
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        ASSERT_GE(doc->pageCount(), 1);
        const QString pdf = home.path(QStringLiteral("%1.pdf").arg(QLatin1String(c.kind)));
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        const QString text = test::pdfText(pdf);
        // A null text means that none could be had from the PDF, which is not the same as an empty
        // page. The case then rests on the checks above, and the loop goes on to the next kind.
        if (text.isNull())
            continue;
        // Text taken out of a PDF may hold compatibility forms of the characters, so the expected
        // words are brought to the composed compatibility form before they are looked for.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text).normalized(QString::NormalizationForm_KC))) << text.toStdString();
    }
}

// A parameterised suite runs only where it is instantiated under its own class. SheetTest gets no
// engines from its base and needs its own line, as would another fixture added here.
VN_INSTANTIATE_ENGINES(PartyReportsTest);
VN_INSTANTIATE_ENGINES(SheetTest);
VN_INSTANTIATE_ENGINES(SettlementCallers);

} // namespace
} // namespace vn::trade::reports
