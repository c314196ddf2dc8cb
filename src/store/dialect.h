#pragma once
// Every difference between SQLite and PostgreSQL lives here; nothing else in
// the program asks which engine it is on.

#include "store/fielddef.h"
#include "store/tabledef.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vn::store {

struct RawCell;

enum class Engine { SQLite, PostgreSQL };

class Dialect {
public:
    virtual ~Dialect() = default;
    static std::unique_ptr<Dialect> make(Engine engine);

    virtual Engine engine() const = 0;
    virtual QString name() const = 0;

    // DDL for one table and its tags (CREATE TABLE first, then one CREATE INDEX per tag).
    virtual QStringList createTable(const TableDef& table, bool temporary = false) const = 0;
    virtual QString columnDdl(const FieldDef& field) const = 0;
    virtual QString rowIdentityDdl() const = 0;
    // Statements that leave the database (schema) `db` empty of objects.
    virtual QStringList dropAllObjectsSql(QSqlDatabase& conn, const QString& db) const = 0;
    // Whether a table exists in `db`.
    virtual QString tableExistsSql() const = 0;     // binds :db, :table
    // Rows of the table names of `db` (an identifier); :db is bound where
    // the text names it.
    virtual QString listTablesSql(const QString& db) const = 0;
    virtual QString listIndexesSql() const = 0;     // binds :db, :table; rows of index names
    // Every index of the database's tables, the engine's own and the
    // primary keys' left out; binds :db (the server) or names it.
    virtual QString listDatabaseIndexesSql(const QString& db) const = 0;
    virtual QString listColumnsSql() const = 0;     // binds :db, :table; column names in order
    // Every trigger on the database's tables; binds :db (the server) or names it.
    virtual QString listDatabaseTriggersSql(const QString& db) const = 0;

    // The triggers that keep the kept columns of `table` (TableDef::kept)
    // in the transaction of every write to it and to its partners: the
    // statements that make them anew, any of the same names dropped first.
    virtual QStringList keepingSql(const TableDef& table) const = 0;
    // Their names, as listDatabaseTriggersSql lists them.
    virtual QStringList keepingTriggers(const TableDef& table) const = 0;
    // The value kept in `column` for a row whose own key is `key`, its
    // partner table named in SQL as `partner`, read by the partner's index
    // on its key whatever the statistics say.
    virtual QString keptValueSql(const KeptColumn& column, const QString& partner, const QString& key) const;

    // Transactions. A write transaction holds each database it touches from
    // its first statement there (SQLite: see Store), so a counter read inside
    // it cannot go stale.
    virtual QString beginWrite() const = 0;
    // Statements after BEGIN that lock one table against other writers,
    // giving up after `timeoutMs` like a busy wait does.
    virtual QStringList lockTableSql(const QString& qualifiedTable, int timeoutMs = 10000) const = 0;
    // The statements that lock `qualifiedTables` in the order given, as
    // lockTableSql locks each: by default each table's statements in turn,
    // a statement the tables share sent once.
    virtual QStringList lockTablesSql(const QStringList& qualifiedTables, int timeoutMs = 10000) const;
    // Settings, for the rest of the open transaction, of a statement that
    // groups the lines of years by hashing: at the server's default memory
    // for a hash a grouping of some ten thousand keys spills to disk and is
    // read back. SQLite groups by sorting and needs none.
    virtual QStringList groupingMemorySql() const { return {}; }

    // Statements inside a transaction that hold the whole database `db`
    // against every other station's writes (and builds) until it ends,
    // giving up after `timeoutMs` like a busy wait does.
    virtual QStringList lockDatabaseSql(const QString& db, int timeoutMs = 10000) const = 0;

    // Text criteria of the query windows: the text of `expression` holds the
    // text bound to `param` (a ":name" placeholder) somewhere, or at its
    // start. Letters compare case by case, and %, _ and quotes in the bound
    // text are plain characters, on both engines.
    virtual QString containsSql(const QString& expression, const QString& param) const = 0;
    virtual QString beginsWithSql(const QString& expression, const QString& param) const = 0;
    // Any of the text expressions, with its dashes left out, holds the text
    // bound to `param` (telephone numbers are stored with dashes anywhere and
    // looked up by their digits). Case by case; no match runs across two.
    virtual QString containsIgnoringDashesSql(const QStringList& expressions, const QString& param) const = 0;
    // A text key as a grouping of many rows compares it, before the few
    // groups are ordered under the collation: by its bytes on SQLite, whose
    // collation is a call per comparison (two codes are equal under it
    // exactly when their bytes are); the server hashes its groups, so the key
    // stays as it is there.
    virtual QString bytewiseKeySql(const QString& expression) const { return expression; }
    // A LEFT JOIN of `alias`: the first record, by row identity, of
    // `table` whose `column` equals `value` (a doubled code answers its first
    // record, a missing one nulls). SQLite finds the identity by a subquery;
    // the server reads the one row laterally, which its planner can remember
    // for a code that comes again on the next rows. `reads`, where given,
    // names every column of the record the statement reads: the server's
    // one row then carries those alone, not the record's every column.
    virtual QString firstRowJoinSql(const QString& table, const QString& alias, const QString& column, const QString& value,
                                    const QStringList& reads = {}) const = 0;
    // A bound value (`param`, of a field of `type`) that a statement's plan
    // does not rest on. The server keeps a statement's plan for any values
    // only while that plan seems no dearer than one made for each run's
    // values; a count between two keys that lie close together seems so
    // much cheaper planned for them that on a long table it is planned
    // anew every run, near a millisecond, more than the count itself.
    // SQLite plans a statement once, whatever it is bound to.
    virtual QString unplannedValueSql(const QString& param, FieldType type) const
    {
        Q_UNUSED(type);
        return param;
    }
    // A join of `alias`: the rows of `table` that `condition` holds for
    // the row of the tables before it, in the order of their row identity
    // (from the last, `backwards`), of which a statement ordered by that
    // row's key and then the identity needs at most `limit`, so one row
    // before it with many rows of `table` costs a page of them, not all:
    // the server reads them laterally, SQLite by identity from a list of
    // them that a subquery makes for each row before it.
    virtual QString keyRowsJoinSql(const QString& table, const QString& alias, const QString& condition, bool backwards, int limit) const = 0;
    // `expression` as the value of a write to `field` that refuses, as the
    // statement runs, a value too wide for the field with the store's width
    // failure. The server's column types refuse such a value themselves; the
    // embedded engine would keep it, so there it is checked by a function.
    virtual QString fittedSql(const QString& expression, const FieldDef& field) const = 0;

    // An expression whose value stays the same between two statements of
    // this connection, outside a transaction, only while no row of the
    // databases both statements read changed in between (by any station,
    // this one included).
    virtual QString changeMarkerSql() const = 0;
    // A SELECT of the row identities that `param` (a ":name" placeholder)
    // binds as one JSON array of numbers, so that a statement reading any
    // number of rows by identity is prepared once.
    virtual QString idListSql(const QString& param) const = 0;
    // The statement that shows how `sql` would be run, and whether that plan,
    // read as rows of text, sorts the rows whole instead of reading them in
    // an index's order.
    virtual QString planSql(const QString& sql) const = 0;
    virtual bool planSorts(const QStringList& planRows) const = 0;
    // Whether a statement whose rows are still being read keeps other
    // stations' commits waiting (SQLite's shared lock on the file): a long
    // pass is then read as short statements of a page each. On the server
    // a read holds no such lock, and one statement for the rest of a long
    // pass lets the server plan it whole.
    virtual bool openReadsHoldWriters() const = 0;

    // Value conversion between a field's C++ value and the bound parameter.
    virtual QVariant toSql(const FieldDef& field, const QVariant& value) const;
    virtual QVariant fromSql(const FieldDef& field, const QVariant& raw) const;
    // The same for a column read straight from the engine (a result's
    // cell): the value fromSql gives for the value() of that column.
    QVariant fromCell(const FieldDef& field, const RawCell& cell) const;
    // What a read gives for a field whose `value` was bound as `bound`
    // (toSql of it): fromSql(bound), found without converting it back
    // where that is `value` itself (a text, a date, an amount already at
    // the field's decimals).
    QVariant readBack(const FieldDef& field, const QVariant& value, const QVariant& bound) const;
    // toSql, telling in `readsAsItself` whether a read of the bound value
    // gives `value` itself (a text, an amount at the field's decimals, a
    // date), so that a writer keeping what it wrote needs no readBack; such
    // a value is bound without converting it.
    QVariant toSqlKeeping(const FieldDef& field, const QVariant& value, bool& readsAsItself) const;
    // Binding for a value with no known field (a parameter of a query).
    virtual QVariant paramToSql(const QVariant& value) const;

    // Name of the hidden row identity column every table carries.
    static QString rowIdentity() { return QStringLiteral("_rid"); }
    static QString collationName() { return QStringLiteral("big5"); }
    // Double-quoted SQL identifier. Only the program's own names reach it.
    static QString quoted(const QString& identifier);
    // Database, table and field names the program generates SQL for must look like this.
    static bool isIdentifier(const QString& name);
    // "db.table" or "db!table" (blanks around it ignored) as "db.table" in
    // lower case; empty when it is not two plain names.
    static QString qualifiedTableName(const QString& name);
};

} // namespace vn::store
