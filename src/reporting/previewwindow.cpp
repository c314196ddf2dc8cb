/*
 * Shows a report's pages in a window and sends them on to print, export or mail. The constructor
 * lays the report out into a document that PageView paints one page at a time, and page moves go
 * through goToPage, which keeps the index within the document and the label in step. m_shown is
 * what the user sees; opening a page file replaces it but not the report name or the job. Print
 * and exportTo therefore run the report again when there is one and fall back on the shown pages
 * otherwise, while exportShown uses the shown pages in both cases.
 */
#include "reporting/previewwindow.h"

#include "core/mail.h"
#include "framework/documentlayout.h"

#include "reporting/pagerange.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vn::reporting {

using store::uiText;

namespace {

store::Status noPages(bool english)
{
    return store::Status::fail(uiText(english, "沒有可轉檔的報表頁", "There are no report pages to convert"));
}

} // namespace

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::gray);
    setPalette(p);
}

// Starts again at the first page but keeps the zoom. The new document may have another page size,
// so the widget is resized to the new hint as well as repainted.
void PageView::setDocument(std::shared_ptr<ReportDocument> doc)
{
    m_doc = std::move(doc);
    m_page = 0;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setPage(int index)
{
    // Only the lower end is checked here; an index past the last page would paint an empty sheet.
    // goToPage finds the valid index first.
    m_page = std::max(0, index);
    update();
}

void PageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

// The sheet in pixels plus the 10-pixel margin that paintEvent leaves on each side. At 96 dpi and
// zoom 1 a pixel is 1/3.78 mm, so A4 gives 793 + 20 by 1122 + 20. Without a document the A4 size
// stands in.
QSize PageView::sizeHint() const
{
    const QSizeF mm = m_doc ? m_doc->pageSizeMm() : QSizeF(210, 297);
    const double px = logicalDpiX() / 25.4 * m_zoom;
    return QSize(int(mm.width() * px) + 20, int(mm.height() * px) + 20);
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!m_doc)
        return;
    const QSizeF mm = m_doc->pageSizeMm();
    // Pixels per millimetre, which must be worked out as in sizeHint, or the sheet no longer fits
    // the widget.
    const double px = logicalDpiX() / 25.4 * m_zoom;
    p.translate(10, 10);
    p.fillRect(QRectF(0, 0, mm.width() * px, mm.height() * px), Qt::white);
    if (const Page* page = m_doc->page(m_page))
        drawPage(p, *page, px);
}

// The session and the job are held by reference and used by later toolbar actions, so both must
// outlive the window.
ReportPreviewWindow::ReportPreviewWindow(ReportSession& s, ReportJob& job, const QString& report, QWidget* parent)
    : QDialog(parent ? parent : s.parentWidget()), m_s(s), m_job(job), m_report(report)
{
    setModal(true);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_view = new PageView;
    m_scroll = new framework::FittingScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    buildToolbar();
    lay->addWidget(m_toolbar);
    lay->addWidget(m_scroll);

    askOptions = [this](ExportOptions& o, const QString& hint) {
        ExportDialog d(&o, hint, m_s.globals().english(), this);
        d.exec();
        // The output file name decides, not how the dialog was closed: a blank name means the
        // export is not wanted.
        return !o.coutputfile.trimmed().isEmpty();
    };
    // The desktop's mail program, on a new empty message.
    vnmail = [&s] {
        return core::vnmail({}, {}, {}, {}, [&s](const QString& p, const QStringList& a) { return s.desktop().startProgram(p, a); });
    };

    // Rendering: when the layout cannot be run the window still opens empty,
    // and print and export still work from the rows.
    auto layout = openLayout(s, report);
    if (layout) {
        m_rendered = runLayout(s, job, *layout);
        // Both pointers share one document until a page file is opened; then only m_shown moves
        // on.
        m_shown = m_rendered;
        m_view->setDocument(m_shown);
        // Has to come before tellLayoutProblem: pages are laid out when asked for, so problems on
        // the first page are not known until it has been fetched.
        m_rendered->page(0); // what the window opens on; its problems are told once
        tellLayoutProblem(s, *m_rendered);
    }
    const QString caption = uiText(m_s.globals().english(), "報表預覽器 V1.0", "Report Preview V1.0");
    setWindowTitle(caption);
    m_toolbar->setWindowTitle(caption);
    updatePageLabel();
    setWindowState(Qt::WindowMaximized);
}

ReportPreviewWindow::~ReportPreviewWindow() = default;

void ReportPreviewWindow::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbrpreviewer"));
    const QString pictures = m_s.pictureFolder();
    // Adds one button: `name` becomes the object name, and `fallback` is the button's text unless
    // the picture file exists, in which case the icon replaces it.
    auto add = [&](const char* name, const char* picture, const QString& tip, const QString& fallback,
                   std::function<void()> action) {
        QAction* a = m_toolbar->addAction(fallback);
        a->setObjectName(QString::fromLatin1(name));
        const QString file = QDir(pictures).filePath(QString::fromLatin1(picture));
        if (QFileInfo::exists(file)) {
            a->setIcon(QIcon(file));
            a->setText(QString());
        }
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, std::move(action));
        return a;
    };
    add("printbtn", "vnprint.bmp", QStringLiteral("列印文件"), QStringLiteral("列印"), [this] { printReport(); });
    add("findbtn", "find.bmp", QStringLiteral("Seek string data"), QStringLiteral("尋找"), [this] {
        bool ok = false;
        const QString t = QInputDialog::getText(this, QStringLiteral("Seek string data"), QString(), QLineEdit::Normal,
                                                QString(), &ok);
        // An empty search text is dropped because it would match the first text item of the next
        // page that has one.
        if (ok && !t.isEmpty())
            find(t);
    });
    m_toolbar->addSeparator();
    add("firstbtn", "top.bmp", QStringLiteral("第一頁"), QStringLiteral("|<"), [this] { goToPage(0); });
    // On the first page this asks for -1, which goToPage turns into 0; the next button likewise
    // relies on it to stop at the last page.
    add("prevbtn", "prior.bmp", QStringLiteral("上一頁"), QStringLiteral("<"), [this] { goToPage(m_view->pageIndex() - 1); });
    m_pageLabel = new QLabel(m_toolbar);
    m_toolbar->addWidget(m_pageLabel);
    add("nextbtn", "next.bmp", QStringLiteral("下一頁"), QStringLiteral(">"), [this] { goToPage(m_view->pageIndex() + 1); });
    add("lastbtn", "bottom.bmp", QStringLiteral("最後頁"), QStringLiteral(">|"), [this] {
        if (m_shown)
            goToPage(m_shown->pageCount() - 1);
    });
    m_zoom = new QComboBox(m_toolbar);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, the zoom PageView starts with. It is chosen before the signal is connected,
    // so building the toolbar does not touch the view; keep the two in agreement if the list of
    // zooms changes.
    m_zoom->setCurrentIndex(2);
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_view->setZoom(m_zoom->itemData(i).toDouble()); });
    m_toolbar->addWidget(m_zoom);
    m_toolbar->addSeparator();
    add("Command1", "open.bmp", QString(), QStringLiteral("開啟"), [this] { openPageFileAsked(); });
    add("Command5", "excel.bmp", QStringLiteral("轉EXCEL"), QStringLiteral("EXCEL"), [this] { exportTo(QStringLiteral("XLS")); });
    add("Command2", "word.bmp", QStringLiteral("轉WORD"), QStringLiteral("WORD"), [this] { exportTo(QStringLiteral("DOC")); });
    add("Command3", "pdf.bmp", QStringLiteral("轉英文PDF"), QStringLiteral("PDF"), [this] { exportTo(QStringLiteral("PDF")); });
    add("Command4", "html.bmp", QStringLiteral("轉HTML"), QStringLiteral("HTML"), [this] { exportTo(QStringLiteral("HTML")); });
    add("Command6", "tif.bmp", QStringLiteral("轉JPG"), QStringLiteral("JPG"), [this] { exportTo(QStringLiteral("JPG")); });
    add("txtbtn", "vntxt2.bmp", QStringLiteral("轉文字檔TXT"), QStringLiteral("TXT"), [this] { exportTo(QStringLiteral("TXT")); });
    add("Xffbtn", "vnxff.bmp", QStringLiteral("轉XFF行動報表檔"), QStringLiteral("XFF"), [this] { exportTo(QStringLiteral("XFF")); });
    m_toolbar->addSeparator();
    add("vnmailbtn", "vnemail.ico", QStringLiteral("E-MAIL電子郵件"), QStringLiteral("E-MAIL"), [this] { mail(); });
    add("quitbtn", "exit.bmp", QStringLiteral("結束"), QStringLiteral("結束"), [this] { accept(); });
}

void ReportPreviewWindow::updatePageLabel()
{
    // While the total is open the label reads like " 3 / … "; asking for pageCount() just for the
    // label could force the whole report to be laid out.
    if (!m_pageLabel)
        return;
    if (!m_shown) {
        m_pageLabel->setText(QStringLiteral(" 0 / 0 "));
        return;
    }
    // The total is known once the pages are counted or all laid out.
    const QString total = m_shown->complete() ? QString::number(m_shown->pageCount()) : QStringLiteral("…");
    m_pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(m_view->pageIndex() + 1).arg(total));
}

void ReportPreviewWindow::goToPage(int index)
{
    if (!m_shown)
        return;
    if (index < 0)
        index = 0;
    // A null page means the index lies past the end. In a report of 5 pages, index 5 gives null
    // and becomes 4; a document with no pages ends at 0.
    if (!m_shown->page(index))
        index = std::max(0, m_shown->pageCount() - 1);
    m_view->setPage(index);
    updatePageLabel();
}

// Searches forward from the page after the one shown, so repeating a search moves on to the next
// page that matches. It does not wrap round, and without a match the view stays where it is. The
// text must lie within a single text item, and pages are fetched one by one only until the first
// hit.
void ReportPreviewWindow::find(const QString& text)
{
    if (!m_shown)
        return;
    for (int i = m_view->pageIndex() + 1;; ++i) {
        const Page* p = m_shown->page(i);
        if (!p)
            break;
        for (const PageItem& it : p->items)
            if (it.kind == PageItem::Text && p->textView(it).contains(text, Qt::CaseInsensitive)) {
                goToPage(i);
                return;
            }
    }
}

// Returns true when the status is a success, so callers can use it both to tell the user and to
// decide whether to go on.
bool ReportPreviewWindow::reportFailure(const store::Status& st)
{
    if (!st)
        m_s.msgbox(QStringLiteral("W") + st.message());
    return bool(st);
}

void ReportPreviewWindow::printReport()
{
    const QString scope = m_s.desktop().pageScope(this, uiText(m_s.globals().english(), "列印頁數選擇視窗", "Print Pages Select window"));
    const auto span = previewPages(scope);
    if (!span)
        return;
    // Without a report there are no rows to run again, so the pages shown are printed, with no
    // printer name to pass on. If nothing is shown either, nothing is printed.
    if (!hasReport()) {
        if (m_shown)
            reportFailure(m_s.devices().print(m_s, *m_shown, *span, {}));
        return;
    }
    // The report runs again from its rows, whatever page file is shown.
    auto layout = openLayout(m_s, m_report);
    // The message has been shown by the time this returns, and the layout may only be dereferenced
    // after this check.
    if (!reportFailure(layout.status()))
        return;
    // A separate document for the printer: the pages on screen and the current page are left
    // alone.
    auto doc = runLayout(m_s, m_job, *layout);
    reportFailure(m_s.devices().print(m_s, *doc, *span, (*layout)->printer));
}

bool ReportPreviewWindow::exportTo(const QString& target)
{
    ExportOptions o{QString(), target, QStringLiteral("output")};
    if (!askOptions(o, exportHint(target, m_s.globals().english())))
        return false;
    // The report name decides, not what is on screen: with a report, the export runs from its rows
    // even after a page file was opened. Only a window without one exports the shown pages, or
    // fails with the noPages message when there are none.
    if (!hasReport())
        return reportFailure(m_shown ? exportDocument(m_s, *m_shown, o, true) : noPages(m_s.globals().english()));
    return reportFailure(runExport(m_s, m_job, m_report, o));
}

// Unlike exportTo, this writes the pages shown even when the window has a report, so after opening
// a page file it is that file's pages that are exported.
bool ReportPreviewWindow::exportShown(const QString& target)
{
    ExportOptions o{QString(), target, QStringLiteral("output")};
    if (!askOptions(o, QString()))
        return false;
    // No code page to choose: every writer writes Unicode, so the Big5 of
    // a Word export comes out as it does from the toolbar.
    return reportFailure(m_shown ? exportDocument(m_s, *m_shown, o, false) : noPages(m_s.globals().english()));
}

bool ReportPreviewWindow::openPageFile(const QString& path)
{
    // A path with "XML" anywhere in it is read as an XML page file.
    auto doc = readPageFile(path, path.toUpper().contains(QStringLiteral("XML")), m_s.globals().english());
    // Nothing has been changed at this point, so after a failed read the former pages stay on
    // view.
    if (!doc)
        return false;
    m_oreport = *doc;
    m_shown = m_oreport;
    // Before the label update, because setDocument goes back to the first page and the label reads
    // its number from the view.
    m_view->setDocument(m_shown);
    updatePageLabel();
    return true;
}

void ReportPreviewWindow::openPageFileAsked()
{
    QFileDialog d(this, QStringLiteral("Select a report to open"));
    d.setNameFilters({QStringLiteral("XFF File (*.xff *.XFF)"), QStringLiteral("XML File (*.xml *.XML)")});
    d.setLabelText(QFileDialog::FileName, QStringLiteral("Report:"));
    d.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
    d.setFileMode(QFileDialog::ExistingFile);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    openPageFile(d.selectedFiles().first());
}

void ReportPreviewWindow::mail()
{
    // The hook can be replaced from outside, and calling an empty std::function throws, so an
    // unset hook is treated like a missing mail program. The leading W that reportFailure adds to
    // its messages is already part of both texts here.
    if (!vnmail || !vnmail())
        m_s.msgbox(uiText(m_s.globals().english(), "W電子郵件服務程式未安裝完整,請洽硬體資訊人員",
                          "W The e-mail service is not install the full Please contact hardware information staff"));
}

} // namespace vn::reporting
