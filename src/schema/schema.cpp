/*
 * Puts the definitions of the seven databases to work: it registers them in a connection's
 * catalog, builds the databases a new folder lacks, and brings older folders up to the declared
 * indexes and kept columns. The checks walk definitions() and compare it with what the store
 * reports. The table names drawn from it sit in one process-wide map behind a mutex, shared by
 * every store. On an older folder addKeptColumns has to run before addMissingIndexes. The first
 * failing step ends a call and its status goes back to the caller.
 */
#include "schema/schema.h"

#include "schema/ck.h"
#include "schema/cr.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "store/dialect.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHash>
#include <mutex>

namespace vn::schema {

namespace {

// Declared ahead because registerAll calls it before its body appears. The unnamed namespace
// reopened further down is the same one within this source, so both name one function.
QList<store::DatabaseDef> definitions();

// The names of each database's tables, made once a process: the start
// registers the definitions and then looks for their tables, and making
// every table's definition again only for its name would double that work.
struct TableNames {
    std::mutex lock;
    QHash<QString, QStringList> byDatabase;   // "st" -> its tables' names
};

// A function-local static is constructed on the first call, and C++ lets concurrent first calls
// construct it only once, so the mutex exists before anyone locks it.
TableNames& tableNames()
{
    static TableNames names;
    return names;
}

// The first list stored for a database stays; a later call with the same key changes nothing. Keys
// must arrive in lower case, because the hash compares them exactly and tableNamesOf looks up the
// lower-cased name.
void rememberTableNames(const QString& db, const QStringList& names)
{
    TableNames& known = tableNames();
    const std::scoped_lock held(known.lock);
    if (!known.byDatabase.contains(db))
        known.byDatabase.insert(db, names);
}

QStringList tableNamesOf(const store::DatabaseDef& def)
{
    const QString db = def.name.toLower();
    {
        // The lock covers the lookup alone. rememberTableNames takes the same non-recursive mutex,
        // so calling it inside this block would deadlock. Two threads may therefore both work out
        // a list, and the second one is dropped.
        TableNames& known = tableNames();
        const std::scoped_lock held(known.lock);
        if (auto it = known.byDatabase.constFind(db); it != known.byDatabase.constEnd())
            return *it;
    }
    QStringList names;
    // A maker that carries no name has to be run, since only its finished definition tells the
    // name.
    for (const store::TableMaker& maker : def.tables)
        names.append(maker.name.isEmpty() ? maker().name : maker.name);
    rememberTableNames(db, names);
    return names;
}

} // namespace

void registerAll(store::Catalog& catalog)
{
    for (const auto& def : definitions())
        rememberTableNames(def.name.toLower(), catalog.addDatabase(def));
}

store::Status _index(store::Store& store, const store::DisplayStatus& status)
{
    // Stops at the first failure: if sg fails, cr and ck are not started. No transaction here
    // spans the five, so nothing in this function undoes st and ga.
    for (auto build : {_indexst, _indexga, _indexsg, _indexcr, _indexck})
        if (store::Status s = build(store, status); !s)
            return s;
    return store::Status::ok();
}

namespace {

using Build = store::Status (*)(store::Store&, const store::DisplayStatus&);
using Seed = store::Status (*)(store::Store&);

// The name must be lower case, because buildAll looks it up among the lower-cased keys of
// missingTables.
struct DatabaseBuild {
    const char* name;
    Build build;
    Seed seed;   // the rows a new installation needs, or nullptr
};

QList<store::DatabaseDef> definitions()
{
    // Registration and the index and column passes follow this order. buildAll has its own list,
    // so a new database must be entered in both.
    return {stDefinition(), oiDefinition(), rgDefinition(), sgDefinition(), gaDefinition(), ckDefinition(), crDefinition()};
}

// Whether any table the database holds now has a row.
store::Result<bool> holdsRows(store::Store& store, const QString& db)
{
    // The names come from the store and not from the definitions, so a table the program does not
    // declare counts too.
    auto tables = store.tableNames(db);
    if (!tables)
        return tables.status();
    for (const QString& table : std::as_const(*tables)) {
        if (!store::Dialect::isIdentifier(table))
            return true;   // not ours: count it as data
        // Selecting the constant 1 makes a row count even when all its columns are null; an
        // invalid result then means no row.
        auto r = store.scalar(QStringLiteral("SELECT 1 FROM %1.%2 LIMIT 1").arg(store::Dialect::quoted(db), store::Dialect::quoted(table)));
        if (!r)
            return r.status();
        if (r->isValid())
            return true;
    }
    return false;
}

} // namespace

store::Result<QMap<QString, QStringList>> missingTables(store::Store& store)
{
    QMap<QString, QStringList> missing;
    for (const auto& def : definitions()) {
        const auto held = store.tableNames(def.name);
        // Busy is not missing: the caller tells the two apart.
        if (!held)
            return store::Status::fail(store::uiText(store.english(), "資料庫 %1 的資料表無法讀取: %2", "The tables of the database %1 could not be read: %2")
                                           .arg(def.name.toLower(), held.message()));
        QStringList lacking;
        for (const QString& name : tableNamesOf(def)) {
            const QString table = name.toLower();
            if (!held->contains(table, Qt::CaseInsensitive))
                lacking.append(table);
        }
        if (!lacking.isEmpty())
            missing.insert(def.name.toLower(), lacking);
    }
    return missing;
}

// Works in two passes. The first only reads and collects the gaps, so a complete folder opens no
// transaction; the second creates. The tags of an absent table would be collected as well and
// their statements would fail, so the tables must exist first.
store::Status addMissingIndexes(store::Store& store, const store::DisplayStatus& status)
{
    // Keeps the tag's position instead of a pointer to it, because the position also picks the
    // statement to run.
    struct Lacking {
        const store::TableDef* table;
        qsizetype tag;
    };
    QList<Lacking> lacking;
    for (const auto& def : definitions()) {
        const QString db = def.name.toLower();
        auto held = store.heldIndexNames(db);
        if (!held)
            return store::Status::fail(store::uiText(store.english(), "資料庫 %1 的索引無法讀取: %2", "The indexes of the database %1 could not be read: %2")
                                           .arg(db, held.message()));
        for (const QString& name : tableNamesOf(def)) {
            const store::TableDef* t = store.catalog().table(db + u'.' + name.toLower());
            if (!t)
                continue;
            for (qsizetype i = 0; i < t->tags.size(); ++i)
                if (!held->contains(t->indexName(t->tags[i]), Qt::CaseInsensitive))
                    lacking.append({t, i});
        }
    }
    if (lacking.isEmpty())
        return store::Status::ok();
    auto show = [&](const QString& text) {
        if (status)
            status(text);
    };
    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    QStringList tables;
    for (const Lacking& l : std::as_const(lacking)) {
        const store::TagDef& tag = l.table->tags[l.tag];
        show(store::uiText(store.english(), "建立索引 %1...", "Creating index %1...").arg(l.table->indexName(tag).toUpper()));
        // The table's statement comes first, then one per index in the order of the tags.
        const QStringList ddl = store.dialect().createTable(*l.table);
        // A table with three tags must give four statements: tag 0 is ddl[1] and tag 2 is ddl[3].
        // With any other count the offset could run the wrong statement.
        if (ddl.size() != l.table->tags.size() + 1)
            return store::Status::fail(QStringLiteral("%1: the indexes' statements do not match its tags").arg(l.table->qualifiedName()));
        if (store::Status s = store.run(ddl[l.tag + 1]); !s)
            return store::Status::fail(QStringLiteral("%1: %2").arg(l.table->indexName(tag), s.message()));
        if (!tables.contains(l.table->qualifiedName()))
            tables.append(l.table->qualifiedName());
    }
    // Runs before the commit, so a failure here gives up the new indexes as well.
    if (store::Status s = store.gatherStatistics(tables); !s)
        return s;
    if (store::Status s = tx.commit(); !s)
        return s;
    show(store::uiText(store.english(), "完成.", "Finished."));
    return store::Status::ok();
}

store::Status addKeptColumns(store::Store& store, const store::DisplayStatus& status)
{
    QList<const store::TableDef*> keeping;
    for (const auto& def : definitions())
        for (const QString& name : tableNamesOf(def))
            if (const store::TableDef* t = store.catalog().table(def.name.toLower() + u'.' + name.toLower()); t && !t->kept.isEmpty())
                keeping.append(t);
    if (keeping.isEmpty())
        return store::Status::ok();
    store::Transaction tx(store);
    if (!tx)
        return tx.status();
    bool added = false;
    for (const store::TableDef* t : std::as_const(keeping)) {
        // The qualified name reaches the store's per-table function instead of calling this one. A
        // true result means the table was changed.
        auto made = store::addKeptColumns(store, *t);
        if (!made)
            return store::Status::fail(QStringLiteral("%1: %2").arg(t->qualifiedName(), made.message()));
        if (*made && status)
            status(store::uiText(store.english(), "更新資料表 %1...", "Updating table %1...").arg(t->name.toUpper()));
        added = added || *made;
    }
    if (!added)
        return store::Status::ok();
    return tx.commit();
}

// Each database has its own transaction, so a failure at ga leaves st and sg committed, and the
// next run passes over them as complete.
store::Status buildAll(store::Store& store, const store::DisplayStatus& status)
{
    const DatabaseBuild builds[] = {
        {"st", _indexst, nullptr}, {"sg", _indexsg, seedsg}, {"ga", _indexga, seedga}, {"cr", _indexcr, nullptr},
        {"oi", _indexoi, nullptr}, {"ck", _indexck, nullptr}, {"rg", _indexrg, nullptr},
    };
    for (const DatabaseBuild& b : builds) {
        const QString db = QLatin1String(b.name);
        // The check and the build are one transaction holding the database,
        // so a second station starting on the same new folder waits, then
        // finds it built and leaves it as it is.
        store::Transaction tx(store);
        if (!tx)
            return tx.status();
        for (const QString& sql : store.dialect().lockDatabaseSql(db, store.config().busyTimeoutMs))
            if (store::Status s = store.run(sql); !s)
                return s;
        // Asked again on each pass, after the lock, so that the answer includes what another
        // station built during the wait. It reads all seven databases, so an unreadable one stops
        // the build even when another is at hand.
        auto missing = missingTables(store);
        if (!missing)
            return missing.status();
        if (!missing->contains(db))
            continue;
        // A build never drops data: a database holding rows is the
        // administrator's to restore.
        auto rows = holdsRows(store, db);
        if (!rows)
            return rows.status();
        // For example, sg lacking only tseqno but holding one model row is refused, while sg with
        // some tables present and all of them empty is built anew.
        if (*rows)
            return store::Status::fail(store::uiText(store.english(), "資料庫 %1 不完整但仍有資料,不會重建,請由備份還原",
                                                     "The database %1 is incomplete but holds data; it is not rebuilt, restore it from a backup")
                                           .arg(db));
        if (store::Status s = b.build(store, status); !s)
            return s;
        // Seed and build share one commit. Otherwise a failed seed could leave a database with all
        // its tables but no starting rows, and later runs would skip it as complete.
        if (b.seed)
            if (store::Status s = b.seed(store); !s)
                return s;
        if (store::Status s = tx.commit(); !s)
            return s;
    }
    return store::Status::ok();
}

} // namespace vn::schema
