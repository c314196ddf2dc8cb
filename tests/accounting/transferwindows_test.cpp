// Finding a transfer batch: the query windows, their match lists and the
// batch pickers of every kind, and the prepayment batches' browse list.

#include "ledgerfixture.h"

#include "accounting/accountingscreens.h"
#include "accounting/transferform.h"
#include "accounting/transferkinds.h"
#include "accounting/transferprint.h"
#include "accounting/transferwindows.h"
#include "core/settingpositions.h"
#include "framework/browselist.h"
#include "framework/documentlayout.h"
#include "framework/registry.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "store/cursor.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "trade/documentqueryforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace vn;

namespace {

// Ties the three window names of one batch kind to the table that holds its batches and to that
// table's party column. The party column goes into the INSERT text of batches(), so it has to be
// the real column name.
struct Member {
    const char* query;
    const char* list;
    const char* picker;
    const char* table;
    const char* party;
};

// Each kind has a table of its own, which lets one test loop over the kinds and call batches() for
// each without the rows of one kind showing up in the next.
const Member kMembers[] = {
    {"opacsfmt", "lookopac", "seekopac", "sg.outpacc", "ctmno"},     {"preoacsfmt", "lookpreo", "seekpreo", "sg.preoacc", "ctmno"},
    {"obacsfmt", "lookobac", "seekobac", "sg.outbacc", "ctmno"},     {"ciacsfmt", "lookcashi", "seekcashi", "sg.cashiacc", "ctmno"},
    {"ipacsfmt", "lookipac", "seekipac", "sg.inpacc", "supno"},      {"ibacsfmt", "lookibac", "seekibac", "sg.inpbacc", "supno"},
    {"coacsfmt", "lookcasho", "seekcasho", "sg.cashoacc", "supno"},
};

// Takes the numbers as they come, without trimming. The expected lists hold T001 and not a padded
// text, so this also checks that the rows carry bare numbers, unlike the ten-character answers.
QStringList numbers(const QList<trade::DocumentRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.number;
    return out;
}

// A cell without an item gives an empty string, so the result has one entry per row and an index
// stays a row number. An empty table gives an empty list.
QStringList column(QTableWidget* list, int c)
{
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << (list->item(r, c) ? list->item(r, c)->text() : QString());
    return out;
}

// Sets up the customers, the suppliers and a registry with the accounting screens. Tests add
// batches with batches() and drive the windows through env->runModal, which is called in place of
// a modal loop.
class TransferWindows : public test::LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        // Returning from a skipped base SetUp does not end this one, so the check is needed before
        // the store is touched.
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::_indexst(store(), [](const QString&) {}));
        ASSERT_TRUE(schema::_indexsg(store(), [](const QString&) {}));
        // The query windows start with this date in both date fields, and batches T002 and T003
        // are dated on it.
        g._xtoday = QDate(2025, 3, 5);
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        accounting::registerScreens(registry);
        // C001 is the beginning of C0010, so a party search by prefix would find too much.
        // Customers and suppliers get the same numbers and names, which lets the expected values
        // serve both kinds of party.
        run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C001', 'Alpha'), ('C0010', 'Beta')");
        run("INSERT INTO st.sup (supno, supname) VALUES ('C001', 'Alpha'), ('C0010', 'Beta')");
    }
    // A failing statement marks the test as failed and leaves this helper, but the caller goes on.
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    // T003 (no party) and T004 (a party no longer on file) are stored before T001 and T002.
    void batches(const Member& m)
    {
        struct B { const char* no; const char* date; const char* party; };
        // The settlement and prepayment batches carry an account month.
        const bool settled = QByteArray(m.table).contains("cash") || QByteArray(m.table).contains("preo");
        // The insert order differs from the number order, so a result running from T001 to T004
        // shows that the list was sorted. The seekobac picker is expected to give this stored
        // order instead.
        for (const B& b : {B{"T004", "2025-03-10", "X999"}, B{"T003", "2025-03-05", ""}, B{"T001", "2025-03-01", "C001"},
                           B{"T002", "2025-03-05", "C0010"}})
            run(QStringLiteral("INSERT INTO %1 (tranno, datadate, bdate, edate, %2%3) VALUES (:n, :d, '2025-02-01', '2025-02-28', :p%4)")
                    .arg(QLatin1String(m.table), QLatin1String(m.party), settled ? QStringLiteral(", monthsec") : QString(),
                         settled ? QStringLiteral(", '1402'") : QString()),
                {{"n", b.no}, {"d", b.date}, {"p", b.party}});
    }
    // The environment keeps a plain pointer to this registry, and the tests also make and open
    // windows from it directly.
    framework::ScreenRegistry registry;
    test::RecordingDesktop desktop;
    std::unique_ptr<framework::FormEnv> env;
    test::MessageScript msgs;
};

// Works on the query functions without a window, so a failure here lies in the search itself and
// not in how a form fills its fields.
TEST_P(TransferWindows, EveryQueryFindsItsBatchesByNumberDateAndWholeParty)
{
    const QDate d1(2025, 3, 1), d5(2025, 3, 5), d10(2025, 3, 10);
    struct Case { const char* typed; QDate from, to; const char* party; const char* answer; QStringList listed; };
    // The answer is either the typed number padded to ten characters or ten blanks, which say that
    // the rows have to be looked at. From 1 to 5 March takes T001 of the 1st and T002 and T003 of
    // the 5th, and leaves out T004 of the 10th. A range with its ends reversed is not swapped and
    // finds nothing.
    const Case cases[] = {
        // A typed number answers at once, whatever the dates and the party.
        {"T009", d10, d1, "C001", "T009      ", {}},
        {"T001", {}, {}, "", "T001      ", {}},
        // Both ends included, by transfer date.
        {"", d1, d5, "", "          ", {"T001", "T002", "T003"}},
        {"", d5, d5, "", "          ", {"T002", "T003"}},
        {"", d5, d1, "", "          ", {}},
        // An empty from date bounds nothing; an empty to date lets nothing through.
        {"", {}, d5, "", "          ", {"T001", "T002", "T003"}},
        {"", d1, {}, "", "          ", {}},
        // C001 is not C0010; a party no longer on file still finds its batch.
        {"", d1, d10, "C001", "          ", {"T001"}},
        {"", d1, d10, "X999", "          ", {"T004"}},
    };
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.query);
        batches(m);
        const trade::DocumentQueryKind* kind = trade::documentQueryKind(QLatin1String(m.query));
        ASSERT_NE(kind, nullptr);
        // The query, match list and picker names lead to the same kind object, compared here by
        // address.
        EXPECT_EQ(trade::documentQueryKind(QLatin1String(m.list)), kind);
        EXPECT_EQ(trade::documentQueryKind(QLatin1String(m.picker)), kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + " " + c.from.toString(Qt::ISODate).toStdString() + " " + c.party);
            trade::DocumentQuery q;
            q.number = QLatin1String(c.typed);
            q.from = c.from;
            q.to = c.to;
            q.party = QLatin1String(c.party);
            auto a = trade::answerDocumentQuery(store(), g, *kind, q);
            ASSERT_TRUE(a) << a.message().toStdString();
            // T009 is not among the stored batches and is still answered: a typed number is passed
            // back without being looked up.
            EXPECT_EQ(a->number, QLatin1String(c.answer));
            EXPECT_EQ(numbers(a->rows), c.listed);
            // A search that finds nothing is not reported through the message either; the empty
            // list is the whole answer.
            EXPECT_TRUE(a->message.isEmpty());
        }
        // The head of a typed number: its party, name and date; blank for one not on file.
        auto head = trade::documentHead(store(), *kind, "T002");
        ASSERT_TRUE(head);
        EXPECT_EQ(head->party, "C0010");
        EXPECT_EQ(head->partyName, "Beta");
        EXPECT_EQ(head->date, d5);
        head = trade::documentHead(store(), *kind, "T004");
        // T004 names party X999, which has no record. The head keeps the party number and leaves
        // the name blank, so a missing party does not hide the batch.
        ASSERT_TRUE(head);
        EXPECT_EQ(head->party, "X999");
        EXPECT_EQ(head->partyName, "");
        head = trade::documentHead(store(), *kind, "T777");
        // A batch that is not on file is a successful result with found unset, a blank party and
        // an invalid date, so callers have to test found and not just the result.
        ASSERT_TRUE(head);
        EXPECT_FALSE(head->found);
        EXPECT_EQ(head->party, "");
        EXPECT_FALSE(head->date.isValid());
    }
}

// Runs in two parts for each kind: first a typed number, known and then unknown, then a date range
// that goes through the match list or is cancelled. Both parts rely on openModal calling the
// runModal set just before it.
TEST_P(TransferWindows, QueryWindowsFillFromATypedNumberAndAnswerThreeWays)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.query);
        batches(m);
        // Through the window: a number fills and disables; cleared, the fields come back with their values.
        env->runModal = [&](framework::StdForms& f) {
            // Casting to a reference throws when the registry opened another kind of window, which
            // ends the test instead of letting it go on with a wrong form.
            auto& w = dynamic_cast<trade::DocumentQueryForm&>(f);
            auto* form = w.findChild<QFormLayout*>();
            ASSERT_NE(form, nullptr);
            // The label is found through the layout by the field it belongs to, so the check does
            // not depend on the order of the rows.
            auto* toLabel = qobject_cast<QLabel*>(form->labelForField(w.toEdit()));
            ASSERT_NE(toLabel, nullptr);
            EXPECT_EQ(toLabel->text(), "至:");
            if (auto* more = w.findChild<QPushButton*>(QStringLiteral("ctmquery")))
                EXPECT_EQ(more->toolTip(), "按右鍵由客戶訂單抓取資料");
            // The extra button belongs to the prepayment query alone. The tooltip check above is
            // passed over where the button is missing, so this line is what settles where it must
            // exist.
            EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("ctmquery")) != nullptr, std::string(m.query) == "preoacsfmt");
            EXPECT_EQ(w.fromEdit()->text(), "2025-03-05");
            EXPECT_EQ(w.toEdit()->text(), "2025-03-05");
            w.numberEdit()->setText("T001");
            // Setting the text moves no focus, so the handler for leaving the field is called by
            // hand.
            w.numberLeft();
            EXPECT_EQ(w.partyEdit()->text(), "C001");
            EXPECT_EQ(w.partyNameLabel()->text(), "Alpha");
            EXPECT_EQ(w.fromEdit()->text(), "2025-03-01");
            // The single transfer date of the batch goes into both ends of the range, replacing
            // today's date.
            EXPECT_EQ(w.toEdit()->text(), "2025-03-01");
            EXPECT_FALSE(w.partyEdit()->isEnabled());
            EXPECT_FALSE(w.fromEdit()->isEnabled());
            w.numberEdit()->clear();
            w.numberLeft();
            EXPECT_TRUE(w.partyEdit()->isEnabled());
            EXPECT_TRUE(w.toEdit()->isEnabled());
            // Clearing the number opens the fields again but does not empty them: C001 from the
            // batch stays as a starting point for a search.
            EXPECT_EQ(w.partyEdit()->text(), "C001");
            // A number not on file is said so and clears the party and both dates.
            msgs.clear();
            w.numberEdit()->setText("T777");
            w.numberLeft();
            // The messages were cleared just before, so this counts what the unknown number alone
            // brought up.
            EXPECT_EQ(msgs.shown().size(), 1);
            EXPECT_EQ(w.partyEdit()->text(), "");
            EXPECT_EQ(w.partyNameLabel()->text(), "");
            EXPECT_EQ(w.fromEdit()->text(), "");
            // The number T777 is still in its field although no batch has it.
            w.ok();
        };
        // An unknown number is announced but not refused: the window answers it padded to ten
        // characters, so whoever opened the window must be ready for a batch that is not on file.
        EXPECT_EQ(registry.openModal(*env, QLatin1String(m.query)).toString(), "T777      ");
        // A range: the match list's pick, its cancel (ten blanks), and the query's own cancel.
        for (int step = 0; step < 3; ++step) {
            QStringList listed;
            // One callback serves two windows. Confirming the query opens the match list while the
            // query is still at work, and that opening comes back here with the list as f; the
            // cast to a pointer tells the two apart.
            env->runModal = [&](framework::StdForms& f) {
                if (auto* w = dynamic_cast<trade::DocumentQueryForm*>(&f)) {
                    // The third step leaves at the query itself, so the match list does not open
                    // and listed stays empty.
                    if (step == 2)
                        return w->cancel();
                    // The end of the range stays at today, 5 March, which keeps T004 of 10 March
                    // out of the list.
                    w->fromEdit()->setText("2025-03-01");
                    // The name follows the party as it is typed.
                    w->partyEdit()->setText("C0010");
                    // QLineEdit sends textEdited for typing by a user but not for setText, so the
                    // signal is raised by hand to reach the name lookup.
                    Q_EMIT w->partyEdit()->textEdited("C0010");
                    EXPECT_EQ(w->partyNameLabel()->text(), "Beta");
                    // Without this the search would keep C0010 as its party and list T002 alone.
                    w->partyEdit()->clear();
                    return w->ok();
                }
                auto& list = dynamic_cast<trade::DocumentListForm&>(f);
                listed = column(list.list(), 0);
                if (step == 0) {
                    // Row 1 is the second row, T002. It is not the first one, so the answer shows
                    // that the chosen row counts.
                    list.list()->setCurrentCell(1, 0);
                    return list.pickCurrent();
                }
                list.cancel();
            };
            const QString answer = registry.openModal(*env, QLatin1String(m.query)).toString();
            // The two cancels can be told apart: leaving the match list answers ten blanks,
            // leaving the query answers NOSHOW padded to ten characters.
            EXPECT_EQ(answer, (QStringList{"T002      ", "          ", "NOSHOW    "}).at(step)) << step;
            if (step < 2)
                EXPECT_EQ(listed, (QStringList{"T001", "T002", "T003"}));
        }
    }
}

// The lists are opened directly with rows handed in, so no batch needs to be stored: the headers,
// the cells and the answer come from the argument.
TEST_P(TransferWindows, MatchListsShowTheirColumnsAndAnswerBlanksWhenEmpty)
{
    struct Case { const char* list; QStringList headers; };
    const Case cases[] = {
        {"lookopac", {"轉帳單號", "轉帳日期", "客戶代號", "客戶名稱", "起始日", "終止日"}},
        {"lookpreo", {"轉帳單號", "轉帳日期", "客戶代號", "起始日", "終止日"}},
        {"lookobac", {"轉帳單號", "轉帳日期", "客戶代號", "起始日", "終止日"}},
        {"lookcashi", {"轉帳單號", "轉帳日期", "客戶代號", "起始日", "終止日", "帳款月份"}},
        {"lookipac", {"轉帳單號", "轉帳日期", "廠商代號", "起始日", "終止日"}},
        {"lookcasho", {"轉帳單號", "轉帳日期", "廠商代號", "起始日", "終止日", "帳款月份"}},
    };
    trade::DocumentRow row;
    row.number = "T001";
    row.date = QDate(2025, 3, 1);
    row.party = "C001";
    row.partyName = "Alpha";
    // The values follow a fixed order: start date, end date, account month. Lists without a month
    // column are given the third value too and have no column for it.
    row.values = {QDate(2025, 2, 1), QDate(2025, 2, 28), QStringLiteral("1402")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        QStringList headers, cells;
        env->runModal = [&](framework::StdForms& f) {
            auto& list = dynamic_cast<trade::DocumentListForm&>(f);
            headers.clear();
            for (int i = 0; i < list.list()->columnCount(); ++i)
                headers << list.list()->horizontalHeaderItem(i)->text();
            cells.clear();
            // Reads the first row across the columns. If a list were empty, value(0) would give an
            // empty string and the comparison would fail instead of reading out of range.
            for (int i = 0; i < list.list()->columnCount(); ++i)
                cells << column(list.list(), i).value(0);
            list.pickCurrent();
        };
        // The rows are wrapped in a QVariant so that the whole list travels as one argument.
        EXPECT_EQ(registry.openModal(*env, QLatin1String(c.list), {QVariant(trade::documentRowsArgument({row}))}).toString(), "T001      ");
        EXPECT_EQ(headers, c.headers);
        // The column is located by its header because its place varies: lookopac has a name column
        // before it, which puts it at index 4, while the other lists have it at index 3.
        EXPECT_EQ(cells.value(headers.indexOf("起始日")), "2025-02-01");
        EXPECT_EQ(cells.value(0), "T001");
        // Empty: OK and cancel both answer ten blanks.
        env->runModal = [](framework::StdForms& f) { dynamic_cast<trade::DocumentListForm&>(f).pickCurrent(); };
        // There is no row to pick here, so confirming must not read a current row; it answers like
        // the cancel below.
        EXPECT_EQ(registry.openModal(*env, QLatin1String(c.list), {QVariant(QVariantList())}).toString(), "          ");
        env->runModal = [](framework::StdForms& f) { dynamic_cast<trade::DocumentListForm&>(f).cancel(); };
        EXPECT_EQ(registry.openModal(*env, QLatin1String(c.list), {QVariant(QVariantList())}).toString(), "          ");
    }
}

TEST_P(TransferWindows, PickersListFromTheStartValue)
{
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.picker);
        batches(m);
        // The start value has two meanings. For seekobac it is a prefix, so T002 lists T002 alone;
        // for the other pickers it is a lower bound, so T002 lists T002, T003 and T004. An empty
        // value lists everything in both.
        const bool prefix = QByteArray(m.picker) == "seekobac";
        struct Case { const char* start; QStringList listed; };
        // The prefix picker is expected in stored order, beginning with T004, and the others in
        // number order. This decides which row a plain OK takes: T004 in one case and T001 in the
        // other.
        const QList<Case> cases = prefix ? QList<Case>{{"", {"T004", "T003", "T001", "T002"}}, {"T00", {"T004", "T003", "T001", "T002"}},
                                                       {"T002", {"T002"}}, {"T9", {}}}
                                         : QList<Case>{{"", {"T001", "T002", "T003", "T004"}}, {"T002", {"T002", "T003", "T004"}},
                                                       {"T9", {}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.start);
            QStringList listed, names;
            env->runModal = [&](framework::StdForms& f) {
                auto& list = dynamic_cast<trade::DocumentListForm&>(f);
                listed = column(list.list(), 0);
                names = column(list.list(), 3);
                // No row is chosen beforehand, so this also checks that a freshly opened list
                // already stands on its first row.
                list.pickCurrent();
            };
            const QString answer = registry.openModal(*env, QLatin1String(m.picker), {QLatin1String(c.start), 3, 5}).toString();
            EXPECT_EQ(listed, c.listed);
            // OK takes the first row; on an empty list a blank number.
            EXPECT_EQ(answer, c.listed.isEmpty() ? QString(10, u' ') : c.listed.first().leftJustified(10, u' '));
            // The name is blank for a batch without a party or with one no longer on file.
            if (QString(c.start).isEmpty() && !prefix)
                EXPECT_EQ(names, (QStringList{"Alpha", "Beta", "", ""}));
        }
        env->runModal = [](framework::StdForms& f) { dynamic_cast<trade::DocumentListForm&>(f).cancel(); };
        // The picker's cancel answers the bare six letters, without the padding that the query
        // window adds. Code that compares the answers has to allow for both forms.
        EXPECT_EQ(registry.openModal(*env, QLatin1String(m.picker), {QString(), 3, 5}).toString(), "NOSHOW");
    }
}

// Each case opens the list anew, sorts it, seeks if there is something to seek, and picks, because
// the picked batch depends on those steps in that order.
TEST_P(TransferWindows, PrepaymentBrowseListSortsSeeksAndPicks)
{
    struct B { const char* no; const char* date; const char* party; };
    // Stored as P2, P1, P3, which matches neither the number order nor the date order expected
    // below.
    for (const B& b : {B{"P2", "2024-12-20", "C0010"}, B{"P1", "2025-01-05", "C001"}, B{"P3", "2024-02-01", "X999"}})
        run("INSERT INTO sg.preoacc (tranno, datadate, ctmno) VALUES (:n, :d, :p)", {{"n", b.no}, {"d", b.date}, {"p", b.party}});
    g.setmark(QString(), core::m31_datetype, "1");   // month first: the display text would mix the years
    struct Case { int sort; const char* seek; QStringList order; const char* picked; };
    // Sorting by date must use the date and not its text: P3 of February 2024, P2 of December
    // 2024, P1 of January 2025. As month-first text the January date of P1 would come first. An
    // empty order means that the rows are not compared for that case.
    const Case cases[] = {
        {0, "", {"P1", "P2", "P3"}, "P1"},
        {1, "", {"P3", "P2", "P1"}, "P3"},
        {2, "C0010", {"P1", "P2", "P3"}, "P2"},
        {3, "B", {}, "P2"},                      // the nearest name to "B" is Beta
        {0, "P9", {"P1", "P2", "P3"}, ""},       // beyond the last value: no row, nothing picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sort);
        QStringList order;
        env->runModal = [&](framework::StdForms& f) {
            auto& list = dynamic_cast<framework::BrowseList&>(f);
            // A fatal failure inside the callback leaves the callback alone; openModal still
            // returns and the checks after it run.
            ASSERT_TRUE(list.setSort(c.sort));
            // The heading of the column sorted by is marked with its own colour, so this fails if
            // the sort changes without the mark.
            EXPECT_EQ(list.headerColor(c.sort), QColor(236, 236, 255));
            // Here list() is a cursor and not a table widget. It is read after setSort, so row r
            // is the r-th row in the chosen order.
            store::Cursor* cur = list.list();
            for (int r = 0; r < cur->reccount(); ++r)
                order << cur->valueAt(r, cur->fieldIndex("tranno")).toString().trimmed();
            // Without a seek the pick takes the first row of the order. Seeking P9 under number
            // order must still return true, although it ends beyond the last row and the pick then
            // answers nothing.
            if (*c.seek)
                ASSERT_TRUE(list.quickFind(QLatin1String(c.seek)));
            list.pick();
        };
        EXPECT_EQ(registry.openModal(*env, "lookpreobrs").toString().trimmed(), c.picked);
        if (!c.order.isEmpty())
            EXPECT_EQ(order, c.order);
    }
    env->runModal = [](framework::StdForms& f) { dynamic_cast<framework::BrowseList&>(f).cancel(); };
    EXPECT_EQ(registry.openModal(*env, "lookpreobrs").toString().trimmed(), "");
}

// Presses the search and print buttons of each transfer form, and browse on the prepayment form,
// and records the title of what opens. A window name that is missing from the registry or tied to
// the wrong form shows up here.
TEST_P(TransferWindows, EveryWindowOpensOffscreenFromItsTransferForm)
{
    ASSERT_TRUE(schema::seedsg(store()));
    for (const accounting::TransferKind& k : accounting::transferKinds()) {
        SCOPED_TRACE(k.form.toStdString());
        auto screen = registry.make(*env, k.form);
        ASSERT_TRUE(screen->start({11, k.bar}));
        auto* form = static_cast<accounting::TransferForm*>(screen.get());
        QStringList opened;
        // Each window is closed in its own way as soon as its title is noted. A window that is
        // neither a query nor a browse list, such as the print window, is released directly.
        env->runModal = [&](framework::StdForms& f) {
            opened << f.windowTitle();
            if (auto* q = dynamic_cast<trade::DocumentQueryForm*>(&f))
                return q->cancel();
            if (auto* b = dynamic_cast<framework::BrowseList*>(&f))
                return b->cancel();
            f.release();
        };
        // The order of the clicks fixes the places in opened: search is 0, print is 1 and browse
        // is 2.
        form->searchClick();
        form->printClick();
        if (k.form == u"preoacc")
            form->browseClick();
        // Fatal, because the next checks read the first two titles by index.
        ASSERT_GE(opened.size(), 2);
        // The expected title comes from a second copy of the window that is made but not started,
        // so the title must not depend on its arguments.
        EXPECT_EQ(opened.at(0), registry.make(*env, k.queryWindow)->windowTitle());
        EXPECT_EQ(opened.at(1), accounting::transferPrintMember(k.printWindow)->caption);
        if (k.form == u"preoacc")
            EXPECT_EQ(opened.value(2), "預收款資料轉帳資料瀏覽");
        screen->release();
    }
    // Every picker and list opens by itself as well.
    for (const Member& m : kMembers)
        for (const char* name : {m.list, m.picker}) {
            SCOPED_TRACE(name);
            auto screen = registry.make(*env, QLatin1String(name));
            ASSERT_NE(screen, nullptr);
            // Match lists and pickers are started with the same three arguments, a blank start
            // value among them, and both must accept them without a batch on file.
            ASSERT_TRUE(screen->start({QString(), 3, 5}));
            screen->release();
        }
}

// Checks the real geometry of each transfer form on a screen of 1366 by 768, first from the size
// hints and then with the form shown at that size.
TEST_P(TransferWindows, EveryTransferFormFitsTheScreenWithItsToolbarOnTop)
{
    ASSERT_TRUE(schema::seedsg(store()));
    for (const accounting::TransferKind& k : accounting::transferKinds()) {
        SCOPED_TRACE(k.form.toStdString());
        auto screen = registry.make(*env, k.form);
        ASSERT_TRUE(screen->start({11, k.bar}));
        // A layout does not shrink below its minimum size hint, so a larger value would push part
        // of the form off the screen whatever size is asked for.
        EXPECT_LE(screen->minimumSizeHint().width(), 1366);
        EXPECT_LE(screen->minimumSizeHint().height(), 768);
        const QSize fitted = framework::fittedSize(screen->sizeHint(), QSize(1366, 768));
        EXPECT_LE(fitted.width(), 1366);
        screen->resize(1366, 768);
        screen->show();
        // The layout does its work while pending events are handled; positions read before that
        // could still be the initial ones.
        QCoreApplication::processEvents();
        auto* pages = screen->findChild<QTabWidget*>();
        // value(0) gives a null pointer when there is no button, which the assertion below catches
        // before the pointer is used.
        auto* save = screen->findChildren<QPushButton*>().value(0);
        ASSERT_TRUE(pages && save);
        // The toolbar stands above the pages, inside the window.
        EXPECT_LT(save->mapTo(screen.get(), QPoint()).y(), pages->mapTo(screen.get(), QPoint()).y());
        EXPECT_LE(pages->mapTo(screen.get(), QPoint(pages->width(), 0)).x(), screen->width());
        // The voucher lines' row buttons are the grids' pictures with their tips.
        if (k.rowButtons) {
            // The row buttons are members of the transfer form class, so the screen has to be cast
            // first. The check runs just for the kinds that have such buttons.
            auto* form = dynamic_cast<accounting::TransferForm*>(screen.get());
            ASSERT_NE(form, nullptr);
            struct Row { QPushButton* button; const char* tip; };
            for (const Row& r : {Row{form->insertLineButton, "插入一行"}, Row{form->deleteLineButton, "刪除一行"},
                                 Row{form->copyLineButton, "覆製一行"}}) {
                ASSERT_NE(r.button, nullptr);
                // An empty text alone would also fit a blank button, so the tip is what tells the
                // three buttons apart.
                EXPECT_TRUE(r.button->text().isEmpty());
                EXPECT_EQ(r.button->toolTip(), QString::fromUtf8(r.tip));
            }
            // Brings the second page to the front and lets it lay itself out, so a picture taken
            // below shows that page for these kinds.
            pages->setCurrentIndex(1);
            QCoreApplication::processEvents();
        }
        // Pictures are written just when the variable names a directory, one file per form and
        // named after it. The result of saving is not checked, so a directory that cannot be
        // written to does not fail the test.
        if (const QByteArray dir = qgetenv("VN_SCREENSHOTS"); !dir.isEmpty())
            screen->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(k.form + QStringLiteral(".png")));
        screen->hide();
        screen->release();
    }
}

// The window tests in this file are all parameterised, so they depend on this line to be run.
VN_INSTANTIATE_ENGINES(TransferWindows);

} // namespace
