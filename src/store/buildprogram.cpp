/*
 * Replaces a database from its definition and looks after the indexes and kept columns of its
 * tables. A full build runs in a transaction of its own: tables first, then views, then the kept
 * columns and statistics, unless the caller fills the tables first and calls createIndexes. The
 * remaining functions open no transaction and count on the caller's. The dialect's createTable
 * list has the table's statement first and the index statements after it, and both the build and
 * indexesOf depend on that order. A failed statement ends the work and its status goes back to the
 * caller.
 */
#include "store/buildprogram.h"

#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "store/viewquery.h"

#include <algorithm>

namespace vn::store {

Status runBuildProgram(Store& store, const DatabaseDef& def, const DisplayStatus& status)
{
    return runBuildProgram(store, def, status, IndexBuild::WithTables);
}

Status runBuildProgram(Store& store, const DatabaseDef& def, const DisplayStatus& status, IndexBuild indexes)
{
    // The callback may be unset; the build then runs without messages.
    auto show = [&](const QString& text) {
        if (status)
            status(text);
    };
    // Checked before the transaction opens, so a bad name ends the build with nothing touched.
    if (!Dialect::isIdentifier(def.name))
        return Status::fail(QStringLiteral("bad database name %1").arg(def.name));

    show(uiText(store.english(), "建立資料庫...", "Creating database..."));
    // The early returns below leave without reaching tx.commit(), and that is what undoes the
    // drops and the tables made so far.
    Transaction tx(store);
    if (!tx)
        return tx.status();
    if (Status s = store.attachDatabase(def.name); !s)
        return s;
    for (const auto& sql : store.dialect().dropAllObjectsSql(store.connection(), def.name))
        if (Status s = store.run(sql); !s)
            return s;

    QList<TableDef> tables;
    for (const auto& make : def.tables) {
        TableDef t = make();
        show(uiText(store.english(), "建立資料表 %1...", "Creating table %1...").arg(t.name.toUpper()));
        // Only def.name is lowered here, so a table definition must carry its database in lower
        // case: "st" passes in a build of "ST", while "St" is refused.
        if (t.database != def.name.toLower())
            return Status::fail(QStringLiteral("table %1 belongs to %2, not %3").arg(t.name, t.database, def.name));
        // The table's statement comes first, then one per index.
        const QStringList ddl = store.dialect().createTable(t);
        // A table with three indexes has four statements: AfterFill runs one of them, WithTables
        // all four. The std::min keeps the loop within an empty list.
        const qsizetype upTo = indexes == IndexBuild::AfterFill ? std::min<qsizetype>(1, ddl.size()) : ddl.size();
        for (qsizetype i = 0; i < upTo; ++i)
            if (Status s = store.run(ddl[i]); !s)
                return Status::fail(QStringLiteral("%1: %2").arg(t.name, s.message()));
        store.catalog().addTable(t);
        tables.append(t);
    }
    for (const auto& make : def.views) {
        ViewDef v = make();
        show(uiText(store.english(), "建立檢視 %1...", "Creating view %1...").arg(v.name.toUpper()));
        // The definition is kept only if its query runs against the new tables.
        if (Status s = ViewQuery::check(store, v); !s)
            return Status::fail(QStringLiteral("%1: %2").arg(v.name, s.message()));
        store.catalog().addView(v);
    }
    // This waits until the tables are all there, because a kept column reads from a partner that
    // may come later in def.tables. An AfterFill build skips the kept columns too, since their
    // values can only be worked out once the rows are in.
    if (indexes == IndexBuild::WithTables) {
        for (const auto& t : std::as_const(tables))
            if (Status s = keepColumns(store, t); !s)
                return Status::fail(QStringLiteral("%1: %2").arg(t.name, s.message()));
        QStringList names;
        for (const auto& t : std::as_const(tables))
            names.append(t.qualifiedName());
        if (Status s = store.gatherStatistics(names); !s)
            return s;
    }
    if (Status s = tx.commit(); !s)
        return s;
    show(uiText(store.english(), "完成.", "Finished."));
    return Status::ok();
}

namespace {

// Statement 0 would create the table again, so the loop starts at 1; a table without indexes runs
// nothing.
Status indexesOf(Store& store, const TableDef& table)
{
    const QStringList ddl = store.dialect().createTable(table);
    for (qsizetype i = 1; i < ddl.size(); ++i)
        if (Status s = store.run(ddl[i]); !s)
            return Status::fail(QStringLiteral("%1: %2").arg(table.name, s.message()));
    return Status::ok();
}

} // namespace

Status createIndexes(Store& store, const DatabaseDef& def)
{
    // Every index first: the kept values are read through the partners'.
    QList<TableDef> tables;
    for (const auto& make : def.tables) {
        tables.append(make());
        if (Status s = indexesOf(store, tables.last()); !s)
            return s;
    }
    for (const auto& t : std::as_const(tables))
        if (Status s = keepColumns(store, t); !s)
            return Status::fail(QStringLiteral("%1: %2").arg(t.name, s.message()));
    return Status::ok();
}

// Only this table's own indexes are made; the partners that keepColumns reads from are left as
// they are and must already exist.
Status createIndexes(Store& store, const TableDef& table)
{
    if (Status s = indexesOf(store, table); !s)
        return s;
    if (Status s = keepColumns(store, table); !s)
        return Status::fail(QStringLiteral("%1: %2").arg(table.name, s.message()));
    return Status::ok();
}

// The triggers are made before the UPDATE fills the rows already present. The table's kept columns
// must exist by then, which is why addKeptColumns adds the missing ones before it calls this.
Status keepColumns(Store& store, const TableDef& table)
{
    if (table.kept.isEmpty())
        return Status::ok();
    for (const QString& sql : store.dialect().keepingSql(table))
        if (Status s = store.run(sql); !s)
            return s;
    // Every row's values in one statement, each read through the partner's
    // index on its key: the partners' statistics first, so that a table
    // just filled is not taken for a small one and read along another index
    // (the server's smallest-value shortcut along the name's) for every row.
    QStringList partners;
    // Several kept columns may read from one partner, and its statistics are needed once: columns
    // over partners a, a and b give two names.
    for (const KeptColumn& k : table.kept)
        if (const QString p = table.database + u'.' + k.partner; !partners.contains(p))
            partners.append(p);
    if (Status s = store.gatherStatistics(partners); !s)
        return s;
    // One assignment for each kept column. The row being updated goes by the alias vn_t, so its
    // own key stays distinct from a column of the same name in the partner.
    QStringList set;
    for (const KeptColumn& k : table.kept)
        set.append(Dialect::quoted(k.name) + QStringLiteral(" = ")
                   + store.dialect().keptValueSql(k, Dialect::quoted(table.database) + u'.' + Dialect::quoted(k.partner),
                                           QStringLiteral("vn_t.") + Dialect::quoted(k.ownKey)));
    // Both texts go into a single arg call, which fills the markers in one pass; with chained
    // calls a %1 or %2 inside the first text could be taken for a marker.
    return store.run(QStringLiteral("UPDATE %1 AS vn_t SET %2").arg(table.quotedName(), set.join(QStringLiteral(", "))));
}

Result<bool> addKeptColumns(Store& store, const TableDef& table)
{
    if (table.kept.isEmpty())
        return false;
    auto held = store.heldTriggerNames(table.database);
    if (!held)
        return held.status();
    const QStringList wanted = store.dialect().keepingTriggers(table);
    // The triggers stand for the whole upgrade: when the wanted ones are all held, the columns are
    // not looked at. One missing trigger is enough to go on, and then keepColumns makes the whole
    // set again.
    if (std::all_of(wanted.cbegin(), wanted.cend(), [&held](const QString& n) { return held->contains(n, Qt::CaseInsensitive); }))
        return false;
    if (Status s = store.attachDatabase(table.database); !s)
        return s;
    const QStringList columns = store.columnNames(table.database, table.name);
    // A table has at least one column, so an empty list means the reading failed. Going on would
    // take the kept columns for missing and try to add them.
    if (columns.isEmpty())
        return Status::fail(QStringLiteral("%1: its columns could not be read").arg(table.qualifiedName()));
    // Columns already there are passed over, since adding one twice would fail: a table holding
    // one of its two kept columns gets a single ALTER TABLE.
    for (const KeptColumn& k : table.kept)
        if (!columns.contains(k.name, Qt::CaseInsensitive))
            if (Status s = store.run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.quotedName(), store.dialect().columnDdl(k.field()))); !s)
                return s;
    if (Status s = keepColumns(store, table); !s)
        return s;
    return true;
}

// IF EXISTS lets a table pass whose indexes are already gone. Triggers and kept columns are not
// touched here.
Status dropIndexes(Store& store, const TableDef& table)
{
    for (const TagDef& tag : table.tags) {
        const QString index = Dialect::quoted(table.database) + u'.' + Dialect::quoted(table.indexName(tag));
        if (Status s = store.run(QStringLiteral("DROP INDEX IF EXISTS ") + index); !s)
            return Status::fail(QStringLiteral("%1: %2").arg(table.name, s.message()));
    }
    return Status::ok();
}

} // namespace vn::store
