// Registrations: their numbers and daily sequences, the save and delete
// with their refusals and change-log entries, two stations saving at once,
// and the patient's age.
#include "clinicfixture.h"

#include "clinic/age.h"
#include "core/changelog.h"
#include "core/numbering.h"
#include "store/transaction.h"

#include <QProcess>
#include <QSet>

using namespace vn;
using clinic::Registration;
using clinic::RegistrationBook;
using core::CounterUse;

namespace {

class RegistrationTest : public test::ClinicTest {
protected:
    // Asks the counter for a day's number directly, without going through the book. The period is
    // built from the settings at each call, so changing the year setting in the middle of a test
    // moves the next call to another key.
    store::Result<QString> seq(CounterUse use, const QDate& d)
    {
        return core::getbotn2(store(), "rg.rgseqno1", "seqno", {}, use, {}, clinic::sequencePeriod(d, g.rocYears()), 4);
    }
};

TEST_P(RegistrationTest, DailySequencePreviewsTakesAndKeepsEachDayApart)
{
    const QDate d1(2026, 3, 2), d2(2026, 3, 3);
    // The year takes three digits: 2026 gives 026, or 2026 - 1911 = 115 in Republic years. The
    // numbers below drop the first digit, so 0260302 with serial 1 reads 2603020001.
    EXPECT_EQ(clinic::sequencePeriod(d1, false), "0260302");
    EXPECT_EQ(clinic::sequencePeriod(d1, true), "1150302");
    EXPECT_EQ(clinic::sequencePeriod(QDate(1905, 1, 9), true), "9940109");   // 10000 - 6, last three digits
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*seq(CounterUse::Preview, d1), "2603020001");
    // Three previews gave the same number and left no row behind; it takes a real take to move the
    // counter.
    EXPECT_EQ(count("rg.rgseqno1"), 0);
    EXPECT_EQ(*seq(CounterUse::Take, d1), "2603020001");
    EXPECT_EQ(*seq(CounterUse::Take, d1), "2603020002");
    EXPECT_EQ(*seq(CounterUse::Preview, d1), "2603020003");
    EXPECT_EQ(*seq(CounterUse::Take, d2), "2603030001");
    EXPECT_EQ(*seq(CounterUse::Take, d1), "2603020003");
    // Four takes over two days leave two rows: a day keeps a single row that later takes move on.
    EXPECT_EQ(count("rg.rgseqno1"), 2);
    // Republic years key the same date differently: a run of its own.
    g.setmark(QString(), core::m31_datetype, "0");
    EXPECT_EQ(*seq(CounterUse::Take, d1), "1503020001");
    // A prefix is handed out, never stored.
    EXPECT_EQ(*core::getbotn2(store(), "rg.rgseqno1", "seqno", "Q", CounterUse::Preview, {}, "1150302", 4), "Q1503020002");
}

TEST_P(RegistrationTest, DailySequenceRefusesPastItsLastSerial)
{
    run("INSERT INTO rg.rgseqno1 (seqno) VALUES ('2603029999')");
    // The serial has four digits. One more than 2603029999 would be 2603030000, which lies in the
    // next day's range, so the take must fail and leave the stored row as it was.
    auto n = seq(CounterUse::Take, QDate(2026, 3, 2));
    EXPECT_FALSE(n);
    EXPECT_EQ(column("SELECT seqno FROM rg.rgseqno1"), QStringList{"2603029999"});
    // Nor does the save carry into the next day's key.
    RegistrationBook book(store(), g);
    Registration r = registration("P1", QDate(2026, 3, 2));
    EXPECT_FALSE(book.save(r, true));
    EXPECT_EQ(count("rg.ctmreg"), 0);
    EXPECT_EQ(*seq(CounterUse::Take, QDate(2026, 3, 3)), "2603030001");
}

TEST_P(RegistrationTest, TakesInsideATransactionAreRefused)
{
    // The day's run is still unused here, so the open transaction alone causes the refusal. Code
    // that needs a number has to take it before it begins its transaction.
    store::Transaction tx(store());
    EXPECT_FALSE(seq(CounterUse::Take, QDate(2026, 3, 2)));
}

TEST_P(RegistrationTest, SaveNumbersSkipsStoredNumbersAndSequencesOnlyNewDatedEntries)
{
    RegistrationBook book(store(), g);
    run("INSERT INTO rg.ctmreg (tradeno, ctmno) VALUES ('R00001', 'X')");   // stored by hand or an import
    // R00001 did not come from the counter, yet it is occupied, so the preview has to pass over
    // it.
    EXPECT_EQ(*book.previewNumber(), "R00002");
    Registration a = registration("P1", QDate(2026, 3, 2));
    // 150 + 50 + 100 gives the amount of 300 checked below.
    a.regprice = store::Decimal("150");
    a.saleprice = store::Decimal("50");
    a.deposit = store::Decimal("100");
    a.emprice = store::Decimal("999");
    ASSERT_TRUE(book.save(a, true));
    EXPECT_EQ(a.tradeno, "R00002");
    EXPECT_EQ(a.srno, 1);
    EXPECT_EQ(a.amount.toString(0), "300");   // the emergency fee is no part of the total
    EXPECT_EQ(*book.previewSequence(QDate(2026, 3, 2)), 2);

    // Without a date there is no day to count in: srno stays 0, while a registration number is
    // still taken.
    Registration empty = registration("P2", QDate());
    ASSERT_TRUE(book.save(empty, true));
    EXPECT_EQ(empty.tradeno, "R00003");
    EXPECT_EQ(empty.srno, 0);

    // An edit keeps number and sequence, also with a new date.
    Registration edited = *book.find("R00002");
    edited.regdate = QDate(2026, 3, 9);
    ASSERT_TRUE(book.save(edited, false));
    EXPECT_EQ(edited.srno, 1);
    // The edit took nothing from the new day's run, whose first sequence is still free.
    EXPECT_EQ(*book.previewSequence(QDate(2026, 3, 9)), 1);
    EXPECT_EQ(book.find("R00002")->regdate, QDate(2026, 3, 9));
    EXPECT_EQ(book.find("R00002")->amount.toString(0), "300");
}

TEST_P(RegistrationTest, RefusedSavesKeepTheEntryAndItsNumbers)
{
    RegistrationBook book(store(), g);
    addDoctor("D1", "王醫師");
    addSlot("A", "09:00", "10:00");
    // The doctor is on file, so the unknown slot code is the one cause of the refusal.
    Registration r = registration("P1", QDate(2026, 3, 2), "D1", "NOSUCH");
    const auto failed = book.save(r, true);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.message(), "S此資料不在檔內");
    EXPECT_EQ(count("rg.ctmreg"), 0);
    // The entry keeps what was typed and the numbers it took.
    EXPECT_EQ(r.hrno, "NOSUCH");
    EXPECT_EQ(r.tradeno, "R00001");
    EXPECT_EQ(r.srno, 1);
    // The save fills in the entry it is given. On the second try the numbers are already there, so
    // no new ones are taken.
    r.hrno = "A";
    ASSERT_TRUE(book.save(r, true));
    EXPECT_EQ(r.tradeno, "R00001");
    EXPECT_EQ(r.srno, 1);
    // A registration started afresh after a failure finds a gap, never a repeat.
    Registration lost = registration("P2", QDate(2026, 3, 2), "NOBODY");
    // This entry uses up R00002 and sequence 2 before it is refused, which is why the next one
    // gets R00003 and 3.
    ASSERT_FALSE(book.save(lost, true));
    Registration next = registration("P3", QDate(2026, 3, 2));
    ASSERT_TRUE(book.save(next, true));
    EXPECT_EQ(next.tradeno, "R00003");
    EXPECT_EQ(next.srno, 3);
}

TEST_P(RegistrationTest, AmountsThatAreNoNumbersAreRefusedBeforeANumberIsTaken)
{
    RegistrationBook book(store(), g);
    // Building the entry does not fail: the empty deposit becomes zero, and the unreadable price
    // is reported when the entry is saved.
    Registration r = Registration::fromValues({{"ctmno", "P1"}, {"regdate", "2026-03-02"}, {"regprice", "12a"}, {"deposit", ""}});
    EXPECT_TRUE(r.deposit.isZero());
    EXPECT_EQ(book.save(r, true).message(), "S金額輸入錯誤,請重新輸入");
    EXPECT_EQ(count("rg.ctmreg"), 0);
    EXPECT_EQ(*book.previewNumber(), "R00001");
    EXPECT_EQ(*book.previewSequence(QDate(2026, 3, 2)), 1);
}

TEST_P(RegistrationTest, TypedNumbersAreCheckedAtSave)
{
    g.setmark("5", core::m5_274_ctmregmode, "1");
    RegistrationBook book(store(), g);
    // In this mode the user types the number, so there is nothing to preview and a blank number is
    // an error at save.
    EXPECT_EQ(*book.previewNumber(), "");
    Registration blank = registration("P1", QDate(2026, 3, 2));
    EXPECT_EQ(book.save(blank, true).message(), "S 掛號單號不得為空白,故不可存檔");

    Registration mine = registration("P1", QDate(2026, 3, 2));
    mine.tradeno = "T1";
    // Another station stores the same number meanwhile.
    auto other = temp().openAnother();
    test::TempStore& t = temp();
    (void)t;
    // A second connection to the same store puts T1 in after the entry was filled in, so the clash
    // can come to light no earlier than the save.
    ASSERT_TRUE(other->run("INSERT INTO rg.ctmreg (tradeno, ctmno) VALUES ('T1', 'X')"));
    const auto s = book.save(mine, true);
    EXPECT_EQ(s.message(), "S此編號已存在檔內");
    EXPECT_EQ(mine.tradeno, "T1");
    EXPECT_EQ(count("rg.ctmreg", "tradeno = 'T1'"), 1);
    mine.tradeno = "T2";
    EXPECT_TRUE(book.save(mine, true));
}

TEST_P(RegistrationTest, DeleteIsRefusedWhileAVisitRefersAndCancelKeepsTheRow)
{
    RegistrationBook book(store(), g);
    Registration r = registration("P1", QDate(2026, 3, 2));
    ASSERT_TRUE(book.save(r, true));
    // The visit refers to the registration through rtradeno. Its own number, V00007, is what the
    // refusal has to name.
    run("INSERT INTO rg.visias (tradeno, rtradeno, ctmno) VALUES ('V00007', :r, 'P1')", {{"r", r.tradeno}});
    const auto refused = book.remove(r);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains("V00007"));
    EXPECT_EQ(count("rg.ctmreg"), 1);
    // Cancelling marks the row and is allowed while the visit still refers to it; deleting has to
    // wait until the visit is gone.
    ASSERT_TRUE(book.cancel(r));
    EXPECT_EQ(book.find(r.tradeno)->cancelmk, 1);
    run("DELETE FROM rg.visias");
    ASSERT_TRUE(book.remove(r));
    EXPECT_EQ(count("rg.ctmreg"), 0);
}

TEST_P(RegistrationTest, SaveAndDeleteWriteChangeLogEntries)
{
    g.setmark(QString(), core::m104_changelog, "1");
    ASSERT_TRUE(core::crtvnlog(g));
    RegistrationBook book(store(), g);
    Registration r = registration("P1", QDate(2026, 3, 2));
    ASSERT_TRUE(book.save(r, true));
    ASSERT_TRUE(book.save(r, false));
    ASSERT_TRUE(book.remove(r));
    auto rows = core::changeLogRows(g);
    ASSERT_TRUE(rows);
    QStringList commands;
    // Column 2 of a log row holds the registration number and column 4 the command.
    for (const QStringList& row : *rows) {
        EXPECT_EQ(row.at(2), "R00001");
        commands.append(row.at(4));
    }
    EXPECT_EQ(commands, (QStringList{"新增存檔", "修改存檔", "刪除"}));
}

TEST_P(RegistrationTest, TwoStationsSavingForOneDateNeverShareANumber)
{
    const QDate d(2026, 3, 2);
    QStringList args;
    if (temp().config.engine == store::Engine::PostgreSQL)
        args = {"pg", temp().config.host, temp().config.database};
    else
        args = {"sqlite", temp().config.dataDir, "-"};
    args << "25" << d.toString(Qt::ISODate);
    // Both workers are started before either is waited for, so that their saves can overlap. Each
    // is told to store 25 registrations for the date.
    QProcess a, b;
    a.start(VN_CLINIC_WORKER, args);
    b.start(VN_CLINIC_WORKER, args);
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    EXPECT_EQ(count("rg.ctmreg"), 50);
    EXPECT_EQ(column("SELECT DISTINCT tradeno FROM rg.ctmreg").size(), 50);
    EXPECT_EQ(column("SELECT DISTINCT srno FROM rg.ctmreg").size(), 50);
    // Sequences start at 1, so fifty different ones with a highest of 50 leave no gap.
    EXPECT_EQ(column("SELECT max(srno) FROM rg.ctmreg"), QStringList{"50"});
}

VN_INSTANTIATE_ENGINES(RegistrationTest);

TEST(Age, CountsYearsOf365Days)
{
    // The age is the number of days divided by 365, cut towards zero. From 2000-03-01 to
    // 2010-02-27 are 3650 days, which makes 10 two days before the birthday; one day less gives 9.
    // One day before birth gives 0 and 365 days before gives -1. An empty text makes an invalid
    // date, and the age is then 0.
    struct Case { const char* reference; const char* birth; int age; };
    for (const Case& c : std::initializer_list<Case>{{"2010-02-26", "2000-03-01", 9},
                                                     {"2010-02-27", "2000-03-01", 10},
                                                     {"2010-03-01", "2000-03-01", 10},
                                                     {"2000-03-01", "2000-03-01", 0},
                                                     {"2000-02-29", "2000-03-01", 0},
                                                     {"1999-03-02", "2000-03-01", -1},
                                                     {"", "2000-03-01", 0},
                                                     {"2010-03-01", "", 0}})
        EXPECT_EQ(clinic::getctmage2(QDate::fromString(c.reference, Qt::ISODate), QDate::fromString(c.birth, Qt::ISODate)), c.age)
            << c.reference << " " << c.birth;
}

class AgeTest : public test::ClinicTest {};

TEST_P(AgeTest, ReadsThePatientsBirthDate)
{
    addPatient("P1", "甲", "2000-03-01");
    addPatient("P2", "乙");
    // Blanks after the number do not matter. A patient without a birth date and a number not on
    // file both give 0.
    EXPECT_EQ(clinic::getctmage(store(), "P1  ", QDate(2010, 2, 27)), 10);
    EXPECT_EQ(clinic::getctmage(store(), "P2", QDate(2010, 2, 27)), 0);
    EXPECT_EQ(clinic::getctmage(store(), "P9", QDate(2010, 2, 27)), 0);
    EXPECT_EQ(clinic::getctmage(store(), "P", QDate(2010, 2, 27)), 0);   // a number is looked up whole
}

VN_INSTANTIATE_ENGINES(AgeTest);

} // namespace
