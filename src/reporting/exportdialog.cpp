/*
 * Lets the user confirm a file name and page range, then writes a laid-out report in the format
 * that the target code names. The dialog edits the caller's ExportOptions in place, and the export
 * functions take their target, file name and range from the same structure. runExport and
 * runJpgExport first open and run the layout, then hand the document to the shared writing code.
 * Failures travel back as a Status or Result.
 */
#include "reporting/exportdialog.h"

#include "reporting/pagerange.h"
#include "reporting/xreport.h"
#include "store/texts.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace vn::reporting {

using store::Result;
using store::Status;
using store::uiText;

namespace {

// The order matters: the dialog uses a code's position here as the index into its format box, so
// the two lists must stay in step. PDF is at 2 in both.
const QStringList& targets()
{
    static const QStringList t{QStringLiteral("XLS"), QStringLiteral("HTML"), QStringLiteral("PDF"),
                               QStringLiteral("DOC"), QStringLiteral("XFF"),  QStringLiteral("XML"),
                               QStringLiteral("TXT"), QStringLiteral("TIF"),  QStringLiteral("JPG")};
    return t;
}

} // namespace

// Matches the target in any letter case and returns an empty string for a code without a hint,
// such as XML.
QString exportHint(const QString& target, bool english)
{
    static const char* xls = "Excel轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,產生一些不正確性,"
                             "可以減少頁數或資料量減少發生,或以資料匯出方式進行";
    static const char* xlsEn =
        "Excel Conversion information or system computer environment, such as the size of the memory or statements "
        "typesetting, some inaccuracies, you can reduce the number of pages or the amount of data to reduce the "
        "occurrence or export data";
    const QString t = target.toUpper();
    if (t == u"XLS" || t == u"DOC" || t == u"HTML") {
        QString hint = uiText(english, xls, xlsEn);
        // Both language texts begin with the five characters "Excel", which are swapped for the
        // format's own name: for DOC, "Excel Conversion" becomes "WORD Conversion". A reworded
        // text must keep that opening.
        if (t != u"XLS")
            hint.replace(0, 5, t == u"DOC" ? QStringLiteral("WORD") : QStringLiteral("HTML"));
        return hint;
    }
    if (t == u"PDF")
        return uiText(english, "本功能為簡易版,PDF僅支援英文字及英文版文件,可選購禾澄PDF轉檔套件",
                      "This function is a simplified version of PDF supports only English words and English versions "
                      "of files, optional  PDF file conversion kit");
    if (t == u"JPG")
        return uiText(english, "本功能為簡易版,JPG轉檔因電腦環境有雜訊干擾或記憶體不足,會造成轉檔雜訊,可利用小畫家等圖形編輯軟體去除,"
                      "或選購禾澄圖檔轉檔套件",
                      "This function is a simple version, JPG file conversion computer environment noise "
                      "interference or lack of memory, will cause the transcoding noise, can be used to the Paint "
                      "graphics editing software to remove, or buy drawing file conversion kit");
    if (t == u"TXT")
        return uiText(english, "轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊",
                      "Turn text file header description field order, and content information of non-aligned bit, "
                      "data content");
    if (t == u"XFF")
        return uiText(english, "XFF為行動報表檔,可使用禾澄報表預覽工具打開或列印,大幅提高報表可攜及保密性",
                      "XFF Action report file to open or print the report preview tool , a substantial increase in "
                      "the statements of portability and confidentiality");
    return {};
}

// Keeps the options pointer and writes through it when a button is pressed, so the structure must
// outlive the dialog. The target and file name are already normalised here, before the user
// confirms anything.
ExportDialog::ExportDialog(ExportOptions* options, const QString& hint, bool english, QWidget* parent)
    : QDialog(parent), m_options(options)
{
    setWindowTitle(uiText(english, "轉檔處理視窗", "File conversion window"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    m_format = new QComboBox(this);
    m_format->addItems({QStringLiteral("Excel"), QStringLiteral("HTML"), QStringLiteral("PDF"), QStringLiteral("Word"),
                        QStringLiteral("XFF File"), QStringLiteral("XML File"), QStringLiteral("TXT"),
                        QStringLiteral("TIF"), QStringLiteral("JPG")});
    // The format is shown but cannot be changed; it follows from the caller's target.
    m_format->setEnabled(false);
    m_file = new QLineEdit(QStringLiteral("output"), this);
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_pages = new QRadioButton(QStringLiteral("頁次:"), this);
    m_all->setChecked(true);
    m_range = new QLineEdit(this);
    m_range->setEnabled(false);
    // Accepts up to three digits or spaces, an optional hyphen, and up to three more, so "5-9",
    // "12" and "5-" can all be typed.
    m_range->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[ 0-9]{0,3}-?[ 0-9]{0,3}")), m_range));
    // Must be connected before the start-up code below checks a radio button, since that signal is
    // what unlocks the range field.
    connect(m_pages, &QRadioButton::toggled, m_range, &QLineEdit::setEnabled);
    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    auto* ok = new QPushButton(uiText(english, "產生檔案(&G)", "Generated file(&G)"), this);
    auto* no = new QPushButton(uiText(english, "取   消(&C)", "Canceled(&C)"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &ExportDialog::generate);
    connect(no, &QPushButton::clicked, this, &ExportDialog::cancel);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(uiText(english, "檔案格式:", "Format:"), this), 0, 0);
    grid->addWidget(m_format, 0, 1, 1, 2);
    grid->addWidget(new QLabel(uiText(english, "檔案名稱:", "File Name:"), this), 1, 0);
    grid->addWidget(m_file, 1, 1, 1, 2);
    grid->addWidget(m_all, 2, 0);
    grid->addWidget(m_pages, 2, 1);
    grid->addWidget(m_range, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("請輸入頁次範圍,且以一分開(如 5-9)"), this), 3, 0, 1, 3);
    grid->addWidget(m_hint, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(no);
    grid->addLayout(buttons, 5, 0, 1, 3);

    // Start-up: the button's format, its target, the stem and the target code.
    const int pos = std::max(0, int(targets().indexOf(options->cTarget.toUpper())));
    // The search gives -1 for an unknown target, which is raised to 0, so such a target opens as
    // XLS.
    m_format->setCurrentIndex(pos);
    m_hint->setText(hint);
    // Positions 0 to 5 take the listed spelling, so "pdf" becomes "PDF"; later ones keep the
    // caller's spelling, which also becomes the file extension.
    if (pos <= 5)
        options->cTarget = targets()[pos];
    // Drops the folder and only the last extension: "D:/out/sales.v2.txt" with target PDF becomes
    // "sales.v2.PDF".
    const QString stem = QFileInfo(options->coutputfile).completeBaseName();
    options->coutputfile = stem + u'.' + options->cTarget;
    m_file->setText(options->coutputfile);
    if (options->cPagescope.trimmed().isEmpty()) {
        m_all->setChecked(true);
    } else {
        // Unchecks the other button too, and the toggled signal enables the range field.
        m_pages->setChecked(true);
        m_range->setText(options->cPagescope);
    }
}

void ExportDialog::generate()
{
    // An empty scope stands for the whole document, whatever is left in the disabled range field.
    m_options->cPagescope = m_all->isChecked() ? QString() : m_range->text();
    m_options->coutputfile = m_file->text();
    accept();
}

void ExportDialog::cancel()
{
    // The emptied file name tells the holder of the options that the export was cancelled.
    m_options->coutputfile.clear();
    // The base class is named explicitly because the override below calls cancel(); a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void ExportDialog::reject()
{
    // Esc is the cancel button; the window has no close box.
    cancel();
}

// An absolute name is used as it stands; a relative one is placed under the session's default
// folder.
QString exportPath(ReportSession& s, const QString& fileName)
{
    const QFileInfo fi(fileName);
    return fi.isAbsolute() ? fileName : QDir(s.defaultFolder()).filePath(fileName);
}

namespace {

// Returns the number of pictures written; on failure the result goes back before the message is
// shown.
Result<int> writeJpgPages(ReportSession& s, ReportDocument& doc, const ExportOptions& o)
{
    QString main = o.coutputfile;
    main.remove(QStringLiteral(".JPG")); // as written, upper case only
    auto count = writeImages(doc, exportPath(s, main), QStringLiteral(".JPG"), 150, 80);
    if (!count)
        return count;
    // The count is padded to five places, so 12 shows with three spaces before it.
    s.msgbox(QStringLiteral("S轉檔完成,共轉") + QString::number(*count).rightJustified(5) + QStringLiteral("張,主檔名為:")
             + main + QStringLiteral("1.JPG...."));
    return count;
}

} // namespace

// The target is compared in upper case. With a blank scope the span keeps its default value, and
// waitForRange only decides whether the scope is shown in a message first.
Status exportDocument(ReportSession& s, ReportDocument& doc, const ExportOptions& o, bool waitForRange)
{
    const QString target = o.cTarget.toUpper();
    // Leaves before the range is read, so the page scope plays no part for JPG.
    if (target == u"JPG") {
        auto count = writeJpgPages(s, doc, o);
        return count ? Status::ok() : count.status();
    }
    PageSpan span;
    if (!o.cPagescope.trimmed().isEmpty()) {
        if (waitForRange && target != u"HTML")
            s.msgbox(QStringLiteral("D") + o.cPagescope);
        span = normalisedRange(o.cPagescope);
    }
    const QString path = exportPath(s, o.coutputfile);
    if (target == u"XLS")
        return writeXlsx(doc, path, span);
    if (target == u"DOC")
        return writeOdf(doc, path, span);
    if (target == u"PDF")
        return writePdf(doc, path, span);
    if (target == u"HTML")
        return writeHtml(doc, path, span);
    if (target == u"TXT")
        return writeText(doc, path, span);
    // Both targets share one writer; the flag tells it which of the two to produce.
    if (target == u"XFF" || target == u"XML")
        return writePageFile(doc, path, target == u"XML", span);
    // Reached when no branch matched; the message quotes the target as the caller spelled it.
    return Status::fail(uiText(s.globals().english(), "不支援的轉檔格式:%1", "Unsupported export format: %1").arg(o.cTarget));
}

Status runExport(ReportSession& s, ReportJob& job, const QString& report, const ExportOptions& o)
{
    auto layout = openLayout(s, report);
    if (!layout)
        return layout.status();
    // The document returned by runLayout is a temporary that lives until this whole statement
    // ends, so it stays valid while being written.
    return exportDocument(s, *runLayout(s, job, *layout), o, true);
}

// Goes straight to the JPG writer without looking at the target, and gives the caller the picture
// count that runExport drops.
Result<int> runJpgExport(ReportSession& s, ReportJob& job, const QString& report, const ExportOptions& o)
{
    auto layout = openLayout(s, report);
    if (!layout)
        return Result<int>(layout.status());
    auto doc = runLayout(s, job, *layout);
    return writeJpgPages(s, *doc, o);
}

} // namespace vn::reporting
