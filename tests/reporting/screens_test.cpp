// The page-range prompts and how their hosts read them, the export dialog
// and its runs, and the preview window.
#include "reportfixture.h"
#include "support/messages.h"

#include "core/settingpositions.h"
#include "reporting/exportdialog.h"
#include "reporting/printersetup.h"
#include "framework/prtseter.h"
#include "reporting/pagerange.h"
#include "reporting/previewwindow.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>

using namespace vn;
using namespace vn::reporting;

// Follows a page range from the prompt that takes it, through the functions that read its text, to
// the span the print device receives. The prompts answer with text such as "9-2", "ALL" or
// "NOPRT", and previewPages turns that into page numbers or into no printing at all. The export
// dialog fills an ExportOptions object, which the export runs then use to write files into the
// program folder. The preview window joins these parts, with the desktop's prompt and the devices
// replaced by recording ones. The last test covers the choice between page setup and printer
// dialog.
TEST(PageRange, LeadingNumbers)
{
    struct Case { const char* text; int value; };
    // Leading blanks are skipped and digits are read up to the first other character, so " 12x3"
    // gives 12. Text without a leading number gives 0, which the range readers treat as not given.
    for (auto c : std::initializer_list<Case>{{"    1", 1}, {" 12x3", 12}, {"", 0}, {"x1", 0}, {"007", 7}})
        EXPECT_EQ(framework::leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PageRange, PreviewNormalisesRanges)
{
    struct Case { const char* scope; bool print; int from, to; };
    // Zeros are filled in before the ends are put in order: a zero start becomes 1 and a zero end
    // becomes the start, so "3-0" is page 3 alone and not 1 to 3. After that "9-5" turns into 5 to
    // 9. Text without a dash, such as "ALL", "5" or nothing, means all pages, written 0 and 0.
    // "NOPRT" gives no span, so nothing is printed.
    for (auto c : std::initializer_list<Case>{{"0-0", true, 1, 1},
                                              {"3-0", true, 3, 3},
                                              {"0-7", true, 1, 7},
                                              {"9-5", true, 5, 9},
                                              {"ALL", true, 0, 0},
                                              {"", true, 0, 0},
                                              {"    1-100", true, 1, 100},
                                              {"  12  - 3x", true, 3, 12},
                                              {"5", true, 0, 0},
                                              {"NOPRT", false, 0, 0}}) {
        const auto span = previewPages(QString::fromLatin1(c.scope));
        ASSERT_EQ(span.has_value(), c.print) << c.scope;
        if (span) {
            EXPECT_EQ(span->from, c.from) << c.scope;
            EXPECT_EQ(span->to, c.to) << c.scope;
        }
    }
}

TEST(PageRange, PromptAnswers)
{
    {
        PageScopeDialog d(QStringLiteral("列印頁數選擇視窗"));
        d.prompt()->rangeOption()->setChecked(true);
        EXPECT_TRUE(d.prompt()->rangeField()->isEnabled());
        // Confirmed without typing, so the answer is the range the field was filled with.
        d.prompt()->confirm();
        EXPECT_EQ(d.lcPagescope(), QStringLiteral("1-100"));
    }
    {
        PageScopeDialog d(QStringLiteral("列印頁數選擇視窗"));
        d.prompt()->rangeOption()->setChecked(true);
        // Going back to all pages must disable the range field again and keep its text out of the
        // answer.
        d.prompt()->allOption()->setChecked(true);
        EXPECT_FALSE(d.prompt()->rangeField()->isEnabled());
        d.prompt()->confirm();
        EXPECT_EQ(d.lcPagescope(), QStringLiteral("ALL"));
    }
    {
        PageScopeDialog d(QStringLiteral("列印頁數選擇視窗"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers the key at once, so the dialog need not be shown or run.
        QApplication::sendEvent(&d, &esc);
        EXPECT_EQ(d.lcPagescope(), QStringLiteral("NOPRT"));
    }
    {
        PageScopeDialog d(QStringLiteral("列印頁數選擇視窗"));
        d.prompt()->rangeOption()->setChecked(true);
        d.prompt()->rangeField()->setText(QStringLiteral(" 9-2 "));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(d.prompt()->rangeField(), &enter);
        // The blanks around the text are removed but the order is kept; turning 9-2 round is left
        // to the code that reads the answer.
        EXPECT_EQ(d.lcPagescope(), QStringLiteral("9-2"));
    }
    {
        PageScopeDialog d(QStringLiteral("列印頁數選擇視窗"));
        d.close();
        // Closing the window leaves the answer empty, which previewPages reads as all pages,
        // whereas Escape answers "NOPRT" and prints nothing. The two ways out are not alike.
        EXPECT_EQ(d.lcPagescope(), QString());
    }
}

TEST(PageRange, OlderPromptSwapsAReversedRange)
{
    test::ReportHome home;
    test::MessageScript messages;
    // A range in order comes back unchanged and without a message.
    EXPECT_EQ(normalisePageNumbers(*home.session, 1, 12), (QPair<int, int>{1, 12}));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(normalisePageNumbers(*home.session, 9, 4), (QPair<int, int>{4, 9}));
    home.english(true);
    // Called for its message alone; the swap itself was checked above.
    normalisePageNumbers(*home.session, 9, 4);
    home.english(false);
    EXPECT_EQ(messages.shown(),
              (QStringList{QStringLiteral("S頁數起迄輸入錯誤,電腦自動調整為從    4 至     9"),
                           QStringLiteral("Spage number input error,computer automatically replace from    4 to     9")}));
    // The prompt starts with the whole report, from page 1 to the count it was given.
    PageNumberDialog d(12, false);
    EXPECT_EQ(d.fromPage(), 1);
    EXPECT_EQ(d.toPage(), 12);
}

namespace {

struct Screens : ::testing::Test {
    test::ReportHome home;
    test::StandardListJob list;
    // A reference into list, so list must be declared before it. The job comes with a page count
    // of 3.
    ReportJob& job = list.job;
    test::MessageScript messages;
};

} // namespace

TEST_F(Screens, ExportDialogShowsTheButtonsFormatAndName)
{
    struct Case { const char* target; int position; const char* name; };
    // The target alone decides the entry selected in the format list and the ending added to the
    // file name, so "output" with PDF becomes output.PDF.
    for (auto c : std::initializer_list<Case>{{"XLS", 0, "output.XLS"}, {"DOC", 3, "output.DOC"},
                                              {"PDF", 2, "output.PDF"}, {"HTML", 1, "output.HTML"},
                                              {"JPG", 8, "output.JPG"}, {"TXT", 6, "output.TXT"},
                                              {"XFF", 4, "output.XFF"}}) {
        ExportOptions o{QString(), QString::fromLatin1(c.target), QStringLiteral("output")};
        // The dialog keeps a pointer to the options and writes its result there, so they must
        // outlive it.
        ExportDialog d(&o, exportHint(o.cTarget, false), false);
        EXPECT_EQ(d.formats()->currentIndex(), c.position) << c.target;
        // The format was settled by the button pressed, so the list shows it but cannot be
        // changed.
        EXPECT_FALSE(d.formats()->isEnabled());
        EXPECT_EQ(d.fileField()->text(), QString::fromLatin1(c.name));
        EXPECT_TRUE(d.allOption()->isChecked());
        EXPECT_FALSE(d.pagesField()->isEnabled());
        EXPECT_EQ(d.hintLabel()->text(), exportHint(o.cTarget, false));
    }
    ExportOptions o{QString(), QStringLiteral("PDF"), QStringLiteral("output")};
    ExportDialog d(&o, QString(), false);
    d.pagesOption()->setChecked(true);
    EXPECT_TRUE(d.pagesField()->isEnabled());
    d.pagesField()->setText(QStringLiteral("9-5"));
    d.fileField()->setText(QStringLiteral("list.pdf"));
    // The entries are stored as typed: the range stays "9-5", and the new name replaces the
    // proposed one.
    d.generate();
    EXPECT_EQ(o.cPagescope, QStringLiteral("9-5"));
    EXPECT_EQ(o.coutputfile, QStringLiteral("list.pdf"));
    ExportDialog cancelled(&o, QString(), false);
    cancelled.cancel();
    // An empty file name is how the caller learns that the dialog was cancelled, so cancelling
    // wipes the name stored just before.
    EXPECT_TRUE(o.coutputfile.isEmpty());
}

TEST_F(Screens, ExportHintsFollowTheLanguage)
{
    EXPECT_TRUE(exportHint(QStringLiteral("DOC"), false).startsWith(QStringLiteral("WORD轉檔會因資料")));
    EXPECT_TRUE(exportHint(QStringLiteral("HTML"), false).startsWith(QStringLiteral("HTML轉檔會因資料")));
    EXPECT_TRUE(exportHint(QStringLiteral("DOC"), true).startsWith(QStringLiteral("WORD Conversion information")));
    ExportOptions o{QString(), QStringLiteral("PDF"), QStringLiteral("output")};
    ExportDialog d(&o, QString(), true);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("File conversion window"));
}

TEST_F(Screens, ExportRunsWriteTheirPagesAndWaitForTheRange)
{
    // The fields are the page range, the target and the file name. The reversed "3-2" selects
    // pages 2 and 3.
    ExportOptions o{QStringLiteral("3-2"), QStringLiteral("XFF"), QStringLiteral("part.xff")};
    ASSERT_TRUE(runExport(*home.session, job, QStringLiteral("rpstdlist"), o).isOk());
    // The message repeats the range as it was entered, not in its corrected order.
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("D3-2")});
    auto back = readPageFile(home.path(QStringLiteral("part.xff")), false);
    ASSERT_TRUE(back.isOk());
    EXPECT_EQ((*back)->pageCount(), 2);
    // The second page of the file is still numbered 3/3: the pages are taken from the complete
    // report and not numbered afresh.
    EXPECT_TRUE(pageLines(*(*back)->page(1)).last().contains(QStringLiteral("頁次:3/3")));
    messages.clear();
    // "0-0" reads as page 1 alone, hence the single page element counted below.
    o = {QStringLiteral("0-0"), QStringLiteral("HTML"), QStringLiteral("one.html")};
    ASSERT_TRUE(runExport(*home.session, job, QStringLiteral("rpstdlist"), o).isOk());
    EXPECT_TRUE(messages.shown().isEmpty()); // no wait window for HTML
    EXPECT_EQ(test::readAll(home.path(QStringLiteral("one.html"))).count(QStringLiteral("class=\"page\"")), 1);
    // An empty range exports all pages. The size check merely shows that each format wrote
    // something of substance.
    for (const char* target : {"XLS", "DOC", "PDF", "TXT"}) {
        o = {QString(), QString::fromLatin1(target), QStringLiteral("all.") + QString::fromLatin1(target)};
        ASSERT_TRUE(runExport(*home.session, job, QStringLiteral("rpstdlist"), o).isOk()) << target;
        EXPECT_GT(QFileInfo(home.path(o.coutputfile)).size(), 100) << target;
    }
}

TEST_F(Screens, JpgExportWritesEveryPage)
{
    // The range "2-2" has no effect on picture export: all three pages are written, one file each,
    // and the number of files is returned.
    ExportOptions o{QStringLiteral("2-2"), QStringLiteral("JPG"), QStringLiteral("output.JPG")};
    auto n = runJpgExport(*home.session, job, QStringLiteral("rpstdlist"), o);
    ASSERT_TRUE(n.isOk());
    EXPECT_EQ(*n, 3);
    // The page number goes between the main name and the .JPG ending.
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("output%1.JPG").arg(i)))) << i;
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("S轉檔完成,共轉    3張,主檔名為:output1.JPG....")});
    // A lower-case extension stays inside the main name.
    o.coutputfile = QStringLiteral("pic.jpg");
    ASSERT_TRUE(runJpgExport(*home.session, job, QStringLiteral("rpstdlist"), o).isOk());
    EXPECT_TRUE(QFileInfo::exists(home.path(QStringLiteral("pic.jpg1.JPG"))));
}

TEST_F(Screens, PreviewPrintsTheReportWithTheRangeRead)
{
    ReportPreviewWindow w(*home.session, job, QStringLiteral("rpstdlist"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("報表預覽器 V1.0"));
    // The report is already built when the constructor returns, so the window has pages before it
    // is shown.
    ASSERT_NE(w.shown(), nullptr);
    EXPECT_TRUE(w.shown()->page(0));
    struct Case { const char* scope; bool print; int from, to; };
    for (auto c : std::initializer_list<Case>{{"9-5", true, 5, 9}, {"0-0", true, 1, 1}, {"ALL", true, 0, 0},
                                              {"", true, 0, 0}, {"NOPRT", false, 0, 0}}) {
        home.devices->printed.clear();
        // This text stands for what the user would enter in the prompt that printReport opens.
        home.desktop.pageScopeAnswer = QString::fromLatin1(c.scope);
        w.printReport();
        // With "NOPRT" the device must not be called at all; an empty answer still prints
        // everything.
        ASSERT_EQ(home.devices->printed.size(), c.print ? 1 : 0) << c.scope;
        if (c.print) {
            EXPECT_EQ(home.devices->printed[0].span.from, c.from) << c.scope;
            EXPECT_EQ(home.devices->printed[0].span.to, c.to) << c.scope;
        }
    }
    EXPECT_EQ(home.desktop.promptCaptions.first(), QStringLiteral("列印頁數選擇視窗"));
}

TEST_F(Screens, PreviewOpensPageFilesAndStillPrintsTheReport)
{
    ReportPreviewWindow w(*home.session, job, QStringLiteral("rpstdlist"));
    // Takes the place of the export dialog; returning true means the user went on with these
    // options.
    w.askOptions = [](ExportOptions& o, const QString&) {
        o.coutputfile = QStringLiteral("Xml/saved.xff"); // "XML" in a folder name
        o.cPagescope = QStringLiteral("2-2");
        return true;
    };
    // The folder has to exist before the export writes into it.
    QDir(home.dir.path()).mkpath(QStringLiteral("Xml"));
    ASSERT_TRUE(w.exportTo(QStringLiteral("XML")));
    ASSERT_TRUE(w.openPageFile(home.path(QStringLiteral("Xml/saved.xff"))));
    EXPECT_TRUE(w.holdsPageFile());
    // The file was exported with the range "2-2", so the window now shows one page instead of
    // three.
    EXPECT_EQ(w.shown()->pageCount(), 1);
    home.desktop.pageScopeAnswer = QStringLiteral("ALL");
    w.printReport();
    ASSERT_EQ(home.devices->printed.size(), 1);
    // Three pages, not one: printing runs the report of the job again and does not print the page
    // file on show.
    EXPECT_EQ(home.devices->printed[0].pages, 3);
    // A file that is no page file leaves the preview as it was.
    EXPECT_FALSE(w.openPageFile(home.path(QStringLiteral("rpt/rpstdlist.vnr"))));
    EXPECT_EQ(w.shown()->pageCount(), 1);
}

TEST_F(Screens, PreviewMovesFindsAndMails)
{
    ReportPreviewWindow w(*home.session, job, QStringLiteral("rpstdlist"));
    // A number past the end goes to the last page, index 2 of three.
    w.goToPage(10);
    EXPECT_EQ(w.view()->pageIndex(), 2);
    // Back to the start first, so that reaching index 1 is due to the search.
    w.goToPage(0);
    w.find(QStringLiteral("客戶60號"));
    EXPECT_EQ(w.view()->pageIndex(), 1);
    // vnmail tells whether the mail program could be started; false leads to the message below.
    w.vnmail = [] { return false; };
    w.mail();
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員")});
    bool mailed = false;
    w.vnmail = [&] { return mailed = true; };
    w.mail();
    EXPECT_TRUE(mailed);
    // Still the one message from the failed attempt, so a successful start says nothing.
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(Screens, PreviewOpensEmptyWithoutItsLayoutAndInEnglish)
{
    home.english(true);
    // A layout that cannot be found does not stop the window from opening; it just has no
    // document.
    ReportPreviewWindow w(*home.session, job, QStringLiteral("rpmissing"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Preview V1.0"));
    EXPECT_EQ(w.shown(), nullptr);
    home.desktop.pageScopeAnswer = QStringLiteral("ALL");
    // The prompt still appears, as its caption below shows, but with no layout nothing reaches the
    // printer.
    w.printReport();
    home.english(false);
    EXPECT_EQ(home.desktop.promptCaptions.last(), QStringLiteral("Print Pages Select window"));
    EXPECT_TRUE(home.devices->printed.isEmpty());
    ASSERT_FALSE(messages.shown().isEmpty());
    EXPECT_TRUE(messages.shown().last().startsWith(QStringLiteral("W")));
}

TEST(Printer, GetPrnOpensPageSetupOrPrinterChoiceByMainSetting60)
{
    struct Case { const char* mark; bool pageSetup; };
    for (auto c : {Case{"0", true}, Case{"1", false}}) {
        // A new program folder for each case, so the setting of one cannot reach the other.
        test::ReportHome home;
        home.g.setmark(QStringLiteral("m"), core::m60_pagesetup, QString::fromLatin1(c.mark));
        QString seen;
        // Set before getPrn because that call does not return while its dialog is open; the timer
        // fires inside the dialog's own event loop.
        QTimer::singleShot(100, [&] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            // The class name tells which of the two dialogs was opened.
            seen = QString::fromLatin1(w->metaObject()->className());
            // Rejecting the dialog lets getPrn return, with false because nothing was chosen.
            qobject_cast<QDialog*>(w)->reject();
        });
        EXPECT_FALSE(reporting::getPrn(*home.session));   // cancelled: nothing changes
        EXPECT_EQ(seen, c.pageSetup ? QStringLiteral("QPageSetupDialog") : QStringLiteral("QPrintDialog")) << c.mark;
    }
}
