#pragma once
// Where a row lies in a long ordered view, without counting every row
// before it.
//
// For a view read in an order whose leading term an index serves, the store
// keeps a sample of its rows: every step-th row's order key with its exact
// place, read in one pass along that index (one statement) the first time a
// place is asked for after a plain count found the view long. A row's place
// is then its nearest sample's place plus, or minus, the rows between the
// two: a short range of the same index. The answer is exact; the sample only
// tells where to start counting.
//
// A sample stands only while the store holds what it held when the sample
// was read: every answer reads the store's change marker in its own
// statement (Dialect::changeMarkerSql), and a sample read under another
// marker is dropped and the caller counts plainly. On SQLite, for a view
// that names what its order rests on (ViewDef::orderDepends), or that
// reads its own table alone ordered by its columns, the marker is
// narrower: other connections' commits and structure changes to the
// files, and of this connection's own changes only those to the rows of
// those tables and the values of those columns, seen as each row changes.
// A purchase's amount edited here leaves its list's samples standing.
// A row this connection adds, removes or moves in the order mends the
// sample instead: each sampled place moves by the rows that came or went
// before it, placed by their keys before the change (from the hook) and
// after it (read back by identity); a joined table's row added or removed
// mends it when no other row of the view holds that row's key
// (ViewDef::partnerRows). What cannot be placed exactly drops the sample
// as before: a change of a joined table's keys or values, a joined row
// that other rows show, a removed or moved row whose key is a joined
// value, more changes than a mend takes, any rollback, another
// connection's commit.
// Another connection's commit is seen row by row only for a walk over its
// own table ordered by its own columns: when such a walk is first sampled,
// the table's file (on the server, its schema) gets a row log
// (`vn_rowlog`) kept by triggers on the table, so every station's inserts,
// deletes and changes of those columns leave the row's identity and its
// key before the change, in the writer's own transaction. Another
// station's commit then mends the sample from the log as this station's
// own changes do, and one that moved no row of the order (a memo edited,
// another table written) leaves it standing: on SQLite such a walk's
// marker counts its file by the log's last entry, not by the file's
// commits, so that write does not move it. The log keeps its last 4096
// entries; a mend that would need more, or a change of the file's
// structure, drops the sample as before.
// A walk by a key computed from its own table's columns gets that
// table's log of those columns: a row added is placed by its key read
// back by its identity, computed as the walk computes it; a row removed
// or moved there drops the sample.
// A partner's walk (a name joined from another table) gets its own
// table's log of the columns that name its partner: a row another
// station adds there is placed by the key it shows, read back by its
// identity. Its partner's table gets a log of its key and the column the
// walk shows (on the server the marker's own): a partner renamed, added
// or removed moves the rows of its key as one block, counted by the
// view's link of the key (ViewDef::partnerRows), where one partner row
// holds the key and no other change named it; a partner's change of
// another column writes no entry. On SQLite the marker counts the
// partner's file by its log too, so another station's write there that
// moves no name leaves the sample standing; without the partner's log
// every partner must stand as it stood (no other connection committed to
// its file, which must be another than the own table's, and this
// connection changed none). A row removed or moved in the own table, or
// a partner's change that cannot be placed, drops the sample as before.
// On the server every table a walk rests on (ViewDef::orderDepends, or its
// own table and columns) gets such a log, and the walk's marker is the
// logs' own: the tables' storage and the snapshot under which the sample
// was read, which stands while no entry of those tables' columns
// committed after it (entries carry their writer's transaction, so one
// that commits late is still seen after the others). A commit to any
// other table leaves the marker as it was. Every change of an order by
// its own table's columns, this station's too, is mended from the log,
// and so are the rows a partner's order gains (above); any other change of
// such an order, or of one on a key computed from the columns, has it
// sampled again. The server's samples are
// placed by the server's own comparison of keys (samplesUpTo): its Big5
// collation orders some letters otherwise than the program's.
// Inside a transaction, where this connection's own rows may yet be rolled
// back, nothing is sampled nor answered from a sample. A sample is read
// only when the marker stands as it stood at the previous ask, so a store
// whose data changes before every answer keeps counting plainly, as it
// would without samples.
//
// Rows are the view's rows as ViewQuery counts them (the view's condition
// and its bound parameters, the row identity breaking ties). A view whose
// order is a partner's column (ViewQuery::partnerFrom) is sampled past the
// empty key, along the partner's index; keys there are counted from the
// sample, the rows between a sample and a key counted a partner row at a
// time on the base table's index on the partner's key. The rows with the
// empty key (no partner, or an empty value) come before them in the order
// of their row identity: they are sampled apart, along the base table's
// identity, once the view is known to be long.

#include "store/result.h"
#include "store/viewdef.h"

#include <QHash>
#include <QVariant>
#include <QVector>
#include <algorithm>
#include <optional>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

namespace vn::store {

class SqliteDriver;
class Store;

// A table's row log for an order by some of its columns (see RankIndex).
struct TableLog {
    QString file, table;
    QStringList columns;
};

class RankIndex {
public:
    explicit RankIndex(Store& store);

    // The number of rows before the key (`bound` "<") or at and before it
    // ("<="), the key being the order terms' values as bound (Dialect::toSql)
    // and a row identity. No value when no sample serves: the caller counts
    // plainly and tells counted() what it found.
    Result<std::optional<qint64>> rowsBefore(const ViewDef& view, const QStringList& terms, const QVariantMap& params,
                                             const QVariantList& key, qint64 rid, const QString& bound);
    // The number of the view's rows, from a sample that stands; no value
    // when there is none (nothing is sampled for it).
    Result<std::optional<qint64>> rowCount(const ViewDef& view, const QStringList& terms, const QVariantMap& params);
    // A plain count over the view found `rows` rows: from a long view's
    // next place on, its places are counted from a sample.
    void counted(const ViewDef& view, const QStringList& terms, const QVariantMap& params, qint64 rows);
    // Forgets every sample (a database file replaced under the store).
    void clear()
    {
        m_entries.clear();
        m_fileLogs.clear();
    }

    // Every `step`-th row is sampled once a count found at least `longView`
    // rows (tests use small ones).
    void setSampling(int step, qint64 longView);
    int step() const { return m_step; }
    // Samples read so far, for tests and benches: how often the first cost was paid.
    int samplesRead() const { return m_samplesRead; }
    // Places answered from a sample so far, for tests.
    int placesFromSamples() const { return m_placesFromSamples; }
    // Samples mended from this connection's changes so far, for tests.
    int samplesMended() const { return m_samplesMended; }
    // The most changed rows one mend places; more drop the sample (tests use few).
    void setMostMended(int rows) { m_mostMended = std::max(1, rows); }
    // An expression whose value stays the same between two statements of
    // this connection, outside a transaction, while no other connection
    // committed to the files of `depends` and this connection changed none
    // of what they name: a table ("db.table": its rows added, removed or
    // renumbered) or a column ("db.table.column": its values). Narrower than
    // the store's change marker, which this connection's writes to any
    // table move. Empty where the engine or a name does not allow one.
    QString changeMarkerOf(const QStringList& depends);
    // This connection's work was undone (a rollback, also to a savepoint):
    // what was seen of its changes no longer says what the store holds.
    void ownChangesUndone();
    ~RankIndex();

private:
    struct Sample {
        QVariantList key;    // the order terms' values, as bound
        qint64 rid = 0;
        qint64 place = 0;    // rows of the walk before it
    };
    struct Entry {
        bool sampled = false;
        bool sortedOrder = false;    // no index serves the order: never sampled
        QString quietSince;          // the marker at the last ask while unsampled
        bool long_ = false;
        int served = 0;
        QString marker;
        QVector<Sample> samples;
        qint64 offset = 0;           // rows before the walk (a partner's missing rows)
        qint64 total = 0;            // every row of the view
        quint64 lastUse = 0;
        quint64 seen = 0;            // this connection's changes logged when the sample stood
        qint64 logSeq = -1;          // the file's row log when the sample stood; -1: none kept
                                     // (on the server 0: the marker holds the log's place)
        QVector<qint64> partnerSeqs; // of each of the walk's partnerLogs, its file's log then
    };
    // What a view in an order is walked and counted over.
    struct Walk {
        QString from;
        QStringList conditions;
        QStringList terms;           // what the walk is ordered by before the row identity
        bool partner = false;
        // Of a partner's walk: its rows as the partner's rows each with its
        // base rows (ViewDef::partnerPages), which counts read a partner
        // row at a time; empty partnerRows when the view names none.
        ViewDef::PartnerPage partnerPage;
        QList<FieldDef> types;       // of each of those terms
        int watch = -1;              // this connection's changes it rests on (watchOf); -1: every change
        int base = -1;               // the view's own table in m_watched
        QVector<int> own;            // of each term: its column among the base's watched ones, -1 for a joined value
        // A walk over its own table alone, ordered by its own columns, on
        // SQLite: the file, the table and those columns, whose row log
        // (see logOf) tells what other stations moved in the order.
        QString logFile, logTable;
        QStringList logColumns;
        bool logged() const { return !logTable.isEmpty(); }
        // Whether a log entry's key before the change is where the row
        // stood in the walk. A partner's walk logs its own table's keys of
        // the partner: a row added there is placed by what it shows now,
        // one removed or moved is not placed.
        bool logKeys = true;
        // On the server, every table the walk rests on with the columns of
        // it that its order reads: each table's row log tells whether the
        // walk moved (the walk's own, when logged(), also how).
        QVector<TableLog> serverLogs;
        // Of a partner's walk on SQLite: the partner's table with its key
        // and the column the order shows, whose own row log tells which
        // partners another station (or this one) added, removed or renamed.
        QVector<TableLog> partnerLogs;
        // The files whose every table the walk rests on keeps such a log:
        // the marker counts them by their logs' last entries.
        QStringList logFiles;
    };
    // A partner's rows moved as one in a partner's walk: every base row of
    // the key showed `before` and shows `after` (the names as bound; no
    // value: outside the walk, no partner or an empty name).
    struct PartnerBlock {
        QVariant key;
        std::optional<QVariant> before, after;
    };
    // This connection's own changes to the rows of a table and to some of
    // its columns, counted as each row changes.
    struct Watched {
        QByteArray db, table;
        QVector<int> columns;        // by their place in the table
        QVector<QByteArray> names;   // of those columns
        QVector<quint64> changed;    // of each column
        quint64 rows = 0;            // rows added, removed or renumbered
    };
    // A row of a watched table this connection changed, as the hook saw it.
    struct RowChange {
        int table = -1;              // in m_watched
        int op = 0;                  // SQLITE_INSERT, SQLITE_DELETE or SQLITE_UPDATE
        qint64 oldRid = 0, newRid = 0;
        QVector<QVariant> values;    // the table's watched columns before the change; of an insert, as added
        QVector<bool> changed;       // which of them an update changed
    };
    // Moves the entry's places by the changes logged since its sample;
    // false when one cannot be placed exactly (the entry is then dropped).
    Result<bool> mend(Entry& e, const Walk& w, const ViewDef& view, const QVariantMap& params, const QString& marker);
    // A set of tables and columns (ViewDef::orderDepends) whose changes by
    // this connection a marker counts: an index into m_watches, -1 when
    // the engine or a name does not allow it.
    int watchOf(const QStringList& depends);
    // The walk's change marker as SQL. A server walk with a row log reads it
    // against the marker `since` (the sample's, or the last ask's), bound in
    // `params`: it stays `since` while the log holds nothing newer.
    QString markerSql(const Walk& w, const QString& since, QVariantMap& params) const;
    // Whether the walk's marker is its server row logs' (see logOf).
    bool serverLogged(const Walk& w) const;
    // Makes the server row logs of the walk's tables that are missing;
    // false when one cannot be made.
    bool makeServerLogs(const Walk& w);
    static void rowChanging(void* self, sqlite3* db, int op, const char* dbName, const char* table, long long oldKey, long long newKey);
    // Whether the update of a row of `w` now passing the hook sets none of
    // its watched columns, by what the statement being stepped was compiled
    // to set: known only of a statement of the store's own driver, and of a
    // row it updates itself (not a trigger's), whose table it names as set.
    bool setsNoWatched(sqlite3* db, const Watched& w) const;
    static void markerFn(sqlite3_context* ctx, int argc, sqlite3_value** argv);
    quint64 ownChanges(int watch) const;
    Walk walkOf(const ViewDef& view, const QStringList& terms);
    void ownColumnsOf(Walk& w, const ViewDef& view) const;
    // Of a partner's walk: its own table's log of the columns that name the partner.
    void partnerLogOf(Walk& w, const ViewDef& view, const QStringList& terms) const;
    // Of a walk by a key computed from its own table's columns: that table's log of them.
    void computedLogOf(Walk& w, const ViewDef& view, const QStringList& terms) const;
    // The rows of a partner's column with the empty key, by row identity.
    Walk emptyRunOf(const ViewDef& view, const QStringList& terms);
    QString signature(const ViewDef& view, const QStringList& terms, const QVariantMap& params) const;
    // Whether the walk's table logs its rows' moves in the order, making the
    // log and its triggers when they are missing (on the server, the logs
    // of every table the walk rests on); false when they cannot be made.
    bool logOf(const Walk& w);
    // The log's last entry, as an expression.
    static QString logSeqSql(const Walk& w);
    static QString logSeqSql(const QString& file);
    // Makes the embedded file's row log of the table's order by `columns`
    // with its triggers when they are missing; false when they cannot be made.
    bool fileLogOf(const QString& file, const QString& table, const QStringList& columns);
    // Whether every partner log of the walk is held, so that a partner's
    // change is read from its log rather than dropping the sample.
    bool partnersLogged(const Walk& w) const;
    // The partners another station or this one changed since the entry's
    // sample, from their logs, as the moves of their rows in the walk;
    // false when one cannot be placed exactly (a key two partner rows
    // share, more than a mend takes, entries let go).
    Result<bool> partnerBlocksSince(const Walk& w, const Entry& e, QVector<PartnerBlock>& out);
    // How far the blocks' rows move each of the entry's samples (`moves`,
    // by sample) and the rows before the walk (`offset`); the rows are
    // each key's base rows as the view links them, but those of `skip`
    // (the identities as bound, rows placed one by one). A block that
    // leaves a name only its partner showed moves by its bounds, at a cost
    // that does not grow with its rows, and the samples of that name, all
    // of them its own rows' then, are let go (`emptied`, by sample). False
    // when they cannot be counted.
    Result<bool> blockMoves(const Entry& e, const Walk& w, const ViewDef& view, const QVector<PartnerBlock>& blocks, const QVariant& skip,
                            QVector<qint64>& moves, qint64& offset, QVector<bool>& emptied);
    // A row of the walk's table added, removed or moved in the order, as the log holds it.
    struct LoggedMove {
        bool hasOld = false, hasNew = false;   // no old row: an insert; no new one: a delete
        qint64 oldRid = 0, newRid = 0;
        QVariantList oldKey;                   // where it stood, as bound
    };
    // The log's entries for the walk's table after the entry's sample (its
    // log position, or on the server those its marker's snapshot did not
    // see); false when they cannot all be placed (more than a mend takes,
    // or some already let go).
    Result<bool> movesSince(const Walk& w, const Entry& e, QVector<LoggedMove>& out);
    // Of each key with its row identity: how many of the entry's samples lie
    // at or before it in the walk's order, as the store orders them.
    // Of a partner's walk mended from its own table's log: whether every
    // partner stands as it stood at the entry's sample.
    Result<bool> partnersStand(const Walk& w, const Entry& e, const QString& marker);
    Result<QVector<qsizetype>> samplesUpTo(const Walk& w, const Entry& e, const QVector<std::pair<QVariantList, qint64>>& keys);
    Entry& entry(const QString& sig);
    Result<Entry*> usable(const QString& sig, const Walk& w, const ViewDef& view, const QVariantMap& params);
    Status sample(Entry& e, const Walk& w, const ViewDef& view, const QVariantMap& params);
    Result<bool> readsInOrder(const Walk& w, const ViewDef& view, const QVariantMap& params);
    // The sample to count from: the last one not after the key, else the first.
    const Sample& nearest(const Entry& e, const Walk& w, const QVariantList& key, qint64 rid) const;
    void stale(Entry& e);
    // The store's change marker as the view's tables stand now, read
    // against `since` as markerSql does.
    Result<QString> currentMarker(const Walk& w, const QVariantMap& params, const QString& since);
    // The place from the entry's sample; no value when the sample is stale.
    Result<std::optional<qint64>> placeFrom(Entry& e, const Walk& w, const ViewDef& view, const QVariantMap& params,
                                            const QVariantList& key, qint64 rid, const QString& bound);

    Store& m_store;
    QHash<QString, Entry> m_entries;
    quint64 m_uses = 0;
    int m_step = 1024;
    qint64 m_longView = 20000;
    int m_samplesRead = 0;
    int m_placesFromSamples = 0;
    int m_samplesMended = 0;
    int m_mostMended = 256;
    // This connection's changes to watched tables, oldest first; m_logStart
    // counts those already let go, so an entry seen before it cannot mend.
    QVector<RowChange> m_log;
    quint64 m_logStart = 0;
    // Each watched column's place among its table's, by "db.table.column".
    QHash<QString, std::pair<int, int>> m_columnOf;
    sqlite3* m_hooked = nullptr;     // the connection whose changes are watched
    const SqliteDriver* m_hookedDriver = nullptr;   // its driver
    // The marker's reads of the files' versions, prepared on that connection.
    QHash<QByteArray, sqlite3_stmt*> m_pragmas;
    void finalizePragmas();
    QVector<Watched> m_watched;
    // Each watch: the (table in m_watched, column index or -1 for its rows) it sums.
    QVector<QVector<std::pair<int, int>>> m_watches;
    QHash<QString, int> m_watchByName;
    QList<QStringList> m_watchFiles; // the files each watch's marker reads, by watch
    QStringList m_watchSchemas;      // their structures' versions when the watch was made
    QHash<QString, bool> m_serverLogs;   // the server row logs tried, by logKey: whether made
    QHash<QString, bool> m_fileLogs;     // the embedded files' row logs seen, by logKey: whether held
};

} // namespace vn::store
