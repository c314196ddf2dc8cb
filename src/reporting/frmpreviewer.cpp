/*
 * Runs a layout over a job's rows into a page file and shows that file in a viewer that has no
 * rows of its own. The steps run in order, and the first one that fails ends the check, so the
 * viewer is not shown unless the file could be read back.
 */
#include "reporting/frmpreviewer.h"

#include "reporting/xreport.h"
#include "store/texts.h"


namespace vn::reporting {

using store::Status;
using store::uiText;

FrmPreviewer::FrmPreviewer(ReportSession& s, QWidget* parent) : ReportPreviewWindow(s, m_noRows, QString(), parent)
{
    setObjectName(QStringLiteral("frmpreviewer"));
}

QString prtfmtPageFile(ReportSession& s)
{
    return s.tempFolder() + QStringLiteral("AAAA.XFF");
}

Status prtfmt(ReportSession& s, ReportJob& job, const QString& report, const std::function<void(FrmPreviewer&)>& show)
{
    // Every failure leaves through here, so its message is shown once and the caller gets the same
    // status back.
    auto fail = [&](const Status& st) {
        s.msgbox(QStringLiteral("W") + st.message());
        return st;
    };
    s.msgbox(QStringLiteral("C") + report.trimmed());
    auto layout = openLayout(s, report);
    if (!layout)
        return fail(layout.status());
    const QString path = prtfmtPageFile(s);
    if (auto st = writePageFile(*runLayout(s, job, *layout), path); !st)
        return fail(st);
    // The file is handed over before the viewer shows, so the user sees it.
    FrmPreviewer viewer(s);
    if (!viewer.openPageFile(path))
        return fail(Status::fail(uiText(s.globals().english(), "檔案無法開啟:%1", "The file cannot be opened: %1").arg(path)));
    if (show)
        show(viewer);
    else
        viewer.exec();
    return Status::ok();
}

} // namespace vn::reporting
