/*
 * Builds view definitions in layers: viewOf picks the fields, and the editing, line and start-key
 * shapes add condition, order or write-back keys to its builder. markedNotSent ends such a chain,
 * because it builds the definition and then edits the finished fields. No state is shared between
 * calls.
 */
#include "schema/listviews.h"

namespace vn::schema {

using store::TableDef;
using store::ViewBuilder;
using store::ViewDef;

QString updateTarget(const TableDef& table) { return table.database + u'!' + table.name; }

ViewBuilder viewOf(const QString& name, const TableDef& table, const QStringList& fields)
{
    ViewBuilder b(table.database, name, table.qualifiedName());
    if (fields.isEmpty())
        b.allFieldsOf(table);
    else
        b.fieldsOf(table, fields);
    return b;
}

ViewBuilder editingSet(const QString& name, const TableDef& table, const QString& order, const QStringList& keys)
{
    ViewBuilder b = viewOf(name, table);
    b.orderBy(order).updatable(updateTarget(table)).key(keys);
    return b;
}

ViewBuilder editingSet(const QString& name, const TableDef& table, const QString& key)
{
    return editingSet(name, table, key, {key});
}

ViewBuilder lineSet(const QString& name, const TableDef& table, const QString& headerView, const QString& link,
                    const QString& order, const QStringList& keys)
{
    ViewBuilder b = viewOf(name, table);
    // Link accno under header view acc_v gives "accno = :acc_v.accno"; arg() fills both places of
    // %1.
    b.where(QStringLiteral("%1 = :%2.%1").arg(link, headerView)).orderBy(order).updatable(updateTarget(table)).key(keys);
    return b;
}

ViewBuilder fromStartKey(const QString& name, const TableDef& table, const QString& key, const QString& alsoWhere,
                         const QStringList& fields)
{
    ViewBuilder b = viewOf(name, table, fields);
    QString where = key + QStringLiteral(" >= :pkeyvalue");
    // Joined without parentheses: a condition with a top-level OR must bring its own, or the start
    // key limits only its first part.
    if (!alsoWhere.isEmpty())
        where += QStringLiteral(" AND ") + alsoWhere;
    b.where(where).orderBy(key);
    return b;
}

ViewDef withUpdatableMarks(ViewDef view, const QString& table)
{
    for (auto& f : view.fields) {
        // A field with an expression has no column to name, so its marks stay as they came.
        if (!f.expression.isEmpty())
            continue;
        f.updatable = true;
        f.updateName = table + u'.' + f.name;
    }
    return view;
}

ViewDef markedNotSent(ViewBuilder builder)
{
    ViewDef v = builder.build();
    QString target = v.baseTable;
    // ga.items becomes ga!items, and its field itemno is then marked ga!items.itemno.
    target.replace(u'.', u'!');
    v.props.tables = target;
    return withUpdatableMarks(v, target);
}

ViewDef lookupList(const QString& name, const TableDef& table, const QString& keyField)
{
    return markedNotSent(fromStartKey(name, table, keyField));
}

} // namespace vn::schema
