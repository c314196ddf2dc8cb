#pragma once
// A form's set of open cursors: its work areas. Each cursor is open under an
// alias; one alias is the selected one. Views are opened by name from the
// catalog, tables by name as editing cursors without buffering. A view's
// parameters are read from here when it is queried: `pkeyvalue` of the form
// set, or `view.field` of another cursor's current row. Closing the session
// releases every cursor.

#include "store/cursor.h"
#include "store/result.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace vn::store {

class Store;
struct TableDef;

class DataSession {
public:
    explicit DataSession(Store& store);
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    Store& store() const { return m_store; }

    // The form set's start key for lookup lists.
    QVariant pkeyvalue;
    // Further values a form's own query binds by name (`:name`): the
    // criteria of a query window, never part of the SQL text.
    QVariantMap values;

    // Opens a view from the catalog under `alias` (the view's name when
    // empty) and, unless `noData`, runs its query. The new cursor is selected.
    Result<Cursor*> openView(const QString& viewName, Buffering buffering, bool noData = false, const QString& alias = {});
    // Opens a definition that is not in the catalog (a form's own query).
    Result<Cursor*> openViewDef(const ViewDef& view, Buffering buffering, bool noData = false, const QString& alias = {});
    // Opens a table for reading and writing, in stored order, writing every
    // change at once unless a buffering is given.
    Result<Cursor*> openTable(const QString& tableName, const QString& alias = {}, Buffering buffering = Buffering::None);

    Cursor* cursor(const QString& alias) const;
    bool isOpen(const QString& alias) const { return cursor(alias) != nullptr; }
    QStringList aliases() const;
    void close(const QString& alias);
    void closeAll();

    // The selected work area.
    Cursor* selected() const { return cursor(m_selected); }
    QString selectedAlias() const { return m_selected; }
    bool select(const QString& alias);

    // The value of a parameter name as a view's query sees it now.
    QVariant parameter(const QString& name) const;

    // A view definition that reads and writes a whole table by row identity.
    static ViewDef tableView(const TableDef& table);

private:
    Result<Cursor*> adopt(std::unique_ptr<Cursor> cursor, bool noData);

    Store& m_store;
    QHash<QString, std::shared_ptr<Cursor>> m_cursors;   // key: alias in lower case
    QStringList m_order;
    QString m_selected;
};

} // namespace vn::store
