// The counter's list and its in-place model, the patient panel, time slots
// and the registration form's lists, and the month grid.
#include "clinicfixture.h"

#include "clinic/cliniccounter.h"
#include "clinic/monthgrid.h"
#include "clinic/patientpanel.h"
#include "clinic/timeslots.h"
#include "support/recordingdesktop.h"
#include "support/messages.h"
#include "store/cursor.h"
#include "framework/formenv.h"
#include "framework/cmdmenu2.h"
#include "clinic/rgtimeform.h"
#include "core/changelog.h"


using namespace vn;
using clinic::CounterFilter;
using clinic::CounterRow;
using clinic::Registration;
using clinic::RegistrationBook;

namespace {

class CounterTest : public test::ClinicTest {
protected:
    // Reduces a counter reading to its registration numbers in the order read, so one comparison
    // checks both which rows were selected and how they are sorted. A failed reading is recorded
    // and gives an empty list.
    QStringList numbers(const CounterFilter& f)
    {
        auto rows = clinic::readCounter(store(), f, g._xtoday);
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        if (rows)
            for (const CounterRow& r : *rows)
                out.append(r.tradeno);
        return out;
    }
    // registration() leaves the number unset and save() writes it into r, so the returned value is
    // the number the book gave out. The seen mark is set before saving, since the stored row is
    // what the filter reads.
    QString save(const QString& ctmno, const QDate& d, const QString& doctor, int trmark = 0)
    {
        RegistrationBook book(store(), g);
        Registration r = registration(ctmno, d, doctor);
        r.trmark = trmark;
        EXPECT_TRUE(book.save(r, true));
        return r.tradeno;
    }
};

TEST_P(CounterTest, FiltersByDateDoctorAndSeenMark)
{
    addDoctor("D1", "王");
    addDoctor("D12", "李");
    addDoctor("E1", "陳");
    addPatient("P1", "林小明", "2000-03-01", 1);
    const QDate today = g._xtoday, other(2026, 3, 3);
    // Two registrations stay unseen today, c is seen today and d lies on the next day. P2 is never
    // put on file, which the blank name further down depends on.
    const QString a = save("P1", today, "D1"), b = save("P2", today, "D12"), c = save("P1", today, "E1", 1), d = save("P1", other, "D1");
    struct Case { QDate date; const char* doctor; bool seen; QStringList want; };
    // An invalid date lifts the date condition, so D1 without a date reaches d on 3 March as well.
    // The seen flag adds seen rows to the unseen ones and does not select the seen ones alone:
    // today gives a, b without it and a, b, c with it.
    for (const Case& k : std::initializer_list<Case>{{today, "", false, {a, b}},
                                                     {today, "", true, {a, b, c}},
                                                     {today, "D1", false, {a, b}},   // a shorter code selects those beginning with it
                                                     {today, "D12", false, {b}},
                                                     {QDate(), "D1", false, {a, b, d}},
                                                     {QDate(), "", true, {a, b, c, d}},
                                                     {QDate(2027, 1, 1), "", true, {}}})
        EXPECT_EQ(numbers({k.date, k.doctor, k.seen}), k.want) << k.doctor;

    auto rows = clinic::readCounter(store(), {today, "D1", false}, g._xtoday);
    ASSERT_TRUE(rows);
    const CounterRow& first = rows->at(0);
    EXPECT_EQ(first.ctmname, "林小明");
    // Born 2000-03-01 and read on 2026-03-02, one day past the birthday: 2026 - 2000 = 26. A
    // working date two days earlier would still give 25.
    EXPECT_EQ(first.age, 26);
    EXPECT_EQ(first.csex, "男");
    EXPECT_EQ(first.ctrmark, "未看診");
    EXPECT_EQ(first.srno, "1");
    EXPECT_EQ(rows->at(1).ctmname, "");   // a patient not on file
    EXPECT_EQ(rows->at(1).age, 0);
}

TEST_P(CounterTest, RegistrationStatusShowsFirstVisitBeforeReport)
{
    RegistrationBook book(store(), g);
    Registration both = registration("P1", g._xtoday), report = registration("P2", g._xtoday);
    // Both marks on one registration: the status has room for one text, and the first visit wins.
    // The second registration carries the report mark alone, to show that its text does appear
    // when nothing outranks it.
    both.firstmk = both.rptmk = 1;
    report.rptmk = 1;
    ASSERT_TRUE(book.save(both, true));
    ASSERT_TRUE(book.save(report, true));
    auto rows = clinic::readCounter(store(), {g._xtoday, {}, false}, g._xtoday);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->at(0).regstatus, "初診");
    EXPECT_EQ(rows->at(1).regstatus, "看報告");
}

VN_INSTANTIATE_ENGINES(CounterTest);

// Builds a row whose id and number agree, so row(2, "b") is R2. The tick is left at its default,
// which lets the model test tell a kept tick from one that was passed in.
CounterRow row(qint64 id, const char* name)
{
    CounterRow r;
    r.rowid = id;
    r.tradeno = QStringLiteral("R%1").arg(id);
    r.ctmname = name;
    return r;
}

// The model is fed whole readings and has to turn each into row changes matched by registration.
// The grid's current row and the ticks hang on that matching; replacing the contents wholesale
// would lose both.
TEST(CounterModel, KeepsRowsAndTicksAcrossReadings)
{
    clinic::CounterModel m;
    m.update({row(1, "a"), row(2, "b"), row(4, "d")});
    QStringList ticks;
    int resets = 0;
    QObject::connect(&m, &clinic::CounterModel::ticked, [&](const CounterRow& r) { ticks.append(r.tradeno); });
    // A model reset invalidates persistent indexes, so the count must stay at 0 for the grid to
    // keep its current row.
    QObject::connect(&m, &QAbstractItemModel::modelReset, [&] { ++resets; });
    ASSERT_TRUE(m.setData(m.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ticks, QStringList{"R2"});
    // A persistent index follows its row through inserts and removals, as a view's current index
    // does; a plain QModelIndex would not be adjusted.
    QPersistentModelIndex current = m.index(2, 3);   // the grid's current row: R4
    // Another station registers R3 and R1 is seen: R4 moves in place.
    m.update({row(2, "b"), row(3, "c"), row(4, "D")});
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(m.rowCount(), 3);
    // R1 above it went and R3 above it came, so R4 ends at 2 - 1 + 1 = 2. The changed name read
    // through the same index shows that the row was refreshed and not replaced.
    EXPECT_EQ(current.row(), 2);
    EXPECT_EQ(m.data(current, Qt::DisplayRole).toString(), "D");
    EXPECT_EQ(m.rows().at(0).tradeno, "R2");
    // The second reading brought R2 without a tick, so the 1 can only come from the model's
    // earlier state. R2 also moved from row 1 to row 0, which rules out ticks kept by position.
    EXPECT_EQ(m.rows().at(0).chkmk, 1);   // the tick stays with its registration
    EXPECT_EQ(m.rows().at(1).chkmk, 0);
    // An empty reading is valid and clears the list.
    m.update({});
    EXPECT_EQ(m.rowCount(), 0);
}

class PanelTest : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        if (IsSkipped())
            return;
        // The numbers overlap on purpose: C001 is stored and also begins C0010 and C0011, while
        // C002 and C00 are beginnings that no patient has as a full number. Names, addresses and
        // blood types overlap in the same way, so that a detail search can find none, one or
        // several.
        run("INSERT INTO st.ctm (ctmno, ctmname, idno, tel1, addressc, allergy, bltype, sex, birthdate) VALUES"
            " ('C0010', '王小明', 'A123', '02-1', '台北市中山路', '盤尼西林過敏', 'AB', 1, '1990-01-02'),"
            " ('C0011', '王大同', 'B456', '03-2', '新竹市光復路', '', 'A', 1, ''),"
            " ('C0020', '李美麗', 'C789', '04-3', '台中市中山路', '海鮮', 'O', 2, '1985-05-06'),"
            " ('C001', '陳一', '', '', '', '', '', 0, '')");
    }
};

// Goes through the two stages of a search: a typed number decides alone, and the details count
// when the number is blank. The outcome is a message, a filled panel or a list of candidates for
// choose().
TEST_P(PanelTest, SearchesByNumberFirstThenByDetails)
{
    clinic::PatientPanel p(store(), g);
    // With nothing typed the search still succeeds as a call and answers with a message, so the
    // message is read from the result's value and not from its error.
    EXPECT_EQ(p.search()->message, "S 未輸入查詢條件！");

    struct NumberCase { const char* typed; const char* found; const char* name; };
    for (const NumberCase& c : std::initializer_list<NumberCase>{{"C001", "C001", "陳一"},     // exact wins over longer numbers
                                                                 {"C002", "C0020", "李美麗"},   // else the lowest beginning with it
                                                                 {"C00", "C001", "陳一"}}) {
        // A search that finds a patient overwrites the panel's details, so each case starts from a
        // cleared panel; otherwise the number found last would steer the next search.
        p.clear();
        p.details.ctmno = c.typed;
        // No patient has this name. That the search still finds one shows that the other details
        // are left out once a number is typed.
        p.details.ctmname = "ignored";
        auto s = p.search();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->outcome, clinic::PanelSearch::Outcome::Filled) << c.typed;
        EXPECT_EQ(p.details.ctmno, c.found);
        EXPECT_EQ(p.details.ctmname, c.name);
    }
    p.clear();
    // No stored number equals X9 or begins with it, so the search ends with a message and does not
    // fall back to the details.
    p.details.ctmno = "X9";
    EXPECT_EQ(p.search()->message, "S 無此病歷編號!");

    // Each case fills fields through a function, because the cases differ in which fields they
    // set. An empty want stands for the message that nothing was found.
    struct DetailCase { std::function<void(clinic::PatientDetails&)> set; QStringList want; };
    // Text matches inside a field, as 中山 in the middle of two addresses, and blood type A also
    // finds AB. Several fields must all match: 0 occurs in three telephone numbers, but B in the
    // identity number leaves C0011. A typed % is an ordinary character, so 王% finds nobody.
    for (const DetailCase& c : std::initializer_list<DetailCase>{
             {[](auto& d) { d.ctmname = "王"; }, {"C0010", "C0011"}},
             {[](auto& d) { d.addressc = "中山"; }, {"C0010", "C0020"}},
             {[](auto& d) { d.allergy = "西林"; }, {"C0010"}},
             {[](auto& d) { d.bltype = "A"; }, {"C0010", "C0011"}},
             {[](auto& d) { d.sex = 2; }, {"C0020"}},
             {[](auto& d) { d.birthdate = QDate(1990, 1, 2); }, {"C0010"}},
             {[](auto& d) { d.tel1 = "0"; d.idno = "B"; }, {"C0011"}},
             {[](auto& d) { d.ctmname = "王%"; }, {}},
         }) {
        p.clear();
        c.set(p.details);
        auto s = p.search();
        ASSERT_TRUE(s);
        // The number of matches decides the answer: none gives a message, one fills the panel at
        // once, and more give the candidates in number order for the user to choose from.
        if (c.want.isEmpty())
            EXPECT_EQ(s->message, "S查無資料");
        else if (c.want.size() == 1) {
            EXPECT_EQ(s->outcome, clinic::PanelSearch::Outcome::Filled);
            EXPECT_EQ(p.details.ctmno, c.want.first());
        } else
            EXPECT_EQ(s->candidates, c.want);
    }
    // A cancelled list blanks the number and keeps the details.
    p.clear();
    p.details.ctmname = "王";
    // Two patients match 王, so the panel waits for a choice and the details are still the typed
    // ones when the list is left.
    ASSERT_EQ(p.search()->outcome, clinic::PanelSearch::Outcome::Choose);
    ASSERT_TRUE(p.choose(QString(10, u' ')));
    EXPECT_EQ(p.details.ctmno.trimmed(), "");
    EXPECT_EQ(p.details.ctmname, "王");
    // The cancelled choice does not end the search: a real number given afterwards loads that
    // patient over the typed details.
    ASSERT_TRUE(p.choose("C0011"));
    EXPECT_EQ(p.details.ctmname, "王大同");
}

TEST_P(PanelTest, QuickAddByNumberingMode)
{
    g.setmark(QString(), core::m104_changelog, "1");
    // The log has to exist before the first add, since the end of the test counts the rows that
    // the adds leave in it.
    ASSERT_TRUE(core::crtvnlog(g));
    clinic::PatientPanel p(store(), g);
    // Typed numbers: a blank one is refused.
    g.setmark("2", core::m2_361_ctmmode, "1");
    // The details are typed once and stay in the panel through the refusals, so the attempts below
    // differ in their numbering mode alone.
    p.details.ctmname = "新病人";
    EXPECT_EQ(*p.quickAdd(), "S 病歷編號不可空白！");
    // A dated numbering mode gives no number either.
    g.setmark("2", core::m2_361_ctmmode, "2");
    EXPECT_EQ(*p.quickAdd(), "S 病歷編號不可空白！");
    // By the system: the customer series, skipping stored numbers.
    g.setmark("2", core::m2_361_ctmmode, "0");
    g.setmark("2", core::m2_362_ctmletter, "C");
    p.details.addressc = QString(40, QChar(u'路'));   // 80 bytes into a C(60) field
    EXPECT_EQ(*p.quickAdd(), "S 病歷資料新增完畢！");
    const QString number = p.details.ctmno;
    EXPECT_EQ(number, "C00001");   // no stored number begins with it
    // At two bytes a character, 60 bytes hold 60 / 2 = 30 of the 40 characters typed. The address
    // is cut to whole characters and the add goes through.
    EXPECT_EQ(column("SELECT addressc FROM st.ctm WHERE ctmno = :n", {{"n", number}}), QStringList{QString(30, QChar(u'路'))});
    // A number on file is refused and nothing is written.
    p.details.ctmno = "C0020";
    EXPECT_EQ(*p.quickAdd(), "S 此病歷編號已存在！");
    // Four patients from SetUp and the one added above make 5, so the refused add left no row.
    EXPECT_EQ(count("st.ctm"), 5);
    // Another station adds the same number first.
    auto other = temp().openAnother();
    ASSERT_TRUE(other->run("INSERT INTO st.ctm (ctmno) VALUES ('N1')"));
    // The number came in over a second connection after the panel was opened, so the check has to
    // look at the store at the time of the add.
    p.details.ctmno = "N1";
    EXPECT_EQ(*p.quickAdd(), "S 此病歷編號已存在！");
    p.details.ctmno = "N2";
    EXPECT_EQ(*p.quickAdd(), "S 病歷資料新增完畢！");
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    // Two adds succeeded, C00001 and N2. The refused ones, blank, C0020 and N1, must leave nothing
    // in the log.
    ASSERT_EQ(rows->size(), 2);
    // Rows are in the order of the adds, and the third column carries the patient number.
    EXPECT_EQ(rows->at(1).at(2), "N2");
}

VN_INSTANTIATE_ENGINES(PanelTest);

class SlotTest : public test::ClinicTest {};

// The list is the cross of slots and bookable doctors, with the day's people added up beside each
// pair. Pairs without registrations stay in the list with zeros, so that they can still be chosen.
TEST_P(SlotTest, SlotDoctorListSumsPeopleByKind)
{
    addDoctor("D1", "王");
    addDoctor("D2", "李");
    // The last argument makes this doctor not bookable, which keeps D3 out of the list and serves
    // the case of an unusable code below.
    addDoctor("D3", "不看診", 0);
    addSlot("B", "10:00", "11:00");
    addSlot("A", "09:00", "10:00");
    RegistrationBook book(store(), g);
    // Saves one registration of several people. The ASSERT inside leaves the lambda and not the
    // test, so a failed save shows up again in the sums.
    auto book1 = [&](const char* slot, const char* doctor, int people, int first, int rpt, const QDate& d) {
        Registration r = registration("P", d, doctor, slot);
        r.regpeople = people;
        r.firstmk = first;
        r.rptmk = rpt;
        ASSERT_TRUE(book.save(r, true));
    };
    book1("A", "D1", 12, 1, 0, g._xtoday);
    // This booking carries both marks and is counted under both: first visits are 12 + 2 = 14 and
    // reports 2. The 3 people of the next booking have neither mark and go to the others.
    book1("A", "D1", 2, 1, 1, g._xtoday);
    book1("A", "D1", 3, 0, 0, g._xtoday);
    book1("A", "D1", 5, 0, 0, QDate(2026, 3, 3));   // another day
    book1("B", "D2", 4, 0, 1, g._xtoday);
    auto rows = clinic::slotDoctors(store(), g._xtoday, {});
    ASSERT_TRUE(rows);
    // Two slots times two bookable doctors give 4 rows. Slot A comes first although it was added
    // after B.
    ASSERT_EQ(rows->size(), 4);
    struct Want { const char* hrno; const char* salesno; qint64 rpt, first, other; };
    const Want want[] = {{"A", "D1", 2, 14, 3}, {"A", "D2", 0, 0, 0}, {"B", "D1", 0, 0, 0}, {"B", "D2", 4, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows->at(i).hrno, want[i].hrno);
        EXPECT_EQ(rows->at(i).salesno, want[i].salesno);
        EXPECT_EQ(rows->at(i).rptmk, want[i].rpt) << i;
        EXPECT_EQ(rows->at(i).firstmk, want[i].first) << i;
        EXPECT_EQ(rows->at(i).othermk, want[i].other) << i;
    }
    EXPECT_EQ(rows->at(0).regtime, "09:00~10:00");
    // A code that is no bookable doctor: every slot once, blank doctor.
    rows = clinic::slotDoctors(store(), g._xtoday, "D3");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    // The registrations of the day belong to other doctors, so the counts beside the blank doctor
    // stay 0.
    EXPECT_EQ(rows->at(0).salesno, "");
    EXPECT_EQ(rows->at(0).firstmk, 0);
    // Any registration with the slot's code makes it used, whatever its day; Z appears in none.
    EXPECT_TRUE(*clinic::slotInUse(store(), "A"));
    EXPECT_FALSE(*clinic::slotInUse(store(), "Z"));
}

TEST_P(SlotTest, UsedValuesAreDistinctNonBlankAndCaseSensitive)
{
    // With no registrations the answer is an empty list and not a failure, so a picker can open on
    // it.
    EXPECT_TRUE(clinic::usedValues(store(), "idtype")->isEmpty());
    RegistrationBook book(store(), g);
    // Six saves leave four values: the empty one is dropped, and 健保 with trailing blanks falls
    // together with 健保, while b and B remain two.
    for (const char* v : {"b", "健保", "B", "", "健保  ", "A"}) {
        Registration r = registration("P", g._xtoday);
        r.idtype = v;
        ASSERT_TRUE(book.save(r, true));
    }
    // In the store's text order (which of "B" and "b" comes first is the engine's).
    QStringList used = *clinic::usedValues(store(), "lookidtype");
    EXPECT_EQ(used.first(), "A");
    EXPECT_EQ(used.last(), "健保");
    // Sorting by character code puts A, B and b in one fixed order, which makes the comparison
    // independent of the engine.
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, (QStringList{"A", "B", "b", "健保"}));
    EXPECT_FALSE(clinic::usedValues(store(), "ctmno"));   // no picker lists it
}

VN_INSTANTIATE_ENGINES(SlotTest);

TEST(TimeSlots, CodesAreUpperCaseAndDuplicatesNamed)
{
    // The trailing blank goes as well as the small letters, so codes padded to their field width
    // compare equal to typed ones.
    EXPECT_EQ(clinic::slotCode("am1 "), "AM1");
}

// Gives the cell of a day counted from 1, as click() takes it, or 0 when the day is not shown.
// cells() counts from 0, so a caller subtracts 1 before indexing.
int cellOf(clinic::MonthGrid& m, int day)
{
    const auto cells = m.cells();
    for (int i = 0; i < 42; ++i)
        if (cells[i].day == day)
            return i + 1;
    return 0;
}

TEST(MonthGrid, PlacesDaysFromSundayInSixRows)
{
    struct Case { int y, m, firstCell, lastCell; };
    // Cells count from Sunday as 1, and the last day falls in first + days - 1. February 2024
    // begins on a Thursday: 5 + 29 - 1 = 33. March 2025 begins on a Saturday and runs to 7 + 31 -
    // 1 = 37, into the sixth row. 1900 has no leap day (5 + 28 - 1 = 32), 2000 has one (3 + 29 - 1
    // = 31).
    for (const Case& c : std::initializer_list<Case>{{2024, 2, 5, 33}, {2025, 3, 7, 37}, {2026, 2, 1, 28}, {2024, 9, 1, 30},
                                                     {2024, 6, 7, 36}, {2025, 4, 3, 32}, {2025, 5, 5, 35}, {2025, 8, 6, 36},
                                                     {2025, 1, 4, 34}, {1900, 2, 5, 32}, {2000, 2, 3, 31}}) {
        clinic::MonthGrid m(QDate(c.y, c.m, 1), QDate(2026, 3, 2), false);
        EXPECT_EQ(cellOf(m, 1), c.firstCell) << c.y << "-" << c.m;
        const int last = QDate(c.y, c.m, 1).daysInMonth();
        EXPECT_EQ(cellOf(m, last), c.lastCell) << c.y << "-" << c.m;
        // A cell outside the month has day 0. Counting the filled ones catches days shown twice or
        // spilled over from the neighbouring months, which the two end cells alone would not show.
        int filled = 0;
        for (const auto& cell : m.cells())
            filled += cell.day ? 1 : 0;
        EXPECT_EQ(filled, last);
    }
}

TEST(MonthGrid, SelectsStepsAndAnswers)
{
    const QDate today(2026, 3, 2);
    // Without a date the grid opens on today and selects it, so confirming gives today. Cancelling
    // gives back what was handed in, here an invalid date.
    clinic::MonthGrid empty({}, today, false);
    EXPECT_EQ(empty.cells()[cellOf(empty, 2) - 1].look, clinic::MonthGrid::Look::Selected);
    EXPECT_EQ(empty.confirmed(), today);
    EXPECT_FALSE(empty.cancelled().isValid());

    clinic::MonthGrid m(QDate(2024, 2, 10), today, false);
    // February 2024 starts in cell 5, so the 10th is in cell 5 + 10 - 1 = 14, index 13. The name
    // in pobjname uses the count from 1.
    EXPECT_EQ(m.cells()[13].look, clinic::MonthGrid::Look::Selected);
    EXPECT_EQ(m.pobjname, "Container14");
    // click() answers whether the selection moved, so the selected cell and a blank one both give
    // false. Cell 1 is blank because the month starts in cell 5.
    EXPECT_FALSE(m.click(14));   // the selected cell
    EXPECT_FALSE(m.click(1));    // a blank cell
    EXPECT_TRUE(m.click(cellOf(m, 12)));
    EXPECT_EQ(m.cells()[13].look, clinic::MonthGrid::Look::Plain);
    // step() changes the month shown and leaves the selection alone, so the confirmed date can lie
    // in a month that is not on view.
    ASSERT_TRUE(m.step(1));
    EXPECT_EQ(m.shownMonth(), 3);
    EXPECT_EQ(m.confirmed(), QDate(2024, 2, 12));   // the selection, not the month shown
    EXPECT_EQ(m.cancelled(), QDate(2024, 2, 10));
    // Three months back from March 2024 crosses the turn of the year to December 2023.
    ASSERT_TRUE(m.step(-3));
    EXPECT_EQ(m.shownYear(), 2023);
    EXPECT_EQ(m.shownMonth(), 12);

    // The third argument switches the displayed year to a count from 1911: 2026 - 1911 = 115. The
    // years handed to takeYear() and returned by shownYear() remain Western ones.
    clinic::MonthGrid roc(QDate(2026, 6, 15), today, true);
    EXPECT_EQ(roc.displayYear(), 115);
    roc.takeYear(1990);
    EXPECT_EQ(roc.shownYear(), 1990);
    EXPECT_EQ(roc.shownMonth(), 6);
    EXPECT_EQ(roc.displayYear(), 79);
    // A year of 0 is ignored and the year shown stays at 1990.
    roc.takeYear(0);
    EXPECT_EQ(roc.shownYear(), 1990);
    roc.takeYear(1911);
    // The displayed year is a plain subtraction without a floor, so 1911 shows 0 and 1900 shows
    // 1900 - 1911 = -11.
    EXPECT_EQ(roc.displayYear(), 0);
    roc.takeYear(1900);
    EXPECT_EQ(roc.displayYear(), -11);
    EXPECT_EQ(roc.confirmed(), QDate(2026, 6, 15));

    const QList<int> years = clinic::MonthGrid::yearList(2026);
    // The list runs from 1900 to a hundred years past the given one: 2126 - 1900 + 1 = 227
    // entries.
    EXPECT_EQ(years.size(), 227);
    EXPECT_EQ(years.first(), 1900);
    EXPECT_EQ(years.last(), 2126);
    // The argument sets the extent of the list, and the answer is the row of the year shown, which
    // is 1900 here and so row 0.
    EXPECT_EQ(roc.yearRow(2026), 0);
    roc.step(-12);
    EXPECT_EQ(roc.yearRow(2026), -1);   // 1899: no current row

    clinic::MonthGrid end(QDate(9999, 12, 1), today, false);
    // A step past the last year is refused with false and leaves the month as it was. The first
    // month of year 1 is the other end, since QDate has no year 0.
    EXPECT_FALSE(end.step(1));
    EXPECT_EQ(end.shownYear(), 9999);
    clinic::MonthGrid start(QDate(1, 1, 1), today, false);
    EXPECT_FALSE(start.step(-1));
}

} // namespace

namespace {

class SlotSaveTest : public test::ClinicTest {};

// Drives the form through several edits and reads the table after each. Codes are put in capitals,
// blank ones dropped, and repeated or still used ones refused before anything is written, so a
// refused save leaves the stored list whole.
TEST_P(SlotSaveTest, SavesTheListWhole)
{
    test::MessageScript messages;
    test::RecordingDesktop desktop;
    framework::FormEnv env(g, store(), desktop);
    clinic::RgtimeForm form(env);
    ASSERT_TRUE(form.start({17, 2}));
    // Fetched once and used across all the edits and saves below, so the test relies on the form
    // keeping the same cursor.
    store::Cursor* c = form.table();
    auto add = [&](const char* code, const char* from, const char* to) {
        ASSERT_TRUE(c->appendBlank());
        ASSERT_TRUE(c->setValues({{"hrno", code}, {"btime", from}, {"etime", to}}));
    };
    // Cursor rows count from 1. The function returns right after the delete, because the row
    // positions it was walking over no longer hold. Codes are trimmed before comparing, and a code
    // not found fails the test.
    auto removeCode = [&](const char* code) {
        for (int row = 1; row <= c->reccount(); ++row) {
            ASSERT_TRUE(c->go(row));
            if (c->value("hrno").toString().trimmed() == QLatin1String(code)) {
                ASSERT_TRUE(c->deleteCurrent());
                return;
            }
        }
        FAIL() << code;
    };
    // Reads the stored table and not the form's cursor, so it shows what a save really wrote. The
    // code settles the order of equal begin times.
    auto codes = [&] { return column("SELECT hrno FROM rg.rgtime ORDER BY btime, hrno"); };
    ASSERT_TRUE(form.cmdmenu()->editClick());
    add("pm", "13:00", "17:00");
    add("am", "09:00", "12:00");
    add("", "", "");   // a blank code is dropped
    add("ev", "9:00", "");
    ASSERT_TRUE(form.cmdmenu()->saveClick());
    EXPECT_EQ(codes(), (QStringList{"AM", "PM", "EV"}));   // begin time as text: "9:00" after "13:00"
    // A repeated code, whatever its case, refuses the save and keeps the edit.
    ASSERT_TRUE(form.cmdmenu()->editClick());
    add("Am", "", "");
    EXPECT_FALSE(form.cmdmenu()->saveClick());
    EXPECT_EQ(messages.shown().last(), "S時段代號 [ AM ] 有重複, 不可存檔");
    // The form is still in its edit state, so the edit has to be aborted before the next
    // editClick().
    EXPECT_EQ(form.pcondflag, 3);
    form.cmdmenu()->abortClick();
    // The abort drops the added row, and the three slots of the first save remain.
    EXPECT_EQ(count("rg.rgtime"), 3);
    // A slot registrations carry is not dropped from the list.
    run("INSERT INTO rg.ctmreg (tradeno, hrno) VALUES ('R1', 'PM')");
    ASSERT_TRUE(form.cmdmenu()->editClick());
    removeCode("PM");
    EXPECT_FALSE(form.cmdmenu()->saveClick());
    EXPECT_TRUE(messages.shown().last().contains("PM")) << messages.shown().last().toStdString();
    form.cmdmenu()->abortClick();
    EXPECT_EQ(count("rg.rgtime"), 3);
    ASSERT_TRUE(form.cmdmenu()->editClick());
    // No registration carries AM or EV, so these two may go. The check concerns the codes being
    // removed and does not lock the whole list because PM is used.
    removeCode("AM");
    removeCode("EV");
    ASSERT_TRUE(form.cmdmenu()->saveClick());
    EXPECT_EQ(codes(), QStringList{"PM"});
}

VN_INSTANTIATE_ENGINES(SlotSaveTest);

} // namespace

#include "clinic/histories.h"

namespace {

class HistoryTest : public test::ClinicTest {};

TEST_P(HistoryTest, ListsThePatientsOwnRowsOnly)
{
    addDoctor("D1", "王");
    // C00 and C0011 are a beginning and an extension of C001, so a comparison by prefix or with
    // loose padding would pull in R4 or R5. R3 names a doctor who is not on file.
    run("INSERT INTO rg.ctmreg (tradeno, ctmno, regdate, salesno) VALUES"
        " ('R1', 'C001', '2026-03-01', 'D1'), ('R2', 'C001', '2026-03-02', 'D1'), ('R3', 'C001', '2026-04-01', 'GONE'),"
        " ('R4', 'C0011', '2026-03-05', 'D1'), ('R5', 'C00', '2026-03-05', 'D1')");
    g.setmark({}, core::m31_datetype, "2");   // year/month/day
    auto a = clinic::appointmentHistory(store(), g, "C001", g._xtoday);
    ASSERT_TRUE(a);
    // R1 is dated a day before the working date and falls out; R2 on the date itself stays.
    EXPECT_EQ(a->columns[0], (QStringList{"R2", "R3"}));   // from the working date on, this patient only
    EXPECT_EQ(a->columns[3], (QStringList{"2026/03/02", "2026/04/01"}));   // dates as the forms show them
    // A doctor not on file leaves the name blank and does not cost the patient the row.
    EXPECT_EQ(a->columns[6], (QStringList{"王", ""}));
    // C0 begins stored numbers without being one, and a blank number must give no rows, not those
    // of all patients.
    EXPECT_EQ(clinic::appointmentHistory(store(), g, "C0", g._xtoday)->rowCount(), 0);
    EXPECT_EQ(clinic::appointmentHistory(store(), g, "  ", g._xtoday)->rowCount(), 0);
    EXPECT_EQ(clinic::appointmentHistory(store(), g, "C009", g._xtoday)->empty, "S 查無預約紀錄");

    // The text has 99 + 1 + 1 = 101 characters but 99 + 2 + 1 = 102 UTF-16 units, because the
    // character before the last takes two. A cut at 100 units would leave half of it; a cut at 100
    // characters keeps it whole and drops the last one.
    const QString longText = QString(99, QChar(u'字')) + QString::fromUcs4(U"\U00020000") + "尾";
    run("INSERT INTO rg.visias (tradeno, ctmno, datadate, desc1, remark) VALUES ('V1', 'C001', '2026-03-01', :d, '短'), ('V2', 'C0011', '2026-03-01', '', '')",
        {{"d", longText}});
    auto v = clinic::visitHistory(store(), g, "C001");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->rowCount(), 1);
    EXPECT_EQ(v->columns[6].first(), QString(99, QChar(u'字')) + QString::fromUcs4(U"\U00020000"));   // 100 characters, the last one whole
    EXPECT_EQ(v->columns[2].first(), "短");
    EXPECT_EQ(v->columns[1].first(), "2026/03/01");
    EXPECT_EQ(clinic::visitHistory(store(), g, "")->rowCount(), 0);
}

VN_INSTANTIATE_ENGINES(HistoryTest);

} // namespace

#include "clinic/appointments.h"

namespace {

class AppointmentTest : public test::ClinicTest {};

TEST_P(AppointmentTest, CountsByDayDoctorAndSlotWithEmptyDays)
{
    addDoctor("D1", "王");
    addDoctor("D2", "李");
    // R1 stands for three people and R2 is cancelled, on the same day, doctor and slot. R5 lies
    // after the asked period.
    run("INSERT INTO rg.ctmreg (tradeno, regdate, salesno, hrno, cancelmk, regpeople) VALUES"
        " ('R1', '2025-12-31', 'D1', 'AM', 0, 3), ('R2', '2025-12-31', 'D1', 'AM', 1, 1), ('R3', '2025-12-31', 'D2', 'PM', 0, 1),"
        " ('R4', '2026-01-02', 'D2', 'AM', 0, 1), ('R5', '2026-01-05', 'D1', 'AM', 0, 1)");
    using clinic::AppointmentRow;
    const QDate a(2025, 12, 30), b(2025, 12, 31), c(2026, 1, 1), d(2026, 1, 2);
    auto all = clinic::appointmentRows(store(), a, d, {});
    ASSERT_TRUE(all);
    // The number counts registrations: R1 and R2 give 2, so the cancelled one is included and the
    // three people of R1 are not added up. Days without any still get one row, blank but for the
    // date.
    EXPECT_EQ(*all, (QList<AppointmentRow>{{a, "", "", "", 0}, {b, "D1", "王", "AM", 2}, {b, "D2", "李", "PM", 1},
                                           {c, "", "", "", 0}, {d, "D2", "李", "AM", 1}}));
    auto one = clinic::appointmentRows(store(), b, d, "D1");
    ASSERT_TRUE(one);
    // With one doctor asked for, the empty days carry the code and name, and the registrations of
    // D2 on 31 December and 2 January disappear.
    EXPECT_EQ(*one, (QList<AppointmentRow>{{b, "D1", "王", "AM", 2}, {c, "D1", "王", "", 0}, {d, "D1", "王", "", 0}}));
    // A period whose end lies before its start is empty and not an error. Both ends belong to the
    // period, so a single day without registrations still gives its one row.
    EXPECT_TRUE(clinic::appointmentRows(store(), d, a, {})->isEmpty());
    EXPECT_EQ(clinic::appointmentRows(store(), c, c, {})->size(), 1);
    const auto refused = clinic::appointmentRows(store(), QDate(), d, {});
    // A missing date is refused with a message for the user, unlike the reversed period above.
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.message(), "S 請輸入預約日期");
}

VN_INSTANTIATE_ENGINES(AppointmentTest);

} // namespace
