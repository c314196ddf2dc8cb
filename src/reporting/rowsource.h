#pragma once
// The rows a report runs over, read forwards. A source is the description
// (its fields and where its rows come from); each reader is one pass over
// it, so a counting pass and the output pass never share a position. A
// reader's mark stands behind the row it gave last: a reader opened at that
// mark goes on from the next row, which is how a report lays out a page
// again without reading the rows before it.

#include "store/fielddef.h"
#include "store/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::reporting {

class RowReader {
public:
    virtual ~RowReader() = default;
    // The next row in column order, into `row` (whose room a reader may use
    // again); false at the end or when a read failed (status() tells which),
    // and `row` is left as it was. `row` is empty or a row that a reader of
    // the same source over the same columns gave: the columns a pass does
    // not read are left as that row holds them (empty unless its caller
    // wrote there), so a long pass touches only the columns it reads.
    virtual bool next(QVariantList& row) = 0;
    virtual store::Status status() const = 0;
    // Behind the row given last (a null mark before the first).
    virtual QVariant mark() const = 0;
};

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual const QList<store::FieldDef>& fields() const = 0;
    // A pass from the first row (null mark) or from the row after the mark.
    // `only` names the columns the pass looks at (empty: every column); a
    // source may leave the others invalid, so a pass that counts pages reads
    // no more than it needs.
    virtual std::unique_ptr<RowReader> read(const QVariant& mark = {}, const QList<int>& only = {}) const = 0;
};

// A query of the store read in pages by its order key: each page is one
// short statement, a bound start key and a limit, finished before the next,
// so a long report holds no read lock between pages and other stations'
// saves go on while it runs. `keys` are columns whose values together are
// unique and never null (the last is usually the row identity `_rid`); the
// rows come in their order. Values come typed by `fields`, one per column of
// `columns` in order. Everything outside goes in `params`.
struct StoreQuery {
    QStringList columns;          // one expression a column: "accno", "accdate", "pricea"
    QString from;                 // "ga.acitem"
    QString where;                // optional condition with :names
    QVariantMap params;
    QStringList keys;             // "accno", "line_no", "_rid"
    QList<store::FieldDef> fields;
    int pageRows = 1000;
    // A column taken from a small table read once per pass instead of
    // joined to every row (an account's name beside each voucher line):
    // `sql` answers keys and values, the first row of a key counting; a
    // row's `column` is the value under its column `key` as read, the empty
    // text when there is none. Its entry in `columns` is not selected.
    struct Lookup {
        int column = -1;
        int key = -1;
        QString sql;
    };
    QList<Lookup> lookups;
};

// A range with both ends included, as two bounds on the named values
// `from` and `to` (their names without the colon) rather than BETWEEN: a
// streamed list's later pages bound the same column by the key they start
// after, and SQLite seeks by a BETWEEN's lower end whatever else bounds the
// column, so every page would scan again from the start of the range.
QString inRange(const QString& column, const QString& from, const QString& to);
// The same range tested on the rows that the other conditions (a period,
// the report's order) read, written so that no index of the column drives
// the statement: a range of codes usually spans them all, and a pass driven
// by a code index over every code would visit the whole table to find the
// rows of one period.
QString testedRange(const QString& column, const QString& from, const QString& to);

class StoreRows : public RowSource {
public:
    StoreRows(store::Store& store, StoreQuery query);
    const QList<store::FieldDef>& fields() const override { return m_query.fields; }
    std::unique_ptr<RowReader> read(const QVariant& mark = {}, const QList<int>& only = {}) const override;

    // The statements of one page, run one after the other until the page
    // is full: from the start when `after` is false, else after the key
    // values bound as :vn_k0, :vn_k1, ...; only the columns in `only`
    // (when given; every column else) and the keys are selected, in their
    // order, and no column taken by a lookup.
    QStringList pageSql(bool after, const QList<int>& only = {}) const;
    // The one statement of every row after the key, in order, without a
    // page's limit: how a long pass goes on where an open read holds no
    // other station's commit (Dialect::openReadsHoldWriters), so the engine
    // plans the rest of the pass once instead of a page at a time.
    QString restSql(const QList<int>& only = {}) const;
    // The columns those statements select, in order (a key's position is
    // after them when it is no such column), and where each key stands.
    struct Selection {
        QList<int> columns;
        QList<int> keys;
    };
    Selection selection(const QList<int>& only) const;

private:
    QStringList statements(bool after, const QList<int>& only, bool limited) const;
    store::Store& m_store;
    StoreQuery m_query;
    QList<int> m_keyColumns;
};

} // namespace vn::reporting
