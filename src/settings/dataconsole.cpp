/*
 * Maintains, empties, rebuilds and refills the seven databases, and checks a copy for repeated
 * sales numbers. The typed text selects the work: maintain and structureUpdate compare it with
 * keywords, and other texts given to structureUpdate name a source folder. Both take all databases
 * exclusively first and give them back through a local guard; structureUpdate makes a dated copy
 * before any rebuild, maintain before it empties tables. The refill runs in rebuildSevenDatabases
 * within one transaction, filling each table by a single SQL statement, by row conversion or from
 * a CSV file. consoleTables sets the order of locking, filling and progress.
 */
#include "settings/dataconsole.h"

#include "core/csvfile.h"
#include "core/resourcedir.h"
#include "framework/dbrebuild.h"
#include "schema/ga.h"
#include "store/buildprogram.h"
#include "store/catalog.h"
#include "store/decimal.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace vn::settings {

using store::Status;

namespace {

QStringList words(const char* list)
{
    return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
}

// The order the definition programs run in.
const QStringList& buildOrder()
{
    static const QStringList order{QStringLiteral("st"), QStringLiteral("sg"), QStringLiteral("ga"), QStringLiteral("cr"),
                                   QStringLiteral("oi"), QStringLiteral("ck"), QStringLiteral("rg")};
    return order;
}

// Compares the whole text without regard to case, so "bak\" counts as BAK\. ZAP, NEW and DEMO are
// compared directly elsewhere and must be in capitals.
bool isKeyword(const QString& text, const char* word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Every table of a database the catalog knows: the list's tables in list
// order, then any the list does not name (their rows are carried too).
QList<const store::TableDef*> tablesInOrder(const store::Store& st, const ConsoleDatabase& db)
{
    QList<const store::TableDef*> out;
    const QString name = db.spelled.toLower();
    for (const QString& t : db.tables)
        if (const store::TableDef* def = st.catalog().table(name + u'.' + t); def && def->database == name)
            out.append(def);
    for (const store::TableDef* def : st.catalog().tablesOf(name))
        if (!out.contains(def))
            out.append(def);
    return out;
}

// Gives the list's spelling of a table, such as OUTP, for CSV file names and messages; a table
// outside the list keeps its catalog name. The spelling matters where file names are
// case-sensitive.
QString spelledName(const ConsoleDatabase& db, const store::TableDef& t)
{
    for (const QString& s : db.tables)
        if (s.compare(t.name, Qt::CaseInsensitive) == 0)
            return s;
    return t.name;
}

QString withSeparator(QString folder)
{
    folder.replace(u'\\', u'/');
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// One database file is enough to treat the folder as an embedded copy; a folder with none is read
// as CSV files.
bool isEmbeddedCopy(const QString& folder)
{
    for (const QString& db : store::Catalog::databaseNames())
        if (QFileInfo::exists(QDir(folder).filePath(db + QStringLiteral(".db"))))
            return true;
    return false;
}


// The decimals a copy's number column was stored at, from its declared type
// ("REAL(14,3)"); -1 when the file declares none.
int declaredDecimals(const QString& type)
{
    static const QRegularExpression declared(QStringLiteral("^REAL\\s*\\(\\s*\\d+\\s*,\\s*(\\d+)\\s*\\)$"));
    const QRegularExpressionMatch m = declared.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// On the embedded engine the copy's files are attached to the live
// connection and a table is filled by one INSERT … SELECT when the copy's
// columns can be carried as they stand: the same storage, texts whose UTF-8
// length already fits the new width (a code-page-950 width is never
// larger), numbers that fit the new width once rounded to its decimals.
// A number column the copy stored at no more decimals than the new one
// holds its values exactly as our own writes rounded them and is carried
// unrounded; only a narrowed or undeclared scale is rounded.
// Anything else (nullopt) goes row by row through the field conversion,
// which also names what does not convert.
//
// A copy's table of exactly the new structure (the same statement built
// it) is carried whole: with `indexed` set, the table's indexes are built
// first, while it is empty, and the engine then copies the stored rows and
// the copy's matching index entries as they are, in stored order; `indexed`
// tells whether that happened.
std::optional<Status> copyBySql(store::Store& st, const QString& source, const store::TableDef& t, bool* indexed = nullptr)
{
    // The three results differ: nullopt asks the caller to go row by row, ok means the table is
    // done or has no source, and a failure ends the rebuild. Each nullopt is returned before the
    // first write, so the row copy starts on an untouched table; keep that order when adding
    // checks.
    if (indexed)
        *indexed = false;
    auto info = st.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(store::Dialect::quoted(source), store::Dialect::quoted(t.name)));
    if (!info)
        return info.status();
    QHash<QString, QString> have;
    // In the rows of table_info, column 1 is the name and column 2 the declared type. Names are
    // lowered so that differently spelled columns still meet.
    while (info->next())
        have.insert(info->value(1).toString().toLower(), info->value(2).toString().toUpper().trimmed());
    if (have.isEmpty())
        return Status::ok();   // the copy lacks the table: it stays empty
    QStringList cols, exprs, overflow;
    for (const store::FieldDef& f : t.fields) {
        const auto type = have.constFind(f.name.toLower());
        // A field the copy does not have is left out of the INSERT and gets the column's default.
        if (type == have.constEnd())
            continue;
        const QString col = store::Dialect::quoted(f.name);
        QString storage;
        QString expr = col;
        QString copyStorage = *type;
        switch (f.type) {
        case store::FieldType::C:
            storage = QStringLiteral("TEXT");
            // length() of a BLOB counts bytes, while length() of a text would count characters,
            // and the width is compared in bytes here.
            overflow.append(QStringLiteral("length(CAST(%1 AS BLOB)) > %2").arg(col).arg(f.width));
            break;
        case store::FieldType::M:
        case store::FieldType::D: storage = QStringLiteral("TEXT"); break;
        case store::FieldType::N: {
            storage = QStringLiteral("REAL");
            const int stored = declaredDecimals(*type);
            // A type with declared decimals counts as plain REAL in the storage comparison below.
            // Plain "REAL" passes as well but is rounded; other type names send the table to the
            // row copy.
            if (stored >= 0)
                copyStorage = storage;
            // Stored with 3 decimals and now 2, a value is rounded to 2; stored with 2 and now 3,
            // it is carried as it is.
            if (stored < 0 || stored > f.decimals)
                expr = QStringLiteral("round(%1, %2)").arg(col).arg(f.decimals);
            const int digits = store::Decimal::integerDigitsOf(f.width, f.decimals);
            // The limit is one digit below the integer digits: with 5 of them, 9999 passes and
            // 10000 sends the table to the row copy. The rounded expression is tested, so 9999.996
            // at two decimals counts as 10000. max() keeps the exponent from going negative.
            overflow.append(QStringLiteral("abs(%1) >= 1e%2").arg(expr).arg(std::max(0, digits - 1)));
            break;
        }
        case store::FieldType::L:
        case store::FieldType::I: storage = QStringLiteral("INTEGER"); break;
        }
        if (copyStorage != storage)
            return std::nullopt;
        cols.append(col);
        exprs.append(expr);
    }
    if (cols.isEmpty())
        return Status::ok();
    const QString from = store::Dialect::quoted(source) + u'.' + store::Dialect::quoted(t.name);
    if (!overflow.isEmpty()) {
        // One row that is too wide is enough, hence LIMIT 1. A NULL cell makes its condition NULL
        // and does not count as too wide.
        auto wide = st.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(from, overflow.join(QStringLiteral(" OR "))));
        if (!wide)
            return wide.status();
        if (wide->isValid())
            return std::nullopt;
    }
    if (indexed) {
        // SQLite keeps the CREATE TABLE text in sqlite_master without the database name, so the
        // qualified name is cut down before the texts are compared. Equal texts mean the same
        // columns in the same order, which is what makes SELECT * possible below.
        QString built = st.dialect().createTable(t).value(0);
        built.replace(t.quotedName(), store::Dialect::quoted(t.name));
        auto made = st.scalar(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = :name")
                                  .arg(store::Dialect::quoted(source)),
                              {{QStringLiteral("name"), t.name}});
        if (!made)
            return made.status();
        if (made->toString() == built) {
            // The indexes must exist before the INSERT: SQLite copies rows and index entries
            // directly only into an empty table whose indexes match those of the source. A column
            // list with expressions or an ORDER BY would rule that out.
            if (Status s = store::createIndexes(st, t); !s)
                return s;
            *indexed = true;
            return st.run(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(t.quotedName(), from));
        }
    }
    // Ordering by row identity keeps the rows in the order the copy stored them.
    return st.run(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY %5")
                      .arg(t.quotedName(), cols.join(u','), exprs.join(u','), from,
                           store::Dialect::quoted(store::Dialect::rowIdentity())));
}

// The copy's database files attached as src_<db> while it lives.
class AttachedCopy {
public:
    AttachedCopy(store::Store& st, const QString& folder) : m_st(st)
    {
        // The engine attaches only a few files more: the largest go first.
        QList<QFileInfo> files;
        for (const QString& db : buildOrder())
            if (const QFileInfo f(QDir(folder).filePath(db + QStringLiteral(".db"))); f.exists())
                files.append(f);
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.size() > b.size(); });
        for (const QFileInfo& f : files) {
            const QString db = f.completeBaseName();
            const QString name = QStringLiteral("src_") + db;
            // The first refusal ends the attaching without an error. Databases left out have no
            // name here, and their tables are copied row by row.
            if (!m_st.run(QStringLiteral("ATTACH DATABASE :file AS ") + name, {{QStringLiteral("file"), f.absoluteFilePath()}}))
                break;
            m_names.insert(db, name);
        }
    }
    ~AttachedCopy()
    {
        for (const QString& name : std::as_const(m_names))
            if (Status s = m_st.run(QStringLiteral("DETACH DATABASE ") + name); !s)
                qWarning("detach %s: %s", qPrintable(name), qPrintable(s.message()));
    }
    // Empty when the database was not attached.
    QString nameOf(const QString& db) const { return m_names.value(db); }

private:
    store::Store& m_st;
    QHash<QString, QString> m_names;
};

} // namespace

// The spelling is what messages and CSV file names show; lowered, it is the database name the
// store uses. Locking, maintenance and filling follow this order, which differs from buildOrder.
const QList<ConsoleDatabase>& consoleTables()
{
    static const QList<ConsoleDatabase> list{
        {QStringLiteral("CR"), words("crseqno crwkseqno sveseqno svevent wkmsg")},
        {QStringLiteral("GA"), words("acc acitem cacitem cashacc hacc hacitem hitems htotst items kind seqno totst case dept")},
        {QStringLiteral("oi"), words("cash cashi cobitem cobom cokind coopitem coopitemg cooutp cooutpseqno cosalc coscpay "
                                     "coseqno cositem cositem2 costi course ctmitema ctmitemb ctmitemc icd scbkitem scbook "
                                     "tsitime tsscview tstime")},
        {QStringLiteral("sg"), words("cashiac1 cashiac2 cashiacc cashoac1 cashoac2 cashoacc ctmitem dbsource inpacc inpacc1 "
                                     "inpacc2 inpbacc inpbacc1 inpbacc2 model modeli outbacc outbacc1 outbacc2 outpacc "
                                     "outpacc1 outpacc2 preoac1 preoac2 preoacc supitem tseqno")},
        {QStringLiteral("ST"), words("ADDR CASHIN CASHOTRA CASHOTRB CASHOUT CASHTRA CASHTRB CASHTRD CHISEQNO CTM CURRENCY "
                                     "DGOODS GKIND GOODS GUNIT IBITEM IBSEQNO INP INPBACK IPITEM ISEQNO OBITEM OBSEQNO "
                                     "OPITEM OSEQNO OUTBACK OUTP PHRASE POITEM PREOUT PREOUTSEQNO PREPO QITEM QUOT SALES "
                                     "SIG SITEM STOCK STSEQNO SUP UNITCHG USERMARK USERITEM TRAN TRITEM ckind")},
        {QStringLiteral("CK"), words("ACCOUNT CHECKIN CHECKOUT")},
        {QStringLiteral("RG"), words("CTMREG ILLSAMPLE ISITEM ISITEMH ISITEMM RGSEQNO RGTIME VISIAS VITEM VITEMH VITEMM RGSEQNO1")},
    };
    return list;
}

QString databaseInUseMessage(const QString& spelled)
{
    return QStringLiteral("W資料庫:") + spelled + QStringLiteral("使用中,請離線後,確認無使用者正在使用");
}

// Missing callbacks are replaced here, so the methods call them without a test; only runCommand
// stays optional and is tested where it is used. The default `ask` answers no, which stops
// whatever needs a confirmation. The default `administrator` captures this object, so the console
// must not be copied or moved away while it is used.
DataConsole::DataConsole(core::Globals& g, store::Store& st, ConsoleIo io) : m_g(g), m_st(st), m_io(std::move(io))
{
    if (!m_io.tell)
        m_io.tell = [](const QString&) {};
    if (!m_io.ask)
        m_io.ask = [](const QString&) { return false; };
    if (!m_io.progress)
        m_io.progress = [](int, int) {};
    if (!m_io.cancelled)
        m_io.cancelled = [] { return false; };
    if (!m_io.administrator)
        m_io.administrator = [this] { return core::hasAdministratorRight(m_g); };
    if (!m_io.now)
        m_io.now = [] { return QDateTime::currentDateTime(); };
}

// Takes all databases or none: the first one in use releases those already recorded in m_taken. A
// name is recorded only once its lock is held.
bool DataConsole::takeDatabases()
{
    for (const ConsoleDatabase& db : consoleTables()) {
        if (Status s = m_st.acquireExclusive(db.spelled.toLower()); !s) {
            releaseDatabases();
            m_io.tell(databaseInUseMessage(db.spelled));
            return false;
        }
        m_taken.append(db.spelled.toLower());
    }
    return true;
}

// Clearing the list makes a second call do nothing.
void DataConsole::releaseDatabases()
{
    for (const QString& db : std::as_const(m_taken))
        m_st.releaseExclusive(db);
    m_taken.clear();
}

QString DataConsole::latestCopyFolder() const
{
    return QDir(m_g.home).filePath(QStringLiteral("bak"));
}

// The name is built from the clock at each call, so two calls in one run can give two different
// folders.
QString DataConsole::datedCopyFolder() const
{
    return QDir(latestCopyFolder()).filePath(m_io.now().toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

// An SMP folder in the program folder takes precedence over the one among the resources.
QString DataConsole::sampleFolder() const
{
    const QString installed = QDir(m_g.home).filePath(QStringLiteral("SMP"));
    return QFileInfo(installed).isDir() ? installed : QDir(core::resourceDir()).filePath(QStringLiteral("SMP"));
}

// Turns the typed text into a folder, or returns an empty string and fills `error`. The two
// keywords are answered without checking that the folder exists. Other texts are relative to the
// data folder: with data in C:/vn/data, "..\old" gives C:/vn/old.
QString DataConsole::sourceFolder(const QString& text, QString* error) const
{
    const QString t = text.trimmed();
    if (isKeyword(t, "BAK\\"))
        return latestCopyFolder();
    if (isKeyword(t, "SMP\\"))
        return sampleFolder();
    const QString data = m_g.dataDir.isEmpty() ? QDir(m_g.home).filePath(QStringLiteral("data")) : m_g.dataDir;
    const QString folder = QDir::cleanPath(QDir(data).absoluteFilePath(withSeparator(t)));
    // The fill reads after the build: the data folder cannot be its own source.
    if (QDir(folder) == QDir(data) || QDir::cleanPath(folder) == QDir::cleanPath(QFileInfo(data).absoluteFilePath())) {
        if (error)
            *error = QStringLiteral("W資料目錄本身不能作為來源目錄");
        return QString();
    }
    if (!QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("W來源目錄不存在:") + QDir::toNativeSeparators(folder);
        return QString();
    }
    return folder;
}

Status DataConsole::datedCopy()
{
    m_io.tell(QStringLiteral("C資料備份中(2)......,請稍後!"));
    return framework::backupDatabases(m_st, buildOrder(), datedCopyFolder());
}

// "ZAP" first empties every table the catalog knows; each text then goes through the same pass of
// reindexing, statistics and compaction. A failure ends the pass at that table, and what was done
// before stays done.
ConsoleOutcome DataConsole::maintain(const QString& rawText)
{
    const QString text = rawText.trimmed();
    const bool zap = text == u"ZAP";
    if (zap) {
        if (!m_io.administrator()) {
            m_io.tell(QStringLiteral("W本功能需要系統管理者權限"));
            return ConsoleOutcome::Stopped;
        }
        if (!m_io.ask(QStringLiteral("Y確定清除所有資料表的資料?")))
            return ConsoleOutcome::Stopped;
    }
    if (!takeDatabases())
        return ConsoleOutcome::Stopped;
    // A local guard, so that each return below gives the databases back.
    struct Release { DataConsole* c; ~Release() { c->releaseDatabases(); } } release{this};

    if (zap) {
        // The dated copy comes before the first DELETE; if it fails, no row has been removed.
        if (Status s = datedCopy(); !s) {
            m_io.tell(QStringLiteral("W") + s.message());
            return ConsoleOutcome::Failed;
        }
        // One transaction covers all tables, and a failed DELETE returns before the commit. It
        // must be closed before the loop below, since SQLite refuses VACUUM inside a transaction.
        store::Transaction tx(m_st);
        if (!tx) {
            m_io.tell(QStringLiteral("W") + tx.status().message());
            return ConsoleOutcome::Failed;
        }
        for (const ConsoleDatabase& db : consoleTables())
            for (const store::TableDef* t : tablesInOrder(m_st, db))
                if (Status s = m_st.run(QStringLiteral("DELETE FROM ") + t->quotedName()); !s) {
                    m_io.tell(QStringLiteral("W") + s.message());
                    return ConsoleOutcome::Failed;
                }
        if (Status s = tx.commit(); !s) {
            m_io.tell(QStringLiteral("W") + s.message());
            return ConsoleOutcome::Failed;
        }
    }

    QString onlyTable, command;
    // "#OUTP@abc" gives the table OUTP and the command abc. The name must match the list's
    // spelling exactly, so "#outp@abc" runs nothing.
    if (text.startsWith(u'#') && text.contains(u'@')) {
        onlyTable = text.mid(1, text.indexOf(u'@') - 1);
        command = text.mid(text.indexOf(u'@') + 1);
    }
    // Counts the names of the list, including those the catalog lacks; the loop advances for these
    // as well, so the progress ends at the total.
    int total = 0;
    for (const ConsoleDatabase& db : consoleTables())
        total += int(db.tables.size());
    int done = 0;
    for (const ConsoleDatabase& db : consoleTables()) {
        const QString name = db.spelled.toLower();
        for (const QString& spelled : db.tables) {
            if (text == u"DEMO")
                (void)m_io.ask(QStringLiteral("Y範例資料產生"));  // unused
            const store::TableDef* t = m_st.catalog().table(name + u'.' + spelled);
            if (t && t->database == name) {
                // A failing command does not stop the maintenance: its message is shown, if it has
                // one, and the table is still reindexed.
                if (!onlyTable.isEmpty() && onlyTable == spelled && m_io.runCommand)
                    if (Status s = m_io.runCommand(name, spelled, command); !s && !s.message().isEmpty())
                        m_io.tell(QStringLiteral("W") + s.message());
                // Rows are removed at once and indexes kept current: what is
                // left is to rebuild the indexes and refresh the statistics.
                Status s = m_st.engine() == store::Engine::SQLite
                               ? m_st.run(QStringLiteral("REINDEX ") + t->quotedName())
                               : m_st.gatherStatistics({t->qualifiedName()});
                // SQLite refreshes the statistics only after a successful REINDEX; other engines
                // did so in the statement above.
                if (s && m_st.engine() == store::Engine::SQLite)
                    s = m_st.gatherStatistics({t->qualifiedName()});
                if (!s) {
                    m_io.tell(QStringLiteral("W") + s.message());
                    return ConsoleOutcome::Failed;
                }
            }
            m_io.progress(++done, total);
        }
        // The closed headers' earliest entries are made from the headers
        // as they now stand (an older folder gets the table here).
        if (name == u"ga")
            if (Status s = schema::fillFirstEntries(m_st); !s) {
                m_io.tell(QStringLiteral("W") + s.message());
                return ConsoleOutcome::Failed;
            }
        // Compaction comes last for each database, after the rows written by fillFirstEntries for
        // ga.
        if (m_st.engine() == store::Engine::SQLite)
            if (Status s = m_st.run(QStringLiteral("VACUUM ") + name); !s) {
                m_io.tell(QStringLiteral("W") + s.message());
                return ConsoleOutcome::Failed;
            }
    }
    m_io.progress(total, total);
    m_io.tell(QStringLiteral("S資料索引完成"));
    return ConsoleOutcome::Finished;
}

// Inserts the rows of one CSV file and stops at the first that fails, naming its file and line. It
// opens no transaction of its own, so rows already inserted are undone only if the caller's
// transaction is.
Status fillTableFromCsv(store::Store& st, const QString& qualifiedTable, const QString& path)
{
    const store::TableDef* t = st.catalog().table(qualifiedTable);
    if (!t)
        return Status::fail(store::uiText(st.english(), "沒有資料表 ", "No table ") + qualifiedTable);
    auto csv = core::readCsvTextFile(st.english(), path, core::CsvHeading::Skip);
    if (!csv)
        return csv.status();
    const QString file = QFileInfo(path).fileName();
    QList<const store::FieldDef*> fields;
    QList<int> columns;
    // Headings are matched to fields by name, and unknown ones are skipped. With "no,foo,name" and
    // foo unknown, `columns` holds 0 and 2, so the third cell goes to :p1. Fields without a
    // heading are not in the INSERT at all.
    for (int i = 0; i < csv->heading.size(); ++i)
        if (const store::FieldDef* f = t->field(csv->heading[i].trimmed().toLower())) {
            fields.append(f);
            columns.append(i);
        }
    if (fields.isEmpty())
        return Status::ok();
    QStringList cols, marks;
    for (int i = 0; i < fields.size(); ++i) {
        cols.append(store::Dialect::quoted(fields[i]->name));
        marks.append(QStringLiteral(":p%1").arg(i));
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t->quotedName(), cols.join(u','), marks.join(u','));
    for (const core::CsvTextRow& row : csv->rows) {
        QVariantMap params;
        for (int i = 0; i < fields.size(); ++i) {
            // value() gives an empty text when a row is shorter than the heading, and the field's
            // conversion decides about it.
            auto value = fields[i]->coerce(row.cells.value(columns[i]), st.english());
            if (!value)
                return Status::fail(store::uiText(st.english(), "%1 第 %2 行 %3 欄:%4", "%1 line %2, field %3: %4")
                                        .arg(file).arg(row.line).arg(fields[i]->name, value.message()));
            params.insert(QStringLiteral("p%1").arg(i), st.dialect().toSql(*fields[i], *value));
        }
        if (Status s = st.run(insert, params); !s)
            return Status::fail(store::uiText(st.english(), "%1 第 %2 行:%3", "%1 line %2: %3").arg(file).arg(row.line).arg(s.message()));
    }
    return Status::ok();
}

Status DataConsole::fill(const QString& source, bool csv, bool buildOnly)
{
    return rebuildSevenDatabases(m_st, source, csv, buildOnly, m_io);
}

// Builds all databases anew and, unless `buildOnly`, fills them from a copy or from CSV files.
// Console and restore share it, and both hold the databases exclusively when they call it. The
// callbacks are tested before use because restore passes them on without the console's defaults.
Status rebuildSevenDatabases(store::Store& st, const QString& source, bool csv, bool buildOnly, const ConsoleIo& io)
{
    std::unique_ptr<store::Store> copy;
    if (!buildOnly && !csv) {
        auto opened = framework::openEmbeddedCopy(source);
        if (!opened)
            return opened.status();
        copy = std::move(*opened);
    }
    int total = 0;
    for (const ConsoleDatabase& db : consoleTables())
        total += int(tablesInOrder(st, db).size());
    // Attached before the transaction: the engine attaches only outside one.
    std::optional<AttachedCopy> attached;
    // Declared before `tx` so that it is destroyed after it: the DETACH in its destructor needs
    // the transaction to be over.
    if (copy && st.engine() == store::Engine::SQLite)
        attached.emplace(st, source);
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Tables filled from a copy get their indexes and statistics once the
    // rows are in; the rows of a CSV file go in one by one, so that a
    // repeated key is named by its file and line.
    const bool indexesAfter = !buildOnly && !csv;
    const store::IndexBuild indexes = indexesAfter ? store::IndexBuild::AfterFill : store::IndexBuild::WithTables;
    QList<store::DatabaseDef> built;
    for (const QString& db : buildOrder()) {
        const store::DatabaseDef* def = st.catalog().database(db);
        if (!def)
            return Status::fail(store::uiText(st.english(), "沒有資料庫 ", "No database ") + db);
        built.append(*def);
        if (Status s = store::runBuildProgram(st, built.last(), {}, indexes); !s)
            return s;
    }
    if (!buildOnly) {
        if (io.tell)
            io.tell(QStringLiteral("C資料回覆中請稍後!"));
        int done = 0;
        QSet<QString> indexed;   // tables whose indexes came with their rows
        for (const ConsoleDatabase& db : consoleTables()) {
            for (const store::TableDef* t : tablesInOrder(st, db)) {
                Status s;
                if (csv) {
                    const QString file = QDir(source).filePath(spelledName(db, *t) + QStringLiteral(".csv"));
                    const QString lower = QDir(source).filePath(t->name + QStringLiteral(".csv"));
                    // The list's spelling is tried first, then the catalog's. A table with neither
                    // file stays empty.
                    if (QFileInfo::exists(file))
                        s = fillTableFromCsv(st, t->qualifiedName(), file);
                    else if (QFileInfo::exists(lower))
                        s = fillTableFromCsv(st, t->qualifiedName(), lower);
                } else {
                    std::optional<Status> bySql;
                    bool whole = false;
                    // Three cases end in the row copy: another engine, a database that could not
                    // be attached, and a table copyBySql declines. `copy` is set whenever this
                    // branch runs, since it was opened for each fill that is not from CSV.
                    if (attached && !attached->nameOf(t->database).isEmpty())
                        bySql = copyBySql(st, attached->nameOf(t->database), *t, &whole);
                    s = bySql ? *bySql : framework::copyTableRows(*copy, st, *t);
                    if (whole)
                        indexed.insert(t->qualifiedName());
                }
                if (!s)
                    return s;
                ++done;
                if (io.progress)
                    io.progress(done, total);
                // Asked after each table. Returning here skips the commit, so the tables filled so
                // far are given up together with the new structure.
                if (io.cancelled && io.cancelled())
                    return Status::fail(QStringLiteral("已取消,資料未變更"));
            }
        }
        QStringList tables;
        for (const store::DatabaseDef& def : std::as_const(built))
            for (const auto& make : def.tables) {
                const store::TableDef t = make();
                // Tables copied whole already have their indexes and building them again would
                // clash; the others get theirs now that the rows are in.
                if (indexesAfter && !indexed.contains(t.qualifiedName()))
                    if (Status s = store::createIndexes(st, t); !s)
                        return s;
                tables.append(t.qualifiedName());
            }
        if (Status s = st.gatherStatistics(tables); !s)
            return s;
        // Runs inside the same transaction, so the derived entries are committed together with the
        // rows they come from.
        if (Status s = schema::fillFirstEntries(st); !s)
            return s;
    }
    return tx.commit();
}

ConsoleOutcome DataConsole::structureUpdate(const QString& rawText, bool sampleLoad)
{
    const QString text = rawText.trimmed();
    const bool fromBak = isKeyword(text, "BAK\\");
    const bool buildOnly = text == u"NEW";
    // Anything but the update from the copy just made replaces data with
    // something else: it needs the administrator and a yes.
    if (!fromBak) {
        if (!m_io.administrator()) {
            m_io.tell(QStringLiteral("W本功能需要系統管理者權限"));
            return ConsoleOutcome::Stopped;
        }
        if (!sampleLoad
            && !m_io.ask(buildOnly ? QStringLiteral("Y資料庫將重建為空白,原有資料將先備份至bak目錄,是否繼續?")
                                   : QStringLiteral("Y原有資料將由") + text + QStringLiteral("取代,並先備份至bak目錄,是否繼續?")))
            return ConsoleOutcome::Stopped;
    }
    QString source;
    bool csv = false;
    // The folder is resolved before any database is taken, so a wrong name costs no lock and no
    // copy.
    if (!buildOnly && !fromBak) {
        QString error;
        source = sourceFolder(text, &error);
        if (source.isEmpty()) {
            m_io.tell(error);
            return ConsoleOutcome::Stopped;
        }
        csv = !isEmbeddedCopy(source);
    }
    m_io.tell(QStringLiteral("C資料庫離線檢查中,請稍後!"));
    if (!takeDatabases())
        return ConsoleOutcome::Stopped;
    struct Release { DataConsole* c; ~Release() { c->releaseDatabases(); } } release{this};

    // The latest copy is written now and read back below, so the fill carries the present data and
    // not what an earlier run left in bak.
    if (fromBak) {
        m_io.tell(QStringLiteral("C資料備份中(1)......,請稍後!"));
        if (Status s = framework::backupDatabases(m_st, buildOrder(), latestCopyFolder()); !s) {
            m_io.tell(QStringLiteral("W") + s.message());
            return ConsoleOutcome::Failed;
        }
        source = latestCopyFolder();
    }
    // Made for each kind of source and before the rebuild; if it cannot be written, the structure
    // is not touched.
    if (Status s = datedCopy(); !s) {
        m_io.tell(QStringLiteral("W") + s.message());
        return ConsoleOutcome::Failed;
    }
    if (!buildOnly) {
        // Tables the source lacks would stay empty: say which, and ask.
        QStringList missing;
        std::unique_ptr<store::Store> copy;
        if (!csv) {
            auto opened = framework::openEmbeddedCopy(source);
            if (!opened) {
                m_io.tell(QStringLiteral("W") + opened.message());
                return ConsoleOutcome::Failed;
            }
            copy = std::move(*opened);
        }
        for (const ConsoleDatabase& db : consoleTables())
            for (const store::TableDef* t : tablesInOrder(m_st, db)) {
                // Looks for the same two file names that the fill will try, so the list shown
                // matches what will stay empty. Entries read like ST!OUTP.
                const bool present = csv ? (QFileInfo::exists(QDir(source).filePath(spelledName(db, *t) + QStringLiteral(".csv")))
                                            || QFileInfo::exists(QDir(source).filePath(t->name + QStringLiteral(".csv"))))
                                         : copy->tableExists(t->database, t->name);
                if (!present)
                    missing.append(db.spelled + u'!' + spelledName(db, *t));
            }
        // The copy was opened only to look for its tables; it is closed before the question, and
        // the fill opens it again.
        copy.reset();
        if (!missing.isEmpty() && !sampleLoad
            && !m_io.ask(QStringLiteral("Y來源缺少下列資料表,將保持空白,是否繼續?\n") + missing.join(QStringLiteral(", "))))
            return ConsoleOutcome::Stopped;
    }
    // All changes to the databases happen in this call and in one transaction, which is why the
    // message can say the data is unchanged.
    if (Status s = fill(source, csv, buildOnly); !s) {
        m_io.tell(QStringLiteral("W") + s.message() + QStringLiteral("\n資料未變更"));
        return ConsoleOutcome::Failed;
    }
    int total = 0;
    for (const ConsoleDatabase& db : consoleTables())
        total += int(tablesInOrder(m_st, db).size());
    m_io.progress(total, total);
    m_io.tell(QStringLiteral("S資料結構更新完成"));
    return ConsoleOutcome::Finished;
}

// Passes through structureUpdate like any other folder, so the administrator check and the dated
// copy apply here too.
ConsoleOutcome DataConsole::loadSamples()
{
    if (!m_io.ask(QStringLiteral("Y載入範例將會覆蓋原有資料,無法回覆")))
        return ConsoleOutcome::Stopped;
    return structureUpdate(QStringLiteral("SMP\\"), true);
}

ConsoleOutcome DataConsole::checkSalesNumbers(const QString& rawText)
{
    const QString text = rawText.trimmed();
    if (!m_io.ask(QStringLiteral("Y確定檢核") + text + QStringLiteral("資料")))
        return ConsoleOutcome::Stopped;
    const QString data = m_g.dataDir.isEmpty() ? QDir(m_g.home).filePath(QStringLiteral("data")) : m_g.dataDir;
    const QString folder = isKeyword(text, "BAK\\") ? latestCopyFolder()
                                                    : QDir::cleanPath(QDir(data).absoluteFilePath(withSeparator(text)));
    if (!QFileInfo(folder).isDir()) {
        m_io.tell(QStringLiteral("W資料儲存位置錯誤!,請重新進入系統!"));
        return ConsoleOutcome::Failed;
    }
    m_io.tell(QStringLiteral("C惟一性重整中,請稍後!"));
    QStringList repeated;
    // A folder without st.db, or a copy without the table, has nothing to count and leaves the
    // list empty.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("st.db")))) {
        auto copy = framework::openEmbeddedCopy(folder);
        if (!copy) {
            m_io.tell(QStringLiteral("W") + copy.message());
            return ConsoleOutcome::Failed;
        }
        if ((*copy)->tableExists(QStringLiteral("st"), QStringLiteral("outp"))) {
            // The query returns each number that occurs more than once with its count, so A0012
            // stored twice is listed as "A0012 (2)".
            auto q = (*copy)->exec(QStringLiteral("SELECT tradeno, count(*) FROM st.outp GROUP BY tradeno HAVING count(*) > 1 ORDER BY tradeno"));
            if (!q) {
                m_io.tell(QStringLiteral("W") + q.message());
                return ConsoleOutcome::Failed;
            }
            while (q->next())
                repeated.append(q->value(0).toString() + QStringLiteral(" (") + q->value(1).toString() + u')');
        }
    }
    // Lines cannot be told apart between headers of one number, so the
    // copy is not changed: the repeated numbers are reported for correction.
    if (!repeated.isEmpty()) {
        m_io.tell(QStringLiteral("W銷貨單號重複,請先更正後再執行結構更新:\n") + repeated.join(u'\n'));
        return ConsoleOutcome::Failed;
    }
    m_io.tell(QStringLiteral("S資料檢核完成!,請重新進入系統,執行匯入結構更新!"));
    return ConsoleOutcome::Finished;
}

} // namespace vn::settings
