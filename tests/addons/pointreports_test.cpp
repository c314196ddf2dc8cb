// The point and prepayment reports on both engines, as tables of cases:
// the filters of the balance list (whole area codes, kinds, staff), the
// movement list's carried and running balances with customers without rows
// left out, the prepayment lists by date and the balance list's exclusion
// of zero keeping negative balances; each window renders its layout.
#include "prepfixture.h"

#include "addons/points/pointreportforms.h"
#include "addons/points/pointreports.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vn;
using addons::PeriodRange;

namespace {

class PointReportTest : public test::PrepTest {
protected:
    void SetUp() override
    {
        PrepTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g().setmark({}, 252, "0");
        struct C { const char* no; const char* place; const char* kind; const char* staff; double prepay; double points; };
        for (C c : {C{"C1", "1", "K1", "S1", 500, 75}, C{"C2", "11", "K2", "S1", 0, 0}, C{"C3", "2", "K1", "S2", -20, 5}, C{"C4", "", "K1", "S2", 0, 0}})
            add("st.ctm", {{"ctmno", QString::fromLatin1(c.no)}, {"placeno", QString::fromLatin1(c.place)}, {"ckindno", QString::fromLatin1(c.kind)},
                           {"salesno", QString::fromLatin1(c.staff)}, {"prepay", c.prepay}, {"pointqty", c.points}, {"idno", "A123456789"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美"}});
        // C1: before the period a receipt (+100) and a prepayment (+0 points);
        // in it a receipt redeeming 30 and earning 5, a prepayment of 3 points
        // on the same day, and one after the period.
        add("st.cashin", {{"cashino", "R0"}, {"ctmno", "C1"}, {"datadate", "2024-01-10"}, {"addpoint", 100}, {"prepay", 0}});
        add("st.cashin", {{"cashino", "R1"}, {"ctmno", "C1"}, {"datadate", "2024-02-05"}, {"addpoint", 5}, {"usepoint", 30}, {"prepay", 200}});
        add("st.cashtra", {{"cashino", "R1"}, {"tradeno", "S1"}});
        add("st.outp", {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tamount", 880}});
        add("st.preout", {{"cashino", "P0"}, {"ctmno", "C1"}, {"datadate", "2024-01-01"}, {"preamt", 5000}});
        add("st.preout", {{"cashino", "P1"}, {"ctmno", "C1"}, {"datadate", "2024-02-05"}, {"addpoint", 3}, {"preamt", 300}});
        add("st.preout", {{"cashino", "P2"}, {"ctmno", "C1"}, {"datadate", "2024-04-01"}, {"addpoint", 9}, {"preamt", 900}});
        add("st.preout", {{"cashino", "P3"}, {"ctmno", "C3"}, {"datadate", "2023-12-31"}, {"addpoint", 1}, {"preamt", 100}});
        add("st.cashin", {{"cashino", "R3"}, {"ctmno", "C3"}, {"datadate", "2024-02-01"}, {"prepay", 0}});
    }
    // One column's texts, or several joined by "|", of every row.
    static QStringList column(const addons::Report& r, const QStringList& names)
    {
        QStringList out;
        for (int i = 0; i < r.rows.rowCount(); ++i) {
            QStringList cells;
            for (const QString& n : names) {
                const QVariant v = r.rows.value(i, n);
                cells << (v.userType() == qMetaTypeId<store::Decimal>() ? v.value<store::Decimal>().toString(0)
                          : v.typeId() == QMetaType::QDate                 ? v.toDate().toString(Qt::ISODate)
                                                                            : v.toString().trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_P(PointReportTest, BalanceListFilters)
{
    struct Case { const char* areas; const char* kind; const char* staff; const char* address; const char* rows; };
    for (auto c : std::initializer_list<Case>{{"", "", "", "", "C1,C2,C3,C4"},
                                              {"1", "", "", "", "C1"},
                                              {"11,2", "", "", "", "C2,C3"},
                                              {" 2 , 1", "", "", "", "C1,C3"},
                                              {"", "K1", "S2", "", "C3,C4"},
                                              {"", "", "", "no such", ""}}) {
        SCOPED_TRACE(c.areas);
        auto r = addons::customerPointReport(store(), g(), {{}, QLatin1String(c.address), QLatin1String(c.areas), QLatin1String(c.kind),
                                                            QLatin1String(c.staff), {}});
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(column(*r, {"ctmno"}).join(u','), c.rows);
    }
    auto r = addons::customerPointReport(store(), g(), {{"C1", "C1"}, {}, {}, {}, {}, {}});
    ASSERT_TRUE(r);
    EXPECT_EQ(column(*r, {"idno1", "salesname"}), QStringList{"'A123456789|陳美"});
}

TEST_P(PointReportTest, MovementsCarryAndRunTheBalanceInOneList)
{
    struct Case { const char* from; const char* to; QStringList rows; };
    for (const Case& c : std::initializer_list<Case>{
             // No lower limit: no carried row, every movement to the last day.
             {"", "2024-03-31", {"C1|P0|0", "C1|R0|100", "C1|R1|75", "C1|P1|78", "C3|P3|1", "C3|R3|1"}},
             // A carried balance of 100, then -30 +5 and +3 on one day, receipts first.
             {"2024-02-01", "2024-03-31", {"C1|*上期*|100", "C1|R1|75", "C1|P1|78", "C3|*上期*|1", "C3|R3|1"}},
             // Only movements before the period: the carried row alone.
             {"2024-03-01", "2024-03-31", {"C1|*上期*|78", "C3|*上期*|1"}}}) {
        SCOPED_TRACE(c.from);
        PeriodRange p{{}, QDate::fromString(QLatin1String(c.from), Qt::ISODate), QDate::fromString(QLatin1String(c.to), Qt::ISODate)};
        auto r = addons::pointMovementReport(store(), g(), p);
        ASSERT_TRUE(r) << r.message().toStdString();
        EXPECT_EQ(column(*r, {"ctmno", "cashino", "lastpoint"}), c.rows);
    }
    auto r = addons::pointMovementReport(store(), g(), {{}, QDate(2024, 2, 1), QDate(2024, 3, 31)});
    ASSERT_TRUE(r);
    EXPECT_EQ(column(*r, {"cashino", "outpamount", "preoutmark"}).mid(1, 2), (QStringList{"R1|880|", "P1|0|預收"}));
}

TEST_P(PointReportTest, PrepaymentListsByDateAndBalances)
{
    g().setmark({}, 31, "1");
    auto period = addons::periodPrepaymentReport(store(), g(), {{}, {}, QDate(2024, 3, 31)});
    ASSERT_TRUE(period);
    EXPECT_EQ(column(*period, {"cashino"}), (QStringList{"P3", "P0", "P1"}));
    struct Case { bool exclude; const char* rows; };
    for (auto c : {Case{true, "C1,C3"}, Case{false, "C1,C2,C3,C4"}}) {
        auto r = addons::prepaymentBalanceReport(store(), g(), {}, c.exclude);
        ASSERT_TRUE(r);
        EXPECT_EQ(column(*r, {"ctmno"}).join(u','), c.rows);
    }
    auto use = addons::prepaymentUseReport(store(), g(), {{}, QDate(2024, 2, 1), QDate(2024, 3, 31)});
    ASSERT_TRUE(use) << use.message().toStdString();
    // A receipt that used no prepayment is left out; on one day prepayments first.
    EXPECT_EQ(column(*use, {"ctmno", "cashino", "tkname", "preamt", "prepay"}), (QStringList{"C1|P1|預收單|300|0", "C1|R1|沖帳單|0|200"}));
}

TEST_P(PointReportTest, EachWindowRendersItsLayout)
{
    struct Case { const char* name; const char* layout; };
    for (auto c : {Case{"pctmpoint", "rpctmpoint"}, {"ppointio", "rppointio"}, {"pdpreout", "rpdpreout"}, {"pctmprepay", "rpctmprepay"},
                   {"pprqtyio", "rpprqtyio"}}) {
        SCOPED_TRACE(c.name);
        auto f = open<addons::PrepReportWindow>(QLatin1String(c.name));
        ASSERT_TRUE(f);
        const int before = int(home.devices->printed.size());
        ASSERT_TRUE(f->print(1, 0, 0, {})) << messages.shown().join(u'|').toStdString();
        ASSERT_EQ(int(home.devices->printed.size()), before + 1) << messages.shown().join(u'|').toStdString();
        EXPECT_GE(home.devices->printed.back().pages, 1);
        shoot(*f, QLatin1String(c.name));
        f->release();
    }
    // Nothing in the range: the window's message, nothing printed.
    auto f = open<addons::PrepReportWindow>(QStringLiteral("pdpreout"));
    ASSERT_TRUE(f);
    f->customers()->xbeginno()->setText("C4");
    f->customers()->xendno()->setText("C4");
    messages.clear();
    ASSERT_TRUE(f->print(1, 0, 0, {}));
    EXPECT_EQ(messages.shown(), QStringList{"S無資料"});
    f->release();
}

TEST_P(PointReportTest, CancelledRunPrintsNothing)
{
    for (const char* name : {"pctmpoint", "ppointio", "pdpreout", "pctmprepay", "pprqtyio"}) {
        SCOPED_TRACE(name);
        auto f = open<addons::PrepReportWindow>(QLatin1String(name));
        ASSERT_TRUE(f);
        const int before = int(home.devices->printed.size());
        f->cancelled = [] { return true; };
        messages.clear();
        EXPECT_FALSE(f->run(1, 0, 0, {}));
        EXPECT_EQ(int(home.devices->printed.size()), before);
        EXPECT_EQ(messages.shown(), QStringList{"S" + store::cancelledText(false)});
        // The next run, not cancelled, prints as ever.
        f->cancelled = {};
        ASSERT_TRUE(f->run(1, 0, 0, {})) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(int(home.devices->printed.size()), before + 1);
        f->release();
    }
}

TEST_P(PointReportTest, UserFieldFiltersTakeTheDedicatedCaptions)
{
    // Customer caption C2 set with a dedicated caption, C3 set without one,
    // C4 not set although its dedicated caption is.
    // Captions are stored padded to their widths (8 and 20).
    g().setmark("2", 256 + 8, "等級    ");
    g().setmark("2", 256 + 16, "來源    ");
    g().setmark("6", 21, "會員等級            ");
    g().setmark("6", 61, "介紹人              ");
    auto f = open<addons::PctmpointForm>(QStringLiteral("pctmpoint"));
    ASSERT_TRUE(f);
    QStringList labels;
    for (QLineEdit* e : f->userFields) {
        auto* form = qobject_cast<QFormLayout*>(f->findChild<QFormLayout*>());
        ASSERT_TRUE(form);
        auto* label = qobject_cast<QLabel*>(form->labelForField(e));
        ASSERT_TRUE(label);
        labels << label->text();
    }
    EXPECT_EQ(labels, (QStringList{"自定(C1)", "會員等級", "自定(C3)", "自定(C4)", "自定(C5)"}));
    shoot(*f, QStringLiteral("pctmpoint-captions"));
    f->release();
}

VN_INSTANTIATE_ENGINES(PointReportTest);

} // namespace
