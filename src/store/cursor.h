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
// Views over one table fetch their row identities first and the rows a page
// at a time as they are looked at, so a cursor over a large table opens at once.
// A view that sends no updates is a local rowset: every edit stays in it.

#include "store/result.h"
#include "store/viewdef.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QVariant>
#include <QVector>
#include <functional>

namespace vn::store {

class DataSession;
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
    bool isOpenWithData() const { return m_hasData; }

    // Navigation. Rows are numbered from 1; eof() is past the last row,
    // bof() before the first; both hold on an empty cursor.
    int reccount() const { return int(m_rows.size()); }
    int recno() const { return m_pos + 1; }
    bool bof() const { return m_bof || m_rows.isEmpty(); }
    bool eof() const { return m_pos >= int(m_rows.size()); }
    bool hasCurrent() const { return m_pos >= 0 && m_pos < int(m_rows.size()); }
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
    int fieldIndex(const QString& field) const { return m_view.fieldIndex(field); }
    QVariant valueAt(int row, int column) const;
    Status setValueAt(int row, int column, const QVariant& value);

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

Q_SIGNALS:
    void currentRowChanged(int recno);

private:
    struct Row {
        qint64 rid = 0;                 // 0 for a row not yet in the table
        RowState state = RowState::Clean;
        QVector<QVariant> orig;         // empty until loaded
        QVector<QVariant> cur;          // empty while unchanged
        bool loaded() const { return !orig.isEmpty(); }
    };

    Store& store() const;
    bool keyset() const;
    Status ensureLoaded(int row) const;
    const QVector<QVariant>& current(const Row& r) const { return r.cur.isEmpty() ? r.orig : r.cur; }
    QVector<QVariant> blankRow() const;
    Status leaveRow();
    Status moveTo(int pos, bool bofFlag = false);
    Status writeRows(const QList<int>& rows, bool force);
    Status writeNow(int row);
    Status writeOne(Row& r, bool force, qint64& newRid);
    void acceptWritten(const QList<int>& rows, const QHash<int, qint64>& newRids);
    QVariantMap parameterValues() const;
    QString baseTableSql() const;
    int indexOfRid(qint64 rid) const;

    DataSession& m_session;
    ViewDef m_view;
    QString m_alias;
    Buffering m_buffering;
    mutable QVector<Row> m_rows;
    int m_pos = 0;
    bool m_bof = false;
    bool m_hasData = false;
    mutable QHash<qint64, int> m_ridIndex;
    mutable QList<int> m_pages;       // loaded pages, least recently used first
    void rememberPage(int page) const;
    QList<QList<int>> m_inFlight;     // rows written in an open transaction, awaiting its end
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vn::store
