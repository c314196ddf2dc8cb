// The course-service reports on the trade report window, on both engines:
// the salesperson bonuses and the expected course services over small
// fixtures, their windows opened from their functions with their rights,
// their adjust dialogs and their layouts rendered to PDF.

#include "courses/servicereports.h"

#include "core/globals.h"
#include "core/settingpositions.h"
#include "courses/courseadjust.h"
#include "courses/coursescreens.h"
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
#include "trade/reports/reportwindow.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace vn::courses {
namespace {

using store::Decimal;
using store::Status;
using test::col;
using test::rowsOf;
using trade::reports::Bounds;
using trade::reports::Family;
using trade::reports::ReportKind;
using trade::reports::ReportRun;
using trade::reports::ReportWindow;
using trade::reports::Selection;
using trade::reports::linesRun;
using trade::reports::totalsRun;
using trade::m250_qtydec;
using trade::m251_pricedec;
using trade::m252_amountdec;

// Builds the st tables, then the oi tables, and stops at the first failure, handing that status
// back. It is the template argument of the fixture's base, so every test in this document starts
// from these two databases.
store::Status buildStores(store::Store& st, const store::DisplayStatus& status)
{
    for (auto build : {schema::_indexst, schema::_indexoi})
        if (Status s = build(st, status); !s)
            return s;
    return Status::ok();
}

// Reads one column of a run from top to bottom, so a comparison with a list checks the order of
// the rows as well as their values. With decimals left at -1 the cell is taken as trimmed text;
// from 0 up it is read as a Decimal and printed to that many places, so a zero bonus at 4 gives
// "0.0000".
QStringList column(const ReportRun& run, const char* name, int decimals = -1)
{
    QStringList out;
    const int c = col(run, name);
    for (const QVariantList& r : rowsOf(run))
        out << (decimals < 0 ? r[c].toString().trimmed() : r[c].value<Decimal>().toString(decimals));
    return out;
}

// Today's date for the fixtures and the default end of a selection. A line dated 10 December is
// still inside the period and one dated 11 December is outside it.
const QDate kDay(2026, 12, 10);

class ServiceReportsTest : public test::BuiltWith<buildStores> {
protected:
    void SetUp() override
    {
        BuiltWith::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so each
        // derived SetUp has to test for it before it touches the store.
        if (IsSkipped() || HasFatalFailure())
            return;
        store().catalog().addDatabase(schema::stDefinition());
        store().catalog().addDatabase(schema::oiDefinition());
        m_g.padMarks();
        // Amounts are set to no decimals, yet the bonus tests expect figures such as 99.9999. A
        // bonus that followed this mark would come out as 100, so the setting proves that the
        // reports keep their own four decimals.
        m_g.setmark("", m252_amountdec, "0");
        m_g.setmark("", m251_pricedec, "2");
        m_g.setmark("", m250_qtydec, "0");
        m_g._xtoday = kDay;
        // The industry's word for a course. It comes back in the run's lcGlname variable and in
        // the course label of the bonus window.
        m_g._xglname = QStringLiteral("課程");
    }
    // Adds one service line. Quantity and bonus are written as text and pass through Decimal, so a
    // case shows the exact figure it means. The line number defaults to 1, which suits records of
    // a single line.
    void serviceLine(const char* record, const char* salesno, const char* ctm, const char* cono, QDate date, const char* qty, const char* bonus,
                     int line = 1)
    {
        add("oi.coopitem", {{"tradeno", record}, {"line_no", line}, {"salesno", salesno}, {"ctmno", ctm}, {"cono", cono}, {"datadate", date},
                            {"tradeqty", Decimal(qty).toDouble()}, {"bonusprice", Decimal(bonus).toDouble()}});
    }
    // The widest selection: no begin date, kDay as the end, and code ranges from blank to "ZZZZ".
    // The blank start also lets in lines with an empty code, such as T3 without a salesperson. The
    // option is left at its default, which the expected services treat as closed.
    Selection selection(QDate from = {}, QDate to = kDay)
    {
        Selection s;
        s.dateFrom = from;
        s.dateTo = to;
        for (Bounds* b : {&s.customers, &s.suppliers, &s.staff, &s.courses})
            *b = {QString(), QStringLiteral("ZZZZ")};
        return s;
    }
    // A window of the registry, started with `args`.
    ReportWindow* open(const char* name, const QVariantList& args)
    {
        m_made = m_registry.make(*m_env, QLatin1String(name));
        auto* w = dynamic_cast<ReportWindow*>(m_made.get());
        EXPECT_NE(w, nullptr) << name;
        if (w && !w->start(args))
            return nullptr;
        return w;
    }
    void useRegistry()
    {
        registerScreens(m_registry);
        m_env = std::make_unique<framework::FormEnv>(m_g, store(), m_desktop);
        m_env->registry = &m_registry;
    }
    // The order of these members matters. Destruction runs backwards, so the form in m_made goes
    // first, then the environment it was made with, and last the desktop, registry and globals
    // that the environment was built on.
    core::Globals m_g;
    framework::ScreenRegistry m_registry;
    test::RecordingDesktop m_desktop;
    std::unique_ptr<framework::FormEnv> m_env;
    std::unique_ptr<framework::StdForms> m_made;
};

// ---- salesperson bonuses --------------------------------------------------------------

class BonusTest : public ServiceReportsTest {
protected:
    void SetUp() override
    {
        ServiceReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Customer C1, salesperson E1 and two courses are on file. E2, C9 and COURSE0009 are left
        // out on purpose, to show that a line stays in the report when its codes find no name.
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
        add("st.sales", {{"salesno", "E1"}, {"salesname", "業一"}});
        add("oi.course", {{"cono", "COURSE0001A"}, {"coname", "課程甲"}});
        add("oi.course", {{"cono", "COURSE0001B"}, {"coname", "課程乙"}});
        // T2 goes in before T1 although its date is later. The expected order T3, T1, T2, T4
        // therefore has to come from sorting by salesperson and then date, not from the order of
        // insertion.
        serviceLine("T2", "E1", "C1", "COURSE0001B", QDate(2026, 12, 3), "2", "0");          // no bonus: the quantity still counts
        serviceLine("T1", "E1", "C1", "COURSE0001A", QDate(2026, 12, 1), "3", "33.3333");    // 99.9999 at four decimals
        serviceLine("T3", "", "C1", "COURSE0001A", QDate(2026, 12, 2), "1", "10");           // no salesperson
        // 99999 x 99999.9999 = 9999899990.0001, ten digits before the point with the four decimals
        // still exact.
        serviceLine("T4", "E2", "C9", "COURSE0009", QDate(2026, 12, 4), "99999", "99999.9999");   // nobody on file, past eight digits
        serviceLine("T5", "E1", "C1", "COURSE0001A", QDate(2026, 12, 11), "5", "1");         // after the period
    }
};

TEST_P(BonusTest, LinesBySalespersonWithTheirBonusAtFourDecimals)
{
    const ReportKind& kind = *serviceReportKind(u"psbonusi");
    Selection course = selection();
    // Both ends hold the full eleven-character code, so T2 on COURSE0001B and T4 on COURSE0009
    // drop out and T3 and T1 remain.
    course.courses = {QStringLiteral("COURSE0001A"), QStringLiteral("COURSE0001A")};
    Selection tenth = selection();
    // Ten characters, the part that COURSE0001A and COURSE0001B share. No line may match, which
    // shows that the range compares whole codes instead of cutting them at ten.
    tenth.courses = {QStringLiteral("COURSE0001"), QStringLiteral("COURSE0001")};
    Selection staff = selection();
    staff.staff = {QStringLiteral("E1"), QStringLiteral("E1")};
    // The two ends treat an empty date differently: an empty begin leaves the period open, while
    // an empty end takes no line at all.
    Selection emptyEnd = selection({}, {});
    struct Case { const char* what; Selection s; QStringList records, bonus; };
    const Case cases[] = {
        {"as the window opens", selection(), {"T3", "T1", "T2", "T4"}, {"10.0000", "99.9999", "0.0000", "9999899990.0001"}},
        {"a course's full code", course, {"T3", "T1"}, {"10.0000", "99.9999"}},
        {"codes differing after the tenth character", tenth, {}, {}},
        {"one salesperson", staff, {"T1", "T2"}, {"99.9999", "0.0000"}},
        {"an empty end date", emptyEnd, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = linesRun(store(), m_g, kind, c.s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(column(*run, "tradeno"), c.records);
        EXPECT_EQ(column(*run, "totaprice", 4), c.bonus);
    }
    // The names come with the lines; a code not on file has none.
    auto run = linesRun(store(), m_g, kind, selection());
    // The rows are T3, T1, T2, T4. The first name is empty because the line has no salesperson,
    // the last because E2 is not on file.
    EXPECT_EQ(column(*run, "salesname"), (QStringList{"", "業一", "業一", ""}));
    EXPECT_EQ(column(*run, "ctmname"), (QStringList{"客一", "客一", "客一", ""}));
    EXPECT_EQ(column(*run, "coname"), (QStringList{"課程甲", "課程甲", "課程乙", ""}));
    EXPECT_EQ(run->variables.value(QStringLiteral("lcGlname")).toString(), QStringLiteral("課程"));
}

TEST_P(BonusTest, TotalsOneRowPerSalesperson)
{
    auto run = totalsRun(store(), m_g, *serviceReportKind(u"ptotsb"), selection());
    ASSERT_TRUE(run) << run.message().toStdString();
    // One row for each salesperson code, the blank one included. E1 joins T1 and T2: quantity 3 +
    // 2 = 5, bonus 99.9999 + 0 = 99.9999. T5 falls after the period and adds nothing.
    EXPECT_EQ(column(*run, "salesno"), (QStringList{"", "E1", "E2"}));
    EXPECT_EQ(column(*run, "salesname"), (QStringList{"", "業一", ""}));
    EXPECT_EQ(column(*run, "tradeqty", 3), (QStringList{"1.000", "5.000", "99999.000"}));
    EXPECT_EQ(column(*run, "totaprice", 4), (QStringList{"10.0000", "99.9999", "9999899990.0001"}));
    // The other columns are those of the salesperson's first line by date.
    EXPECT_EQ(column(*run, "tradeno"), (QStringList{"T3", "T1", "T4"}));
    // The first line is the first of those the ranges take.
    Selection second = selection();
    // With the range narrowed to COURSE0001B, T1 is gone and T2 becomes E1's first line, so its
    // record number and course name appear in the total.
    second.courses = {QStringLiteral("COURSE0001B"), QStringLiteral("COURSE0001B")};
    auto one = totalsRun(store(), m_g, *serviceReportKind(u"ptotsb"), second);
    ASSERT_TRUE(one) << one.message().toStdString();
    EXPECT_EQ(column(*one, "salesno"), (QStringList{"E1"}));
    EXPECT_EQ(column(*one, "tradeno"), (QStringList{"T2"}));
    EXPECT_EQ(column(*one, "coname"), (QStringList{"課程乙"}));
    EXPECT_EQ(column(*one, "tradeqty", 3), (QStringList{"2.000"}));
    // A period after every line of the fixture. The run still succeeds and gives a table without
    // rows, so callers must look at the row count and not at the status.
    Selection none = selection(QDate(2027, 1, 1), QDate(2027, 1, 2));
    auto empty = totalsRun(store(), m_g, *serviceReportKind(u"ptotsb"), none);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->table->rowCount(), 0);
}

// A salesperson's bonus total adds the bonuses as each line rounds its own
// to four decimals (half away from zero), equal to the lines listed.
TEST_P(BonusTest, TotalsAddEachLinesRoundedBonus)
{
    struct Line { const char* qty; const char* bonus; };
    struct Case { const char* what; const char* staff; std::vector<Line> lines; const char* total; };
    // In the first case 0.5 x 0.0001 = 0.00005 rounds to 0.0001 on each line, so the total is
    // 0.0002; rounding after adding would give 0.0001. In the second, -0.00005 becomes -0.0001 and
    // -0.49995 becomes -0.5000, together -0.5001. In the third, 0.5000 - 0.0001 + 2.6055 = 3.1054.
    const Case cases[] = {
        {"two halves, each rounded up", "H1", {{"0.5", "0.0001"}, {"0.5", "0.0001"}}, "0.0002"},
        {"negative halves away from zero", "H2", {{"-0.5", "0.0001"}, {"-1.5", "0.3333"}}, "-0.5001"},
        {"returns among sales", "H3", {{"1.5", "0.3333"}, {"-0.5", "0.0001"}, {"2.345", "1.1111"}}, "3.1054"},
        {"past eight integer digits", "H4", {{"99999", "99999.9999"}, {"99999", "99999.9999"}}, "19999799980.0002"},
        {"no bonus", "H5", {{"3", "0"}}, "0.0000"},
    };
    // Runs on across the cases, so the records are H1 to H10 without repeats, while the line
    // number starts again at 1 for each salesperson.
    int record = 0;
    for (const Case& c : cases) {
        int line = 0;
        for (const Line& l : c.lines)
            serviceLine(QByteArray("H").append(QByteArray::number(++record)).constData(), c.staff, "C1", "COURSE0001A", QDate(2026, 12, 5), l.qty,
                        l.bonus, ++line);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Selection s = selection();
        // The lines of all cases are in the store by now, along with those of SetUp. A range of
        // one salesperson keeps each case apart from the others.
        s.staff = {QLatin1String(c.staff), QLatin1String(c.staff)};
        auto total = totalsRun(store(), m_g, *serviceReportKind(u"ptotsb"), s);
        ASSERT_TRUE(total) << total.message().toStdString();
        EXPECT_EQ(column(*total, "totaprice", 4), QStringList{QLatin1String(c.total)});
        auto lines = linesRun(store(), m_g, *serviceReportKind(u"psbonusi"), s);
        ASSERT_TRUE(lines) << lines.message().toStdString();
        // The listed bonuses are added up here and held against the same constant as the total, so
        // the two reports cannot drift apart unnoticed.
        Decimal listed(0, 4);
        for (const QVariantList& r : rowsOf(*lines))
            listed += r[col(*lines, "totaprice")].value<Decimal>();
        EXPECT_EQ(listed.toString(4), QLatin1String(c.total));
    }
}

// ---- expected course services -------------------------------------------------------

class ExpectedTest : public ServiceReportsTest {
protected:
    void SetUp() override
    {
        ServiceReportsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
        add("oi.course", {{"cono", "CA01"}, {"coname", "課程A"}, {"unit", "次"}});
        // O1 belongs to E1, O3 has a blank salesperson, and O2 gets no order record at all. The
        // balances below refer to all three.
        add("oi.cosalc", {{"salcno", "O1"}, {"salesno", "E1"}});
        add("oi.cosalc", {{"salcno", "O3"}, {"salesno", ""}});
        // Pack 1 of O1 is the one balance with an order line, so the valid-until date must be
        // empty for the others.
        add("oi.cositem", {{"salcno", "O1"}, {"pkno", 1}, {"shipdate", QDate(2027, 6, 30)}});
        balance("O3", 1, "CA01", "C1", QDate(2026, 12, 8), 0, "4", "4");    // used up but open
        balance("O1", 1, "CA01", "C1", QDate(2026, 12, 5), 1, "10", "2");
        balance("O1", 2, "CA01", "C1", QDate(), 1, "10", "3");              // no next date
        // Left out of every expected list, even with the option for all: a balance needs its order
        // to be reported.
        balance("O2", 1, "CA01", "C1", QDate(2026, 12, 5), 1, "10", "3");   // its order is gone
        // A missing course or customer, unlike a missing order, does not remove the row; its name
        // and unit come out empty.
        balance("O1", 3, "CB", "C2", QDate(2026, 12, 6), 1, "1", "0");      // its course is gone
    }
    // Adds one balance. Its own salesperson is fixed at "X", a code that no order carries, so a
    // test can tell whether a value or a range uses the balance's salesperson or the order's.
    void balance(const char* order, int pkno, const char* cono, const char* ctm, QDate next, int closed, const char* qty, const char* used)
    {
        add("oi.cositem2", {{"salcno", order}, {"pkno", pkno}, {"cono", cono}, {"ctmno", ctm}, {"nextdate", next}, {"clsmark", closed},
                            {"tradeqty", Decimal(qty).toDouble()}, {"shipqty", Decimal(used).toDouble()}, {"salesno", "X"}});
    }
};

TEST_P(ExpectedTest, EachOptionAndRange)
{
    const ReportKind& kind = *serviceReportKind(u"pdayexpcop");
    // Applies one change to a fresh default selection, so each case differs from the opening state
    // just in what its lambda sets.
    auto with = [&](auto change) {
        Selection s = selection();
        change(s);
        return s;
    };
    struct Case { const char* what; Selection s; QStringList orders, keys; };
    // Option 1 lists closed balances, 2 open ones and 3 both. Rows come by order and then pkno:
    // O1's second balance has no next date and still stands between the first and third. The staff
    // case finds O1 through the order's E1 although the balances say "X", and drops O3 with its
    // blank code. The course "CA" matches CA01 as a prefix and leaves out CB.
    const Case cases[] = {
        {"closed, as the window opens", selection(), {"O1", "O1", "O1"}, {"1", "2", "3"}},
        {"open: a used-up balance too", with([](Selection& s) { s.option = 2; }), {"O3"}, {"1"}},
        {"all", with([](Selection& s) { s.option = 3; }), {"O1", "O1", "O1", "O3"}, {"1", "2", "3", "1"}},
        {"a begin date leaves out the empty next date", with([](Selection& s) { s.dateFrom = QDate(2026, 12, 1); }), {"O1", "O1"}, {"1", "3"}},
        {"an end before the begin", with([](Selection& s) { s.dateFrom = QDate(2026, 12, 9); s.dateTo = QDate(2026, 12, 1); }), {}, {}},
        {"a course code over the shorter text", with([](Selection& s) { s.option = 3; s.course = QStringLiteral("CA"); }), {"O1", "O1", "O3"}, {"1", "2", "1"}},
        {"a staff range of the order's salesperson",
         with([](Selection& s) { s.option = 3; s.staff = {QStringLiteral("E1"), QStringLiteral("E1")}; }), {"O1", "O1", "O1"}, {"1", "2", "3"}},
        {"a blank end customer keeps blank codes only", with([](Selection& s) { s.customers = {QString(), QString()}; }), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = linesRun(store(), m_g, kind, c.s);
        ASSERT_TRUE(run) << run.message().toStdString();
        EXPECT_EQ(column(*run, "salcno"), c.orders);
        EXPECT_EQ(column(*run, "pkno"), c.keys);
    }
    // Joined values: the order line's valid-until date, the course's name
    // and unit (empty when gone), the order's salesperson beside the balance's.
    auto run = linesRun(store(), m_g, kind, selection());
    const auto rows = rowsOf(*run);
    // Has to be fatal, since the lines below index into the rows.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][col(*run, "shipdate")].toDate(), QDate(2027, 6, 30));
    EXPECT_FALSE(rows[1][col(*run, "shipdate")].toDate().isValid());
    EXPECT_EQ(column(*run, "coname"), (QStringList{"課程A", "課程A", ""}));
    EXPECT_EQ(column(*run, "unit"), (QStringList{"次", "次", ""}));
    EXPECT_EQ(column(*run, "salesno_b"), (QStringList{"E1", "E1", "E1"}));
    EXPECT_EQ(column(*run, "salesno_a"), (QStringList{"X", "X", "X"}));
    EXPECT_EQ(column(*run, "ctmname"), (QStringList{"客一", "客一", ""}));
    EXPECT_EQ(run->variables.value(QStringLiteral("lnOpkey")).toInt(), 1);
}

// ---- the windows ------------------------------------------------------------------------

TEST_P(ServiceReportsTest, EachWindowOpensFromItsFunctionWithItsRights)
{
    useRegistry();
    test::MessageScript messages;
    struct Case { const char* name; int pad, bar; bool modeless; };
    for (const Case& c : {Case{"psbonusi", 9, 5, false}, {"ptotsb", 9, 6, false}, {"pdayexpcop", 1, 10, true}}) {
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
        EXPECT_EQ(open(c.name, {c.pad, c.bar}), nullptr);
        // Grants the rights for this pad and bar alone. The three windows have different pairs, so
        // the row given to one does not open the next, and each pass sees the refusal first.
        m_g.setUr(c.pad, c.bar, QStringLiteral("1111111111"));
        ReportWindow* w = open(c.name, {c.pad, c.bar});
        ASSERT_NE(w, nullptr);
        // Draws the window into an image, so its painting code runs as well as its start.
        w->grab();
        w->release();
        m_g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    }
}

TEST_P(ServiceReportsTest, WindowsShowTheirPeriodWordAndCourse)
{
    useRegistry();
    test::MessageScript messages;
    int outputs = 0;
    // Takes the place of the output step and counts its calls, so nothing is printed. The count
    // carries over from the bonus window to the expected services, hence 1 and later 2.
    const auto counted = [&](ReportRun&, int, int, int, const QString&) { ++outputs; return Status::ok(); };
    // The bonus detail: the course range in the industry's word, up to the
    // highest course; an empty result is told, not printed.
    add("oi.course", {{"cono", "CA01"}, {"coname", "課程A"}});
    ReportWindow* bonus = open("psbonusi", {9, 5});
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->courses->slabel1()->text(), QStringLiteral("課程代號 從"));
    EXPECT_EQ(bonus->courses->xbeginno()->rule.pshowform, QStringLiteral("seekcourse"));
    EXPECT_FALSE(bonus->selection(2).dateFrom.isValid());
    EXPECT_EQ(bonus->selection(2).dateTo, kDay);
    EXPECT_EQ(bonus->selection(2).courses.to.trimmed(), QStringLiteral("CA01"));
    EXPECT_TRUE(bonus->selection(2).courses.from.trimmed().isEmpty());
    bonus->output = counted;
    EXPECT_EQ(*bonus->run(2, 0, 0, QString()), 0);
    EXPECT_EQ(messages.shown().back(), QStringLiteral("S 查無資料"));
    // Blank codes and the last day of the period, both at the edge of the ranges and both taken.
    // The same open window now finds the line, so each run reads the store again.
    serviceLine("T1", "", "", "", kDay, "1", "1");
    EXPECT_EQ(*bonus->run(2, 0, 0, QString()), 1);
    EXPECT_EQ(outputs, 1);
    bonus->release();
    // The expected services: caption and course label after the screen
    // script, the course's name beside its code; an empty run still prints.
    ReportWindow* expected = open("pdayexpcop", {1, 10});
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(expected->windowTitle(), QStringLiteral("期間預計課程明細報表"));
    EXPECT_EQ(expected->course->label1()->text(), QStringLiteral("課程代號"));
    EXPECT_EQ(expected->option->value(), 1);
    // Setting the text is enough to look up the name; no change of focus is needed.
    expected->course->text1()->setText(QStringLiteral("CA01"));
    EXPECT_EQ(expected->courseName->text(), QStringLiteral("課程A"));
    // A code not on file must clear the name, or the last course's name would stand beside the
    // wrong code. The code itself still goes into the selection.
    expected->course->text1()->setText(QStringLiteral("CZ"));
    EXPECT_TRUE(expected->courseName->text().isEmpty());
    EXPECT_EQ(expected->selection(2).course, QStringLiteral("CZ"));
    expected->output = counted;
    // The store holds no balances here, so the run is empty. It still reaches the output and
    // returns 1, where the bonus window returned 0 and showed a message.
    auto ran = expected->run(2, 0, 0, QString());
    ASSERT_TRUE(ran) << ran.message().toStdString();
    EXPECT_EQ(*ran, 1);
    EXPECT_EQ(outputs, 2);
    expected->release();
}

// ---- adjust dialogs and layouts ----------------------------------------------------------

struct Recorder : reporting::AdjustActions {
    // Collects the file names that a panel asks to open, without opening them. The folder is
    // dropped, because it belongs to the report home of the test.
    QStringList designed, edited;
    void design(reporting::ReportSession&, const QString& path, const QVariantMap&) override { designed << QFileInfo(path).fileName(); }
    void edit(reporting::ReportSession&, const QString& path) override { edited << QFileInfo(path).fileName(); }
};

TEST_P(ServiceReportsTest, AdjustDialogsOpenTheirLayoutsAndScripts)
{
    test::ReportHome home;
    test::MessageScript messages;
    const auto dialogs = adjustDialogs();
    Recorder actions;
    struct Case { const char* dialog; const char* host; const char* layout; };
    for (const Case& c : {Case{"scr_psbonusi", "psbonusi", "rpsbonusi.vnr"}, {"scr_ptotsb", "ptotsb", "rptotsb.vnr"},
                          {"scr_pdayexpcop", "pdayexpcop", "rpdayexpcop.vnr"}}) {
        SCOPED_TRACE(c.dialog);
        const reporting::AdjustDef* def = reporting::findAdjustDialog(dialogs, QLatin1String(c.dialog));
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->caption, QStringLiteral("調整處理視窗"));
        reporting::AdjustPanel panel(*home.session, *def, QLatin1String(c.host), actions);
        // One recorder serves the three panels. Without clearing it, the second pass would still
        // hold the first layout and fail the comparison with a list of one.
        actions.designed.clear();
        // Item 1 opens the layout for design, so perform() must lead to exactly one design call
        // with the report's own file.
        panel.setItem(1);
        panel.perform();
        EXPECT_EQ(actions.designed, QStringList{QLatin1String(c.layout)});
        EXPECT_TRUE(panel.exportScriptPath().endsWith(QStringLiteral("scripts/ex_%1.js").arg(QLatin1String(c.host)))) << panel.exportScriptPath().toStdString();
    }
}

TEST_P(ServiceReportsTest, EachLayoutRendersItsRunToPdf)
{
    test::ReportHome home;
    // The runs below take home.g and not the fixture's m_g, so the word, the amount decimals and
    // the date have to be set again here.
    home.g._xglname = QStringLiteral("課程");
    home.g.setmark("", m252_amountdec, "0");
    home.g._xtoday = kDay;
    add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "客一"}});
    serviceLine("T1", "E1", "C1", "CA01", kDay, "2", "3");
    // The order record is needed for the balance to be listed, and the closed mark of 1 matches
    // the default option. Without either, the run would be empty and the check for rows would stop
    // the test.
    add("oi.cosalc", {{"salcno", "O1"}, {"salesno", "E1"}});
    add("oi.cositem2", {{"salcno", "O1"}, {"cono", "CA01"}, {"ctmno", "C1"}, {"nextdate", kDay}, {"clsmark", 1}});
    Selection s = selection();
    struct Case { const char* kind; const char* text; };
    for (const Case& c : {Case{"psbonusi", "業務獎金明細表"}, {"ptotsb", "業務獎金統計表"}, {"pdayexpcop", "期間預計課程明細報表"}}) {
        SCOPED_TRACE(c.kind);
        const ReportKind& kind = *serviceReportKind(QString::fromLatin1(c.kind));
        // The kind itself says whether it lists lines or totals; the wrong function would not give
        // the rows its layout expects.
        auto run = kind.family == Family::Lines ? linesRun(store(), home.g, kind, s) : totalsRun(store(), home.g, kind, s);
        ASSERT_TRUE(run) << run.message().toStdString();
        ASSERT_FALSE(rowsOf(*run).empty());
        auto layout = reporting::openLayout(*home.session, run->layout);
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        job.stream = run->rows;
        job.variables = run->variables;
        job.nTotpage = 1;
        auto doc = reporting::runLayout(*home.session, job, *layout);
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        ASSERT_GE(doc->pageCount(), 1);
        const QString pdf = home.path(QStringLiteral("%1.pdf").arg(QLatin1String(c.kind)));
        ASSERT_TRUE(reporting::writePdf(*doc, pdf));
        const QString text = test::pdfText(pdf);
        // When no text can be had from the PDF, the case ends here, having checked the rendering
        // and the writing of the file but not the title.
        if (text.isNull())
            continue;
        // The title is brought to NFKC form, in which compatibility variants of a character become
        // one, since text taken from a PDF can carry such variants.
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text).normalized(QString::NormalizationForm_KC))) << text.toStdString();
    }
}

// GoogleTest runs parameterised tests just for suites that are instantiated, and a derived fixture
// is a suite of its own. A new fixture class needs its own line here.
VN_INSTANTIATE_ENGINES(ServiceReportsTest);
VN_INSTANTIATE_ENGINES(BonusTest);
VN_INSTANTIATE_ENGINES(ExpectedTest);

} // namespace
} // namespace vn::courses
