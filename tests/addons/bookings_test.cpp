// Bookings on both engines: the form opened with a customer with and
// without the add right, numbering by a letter and a checked serial, a
// blank typed number refused, the search's defaults reaching the latest
// booked date, the report's ranges with long course codes and its layout.
#include "prepfixture.h"

#include "addons/bookings/bookingforms.h"
#include "addons/bookings/bookings.h"
#include "framework/cmdmenu.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "store/cursor.h"

#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;

namespace {

// Exercises the booking form, its document, the search and the printed report on one customer, two
// courses and two bookings. SetUp writes the rows and the numbering marks; the tests then open a
// form through open<>() or use the document or report function directly, and read the result from
// controls, the database or the recorded printer. The expected numbers and dates depend on these
// few rows together, so a booking added to SetUp can shift several tests.
class BookingTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().setmark("5", core::m5_153_scbookmode, "0");
        g().setmark("5", core::m5_154_scbookletter, "B");
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美"}});
        add("oi.course", {{"cono", "FACIAL-DEEP-CLEAN-01"}, {"coname", "深層清潔"}});
        add("oi.course", {{"cono", "FACIAL-DEEP-CLEAN-02"}, {"coname", "深層保濕"}});
        // Here the entry date and the booked date differ: 15 March and 22 March. The 22nd is the
        // latest booked date of the two rows and becomes the default end of the search and report
        // periods.
        add("oi.scbook", {{"tradeno", "B00040"}, {"ctmno", "K1"}, {"ssalesno", "S1"}, {"cono", "FACIAL-DEEP-CLEAN-01"},
                          {"datadate", "2024-03-15"}, {"bdatadate", "2024-03-22"}, {"ttime", "10:30"}});
        add("oi.scbook", {{"tradeno", "B00039"}, {"ctmno", "K1"}, {"ssalesno", "S2"}, {"cono", "FACIAL-DEEP-CLEAN-02"},
                          {"datadate", "2024-03-14"}, {"bdatadate", "2024-03-15"}, {"ttime", "9:00"}});
        // A counter of another letter: its serial goes on under this one.
        add("st.stseqno", {{"scbookseqno", "A00041"}});
    }
};

TEST_P(BookingTest, OpenedWithACustomerStartsABookingWhenAddingIsAllowed)
{
    auto f = open<addons::ScbookForm>(QStringLiteral("scbook"), {16, 20, QStringLiteral("K1")});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("預約單建立管理系統"));
    EXPECT_EQ(f->pcondflag, 1);
    // The counter stands at A00041. The serial goes on to 42 and takes the configured letter B,
    // which also keeps clear of the existing B00040.
    EXPECT_EQ(f->document().header().value("tradeno").toString().trimmed(), "B00042");
    EXPECT_EQ(f->document().header().value("datadate").toDate(), QDate(2024, 3, 15));
    EXPECT_EQ(f->info("ctmname")->text(), QStringLiteral("王小明"));
    EXPECT_EQ(f->info("tel1")->text(), "02-1234");
    // The time is free text: a value that is no time is stored as typed, inner blank included.
    ASSERT_TRUE(f->document().header().setValue("ttime", "ab c"));
    shoot(*f, QStringLiteral("scbook"));
    ASSERT_TRUE(f->cmdmenu()->saveClick()) << messages.shown().join(u'|').toStdString();
    EXPECT_EQ(scalarText("SELECT ttime FROM oi.scbook WHERE tradeno = 'B00042'").trimmed(), "ab c");
    f->release();

    // The form is opened again with the same arguments, now under per-user rights for the same
    // pair 16, 20. The string has its one 0 in second place, and the form then opens with
    // pcondflag 2 and not 1.
    g().rightsMode = core::Globals::RightsMode::UserTable;
    g().setmark({}, core::m40_password, "1");
    g().setUr(16, 20, "1011111111");
    auto denied = open<addons::ScbookForm>(QStringLiteral("scbook"), {16, 20, QStringLiteral("K1")});
    ASSERT_TRUE(denied);
    EXPECT_EQ(denied->pcondflag, 2);
    denied->release();
}

TEST_P(BookingTest, TypedNumbersMustNotBeBlank)
{
    // Switches from generated to typed numbers, so newDefaults leaves the number for the user to
    // fill in.
    g().setmark("5", core::m5_153_scbookmode, "1");
    store::DataSession session(store());
    addons::BookingDocument doc(g(), session);
    ASSERT_TRUE(doc.open());
    ASSERT_TRUE(doc.set().appendNew());
    ASSERT_TRUE(doc.newDefaults());
    EXPECT_EQ(doc.save().message(), "S 預約單號無法為空白,故不可存檔");
    ASSERT_TRUE(doc.header().setValue("tradeno", "B00040"));
    // B00040 is already taken by a booking in SetUp, so a number that is filled in but not new
    // must be refused too.
    EXPECT_FALSE(doc.save());
    ASSERT_TRUE(doc.header().setValue("tradeno", "T1"));
    // The same new row is used throughout, so two refused saves must leave it in a state that can
    // still be saved.
    EXPECT_TRUE(doc.save());
}

TEST_P(BookingTest, TheSearchReachesTheBookingsAhead)
{
    auto f = open<addons::ScbookSearchForm>(QStringLiteral("scbooksearch"), {QStringLiteral("S1")});
    ASSERT_TRUE(f);
    EXPECT_EQ(g().dateFromText(f->period()->xendno()->text().trimmed()), QDate(2024, 3, 22));
    f->query();
    // The form was opened for S1, who has B00040 alone; B00039 belongs to S2 and appears once the
    // staff field is cleared.
    ASSERT_EQ(f->list()->rowCount(), 1);
    EXPECT_EQ(f->list()->item(0, 0)->text(), "B00040");
    EXPECT_EQ(f->list()->item(0, 5)->text(), QStringLiteral("深層清潔"));
    f->staff()->setText("");
    f->query();
    EXPECT_EQ(f->list()->rowCount(), 2);
    shoot(*f, QStringLiteral("scbooksearch"));
    f->release();
}

TEST_P(BookingTest, TheReportComparesCourseCodesWhole)
{
    struct Case { const char* from; const char* to; const char* rows; };
    // The two codes differ only in their twentieth character, so a comparison cut any shorter
    // would return both bookings for the first case. A blank end leaves that side open: from ...02
    // with no end finds B00039 alone.
    for (auto c : {Case{"FACIAL-DEEP-CLEAN-01", "FACIAL-DEEP-CLEAN-01", "B00040"}, Case{"", "", "B00040,B00039"},
                   Case{"FACIAL-DEEP-CLEAN-02", "", "B00039"}}) {
        addons::BookingReportRange r;
        r.courses = {QLatin1String(c.from), QLatin1String(c.to)};
        r.to = QDate(2024, 12, 31);
        auto rep = addons::bookingReport(store(), g(), r);
        ASSERT_TRUE(rep) << rep.message().toStdString();
        QStringList got;
        for (int i = 0; i < rep->rows.rowCount(); ++i)
            got << rep->rows.value(i, u"tradeno").toString().trimmed();
        EXPECT_EQ(got.join(u','), c.rows) << c.from;
    }
    auto f = open<addons::PscbookForm>(QStringLiteral("pscbook"));
    ASSERT_TRUE(f);
    EXPECT_EQ(g().dateFromText(f->period()->xendno()->text().trimmed()), QDate(2024, 3, 22));
    ASSERT_TRUE(f->print(1, 0, 0, {}));
    // Asserted before printed[0] is read, and it fixes the count the cancelled run is compared
    // with.
    ASSERT_EQ(home.devices->printed.size(), 1);
    EXPECT_TRUE(home.devices->printed[0].firstPageLines.join(u' ').contains(QStringLiteral("深層清潔")));
    // Cancelled from its progress window: nothing printed.
    f->cancelled = [] { return true; };
    EXPECT_FALSE(f->run(1, 0, 0, {}));
    EXPECT_EQ(home.devices->printed.size(), 1);
    f->release();
}

VN_INSTANTIATE_ENGINES(BookingTest);

} // namespace
