/*
 * Gathers a view's query parts, fields and write-back settings through chained calls, and answers
 * lookups on the result. Which fields are keys or can be written is worked out only in build(), so
 * key(), notUpdatable() and updatable() may come before or after the fields they concern. Fields
 * keep the order they were added in, and lookups by name ignore case.
 */
#include "store/viewdef.h"

#include "store/sqltext.h"

namespace vn::store {

const ViewField* ViewDef::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[i];
}

int ViewDef::fieldIndex(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList ViewDef::keyFields() const
{
    QStringList keys;
    for (const auto& f : fields)
        if (f.keyField)
            keys.append(f.name);
    return keys;
}

// Both parts are parsed as one text, and the space keeps the last word of one from running into
// the first of the other.
QStringList ViewDef::parameters() const
{
    // A derived table in the FROM clause may take parameters too.
    return SqlText::parse(from + u' ' + where).names;
}

QString ViewDef::baseAlias() const
{
    const int dot = baseTable.indexOf(u'.');
    return dot < 0 ? baseTable : baseTable.mid(dot + 1);
}

ViewBuilder::ViewBuilder(QString database, QString name, QString baseTable)
{
    m_def.database = database.toLower();
    m_def.name = name.toLower();
    // Brings the name to one form: "st!ctm" and "st.ctm" both become st.ctm, and a quoted
    // "ga"."case" becomes ga.case.
    m_def.baseTable = baseTable.toLower().replace(u'!', u'.').remove(u'"');
}

ViewBuilder& ViewBuilder::from(const QString& fromClause) { m_def.from = fromClause; return *this; }
ViewBuilder& ViewBuilder::where(const QString& condition) { m_def.where = condition; return *this; }
ViewBuilder& ViewBuilder::orderBy(const QString& order) { m_def.orderBy = order; return *this; }

ViewBuilder& ViewBuilder::allFieldsOf(const TableDef& table)
{
    for (const auto& f : table.fields)
        m_def.fields.append({f.name, {}, f, false, false, {}});
    return *this;
}

ViewBuilder& ViewBuilder::fieldsOf(const TableDef& table, const QStringList& names)
{
    for (const auto& n : names) {
        const FieldDef* f = table.field(n);
        // An unknown name stops a debug build here; where assertions are compiled out, the field
        // is left out of the view.
        Q_ASSERT_X(f, "ViewBuilder::fieldsOf", qPrintable(n));
        if (f)
            m_def.fields.append({f->name, {}, *f, false, false, {}});
    }
    return *this;
}

ViewBuilder& ViewBuilder::field(const QString& name, const char* notation, const QString& expression)
{
    m_def.fields.append({name.toLower(), expression, FieldDef::of(name, notation), false, false, {}});
    return *this;
}

ViewBuilder& ViewBuilder::updatable(const QString& tables)
{
    m_def.props.sendUpdates = true;
    m_def.props.tables = tables.toLower();
    return *this;
}

ViewBuilder& ViewBuilder::key(const QStringList& fieldNames)
{
    m_keys = fieldNames;
    return *this;
}

ViewBuilder& ViewBuilder::notUpdatable(const QString& fieldName)
{
    m_notUpdatable.append(fieldName.toLower());
    return *this;
}

ViewBuilder& ViewBuilder::tables(const QString& tables)
{
    m_def.props.tables = tables.toLower();
    return *this;
}

ViewDef ViewBuilder::build() const
{
    ViewDef v = m_def;
    // The base table in "db!table" form, for update names.
    QString base = v.baseTable;
    base.replace(u'.', u'!');
    for (auto& f : v.fields) {
        // Names given to key() keep their case, hence the match that ignores it.
        f.keyField = m_keys.contains(f.name, Qt::CaseInsensitive);
        // A computed field has no base column to write to, so it stays read-only; with base table
        // st.ctm, the field ctmno gets the update name "st!ctm.ctmno".
        if (v.props.sendUpdates && f.expression.isEmpty() && !m_notUpdatable.contains(f.name)) {
            f.updatable = true;
            f.updateName = base + u'.' + f.name;
        }
    }
    return v;
}

} // namespace vn::store
