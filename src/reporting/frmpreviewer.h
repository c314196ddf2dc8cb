#pragma once
// `frmpreviewer`: the page-file viewer. The preview window's toolbar over a
// saved page file rather than a report run from rows: it opens maximised with
// the toolbar at the top, shows the file handed to it (File) or asked for
// (Open), and writes the pages it shows to a file (Export). Print and the
// toolbar's exports work on those pages.
//
// `prtfmt`: the layout check that uses it: the layout over the rows written
// to the page file "AAAA.XFF" and shown in the viewer.

#include "reporting/previewwindow.h"

#include <functional>

namespace vn::reporting {

namespace detail {
// Holds the viewer's rows (none) so that they outlive the window built on them.
struct NoRows {
    ReportJob m_noRows;
};
} // namespace detail

// No Q_OBJECT: the rows' holder comes first among the bases so that it is
// built before the window, and moc allows no base before the QObject one.
class FrmPreviewer : private detail::NoRows, public ReportPreviewWindow {
public:
    // Its hidden buttons are the window's own: Open openPageFileAsked(),
    // File openPageFile(), Export exportShown().
    explicit FrmPreviewer(ReportSession& s, QWidget* parent = nullptr);
};

// The page file the layout check writes: "AAAA.XFF" in the session's private
// temporary folder (it holds the report's data, so it is erased at exit).
QString prtfmtPageFile(ReportSession& s);

// The layout check: shows the layout's name in a passing wait window, writes
// the layout over the job's rows to the page file, hands it to a new viewer
// and shows the viewer (modally unless `show` is given; tests drive it).
// Fails, with the failure shown, when the layout cannot be run or the file
// cannot be written or read back.
store::Status prtfmt(ReportSession& s, ReportJob& job, const QString& report,
                     const std::function<void(FrmPreviewer&)>& show = {});

} // namespace vn::reporting
