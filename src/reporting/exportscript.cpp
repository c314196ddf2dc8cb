#include "reporting/exportscript.h"
#include "core/messages.h"

#include "core/csvfile.h"
#include "core/names.h"
#include "framework/scripthost.h"
#include "reporting/listexport.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace vn::reporting {

using store::Status;
using framework::guardScriptAllocations;
using framework::scriptStopMessage;
using framework::ScriptWatchdog;

QString findScript(const QString& folder, const QString& name)
{
    QString base = name.trimmed();
    if (base.endsWith(QLatin1String(kScriptExtension), Qt::CaseInsensitive))
        base.chop(int(qstrlen(kScriptExtension)));
    return framework::findScreenScript(folder, base);
}

namespace {

// A workbook a script fills cell by cell; written when saved.
// The files one run makes: new names in the private temporary folder, at
// most `limit` of them. Used from the script's thread only.
class MadeFiles {
public:
    MadeFiles(QString folder, int limit, bool english) : m_folder(std::move(folder)), m_limit(limit), m_english(english) {}
    // A new path with the extension, or empty when the run has made its last file.
    QString next(const QString& extension)
    {
        if (m_made.size() >= m_limit)
            return {};
        return m_folder + core::uniqueName() + extension;
    }
    void add(const QString& path) { m_made.insert(path); }
    bool contains(const QString& path) const { return m_made.contains(path); }
    bool english() const { return m_english; }
    QString limitText() const
    {
        return store::uiText(m_english, "匯出程式產生的檔案已達上限(%1 個)", "The export script has made as many files as it may (%1)")
            .arg(m_limit);
    }

private:
    QString m_folder;
    int m_limit;
    bool m_english;
    QSet<QString> m_made;
};

class ScriptWorkbook : public QObject {
    Q_OBJECT
public:
    explicit ScriptWorkbook(MadeFiles& made) : m_made(made) {}

    Q_INVOKABLE void write(int row, int col, const QVariant& value)
    {
        if (row < 0 || col < 0 || row > 1048575 || col > 16383)
            return;
        m_cells[{row, col}] = isNumber(value) ? QVariant(value.toDouble()) : QVariant(value.toString());
    }
    Q_INVOKABLE void setColumnWidth(int col, double width)
    {
        if (col >= 0 && col <= 16383 && width >= 0)
            m_widths[col] = width;
    }
    Q_INVOKABLE QString save()
    {
        const QString path = m_made.next(QStringLiteral(".xlsx"));
        if (path.isEmpty()) {
            scripting::throwScriptError(this, m_made.limitText());
            return {};
        }
        SheetWriter w(path);
        for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
            w.setColumnWidth(it.key(), it.value());
        for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
            if (it.value().typeId() == QMetaType::Double)
                w.writeNumber(it.key().first, it.key().second, it.value().toDouble(), {});
            else
                w.writeText(it.key().first, it.key().second, it.value().toString(), {});
        }
        if (!w.close())
            return {};
        m_made.add(path);
        return path;
    }

private:
    // A script's number reaches a host method as a whole or a real number.
    static bool isNumber(const QVariant& v)
    {
        const int type = v.typeId();
        return type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
            || type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float;
    }

    MadeFiles& m_made;
    QMap<QPair<int, int>, QVariant> m_cells;
    QMap<int, double> m_widths;
};

// The rows a script sees. A window's table is read where it stands; a
// streamed report is read whole only for a script that asks for rows by
// number, and the files it writes of the rows are written from the stream
// as it is read, once the script has ended. A stream is read on the thread
// that owns the store: the script's thread asks and waits (`whole`).
class ScriptRows {
public:
    ScriptRows(std::shared_ptr<const RowSource> source, const ReportTable* table) : m_source(std::move(source)), m_table(table) {}
    const QList<store::FieldDef>& fields() const { return m_source->fields(); }
    bool held() const { return m_table != nullptr; }
    const RowSource& source() const { return *m_source; }
    // The rows by number; on a stream, read whole by the owning thread.
    const ReportTable& table()
    {
        if (!m_table && whole)
            m_table = whole();
        static const ReportTable empty;
        return m_table ? *m_table : empty;
    }
    // Run on the owning thread: the stream read whole, failures kept.
    const ReportTable* readWhole()
    {
        if (m_table)
            return m_table;
        m_read = std::make_unique<ReportTable>(m_source->fields());
        auto reader = m_source->read();
        QVariantList row;
        while (reader->next(row))
            m_read->appendTypedRow(row);
        m_status = reader->status();
        m_table = m_read.get();
        return m_table;
    }
    const Status& status() const { return m_status; }
    std::function<const ReportTable*()> whole;

private:
    std::shared_ptr<const RowSource> m_source;
    const ReportTable* m_table;
    std::unique_ptr<ReportTable> m_read;
    Status m_status = Status::ok();
};

// A file of the rows that the script asked for, written after it ended.
struct RowsFile {
    QString path;
    bool xlsx = false;
};

class ScriptReport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList fields READ fields CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount CONSTANT)
public:
    ScriptReport(MadeFiles& made, ScriptRows& rows) : m_made(made), m_rows(rows) {}
    // The files the script asked to open, in order, with their grid lines.
    const QList<QPair<QString, int>>& toOpen() const { return m_open; }
    // The spreadsheet lists the script asked for: column descriptors and the end step's name.
    const QList<QPair<QStringList, QString>>& lists() const { return m_lists; }
    // The values each list's end step reads besides the print job's (its
    // totals texts), one map per list.
    const QList<QVariantMap>& listValues() const { return m_listValues; }
    // The files of the rows still to write from the stream.
    const QList<RowsFile>& toWrite() const { return m_write; }

    QStringList fields() const
    {
        QStringList out;
        for (const auto& f : m_rows.fields())
            out.append(f.name);
        return out;
    }
    int rowCount() const { return m_rows.table().rowCount(); }

    // undefined (an invalid value) off the rows or for an unknown field.
    Q_INVOKABLE QVariant value(int row, const QString& field) const
    {
        const ReportTable& rows = m_rows.table();
        const int c = rows.column(field);
        if (row < 0 || row >= rows.rowCount() || c < 0)
            return {};
        const QVariant& v = rows.value(row, c);
        if (v.metaType() == QMetaType::fromType<store::Decimal>())
            return v.value<store::Decimal>().toDouble();
        if (v.typeId() == QMetaType::Int)
            return v.toInt();
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        return displayText(v);
    }
    Q_INVOKABLE QString text(int row, const QString& field) const
    {
        const ReportTable& rows = m_rows.table();
        const int c = rows.column(field);
        if (row < 0 || row >= rows.rowCount() || c < 0)
            return {};
        return displayText(rows.value(row, c));
    }
    Q_INVOKABLE QString writeCsv() { return writeRows(false); }
    // The rows as a spreadsheet, written row by row in constant memory.
    Q_INVOKABLE QString writeXlsx() { return writeRows(true); }
    // Without a parent: the engine deletes it once the script lets it go.
    Q_INVOKABLE QObject* newWorkbook() { return new ScriptWorkbook(m_made); }
    // The spreadsheet list of the rows, made and opened when the script
    // ends; `endStep` names a registered end step (the totals row), or is
    // empty; `values` are further values that step reads (`nFuntot`).
    Q_INVOKABLE void list(const QStringList& descriptors, const QString& endStep = {}, const QVariantMap& values = {})
    {
        if (!endStep.trimmed().isEmpty() && !listEndStep(endStep)) {
            scripting::throwScriptError(this, store::uiText(m_made.english(), "list:沒有此結尾程式 %1", "list: no end step %1").arg(endStep));
            return;
        }
        m_lists.append({descriptors, endStep.trimmed()});
        m_listValues.append(values);
    }
    Q_INVOKABLE void openSpreadsheet(const QString& path, int gridlines)
    {
        // Only files this run made: a script cannot open anything else.
        if (!m_made.contains(path)) {
            scripting::throwScriptError(this, store::uiText(m_made.english(), "openSpreadsheet:不是本次匯出產生的檔案",
                                                            "openSpreadsheet: not a file of this export"));
            return;
        }
        m_open.append({path, gridlines});
    }

private:
    QString writeRows(bool xlsx)
    {
        const QString path = m_made.next(xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv"));
        if (path.isEmpty()) {
            scripting::throwScriptError(this, m_made.limitText());
            return {};
        }
        if (!m_rows.held()) {
            m_write.append({path, xlsx});
            m_made.add(path);
            return path;
        }
        const ReportTable& rows = m_rows.table();
        if (auto st = xlsx ? writeReportXlsx(rows, path, QFileInfo(path).path(), m_made.english())
                           : writeReportCsv(rows, path, m_made.english());
            !st) {
            scripting::throwScriptError(this, st.message());
            return {};
        }
        m_made.add(path);
        return path;
    }

    MadeFiles& m_made;
    ScriptRows& m_rows;
    QList<QPair<QString, int>> m_open;
    QList<QPair<QStringList, QString>> m_lists;
    QList<QVariantMap> m_listValues;
    QList<RowsFile> m_write;
};

Status readScript(const QString& path, QString& out, bool english)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(store::uiText(english, "%1 無法讀取:%2", "%1 cannot be read: %2").arg(path, f.errorString()));
    out = QString::fromUtf8(f.readAll());
    return Status::ok();
}

QString errorText(const QString& path, const scripting::ScriptOutcome& err, bool english)
{
    return store::uiText(english, "%1 第 %2 行:%3", "%1, line %2: %3")
        .arg(QFileInfo(path).fileName())
        .arg(err.line)
        .arg(err.errorText);
}

} // namespace

namespace {

// `label.send(text)`: the texts a label script hands the label printer,
// sent by the caller once the script has ended.
class ScriptLabel : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void send(const QString& text) { sent.append(text); }
    QStringList sent;
};

Status runScript(ReportSession& s, const ReportJob& job, const QString& path, const ExportScriptLimits& limits,
                 const QVariantMap* values, QStringList* sent);

} // namespace

Status runExportScript(ReportSession& s, const ReportJob& job, const QString& path, const ExportScriptLimits& limits)
{
    return runScript(s, job, path, limits, nullptr, nullptr);
}

Status runLabelScript(ReportSession& s, const ReportJob& job, const QString& path, const QVariantMap& values, QStringList& sent,
                      const ExportScriptLimits& limits)
{
    sent.clear();
    return runScript(s, job, path, limits, &values, &sent);
}

namespace {

Status runScript(ReportSession& s, const ReportJob& job, const QString& path, const ExportScriptLimits& limits,
                 const QVariantMap* values, QStringList* sent)
{
    QString source;
    if (auto st = readScript(path, source, s.globals().english()); !st)
        return st;
    ScriptRows rows(jobRows(job), job.rows);
    // The script runs on a thread of its own with its own engine, so this
    // thread can ask the user whether a long run may go on. It sees only the
    // rows and the files it makes; what it opens is opened here afterwards.
    struct Run {
        std::mutex mutex;
        std::condition_variable served;
        scripting::ScriptEngine* engine = nullptr;
        bool stop = false;
        bool wantRows = false;                  // the script waits for the rows read whole
        const ReportTable* whole = nullptr;
        QString error;
        ScriptWatchdog::Stop stopped = ScriptWatchdog::Running;
        QList<QPair<QString, int>> toOpen;
        QList<QPair<QStringList, QString>> lists;
        QList<QVariantMap> listValues;
        QList<RowsFile> toWrite;
    } run;
    rows.whole = [&run]() -> const ReportTable* {
        std::unique_lock lock(run.mutex);
        run.wantRows = true;
        run.served.wait(lock, [&] { return run.whole || run.stop; });
        return run.whole;
    };
    MadeFiles made(s.tempFolder(), limits.maxFiles, s.globals().english());
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QString problem;
        // no extensions: no console, no timers, no imports
        const std::unique_ptr<scripting::ScriptEngine> engine = scripting::newScriptEngine(s.globals().english(), &problem);
        if (!engine) {
            std::lock_guard lock(run.mutex);
            run.error = problem;
            return;
        }
        guardScriptAllocations(*engine);
        ScriptReport report(made, rows); // on this stack frame: the engine is only lent it
        engine->setObject(QStringLiteral("report"), &report);
        ScriptLabel label;
        if (sent)
            engine->setObject(QStringLiteral("label"), &label);
        if (values)
            for (auto it = values->begin(); it != values->end(); ++it)
                engine->setValue(it.key(), it.value());
        {
            std::lock_guard lock(run.mutex);
            run.engine = engine.get();
            if (run.stop)
                engine->setInterrupted(true);
        }
        scripting::ScriptOutcome result;
        ScriptWatchdog::Stop stopped;
        {
            ScriptWatchdog dog(*engine, 0); // the time is watched by the asking thread
            result = engine->evaluate(source, path);
            stopped = dog.reason();
        }
        std::lock_guard lock(run.mutex);
        run.engine = nullptr;
        if (run.stop)
            run.stopped = ScriptWatchdog::Stopped;
        else if (stopped != ScriptWatchdog::Running)
            run.stopped = stopped;
        else if (result.error)
            run.error = errorText(path, result, s.globals().english());
        run.toOpen = report.toOpen();
        if (sent)
            *sent = label.sent;
        run.lists = report.lists();
        run.listValues = report.listValues();
        run.toWrite = report.toWrite();
    }));
    worker->start();
    // Waits for the script, reading the rows whole here when it asks for them.
    const auto waitFor = [&](int ms) {
        QDeadlineTimer deadline(ms);
        while (!worker->wait(QDeadlineTimer(std::min<qint64>(20, std::max<qint64>(deadline.remainingTime(), 0))))) {
            bool want;
            {
                std::lock_guard lock(run.mutex);
                want = run.wantRows && !run.whole;
            }
            if (want) {
                const ReportTable* whole = rows.readWhole();
                std::lock_guard lock(run.mutex);
                run.whole = whole;
                run.served.notify_all();
            }
            if (deadline.hasExpired())
                return false;
        }
        return true;
    };
    for (int periods = 1; !waitFor(limits.timeMs); ++periods) {
        const int seconds = int(qint64(periods) * limits.timeMs / 1000);
        s.globals().nchoice = 0;
        if (s.msgbox(store::uiText(s.globals().english(), "Y匯出程式已執行 %1 秒,是否繼續執行?",
                                   "YThe export script has run for %1 seconds. Let it go on?")
                         .arg(seconds))
            == core::Answer::Yes)
            continue;
        {
            std::lock_guard lock(run.mutex);
            run.stop = true;
            if (run.engine)
                run.engine->setInterrupted(true);
            run.served.notify_all();
        }
        worker->wait();
        break;
    }
    if (!rows.status())
        return rows.status();
    // The files of a streamed report, written as its rows are read.
    if (run.stopped == ScriptWatchdog::Running && run.error.isEmpty())
        for (const RowsFile& f : run.toWrite)
            if (Status st = f.xlsx ? writeReportXlsx(rows.source(), f.path, s.tempFolder(), s.globals().english())
                                   : writeReportCsv(rows.source(), f.path, s.globals().english());
                !st)
                return st;
    for (const auto& [file, gridlines] : run.toOpen)
        s.desktop().openFile(file, gridlines);
    // The lists are made here, where the session may talk to the user.
    if (run.stopped == ScriptWatchdog::Running && run.error.isEmpty() && !run.lists.empty()) {
        auto variables = settledVariables(job);
        if (!variables)
            return variables.status();
        for (int n = 0; n < run.lists.size(); ++n) {
            const auto& [descriptors, endStep] = run.lists[n];
            ListDefinition list;
            list.cFldtype = descriptors;
            list.variables = *variables;
            if (!endStep.isEmpty()) {
                QVariantMap stepValues = *variables;
                for (auto it = run.listValues[n].begin(); it != run.listValues[n].end(); ++it)
                    stepValues.insert(it.key(), it.value());
                list.cEndprg.program = listEndStep(endStep)(stepValues);
            }
            if (auto made = eprint(s, *rows.readWhole(), list); !made)
                return made.status();
        }
    }
    if (run.stopped != ScriptWatchdog::Running)
        return Status::fail(QFileInfo(path).fileName() + QStringLiteral(": ") + scriptStopMessage(s.globals().english(), run.stopped));
    if (!run.error.isEmpty())
        return Status::fail(run.error);
    return Status::ok();
}

} // namespace

Status compileScript(const QString& path, bool english)
{
    QString source;
    if (auto st = readScript(path, source, english); !st)
        return st;
    // The function constructor compiles the text as a function body and
    // runs none of it, whatever the text holds.
    QString problem;
    const std::unique_ptr<scripting::ScriptEngine> engine = scripting::newScriptEngine(english, &problem);
    if (!engine)
        return Status::fail(problem);
    guardScriptAllocations(*engine);
    const scripting::ScriptOutcome compiled = engine->compileFunctionBody(source);
    if (!compiled.error)
        return Status::ok();
    // It names no line: the same text read as a script does. A text that is
    // no function body is no script either, so this stops at the syntax
    // error; should it run at all, it runs where nothing can be reached,
    // within a second and the memory bound.
    scripting::ScriptOutcome located;
    {
        ScriptWatchdog dog(*engine, 1000);
        located = engine->evaluate(source, path);
    }
    if (located.error && located.errorName == u"SyntaxError")
        return Status::fail(errorText(path, located, english));
    return Status::fail(errorText(path, compiled, english));
}

QString standardExportTemplate()
{
    return QStringLiteral(
        "// Standard export: the report's rows as a comma-separated file, opened\n"
        "// in the spreadsheet with grid lines shown. Edit this script to export\n"
        "// the rows in another form (see report.newWorkbook()).\n"
        "var file = report.writeCsv();\n"
        "report.openSpreadsheet(file, 1);\n");
}

} // namespace vn::reporting

#include "exportscript.moc"
