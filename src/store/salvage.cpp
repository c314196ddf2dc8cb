#include "store/salvage.h"

#include "store/big5.h"
#include "store/dialect.h"
#include "store/filelock.h"
#include "store/leafpages.h"
#include "store/schemapages.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vn::store {

namespace {

int big5Collation(void*, int aLen, const void* a, int bLen, const void* b)
{
    return big5Compare(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

// A raw connection of its own: the salvage must not go through a store
// that has the damaged file attached.
struct Db {
    sqlite3* h = nullptr;
    ~Db()
    {
        if (h)
            sqlite3_close_v2(h);
    }
    bool open(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_create_collation_v2(h, "big5", SQLITE_UTF8, nullptr, big5Collation, nullptr);
            sqlite3_extended_result_codes(h, 1);
        }
        return rc == SQLITE_OK;
    }
    QString error() const { return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("no connection"); }
    // Runs a statement to its end; false on any error.
    bool run(const QString& sql, const QList<qint64>& binds = {}, qint64* changes = nullptr)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return false;
        for (int i = 0; i < binds.size(); ++i)
            sqlite3_bind_int64(st, i + 1, binds[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (changes)
            *changes = sqlite3_changes64(h);
        return rc == SQLITE_DONE;
    }
    // The rows of a one-column query as texts; nullopt on any error.
    std::optional<QStringList> texts(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return std::nullopt;
        QStringList out;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* t = sqlite3_column_text(st, 0);
            out.append(t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString());
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return out;
    }
    std::optional<qint64> number(const QString& sql)
    {
        auto r = texts(sql);
        if (!r || r->isEmpty() || r->first().isNull())
            return std::nullopt;
        bool ok = false;
        const qint64 v = r->first().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    }
};

// `PRAGMA integrity_check` on a file opened read-only: healthy only when it
// answers "ok"; an error while checking is damage.
// Page cache of the check and the copy (in KiB): a check or an index build
// over a file larger than the cache reads pages again and again.
constexpr int kCacheKiB = 131072;

// The new file, written just now by the engine itself, gets the quick check
// (every page and b-tree, not every index entry against its row).
int integrity(const QString& path, bool quick = false)
{
    Db db;
    if (!db.open(path, SQLITE_OPEN_READONLY) || !db.run(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB)))
        return kCheckDamaged;
    auto rows = db.texts(quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"));
    return rows && rows->size() == 1 && rows->first() == u"ok" ? kCheckHealthy : kCheckDamaged;
}

QString quotedPath(QString p)
{
    return u'\'' + p.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A read-only URI for a file path ('%', '?' and '#' escaped).
QString readOnlyUri(const QString& path)
{
    QString p = QDir(path).absolutePath();
    p.replace(u'%', QStringLiteral("%25")).replace(u'?', QStringLiteral("%3f")).replace(u'#', QStringLiteral("%23"));
    return QStringLiteral("file:") + p + QStringLiteral("?mode=ro");
}

// Copies the rows of `first`..`last` by row identity; a range that fails
// is split until the rows that cannot be read stand alone.
// A single row is read by equality: a range read steps on past its last
// row, into the next page, which may be the damaged one.
struct Copy {
    QString range;   // ?1..?2
    QString one;     // = ?1
};

void copyRange(Db& db, const Copy& insert, qint64 first, qint64 last, qint64& saved, qint64& failed)
{
    qint64 changes = 0;
    if (first == last ? db.run(insert.one, {first}, &changes) : db.run(insert.range, {first, last}, &changes)) {
        saved += changes;
        return;
    }
    if (first == last) {
        ++failed;
        return;
    }
    const qint64 mid = first + (last - first) / 2;
    copyRange(db, insert, first, mid, saved, failed);
    copyRange(db, insert, mid + 1, last, saved, failed);
}

// Inserts rows read from the leaf pages into `target` (quoted
// "db"."table"): each value of a column the definition still has, the row
// identity from the cell's key. A row already copied is left as it is.
qint64 insertLeafRows(Db& db, const QString& target, const QStringList& oldColumns, const QSet<QString>& kept,
                      const QList<LeafRow>& rows)
{
    QHash<int, sqlite3_stmt*> statements;   // by the record's number of values
    qint64 saved = 0;
    for (const LeafRow& r : rows) {
        const int n = int(std::min<qsizetype>(r.values.size(), oldColumns.size()));
        sqlite3_stmt*& st = statements[n];
        QList<int> used;
        QStringList names;
        for (int i = 0; i < n; ++i)
            if (kept.contains(oldColumns[i].toLower()) && oldColumns[i].compare(u"_rid", Qt::CaseInsensitive) != 0) {
                used.append(i);
                names.append(Dialect::quoted(oldColumns[i]));
            }
        if (!st) {
            QStringList marks;
            for (qsizetype i = 0; i <= names.size(); ++i)
                marks.append(QStringLiteral("?"));
            const QString sql = QStringLiteral("INSERT OR IGNORE INTO %1 (_rid%2%3) VALUES (%4)")
                                    .arg(target, names.isEmpty() ? QString() : QStringLiteral(", "), names.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", ")));
            if (sqlite3_prepare_v2(db.h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
                st = nullptr;
                continue;
            }
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sqlite3_bind_int64(st, 1, r.rowid);
        for (int k = 0; k < used.size(); ++k) {
            const QVariant& v = r.values[used[k]];
            const int at = k + 2;
            switch (v.typeId()) {
            case QMetaType::LongLong: sqlite3_bind_int64(st, at, v.toLongLong()); break;
            case QMetaType::Double: sqlite3_bind_double(st, at, v.toDouble()); break;
            case QMetaType::QString: {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_null(st, at); break;
            }
        }
        if (sqlite3_step(st) == SQLITE_DONE)
            saved += sqlite3_changes64(db.h);
    }
    for (sqlite3_stmt* st : std::as_const(statements))
        sqlite3_finalize(st);
    return saved;
}

// The file's tables as the leaf reader needs them, from its schema; nullopt
// when the schema cannot be read.
std::optional<std::pair<QList<LeafTableSpec>, QList<quint32>>> leafSpecs(Db& db)
{
    auto tables = db.texts(QStringLiteral("SELECT name || char(9) || rootpage FROM old.sqlite_schema WHERE type = 'table' AND rootpage > 0"));
    auto indexes = db.texts(QStringLiteral("SELECT rootpage FROM old.sqlite_schema WHERE type = 'index' AND rootpage > 0"));
    if (!tables || !indexes)
        return std::nullopt;
    QList<LeafTableSpec> specs;
    for (const QString& line : std::as_const(*tables)) {
        LeafTableSpec s;
        s.name = line.section(u'\t', 0, 0);
        s.root = line.section(u'\t', 1).toUInt();
        const QString name = QString(s.name).replace(u'\'', QStringLiteral("''"));
        auto columns = db.texts(QStringLiteral("SELECT lower(name) || char(9) || pk FROM pragma_table_info('%1', 'old') ORDER BY cid").arg(name));
        if (!columns)
            return std::nullopt;
        s.columns = int(columns->size());
        for (int i = 0; i < columns->size(); ++i)
            if ((*columns)[i] == u"_rid\t1")
                s.ridColumn = i;
        specs.append(s);
    }
    QList<quint32> roots;
    for (const QString& r : std::as_const(*indexes))
        roots.append(r.toUInt());
    return std::pair{specs, roots};
}

// A failing single-row read over an empty stretch of row identities costs
// nothing to narrow down; ranges this wide keep the statement count low.
constexpr qint64 kRange = 16384;

} // namespace

int checkDatabaseHeader(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    unsigned char h[100];
    const ssize_t n = ::read(fd, h, sizeof h);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    if (n < 100)
        return kCheckShort;
    if (memcmp(h, "SQLite format 3\0", 16) != 0)
        return kCheckNotDatabase;
    quint32 pageSize = fileFormatNumber(h + 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 pages = fileFormatNumber(h + 28, 4);
    const bool sizeValid = fileFormatNumber(h + 92, 4) == fileFormatNumber(h + 24, 4);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0
        || (sizeValid && pages > 0 && qint64(pages) * pageSize > size))
        return kCheckBadPages;
    return kCheckHealthy;
}

int checkDatabaseFile(const QString& path)
{
    if (const int header = checkDatabaseHeader(path); header != kCheckHealthy)
        return header;
    return integrity(path);
}

Result<SalvageReport> salvageDatabaseFile(const QString& path, const DatabaseDef& def, const SalvageOptions& options)
{
    const bool en = options.english;
    FileLock lock;
    if (!options.lockHeld) {
        // data/st.db -> data/st.lock
        if (!lock.take(path.left(path.size() - 3) + QStringLiteral(".lock")))
            return Status::fail(uiText(en, "資料庫 %1 正由其他使用者使用中,請所有使用者離開系統後再試",
                                       "The database %1 is in use by other users; ask everyone to leave the system and try again")
                                    .arg(def.name));
    }
    const int checked = checkDatabaseFile(path);
    if (checked == kCheckHealthy)
        return SalvageReport{};
    if (checked < 0)
        return Status::fail(uiText(en, "%1 不是資料庫檔案,無法修復", "%1 is not a database file and cannot be repaired").arg(path));

    const QString fresh = path + QStringLiteral(".new");
    QFile::remove(fresh);
    QFile::remove(fresh + QStringLiteral("-journal"));
    auto cleanFail = [&](const QString& message) -> Result<SalvageReport> {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        return Status::fail(message);
    };
    const QString failedBuild = uiText(en, "無法建立修復用的新資料庫: %1", "Cannot build the new database for the repair: %1");

    SalvageReport report;
    report.answer = 1;
    {
        Db db;
        if (!db.open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
            return cleanFail(failedBuild.arg(db.error()));
        const QString name = Dialect::quoted(def.name);
        if (!db.run(QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quotedPath(QDir(fresh).absolutePath()), name))
            || !db.run(QStringLiteral("ATTACH DATABASE %1 AS old").arg(quotedPath(readOnlyUri(path)))))
            return cleanFail(failedBuild.arg(db.error()));
        // Each range commits on its own: a read that meets a damaged page
        // leaves the damaged file's pager in error until its read ends, which
        // would fail a commit spanning the whole copy. The new file is not
        // synced along the way; it is checked whole before it is used.
        if (!db.run(QStringLiteral("PRAGMA %1.journal_mode = MEMORY").arg(name)) || !db.run(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(name)))
            return cleanFail(failedBuild.arg(db.error()));
        if (!db.run(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(name).arg(kCacheKiB))
            || !db.run(QStringLiteral("PRAGMA old.cache_size = -%1").arg(kCacheKiB)))
            return cleanFail(failedBuild.arg(db.error()));
        // The tables first and their indexes after the rows are in: an index
        // built from sorted rows costs a fraction of one kept up row by row.
        const auto dialect = Dialect::make(Engine::SQLite);
        QStringList indexes;
        for (const auto& make : def.tables) {
            const TableDef t = make();
            const QStringList statements = dialect->createTable(t, false);
            for (int i = 0; i < statements.size(); ++i) {
                if (i > 0) {
                    indexes.append(statements[i]);
                    continue;
                }
                if (!db.run(statements[i]))
                    return cleanFail(failedBuild.arg(t.name + QStringLiteral(": ") + db.error()));
            }
        }
        // The leaf pages read directly, for a table whose b-tree cannot be
        // walked; without them (no readable schema, a file the reader does
        // not handle) every table is read through the engine alone.
        std::optional<QHash<QString, LeafTable>> leaves;
        if (auto specs = leafSpecs(db))
            leaves = readLeafRows(path, specs->first, specs->second);
        for (const auto& make : def.tables) {
            const TableDef t = make();
            TableSalvage table{t.name};
            const LeafTable* leaf = nullptr;
            if (leaves)
                for (auto it = leaves->cbegin(); it != leaves->cend(); ++it)
                    if (it.key().compare(t.name, Qt::CaseInsensitive) == 0 && it->broken)
                        leaf = &it.value();
            qint64 onLeaves = 0;
            const QString old = QStringLiteral("old.") + Dialect::quoted(t.name);
            // The damaged file's columns that the definition still has.
            QStringList columns{QStringLiteral("_rid")};
            if (auto have = db.texts(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'old')").arg(t.name)); have && !have->isEmpty()) {
                for (const auto& f : t.fields)
                    if (have->contains(f.name, Qt::CaseInsensitive))
                        columns.append(Dialect::quoted(f.name));
            } else {
                // The table cannot be read at all; what an index counts is lost.
                columns.clear();
            }
            if (leaf && !columns.isEmpty()) {
                // Every whole row on a leaf page the tree still reaches or
                // that no tree reaches; the rows an index names beside them
                // are sought by the engine below.
                QStringList oldColumns;
                if (auto names = db.texts(QStringLiteral("SELECT name FROM pragma_table_info('%1', 'old') ORDER BY cid").arg(t.name)))
                    oldColumns = *names;
                QSet<QString> kept;
                for (const QString& c : std::as_const(columns))
                    kept.insert(c.toLower().remove(u'"'));
                table.saved += insertLeafRows(db, name + u'.' + Dialect::quoted(t.name), oldColumns, kept, leaf->rows);
                QSet<qint64> distinct;
                for (const LeafRow& r : leaf->rows)
                    distinct.insert(r.rowid);
                onLeaves = distinct.size();
            }
            qint64 failed = 0;
            if (!columns.isEmpty()) {
                const QString list = columns.join(QStringLiteral(", "));
                const QString into = QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4 WHERE ").arg(name, Dialect::quoted(t.name), list, old);
                const Copy insert{into + QStringLiteral("_rid BETWEEN ?1 AND ?2"), into + QStringLiteral("_rid = ?1")};
                const qint64 low = db.number(QStringLiteral("SELECT min(_rid) FROM %1").arg(old)).value_or(1);
                // An empty table answers no largest row identity; one whose
                // last page is damaged fails, and the file's size bounds it
                // then: no row takes less than a few bytes.
                const auto highest = db.texts(QStringLiteral("SELECT max(_rid) FROM %1").arg(old));
                const bool empty = highest && (highest->isEmpty() || highest->first().isNull());
                const qint64 high = !highest ? low + QFileInfo(path).size() / 4 : empty ? low - 1 : highest->first().toLongLong();
                // A range read that meets a damaged leaf may take a garbage
                // identity there for the end of the range and stop without
                // an error; so may the largest identity. The first index that
                // still reads names the rows the ranges missed, and each is
                // read on its own, by equality, which seeks past the damage.
                std::optional<QStringList> indexed;
                for (const auto& tag : t.tags)
                    if ((indexed = db.texts(QStringLiteral("SELECT _rid FROM %1 INDEXED BY %2 ORDER BY 1").arg(old, Dialect::quoted(t.indexName(tag))))))
                        break;
                qint64 stop = high;
                if (indexed && !indexed->isEmpty()) {
                    // An identity far beyond what the index holds is no row's.
                    const qint64 indexHigh = indexed->last().toLongLong();
                    stop = std::min(high, std::max(indexHigh, low + QFileInfo(path).size() / 4));
                }
                for (qint64 from = std::min<qint64>(low, 1); !leaf && !empty && from <= stop; from += kRange)
                    copyRange(db, insert, from, std::min(stop, from + kRange - 1), table.saved, failed);
                if (indexed) {
                    auto copied = db.texts(QStringLiteral("SELECT _rid FROM %1.%2 ORDER BY 1").arg(name, Dialect::quoted(t.name)));
                    QSet<qint64> have;
                    if (copied)
                        for (const QString& r : std::as_const(*copied))
                            have.insert(r.toLongLong());
                    for (const QString& r : std::as_const(*indexed))
                        if (const qint64 rid = r.toLongLong(); copied && !have.contains(rid)) {
                            qint64 one = 0;
                            if (db.run(insert.one, {rid}, &one))
                                table.saved += one;
                            have.insert(rid);
                        }
                }
            }
            // The rows the table held: the largest of the counts the table,
            // its first readable index and its readable leaf pages give.
            qint64 expected = std::max(onLeaves, db.number(QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(old)).value_or(0));
            for (const auto& tag : t.tags)
                if (auto n = db.number(QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2").arg(old, Dialect::quoted(t.indexName(tag))))) {
                    expected = std::max(expected, *n);
                    break;
                }
            table.lost = std::max<qint64>(expected - table.saved, 0);
            report.tables.append(table);
        }
        for (const QString& sql : std::as_const(indexes))
            if (!db.run(sql))
                return cleanFail(failedBuild.arg(db.error()));
    }
    if (options.beforeCheck)
        options.beforeCheck(fresh);

    // The new file is trusted only after its own check and count.
    bool counted = integrity(fresh, true) == kCheckHealthy;
    if (counted) {
        Db db;
        counted = db.open(fresh, SQLITE_OPEN_READONLY);
        for (const auto& t : std::as_const(report.tables)) {
            if (!counted)
                break;
            counted = db.number(QStringLiteral("SELECT count(*) FROM %1").arg(Dialect::quoted(t.table))) == t.saved;
        }
    }
    if (!counted)
        return cleanFail(uiText(en, "修復後的資料庫未通過檢查,原檔案保持不變", "The repaired database did not pass its check; the damaged file is left as it was"));

    if (options.keepDamaged) {
        report.keptAs = path + QStringLiteral(".FIX");
        QFile::remove(report.keptAs);
        if (!QFile::copy(path, report.keptAs))
            return cleanFail(uiText(en, "無法保留損壞的檔案 %1", "Cannot keep the damaged file as %1").arg(report.keptAs));
    }
    // A journal left beside the damaged file belongs to it, never to the new one.
    QFile::remove(path + QStringLiteral("-journal"));
    if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
        return cleanFail(uiText(en, "無法以修復後的資料庫取代 %1", "Cannot put the repaired database in place of %1").arg(path));
    return report;
}

} // namespace vn::store
