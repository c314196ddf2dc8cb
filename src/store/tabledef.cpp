/*
 * Gathers table definitions through chained calls and looks up their fields and index tags. Each
 * builder call changes one definition and returns the builder, so calls take effect in the order
 * written and a table's names end up in lower case. Lookups ignore case and give nullptr or a
 * pointer into the definition's own list, which holds only while that list is left unchanged.
 */
#include "store/tabledef.h"

#include "store/dialect.h"

namespace vn::store {

QString TableDef::quotedName() const
{
    // The two parts are quoted apart, so the dot between them stays a separator.
    return Dialect::quoted(database) + u'.' + Dialect::quoted(name);
}

const FieldDef* TableDef::field(const QString& fieldName) const
{
    // Names of another length never match, whatever their case.
    for (const auto& f : fields)
        if (f.name.size() == fieldName.size() && f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const TagDef* TableDef::tag(const QString& tagName) const
{
    for (const auto& t : tags)
        if (t.name.compare(tagName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

TableBuilder::TableBuilder(QString database, QString name)
{
    m_def.database = database.toLower();
    m_def.name = name.toLower();
}

TableBuilder& TableBuilder::c(const QString& f, int width) { m_def.fields.append({f.toLower(), FieldType::C, width, 0}); return *this; }
TableBuilder& TableBuilder::n(const QString& f, int width, int decimals) { m_def.fields.append({f.toLower(), FieldType::N, width, decimals}); return *this; }
TableBuilder& TableBuilder::d(const QString& f) { m_def.fields.append({f.toLower(), FieldType::D, 0, 0}); return *this; }
TableBuilder& TableBuilder::l(const QString& f) { m_def.fields.append({f.toLower(), FieldType::L, 0, 0}); return *this; }
TableBuilder& TableBuilder::m(const QString& f) { m_def.fields.append({f.toLower(), FieldType::M, 0, 0}); return *this; }
TableBuilder& TableBuilder::i(const QString& f) { m_def.fields.append({f.toLower(), FieldType::I, 0, 0}); return *this; }
TableBuilder& TableBuilder::field(const QString& f, const char* notation) { m_def.fields.append(FieldDef::of(f, notation)); return *this; }

TableBuilder& TableBuilder::tag(const QString& name, const QStringList& expressions)
{
    m_def.tags.append({name.toLower(), expressions, false});
    return *this;
}

TableBuilder& TableBuilder::coveringTag(const QString& name, const QStringList& expressions, const QStringList& covered)
{
    m_def.tags.append({name.toLower(), expressions, false, covered});
    return *this;
}

TableBuilder& TableBuilder::candidateKey(const QString& name, const QStringList& expressions)
{
    // A tag already declared under this name becomes unique in place, so the name keeps one entry:
    // after tag("ctmn", {"ctmno"}), candidateKey("ctmn", {}) sets unique and leaves {"ctmno"},
    // while a non-empty list would replace it.
    if (auto* existing = const_cast<TagDef*>(m_def.tag(name))) {
        existing->unique = true;
        if (!expressions.isEmpty())
            existing->expressions = expressions;
    } else {
        m_def.tags.append({name.toLower(), expressions, true});
    }
    return *this;
}

TableBuilder& TableBuilder::primaryKey(const QString& name, const QStringList& expressions)
{
    // This makes sure the tag exists before it is named as primary; stored tag names are lower
    // case, so the name set next matches exactly.
    candidateKey(name, expressions);
    m_def.primaryKeyTag = name.toLower();
    return *this;
}

TableBuilder& TableBuilder::kept(const KeptColumn& column)
{
    m_def.kept.append(column);
    return *this;
}

} // namespace vn::store
