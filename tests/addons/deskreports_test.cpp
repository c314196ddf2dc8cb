// The service desk's prints on both engines: the period selections of
// messages and to-dos as tables of cases, the one-message set, each layout
// run and written to PDF offscreen.
#include "deskfixture.h"

#include "addons/addonsadjust.h"
#include "addons/servicedesk/deskprintforms.h"
#include "addons/servicedesk/deskreports.h"
#include "core/resourcedir.h"
#include "framework/formenv.h"
#include "framework/lookup.h"
#include "reporting/adjust.h"
#include "reporting/xreport.h"
#include <QLineEdit>
#include "reporting/render.h"
#include "reporting/reportsession.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"

#include <QDir>
#include <QFile>

using namespace vn;
using addons::ClosedChoice;

namespace {

// Each test works on a small fixed set of messages and to-dos: it asks for a selection, compares
// the trade numbers in order, then sends the rows through a layout. SetUp must fill the store and
// copy the layouts first, since the expected lists below are worked out from those rows. numbers()
// reduces a result to its order, and renders() takes a result as far as a PDF. The last test, on
// the adjust dialogs, uses neither store nor fixture.
class DeskReportsTest : public test::DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        // A skip in the base set-up returns only from that function, so it is tested again here
        // before the store and the home folder are used.
        if (IsSkipped())
            return;
        QDir(g.home).mkpath("rpt");
        // QFile::copy neither creates the folder nor overwrites a file, so mkpath comes first and
        // a layout already in place would fail the set-up.
        for (const char* f : {"rpdaymsg.vnr", "rpdwkmsg.vnr", "rpsvevent.vnr"})
            ASSERT_TRUE(QFile::copy(core::resourceDir() + "/rpt/" + f, g.home + "/rpt/" + f));
        reports = std::make_unique<reporting::ReportSession>(g, desktop);
        // The rows go in out of order so that sorting shows: M2 at 08:00 must come before M1 at
        // 10:00 on the same day. M1's name ends in a blank and M2's begins with the same three
        // characters but goes on, which tells a whole-name match from a match on the beginning. M1
        // alone has no closing mark.
        addMessage("M3", "2024-06-03", "09:00", {{"ctmname", QString::fromUtf8("甲公司")}, {"salesno", "S01"}, {"clsmark", 1}});
        addMessage("M1", "2024-06-01", "10:00", {{"ctmname", QString::fromUtf8("甲公司 ")}, {"salesno", "S02"}});
        addMessage("M2", "2024-06-01", "08:00", {{"ctmname", QString::fromUtf8("甲公司舊名")}, {"salesno", "S01"}, {"clsmark", 1}});
        addMessage("M4", "2024-07-01", "08:00", {{"ctmname", QString::fromUtf8("乙")}, {"clsmark", 1}});
        // W9 goes in before W1 on the same date, and W5 is a day earlier, so neither entry order
        // nor number alone gives the expected lists.
        run("INSERT INTO cr.wkmsg (tradeno, tradedate, salesno, wksub) VALUES "
            "('W9', '2024-03-02', 'S001', '維修冷氣'), ('W1', '2024-03-02', 'S001', '盤點'), ('W5', '2024-03-01', 'S002', '冷氣維修'),"
            "('W7', '2024-04-01', 'S001', '維修')");
    }
    static QStringList numbers(const reporting::ReportTable& t)
    {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out.append(t.value(r, u"tradeno").toString());
        return out;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on with its next step.
    void renders(const char* layoutName, const reporting::ReportTable& rows)
    {
        auto layout = reporting::openLayout(*reports, QLatin1String(layoutName));
        ASSERT_TRUE(layout) << layout.message().toStdString();
        reporting::ReportJob job;
        // The job holds a pointer, not a copy, so the caller's table must outlive the run.
        job.rows = &rows;
        // Every layout gets these June dates, even the March to-dos; the checks below cover
        // errors, pages and file size, not the printed text.
        job.variables = {{"lcDate1", "2024-06-01"}, {"lcDate2", "2024-06-30"}, {"cQtydec", "0"}, {"cPridec", "0"}, {"cAmodec", "0"}};
        auto doc = reporting::runLayout(*reports, job, *layout);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->error().isEmpty()) << layoutName << ": " << doc->error().toStdString();
        EXPECT_GE(doc->pageCount(), 1);
        const QString pdf = QDir(g.home).filePath(QLatin1String(layoutName) + ".pdf");
        ASSERT_TRUE(reporting::writePdf(*doc, pdf).isOk());
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
    // Declared before the session that is built on it, so it is destroyed after it.
    test::RecordingDesktop desktop;
    std::unique_ptr<reporting::ReportSession> reports;
};

TEST_P(DeskReportsTest, MessagePeriodSelections)
{
    struct Case { QDate from, to; const char* name; const char* salesno; ClosedChoice choice; QStringList want; };
    const QDate jun1(2024, 6, 1), jun30(2024, 6, 30);
    // Both ends of the period count: moving the end to 1 July brings in M4. The name matches whole
    // with outer blanks ignored, giving M1 and M3 but not M2; adding S01 leaves M3. The staff code
    // S0 matches neither S01 nor S02, and a reversed period gives an empty table, not an error.
    for (const Case& c : std::initializer_list<Case>{
             {jun1, jun30, "", "", ClosedChoice::Closed, {"M2", "M3"}},
             {jun1, jun30, "", "", ClosedChoice::Open, {"M1"}},
             {jun1, jun30, "", "", ClosedChoice::All, {"M2", "M1", "M3"}},
             {jun1, QDate(2024, 7, 1), "", "", ClosedChoice::All, {"M2", "M1", "M3", "M4"}},
             {jun1, jun30, "甲公司", "", ClosedChoice::All, {"M1", "M3"}},
             {jun1, jun30, " 甲公司 ", "S01", ClosedChoice::All, {"M3"}},
             {jun1, jun30, "", "S0", ClosedChoice::All, {}},
             {jun30, jun1, "", "", ClosedChoice::All, {}},
         }) {
        addons::MessagePeriod p{c.from, c.to, QString::fromUtf8(c.name), QString::fromLatin1(c.salesno), c.choice};
        auto t = addons::messagePeriodSet(store(), p);
        ASSERT_TRUE(t) << t.message().toStdString();
        EXPECT_EQ(numbers(*t), c.want) << c.name << "/" << c.salesno << "/" << int(c.choice);
    }
    auto all = addons::messagePeriodSet(store(), {jun1, QDate(2024, 7, 1), {}, {}, ClosedChoice::All});
    ASSERT_TRUE(all);
    renders("rpdaymsg", *all);
    auto one = addons::messageRecordSet(store(), "M3");
    ASSERT_TRUE(one);
    EXPECT_EQ(numbers(*one), QStringList{"M3"});
    renders("rpsvevent", *one);
    const auto range = addons::messageDateRange(store());
    EXPECT_EQ(range.first, jun1);
    EXPECT_EQ(range.second, QDate(2024, 7, 1));
}

TEST_P(DeskReportsTest, TodoPeriodSelectionsByDateThenNumber)
{
    struct Case { QDate from, to; const char* salesno; const char* subject; QStringList want; };
    const QDate mar1(2024, 3, 1), mar31(2024, 3, 31);
    // Date leads and number follows, so W7 of April comes after W9 of March. The subject is found
    // anywhere in the text: 維修 opens W9's subject and ends W5's.
    for (const Case& c : std::initializer_list<Case>{
             {mar1, mar31, "", "", {"W5", "W1", "W9"}},
             {mar1, mar31, "S001", "", {"W1", "W9"}},
             {mar1, mar31, "", "維修", {"W5", "W9"}},
             {mar1, mar31, "", "冷", {"W5", "W9"}},
             {mar1, QDate(2024, 4, 30), "S001", "維修", {"W9", "W7"}},
             {mar31, mar1, "", "", {}},
         }) {
        auto t = addons::todoPeriodSet(store(), {c.from, c.to, QString::fromLatin1(c.salesno), QString::fromUtf8(c.subject)});
        ASSERT_TRUE(t) << t.message().toStdString();
        EXPECT_EQ(numbers(*t), c.want) << c.salesno << "/" << c.subject;
    }
    auto all = addons::todoPeriodSet(store(), {mar1, mar31, {}, {}});
    ASSERT_TRUE(all);
    renders("rpdwkmsg", *all);
}

TEST_P(DeskReportsTest, WindowsPrefillAndSayWhenNothingIsSelected)
{
    test::MessageScript msgs;
    framework::FormEnv env(g, store(), desktop);
    env.reports = reports.get();
    addons::DeskPeriodPrint w(env, true);
    ASSERT_TRUE(w.start({16, 34}));
    const addons::MessagePeriod p = w.messagePeriod();
    EXPECT_EQ(p.from, QDate(2024, 6, 1));
    EXPECT_EQ(p.to, QDate(2024, 7, 1));
    EXPECT_EQ(p.choice, ClosedChoice::Closed);
    // Setting the text from code moves no focus, so customerLeft() is called by hand. An unknown
    // code blanks the name filled in before it.
    w.customer()->text1()->setText("C001");
    w.customerLeft();
    EXPECT_EQ(w.name()->text(), QString::fromUtf8("甲公司"));
    w.customer()->text1()->setText("C999");
    w.customerLeft();
    EXPECT_EQ(w.name()->text(), "");
    w.name()->setText("nobody");
    // run() answers true even when nothing is selected; only the message tells.
    ASSERT_TRUE(w.run(2, 0, 0, "ex_pdaymsg"));
    EXPECT_EQ(msgs.shown().value(0), QString::fromUtf8("S此期間內沒有資料"));
    addons::DeskPeriodPrint t(env, false);
    ASSERT_TRUE(t.start({16, 46}));
    // The period starts at today, not at the earliest to-do, and the stored ones end on 1 April
    // 2024, so the run finds none.
    EXPECT_EQ(t.todoPeriod().from, g._xtoday);
    msgs.clear();
    ASSERT_TRUE(t.run(2, 0, 0, "ex_pdwkmsg"));
    EXPECT_EQ(msgs.shown().value(0), QString::fromUtf8("S無資料"));
}

TEST(DeskAdjust, EachBoardsDialogEditsItsOwnOrItsEditorsScriptAndThePrintsTheirLayouts)
{
    struct Case { const char* dialog; int choice; const char* target; bool script; };
    const std::vector<reporting::AdjustDef> dialogs = addons::adjustDialogs();
    // On the two boards, choice 1 leads to the editor's script and choice 2 to the board's own;
    // the print dialogs lead to a layout, with script false.
    for (const Case& c : std::initializer_list<Case>{{"scr_registry", 1, "Scr_newsvevent", true},
                                                     {"scr_registry", 2, "Scr_registry", true},
                                                     {"scr_wkregistry", 1, "Scr_newwkmsg", true},
                                                     {"scr_wkregistry", 2, "Scr_wkregistry", true},
                                                     {"scr_pdaymsg", 1, "rpdaymsg", false},
                                                     {"scr_pdwkmsg", 1, "rpdwkmsg", false},
                                                     {"scr_psvevent", 1, "rpsvevent", false}}) {
        const reporting::AdjustDef* d = reporting::findAdjustDialog(dialogs, QLatin1String(c.dialog));
        ASSERT_TRUE(d && d->report) << c.dialog;
        reporting::AdjustState state;
        state.choice = c.choice;
        const reporting::AdjustTarget t = d->report(state);
        EXPECT_EQ(t.name, c.target) << c.dialog << c.choice;
        EXPECT_EQ(t.script, c.script);
    }
    ASSERT_TRUE(reporting::findAdjustDialog(dialogs, QStringLiteral("scr_wkmsg")));
}

// The TEST_P cases run only through this instantiation; the plain TEST above does not depend on
// it.
VN_INSTANTIATE_ENGINES(DeskReportsTest);

} // namespace
