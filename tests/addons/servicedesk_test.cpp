// The service desk's engine on both engines: message and to-do numbering
// through the forms' document, the refusals of a save, the contact refill,
// the boards' selections and the follow-up saves, the one-step message.
#include "deskfixture.h"

#include "addons/servicedesk/deskcallers.h"
#include "addons/servicedesk/servicedesk.h"
#include "framework/matchlist.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/documentset.h"

using namespace vn;
using addons::DeskSeries;
using store::NumberStep;

namespace {

// Each test opens the document it needs through open and works on it through start and saveNew.
// The tests also write rows straight into the tables with SQL, so that what a save did is checked
// apart from the code that did it.
class ServiceDeskTest : public test::DeskTest {
protected:
    std::unique_ptr<store::DataSession> session;
    // Built on *session, so it is declared after it: members are destroyed in reverse order, and
    // the document set goes before the session it uses.
    std::unique_ptr<store::DocumentSet> set;

    // Returns void because ASSERT_TRUE can only be used in a function without a result; start and
    // saveNew return values and therefore use EXPECT_TRUE.
    void open(DeskSeries series)
    {
        session = std::make_unique<store::DataSession>(store());
        set = std::make_unique<store::DocumentSet>(*session, series == DeskSeries::Message ? addons::messageKind(g) : addons::todoKind(g));
        ASSERT_TRUE(set->open());
    }
    // A new record of that date; answers the previewed number.
    QString start(const QDate& date)
    {
        EXPECT_TRUE(set->appendNew());
        // The date goes in before the preview, since the dated modes build the number from
        // tradedate.
        EXPECT_TRUE(set->header()->setValue("tradedate", date));
        auto p = set->previewNumber();
        EXPECT_TRUE(p) << p.message().toStdString();
        return p ? *p : QString();
    }
    // The number that start previews is dropped here. The returned one comes from save, which
    // takes its own and may differ from the preview.
    store::Result<QString> saveNew(const QDate& date, const QString& typed = {})
    {
        start(date);
        if (!typed.isEmpty()) {
            EXPECT_TRUE(set->header()->setValue("tradeno", typed));
        }
        return set->save();
    }
};

TEST_P(ServiceDeskTest, NumbersInEveryModeOnBothCalendars)
{
    // One numbering mode with the first two numbers it must give. Mode 0 is a letter and five
    // digits, mode 2 the full date and two digits, mode 3 the letter, two-digit year, month and
    // four digits. With datetype 0 the year counts from 1911: 2024 becomes 113, so June 15 gives
    // 0113 06 15 01 in mode 2, and mode 3 keeps the last two digits, M 13 06 0001.
    struct Case { DeskSeries series; const char* mode; const char* datetype; const char* first; const char* second; };
    const QDate june15(2024, 6, 15);
    for (const Case& c : std::initializer_list<Case>{
             {DeskSeries::Message, "0", "1", "M00001", "M00002"},
             {DeskSeries::Message, "2", "1", "2024061501", "2024061502"},
             {DeskSeries::Message, "2", "0", "0113061501", "0113061502"},
             {DeskSeries::Message, "3", "1", "M24060001", "M24060002"},
             {DeskSeries::Message, "3", "0", "M13060001", "M13060002"},
             {DeskSeries::Todo, "0", "1", "W00001", "W00002"},
             {DeskSeries::Todo, "2", "0", "0113061501", "0113061502"},
             {DeskSeries::Todo, "3", "1", "W24060001", "W24060002"},
         }) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.datetype);
        // Stored rows and counters are both emptied before each case. A counter left over would
        // continue the previous case's run, and a stored number can be skipped or refused, so the
        // first number would no longer be the expected one.
        run("DELETE FROM cr.svevent");
        run("DELETE FROM cr.wkmsg");
        run("DELETE FROM cr.crseqno");
        run("DELETE FROM cr.sveseqno");
        run("DELETE FROM cr.crwkseqno");
        // The modes and the calendar mark are set before open, because open builds the document
        // kind from g.
        modes(c.mode, c.mode);
        g.setmark(QString(), core::m31_datetype, c.datetype);
        open(c.series);
        // Previews take nothing: two previews show the same number.
        EXPECT_EQ(start(june15), c.first);
        // Drops the appended row, so the next start appends a fresh one and has to arrive at the
        // same number again.
        set->undo();
        EXPECT_EQ(start(june15), c.first);
        auto a = set->save();
        ASSERT_TRUE(a) << a.message().toStdString();
        EXPECT_EQ(*a, c.first);
        auto b = saveNew(june15);
        ASSERT_TRUE(b) << b.message().toStdString();
        EXPECT_EQ(*b, c.second);
    }
}

TEST_P(ServiceDeskTest, AnotherStationBetweenPreviewAndSaveAndTheSkipOverStoredNumbers)
{
    open(DeskSeries::Message);
    // The counter says 41 is used and the next line stores M00042 without touching the counter.
    // The preview tries 42, finds it stored and moves on to M00043.
    run("INSERT INTO cr.crseqno (sveventno, wkmsgno) VALUES ('M00041', '')");
    addMessage("M00042", "2024-06-01", "09:00:00");
    EXPECT_EQ(start(QDate(2024, 6, 15)), "M00043");
    // Another station saves a message meanwhile and takes M00043.
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    schema::registerAll(other->catalog());
    {
        // The inner block ends the second station's set and session before the first station
        // saves.
        store::DataSession s2(*other);
        store::DocumentSet set2(s2, addons::messageKind(g));
        ASSERT_TRUE(set2.open());
        ASSERT_TRUE(set2.appendNew());
        ASSERT_TRUE(set2.header()->setValue("tradedate", QDate(2024, 6, 15)));
        auto n = set2.save();
        ASSERT_TRUE(n) << n.message().toStdString();
        EXPECT_EQ(*n, "M00043");
    }
    // This entry was previewed as M00043, which is now stored. The save does not insist on the
    // previewed number but takes the next free one, M00044.
    auto mine = set->save();
    ASSERT_TRUE(mine) << mine.message().toStdString();
    EXPECT_EQ(*mine, "M00044");
    // The counter keeps the last number taken as its whole text, letter included, not the next one
    // to give.
    EXPECT_EQ(one("SELECT sveventno FROM cr.crseqno"), "M00044");
}

TEST_P(ServiceDeskTest, RefusalsKeepTheEntryAndAFailedTakeLeavesAGap)
{
    // Typed mode: a blank number and a stored one are refused; the entry stays.
    modes("1", "1");
    open(DeskSeries::Message);
    addMessage("T1", "2024-06-01", "09:00:00");
    // Typed mode has nothing to propose, so the preview succeeds with an empty number.
    EXPECT_EQ(start(QDate(2024, 6, 15)), "");
    EXPECT_TRUE(set->header()->setValue("askmemo", "請回電"));
    EXPECT_FALSE(set->save());
    ASSERT_TRUE(set->header()->setValue("tradeno", "T1"));
    auto dup = set->save();
    EXPECT_FALSE(dup);
    // Still Appended means the refused row can be corrected and saved again; the save with T2
    // below uses this same row and not a new one.
    EXPECT_EQ(set->header()->state(), store::RowState::Appended);
    EXPECT_EQ(set->header()->value("askmemo").toString(), "請回電");
    EXPECT_EQ(one("SELECT count(*) FROM cr.svevent"), "1");
    ASSERT_TRUE(set->header()->setValue("tradeno", "T2"));
    EXPECT_TRUE(set->save());

    // Dated mode: an empty date is refused with the date message; nothing is taken.
    modes("2", "2");
    open(DeskSeries::Todo);
    // Appends directly instead of through start, because start would fill the date that must be
    // missing here.
    ASSERT_TRUE(set->appendNew());
    EXPECT_EQ(set->header()->value("tradeno").toString(), "");
    auto empty = set->save();
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.message().indexOf(QString::fromUtf8("建檔日期未輸入")), -1) << empty.message().toStdString();
    // No to-do has been saved in this test yet, so a count of 0 shows that the refusal came before
    // the counter row was even created.
    EXPECT_EQ(one("SELECT count(*) FROM cr.crwkseqno"), "0");

    // A dated counter does not look at the messages: a number already stored
    // is refused, stays used, and the next save takes the next one.
    modes("2", "2");
    open(DeskSeries::Message);
    addMessage("2024061501", "2024-06-15", "08:00:00");
    start(QDate(2024, 6, 15));
    auto stored = set->save();
    ASSERT_FALSE(stored);
    EXPECT_NE(stored.message().indexOf("2024061501"), -1) << stored.message().toStdString();
    EXPECT_EQ(set->header()->state(), store::RowState::Appended);
    // The same entry is saved again without any change. The refused attempt used up 01, so this
    // one gets 02.
    auto next = set->save();
    ASSERT_TRUE(next) << next.message().toStdString();
    EXPECT_EQ(*next, "2024061502");

    // A number taken for a save that failed otherwise is never handed back.
    modes("0", "0");
    const auto kind = addons::todoKind(g);
    open(DeskSeries::Todo);
    start(QDate(2024, 6, 15));
    // Calls the numbering step directly, without a save, to stand in for a save that took its
    // number and then stopped.
    auto taken = kind.numbering(store(), NumberStep::Take, {}, *set->header());
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, "W00001");
    // Handing back must report success and still leave the counter alone: W00001 was returned, yet
    // the preview after it shows W00002.
    ASSERT_TRUE(kind.numbering(store(), NumberStep::HandBack, *taken, *set->header()));
    EXPECT_EQ(*kind.numbering(store(), NumberStep::Preview, {}, *set->header()), "W00002");
}

// Covers the gap between two transactions: the number is committed on its own, so rolling back the
// row does not roll back the counter.
TEST_P(ServiceDeskTest, ASaveFailingAfterItsNumberWasTakenKeepsTheEntryAndTheNumberUsed)
{
    // The message row's insert fails inside the save's transaction, after
    // the counter was taken and committed.
    if (engine() == store::Engine::SQLite) {
        // A SQLite TEMP trigger belongs to the connection that creates it, and unlike an ordinary
        // trigger it may watch a table in another attached database, here cr.
        run("CREATE TEMP TRIGGER fail_svevent BEFORE INSERT ON cr.svevent BEGIN SELECT RAISE(ABORT, 'forced'); END");
    } else {
        // PostgreSQL triggers cannot hold their body inline; they execute a function, which has to
        // exist before the trigger is created.
        run("CREATE FUNCTION cr.vn_forced() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'forced'; END$$");
        run("CREATE TRIGGER fail_svevent BEFORE INSERT ON cr.svevent FOR EACH ROW EXECUTE FUNCTION cr.vn_forced()");
    }
    open(DeskSeries::Message);
    EXPECT_EQ(start(QDate(2024, 6, 15)), "M00001");
    ASSERT_TRUE(set->header()->setValue("askmemo", "請回電"));
    ASSERT_TRUE(set->header()->setValue("ctmno", "C001"));
    auto failed = set->save();
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.message().indexOf("forced"), -1) << failed.message().toStdString();
    // The entry stays as typed, still new; no message row is written; the
    // number taken stays used.
    EXPECT_EQ(set->header()->state(), store::RowState::Appended);
    EXPECT_EQ(set->header()->value("askmemo").toString(), QString::fromUtf8("請回電"));
    EXPECT_EQ(set->header()->value("ctmno").toString(), "C001");
    EXPECT_EQ(one("SELECT count(*) FROM cr.svevent"), "0");
    // Read together with the count of 0 above: no message exists, but the counter already stands
    // at M00001.
    EXPECT_EQ(one("SELECT sveventno FROM cr.crseqno"), "M00001");
    EXPECT_EQ(*set->previewNumber(), "M00002");

    // PostgreSQL needs the table name to drop a trigger, while SQLite's syntax does not accept
    // one.
    run("DROP TRIGGER fail_svevent" + QString(engine() == store::Engine::SQLite ? "" : " ON cr.svevent"));
    auto saved = set->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(*saved, "M00002");
    EXPECT_EQ(one("SELECT tradeno || ' ' || ctmno FROM cr.svevent"), "M00002 C001");
}

TEST_P(ServiceDeskTest, ContactRefillFromCustomerAndSupplier)
{
    open(DeskSeries::Message);
    start(QDate(2024, 6, 15));
    store::Cursor& row = *set->header();
    // A name typed beforehand shows that putContact overwrites what is in the row and does not
    // only fill blanks.
    ASSERT_TRUE(row.setValue("ctmname", "typed"));
    // The code carries trailing blanks on purpose; the lookup must still find C001.
    auto c = addons::contactOf(store(), addons::PartyKind::Customer, "C001  ");
    // Two levels to test: the outer result says whether the lookup ran, the inner one whether a
    // party was found. Only then may **c be read.
    ASSERT_TRUE(c && *c);
    ASSERT_TRUE(addons::putContact(row, **c));
    EXPECT_EQ(row.value("ctmname").toString(), QString::fromUtf8("甲公司"));
    EXPECT_EQ(row.value("tel").toString(), "02-1111");
    EXPECT_EQ(row.value("email").toString(), "a@x.tw");
    auto s = addons::contactOf(store(), addons::PartyKind::Supplier, "P001");
    ASSERT_TRUE(s && *s);
    EXPECT_EQ((*s)->ctmname, QString::fromUtf8("乙廠商"));
    EXPECT_EQ((*s)->attention, QString::fromUtf8("林小姐"));
    // A blank or unknown code is no error: the call succeeds and the inner value is empty.
    for (const char* none : {"", "C999"}) {
        auto n = addons::contactOf(store(), addons::PartyKind::Customer, none);
        ASSERT_TRUE(n);
        EXPECT_FALSE(*n);
    }
}

TEST_P(ServiceDeskTest, BoardListsOpenItemsInOrderAndEachFilter)
{
    const auto& board = addons::messageBoard();
    // The rows are chosen to tell the rules apart. A and B share a date but are entered against
    // their time order, C is a day older but late in the evening, D matches the phone filter but
    // is closed, and the names of C and E hold SQL wildcard characters.
    addMessage("A", "2024-06-12", "10:00:00", {{"tel", "345-0000"}, {"ctmname", "Abc"}, {"salesno", "S01"}, {"tsalesno", "S02"}});
    addMessage("B", "2024-06-12", "09:00:00", {{"tel", "00-345-00"}, {"ctmname", "abc"}, {"salesno", "S02"}});
    addMessage("C", "2024-06-11", "23:00:00", {{"tel", "0000345"}, {"ctmname", "x%_'y"}, {"salesno", "S01"}});
    addMessage("D", "2024-06-10", "08:00:00", {{"clsmark", 1}, {"tel", "345"}});
    addMessage("E", "2024-06-13", "08:00:00", {{"tel", "999"}, {"ctmname", "x%y"}});
    struct Case { addons::BoardFilter f; QStringList want; };
    auto f = [](QString s, QString t, QString n, int d) { addons::BoardFilter x; x.salesno = s; x.tel = t; x.name = n; x.days = d; return x; };
    // Expected rows run by date, then time. The salesman must match in full once blanks are
    // trimmed, so S0 finds nothing. Phone and name match anywhere in the text, the name with case:
    // Abc finds only A, b finds both A and B. The characters %, _ and ' are plain text. Days means
    // exactly that many days ago: 3 back from June 15 is June 12, giving B and A, while 4 gives C.
    // Zero or a negative count does not filter. Several filters must all hold.
    for (const Case& c : std::initializer_list<Case>{
             {f("", "", "", 0), {"C", "B", "A", "E"}},
             {f("S01  ", "", "", 0), {"C", "A"}},
             {f("S0", "", "", 0), {}},
             {f("", "345", "", 0), {"C", "B", "A"}},
             {f("", " 345 ", "", 0), {"C", "B", "A"}},
             {f("", "", "Abc", 0), {"A"}},
             {f("", "", "b", 0), {"B", "A"}},
             {f("", "", "%_'", 0), {"C"}},
             {f("", "", "%", 0), {"C", "E"}},
             {f("", "", "_", 0), {"C"}},
             {f("", "", "", 3), {"B", "A"}},
             {f("", "", "", 4), {"C"}},
             {f("", "", "", -2), {"C", "B", "A", "E"}},
             {f("S01", "345", "", 4), {"C"}},
             {f("S02", "345", "a", 3), {"B"}},
         }) {
        // The current day is passed in, so the days filter does not depend on when the test runs.
        auto rows = addons::readBoard(store(), board, c.f, QDate(2024, 6, 15));
        ASSERT_TRUE(rows) << rows.message().toStdString();
        QStringList got;
        for (const auto& r : *rows)
            got.append(r.values.value("tradeno").toString());
        EXPECT_EQ(got, c.want) << c.f.salesno.toStdString() << "|" << c.f.tel.toStdString() << "|" << c.f.name.toStdString() << "|" << c.f.days;
    }
    auto rows = addons::readBoard(store(), board, {}, QDate(2024, 6, 15));
    ASSERT_TRUE(rows);
    // Index 2 is A in the order C, B, A, E. It was given both a salesno and a tsalesno, and the
    // two names are expected at slots 0 and 2.
    EXPECT_EQ(rows->at(2).staffNames.value(0), QString::fromUtf8("李大華"));
    EXPECT_EQ(rows->at(2).staffNames.value(2), QString::fromUtf8("王小明"));
    EXPECT_EQ(addons::urgencyProperty(9), "prgb9");
    // Values outside 1 to 9 fall back to prgb0, so 10 does not become prgb10.
    for (int u : {0, -1, 10})
        EXPECT_EQ(addons::urgencyProperty(u), "prgb0");
}

TEST_P(ServiceDeskTest, FollowUpWritesOnlyChangedFieldsAndRefusesRowsChangedElsewhere)
{
    const auto& board = addons::messageBoard();
    addMessage("A", "2024-06-12", "10:00:00", {{"ctmname", "old"}, {"wksos", ""}});
    // Lists the board and reads the first open item whole, by its rid. It therefore returns
    // whichever open item sorts first: A until it is closed, then B.
    auto read = [&] {
        auto rows = addons::readBoard(store(), board, {}, QDate(2024, 6, 15));
        EXPECT_TRUE(rows && !rows->isEmpty());
        auto whole = addons::readBoardRow(store(), board, rows->value(0).rid);
        EXPECT_TRUE(whole && *whole);
        return **whole;
    };
    // Another station changes the name; this editor changes only the reply.
    addons::FollowUp f(board, read());
    run("UPDATE cr.svevent SET ctmname = 'elsewhere' WHERE tradeno = 'A'");
    f.set("wksos", QString::fromUtf8("已回電"));
    EXPECT_EQ(f.changedFields(), QStringList{"wksos"});
    ASSERT_TRUE(f.save(store(), g));
    // The other station's name survives because the save writes only wksos; writing the whole row
    // would have put old back.
    EXPECT_EQ(one("SELECT ctmname FROM cr.svevent"), "elsewhere");
    EXPECT_EQ(one("SELECT wksos FROM cr.svevent"), QString::fromUtf8("已回電"));

    // A field changed here and elsewhere is refused; nothing is written.
    addons::FollowUp g2(board, read());
    run("UPDATE cr.svevent SET ctmname = 'third' WHERE tradeno = 'A'");
    g2.set("ctmname", "mine");
    g2.set("wksos", "x");
    // The refusal covers the whole save. Only ctmname clashes, but wksos, changed just here, is
    // not written either.
    auto refused = g2.save(store(), g);
    EXPECT_FALSE(refused);
    EXPECT_EQ(one("SELECT ctmname FROM cr.svevent"), "third");
    EXPECT_EQ(one("SELECT wksos FROM cr.svevent"), QString::fromUtf8("已回電"));

    // Closed with the tick: the date fills, and the item leaves the board.
    addons::FollowUp h(board, read());
    h.setClosed(true, QDate(2024, 6, 15));
    EXPECT_EQ(h.value("clsdate").toDate(), QDate(2024, 6, 15));
    // Taking the tick off does not clear the date, and ticking again on the 16th does not replace
    // it: the date is filled only while empty, so the 15th stays.
    h.setClosed(false, QDate(2024, 6, 16));
    EXPECT_EQ(h.value("clsdate").toDate(), QDate(2024, 6, 15));
    h.setClosed(true, QDate(2024, 6, 16));
    ASSERT_TRUE(h.save(store(), g));
    EXPECT_EQ(one("SELECT clsdate FROM cr.svevent"), "2024-06-15");
    auto after = addons::readBoard(store(), board, {}, QDate(2024, 6, 15));
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isEmpty());

    // Deleted elsewhere: refused.
    addMessage("B", "2024-06-12", "10:00:00");
    // A is closed and off the board by now, so read returns B.
    addons::FollowUp k(board, read());
    run("DELETE FROM cr.svevent WHERE tradeno = 'B'");
    k.set("wksos", "y");
    EXPECT_FALSE(k.save(store(), g));
    // The one row left is A. Saving a deleted item does not insert it again.
    EXPECT_EQ(one("SELECT count(*) FROM cr.svevent"), "1");
}

TEST_P(ServiceDeskTest, EnteringEmptyFieldsFillsThemAndTheTodoClosingFieldsOnlyWhileTicked)
{
    run("INSERT INTO cr.wkmsg (tradeno, tradedate, tradetime) VALUES ('W1', '2024-06-12', '08:00:00')");
    auto rows = addons::readBoard(store(), addons::todoBoard(), {}, QDate(2024, 6, 15));
    ASSERT_TRUE(rows && rows->size() == 1);
    auto whole = addons::readBoardRow(store(), addons::todoBoard(), rows->first().rid);
    ASSERT_TRUE(whole && *whole);
    const QDate today(2024, 6, 15);
    const QTime now(10, 0, 5);
    addons::FollowUp f(addons::todoBoard(), **whole);
    // Each field is entered while the item is still open. The closing pair okdate and oktime must
    // stay empty, the blank receipt and shipping fields take today or now, and the filled
    // tradetime keeps its value.
    for (const char* field : {"okdate", "oktime", "rcdate", "rctime", "pshipdate", "tradetime", "wksub"})
        f.enter(field, today, now);
    EXPECT_FALSE(f.value("okdate").toDate().isValid());
    EXPECT_EQ(f.value("oktime").toString(), "");
    EXPECT_EQ(f.value("rcdate").toDate(), today);
    EXPECT_EQ(f.value("rctime").toString(), "10:00:05");
    EXPECT_EQ(f.value("pshipdate").toDate(), today);
    EXPECT_EQ(f.value("tradetime").toString(), "08:00:00") << "a time entered keeps its value";
    // The tick changes only the mark; the closing fields fill once entered.
    f.setClosed(true, today);
    // Differs from a message, where setClosed fills clsdate itself; for a to-do the date waits for
    // enter.
    EXPECT_FALSE(f.value("okdate").toDate().isValid());
    f.enter("okdate", today, now);
    f.enter("oktime", today, now);
    EXPECT_EQ(f.value("okdate").toDate(), today);
    EXPECT_EQ(f.value("oktime").toString(), "10:00:05");
    // The creation date and time are not the editor's to write.
    f.set("tradedate", QDate(2024, 1, 1));
    EXPECT_FALSE(f.changedFields().contains("tradedate"));
    ASSERT_TRUE(f.save(store(), g));
    // In SQL a NULL in any part makes the joined text NULL, so this one comparison also proves
    // that all four columns are filled. The first part shows that the attempted 2024-01-01 never
    // reached the table.
    EXPECT_EQ(one("SELECT tradedate || ' ' || okmark || ' ' || okdate || ' ' || rcdate FROM cr.wkmsg"), "2024-06-12 1 2024-06-15 2024-06-15");
    // A message's date and time fill too.
    QVariantMap message{{"tradedate", QDate()}, {"tradetime", ""}, {"svokdate", QDate()}};
    EXPECT_EQ(addons::entryFill(DeskSeries::Message, "tradedate", message, today, now).toDate(), today);
    EXPECT_EQ(addons::entryFill(DeskSeries::Message, "tradetime", message, today, now).toString(), "10:00:05");
    // svokdate is empty as well, but this message carries no closing mark, so the fill answers an
    // invalid value instead of today.
    EXPECT_FALSE(addons::entryFill(DeskSeries::Message, "svokdate", message, today, now).isValid());
}

TEST_P(ServiceDeskTest, SingleMessageRefusalsFieldsByTypeAndHistory)
{
    addons::SingleMessage m;
    m.kind = addons::PartyKind::Supplier;
    m.code = "P001";
    m.name = QString::fromUtf8("乙廠商");
    struct Refusal { const char* mode; const char* memo; const char* sales; const char* want; };
    // Each row breaks one condition and the last breaks none. Typed numbering is refused because
    // this message gets its number without anyone entering one, and a memo of blanks counts as
    // empty.
    for (const Refusal& r : std::initializer_list<Refusal>{
             {"1", "x", "S01", "S留言單號要設定為流水號"},
             {"0", " ", "S01", "S未輸入留言內容"},
             {"0", "x", "", "S未輸入轉交業務"},
             {"0", "x", "S01", ""}}) {
        modes(r.mode, "0");
        m.askmemo = r.memo;
        m.salesno = r.sales;
        EXPECT_EQ(addons::singleMessageRefusal(g, m), QString::fromUtf8(r.want));
    }
    // The clock's date numbers it, not the working date.
    modes("2", "0");
    const QDateTime clock(QDate(2024, 7, 1), QTime(14, 5, 30));
    auto n = addons::writeSingleMessage(store(), g, m, clock);
    ASSERT_TRUE(n) << n.message().toStdString();
    EXPECT_EQ(*n, "2024070101");
    // Only the code and name were set in m, so phone and contact come from the supplier's own
    // record. The customer number is blank, which gives the two bars side by side, and the time is
    // kept without seconds: 14:05:30 becomes 14:05.
    EXPECT_EQ(column("SELECT supno || '|' || ctmno || '|' || tel || '|' || attention || '|' || tradetime || '|' || tradedate FROM cr.svevent"),
              QStringList{QString::fromUtf8("P001||04-2222|林小姐|14:05|2024-07-01")});
    m.kind = addons::PartyKind::Customer;
    m.code = "C001";
    // Written in ascending order, so that finding July 3 first in the history shows the newest
    // message leads.
    for (int day : {2, 3}) {
        auto k = addons::writeSingleMessage(store(), g, m, QDateTime(QDate(2024, 7, day), QTime(9, 0)));
        ASSERT_TRUE(k) << k.message().toStdString();
    }
    auto h = addons::messageHistory(store(), addons::PartyKind::Customer, "C001");
    ASSERT_TRUE(h);
    // The supplier's message from July 1 is not counted. The history goes by party code: m still
    // carries the supplier's name here, and both messages are found under C001.
    ASSERT_EQ(h->size(), 2);
    EXPECT_EQ(h->at(0).tradedate, QDate(2024, 7, 3));
    auto none = addons::messageHistory(store(), addons::PartyKind::Supplier, "P999");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

TEST_P(ServiceDeskTest, CallerSearchTakesEveryGivenCriterionAndThePhoneListGrowsBySql)
{
    // The digits 2345 appear in tel1 of C002 and C004 but only in the tellist of C003, and 9999
    // only in its tel2, so the phone search has to look at all three columns.
    run("INSERT INTO st.ctm (ctmno, ctmname, tel1, tel2, tellist, addressc) VALUES "
        "('C002', '陳小明', '02-2345', '', '', '台中市'), ('C003', '陳大同', '', '07-9999', '882345,', '台北市'), "
        "('C004', '林%_', '2345', '', '', '台北市')");
    struct Case { addons::CallerCriteria c; QStringList want; };
    auto crit = [](QString code, QString name, QString tel, QString addr) { return addons::CallerCriteria{code, name, tel, addr}; };
    // With no criterion at all nothing is returned, not the whole file. The code must match in
    // full, so C00 finds none, while name, phone and address match a part. Given criteria must all
    // hold: the shared surname with 2345 leaves out C004, whose phone matches but whose name does
    // not. The % and _ are plain characters, so % with the last address finds nothing, though C002
    // lives there.
    for (const Case& c : std::initializer_list<Case>{
             {crit("", "", "", ""), {}},
             {crit("C002", "", "", ""), {"C002"}},
             {crit("C00", "", "", ""), {}},
             {crit("", QString::fromUtf8("陳"), "", ""), {"C002", "C003"}},
             {crit("", QString::fromUtf8("陳"), "2345", ""), {"C002", "C003"}},
             {crit("", "", "9999", ""), {"C003"}},
             {crit("", "", "", QString::fromUtf8("台北")), {"C001", "C003", "C004"}},
             {crit("", "%_", "", ""), {"C004"}},
             {crit("", "%", "", QString::fromUtf8("台中")), {}},
         }) {
        const framework::MatchSet set = addons::callerMatches(store(), addons::PartyKind::Customer, c.c);
        store::DataSession s(store());
        // The match set is a view definition plus the values it refers to. The values go into the
        // session before openViewDef runs the query.
        s.values = set.values;
        auto cur = s.openViewDef(set.view, store::Buffering::None);
        ASSERT_TRUE(cur) << cur.message().toStdString();
        QStringList got;
        for (int i = 0; i < (*cur)->reccount(); ++i)
            got.append((*cur)->valueAt(i, (*cur)->fieldIndex("ctmno")).toString());
        EXPECT_EQ(got, c.want) << c.c.code.toStdString() << "|" << c.c.name.toStdString() << "|" << c.c.tel.toStdString();
    }
    // The phone list: appended twice; a code not on file writes nothing.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(addons::addToPhoneList(store(), g, addons::PartyKind::Customer, "C003", " 222 "));
    // Each call trims the number and adds it with a closing comma, without looking for duplicates:
    // 882345, then 222, then 222 again.
    EXPECT_EQ(one("SELECT tellist FROM st.ctm WHERE ctmno = 'C003'"), "882345,222,222,");
    EXPECT_FALSE(addons::addToPhoneList(store(), g, addons::PartyKind::Supplier, "P999", "222"));
    // A new master: blank and stored codes refused, the incoming number first.
    addons::NewCaller n{addons::PartyKind::Supplier, " ", QString::fromUtf8("新廠商"), "555", "", "0222"};
    EXPECT_FALSE(addons::addCaller(store(), g, n));
    n.code = "P001";
    EXPECT_FALSE(addons::addCaller(store(), g, n));
    n.code = "P002";
    ASSERT_TRUE(addons::addCaller(store(), g, n));
    // Without an incoming number the typed phone moves to tel1, so P003 gets 555 where P002 got
    // 0222.
    n.incoming.clear();
    n.code = "P003";
    ASSERT_TRUE(addons::addCaller(store(), g, n));
    EXPECT_EQ(column("SELECT supno || ' ' || tel1 FROM st.sup WHERE supno IN ('P002', 'P003') ORDER BY supno"), (QStringList{"P002 0222", "P003 555"}));
    auto numbers = addons::numbersOf(store(), addons::PartyKind::Customer, "C003");
    ASSERT_TRUE(numbers);
    // tel1 of C003 is blank and is skipped, tel2 comes first, then the list in stored order with
    // duplicates kept. The comma ending the list does not add an empty entry.
    EXPECT_EQ(*numbers, (QStringList{"07-9999", "882345", "222", "222"}));
}

// Tests written with TEST_P run only once they are instantiated with parameters; here that gives
// every test above a run on each engine.
VN_INSTANTIATE_ENGINES(ServiceDeskTest);

} // namespace
