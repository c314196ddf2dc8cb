// The second screen's rows in the store: appending, refreshing by key, the
// full synchronisation with its deletion marks, one station's rows apart
// from another's, and the viewer started only by an absolute path.

#include "touch/devices/secondscreen.h"
#include "touch/touchsettings.h"

#include "touchfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vn;
using namespace vn::touch;
using store::Decimal;

namespace {

SecondScreenRow line(int pkno, const char* name, const char* qty, const char* price)
{
    SecondScreenRow r;
    r.pkno = pkno;
    r.goodname2 = QString::fromUtf8(name);
    r.tradeqty = Decimal(qty);
    r.saleprice = Decimal(price);
    r.okind = QStringLiteral("促");
    r.rem = QStringLiteral("1斤8兩0");
    r.bpkno = pkno;
    return r;
}

class SecondScreenTest : public test::BuiltFolderTest {
protected:
    // pkno:delmark of every row, in key order.
    QStringList marks(const SecondScreen& screen)
    {
        auto rows = screen.rows();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function returning void.
        // After a failed read the list stays empty.
        EXPECT_TRUE(rows) << rows.message().toStdString();
        QStringList out;
        if (rows)
            for (const auto& r : *rows)
                out.append(QStringLiteral("%1:%2").arg(r.pkno).arg(r.delmark));
        return out;
    }
};

TEST_P(SecondScreenTest, AppendAndRefreshCopyOnlyTheClassesFields)
{
    SecondScreen screen(store(), QStringLiteral("POS1"));
    const QStringList fields = SecondScreen::fieldList("goodname2 okind tradeqty saleprice pkno");
    ASSERT_TRUE(screen.append(line(1, "拿鐵", "2", "35"), fields));
    ASSERT_TRUE(screen.append(line(2, "美式", "1", "30"), fields));
    auto rows = screen.rows();
    ASSERT_TRUE(rows);
    // The size is asserted first because at() must not be given an index past the end.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).goodname2, "拿鐵");
    EXPECT_EQ(rows->at(0).okind, "促");
    EXPECT_EQ(rows->at(0).tradeqty, Decimal(2));
    EXPECT_EQ(rows->at(0).rem, "");     // not in the class's list
    EXPECT_EQ(rows->at(0).bpkno, 0);

    // Accumulated: the row of the key takes the new quantity.
    SecondScreenRow more = line(1, "拿鐵", "3", "35");
    ASSERT_TRUE(screen.refreshByKey(more, fields));
    // A key without a row: nothing is made.
    ASSERT_TRUE(screen.refreshByKey(line(9, "x", "1", "1"), fields));
    rows = screen.rows();
    ASSERT_TRUE(rows);
    // Still two rows: key 9 matched nothing, and the call nevertheless reported success.
    ASSERT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(0).tradeqty, Decimal(3));

    // Appending a key again writes the row over.
    ASSERT_TRUE(screen.append(line(2, "美式大杯", "1", "40"), fields));
    rows = screen.rows();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);
    EXPECT_EQ(rows->at(1).goodname2, "美式大杯");
}

TEST_P(SecondScreenTest, FullSynchronisationMarksLinesNoLongerInTheOrder)
{
    SecondScreen screen(store(), QStringLiteral("POS1"));
    const QStringList fields = SecondScreen::fieldList("goodname2 okind rem tradeqty saleprice prtmark pkno delmark");
    ASSERT_TRUE(screen.synchronise({line(1, "A", "1", "10"), line(2, "B", "1", "20"), line(3, "C", "1", "30")}, fields));
    EXPECT_EQ(marks(screen), QStringList({"1:0", "2:0", "3:0"}));
    // Line 2 deleted, line 4 added, line 3's quantity changed.
    ASSERT_TRUE(screen.synchronise({line(1, "A", "1", "10"), line(3, "C", "5", "30"), line(4, "D", "1", "40")}, fields));
    // Key 2 is missing from the second list, so its row stays and takes mark 1; key 3 is updated
    // in place and key 4 is added.
    EXPECT_EQ(marks(screen), QStringList({"1:0", "2:1", "3:0", "4:0"}));
    auto rows = screen.rows();
    ASSERT_TRUE(rows);
    // Index 2 is key 3, since the marked row of key 2 still holds index 1.
    EXPECT_EQ(rows->at(2).tradeqty, Decimal(5));
    // Here rem is in the field list, so it arrives, unlike in the append test.
    EXPECT_EQ(rows->at(2).rem, "1斤8兩0");
    // A line that comes back counts as present again; an empty order marks all.
    ASSERT_TRUE(screen.synchronise({line(2, "B", "1", "20")}, fields));
    EXPECT_EQ(marks(screen), QStringList({"1:1", "2:0", "3:1", "4:1"}));
    ASSERT_TRUE(screen.synchronise({}, fields));
    EXPECT_EQ(marks(screen), QStringList({"1:1", "2:1", "3:1", "4:1"}));

    // A long order goes in several statements; the one line left out is marked.
    QList<SecondScreenRow> many;
    // Keys 1 to 4 are still in the store, all marked. The first long synchronisation takes them
    // back as present and adds 5 to 250, so afterwards only the line left out may carry a mark.
    for (int k = 1; k <= 250; ++k)
        many.append(line(k, "G", "1", "10"));
    ASSERT_TRUE(screen.synchronise(many, fields));
    // Keys start at 1, so index 199 holds key 200.
    many.removeAt(199);
    ASSERT_TRUE(screen.synchronise(many, fields));
    const QStringList after = marks(screen);
    ASSERT_EQ(after.size(), 250);
    EXPECT_EQ(after.count(QStringLiteral("200:1")), 1);
    // filter() matches part of a text, and the colon stands only before the mark, so ":1" finds
    // "200:1" but not "1:0". With the exact count above, this shows key 200 is marked and no
    // other.
    EXPECT_EQ(after.filter(QStringLiteral(":1")).size(), 1);
}

TEST_P(SecondScreenTest, StationsKeepTheirOwnRows)
{
    // Both stations work on the same store and both use key 1, so a statement that ignored the
    // station would show up in the other's rows.
    SecondScreen one(store(), QStringLiteral("POS1")), two(store(), QStringLiteral("POS2"));
    const QStringList fields = SecondScreen::fieldList("goodname2 tradeqty saleprice pkno delmark");
    ASSERT_TRUE(one.synchronise({line(1, "A", "1", "10"), line(2, "B", "1", "20")}, fields));
    ASSERT_TRUE(two.synchronise({line(1, "X", "1", "99")}, fields));
    ASSERT_TRUE(one.synchronise({line(2, "B", "1", "20")}, fields));
    EXPECT_EQ(marks(one), QStringList({"1:1", "2:0"}));
    EXPECT_EQ(marks(two), QStringList({"1:0"}));
    SecondScreenSummary s;
    s.line1 = QStringLiteral("拿鐵");
    s.itemcount = 3;
    s.tamount = Decimal(105);
    ASSERT_TRUE(one.writeSummary(s));
    ASSERT_TRUE(two.clear());
    EXPECT_EQ(one.summary()->line1, "拿鐵");
    EXPECT_TRUE(two.rows()->isEmpty());
    // The marked row of key 1 counts too: clearing POS2 removed neither it nor POS1's summary.
    EXPECT_EQ(marks(one).size(), 2);
}

TEST_P(SecondScreenTest, SummaryKeepsTheViewersOwnFields)
{
    SecondScreen screen(store(), QStringLiteral("POS1"));
    SecondScreenSummary s;
    s.line1 = QStringLiteral("拿鐵");
    s.line2 = QStringLiteral("2 X 35=70");
    s.line3 = QStringLiteral("x");
    s.itemcount = 2;
    s.tamount = Decimal(105);
    ASSERT_TRUE(screen.writeSummary(s));
    // Writes straight to the table, as the viewer would. No station is named, which is enough
    // while the table holds a single row.
    ASSERT_TRUE(store().run("UPDATE oi.scr2_data SET autoexit = -1, cashpay = 50, datadate = '2026-12-30'"));
    s.itemcount = 3;
    // Emptied so that the second write has to replace the stored "x" with an empty text.
    s.line3.clear();
    SecondScreenCustomer c;
    c.ctmno = QStringLiteral("C001");
    c.ctmname = QStringLiteral("王小明");
    c.enddate = QDate(2027, 6, 30);
    c.prepay = Decimal("1500.5");
    s.customer = c;
    ASSERT_TRUE(screen.writeSummary(s));
    EXPECT_EQ(store().scalar("SELECT count(*) FROM oi.scr2_data")->toInt(), 1);
    EXPECT_EQ(store().scalar("SELECT autoexit FROM oi.scr2_data")->toInt(), -1);
    EXPECT_EQ(store().scalar("SELECT datadate FROM oi.scr2_data")->toString(), "2026-12-30");
    // Unlike autoexit and datadate, cashpay does not survive the second write: the 50 is back to
    // 0.
    EXPECT_DOUBLE_EQ(store().scalar("SELECT cashpay FROM oi.scr2_data")->toDouble(), 0);
    auto read = screen.summary();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->itemcount, 3);
    EXPECT_EQ(read->line3, "");
    EXPECT_EQ(read->tamount, Decimal(105));
    ASSERT_TRUE(read->customer);
    EXPECT_EQ(read->customer->ctmname, "王小明");
    EXPECT_EQ(read->customer->enddate, QDate(2027, 6, 30));
    EXPECT_EQ(read->customer->prepay, Decimal("1500.5"));
}

VN_INSTANTIATE_ENGINES(SecondScreenTest);

TEST(SecondScreenViewer, StartsOnlyTheProgramNamedByAnAbsolutePath)
{
    core::Globals g;
    g.padMarks();
    // Made once, before any viewer mark is set; the later answers change with g, without a new
    // object.
    const TouchSettings ts(g);
    QStringList started;
    // Records the command line instead of starting a program; its true is what becomes Started.
    auto launch = [&started](const QString& program, const QStringList& args) {
        started.append(program + u' ' + args.join(u' '));
        return true;
    };
    EXPECT_EQ(startSecondScreenViewer(ts, QStringLiteral("/tmp"), launch), ViewerStart::NotSet);
    // A bare program name is answered like no name at all. The mark is padded with blanks to a
    // width of 200.
    g.settsmark(QStringLiteral("j"), tsj_1_viewer, QStringLiteral("tsscreen2").leftJustified(200));
    EXPECT_EQ(startSecondScreenViewer(ts, QStringLiteral("/tmp"), launch), ViewerStart::NotSet);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath("tsscreen2");
    g.settsmark(QStringLiteral("j"), tsj_1_viewer, program.leftJustified(200));
    // The path is absolute now, but no file exists there yet.
    EXPECT_EQ(startSecondScreenViewer(ts, dir.path(), launch), ViewerStart::Missing);
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    EXPECT_EQ(startSecondScreenViewer(ts, dir.path(), launch), ViewerStart::Missing);   // not executable
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    g.settsmark(QStringLiteral("j"), tsj_231_station, QStringLiteral("POS1").leftJustified(40));
    EXPECT_EQ(startSecondScreenViewer(ts, dir.path(), launch), ViewerStart::Started);
    // The padding of both marks is gone from the command. The whole list is compared, so this also
    // shows that the four earlier calls launched nothing.
    EXPECT_EQ(started, QStringList({program + " --home " + QDir(dir.path()).absolutePath() + " --station POS1"}));
    // The same valid setup, with a launcher that reports failure.
    EXPECT_EQ(startSecondScreenViewer(ts, dir.path(), [](const QString&, const QStringList&) { return false; }),
              ViewerStart::Failed);
}

} // namespace
