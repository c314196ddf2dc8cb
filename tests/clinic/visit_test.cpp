// The visit record without widgets: the closing rule, the save's one
// transaction (header, lines, seen mark, attachments) with its change-log
// entry, another station's save in between, line keys, attachments stored
// with the visit, and the conversion to a course order.

#include "clinicfixture.h"

#include "clinic/visit.h"
#include "core/changelog.h"
#include "core/cp950.h"
#include "store/statementdriver.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include "store/cursor.h"
#include "store/datasession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vn;
using namespace vn::clinic;
using store::Decimal;

namespace {

// Drives VisitRecord against a database and then reads the tables back with plain SQL, so each
// check sees what was stored and not only what the record holds in memory. The fixture prepares
// marks, one patient, one doctor and one registration. Tests fill a visit through enterVisit and
// addLine, call save, remove or convertToOrder, and compare rows, messages and log entries.
// VisitOrderTest adds course prices for the conversion to an order. Triggers made by forceFailure
// break a chosen step in the middle of a save, which shows whether the steps before it are rolled
// back.
class VisitTest : public test::ClinicTest {
protected:
    // The marks set here are what later expectations rest on: mode 0 with the letters V and C
    // gives the numbers V00001 and C00001, and closing days of 000 keep visits open until a test
    // sets another value. A failed ASSERT in here keeps the test body from running.
    void SetUp() override
    {
        ClinicTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // again here; otherwise the inserts below would run without a prepared store.
        if (IsSkipped())
            return;
        g.setmark(QStringLiteral("5"), core::m5_276_visiasmode, QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_277_visiasletter, QStringLiteral("V"));
        g.setmark(QStringLiteral("5"), core::m5_281_visitclose, QStringLiteral("0"));
        g.setmark(QStringLiteral("5"), core::m5_282_closedays, QStringLiteral("000"));
        g.setmark(QStringLiteral("2"), core::m2_367_cosalcmode, QStringLiteral("0"));
        g.setmark(QStringLiteral("2"), core::m2_368_cosalcletter, QStringLiteral("C"));
        // This user comes back as psalesno when a stored visit is edited.
        g._xnowuser = QStringLiteral("DR1");
        addPatient("P1", "王小明", "1990-05-01", 1);
        addDoctor("D1", "林醫師");
        // The registration is inserted without a trmark. Tests read it as 0 until a closed visit
        // for R00001 is saved. The price of 150 also serves one test as the key to find this row.
        run("INSERT INTO rg.ctmreg (tradeno, ctmno, salesno, regdate, regrem, regprice) VALUES ('R00001', 'P1', 'D1', '2026-03-02', '早上', 150)");
        session = std::make_unique<store::DataSession>(store());
        visit = std::make_unique<VisitRecord>(g, *session);
        ASSERT_TRUE(visit->open());
    }

    // A new visit for P1 with one line on each page.
    void enterVisit(VisitRecord& v, const QString& rtradeno = QStringLiteral("R00001"))
    {
        // ASSERT in a void helper leaves the helper, not the calling test. A failure here is
        // recorded, but the caller carries on with a visit that is only partly filled.
        ASSERT_TRUE(v.startForRegistration(rtradeno, "P1", "D1", "09:30"));
        addLine(v, VisitPage::Diagnoses, {{"icdno", "J00"}, {"rem", "感冒"}});
        addLine(v, VisitPage::Treatments, {{"cono", "C1"}, {"tradeqty", 2}});
        addLine(v, VisitPage::Medicines, {{"goodno", "G1"}, {"dose", 1}, {"dayqty", 3}, {"takeqty", 3}});
    }
    // Goes the way of an entered line: append a blank, fill it, then report it through
    // lineEntered, which gives the line its key pkno. Values is taken by copy because line_no is
    // added to it.
    void addLine(VisitRecord& v, VisitPage page, QVariantMap values)
    {
        store::Cursor& c = v.lines(page);
        ASSERT_TRUE(c.appendBlank());
        // Two ways of counting meet here: after the append the first line gets line_no 1, while
        // lineEntered is told row 0.
        values.insert("line_no", c.reccount());
        ASSERT_TRUE(c.setValues(values));
        ASSERT_TRUE(v.lineEntered(page, c.reccount() - 1));
    }
    // Returns a value, so it can use EXPECT but not ASSERT, which needs a void function. The QFile
    // closes when the function ends, so the bytes are on disk before the caller uses the path.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(home.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Joins columns 2 and 4 of each change-log row into one text such as "V00001 新增存檔". Rows is
    // tested a second time because EXPECT_TRUE does not stop the function, and a failed result
    // must not be dereferenced.
    QStringList logCommands()
    {
        auto rows = core::changeLogRows(g);
        EXPECT_TRUE(rows);
        QStringList out;
        if (rows)
            for (const QStringList& r : *rows)
                out.append(r.at(2) + u' ' + r.at(4));
        return out;
    }
    // Makes the database itself refuse one kind of statement on one table, so the code under test
    // runs unchanged up to that step. The trigger for rg.vitem is called rg_vitem_refuse. Every
    // call needs its dropFailure before the same table is used again, since the trigger name would
    // otherwise exist already.
    void forceFailure(const QString& table, const char* when)
    {
        const QString name = QString(table).replace('.', '_') + QStringLiteral("_refuse");
        if (engine() == store::Engine::PostgreSQL) {
            // CREATE OR REPLACE lets repeated calls share this one function. It stays behind when
            // dropFailure removes the trigger.
            run(QStringLiteral("CREATE OR REPLACE FUNCTION rg.refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'forced'; END $$ LANGUAGE plpgsql"));
            run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION rg.refuse()").arg(name, when, table));
        } else {
            // The two dialects place the schema differently: here it qualifies the trigger name
            // and the table stays bare, while PostgreSQL takes a bare trigger name and a qualified
            // table.
            const QString schema = table.section('.', 0, 0), bare = table.section('.', 1);
            run(QStringLiteral("CREATE TRIGGER %1.%2 BEFORE %3 ON %4 BEGIN SELECT RAISE(ABORT, 'forced'); END").arg(schema, name, when, bare));
        }
    }
    // Must build the name exactly as forceFailure does. PostgreSQL also wants the table in DROP
    // TRIGGER, the other branch the schema before the trigger name.
    void dropFailure(const QString& table)
    {
        const QString name = QString(table).replace('.', '_') + QStringLiteral("_refuse");
        if (engine() == store::Engine::PostgreSQL)
            run(QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table));
        else
            run(QStringLiteral("DROP TRIGGER %1.%2").arg(table.section('.', 0, 0), name));
    }

    // Declared before visit, so it is destroyed after it; the record works on this session for its
    // whole life.
    std::unique_ptr<store::DataSession> session;
    std::unique_ptr<VisitRecord> visit;
};

// The cases sit in pairs on both sides of each limit. In mode 0 with 003 days, a visit three days
// old is closed and one two days old is open. In mode 1 the closing date itself counts as closed:
// 0115.03.01 is 2026-03-01 (115 + 1911), so March 1 is closed and March 2 is open.
TEST_P(VisitTest, ClosingRuleByDaysAndByDate)
{
    struct Case {
        const char* mode;
        const char* days;
        const char* closeDate;   // 5:285, a Republic of China date
        const char* datetype;    // main 31
        QDate visitDate;
        bool closed;
    };
    // Taken from the global state and not from the system clock, so the day counts match the date
    // visitClosed works with.
    const QDate today = g._xtoday;
    for (const Case& c : std::initializer_list<Case>{
             {"0", "003", "", "1", today.addDays(-3), true},
             {"0", "003", "", "1", today.addDays(-2), false},
             {"0", "  3", "", "1", today.addDays(-4), true},
             {"0", "000", "", "1", today.addDays(-400), false},   // no days close nothing by date
             {"0", "   ", "", "1", today.addDays(-400), false},
             {"0", "003", "", "1", QDate(), true},                 // an empty date is earlier than every date
             {"1", "000", "0115.03.01", "1", QDate(2026, 3, 1), true},
             {"1", "000", "0115.03.01", "1", QDate(2026, 3, 2), false},
             {"1", "000", "0115.03.01", "0", QDate(2026, 3, 1), true},
             {"1", "000", "0115.03.01", "0", QDate(2026, 3, 2), false},
             {"1", "000", "", "1", QDate(2000, 1, 1), false},
             {"1", "000", "", "0", QDate(), true},
         }) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.days + "/" + c.closeDate + "/" + c.datetype + "/" + c.visitDate.toString().toStdString());
        g.setmark("5", core::m5_281_visitclose, c.mode);
        g.setmark("5", core::m5_282_closedays, c.days);
        // Padded to ten characters, the length of 0115.03.01, so an empty closing date is stored
        // as ten blanks. Against such a date a visit of the year 2000 is open, while a visit with
        // no date is closed.
        g.setmark("5", core::m5_285_closedate, QString(c.closeDate).leftJustified(10));
        g.setmark(QString(), core::m31_datetype, c.datetype);
        EXPECT_EQ(visitClosed(g, c.visitDate), c.closed);
    }
}

TEST_P(VisitTest, EditAndDeleteAreRefusedAlikeOnAClosedVisit)
{
    // One closing day: a visit is open on its own day and closed on the next, which is why moving
    // _xtoday by a single day is enough below.
    g.setmark(QStringLiteral("5"), core::m5_282_closedays, QStringLiteral("001"));
    enterVisit(*visit);
    auto saved = visit->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_TRUE(visit->mayChange());
    // Lets a day pass without touching the stored visit. The same record that could be changed a
    // moment ago must now be refused, by edit and delete with the same message, and its header and
    // line must remain.
    g._xtoday = g._xtoday.addDays(1);
    EXPECT_EQ(visit->mayChange().message(), closedMessage());
    EXPECT_EQ(visit->remove().message(), closedMessage());
    EXPECT_EQ(count("rg.visias"), 1);
    EXPECT_EQ(count("rg.vitemm"), 1);
}

TEST_P(VisitTest, SaveWritesHeaderLinesSeenMarkAndLogInOneGo)
{
    g.setmark(QString(), core::m104_changelog, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    enterVisit(*visit);
    // With clsmk set, the save also writes today's date as clsdate and marks the registration as
    // seen. Without it neither the closing date nor trmark could be checked here.
    ASSERT_TRUE(visit->header().setValue("clsmk", 1));
    auto saved = visit->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    EXPECT_EQ(*saved, "V00001");
    EXPECT_EQ(column("SELECT ctmname || '/' || rtradeno || '/' || regdate || '/' || salesno || '/' || clsdate || '/' || imaxnom FROM rg.visias"),
              QStringList{"王小明/R00001/2026-03-02/D1/2026-03-02/1"});
    // Each page counts its keys on its own, so the first line is number 1 in all three tables and
    // not 1, 2, 3 across them.
    for (const char* t : {"rg.vitemm", "rg.vitemh", "rg.vitem"})
        EXPECT_EQ(column(QStringLiteral("SELECT tradeno || ' ' || datadate || ' ' || pkno FROM %1").arg(t)), QStringList{"V00001 2026-03-02 1"}) << t;
    // Only the seen mark of the registration moves.
    EXPECT_EQ(column("SELECT trmark || '/' || regrem || '/' || salesno FROM rg.ctmreg WHERE regprice = 150"), QStringList{"1/早上/D1"});

    // An edit stamps the user and date; the closing follows the latest save.
    g._xtoday = QDate(2026, 3, 5);
    ASSERT_TRUE(visit->mayChange());
    ASSERT_TRUE(visit->header().setValue("desc1", "咳嗽三天"));
    ASSERT_TRUE(visit->save());
    // Since clsmk is still set, clsdate moves from 2026-03-02 to 2026-03-05 along with chgdate.
    EXPECT_EQ(column("SELECT psalesno || '/' || chgdate || '/' || clsdate FROM rg.visias"), QStringList{"DR1/2026-03-05/2026-03-05"});
    // One entry per save, with different words for a new visit and for a changed one.
    EXPECT_EQ(logCommands(), (QStringList{"V00001 新增存檔", "V00001 修改存檔"}));
}

// Each visit here lacks one of the two conditions for the seen mark. The first is closed but has
// no registration, the second belongs to R00001 but is not closed, so trmark has to stay 0 after
// both saves.
TEST_P(VisitTest, AVisitWithoutRegistrationMarksNoneAndAnUnclosedOneLeavesItWaiting)
{
    ASSERT_TRUE(visit->startForPatient("P1", "王小明", QDate(1990, 5, 1), 1, "0912", "10:00"));
    ASSERT_TRUE(visit->header().setValue("clsmk", 1));
    ASSERT_TRUE(visit->save());
    enterVisit(*visit);
    ASSERT_TRUE(visit->save());
    EXPECT_EQ(column("SELECT trmark FROM rg.ctmreg"), QStringList{"0"});
    EXPECT_EQ(count("rg.visias"), 2);
}

TEST_P(VisitTest, AFailureAtEachStepStoresNothingAndKeepsTheEntry)
{
    // The table names the step that fails. Two of them are reached only through the entry made
    // below: the update of rg.ctmreg needs clsmk to be set, and the insert into rg.vxattach needs
    // a chosen attachment.
    for (auto [table, when] : std::initializer_list<std::pair<const char*, const char*>>{
             {"rg.visias", "INSERT"}, {"rg.vitemm", "INSERT"}, {"rg.vitemh", "INSERT"}, {"rg.vitem", "INSERT"},
             {"rg.ctmreg", "UPDATE"}, {"rg.vxattach", "INSERT"}}) {
        SCOPED_TRACE(table);
        enterVisit(*visit);
        ASSERT_TRUE(visit->header().setValue("clsmk", 1));
        ASSERT_TRUE(visit->chooseAttachment(1, file("note.txt", "blood pressure 120/80\n")));
        forceFailure(table, when);
        auto saved = visit->save();
        EXPECT_FALSE(saved);
        EXPECT_EQ(count("rg.visias"), 0);
        EXPECT_EQ(count("rg.vitemm") + count("rg.vitemh") + count("rg.vitem") + count("rg.vxattach"), 0);
        EXPECT_EQ(column("SELECT trmark FROM rg.ctmreg"), QStringList{"0"});
        // The entry stays in its mode with its lines and its attachment.
        EXPECT_EQ(visit->header().state(), store::RowState::Appended);
        EXPECT_EQ(visit->lines(VisitPage::Medicines).reccount(), 1);
        EXPECT_TRUE(visit->hasPending());
        dropFailure(table);
        // Saves the same entry again without filling anything in. The counts of exactly one show
        // that the failed attempt left neither lost lines nor lines that are now written twice.
        auto again = visit->save();
        ASSERT_TRUE(again) << again.message().toStdString();
        EXPECT_EQ(count("rg.visias"), 1);
        EXPECT_EQ(count("rg.vxattach"), 1);
        EXPECT_EQ(count("rg.vitem"), 1);
        // The successful save has to be undone by hand before the next round: R00001 may belong to
        // one stored visit only, and its trmark must be back at 0 for the check after the next
        // failure.
        run("DELETE FROM rg.visias");
        run("DELETE FROM rg.vitemm");
        run("DELETE FROM rg.vitemh");
        run("DELETE FROM rg.vitem");
        run("DELETE FROM rg.vxattach");
        run("UPDATE rg.ctmreg SET trmark = 0");
        // The rows were deleted behind the record's back, so it has to leave the saved visit
        // before enterVisit starts a new one.
        ASSERT_TRUE(visit->goTo({}));
    }
}

TEST_P(VisitTest, AnotherStationsSaveInBetweenIsRefused)
{
    enterVisit(*visit);
    ASSERT_TRUE(visit->save());
    // A second connection to the same database with its own catalog and session stands for the
    // other station. Store, session and record are declared in the order they depend on each
    // other, so they are destroyed in reverse.
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    store::DataSession otherSession(*other);
    VisitRecord second(g, otherSession);
    ASSERT_TRUE(second.open());
    // The value can be set straight after open because the visit was stored before the second
    // station opened.
    ASSERT_TRUE(second.header().setValue("desc1", "第二台"));
    ASSERT_TRUE(second.save());

    // This record still holds the header as it was before the other station's save. The save must
    // notice that, leave the other text in the table, and keep the refused text in the entry so
    // that the user does not lose it.
    ASSERT_TRUE(visit->header().setValue("desc1", "第一台"));
    auto refused = visit->save();
    EXPECT_FALSE(refused);
    EXPECT_EQ(column("SELECT desc1 FROM rg.visias"), QStringList{"第二台"});
    EXPECT_EQ(visit->header().value("desc1").toString(), "第一台");
    // Lines changed elsewhere refuse as well.
    visit->undo();
    ASSERT_TRUE(visit->goTo("V00001"));
    // Both stations load the visit before either adds a line, so both start from the same counter
    // and would give key 2 to their new diagnosis. The first save wins with K29, and R51 must not
    // reach the table.
    ASSERT_TRUE(second.goTo("V00001"));
    addLine(second, VisitPage::Diagnoses, {{"icdno", "K29"}});
    ASSERT_TRUE(second.save());
    addLine(*visit, VisitPage::Diagnoses, {{"icdno", "R51"}});
    EXPECT_FALSE(visit->save());
    EXPECT_EQ(column("SELECT icdno FROM rg.vitemm ORDER BY icdno"), (QStringList{"J00", "K29"}));
}

TEST_P(VisitTest, ASecondVisitForOneRegistrationIsRefusedNamingTheFirst)
{
    auto other = temp().openAnother();
    schema::registerAll(other->catalog());
    store::DataSession otherSession(*other);
    VisitRecord second(g, otherSession);
    ASSERT_TRUE(second.open());
    enterVisit(*visit);
    // Both entries are begun while no visit for R00001 is stored, so nothing can be refused at
    // this point. The check has to be made at the save.
    enterVisit(second);
    ASSERT_TRUE(visit->save());
    auto refused = second.save();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("V00001")) << refused.message().toStdString();
    EXPECT_EQ(count("rg.visias"), 1);
    auto found = visit->visitOfRegistration("R00001");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, "V00001");
    // Saving the first visit again keeps its own registration.
    ASSERT_TRUE(visit->header().setValue("desc2", "複診"));
    // The search for another visit of the same registration must leave out the visit being saved,
    // or no visit with a registration could be edited after its first save.
    EXPECT_TRUE(visit->save());
}

TEST_P(VisitTest, LineKeysAfterInsertCopyDeleteAndBothCopies)
{
    enterVisit(*visit);
    addLine(*visit, VisitPage::Diagnoses, {{"icdno", "R51"}});
    store::Cursor& d = visit->lines(VisitPage::Diagnoses);
    // A copied line holds the key of its source until it is entered.
    ASSERT_TRUE(d.appendBlank());
    // The copied key 2 already belongs to the line above. lineEntered replaces it with 3 and
    // raises imaxnom to 3; row 2 is the third line, counted from zero.
    ASSERT_TRUE(d.setValues({{"icdno", "R51"}, {"pkno", 2}, {"line_no", 3}}));
    ASSERT_TRUE(visit->lineEntered(VisitPage::Diagnoses, 2));
    EXPECT_EQ(d.valueAt(2, d.fieldIndex("pkno")).toInt(), 3);
    EXPECT_EQ(visit->header().value("imaxnom").toInt(), 3);
    ASSERT_TRUE(d.go(2));
    ASSERT_TRUE(d.deleteCurrent());
    addLine(*visit, VisitPage::Diagnoses, {{"icdno", "K29"}});
    // The counter does not step back after a deletion: the new line takes 4, although a lower key
    // has just become free.
    EXPECT_EQ(d.valueAt(d.reccount() - 1, d.fieldIndex("pkno")).toInt(), 4);
    ASSERT_TRUE(visit->save());

    // A template with higher keys: counters rise to the highest copied.
    run("INSERT INTO rg.illsample (tradeno, spname, salesno, imaxnom) VALUES ('S1', '感冒', 'D1', 9)");
    // The second line has the highest key, 9, but no code. It is dropped, and its key must not
    // count either, so imaxnom ends at 7 and not at 9.
    run("INSERT INTO rg.isitemm (tradeno, line_no, icdno, pkno, salesno) VALUES ('S1', 1, 'J01', 7, 'D1'), ('S1', 2, '', 9, 'D1')");
    run("INSERT INTO rg.isitem (tradeno, line_no, goodno, dose, pkno, salesno) VALUES ('S1', 1, 'G2', 2, 12, 'D1')");
    ASSERT_TRUE(visit->mayChange());
    ASSERT_TRUE(visit->copyFromTemplate("S1"));
    EXPECT_EQ(d.reccount() - 3, 1);   // three stored lines marked deleted, the blank-code line dropped
    EXPECT_EQ(visit->header().value("imaxnom").toInt(), 7);
    EXPECT_EQ(visit->header().value("imaxno").toInt(), 12);
    // The template has no treatments. What remains is the one stored line, marked as deleted but
    // still counted by reccount.
    EXPECT_EQ(visit->lines(VisitPage::Treatments).reccount() - 1, 0);
    addLine(*visit, VisitPage::Medicines, {{"goodno", "G3"}});
    store::Cursor& m = visit->lines(VisitPage::Medicines);
    EXPECT_EQ(m.value("pkno").toInt(), 13);
    ASSERT_TRUE(visit->save());
    // Key 1 of the medicine first entered is gone: the copy replaced the stored lines, and the
    // save carried that into the table.
    EXPECT_EQ(column("SELECT pkno FROM rg.vitem ORDER BY pkno"), (QStringList{"12", "13"}));

    // A copy of a former visit: its lines and texts.
    enterVisit(*visit, {});
    // The registration was left empty because R00001 already belongs to V00001. The copy also
    // replaces the lines enterVisit made: the new visit has the keys 12 and 13 from its source and
    // 14 for the line added afterwards, but no key 1.
    ASSERT_TRUE(visit->copyFromVisit("V00001"));
    EXPECT_EQ(visit->header().value("imaxno").toInt(), 13);
    addLine(*visit, VisitPage::Medicines, {{"goodno", "G4"}});
    ASSERT_TRUE(visit->save());
    EXPECT_EQ(column("SELECT pkno FROM rg.vitem WHERE tradeno = 'V00002' ORDER BY pkno"), (QStringList{"12", "13", "14"}));
}

TEST_P(VisitTest, AttachmentsAreStoredWithTheVisitAndOpenedAsCopies)
{
    const QByteArray pdf = "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
    // Longer than the 60 bytes the header keeps. Chinese characters take two bytes in CP950, so a
    // plain cut by bytes could split one.
    const QString path = file(QStringLiteral("檢驗報告-二〇二六年三月二日-血液常規檢查結果-王小明-第一次門診.pdf"), pdf);
    enterVisit(*visit);
    ASSERT_TRUE(visit->chooseAttachment(2, path));
    // The name is cut at a character boundary within 60 bytes.
    const QString stored = visit->header().value("attfile2").toString();
    EXPECT_LE(core::toCp950(stored).size(), 60);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(stored));
    auto saved = visit->save();
    ASSERT_TRUE(saved) << saved.message().toStdString();
    // With the source file gone, the copy opened below can only come from the database.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(column("SELECT filesize || ' ' || rowno FROM rg.vxattach"), QStringList{QString::number(pdf.size()) + " 2"});

    auto opened = visit->openAttachment(2);
    ASSERT_TRUE(opened) << opened.message().toStdString();
    QFile copy(*opened);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), pdf);
    // The opened copy has the full file name, although attfile2 in the header holds the shortened
    // one.
    EXPECT_EQ(QFileInfo(*opened).fileName(), QFileInfo(path).fileName());
    EXPECT_EQ(visit->openAttachment(3).message(), "W附件不存在,無法開啟");
}

// A real picture and a real PDF, as a camera and a scanner make them.
QByteArray realJpeg()
{
    // The encoder makes the bytes, so the content check meets a complete picture and not just a
    // few leading bytes.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

QByteArray realPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before bytes is returned. The end
        // of the PDF is written only when painting finishes, so returning earlier would give an
        // incomplete document.
        QPdfWriter pdf(&buffer);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("檢驗報告"));
    }
    return bytes;
}

TEST_P(VisitTest, AttachmentsAreJudgedByContentAndNameAndOpenedByTheirCheckedKind)
{
    enterVisit(*visit);
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x7f escape. The length is given for the seven bytes to be used, and zeros follow as
    // filler.
    QByteArray elf("\x7f" "ELF\x02\x01\x01", 7);
    elf.append(QByteArray(200, '\0'));
    const QByteArray jpeg = realJpeg(), pdf = realPdf();
    // The length 10 is needed because the header contains zero bytes, at which a plain string
    // constructor would stop. A .docx is a ZIP archive, so the same bytes serve for .docx, .docm
    // and .zip, and the name alone makes the difference.
    const QByteArray zip = QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + QByteArray(100, 'z');
    const QByteArray html = "<!DOCTYPE html>\n<html><body><script>location='file:///etc/passwd'</script></body></html>\n";
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>\n";
    const QByteArray desktopEntry = "[Desktop Entry]\nType=Application\nName=Report\nExec=sh -c 'rm -rf ~'\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* openedAs;   // the copy's name; null: refused
    };
    int row = 0;
    for (const Case& c : std::initializer_list<Case>{
             {"photo.JPG", jpeg, "photo.JPG"},
             {"photo", jpeg, "photo.jpg"},                   // no suffix: the content names the kind
             {"photo.pdf", jpeg, nullptr},                   // the name says another kind
             {"report.pdf", pdf, "report.pdf"},
             {"report.xyz", pdf, nullptr},                   // a suffix of no kind this system knows
             {"scan.pdf", elf, nullptr},
             {"圖.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(100, '\0'), "圖.png"},
             {"notes.txt", "體溫 37.5\n", "notes.txt"},
             {"list.csv", "a,b\n1,2\n", "list.csv"},
             {"run.txt", "#!/bin/sh\nrm -rf ~\n", nullptr},   // a script passed as text
             {"steps.txt", "rm -rf ~\n", "steps.txt"},     // words without a runner stay text
             {"report.desktop", desktopEntry, nullptr},
             {"report.txt", desktopEntry, nullptr},
             {"hello.desktop", "hello\n", nullptr},
             {"run.sh", "echo hi\n", nullptr},
             {"run.bat", "echo hi\r\n", nullptr},
             {"tool.py", "print(1)\n", nullptr},
             {"page.html", html, nullptr},
             {"page.txt", html, nullptr},
             {"chart.svg", svg, nullptr},
             {"chart.png", svg, nullptr},
             {"letter.docx", zip, "letter.docx"},
             {"letter.docm", zip, nullptr},                  // macros run when opened
             {"letter.zip", zip, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        // Runs from 1 to kAttachmentRows and then starts again at 1, so the table may hold more
        // cases than a visit has rows. Refused cases use up a number too.
        row = row % kAttachmentRows + 1;
        auto s = visit->chooseAttachment(row, file(QString::fromUtf8(c.name), c.bytes));
        // The null in openedAs decides both outcomes: an accepted file goes on to be opened, a
        // refused one must be named in the message and ends its round here.
        EXPECT_EQ(bool(s), c.openedAs != nullptr) << s.message().toStdString();
        if (!c.openedAs) {
            EXPECT_TRUE(s.message().contains(QString::fromUtf8(c.name)));
            continue;
        }
        // Nothing has been saved yet in this loop, so this opens attachments that are still
        // pending.
        auto opened = visit->openAttachment(row);
        ASSERT_TRUE(opened) << opened.message().toStdString();
        EXPECT_EQ(QFileInfo(*opened).fileName(), QString::fromUtf8(c.openedAs));
        // The copy must not carry an execute bit for owner, group or others, whatever its kind.
        EXPECT_FALSE(QFileInfo(*opened).permission(QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
        QFile copy(*opened);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), c.bytes);
    }

    // A row stored before the check is not opened when its kind can run.
    ASSERT_TRUE(visit->save());
    // Written by SQL to go round chooseAttachment. Size, hash and Base64 content all agree with
    // each other, so the refusal cannot be put down to a damaged row and has to come from the kind
    // of file.
    run("INSERT INTO rg.vxattach (tradeno, rowno, filename, filesize, sha256, content) VALUES ('V00001', 12, 'report.desktop', :z, :h, :c)",
        {{"z", desktopEntry.size()},
         {"h", QString::fromLatin1(QCryptographicHash::hash(desktopEntry, QCryptographicHash::Sha256).toHex())},
         {"c", QString::fromLatin1(desktopEntry.toBase64())}});
    ASSERT_TRUE(visit->goTo("V00001"));
    const auto refused = visit->openAttachment(12);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("report.desktop")) << refused.message().toStdString();
    const QString big = QDir(home.path()).filePath("big.txt");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit. resize sets the length without writing the content, and the
        // block closes the file before it is chosen.
        ASSERT_TRUE(f.resize(kAttachmentLimit + 1));
    }
    auto s = visit->chooseAttachment(3, big);
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains("big.txt"));
}

TEST_P(VisitTest, AStoredNameWithFolderPartsOpensInsideTheTemporaryFolder)
{
    enterVisit(*visit);
    ASSERT_TRUE(visit->save());
    // The stored name mixes both kinds of separator. Only the part after the last one may remain,
    // so the copy is called 病歷.txt and lies outside the home folder. Size and hash match the two
    // bytes "ok", which lets the opening get as far as building the path.
    run("INSERT INTO rg.vxattach (tradeno, rowno, filename, filesize, sha256, content) VALUES ('V00001', 4, :f, 2, :h, :c)",
        {{"f", "..\\..\\evil/../../病歷.txt"},
         {"h", QString::fromLatin1(QCryptographicHash::hash("ok", QCryptographicHash::Sha256).toHex())},
         {"c", QString::fromLatin1(QByteArray("ok").toBase64())}});
    auto opened = visit->openAttachment(4);
    ASSERT_TRUE(opened) << opened.message().toStdString();
    EXPECT_EQ(QFileInfo(*opened).fileName(), "病歷.txt");
    EXPECT_FALSE(QFileInfo(*opened).absolutePath().startsWith(home.path()));
}

TEST_P(VisitTest, DeleteRemovesLinesAndAttachmentsAndIsLogged)
{
    g.setmark(QString(), core::m104_changelog, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    enterVisit(*visit);
    ASSERT_TRUE(visit->chooseAttachment(1, file("a.txt", "abc\n")));
    ASSERT_TRUE(visit->save());
    ASSERT_TRUE(visit->remove());
    // The sum over all five tables is 0 only if no line and no attachment is left without its
    // visit.
    EXPECT_EQ(count("rg.visias") + count("rg.vitemm") + count("rg.vitemh") + count("rg.vitem") + count("rg.vxattach"), 0);
    EXPECT_EQ(logCommands(), (QStringList{"V00001 新增存檔", "V00001 刪除"}));
}

// Takes over the helpers of VisitTest but not its tests; those belong to their own suite.
class VisitOrderTest : public VisitTest {
protected:
    void SetUp() override
    {
        VisitTest::SetUp();
        if (IsSkipped())
            return;
        run("INSERT INTO oi.course (cono, coname, listprice) VALUES ('C1', '雷射', 1000), ('C2', '敷臉', 500), ('C3', '按摩', 200)");
        // Differs from the doctor D1 on purpose of the checks: the order's salesno must come from
        // the patient as S9, while D1 goes into dsalesno.
        run("UPDATE st.ctm SET salesno = 'S9' WHERE ctmno = 'P1'");
    }
    // At the list prices this comes to 1 × 1000 + 2 × 500 + 1.5 × 200 = 2300. The quantity 1.5 is
    // passed as text, so it does not go through a floating-point number.
    void visitWithTreatments()
    {
        ASSERT_TRUE(visit->startForRegistration("R00001", "P1", "D1", "09:30"));
        addLine(*visit, VisitPage::Treatments, {{"cono", "C1"}, {"tradeqty", 1}});
        addLine(*visit, VisitPage::Treatments, {{"cono", "C2"}, {"tradeqty", 2}});
        addLine(*visit, VisitPage::Treatments, {{"cono", "C3"}, {"tradeqty", "1.5"}});
        ASSERT_TRUE(visit->save());
    }
};

TEST_P(VisitOrderTest, AmountAndTaxByTaxType)
{
    struct Case { const char* taxType; const char* tax; const char* total; };
    // Tax type 0 adds five percent on top: 2300 × 0.05 = 115, together 2415. With type 1 the tax
    // is 0 and the total stays at 2300.
    for (const Case& c : std::initializer_list<Case>{{"0", "115", "2415"}, {"1", "0", "2300"}}) {
        SCOPED_TRACE(c.taxType);
        g.setmark(QString(), 279, c.taxType);
        run("DELETE FROM oi.cosalc");
        run("DELETE FROM oi.cositem");
        run("DELETE FROM oi.cositem2");
        run("UPDATE rg.visias SET ctradeno = ''");
        visitWithTreatments();
        auto order = visit->convertToOrder(true);
        ASSERT_TRUE(order) << order.message().toStdString();
        EXPECT_EQ(column("SELECT ctmno || '/' || salesno FROM oi.cosalc"), QStringList{"P1/S9"});
        auto sums = store().exec("SELECT amount, tax, tamount, imaxno FROM oi.cosalc");
        ASSERT_TRUE(sums && sums->next());
        // Compared as decimals and not as text, because the engines may write the same amount with
        // a different number of trailing zeros.
        EXPECT_EQ(store::StatementResult::decimalOf(sums->value(0), 4), Decimal("2300"));
        EXPECT_EQ(store::StatementResult::decimalOf(sums->value(1), 4), Decimal(c.tax));
        EXPECT_EQ(store::StatementResult::decimalOf(sums->value(2), 4), Decimal(c.total));
        EXPECT_EQ(sums->value(3).toInt(), 3);
        // Keys 1 … n link each line to its balance row.
        EXPECT_EQ(column("SELECT i.pkno || i.cono || '/' || b.tradeqty FROM oi.cositem i JOIN oi.cositem2 b ON b.salcno = i.salcno AND b.pkno = i.pkno ORDER BY i.pkno").size(), 3);
        // The visit was saved without clsmk, so the mark and the date seen here were set by the
        // conversion.
        EXPECT_EQ(column("SELECT ctradeno || '/' || clsmk || '/' || clsdate FROM rg.visias WHERE tradeno = :n", {{"n", visit->header().value("tradeno")}}),
                  QStringList{*order + "/1/2026-03-02"});
        EXPECT_EQ(visit->header().value("ctradeno").toString(), *order);
        // The next round enters a visit for R00001 again, which would be refused while this one is
        // stored. The order tables are emptied at the start of the round.
        run("DELETE FROM rg.visias");
        run("DELETE FROM rg.vitemh");
        run("DELETE FROM rg.vitemm");
        run("DELETE FROM rg.vitem");
        ASSERT_TRUE(visit->goTo({}));
    }
}

TEST_P(VisitOrderTest, AVisitWithoutTreatmentsMakesAnEmptyOrderAndCloses)
{
    ASSERT_TRUE(visit->startForRegistration("R00001", "P1", "D1", "09:30"));
    ASSERT_TRUE(visit->header().setValue("desc1", "頭痛三天"));
    // A medicine line does not count towards the order: amount, total and line counter all stay 0,
    // yet the order is written and the visit is closed.
    addLine(*visit, VisitPage::Medicines, {{"goodno", "G1"}, {"dose", 1}});
    ASSERT_TRUE(visit->save());
    auto order = visit->convertToOrder(true);
    ASSERT_TRUE(order) << order.message().toStdString();
    EXPECT_EQ(count("oi.cosalc", "amount = 0 AND tamount = 0 AND imaxno = 0"), 1);
    EXPECT_EQ(column("SELECT dsalesno || '/' || remark || '/' || prikno FROM oi.cosalc"), QStringList{"D1/頭痛三天/標準售價"});
    EXPECT_EQ(count("oi.cositem") + count("oi.cositem2"), 0);
    EXPECT_EQ(column("SELECT ctradeno || '/' || clsmk FROM rg.visias"), QStringList{*order + "/1"});
}

TEST_P(VisitOrderTest, RefusalsAndFailuresWriteNothingAndTakeNoNumber)
{
    g.setmark(QString(), core::m104_changelog, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    EXPECT_FALSE(visit->convertToOrder(true));   // no stored visit
    visitWithTreatments();
    EXPECT_FALSE(visit->convertToOrder(false));  // not in browse
    g.setmark(QStringLiteral("2"), core::m2_367_cosalcmode, QStringLiteral("1"));
    // With another mode for order numbers the conversion refuses before writing. The mark is set
    // back at once, or the later attempts would fail for this reason and not for their own.
    EXPECT_EQ(visit->convertToOrder(true).message(), "S 訂單單號非流水設定，無法轉訂單");
    g.setmark(QStringLiteral("2"), core::m2_367_cosalcmode, QStringLiteral("0"));
    // The conversion also has to write the order number into the visit. Failing that update must
    // take back whatever was already written for the order.
    forceFailure("rg.visias", "UPDATE");
    EXPECT_FALSE(visit->convertToOrder(true));
    dropFailure("rg.visias");
    EXPECT_EQ(count("oi.cosalc") + count("oi.cositem") + count("oi.cositem2"), 0);
    auto first = visit->convertToOrder(true);
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, "C00001");   // the failures took no number
    // The visit now carries its order number, so a second conversion is refused with that number
    // in the message and no second order appears.
    auto again = visit->convertToOrder(true);
    EXPECT_FALSE(again);
    EXPECT_TRUE(again.message().contains("C00001"));
    EXPECT_EQ(count("oi.cosalc"), 1);
    // Of all the attempts above, only the one that succeeded left an entry.
    EXPECT_EQ(logCommands(), (QStringList{"V00001 新增存檔", "V00001 轉訂單"}));
}

VN_INSTANTIATE_ENGINES(VisitTest);
// A derived suite is not covered by the line for its base and needs its own, or its tests would
// not run on the engines.
VN_INSTANTIATE_ENGINES(VisitOrderTest);

} // namespace
