/*
 * Moves whole databases between the live store and embedded SQLite copies, in both directions,
 * with copyTableRows moving the rows wherever files cannot simply be snapshotted. A backup is
 * written to a sibling folder, opened through openEmbeddedCopy, compared with the live tables,
 * then exchanged file by file with the previous copy. A rebuild opens such a folder as its source,
 * recreates the tables inside one transaction, and adds indexes and statistics after the rows.
 * Failures travel upward as a Status, which tests true when it is ok.
 */
#include "framework/dbrebuild.h"

#include "store/buildprogram.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>

#include <algorithm>

namespace vn::framework {

using store::Status;

// Reads the source in one ordered SELECT and writes through the flush lambda in batches. It opens
// no transaction itself: both callers here hold one open on the target, because a failure midway
// leaves earlier batches inserted.
Status copyTableRows(store::Store& from, store::Store& to, const store::TableDef& target, int* copied)
{
    // Zeroed first so that the early returns below report no rows; after a failure it holds the
    // rows of the batches that went in.
    if (copied)
        *copied = 0;
    if (!from.tableExists(target.database, target.name))
        return Status::ok();
    const QStringList have = from.columnNames(target.database, target.name);
    QList<const store::FieldDef*> fields;
    QStringList cols;
    for (const store::FieldDef& f : target.fields) {
        // Names match without regard to case, so CUST_NO finds cust_no. A field only the target
        // has is left out of the INSERT, and a column only the source has is not read.
        if (!have.contains(f.name, Qt::CaseInsensitive))
            continue;
        fields.append(&f);
        cols.append(store::Dialect::quoted(f.name));
    }
    // Without a common field the SELECT would have no columns and the batch size below would
    // divide by zero.
    if (fields.isEmpty())
        return Status::ok();
    auto q = from.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                           .arg(cols.join(u','), target.quotedName(), store::Dialect::quoted(store::Dialect::rowIdentity())));
    if (!q)
        return q.status();
    // Many rows to a statement, each statement text prepared once.
    const int perStatement = std::max<int>(1, std::min<int>(200, 30000 / int(fields.size())));
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(target.quotedName(), cols.join(u','));
    const QString one = u'(' + QStringList(fields.size(), QStringLiteral("?")).join(u',') + u')';
    QString full;
    QVariantList params;
    // Room for one full batch. With 12 fields, 30000 / 12 = 2500 is capped to 200 rows, 2400
    // values; with 400 fields it is 75 rows, 30000 values.
    params.reserve(perStatement * fields.size());
    int pending = 0;
    // Sends the pending rows as one INSERT and empties the buffer. 450 rows of 12 fields go as
    // 200, 200 and 50; only the last batch can be short, so only its text is built separately.
    auto flush = [&]() -> Status {
        if (pending == 0)
            return Status::ok();
        QString sql;
        if (pending == perStatement) {
            if (full.isEmpty())
                full = head + QStringList(perStatement, one).join(u',');
            sql = full;
        } else {
            sql = head + QStringList(pending, one).join(u',');
        }
        auto done = to.execPositional(sql, params);
        if (!done)
            return Status::fail(target.name + QStringLiteral(": ") + done.message());
        if (copied)
            *copied += pending;
        pending = 0;
        params.clear();
        return Status::ok();
    };
    while (q->next()) {
        for (int i = 0; i < fields.size(); ++i) {
            // A value is read in the source's dialect, coerced to the target's field definition,
            // then written in the target's dialect. One that cannot be coerced ends the copy
            // instead of being skipped.
            auto value = fields[i]->coerce(from.dialect().fromSql(*fields[i], q->value(i)), from.english());
            if (!value)
                return Status::fail(target.name + QStringLiteral(": ") + value.message());
            params.append(to.dialect().toSql(*fields[i], *value));
        }
        if (++pending == perStatement)
            if (Status s = flush(); !s)
                return s;
    }
    // Sends the remainder; when the rows filled the last batch exactly, nothing is pending and
    // this does nothing.
    return flush();
}

store::Result<std::unique_ptr<store::Store>> openEmbeddedCopy(const QString& folder)
{
    store::StoreConfig c;
    c.engine = store::Engine::SQLite;
    c.dataDir = folder;
    auto opened = store::Store::open(c);
    // A copy is read whole: a file of it that does not open refuses the
    // copy now, not as an empty database later.
    if (opened)
        if (Status s = (*opened)->attachDatabase(QString()); !s)
            return s;
    return opened;
}

namespace {

Status mismatch(const store::Store& live, const QString& what)
{
    return Status::fail(store::uiText(live.english(), "備份檢查不符:", "The copy does not match: ") + what);
}

// Each database of an embedded live store as a consistent snapshot.
Status snapshotSqlite(store::Store& live, const QStringList& dbs, const QString& fresh)
{
    if (!QDir().mkpath(fresh))
        return Status::fail(store::uiText(live.english(), "無法建立目錄:", "Cannot create the folder: ") + fresh);
    // VACUUM INTO refuses a target file that already has content, so the caller empties the folder
    // first. Each database is a statement of its own: a snapshot is consistent in itself, not with
    // the others.
    for (const QString& db : dbs) {
        const QString target = QDir(fresh).absoluteFilePath(db.toLower() + QStringLiteral(".db"));
        if (Status s = live.run(QStringLiteral("VACUUM %1 INTO :target").arg(db.toLower()), {{QStringLiteral("target"), target}}); !s)
            return s;
    }
    return Status::ok();
}

// The other engine: each database built empty in the copy and filled.
Status copyThroughRows(store::Store& live, const QStringList& dbs, store::Store& copy)
{
    // The names must exist in the catalog, as the lookup is dereferenced unchecked;
    // backupDatabases has tested them. The definition is copied, so dropping its views leaves the
    // catalog's own intact.
    for (const QString& db : dbs) {
        // A copy holds rows only: views, which may read other databases the
        // copy lacks, are not built in it.
        store::DatabaseDef tables = *live.catalog().database(db);
        tables.views.clear();
        if (Status s = store::runBuildProgram(copy, tables, {}); !s)
            return s;
    }
    store::Transaction tx(copy);
    if (!tx)
        return tx.status();
    for (const QString& db : dbs)
        for (const store::TableDef* t : live.catalog().tablesOf(db))
            if (Status s = copyTableRows(live, copy, *t); !s)
                return s;
    return tx.commit();
}

// Compares the number of rows per table, not their contents, and stops at the first difference.
Status checkCopy(store::Store& live, const QStringList& dbs, store::Store& copy)
{
    for (const QString& db : dbs) {
        if (copy.engine() == store::Engine::SQLite) {
            auto r = copy.scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(db.toLower()));
            if (!r)
                return r.status();
            // SQLite answers a sound file with the single row "ok" and otherwise lists the
            // problems, so the first value decides.
            if (r->toString() != u"ok")
                return mismatch(live, db);
        }
        // The copy holds what the live table holds now (exclusive use keeps it still).
        for (const store::TableDef* t : live.catalog().tablesOf(db)) {
            // A table the definition has gained since the folder was built
            // is not there yet: the structure update makes it.
            if (!live.tableExists(t->database, t->name))
                continue;
            auto n = live.scalar(QStringLiteral("SELECT count(*) FROM ") + t->quotedName());
            if (!n)
                return n.status();
            // A table missing from the copy counts as 0 rows: that agrees with an empty live table
            // and is a mismatch as soon as the live one has a row.
            const bool present = copy.tableExists(t->database, t->name);
            auto m = present ? copy.scalar(QStringLiteral("SELECT count(*) FROM ") + t->quotedName()) : store::Result<QVariant>(QVariant(0));
            if (!m)
                return m.status();
            if (n->toLongLong() != m->toLongLong())
                return mismatch(live, t->name);
        }
    }
    return Status::ok();
}

} // namespace

store::Status backupDatabase(store::Store& live, const QString& db, const QString& folder)
{
    return backupDatabases(live, {db}, folder);
}

// All names are checked before a folder is touched, so an unknown database leaves the previous
// copy alone.
store::Status backupDatabases(store::Store& live, const QStringList& dbs, const QString& folder)
{
    for (const QString& db : dbs)
        if (!live.catalog().database(db))
            return Status::fail(store::uiText(live.english(), "沒有資料庫 ", "No database ") + db);
    // cleanPath drops a trailing slash, so "copies/" gives "copies.new" beside the folder and not
    // ".new" inside it.
    const QString fresh = QDir::cleanPath(folder) + QStringLiteral(".new");
    QDir(fresh).removeRecursively();
    {
        Status made = live.engine() == store::Engine::SQLite ? snapshotSqlite(live, dbs, fresh) : Status::ok();
        if (!made) {
            QDir(fresh).removeRecursively();
            return made;
        }
        // The copy lives only inside these braces: its store is destroyed before the files are
        // moved below.
        auto copy = openEmbeddedCopy(fresh);
        if (!copy) {
            QDir(fresh).removeRecursively();
            return copy.status();
        }
        // An SQLite snapshot is already complete here; for the other engine the store just opened
        // is still empty and is filled now.
        Status s = live.engine() == store::Engine::SQLite ? Status::ok() : copyThroughRows(live, dbs, **copy);
        if (s)
            s = checkCopy(live, dbs, **copy);
        if (!s) {
            // The store goes before its folder, since some platforms refuse to delete a file that
            // is still open.
            copy.value().reset();
            QDir(fresh).removeRecursively();
            return s;
        }
    }
    // The list below takes every file in the folder, so a lock file left here would be moved into
    // the target too.
    for (const QFileInfo& f : QDir(fresh).entryInfoList({QStringLiteral("*.lock")}, QDir::Files))
        QFile::remove(f.absoluteFilePath());
    // The previous copy's files go only once the new ones are complete; the
    // folder itself and anything else in it (older dated copies) stay.
    if (!QDir().mkpath(folder))
        return Status::fail(store::uiText(live.english(), "無法更換備份:", "Cannot replace the copy: ") + folder);
    const QDir target(folder);
    const QFileInfoList files = QDir(fresh).entryInfoList(QDir::Files);
    for (const QFileInfo& f : files) {
        const QString now = target.absoluteFilePath(f.fileName());
        // QFile::rename does not overwrite, so a leftover .old would block moving the present file
        // aside.
        QFile::remove(now + QStringLiteral(".old"));
        if (QFile::exists(now) && !QFile::rename(now, now + QStringLiteral(".old")))
            return Status::fail(store::uiText(live.english(), "無法更換備份:", "Cannot replace the copy: ") + now);
    }
    for (const QFileInfo& f : files) {
        const QString now = target.absoluteFilePath(f.fileName());
        if (!QFile::rename(f.absoluteFilePath(), now)) {
            // Put every previous file back.
            for (const QFileInfo& b : files) {
                const QString back = target.absoluteFilePath(b.fileName());
                if (QFile::exists(back + QStringLiteral(".old"))) {
                    QFile::remove(back);
                    QFile::rename(back + QStringLiteral(".old"), back);
                }
            }
            return Status::fail(store::uiText(live.english(), "無法更換備份:", "Cannot replace the copy: ") + now);
        }
    }
    // Reached only with every new file in place; until then the .old files are the way back.
    for (const QFileInfo& f : files)
        QFile::remove(target.absoluteFilePath(f.fileName()) + QStringLiteral(".old"));
    QDir(fresh).removeRecursively();
    return Status::ok();
}

// The source is opened before the transaction starts, so a copy that does not open is refused
// before the live tables are touched.
store::Status rebuildDatabase(store::Store& live, const QString& db, const QString& copies, const TableProgress& progress)
{
    const store::DatabaseDef* found = live.catalog().database(db);
    if (!found)
        return Status::fail(store::uiText(live.english(), "沒有資料庫 ", "No database ") + db);
    const store::DatabaseDef def = *found;
    std::unique_ptr<store::Store> source;
    // Without the folder source stays null, and the loop below copies no rows into the newly built
    // tables.
    if (QDir(copies).exists()) {
        auto copy = openEmbeddedCopy(copies);
        if (!copy)
            return copy.status();
        source = std::move(*copy);
    }
    store::Transaction tx(live);
    if (!tx)
        return tx.status();
    // The indexes are built once the rows are in.
    if (Status s = store::runBuildProgram(live, def, {}, store::IndexBuild::AfterFill); !s)
        return s;
    const auto tables = live.catalog().tablesOf(db);
    int done = 0;
    QStringList names;
    for (const store::TableDef* t : tables) {
        if (source)
            if (Status s = copyTableRows(*source, live, *t); !s)
                return s;
        names.append(t->qualifiedName());
        // Counts tables, not rows. The last call, such as 3 of 3, still comes before the indexes,
        // the statistics and the commit.
        if (progress)
            progress(++done, int(tables.size()));
    }
    // The build above left the indexes out, so this call is what creates them; a failure returns
    // before the commit.
    if (Status s = store::createIndexes(live, def); !s)
        return s;
    if (Status s = live.gatherStatistics(names); !s)
        return s;
    return tx.commit();
}

} // namespace vn::framework
