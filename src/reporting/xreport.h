#pragma once
// The report output routine every print window calls: xReport2 counts the
// report's pages, then prints it (all pages or a range), shows it in the
// engine's preview or in the preview window, or exports its rows through
// the window's export script. xReport is the older routine with its file
// outputs (spreadsheet list, text file). bz_rpt2pdf writes a layout into a
// PDF file without a word to the user.

#include "reporting/listexport.h"
#include "reporting/reportsession.h"
#include "store/result.h"

namespace vn::reporting {

enum PrintMode { PrintPrinter = 1, PrintEnginePreview = 2, PrintPreviewWindow = 3, PrintExport = 6 };

// How pages are counted before output, from main setting 112 and nTotpage.
enum class PageCount { None, SilentRun, PrintFile };
PageCount pageCountMethod(const core::Globals& g, int nTotpage);

// Loads the named layout from the layouts folder.
store::Result<std::shared_ptr<const Layout>> openLayout(ReportSession& s, const QString& report);

// The job's rows laid out by the layout, with the job's variables, the
// session's titles and nTotpage as _totpage.
std::shared_ptr<ReportDocument> runLayout(ReportSession& s, const ReportJob& job,
                                          std::shared_ptr<const Layout> layout);

// Tells the user the first problem met while laying out the document (a
// field that could not be evaluated, a picture refused), if there was one.
void tellLayoutProblem(ReportSession& s, const ReportDocument& doc);

// Fails only where the output could not be made (a missing layout, a
// printer or script failure); the failure has been shown to the user.
store::Status xReport2(ReportSession& s, ReportJob& job, int mode, const QString& report, int frompage = 0,
                       int topage = 0, const QString& exportprg = {});

// A print window's rows (or stream) and variables through xReport2, its
// pages counted by the usual rule (nTotpage -1). Without a report output
// (`session` null) it fails with "沒有報表輸出".
store::Status printPrepared(ReportSession* session, bool english, ReportJob job, int mode, const QString& report,
                            int frompage, int topage, const QString& exportprg);

// The older routine: mode 1 printer (a page range asked when main 78 is
// "1"), 2 the engine's preview, 3 a file by filetype (1 the spreadsheet list
// of `list`, 2 nothing, 3 a text file; 0 = main setting 58).
store::Status xReport(ReportSession& s, ReportJob& job, int mode, const QString& report, int filetype,
                      ListDefinition* list = nullptr);

// The layout over the job's rows as a PDF file, silently: an existing file is
// replaced without asking, nothing is shown or opened afterwards and no
// password is set. `printer` named the PDF printer to print through (blank or
// "BZ" for the usual one); every name leads to the program's own PDF output,
// since the file, not a sheet of paper, is what the caller asks for. The
// further arguments (user and owner password, six display options) are
// accepted and replaced by that fixed behaviour. A name without a folder is
// written in the session's default folder. Failures have been shown.
store::Status bz_rpt2pdf(ReportSession& s, ReportJob& job, const QString& printer, const QString& report,
                         const QString& outputFile, const QVariantList& further = {});

// The raw export: the rows as CSV in the private temporary folder, opened
// in the spreadsheet with grid lines. Gives the file.
store::Result<QString> rawExport(ReportSession& s, const ReportJob& job);

// Copies the template `stdrptexport` to the export script `name` in the
// scripts folder; gives the pattern of the new files.
store::Result<QString> generateExportScript(ReportSession& s, const QString& name);

} // namespace vn::reporting
