#pragma once
// The SQL a view runs, made from its definition: the base table's hidden row
// identity first, then the view's fields under their names.

#include "store/result.h"
#include "store/viewdef.h"

#include <QVariantMap>

namespace vn::store {

class Store;

class ViewQuery {
public:
    // SELECT _rid, fields … FROM … WHERE … ORDER BY …, _rid
    static QString selectSql(const ViewDef& view);
    // SELECT _rid FROM … WHERE … ORDER BY …, _rid   (keys first, rows as needed)
    static QString keysSql(const ViewDef& view);
    // SELECT _rid, fields … FROM … WHERE <alias>._rid IN (:r0, :r1, …)
    static QString rowsByIdSql(const ViewDef& view, int count);
    // The base table as SQL: "db"."table".
    static QString baseTableSql(const ViewDef& view);
    // The SQL expression of one output field.
    static QString fieldExpression(const ViewDef& view, const ViewField& field);
    // Runs the query with every parameter at its empty value and no rows.
    static Status check(Store& store, const ViewDef& view);
    // Empty values for each parameter the view names, typed by their source.
    static QVariantMap emptyParameters(const Store& store, const ViewDef& view);
};

} // namespace vn::store
