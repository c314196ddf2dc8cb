// The visit screens: every window showing visit contents takes the visit
// record's rights whatever opens it; the counter's opening shapes; the
// customer master's visit page; the history window's answers.

#include "clinicfixture.h"

#include "clinic/clinicscreens.h"
#include "clinic/cliniccounterform.h"
#include "clinic/registrationform.h"
#include "clinic/visitform.h"
#include "clinic/visitwindows.h"
#include "framework/browselist.h"
#include "framework/cmdmenu.h"
#include "framework/formenv.h"
#include "framework/picker.h"
#include "framework/registry.h"
#include "masters/customerscreen.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QDir>
#include <QTabWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

using namespace vn;

namespace {

// Each test starts from the same small clinic: patient P1, doctor D1, registrations R00001 and
// R00002, and one visit V00001 for the first of them. Windows come from the registry just as the
// program opens them, while modal ones run through onModal instead of waiting for a user. A test
// sets the rights mode itself, either by passwords() or by switching passwords off, before it
// opens a window that checks rights.
class VisitScreens : public test::ClinicTest {
protected:
    void SetUp() override
    {
        ClinicTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it uses the store.
        if (IsSkipped())
            return;
        g.setmark(QStringLiteral("5"), core::m5_276_visiasmode, QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_277_visiasletter, QStringLiteral("V"));
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        clinic::registerScreens(registry);
        // No event loop runs for a modal window: the test's callback acts as the user, then the
        // release lets openModal return. The callback is read at the moment a window opens, so a
        // test can swap it between two windows.
        env->runModal = [this](framework::StdForms& f) {
            if (onModal)
                onModal(f);
            f.release();
        };
        addPatient("P1", "王小明", "1990-05-01", 1);
        addDoctor("D1", "林醫師");
        // R00002 is left without a visit on purpose: the counter tests need one registration that
        // already has a visit and one that has none.
        run("INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, regdate) VALUES ('R00001', 'P1', 'D1', '2026-03-01'), ('R00002', 'P1', 'D1', '2026-03-02')");
        run("INSERT INTO rg.visias (tradeno, ctmno, ctmname, rtradeno, datadate, salesno, desc1) VALUES"
            " ('V00001', 'P1', '王小明', 'R00001', '2026-03-01', 'D1', '頭痛')");
    }
    // Switches on the per-user rights table and writes ten flags for the visit record's pair 17,
    // 5. The counter's pair 2, 2 gets full rights, so a window that took its opener's rights would
    // open when visitRights is all zeros, and the test would notice.
    void passwords(const char* visitRights)
    {
        g.rightsMode = core::Globals::RightsMode::UserTable;
        g.setmark(QString(), core::m40_password, "1");
        g.setUr(17, 5, QLatin1String(visitRights));
        g.setUr(2, 2, "1111111111");   // the counter's pair must lend nothing
    }
    // Builds the visit window through the registry and starts it with the same arguments. The cast
    // is unchecked, so the name asked for must stay one that makes a VisitForm. A failed start is
    // an EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<clinic::VisitForm> openVisit(const QVariantList& args)
    {
        auto made = registry.make(*env, "visias", args);
        std::unique_ptr<clinic::VisitForm> f(static_cast<clinic::VisitForm*>(made.release()));
        EXPECT_TRUE(f->start(args));
        return f;
    }

    // The order of these members matters: env points at registry and is built on desktop, and
    // members are destroyed in reverse, so env goes first.
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
    // What the user does in a modal window; empty means the window is just released. Callbacks
    // here often capture a test's locals by reference, so replace or clear one before those locals
    // end and another window opens.
    std::function<void(framework::StdForms&)> onModal;
    test::MessageScript messages;
};

// Opens each window twice, first with no visit rights and then with all of them, and expects the
// start to follow those rights alone.
TEST_P(VisitScreens, EveryWindowShowingVisitsTakesTheVisitRecordsRights)
{
    // The argument list below holds only a pointer to this call, so it has to live as long as the
    // windows are being opened.
    framework::BrowseCall browse{framework::BrowseList::sortable(clinic::visitBrowseSet()), {}};
    const QList<QPair<QString, QVariantList>> windows = {
        {"visias", {17, 5}},
        {"visias", {2, 2, "P1", "R00001", "1", "", 0, "", "", "D1"}},
        {"lookhvisias", {QString(), QString(), "P1"}},
        {"seekvisias", {QString(), 5, 20}},
        {"visiassfmt", {}},
        {"lookvisias", {}},
        {"lookvisiasbrs", {QVariant::fromValue(&browse)}},
        {"pvisias", {"V00001"}},
    };
    struct Case { const char* rights; bool opens; };
    for (const Case& c : {Case{"0000000000", false}, Case{"1111111111", true}}) {
        passwords(c.rights);
        for (const auto& [name, args] : windows) {
            SCOPED_TRACE(name.toStdString() + " " + c.rights);
            bool started = false;
            // The outcome comes back through started, because the returned answer alone does not
            // tell a refused window from one that was closed.
            registry.openModal(*env, name, args, &started);
            EXPECT_EQ(started, c.opens);
        }
    }
    // Passwords off: every right.
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    g.setmark(QString(), core::m40_password, "0");
    EXPECT_TRUE(clinic::mayUseVisits(g));
    EXPECT_TRUE(clinic::mayPrintVisits(g));
}

// The registration and visit lists ordered by a partner's name: rows whose
// patient or doctor is not on file first, a patient or doctor stored twice
// by its first row, and each registration or visit listed once; a quick
// find lands on the first name not less.
TEST_P(VisitScreens, TheRegistrationAndVisitListsOrderByNamesListingEachRowOnce)
{
    // P2 and D3 are each stored twice under different names. A plain join would list R00003 and
    // V00002 twice; the expected rows hold them once, sorted under Abc, the name stored first.
    addPatient("P2", "Abc");
    addPatient("P2", "甲");
    addDoctor("D3", "Abc");
    addDoctor("D3", "Zed");
    // P9 and D9 are not on file, so R00004 and V00003 have no name to sort by and must still be
    // listed, ahead of the named rows.
    run("INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, regdate) VALUES ('R00003', 'P2', 'D3', '2026-03-03'), ('R00004', 'P9', 'D9', '2026-03-04')");
    run("INSERT INTO rg.visias (tradeno, ctmno, datadate, salesno) VALUES ('V00002', 'P2', '2026-03-03', 'D3'), ('V00003', 'P9', '2026-03-04', 'D9')");
    // An empty row number in finds means that the search must find nothing.
    struct Case { const char* window; store::ViewDef set; const char* label; QStringList rows; QList<std::pair<const char*, const char*>> finds; };
    // In the first case the names run blank, Abc, 王小明, 王小明. Finding A stops at Abc, the first name
    // not less, which is R00003; 王 stops at the first of the two equal names, R00001; 齊 lies after
    // them all and finds nothing. In the second case an empty text already matches the nameless
    // R00004.
    const Case cases[] = {
        {"lookctmregbrs", clinic::registrationBrowseSet(), "姓名", {"R00004", "R00003", "R00001", "R00002"}, {{"A", "R00003"}, {"王", "R00001"}, {"齊", ""}}},
        {"lookctmregbrs", clinic::registrationBrowseSet(), "醫師名稱", {"R00004", "R00003", "R00001", "R00002"}, {{"B", "R00001"}, {"", "R00004"}}},
        {"lookvisiasbrs", clinic::visitBrowseSet(), "醫師名稱", {"V00003", "V00002", "V00001"}, {{"Abc", "V00002"}, {"林", "V00001"}, {"齊", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.label);
        framework::BrowseCall browse{framework::BrowseList::sortable(c.set), {}};
        const QVariantList args{QVariant::fromValue(&browse)};
        auto made = registry.make(*env, QLatin1String(c.window), args);
        auto* list = dynamic_cast<framework::BrowseList*>(made.get());
        ASSERT_TRUE(list);
        // The pointer in made owns the list, so the release at the end of the loop must not delete
        // it as well.
        list->deleteOnRelease = false;
        ASSERT_TRUE(list->start(args));
        ASSERT_TRUE(list->setSortText(QString::fromUtf8(c.label)));
        QStringList rows;
        for (int i = 0; i < list->list()->reccount(); ++i)
            rows.append(list->list()->valueAt(i, list->list()->fieldIndex("tradeno")).toString().trimmed());
        EXPECT_EQ(rows, c.rows);
        for (const auto& [text, row] : c.finds) {
            SCOPED_TRACE(text);
            // Two answers in one: the result itself tells whether the search ran without an error,
            // and the value inside it whether a row was found.
            auto found = list->quickFind(QString::fromUtf8(text));
            ASSERT_TRUE(found) << found.message().toStdString();
            EXPECT_EQ(*found, *row != 0);
            // Reading a value without a row number takes the current row, which shows that the
            // search moved the list there and did not merely report success.
            if (*found)
                EXPECT_EQ(list->list()->value("tradeno").toString().trimmed(), QLatin1String(row));
        }
        list->release();
    }
}

// Runs the query first without a window, over a table of filters, then through the window with its
// fields and pickers.
TEST_P(VisitScreens, TheVisitQueryTakesARangeAPatientAndARegistration)
{
    addPatient("P2", "李小華");
    // V00003 has no registration, and V00004 has neither a registration nor a date; the undated
    // one tells an empty bound from a real one.
    run("INSERT INTO rg.visias (tradeno, ctmno, rtradeno, datadate, salesno) VALUES"
        " ('V00002', 'P1', 'R00002', '2026-03-02', 'D1'), ('V00003', 'P2', '', '2026-03-02', 'D1'), ('V00004', 'P1', '', '', 'D1')");
    const trade::DocumentQueryKind& kind = *trade::documentQueryKind("visiassfmt");
    // The answer has three forms: ten blanks when several visits match and the user must choose,
    // the number padded to ten when exactly one does, and NOSHOW when there is none.
    struct Case { const char* number; const char* patient; const char* registration; const char* from; const char* to; QStringList rows; const char* answer; };
    // An empty first date lets undated visits in, so the first case lists V00004; with 2026-03-01
    // as first date the second case drops it, although it is P1's too. In the last case V00003 is
    // answered although it belongs to P2 and has no registration: once a number is given, the
    // other filters are not applied and no rows are listed.
    for (const Case& c : std::initializer_list<Case>{
             {"", "", "", "", "2026-03-02", {"V00001", "V00002", "V00003", "V00004"}, "          "},   // by number
             {"", "P1", "", "2026-03-01", "2026-03-02", {"V00001", "V00002"}, "          "},
             {"", "P1", "R00002", "2026-03-01", "2026-03-02", {"V00002"}, "V00002    "},   // one answers at once
             {"", "", "R00001", "", "2026-03-02", {"V00001"}, "V00001    "},
             {"", "", "R0000", "", "2026-03-02", {}, "NOSHOW"},   // the registration whole, not its beginning
             {"", "", "", "", "", {"V00004"}, "V00004    "},        // an empty last date: visits without a date
             {"", "", "", "2026-03-03", "2026-03-02", {}, "NOSHOW"},
             {"V00003", "P1", "R00001", "", "", {}, "V00003    "},      // a number: nothing else counts
         }) {
        SCOPED_TRACE(std::string(c.patient) + "/" + c.registration + "/" + c.from);
        trade::DocumentQuery q;
        q.number = c.number;
        q.party = c.patient;
        q.reference = c.registration;
        // An empty text parses to an invalid QDate, and that is how the query receives an empty
        // bound.
        q.from = QDate::fromString(c.from, Qt::ISODate);
        q.to = QDate::fromString(c.to, Qt::ISODate);
        auto a = trade::answerDocumentQuery(store(), g, kind, q);
        ASSERT_TRUE(a) << a.message().toStdString();
        QStringList rows;
        for (const trade::DocumentRow& r : a->rows)
            rows << r.number;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(a->number, c.answer);
    }

    // The window: the first date starts empty; a typed visit fills the
    // patient, the registration and the dates; "..." beside the registration
    // opens the registration picker from the first number.
    int pickers = 0;
    // Registers a one-column customer picker under the name that the patient's button asks for.
    // Its title must match the one onModal compares, or no customer is chosen.
    registry.add("seekctm", [](framework::FormEnv& e) {
        return std::make_unique<framework::PickerForm>(e, "客戶查詢視窗", "ctm_sv", QList<framework::PickerColumn>{{"ctmno", "客戶代號"}});
    });
    // The pickers are told apart by window title, and each gets its answer as a number padded to
    // ten. The fields checked later hold the trimmed number.
    onModal = [&](framework::StdForms& f) {
        if (f.windowTitle() == u"掛號單查詢視窗") {
            ++pickers;
            f.pkeyvalue = "R00002    ";
        }
        if (f.windowTitle() == u"客戶查詢視窗")
            f.pkeyvalue = "P2        ";
    };
    auto made = registry.make(*env, "visiassfmt", {});
    auto* query = static_cast<trade::DocumentQueryForm*>(made.get());
    ASSERT_TRUE(query->start({}));
    EXPECT_EQ(query->fromEdit()->text(), "");
    ASSERT_NE(query->referenceEdit(), nullptr);
    query->numberEdit()->setText("V00002");
    // Setting the text from code moves no focus, so the handler for leaving the field is called
    // directly. V00002 then brings its patient and registration, and the registration is locked
    // because a typed number outweighs the other filters.
    query->numberLeft();
    EXPECT_EQ(query->partyEdit()->text(), "P1");
    EXPECT_EQ(query->referenceEdit()->text(), "R00002");
    EXPECT_FALSE(query->referenceEdit()->isEnabled());
    query->numberEdit()->clear();
    query->numberLeft();
    query->referenceEdit()->clear();
    query->referenceQuery();
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(query->referenceEdit()->text(), "R00002");
    // "..." beside the patient: the customer picker's answer with its name.
    query->partyQuery();
    EXPECT_EQ(query->partyEdit()->text(), "P2");
    EXPECT_EQ(query->partyNameLabel()->text(), "李小華");
    // The patient is cleared because the picker left P2 there, who has no visit for R00002. The
    // registration chosen before still stands, so with an open first date the query finds just
    // V00002 and answers at once.
    query->partyEdit()->clear();
    query->fromEdit()->clear();
    query->toEdit()->setText("2026-03-02");
    query->ok();
    EXPECT_EQ(query->pkeyvalue, "V00002    ");
}

// The customer screen opens in both cases; only the number of visits listed on its page depends on
// the visit rights.
TEST_P(VisitScreens, TheCustomersVisitPageListsVisitsOnlyForAUserOfTheVisitRecord)
{
    // V00009 belongs to another patient, so the expected count of 2 is V00001 and V00002 and also
    // proves the filter by customer.
    run("INSERT INTO rg.visias (tradeno, ctmno, datadate, salesno) VALUES ('V00002', 'P1', '2026-03-02', 'D1'), ('V00009', 'P9', '2026-03-02', 'D1')");
    struct Case { const char* visitRights; int shown; };
    for (const Case& c : {Case{"1111111111", 2}, Case{"0000000000", 0}}) {
        SCOPED_TRACE(c.visitRights);
        passwords(c.visitRights);
        // The customer screen's own pair has full rights both times, so an empty page can only
        // come from the missing visit rights.
        g.setUr(6, 1, "1111111111");
        masters::CtmForm screen(*env);
        ASSERT_TRUE(screen.start({6, 1, "P1"}));
        ASSERT_NE(screen.visits(), nullptr);
        EXPECT_EQ(screen.visits()->reccount(), c.shown);
        if (c.shown > 0) {
            EXPECT_EQ(screen.visits()->valueAt(0, screen.visits()->fieldIndex("tradeno")).toString(), "V00001");
            // A visit stores only the doctor's number D1; the name in the list has to be looked up
            // from the doctor's record.
            EXPECT_EQ(screen.visits()->valueAt(0, screen.visits()->fieldIndex("salesname")).toString(), "林醫師");
        }
        screen.release();
    }
}

TEST_P(VisitScreens, ThePrintTakesThePrintRightOfTheVisitRecord)
{
    // Only the sixth flag is off, and that is the print right: the visit may still be opened and
    // used, but not printed.
    passwords("1111101111");
    EXPECT_TRUE(clinic::mayUseVisits(g));
    EXPECT_FALSE(clinic::mayPrintVisits(g));
    auto visit = openVisit({17, 5});
    // A forbidden button and a disabled one both count, since either keeps the user from printing.
    EXPECT_TRUE(visit->cmdmenu()->prnbtn()->isForbidden() || !visit->cmdmenu()->prnbtn()->isEnabled());
}

// The same window opens in four ways, told apart by its arguments. A pcondflag of 2 means that it
// shows a stored visit, 1 that it is entering a new one.
TEST_P(VisitScreens, TheCounterShowsTheRegistrationsVisitOrStartsOne)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    auto shown = openVisit({2, 2, "P1", "R00001", "1", "", 0, "", "", "D1"});
    EXPECT_EQ(shown->pcondflag, 2);
    EXPECT_EQ(shown->record().header().value("tradeno").toString(), "V00001");

    // R00002 has no visit yet, so a new one is begun with its header filled from the registration:
    // the registration's date stays 2026-03-02, while the visit's own date is today's.
    auto started = openVisit({2, 2, "P1", "R00002", "1", "", 0, "", "", "D1"});
    EXPECT_EQ(started->pcondflag, 1);
    store::Cursor& h = started->record().header();
    EXPECT_EQ(h.value("rtradeno").toString(), "R00002");
    EXPECT_EQ(h.value("regdate").toDate(), QDate(2026, 3, 2));
    EXPECT_EQ(h.value("ctmname").toString(), "王小明");
    EXPECT_EQ(h.value("salesno").toString(), "D1");
    EXPECT_EQ(h.value("datadate").toDate(), g._xtoday);
    EXPECT_EQ(started->shown("salesname"), "林醫師");
    // Born on 1990-05-01, the patient is 35 until the birthday in 2026.
    EXPECT_EQ(started->shown("age"), "35");

    // Without a registration number the panel's own details are used. The typed name 王先生 wins over
    // the 王小明 stored for P1, and the visit refers to no registration.
    auto panel = openVisit({2, 2, "P1", "", "1", "王先生", QDate(1990, 5, 1), 1, "0912"});
    EXPECT_EQ(panel->pcondflag, 1);
    EXPECT_EQ(panel->record().header().value("ctmname").toString(), "王先生");
    EXPECT_EQ(panel->record().header().value("tel").toString(), "0912");
    EXPECT_EQ(panel->record().header().value("rtradeno").toString(), "");

    // With only the pair 17, 5 the window shows a visit already on file. V00001 is the only one,
    // because the new visits above were never saved.
    auto menu = openVisit({17, 5});
    EXPECT_EQ(menu->pcondflag, 2);
    EXPECT_EQ(menu->record().header().value("tradeno").toString(), "V00001");
}

// The counter's day as the front desk and the doctor walk it: register the
// panel's patient, tick the new row, close the visit and save; the row then
// stands as seen. Serial numbers without a letter (a new folder's) begin
// with a blank, which is part of the number.
TEST_P(VisitScreens, ARegistrationsVisitCarriesItsNumberAndItsSaveMarksTheRowSeen)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    QString shownNumber, shownDate;
    // Serves both windows that open along the way: the registration form from the register click,
    // then the visit form from the tick in the grid. The answer to the question asked during a
    // save has to be queued before the save starts.
    onModal = [&](framework::StdForms& f) {
        if (auto* r = qobject_cast<clinic::RegistrationForm*>(&f)) {
            messages.answer(7);   // "continue?" No
            EXPECT_TRUE(r->saveClick());
            return;
        }
        auto* v = qobject_cast<clinic::VisitForm*>(&f);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->pcondflag, 1);
        // Takes the texts from the edit boxes rather than from the record, so that what the doctor
        // really sees is compared.
        shownNumber = v->field("rtradeno")->findChild<QLineEdit*>()->text();
        shownDate = v->field("regdate")->findChild<QLineEdit*>()->text();
        auto* closed = qobject_cast<QCheckBox*>(v->field("clsmk"));
        ASSERT_TRUE(closed);
        // QTest clicks the middle of a widget by default, which may miss a check box's active part
        // when the widget is wide; 8 pixels from the left hits the box itself.
        QTest::mouseClick(closed, Qt::LeftButton, {}, QPoint(8, closed->height() / 2));
        ASSERT_TRUE(closed->isChecked());
        messages.answer(7);   // "continue?" No
        QTest::mouseClick(v->cmdmenu()->savebtn(), Qt::LeftButton);
        EXPECT_EQ(v->pcondflag, 2);
    };
    auto made = registry.make(*env, "output4");
    std::unique_ptr<clinic::CounterForm> c(static_cast<clinic::CounterForm*>(made.release()));
    ASSERT_TRUE(c->start({17, 3}));
    c->resize(1366, 768);
    c->show();
    auto* grid = c->findChild<QTableView*>("grid1");
    auto* seen = c->findChild<QCheckBox*>("chkshowseen");
    for (const char* letter : {" ", "R"}) {
        SCOPED_TRACE(letter);
        g.setmark(QStringLiteral("5"), core::m5_275_ctmregletter, QLatin1String(letter));
        // The first round ends with the seen rows shown. The second has to start from the waiting
        // list again, or the check that a seen row disappears would fail.
        if (seen->isChecked())
            QTest::mouseClick(seen, Qt::LeftButton, {}, QPoint(8, seen->height() / 2));
        // The new registration is found by comparing the numbers before and after, so the test
        // does not need to know how the next serial is formed.
        const QStringList before = column("SELECT tradeno FROM rg.ctmreg");
        c->showPanel({"P1"});
        c->registerClick();
        QStringList numbers = column("SELECT tradeno FROM rg.ctmreg");
        for (const QString& n : before)
            numbers.removeOne(n);
        ASSERT_EQ(numbers.size(), 1);
        const QString number = numbers.first();
        // A blank letter gives the serial alone, with no blank before it.
        EXPECT_EQ(number.startsWith(u'R'), letter[0] == 'R') << number.toStdString();
        EXPECT_FALSE(number.startsWith(u' ')) << number.toStdString();
        // Looks the row up by its number each time, since a refresh can move or remove rows; -1
        // means that it is not listed.
        auto rowOf = [&]() {
            for (int i = 0; i < c->model()->rowCount(); ++i)
                if (c->model()->row(i).tradeno == number)
                    return i;
            return -1;
        };
        const int row = rowOf();
        ASSERT_GE(row, 0);
        EXPECT_EQ(c->model()->index(row, 8).data().toString(), "未看診");
        // The doctor ticks the row: space on its tick box.
        grid->setFocus();
        grid->setCurrentIndex(c->model()->index(row, 0));
        // The visit window opens, is saved and closes within this key click, so the checks below
        // can follow directly.
        QTest::keyClick(grid, Qt::Key_Space);
        EXPECT_EQ(shownNumber, number);
        EXPECT_EQ(shownDate, g.dateText(g._xtoday));
        EXPECT_EQ(column("SELECT tradeno FROM rg.visias WHERE rtradeno = :n", {{"n", number}}).size(), 1);
        EXPECT_EQ(column("SELECT trmark FROM rg.ctmreg WHERE tradeno = :n", {{"n", number}}), QStringList{"1"});
        // Seen: off the waiting list, and shown as seen when asked for.
        EXPECT_EQ(rowOf(), -1);
        QTest::mouseClick(seen, Qt::LeftButton, {}, QPoint(8, seen->height() / 2));
        c->refresh();
        ASSERT_GE(rowOf(), 0);
        EXPECT_EQ(c->model()->index(rowOf(), 8).data().toString(), "已看診");
    }
    c->release();
}

// A write the store refuses: the record's own text, the visit as it was.
TEST_P(VisitScreens, ARefusedSaveTellsTheRecordsOwnText)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    // Both engines get a trigger that refuses each update of a visit. PostgreSQL needs a function
    // for it; SQLite raises the error in the trigger body, and only a TEMP trigger there may watch
    // a table of another attached database.
    const bool server = engine() == store::Engine::PostgreSQL;
    if (server) {
        run("CREATE OR REPLACE FUNCTION rg.vn_forced() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql");
        run("CREATE TRIGGER vn_forced BEFORE UPDATE ON rg.visias FOR EACH ROW EXECUTE FUNCTION rg.vn_forced()");
    } else {
        run("CREATE TEMP TRIGGER vn_forced BEFORE UPDATE ON rg.visias BEGIN SELECT RAISE(ABORT, 'forced'); END");
    }
    auto f = openVisit({17, 5});
    // The trigger fires on updates only, so an existing visit is edited and one field changed to
    // give the save something to write.
    ASSERT_TRUE(f->cmdmenu()->editClick());
    ASSERT_TRUE(f->record().header().setValue("desc1", QStringLiteral("發燒")));
    messages.clear();
    EXPECT_FALSE(f->cmdmenu()->saveClick());
    ASSERT_FALSE(messages.shown().isEmpty());
    // Only the beginning is compared: what follows the line break may differ between engines.
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("S存檔不成功,請重存!\n"))) << messages.shown().last().toStdString();
    EXPECT_EQ(column("SELECT desc1 FROM rg.visias WHERE tradeno = 'V00001'"), QStringList{"頭痛"});
    f->release();
}

// Checks the three ways out of the history: copying a visit gives its padded number, closing gives
// NOSHOW, and copying with an empty list gives ten blanks.
TEST_P(VisitScreens, TheHistoryAnswersTheChosenVisitOrNoShow)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    // Sixty characters of two bytes make 120 bytes, more than the list shows of this text, so the
    // cut can be seen.
    run("UPDATE rg.visias SET desc1 = :t WHERE tradeno = 'V00001'", {{"t", QString(60, u'痛')}});
    run("INSERT INTO rg.vitemm (tradeno, line_no, icdno, pkno) VALUES ('V00001', 2, 'B', 2), ('V00001', 1, 'A', 1)");
    struct Case { const char* button; const char* ctmno; QString answer; };
    for (const Case& c : {Case{"cmd複製", "P1", "V00001    "}, Case{"cmd結束", "P1", "NOSHOW"}, Case{"cmd複製", "P9", QString(10, u' ')}}) {
        SCOPED_TRACE(c.button);
        onModal = [&](framework::StdForms& f) {
            if (f.formsetName() != u"lookhvisias")
                return;
            // The list is read only after the query button was clicked; the patient's number came
            // in with the window's arguments.
            f.findChild<QPushButton*>(QStringLiteral("cmd查詢"))->click();
            auto* list = f.findChild<QTableWidget*>("grdvisias");
            if (QLatin1String(c.ctmno) == u"P1") {
                ASSERT_EQ(list->rowCount(), 1);
                // 100 bytes: fifty characters of two bytes.
                EXPECT_EQ(list->item(0, 5)->text(), QString(50, u'痛'));
                auto* lines = f.findChild<QTableWidget*>("grdpage1");
                EXPECT_EQ(lines->rowCount(), 2);
                if (lines->rowCount() == 2)
                    EXPECT_EQ(lines->item(0, 1)->text(), "B");   // stored order
            } else {
                EXPECT_EQ(list->rowCount(), 0);
            }
            f.findChild<QPushButton*>(QString::fromUtf8(c.button))->click();
        };
        const QVariant answer = registry.openModal(*env, "lookhvisias", {QString(), QString(), QLatin1String(c.ctmno)});
        EXPECT_EQ(answer.toString(), c.answer);
    }
}

TEST_P(VisitScreens, AttachmentsAreChosenAndOpenedThroughTheDesktop)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    const QString path = QDir(home.path()).filePath("x.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abc\n");
    }
    auto visit = openVisit({17, 5});
    ASSERT_TRUE(visit->cmdmenu()->editClick());
    desktop.chosenFile = path;
    visit->chooseAttachment(5);
    EXPECT_EQ(desktop.chooserAsked.value(0).value(0), "請選擇欲匯入之資料檔");
    ASSERT_TRUE(visit->cmdmenu()->saveClick());
    // With the chosen file gone after the save, opening the attachment can succeed only from a
    // copy kept somewhere else.
    ASSERT_TRUE(QFile::remove(path));
    visit->openAttachment(5);
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_NE(desktop.opened.first().first, path);
    EXPECT_TRUE(QFile::exists(desktop.opened.first().first));
    // Nothing was attached in this place, so opening it must tell the user and start nothing.
    visit->openAttachment(6);
    EXPECT_EQ(messages.shown().value(messages.shown().size() - 1), "W附件不存在,無法開啟");
}

TEST_P(VisitScreens, TheUnreferencedFormsOpenAndChangeNothing)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    const int visits = count("rg.visias"), codes = count("oi.icd");
    struct Case { const char* name; const char* caption; const char* closer; const char* answer; };
    for (const Case& c : {Case{"lookicdbrs1", "疾病分類資料瀏覽", "cmdclose", ""}, Case{"icdi", "細項資料建立", "cmdclose", "NOSHOW"},
                          Case{"mdetail", "詳細內容輸入視窗", "cmdclose", ""}, Case{"attachment", "附件瀏覽視窗", "cmdclose", ""}}) {
        SCOPED_TRACE(c.name);
        QString caption;
        // Presses all the other buttons before the closing one, so that a button that writes
        // something would show up in the counts afterwards.
        onModal = [&](framework::StdForms& f) {
            caption = f.windowTitle();
            for (QPushButton* b : f.findChildren<QPushButton*>())
                if (b->objectName() != QLatin1String(c.closer))
                    b->click();
            f.findChild<QPushButton*>(QLatin1String(c.closer))->click();
        };
        bool started = false;
        const QVariant answer = registry.openModal(*env, QLatin1String(c.name), {}, &started);
        EXPECT_TRUE(started);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(answer.toString(), QLatin1String(c.answer));
    }
    // The last callback refers to variables of the finished loop and must not be called again.
    onModal = {};
    EXPECT_EQ(count("rg.visias"), visits);
    EXPECT_EQ(count("oi.icd"), codes);
}

TEST_P(VisitScreens, TheRecordLeavesItsPagesRoomAt1366x768)
{
    g.rightsMode = core::Globals::RightsMode::PasswordsOff;
    auto visit = openVisit({17, 5});
    visit->resize(1366, 768);
    visit->show();
    // The layout settles only when the pending events are handled; measured earlier, the height
    // could still be the one from before the resize.
    QCoreApplication::processEvents();
    EXPECT_GE(visit->pages()->height(), 300);
    for (int page = 0; page < visit->pages()->count(); ++page) {
        visit->pages()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // Pictures of the pages are written only when VN_SCREEN_SHOTS names a folder; otherwise
        // the loop just shows each page once.
        if (const QString dir = qEnvironmentVariable("VN_SCREEN_SHOTS"); !dir.isEmpty())
            visit->grab().save(QDir(dir).filePath(QStringLiteral("visias-page%1.png").arg(page + 1)));
    }
}

// GoogleTest runs a TEST_P only when it is instantiated with parameters; here the parameter is the
// database engine.
VN_INSTANTIATE_ENGINES(VisitScreens);

} // namespace
