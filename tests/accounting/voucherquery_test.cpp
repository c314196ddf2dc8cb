// Finding vouchers by date.

#include "ledgerfixture.h"

#include "accounting/voucherquery.h"

using namespace vn;

namespace {

// Checks voucher lookups against rows written straight into ga.acc and ga.cashacc, with no posting
// and no voucher lines. The first test asks vouchersDated directly. The second takes the kind
// object from voucherQueryKind and passes it through the general document functions: list, window
// answer, head and picker. In both paths a bool chooses between journal and cash vouchers. The
// expected counts rest on the rows inserted at the start of the same test, so a further insert
// changes them.
class VoucherQuery : public test::LedgerTest {};

TEST_P(VoucherQuery, ListsTheVouchersOfADateRangeByNumber)
{
    // Inserted out of order on purpose: A3 is dated before A1, so a list sorted by date or by
    // insertion would start with A3. A1 lies on the last day of July and must be included, while
    // A2 is one day past the range.
    for (auto [no, d] : {std::pair{"A3", QDate(2011, 7, 5)}, std::pair{"A1", QDate(2011, 7, 31)}, std::pair{"A2", QDate(2011, 8, 1)}})
        ASSERT_TRUE(store().run("INSERT INTO ga.acc (accno, accdate, tpricea) VALUES (:n, :d, 5)", {{"n", no}, {"d", d.toString(Qt::ISODate)}}));
    // A cash voucher inside the same range shows that the two tables stay apart: the journal list
    // has 2 rows without it, and the call with true lists this one alone.
    ASSERT_TRUE(store().run("INSERT INTO ga.cashacc (accno, accdate) VALUES ('C1', '2011-07-09')"));
    auto rows = accounting::vouchersDated(store(), QDate(2011, 7, 1), QDate(2011, 7, 31));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).accno, "A1");
    EXPECT_EQ(rows->at(1).accno, "A3");
    EXPECT_EQ(rows->at(1).total, store::Decimal("5"));
    rows = accounting::vouchersDated(store(), QDate(2011, 7, 1), QDate(2011, 7, 31), true);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1);
}

TEST_P(VoucherQuery, VouchersAreMembersOfTheDocumentQueryClass)
{
    // Each window finds its kind by name; the journal and cash kinds differ.
    for (const char* name : {"accsfmt", "lookacc", "seekacc"})
        EXPECT_EQ(trade::documentQueryKind(QLatin1String(name)), &accounting::voucherQueryKind(false)) << name;
    for (const char* name : {"cashaccsfmt", "lookcashacc", "seekcashacc"})
        EXPECT_EQ(trade::documentQueryKind(QLatin1String(name)), &accounting::voucherQueryKind(true)) << name;
    // A2 is dated before A1, so the expected order A1, A2 can come from the number but not from
    // the date.
    for (auto [no, d, memo] : {std::tuple{"A2", QDate(2011, 7, 1), "房租"}, std::tuple{"A1", QDate(2011, 7, 9), "薪資"}})
        ASSERT_TRUE(store().run("INSERT INTO ga.acc (accno, accdate, memo, tpricea) VALUES (:n, :d, :m, 12.5)",
                                {{"n", no}, {"d", d.toString(Qt::ISODate)}, {"m", QString::fromUtf8(memo)}}));
    const trade::DocumentQueryKind& journal = accounting::voucherQueryKind(false);
    // A range lists by number alone, without parties; a party typed does not filter.
    trade::DocumentQuery q;
    q.from = QDate(2011, 7, 1);
    q.to = QDate(2011, 7, 31);
    q.party = "C001";
    auto rows = trade::queryDocuments(store(), journal, q);
    ASSERT_TRUE(rows) << rows.message().toStdString();
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).number, "A1");
    EXPECT_EQ(rows->at(0).party, "");
    EXPECT_EQ(rows->at(0).values.value(0).toString(), "薪資");
    // voucherRows turns the general rows back into typed voucher rows in the same order, so index
    // 1 is still A2.
    const QList<accounting::VoucherRow> shown = accounting::voucherRows(*rows);
    EXPECT_EQ(shown.at(1).accno, "A2");
    EXPECT_EQ(shown.at(1).accdate, QDate(2011, 7, 1));
    EXPECT_EQ(shown.at(1).total, store::Decimal("12.5"));
    // The window's answers: a typed number padded; an empty range ten blanks, no message.
    struct Case { const char* typed; QDate from; const char* number; int listed; };
    // A9 does not exist, yet it comes back padded to ten characters with no rows. From 2 July, A2
    // of 1 July drops out and A1 remains. From 1 August to 31 July the range is reversed and lists
    // nothing.
    const Case cases[] = {{"A9", QDate(2011, 7, 1), "A9        ", 0}, {"", QDate(2011, 7, 2), "          ", 1}, {"", QDate(2011, 8, 1), "          ", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        trade::DocumentQuery a;
        a.number = QString::fromLatin1(c.typed);
        a.from = c.from;
        a.to = QDate(2011, 7, 31);
        auto answer = trade::answerDocumentQuery(store(), g, journal, a);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->number, QString::fromLatin1(c.number));
        EXPECT_EQ(answer->rows.size(), c.listed);
        EXPECT_TRUE(answer->message.isEmpty());
    }
    // A voucher's head: found, without a party.
    auto head = trade::documentHead(store(), journal, "A1");
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->found);
    EXPECT_EQ(head->date, QDate(2011, 7, 9));
    EXPECT_EQ(head->party, "");
    // The picker's rows from a start number.
    auto picked = trade::pickDocuments(store(), journal, "A2");
    ASSERT_TRUE(picked);
    ASSERT_EQ(picked->size(), 1);
    EXPECT_EQ(picked->at(0).number, "A2");
}

VN_INSTANTIATE_ENGINES(VoucherQuery);

} // namespace
