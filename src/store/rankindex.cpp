// The system's SQLite is built with the hook that shows each row's values
// before and after a change; its declarations are behind this switch.
#ifndef SQLITE_ENABLE_PREUPDATE_HOOK
#define SQLITE_ENABLE_PREUPDATE_HOOK
#endif
#include "store/rankindex.h"

#include "store/big5.h"
#include "store/dialect.h"
#include "store/sqlitedriver.h"
#include "store/store.h"
#include "store/transaction.h"
#include "store/viewquery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <QSet>
#include <QVarLengthArray>
#include <QSqlRecord>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vn::store {

namespace {

constexpr int kMostEntries = 32;

QString sampleParameter(int term) { return QStringLiteral("vs%1").arg(term); }
QString sampleRidParameter() { return QStringLiteral("vsr"); }

QString ridOf(const ViewDef& v) { return Dialect::quoted(v.baseAlias()) + QStringLiteral("._rid"); }

QString rowValue(const QStringList& parts) { return parts.size() == 1 ? parts.front() : u'(' + parts.join(QStringLiteral(", ")) + u')'; }

// The rows after a row value of the order, its leading term bounded alone
// too: SQLite seeks an index on an expression (a computed key) by a bound of
// that expression, never by a row value, and would read each step from the
// order's start.
QString afterRow(const QStringList& order, const QStringList& values)
{
    const QString whole = rowValue(order) + QStringLiteral(" > ") + rowValue(values);
    if (order.size() < 2)
        return whole;
    return order.front() + QStringLiteral(" >= ") + values.front() + QStringLiteral(" AND ") + whole;
}

// A statement's own bounds come first: of two bounds on one index column
// SQLite seeks by the first it meets, and the view's own (a partner's key
// past the empty one) would have it read every row from there.
QString whereOf(const QStringList& conditions)
{
    QStringList all;
    for (const QString& c : conditions)
        if (!c.isEmpty())
            all.append(u'(' + c + u')');
    return all.isEmpty() ? QString() : QStringLiteral(" WHERE ") + all.join(QStringLiteral(" AND "));
}

// The bound key's parameters: the order terms' then the row identity's.
QStringList keyParameters(int terms, bool sample, int from = 0)
{
    QStringList out;
    for (int i = from; i < terms; ++i)
        out.append(u':' + (sample ? sampleParameter(i) : ViewQuery::keyParameter(i)));
    out.append(u':' + (sample ? sampleRidParameter() : ViewQuery::ridParameter()));
    return out;
}

int compareValues(const FieldDef& type, const QVariant& a, const QVariant& b)
{
    switch (type.type) {
    case FieldType::C:
    case FieldType::M: return big5Compare(a.toString(), b.toString());
    case FieldType::D: return a.toString().compare(b.toString());
    default: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
}

// Whether key a with row identity ra comes before b with rb in a walk's
// order, as the store orders them.
bool keyBefore(const QList<FieldDef>& types, const QVariantList& a, qint64 ra, const QVariantList& b, qint64 rb)
{
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        if (const int c = compareValues(types.value(i), a[i], b[i]); c != 0)
            return c < 0;
    return ra < rb;
}

} // namespace

RankIndex::RankIndex(Store& store) : m_store(store) {}

void RankIndex::finalizePragmas()
{
    for (sqlite3_stmt* st : std::as_const(m_pragmas))
        sqlite3_finalize(st);
    m_pragmas.clear();
}

RankIndex::~RankIndex()
{
    // Before the connection closes, which the store does after this.
    finalizePragmas();
    if (m_hooked) {
        sqlite3_preupdate_hook(m_hooked, nullptr, nullptr);
        sqlite3_create_function_v2(m_hooked, "vn_change_marker", 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(m_hooked, "vn_change_marker", 2, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

namespace {

bool sameValue(sqlite3_value* a, sqlite3_value* b)
{
    if (!a || !b)
        return !a && !b;
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL: return true;
    case SQLITE_INTEGER: return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: return sqlite3_value_double(a) == sqlite3_value_double(b);
    default: {
        const void* x = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
        const void* y = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
        const int n = sqlite3_value_bytes(a);
        return n == sqlite3_value_bytes(b) && (n == 0 || std::memcmp(x, y, size_t(n)) == 0);
    }
    }
}

} // namespace

namespace {

// A mend reads back at most this many changes; past it the log is let go
// and every sample it would have mended is dropped.
constexpr int kMostLogged = 4096;

QVariant valueOf(sqlite3_value* v)
{
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT: return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    default: return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    }
}

} // namespace

void RankIndex::rowChanging(void* self, sqlite3* db, int op, const char* dbName, const char* table, long long oldKey, long long newKey)
{
    auto* ranks = static_cast<RankIndex*>(self);
    for (int t = 0; t < ranks->m_watched.size(); ++t) {
        Watched& w = ranks->m_watched[t];
        if (qstricmp(w.table.constData(), table) != 0 || qstricmp(w.db.constData(), dbName) != 0)
            continue;
        const bool renumbered = op != SQLITE_UPDATE || oldKey != newKey;
        if (renumbered)
            ++w.rows;
        // Reading a value before the change has the engine unpack the whole
        // old row, which on a wide row costs more than the update itself.
        if (!renumbered && ranks->setsNoWatched(db, w))
            return;
        bool moved = renumbered;
        QVarLengthArray<bool, 16> changed(w.columns.size(), false);
        for (int i = 0; op == SQLITE_UPDATE && i < w.columns.size(); ++i) {
            sqlite3_value* before = nullptr;
            sqlite3_value* after = nullptr;
            // A value that cannot be read counts as changed.
            if (sqlite3_preupdate_old(db, w.columns[i], &before) != SQLITE_OK || sqlite3_preupdate_new(db, w.columns[i], &after) != SQLITE_OK
                || !sameValue(before, after)) {
                changed[i] = true;
                if (!renumbered)
                    ++w.changed[i];
                moved = true;
            }
        }
        // An update that moves no watched value is nothing to mend (a save
        // of an unchanged key passes here without an allocation).
        if (!moved)
            return;
        RowChange change;
        change.table = t;
        change.op = op;
        change.oldRid = oldKey;
        change.newRid = newKey;
        if (op == SQLITE_UPDATE)
            change.changed = QVector<bool>(changed.cbegin(), changed.cend());
        change.values.resize(w.columns.size());
        for (int i = 0; i < w.columns.size(); ++i) {
            sqlite3_value* v = nullptr;
            if ((op == SQLITE_INSERT ? sqlite3_preupdate_new(db, w.columns[i], &v) : sqlite3_preupdate_old(db, w.columns[i], &v)) == SQLITE_OK)
                change.values[i] = valueOf(v);
        }
        if (ranks->m_log.size() >= kMostLogged) {
            ranks->m_logStart += quint64(ranks->m_log.size());
            ranks->m_log.clear();
        }
        ranks->m_log.append(std::move(change));
        return;
    }
}

bool RankIndex::setsNoWatched(sqlite3* db, const Watched& w) const
{
    const SqliteDriver::SetColumns* sets = m_hookedDriver ? m_hookedDriver->stepping() : nullptr;
    if (!sets || sqlite3_preupdate_depth(db) != 0)
        return false;
    bool named = false;
    for (const SqliteDriver::SetColumn& c : *sets) {
        if (qstricmp(c.table.constData(), w.table.constData()) != 0 || qstricmp(c.file.constData(), w.db.constData()) != 0)
            continue;
        named = true;
        for (const QByteArray& watched : w.names)
            if (qstricmp(c.column.constData(), watched.constData()) == 0)
                return false;
    }
    return named;
}

void RankIndex::ownChangesUndone()
{
    m_logStart += quint64(m_log.size());
    m_log.clear();
}

void RankIndex::markerFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Read inside the statement that asks, so under its view of the files:
    // each file's count of other connections' commits and its structure's
    // version (which a statement's own PRAGMA gives, not a table-valued
    // one), then this connection's own changes that the watch counts.
    // A second argument names the files (comma-separated) whose row logs
    // hold every move of the walk asking: their commits are counted by the
    // log's last entry, so that another station's write that moved no row
    // of the walk (a memo, another table of the file) leaves the marker as
    // it was.
    auto* ranks = static_cast<RankIndex*>(sqlite3_user_data(ctx));
    const int watch = sqlite3_value_int(argv[0]);
    const QList<QByteArray> logged = argc > 1 ? QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))).split(',') : QList<QByteArray>();
    sqlite3* db = sqlite3_context_db_handle(ctx);
    // Prepared once for the connection (a marker is read at every touch of
    // the sales screen); no value when it cannot be read. A read that gave
    // its row stays on it until the file's reads are done, so that the
    // file's other read runs under the lock its first one took: outside a
    // transaction each read would otherwise lock and free the file anew.
    QVarLengthArray<sqlite3_stmt*, 2> onRow;
    auto read = [&](const QByteArray& sql) -> std::optional<qint64> {
        sqlite3_stmt*& st = ranks->m_pragmas[sql];
        if (!st && sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            st = nullptr;
        }
        const bool row = st && sqlite3_step(st) == SQLITE_ROW;
        const qint64 value = row ? sqlite3_column_int64(st, 0) : 0;
        if (row) {
            onRow.append(st);
        } else if (st && sqlite3_reset(st) != SQLITE_OK) {
            // A log gone with its file's structure is prepared again at the next read.
            sqlite3_finalize(st);
            ranks->m_pragmas.remove(sql);
        }
        return row ? std::optional<qint64>(value) : std::nullopt;
    };
    auto fileDone = [&] {
        for (sqlite3_stmt* st : onRow)
            sqlite3_reset(st);
        onRow.clear();
    };
    QByteArray out;
    for (const QString& file : ranks->m_watchFiles.value(watch)) {
        const QByteArray name = file.toUtf8();
        std::optional<qint64> commits;
        if (std::any_of(logged.cbegin(), logged.cend(), [&](const QByteArray& l) { return qstricmp(name.constData(), l.constData()) == 0; })) {
            commits = read("SELECT coalesce(max(seq), 0) FROM \"" + name + "\".vn_rowlog");
            // Without its log the file's commits stand for it, told apart
            // from the log's entries, so that a sample read by the log is dropped.
            if (commits)
                out += 'L';
        }
        if (!commits)
            commits = read("PRAGMA \"" + name + "\".data_version");
        const std::optional<qint64> structure = read("PRAGMA \"" + name + "\".schema_version");
        fileDone();
        if (!commits || !structure) {
            sqlite3_result_error(ctx, "vn_change_marker: a file's version cannot be read", -1);
            return;
        }
        out += QByteArray::number(*commits) + '.' + QByteArray::number(*structure) + '.';
    }
    out += QByteArray::number(ranks->ownChanges(watch));
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

quint64 RankIndex::ownChanges(int watch) const
{
    quint64 n = 0;
    for (const auto& [table, column] : m_watches.value(watch)) {
        const Watched& w = m_watched[table];
        n += column < 0 ? w.rows : w.changed[column];
    }
    return n;
}

int RankIndex::watchOf(const QStringList& depends)
{
    if (depends.isEmpty() || m_store.engine() != Engine::SQLite)
        return -1;
    const QString name = depends.join(u',');
    // A watch names columns by their place in the table, which a change of
    // the file's structure may move: it is made again after one.
    auto schemas = [this](const QStringList& files) -> QString {
        QString out;
        for (const QString& f : files) {
            auto v = m_store.scalar(QStringLiteral("PRAGMA %1.schema_version").arg(Dialect::quoted(f)));
            out += (v ? v->toString() : QStringLiteral("?")) + u'.';
        }
        return out;
    };
    if (auto it = m_watchByName.constFind(name); it != m_watchByName.constEnd() && schemas(m_watchFiles[*it]) == m_watchSchemas[*it])
        return *it;
    auto* driver = dynamic_cast<SqliteDriver*>(m_store.connection().driver());
    sqlite3* h = driver ? driver->connection() : nullptr;
    if (!h)
        return -1;
    if (m_hooked != h) {
        finalizePragmas();
        // Every row this connection changes passes here; a table nobody
        // watches costs a comparison of names.
        sqlite3_preupdate_hook(h, &RankIndex::rowChanging, this);
        sqlite3_create_function_v2(h, "vn_change_marker", 1, SQLITE_UTF8, this, &RankIndex::markerFn, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(h, "vn_change_marker", 2, SQLITE_UTF8, this, &RankIndex::markerFn, nullptr, nullptr, nullptr);
        m_hooked = h;
        m_hookedDriver = driver;
    }
    QVector<std::pair<int, int>> parts;
    QStringList files;
    for (const QString& d : depends) {
        const QStringList names = d.split(u'.');
        if (names.size() < 2 || names.size() > 3 || !std::all_of(names.cbegin(), names.cend(), Dialect::isIdentifier))
            return -1;
        const QByteArray db = names[0].toUtf8(), table = names[1].toUtf8();
        int t = 0;
        while (t < m_watched.size() && (m_watched[t].db != db || m_watched[t].table != table))
            ++t;
        if (t == m_watched.size())
            m_watched.append({db, table, {}, {}, {}, 0});
        m_columnOf.insert(QString(names[0] + u'.' + names[1]).toLower(), {t, -1});
        if (!files.contains(names[0]))
            files.append(names[0]);
        if (names.size() == 2) {
            parts.append({t, -1});
            continue;
        }
        auto cid = m_store.scalar(QStringLiteral("SELECT cid FROM pragma_table_info(:t, :d) WHERE name = :c"),
                                  {{QStringLiteral("t"), names[1]}, {QStringLiteral("d"), names[0]}, {QStringLiteral("c"), names[2]}});
        if (!cid || cid->isNull())
            return -1;
        Watched& w = m_watched[t];
        int at = int(w.columns.indexOf(cid->toInt()));
        if (at < 0) {
            at = int(w.columns.size());
            w.columns.append(cid->toInt());
            w.names.append(names[2].toUtf8());
            w.changed.append(0);
        }
        parts.append({t, at});
        m_columnOf.insert(d.toLower(), {t, at});
    }
    m_watches.append(parts);
    m_watchFiles.append(files);
    m_watchSchemas.append(schemas(files));
    m_watchByName.insert(name, int(m_watches.size()) - 1);
    return int(m_watches.size()) - 1;
}

QString RankIndex::changeMarkerOf(const QStringList& depends)
{
    const int watch = watchOf(depends);
    return watch >= 0 ? QStringLiteral("vn_change_marker(%1)").arg(watch) : QString();
}

namespace {

// What a log entry names: the table and the columns its key holds.
QString logName(const QString& table, const QStringList& columns) { return table + u'(' + columns.join(u',') + u')'; }

QString logKey(const QString& file, const QString& table, const QStringList& columns) { return file + u'.' + logName(table, columns); }

// The server's marker of a walk whose tables keep row logs: each table's
// storage (made anew by a truncation or a rewrite of the table, when no
// row's move was logged), then a snapshot. Against a snapshot `since`
// (bound as :vn_since), it is that snapshot again while no log holds an
// entry of these tables' columns that the snapshot did not see, nor a
// letting go of entries it did not see.
// Whether the table's log holds an entry of its columns that the snapshot
// :vn_since did not see, or a letting go of entries it did not see.
QString serverMovedSql(const TableLog& l)
{
    const QString snap = QStringLiteral("CAST(:vn_since AS pg_snapshot)");
    const QString xmin = QStringLiteral("pg_snapshot_xmin(%1)").arg(snap);
    return QStringLiteral("EXISTS (SELECT 1 FROM %1.vn_rowlog vn_l WHERE vn_l.xid >= %2 AND NOT pg_visible_in_snapshot(vn_l.xid, %3) "
                          "AND (vn_l.tbl = '%4' OR (vn_l.tbl = '' AND vn_l.oldrid > CAST(CAST(%2 AS text) AS bigint))))")
        .arg(Dialect::quoted(l.file), xmin, snap, logName(l.table, l.columns));
}

QString serverMarkerSql(const QVector<TableLog>& logs, bool since)
{
    QString out;
    for (const auto& l : logs)
        out += QStringLiteral("CAST((SELECT relfilenode FROM pg_class WHERE oid = CAST('%1.%2' AS regclass)) AS text) || '.' || ")
                   .arg(Dialect::quoted(l.file), Dialect::quoted(l.table));
    const QString now = QStringLiteral("CAST(pg_current_snapshot() AS text)");
    if (!since)
        return out + now;
    QStringList moved;
    for (const auto& l : logs)
        moved.append(serverMovedSql(l));
    return out + QStringLiteral("CASE WHEN %1 THEN %2 ELSE CAST(:vn_since AS text) END").arg(moved.join(QStringLiteral(" OR ")), now);
}

// A server marker's parts: the tables' storage, and the snapshot.
QString markerSnapshot(const QString& marker) { return marker.section(u'.', -1); }
QString markerStorage(const QString& marker) { return marker.section(u'.', 0, -2); }

// The tables and columns a walk rests on (ViewDef::orderDepends), by
// table in the order first named; empty when a name is not plain.
QVector<TableLog> serverLogsOf(const QStringList& depends)
{
    QVector<TableLog> out;
    for (const QString& d : depends) {
        const QStringList names = d.toLower().split(u'.');
        if (names.size() < 2 || names.size() > 3 || !std::all_of(names.cbegin(), names.cend(), Dialect::isIdentifier))
            return {};
        auto it = std::find_if(out.begin(), out.end(), [&](const TableLog& l) { return l.file == names[0] && l.table == names[1]; });
        if (it == out.end())
            it = out.insert(out.end(), {names[0], names[1], {}});
        if (names.size() == 3 && !it->columns.contains(names[2]))
            it->columns.append(names[2]);
    }
    return out;
}

} // namespace

bool RankIndex::serverLogged(const Walk& w) const
{
    if (m_store.engine() != Engine::PostgreSQL || w.serverLogs.isEmpty())
        return false;
    return std::all_of(w.serverLogs.cbegin(), w.serverLogs.cend(),
                       [this](const TableLog& l) { return m_serverLogs.value(logKey(l.file, l.table, l.columns)); });
}

QString RankIndex::markerSql(const Walk& w, const QString& since, QVariantMap& params) const
{
    if (serverLogged(w)) {
        // A marker read before the logs were made is no log marker to read against.
        const bool against = since.count(u'.') == w.serverLogs.size();
        if (against)
            params.insert(QStringLiteral("vn_since"), markerSnapshot(since));
        return serverMarkerSql(w.serverLogs, against);
    }
    if (w.watch < 0)
        return m_store.dialect().changeMarkerSql();
    // The files whose every table the walk rests on keeps its log are
    // counted by their entries (the files' names are identifiers).
    QStringList counted;
    if (w.logged() && m_fileLogs.value(logKey(w.logFile, w.logTable, w.logColumns)) && (w.partnerLogs.isEmpty() || partnersLogged(w)))
        counted = w.logFiles;
    if (!counted.isEmpty())
        return QStringLiteral("vn_change_marker(%1, '%2')").arg(w.watch).arg(counted.join(u','));
    return QStringLiteral("vn_change_marker(%1)").arg(w.watch);
}

void RankIndex::setSampling(int step, qint64 longView)
{
    m_step = std::max(2, step);
    m_longView = std::max<qint64>(1, longView);
    m_entries.clear();
}

namespace {

// What the view's order by one term rests on (ViewDef::orderDepends);
// empty when not known. A view that reads its own table alone, ordered by
// its columns, rests on that table's rows and those columns whoever opened
// it (a ledger's cursor names nothing).
QStringList termDepends(const ViewDef& view, const QString& term)
{
    const QString name = term.section(u'.', -1);
    if (const auto it = view.orderDepends.constFind(name); it != view.orderDepends.constEnd())
        return *it;
    const ViewField* f = view.field(name);
    if (!view.from.isEmpty() || view.baseTable.isEmpty() || !f || !f->expression.isEmpty())
        return {};
    return {view.baseTable, view.baseTable + u'.' + name.toLower()};
}

// What the view's order by these terms rests on; empty when not known for each.
QStringList dependsOf(const ViewDef& view, const QStringList& terms)
{
    QStringList out;
    if (!view.where.isEmpty() || terms.isEmpty())
        return {};
    for (const QString& t : terms) {
        const QStringList depends = termDepends(view, t);
        if (depends.isEmpty())
            return {};
        out.append(depends);
    }
    out.removeDuplicates();
    return out;
}

} // namespace

void RankIndex::ownColumnsOf(Walk& w, const ViewDef& view) const
{
    if (w.watch < 0)
        return;
    w.base = m_columnOf.value(view.baseTable.toLower(), {-1, -1}).first;
    for (const QString& t : w.terms) {
        // A term that is one column of the view's own table is that column's value.
        const QStringList depends = termDepends(view, t);
        const bool own = depends.size() == 2 && depends[0] == view.baseTable && depends[1].startsWith(view.baseTable + u'.');
        const auto at = own ? m_columnOf.value(depends[1].toLower(), {-1, -1}) : std::pair<int, int>{-1, -1};
        w.own.append(at.first == w.base ? at.second : -1);
    }
}

RankIndex::Walk RankIndex::walkOf(const ViewDef& view, const QStringList& terms)
{
    Walk w;
    w.terms = terms;
    w.watch = watchOf(dependsOf(view, terms));
    for (int c : ViewQuery::orderColumns(view, terms))
        w.types.append(view.fields.value(c).type);
    ownColumnsOf(w, view);
    if (const QString partner = ViewQuery::partnerFrom(view, terms); !partner.isEmpty()) {
        // Every row past the empty key has the partner; the others precede them.
        w.from = partner;
        w.conditions = {terms.front() + QStringLiteral(" > ''")};
        w.partner = true;
        w.partnerPage = view.partnerPages.value(terms.front().section(u'.', -1));
        if (m_store.engine() == Engine::PostgreSQL)
            w.serverLogs = serverLogsOf(dependsOf(view, terms));
        partnerLogOf(w, view, terms);
        return w;
    }
    QStringList named;
    for (const QString& t : terms)
        named.append(t.section(u'.', -1));
    const QString lean = ViewQuery::leanFrom(view, named);
    w.from = !lean.isEmpty() ? lean : view.from.isEmpty() ? ViewQuery::baseTableSql(view) : view.from;
    if (!view.where.isEmpty())
        w.conditions.append(view.where);
    // Every row of its own table in the order of its own columns: where a
    // row stood is its own key, which the table's row log can keep. On
    // SQLite this station's own changes come from its hook (a watch); the
    // server's log holds them too.
    const QStringList base = view.baseTable.split(u'.');
    const bool hooked = w.watch >= 0 && w.base >= 0 && !w.own.isEmpty() && std::all_of(w.own.cbegin(), w.own.cend(), [](int c) { return c >= 0; });
    if ((m_store.engine() == Engine::SQLite ? hooked : !dependsOf(view, terms).isEmpty()) && w.conditions.isEmpty() && base.size() == 2
        && std::all_of(base.cbegin(), base.cend(), Dialect::isIdentifier)) {
        QStringList columns;
        for (const QString& t : terms) {
            const QStringList depends = termDepends(view, t);
            if (depends.size() == 2 && depends[0] == view.baseTable && depends[1].startsWith(view.baseTable + u'.'))
                columns.append(depends[1].section(u'.', -1));
        }
        if (columns.size() == terms.size() && std::all_of(columns.cbegin(), columns.cend(), Dialect::isIdentifier)) {
            w.logFile = base[0];
            w.logTable = base[1];
            w.logColumns = columns;
        }
    }
    if (!w.logged())
        computedLogOf(w, view, terms);
    if (w.logged())
        w.logFiles = {w.logFile};
    if (m_store.engine() == Engine::PostgreSQL)
        w.serverLogs = w.logged() ? QVector<TableLog>{{w.logFile.toLower(), w.logTable.toLower(), w.logColumns}} : serverLogsOf(dependsOf(view, terms));
    return w;
}

void RankIndex::computedLogOf(Walk& w, const ViewDef& view, const QStringList& terms) const
{
    // A key computed from the row's own columns (a date and a number
    // joined): the table's log of those columns says which rows came, each
    // placed by its key read back by its identity, computed as the walk
    // computes it; where a row removed or moved stood is not in the log.
    const QStringList base = view.baseTable.toLower().split(u'.');
    if (!w.conditions.isEmpty() || base.size() != 2 || !std::all_of(base.cbegin(), base.cend(), Dialect::isIdentifier))
        return;
    if (m_store.engine() == Engine::SQLite && (w.watch < 0 || w.base < 0))
        return;
    QStringList columns;
    for (const QString& t : terms) {
        const QStringList depends = termDepends(view, t);
        if (depends.size() < 2)
            return;
        for (const QString& d : depends) {
            const QStringList names = d.toLower().split(u'.');
            if (names.size() < 2 || names[0] != base[0] || names[1] != base[1])
                return;
            if (names.size() == 3 && Dialect::isIdentifier(names[2]) && !columns.contains(names[2]))
                columns.append(names[2]);
            else if (names.size() != 2 && !columns.contains(names[2]))
                return;
        }
    }
    if (columns.isEmpty())
        return;
    w.logFile = base[0];
    w.logTable = base[1];
    w.logColumns = columns;
    w.logKeys = false;
}

void RankIndex::partnerLogOf(Walk& w, const ViewDef& view, const QStringList& terms) const
{
    // A row another station adds to the view's own table is placed by the
    // key it shows, read back by its identity, while the partners stand as
    // they stood: the own table's log of the columns that name its partner
    // says which rows came. On SQLite a partner's table must lie in
    // another file, whose commits the marker tells apart; on the server
    // each partner's table has a log of its own.
    const QStringList depends = dependsOf(view, terms);
    const QStringList base = view.baseTable.toLower().split(u'.');
    if (depends.isEmpty() || base.size() != 2 || !std::all_of(base.cbegin(), base.cend(), Dialect::isIdentifier))
        return;
    if (m_store.engine() == Engine::SQLite && (w.watch < 0 || w.base < 0))
        return;
    QStringList columns;
    QVector<TableLog> partners;
    bool sameFile = false;
    for (const QString& d : depends) {
        const QStringList names = d.toLower().split(u'.');
        if (names.size() < 2 || names.size() > 3 || !std::all_of(names.cbegin(), names.cend(), Dialect::isIdentifier))
            return;
        const bool own = names[0] == base[0] && names[1] == base[1];
        sameFile = sameFile || (!own && names[0] == base[0]);
        if (own && names.size() == 3 && !columns.contains(names[2]))
            columns.append(names[2]);
        if (own)
            continue;
        auto it = std::find_if(partners.begin(), partners.end(), [&](const TableLog& l) { return l.file == names[0] && l.table == names[1]; });
        if (it == partners.end())
            it = partners.insert(partners.end(), {names[0], names[1], {}});
        if (names.size() == 3 && !it->columns.contains(names[2]))
            it->columns.append(names[2]);
    }
    if (columns.isEmpty())
        return;
    // On SQLite the partner's own log (its key, then the column shown)
    // tells its changes apart from the other writes to its file; without
    // one the partner must lie in another file, whose commits the marker
    // tells apart.
    // On the server it is the partner's log the marker reads already.
    QVector<TableLog> partnerLogs;
    if (partners.size() == 1 && partners[0].columns.size() == 2 && terms.size() == 1) {
        const TableLog& l = partners[0];
        const QString table = l.file + u'.' + l.table;
        if (std::any_of(view.partnerRows.cbegin(), view.partnerRows.cend(),
                        [&](const ViewDef::PartnerRows& r) { return r.table.toLower() == table && r.keyColumn == l.columns[0]; }))
            partnerLogs = {l};
    }
    if (m_store.engine() == Engine::SQLite && sameFile && partnerLogs.isEmpty())
        return;
    w.logFile = base[0];
    w.logTable = base[1];
    w.logColumns = columns;
    w.logKeys = false;
    w.partnerLogs = partnerLogs;
    if (!partnerLogs.isEmpty()) {
        w.logFiles = {base[0]};
        if (!w.logFiles.contains(partnerLogs[0].file))
            w.logFiles.append(partnerLogs[0].file);
    }
}

namespace {

constexpr int kLogKept = 4096;

// Whether two markers of one watch saw the same structure of every file:
// each file gives its data version, then its structure's version.
bool sameStructure(const QString& a, const QString& b)
{
    const QStringList x = a.split(u'.'), y = b.split(u'.');
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 1; i + 1 < x.size(); i += 2)
        if (x[i] != y[i])
            return false;
    return true;
}

QString logTableOf(const QString& file) { return Dialect::quoted(file) + QStringLiteral(".vn_rowlog"); }

// The three triggers of a table's log for an order by `columns`, named by both.
QStringList logTriggers(const QString& table, const QStringList& columns)
{
    const QString stem = QStringLiteral("vn_rowlog_") + table + u'_' + columns.join(u'_');
    return {stem + QStringLiteral("_i"), stem + QStringLiteral("_d"), stem + QStringLiteral("_u")};
}

// The server's log of a table's order by `columns`: the log of the
// schema, and one trigger on the table whose function writes each row's
// entry in the writer's transaction, stamped with that transaction. Every
// 256th entry lets go of those older than the last 4096 and than every
// running transaction, in the order of their transactions, and writes
// what it let go of as an entry of its own (no table, `oldrid` the first
// transaction kept): a mend that had not seen them all is then told so.
// A letting go never waits on another's: rows that another writer holds
// are left to it.
QStringList serverLogSql(const QString& file, const QString& table, const QStringList& columns, const QString& stem)
{
    const QString log = logTableOf(file);
    QStringList olds, moved;
    for (const QString& c : columns) {
        olds.append(QStringLiteral("OLD.") + Dialect::quoted(c));
        moved.append(QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(Dialect::quoted(c)));
    }
    moved.append(QStringLiteral("OLD._rid <> NEW._rid"));
    const QString name = u'\'' + logName(table, columns) + u'\'';
    const QString key = QStringLiteral("CAST(json_build_array(%1) AS text)").arg(olds.join(QStringLiteral(", ")));
    const QString function = Dialect::quoted(file) + u'.' + Dialect::quoted(stem);
    const QString body = QStringLiteral(
        "DECLARE s bigint; b xid8; "
        "BEGIN "
        "IF TG_OP = 'INSERT' THEN INSERT INTO %1 (tbl, newrid) VALUES (%2, NEW._rid) RETURNING seq INTO s; "
        "ELSIF TG_OP = 'DELETE' THEN INSERT INTO %1 (tbl, oldrid, oldkey) VALUES (%2, OLD._rid, %3) RETURNING seq INTO s; "
        "ELSIF %4 THEN INSERT INTO %1 (tbl, oldrid, newrid, oldkey) VALUES (%2, OLD._rid, NEW._rid, %3) RETURNING seq INTO s; "
        "ELSE RETURN NULL; END IF; "
        "IF s %% 256 = 0 THEN "
        "SELECT l.xid INTO b FROM %1 l WHERE l.seq <= s - %5 ORDER BY l.seq DESC LIMIT 1; "
        "IF b IS NOT NULL THEN "
        "b := least(b, pg_snapshot_xmin(pg_current_snapshot())); "
        "DELETE FROM %1 WHERE seq IN (SELECT l.seq FROM %1 l WHERE l.xid < b FOR UPDATE SKIP LOCKED); "
        "INSERT INTO %1 (tbl, oldrid) VALUES ('', CAST(CAST(b AS text) AS bigint)); "
        "END IF; END IF; "
        "RETURN NULL; END")
                             .arg(log, name, key, moved.join(QStringLiteral(" OR ")))
                             .arg(kLogKept)
                             .replace(QStringLiteral("%%"), QStringLiteral("%"));
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (seq bigserial PRIMARY KEY, tbl text NOT NULL, oldrid bigint, newrid bigint, "
                           "oldkey text, xid xid8 NOT NULL DEFAULT pg_current_xact_id())").arg(log),
            QStringLiteral("CREATE INDEX IF NOT EXISTS vn_rowlog_xid ON %1 (xid)").arg(log),
            QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $vn$%2$vn$").arg(function, body),
            QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2.%3").arg(Dialect::quoted(stem), Dialect::quoted(file), Dialect::quoted(table)),
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE ON %2.%3 FOR EACH ROW EXECUTE FUNCTION %4()")
                .arg(Dialect::quoted(stem), Dialect::quoted(file), Dialect::quoted(table), function)};
}

} // namespace

bool RankIndex::makeServerLogs(const Walk& w)
{
    if (w.serverLogs.isEmpty() || m_store.transactionDepth() > 0)
        return false;
    for (const TableLog& l : w.serverLogs) {
        const QString stem = QStringLiteral("vn_rowlog_") + l.table + u'_' + l.columns.join(u'_');
        const QString key = logKey(l.file, l.table, l.columns);
        // The trigger counts only on the table itself: a table made anew has none.
        auto held = m_store.scalar(QStringLiteral("SELECT (SELECT count(*) FROM pg_trigger WHERE tgrelid = to_regclass(:t) AND tgname = :n) "
                                                  "+ CASE WHEN to_regclass(:l) IS NULL THEN 0 ELSE 1 END"),
                                   {{QStringLiteral("t"), QString(Dialect::quoted(l.file) + u'.' + Dialect::quoted(l.table))},
                                    {QStringLiteral("n"), stem}, {QStringLiteral("l"), logTableOf(l.file)}});
        if (held && held->toInt() == 2) {
            m_serverLogs.insert(key, true);
            continue;
        }
        // Refused (no right to make triggers, another station making them
        // at once): the walk keeps the server's whole snapshot as its marker.
        m_serverLogs.insert(key, false);
        Transaction tx(m_store);
        if (!tx)
            return false;
        // A trigger is made under a lock that waits for every open writer of
        // the table and holds back the writers after it: a find does not
        // wait for one that is busy, it tries again at its next sample.
        if (!m_store.run(QStringLiteral("SET LOCAL lock_timeout = 200")))
            return false;
        for (const QString& statement : serverLogSql(l.file, l.table, l.columns, stem))
            if (!m_store.run(statement))
                return false;
        if (!tx.commit())
            return false;
        m_serverLogs.insert(key, true);
    }
    return true;
}

bool RankIndex::logOf(const Walk& w)
{
    if (m_store.transactionDepth() > 0)
        return false;
    if (m_store.engine() == Engine::PostgreSQL)
        return makeServerLogs(w) && w.logged();
    if (!w.logged())
        return false;
    // A partner's log is made before the walk too, so that every change of
    // a partner after the sample is in it; without it the partner's file
    // is counted by its commits.
    for (const TableLog& l : w.partnerLogs)
        if (!fileLogOf(l.file, l.table, l.columns))
            break;
    return fileLogOf(w.logFile, w.logTable, w.logColumns);
}

bool RankIndex::partnersLogged(const Walk& w) const
{
    return !w.partnerLogs.isEmpty() && std::all_of(w.partnerLogs.cbegin(), w.partnerLogs.cend(), [this](const TableLog& l) {
        return m_fileLogs.value(logKey(l.file, l.table, l.columns));
    });
}

bool RankIndex::fileLogOf(const QString& logFile, const QString& logTable, const QStringList& logColumns)
{
    if (m_store.transactionDepth() > 0)
        return false;
    const QStringList triggers = logTriggers(logTable, logColumns);
    const QString file = Dialect::quoted(logFile);
    // The triggers count only on the table itself: a table renamed away
    // keeps its own, and a table made anew has none.
    auto held = m_store.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE (type = 'trigger' AND name IN (:a, :b, :c) "
                                              "AND lower(tbl_name) = lower(:t)) OR (type = 'table' AND name = 'vn_rowlog')")
                                   .arg(file),
                               {{QStringLiteral("a"), triggers[0]}, {QStringLiteral("b"), triggers[1]}, {QStringLiteral("c"), triggers[2]},
                                {QStringLiteral("t"), logTable}});
    const QString kept = logKey(logFile, logTable, logColumns);
    if (held && held->toInt() == 4) {
        m_fileLogs.insert(kept, true);
        return true;
    }
    m_fileLogs.insert(kept, false);
    // Each row's key before the change, and its identity before and after;
    // the names are identifiers (checked in walkOf), the table's also its text.
    QStringList olds, of, moved;
    for (const QString& c : logColumns) {
        const QString q = Dialect::quoted(c);
        olds.append(QStringLiteral("old.") + q);
        of.append(q);
        moved.append(QStringLiteral("old.%1 IS NOT new.%1").arg(q));
    }
    of.append(QStringLiteral("_rid"));
    moved.append(QStringLiteral("old._rid <> new._rid"));
    const QString table = Dialect::quoted(logTable);
    // Orders of one table by other columns keep triggers of their own in
    // the same log: each entry names the table and the columns of its key.
    const QString name = u'\'' + logName(logTable, logColumns) + u'\'';
    const QString key = QStringLiteral("json_array(") + olds.join(QStringLiteral(", ")) + u')';
    const QString prune = QStringLiteral(" DELETE FROM vn_rowlog WHERE seq <= (SELECT max(seq) FROM vn_rowlog) - %1; END").arg(kLogKept);
    // Triggers of these names left on another table are made anew here.
    QStringList sql;
    for (const QString& t : triggers)
        sql.append(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(file, Dialect::quoted(t)));
    sql += QStringList{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1.vn_rowlog (seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT NOT NULL, "
                       "oldrid INTEGER, newrid INTEGER, oldkey TEXT)").arg(file),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER INSERT ON %3 BEGIN INSERT INTO vn_rowlog (tbl, newrid) VALUES (%4, new._rid);")
                .arg(file, Dialect::quoted(triggers[0]), table, name) + prune,
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER DELETE ON %3 BEGIN INSERT INTO vn_rowlog (tbl, oldrid, oldkey) "
                       "VALUES (%4, old._rid, %5);").arg(file, Dialect::quoted(triggers[1]), table, name, key) + prune,
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 BEGIN INSERT INTO vn_rowlog (tbl, oldrid, newrid, oldkey) "
                       "VALUES (%6, old._rid, new._rid, %7);")
                .arg(file, Dialect::quoted(triggers[2]), of.join(QStringLiteral(", ")), table, moved.join(QStringLiteral(" OR ")), name, key) + prune};
    // One transaction: the log and all three triggers, or none (the
    // sample then stands on this station's changes alone).
    Transaction tx(m_store);
    if (!tx)
        return false;
    for (const QString& statement : sql)
        if (!m_store.run(statement))
            return false;
    if (!tx.commit())
        return false;
    m_fileLogs.insert(kept, true);
    return true;
}

QString RankIndex::logSeqSql(const Walk& w) { return logSeqSql(w.logFile); }

QString RankIndex::logSeqSql(const QString& file)
{
    return QStringLiteral("(SELECT coalesce(max(seq), 0) FROM ") + logTableOf(file) + u')';
}

Result<bool> RankIndex::movesSince(const Walk& w, const Entry& e, QVector<LoggedMove>& out)
{
    const Dialect& dialect = m_store.dialect();
    // Other tables' entries share the log: a mend reads a few times its limit.
    const int most = m_mostMended * 4;
    const bool server = m_store.engine() == Engine::PostgreSQL;
    // On the server the entries the sample's snapshot did not see, in the
    // order they were written (two writers of one row write in the order
    // of their commits), this order's and the lettings go that may have
    // taken some of them (`lost`).
    const QString snap = QStringLiteral("CAST(:s AS pg_snapshot)");
    const QString xmin = QStringLiteral("pg_snapshot_xmin(%1)").arg(snap);
    auto q = server ? m_store.exec(QStringLiteral("SELECT seq, tbl, oldrid, newrid, oldkey, tbl = '' AND oldrid > CAST(CAST(%2 AS text) AS bigint) "
                                                  "FROM %1 WHERE xid >= %2 AND NOT pg_visible_in_snapshot(xid, %3) AND tbl IN (:n, '') "
                                                  "ORDER BY seq LIMIT %4")
                                       .arg(logTableOf(w.logFile), xmin, snap)
                                       .arg(most + 1),
                                   {{QStringLiteral("s"), markerSnapshot(e.marker)},
                                    {QStringLiteral("n"), logName(w.logTable.toLower(), w.logColumns)}})
                    : m_store.exec(QStringLiteral("SELECT seq, tbl, oldrid, newrid, oldkey FROM ") + logTableOf(w.logFile)
                                       + QStringLiteral(" WHERE seq > :s ORDER BY seq LIMIT %1").arg(most + 1),
                                   {{QStringLiteral("s"), e.logSeq}});
    if (!q)
        return q.status();
    qint64 expected = e.logSeq + 1;
    int read = 0;
    QSet<qint64> added;
    while (q->next()) {
        if (++read > most)
            return false;
        // SQLite's entries follow one another; one missing was let go.
        if (server ? q->value(5).toBool() : q->value(0).toLongLong() != expected++)
            return false;
        if (q->value(1).toString().compare(logName(w.logTable, w.logColumns), Qt::CaseInsensitive) != 0)
            continue;
        LoggedMove m;
        m.hasOld = !q->value(2).isNull();
        m.hasNew = !q->value(3).isNull();
        m.oldRid = q->value(2).toLongLong();
        m.newRid = q->value(3).toLongLong();
        if (!w.logKeys) {
            // Where a partner's walk held a row removed or moved is not in
            // its log; a row added since the sample and gone again held no place.
            if (m.hasOld && !added.contains(m.oldRid))
                return false;
            if (m.hasNew)
                added.insert(m.newRid);
            out.append(std::move(m));
            if (out.size() > m_mostMended)
                return false;
            continue;
        }
        if (m.hasOld) {
            const QJsonArray key = QJsonDocument::fromJson(q->value(4).toString().toUtf8()).array();
            if (key.size() != w.terms.size())
                return false;
            for (int i = 0; i < key.size(); ++i) {
                const QVariant v = key[i].toVariant();
                if (v.isNull())
                    return false;
                m.oldKey.append(dialect.toSql(w.types.value(i), dialect.fromSql(w.types.value(i), v)));
            }
        }
        out.append(std::move(m));
        if (out.size() > m_mostMended)
            return false;
    }
    return true;
}

RankIndex::Walk RankIndex::emptyRunOf(const ViewDef& view, const QStringList& terms)
{
    // The key is the same for all of them: the walk is along the row
    // identity alone, on the table that gives the key (the base table with
    // the one join), so a range of identities is counted without a sort.
    Walk w;
    w.watch = watchOf(dependsOf(view, terms));
    ownColumnsOf(w, view);
    QStringList named;
    for (const QString& t : terms)
        named.append(t.section(u'.', -1));
    w.from = ViewQuery::leanFrom(view, named);
    w.conditions = {terms.front() + QStringLiteral(" = ''")};
    if (m_store.engine() == Engine::PostgreSQL)
        w.serverLogs = serverLogsOf(dependsOf(view, terms));
    return w;
}

QString RankIndex::signature(const ViewDef& view, const QStringList& terms, const QVariantMap& params) const
{
    QString s = view.from + u'\x1f' + view.baseTable + u'\x1f' + view.where + u'\x1f' + terms.join(u',');
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        s += u'\x1f' + it.key() + u'=' + QString::fromLatin1(it.value().typeName()) + u':' + it.value().toString();
    return s;
}

RankIndex::Entry& RankIndex::entry(const QString& sig)
{
    if (!m_entries.contains(sig) && m_entries.size() >= kMostEntries) {
        auto oldest = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        m_entries.erase(oldest);
    }
    Entry& e = m_entries[sig];
    e.lastUse = ++m_uses;
    return e;
}

void RankIndex::counted(const ViewDef& view, const QStringList& terms, const QVariantMap& params, qint64 rows)
{
    if (rows < m_longView || terms.isEmpty())
        return;
    entry(signature(view, terms, params)).long_ = true;
}

void RankIndex::stale(Entry& e)
{
    // The data moved: the sample is read again only once the data has stood
    // still between two asks (see usable), so a store written between every
    // find keeps the cost of a plain count rather than a whole walk each time.
    e.quietSince.clear();
    e.sampled = false;
    e.samples.clear();
    e.served = 0;
}

Result<QString> RankIndex::currentMarker(const Walk& w, const QVariantMap& params, const QString& since)
{
    // The statement names the sampled rows' tables, so that the marker is
    // read as they stand.
    QVariantMap p = params;
    const QString marker = markerSql(w, since, p);
    auto q = m_store.scalar(QStringLiteral("SELECT ") + marker + QStringLiteral(" FROM (SELECT count(*) AS n FROM ")
                            + w.from + QStringLiteral(" WHERE 1 = 0) vn_none"),
                            p);
    if (!q)
        return q.status();
    return q->toString();
}

Result<RankIndex::Entry*> RankIndex::usable(const QString& sig, const Walk& w, const ViewDef& view, const QVariantMap& params)
{
    auto it = m_entries.find(sig);
    if (it == m_entries.end())
        return static_cast<Entry*>(nullptr);
    Entry& e = *it;
    e.lastUse = ++m_uses;
    if (!e.sampled) {
        if (!e.long_ || e.sortedOrder)
            return static_cast<Entry*>(nullptr);
        // A walk costs about a dozen plain counts: it is paid only when the
        // store's marker stands as it stood at the last ask, so the data is
        // likely quiet and the sample will serve the next finds.
        // A server walk gets its row log first, so that its marker is the
        // table's own and other tables' commits do not keep it unsampled.
        if (std::any_of(w.serverLogs.cbegin(), w.serverLogs.cend(),
                        [this](const TableLog& l) { return !m_serverLogs.contains(logKey(l.file, l.table, l.columns)); }))
            makeServerLogs(w);
        auto marker = currentMarker(w, params, e.quietSince);
        if (!marker)
            return marker.status();
        if (e.quietSince.isEmpty() || *marker != e.quietSince) {
            e.quietSince = *marker;
            return static_cast<Entry*>(nullptr);
        }
        if (Status s = sample(e, w, view, params); !s)
            return s;
    }
    return e.sampled ? &e : nullptr;
}

Result<bool> RankIndex::readsInOrder(const Walk& w, const ViewDef& view, const QVariantMap& params)
{
    const QStringList& terms = w.terms;
    const QString rid = ridOf(view);
    QStringList order = terms;
    order.append(rid);
    const QString sql = QStringLiteral("SELECT ") + rid + QStringLiteral(" FROM ") + w.from
        + whereOf(QStringList{afterRow(order, keyParameters(int(terms.size()), false))} + w.conditions)
        + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1 OFFSET %1").arg(m_step - 1);
    QVariantMap p = params;
    for (int i = 0; i < terms.size(); ++i)
        p.insert(ViewQuery::keyParameter(i), m_store.dialect().toSql(w.types.value(i), w.types.value(i).emptyValue()));
    p.insert(ViewQuery::ridParameter(), qint64(0));
    auto q = m_store.exec(m_store.dialect().planSql(sql), p);
    if (!q)
        return q.status();
    QStringList rows;
    while (q->next())
        rows.append(q->value(q->record().count() - 1).toString());
    return !m_store.dialect().planSorts(rows);
}

Status RankIndex::sample(Entry& e, const Walk& w, const ViewDef& view, const QVariantMap& params)
{
    if (m_store.transactionDepth() > 0)
        return Status::ok();
    const QStringList& terms = w.terms;
    auto ordered = readsInOrder(w, view, params);
    if (!ordered)
        return ordered.status();
    if (!*ordered) {
        // Each step would sort the rows whole, and so would each count.
        e.sortedOrder = true;
        return Status::ok();
    }
    // Made before the walk, so every move after it is in the log.
    const bool logged = logOf(w);
    const Dialect& dialect = m_store.dialect();
    const QString rid = ridOf(view);
    QStringList order = terms;
    order.append(rid);
    const QString orderSql = QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    // A row's order terms by its identity, one lookup each.
    auto termOf = [&](const QString& term, const QString& ridValue) -> QString {
        return QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = %4)").arg(term, w.from, rid, ridValue);
    };
    QStringList previous;
    for (const QString& t : terms)
        previous.append(termOf(t, QStringLiteral("vn_rank.r")));
    previous.append(QStringLiteral("vn_rank.r"));
    // Each step skips the step-1 rows after the last sample along the
    // order's index: one pass over the rows in all, one statement.
    const QString first = QStringLiteral("SELECT (SELECT ") + rid + QStringLiteral(" FROM ") + w.from + whereOf(w.conditions) + orderSql
        + QStringLiteral(" LIMIT 1), CAST(0 AS BIGINT)");
    const QString next = QStringLiteral("SELECT (SELECT ") + rid + QStringLiteral(" FROM ") + w.from
        + whereOf(QStringList{afterRow(order, previous)} + w.conditions) + orderSql
        + QStringLiteral(" LIMIT 1 OFFSET %1), vn_rank.n + %2 FROM vn_rank WHERE vn_rank.r IS NOT NULL").arg(m_step - 1).arg(m_step);
    QStringList shown{QStringLiteral("vn_rank.r"), QStringLiteral("vn_rank.n")};
    for (const QString& t : terms)
        shown.append(termOf(t, QStringLiteral("vn_rank.r")));
    QVariantMap walkParams = params;
    shown.append(markerSql(w, QString(), walkParams));
    QString sql = QStringLiteral("WITH RECURSIVE vn_rank(r, n) AS (") + first + QStringLiteral(" UNION ALL ") + next
        + QStringLiteral(") SELECT ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" FROM vn_rank WHERE vn_rank.r IS NOT NULL ORDER BY vn_rank.n");
    if (w.partner && m_store.engine() == Engine::PostgreSQL) {
        // The server walks a partner's order by numbering its rows in one
        // sorted pass over the joined tables: stepping along the partner's
        // index looks up each row's partner (and its base row) one at a
        // time, a few random reads a row, and each step's statement is
        // compiled anew (JIT) for a plan of the whole join: minutes at
        // 300,000 rows against about a second. That pass costs the same
        // whatever the step, and a place is counted from its sample through
        // the same lookups row by row, so every sixteenth step is sampled.
        const int step = std::max(2, m_step / 16);
        QStringList keys, numbered{rid + QStringLiteral(" AS r")};
        for (int i = 0; i < terms.size(); ++i) {
            numbered.append(QStringLiteral("%1 AS vn_k%2").arg(terms[i]).arg(i));
            keys.append(QStringLiteral("vn_rank.vn_k%1").arg(i));
        }
        numbered.append(QStringLiteral("row_number() OVER (") + orderSql.mid(1) + QStringLiteral(") - 1 AS n"));
        QStringList out{QStringLiteral("vn_rank.r"), QStringLiteral("vn_rank.n")};
        out.append(keys);
        out.append(shown.last());
        sql = QStringLiteral("SELECT ") + out.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") + numbered.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + w.from + whereOf(w.conditions) + QStringLiteral(") vn_rank WHERE vn_rank.n % %1 = 0 ORDER BY vn_rank.n").arg(step);
    }
    auto q = m_store.exec(sql, walkParams);
    if (!q)
        return q.status();
    QVector<Sample> samples;
    QString marker;
    const int markerColumn = 2 + int(terms.size());
    while (q->next()) {
        Sample s;
        s.rid = q->value(0).toLongLong();
        s.place = q->value(1).toLongLong();
        for (int i = 0; i < terms.size(); ++i) {
            const QVariant raw = q->value(2 + i);
            if (raw.isNull()) {
                // A key with no value compares as nothing: its rows cannot be walked.
                e.sortedOrder = true;
                return Status::ok();
            }
            s.key.append(dialect.toSql(w.types.value(i), dialect.fromSql(w.types.value(i), raw)));
        }
        marker = q->value(markerColumn).toString();
        samples.append(std::move(s));
    }
    if (samples.isEmpty()) {
        e.long_ = false;
        return Status::ok();
    }
    // The rows after the last sample, and for a partner's column every row
    // (those before the walk are the rest), read under the same marker.
    QVariantMap p = params;
    for (int i = 0; i < terms.size(); ++i)
        p.insert(ViewQuery::keyParameter(i), samples.last().key[i]);
    p.insert(ViewQuery::ridParameter(), samples.last().rid);
    // The server's log holds its place in the marker.
    const bool logSeq = logged && !serverLogged(w);
    QString tailSql = QStringLiteral("SELECT ") + markerSql(w, marker, p) + QStringLiteral(", (SELECT count(*) FROM ") + w.from
        + whereOf(QStringList{afterRow(order, keyParameters(int(terms.size()), false))} + w.conditions)
        + u')';
    if (w.partner)
        tailSql += QStringLiteral(", (SELECT count(*) FROM ") + view.countFrom + u')';
    if (logSeq)
        tailSql += QStringLiteral(", ") + logSeqSql(w);
    const bool partnerSeqs = logSeq && partnersLogged(w);
    for (const TableLog& l : w.partnerLogs)
        if (partnerSeqs)
            tailSql += QStringLiteral(", ") + logSeqSql(l.file);
    auto t = m_store.exec(tailSql, p);
    if (!t)
        return t.status();
    if (!t->next() || t->value(0).toString() != marker)
        return Status::ok();
    const qint64 walked = samples.last().place + 1 + t->value(1).toLongLong();
    e.offset = w.partner ? t->value(2).toLongLong() - walked : 0;
    e.logSeq = logSeq ? t->value(w.partner ? 3 : 2).toLongLong() : logged ? 0 : -1;
    e.partnerSeqs.clear();
    for (int i = 0; partnerSeqs && i < w.partnerLogs.size(); ++i)
        e.partnerSeqs.append(t->value((w.partner ? 4 : 3) + i).toLongLong());
    e.total = e.offset + walked;
    e.marker = marker;
    e.seen = m_logStart + quint64(m_log.size());
    e.samples = std::move(samples);
    e.sampled = true;
    e.served = 0;
    ++m_samplesRead;
    return Status::ok();
}

const RankIndex::Sample& RankIndex::nearest(const Entry& e, const Walk& w, const QVariantList& key, qint64 rid) const
{
    // The first sample after the key; the one before it is the nearest below.
    auto after = std::upper_bound(e.samples.cbegin(), e.samples.cend(), 0,
                                  [&](int, const Sample& s) { return keyBefore(w.types, key, rid, s.key, s.rid); });
    return after == e.samples.cbegin() ? e.samples.front() : *(after - 1);
}

Result<std::optional<qint64>> RankIndex::rowsBefore(const ViewDef& view, const QStringList& terms, const QVariantMap& params,
                                                    const QVariantList& key, qint64 rid, const QString& bound)
{
    if (m_store.transactionDepth() > 0 || terms.isEmpty() || key.size() != terms.size() || (bound != u"<" && bound != u"<="))
        return std::optional<qint64>();
    if (std::any_of(key.cbegin(), key.cend(), [](const QVariant& v) { return v.isNull(); }))
        return std::optional<qint64>();
    Walk w = walkOf(view, terms);
    QString sig = signature(view, terms, params);
    QVariantList walkKey = key;
    if (w.partner && key.front().toString().isEmpty()) {
        // An empty key lies in the run before the partner's walk, which has
        // a sample of its own once the view is known to be long.
        auto whole = m_entries.find(sig);
        if (whole == m_entries.end() || !whole->long_)
            return std::optional<qint64>();
        w = emptyRunOf(view, terms);
        sig += QStringLiteral("\x1f''");
        entry(sig).long_ = true;
        walkKey.clear();
    }
    auto found = usable(sig, w, view, params);
    if (!found)
        return found.status();
    // A sample the data moved away from is dropped and the place counted
    // plainly; it is read again once the data stands still.
    for (int attempt = 0; *found && attempt < 2; ++attempt) {
        auto place = placeFrom(**found, w, view, params, walkKey, rid, bound);
        if (!place || *place)
            return place;
        found = usable(sig, w, view, params);
        if (!found)
            return found.status();
    }
    return std::optional<qint64>();
}

Result<std::optional<qint64>> RankIndex::placeFrom(Entry& entry, const Walk& w, const ViewDef& view, const QVariantMap& params,
                                                   const QVariantList& key, qint64 rid, const QString& bound)
{
    Entry* e = &entry;
    const Sample& s = nearest(*e, w, key, rid);
    const qsizetype nearestAt = &s - e->samples.constData();
    const int n = int(w.terms.size());
    const QString rid_ = ridOf(view);
    // The rows between the sample and the key, by a condition on the
    // leading term and one on the rest. A partner's walk counts them a
    // partner row at a time, each its own base rows on the base table's
    // index on the key: the server's planner would otherwise join a range
    // of the partner's rows to the base table's whole index, at a cost that
    // grows with the base table.
    const ViewDef::PartnerPage& page = w.partnerPage;
    const bool perPartner = w.partner && !page.partnerRows.isEmpty();
    auto count = [&](const QString& lead, const QString& restCondition) -> QString {
        if (!perPartner)
            return QStringLiteral("(SELECT count(*) FROM ") + w.from + whereOf(QStringList{lead, restCondition} + w.conditions) + u')';
        const QString alias = Dialect::quoted(view.baseAlias());
        return QStringLiteral("(SELECT CAST(COALESCE(sum((SELECT count(*) FROM %1 %2%3)), 0) AS BIGINT) FROM %4%5)")
            .arg(ViewQuery::baseTableSql(view), alias, whereOf({page.condition, restCondition}), page.partnerRows,
                 whereOf({lead, page.column + QStringLiteral(" > ''")}));
    };
    const QString notBound = bound == u"<" ? QStringLiteral(">=") : QStringLiteral(">");
    const QString t0 = perPartner ? page.column : w.terms.value(0);
    QStringList restTerms = w.terms.mid(1);
    restTerms.append(rid_);
    const QString rest = rowValue(restTerms);
    // The key's and the sample's values bound where the statement's plan
    // does not rest on them, so that the server keeps one plan for every
    // place it is asked (Dialect::unplannedValueSql).
    const Dialect& dialect = m_store.dialect();
    auto unplanned = [&](bool sample) {
        QStringList values = keyParameters(n, sample);
        for (int i = 0; i < values.size(); ++i)
            values[i] = dialect.unplannedValueSql(values[i], i < n ? w.types.value(i).type : FieldType::I);
        return values;
    };
    const QStringList keyValues = unplanned(false), sampleValues = unplanned(true);
    // After the leading term (a walk by the row identity alone has none).
    const QString restK = rowValue(keyValues.mid(n > 0 ? 1 : 0));
    const QString restS = rowValue(sampleValues.mid(n > 0 ? 1 : 0));
    const QString k0 = keyValues.front();
    const QString s0 = sampleValues.front();
    QString diff;
    if (n == 0) {
        // A walk by the row identity alone: the rows between the two.
        diff = count({}, QStringLiteral("%1 >= %2 AND %1 %3 %4").arg(rest, restS, bound, restK)) + QStringLiteral(" - ")
            + count({}, QStringLiteral("%1 < %2 AND %1 %3 %4").arg(rest, restS, notBound, restK));
    } else if (s.key.front() == key.front()) {
        // The same leading value: only the rows of that value between the two.
        const QString same = QStringLiteral("%1 = %2").arg(t0, k0);
        diff = count(same, QStringLiteral("%1 >= %2 AND %1 %3 %4").arg(rest, restS, bound, restK)) + QStringLiteral(" - ")
            + count(same, QStringLiteral("%1 < %2 AND %1 %3 %4").arg(rest, restS, notBound, restK));
    } else {
        // Only the rows between the two, however many share either leading
        // value: the sample's value from the sample on, the values between,
        // the key's value up to the key (the other way round for a key
        // before the first sample). Which way is the program's comparison;
        // the statement answers no count where the store's own comparison
        // says otherwise (the server's Big5 collation orders some letters
        // otherwise), seen as no row lying from the one value to the other
        // (the key's own row does, while it is there): the place is then
        // counted plainly.
        const bool after = !keyBefore(w.types, key, rid, s.key, s.rid);
        const QString from = perPartner ? page.partnerRows : w.from;
        const QString range = after ? QStringLiteral("%1 > %2 AND %1 <= %3").arg(t0, s0, k0) : QStringLiteral("%1 >= %2 AND %1 < %3").arg(t0, k0, s0);
        const QString check = QStringLiteral("EXISTS (SELECT 1 FROM %1%2)")
                                  .arg(from, whereOf(QStringList{range, perPartner ? page.column + QStringLiteral(" > ''") : QString()}
                                                     + (perPartner ? QStringList{} : w.conditions)));
        QString between;
        if (after)
            between = count(QStringLiteral("%1 = %2").arg(t0, s0), QStringLiteral("%1 >= %2").arg(rest, restS)) + QStringLiteral(" + ")
                + count(QStringLiteral("%1 > %2 AND %1 < %3").arg(t0, s0, k0), {}) + QStringLiteral(" + ")
                + count(QStringLiteral("%1 = %2").arg(t0, k0), QStringLiteral("%1 %2 %3").arg(rest, bound, restK));
        else
            between = QStringLiteral("0 - ") + count(QStringLiteral("%1 = %2").arg(t0, k0), QStringLiteral("%1 %2 %3").arg(rest, notBound, restK))
                + QStringLiteral(" - ") + count(QStringLiteral("%1 > %2 AND %1 < %3").arg(t0, k0, s0), {}) + QStringLiteral(" - ")
                + count(QStringLiteral("%1 = %2").arg(t0, s0), QStringLiteral("%1 < %2").arg(rest, restS));
        diff = QStringLiteral("CASE WHEN %1 THEN %2 END").arg(check, between);
    }
    QVariantMap p = params;
    for (int i = 0; i < n; ++i) {
        p.insert(ViewQuery::keyParameter(i), key[i]);
        p.insert(sampleParameter(i), s.key[i]);
    }
    p.insert(ViewQuery::ridParameter(), rid);
    p.insert(sampleRidParameter(), s.rid);
    const QString marker = markerSql(w, e->marker, p);
    auto q = m_store.exec(QStringLiteral("SELECT ") + marker + QStringLiteral(", ") + diff, p);
    if (!q)
        return q.status();
    if (!q->next()) {
        stale(*e);
        return std::optional<qint64>();
    }
    // The rows between the sample and the key are counted as they stand
    // now; the sample's own place may need this connection's changes.
    if (q->value(1).isNull())
        return std::optional<qint64>();
    const qint64 between = q->value(1).toLongLong();
    if (const QString now = q->value(0).toString(); now != e->marker) {
        const qsizetype samples = e->samples.size();
        auto mended = mend(*e, w, view, params, now);
        if (!mended)
            return mended.status();
        if (!*mended) {
            stale(*e);
            return std::optional<qint64>();
        }
        // A mend that let samples go may have taken the one counted from:
        // the place is counted again from the mended sample, under the
        // marker it now holds.
        if (e->samples.size() != samples)
            return placeFrom(*e, w, view, params, key, rid, bound);
    }
    ++e->served;
    ++m_placesFromSamples;
    return std::optional<qint64>(e->offset + e->samples[nearestAt].place + between);
}

Result<bool> RankIndex::mend(Entry& e, const Walk& w, const ViewDef& view, const QVariantMap& params, const QString& marker)
{
    const quint64 end = m_logStart + quint64(m_log.size());
    // On the server every change is mended from the log, this station's too.
    const bool server = e.logSeq >= 0 && serverLogged(w);
    if ((!server && (w.watch < 0 || w.base < 0)) || m_store.transactionDepth() > 0)
        return false;
    // Other connections' commits and structure changes: the files' part of
    // the marker, all but this connection's own count. Another station's
    // commit is mended from the table's row log, which holds this
    // station's changes too; a change of structure never is.
    const bool viaLog = e.logSeq >= 0 && w.logged();
    const bool otherCommitted = server || marker.section(u'.', 0, -2) != e.marker.section(u'.', 0, -2);
    const bool sameStorage = server ? markerStorage(marker) == markerStorage(e.marker) : sameStructure(marker, e.marker);
    if (otherCommitted && !(viaLog && sameStorage))
        return false;
    if (!otherCommitted && (e.seen < m_logStart || e.seen > end))
        return false;
    // A partner's walk whose partner keeps its own log reads there what
    // changed of the partners (this station's changes too); else every
    // partner must stand as it stood.
    const bool partnerLogged = w.partner && !w.partnerLogs.isEmpty()
        && (server ? serverLogged(w) : partnersLogged(w) && e.partnerSeqs.size() == w.partnerLogs.size());
    QVector<PartnerBlock> blocks;
    if (otherCommitted && partnerLogged) {
        auto read = partnerBlocksSince(w, e, blocks);
        if (!read)
            return read.status();
        if (!*read)
            return false;
    } else if (otherCommitted && w.partner) {
        auto still = partnersStand(w, e, marker);
        if (!still)
            return still.status();
        if (!*still)
            return false;
    }
    const Dialect& dialect = m_store.dialect();
    const QVector<std::pair<int, int>> parts = w.watch >= 0 ? m_watches[w.watch] : QVector<std::pair<int, int>>();
    // Each row changed since the sample, once: whether it stood in the walk
    // then, with its key then, from the first change seen of it.
    struct Touched {
        qint64 rid = 0;
        bool before = false;
        QVariantList key;
    };
    QVector<Touched> touched;
    QHash<qint64, int> touchedAt;
    QVector<std::pair<QString, QVariant>> links;   // partner keys added or removed, each with its base rows' count
    // A row changed, once: `key` is where it stood in the walk before, or
    // null when it was not in it (an insert).
    auto touchKey = [&](qint64 rid, const QVariantList* key) -> bool {
        if (touchedAt.contains(rid))
            return true;
        if (touched.size() >= m_mostMended)
            return false;
        Touched t;
        t.rid = rid;
        t.before = key != nullptr;
        if (key)
            t.key = *key;
        touchedAt.insert(rid, int(touched.size()));
        touched.append(std::move(t));
        return true;
    };
    auto touch = [&](qint64 rid, const RowChange* was) -> bool {
        if (touchedAt.contains(rid))
            return true;
        if (!was)
            return touchKey(rid, nullptr);
        // Where a row stood is known only from its own columns, and only
        // in a walk over every row of the view.
        if (w.partner || !w.conditions.isEmpty())
            return false;
        QVariantList key;
        for (int i = 0; i < w.terms.size(); ++i) {
            const int column = w.own.value(i, -1);
            if (column < 0 || column >= was->values.size() || was->values[column].isNull())
                return false;
            key.append(dialect.toSql(w.types.value(i), dialect.fromSql(w.types.value(i), was->values[column])));
        }
        return touchKey(rid, &key);
    };
    if (otherCommitted) {
        QVector<LoggedMove> moves;
        auto placed = movesSince(w, e, moves);
        if (!placed)
            return placed.status();
        if (!*placed)
            return false;
        for (const LoggedMove& m : std::as_const(moves)) {
            if (m.hasOld && !touchKey(m.oldRid, &m.oldKey))
                return false;
            if (m.hasNew && !touchKey(m.newRid, nullptr))
                return false;
        }
    }
    for (auto c = m_log.cbegin() + qsizetype(e.seen - m_logStart); !otherCommitted && c != m_log.cend(); ++c) {
        bool rows = false, columns = false;
        for (const auto& [table, column] : parts)
            if (table == c->table) {
                if (column < 0)
                    rows = true;
                else if (column < c->changed.size() && c->changed[column])
                    columns = true;
            }
        const bool renumbered = c->op != SQLITE_UPDATE || c->oldRid != c->newRid;
        if (!(renumbered ? rows : columns))
            continue;
        if (c->table != w.base) {
            // A joined table's row added or removed moves no row when no
            // base row but those read back below holds its key; which rows
            // a change of its keys or values moved is not known here.
            if (c->op == SQLITE_UPDATE)
                return false;
            const QString table = QString::fromUtf8(m_watched[c->table].db + '.' + m_watched[c->table].table).toLower();
            bool joined = false;
            for (const ViewDef::PartnerRows& r : view.partnerRows) {
                if (r.table.toLower() != table)
                    continue;
                joined = true;
                const auto at = m_columnOf.value(table + u'.' + r.keyColumn, {-1, -1});
                if (at.first != c->table || at.second < 0 || at.second >= c->values.size() || c->values[at.second].isNull())
                    return false;
                if (links.size() >= m_mostMended)
                    return false;
                links.append({r.linkedCount, c->values[at.second]});
            }
            if (!joined)
                return false;
            continue;
        }
        if (c->op != SQLITE_INSERT && !touch(c->oldRid, &*c))
            return false;
        if (c->op != SQLITE_DELETE && !touch(c->newRid, nullptr))
            return false;
    }
    // Where each stands now: read back by identity, in the walk and in the
    // view. The identities are bound as one list, so that each statement
    // is prepared once, whatever rows it reads.
    QStringList rids;
    for (const Touched& t : touched)
        rids.append(QString::number(t.rid));
    const QString list = u'(' + dialect.idListSql(QStringLiteral(":vn_rids")) + u')';
    QVariantMap withRids = params;
    withRids.insert(QStringLiteral("vn_rids"), QString(u'[' + rids.join(u',') + u']'));
    QHash<qint64, QVariantList> walked;
    QSet<qint64> inView;
    if (!rids.isEmpty()) {
        const QString rid = ridOf(view);
        QStringList shown{rid};
        shown.append(w.terms);
        auto q = m_store.exec(QStringLiteral("SELECT ") + shown.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + w.from
                                  + whereOf(QStringList{rid + QStringLiteral(" IN ") + list} + w.conditions),
                              withRids);
        if (!q)
            return q.status();
        while (q->next()) {
            QVariantList key;
            for (int i = 0; i < w.terms.size(); ++i) {
                const QVariant raw = q->value(1 + i);
                if (raw.isNull())
                    return false;
                key.append(dialect.toSql(w.types.value(i), dialect.fromSql(w.types.value(i), raw)));
            }
            walked.insert(q->value(0).toLongLong(), key);
        }
        if (w.partner) {
            // The view's rows outside a partner's walk come before it.
            auto v = m_store.exec(QStringLiteral("SELECT _rid FROM %1 WHERE _rid IN %2").arg(view.baseTable, list), withRids);
            if (!v)
                return v.status();
            while (v->next())
                inView.insert(v->value(0).toLongLong());
        }
    }
    // No other base row takes its values from a partner row added or removed.
    for (const auto& [sql, key] : links) {
        auto n = m_store.scalar(sql + QStringLiteral(" AND ") + ridOf(view) + QStringLiteral(" NOT IN ") + list,
                                {{QStringLiteral("vn_partnerkey"), key}, {QStringLiteral("vn_rids"), withRids.value(QStringLiteral("vn_rids"))}});
        if (!n)
            return n.status();
        if (n->toLongLong() != 0)
            return false;
    }
    // The partners' rows moved as blocks, those placed one by one above left out.
    QVector<qint64> blockMoved;
    QVector<bool> emptied;
    qint64 blockOffset = 0;
    if (auto counted = blockMoves(e, w, view, blocks, withRids.value(QStringLiteral("vn_rids")), blockMoved, blockOffset, emptied); !counted)
        return counted.status();
    else if (!*counted)
        return false;
    // A block that held every sample leaves none to count from.
    if (!e.samples.isEmpty() && std::count(emptied.cbegin(), emptied.cend(), true) == e.samples.size())
        return false;
    qint64 logSeq = e.logSeq;
    QVector<qint64> partnerSeqs = e.partnerSeqs;
    if (viaLog && !server) {
        // The logs' last entries as they stand, which the next mend reads on from.
        QString sql = QStringLiteral("SELECT ") + logSeqSql(w);
        for (const TableLog& l : w.partnerLogs)
            if (partnerLogged && !partnerSeqs.isEmpty())
                sql += QStringLiteral(", ") + logSeqSql(l.file);
        auto seq = m_store.exec(sql);
        if (!seq)
            return seq.status();
        if (!seq->next())
            return false;
        logSeq = seq->value(0).toLongLong();
        for (qsizetype i = 0; partnerLogged && i < partnerSeqs.size(); ++i)
            partnerSeqs[i] = seq->value(int(i) + 1).toLongLong();
    }
    if (!rids.isEmpty() || !links.isEmpty() || viaLog) {
        // Read under the marker the caller was answered by: no other commit came between.
        auto after = currentMarker(w, params, marker);
        if (!after)
            return after.status();
        if (*after != marker)
            return false;
    }
    // Each row's key before the change and after it, and how many samples
    // lie at or before it: the samples after it move.
    QVector<std::pair<QVariantList, qint64>> keys;
    QVector<int> by;
    for (const Touched& t : touched) {
        if (t.before) {
            keys.append({t.key, t.rid});
            by.append(-1);
        }
        if (auto now = walked.constFind(t.rid); now != walked.constEnd()) {
            keys.append({*now, t.rid});
            by.append(1);
        }
    }
    auto slots = samplesUpTo(w, e, keys);
    if (!slots)
        return slots.status();
    QVector<qint64> moves(e.samples.size() + 1, 0);
    for (qsizetype i = 0; i < keys.size(); ++i)
        moves[std::clamp<qsizetype>(slots->value(i), 0, e.samples.size())] += by[i];
    for (const Touched& t : touched) {
        if (t.before)
            --e.total;
        if (walked.contains(t.rid))
            ++e.total;
        else if (inView.contains(t.rid)) {
            ++e.offset;
            ++e.total;
        }
    }
    qint64 moved = 0;
    for (qsizetype i = 0; i < e.samples.size(); ++i) {
        moved += moves[i];
        e.samples[i].place += moved + blockMoved.value(i);
    }
    // The samples a block left are let go.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < e.samples.size(); ++i)
        if (!emptied.value(i))
            e.samples[kept++] = e.samples[i];
    e.samples.resize(kept);
    e.offset += blockOffset;
    e.marker = marker;
    e.seen = end;
    e.logSeq = logSeq;
    e.partnerSeqs = partnerSeqs;
    ++m_samplesMended;
    // What every standing sample has seen is let go.
    if (m_log.size() > 64) {
        quint64 oldest = end;
        for (const Entry& other : std::as_const(m_entries))
            if (other.sampled && other.seen >= m_logStart)
                oldest = std::min(oldest, other.seen);
        m_log.remove(0, qsizetype(oldest - m_logStart));
        m_logStart = oldest;
    }
    return true;
}

Result<bool> RankIndex::partnersStand(const Walk& w, const Entry& e, const QString& marker)
{
    if (m_store.engine() == Engine::PostgreSQL) {
        // Each partner's table has a log of its own: none holds an entry
        // that the sample's snapshot did not see.
        for (const TableLog& l : w.serverLogs) {
            if (l.file == w.logFile && l.table == w.logTable)
                continue;
            auto moved = m_store.scalar(QStringLiteral("SELECT ") + serverMovedSql(l),
                                        {{QStringLiteral("vn_since"), markerSnapshot(e.marker)}});
            if (!moved)
                return moved.status();
            if (moved->toBool())
                return false;
        }
        return true;
    }
    // No other connection committed to the partners' files (the marker
    // gives each file's commits and structure in the watch's order), and
    // this connection changed no partner's row. A partner in the walk's
    // own file is seen only through its log.
    if (std::any_of(w.partnerLogs.cbegin(), w.partnerLogs.cend(), [&](const TableLog& l) { return l.file.compare(w.logFile, Qt::CaseInsensitive) == 0; }))
        return false;
    const QStringList files = m_watchFiles.value(w.watch);
    const QStringList now = marker.split(u'.'), then = e.marker.split(u'.');
    if (now.size() != then.size() || now.size() != 2 * files.size() + 1)
        return false;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (files[i].compare(w.logFile, Qt::CaseInsensitive) != 0 && (now[2 * i] != then[2 * i] || now[2 * i + 1] != then[2 * i + 1]))
            return false;
    const quint64 end = m_logStart + quint64(m_log.size());
    if (e.seen < m_logStart || e.seen > end)
        return false;
    const QVector<std::pair<int, int>> parts = m_watches.value(w.watch);
    for (auto c = m_log.cbegin() + qsizetype(e.seen - m_logStart); c != m_log.cend(); ++c)
        if (c->table != w.base && std::any_of(parts.cbegin(), parts.cend(), [&](const std::pair<int, int>& p) { return p.first == c->table; }))
            return false;
    return true;
}

Result<bool> RankIndex::partnerBlocksSince(const Walk& w, const Entry& e, QVector<PartnerBlock>& out)
{
    const Dialect& dialect = m_store.dialect();
    const FieldDef type = w.types.value(0);
    // The name a partner's rows show in the walk: none without the partner or with an empty one.
    auto shown = [&](const QVariant& raw) -> std::optional<QVariant> {
        if (raw.isNull() || raw.toString().isEmpty())
            return std::nullopt;
        return dialect.toSql(type, dialect.fromSql(type, raw));
    };
    const bool server = m_store.engine() == Engine::PostgreSQL;
    for (qsizetype j = 0; j < w.partnerLogs.size(); ++j) {
        const TableLog& l = w.partnerLogs[j];
        const QString log = logTableOf(l.file);
        const int most = m_mostMended;
        // On the server the entries the sample's snapshot did not see, and
        // the lettings go that may have taken some of them; on SQLite those
        // after the log's last entry then, none of them let go since.
        const QString snap = QStringLiteral("CAST(:s AS pg_snapshot)");
        const QString xmin = QStringLiteral("pg_snapshot_xmin(%1)").arg(snap);
        const qint64 since = server ? 0 : e.partnerSeqs.value(j, -1);
        if (!server) {
            auto lost = m_store.scalar(QStringLiteral("SELECT coalesce(min(seq), :s + 1) > :s + 1 FROM ") + log, {{QStringLiteral("s"), since}});
            if (!lost)
                return lost.status();
            if (since < 0 || lost->toBool())
                return false;
        }
        // On the server one statement reads the entries together with
        // where each partner row stands now and how many partner rows hold
        // its key before and now, all under one snapshot; each is a round
        // trip of its own otherwise, at every find after a rename.
        const QString table = Dialect::quoted(l.file) + u'.' + Dialect::quoted(l.table);
        const QString keyColumn = Dialect::quoted(l.columns[0]);
        auto q = server ? m_store.exec(QStringLiteral("SELECT vn_l.oldrid, vn_l.newrid, vn_l.oldkey, vn_l.tbl = '', "
                                                      "vn_l.tbl = '' AND vn_l.oldrid > CAST(CAST(%2 AS text) AS bigint), "
                                                      "vn_p._rid IS NOT NULL, vn_p.%5, vn_p.%6, "
                                                      // The key before, read back in the column's own type.
                                                      "CASE WHEN vn_l.tbl <> '' AND vn_l.oldkey IS NOT NULL THEN (SELECT count(*) FROM %4 vn_c "
                                                      "WHERE vn_c.%5 = (json_populate_record(CAST(NULL AS %4), json_build_object(CAST(:k AS text), "
                                                      "CAST(vn_l.oldkey AS json) -> 0))).%5) END, "
                                                      "(SELECT count(*) FROM %4 vn_c WHERE vn_c.%5 = vn_p.%5) "
                                                      "FROM (SELECT seq, tbl, oldrid, newrid, oldkey FROM %1 WHERE xid >= %2 AND NOT pg_visible_in_snapshot(xid, %3) "
                                                      "AND tbl IN (:n, '') ORDER BY seq LIMIT %7) vn_l "
                                                      "LEFT JOIN %4 vn_p ON vn_l.tbl <> '' AND vn_p._rid = COALESCE(vn_l.newrid, vn_l.oldrid) ORDER BY vn_l.seq")
                                           .arg(log, xmin, snap, table, keyColumn, Dialect::quoted(l.columns[1]))
                                           .arg(most + 1),
                                       {{QStringLiteral("s"), markerSnapshot(e.marker)},
                                        {QStringLiteral("n"), logName(l.table, l.columns)},
                                        {QStringLiteral("k"), l.columns[0]}})
                        : m_store.exec(QStringLiteral("SELECT oldrid, newrid, oldkey, 0, 0 FROM %1 WHERE seq > :s AND tbl = :n ORDER BY seq LIMIT %2")
                                           .arg(log)
                                           .arg(most + 1),
                                       {{QStringLiteral("s"), since}, {QStringLiteral("n"), logName(l.table, l.columns)}});
        if (!q)
            return q.status();
        // Each partner row changed, by its identity now: its key and name
        // before its first change since the sample (none: added since).
        struct Before {
            bool held = false;
            QString key;
            std::optional<QVariant> name;
        };
        QHash<qint64, Before> before;
        QVector<qint64> rids;
        QHash<qint64, std::pair<QString, std::optional<QVariant>>> after;
        QHash<QString, qint64> holding;   // of a key, the partner rows that hold it now (the server's, read with the entries)
        int read = 0;
        while (q->next()) {
            if (++read > most || q->value(4).toBool())
                return false;
            if (q->value(3).toBool())
                continue;
            const bool hasOld = !q->value(0).isNull(), hasNew = !q->value(1).isNull();
            const qint64 oldRid = q->value(0).toLongLong(), newRid = q->value(1).toLongLong();
            if (hasOld && hasNew && oldRid != newRid)
                return false;
            const qint64 rid = hasNew ? newRid : oldRid;
            if (before.contains(rid))
                continue;
            Before b;
            if (hasOld) {
                const QJsonArray key = QJsonDocument::fromJson(q->value(2).toString().toUtf8()).array();
                if (key.size() != 2)
                    return false;
                b.held = true;
                b.key = key[0].toVariant().toString();
                b.name = shown(key[1].toVariant());
                if (server)
                    holding.insert(b.key, q->value(8).toLongLong());
            }
            if (server && q->value(5).toBool()) {
                after.insert(rid, {q->value(6).toString(), shown(q->value(7))});
                holding.insert(q->value(6).toString(), q->value(9).toLongLong());
            }
            before.insert(rid, b);
            rids.append(rid);
        }
        if (rids.isEmpty())
            continue;
        if (!server) {
            // Where each stands now.
            QStringList list;
            for (qint64 r : std::as_const(rids))
                list.append(QString::number(r));
            auto now = m_store.exec(QStringLiteral("SELECT _rid, %1, %2 FROM %3 WHERE _rid IN (%4)")
                                        .arg(keyColumn, Dialect::quoted(l.columns[1]), table, dialect.idListSql(QStringLiteral(":vn_rids"))),
                                    {{QStringLiteral("vn_rids"), QString(u'[' + list.join(u',') + u']')}});
            if (!now)
                return now.status();
            while (now->next())
                after.insert(now->value(0).toLongLong(), {now->value(1).toString(), shown(now->value(2))});
        }
        // A key's rows show its partner's name only where one partner row
        // holds it, and what they showed is known only where no other
        // change named it: else the sample is dropped.
        QHash<QString, int> named, heldNow;
        for (qint64 r : std::as_const(rids)) {
            QSet<QString> keys;
            if (before[r].held)
                keys.insert(before[r].key);
            if (const auto a = after.constFind(r); a != after.constEnd()) {
                keys.insert(a->first);
                heldNow[a->first] += 1;
            }
            for (const QString& k : std::as_const(keys))
                if (++named[k] > 1)
                    return false;
        }
        for (auto k = named.cbegin(); k != named.cend(); ++k) {
            qint64 held = holding.value(k.key(), -1);
            if (!server) {
                auto n = m_store.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :k").arg(table, keyColumn), {{QStringLiteral("k"), k.key()}});
                if (!n)
                    return n.status();
                held = n->toLongLong();
            }
            if (held != heldNow.value(k.key()))
                return false;
        }
        for (qint64 r : std::as_const(rids)) {
            const Before& b = before[r];
            const auto a = after.constFind(r);
            const bool sameKey = b.held && a != after.constEnd() && a->first == b.key;
            if (sameKey) {
                if (b.name != a->second)
                    out.append({b.key, b.name, a->second});
                continue;
            }
            if (b.held && b.name)
                out.append({b.key, b.name, std::nullopt});
            if (a != after.constEnd() && a->second)
                out.append({a->first, std::nullopt, a->second});
        }
        if (out.size() > m_mostMended)
            return false;
    }
    return true;
}

Result<bool> RankIndex::blockMoves(const Entry& e, const Walk& w, const ViewDef& view, const QVector<PartnerBlock>& blocks, const QVariant& skip,
                                   QVector<qint64>& moves, qint64& offset, QVector<bool>& emptied)
{
    moves = QVector<qint64>(e.samples.size(), 0);
    emptied = QVector<bool>(e.samples.size(), false);
    offset = 0;
    if (blocks.isEmpty())
        return true;
    const TableLog& l = w.partnerLogs.front();
    const QString table = l.file + u'.' + l.table;
    const auto link = std::find_if(view.partnerRows.cbegin(), view.partnerRows.cend(), [&](const ViewDef::PartnerRows& r) {
        return r.table.toLower() == table && r.keyColumn == l.columns[0];
    });
    if (link == view.partnerRows.cend() || link->linkedRows.isEmpty() || e.samples.isEmpty())
        return false;
    const QString rid = ridOf(view);
    const QString notSkipped = QStringLiteral(" AND ") + rid + QStringLiteral(" NOT IN (") + m_store.dialect().idListSql(QStringLiteral(":vn_rids")) + u')';
    const QString rows = link->linkedCount + notSkipped;
    // Where each name lies among the samples, as the store orders them:
    // every sample before its first row, and every sample after its last.
    QVector<std::pair<QVariantList, qint64>> bounds;
    for (const PartnerBlock& b : blocks)
        for (const std::optional<QVariant>& name : {b.before, b.after})
            if (name) {
                bounds.append({{*name}, 0});
                bounds.append({{*name}, std::numeric_limits<qint64>::max()});
            }
    auto slots = samplesUpTo(w, e, bounds);
    if (!slots)
        return slots.status();
    // How many partners showed a name when the entry was sampled: those
    // that show it now (counted with the block's rows), less the blocks
    // that took it since, plus those that left it. Where only the block's
    // own partner did, its rows then stood as one run in the walk, holding
    // every sample of that name.
    const ViewDef::PartnerPage& page = w.partnerPage;
    auto shownThen = [&](const QVariant& name) {
        qint64 then = 0;
        for (const PartnerBlock& other : blocks)
            then += (other.before == name ? 1 : 0) - (other.after == name ? 1 : 0);
        return then;
    };
    qsizetype at = 0;
    for (const PartnerBlock& b : blocks) {
        QVariantMap p{{QStringLiteral("vn_partnerkey"), b.key}, {QStringLiteral("vn_rids"), skip}};
        // The samples of the block's names, whose places its rows straddle.
        QVector<std::pair<qsizetype, qsizetype>> spans;
        for (const std::optional<QVariant>& name : {b.before, b.after}) {
            if (!name) {
                spans.append({-1, -1});
                continue;
            }
            spans.append({std::clamp<qsizetype>(slots->value(at), 0, e.samples.size()),
                          std::clamp<qsizetype>(slots->value(at + 1), 0, e.samples.size())});
            at += 2;
        }
        auto straddled = [&](int side) { return spans[side].first >= 0 && spans[side].second > spans[side].first; };
        // One statement counts the block's rows and, where samples share
        // the name it leaves, the partners showing that name now.
        const bool bounded = straddled(0) && !page.partnerRows.isEmpty();
        QString counts = QStringLiteral("SELECT (") + rows + u')';
        if (bounded) {
            counts += QStringLiteral(", (SELECT count(*) FROM %1 WHERE %2 = :vn_name)").arg(page.partnerRows, page.column);
            p.insert(QStringLiteral("vn_name"), *b.before);
        }
        auto n = m_store.exec(counts, p);
        if (!n)
            return n.status();
        if (!n->next())
            return false;
        qint64 linked = n->value(0).toLongLong();
        // A block leaving a name its partner alone showed held every sample
        // of that name: it moves by its bounds, whatever its rows, and
        // those samples are let go.
        const bool run = bounded && shownThen(*b.before) + n->value(1).toLongLong() == 1;
        // Else the block's rows, where samples share a name with them, are
        // read by their identities to count those before each.
        QVector<qint64> ids;
        if ((straddled(0) && !run) || straddled(1)) {
            auto q = m_store.exec(link->linkedRows + notSkipped, {{QStringLiteral("vn_partnerkey"), b.key}, {QStringLiteral("vn_rids"), skip}});
            if (!q)
                return q.status();
            while (q->next())
                ids.append(q->value(0).toLongLong());
            std::sort(ids.begin(), ids.end());
            linked = ids.size();
        }
        if (linked == 0)
            continue;
        // Rows leaving the walk join the rows before it, and rows entering it leave them.
        offset += (b.before ? 0 : -linked) + (b.after ? 0 : linked);
        for (int side = 0; side < 2; ++side) {
            const auto [first, past] = spans[side];
            if (first < 0)
                continue;
            const qint64 sign = side == 0 ? -1 : 1;
            for (qsizetype i = first; i < past; ++i) {
                if (side == 0 && run) {
                    // Each would now stand where the run began, with no row
                    // between: kept, they would only make the next move of
                    // a block to that name read its rows one by one.
                    emptied[i] = true;
                    continue;
                }
                // At the same name, the rows of a lower identity lie before a sample.
                moves[i] += sign * (std::lower_bound(ids.cbegin(), ids.cend(), e.samples[i].rid) - ids.cbegin());
            }
            for (qsizetype i = past; i < e.samples.size(); ++i)
                moves[i] += sign * linked;
        }
    }
    return true;
}

Result<QVector<qsizetype>> RankIndex::samplesUpTo(const Walk& w, const Entry& e, const QVector<std::pair<QVariantList, qint64>>& keys)
{
    QVector<qsizetype> out;
    if (keys.isEmpty())
        return out;
    // The program's Big5 order: the embedded engine's own collation, and
    // on the server where to look.
    QVector<qsizetype> guesses;
    for (const auto& [key, rid] : keys)
        guesses.append(std::upper_bound(e.samples.cbegin(), e.samples.cend(), 0,
                                        [&](int, const Sample& s) { return keyBefore(w.types, key, rid, s.key, s.rid); })
                       - e.samples.cbegin());
    if (m_store.engine() == Engine::SQLite)
        return guesses;
    // The server orders texts by its own collation, which places some
    // letters otherwise than the program's Big5 comparison: its samples are
    // counted there, as its columns compare, from the keys bound as text.
    // Each key is compared first with the few samples around the place the
    // program's order gives (a partner's walk holds thousands); only where
    // the server puts it past either end of them are all its samples sent.
    auto asJson = [](const QVariantList& key, qint64 rid) {
        QJsonArray a;
        for (const QVariant& v : key)
            a.append(v.toString());
        a.append(QString::number(rid));
        return a;
    };
    auto row = [&w](const QString& json) -> QString {
        QStringList terms;
        for (int i = 0; i <= w.terms.size(); ++i) {
            const QString v = QStringLiteral("CAST(%1 ->> %2 AS ").arg(json).arg(i);
            if (i == w.terms.size()) {
                terms.append(v + QStringLiteral("bigint)"));
                continue;
            }
            switch (w.types.value(i).type) {
            case FieldType::C: terms.append(v + QStringLiteral("text) COLLATE public.big5")); break;
            case FieldType::D: terms.append(v + QStringLiteral("text) COLLATE \"C\"")); break;
            case FieldType::M: terms.append(v + QStringLiteral("text)")); break;
            case FieldType::N: terms.append(v + QStringLiteral("numeric)")); break;
            default: terms.append(v + QStringLiteral("bigint)")); break;
            }
        }
        return u'(' + terms.join(QStringLiteral(", ")) + u')';
    };
    // Of each key, its samples from `from` to `to` and how many of them lie at or before it.
    auto count = [&](const QVector<std::pair<qsizetype, qsizetype>>& windows) -> Result<QVector<qsizetype>> {
        QJsonArray placed;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            QJsonArray samples;
            for (qsizetype i = windows[k].first; i < windows[k].second; ++i)
                samples.append(asJson(e.samples[i].key, e.samples[i].rid));
            placed.append(QJsonArray{asJson(keys[k].first, keys[k].second), samples});
        }
        auto q = m_store.exec(QStringLiteral("SELECT (SELECT count(*) FROM json_array_elements(vn_m.value -> 1) vn_s WHERE %1 <= %2) "
                                             "FROM json_array_elements(CAST(:vn_keys AS json)) WITH ORDINALITY vn_m(value, n) ORDER BY vn_m.n")
                                  .arg(row(QStringLiteral("vn_s.value")), row(QStringLiteral("(vn_m.value -> 0)"))),
                              {{QStringLiteral("vn_keys"), QString::fromUtf8(QJsonDocument(placed).toJson(QJsonDocument::Compact))}});
        if (!q)
            return q.status();
        QVector<qsizetype> counted;
        while (q->next())
            counted.append(q->value(0).toLongLong());
        if (counted.size() != keys.size())
            return Result<QVector<qsizetype>>::fail(QStringLiteral("the server placed %1 of %2 changed rows").arg(counted.size()).arg(keys.size()));
        return counted;
    };
    constexpr qsizetype kAround = 4;
    const qsizetype n = e.samples.size();
    QVector<std::pair<qsizetype, qsizetype>> windows;
    for (qsizetype g : std::as_const(guesses))
        windows.append({std::max<qsizetype>(0, g - kAround), std::min(n, g + kAround)});
    auto near = count(windows);
    if (!near)
        return near.status();
    bool inside = true;
    for (qsizetype k = 0; k < keys.size() && inside; ++k) {
        const auto [from, to] = windows[k];
        const qsizetype c = near->value(k);
        // The samples at or before a key come first in the server's order:
        // a count inside the window, or at an end of the walk, is its place.
        inside = (c > 0 || from == 0) && (c < to - from || to == n);
        out.append(from + c);
    }
    if (inside)
        return out;
    auto whole = count(QVector<std::pair<qsizetype, qsizetype>>(keys.size(), {0, n}));
    if (!whole)
        return whole.status();
    return *whole;
}

Result<std::optional<qint64>> RankIndex::rowCount(const ViewDef& view, const QStringList& terms, const QVariantMap& params)
{
    if (m_store.transactionDepth() > 0 || terms.isEmpty())
        return std::optional<qint64>();
    auto it = m_entries.find(signature(view, terms, params));
    if (it == m_entries.end() || !it->sampled)
        return std::optional<qint64>();
    const Walk w = walkOf(view, terms);
    auto q = currentMarker(w, params, it->marker);
    if (!q)
        return q.status();
    if (*q != it->marker) {
        auto mended = mend(*it, w, view, params, *q);
        if (!mended)
            return mended.status();
        if (!*mended) {
            stale(*it);
            return std::optional<qint64>();
        }
    }
    ++it->served;
    return std::optional<qint64>(it->total);
}

} // namespace vn::store
