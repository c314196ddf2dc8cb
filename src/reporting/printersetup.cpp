/*
 * Shows the print and page set-up dialogs on the session's printer and moves printer settings into
 * rows or layout files. The dialogs change the session's printer in place, so code that reads it
 * afterwards sees what the user confirmed. Main settings read through getmark decide which dialog
 * appears and whether a layout is rewritten at all. Layouts are loaded, changed and saved one file
 * at a time, and the first failure goes back to the caller.
 */
#include "reporting/printersetup.h"

#include "core/settingpositions.h"

#include "store/texts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace vn::reporting {

using store::Status;

namespace {

// The fixed texts of one row. src is read as Latin-1 and the two names as UTF-8, so Chinese may
// stand only in the names.
struct Label { const char* src; const char* chinese; const char* english; };

} // namespace

// Each save call appends one row, so the order of the calls is the order of the table. The printer
// is only read.
ReportTable csResultFor(const QPrinter& printer, bool english)
{
    ReportTable t({store::FieldDef::of("src", "C(20)"), store::FieldDef::of("name", "C(40)"),
                   store::FieldDef::of("value", "C(80)")});
    auto save = [&](const Label& l, const QVariant& value) {
        const QString name = english ? QString::fromUtf8(l.english) : QString::fromUtf8(l.chinese);
        QString text;
        // Ints and doubles share the number path and get two decimals, so one copy reads "1.00".
        if (value.typeId() == QMetaType::QString) {
            text = value.toString();
        } else {
            double v = value.toDouble();
            // The paper width and height rows show their number divided by 10.
            const QString w = english ? QStringLiteral("Paper width") : QStringLiteral("紙張寬(Paper width)");
            const QString h = english ? QStringLiteral("Paper height") : QStringLiteral("紙張高(Paper height)");
            // The test is on the displayed name, so it catches the width row of both PAGESETUPDLG
            // and DEVMODE but not Paper length. A4 gives 21000 / 10 = "2100.00" in the first and
            // 2100 / 10 = "210.00" in the second, while its length row reads "2970.00". A changed
            // label must be changed here too.
            if (name == w || name == h)
                v /= 10;
            text = QString::number(v, 'f', 2);
        }
        // The labels are the program's own and fit their field.
        [[maybe_unused]] const Status added = t.appendRow({QString::fromLatin1(l.src), name, text.left(80)});
        // Q_ASSERT is compiled out of release builds, hence the unused mark on added; the row is
        // appended either way.
        Q_ASSERT(added.isOk());
    };
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    const QMarginsF minimum = layout.minimumMargins();
    // minimumMargins() answers in the layout's own units, unlike margins(), which is asked for
    // millimetres. A minimum of 18 points becomes 18 * 25.4 / 72 = 6.35 mm and is stored as
    // 635.00.
    const double minScale = layout.units() == QPageLayout::Millimeter ? 1 : 25.4 / 72; // points to mm
    auto hundredths = [](double mm) { return std::round(mm * 100); };
    // Page set-up: hundredths of a millimetre.
    save({"PAGESETUPDLG", "紙張寬(Paper width)", "Paper width"}, hundredths(paper.width()));
    save({"PAGESETUPDLG", "紙張高(Paper height)", "Paper height"}, hundredths(paper.height()));
    save({"PAGESETUPDLG", "最小左邊界(MinMargin left)", "MinMargin left"}, hundredths(minimum.left() * minScale));
    save({"PAGESETUPDLG", "最小上邊界(MinMargin top)", "MinMargin top"}, hundredths(minimum.top() * minScale));
    save({"PAGESETUPDLG", "最小右邊界(MinMargin right)", "MinMargin right"}, hundredths(minimum.right() * minScale));
    save({"PAGESETUPDLG", "最小下邊界(MinMargin bottom)", "MinMargin bottom"}, hundredths(minimum.bottom() * minScale));
    save({"PAGESETUPDLG", "左邊界(Margin left)", "Margin left"}, hundredths(margins.left()));
    save({"PAGESETUPDLG", "上編界(Margin top)", "Margin top"}, hundredths(margins.top()));
    save({"PAGESETUPDLG", "右編界(Margin right)", "Margin right"}, hundredths(margins.right()));
    save({"PAGESETUPDLG", "下編界(Margin bottom)", "Margin bottom"}, hundredths(margins.bottom()));
    // Device settings: lengths in tenths of a millimetre.
    const QSizeF portrait = layout.pageSize().size(QPageSize::Millimeter);
    save({"DEVMODE", "印表機名稱(Device name)", "Device name"}, printer.printerName());
    save({"DEVMODE", "紙張名稱(Form name)", "Form name"}, layout.pageSize().name());
    save({"DEVMODE", "驅動程式版本(Driver version)", "Driver version"}, 0);
    save({"DEVMODE", "DEVMODE structure size", "DEVMODE structure size"}, 156);
    save({"DEVMODE", "方向性(Orientation)", "Orientation"}, layout.orientation() == QPageLayout::Landscape ? 2 : 1);
    save({"DEVMODE", "頁號(Paper size)", "Paper size"}, layout.pageSize().windowsId());
    // The page size does not turn with the orientation, so A4 gives 2970 here in landscape too.
    save({"DEVMODE", "紙張長(Paper length)", "Paper length"}, std::round(portrait.height() * 10));
    save({"DEVMODE", "紙張寬(Paper width)", "Paper width"}, std::round(portrait.width() * 10));
    save({"DEVMODE", "度量(Scale)", "Scale"}, 100);
    save({"DEVMODE", "列印份數(Copies)", "Copies"}, printer.copyCount());
    save({"DEVMODE", "預設來源(Default source)", "Default source"}, int(printer.paperSource()));
    save({"DEVMODE", "列印品質(Print quality)", "Print quality"}, printer.resolution());
    save({"DEVMODE", "Y解析度(Y resolution)", "Y resolution"}, printer.resolution());
    save({"DEVMODE", "媒體(Media type)", "Media type"}, 0);
    save({"DEVMODE", "Ditherting type", "Ditherting type"}, 0);
    const QPrinterInfo info(printer);
    save({"DEVNAMES", "驅動程式(Device driver name)", "Device driver name"}, info.makeAndModel());
    save({"DEVNAMES", "印表機名稱(Device name)", "Device name"}, printer.printerName());
    save({"DEVNAMES", "輸出埠(Output port)", "Output port"},
         printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
    save({"DEVNAMES", "預設印表機(The printer is default)", "The printer is default"}, info.isDefault() ? 1 : 0);
    return t;
}

std::optional<ReportTable> setprinter(ReportSession& s)
{
    QPageSetupDialog d(&s.printer(), s.parentWidget());
    // exec() returns after the dialog has put the confirmed set-up into the printer, so the rows
    // must be read after it.
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return csResultFor(s.printer(), s.globals().english());
}

void printerSetup(ReportSession& s)
{
    if (s.globals().getmark(framework::m85_prnselect, 1) == u"1") {
        setprinter(s);
        return;
    }
    QPageSetupDialog d(&s.printer(), s.parentWidget());
    d.exec();
}

bool choosePrinter(ReportSession& s)
{
    QPrintDialog d(&s.printer(), s.parentWidget());
    return d.exec() == QDialog::Accepted;
}

bool getPrn(ReportSession& s)
{
    // Any text other than "0", an empty one included, leads to the printer-choice dialog.
    if (s.globals().getmark(core::m60_pagesetup, 1) == u"0") {
        QPageSetupDialog d(&s.printer(), s.parentWidget());
        return d.exec() == QDialog::Accepted;
    }
    return choosePrinter(s);
}

Status set92pzno(ReportSession& s, const QString& layoutFile, const QPrinter& printer)
{
    if (s.globals().getmark(m92_paperinfo, 1) == u"0")
        return Status::ok();
    auto layout = loadLayout(layoutFile, s.globals().english());
    if (!layout)
        return layout.status();
    const QPageLayout pl = printer.pageLayout();
    const QSizeF mm = pl.pageSize().size(QPageSize::Millimeter);
    // The keys include the equals sign, so a longer key cannot match by its beginning. Lengths are
    // in tenths of a millimetre: A4 gives PAPERWIDTH=2100 and PAPERLENGTH=2970.
    const QList<QPair<QString, int>> values = {
        {QStringLiteral("PAPERSIZE="), pl.pageSize().windowsId()},
        {QStringLiteral("PAPERWIDTH="), int(std::lround(mm.width() * 10))},
        {QStringLiteral("PAPERLENGTH="), int(std::lround(mm.height() * 10))},
        {QStringLiteral("DEFAULTSOURCE="), int(printer.paperSource())},
        {QStringLiteral("COPIES="), std::max(1, printer.copyCount())}};
    QStringList lines;
    for (QString line : layout->printer) {
        line = line.trimmed();
        if (line.isEmpty())
            break;
        // The first key that fits replaces the whole line, old value included: PAPERSIZE=1 becomes
        // PAPERSIZE=9 for A4. The break leaves only this inner loop, so the new line is still
        // appended.
        for (const auto& [key, value] : values)
            if (line.startsWith(key)) {
                line = key + QString::number(value);
                break;
            }
        lines.append(line);
    }
    // With nothing before the first empty line the file is not saved, so a layout cleared by
    // allrptset stays without settings.
    if (lines.join(QString()).trimmed().isEmpty())
        return Status::ok();
    layout->printer = lines;
    return saveLayout(*layout, layoutFile, s.globals().english());
}

// Each layout is saved before the next is loaded. A failure therefore ends the run with the
// earlier files already cleared and the later ones untouched.
Status allrptset(ReportSession& s)
{
    const QDir dir(s.layoutFolder());
    const QList<QPair<const char*, const char*>> kinds = {{"*.vnr", "整理報表中...請稍候!"},
                                                          {"*.vnl", "整理標籤中...請稍候!"}};
    for (const auto& [pattern, wait] : kinds) {
        // Counted per pattern, so the labels start again at 1.
        int n = 0;
        for (const QString& f : dir.entryList({QString::fromLatin1(pattern)}, QDir::Files)) {
            s.msgbox(QStringLiteral("C") + QString::fromUtf8(wait) + QString::number(++n).rightJustified(10));
            auto layout = loadLayout(dir.filePath(f), s.globals().english());
            if (!layout)
                return layout.status();
            layout->printer.clear();
            if (auto st = saveLayout(*layout, dir.filePath(f), s.globals().english()); !st)
                return st;
        }
    }
    s.msgbox(QStringLiteral("S 重置已完成"));
    return Status::ok();
}

// The dialog owns its widgets and layouts, but the session is kept by reference and must outlive
// it.
AllReportReset::AllReportReset(ReportSession& s, QWidget* parent) : QDialog(parent), m_s(s)
{
    setWindowTitle(QStringLiteral("報表整批重置處理"));
    auto* label = new QLabel(QStringLiteral("系統需在專用模式下方可使用本功能，請確認無使用者使用"), this);
    label->setWordWrap(true);
    const QString pictures = s.pictureFolder();
    auto* ok = new QPushButton(QIcon(QDir(pictures).filePath(QStringLiteral("vnsure.bmp"))), QString(), this);
    auto* close = new QPushButton(QIcon(QDir(pictures).filePath(QStringLiteral("vnclose2.bmp"))), QString(), this);
    ok->setToolTip(store::uiText(m_s.globals().english(), "確定", "OK"));
    close->setToolTip(store::uiText(m_s.globals().english(), "結束", "Close"));
    connect(ok, &QPushButton::clicked, this, &AllReportReset::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(label);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(close);
    lay->addLayout(buttons);
}

// Runs the whole reset inside the click and leaves the dialog open afterwards. allrptset announces
// success itself, so only a failure is shown here.
void AllReportReset::confirm()
{
    if (auto st = allrptset(m_s); !st)
        m_s.msgbox(QStringLiteral("W") + st.message());
}

} // namespace vn::reporting
