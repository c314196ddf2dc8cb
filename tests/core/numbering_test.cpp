#include "core/globals.h"
#include "core/numbering.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/transaction.h"
#include "support/storefixture.h"
#include "fixturetables.h"

#include <gtest/gtest.h>

using namespace vn::core;
using vn::store::TableBuilder;
using vn::store::TableDef;

namespace {

// Counter tables of the shape the core database keeps: the one-record
// serial counter, a dated counter, the entry-model counter and a document
// table to check used numbers against.
class Numbering : public vn::test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        create(TableBuilder("st", "stseqno").c("outseqno", 10).c("ocashseqno", 10).c("inpseqno", 10).c("ctmseqno", 10));
        create(TableBuilder("st", "oseqno").c("seqno", 10));
        create(TableBuilder("st", "outp").c("tradeno", 10).d("tradedate"));
        create(TableBuilder("sg", "tseqno").c("modelno", 5).c("outpseqno", 10));
        create(TableBuilder("st", "iseqno").c("seqno", 10));
        create(TableBuilder("st", "inp").c("tradeno", 10));
    }

    void create(const TableDef& def) { vn::test::createFixtureTable(store(), def); }
    void addDocument(const QString& tradeno)
    {
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno) VALUES (:t)", {{"t", tradeno}}));
    }
    void setCounter(const QString& value)
    {
        ASSERT_TRUE(store().run("DELETE FROM st.stseqno"));
        ASSERT_TRUE(store().run("INSERT INTO st.stseqno (outseqno) VALUES (:v)", {{"v", value}}));
    }
    QString counter(const QString& field = "outseqno")
    {
        auto v = store().scalar("SELECT " + field + " FROM st.stseqno");
        return v ? v->toString() : QStringLiteral("<error>");
    }
    int rows(const QString& table)
    {
        auto v = store().scalar("SELECT count(*) FROM " + table);
        return v ? v->toInt() : -1;
    }
    QStringList dated()
    {
        QStringList out;
        auto q = store().exec("SELECT seqno FROM st.oseqno ORDER BY seqno");
        while (q && q->next())
            out.append(q->value(0).toString());
        return out;
    }
    QString take(const QString& letter)
    {
        auto r = getbotno(store(), "st.stseqno", "outseqno", letter, CounterUse::Take, {}, "st.outp", "tradeno");
        return r ? *r : "<" + r.message() + ">";
    }
    QString preview(const QString& letter)
    {
        auto r = getbotno(store(), "st!stseqno", "outseqno", letter, CounterUse::Preview, {}, "st!outp", "tradeno");
        return r ? *r : "<" + r.message() + ">";
    }
    QString dayNumber(const QString& prefix, CounterUse use, const QString& letter = {})
    {
        const int len = prefix.size() == 8 ? 2 : 4;
        auto r = getbotn(store(), "st.oseqno", "seqno", letter, use, {}, prefix, len, len == 2 ? "0" : "1");
        return r ? *r : "<" + r.message() + ">";
    }
};

TEST_P(Numbering, SerialsStartAtOneAndPreviewStoresNothing)
{
    EXPECT_EQ(rows("st.stseqno"), 0);
    EXPECT_EQ(preview("A"), "A00001");
    // The empty counter table got its one blank record.
    EXPECT_EQ(rows("st.stseqno"), 1);
    EXPECT_EQ(preview("A"), "A00001");
    EXPECT_EQ(take("A"), "A00001");
    EXPECT_EQ(counter(), "A00001");
    EXPECT_EQ(counter("ctmseqno"), "");
    EXPECT_EQ(take("A"), "A00002");
    EXPECT_EQ(preview("A"), "A00003");
    EXPECT_EQ(rows("st.stseqno"), 1);
}

TEST_P(Numbering, ANewLetterContinuesTheSerial)
{
    setCounter("A00012");
    EXPECT_EQ(take("B"), "B00013");
    EXPECT_EQ(counter(), "B00013");
}

TEST_P(Numbering, SkipsNumbersAlreadyUsedWithAGrowingStep)
{
    setCounter("A00012");
    addDocument("A00013");
    addDocument("A00014");
    // Candidates A00013 (used), A00014 (used), A00016 (free).
    EXPECT_EQ(preview("A"), "A00016");
    EXPECT_EQ(take("A"), "A00016");
    EXPECT_EQ(counter(), "A00016");
    // Another letter's numbers do not count.
    setCounter("A00012");
    EXPECT_EQ(take("B"), "B00013");
}

TEST_P(Numbering, SerialPastTheLastGoesOnAtZero)
{
    setCounter("A99999");
    EXPECT_EQ(take("A"), "A00000");
    setCounter("A99998");
    addDocument("A99999");
    addDocument("A00000");
    // 99999 used, then 100000 -> 00000 used, then 100002 -> 00002.
    EXPECT_EQ(take("A"), "A00002");
}

// The serial is read where it is written, whatever the letter: past 9999
// with a blank letter setting (numbers of five digits alone) the numbers
// neither repeat an old (deleted) number nor jump, and past 99999 with a
// letter they go on at 00000.
TEST_P(Numbering, SerialsCountOnPastEveryDigitWithABlankOrALetter)
{
    struct Case {
        const char* letter;
        const char* counter;
        QStringList documents;     // numbers stored now
        QStringList expected;      // consecutive takes
    };
    const Case cases[] = {
        {" ", "09998", {"09999"}, {"10000", "10001", "10002"}},
        // Written with a leading blank by earlier versions.
        {"", " 09999", {}, {"10000", "10001"}},
        {" ", "10000", {}, {"10001", "10002"}},
        {" ", "", {"00002"}, {"00001", "00003"}},
        {"A", "A99998", {"A00001"}, {"A99999", "A00000", "A00002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("letter '") + c.letter + "' from '" + c.counter + "'");
        ASSERT_TRUE(store().run("DELETE FROM st.outp"));
        setCounter(c.counter);
        // An old number, deleted since, must not come back.
        const QString old = QString(c.letter).trimmed() + "00001";
        addDocument(old);
        ASSERT_TRUE(store().run("DELETE FROM st.outp WHERE tradeno = :t", {{"t", old}}));
        for (const QString& d : c.documents)
            addDocument(d);
        QStringList taken;
        for (qsizetype i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(preview(c.letter), c.expected[i]);
            taken << take(c.letter);
        }
        EXPECT_EQ(taken, c.expected);
        EXPECT_EQ(counter(), c.expected.last());
    }
}

TEST_P(Numbering, UncheckedSerialsWithABlankLetterPastTheFourthDigit)
{
    ASSERT_TRUE(store().run("INSERT INTO st.stseqno (ctmseqno) VALUES (' 09999')"));
    QStringList taken;
    for (int i = 0; i < 2; ++i) {
        auto r = getbotno2(store(), "st.stseqno", "ctmseqno", " ", CounterUse::Take, {});
        ASSERT_TRUE(r) << r.message().toStdString();
        taken << *r;
    }
    // A counter written with a leading blank by earlier versions goes on.
    EXPECT_EQ(taken, (QStringList{"10000", "10001"}));
    // Past 99999 the unchecked serial is refused instead of starting again.
    ASSERT_TRUE(store().run("UPDATE st.stseqno SET ctmseqno = ' 99999'"));
    EXPECT_FALSE(getbotno2(store(), "st.stseqno", "ctmseqno", " ", CounterUse::Take, {}));
    EXPECT_EQ(counter("ctmseqno"), " 99999");
}

TEST_P(Numbering, UncheckedSerialsAndTheirEnd)
{
    auto next = [&](CounterUse use) {
        auto r = getbotno2(store(), "st.stseqno", "ctmseqno", "C", use, {});
        return r ? *r : "<" + r.message() + ">";
    };
    EXPECT_EQ(next(CounterUse::Preview), "C00001");
    EXPECT_EQ(next(CounterUse::Take), "C00001");
    EXPECT_EQ(next(CounterUse::Take), "C00002");
    ASSERT_TRUE(store().run("UPDATE st.stseqno SET ctmseqno = 'C99999'"));
    auto r = getbotno2(store(), "st.stseqno", "ctmseqno", "C", CounterUse::Take, {});
    EXPECT_FALSE(r);
    // The refusal carries its one kind letter, so a screen shows it as it stands.
    EXPECT_EQ(r.message(), QString::fromUtf8("W編號已用完,無法產生新編號"));
    EXPECT_EQ(counter("ctmseqno"), "C99999");
}

TEST_P(Numbering, ModelNumbers)
{
    auto next = [&](CounterUse use) {
        auto r = getmno(store(), "sg.tseqno", "modelno", use, {});
        return r ? *r : "<" + r.message() + ">";
    };
    EXPECT_EQ(next(CounterUse::Take), "01");
    EXPECT_EQ(next(CounterUse::Preview), "02");
    EXPECT_EQ(next(CounterUse::Take), "02");
    ASSERT_TRUE(store().run("UPDATE sg.tseqno SET modelno = '99'"));
    EXPECT_FALSE(getmno(store(), "sg.tseqno", "modelno", CounterUse::Take, {}));
}

TEST_P(Numbering, DatedNumbersOnBothCalendars)
{
    const QDate may21(2024, 5, 21);
    struct Case { QChar mode; bool roc; const char* prefix; };
    for (auto c : std::initializer_list<Case>{{u'2', false, "20240521"}, {u'2', true, "01130521"},
                                              {u'3', false, "2405"}, {u'3', true, "1305"}})
        EXPECT_EQ(periodPrefix(may21, c.mode, c.roc), c.prefix);
    EXPECT_EQ(periodPrefix(QDate(2024, 1, 4), u'3', false), "2401");
    EXPECT_EQ(periodPrefix(QDate(2024, 1, 4), u'0', false), "");

    EXPECT_EQ(dayNumber("20240521", CounterUse::Preview), "2024052101");
    EXPECT_TRUE(dated().isEmpty());
    EXPECT_EQ(dayNumber("20240521", CounterUse::Take), "2024052101");
    EXPECT_EQ(dayNumber("20240521", CounterUse::Take), "2024052102");
    EXPECT_EQ(dayNumber("01130521", CounterUse::Take), "0113052101");
    EXPECT_EQ(dayNumber("2405", CounterUse::Take, "A"), "A24050001");
    EXPECT_EQ(dated(), (QStringList{"0113052101", "2024052102", "24050001"}));

    // Month and day records side by side, as the counter adjustment leaves them.
    ASSERT_TRUE(store().run("DELETE FROM st.oseqno"));
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('24050012')"));
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('2024052101')"));
    EXPECT_EQ(dayNumber("2405", CounterUse::Take, "B"), "B24050013");
    EXPECT_EQ(dayNumber("20240521", CounterUse::Take), "2024052102");
    EXPECT_EQ(dated(), (QStringList{"2024052102", "24050013"}));

    // A day record whose first four digits look like a month prefix is not
    // taken for one: ROC 101 (2012) January against the day 0101-03-15.
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('0101031507')"));
    EXPECT_EQ(dayNumber("0101", CounterUse::Preview, "A"), "A01010001");
}

TEST_P(Numbering, TheLastSerialOfAPeriodIsRefused)
{
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('2024052199')"));
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('2024052201')"));
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('24059999')"));
    auto day = getbotn(store(), "st.oseqno", "seqno", "", CounterUse::Take, {}, "20240521", 2, "0");
    EXPECT_FALSE(day);
    EXPECT_EQ(day.message(), QString::fromUtf8("W本期(20240521)的編號已用完,無法產生新編號"));
    auto month = getbotn(store(), "st.oseqno", "seqno", "A", CounterUse::Take, {}, "2405", 4, "1");
    EXPECT_FALSE(month);
    EXPECT_EQ(dated(), (QStringList{"2024052199", "2024052201", "24059999"}));
    // The voucher shape of getbotno numbers like getbotn.
    auto voucher = getbotno(store(), "st.oseqno", "seqno", "A", CounterUse::Take, {}, QStringLiteral("2406"), 4);
    ASSERT_TRUE(voucher) << voucher.message().toStdString();
    EXPECT_EQ(*voucher, "A24060001");
}

TEST_P(Numbering, HandingBackTheLastNumber)
{
    EXPECT_EQ(take("A"), "A00001");
    EXPECT_EQ(take("A"), "A00002");
    // Not the last one: nothing changes.
    EXPECT_TRUE(getbotno(store(), "st.stseqno", "outseqno", "A", CounterUse::HandBack, "A00001", "st.outp", "tradeno"));
    EXPECT_EQ(counter(), "A00002");
    EXPECT_TRUE(getbotno(store(), "st.stseqno", "outseqno", "A", CounterUse::HandBack, "A00002", "st.outp", "tradeno"));
    EXPECT_EQ(counter(), "A00001");
    EXPECT_EQ(take("A"), "A00002");
}

TEST_P(Numbering, TwoStationsNeverTakeTheSameNumber)
{
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    other->catalog() = store().catalog();
    QStringList taken;
    for (int i = 0; i < 5; ++i) {
        auto a = getbotno(store(), "st.stseqno", "outseqno", "A", CounterUse::Take, {}, "st.outp", "tradeno");
        auto b = getbotno(*other, "st.stseqno", "outseqno", "A", CounterUse::Take, {}, "st.outp", "tradeno");
        ASSERT_TRUE(a && b);
        taken << *a << *b;
    }
    taken.removeDuplicates();
    EXPECT_EQ(taken.size(), 10);
    EXPECT_EQ(counter(), "A00010");
}

// A preview always answers from what is stored now: numbers used and
// counters moved by others since this station's last look count.
TEST_P(Numbering, APreviewSeesWhatOthersStoredSince)
{
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    other->catalog() = store().catalog();
    auto takeAt = [&](vn::store::Store& st) {
        auto r = getbotno(st, "st.stseqno", "outseqno", "A", CounterUse::Take, {}, "st.outp", "tradeno");
        return r ? *r : "<" + r.message() + ">";
    };
    EXPECT_EQ(take("A"), "A00001");
    EXPECT_EQ(preview("A"), "A00002");
    addDocument("A00002");
    EXPECT_EQ(preview("A"), "A00003");
    EXPECT_EQ(takeAt(*other), "A00003");
    EXPECT_EQ(preview("A"), "A00004");
    EXPECT_EQ(preview("B"), "B00004");
    EXPECT_EQ(take("A"), "A00004");
    EXPECT_EQ(preview("A"), "A00005");
    setCounter("A00040");
    EXPECT_EQ(preview("A"), "A00041");
    EXPECT_EQ(counter(), "A00040");
}

TEST_P(Numbering, NamesThatAreNotPlainNamesAreRefused)
{
    EXPECT_FALSE(getbotno(store(), "st.stseqno; DROP TABLE st.outp", "outseqno", "A", CounterUse::Preview, {}, "st.outp", "tradeno"));
    EXPECT_FALSE(getbotno(store(), "st.stseqno", "outseqno", "A", CounterUse::Preview, {}, "st.outp", "tradeno = '' OR 1"));
    EXPECT_FALSE(getbotn(store(), "st.oseqno", "seqno", "", CounterUse::Preview, {}, "2024' OR '1", 2));
    EXPECT_EQ(rows("st.outp"), 0);
}

TEST_P(Numbering, EachModeOfAKindFromItsSettings)
{
    Globals g;
    g.padMarks();
    // Kinds of the shape an area registers at start (the sale's and the
    // purchase's rows are declared in trade, with their documents).
    static const NumberingKind sale{"outp", ' ', m241_outpmode, ' ', m284_outpletter, true, "st.stseqno", "outseqno", "st.outp",
                                    "tradeno", "st.oseqno"};
    static const NumberingKind purchase{"inp", ' ', m242_inpmode, ' ', m287_inpletter, true, "st.stseqno", "inpseqno", "st.inp",
                                        "tradeno", "st.iseqno", 'B'};
    EXPECT_EQ(numberingKind("nosuch"), nullptr);
    registerNumberingKind(sale);
    registerNumberingKind(purchase);
    registerNumberingKind(sale);
    const NumberingKind* outp = numberingKind("outp");
    const NumberingKind* inp = numberingKind("INP");
    ASSERT_EQ(outp, &sale);
    ASSERT_EQ(inp, &purchase);
    EXPECT_EQ(numberingKind("nosuch"), nullptr);
    const QDate may21(2024, 5, 21);
    auto next = [&](const NumberingKind& k, CounterUse use, const QDate& d = QDate(2024, 5, 21)) {
        auto r = nextDocumentNumber(store(), g, k, use, d);
        return r ? *r : "<" + r.message() + ">";
    };
    g.setmark("", m284_outpletter, "S");
    g.setmark("", m241_outpmode, "0");
    addDocument("S00001");
    EXPECT_EQ(next(*outp, CounterUse::Take), "S00002");
    g.setmark("", m241_outpmode, "1");
    EXPECT_EQ(next(*outp, CounterUse::Take), "");
    g.setmark("", m241_outpmode, "2");
    EXPECT_EQ(next(*outp, CounterUse::Take), "2024052101");
    g.setmark("", m31_datetype, "0");
    EXPECT_EQ(next(*outp, CounterUse::Take), "0113052101");
    g.setmark("", m241_outpmode, "3");
    EXPECT_EQ(next(*outp, CounterUse::Preview), "S13050001");
    g.setmark("", m31_datetype, "1");
    EXPECT_EQ(next(*outp, CounterUse::Take), "S24050001");
    EXPECT_TRUE(next(*outp, CounterUse::Take, QDate()).startsWith("<"));
    // Purchases by month always carry the letter B.
    g.setmark("", m287_inpletter, "P");
    g.setmark("", m242_inpmode, "3");
    EXPECT_EQ(next(*inp, CounterUse::Take), "B24050001");
    g.setmark("", m242_inpmode, "0");
    EXPECT_EQ(next(*inp, CounterUse::Take), "P00001");
    // A blank letter setting puts no letter (and no blank) in the number,
    // by serial and by month.
    g.setmark("", m287_inpletter, " ");
    EXPECT_EQ(next(*inp, CounterUse::Take), "00002");
    g.setmark("", m284_outpletter, " ");
    EXPECT_EQ(next(*outp, CounterUse::Take), "24050002");
    g.setmark("", m241_outpmode, "0");
    EXPECT_EQ(next(*outp, CounterUse::Take), "00003");
}

// A block of numbers for a run's new documents: what the kind's numbering
// would give one by one, in every mode and calendar, with the counter
// written once (its last number); a preview gives the same block and
// stores nothing.
TEST_P(Numbering, ABlockOfNumbersInEveryModeAndCalendar)
{
    Globals g;
    g.padMarks();
    static const NumberingKind sale{"outp", ' ', m241_outpmode, ' ', m284_outpletter, true, "st.stseqno", "outseqno", "st.outp",
                                    "tradeno", "st.oseqno"};
    static const NumberingKind purchase{"inp", ' ', m242_inpmode, ' ', m287_inpletter, true, "st.stseqno", "inpseqno", "st.inp",
                                        "tradeno", "st.iseqno", 'B'};
    g.setmark("", m284_outpletter, "S");
    g.setmark("", m287_inpletter, "P");
    // S00002, S00003 and S00005 are in use: the block goes past them as
    // single takes would (S+1, S+2, S+4, S+7), then on one by one.
    setCounter("S00001");
    addDocument("S00002");
    addDocument("S00003");
    addDocument("S00005X");
    struct Case {
        const NumberingKind* kind;
        const char* mode;
        const char* datetype;
        QStringList numbers;
        const char* counterAfter;   // the serial counter, or the dated counter's record of the period
    };
    const QDate cutoff(2025, 12, 31);
    for (const Case& c : {Case{&sale, "0", "1", {"S00008", "S00009", "S00010"}, "S00010"},
                          Case{&purchase, "0", "1", {"P00001", "P00002"}, "P00002"},
                          Case{&sale, "2", "1", {"2025123101", "2025123102"}, "2025123102"},
                          Case{&sale, "2", "0", {"0114123101"}, "0114123101"},
                          Case{&sale, "3", "1", {"S25120001", "S25120002"}, "25120002"},
                          Case{&purchase, "3", "1", {"B25120001", "B25120002", "B25120003"}, "25120003"},
                          Case{&purchase, "3", "0", {"B14120001"}, "14120001"},
                          Case{&purchase, "2", "0", {"0114123101", "0114123102"}, "0114123102"}}) {
        SCOPED_TRACE(std::string(c.kind->name) + " mode " + c.mode + " datetype " + c.datetype);
        g.setmark("", c.kind == &sale ? m241_outpmode : m242_inpmode, QString::fromLatin1(c.mode));
        g.setmark("", m31_datetype, QString::fromLatin1(c.datetype));
        const bool dated = QByteArray(c.mode) != "0";
        const QString datedTable = c.kind == &sale ? "st.oseqno" : "st.iseqno";
        auto storedCounter = [&] {
            if (!dated)
                return counter(c.kind == &sale ? "outseqno" : "inpseqno");
            QStringList all;
            auto q = store().exec("SELECT seqno FROM " + datedTable + " ORDER BY seqno");
            while (q && q->next())
                all.append(q->value(0).toString());
            return all.join(u',');
        };
        const QString before = storedCounter();
        auto preview = takeDocumentNumbers(store(), g, *c.kind, cutoff, int(c.numbers.size()), CounterUse::Preview);
        ASSERT_TRUE(preview) << preview.message().toStdString();
        EXPECT_EQ(*preview, c.numbers);
        EXPECT_EQ(storedCounter(), before);
        auto taken = takeDocumentNumbers(store(), g, *c.kind, cutoff, int(c.numbers.size()));
        ASSERT_TRUE(taken) << taken.message().toStdString();
        EXPECT_EQ(*taken, c.numbers);
        if (dated)
            EXPECT_TRUE(storedCounter().split(u',').contains(QString::fromLatin1(c.counterAfter))) << storedCounter().toStdString();
        else
            EXPECT_EQ(storedCounter(), QString::fromLatin1(c.counterAfter));
        // The next single number follows the block.
        auto next = nextDocumentNumber(store(), g, *c.kind, CounterUse::Preview, cutoff);
        ASSERT_TRUE(next);
        EXPECT_GT(*next, c.numbers.last());
    }
    g.setmark("", m31_datetype, "1");
    g.setmark("", m241_outpmode, "0");
    auto none = takeDocumentNumbers(store(), g, sale, cutoff, 0);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}

// A typed numbering makes no number, and a series too small for the block
// is refused before anything is stored, naming the series and the count.
TEST_P(Numbering, ABlockIsRefusedForTypedNumbersAndASeriesTooSmall)
{
    Globals g;
    g.padMarks();
    static const NumberingKind sale{"outp", ' ', m241_outpmode, ' ', m284_outpletter, true, "st.stseqno", "outseqno", "st.outp",
                                    "tradeno", "st.oseqno"};
    g.setmark("", m284_outpletter, "S");
    const QDate cutoff(2025, 12, 31);
    g.setmark("", m241_outpmode, "1");
    for (CounterUse use : {CounterUse::Preview, CounterUse::Take}) {
        auto typed = takeDocumentNumbers(store(), g, sale, cutoff, 3, use);
        ASSERT_FALSE(typed);
        EXPECT_TRUE(typed.message().contains("3")) << typed.message().toStdString();
    }
    EXPECT_EQ(rows("st.stseqno"), 0);

    // 97 numbers of the day used: two more fit, three do not.
    g.setmark("", m241_outpmode, "2");
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('2025123196')"));
    ASSERT_TRUE(takeDocumentNumbers(store(), g, sale, cutoff, 1));
    struct Case { CounterUse use; int count; bool fits; };
    for (const Case& c : {Case{CounterUse::Preview, 3, false}, {CounterUse::Take, 3, false}, {CounterUse::Preview, 2, true}}) {
        auto r = takeDocumentNumbers(store(), g, sale, cutoff, c.count, c.use);
        EXPECT_EQ(bool(r), c.fits) << c.count;
        if (!c.fits) {
            EXPECT_TRUE(r.message().contains("20251231##")) << r.message().toStdString();
            EXPECT_TRUE(r.message().contains(QString::number(c.count))) << r.message().toStdString();
        }
    }
    EXPECT_EQ(dated(), QStringList{"2025123197"});
    // The month series of four digits, and five-digit serials in use to the end.
    g.setmark("", m241_outpmode, "3");
    ASSERT_TRUE(store().run("INSERT INTO st.oseqno (seqno) VALUES ('25129999')"));
    EXPECT_FALSE(takeDocumentNumbers(store(), g, sale, cutoff, 1));
    g.setmark("", m241_outpmode, "0");
    setCounter("S99990");
    auto wrapped = takeDocumentNumbers(store(), g, sale, cutoff, 12);
    ASSERT_TRUE(wrapped) << wrapped.message().toStdString();
    EXPECT_EQ(wrapped->at(8), "S99999");
    EXPECT_EQ(wrapped->at(9), "S00000");
    EXPECT_EQ(counter(), "S00002");
}

} // namespace

VN_INSTANTIATE_ENGINES(Numbering);
