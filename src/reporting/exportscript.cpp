#include "reporting/exportscript.h"

#include "core/csvfile.h"
#include "framework/scripthost.h"
#include "reporting/listexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QSet>

#include <xlsxwriter.h>

namespace vn::reporting {

using store::Status;

QString findScript(const QString& folder, const QString& name)
{
    QString base = name.trimmed();
    if (base.endsWith(QLatin1String(kScriptExtension), Qt::CaseInsensitive))
        base.chop(int(qstrlen(kScriptExtension)));
    return framework::findScreenScript(folder, base);
}

namespace {

// A workbook a script fills cell by cell; written when saved.
class ScriptWorkbook : public QObject {
    Q_OBJECT
public:
    ScriptWorkbook(ReportSession& s, QSet<QString>* made) : m_s(s), m_made(made) {}

    Q_INVOKABLE void write(int row, int col, const QJSValue& value)
    {
        if (row < 0 || col < 0 || row > 1048575 || col > 16383)
            return;
        m_cells[{row, col}] = value.isNumber() ? QVariant(value.toNumber()) : QVariant(value.toString());
    }
    Q_INVOKABLE void setColumnWidth(int col, double width)
    {
        if (col >= 0 && col <= 16383 && width >= 0)
            m_widths[col] = width;
    }
    Q_INVOKABLE QString save()
    {
        const QString path = m_s.tempfile() + QStringLiteral(".xlsx");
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
        m_made->insert(path);
        return path;
    }

private:
    ReportSession& m_s;
    QSet<QString>* m_made;
    QMap<QPair<int, int>, QVariant> m_cells;
    QMap<int, double> m_widths;
};

class ScriptReport : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList fields READ fields CONSTANT)
    Q_PROPERTY(int rowCount READ rowCount CONSTANT)
public:
    ScriptReport(ReportSession& s, const ReportTable& rows, QJSEngine& engine)
        : m_s(s), m_rows(rows), m_engine(engine)
    {
    }

    QStringList fields() const
    {
        QStringList out;
        for (const auto& f : m_rows.fields())
            out.append(f.name);
        return out;
    }
    int rowCount() const { return m_rows.rowCount(); }

    Q_INVOKABLE QJSValue value(int row, const QString& field) const
    {
        const int c = m_rows.column(field);
        if (row < 0 || row >= m_rows.rowCount() || c < 0)
            return QJSValue(QJSValue::UndefinedValue);
        const QVariant& v = m_rows.value(row, c);
        if (v.metaType() == QMetaType::fromType<store::Decimal>())
            return QJSValue(v.value<store::Decimal>().toDouble());
        if (v.typeId() == QMetaType::Int)
            return QJSValue(v.toInt());
        if (v.typeId() == QMetaType::Bool)
            return QJSValue(v.toBool());
        return QJSValue(displayText(v));
    }
    Q_INVOKABLE QString text(int row, const QString& field) const
    {
        const int c = m_rows.column(field);
        if (row < 0 || row >= m_rows.rowCount() || c < 0)
            return {};
        return displayText(m_rows.value(row, c));
    }
    Q_INVOKABLE QString writeCsv()
    {
        const QString path = m_s.tempfile() + QStringLiteral(".csv");
        if (auto st = writeReportCsv(m_rows, path, m_s.globals().english()); !st) {
            m_engine.throwError(st.message());
            return {};
        }
        m_made.insert(path);
        return path;
    }
    Q_INVOKABLE QJSValue newWorkbook()
    {
        auto* wb = new ScriptWorkbook(m_s, &m_made);
        return m_engine.newQObject(wb); // owned by the engine
    }
    Q_INVOKABLE void openSpreadsheet(const QString& path, int gridlines)
    {
        // Only files this run made: a script cannot open anything else.
        if (!m_made.contains(path)) {
            m_engine.throwError(QStringLiteral("openSpreadsheet: not a file of this export"));
            return;
        }
        m_s.desktop().openFile(path, gridlines);
    }

private:
    ReportSession& m_s;
    const ReportTable& m_rows;
    QJSEngine& m_engine;
    QSet<QString> m_made;
};

Status readScript(const QString& path, QString& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Status::fail(QStringLiteral("%1: %2").arg(path, f.errorString()));
    out = QString::fromUtf8(f.readAll());
    return Status::ok();
}

QString errorText(const QString& path, const QJSValue& err)
{
    return QStringLiteral("%1, line %2: %3")
        .arg(QFileInfo(path).fileName())
        .arg(err.property(QStringLiteral("lineNumber")).toInt())
        .arg(err.toString());
}

} // namespace

Status runExportScript(ReportSession& s, const ReportJob& job, const QString& path)
{
    QString source;
    if (auto st = readScript(path, source); !st)
        return st;
    static const ReportTable empty;
    QJSEngine engine; // no extensions: no console, no timers, no imports
    ScriptReport report(s, job.rows ? *job.rows : empty, engine);
    QJSEngine::setObjectOwnership(&report, QJSEngine::CppOwnership); // it lives on this stack frame
    engine.globalObject().setProperty(QStringLiteral("report"), engine.newQObject(&report));
    const QJSValue result = engine.evaluate(source, path);
    if (result.isError())
        return Status::fail(errorText(path, result));
    return Status::ok();
}

Status compileScript(const QString& path)
{
    QString source;
    if (auto st = readScript(path, source); !st)
        return st;
    // Wrapping the source in a function that is never called compiles it
    // without running a line of it.
    QJSEngine engine;
    const QJSValue result = engine.evaluate(QStringLiteral("(function(){\n") + source + QStringLiteral("\n})"), path, 0);
    if (result.isError())
        return Status::fail(errorText(path, result));
    return Status::ok();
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
