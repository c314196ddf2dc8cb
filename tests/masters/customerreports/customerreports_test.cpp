// The selections of the customer print windows, as tables of cases.
#include "customers.h"

#include "masters/customerreports.h"

using namespace vn;
using reporting::ReportTable;

namespace {

// A column of every row, trimmed, joined by blanks.
QString column(const ReportTable& t, const char* name)
{
    // A blank value still takes its place between the separators, so an expected text can begin or
    // end with a blank: 業務一 followed by nothing joins to "業務一 ". No rows and one blank row both
    // give an empty text.
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out.append(reporting::displayText(t.value(r, QString::fromLatin1(name))).trimmed());
    return out.join(u' ');
}

} // namespace

// An empty subclass gives the tests here a suite name of their own; the tables, the globals and
// the builders come from the base fixture.
class CustomerReports : public test::CustomerStoreTest {};

TEST_P(CustomerReports, CustomerListFiltersOnTheCompanyAddressOnly)
{
    // C002 carries the searched district in its two other address fields but not in addressc, so a
    // filter that looked at any address would list it and fail the third case.
    customer("C001", {{"addressc", "台北市中山區"}});
    customer("C002", {{"addressr", "台北市中山區"}, {"addresss", "台北市中山區"}});
    customer("C003", {{"addressc", "新北市%中山_"}});
    customer("C004", {{"addressc", "台北市大安區"}});
    struct Case {
        const char* from;
        const char* to;
        const char* address;
        const char* expected;
    };
    // The number range takes both ends in, and a reversed one, C002 to C001, gives an empty list
    // and not an error. The address is trimmed first, as " 中山區 " still finds C001. Read as a
    // pattern, "%中山_" would also match C001's 台北市中山區; taken as it stands it is found in C003
    // alone.
    for (const Case& c : std::initializer_list<Case>{{"", "ZZZ", "", "C001 C002 C003 C004"},
                                                    {"C002", "C003", "", "C002 C003"},
                                                    {"", "ZZZ", " 中山區 ", "C001"},
                                                    {"", "ZZZ", "%中山_", "C003"},   // wildcard characters are plain
                                                    {"", "ZZZ", "台北市", "C001 C004"},
                                                    {"C002", "C001", "", ""}}) {
        auto rows = masters::customerListRows(store(), {c.from, c.to, c.address});
        // The assertion has to come before the dereference below: it ends the test with the
        // store's message when the query failed.
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "ctmno"), c.expected) << c.from << "-" << c.to << " " << c.address;
    }
}

TEST(CustomerListLayouts, VisitStyleDiffersBetweenPrintBarAndOlderPanel)
{
    // The flag matters as much as the choice: 3 gives rpctm2 with false and rpctm1 with true,
    // while 1 gives rpctm under both.
    EXPECT_EQ(masters::customerListLayout(1, false), "rpctm");
    EXPECT_EQ(masters::customerListLayout(2, false), "rpctm1");
    EXPECT_EQ(masters::customerListLayout(3, false), "rpctm2");
    EXPECT_EQ(masters::customerListLayout(1, true), "rpctm");
    EXPECT_EQ(masters::customerListLayout(3, true), "rpctm1");
}

TEST_P(CustomerReports, LabelCandidatesByRangeAddressPostalCodeKindAndSales)
{
    // Names, postal codes, kinds and invoice addresses are each in a different order from the
    // numbers, so a wrong sort or filter shows in the expected text. C004 has neither a postal
    // code nor a company address. C003 has two documents in 2026, C001 one in 2025.
    customer("C001", {{"ctmname", "丙"}, {"areano", "10491"}, {"ckindno", "A"}, {"addressc", "台北市"}, {"addressr", "z發票"}});
    customer("C002", {{"ctmname", "乙"}, {"areano", "106"}, {"ckindno", "B"}, {"addressc", "台北市"}, {"addressr", "a發票"}});
    customer("C003", {{"ctmname", "甲"}, {"areano", "220"}, {"ckindno", "A"}, {"addressc", "新北市"}, {"addressr", "m發票"}});
    customer("C004", {{"ctmname", "丁"}, {"areano", ""}, {"ckindno", "A"}, {"addressr", "台北市"}});
    sale("S1", "C003", QDate(2026, 3, 1));
    sale("S2", "C003", QDate(2026, 3, 2));
    sale("S3", "C001", QDate(2025, 1, 1));
    struct Case {
        masters::LabelSelection sel;
        const char* expected;
    };
    // Starts from a default selection with just the upper number set, above all the C numbers
    // here, so that a case states only what it changes.
    auto sel = [](auto change) {
        masters::LabelSelection s;
        s.to = "ZZZ";
        change(s);
        return s;
    };
    // The postal codes compare as text: with 104 to 106, 10491 and 106 are in and 220 is out. With
    // no lower end the blank code of C004 is in as well; from 106 upwards it is out, and so is
    // 10491. C003 has two sales in the period but is listed once. The last case sorts by the
    // invoice address: a, m, z, then 台北市.
    for (const Case& c : std::initializer_list<Case>{
             {sel([](auto&) {}), "C001 C002 C003 C004"},
             {sel([](auto& s) { s.address = "台北"; }), "C001 C002"},           // the company address, not the invoice one
             {sel([](auto& s) { s.zipFrom = "104"; s.zipTo = "106"; }), "C001 C002"},   // over the typed length
             {sel([](auto& s) { s.zipTo = "106"; }), "C001 C002 C004"},           // open begin
             {sel([](auto& s) { s.zipFrom = "106"; }), "C002 C003"},              // open end
             {sel([](auto& s) { s.kind = "A"; }), "C001 C003 C004"},
             {sel([](auto& s) { s.salesOnly = true; s.salesFrom = QDate(2026, 1, 1); s.salesTo = QDate(2026, 12, 31); }), "C003"},
             {sel([](auto& s) { s.from = "C002"; s.to = "C003"; }), "C002 C003"},
             {sel([](auto& s) { s.sortChoice = 2; }), "C002 C004 C001 C003"},      // 乙 丁 丙 甲 in Big5 order
             {sel([](auto& s) { s.addressChoice = 2; s.sortChoice = 3; }), "C002 C003 C001 C004"}}) {
        auto rows = masters::labelCandidates(store(), c.sel);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList numbers;
        for (const auto& r : *rows)
            numbers.append(r.ctmno);
        // The joined text checks the order of the candidates together with their selection.
        EXPECT_EQ(numbers.join(u' '), c.expected);
    }
    // Choice 2 puts the invoice address into the candidate's address field: C001 comes first by
    // number and shows z發票 in place of 台北市. The count starts at one label.
    auto invoice = masters::labelCandidates(store(), sel([](auto& s) { s.addressChoice = 2; }));
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->first().address, "z發票");
    EXPECT_EQ(invoice->first().count, store::Decimal(1, 0));
    EXPECT_EQ(*masters::anySalesDocument(store()), true);
    // The period begins at the earliest document date, that of S3, although S3 was inserted after
    // the two of 2026.
    EXPECT_EQ(masters::salesDocumentPeriod(store())->first, QDate(2025, 1, 1));
}

TEST(LabelRows, CountsCopiesAndBlankRows)
{
    using masters::LabelCandidate;
    // C2 stands before C1 so that the sort by number is seen. The last member is the number of
    // labels; 25 with one decimal place is 2.5.
    QList<LabelCandidate> rows{{"C2", "乙", "地址乙", "", "", store::Decimal(3, 0)},
                               {"C1", "甲", "地址甲", "", "", store::Decimal(25, 1)},
                               {"C3", "丙", "地址丙", "", "", store::Decimal(0, 0)},
                               {"C4", "丁", "地址丁", "", "", store::Decimal(-2, 0)}};
    masters::copyCandidate(rows, 1);                 // C1 twice: its own labels and the copy's
    masters::insertCandidateAfter(rows, 0);          // a blank row, dropped
    masters::deleteCandidate(rows, 5);               // C4 goes
    // Four rows, one copy and one blank row make six, and the deletion leaves five. The indexes
    // count from 0 and refer to the list as the step before left it, so the order of the three
    // calls matters.
    ASSERT_EQ(rows.size(), 5);
    const ReportTable byNumber = masters::labelRows(rows, 1);
    // A fraction of a label is cut off: 2.5 gives two for C1 and two for its copy, four in all,
    // where rounding up would give six. C3 with a count of 0 gives none, and the blank row adds
    // none.
    EXPECT_EQ(column(byNumber, "ctmno"), "C1 C1 C1 C1 C2 C2 C2");
    EXPECT_EQ(column(byNumber, "addressc"), "地址甲 地址甲 地址甲 地址甲 地址乙 地址乙 地址乙");
    EXPECT_EQ(masters::labelRows({}, 1).rowCount(), 0);
}

TEST_P(CustomerReports, MemberCardsByThreeRanges)
{
    // The creation dates lie on both sides of the day used as the upper end: C002 on the day
    // itself, C003 one day later.
    customer("C001", {{"salesno", "S1"}, {"datadate", QDate(2026, 1, 5)}});
    customer("C002", {{"salesno", ""}, {"datadate", QDate(2026, 12, 26)}});
    customer("C003", {{"salesno", "S2"}, {"datadate", QDate(2026, 12, 27)}});
    struct Case {
        masters::MemberCardRange range;
        const char* expected;
    };
    const QDate today(2026, 12, 26);
    // The range members are the two customer numbers, the two salespeople and the two dates. The
    // upper date is included, so C002 of 12-26 is in and C003 of 12-27 comes in when the end moves
    // by a day. A null first date leaves the beginning open. With S1 as the first salesperson the
    // blank one of C002 falls below the range.
    for (const Case& c : std::initializer_list<Case>{
             {{"C001", "C003", "", "S2", QDate(), today}, "C001 C002"},     // as the window opens
             {{"C001", "C003", "", "S2", QDate(), today.addDays(1)}, "C001 C002 C003"},
             {{"C001", "", "", "S2", QDate(), today}, ""},                 // a blank end selects nobody
             {{"C001", "C003", "S1", "S2", QDate(), today}, "C001"}}) {    // blank salespeople left out
        auto rows = masters::memberCardRows(store(), c.range);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "ctmno"), c.expected);
    }
}

TEST_P(CustomerReports, FamilyTreeLimitsLoopsAndTwoRoots)
{
    // R1 -> A -> B -> C -> D; R1 -> B2 (blank name); A is also a chosen root.
    // L1 <-> L2 refer to each other.
    customer("R1", {{"ctmname", "根"}, {"datingno", 1}});
    customer("A", {{"ctmname", "甲"}, {"parentno", "R1"}, {"datingno", 2}});
    customer("B", {{"ctmname", "乙"}, {"parentno", "A"}, {"datingno", 3}});
    customer("B2", {{"ctmname", ""}, {"parentno", "R1"}, {"datingno", 2}});
    customer("C", {{"ctmname", "丙"}, {"parentno", "B"}, {"datingno", 4}});
    customer("D", {{"ctmname", "丁"}, {"parentno", "C"}, {"datingno", 5}});
    customer("L1", {{"ctmname", "環一"}, {"parentno", "L2"}, {"datingno", 7}});
    customer("L2", {{"ctmname", "環二"}, {"parentno", "L1"}, {"datingno", 7}});
    // Writes each row as root>customer:level, so one text checks the root, the order and the
    // depth. g1 and g2 bound the generation of the roots and by default let all of them in.
    auto tree = [&](const char* from, const char* to, int limit, int g1 = 0, int g2 = 999) {
        auto rows = masters::familyTreeRows(store(), {from, to, g1, g2, limit});
        // A fatal assertion cannot stand in a lambda that returns a value. The test therefore goes
        // on after a failure here, and the loop asks rows again before it reads from it.
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        for (int r = 0; rows && r < rows->rowCount(); ++r)
            out.append(rows->value(r, u"fatherno").toString() + u'>' + rows->value(r, u"ctmno").toString() + u':'
                       + reporting::displayText(rows->value(r, u"bomlevel")));
        return out.join(u' ');
    };
    struct Case {
        const char* from;
        const char* to;
        int limit;
        const char* expected;
    };
    // A limit of 1 or more reaches one level deeper than its number: 3 goes down to D at level 4.
    // The expected order follows datingno and then the number, so B2 (2) stands before B (3). In
    // the loop L1 reaches L2 at level 1 and itself at level 2, then stops well short of the limit
    // of 5; both have datingno 7, so L1 is written first.
    for (const Case& c : std::initializer_list<Case>{
             {"R1", "R1", 0, "R1>A:1 R1>B2:1 R1>B:2"},                // 0 counts as 1: two generations
             {"R1", "R1", 1, "R1>A:1 R1>B2:1 R1>B:2"},
             {"R1", "R1", -1, "R1>A:1 R1>B2:1"},                      // negative: direct referrals only
             {"R1", "R1", 3, "R1>A:1 R1>B2:1 R1>B:2 R1>C:3 R1>D:4"},
             {"L1", "L2", 5, "L1>L1:2 L1>L2:1 L2>L1:1 L2>L2:2"},      // a loop ends, each listed once
             {"C", "C", 1, "C>D:1"}}) {
        EXPECT_EQ(tree(c.from, c.to, c.limit), c.expected) << c.from << "-" << c.to << " limit " << c.limit;
    }
    // A as a root of its own and under R1 (roots of generations 1 and 2).
    EXPECT_EQ(tree("A", "R1", 1, 1, 2), "A>B:1 A>C:2 R1>A:1 R1>B2:1 R1>B:2");
    // The generation range chooses the roots and not their referrals: with 2 to 2 the roots are A
    // and B2, yet B of generation 3 and C of generation 4 are listed under A.
    EXPECT_EQ(tree("", "ZZ", 1, 5, 5), "");                           // D refers nobody
    EXPECT_EQ(tree("", "ZZ", 1, 2, 2), "A>B:1 A>C:2");                // B2 has no referrals

    // A limit of 3 lets both roots reach D: A by three levels, R1 by four. B2 is a root candidate
    // too but brings no rows.
    auto rows = masters::familyTreeRows(store(), {"A", "R1", 1, 2, 3});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->value(0, u"fathername").toString(), "甲");
    // The chains are folded from the rows already read, one row for each root, with the names of
    // its referrals joined by hyphens.
    const ReportTable chains = masters::familyTreeChains(*rows);
    EXPECT_EQ(column(chains, "fatherno"), "A R1");
    EXPECT_EQ(chains.value(0, u"rem").toString(), "乙-丙-丁");
    EXPECT_EQ(chains.value(1, u"rem").toString(), "甲-乙-丙-丁");   // B2's blank name adds nothing

    // E's one referral has a name of a single blank. The root still gets its chain row, since
    // value(0) is read from it, but the text stays empty with no hyphen.
    customer("E", {{"ctmname", "戊"}, {"datingno", 1}});
    customer("E1", {{"ctmname", " "}, {"parentno", "E"}, {"datingno", 2}});
    auto blank = masters::familyTreeRows(store(), {"E", "E", 0, 999, 1});
    ASSERT_TRUE(blank);
    EXPECT_EQ(masters::familyTreeChains(*blank).value(0, u"rem").toString(), "");
}

TEST_P(CustomerReports, BirthdayListByMonthSexAndCreation)
{
    // C004 has no birth date, and C005 is born in April, a month that no case asks for, so it must
    // not appear in any of the lists.
    customer("C001", {{"birthdate", QDate(1980, 3, 9)}, {"sex", 1}, {"datadate", QDate(2026, 1, 1)}});
    customer("C002", {{"birthdate", QDate(1999, 3, 1)}, {"sex", 2}, {"datadate", QDate(2026, 1, 1)}});
    customer("C003", {{"birthdate", QDate(2001, 3, 30)}, {"sex", 3}, {"datadate", QDate(2026, 6, 1)}});
    customer("C004", {{"sex", 0}, {"datadate", QDate(2026, 1, 1)}});
    customer("C005", {{"birthdate", QDate(1970, 4, 3)}, {"datadate", QDate(2026, 1, 1)}});
    struct Case {
        const char* month;
        int sex;
        QDate to;
        const char* expected;
    };
    const QDate last(2026, 6, 1);
    // The month may be typed with or without its leading zero. 0, 00 and a blank ask for the
    // customers without a birth date, and 13 finds nobody without being an error. Sex 3 takes all,
    // as C001 with 1 and C002 with 2 show. The creation range includes its last day: C003 of 06-01
    // drops out when the range ends on 05-31.
    for (const Case& c : std::initializer_list<Case>{{"03", 3, last, "C001 C002 C003"},
                                                    {"3", 1, last, "C001"},
                                                    {"03", 2, last, "C002"},
                                                    {"03", 3, QDate(2026, 5, 31), "C001 C002"},
                                                    {"0", 3, last, "C004"},
                                                    {"00", 3, last, "C004"},
                                                    {"", 3, last, "C004"},
                                                    {"13", 3, last, ""}}) {
        auto rows = masters::birthdayRows(store(), {c.month, "C001", "C005", QDate(2026, 1, 1), c.to, c.sex});
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "ctmno"), c.expected) << c.month << " sex " << c.sex;
    }
}

TEST_P(CustomerReports, ExpiryListWithStaffReferrerAndKind)
{
    // Only S1 gets a staff row, so that the join on the name can be checked; S9 of C004 has none,
    // and C004 is listed all the same.
    ASSERT_TRUE(store().run("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '業務一')"));
    const QDate today(2026, 12, 26);
    customer("C001", {{"enddate", today}, {"salesno", "S1"}, {"parentno", "C009"}, {"ckindno", "A"}});
    customer("C002", {{"enddate", today}, {"salesno", ""}, {"ckindno", "B"}});
    customer("C003", {{"enddate", today.addDays(1)}, {"salesno", "S1"}});
    customer("C004", {{"salesno", "S9"}});
    struct Case {
        masters::ExpiryRange range;
        const char* expected;
    };
    // The members are the customers, the salespeople, the referrer, the dates and the kind; a
    // blank referrer or kind does not filter. With both dates on the same day C004, which has no
    // end date, is out; a null first date lets it in. C003 ends one day after the range and stays
    // out in each case.
    for (const Case& c : std::initializer_list<Case>{
             {{"", "C004", "", "S9", "", today, today, ""}, "C001 C002"},
             {{"", "C004", "S1", "S9", "", today, today, ""}, "C001"},
             {{"", "C004", "", "S9", "C009", today, today, ""}, "C001"},
             {{"", "C004", "", "S9", "", today, today, "B"}, "C002"},
             {{"", "C004", "", "S9", "", QDate(), today, ""}, "C001 C002 C004"}}) {
        auto rows = masters::expiryRows(store(), c.range);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "ctmno"), c.expected);
    }
    auto rows = masters::expiryRows(store(), {"", "C004", "", "S9", "", today, today, ""});
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "salesname"), "業務一 ");   // and blank for the customer without one
}

TEST_P(CustomerReports, FirstPurchaseKeepsCustomersWithOneDocumentInThePeriod)
{
    customer("C001", {{"ctmname", "一"}, {"ckindno", "A"}});
    customer("C002", {{"ctmname", "二"}, {"ckindno", "B"}});
    customer("C003", {{"ctmname", "三"}, {"ckindno", "A"}});
    sale("T1", "C001", QDate(2025, 1, 1));   // before the period
    sale("T2", "C001", QDate(2026, 5, 1));
    sale("T3", "C002", QDate(2026, 2, 1));
    sale("T4", "C002", QDate(2026, 3, 1));
    sale("T5", "C003", QDate(2026, 4, 1));
    sale("T6", "C404", QDate(2026, 1, 9));   // a customer not on file
    sale("T7", "", QDate(2026, 1, 2));
    sale("T8", "", QDate(2026, 1, 3));       // blank codes count as one customer
    struct Case {
        masters::FirstPurchaseRange range;
        const char* expected;
    };
    const QDate today(2026, 12, 26);
    // Documents are counted within the period alone. From 2026-01-01 C001 has just T2, since T1
    // lies before; with an open beginning it has two and drops out. C002 has two from January but
    // one from March, so T4 appears then. The blank code has T7 and T8 and is left out. The rows
    // come by date: T6, T5, T2.
    for (const Case& c : std::initializer_list<Case>{
             {{QDate(2026, 1, 1), today, "", "ZZZ", ""}, "T6 T5 T2"},
             {{QDate(), today, "", "ZZZ", ""}, "T6 T5"},
             {{QDate(2026, 1, 1), today, "", "ZZZ", "A"}, "T5 T2"},
             {{QDate(2026, 3, 1), today, "", "ZZZ", ""}, "T4 T5 T2"}}) {
        auto rows = masters::firstPurchaseRows(store(), c.range);
        ASSERT_TRUE(rows) << rows.message().toStdString();
        EXPECT_EQ(column(*rows, "tradeno"), c.expected);
    }
    auto rows = masters::firstPurchaseRows(store(), {QDate(2026, 1, 1), today, "", "ZZZ", ""});
    ASSERT_TRUE(rows);
    EXPECT_EQ(column(*rows, "ctmname"), " 三 一");   // the customer not on file has none
    // The document count of a listed customer is 1 by the selection itself.
    EXPECT_EQ(column(*rows, "time"), "1 1 1");
}

// Googletest joins the engines to the suite when the program starts, so the test below this line
// runs on them as well.
VN_INSTANTIATE_ENGINES(CustomerReports);

// The streamed lists read in short pages give the rows of one read: every
// later page goes on from the customer it starts after, within the range.
TEST_P(CustomerReports, StreamedListsInPagesGiveTheRowsOfOneRead)
{
    const QDate today(2026, 12, 26);
    // The range C002 to C020 used below holds 19 of the 23. Four of these, C005, C010, C015 and
    // C020, have a blank salesperson, so the expiry list, which starts at S1, gives 15.
    for (int i = 0; i < 23; ++i)
        customer(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')),
                 {{"salesno", i % 5 == 0 ? "" : "S1"}, {"datadate", today.addDays(-i)}, {"enddate", today}, {"birthdate", QDate(1990, 5, 1 + i)}});
    struct Case {
        const char* list;
        reporting::StoreQuery query;
        int rows;
    };
    // The case is copied because its query is changed below, and the elements of an initializer
    // list are const.
    for (Case c : std::initializer_list<Case>{
             {"pctm", masters::customerListQuery({"C002", "C020", ""}), 19},
             {"pmebcard", masters::memberCardQuery({"C002", "C020", "", "S9", QDate(), today}), 19},
             {"pbirth", masters::birthdayQuery({"05", "C002", "C020", QDate(), today, 3}), 19},
             {"pctmenddate", masters::expiryQuery({"C002", "C020", "S1", "S9", "", today, today, ""}), 15}}) {
        auto whole = masters::queryRows(store(), c.query);
        ASSERT_TRUE(whole) << whole.message().toStdString();
        // Set after the whole read, so that only the second read is paged. 19 rows take four full
        // pages and one of three, so the step from page to page is made several times.
        c.query.pageRows = 4;
        const reporting::StoreRows paged(store(), c.query);
        auto reader = paged.read();
        const int ctmno = whole->column(u"ctmno");
        QStringList got;
        QVariantList row;
        // The loop ends at the last row and at a failure alike; the status below tells the two
        // apart.
        while (reader->next(row))
            got.append(row[ctmno].toString().trimmed());
        ASSERT_TRUE(reader->status().isOk()) << c.list << ": " << reader->status().message().toStdString();
        EXPECT_EQ(got.join(u' '), column(*whole, "ctmno")) << c.list;
        // The fixed number catches a mistake that would shorten both reads in the same way.
        EXPECT_EQ(got.size(), c.rows) << c.list;
    }
}
