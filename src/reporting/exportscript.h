#pragma once
// Export scripts (`ex_` + a print window's form-set name) and the other
// user-editable scripts of the scripts folder. A script is JavaScript run
// by the script engine (scripting/scriptengine.h) with one object,
// `report`, and nothing else: no file, process or database access. What it
// can make are files in the session's private temporary folder, which it
// may then open with the desktop's program:
//
//   report.fields              field names of the report's rows
//   report.rowCount            number of rows
//   report.value(row, field)   a value (numbers as numbers, dates as text)
//   report.text(row, field)    a value as the lists show it
//   report.writeCsv()          the rows as a CSV file; gives its path
//   report.writeXlsx()         the rows as a spreadsheet file, written row
//                              by row in constant memory; gives its path
//   report.newWorkbook()       a workbook: write(row, col, value),
//                              setColumnWidth(col, width), save() -> path
//   report.openSpreadsheet(path, gridlines)   opened when the script ends
//   report.list(descriptors, endStep)  the spreadsheet list of the rows
//                              (listexport.h), with a named end step
//
// A run is bounded (ExportScriptLimits): the user is asked after each
// period whether it may go on, it makes a limited number of files, and it
// allocates no more than the script memory bound.
//
// Scripts are looked up by exact name (letter case aside) in the scripts
// folder only, never along a search path.

#include "framework/scripthost.h"
#include "reporting/reportsession.h"
#include "store/result.h"

#include <QString>

namespace vn::reporting {

// The scripts of the scripts folder share one extension with the screen scripts.
inline constexpr const char* kScriptExtension = framework::kScreenScriptExtension;

// The script file of that name in the folder, or empty when there is none.
// A name with a folder part or a wildcard finds nothing.
QString findScript(const QString& folder, const QString& name);

// What one run of an export script may take: after each `timeMs` the user
// is asked whether it may go on; at most `maxFiles` files; and the script
// memory bound (framework/scripthost.h).
struct ExportScriptLimits {
    int timeMs = 30000;
    int maxFiles = 20;
};

// Runs a script over the job's rows; what it opens is opened when it ends.
// Over a streamed job the files of the rows are written from the stream
// once the script has ended, and the rows are read whole only for a script
// that asks for them by number (rowCount, value, text, list).
store::Status runExportScript(ReportSession& s, const ReportJob& job, const QString& path,
                              const ExportScriptLimits& limits = {});

// A label script: the same sandbox, with `values` as global names and one
// more object, `label`, whose send(text) collects the texts for the label
// printer; `sent` holds them when the script has ended (sent by the caller).
store::Status runLabelScript(ReportSession& s, const ReportJob& job, const QString& path, const QVariantMap& values,
                             QStringList& sent, const ExportScriptLimits& limits = {});

// Checks that a script compiles, without running any of it; the message
// names the line of the first error.
store::Status compileScript(const QString& path, bool english = false);

// The standard export template `stdrptexport`: the rows as CSV, opened in the
// spreadsheet with grid lines shown.
QString standardExportTemplate();

} // namespace vn::reporting
