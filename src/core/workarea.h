#pragma once
// Table opening, locking and scratch tables for program code (as opposed to
// a form's own views). Work areas are the aliases of a data session; the
// caller names the table in `Globals::ctablename` and calls openfile (shared)
// or openonly (for the caller alone). Locks are retried until they are
// granted, with a message between attempts. Scratch tables get unique names
// from tempfile and are removed with erasetemp.

#include "core/globals.h"
#include "store/datasession.h"
#include "store/result.h"
#include "store/transaction.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace vn::core {

class WorkAreas {
public:
    WorkAreas(Globals& globals, store::DataSession& session);
    ~WorkAreas();

    Globals& globals() { return m_g; }
    store::DataSession& session() { return m_session; }

    // Opens the table named by ctablename (a bare table name, `db!table`, or
    // a scratch table's path from tempfile) under its bare name and selects it.
    store::Status openfile();
    // The same for the caller alone; a name already open in this session
    // shows "W檔案使用中(name)" and is refused.
    store::Status openonly();

    // Lock the table (or current record) of the selected work area; they
    // return only when the lock is held, showing the locked message after
    // each refused attempt. The lock lasts until unlockdb, which also
    // commits what was written under it.
    void lockfdb();
    void lockrdb();
    store::Status unlockdb();
    bool isLocked(const QString& alias) const { return m_locks.contains(alias.toLower()); }
    // Appends a blank record to the selected table and locks it.
    store::Status appenddb();

    // A unique name: for kind "F" the temporary folder followed by the name,
    // otherwise the bare name; either way `_xalias` holds the bare name.
    QString tempfile(const QString& kind);
    // Closes the alias `name` (or the scratch table of path `name`), drops
    // that scratch table, and deletes every file `name`.* .
    void erasetemp(const QString& name);
    // Creates a scratch table at path from the definitions in cFld1..cFld<nFldn>
    // ("goodno C(20)", "tradeqty N(13,4)", "smark L(1)", "n integer"), opened
    // under its bare name; the work area selected before stays selected.
    std::vector<QString> cFld;   // cFld[0] is cFld1
    int nFldn = 0;
    store::Status createdbf(const QString& path);

    // Chart data for the chart object: see the implementation for the text.
    store::Status Gengraph(const QString& dataAlias, int series, const QString& categoryTitle, const QString& categoryField,
                           const QString& valueFields, const QString& outputPath, const QString& outputAlias, int chartNo);

    // The bare alias of a table name or scratch path.
    static QString aliasOf(const QString& tableOrPath);

private:
    store::Status open(bool exclusive);
    void lockWith(const QString& message, bool record);

    Globals& m_g;
    store::DataSession& m_session;
    QHash<QString, std::shared_ptr<store::Transaction>> m_locks;   // alias -> the transaction holding its lock
    QStringList m_exclusive;
};

} // namespace vn::core
