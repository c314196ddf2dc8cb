#include "schema/listviews.h"

#include "schema/oi.h"   // withUpdatableMarks

namespace vn::schema {

store::ViewDef lookupList(const QString& name, const store::TableDef& table, const QString& keyField)
{
    const QString source = table.database + u'!' + table.name;
    store::ViewDef v = store::ViewBuilder(table.database, name, table.qualifiedName())
                           .allFieldsOf(table)
                           .where(keyField + QStringLiteral(" >= :pkeyvalue"))
                           .orderBy(keyField)
                           .tables(source);
    return withUpdatableMarks(v, source);
}

} // namespace vn::schema
