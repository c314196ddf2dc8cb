#pragma once
// What a connection knows about the tables and views it can open: the
// definitions of every database that the schema layer registered, plus the
// scratch tables a data session made. Lookups are by name, case-insensitive;
// a bare table name is searched in the databases in search order.
//
// A database's views are made when a view is first looked up: the start of
// the program registers every definition but opens no view before the
// desktop is drawn, and making the views is most of the registering. A table
// whose maker comes with its name is made when it is first looked up too.

#include "store/databasedef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace vn::store {

class Catalog {
public:
    // Makes its tables and views known; returns the names of its tables.
    QStringList addDatabase(const DatabaseDef& def);
    void addTable(const TableDef& def);
    void addView(const ViewDef& def);
    void removeTable(const QString& qualifiedName);

    // "st.ctm", "st!ctm" or a bare "ctm" (first database in search order).
    const TableDef* table(const QString& name) const;
    const ViewDef* view(const QString& name) const;
    QList<const TableDef*> tablesOf(const QString& database) const;
    QList<const ViewDef*> viewsOf(const QString& database) const;
    const DatabaseDef* database(const QString& name) const;

    // The seven databases, in the order a bare table name is looked up.
    static const QStringList& databaseNames();

private:
    // The views registered and not made yet, in registration order; copied
    // with the catalog, made under the lock by whichever lookup comes first.
    struct PendingViews {
        QList<std::function<ViewDef()>> makers;
        std::atomic<bool> any{false};
        std::mutex lock;
        PendingViews() = default;
        PendingViews(const PendingViews& other) { *this = other; }
        PendingViews& operator=(const PendingViews& other);
    };
    void makePendingViews() const;
    void insertView(const ViewDef& def) const;

    // A table's definition, or its maker until the first lookup makes it;
    // shared by the catalog's copies.
    class TableSlot {
    public:
        explicit TableSlot(TableDef def) : m_def(std::move(def)) {}
        explicit TableSlot(std::function<TableDef()> make) : m_make(std::move(make)) {}
        const TableDef* get();

    private:
        std::once_flag m_once;
        std::function<TableDef()> m_make;
        TableDef m_def;
    };
    void insertTable(const QString& key, std::shared_ptr<TableSlot> slot);

    QHash<QString, std::shared_ptr<TableSlot>> m_tables;   // key "st.ctm"
    mutable QHash<QString, std::shared_ptr<ViewDef>> m_views;     // key "ctm_v"
    QHash<QString, DatabaseDef> m_databases;
    QList<QString> m_tableOrder;
    mutable QList<QString> m_viewOrder;
    mutable PendingViews m_pending;
};

} // namespace vn::store
