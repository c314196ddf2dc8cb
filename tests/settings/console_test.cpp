// The data maintenance console over the seven databases, on both engines.
#include "sevendatabases.h"

using namespace vn;
using namespace vn::settings;
using namespace vn::test;

namespace {

// The word counts as the order to empty the tables only when typed in capitals. Any other case,
// with or without blanks around it, falls through to the plain index run, which leaves rows alone
// and makes no copy.
TEST_P(Console, ZapEmptiesEveryTableOnlyInThatCaseAndAfterACopy)
{
    // Row counts taken before the first run are the yardstick for everything up to the confirmed
    // ZAP: the index run and both stopped attempts must leave them exactly as they were.
    const auto before = counts();
    {
        DataConsole c(g, store(), io);
        EXPECT_EQ(c.maintain("  zap "), ConsoleOutcome::Finished);
    }
    EXPECT_EQ(counts(), before);
    // The 132 is added up from the console's own table list, so adding or dropping a table there
    // means changing this number and the progress indexes below.
    int listed = 0;
    for (const auto& db : consoleTables())
        listed += int(db.tables.size());
    EXPECT_EQ(listed, 132);
    ASSERT_GE(progress.size(), 132);   // after every table, and full at the end
    // Percentages are cut, not rounded. The first report comes after one table of 132, 100 / 132 =
    // 0.76, shown as 0; index 65 is the 66th table, 66 / 132 = 50 exactly.
    EXPECT_EQ(progress[0], "   0%");
    EXPECT_EQ(progress[65], "  50%");
    EXPECT_EQ(progress.last(), " 100%");
    EXPECT_TRUE(told.contains("S資料索引完成"));
    // The index run replaces no data, so it must not leave a copy folder behind either. This also
    // shows that the copy found further down comes from the confirmed ZAP.
    EXPECT_FALSE(QDir(home + "/bak").exists());

    // Two separate gates are tried one at a time: first no administrator, then an administrator
    // whose question is answered no. Each must stop the run with the rows untouched.
    admin = false;
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    admin = true;
    answers = {false};
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);

    // The one scripted refusal was used up by the run before, so this question is no longer turned
    // down and the tables are emptied.
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Finished);
    for (int n : counts())
        EXPECT_EQ(n, 0);
    // The copy made first holds what was there.
    auto copy = framework::openEmbeddedCopy(home + "/bak/20261228_174502");
    // The folder name is spelled out in full, so this holds only while the console's time stamp is
    // fixed for the test. The two customers show that the copy was taken before the emptying, not
    // after it.
    ASSERT_TRUE(copy);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

TEST_P(Console, OneTableCommandOnlyForTheListsSpelling)
{
    QStringList ran;
    io.runCommand = [&](const QString& db, const QString& table, const QString& command) {
        ran.append(db + "!" + table + ":" + command);
        return store::Status::ok();
    };
    // A lower-case table name and a blank in place of the @ both miss the form of a table command.
    // The console still answers Finished, so the empty list of recorded commands is what tells the
    // difference.
    for (const char* text : {"#ctm@ZAP", "#CTM ZAP", "DEMO"})
        EXPECT_EQ(DataConsole(g, store(), io).maintain(QString::fromLatin1(text)), ConsoleOutcome::Finished) << text;
    EXPECT_TRUE(ran.isEmpty());
    // The three texts together bring up this question 132 times, which is once for each table in
    // the console's list.
    EXPECT_EQ(asked.count("Y範例資料產生"), 132);
    EXPECT_EQ(DataConsole(g, store(), io).maintain("#CTM@ZAP"), ConsoleOutcome::Finished);
    // The table name is handed over as the list spells it, in capitals, while the database in
    // front of it is in small letters.
    EXPECT_EQ(ran, QStringList{"st!CTM:ZAP"});
}

TEST_P(Console, AnotherStationStopsEveryRunBeforeAnythingChanges)
{
    // The second opening stays alive for the length of the checks below; holding it is what makes
    // the databases count as in use.
    auto other = temp().openAnother();
    ASSERT_TRUE(other);
    const auto before = counts();
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("BAK\\"), ConsoleOutcome::Stopped);
    // The refusal names the database that was found busy, here CR, so the text is built with the
    // same function the console's message must agree with.
    EXPECT_TRUE(told.contains(databaseInUseMessage("CR"))) << told.join('|').toStdString();
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    // The check for other stations has to come before the copy. If it came after, a stopped run
    // would still leave a copy folder here.
    EXPECT_FALSE(QDir(home + "/bak").exists());
    other.reset();
    // Once the other station has left, the databases are free again.
    EXPECT_EQ(DataConsole(g, store(), io).maintain("ZAP"), ConsoleOutcome::Finished);
}

TEST_P(Console, UpdateFromTheCopyJustMadeInAnyCase)
{
    // The source is the console's own fresh copy, so the data goes out and comes back within one
    // run. Equal counts show that no row was lost on the way.
    const auto before = counts();
    // An older dated folder and a file that is no database are planted in the copy folder. Making
    // room for the new copy must remove neither of them.
    ASSERT_TRUE(QDir().mkpath(home + "/bak/20200101_000000"));
    QFile keep(home + "/bak/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    DataConsole c(g, store(), io);
    // Small letters are enough here, unlike ZAP: the name stands for the copy folder in any case,
    // and the run first fills that folder and then reads from it.
    EXPECT_EQ(c.structureUpdate("bak\\"), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(told.contains("S資料結構更新完成"));
    EXPECT_TRUE(told.contains("C資料庫離線檢查中,請稍後!"));
    // The copy is expected twice: directly in the copy folder, where the update reads it, and in a
    // dated folder, where it is kept.
    EXPECT_TRUE(QFile::exists(home + "/bak/st.db"));
    EXPECT_TRUE(QFile::exists(home + "/bak/20261228_174502/st.db"));
    EXPECT_TRUE(QDir(home + "/bak/20200101_000000").exists());   // older copies and other files stay
    EXPECT_TRUE(QFile::exists(home + "/bak/keep.txt"));
    EXPECT_EQ(progress.last(), " 100%");
    // A copy of the present data has every table and replaces nothing foreign, so there is nothing
    // to ask. The older copy in the next test brings up two questions.
    EXPECT_TRUE(asked.isEmpty());
    // Counts would not notice a column that came back as its default, so one customer's credit is
    // read as well.
    auto v = store().scalar("SELECT credit FROM st.ctm WHERE ctmno = 'C001'");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->toString().toDouble(), 1500.0);
}

TEST_P(Console, OlderCopyWithMissingTablesIsAskedAndConverted)
{
    const QString older = olderCopy();
    const auto before = counts();
    // The answers are used in the order the questions come. A yes to the first must not carry over
    // to the second, and stopping there leaves the present rows in place.
    answers = {true, false};   // replace the data: yes; the missing table: no
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    ASSERT_EQ(asked.size(), 2);
    // The second question names the table that the copy lacks, so that the user knows what would
    // end up empty.
    EXPECT_TRUE(asked[1].contains("ST!GOODS")) << asked[1].toStdString();

    // The list is cleared and both scripted answers are spent, so the same source now gets past
    // both questions and is taken over.
    asked.clear();
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Finished) << told.join('|').toStdString();
    // The copy's single customer takes the place of the customers that were there. The last call
    // to next must fail, or old and new rows would have been mixed.
    auto q = store().exec("SELECT ctmno, ctmname, credit FROM st.ctm");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "K9");
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("舊客戶"));
    EXPECT_EQ(q->value(2).toString().toDouble(), 0.0);
    EXPECT_FALSE(q->next());
    // A table the copy does not have is built empty once its question is accepted; the run does
    // not fill it with the rows it held before.
    EXPECT_EQ(counts()["st.goods"], 0);
    EXPECT_EQ(counts()["ga.dept"], 1);
    EXPECT_EQ(counts()["st.outp"], 0);
    // What the run replaced is in the dated copy.
    auto copy = framework::openEmbeddedCopy(home + "/bak/20261228_174502");
    ASSERT_TRUE(copy);
    // Two customers in the dated copy against the one read above: it was made from the data as it
    // stood before the update replaced it.
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.ctm")->toInt(), 2);
}

TEST_P(Console, RefusedSourcesAndNewNeedTheAdministrator)
{
    const auto before = counts();
    // The two refusals have their own messages: a folder that does not exist, and the data folder
    // itself, which the single dot stands for. Reading from the latter would mean rebuilding the
    // databases from the files being replaced.
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("nowhere"), ConsoleOutcome::Stopped);
    EXPECT_TRUE(toldStartsWith("W來源目錄不存在"));
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("."), ConsoleOutcome::Stopped);
    EXPECT_TRUE(toldStartsWith("W資料目錄本身"));
    // NEW builds empty tables, so like ZAP it is closed to anyone but the administrator. With the
    // right given back, the same word empties all tables, after the dated copy checked at the end.
    admin = false;
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("NEW"), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    admin = true;
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate("NEW"), ConsoleOutcome::Finished);
    for (int n : counts())
        EXPECT_EQ(n, 0);
    EXPECT_TRUE(QFile::exists(home + "/bak/20261228_174502/st.db"));
}

TEST_P(Console, CancelMidFillLeavesAllSevenAsBefore)
{
    const QString older = olderCopy();
    const auto before = counts();
    int tables = 0;
    // The answer is true on the fifth call alone and false again from the sixth. The run must act
    // on the first true it gets; asking a second time to make sure would lose the cancel.
    io.cancelled = [&] { return ++tables == 5; };
    EXPECT_EQ(DataConsole(g, store(), io).structureUpdate(older), ConsoleOutcome::Failed);
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(toldStartsWith("W已取消"));
    // Rows coming back is not enough. The rebuild also replaces the tables themselves, so the
    // table and its credit column are checked too, to show that the structure was put back with
    // the data.
    EXPECT_TRUE(store().tableExists("st", "ctm"));
    EXPECT_TRUE(store().columnNames("st", "ctm").contains("credit"));
}

// A number the copy stored at more decimals than the new structure keeps,
// or at decimals its file does not declare, is rounded to the new scale; at
// the same scale it is carried as the copy stored it (on the embedded
// engine; the server's fill converts every value).
TEST_P(Console, NumbersRoundedOnlyWhereTheCopysScaleIsNarrower)
{
    // The same stored 1.23456 meets three declarations. At three decimals the embedded engine
    // carries it untouched, while five declared decimals, or none declared, bring it to 1.235. The
    // server gives 1.235 in the first case as well.
    const struct {
        const char* name;
        const char* credit;   // the copy's column
        double carried;
    } cases[] = {
        {"same scale", "REAL(14,3)", store().engine() == store::Engine::SQLite ? 1.23456 : 1.235},
        {"narrowed", "REAL(14,5)", 1.235},
        {"undeclared", "REAL", 1.235},
    };
    for (const auto& c : cases) {
        // Each case has a folder of its own, so no case finds the tables of the one before. The
        // copy is closed at the end of the inner block, before the update opens the same folder.
        const QString folder = temp().dir->filePath(QString::fromLatin1(c.name));
        {
            auto copy = framework::openEmbeddedCopy(folder);
            ASSERT_TRUE(copy);
            ASSERT_TRUE(store::runBuildProgram(**copy, sevenDatabases()[4], {}));
            // The database is built whole first, so that no table is missing, and then one table
            // is swapped for a handwritten one in which only the declared type of credit varies.
            ASSERT_TRUE((*copy)->run("DROP TABLE st.ctm"));
            ASSERT_TRUE((*copy)->run(QStringLiteral("CREATE TABLE st.ctm (_rid INTEGER PRIMARY KEY, "
                                                    "ctmno TEXT COLLATE big5 NOT NULL DEFAULT '', "
                                                    "ctmname TEXT COLLATE big5 NOT NULL DEFAULT '', "
                                                    "credit %1 NOT NULL DEFAULT 0)")
                                         .arg(QLatin1String(c.credit))));
            // SQLite takes the digits in REAL(14,3) as part of the type's name and does not round
            // to them, so all five decimals of 1.23456 reach the file in every case.
            ASSERT_TRUE((*copy)->run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('K1', '王小明', 1.23456), ('K2', '', 12.5)"));
        }
        ASSERT_TRUE(rebuildSevenDatabases(store(), folder, false, false, io)) << c.name;
        auto q = store().exec("SELECT ctmno, credit FROM st.ctm ORDER BY ctmno");
        ASSERT_TRUE(q && q->next()) << c.name;
        EXPECT_EQ(q->value(0).toString(), "K1");
        EXPECT_EQ(q->value(1).toString().toDouble(), c.carried) << c.name;
        ASSERT_TRUE(q->next());
        // 12.5 fits three decimals, so no path may alter it; this catches a conversion that harms
        // values needing no rounding.
        EXPECT_EQ(q->value(1).toString().toDouble(), 12.5) << c.name;
        // The key's unique index stands again over the carried rows.
        EXPECT_FALSE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('K1')")) << c.name;
    }
}

// A copy built by the same structure is carried whole: its rows as stored,
// in stored order, the indexes standing after. Widths the built statement
// does not show are still checked: a text too wide for the new structure
// stops the update with nothing changed.
TEST_P(Console, CopyOfTheSameStructureCarriedWholeWithItsWidthsChecked)
{
    const QString folder = temp().dir->filePath("same");
    {
        auto copy = framework::openEmbeddedCopy(folder);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(store::runBuildProgram(**copy, sevenDatabases()[4], {}));
        // K2 goes in before K1 on purpose. With the keys in ascending order, a carry that sorted
        // by key would look the same as one that kept the stored order.
        ASSERT_TRUE((*copy)->run("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('K2', '林美華', 12.5), ('K1', '王小明', 0)"));
        ASSERT_TRUE((*copy)->run("UPDATE st.ctm SET credit = 1.23456 WHERE ctmno = 'K1'"));
    }
    ASSERT_TRUE(rebuildSevenDatabases(store(), folder, false, false, io));
    // Reading by _rid shows the order in which the rows were stored in the new table, so K2 must
    // still come first.
    auto q = store().exec("SELECT ctmno, ctmname, credit FROM st.ctm ORDER BY _rid");
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toString(), "K2");
    EXPECT_EQ(q->value(1).toString(), QStringLiteral("林美華"));
    EXPECT_EQ(q->value(2).toString().toDouble(), 12.5);
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toString(), "K1");
    EXPECT_EQ(q->value(2).toString().toDouble(), store().engine() == store::Engine::SQLite ? 1.23456 : 1.235);
    EXPECT_FALSE(q->next());
    // Two checks on the index: that it exists by name, and that it works, since a second K1 must
    // be turned away.
    EXPECT_EQ(store().indexNames("st", "ctm"), QStringList{"ctm_ctmno"});
    EXPECT_FALSE(store().run("INSERT INTO st.ctm (ctmno) VALUES ('K1')"));

    const QString wider = temp().dir->filePath("wider");
    {
        auto copy = framework::openEmbeddedCopy(wider);
        ASSERT_TRUE(copy);
        // The definition is copied before the change, so only this copy is built with the wider
        // customer table and the shared list of seven stays as it is.
        store::DatabaseDef st = sevenDatabases()[4];
        st.tables[0] = [] { return TableBuilder("st", "ctm").c("ctmno", 10).c("ctmname", 60).n("credit", 14, 3).primaryKey("ctmno", {"ctmno"}).build(); };
        ASSERT_TRUE(store::runBuildProgram(**copy, st, {}));
        // 55 characters fit the 60 that this copy allows but not the new table. The row is
        // therefore valid where it is stored, and the refusal has to come from the update's own
        // check of widths.
        ASSERT_TRUE((*copy)->run("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('W1', :name)", {{"name", QString(55, u'x')}}));
    }
    const auto before = counts();
    EXPECT_FALSE(rebuildSevenDatabases(store(), wider, false, false, io));
    EXPECT_EQ(counts(), before);
    // K1 came with the first update in this test and is not in the wider copy, so finding it shows
    // that the earlier rows themselves are still there, not just as many.
    EXPECT_EQ(store().scalar("SELECT count(*) FROM st.ctm WHERE ctmno = 'K1'")->toInt(), 1);
}

TEST_P(Console, SampleLoadNamesABadCell)
{
    const QString smp = home + "/SMP";
    ASSERT_TRUE(QDir().mkpath(smp));
    // Opening for writing alone empties an existing file, so writing CTM.csv a second time
    // replaces the bad version completely.
    auto write = [&](const char* name, const QByteArray& text) {
        QFile f(smp + "/" + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("CTM.csv", "ctmno,ctmname,credit\r\nS01,\"陳,大文\",100\r\nS02,李四,abc\r\n");
    write("dept.csv", "deptno,deptname\nD9,門市\n");
    const auto before = counts();
    answers = {true};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Failed);
    EXPECT_EQ(counts(), before);
    ASSERT_TRUE(toldStartsWith("W")) << told.join('|').toStdString();
    const QString failure = told.filter(QRegularExpression("^W.*CTM")).value(0);
    // The message has to lead the user to the cell, so file, line and column must all appear in
    // it.
    EXPECT_TRUE(failure.contains("CTM.csv") && failure.contains("3") && failure.contains("credit")) << failure.toStdString();

    write("CTM.csv", "ctmno,ctmname,credit\r\nS01,\"陳,大文\",100\r\n");
    answers = {false};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Stopped);
    EXPECT_EQ(counts(), before);
    answers = {true};
    EXPECT_EQ(DataConsole(g, store(), io).loadSamples(), ConsoleOutcome::Finished);
    // The query has no WHERE, so it relies on the load having replaced the earlier customers by
    // the single sample row.
    EXPECT_EQ(store().scalar("SELECT ctmname FROM st.ctm")->toString(), QStringLiteral("陳,大文"));
    EXPECT_EQ(counts()["ga.dept"], 1);
    EXPECT_EQ(counts()["st.outp"], 0);
}

TEST_P(Console, SalesNumberCheckReportsRepeatsAndChangesNothing)
{
    const QString folder = temp().dir->filePath("outcopy");
    {
        auto copy = framework::openEmbeddedCopy(folder);
        ASSERT_TRUE(copy);
        ASSERT_TRUE(store::runBuildProgram(**copy, sevenDatabases()[4], {}));
        // These inserts go through because the sales table accepts the same number more than once,
        // and that is why a separate check for repeats is useful.
        for (const char* no : {"A0002", "A0001", "A0001", "A0003", "A0001"})
            ASSERT_TRUE((*copy)->run("INSERT INTO st.outp (tradeno) VALUES (:n)", {{"n", QString::fromLatin1(no)}}));
    }
    answers = {false};
    // The refusal is spent on the first call. The second goes ahead, finds repeats and reports
    // Failed, which here means a bad result and not a broken run.
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(folder), ConsoleOutcome::Stopped);
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(folder), ConsoleOutcome::Failed);
    // Each repeated number is followed by how often it occurs: A0001 was stored three times.
    // Numbers stored once, such as A0002, are left out.
    EXPECT_TRUE(told.last().contains("A0001 (3)")) << told.last().toStdString();
    EXPECT_FALSE(told.last().contains("A0002"));
    auto copy = framework::openEmbeddedCopy(folder);
    EXPECT_EQ((*copy)->scalar("SELECT count(*) FROM st.outp")->toInt(), 5);
    // The handle is given up before the console is used again, so the test does not keep the
    // folder open.
    copy->reset();
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(temp().dir->filePath("absent")), ConsoleOutcome::Failed);
    EXPECT_EQ(told.last(), "W資料儲存位置錯誤!,請重新進入系統!");
    EXPECT_EQ(DataConsole(g, store(), io).checkSalesNumbers(home), ConsoleOutcome::Finished);
    EXPECT_EQ(told.last(), "S資料檢核完成!,請重新進入系統,執行匯入結構更新!");
}

TEST_P(Console, ScreenAnswersFinishedOnlyAfterAnUpdate)
{
    test::MessageScript msgs;
    test::RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    framework::FormEnv env(g, store(), desktop);
    env.registry = &registry;
    registerScreens(registry);
    // The screen is driven from inside the modal call: openModal hands the form to this function
    // and goes on when it returns, so every click and check on the form belongs in here.
    env.runModal = [&](framework::StdForms& form) {
        auto* console = qobject_cast<AutoNdx*>(&form);
        ASSERT_NE(console, nullptr);
        console->otherScreensOpen = [] { return false; };
        console->gendbc1()->getkey1()->text1()->setText("@quit");
        console->gendbc1()->scmdbtn1()->click();
        EXPECT_FALSE(console->isReleased());
        console->gendbc1()->getkey1()->text1()->setText("  zap");
        // The answer must be queued before the click, because the click runs the whole maintenance
        // before it returns and the question comes up in the middle of it.
        msgs.answer(6);
        console->gendbc1()->scmdbtn1()->click();   // a maintenance closes the console
        EXPECT_TRUE(console->isReleased());
    };
    // The run itself finished, but a maintenance gives the caller an empty answer. Only the
    // structure update below yields "finished".
    EXPECT_EQ(registry.openModal(env, "autondx").toString(), "");
    EXPECT_TRUE(msgs.shown().contains("S結束資料維護"));
    EXPECT_TRUE(msgs.shown().contains("S資料索引完成"));

    env.runModal = [&](framework::StdForms& form) {
        auto* console = qobject_cast<AutoNdx*>(&form);
        // The same button is pressed three times: with other screens open, with a cancel, and
        // freely. The first two must leave the console open so that the user can try again.
        console->otherScreensOpen = [] { return true; };
        console->gendbc1()->scmdbtn3()->click();
        EXPECT_FALSE(console->isReleased());
        console->otherScreensOpen = [] { return false; };
        console->cancelled = [] { return true; };   // the progress window's cancel
        console->gendbc1()->scmdbtn3()->click();
        EXPECT_FALSE(console->isReleased());
        // This cancel would be true at every call, so it has to be taken away before the last
        // attempt.
        console->cancelled = nullptr;
        console->gendbc1()->scmdbtn3()->click();
    };
    EXPECT_EQ(registry.openModal(env, "autondx").toString(), "finished");
    EXPECT_TRUE(msgs.shown().contains("W請先關閉其他作業畫面,再執行資料維護"));
    EXPECT_FALSE(msgs.shown().filter("W已取消").isEmpty());
    EXPECT_TRUE(msgs.shown().contains("S資料結構更新完成"));
}

} // namespace

VN_INSTANTIATE_ENGINES(Console);

// The sample data shipped with the program fits the tables it fills.
TEST(SampleData, ShippedFilesFitTheirTables)
{
    store::Catalog catalog;
    schema::registerAll(catalog);
    const QDir smp(core::resourceDir() + "/SMP");
    const QStringList files = smp.entryList({"*.csv"}, QDir::Files);
    // Without a lower limit, an empty or misplaced folder would skip the loop and the test would
    // pass having checked nothing.
    ASSERT_GE(files.size(), 6);
    for (const QString& file : files) {
        // The file's name without its ending is the name of the table it fills, so a file that is
        // misnamed fails at the lookup.
        const QString table = QFileInfo(file).completeBaseName();
        const store::TableDef* def = catalog.table(table);
        ASSERT_NE(def, nullptr) << file.toStdString();
        auto csv = core::readCsvTextFile(false, smp.filePath(file), core::CsvHeading::Skip);
        ASSERT_TRUE(csv) << csv.message().toStdString();
        EXPECT_FALSE(csv->rows.isEmpty()) << file.toStdString();
        for (const auto& row : csv->rows) {
            // This stops the test instead of just noting the failure, because the loop below uses
            // each cell's position to pick a heading and a longer row would reach past the end.
            ASSERT_EQ(row.cells.size(), csv->heading.size()) << file.toStdString() << " line " << row.line;
            for (int i = 0; i < row.cells.size(); ++i) {
                const store::FieldDef* f = def->field(csv->heading[i]);
                ASSERT_NE(f, nullptr) << file.toStdString() << " " << csv->heading[i].toStdString();
                // Each cell goes through the conversion of the field it is meant for, which
                // catches a text that is too wide or not a number before a user loads the samples.
                EXPECT_TRUE(f->coerce(row.cells[i])) << file.toStdString() << " line " << row.line << " " << f->name.toStdString();
            }
        }
    }
}

// The real seven databases on an embedded folder, with a console's answers:
// yes to every question, from the administrator.
class ConsoleOnTheSchema : public ::testing::Test {
protected:
    // The catalog has to be filled before the build, which creates the tables from it. The home
    // folder is made by hand, since the copies go under it.
    void SetUp() override
    {
        schema::registerAll(st.catalog());
        ASSERT_TRUE(schema::buildAll(st, {}));
        g.home = temp.dir->filePath("home");
        ASSERT_TRUE(QDir().mkpath(g.home));
        g.dataDir = temp.config.dataDir;
        g.padMarks();
        io.tell = [this](const QString& m) { told.append(m); };
        io.ask = [](const QString&) { return true; };
        io.administrator = [] { return true; };
    }
    test::TempStore temp = test::makeTempStore(store::Engine::SQLite);
    // This reference is bound to the store inside temp, so temp must stay declared above it:
    // members are initialised in the order of declaration.
    store::Store& st = *temp.store;
    core::Globals g;
    ConsoleIo io;
    QStringList told;
};

// The sample load fills them, and a structure update from the copy just
// made carries every row.
TEST_F(ConsoleOnTheSchema, SampleLoadThenUpdateFromTheCopy)
{
    ASSERT_EQ(DataConsole(g, st, io).loadSamples(), ConsoleOutcome::Finished) << told.join('|').toStdString();
    const int customers = st.scalar("SELECT count(*) FROM st.ctm")->toInt();
    // The exact number is left open, as the shipped files may grow. The lower limits make sure
    // that the comparison after the update is not between two empty tables.
    EXPECT_GE(customers, 3);
    EXPECT_GE(st.scalar("SELECT count(*) FROM st.goods")->toInt(), 3);
    // CASE is a keyword in SQL, so the name works only in quotes. A row in this table shows that
    // the update quotes names on both the reading and the writing side.
    ASSERT_TRUE(st.run("INSERT INTO ga.\"case\" DEFAULT VALUES"));
    ASSERT_EQ(DataConsole(g, st, io).structureUpdate("BAK\\"), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(st.scalar("SELECT count(*) FROM st.ctm")->toInt(), customers);
    EXPECT_EQ(st.scalar("SELECT count(*) FROM ga.\"case\"")->toInt(), 1);
    EXPECT_EQ(DataConsole(g, st, io).maintain("zap"), ConsoleOutcome::Finished) << told.join('|').toStdString();
}

// An older folder's closed headers get their numbers' earliest entries from
// the index run, and again from the update that builds the tables anew.
TEST_F(ConsoleOnTheSchema, TheIndexRunAndTheUpdateKeepTheClosedHeadersEarliestEntries)
{
    // H1's earlier entry, 2010-01-02, belongs to the row with the later account date and is stored
    // second. Picking by account date or by stored order would give 2010-01-06 instead.
    ASSERT_TRUE(st.run("INSERT INTO ga.hacc (accno, accdate, indate) VALUES ('H1', '2010-01-05', '2010-01-06'), "
                       "('H1', '2011-01-05', '2010-01-02'), ('H2', '2010-02-01', '2010-02-03')"));
    // A missing table makes the query fail and gives an empty list, which differs from the
    // expected one, so the comparison fails without a crash.
    auto kept = [this] {
        QStringList out;
        auto q = st.exec("SELECT accno, indate, firstin FROM ga.hacfirst ORDER BY accno, indate");
        while (q && q->next())
            out << q->value(0).toString().trimmed() + u'|' + q->value(1).toString() + u'|' + q->value(2).toString();
        return out;
    };
    // Each line is number, own entry date, earliest entry date of that number. Both H1 lines end
    // in 2010-01-02, and H2 with its single entry repeats its own date.
    const QStringList expected{"H1|2010-01-02|2010-01-02", "H1|2010-01-06|2010-01-02", "H2|2010-02-03|2010-02-03"};
    EXPECT_FALSE(st.tableExists("ga", "hacfirst"));
    // An empty command is the index run. The table does not exist before it, so this run has to
    // create it as well as fill it.
    EXPECT_EQ(DataConsole(g, st, io).maintain(""), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(kept(), expected);
    // The rows are removed first so that the copy made by the update holds none. The expected
    // lines can then come only from working them out again, not from being carried over.
    ASSERT_TRUE(st.run("DELETE FROM ga.hacfirst"));
    EXPECT_EQ(DataConsole(g, st, io).structureUpdate("BAK\\"), ConsoleOutcome::Finished) << told.join('|').toStdString();
    EXPECT_EQ(kept(), expected);
}
