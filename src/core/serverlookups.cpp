/*
 * Fetches single values from the store by key, runs statements and tries out server connections.
 * The three getters pass their keys to lookup, which checks names against the catalog, binds the
 * keys and repeats a query that fails. Only get2sqlname asks for numeric keys to be rounded.
 * sqlrun and GetSQLServersList speak to the user through msgbox, while getcnt also leaves its
 * outcome in g._xconnectionid.
 */
#include "core/serverlookups.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "store/decimal.h"
#include "store/dialect.h"
#include "store/serverconnection.h"
#include "store/texts.h"

#include <QDate>

namespace vn::core {

namespace {

// Has the type of the result column, so a caller can use the answer without a check, but cannot
// tell a missing row from a stored null.
QVariant emptyValue(store::FieldType type)
{
    switch (type) {
    case store::FieldType::N:
    case store::FieldType::I: return 0;
    case store::FieldType::D: return QDate();
    case store::FieldType::L: return false;
    default: return QStringLiteral(" ");
    }
}

// A numeric key compared as a number with four decimals.
QVariant fourDecimals(const QVariant& key)
{
    // Decimals and floating-point keys are rounded, so 1.23456 is compared as 1.2346. Integers and
    // text pass unchanged.
    if (key.metaType() == QMetaType::fromType<store::Decimal>())
        return QVariant::fromValue(key.value<store::Decimal>().rounded(4));
    switch (key.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return QVariant::fromValue(store::Decimal::fromDouble(key.toDouble(), 4));
    default: return key;
    }
}

enum class NumericKeys { AsGiven, FourDecimals };

QVariant lookup(Globals& g, store::Store& store, const QVariantList& keys, const QString& tableIn, const QStringList& keyFields,
                const QStringList& selectList, const QString& resultField, const RemoteWait& wait,
                NumericKeys numericKeys = NumericKeys::AsGiven)
{
    // The answer when the key or a name is refused. The result column's type may not be known by
    // then, so it is a text blank.
    const QVariant blank = QStringLiteral(" ");
    // Only the first key is tested for null, and the list must not be empty; the getters pass one
    // to three keys.
    if (keys.first().isNull())
        return blank;
    // Splits at the first underscore only, so "st_ctm" becomes "st.ctm" and later underscores stay
    // in the table's name. An underscore in first place leaves no database name and is refused.
    const int sep = tableIn.indexOf(u'_');
    const store::TableDef* t = sep > 0 ? store.catalog().table(tableIn.left(sep) + u'.' + tableIn.mid(sep + 1)) : nullptr;
    if (!t)
        return blank;
    const store::FieldDef* result = t->field(resultField.trimmed());
    if (!result)
        return blank;
    QStringList columns;
    for (const QString& c : selectList) {
        const store::FieldDef* f = t->field(c.trimmed());
        // One undeclared column refuses the whole lookup. The SQL takes the catalog's spelling of
        // each name, never the caller's text.
        if (!f)
            return blank;
        columns.append(store::Dialect::quoted(f->name));
    }
    // The result is read by its place in the select list, so it has to be one of the selected
    // columns.
    if (!columns.contains(store::Dialect::quoted(result->name)))
        return blank;
    QStringList where;
    QVariantMap params;
    for (int i = 0; i < keyFields.size(); ++i) {
        const store::FieldDef* f = t->field(keyFields[i].trimmed());
        if (!f)
            return blank;
        where.append(QStringLiteral("%1 = :k%2").arg(store::Dialect::quoted(f->name)).arg(i));
        const QVariant& k = keys.value(i);
        // A text column gets its key as text, so a numeric key 12 is bound as "12" and both sides
        // of the comparison have the same type.
        const bool text = f->type == store::FieldType::C || f->type == store::FieldType::M;
        params.insert(QStringLiteral("k%1").arg(i), text ? QVariant(k.toString()) : numericKeys == NumericKeys::FourDecimals ? fourDecimals(k) : k);
    }
    const QString sql = QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 LIMIT 1")
                            .arg(columns.join(u','), store::Dialect::quoted(t->database), store::Dialect::quoted(t->name), where.join(QStringLiteral(" AND ")));
    // The first place of the column counts if the select list names it twice.
    const int index = int(columns.indexOf(store::Dialect::quoted(result->name)));
    // Three positions are read. A blank or anything that is not a number becomes 0, which means no
    // limit.
    const int limit = g.getmark(m101_sqlnametry, 3).trimmed().toInt();
    const QString waitText = store::uiText(g.english(), "遠端存取中.........#3", "Remote Access.........#3");
    // A limit of 3 runs attempts 0, 1 and 2. With no limit, the loop ends only when a query runs
    // or the waiter answers false.
    for (int attempt = 0; limit <= 0 || attempt < limit; ++attempt) {
        auto q = store.exec(sql, params);
        if (!q) {
            // The waiter is asked after each failure, the last one included. Without a waiter the
            // next attempt follows at once, with no pause.
            if (wait && !wait(waitText))
                return blank;
            continue;
        }
        // A query that ran but found no row is an answer, not a failure, and is not tried again.
        if (!q->next())
            return emptyValue(result->type);
        const QVariant v = q->value(index);
        return v.isNull() ? emptyValue(result->type) : v;
    }
    return blank;
}

} // namespace

QVariant getsqlname(Globals& g, store::Store& store, const QVariant& key, const QString& table, const QString& keyField,
                    const QStringList& selectList, const QString& resultField, const RemoteWait& wait)
{
    return lookup(g, store, {key}, table, {keyField}, selectList, resultField, wait);
}

QVariant get2sqlname(Globals& g, store::Store& store, const QVariant& key1, const QVariant& key2, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QStringList& selectList,
                     const QString& resultField, const RemoteWait& wait)
{
    // A double is seldom exactly the stored decimal, so both keys are rounded to four places to
    // let equality match.
    return lookup(g, store, {key1, key2}, table, {keyField1, keyField2}, selectList, resultField, wait, NumericKeys::FourDecimals);
}

QVariant get3sqlname(Globals& g, store::Store& store, const QVariant& key1, const QVariant& key2, const QVariant& key3,
                     const QString& table, const QString& keyField1, const QString& keyField2, const QString& keyField3,
                     const QStringList& selectList, const QString& resultField, const RemoteWait& wait)
{
    return lookup(g, store, {key1, key2, key3}, table, {keyField1, keyField2, keyField3}, selectList, resultField, wait);
}

bool sqlrun(Globals& g, store::Store& store, const QString& statement, const QVariantMap& params)
{
    // The store's own message goes to the log only; the user sees the fixed text.
    if (store::Status s = store.run(statement, params); !s) {
        qWarning("sqlrun: %s", qPrintable(s.message()));
        msgbox(g, store::uiText(g.english(), "W通道無法建立,請重新進入", "WConnection can not be established, please re-enter the"));
        return false;
    }
    return true;
}

int getcnt(Globals& g, const QString& server, const QString& database)
{
    store::StoreConfig c;
    c.engine = store::Engine::PostgreSQL;
    c.host = server.trimmed();
    // A port of 0 or below counts as not set and becomes 5432, PostgreSQL's default.
    c.port = g._xdbport > 0 ? g._xdbport : 5432;
    c.database = database.trimmed();
    c.user = g._xnowuser.trimmed();
    c.english = g.english();
    const bool ok = store::testServerConnection(c, g._xnowpwd.trimmed()).isOk();
    // Written on every call, so a failed try also clears what an earlier success left.
    g._xconnectionid = ok;
    return ok ? 1 : -1;
}

bool GetSQLServersList(Globals& g, QStringList& servers)
{
    // Shown before the files are read, so the user sees it during the wait. The answer is true
    // even when few servers are found; callers must look at `servers`.
    msgbox(g, store::uiText(g.english(), "C 尋找可用的 SQL 伺服器 ... 請稍待", "C Searching for available SQL servers ... please wait"));
    servers = store::serverList(store::serviceFilePath(), store::passFilePath());
    return true;
}

} // namespace vn::core
