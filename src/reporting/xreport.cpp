/*
 * Takes a report job to its output: printer, preview, text file, PDF or raw export. xReport2,
 * xReport and bz_rpt2pdf load the layout with openLayout, join it with the job's rows and
 * variables in runLayout, and hand the document to a device or writer. The total page count
 * travels in job.nTotpage: xReport2 may run the layout once just to fill it, and the next
 * runLayout reads it from there.
 */
#include "reporting/xreport.h"
#include "core/messages.h"

#include "reporting/exportdialog.h"
#include "reporting/exportscript.h"
#include "reporting/expr.h"
#include "reporting/pagerange.h"
#include "core/settingpositions.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vn::reporting {

using store::Decimal;
using store::Result;
using store::Status;
using store::uiText;

// The setting wins over nTotpage. Without a 1 or 2 there, 0 and -2 ask for a silent run and -1 for
// a print file; another value, such as 12, is taken as a total already known and nothing is
// counted.
PageCount pageCountMethod(const core::Globals& g, int nTotpage)
{
    const QString m = g.getmark(m112_pagecount, 1);
    if (m == u"1")
        return PageCount::SilentRun;
    if (m == u"2")
        return PageCount::PrintFile;
    switch (nTotpage) {
    case 0:
    case -2: return PageCount::SilentRun;
    case -1: return PageCount::PrintFile;
    default: return PageCount::None;
    }
}

// The loaded layout is const and shared, so a counting run and the output run after it can use the
// same one without reading the file twice.
Result<std::shared_ptr<const Layout>> openLayout(ReportSession& s, const QString& report)
{
    using R = Result<std::shared_ptr<const Layout>>;
    const QString path = findLayoutFile(s.layoutFolder(), report);
    if (path.isEmpty())
        return R::fail(uiText(s.globals().english(), "報表格式檔不存在:", "Report layout not found:") + report.trimmed());
    auto layout = loadLayout(path, s.globals().english());
    if (!layout)
        return R::fail(layout.message());
    return std::shared_ptr<const Layout>(std::make_shared<Layout>(std::move(*layout)));
}

std::shared_ptr<const RowSource> jobRows(const ReportJob& job)
{
    // Static because the pointer returned below owns nothing: a document may still read this empty
    // table after the call has ended. A caller's own table in job.rows must outlive the document
    // for the same reason.
    static const ReportTable noRows;
    if (job.stream)
        return job.stream;
    // Not owned: the print window keeps its table while the report runs.
    return std::shared_ptr<const RowSource>(std::shared_ptr<void>(), job.rows ? job.rows : &noRows);
}

// Returns a copy of the job's variables with the column totals added, a total replacing a variable
// of the same name. The sums take a reading pass of their own, so they are ready before any page
// is laid out.
Result<QVariantMap> settledVariables(const ReportJob& job)
{
    QVariantMap out = job.variables;
    if (job.columnSums.isEmpty())
        return out;
    const auto rows = jobRows(job);
    const auto& fields = rows->fields();
    QList<std::pair<QString, int>> sums;
    QList<int> only;
    QList<Decimal> totals;
    for (const auto& [variable, column] : job.columnSums)
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c].name.compare(column, Qt::CaseInsensitive) == 0) {
                sums.append({variable, c});
                only.append(c);
                // The total starts as a zero with the column's decimals, so a column without a
                // single numeric value still yields a number. A name that matches no field gets no
                // total at all.
                totals.append(Decimal(0, fields[c].decimals));
            }
    auto reader = rows->read({}, only);
    QVariantList row;
    while (reader->next(row))
        for (int i = 0; i < sums.size(); ++i)
            if (auto d = numericValue(row[sums[i].second]))
                totals[i] += *d;
    // next() returns false at the end and on a failed read alike, so the status decides whether
    // the totals are whole; partial ones are never returned.
    if (const Status st = reader->status(); !st)
        return Result<QVariantMap>(st);
    for (int i = 0; i < sums.size(); ++i)
        out.insert(sums[i].first, QVariant::fromValue(totals[i]));
    return out;
}

// Each call builds a new document over the same rows and layout. The job's variables go in after
// the company block, because the later insert wins: a job with its own _xtitle prints that one.
std::shared_ptr<ReportDocument> runLayout(ReportSession& s, const ReportJob& job, std::shared_ptr<const Layout> layout)
{
    const core::Globals& g = s.globals();
    RunContext ctx;
    ctx.pictureFolder = s.pictureFolder();
    ctx.english = g.english();
    ctx.totalPages = job.nTotpage.value_or(0);
    ctx.columnSums = job.columnSums;
    // The company block every layout may print, unless the window sets its own.
    const QList<QPair<const char*, QVariant>> globals = {
        {"_xtitle", g._xtitle}, {"_xaddress", g._xaddress}, {"_xtel", g._xtel},
        {"_xfax", g._xfax},     {"_xtoday", g._xtoday},     {"_xnowuser", g._xnowuser}};
    for (const auto& [name, value] : globals)
        ctx.variables.insert(QString::fromLatin1(name), value);
    for (auto it = job.variables.cbegin(); it != job.variables.cend(); ++it)
        ctx.variables.insert(it.key(), it.value());
    return std::make_shared<ReportDocument>(std::move(layout), jobRows(job), std::move(ctx));
}

void tellLayoutProblem(ReportSession& s, const ReportDocument& doc)
{
    if (!doc.error().isEmpty())
        s.msgbox(QStringLiteral("W") + doc.error());
}

namespace {

// Hands the status back unchanged, so a caller can show and return it in one expression; a good
// status shows nothing.
Status shown(ReportSession& s, const Status& st)
{
    if (!st)
        s.msgbox(QStringLiteral("W") + st.message());
    return st;
}

// An existing script is run and ends the export. Otherwise the user is offered the raw rows, and
// only on declining those a generated script, which is written but not run here. Declining both
// counts as success.
Status exportBranch(ReportSession& s, ReportJob& job, const QString& exportprg)
{
    const QString name = exportprg.trimmed();
    const QString fileName = name + QLatin1String(kScriptExtension);
    const QString script = findScript(s.scriptFolder(), name);
    if (!script.isEmpty())
        return shown(s, runExportScript(s, job, script));
    // Set back before each of the two questions, so a choice left by an earlier box does not carry
    // over into this one.
    s.globals().nchoice = 0;
    if (s.msgbox(uiText(s.globals().english(), "Y匯出格式檔未製作,檔名:", "YExport format file is not produced,filename:") + fileName
                 + uiText(s.globals().english(), "  !以原始資料匯出EXCEL", "  !Export raw excel data"))
        == core::Answer::Yes) {
        auto r = rawExport(s, job);
        return shown(s, r ? Status::ok() : r.status());
    }
    s.globals().nchoice = 0;
    if (s.msgbox(uiText(s.globals().english(), "Y自動產生匯出格式檔:", "YAutomatically generate the export format file:") + fileName) != core::Answer::Yes)
        return Status::ok();
    auto pattern = generateExportScript(s, name);
    if (!pattern)
        return shown(s, pattern.status());
    s.msgbox(uiText(s.globals().english(), "S自生匯出格式檔:", "SAutomatically generate the export format file:") + *pattern
             + uiText(s.globals().english(), " 已完成,修改格式請至調整功能修改", " Completed, modify the format to adjust the function to modify"));
    return Status::ok();
}

} // namespace

Result<QString> rawExport(ReportSession& s, const ReportJob& job)
{
    const QString path = s.tempfile() + QStringLiteral(".csv");
    if (auto st = writeReportCsv(*jobRows(job), path, s.globals().english()); !st)
        return Result<QString>(st);
    excelopen(s, path, 1);
    return path;
}

Result<QString> generateExportScript(ReportSession& s, const QString& name)
{
    const QString base = QFileInfo(name.trimmed()).fileName();
    // fileName() drops any folder, so "a/b" gives "b", differs from what was typed and is refused,
    // as is a blank name.
    if (base.isEmpty() || base != name.trimmed())
        return Result<QString>::fail(uiText(s.globals().english(), "檔案無法建立:%1", "The file cannot be created: %1").arg(name));
    const QDir scripts(s.scriptFolder());
    if (!scripts.exists() && !QDir().mkpath(scripts.path()))
        return Result<QString>::fail(uiText(s.globals().english(), "檔案無法建立:%1", "The file cannot be created: %1").arg(scripts.path()));
    // Every file of the template, whatever its extension; the installed
    // template when the scripts folder lacks it; the built-in one last.
    QFileInfoList sources;
    // The first folder with a match supplies all the files; the two are never mixed.
    // completeBaseName() keeps everything before the last dot, so "stdrptexport.js" matches and
    // "stdrptexport.old.js" does not.
    for (const QString& folder : {s.scriptFolder(), s.installedScriptFolder()}) {
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
            if (fi.completeBaseName().compare(QLatin1String("stdrptexport"), Qt::CaseInsensitive) == 0)
                sources.append(fi);
        if (!sources.isEmpty())
            break;
    }
    // Overwrites a file of the same name, and a short write counts as a failure. Files copied
    // before a failure stay in place.
    auto copyTo = [&](const QByteArray& bytes, const QString& suffix) -> Status {
        const QString target = scripts.filePath(base + u'.' + suffix);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return Status::fail(uiText(s.globals().english(), "檔案無法寫入:%1", "The file cannot be written: %1").arg(target));
        return Status::ok();
    };
    if (sources.isEmpty()) {
        if (auto st = copyTo(standardExportTemplate().toUtf8(), QStringLiteral("js")); !st)
            return Result<QString>(st);
    }
    for (const QFileInfo& fi : sources) {
        QFile in(fi.filePath());
        if (!in.open(QIODevice::ReadOnly))
            return Result<QString>::fail(uiText(s.globals().english(), "檔案無法建立:%1", "The file cannot be created: %1").arg(fi.filePath()));
        if (auto st = copyTo(in.readAll(), fi.suffix()); !st)
            return Result<QString>(st);
    }
    // A pattern rather than one path, since the template may have several files: "inv" gives
    // "inv.*" in the scripts folder.
    return scripts.filePath(base + QStringLiteral(".*"));
}

// The language comes as an argument because without a session there are no globals to ask; that
// failure is returned without a box. The job is taken by value, so the changes to its page total
// stay in this call.
Status printPrepared(ReportSession* session, bool english, ReportJob job, int mode, const QString& report, int frompage,
                     int topage, const QString& exportprg)
{
    if (!session)
        return Status::fail(store::uiText(english, "沒有報表輸出", "There is no report output"));
    job.nTotpage = -1;
    return xReport2(*session, job, mode, report, frompage, topage, exportprg);
}

Status xReport2(ReportSession& s, ReportJob& job, int mode, const QString& report, int frompage, int topage,
                const QString& exportprg)
{
    // An unset total becomes 0, which asks for a count; the dereference further down relies on a
    // value being there.
    if (!job.nTotpage)
        job.nTotpage = 0;
    // Exports leave before the layout is opened, so they work without a layout file.
    if (mode == PrintExport)
        return exportBranch(s, job, exportprg);
    if (mode != PrintPrinter && mode != PrintEnginePreview && mode != PrintPreviewWindow)
        return Status::ok();
    s.msgbox(uiText(s.globals().english(), "C報表資料整理中,請稍後!....", "CReport data compilation, please wait!...."));
    auto layout = openLayout(s, report);
    if (!layout)
        return shown(s, layout.status());
    if (pageCountMethod(s.globals(), *job.nTotpage) != PageCount::None) {
        // Either way the count is the engine's own page count of a silent run.
        job.nTotpage = 0;
        // The total was cleared first so that the counting run does not print a marker such as -1
        // as its page total. The result stays in the caller's job: after a count of 42, a later
        // call with that job skips the counting unless the setting demands it.
        job.nTotpage = runLayout(s, job, *layout)->pageCount();
    }
    switch (mode) {
    case PrintPrinter: {
        auto doc = runLayout(s, job, *layout);
        // A 0 at either end drops the whole range: 3 and 0 give the default span, not page 3
        // onwards.
        const PageSpan span = frompage == 0 || topage == 0 ? PageSpan{} : PageSpan{frompage, topage};
        const Status printed = shown(s, s.devices().print(s, *doc, span, (*layout)->printer));
        tellLayoutProblem(s, *doc);
        return printed;
    }
    case PrintEnginePreview: {
        auto doc = runLayout(s, job, *layout);
        s.devices().enginePreview(s, *doc, (*layout)->printer);
        tellLayoutProblem(s, *doc);
        return Status::ok();
    }
    // The window gets the job and the report name, not a document. The layout opened above serves
    // only to stop on a bad one and to count pages.
    default:
        s.devices().previewWindow(s, job, report);
        return Status::ok();
    }
}

// No pages are counted here: the document's total is whatever job.nTotpage holds, or 0 when unset.
// The printer and further arguments have no effect.
Status bz_rpt2pdf(ReportSession& s, ReportJob& job, const QString& printer, const QString& report,
                  const QString& outputFile, const QVariantList& further)
{
    Q_UNUSED(printer);
    Q_UNUSED(further);
    if (outputFile.trimmed().isEmpty())
        return shown(s, Status::fail(uiText(s.globals().english(), "檔案無法建立:%1", "The file cannot be created: %1").arg(outputFile)));
    auto layout = openLayout(s, report);
    if (!layout)
        return shown(s, layout.status());
    auto doc = runLayout(s, job, *layout);
    return shown(s, writePdf(*doc, exportPath(s, outputFile.trimmed())));
}

Status xReport(ReportSession& s, ReportJob& job, int mode, const QString& report, int filetype, ListDefinition* list)
{
    core::Globals& g = s.globals();
    if (mode == 3) {
        // A filetype of 0 defers to the setting, and a setting that is blank or not a number
        // converts to 0 as well, which ends in 3, the text file.
        if (filetype == 0)
            filetype = g.getmark(m58_rpttype, 1).toInt();
        if (filetype == 0)
            filetype = 3;
        if (filetype == 1) {
            // This kind works from the list definition and the table in job.rows, without a
            // layout; if either is absent the call ends quietly with success.
            if (!list || !job.rows)
                return Status::ok();
            auto r = eprint(s, *job.rows, *list);
            return r ? Status::ok() : r.status();
        }
        if (filetype != 3)
            return Status::ok();
    }
    if (mode != 1 && mode != 2 && mode != 3)
        return Status::ok();
    auto layout = openLayout(s, report);
    if (!layout)
        return shown(s, layout.status());
    auto doc = runLayout(s, job, *layout);
    if (mode == 1) {
        PageSpan span;
        if (g.getmark(m78_pagechoice, 1) == u"1") {
            // 100 is passed when the job has no total yet. The typed pair goes through
            // normalisePageNumbers before it becomes a span.
            const auto typed = s.desktop().pageNumbers(s.parentWidget(), job.nTotpage.value_or(100));
            const auto bounds = normalisePageNumbers(s, typed.first, typed.second);
            span = PageSpan{bounds.first, bounds.second};
        }
        const Status printed = shown(s, s.devices().print(s, *doc, span, (*layout)->printer));
        tellLayoutProblem(s, *doc);
        return printed;
    }
    if (mode == 2) {
        s.devices().enginePreview(s, *doc, (*layout)->printer);
        tellLayoutProblem(s, *doc);
        return Status::ok();
    }
    const QString path = s.tempfile() + QStringLiteral(".txt");
    s.msgbox(uiText(g.english(), "C檔案名稱:", "CFilename:") + path);
    if (auto st = writeText(*doc, path); !st)
        return shown(s, st);
    // The layout's own error is told after the text is written and does not change the result; the
    // completion box still follows.
    tellLayoutProblem(s, *doc);
    s.msgbox(uiText(g.english(), "S檔案名稱:", "SFilename:") + path + uiText(g.english(), "  轉檔完成", "  Conversion to complete"));
    return Status::ok();
}

} // namespace vn::reporting
