#include "framework/dbrebuild.h"

#include "store/buildprogram.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>

namespace vn::framework {

namespace {

using store::Status;

// Copies the rows of one table from one store into the same table of
// another, in stored order, for the fields both have.
Status copyRows(store::Store& from, store::Store& to, const store::TableDef& target, int* copied = nullptr)
{
    if (copied)
        *copied = 0;
    if (!from.tableExists(target.database, target.name))
        return Status::ok();
    const QStringList have = from.columnNames(target.database, target.name);
    QList<const store::FieldDef*> fields;
    QStringList cols, marks;
    for (const store::FieldDef& f : target.fields) {
        if (!have.contains(f.name, Qt::CaseInsensitive))
            continue;
        fields.append(&f);
        cols.append(store::Dialect::quoted(f.name));
        marks.append(QStringLiteral(":p%1").arg(fields.size() - 1));
    }
    if (fields.isEmpty())
        return Status::ok();
    auto q = from.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(cols.join(u','), target.quotedName(), store::Dialect::quoted(store::Dialect::rowIdentity())));
    if (!q)
        return q.status();
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target.quotedName(), cols.join(u','), marks.join(u','));
    while (q->next()) {
        QVariantMap params;
        for (int i = 0; i < fields.size(); ++i) {
            auto value = fields[i]->coerce(from.dialect().fromSql(*fields[i], q->value(i)), from.english());
            if (!value)
                return value.status();
            params.insert(QStringLiteral("p%1").arg(i), to.dialect().toSql(*fields[i], *value));
        }
        if (Status s = to.run(insert, params); !s)
            return Status::fail(target.name + QStringLiteral(": ") + s.message());
        if (copied)
            ++*copied;
    }
    return Status::ok();
}

store::Result<std::unique_ptr<store::Store>> openCopy(const QString& folder)
{
    store::StoreConfig c;
    c.engine = store::Engine::SQLite;
    c.dataDir = folder;
    return store::Store::open(c);
}

} // namespace

store::Status backupDatabase(store::Store& live, const QString& db, const QString& folder)
{
    const store::DatabaseDef* def = live.catalog().database(db);
    if (!def)
        return Status::fail(store::uiText(live.english(), "沒有資料庫 ", "No database ") + db);
    const QString fresh = QDir::cleanPath(folder) + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    {
        auto copy = openCopy(fresh);
        if (!copy)
            return copy.status();
        if (Status s = store::runBuildProgram(**copy, *def, {}); !s)
            return s;
        store::Transaction tx(**copy);
        if (!tx)
            return tx.status();
        for (const store::TableDef* t : live.catalog().tablesOf(db)) {
            int copied = 0;
            if (Status s = copyRows(live, **copy, *t, &copied); !s)
                return s;
            // The copy is checked against what the live table holds now.
            auto n = live.scalar(QStringLiteral("SELECT count(*) FROM ") + t->quotedName());
            if (!n || n->toInt() != copied)
                return Status::fail(store::uiText(live.english(), "備份檢查不符:", "The copy does not match: ") + t->name);
        }
        if (Status s = tx.commit(); !s)
            return s;
    }
    // The previous copy goes only once the new one is complete.
    const QString old = QDir::cleanPath(folder) + QStringLiteral(".old");
    QDir(old).removeRecursively();
    QDir parent;
    if (QDir(folder).exists() && !parent.rename(folder, old))
        return Status::fail(store::uiText(live.english(), "無法更換備份:", "Cannot replace the copy: ") + folder);
    if (!parent.rename(fresh, folder)) {
        parent.rename(old, folder);
        return Status::fail(store::uiText(live.english(), "無法更換備份:", "Cannot replace the copy: ") + folder);
    }
    QDir(old).removeRecursively();
    return Status::ok();
}

store::Status rebuildDatabase(store::Store& live, const QString& db, const QString& copies, const TableProgress& progress)
{
    const store::DatabaseDef* found = live.catalog().database(db);
    if (!found)
        return Status::fail(store::uiText(live.english(), "沒有資料庫 ", "No database ") + db);
    const store::DatabaseDef def = *found;
    std::unique_ptr<store::Store> source;
    if (QDir(copies).exists()) {
        auto copy = openCopy(copies);
        if (!copy)
            return copy.status();
        source = std::move(*copy);
    }
    store::Transaction tx(live);
    if (!tx)
        return tx.status();
    if (Status s = store::runBuildProgram(live, def, {}); !s)
        return s;
    const auto tables = live.catalog().tablesOf(db);
    int done = 0;
    QStringList names;
    for (const store::TableDef* t : tables) {
        if (source)
            if (Status s = copyRows(*source, live, *t); !s)
                return s;
        names.append(t->qualifiedName());
        if (progress)
            progress(++done, int(tables.size()));
    }
    if (Status s = live.gatherStatistics(names); !s)
        return s;
    return tx.commit();
}

} // namespace vn::framework
