#pragma once
// A view opened in a data session: its rows in memory with their fetched and
// current values and a state, written back on request.
//
// Buffering: None writes every change at once; Row holds the current row's
// changes and writes them when the row pointer leaves it (or on
// tableupdate); Table holds every row's changes until tableupdate.
//
// Write-back finds the base row by its hidden row identity plus the key
// fields and every changed field compared with its fetched value; when
// another station changed one of them since the fetch no row matches and
// the write is an update conflict. A forced write skips the comparison.
// Deletes are sent before inserts; inserts in the order the rows are held.
//
// Rows are read a page (100) at a time in the view's order, the row identity
// breaking ties: each page starts from the order key of a row already read,
// so opening, the first and last page, next, previous, locate and seek cost
// a short statement or two however many rows the view holds, and no read
// stays open between pages. A row asked for by its number far from the rows
// held (go, a grid's jump) is read by its place, which costs more the
// further down it lies. At most twelve pages of unchanged rows are held
// (ten around the current row, two for a grid looking elsewhere). Rows with
// unwritten changes are held until written or reverted; appended rows
// follow every stored row. A page read later shows what is stored then.
// recno() and reccount() count rows in the store when they are not known
// from the pages read (a grid asks reccount once per requery; a row a grid
// shows, a page on from the rows held, and go() to a row in either need no
// count while no row is appended).
//
// A list that shows a few fields of a wide view may name them
// (setPageFields): each page then reads those, the order's fields and the
// row identity only, and a row's other fields are read, by its identity,
// the first time one of them is asked for (one short statement for that
// row). Every caller sees every field as before.
//
// A page's values stay as the engine gave them (PageCells) until a caller
// or the grid reads one: only what is shown is converted.
//
// A value the store holds no value for (the field of a left-joined partner
// row that does not exist) reads as an invalid QVariant, never as an empty
// text; a grid shows it blank.
//
// A view that sends no updates is a local rowset: every edit stays in it.

#include "store/result.h"
#include "store/viewdef.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace vn::store {

class DataSession;
class PageCells;
class Store;

enum class Buffering { None, Row, Table };
enum class RowState { Clean, Changed, Appended, Deleted };

class Cursor : public QAbstractTableModel {
    Q_OBJECT
public:
    Cursor(DataSession& session, ViewDef view, QString alias, Buffering buffering);
    ~Cursor() override;

    const QString& alias() const { return m_alias; }
    const ViewDef& view() const { return m_view; }
    Buffering buffering() const { return m_buffering; }
    void setBuffering(Buffering b) { m_buffering = b; }
    DataSession& session() { return m_session; }

    // Runs the view's query with the parameters' current values. Refused
    // while the cursor holds unwritten changes (write or revert them first).
    Status requery();
    // The same, standing on the first row whose field is not less than
    // value (as locate does), or past the last row when there is none.
    Result<bool> requery(const QString& field, const QVariant& value);
    bool isOpenWithData() const { return m_hasData; }
    // The fields each page reads (see above); every field when empty, as a
    // cursor starts. Refused once rows are read (set it before the first
    // requery, or after close) and for a field the view does not have.
    Status setPageFields(const QStringList& fields);
    // Orders the cursor by `orderBy` (as ViewDef::orderBy names an order)
    // and reads its rows again from the first, as a requery does: the same
    // rows and places as a new cursor over the view in that order, without
    // making one (a list whose user changes its sort choice keeps its grid
    // bound to one cursor). The fields each page reads take the new order's
    // fields. Refused while the cursor holds unwritten changes; an order it
    // cannot read leaves the order and the rows held as they were.
    Status reorder(const QString& orderBy);

    // Navigation. Rows are numbered from 1; eof() is past the last row,
    // bof() before the first; both hold on an empty cursor.
    // reccount and recno may count rows in the store; a failure to count
    // answers 0 and is kept in readStatus().
    int reccount() const;
    int recno() const;
    bool bof() const;
    bool eof() const { return m_at == At::End; }
    bool hasCurrent() const { return m_at != At::End; }
    // The failure of the last read made by a call that answers no status
    // (values, counts, a grid's rows); ok when there was none.
    Status readStatus() const { return m_readStatus; }
    // Names the current row while the cursor holds it: its stored row
    // identity, a negative number of its own for an appended row, 0 with no
    // current row.
    qint64 rowIdentity() const;
    Status first();
    Status last();
    Status next();
    Status previous();
    Status go(int recno);
    // The first row, in the view's order, whose field is not less than value.
    // Stays put and answers false when there is none.
    Result<bool> locate(const QString& field, const QVariant& value);
    // The first row whose tag key (of the base table) begins with value.
    Result<bool> seek(const QString& tag, const QVariant& value);

    // Values of the current row.
    QVariant value(const QString& field) const;
    QVariant value(int column) const;
    QVariant oldValue(const QString& field) const;      // as fetched
    Result<QVariant> curValue(const QString& field);    // as the store holds it now
    Status setValue(const QString& field, const QVariant& value);
    Status setValues(const QVariantMap& values);
    RowState state() const;                             // of the current row
    RowState state(int row) const;                      // row from 0
    int fieldIndex(const QString& field) const;
    QVariant valueAt(int row, int column) const;
    // Every field's value of row `row` (from 0) in the view's order, as
    // valueAt gives them one by one; empty when there is no such row.
    QVector<QVariant> valuesAt(int row) const;
    // As fetched (a row's stored value before its unwritten change; empty
    // for an appended row).
    QVariant oldValueAt(int row, int column) const;
    Status setValueAt(int row, int column, const QVariant& value);
    // Several fields of row `row` (from 0) at once, as setValueAt sets each,
    // with one change signal for the row; a value its field refuses leaves
    // the row as it was.
    Status setValuesAt(int row, const QList<std::pair<int, QVariant>>& values);

    Status appendBlank();
    Status deleteCurrent();
    Status deleteAll();
    // Number of rows with unwritten changes (getnextmodified's count).
    int pendingCount() const;
    bool hasPending() const { return pendingCount() > 0; }

    // Drops unwritten changes of the current row or of all rows.
    void revert(bool allRows = true);
    void tablerevert() { revert(true); }
    // Writes the current row's (or every row's) changes. Inside a caller's
    // transaction the rows count as written only when it commits; a
    // rollback leaves every change in the buffer, as before the call.
    Status tableupdate(bool allRows = true, bool force = false);

    // A row its owner stored itself, not through write-back (a document's
    // lines replaced whole): its row identity as the store gave it, and
    // every field's value as it was bound (Dialect::toSql), in the view's
    // field order.
    struct StoredRow {
        qint64 rid = 0;
        QVector<QVariant> values;
        // The values are already as a read gives them (Dialect::readBack),
        // not as bound.
        bool asRead = false;
    };
    // After such a write committed: the cursor holds exactly `rows`, the
    // rows the view now holds, as a read would give them (in the view's
    // order, standing on the first), without reading them. Refused while
    // the cursor holds unwritten changes; the caller vouches for the rows.
    Status takeStored(QVector<StoredRow> rows);
    // Reads the stored row of identity `rid` again (whatever the store's
    // own statements or another station wrote to it) and stands on it,
    // holding it alone: its neighbours are read as the cursor moves.
    // Answers false, holding nothing, when the view no longer holds it.
    // Refused while the cursor holds unwritten changes.
    Result<bool> requeryRow(qint64 rid);
    // As requeryRow, without reading: the caller vouches that `row` is the
    // stored row as a read would give it now (its owner wrote it whole and
    // knows what else its save wrote to it). Refused while the cursor holds
    // unwritten changes.
    Status takeStoredRow(StoredRow row);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Used by the session: clear the buffer after the session's store moved on.
    void close();

    // Rows loaded into memory so far (for tests of lazy fetching).
    int loadedRowCount() const;

    // A growing grid, for a read-only list over many rows: the model holds
    // the rows known to exist (the pages read from the first row on, down
    // to the current row) and grows as the grid scrolls down (fetchMore),
    // so that showing the first page never counts the whole view.
    // reccount() still answers every row. Off, the model holds every row.
    void setGrowing(bool on);
    bool growing() const { return m_growing; }
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    void currentRowChanged();

private:
    struct Row {
        qint64 rid = 0;                 // 0 for a row not yet in the table
        qint64 serial = 0;              // an appended row's own number
        RowState state = RowState::Clean;
        // A page's row holds only the page's fields, in their order (see
        // m_slotOf), until the rest is read; it is never edited so.
        bool partial = false;
        // A row read with a page: its values are the page's cells (row
        // `cellRow`) until it is edited or completed, and orig is empty.
        std::shared_ptr<const PageCells> cells;
        int cellRow = 0;
        QVector<QVariant> orig;         // as fetched (blank for an appended row)
        QVector<QVariant> cur;          // empty while unchanged
    };
    // The order key of a row, as bound values, with its row identity.
    struct Key {
        QVariantList values;
        qint64 rid = 0;
        bool valid = false;
    };
    // Stored rows read in the view's order, one after the other.
    struct Window {
        QVector<Row> rows;
        qint64 start = -1;              // row number (from 0) of rows[0]; -1 until known
        bool atEnd = false;             // rows end with the view's last row
        Key first, last;                // the keys pages before and after start from
    };
    enum class At { Window, Tail, End };
    enum class Side { Before, After };

    Store& store() const;
    const QVector<QVariant>& current(const Row& r) const { return r.cur.isEmpty() ? r.orig : r.cur; }
    // A fetched row as the cursor shows it: with its unwritten edit, if any.
    const Row& shown(const Row& fetched) const;
    QVector<QVariant> blankRow() const;
    Key keyOf(const Row& r) const;
    QVariantMap boundParams(const Key& k, const QVariantMap& params) const;
    void clearRows();
    // Refusal of a requery while edits are pending or the view is not set up.
    Status mayRequery() const;
    // The model reset of a requery: the rows held are dropped, `place`
    // installs the new ones and stands on a row (a growing grid is told
    // of the rows that changed instead, see the definition).
    void replaceRows(const QVariantMap& params, const std::function<void()>& place);
    void fail(const Status& s) const;
    void stand(At at, int index = 0, bool bofFlag = false);

    // Reading pages. Each statement ends with its page. A page statement
    // carries the page's fields (pageSql), one of a whole row every field.
    enum class Width { Page, Whole };
    // The page's columns (m_pageColumns, m_slotOf) for m_pageFields and the order's fields.
    void layOutPage();
    QString pageSql(const QString& bound, bool backwards, int limit, const QString& extra = {}, bool offset = false,
                    const QString& extraField = {}, bool pastEmpty = false) const;
    // Whether a key value of the order's first term is past the empty key
    // of a partner's column (ViewDef::partnerFrom), so the rows from it on
    // are read and counted among the rows with that partner.
    bool pastEmpty(const QVariant& value) const;
    // A page backwards from the bound (none: from the end).
    Result<QVector<Row>> readBackwards(const QString& bound, const QVariantMap& params) const;
    Result<QVector<Row>> readRows(const QString& sql, const QVariantMap& params, Width width = Width::Page) const;
    // The whole row of the given identity, when the view holds it.
    Result<QVector<Row>> readRowOf(qint64 rid, QVariantMap params) const;
    // Reads the fields a partial row lacks, and holds every value of a
    // row still in its page's cells as values (before an edit).
    Status complete(const Row& r) const;
    // A row's value as fetched at its own place (a partial row's slot).
    QVariant fetchedAt(const Row& r, int slot) const;
    // A field of a row as the cursor shows it (`fetched`: as read), its
    // unread fields read first; no value when that read fails (readStatus).
    QVariant cellOf(const Row& r, int column, bool fetched = false) const;
    Window windowOf(QVector<Row> rows, qint64 start, bool atEnd) const;
    void install(Window w);
    Result<Window> readFirst(const QVariantMap& params) const;
    Result<Window> readLast() const;
    Result<Window> readFrom(const ViewField& field, const QVariant& value, const QVariantMap& params) const;
    Result<Window> readAtKey(const Key& k, const QVariantMap& params) const;
    Result<Window> readPage(qint64 page) const;
    // Holds `row` alone (none: no row) and stands on it, its neighbours read as the cursor moves.
    void holdAlone(std::optional<Row> row);
    Result<int> extend(Side side);
    Result<bool> toLastStored();
    qint64 knownStart() const;
    Result<qint64> windowStart() const;
    Result<qint64> storedCount() const;
    // A row by its number from 0 (stored rows, then appended ones), as shown.
    const Row* rowAt(qint64 row) const;
    const Row* currentRow() const;
    int modelRow(qint64 row) const;
    qint64 currentModelRow() const;
    // Stored rows known to exist without counting (all rows when counted).
    qint64 knownRows() const;
    // A growing grid's rows reach `rows`.
    void showThrough(qint64 rows);
    // The rows a growing grid shows: those known, down to the current one
    // (its place read when not known; a failure kept for readStatus).
    qint64 rowsThroughCurrent() const;
    Status settle();

    Status leaveRow();
    Status moved();
    Result<bool> standOn(Result<Window> w, const std::function<Result<Window>()>& readAgain);
    struct Ref {
        qint64 rid = 0;                 // a stored row
        qint64 serial = 0;              // or an appended one
    };
    Ref refOf(const Row& r) const { return {r.serial ? 0 : r.rid, r.serial}; }
    Row* rowOf(const Ref& ref);
    Row& keep(Row row);
    Status setCell(const Row& shownRow, int column, const QVariant& value, qint64 modelRowNumber);
    Status setCells(const Row& shownRow, std::pair<int, QVariant>* cells, qsizetype count, qint64 modelRowNumber);
    Status markDeleted(const Row& shownRow, qint64 modelRowNumber);
    void dropAppended(int index);
    Status writeRows(const QList<Ref>& rows, bool force);
    Status writeOne(Row& r, bool force, qint64& newRid);
    void acceptWritten(const QList<Ref>& rows, const QHash<qint64, qint64>& newRids);
    void removeStored(qint64 rid, bool tellGrid);
    QVariantMap parameterValues() const;
    QString baseTableSql() const;

    DataSession& m_session;
    // Only its order ever changes (reorder): its lists stay shared with the opener's copy.
    ViewDef m_view;
    QHash<QString, int> m_fieldByName;   // each field by its name as the view spells it
    // Write-back's SQL made at the first write (prepareWrites): each
    // field's base column, quoted, and the insert of every updatable field
    // bound by position.
    void prepareWrites() const;
    mutable bool m_writesPrepared = false;
    mutable QStringList m_columnSql;
    mutable QString m_insertSql;
    mutable QString m_rowSql;         // the view's row by its identity, once asked for
    mutable QString m_firstSql;       // the first page's statement, once read
    QString m_alias;
    Buffering m_buffering;
    QStringList m_terms;              // the order, row identity last
    QList<int> m_keyColumns;          // the field of each term
    QStringList m_pageFields;         // as setPageFields was given them
    QList<int> m_pageColumns;         // the fields a page reads, in view order; empty: every one
    QVector<int> m_slotOf;            // by field: its place in a partial row, -1 when not read with the page
    Status m_setup;                   // why the view cannot be read, if it cannot
    QVariantMap m_params;             // as the last requery bound them

    mutable Window m_win;             // around the current row
    mutable QList<std::pair<qint64, QVector<Row>>> m_probe;   // pages a grid looked at, by page number
    mutable qint64 m_count = -1;      // stored rows; -1 until known
    QHash<qint64, Row> m_edited;      // stored rows with unwritten changes, by row identity
    QVector<Row> m_tail;              // appended rows
    qint64 m_nextSerial = 0;
    At m_at = At::End;
    int m_index = 0;                  // in the window or the tail
    bool m_bof = false;
    bool m_onFollower = false;        // the current row was written away; its follower stands here
    bool m_hasData = false;
    bool m_growing = false;
    qint64 m_shown = 0;               // a growing grid's rows
    mutable Status m_readStatus;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vn::store
