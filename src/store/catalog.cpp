/*
 * Holds the definitions of databases, tables and views under normalised names and makes many of
 * them only when they are asked for. addDatabase stores a named table as a maker in a slot, which
 * runs on the first lookup, and puts the view makers on a pending list that the first view request
 * empties. Tables are keyed by database and name, views by name alone. Separate order lists keep
 * the order of first registration, in which tablesOf and viewsOf answer.
 */
#include "store/catalog.h"

namespace vn::store {

namespace {
// Gives the form used for keys: " ST!OpItem " becomes "st.opitem". An empty name, outer spaces, a
// capital, a "!" or a character beyond ASCII sends the name the slower way.
QString norm(QString name)
{
    // Names as the program writes them ("st.opitem") are already in their
    // key's form and are taken as they stand, without three copies made.
    const qsizetype n = name.size();
    bool plain = n > 0 && !name.front().isSpace() && !name.back().isSpace();
    for (qsizetype i = 0; i < n && plain; ++i) {
        const char16_t c = name.at(i).unicode();
        plain = c < 0x80 && !(c >= u'A' && c <= u'Z') && c != u'!';
    }
    if (plain)
        return name;
    return name.trimmed().toLower().replace(u'!', u'.');
}
} // namespace

// The order matters: table() searches the databases in it for a name without a database part, so a
// table held by both "st" and "oi" is found in "st".
const QStringList& Catalog::databaseNames()
{
    static const QStringList names{QStringLiteral("st"), QStringLiteral("oi"), QStringLiteral("rg"),
                                   QStringLiteral("sg"), QStringLiteral("ga"), QStringLiteral("ck"),
                                   QStringLiteral("cr")};
    return names;
}

// A mutex cannot be copied, so each side keeps its own and only the makers and the flag are taken
// over. The self check must come first, as locking one mutex twice is undefined; scoped_lock takes
// the two without deadlock when two objects are assigned to each other at once.
Catalog::PendingViews& Catalog::PendingViews::operator=(const PendingViews& other)
{
    if (this == &other)
        return *this;
    std::scoped_lock both(lock, const_cast<std::mutex&>(other.lock));
    makers = other.makers;
    any.store(other.any.load());
    return *this;
}

QStringList Catalog::addDatabase(const DatabaseDef& def)
{
    m_databases.insert(def.name.toLower(), def);
    QStringList names;
    names.reserve(def.tables.size());
    for (const TableMaker& maker : def.tables) {
        // A named maker can wait, because its key is formed without making the definition; that
        // name must therefore agree with the definition's. A maker without a name has to run now
        // to learn it.
        if (!maker.name.isEmpty()) {
            names.append(maker.name);
            insertTable(norm(def.name + u'.' + maker.name), std::make_shared<TableSlot>(maker.make));
            continue;
        }
        const TableDef table = maker();
        names.append(table.name);
        addTable(table);
    }
    if (!def.views.isEmpty()) {
        std::scoped_lock held(m_pending.lock);
        m_pending.makers.append(def.views);
        m_pending.any.store(true);
    }
    return names;
}

// The first check spares later lookups the lock; the second catches a thread that waited while
// another made the views. The flag is cleared last, so whoever reads false also finds the views
// inserted. Makers run with the lock held and must not ask this catalog for a view.
void Catalog::makePendingViews() const
{
    if (!m_pending.any.load(std::memory_order_acquire))
        return;
    std::scoped_lock held(m_pending.lock);
    if (!m_pending.any.load())
        return;
    for (const auto& make : std::as_const(m_pending.makers))
        insertView(make());
    m_pending.makers.clear();
    m_pending.any.store(false, std::memory_order_release);
}

// call_once lets several threads ask for the same table while its maker runs once. The pointer
// leads into the slot and lasts only as long as the slot does.
const TableDef* Catalog::TableSlot::get()
{
    std::call_once(m_once, [this] {
        if (m_make)
            m_def = m_make();
        m_make = nullptr;
    });
    return &m_def;
}

// Replacing a table keeps its place in the order; only a new key goes to the end.
void Catalog::insertTable(const QString& key, std::shared_ptr<TableSlot> slot)
{
    if (!m_tables.contains(key))
        m_tableOrder.append(key);
    m_tables.insert(key, std::move(slot));
}

void Catalog::addTable(const TableDef& def)
{
    insertTable(norm(def.qualifiedName()), std::make_shared<TableSlot>(def));
}

void Catalog::addView(const ViewDef& def)
{
    // A view added now replaces a registered one of the same name, as it
    // would had that one been made when it was registered.
    makePendingViews();
    insertView(def);
}

void Catalog::insertView(const ViewDef& def) const
{
    const QString key = norm(def.name);
    if (!m_views.contains(key))
        m_viewOrder.append(key);
    m_views.insert(key, std::make_shared<ViewDef>(def));
}

void Catalog::removeTable(const QString& qualifiedName)
{
    const QString key = norm(qualifiedName);
    m_tables.remove(key);
    m_tableOrder.removeAll(key);
}

const TableDef* Catalog::table(const QString& name) const
{
    const QString key = norm(name);
    if (key.contains(u'.')) {
        auto it = m_tables.constFind(key);
        return it == m_tables.constEnd() ? nullptr : (*it)->get();
    }
    for (const auto& db : databaseNames()) {
        auto it = m_tables.constFind(db + u'.' + key);
        if (it != m_tables.constEnd())
            return (*it)->get();
    }
    // Scratch tables live in "temp".
    auto it = m_tables.constFind(QStringLiteral("temp.") + key);
    return it == m_tables.constEnd() ? nullptr : (*it)->get();
}

const ViewDef* Catalog::view(const QString& name) const
{
    makePendingViews();
    QString key = norm(name);
    const int dot = key.indexOf(u'.');
    // The database part is ignored for views: "st.usermark_v" and "usermark_v" find the same one.
    if (dot >= 0)
        key = key.mid(dot + 1);
    auto it = m_views.constFind(key);
    return it == m_views.constEnd() ? nullptr : it->get();
}

// This makes the definitions it answers where they are still waiting. The dot in the prefix keeps
// "st" from matching a longer database name that begins with it.
QList<const TableDef*> Catalog::tablesOf(const QString& database) const
{
    QList<const TableDef*> out;
    // The key's database part is the definition's, in lower case.
    const QString prefix = database.toLower() + u'.';
    for (const auto& key : m_tableOrder)
        if (key.startsWith(prefix))
            out.append(m_tables.value(key)->get());
    return out;
}

QList<const ViewDef*> Catalog::viewsOf(const QString& database) const
{
    makePendingViews();
    QList<const ViewDef*> out;
    for (const auto& key : m_viewOrder) {
        const auto& v = std::as_const(m_views)[key];
        if (v->database.compare(database, Qt::CaseInsensitive) == 0)
            out.append(v.get());
    }
    return out;
}

const DatabaseDef* Catalog::database(const QString& name) const
{
    auto it = m_databases.constFind(name.toLower());
    // The pointer leads into the map, so it should not be held across a later addDatabase.
    return it == m_databases.constEnd() ? nullptr : &*it;
}

} // namespace vn::store
