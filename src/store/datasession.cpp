/*
 * Keeps a form's cursors in a hash keyed by lower-case alias, with a separate list for the order
 * they were opened in. The ways of opening all end in adopt(), which registers the cursor, selects
 * it and then runs its query unless told not to. Closing removes the alias from the hash, the list
 * and the selection together, so the three stay in step. While a query runs, parameter() resolves
 * names against the form's values and the other open cursors.
 */
#include "store/datasession.h"

#include "store/store.h"
#include "store/texts.h"

namespace vn::store {

DataSession::DataSession(Store& store) : m_store(store) {}

DataSession::~DataSession() { closeAll(); }

ViewDef DataSession::tableView(const TableDef& table)
{
    ViewBuilder b(table.database, table.name, table.qualifiedName());
    // Names the write target as database!table: database "st" and table "ctm" give "st!ctm".
    b.allFieldsOf(table).updatable(table.database + u'!' + table.name);
    return b.build();
}

Result<Cursor*> DataSession::adopt(std::unique_ptr<Cursor> cursor, bool noData)
{
    const QString key = cursor->alias().toLower();
    if (m_cursors.contains(key))
        return Result<Cursor*>::fail(uiText(m_store.english(), "W檔案使用中(%1)", "WFile in use(%1)").arg(cursor->alias()));
    Cursor* raw = cursor.get();
    // The session owns the cursor from here on; callers only get the raw pointer, which must not
    // be used once the alias is closed.
    m_cursors.insert(key, std::shared_ptr<Cursor>(cursor.release()));
    m_order.append(key);
    m_selected = key;
    if (!noData) {
        if (Status s = raw->requery(); !s) {
            // A failed query undoes the registration, so the alias is free again. The selection is
            // then empty; the previously selected alias does not come back.
            close(key);
            return s;
        }
    }
    return raw;
}

Result<Cursor*> DataSession::openView(const QString& viewName, Buffering buffering, bool noData, const QString& alias)
{
    const ViewDef* view = m_store.catalog().view(viewName);
    if (!view)
        return Result<Cursor*>::fail(uiText(m_store.english(), "找不到檢視 %1", "No view named %1").arg(viewName));
    return openViewDef(*view, buffering, noData, alias);
}

Result<Cursor*> DataSession::openViewDef(const ViewDef& view, Buffering buffering, bool noData, const QString& alias)
{
    // The same view can be open twice only under different aliases, since adopt() refuses a key
    // already in use.
    return adopt(std::make_unique<Cursor>(*this, view, alias.isEmpty() ? view.name : alias, buffering), noData);
}

Result<Cursor*> DataSession::openTable(const QString& tableName, const QString& alias, Buffering buffering)
{
    const TableDef* table = m_store.catalog().table(tableName);
    if (!table)
        return Result<Cursor*>::fail(uiText(m_store.english(), "找不到檔案 %1", "No table named %1").arg(tableName));
    ViewDef view = tableView(*table);
    return adopt(std::make_unique<Cursor>(*this, view, alias.isEmpty() ? table->name : alias, buffering), false);
}

Cursor* DataSession::cursor(const QString& alias) const
{
    auto it = m_cursors.constFind(alias.trimmed().toLower());
    return it == m_cursors.constEnd() ? nullptr : it->get();
}

QStringList DataSession::aliases() const
{
    QStringList out;
    for (const auto& key : m_order)
        out.append(m_cursors[key]->alias());
    return out;
}

void DataSession::close(const QString& alias)
{
    const QString key = alias.trimmed().toLower();
    auto it = m_cursors.find(key);
    if (it == m_cursors.end())
        return;
    (*it)->close();
    m_cursors.erase(it);
    m_order.removeAll(key);
    if (m_selected == key)
        m_selected.clear();
}

void DataSession::closeAll()
{
    // Iterates over a copy because close() removes each key from m_order.
    const QStringList keys = m_order;
    for (const auto& k : keys)
        close(k);
}

bool DataSession::select(const QString& alias)
{
    const QString key = alias.trimmed().toLower();
    // A blank alias deselects and counts as success; an unknown one returns false and leaves the
    // selection alone.
    if (key.isEmpty()) {
        m_selected.clear();
        return true;
    }
    if (!m_cursors.contains(key))
        return false;
    m_selected = key;
    return true;
}

QVariant DataSession::parameter(const QString& name) const
{
    const QString n = name.toLower();
    if (n == u"pkeyvalue")
        return pkeyvalue.isValid() ? pkeyvalue : QVariant(QString());
    // Keys in `values` must be lower case, because the name is lowered before the lookup.
    if (auto it = values.constFind(n); it != values.constEnd())
        return *it;
    const int dot = n.indexOf(u'.');
    // "Cust.Code" becomes cursor "cust" and field "code". An open cursor without a current row
    // gives the field's typed empty value; when no such cursor is open, the catalog's view of that
    // name supplies it.
    if (dot > 0) {
        const Cursor* c = cursor(n.left(dot));
        const QString field = n.mid(dot + 1);
        if (c) {
            if (c->hasCurrent())
                return c->value(field);
            if (const ViewField* f = c->view().field(field))
                return f->type.emptyValue();
        } else if (const ViewDef* v = m_store.catalog().view(n.left(dot))) {
            if (const ViewField* f = v->field(field))
                return f->type.emptyValue();
        }
    }
    // A name that nothing resolves yields an empty string, not an error.
    return QString();
}

} // namespace vn::store
