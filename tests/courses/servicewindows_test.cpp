// The windows around the course service record on both engines: the query
// window's ranges and its result list, the browse list's sorting and pick,
// the print's rows and its layout rendered to PDF, and the service form's
// buttons opening each of them.

#include "coursefixture.h"

#include "courses/cooutpform.h"
#include "courses/servicewindows.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/picker.h"
#include "store/cursor.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/tradedoc.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace vn;
using courses::CooutpForm;
using store::Decimal;

namespace {

// Seeds five service records for two customers and one missing customer, then opens the query,
// browse and print windows alone and from the service form. The records go straight into the
// tables, so numbers and dates are known and no test depends on the form's saving. A window opened
// by a call is handled in the drive callback, and a window that opens a second one needs the next
// callback set from inside the first. Query and browse hand back a record number: the form moves
// to it, or stays where it is when the answer is blank.
class ServiceWindowsTest : public test::CourseTest {
protected:
    void SetUp() override
    {
        CourseTest::SetUp();
        // Stops here when the base SetUp skipped or failed, since its return alone does not end
        // this function.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The query window's to date follows the working date, so this value decides that A0005,
        // dated 1 April, falls outside it.
        g()._xtoday = QDate(2026, 3, 10);
        add("st.ctm", {{"ctmno", "K1"}, {"ctmname", "王小明"}, {"tel1", "02-1234"}, {"fax1", "02-5678"}, {"mobtel", "0912"},
                       {"addresss", "台北市中山路1號"}});
        // K2 has no mobile number, so its rows end in an empty part in the lists below.
        add("st.ctm", {{"ctmno", "K2"}, {"ctmname", "李小華"}, {"tel1", "03-1"}});
        add("st.sales", {{"salesno", "S1"}, {"salesname", "陳美玲"}});
        add("st.sales", {{"salesno", "S2"}, {"salesname", "林志強"}});
        addCourse("C1", "臉部護理");
        // A0001 and A0003 K1's, A0002 K2's, A0004 a customer gone from file, A0005 after the working date.
        add("oi.cooutp", {{"tradeno", "A0001"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 3, 1)}, {"ssalesno", "S1"}, {"salesno", "S2"},
                          {"recpno", "INV1"}, {"otradeno", "T0001"}, {"deptno", "D1"}, {"remark", "備註一"}, {"amount", 200},
                          {"tax", 10}, {"tamount", 210}});
        add("oi.cooutp", {{"tradeno", "A0002"}, {"ctmno", "K2"}, {"datadate", QDate(2026, 2, 1)}});
        add("oi.cooutp", {{"tradeno", "A0003"}, {"ctmno", "K1"}, {"datadate", QDate(2025, 12, 31)}});
        // Dated on the working date itself, which shows that the end of the range is included, and
        // K9 has no row in st.ctm.
        add("oi.cooutp", {{"tradeno", "A0004"}, {"ctmno", "K9"}, {"datadate", QDate(2026, 3, 10)}});
        add("oi.cooutp", {{"tradeno", "A0005"}, {"ctmno", "K2"}, {"datadate", QDate(2026, 4, 1)}});
        add("oi.cosalc", {{"salcno", "O1"}, {"ctmno", "K1"}, {"datadate", QDate(2026, 1, 5)}});
        // The balance behind the first printed line: 10 sessions ordered and 3 used.
        add("oi.cositem2", {{"salcno", "O1"}, {"pkno", 1}, {"cono", "C1"}, {"tradeqty", 10}, {"shipqty", 3}});
        add("oi.coopitem", {{"tradeno", "A0001"}, {"line_no", 1}, {"salcno", "O1"}, {"scpkno", 1}, {"cono", "C1"}, {"tradeqty", 2},
                            {"saleprice", 100}});
        // A line whose balance row is gone prints zeros.
        add("oi.coopitem", {{"tradeno", "A0001"}, {"line_no", 2}, {"salcno", "O9"}, {"scpkno", 1}, {"cono", "C9"}, {"tradeqty", 1}});
    }
    // A window of another type gives an empty pointer, so callers check the result before using
    // it.
    std::unique_ptr<CooutpForm> open()
    {
        auto made = registry.make(*env, QStringLiteral("cooutp"));
        std::unique_ptr<CooutpForm> form(dynamic_cast<CooutpForm*>(made.release()));
        EXPECT_TRUE(form);
        if (form)
            EXPECT_TRUE(form->start({1, 4})) << messages.shown().join(u'|').toStdString();
        return form;
    }
    // Trimmed because document numbers can carry trailing blanks up to their full width.
    QString shownNumber(CooutpForm& f) { return f.service().header().value("tradeno").toString().trimmed(); }
};

} // namespace

// Asks the query function directly, without a window, so each case shows both the rows found and
// the number answered before any list appears.
TEST_P(ServiceWindowsTest, TheQueryAnswersATypedNumberOrTheRecordsOfItsRange)
{
    // Both window names lead to the same object, so one set of cases covers the two of them.
    const trade::DocumentQueryKind* kind = trade::documentQueryKind("cooutpsfmt");
    ASSERT_TRUE(kind);
    EXPECT_EQ(trade::documentQueryKind("lookcooutp"), kind);
    struct Case {
        const char* number;
        const char* party;
        QDate from, to;
        const char* rows;     // number/name/tel/mobile of each row, in number order
        const char* answer;   // what OK answers before any list
    };
    const QDate today(2026, 3, 10);
    // The list type is spelled out because the compiler could not deduce Case from bare nested
    // braces.
    for (const Case& c : std::initializer_list<Case>{
             // A typed number wins over the range and the customer, without a query.
             {"A0002", "K1", today, today, "", "A0002"},
             // An empty from date finds everything up to the to date, the gone customer kept.
             {"", "", {}, today, "A0001/王小明/02-1234/0912,A0002/李小華/03-1/,A0003/王小明/02-1234/0912,A0004///", ""},
             {"", "K1", {}, today, "A0001/王小明/02-1234/0912,A0003/王小明/02-1234/0912", ""},
             // Exactly one match answers it at once.
             {"", "K2", QDate(2026, 1, 1), today, "A0002/李小華/03-1/", "A0002"},
             {"", "", QDate(2026, 3, 1), QDate(2026, 3, 1), "A0001/王小明/02-1234/0912", "A0001"},
             // A customer is matched whole: K is nobody.
             {"", "K", {}, today, "", ""},
             {"", "", QDate(2027, 1, 1), QDate(2027, 2, 1), "", ""},
         }) {
        SCOPED_TRACE(std::string(c.number) + "|" + c.party + "|" + c.from.toString(Qt::ISODate).toStdString());
        trade::DocumentQuery q{c.number, c.party, false, c.from, c.to, {}};
        auto a = trade::answerDocumentQuery(store(), g(), *kind, q);
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(a->number.trimmed(), QString::fromLatin1(c.answer));
        // The answer is ten characters long in all cases: "A0002" is followed by five blanks, and
        // no answer is ten blanks.
        EXPECT_EQ(a->number.size(), 10);
        EXPECT_TRUE(a->message.isEmpty());
        QStringList seen;
        for (const trade::DocumentRow& r : a->rows)
            seen << QStringList{r.number, r.partyName, r.values.value(0).toString().trimmed(), r.values.value(1).toString().trimmed()}.join(u'/');
        EXPECT_EQ(seen.join(u','), QString::fromUtf8(c.rows));
    }
}

// Runs the query from the form three times: a pick from the list, a cancelled list, and a typed
// number that needs no list.
TEST_P(ServiceWindowsTest, TheFormsQueryMovesToTheAnswerAndACancelledListLeavesItWhereItWas)
{
    auto f = open();
    ASSERT_TRUE(f);
    // Starts on a record that none of the three queries answers, so a move of the form can be
    // seen.
    ASSERT_TRUE(f->service().goTo("A0004"));
    // Several matches: the list of results, its third row picked.
    QStringList cells;
    QString caption;
    drive = [&](framework::StdForms& w) {
        auto* query = dynamic_cast<trade::DocumentQueryForm*>(&w);
        ASSERT_TRUE(query);
        caption = query->windowTitle();
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
            query->show();
            query->grab().save(shots + QStringLiteral("/cooutpsfmt.png"));
        }
        EXPECT_TRUE(query->fromEdit()->text().isEmpty());
        // The to date starts at the working date and the from date empty, so K1 alone as a
        // condition matches both of its records.
        EXPECT_EQ(query->toEdit()->text(), "2026-03-10");
        query->partyEdit()->setText("K1");
        // The list's callback is set inside the query's callback and before ok(), because ok() is
        // what opens the list.
        drive = [&](framework::StdForms& l) {
            auto* list = dynamic_cast<trade::DocumentListForm*>(&l);
            ASSERT_TRUE(list);
            ASSERT_EQ(list->list()->rowCount(), 2);
            // Copied out so that the comparison can be made after the windows have closed.
            for (int c = 0; c < list->list()->columnCount(); ++c)
                cells << list->list()->item(0, c)->text();
            // A double-click on a phone chooses nothing; on the customer's name it chooses.
            Q_EMIT list->list()->cellDoubleClicked(0, 4);
            Q_EMIT list->list()->cellDoubleClicked(0, 5);
            // Neither double-click, on the phone or on the mobile number, may have closed the
            // list.
            EXPECT_FALSE(list->isReleased());
            // Row 1 is the second of K1's two records, A0003, and column 3 holds the customer's
            // name.
            Q_EMIT list->list()->cellDoubleClicked(1, 3);
        };
        query->ok();
    };
    f->query();
    EXPECT_EQ(caption, QString::fromUtf8("療程服務資料查詢"));
    EXPECT_EQ(cells, QStringList({"A0001", "2026-03-01", "K1", QString::fromUtf8("王小明"), "02-1234", "0912"}));
    EXPECT_EQ(shownNumber(*f), "A0003");
    // A cancelled list answers blanks: the form stays on its record.
    drive = [&](framework::StdForms& w) {
        auto& query = dynamic_cast<trade::DocumentQueryForm&>(w);
        // With no customer typed, the four records up to the working date match, so a list opens
        // and can be cancelled.
        drive = [](framework::StdForms& l) { dynamic_cast<trade::DocumentListForm&>(l).cancel(); };
        query.ok();
    };
    f->query();
    EXPECT_EQ(shownNumber(*f), "A0003");
    // A typed number goes straight there.
    drive = [](framework::StdForms& w) {
        auto& query = dynamic_cast<trade::DocumentQueryForm&>(w);
        query.numberEdit()->setText("A0002");
        query.ok();
    };
    f->query();
    EXPECT_EQ(shownNumber(*f), "A0002");
    f->release();
}

// Covers the query window's own rules: which fields exclude each other, what leaving the number
// field accepts, and when ok() may close the window.
TEST_P(ServiceWindowsTest, TheQueryRefusesANumberNotOnFileAndTakesTheCustomerQuerysAnswer)
{
    // The customer query window answers K2.
    class Answering : public framework::StdForms {
    public:
        using StdForms::StdForms;

    protected:
        void afterStart(const QVariantList&) override
        {
            pkeyvalue = QStringLiteral("K2        ");
            release();
        }
    };
    // Registered before the query window is made, which then offers its customer query button
    // enabled.
    registry.add(QStringLiteral("ctmsfmt"), [](framework::FormEnv& e) { return std::make_unique<Answering>(e); });
    auto made = registry.make(*env, QStringLiteral("cooutpsfmt"));
    auto* q = dynamic_cast<trade::DocumentQueryForm*>(made.get());
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->start({}));
    ASSERT_TRUE(q->customerQueryButton());
    EXPECT_TRUE(q->customerQueryButton()->isEnabled());
    q->customerQuery();
    // The answer arrives padded to ten characters and is shown without the blanks.
    EXPECT_EQ(q->partyEdit()->text(), "K2");
    // A customer switches the number off; a number switches party and dates off.
    EXPECT_FALSE(q->numberEdit()->isEnabled());
    // Emptying the customer frees the number again, which the next step needs in order to type
    // one.
    q->partyEdit()->setText("");
    EXPECT_TRUE(q->numberEdit()->isEnabled());
    q->numberEdit()->setText("A0001");
    for (QLineEdit* e : {q->partyEdit(), q->fromEdit(), q->toEdit()})
        EXPECT_FALSE(e->isEnabled());
    EXPECT_TRUE(q->numberLeft());
    // A number not on file is refused and answers nothing.
    q->numberEdit()->setText("Z9999");
    messages.clear();
    EXPECT_FALSE(q->numberLeft());
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W此資料不在檔內"));
    // ok() checks the number again and keeps the window open, so the user can correct it; the next
    // number, A0002, is on file and is answered.
    q->ok();
    EXPECT_FALSE(q->isReleased());
    q->numberEdit()->setText("A0002");
    q->ok();
    EXPECT_EQ(q->unloadValue().toString().trimmed(), "A0002");
}

// The setting is written before the windows are made, and the same prefix must then appear in the
// five titles built from it.
TEST_P(ServiceWindowsTest, CaptionsFollowTheServiceKindSetting)
{
    struct Case {
        const char* setting;
        const char* prefix;
    };
    for (const Case c : {Case{"2", "服務消費"}, Case{"0", "療程服務"}}) {
        SCOPED_TRACE(c.setting);
        g().setmark({}, courses::m339_servicekind, c.setting);
        const QString prefix = QString::fromUtf8(c.prefix);
        QStringList titles;
        for (const char* window : {"cooutpsfmt", "lookcooutp", "pcooutp", "seekcooutp"}) {
            auto w = registry.make(*env, QString::fromLatin1(window));
            ASSERT_TRUE(w) << window;
            // The print window is started with a record before its title is read; the other three
            // have their titles as soon as they are made.
            if (QLatin1String(window) == "pcooutp")
                ASSERT_TRUE(w->start({QStringLiteral("A0001")}));
            titles << w->windowTitle();
        }
        EXPECT_EQ(titles, QStringList({prefix + "資料查詢", prefix + "瀏覽視窗", prefix + "資料列印", prefix + "查詢視窗"}));
        // The browse list's title is read from its design, without opening a window.
        EXPECT_EQ(courses::serviceBrowseDesign(g()).title, prefix + "資料瀏覽");
    }
}

// Sorts by date, finds a record by typing its date, and picks it. The form starts on A0001, so
// reaching A0002 proves the move.
TEST_P(ServiceWindowsTest, TheBrowseListSortsByTheDateAndMovesTheFormToThePick)
{
    const framework::BrowseListDesign d = courses::serviceBrowseDesign(g());
    ASSERT_EQ(d.columns.size(), 6);
    ASSERT_EQ(d.sorts.size(), 4);
    EXPECT_EQ(d.sorts[1].kind, framework::SortKind::Date);
    auto f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->service().goTo("A0001"));
    QStringList seen;
    drive = [&](framework::StdForms& w) {
        auto* list = dynamic_cast<framework::BrowseList*>(&w);
        ASSERT_TRUE(list);
        // Sort 1 is the one just checked to be of the date kind.
        ASSERT_TRUE(list->setSort(1));
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
            list->resize(1366, 768);
            list->show();
            list->grab().save(shots + QStringLiteral("/lookcooutpbrs.png"));
        }
        // All five rows appear, A0005 included, so this list is not cut off at the working date as
        // the query is. They run from 2025-12-31 to 2026-04-01, which differs from number order.
        for (int r = 0; r < 5; ++r)
            seen << list->cellText(r, 0) + u'/' + list->cellText(r, 3) + u'/' + list->cellText(r, 5);
        // By date the quick search reads eight digits, year first.
        auto found = list->quickFind(QStringLiteral("20260201"));
        // Two checks: the result itself tells whether the search could run, and the value inside
        // it whether a row was found.
        ASSERT_TRUE(found) << found.message().toStdString();
        EXPECT_TRUE(*found);
        EXPECT_EQ(list->cellText(list->currentRow(), 0), "A0002");
        // Picks the row on which the quick search left the list, the record dated 2026-02-01.
        list->pick();
    };
    f->browse();
    EXPECT_EQ(seen, QStringList({QString::fromUtf8("A0003/王小明/0912"), QString::fromUtf8("A0002/李小華/"),
                                 QString::fromUtf8("A0001/王小明/0912"), QString::fromUtf8("A0004//"), QString::fromUtf8("A0005/李小華/")}));
    EXPECT_EQ(shownNumber(*f), "A0002");
    EXPECT_EQ(f->cTradeno.trimmed(), "A0002");
    // A cancel leaves the form where it was.
    drive = [](framework::StdForms& w) { dynamic_cast<framework::BrowseList&>(w).cancel(); };
    f->browse();
    EXPECT_EQ(shownNumber(*f), "A0002");
    // cTradeno holds the answer of the latest browse, so a cancel blanks it while the record on
    // screen stays A0002.
    EXPECT_TRUE(f->cTradeno.trimmed().isEmpty());
    f->release();
}

// Builds the print data without a window, compares rows and header values, and then renders the
// same data through the layout.
TEST_P(ServiceWindowsTest, ThePrintCarriesTheLinesBalancesAndHeaderAndRendersToPdf)
{
    auto print = courses::servicePrint(store(), g(), "A0001");
    ASSERT_TRUE(print) << print.message().toStdString();
    EXPECT_EQ(print->layout, "rpcooutp");
    ASSERT_EQ(print->rows.rowCount(), 2);
    QStringList rows;
    for (int r = 0; r < 2; ++r)
        rows << QStringList{print->rows.value(r, u"cono").toString().trimmed(), print->rows.value(r, u"coname").toString().trimmed(),
                            print->rows.value(r, u"unit").toString().trimmed(),
                            QString::number(print->rows.value(r, u"otradeqty").value<Decimal>().toDouble()),
                            QString::number(print->rows.value(r, u"shipqty2").value<Decimal>().toDouble())}
                    .join(u'/');
    // The first line takes 10 and 3 from order O1. The second points to O9 and C9, which are not
    // on file, so name and unit are blank and both quantities 0, but the line is kept.
    EXPECT_EQ(rows, QStringList({QString::fromUtf8("C1/臉部護理/次/10/3"), "C9///0/0"}));
    const QVariantMap& v = print->variables;
    QStringList texts;
    for (const char* name : {"cTradeno", "cCtmno", "cCtmname", "cTel1", "cFax1", "cAddresss", "cSsalesno", "cSsalesname", "cSalesno",
                             "cSalesname", "cRecpno", "cOtradeno", "cDeptno", "cRemark"})
        texts << v.value(name).toString();
    // The two staff fields were seeded with different people, so names put under the wrong code
    // would show up here.
    EXPECT_EQ(texts.join(u'|'), QString::fromUtf8("A0001|K1|王小明|02-1234|02-5678|台北市中山路1號|S1|陳美玲|S2|林志強|INV1|T0001|D1|備註一"));
    EXPECT_EQ(v.value("dDatadate").toDate(), QDate(2026, 3, 1));
    // The total is the seeded 210, the amount of 200 plus the tax of 10.
    EXPECT_EQ(v.value("nTamount").value<Decimal>(), Decimal(210));
    EXPECT_EQ(v.value("nTax").value<Decimal>(), Decimal(10));
    EXPECT_EQ(v.value("cPridec").toString(), "2");

    // A record whose customer is gone prints its blanks; a record without lines still prints.
    auto gone = courses::servicePrint(store(), g(), "A0004");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->rows.rowCount(), 0);
    // Having something to print is told by this flag and not by the row count: A0004 has no lines
    // and still has it set.
    EXPECT_TRUE(gone->selected);
    EXPECT_TRUE(gone->variables.value("cCtmname").toString().isEmpty());

    courses::CoursePrint pdf{print->rows, print->variables};
    expectOnePagePdf("rpcooutp", pdf);
}

// Goes through the form's print command and looks into the window it opens, where build() gives
// the data without printing it.
TEST_P(ServiceWindowsTest, ThePrintButtonOpensThePrintWindowOnTheRecordShown)
{
    auto f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->service().goTo("A0001"));
    QString shown;
    // The starting values are the opposite of what is expected, so the checks below fail if the
    // callback never runs.
    bool enabled = true;
    int rows = -1;
    drive = [&](framework::StdForms& w) {
        auto& p = dynamic_cast<courses::PcooutpForm&>(w);
        shown = p.number->text();
        if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty()) {
            p.show();
            p.grab().save(shots + QStringLiteral("/pcooutp.png"));
        }
        enabled = p.number->isEnabled();
        auto built = p.build();
        ASSERT_TRUE(built) << built.message().toStdString();
        rows = built->rows.rowCount();
    };
    f->cmdmenu()->prnClick();
    EXPECT_EQ(shown, "A0001");
    // The form keeps the number that it passes to the print window.
    EXPECT_EQ(f->lcTradeno, "A0001");
    // The number field is locked, so the window prints the record the form stands on.
    EXPECT_FALSE(enabled);
    EXPECT_EQ(rows, 2);
    f->release();

    // No record shown: nothing to print.
    auto w = registry.make(*env, QStringLiteral("pcooutp"));
    auto* p = dynamic_cast<courses::PcooutpForm*>(w.get());
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->start({QString()}));
    messages.clear();
    // An empty number is no failure: print() returns true and only tells that there is nothing to
    // print.
    EXPECT_TRUE(p->print(2, 1, 1, QString()));
    EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("S 無資料可列印"));
}

// Runs the tests above once per engine, each time on freshly seeded tables, since SetUp runs
// before each test.
VN_INSTANTIATE_ENGINES(ServiceWindowsTest);
