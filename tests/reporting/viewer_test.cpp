// The silent PDF routine, the preview window's own Export, the page-file
// viewer and the layout check that shows a layout through it.
#include "reportfixture.h"
#include "support/messages.h"

#include "reporting/frmpreviewer.h"
#include "reporting/previewwindow.h"
#include "reporting/xreport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace vn;
using namespace vn::reporting;

namespace {

// Takes one list report through each way its pages can leave the program: a PDF written directly,
// an export from the preview window, a page file opened in the viewer, and the layout check. Page
// files link these, since one test's window or report writes the file that a viewer then opens,
// prints or exports. GoogleTest makes a new fixture for each test, so recorded messages and prints
// start empty. `job` refers into `list`, so `list` has to be declared before it.
struct Viewer : ::testing::Test {
    test::ReportHome home;
    test::StandardListJob list;
    ReportJob& job = list.job;
    test::MessageScript messages;
    ReportSession& s() { return *home.session; }
};

int pdfPages(const QString& path)
{
    QFile f(path);
    // -1 keeps an unreadable file apart from a readable one in which no page object is found,
    // which gives 0.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The character after /Page must not be an "s", or the /Pages tree node would be counted as a
    // page too. Latin-1 turns each byte into one character, so binary streams in the file cannot
    // upset the search.
    return int(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// The PDF's text, or a null string when pdftotext is not installed.
QString pdfText(const QString& path)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (exe.isEmpty())
        return {};
    QProcess p;
    p.start(exe, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    // KC normalization folds compatibility characters into ordinary ones, for example the radical
    // U+2FB4 into 頁 (U+9801). Expected text has to be normalized the same way before it is
    // compared.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

} // namespace

TEST_F(Viewer, Rpt2pdfWritesTheLayoutSilentlyWhateverThePrinterName)
{
    struct Case { const char* printer; const char* file; };
    // The second case writes list.pdf again, which puts the replacing of an existing file to the
    // test.
    for (auto c : std::initializer_list<Case>{{"", "list.pdf"}, {"BZ", "list.pdf"}, {"HP LaserJet", "other.pdf"}}) {
        // The routine is given the bare file name while the result is looked for under the home
        // folder, so this also fixes where a relative name ends up.
        const QString path = home.path(QString::fromLatin1(c.file));
        // Further arguments (passwords, display options) are accepted and change nothing.
        ASSERT_TRUE(bz_rpt2pdf(s(), job, QString::fromLatin1(c.printer), QStringLiteral("rpstdlist"),
                               QString::fromLatin1(c.file), {QStringLiteral("secret"), QStringLiteral("owner"), true})
                        .isOk())
            << c.printer;
        EXPECT_EQ(pdfPages(path), 3) << c.printer;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // An encrypted PDF names its encryption dictionary in plain bytes, so a missing key shows
        // that "secret" and "owner" had no effect.
        EXPECT_FALSE(f.readAll().contains("/Encrypt")) << "no password is set";
    }
    // An existing file is replaced without a question; nothing is shown at all.
    EXPECT_TRUE(messages.shown().isEmpty());
    const QString text = pdfText(home.path(QStringLiteral("list.pdf")));
    if (!text.isNull()) {
        // pdftotext ends each page with a form feed, so three pages give three.
        EXPECT_EQ(text.count(u'\f'), 3);
        EXPECT_TRUE(text.contains(QStringLiteral("頁次:3/3").normalized(QString::NormalizationForm_KC)));
    }
}

TEST_F(Viewer, Rpt2pdfReportsWhatItCannotWrite)
{
    EXPECT_FALSE(bz_rpt2pdf(s(), job, QString(), QStringLiteral("rpmissing"), QStringLiteral("x.pdf")).isOk());
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("x.pdf"))));
    EXPECT_FALSE(bz_rpt2pdf(s(), job, QString(), QStringLiteral("rpstdlist"), QStringLiteral("  ")).isOk());
    EXPECT_FALSE(bz_rpt2pdf(s(), job, QString(), QStringLiteral("rpstdlist"), home.path(QStringLiteral("none/x.pdf")))
                     .isOk());
    // One message for each of the three failed calls: an unknown layout, a name of blanks only,
    // and a folder that does not exist.
    ASSERT_EQ(messages.shown().size(), 3);
    for (const QString& m : messages.shown())
        EXPECT_TRUE(m.startsWith(u'W')) << m.toStdString();
}

TEST_F(Viewer, HiddenExportWritesThePagesShownWithoutHintOrWait)
{
    ReportPreviewWindow w(s(), job, QStringLiteral("rpstdlist"));
    // `hint` starts non-empty so that the isEmpty check in the loop fails if the callback was
    // never reached.
    QString hint = QStringLiteral("unset"), name, scope;
    // The captures are by reference, so changing `name` and `scope` steers the next export. An
    // empty name makes the callback return false, which plays the user cancelling.
    w.askOptions = [&](ExportOptions& o, const QString& h) {
        hint = h;
        // Checked on every call: the options start from their defaults again, and nothing chosen
        // for the previous export carries over.
        EXPECT_EQ(o.coutputfile, QStringLiteral("output"));
        EXPECT_TRUE(o.cPagescope.isEmpty());
        o.coutputfile = name;
        o.cPagescope = scope;
        return !name.isEmpty();
    };
    struct Case { const char* target; const char* file; const char* scope; int pages; };
    // A reversed range is accepted, so "3-2" gives pages 2 and 3. A blank scope gives all three
    // pages, and "0-0" still gives one.
    for (auto c : std::initializer_list<Case>{{"XFF", "shown.xff", "3-2", 2}, {"XML", "shown.xml", "", 3},
                                              {"XFF", "one.xff", "0-0", 1}}) {
        name = QString::fromLatin1(c.file);
        scope = QString::fromLatin1(c.scope);
        ASSERT_TRUE(w.exportShown(QString::fromLatin1(c.target))) << c.file;
        EXPECT_TRUE(hint.isEmpty());
        auto back = readPageFile(home.path(name), QString::fromLatin1(c.target) == u"XML");
        ASSERT_TRUE(back.isOk()) << c.file;
        EXPECT_EQ((*back)->pageCount(), c.pages) << c.file;
    }
    name = QStringLiteral("shown.doc");
    scope.clear();
    ASSERT_TRUE(w.exportShown(QStringLiteral("DOC")));
    EXPECT_GT(QFileInfo(home.path(name)).size(), 100);
    EXPECT_TRUE(messages.shown().isEmpty());
    // Once a page file is shown, it is that file's pages that are written.
    ASSERT_TRUE(w.openPageFile(home.path(QStringLiteral("one.xff"))));
    name = QStringLiteral("again.xff");
    // The scope is still blank, so a count of 1 rather than the report's 3 shows that the pages
    // came from one.xff, written by the last round of the loop.
    ASSERT_TRUE(w.exportShown(QStringLiteral("XFF")));
    EXPECT_EQ((*readPageFile(home.path(name), false))->pageCount(), 1);
    // Cancelled: nothing written.
    name.clear();
    EXPECT_FALSE(w.exportShown(QStringLiteral("PDF")));
    EXPECT_FALSE(QFileInfo::exists(home.path(QStringLiteral("output.PDF"))));
}

TEST_F(Viewer, ViewerPrintsAndExportsThePagesItShows)
{
    ReportPreviewWindow report(s(), job, QStringLiteral("rpstdlist"));
    ASSERT_TRUE(writePageFile(*report.shown(), home.path(QStringLiteral("saved.xff"))).isOk());

    FrmPreviewer v(s());
    EXPECT_TRUE(v.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(v.shown(), nullptr);
    // Nothing shown yet: nothing to print, and an export says so.
    home.desktop.pageScopeAnswer = QStringLiteral("ALL");
    v.printReport();
    EXPECT_TRUE(home.devices->printed.isEmpty());
    v.askOptions = [](ExportOptions& o, const QString&) {
        o.coutputfile = QStringLiteral("viewer.txt");
        o.cPagescope = QStringLiteral("2-3");
        return true;
    };
    EXPECT_FALSE(v.exportShown(QStringLiteral("TXT")));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].startsWith(u'W'));
    // Needed because the message list is later compared as a whole, and this warning would still
    // be in it.
    messages.clear();

    ASSERT_TRUE(v.openPageFile(home.path(QStringLiteral("saved.xff"))));
    struct Case { const char* scope; int from, to; };
    // "9-5" comes back as 5 to 9: the ends are put in order but not cut to the three pages there
    // are. "ALL" becomes 0 to 0.
    for (auto c : std::initializer_list<Case>{{"9-5", 5, 9}, {"ALL", 0, 0}}) {
        home.devices->printed.clear();
        home.desktop.pageScopeAnswer = QString::fromLatin1(c.scope);
        v.printReport();
        ASSERT_EQ(home.devices->printed.size(), 1) << c.scope;
        // The device receives the whole document, and the range travels beside it in `span`.
        EXPECT_EQ(home.devices->printed[0].pages, 3);
        EXPECT_EQ(home.devices->printed[0].span.from, c.from) << c.scope;
        EXPECT_EQ(home.devices->printed[0].span.to, c.to) << c.scope;
    }
    // The toolbar's export waits on the range, as it does over a report.
    ASSERT_TRUE(v.exportTo(QStringLiteral("TXT")));
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("D2-3")});
    const QString text = test::readAll(home.path(QStringLiteral("viewer.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("頁次:2/3")));
    EXPECT_TRUE(text.contains(QStringLiteral("頁次:3/3")));
    EXPECT_FALSE(text.contains(QStringLiteral("頁次:1/3")));
}

TEST_F(Viewer, LayoutCheckShowsTheLayoutThroughItsPageFile)
{
    int shows = 0;
    ASSERT_TRUE(prtfmt(s(), job, QStringLiteral("rpstdlist"), [&](FrmPreviewer& v) {
                    ++shows;
                    // A failed ASSERT leaves only this callback, before the null document is used.
                    // `shows` has been raised by then, so the count after the call still holds.
                    ASSERT_NE(v.shown(), nullptr);
                    EXPECT_TRUE(v.holdsPageFile());
                    EXPECT_EQ(v.shown()->pageCount(), 3);
                    // Pages are indexed from 0, so page(2) is the third, whose last line carries
                    // 3/3.
                    EXPECT_TRUE(pageLines(*v.shown()->page(2)).last().contains(QStringLiteral("頁次:3/3")));
                    EXPECT_EQ(v.windowTitle(), QStringLiteral("報表預覽器 V1.0"));
                }).isOk());
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(messages.shown(), QStringList{QStringLiteral("Crpstdlist")});
    // The page file holds the report's data: it lies in the private temporary folder.
    EXPECT_EQ(prtfmtPageFile(s()), home.g._xtemppath + QStringLiteral("AAAA.XFF"));
    EXPECT_TRUE(home.tempFiles().contains(QStringLiteral("AAAA.XFF")));

    messages.clear();
    EXPECT_FALSE(prtfmt(s(), job, QStringLiteral("rpmissing"), [&](FrmPreviewer&) { ++shows; }).isOk());
    // Still 1, because a layout that cannot be opened never reaches the callback.
    EXPECT_EQ(shows, 1);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_TRUE(messages.shown()[1].startsWith(u'W'));
}

namespace {

// Ink of a page picture: the darkness of every pixel summed (0 white, 255 black).
double inkOf(const QImage& picture)
{
    // One byte per pixel lets the loop index by x, and brings both pictures to the same scale
    // whatever their own formats.
    const QImage g = picture.convertToFormat(QImage::Format_Grayscale8);
    double ink = 0;
    for (int y = 0; y < g.height(); ++y) {
        // Fetched for each row because QImage may pad its rows, so the pixels are not one unbroken
        // run.
        const uchar* line = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x)
            ink += 255 - line[x];
    }
    return ink;
}

} // namespace

TEST_F(Viewer, PreviewDrawsTextAsThePdfDoes)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed: the page pictures are not compared";
    auto layout = openLayout(s(), QStringLiteral("rpstdlist"));
    ASSERT_TRUE(layout.isOk()) << layout.message().toStdString();
    auto doc = runLayout(s(), job, *layout);
    const QString pdf = home.path(QStringLiteral("page.pdf"));
    ASSERT_TRUE(writePdf(*doc, pdf, PageSpan{1, 1}).isOk());
    constexpr int dpi = 150;
    QProcess p;
    // With -singlefile, pdftoppm adds no page number to the name, so the picture is exactly
    // page.png.
    p.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-png"),
                       QStringLiteral("-singlefile"), pdf, home.path(QStringLiteral("page"))});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QImage printed(home.path(QStringLiteral("page.png")));
    ASSERT_FALSE(printed.isNull());

    // The preview's page at the same resolution, cut from its frame.
    PageView view;
    view.setDocument(doc);
    // At a logical 96 dpi, for example, the zoom is 150 / 96 = 1.5625, which makes a screen pixel
    // match a pixel of the printed picture.
    view.setZoom(dpi / double(view.logicalDpiX()));
    // The view is never shown, so nothing else sizes it, and grab() draws only what fits its
    // current size.
    view.resize(view.sizeHint());
    const QImage shown = view.grab().toImage().copy(QRect(QPoint(10, 10), printed.size()));
    ASSERT_EQ(shown.size(), printed.size());
    const double pdfInk = inkOf(printed);
    ASSERT_GT(pdfInk, 0);
    // Total darkness is compared, not positions: with a PDF ink of 1,000,000 the preview must
    // differ by less than 100,000. Text drawn heavier or lighter shows up, while small differences
    // in smoothing pass.
    EXPECT_LT(std::abs(inkOf(shown) - pdfInk) / pdfInk, 0.1)
        << "preview ink " << inkOf(shown) << " against the PDF's " << pdfInk;
}
