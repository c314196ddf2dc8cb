// The report output routine: page counting, print modes, page ranges, the
// export branch with its scripts, the raw export and the generated script.
#include "reportfixture.h"
#include "core/resourcedir.h"
#include "support/messages.h"

#include "reporting/exportscript.h"
#include "core/settingpositions.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QElapsedTimer>

using namespace vn;
using namespace vn::reporting;
using store::Status;

namespace {

// Drives xReport2, the older xReport and the script functions, then looks at what reached the
// recording devices, the recording desktop and the message script. All tests share one job over
// the 95 standard rows, which the standard layout prints on three pages. xReport2 writes the page
// count back into job.nTotpage, so a test that calls it repeatedly sets that value again first.
// Export goes another way: it looks for a script in the scripts folder and runs it, or asks
// whether to export raw data or generate a script.
struct Output : ::testing::Test {
    test::ReportHome home;
    ReportTable rows = test::standardListRows();
    ReportJob job;
    test::MessageScript messages;

    Output()
    {
        // The job holds a plain pointer to the fixture's own table, so the table must outlive
        // every use of the job.
        job.rows = &rows;
        job.variables.insert(QStringLiteral("cRange"), QStringLiteral("全部"));
    }
    ReportSession& s() { return *home.session; }
    // Opening for writing empties an existing file, so a loop can reuse one name. The file is
    // closed when f goes out of scope, before the script is read. A failed ASSERT leaves just this
    // helper, not the calling test.
    void writeScript(const QString& name, const QString& text)
    {
        QFile f(home.path(QStringLiteral("scripts/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
};

} // namespace

TEST_F(Output, CountsPagesAsTheWindowAndMainSetting112Ask)
{
    struct Case { const char* m112; std::optional<int> nTotpage; int expected; };
    // With setting "0" the pages are counted when the value is unset, 0, -1 or -2; other values
    // stand, so -3 stays -3 and 5 stays 5. With "1" or "2" the count replaces whatever was given,
    // so 7 becomes 3.
    for (auto c : std::initializer_list<Case>{
             {"0", std::nullopt, 3}, {"0", 0, 3}, {"0", -1, 3}, {"0", -2, 3}, {"0", -3, -3}, {"0", 5, 5},
             {"1", -3, 3}, {"2", 5, 3}, {"1", 7, 3}}) {
        home.g.setmark(QStringLiteral(" "), m112_pagecount, QString::fromLatin1(c.m112));
        job.nTotpage = c.nTotpage;
        home.devices->printed.clear();
        ASSERT_TRUE(xReport2(s(), job, PrintPrinter, QStringLiteral("rpstdlist")).isOk());
        // The value -99 in the failure text stands for an unset count.
        EXPECT_EQ(job.nTotpage, c.expected) << c.m112 << " " << c.nTotpage.value_or(-99);
        ASSERT_EQ(home.devices->printed.size(), 1);
        // The layout prints the count as the total number of pages.
        // (The first page's lines end with the page footer.)
        EXPECT_TRUE(home.devices->printed[0].firstPageLines.last().endsWith(
            QStringLiteral("頁次:1/%1").arg(c.expected)));
    }
    // Messages pile up over all the cases, so this asks just that the wait message was among them.
    EXPECT_TRUE(messages.shown().contains(QStringLiteral("C報表資料整理中,請稍後!....")));
}

TEST_F(Output, PrintsThePagesTheWindowAsks)
{
    struct Case { int from, to; PageSpan span; };
    // Both ends must be given for a range to count: {0, 5} and {3, 0} print the whole document,
    // shown by the default span. A reversed {9, 2} is handed to the device as it is, not swapped
    // here.
    for (auto c : std::initializer_list<Case>{{0, 0, {}}, {0, 5, {}}, {3, 0, {}}, {3, 5, {3, 5}}, {9, 2, {9, 2}}}) {
        home.devices->printed.clear();
        // The previous call left its count of 3 here; -1 asks for a new one.
        job.nTotpage = -1;
        ASSERT_TRUE(xReport2(s(), job, PrintPrinter, QStringLiteral("rpstdlist"), c.from, c.to).isOk());
        ASSERT_EQ(home.devices->printed.size(), 1);
        EXPECT_EQ(home.devices->printed[0].span.from, c.span.from) << c.from << "-" << c.to;
        EXPECT_EQ(home.devices->printed[0].span.to, c.span.to);
    }
    // The engine reads a reversed range from the lower page to the higher.
    EXPECT_EQ(PageSpan({9, 2}).pagesOf(3), (QList<int>{1, 2}));
    // Page numbers count from 1, the result from 0. So {9, 2} on three pages means pages 2 to 9,
    // cut at 3, which gives 1 and 2. With a zero start {0, 2} all three pages come out, index 2
    // included.
    EXPECT_EQ(PageSpan({0, 2}).pagesOf(3), (QList<int>{0, 1, 2}));
}

TEST_F(Output, PreviewModesAndUnknownModes)
{
    job.nTotpage = -1;
    ASSERT_TRUE(xReport2(s(), job, PrintEnginePreview, QStringLiteral("rpstdlist")).isOk());
    EXPECT_EQ(home.devices->enginePreviews, 1);
    job.nTotpage = -1;
    ASSERT_TRUE(xReport2(s(), job, PrintPreviewWindow, QStringLiteral("rpstdlist")).isOk());
    EXPECT_EQ(home.devices->previews, QStringList{QStringLiteral("rpstdlist")});
    // The count was -1 before the call, so 3 here shows that the pages are counted before the
    // preview window opens.
    EXPECT_EQ(home.devices->totalPagesSeen, QList<int>{3});
    // The earlier modes may have left a wait message, which would spoil the check for silence
    // below.
    messages.clear();
    job.nTotpage = -1;
    // An unknown mode ends with success and does nothing: the count stays -1, and nothing is shown
    // or printed.
    ASSERT_TRUE(xReport2(s(), job, 4, QStringLiteral("rpstdlist")).isOk());
    EXPECT_EQ(job.nTotpage, -1);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(home.devices->printed.isEmpty());
}

TEST_F(Output, AMissingLayoutIsReported)
{
    auto st = xReport2(s(), job, PrintPrinter, QStringLiteral("rpnothere"));
    EXPECT_FALSE(st.isOk());
    // The last message is taken because others, such as the wait message, may come before it.
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("W報表格式檔不存在:rpnothere")));
    EXPECT_TRUE(home.devices->printed.isEmpty());
}

TEST_F(Output, ExportRunsTheWindowsScriptOverItsRows)
{
    // The file is written as EX_pctm.js and asked for as ex_pctm, so this also covers a name that
    // differs in case.
    writeScript(QStringLiteral("EX_pctm.js"),
                QStringLiteral("var wb = report.newWorkbook();\n"
                               "for (var r = 0; r < report.rowCount; ++r)\n"
                               "  wb.write(r, 0, report.text(r, 'ctmno'));\n"
                               "report.openSpreadsheet(wb.save(), 2);\n"));
    job.nTotpage = -1;
    // The layout name is empty because the export takes its output from the script and the job's
    // rows.
    ASSERT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pctm")).isOk());
    // No page count and no wait message before an export.
    EXPECT_EQ(job.nTotpage, -1);
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_EQ(home.desktop.opened.size(), 1);
    EXPECT_TRUE(home.desktop.opened[0].first.startsWith(home.g._xtemppath));
    EXPECT_TRUE(home.desktop.opened[0].first.endsWith(QStringLiteral(".xlsx")));
    // The second argument of openSpreadsheet reaches the desktop unchanged.
    EXPECT_EQ(home.desktop.opened[0].second, 2);
}

TEST_F(Output, ScriptsHaveNoWayOutOfTheirSandbox)
{
    struct Case { const char* script; const char* error; };
    // Each script is paired with a piece of the expected message. The first names a file this
    // export did not make; the next three use names the script engine does not offer, and the
    // message must contain that name; the last does not parse.
    for (auto c : std::initializer_list<Case>{
             {"report.openSpreadsheet('/etc/passwd', 1);", "不是本次匯出產生的檔案"},
             {"var f = new XMLHttpRequest();", "XMLHttpRequest"},
             {"Qt.openUrlExternally('file:///etc/passwd');", "Qt"},
             {"require('fs');", "require"},
             {"this is not javascript", "SyntaxError"}}) {
        writeScript(QStringLiteral("ex_bad.js"), QString::fromUtf8(c.script));
        messages.clear();
        EXPECT_FALSE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_bad")).isOk()) << c.script;
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.shown().last().contains(QString::fromUtf8(c.error))) << messages.shown().last().toStdString();
    }
    // Checked after the loop, so it holds for all five scripts together.
    EXPECT_TRUE(home.desktop.opened.isEmpty());
}

TEST_F(Output, ScriptsAreFoundByExactNameInTheScriptsFolderOnly)
{
    writeScript(QStringLiteral("ex_pctm.js"), QStringLiteral("1;"));
    const QString folder = home.path(QStringLiteral("scripts"));
    // Case does not matter in the request, but the path returned carries the name as it stands on
    // disk.
    EXPECT_EQ(findScript(folder, QStringLiteral("EX_PCTM")), home.path(QStringLiteral("scripts/ex_pctm.js")));
    // Blanks around the name and a given .js ending are accepted too.
    EXPECT_EQ(findScript(folder, QStringLiteral(" ex_pctm.js ")), home.path(QStringLiteral("scripts/ex_pctm.js")));
    // Wildcards, folder parts, an absolute path, an empty name and a mere beginning of a name must
    // all find nothing, although ex_pctm.js is there.
    for (const char* name : {"ex_pc*", "ex_pct?", "../scripts/ex_pctm", "/etc/passwd", "", "ex_pc"})
        EXPECT_TRUE(findScript(folder, QString::fromLatin1(name)).isEmpty()) << name;
    // A script in the data folder is never run in place of a missing one.
    QDir(home.dir.path()).mkpath(QStringLiteral("data"));
    QFile f(home.path(QStringLiteral("data/ex_other.js")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    EXPECT_TRUE(findScript(folder, QStringLiteral("ex_other")).isEmpty());
}

TEST_F(Output, MissingScriptOffersTheRawExport)
{
    // The answers are the usual message box codes, 6 for yes and 7 for no.
    messages.answer(6);
    // The trailing blank in the name must be gone from the file name in the question below.
    ASSERT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pdayos ")).isOk());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0], QStringLiteral("Y匯出格式檔未製作,檔名:ex_pdayos.js  !以原始資料匯出EXCEL"));
    ASSERT_EQ(home.desktop.opened.size(), 1);
    const auto [path, grid] = home.desktop.opened[0];
    EXPECT_EQ(grid, 1);
    EXPECT_TRUE(path.startsWith(home.g._xtemppath) && path.endsWith(QStringLiteral(".csv")));
    const QStringList lines = test::readAll(path).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], QStringLiteral("kind,ctmno,ctmname,tradedate,amount"));
    // The first row has n = 0, so its amount is (0 * 7919) % 100000 + 50 = 50 with two decimals,
    // that is 0.50.
    EXPECT_EQ(lines[1], QStringLiteral("美容,C0001,客戶1號,2026-01-01,0.50"));
    // One caption line, 95 rows, and the empty piece that splitting leaves after the final line
    // end.
    EXPECT_EQ(lines.size(), 1 + 95 + 1);
}

TEST_F(Output, MissingScriptCanBeGeneratedFromTheTemplate)
{
    // No to the raw export leads to the second question, and yes there writes the script.
    messages.answer(7);
    messages.answer(6);
    ASSERT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pctm")).isOk());
    // Two questions and the closing note.
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_EQ(messages.shown()[1], QStringLiteral("Y自動產生匯出格式檔:ex_pctm.js"));
    EXPECT_EQ(messages.shown()[2], QStringLiteral("S自生匯出格式檔:") + home.path(QStringLiteral("scripts/ex_pctm.*"))
                                       + QStringLiteral(" 已完成,修改格式請至調整功能修改"));
    EXPECT_TRUE(home.desktop.opened.isEmpty()); // the new script is not run now
    // The next export runs it, and it does what the raw export does.
    messages.clear();
    ASSERT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pctm")).isOk());
    EXPECT_TRUE(messages.shown().isEmpty());
    ASSERT_EQ(home.desktop.opened.size(), 1);
    EXPECT_EQ(home.desktop.opened[0].second, 1);
    // 97 pieces, as in the raw export: captions, 95 rows and the empty end.
    EXPECT_EQ(test::readAll(home.desktop.opened[0].first).split(QStringLiteral("\r\n")).size(), 97);
}

TEST_F(Output, TheInstalledTemplateIsTheBuiltInOne)
{
    // The template exists twice, as an installed file and as text in the program, and a change to
    // one has to be made in the other. A file that cannot be opened reads as empty text and so
    // fails here too.
    EXPECT_EQ(test::readAll(core::resourceDir() + QStringLiteral("/scripts/stdrptexport.js")), standardExportTemplate());
    EXPECT_TRUE(compileScript(core::resourceDir() + QStringLiteral("/scripts/stdrptexport.js")).isOk());
}

TEST_F(Output, NoToBothQuestionsEndsTheExport)
{
    messages.answer(7);
    messages.answer(7);
    // Declining both offers is a choice of the user, not an error, so the status is ok.
    ASSERT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pctm")).isOk());
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(home.desktop.opened.isEmpty());
    // The second no must leave no script behind, or the next export would run it without asking.
    EXPECT_TRUE(findScript(s().scriptFolder(), QStringLiteral("ex_pctm")).isEmpty());
}

TEST_F(Output, EnglishMessages)
{
    home.english(true);
    messages.answer(7);
    messages.answer(7);
    EXPECT_TRUE(xReport2(s(), job, PrintExport, QString(), 0, 0, QStringLiteral("ex_pctm")));
    EXPECT_TRUE(xReport2(s(), job, PrintPrinter, QStringLiteral("rpstdlist")));
    home.english(false);
    // The first two texts come from the declined export and the third from the printer run, so the
    // export adds no wait message of its own.
    EXPECT_EQ(messages.shown(), (QStringList{
                                    QStringLiteral("YExport format file is not produced,filename:ex_pctm.js  !Export raw excel data"),
                                    QStringLiteral("YAutomatically generate the export format file:ex_pctm.js"),
                                    QStringLiteral("CReport data compilation, please wait!....")}));
}

TEST_F(Output, CsvKeepsColumnsAndNeverCarriesAFormula)
{
    // A text and a number column, since just the text may be changed: "=..." and "@..." get an
    // apostrophe in front, while the number -5.00 keeps its leading minus.
    ReportTable t({store::FieldDef::of("memo", "M"), store::FieldDef::of("amount", "N(10,2)")});
    ASSERT_TRUE(t.appendRow({QStringLiteral("=HYPERLINK(\"x\")"), QVariant::fromValue(store::Decimal("-5.00"))}).isOk());
    ASSERT_TRUE(t.appendRow({QStringLiteral("第一行,\n第二行 \"引\""), QVariant::fromValue(store::Decimal("1"))}).isOk());
    ASSERT_TRUE(t.appendRow({QStringLiteral("@SUM(A1)"), QVariant::fromValue(store::Decimal("0"))}).isOk());
    const QString path = home.path(QStringLiteral("t.csv"));
    ASSERT_TRUE(writeReportCsv(t, path, false).isOk());
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The byte order mark is checked on the raw bytes because the text read below comes through
    // QString::fromUtf8, which drops it.
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF"));
    // Quotes are doubled and a field holding a quote, comma or line break is enclosed in quotes.
    // The break inside the field stays a plain \n while rows end in \r\n. The amount 1 appears as
    // 1.00, following the two decimals of its field.
    EXPECT_EQ(test::readAll(path), QStringLiteral("memo,amount\r\n"
                                                                             "\"'=HYPERLINK(\"\"x\"\")\",-5.00\r\n"
                                                                             "\"第一行,\n第二行 \"\"引\"\"\",1.00\r\n"
                                                                             "'@SUM(A1),0.00\r\n"));
    // Never replaces a file that is there.
    EXPECT_FALSE(writeReportCsv(t, path, false).isOk());
}

TEST_F(Output, CompileCheckNamesTheLine)
{
    // The mistake is put on the second line so that a message with a fixed or shifted line number
    // would fail.
    writeScript(QStringLiteral("scr_pctm.js"), QStringLiteral("var a = 1;\nvar b = ;\n"));
    auto st = compileScript(home.path(QStringLiteral("scripts/scr_pctm.js")));
    ASSERT_FALSE(st.isOk());
    EXPECT_TRUE(st.message().contains(QStringLiteral("第 2 行"))) << st.message().toStdString();
    // Compiling runs nothing.
    writeScript(QStringLiteral("scr_ok.js"), QStringLiteral("report.openSpreadsheet('x', 1);\n"));
    // Running this script would be refused, since 'x' is not a file made by the export; success
    // therefore shows that it was just parsed.
    EXPECT_TRUE(compileScript(home.path(QStringLiteral("scripts/scr_ok.js"))).isOk());
}

TEST_F(Output, CompileCheckRunsNothingWhateverTheText)
{
    // Texts that would close a wrapping function and run what follows.
    for (const char* escape : {"}); while (true) {} (function(){", "}); report.writeCsv(); (function(){",
                               "*/ }); while (true) {} (function(){ /*"}) {
        writeScript(QStringLiteral("ex_escape.js"), QString::fromLatin1(escape));
        QElapsedTimer t;
        t.start();
        // Taken by itself each text is a syntax error, and must be reported as one.
        EXPECT_FALSE(compileScript(home.path(QStringLiteral("scripts/ex_escape.js"))).isOk()) << escape;
        // A loop that was really run would not come back in time.
        EXPECT_LT(t.elapsed(), 2000) << escape;
    }
    // No file may appear either, which covers the text that calls writeCsv.
    EXPECT_TRUE(home.tempFiles().isEmpty());
}

TEST_F(Output, ExportScriptsRunWithinTheirTimeFilesAndMemory)
{
    // The first value is the running time after which the user is asked, the second the number of
    // files a script may make.
    const ExportScriptLimits limits{200, 5};
    struct Case { const char* script; QList<int> answers; int questions; const char* message; int files; };
    // Each case gives the script, the prepared answers, the number of questions expected, a piece
    // of the error and the files left over. A loop of 1000 writes ends with an error at the limit,
    // and the five files already made stay. The memory cases ask for too much at once, or collect
    // blocks of 8e6 * 8 = 64 million bytes until the limit is met.
    for (const Case& c : std::initializer_list<Case>{
             // Asked after each period: once let go on, then stopped.
             {"while (true) {}", {6, 7}, 2, "程式已停止", 0},
             {"var n = 0; while (n < 1e9) ++n;", {7}, 1, "程式已停止", 0},
             {"for (var i = 0; i < 1000; ++i) report.writeCsv();", {}, 0, "匯出程式產生的檔案已達上限(5 個)", 5},
             {"for (var i = 0; i < 1000; ++i) report.newWorkbook().save();", {}, 0, "匯出程式產生的檔案已達上限(5 個)", 5},
             {"new Uint8Array(4e9).fill(1);", {}, 0, "script memory limit", 0},
             {"var keep = []; while (true) keep.push(new Float64Array(8e6).fill(1));", {6, 6, 6, 6}, -1,
              "程式使用的記憶體超過上限", 0}}) {
        // The files are counted for each case, so those left by the case before must go first.
        for (const QString& f : home.tempFiles())
            QFile::remove(home.g._xtemppath + f);
        writeScript(QStringLiteral("ex_long.js"), QString::fromLatin1(c.script));
        messages.clear();
        for (int a : c.answers)
            messages.answer(a);
        // The file and memory cases must not meet the time limit on a busy machine.
        const ExportScriptLimits caseLimits = c.questions == 0 ? ExportScriptLimits{60000, limits.maxFiles} : limits;
        // Called directly, because the limits are passed in here.
        const Status st = runExportScript(s(), job, home.path(QStringLiteral("scripts/ex_long.js")), caseLimits);
        ASSERT_FALSE(st.isOk()) << c.script;
        EXPECT_TRUE(st.message().contains(QString::fromUtf8(c.message))) << st.message().toStdString();
        // A question count of -1 means it is not checked: how often the period passes before
        // memory runs out depends on the machine, which is why four yes answers lie ready.
        if (c.questions >= 0) {
            ASSERT_EQ(messages.shown().size(), c.questions) << c.script;
            for (const QString& q : messages.shown())
                EXPECT_TRUE(q.startsWith(QStringLiteral("Y匯出程式已執行"))) << q.toStdString();
        }
        EXPECT_EQ(home.tempFiles().size(), c.files) << c.script;
    }
    EXPECT_TRUE(home.desktop.opened.isEmpty());
}

TEST_F(Output, APictureOutsideThePicturesFolderIsToldOnce)
{
    QFile f(home.path(QStringLiteral("rpt/rpphoto.vnr")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A minimal layout with one detail band, whose picture takes its file name from the photo
    // field.
    f.write("vnreport 1\nband detail height=20\npicture x=0 y=0 w=20 h=20 expr=photo\nend\n");
    // f lives until the end of the test, so without closing it the text might not be on disk when
    // the report reads the layout.
    f.close();
    ReportTable photos({store::FieldDef::of("photo", "C(100)")});
    // Two names lead out of the pictures folder and one is merely absent.
    for (const char* p : {"/etc/passwd", "../../secret.jpg", "none.jpg"})
        ASSERT_TRUE(photos.appendRow({QString::fromLatin1(p)}).isOk());
    job.rows = &photos;
    ASSERT_TRUE(xReport2(s(), job, PrintPrinter, QStringLiteral("rpphoto")).isOk());
    // Just the first outside name is told; the second adds no message, the absent file gives none
    // of this kind, and the report still prints.
    EXPECT_EQ(messages.shown().filter(QStringLiteral("圖片")),
              QStringList{QStringLiteral("W圖片不在圖片資料夾內,不列印:/etc/passwd")});
}

TEST_F(Output, OlderRoutineWritesATextFile)
{
    messages.clear();
    ASSERT_TRUE(xReport(s(), job, 3, QStringLiteral("rpstdlist"), 3).isOk());
    // One message names the file at the start and one tells of its completion.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[0].startsWith(QStringLiteral("C檔案名稱:") + home.g._xtemppath));
    EXPECT_TRUE(messages.shown()[1].endsWith(QStringLiteral(".txt  轉檔完成")));
    // With main 78 "1" the printer output asks for pages; a reversed entry is swapped.
    home.g.setmark(QStringLiteral(" "), m78_pagechoice, QStringLiteral("1"));
    // The entry 9 to 4 becomes 4 to 9 both in the message and in the span printed. xReport2, by
    // contrast, hands a reversed range on unswapped.
    home.desktop.typedPages = {9, 4};
    messages.clear();
    ASSERT_TRUE(xReport(s(), job, 1, QStringLiteral("rpstdlist"), 0).isOk());
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("S頁數起迄輸入錯誤,電腦自動調整為從    4 至     9")});
    ASSERT_EQ(home.devices->printed.size(), 1);
    EXPECT_EQ(home.devices->printed[0].span.from, 4);
    // The end stays 9 although the report has three pages; the range is not cut to the page count
    // at this point.
    EXPECT_EQ(home.devices->printed[0].span.to, 9);
}
