// The course reports on both engines: each report's rows read back through
// its source for tables of selections (whole-code bounds, blank codes,
// dates on the bounds and the empty date, missing headers and customers),
// the balance status and expiry, the content text and the layout switch,
// the bonus slots, the totals, and the window: messages, cancel, the
// temporary folder, its function and hotspot, its rights, each layout
// rendered to PDF.

#include "coursefixture.h"

#include "courses/coursereports.h"
#include "framework/controls.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "shell/menudata.h"
#include "support/reportrows.h"

#include <QLineEdit>

namespace vn::test {
namespace {

using courses::CourseReportRun;
using courses::CourseReportSelection;
using store::Decimal;

// One text a row: the named columns joined by "/".
QStringList texts(const CourseReportRun& run, std::initializer_list<const char*> names)
{
    // Makes rows comparable as plain texts, so an expected report can be written as a list such as
    // "O1/A1/E1" and a failure shows both lists in full.
    QStringList out;
    for (const QVariantList& r : rowsOf(run)) {
        QStringList parts;
        for (const char* n : names) {
            const QVariant v = r[col(run, n)];
            // The type decides the form. Amounts keep four decimals, so 10.005 reads 10.0050 and a
            // rounding would show. An empty date becomes "-", which tells it from a blank code;
            // any other value is trimmed of its padding.
            if (v.metaType() == QMetaType::fromType<Decimal>())
                parts << v.value<Decimal>().toString(4);
            else if (v.metaType() == QMetaType::fromType<QDate>())
                parts << (v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QStringLiteral("-"));
            else
                parts << v.toString().trimmed();
        }
        out << parts.join(u'/');
    }
    return out;
}

// Every selection starts as the window starts: every date up to today, every code.
CourseReportSelection all()
{
    // The begin codes and the begin date are left as the struct sets them, so blank codes and the
    // empty date are within range. "ZZ" sorts after the codes used in these tests. A case then
    // changes only the field it is about.
    CourseReportSelection s;
    s.dateTo = QDate(2026, 12, 26);
    s.customersTo = QStringLiteral("ZZ");
    s.staffTo = QStringLiteral("ZZ");
    s.coursesTo = QStringLiteral("ZZ");
    return s;
}

// Fixture whose helpers write rows straight into the tables, so orders with a missing header or
// customer can be made that the screens would not store in that shape. Reports are run through the
// same lookup by name that the windows use, and then read back with texts().
class CourseReportsTest : public CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Quantities and amounts are set to no decimals, yet the tests expect values such as
        // 33.0050. The rows must carry the exact amounts and leave any rounding to the print.
        g().setmark({}, trade::m250_qtydec, "0");
        g().setmark({}, trade::m252_amountdec, "0");
    }

    CourseReportRun run(const char* report, const CourseReportSelection& s)
    {
        const courses::CourseReportKind* kind = courses::courseReportKind(QString::fromLatin1(report));
        EXPECT_TRUE(kind) << report;
        auto r = courses::courseReportRun(store(), g(), *kind, s);
        EXPECT_TRUE(r) << report << ": " << r.message().toStdString();
        // The failure is recorded above, and the caller goes on with an empty run.
        return r ? *r : CourseReportRun{};
    }

    // The codes are built to catch comparisons by prefix: C1 begins C15, and the course of ten
    // characters begins the one of twelve. Customer C9, used by some orders, is left out here on
    // purpose of those cases.
    void masters()
    {
        add("st.ctm", {{"ctmno", "C1"}, {"ctmname", "王小明"}});
        add("st.ctm", {{"ctmno", "C15"}, {"ctmname", "陳十五"}});
        add("st.ctm", {{"ctmno", "C2"}, {"ctmname", "李二"}});
        add("st.sales", {{"salesno", "E1"}, {"salesname", "甲"}});
        add("st.sales", {{"salesno", "E2"}, {"salesname", "乙"}});
        addCourse("A1", "臉部");
        addCourse("ABCDEFGHIJ", "十碼");
        addCourse("ABCDEFGHIJKL", "長碼");
    }
    // The total is the fixed 100 plus the tax, so O1 with a tax of 5 shows 105.
    void header(const char* salcno, const char* ctm, const char* staff, QDate date, int tax = 0)
    {
        add("oi.cosalc", {{"salcno", salcno}, {"ctmno", ctm}, {"salesno", staff}, {"datadate", date}, {"tax", tax},
                          {"amount", 100}, {"tamount", 100 + tax}});
    }
    void line(const char* salcno, int pkno, const char* cono, const char* ctm, const char* staff, QDate date, QDate expiry,
              const char* qty = "1", const char* price = "10", const char* rem = "")
    {
        add("oi.cositem", {{"salcno", salcno}, {"line_no", pkno % 999}, {"pkno", pkno}, {"cono", cono}, {"ctmno", ctm}, {"salesno", staff},
                           {"datadate", date}, {"shipdate", expiry}, {"tradeqty", Decimal(qty).toDouble()},
                           {"saleprice", Decimal(price).toDouble()}, {"rem", rem}});
    }
    // One row for each course of an order line. Two rows may share salcno and pkno, which is how a
    // package of several courses is written. The salesperson and the expiry are not stored here,
    // so a report has to fetch them from the header and the order line.
    void balance(const char* salcno, int pkno, const char* cono, const char* ctm, QDate date, int bought, int used, int closed)
    {
        add("oi.cositem2", {{"salcno", salcno}, {"pkno", pkno}, {"cono", cono}, {"ctmno", ctm}, {"datadate", date},
                            {"tradeqty", bought}, {"shipqty", used}, {"clsmark", closed}});
    }
    struct Slot { const char* staff; const char* bonus; };
    // Writes one service with its bonus slots side by side in a single row.
    void service(const char* tradeno, QDate date, const char* ctm, const char* cono, const char* qty, std::initializer_list<Slot> slots,
                 const char* salcno = "O1")
    {
        QVariantMap v{{"tradeno", tradeno}, {"datadate", date}, {"ctmno", ctm}, {"cono", cono}, {"salcno", salcno},
                      {"tradeqty", Decimal(qty).toDouble()}};
        int n = 0;
        for (const Slot& s : slots) {
            ++n;
            // The first slot's columns carry no number, the later ones do: ssalesno and aprice,
            // then ssalesno2 and aprice2. Slots not given are left out of the insert.
            const QString suffix = n == 1 ? QString() : QString::number(n);
            v.insert("ssalesno" + suffix, s.staff);
            v.insert("aprice" + suffix, Decimal(s.bonus).toDouble());
        }
        add("oi.coopitem", v);
    }

    // Orders of three customers over a year's turn, with long course codes,
    // a blank customer and staff, a customer not on file and lines whose
    // order header is missing.
    void orders()
    {
        masters();
        header("O1", "C1", "E1", QDate(2026, 1, 5), 5);
        header("O2", "C15", "E2", QDate(2026, 12, 26));
        header("O3", "", "", QDate(2025, 12, 31));
        header("O4", "C9", "E1", QDate(2026, 3, 1));
        // The content text has blanks at both ends and a second word after a blank, so a search
        // for the second word must look inside the text and not only at its start.
        line("O1", 1, "A1", "C1", "E1", QDate(2026, 1, 5), QDate(2026, 6, 30), "1", "10.005", "  臉部 保養 ");
        line("O1", 2, "ABCDEFGHIJKL", "C1", "E1", QDate(2026, 1, 5), QDate(), "1", "10.005");
        // Dated and expiring on the day that ends the selection, so it is lost if that bound is
        // not inclusive.
        line("O2", 1, "ABCDEFGHIJ", "C15", "E2", QDate(2026, 12, 26), QDate(2026, 12, 26), "2", "50", "身體");
        // Blank customer and staff, dated in the year before, and expiring after the selection's
        // last day: the order report lists it, the expiry report does not.
        line("O3", 1, "A1", "", "", QDate(2025, 12, 31), QDate(2027, 1, 1), "3", "7");
        line("O4", 1, "A1", "C9", "E1", QDate(2026, 3, 1), QDate(2026, 3, 1), "1", "1");
        line("O9", 1, "A1", "C1", "E1", QDate(2026, 2, 1), QDate(2026, 2, 1), "1", "1");   // no header
    }
};

// Each case changes one or two fields of the full selection and names the rows that must remain.
// It covers two reports, which read the same lines but apply the date range to different dates,
// the order date and the expiry.
TEST_P(CourseReportsTest, OrderLinesByRangesWithWholeCodesAndDates)
{
    orders();
    struct Case {
        const char* name;
        const char* report;
        std::function<void(CourseReportSelection&)> set;
        QStringList expected;
    };
    // Codes are compared whole. An end of C1 keeps C1 and drops C15, although C15 starts with it,
    // and a begin of "C" drops O3, whose blank customer sorts before it. By expiry, a blank begin
    // date lets O1's second line through, which has no expiry; any begin date leaves it out.
    const QList<Case> cases{
        {"every line with a header, blank codes and the empty date included", "pcosalci", [](CourseReportSelection&) {},
         {"O1/A1/E1", "O1/ABCDEFGHIJKL/E1", "O2/ABCDEFGHIJ/E2", "O3/A1/", "O4/A1/E1"}},
        {"dates on both bounds", "pcosalci", [](CourseReportSelection& s) { s.dateFrom = QDate(2026, 1, 5); s.dateTo = QDate(2026, 3, 1); },
         {"O1/A1/E1", "O1/ABCDEFGHIJKL/E1", "O4/A1/E1"}},
        {"a blank begin admits the blank customer; a non-blank one does not", "pcosalci", [](CourseReportSelection& s) { s.customersFrom = "C"; },
         {"O1/A1/E1", "O1/ABCDEFGHIJKL/E1", "O2/ABCDEFGHIJ/E2", "O4/A1/E1"}},
        {"an end customer code C1 does not admit C15", "pcosalci", [](CourseReportSelection& s) { s.customersFrom = "C1"; s.customersTo = "C1"; },
         {"O1/A1/E1", "O1/ABCDEFGHIJKL/E1"}},
        {"the staff range on the order header", "pcosalci", [](CourseReportSelection& s) { s.staffFrom = "E2"; s.staffTo = "E2"; },
         {"O2/ABCDEFGHIJ/E2"}},
        {"one course: a long code is not its first ten characters", "pcosalci", [](CourseReportSelection& s) { s.course = "ABCDEFGHIJ"; },
         {"O2/ABCDEFGHIJ/E2"}},
        {"one long course", "pcosalci", [](CourseReportSelection& s) { s.course = "ABCDEFGHIJKL"; }, {"O1/ABCDEFGHIJKL/E1"}},
        {"the content text with blanks around it", "pcosalci", [](CourseReportSelection& s) { s.content = "  保養  "; }, {"O1/A1/E1"}},
        {"a course range ending at ten characters leaves the longer code out", "pcosalcdue",
         [](CourseReportSelection& s) { s.coursesFrom = "ABCDEFGHIJ"; s.coursesTo = "ABCDEFGHIJ"; }, {"O2/ABCDEFGHIJ/E2"}},
        {"a course range beginning at the long code", "pcosalcdue", [](CourseReportSelection& s) { s.coursesFrom = "ABCDEFGHIJK"; },
         {"O1/ABCDEFGHIJKL/E1"}},
        {"by expiry: up to today and lines without one", "pcosalcdue", [](CourseReportSelection&) {},
         {"O1/A1/E1", "O1/ABCDEFGHIJKL/E1", "O2/ABCDEFGHIJ/E2", "O4/A1/E1"}},
        {"by expiry from a date: no empty date", "pcosalcdue", [](CourseReportSelection& s) { s.dateFrom = QDate(2026, 3, 1); },
         {"O1/A1/E1", "O2/ABCDEFGHIJ/E2", "O4/A1/E1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew in each turn, so a case does not inherit the fields set by the one before.
        CourseReportSelection s = all();
        c.set(s);
        EXPECT_EQ(texts(run(c.report, s), {"salcno", "cono", "hsalesno"}), c.expected);
    }
    // The joined columns: the header's amounts on every line, an empty name for a customer not on file.
    EXPECT_EQ(texts(run("pcosalci", all()), {"salcno", "ctmname", "coname", "unit", "tax", "tamount"}),
              (QStringList{"O1/王小明/臉部/次/5.0000/105.0000", "O1/王小明/長碼/次/5.0000/105.0000", "O2/陳十五/十碼/次/0.0000/100.0000",
                           "O3//臉部/次/0.0000/100.0000", "O4//臉部/次/0.0000/100.0000"}));
    // The layout follows the course field.
    EXPECT_EQ(run("pcosalci", all()).layout, "rpcosalci1");
    // Naming a single course switches to the second layout, even where the rows would fit the
    // first.
    CourseReportSelection one = all();
    one.course = "A1";
    EXPECT_EQ(run("pcosalci", one).layout, "rpcosalci2");
}

// Sums quantity and amount for each course, and shows the order and name from the first line
// found. Unlike the order report this one asks for no header: the line's own salesperson is
// tested.
TEST_P(CourseReportsTest, OrderTotalsPerCourseAreUnroundedWithTheFirstLinesValues)
{
    orders();
    struct Case {
        const char* name;
        std::function<void(CourseReportSelection&)> set;
        QStringList expected;
    };
    // For A1 the sum is 10.005 + 3 × 7 + 1 + 1 = 33.005 with a quantity of 6. Limited to E1, the
    // line of O3 with its blank staff falls out, which leaves 12.005 and a quantity of 3.
    const QList<Case> cases{
        // A1: O1 (1 × 10.005), O3 (3 × 7), O4 (1), O9 (1: the line's own salesperson, no header needed).
        {"every line by its own salesperson", [](CourseReportSelection&) {},
         {"A1/6.0000/33.0050/O1/臉部", "ABCDEFGHIJ/2.0000/100.0000/O2/十碼", "ABCDEFGHIJKL/1.0000/10.0050/O1/長碼"}},
        {"the staff range on the line", [](CourseReportSelection& s) { s.staffFrom = "E1"; s.staffTo = "E1"; },
         {"A1/3.0000/12.0050/O1/臉部", "ABCDEFGHIJKL/1.0000/10.0050/O1/長碼"}},
        {"a course range of ten characters", [](CourseReportSelection& s) { s.coursesFrom = "ABCDEFGHIJ"; s.coursesTo = "ABCDEFGHIJ"; },
         {"ABCDEFGHIJ/2.0000/100.0000/O2/十碼"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseReportSelection s = all();
        c.set(s);
        const CourseReportRun r = run("pdaycosi", s);
        EXPECT_FALSE(r.empty);
        EXPECT_EQ(texts(r, {"cono", "tradeqty", "totaprice", "salcno", "coname"}), c.expected);
    }
    // Two lines of 1 at 10.005: 20.0100, not two rounded amounts.
    line("O2", 2, "ABCDEFGHIJKL", "C15", "E2", QDate(2026, 12, 26), QDate(), "1", "10.005");
    CourseReportSelection s = all();
    s.course = QString();
    s.coursesFrom = s.coursesTo = "ABCDEFGHIJKL";
    // Amounts rounded to cents before adding would give 10.01 twice, 20.02.
    EXPECT_EQ(texts(run("pdaycosi", s), {"cono", "totaprice"}), QStringList{"ABCDEFGHIJKL/20.0100"});
    // The courses here begin with A, so nothing lies at B. The run then says so through its flag
    // and also has no rows.
    s.coursesFrom = s.coursesTo = "B";
    const CourseReportRun none = run("pdaycosi", s);
    EXPECT_TRUE(none.empty);
    EXPECT_TRUE(rowsOf(none).empty());
}

// The expiry comes from the order line with the same order and pkno, whatever the course. O2's row
// for A1 has no order line of that course and still shows 2026-12-26.
TEST_P(CourseReportsTest, BalanceRowsByStatusWithTheirLinesExpiry)
{
    orders();
    // O2's line 1 is a package of two courses: both rows show its expiry.
    balance("O2", 1, "ABCDEFGHIJ", "C15", QDate(2026, 12, 26), 2, 0, 0);
    // The package's second course is used up and closed while its first is open, so the two rows
    // of one line fall under different statuses.
    balance("O2", 1, "A1", "C15", QDate(2026, 12, 26), 4, 4, 1);
    balance("O1", 1, "A1", "C1", QDate(2026, 1, 5), 5, 5, 1);
    balance("O1", 2, "ABCDEFGHIJKL", "C1", QDate(2026, 1, 5), 3, 1, 0);
    balance("O9", 1, "A1", "C1", QDate(2026, 2, 1), 1, 0, 1);   // no header: not selected
    balance("O4", 1, "A1", "C9", QDate(2026, 3, 1), 1, 1, 1);   // a customer not on file
    struct Case {
        const char* name;
        std::function<void(CourseReportSelection&)> set;
        QStringList expected;
    };
    // Status 1 takes closed rows, 2 the open ones and 3 both; the first case sets none and gets
    // the closed rows. An order line without an expiry shows "-", and C9, not on file, an empty
    // name. The last case filters by the header's salesperson.
    const QList<Case> cases{
        {"closed, as the window starts", [](CourseReportSelection&) {},
         {"O1/A1/2026-06-30/王小明/1", "O2/A1/2026-12-26/陳十五/1", "O4/A1/2026-03-01//1"}},
        {"open", [](CourseReportSelection& s) { s.status = 2; }, {"O1/ABCDEFGHIJKL/-/王小明/0", "O2/ABCDEFGHIJ/2026-12-26/陳十五/0"}},
        {"all", [](CourseReportSelection& s) { s.status = 3; },
         {"O1/A1/2026-06-30/王小明/1", "O1/ABCDEFGHIJKL/-/王小明/0", "O2/A1/2026-12-26/陳十五/1", "O2/ABCDEFGHIJ/2026-12-26/陳十五/0",
          "O4/A1/2026-03-01//1"}},
        {"all of one long course", [](CourseReportSelection& s) { s.status = 3; s.coursesFrom = s.coursesTo = "ABCDEFGHIJKL"; },
         {"O1/ABCDEFGHIJKL/-/王小明/0"}},
        {"the header's salesperson", [](CourseReportSelection& s) { s.status = 3; s.staffFrom = s.staffTo = "E2"; },
         {"O2/A1/2026-12-26/陳十五/1", "O2/ABCDEFGHIJ/2026-12-26/陳十五/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseReportSelection s = all();
        c.set(s);
        EXPECT_EQ(texts(run("pcosalcctm", s), {"salcno", "cono", "shipdate", "ctmname", "clsmark"}), c.expected);
    }
}

// The five reports read the same services but differ in the slots they look at. The detail and the
// two totals know slot 1 only, while the bonus detail turns the slots of one service into separate
// rows.
TEST_P(CourseReportsTest, ServiceReportsCountTheSlotsAsEachReportSays)
{
    masters();
    const QDate d1(2025, 12, 31), d2(2026, 1, 2), d3(2026, 11, 30);
    // Quantity 2: A 100 in slot 1, B 50 in slot 2, E2 named in slot 3 with no bonus, no one in slot 4 with 7.
    service("S1", d2, "C1", "A1", "2", {{"E1", "100"}, {"E2", "50"}, {"E1", "0"}, {"", "7"}});
    // This service has no staff and a zero bonus, and must still be listed. It lies before the
    // turn of the year, so it also comes first in date order.
    service("S2", d1, "C15", "ABCDEFGHIJKL", "1", {{"", "0"}}, "O2");     // a zero slot-1 bonus, no slot-1 staff
    service("S3", d2, "C2", "ABCDEFGHIJ", "3", {{"E2", "1.5"}}, "O2");
    service("S4", d3, "C9", "A1", "1", {{"E2", "10.005"}});
    struct Case {
        const char* name;
        const char* report;
        std::function<void(CourseReportSelection&)> set;
        QStringList expected;
    };
    // The staff range is tested on slot 1. S1 names E2 in its second slot, yet it is missing from
    // the list that starts at E2.
    const QList<Case> cases{
        {"detail in date order", "pdaycop", [](CourseReportSelection&) {},
         {"S2/2025-12-31/陳十五/長碼/", "S1/2026-01-02/王小明/臉部/甲", "S3/2026-01-02/李二/十碼/乙", "S4/2026-11-30//臉部/乙"}},
        {"detail of one order", "pdaycop", [](CourseReportSelection& s) { s.salcno = "O2"; }, {"S2/2025-12-31/陳十五/長碼/", "S3/2026-01-02/李二/十碼/乙"}},
        {"detail: an end customer C1 leaves C15 out", "pdaycop", [](CourseReportSelection& s) { s.customersTo = "C1"; }, {"S1/2026-01-02/王小明/臉部/甲"}},
        {"detail: the slot-1 staff", "pdaycop", [](CourseReportSelection& s) { s.staffFrom = "E2"; }, {"S3/2026-01-02/李二/十碼/乙", "S4/2026-11-30//臉部/乙"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CourseReportSelection s = all();
        c.set(s);
        EXPECT_EQ(texts(run(c.report, s), {"tradeno", "datadate", "ctmname", "coname", "ssalesname"}), c.expected);
    }
    struct Bonus {
        const char* name;
        std::function<void(CourseReportSelection&)> set;
        QStringList expected;
    };
    // The last column is bonus times quantity: S1 with a quantity of 2 gives 200 for slot 1, 100
    // for slot 2 and 14 for slot 4, which has no staff. Its slot 3 names E1 with no bonus and
    // gives no row, whereas S2's slot 1 is kept with 0. The staff range is applied to each slot
    // row.
    const QList<Bonus> bonuses{
        // Across the year's turn, by course within a date; slot 1 always, slots 2–10 with a bonus.
        {"every slot row", [](CourseReportSelection&) {},
         {"S2//0.0000/0.0000", "S1/E1/100.0000/200.0000", "S1/E2/50.0000/100.0000", "S1//7.0000/14.0000", "S3/E2/1.5000/4.5000",
          "S4/E2/10.0050/10.0050"}},
        {"only B", [](CourseReportSelection& s) { s.staffFrom = s.staffTo = "E2"; }, {"S1/E2/50.0000/100.0000", "S3/E2/1.5000/4.5000", "S4/E2/10.0050/10.0050"}},
        {"a blank-only staff range", [](CourseReportSelection& s) { s.staffTo = ""; }, {"S2//0.0000/0.0000", "S1//7.0000/14.0000"}},
    };
    for (const Bonus& c : bonuses) {
        SCOPED_TRACE(c.name);
        CourseReportSelection s = all();
        c.set(s);
        const CourseReportRun r = run("pbonusi", s);
        EXPECT_FALSE(r.empty);
        EXPECT_EQ(texts(r, {"tradeno", "ssalesno", "aprice", "totaprice"}), c.expected);
    }
    CourseReportSelection onlyB = all();
    onlyB.staffFrom = onlyB.staffTo = "E2";
    // A range that names one staff member also hands his name to the print. For E9 below, who is
    // not on file, the variable is empty.
    EXPECT_EQ(run("pbonusi", onlyB).variables.value("salesname").toString(), "乙");
    // The staff range dropping every row of a selection: printed empty, no message.
    CourseReportSelection nobody = all();
    nobody.staffFrom = nobody.staffTo = "E9";
    // Services exist in these dates and only the staff range drops them, so the run is not marked
    // empty. No service lies on or after 1 December, so the run after it is.
    const CourseReportRun dropped = run("pbonusi", nobody);
    EXPECT_FALSE(dropped.empty);
    EXPECT_TRUE(rowsOf(dropped).empty());
    EXPECT_EQ(dropped.variables.value("salesname").toString(), "");
    CourseReportSelection later = all();
    later.dateFrom = QDate(2026, 12, 1);
    EXPECT_TRUE(run("pbonusi", later).empty);

    // Totals read slot 1 only: per course, and per staff member with the blank one first.
    EXPECT_EQ(texts(run("pdaycoopi", all()), {"cono", "tradeqty", "totaprice", "tradeno", "salesname"}),
              (QStringList{"A1/3.0000/210.0050/S1/甲", "ABCDEFGHIJ/3.0000/4.5000/S3/乙", "ABCDEFGHIJKL/1.0000/0.0000/S2/"}));
    // E2 has 3 × 1.5 from S3 and 10.005 from S4, together 14.505 with a quantity of 4. The 50 he
    // has in slot 2 of S1 is not part of it, although the bonus detail does list it.
    EXPECT_EQ(texts(run("pdaybonus", all()), {"ssalesno", "tradeqty", "totaprice", "tradeno", "salesname"}),
              (QStringList{"/1.0000/0.0000/S2/", "E1/2.0000/200.0000/S1/甲", "E2/4.0000/14.5050/S3/乙"}));
    CourseReportSelection e2 = all();
    e2.staffFrom = "E2";
    EXPECT_EQ(texts(run("pdaybonus", e2), {"ssalesno", "totaprice"}), QStringList{"E2/14.5050"});
    EXPECT_TRUE(run("pdaycoopi", later).empty);
    EXPECT_TRUE(run("pdaybonus", later).empty);
}

// ---- the window ---------------------------------------------------------------------

TEST_P(CourseReportsTest, EveryWindowOpensFromItsFunctionAndHotspotAndIsDeniedWithoutRights)
{
    orders();
    // A QMap keeps its keys sorted, so the names can be compared with a list in alphabetical order
    // whatever the order of the menu's hotspots.
    QMap<QString, QPair<int, int>> hotspots;
    for (const shell::Hotspot& h : shell::menuData().hotspots)
        if (courses::courseReportKind(h.opens))
            hotspots.insert(h.opens, {h.pad, h.bar});
    // Only these four are reached from a hotspot. The other reports are checked below by their
    // function alone.
    EXPECT_EQ(hotspots.keys(), (QStringList{"pbonusi", "pcosalcctm", "pcosalci", "pdaycop"}));
    for (const courses::CourseReportKind& k : courses::courseReportKinds()) {
        SCOPED_TRACE(k.name);
        const QString name = QString::fromLatin1(k.name);
        if (hotspots.contains(name))
            EXPECT_EQ(hotspots.value(name), qMakePair(k.function.pad, k.function.bar));
        auto made = registry.make(*env, name);
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->start({k.function.pad, k.function.bar}));
        auto* w = dynamic_cast<courses::CourseReportWindow*>(made.get());
        ASSERT_TRUE(w);
        // The ranges as the window starts: empty begin, today, the largest codes.
        EXPECT_EQ(w->dates->xendno()->text(), g().dateText(QDate(2026, 12, 26)));
        EXPECT_EQ(w->customers->xbeginno()->text().trimmed(), "");
        // The end fields start at the largest code on file. C2 sorts after C15, as the codes
        // compare as text, and C9 does not count because it appears only in orders.
        EXPECT_EQ(w->customers->xendno()->text().trimmed(), "C2");
        EXPECT_EQ(w->staff->xendno()->text().trimmed(), "E2");
        // Null in windows that have no course range.
        if (w->courses)
            EXPECT_EQ(w->courses->xendno()->text().trimmed(), "ABCDEFGHIJKL");
        made->release();
    }
    rights({});
    for (const courses::CourseReportKind& k : courses::courseReportKinds()) {
        SCOPED_TRACE(k.name);
        // Cleared in each turn so the first message shown belongs to this window. value(0) gives
        // an empty text when there is none, so the comparison fails without going out of bounds.
        messages.clear();
        auto made = registry.make(*env, QString::fromLatin1(k.name));
        EXPECT_FALSE(made->start({k.function.pad, k.function.bar}));
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W您沒有使用本功能的權限"));
    }
}

// A caption is put together from the word for the service and the industry setting. For pdaycop
// the industry "2" changes the wording as a whole, not just the word in it.
TEST_P(CourseReportsTest, CaptionsFollowTheIndustryWordAndTheServiceWording)
{
    struct Case { const char* report; const char* word; const char* industry; const char* caption; };
    for (const Case& c : {Case{"pcosalci", "課程", "1", "期間課程訂購明細表"}, Case{"pcosalcctm", "課程", "1", "客戶課程餘額明細報表"},
                          Case{"pdaycosi", "療程", "0", "療程訂購總計報表"}, Case{"pdaycop", "課程", "1", "期間課程服務明細表"},
                          Case{"pdaycop", "服務", "2", "期間服務消費明細表"}, Case{"pdaycoopi", "服務", "2", "服務消費總計報表"},
                          Case{"pbonusi", "課程", "1", "服務獎金明細表"}}) {
        SCOPED_TRACE(std::string(c.report) + " " + c.industry);
        // The word and the industry are set before the window is made, since the title is read
        // right after its start. The same word also leads the label of the course range, where
        // there is one.
        g()._xglname = QString::fromUtf8(c.word);
        g().setmark({}, core::m339_industry, c.industry);
        auto made = registry.make(*env, QString::fromLatin1(c.report));
        ASSERT_TRUE(made->start({}));
        EXPECT_EQ(made->windowTitle(), QString::fromUtf8(c.caption));
        auto* w = dynamic_cast<courses::CourseReportWindow*>(made.get());
        if (w->courses)
            EXPECT_EQ(w->courses->slabel1()->text(), QString::fromUtf8(c.word) + QStringLiteral("代號 從"));
        made->release();
    }
}

// Each report runs first over dates without data and then over every date, to the three outputs.
// The result is 1 when something was put out and 0 when not, be it for lack of data or after a
// cancel.
TEST_P(CourseReportsTest, RunsTellTheirMessagesCancelAndLeaveNothingInTheTemporaryFolder)
{
    orders();
    service("S1", QDate(2026, 1, 2), "C1", "A1", "2", {{"E1", "100"}});
    // `told` marks the reports that say there is no data and stop. The others go on to print a
    // report without rows.
    struct Case { const char* report; bool told; };
    for (const Case& c : {Case{"pcosalci", false}, Case{"pcosalcdue", false}, Case{"pcosalcctm", false}, Case{"pdaycosi", true},
                          Case{"pdaycop", false}, Case{"pdaycoopi", true}, Case{"pbonusi", true}, Case{"pdaybonus", true}}) {
        SCOPED_TRACE(c.report);
        auto made = registry.make(*env, QString::fromLatin1(c.report));
        ASSERT_TRUE(made->start({}));
        auto* w = dynamic_cast<courses::CourseReportWindow*>(made.get());
        // Nothing in range: the totals and the bonus detail say so, the others print without rows.
        w->dates->xbeginno()->setText(g().dateText(QDate(2030, 1, 1)));
        w->dates->xendno()->setText(g().dateText(QDate(2030, 1, 2)));
        messages.clear();
        home.devices->previews.clear();
        home.devices->enginePreviews = 0;
        // The first argument picks the output: 2 counts as an engine preview, 1 adds to the
        // printed jobs and 3 opens the preview window.
        auto done = w->run(2, 0, 0, {});
        ASSERT_TRUE(done) << done.message().toStdString();
        EXPECT_EQ(*done, c.told ? 0 : 1);
        EXPECT_EQ(messages.shown().contains(QString::fromUtf8("S 查無資料")), c.told);
        EXPECT_EQ(home.devices->enginePreviews, c.told ? 0 : 1);
        EXPECT_TRUE(home.tempFiles().isEmpty()) << home.tempFiles().join(u' ').toStdString();
        // Every date: printed, to the printer and to the preview window.
        w->dates->xbeginno()->setText(g().dateText(QDate()));
        w->dates->xendno()->setText(g().dateText(QDate(2026, 12, 26)));
        // Taken before the run, because jobs from earlier turns of the loop are still in the list.
        const int printed = int(home.devices->printed.size());
        EXPECT_EQ(*w->run(1, 0, 0, {}), 1);
        EXPECT_EQ(int(home.devices->printed.size()), printed + 1);
        EXPECT_EQ(*w->run(3, 0, 0, {}), 1);
        // No single course was typed, so the report's first layout is the one expected.
        EXPECT_EQ(home.devices->previews.value(home.devices->previews.size() - 1), QString::fromLatin1(courses::courseReportKind(QString::fromLatin1(c.report))->layouts.front()));
        EXPECT_GT(home.devices->totalPagesSeen.back(), 0);
        EXPECT_TRUE(home.tempFiles().isEmpty());
        made->release();
    }
    // A cancel during the page count prints nothing and leaves nothing behind.
    for (int i = 0; i < 1200; ++i)
        line("O1", 10 + i, "A1", "C1", "E1", QDate(2026, 1, 5), QDate());
    // The 1200 lines added above make the report long enough to fill several pages, so there is
    // time for the cancel to be asked for more than once.
    auto made = registry.make(*env, QStringLiteral("pcosalci"));
    ASSERT_TRUE(made->start({}));
    auto* w = dynamic_cast<courses::CourseReportWindow*>(made.get());
    int asked = 0;
    // Says no the first time and yes from the second on, so the run has already begun when it is
    // stopped.
    w->cancelled = [&] { return ++asked >= 2; };
    const int printed = int(home.devices->printed.size());
    auto done = w->run(1, 0, 0, {});
    ASSERT_TRUE(done);
    EXPECT_EQ(*done, 0);
    EXPECT_GE(asked, 2);
    EXPECT_EQ(int(home.devices->printed.size()), printed);
    EXPECT_TRUE(home.tempFiles().isEmpty());
    // With the cancel removed the same window must print normally, which shows that nothing of the
    // stopped run stays in it.
    w->cancelled = {};
    EXPECT_EQ(*w->run(1, 0, 0, {}), 1);
    EXPECT_EQ(int(home.devices->printed.size()), printed + 1);
    EXPECT_GT(home.devices->printed.back().pages, 1);
    made->release();
}

// Goes from what is typed in the window to the rows handed on for printing, without printing them.
TEST_P(CourseReportsTest, TheWindowsFieldsMakeTheSelection)
{
    orders();
    auto made = registry.make(*env, QStringLiteral("pcosalci"));
    ASSERT_TRUE(made->start({}));
    auto* w = dynamic_cast<courses::CourseReportWindow*>(made.get());
    // This report has one course field and a content text; the windows with a course range or a
    // status leave these two out or add their own, so the pointers are tested before use.
    ASSERT_TRUE(w->course && w->content && !w->courses && !w->status);
    w->course->text1()->setText(QStringLiteral("A1"));
    w->content->setText(QStringLiteral(" 保養 "));
    w->customers->xbeginno()->setText(QStringLiteral("C1"));
    w->customers->xendno()->setText(QStringLiteral("C1"));
    CourseReportRun handed;
    // Takes the place of the real output and keeps a copy of the run. Its ok status makes the
    // window report 1, as for a finished print.
    w->output = [&](CourseReportRun& r, int, int, int, const QString&) {
        handed = r;
        return store::Status::ok();
    };
    EXPECT_EQ(*w->run(2, 0, 0, {}), 1);
    EXPECT_EQ(handed.layout, "rpcosalci2");
    EXPECT_EQ(texts(handed, {"salcno", "cono"}), QStringList{"O1/A1"});
    // Emptying the fields must bring back both lines of C1 and the first layout, so nothing of the
    // earlier selection is kept between runs. The line of O9 is also C1's but has no header.
    w->course->text1()->setText(QString());
    w->content->setText(QString());
    EXPECT_EQ(*w->run(2, 0, 0, {}), 1);
    EXPECT_EQ(handed.layout, "rpcosalci1");
    EXPECT_EQ(texts(handed, {"salcno", "cono"}), (QStringList{"O1/A1", "O1/ABCDEFGHIJKL"}));
    made->release();

    made = registry.make(*env, QStringLiteral("pcosalcctm"));
    ASSERT_TRUE(made->start({}));
    // The pointer has to be taken again, as the assignment above destroyed the earlier window.
    w = dynamic_cast<courses::CourseReportWindow*>(made.get());
    ASSERT_TRUE(w->status);
    EXPECT_EQ(w->status->value(), 1);
    // The option group starts at 1, the closed rows, and the selection made from the window
    // carries the same number.
    EXPECT_EQ(w->selection().status, 1);
    made->release();
}

TEST_P(CourseReportsTest, EveryLayoutRendersToPdf)
{
    orders();
    // The orders alone give no rows to the balance and the service reports, so one balance and one
    // service are added.
    balance("O1", 1, "A1", "C1", QDate(2026, 1, 5), 5, 5, 1);
    service("S1", QDate(2026, 1, 2), "C1", "A1", "2", {{"E1", "100"}, {"E2", "50"}});
    struct Case { const char* report; const char* layout; bool course; };
    // pcosalci stands here twice because its layout depends on the course field; the flag in the
    // last column sets it.
    for (const Case& c : {Case{"pcosalci", "rpcosalci1", false}, Case{"pcosalci", "rpcosalci2", true}, Case{"pcosalcdue", "rpcosalcdue", false},
                          Case{"pcosalcctm", "rpcosalcctm", false}, Case{"pdaycosi", "rpdaycosi", false}, Case{"pdaycop", "rpdaycop", false},
                          Case{"pdaycoopi", "rpdaycoopi", false}, Case{"pbonusi", "rpbonusi", false}, Case{"pdaybonus", "rpdaybonus", false}}) {
        SCOPED_TRACE(c.layout);
        CourseReportSelection s = all();
        if (c.course)
            s.course = "A1";
        CourseReportRun r = run(c.report, s);
        EXPECT_EQ(r.layout, QString::fromLatin1(c.layout));
        // The table takes its columns from the run and then the typed rows one by one, so the
        // layout meets the same field types as in a real print.
        reporting::ReportTable table(r.rows->fields());
        for (const QVariantList& row : rowsOf(r))
            table.appendTypedRow(row);
        // Must stay ahead of the move below, after which the table's content belongs to the print.
        EXPECT_GT(table.rowCount(), 0);
        courses::CoursePrint print;
        print.rows = std::move(table);
        print.variables = r.variables;
        expectOnePagePdf(c.layout, print);
    }
}

VN_INSTANTIATE_ENGINES(CourseReportsTest);

} // namespace
} // namespace vn::test
