#include "store/viewquery.h"

#include "store/dialect.h"
#include "store/store.h"

namespace vn::store {

namespace {

QString fromClause(const ViewDef& v) { return v.from.isEmpty() ? ViewQuery::baseTableSql(v) : v.from; }

QString ridExpr(const ViewDef& v) { return Dialect::quoted(v.baseAlias()) + QStringLiteral("._rid"); }

QString fieldList(const ViewDef& v)
{
    QStringList cols{ridExpr(v) + QStringLiteral(" AS _rid")};
    for (const auto& f : v.fields)
        cols.append(ViewQuery::fieldExpression(v, f) + QStringLiteral(" AS ") + Dialect::quoted(f.name));
    return cols.join(QStringLiteral(", "));
}

QString whereClause(const ViewDef& v) { return v.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + v.where; }

QString orderClause(const ViewDef& v)
{
    // Row identity last, so rows with equal keys keep their stored order.
    return QStringLiteral(" ORDER BY ") + (v.orderBy.isEmpty() ? QString() : v.orderBy + QStringLiteral(", ")) + ridExpr(v);
}

} // namespace

QString ViewQuery::fieldExpression(const ViewDef& view, const ViewField& field)
{
    if (!field.expression.isEmpty())
        return field.expression;
    return Dialect::quoted(view.baseAlias()) + u'.' + Dialect::quoted(field.name);
}

QString ViewQuery::baseTableSql(const ViewDef& view)
{
    const int dot = view.baseTable.indexOf(u'.');
    // Scratch tables are found by their bare name: SQLite's temp schema and
    // PostgreSQL's pg_temp both come first in the name search.
    if (dot < 0 || view.baseTable.startsWith(QStringLiteral("temp.")))
        return Dialect::quoted(view.baseTable.mid(dot + 1));
    return Dialect::quoted(view.baseTable.left(dot)) + u'.' + Dialect::quoted(view.baseTable.mid(dot + 1));
}

QString ViewQuery::selectSql(const ViewDef& v)
{
    return QStringLiteral("SELECT ") + fieldList(v) + QStringLiteral(" FROM ") + fromClause(v) + whereClause(v) + orderClause(v);
}

QString ViewQuery::keysSql(const ViewDef& v)
{
    return QStringLiteral("SELECT ") + ridExpr(v) + QStringLiteral(" FROM ") + fromClause(v) + whereClause(v) + orderClause(v);
}

QString ViewQuery::rowsByIdSql(const ViewDef& v, int count)
{
    QStringList marks;
    marks.reserve(count);
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral(":r%1").arg(i));
    return QStringLiteral("SELECT ") + fieldList(v) + QStringLiteral(" FROM ") + fromClause(v) + QStringLiteral(" WHERE ")
        + ridExpr(v) + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
}

QVariantMap ViewQuery::emptyParameters(const Store& store, const ViewDef& view)
{
    QVariantMap params;
    for (const auto& name : view.parameters()) {
        QVariant empty = QString();
        const int dot = name.indexOf(u'.');
        if (dot > 0) {
            if (const ViewDef* source = store.catalog().view(name.left(dot)))
                if (const ViewField* f = source->field(name.mid(dot + 1)))
                    empty = f->type.emptyValue();
        }
        params.insert(name, empty);
    }
    return params;
}

Status ViewQuery::check(Store& store, const ViewDef& view)
{
    auto r = store.exec(selectSql(view) + QStringLiteral(" LIMIT 0"), emptyParameters(store, view));
    return r ? Status::ok() : r.status();
}

} // namespace vn::store
