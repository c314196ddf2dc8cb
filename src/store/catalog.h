#pragma once
// What a connection knows about the tables and views it can open: the
// definitions of every database that the schema layer registered, plus the
// scratch tables a data session made. Lookups are by name, case-insensitive;
// a bare table name is searched in the databases in search order.

#include "store/databasedef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

namespace vn::store {

class Catalog {
public:
    void addDatabase(const DatabaseDef& def);     // makes its tables and views known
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
    QHash<QString, std::shared_ptr<TableDef>> m_tables;   // key "st.ctm"
    QHash<QString, std::shared_ptr<ViewDef>> m_views;     // key "ctm_v"
    QHash<QString, DatabaseDef> m_databases;
    QList<QString> m_tableOrder;
    QList<QString> m_viewOrder;
};

} // namespace vn::store
