#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"

#include <algorithm>
#include <optional>

#include <QRegularExpression>
#include <QSqlQuery>

namespace vn::store {

namespace {

const QString& emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

QString nonNull(const QString& s) { return s.isNull() ? emptyText() : s; }

// A valid date as stored, yyyy-MM-dd: written digit by digit for the years
// of four digits, since Qt's own formatting costs more than the rest of a
// bound value; other years as Qt writes them.
QString storedDateText(const QDate& date)
{
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return date.toString(Qt::ISODate);
    QString text(10, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const int digits[8] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, d / 10, d % 10};
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i)
        out[at[i]] = char16_t(u'0' + digits[i]);
    out[4] = out[7] = u'-';
    return text;
}

// A plain name as an SQL text literal (only the program's own names reach it).
QString literal(const QString& plainName) { return Dialect::isIdentifier(plainName) ? u'\'' + plainName + u'\'' : QStringLiteral("''"); }

// The kept columns of a table that one partner gives, each group keyed
// alike (own key, partner, partner's key), in the order first declared.
struct KeptGroup {
    QString ownKey, partner, partnerKey;
    QList<KeptColumn> columns;
};

QList<KeptGroup> keptGroups(const TableDef& t)
{
    QList<KeptGroup> out;
    for (const KeptColumn& k : t.kept) {
        auto it = std::find_if(out.begin(), out.end(), [&k](const KeptGroup& g) {
            return g.ownKey == k.ownKey && g.partner == k.partner && g.partnerKey == k.partnerKey;
        });
        if (it == out.end())
            out.append({k.ownKey, k.partner, k.partnerKey, {k}});
        else
            it->columns.append(k);
    }
    return out;
}

// "c1 = value1, c2 = value2" of the kept columns, for a row whose own key is `key`.
QString keptAssignments(const Dialect& d, const QList<KeptColumn>& columns, const QString& partner, const QString& key)
{
    QStringList out;
    for (const KeptColumn& k : columns)
        out.append(Dialect::quoted(k.name) + QStringLiteral(" = ") + d.keptValueSql(k, partner, key));
    return out.join(QStringLiteral(", "));
}

// The own keys the kept columns of a table are looked up by.
QStringList keptOwnKeys(const TableDef& t)
{
    QStringList out;
    for (const KeptColumn& k : t.kept)
        if (!out.contains(k.ownKey))
            out.append(k.ownKey);
    return out;
}

// The partner's columns whose change may change a group's values: its key and the columns read.
QStringList keptPartnerColumns(const KeptGroup& g)
{
    QStringList out{g.partnerKey};
    for (const KeptColumn& k : g.columns)
        if (!out.contains(k.partnerColumn))
            out.append(k.partnerColumn);
    return out;
}

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    QString name() const override { return QStringLiteral("SQLite"); }

    QString columnDdl(const FieldDef& f) const override
    {
        const QString n = quoted(f.name);
        switch (f.type) {
        case FieldType::C: return n + QStringLiteral(" TEXT COLLATE big5 NOT NULL DEFAULT ''");
        case FieldType::M: return n + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        case FieldType::D: return n + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        // The declared width and decimals change nothing in the engine (the
        // affinity stays REAL); a copy of the file tells by them at what
        // scale its values were stored.
        case FieldType::N: return n + QStringLiteral(" REAL(%1,%2) NOT NULL DEFAULT 0").arg(f.width).arg(f.decimals);
        case FieldType::L:
        case FieldType::I: return n + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
        }
        return n;
    }
    // AUTOINCREMENT: a deleted row's identity is never handed to a new one,
    // so a station holding the old row cannot write over its successor.
    QString rowIdentityDdl() const override { return QStringLiteral("_rid INTEGER PRIMARY KEY AUTOINCREMENT"); }

    QStringList createIndex(const TableDef& t, const TagDef& tag, bool temporary) const
    {
        const QString schema = temporary ? QStringLiteral("temp") : t.database;
        return {QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                    .arg(tag.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(schema),
                         quoted(t.indexName(tag)), quoted(t.name), (tag.expressions + tag.covered).join(QStringLiteral(", ")))};
    }

    QStringList dropAllObjectsSql(QSqlDatabase& conn, const QString& db) const override
    {
        QStringList out;
        if (!isIdentifier(db))
            return out;
        QSqlQuery q(conn);
        q.prepare(QStringLiteral("SELECT name FROM pragma_table_list WHERE schema = ? AND type = 'table' "
                                 "AND name NOT LIKE 'sqlite_%'"));
        q.addBindValue(db);
        if (q.exec())
            while (q.next())
                out.append(QStringLiteral("DROP TABLE %1.%2").arg(quoted(db), quoted(q.value(0).toString())));
        return out;
    }
    QString tableExistsSql() const override
    {
        return QStringLiteral("SELECT 1 FROM pragma_table_list WHERE schema = :db AND name = :table AND type = 'table'");
    }
    QString listTablesSql(const QString& db) const override
    {
        // The file's own table list: the table-list pragma reads the schema
        // of every attached file to answer for one.
        return QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite_%' ORDER BY name")
            .arg(quoted(db));
    }
    QString listIndexesSql() const override
    {
        return QStringLiteral("SELECT name FROM pragma_index_list(:table, :db) WHERE origin = 'c' ORDER BY name");
    }
    QString listDatabaseIndexesSql(const QString& db) const override
    {
        return QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' ORDER BY name")
            .arg(quoted(db));
    }
    QString listColumnsSql() const override
    {
        return QStringLiteral("SELECT name FROM pragma_table_info(:table, :db) ORDER BY cid");
    }
    QString listDatabaseTriggersSql(const QString& db) const override
    {
        return QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'trigger' ORDER BY name").arg(quoted(db));
    }
    QStringList keepingTriggers(const TableDef& t) const override
    {
        if (t.kept.isEmpty())
            return {};
        const QString stem = QStringLiteral("vn_keep_") + t.name;
        QStringList out{stem + QStringLiteral("_i"), stem + QStringLiteral("_u")};
        for (const KeptGroup& g : keptGroups(t))
            for (const char* op : {"_i", "_d", "_u"})
                out.append(stem + u'_' + g.partner + QLatin1String(op));
        return out;
    }
    // A trigger names the tables of its own file without their database.
    // An added row gets its values after it is written (a trigger before
    // the write cannot set them); a partner's row added, removed or changed
    // sets them again on the rows of its key, before and after the change.
    QStringList keepingSql(const TableDef& t) const override
    {
        if (t.kept.isEmpty())
            return {};
        const QStringList names = keepingTriggers(t);
        const QString file = quoted(t.database);
        QStringList sql;
        for (const QString& n : names)
            sql.append(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(file, quoted(n)));
        const QString table = quoted(t.name);
        QStringList ownKeys, ownMoved;
        for (const QString& k : keptOwnKeys(t)) {
            ownKeys.append(quoted(k));
            ownMoved.append(QStringLiteral("old.%1 IS NOT new.%1").arg(quoted(k)));
        }
        QStringList own;
        for (const KeptGroup& g : keptGroups(t))
            own.append(keptAssignments(*this, g.columns, quoted(g.partner), QStringLiteral("new.") + quoted(g.ownKey)));
        const QString ownSet = QStringLiteral("UPDATE %1 SET %2 WHERE _rid = new._rid;").arg(table, own.join(QStringLiteral(", ")));
        sql.append(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4 END").arg(file, quoted(names[0]), table, ownSet));
        sql.append(QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 END")
                       .arg(file, quoted(names[1]), ownKeys.join(QStringLiteral(", ")), table, ownMoved.join(QStringLiteral(" OR ")), ownSet));
        int at = 2;
        for (const KeptGroup& g : keptGroups(t)) {
            const QString partner = quoted(g.partner);
            const QString key = quoted(g.partnerKey);
            auto setFor = [&](const QString& row) {
                return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4.%5;")
                    .arg(table, keptAssignments(*this, g.columns, partner, row + u'.' + key), quoted(g.ownKey), row, key);
            };
            QStringList columns, changed;
            for (const QString& c : keptPartnerColumns(g)) {
                columns.append(quoted(c));
                changed.append(QStringLiteral("old.%1 IS NOT new.%1").arg(quoted(c)));
            }
            sql.append(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4 END").arg(file, quoted(names[at++]), partner, setFor(QStringLiteral("new"))));
            sql.append(QStringLiteral("CREATE TRIGGER %1.%2 AFTER DELETE ON %3 BEGIN %4 END").arg(file, quoted(names[at++]), partner, setFor(QStringLiteral("old"))));
            // The new key's rows only when the key itself changed.
            const QString newRows = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = new.%4 AND old.%4 IS NOT new.%4;")
                                        .arg(table, keptAssignments(*this, g.columns, partner, QStringLiteral("new.") + key), quoted(g.ownKey), key);
            sql.append(QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 WHEN %5 BEGIN %6 %7 END")
                           .arg(file, quoted(names[at++]), columns.join(QStringLiteral(", ")), partner, changed.join(QStringLiteral(" OR ")),
                                setFor(QStringLiteral("old")), newRows));
        }
        return sql;
    }
    // Deferred: each database enters write state when the transaction first
    // touches it (Store), so a commit writes only the files it changed.
    QString changeMarkerSql() const override
    {
        // The files' data versions (see Store), and this connection's own
        // changes, which a transaction rolled back leaves counted.
        return QStringLiteral("vn_data_version() || '.' || total_changes()");
    }
    QString idListSql(const QString& param) const override { return QStringLiteral("SELECT value FROM json_each(%1)").arg(param); }
    QString planSql(const QString& sql) const override { return QStringLiteral("EXPLAIN QUERY PLAN ") + sql; }
    bool planSorts(const QStringList& planRows) const override
    {
        // "RIGHT PART OF ORDER BY" sorts only the rows sharing a leading key.
        return std::any_of(planRows.cbegin(), planRows.cend(), [](const QString& r) { return r.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")); });
    }
    bool openReadsHoldWriters() const override { return true; }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    // A write that changes nothing holds the table's file until the end of
    // the transaction; the busy wait applies.
    QStringList lockTableSql(const QString& table, int) const override { return {QStringLiteral("DELETE FROM %1 WHERE 0").arg(table)}; }
    QStringList lockDatabaseSql(const QString& db, int) const override
    {
        // Writing the header cookie puts the file in write state even when it
        // holds no table yet; the busy wait applies.
        return {QStringLiteral("PRAGMA %1.user_version = 0").arg(quoted(db))};
    }

    // instr and substr count characters; the explicit collation keeps the
    // comparison exact whatever the column's own collation.
    QString containsSql(const QString& e, const QString& p) const override
    {
        return QStringLiteral("instr(%1, %2) > 0").arg(e, p);
    }
    QString bytewiseKeySql(const QString& e) const override { return QStringLiteral("(%1 COLLATE BINARY)").arg(e); }
    QString firstRowJoinSql(const QString& table, const QString& alias, const QString& column, const QString& value,
                            const QStringList& reads) const override
    {
        Q_UNUSED(reads);
        return QStringLiteral("LEFT JOIN %1 %2 ON %2._rid = (SELECT MIN(%2_1._rid) FROM %1 %2_1 WHERE %2_1.%3 = %4)").arg(table, alias, column, value);
    }
    // No lateral join here: the rows are chosen by identity from a list the
    // correlated subquery makes for each row before them, at most `limit`.
    // Joined plainly, a statement ordered by that row's key and then the
    // identity sorts every row of the first key it reads before its limit
    // stops it.
    QString keyRowsJoinSql(const QString& table, const QString& alias, const QString& condition, bool backwards, int limit) const override
    {
        return QStringLiteral(" JOIN %1 %2 ON %2._rid IN (SELECT %2._rid FROM %1 %2 WHERE %3 ORDER BY %2._rid%4 LIMIT %5)")
            .arg(table, alias, condition, backwards ? QStringLiteral(" DESC") : QString())
            .arg(limit);
    }
    QString beginsWithSql(const QString& e, const QString& p) const override
    {
        return QStringLiteral("substr(%1, 1, length(%2)) = %2 COLLATE BINARY").arg(e, p);
    }
    // A function of the store's connection reads every field in place: the
    // built-in replace would copy each one for every row.
    QString containsIgnoringDashesSql(const QStringList& e, const QString& p) const override
    {
        return QStringLiteral("vn_dashless_contains(%1, %2)").arg(e.join(QStringLiteral(", ")), p);
    }

    QString fittedSql(const QString& expression, const FieldDef& field) const override
    {
        if (field.type != FieldType::N)
            return expression;
        // Built in one pass: every save's effects ask for a few of these.
        return QStringLiteral("vn_fits(") + expression + QStringLiteral(", ") + QString::number(field.width) + QStringLiteral(", ")
            + QString::number(field.decimals) + u')';
    }

    QStringList createTable(const TableDef& t, bool temporary) const override
    {
        QStringList cols{rowIdentityDdl()};
        for (const auto& f : t.fields)
            cols.append(columnDdl(f));
        for (const auto& k : t.kept)
            cols.append(columnDdl(k.field()));
        QStringList out;
        if (temporary)
            out.append(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", "))));
        else
            out.append(QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quoted(t.database), quoted(t.name), cols.join(QStringLiteral(", "))));
        for (const auto& tag : t.tags)
            out += createIndex(t, tag, temporary);
        return out;
    }
};

class PostgresDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::PostgreSQL; }
    QString name() const override { return QStringLiteral("PostgreSQL"); }

    QString columnDdl(const FieldDef& f) const override
    {
        const QString n = quoted(f.name);
        switch (f.type) {
        case FieldType::C: return n + QStringLiteral(" text COLLATE public.big5 NOT NULL DEFAULT ''");
        case FieldType::M: return n + QStringLiteral(" text NOT NULL DEFAULT ''");
        case FieldType::D: return n + QStringLiteral(" text COLLATE \"C\" NOT NULL DEFAULT ''");
        case FieldType::N: {
            const int digits = std::max(1, Decimal::integerDigitsOf(f.width, f.decimals)) + f.decimals;
            return n + QStringLiteral(" numeric(%1,%2) NOT NULL DEFAULT 0").arg(digits).arg(f.decimals);
        }
        case FieldType::L:
        case FieldType::I: return n + QStringLiteral(" integer NOT NULL DEFAULT 0");
        }
        return n;
    }
    QString rowIdentityDdl() const override { return QStringLiteral("_rid bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); }

    QStringList dropAllObjectsSql(QSqlDatabase&, const QString& db) const override
    {
        if (!isIdentifier(db))
            return {};
        return {QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(db)),
                QStringLiteral("CREATE SCHEMA %1").arg(quoted(db))};
    }
    QString tableExistsSql() const override
    {
        return QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = :db AND table_name = :table");
    }
    QString listTablesSql(const QString&) const override
    {
        return QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = :db "
                              "AND table_type = 'BASE TABLE' ORDER BY table_name COLLATE \"C\"");
    }
    QString listIndexesSql() const override
    {
        return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = :db AND tablename = :table "
                              "AND indexname NOT LIKE '%_pkey' ORDER BY indexname COLLATE \"C\"");
    }
    QString listDatabaseIndexesSql(const QString&) const override
    {
        return QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = :db AND indexname NOT LIKE '%_pkey' "
                              "ORDER BY indexname COLLATE \"C\"");
    }
    QString listColumnsSql() const override
    {
        return QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = :db "
                              "AND table_name = :table ORDER BY ordinal_position");
    }
    QString listDatabaseTriggersSql(const QString&) const override
    {
        return QStringLiteral("SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = :db AND NOT t.tgisinternal ORDER BY t.tgname COLLATE \"C\"");
    }
    // The partner's rows of the key are read apart (OFFSET 0 keeps them a
    // query of their own) before their smallest is taken: the planner would
    // otherwise read the smallest along an index on the column, looking for
    // the key, whenever it holds no statistics of a table just filled.
    QString keptValueSql(const KeptColumn& k, const QString& partner, const QString& key) const override
    {
        const QString smallest = QStringLiteral("COALESCE((SELECT min(vn_q.v) FROM (SELECT vn_p.%1 AS v FROM %2 vn_p WHERE vn_p.%3 = %4 OFFSET 0) vn_q), '')")
                                     .arg(quoted(k.partnerColumn), partner, quoted(k.partnerKey), key);
        return k.length > 0 ? QStringLiteral("substr(%1, 1, %2)").arg(smallest).arg(k.length) : smallest;
    }
    QStringList keepingTriggers(const TableDef& t) const override
    {
        if (t.kept.isEmpty())
            return {};
        const QString stem = QStringLiteral("vn_keep_") + t.name;
        QStringList out{stem};
        for (const KeptGroup& g : keptGroups(t))
            out.append(stem + u'_' + g.partner);
        return out;
    }
    // The row's own values are set before it is written; a partner's row
    // added, removed or changed sets them again on the rows of its key,
    // before and after the change. Each trigger has a function of its own
    // name in the table's schema.
    QStringList keepingSql(const TableDef& t) const override
    {
        if (t.kept.isEmpty())
            return {};
        const QStringList names = keepingTriggers(t);
        const QString schema = quoted(t.database);
        const QString table = schema + u'.' + quoted(t.name);
        QStringList sql;
        auto trigger = [&](const QString& name, const QString& on, const QString& when, const QString& body) {
            const QString function = schema + u'.' + quoted(name);
            sql.append(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $vn$BEGIN %2 END$vn$").arg(function, body));
            sql.append(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(quoted(name), on));
            sql.append(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()").arg(quoted(name), when, on, function));
        };
        QStringList ownKeys, own;
        for (const QString& k : keptOwnKeys(t))
            ownKeys.append(quoted(k));
        for (const KeptGroup& g : keptGroups(t))
            for (const KeptColumn& k : g.columns)
                own.append(QStringLiteral("NEW.%1 := %2;").arg(quoted(k.name), keptValueSql(k, schema + u'.' + quoted(g.partner),
                                                                                           QStringLiteral("NEW.") + quoted(g.ownKey))));
        trigger(names[0], table, QStringLiteral("BEFORE INSERT OR UPDATE OF %1").arg(ownKeys.join(QStringLiteral(", "))),
                own.join(u' ') + QStringLiteral(" RETURN NEW;"));
        int at = 1;
        for (const KeptGroup& g : keptGroups(t)) {
            const QString partner = schema + u'.' + quoted(g.partner);
            const QString key = quoted(g.partnerKey);
            auto setFor = [&](const QString& row) {
                return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4.%5;")
                    .arg(table, keptAssignments(*this, g.columns, partner, row + u'.' + key), quoted(g.ownKey), row, key);
            };
            QStringList columns, changed;
            for (const QString& c : keptPartnerColumns(g)) {
                columns.append(quoted(c));
                changed.append(QStringLiteral("OLD.%1 IS DISTINCT FROM NEW.%1").arg(quoted(c)));
            }
            const QString body = QStringLiteral("IF TG_OP = 'INSERT' THEN %1 "
                                                "ELSIF TG_OP = 'DELETE' THEN %2 "
                                                "ELSIF OLD.%3 IS DISTINCT FROM NEW.%3 THEN %2 %1 "
                                                "ELSIF %4 THEN %1 "
                                                "END IF; RETURN NULL;")
                                     .arg(setFor(QStringLiteral("NEW")), setFor(QStringLiteral("OLD")), key, changed.join(QStringLiteral(" OR ")));
            trigger(names[at++], partner, QStringLiteral("AFTER INSERT OR DELETE OR UPDATE OF %1").arg(columns.join(QStringLiteral(", "))), body);
        }
        return sql;
    }
    // The statement's snapshot: equal snapshots see the same committed rows.
    QString changeMarkerSql() const override { return QStringLiteral("CAST(pg_current_snapshot() AS text)"); }
    QString idListSql(const QString& param) const override
    {
        return QStringLiteral("SELECT CAST(value AS bigint) FROM json_array_elements_text(CAST(%1 AS json))").arg(param);
    }
    QString planSql(const QString& sql) const override { return QStringLiteral("EXPLAIN ") + sql; }
    bool planSorts(const QStringList& planRows) const override
    {
        // An incremental sort orders only the rows sharing a leading key.
        static const QRegularExpression sortNode(QStringLiteral("^\\s*(->\\s+)?Sort\\s+\\("));
        return std::any_of(planRows.cbegin(), planRows.cend(), [](const QString& r) { return sortNode.match(r).hasMatch(); });
    }
    bool openReadsHoldWriters() const override { return false; }
    QString beginWrite() const override { return QStringLiteral("BEGIN"); }
    QStringList groupingMemorySql() const override { return {QStringLiteral("SET LOCAL work_mem = '64MB'")}; }
    QStringList lockTableSql(const QString& table, int timeoutMs) const override
    {
        // The wait ends like SQLite's busy wait, so the caller can tell the user.
        return {QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(1, timeoutMs)),
                QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)};
    }
    // One statement for the lot: the server takes the locks one by one in
    // the order listed, each wait bounded by the timeout on its own.
    QStringList lockTablesSql(const QStringList& tables, int timeoutMs) const override
    {
        if (tables.isEmpty())
            return {};
        return {QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(1, timeoutMs)),
                QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tables.join(QStringLiteral(", ")))};
    }

    // The bound text is cast so that the overloaded functions know its type.
    QString containsSql(const QString& e, const QString& p) const override
    {
        return QStringLiteral("strpos(%1, CAST(%2 AS text)) > 0").arg(e, p);
    }
    // A wide master's row (a customer's runs to some two hundred columns)
    // is carried through the sort for its first record even where its
    // columns are dropped unread: named, only those are.
    QString firstRowJoinSql(const QString& table, const QString& alias, const QString& column, const QString& value,
                            const QStringList& reads) const override
    {
        QString columns = QStringLiteral("*");
        if (!reads.isEmpty()) {
            columns = QStringLiteral("%1_1._rid").arg(alias);
            for (const QString& c : reads)
                if (c != QLatin1String("_rid"))
                    columns += QStringLiteral(", %1_1.%2").arg(alias, c);
        }
        return QStringLiteral("LEFT JOIN LATERAL (SELECT %5 FROM %1 %2_1 WHERE %2_1.%3 = %4 ORDER BY %2_1._rid LIMIT 1) %2 ON TRUE")
            .arg(table, alias, column, value, columns);
    }
    // A scalar subquery is run before the statement, its value unseen when
    // the statement is planned; the cast gives it the type its comparison needs.
    QString unplannedValueSql(const QString& param, FieldType type) const override
    {
        QString sqlType;
        switch (type) {
        case FieldType::C:
        case FieldType::M:
        case FieldType::D: sqlType = QStringLiteral("text"); break;
        case FieldType::N: sqlType = QStringLiteral("numeric"); break;
        case FieldType::L:
        case FieldType::I: sqlType = QStringLiteral("bigint"); break;
        }
        return QStringLiteral("(SELECT CAST(%1 AS %2))").arg(param, sqlType);
    }
    QString keyRowsJoinSql(const QString& table, const QString& alias, const QString& condition, bool backwards, int limit) const override
    {
        return QStringLiteral(" CROSS JOIN LATERAL (SELECT * FROM %1 %2 WHERE %3 ORDER BY %2._rid%4 LIMIT %5) %2")
            .arg(table, alias, condition, backwards ? QStringLiteral(" DESC") : QString())
            .arg(limit);
    }
    QString beginsWithSql(const QString& e, const QString& p) const override
    {
        return QStringLiteral("substr(%1, 1, length(CAST(%2 AS text))) = CAST(%2 AS text) COLLATE \"C\"").arg(e, p);
    }
    QString fittedSql(const QString& expression, const FieldDef&) const override { return expression; }

    QString containsIgnoringDashesSql(const QStringList& e, const QString& p) const override
    {
        QStringList tests;
        for (const QString& x : e)
            tests.append(QStringLiteral("strpos(replace(%1, '-', ''), CAST(%2 AS text)) > 0").arg(x, p));
        return u'(' + tests.join(QStringLiteral(" OR ")) + u')';
    }

    QStringList lockDatabaseSql(const QString& db, int timeoutMs) const override
    {
        return {QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(1, timeoutMs)),
                QStringLiteral("SELECT pg_advisory_xact_lock(22095, hashtext(%1))").arg(literal(db))};
    }

    QStringList createTable(const TableDef& t, bool temporary) const override
    {
        QStringList cols{rowIdentityDdl()};
        for (const auto& f : t.fields)
            cols.append(columnDdl(f));
        for (const auto& k : t.kept)
            cols.append(columnDdl(k.field()));
        QStringList out;
        const QString table = temporary ? quoted(t.name) : quoted(t.database) + u'.' + quoted(t.name);
        out.append(QStringLiteral("CREATE %1TABLE %2 (%3)")
                       .arg(temporary ? QStringLiteral("TEMP ") : QString(), table, cols.join(QStringLiteral(", "))));
        for (const auto& tag : t.tags)
            out.append(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                           .arg(tag.unique ? QStringLiteral("UNIQUE ") : QString(), quoted(t.indexName(tag)), table,
                                tag.expressions.join(QStringLiteral(", ")),
                                tag.covered.isEmpty() ? QString() : QStringLiteral(" INCLUDE (%1)").arg(tag.covered.join(QStringLiteral(", ")))));
        return out;
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::make(Engine engine)
{
    if (engine == Engine::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QStringList Dialect::lockTablesSql(const QStringList& qualifiedTables, int timeoutMs) const
{
    QStringList out;
    for (const QString& table : qualifiedTables)
        for (const QString& sql : lockTableSql(table, timeoutMs))
            if (!out.contains(sql))
                out.append(sql);
    return out;
}

QString Dialect::keptValueSql(const KeptColumn& k, const QString& partner, const QString& key) const
{
    const QString smallest = QStringLiteral("COALESCE((SELECT min(vn_p.%1) FROM %2 vn_p WHERE vn_p.%3 = %4), '')")
                                 .arg(quoted(k.partnerColumn), partner, quoted(k.partnerKey), key);
    return k.length > 0 ? QStringLiteral("substr(%1, 1, %2)").arg(smallest).arg(k.length) : smallest;
}

QString Dialect::quoted(const QString& identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

bool Dialect::isIdentifier(const QString& name)
{
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (QChar c : name)
        if (!(c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return true;
}

QString Dialect::qualifiedTableName(const QString& name)
{
    const QString n = name.trimmed();
    qsizetype sep = n.indexOf(u'.');
    if (sep < 0)
        sep = n.indexOf(u'!');
    if (sep < 0 || !isIdentifier(n.left(sep)) || !isIdentifier(n.mid(sep + 1)))
        return {};
    return (n.left(sep) + u'.' + n.mid(sep + 1)).toLower();
}

QVariant Dialect::toSql(const FieldDef& field, const QVariant& value) const
{
    switch (field.type) {
    case FieldType::C:
    case FieldType::M: return nonNull(value.toString());
    case FieldType::N: {
        Decimal d = value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>() : Decimal(0, 0);
        d = d.rounded(field.decimals);
        if (engine() == Engine::PostgreSQL)
            return d.toString();
        return d.toDouble();
    }
    case FieldType::D: {
        const QDate date = value.toDate();
        return date.isValid() ? storedDateText(date) : emptyText();
    }
    case FieldType::L: return value.toBool() ? 1 : 0;
    case FieldType::I: return value.toInt();
    }
    return value;
}

namespace {

// Dates are stored as yyyy-MM-dd: the date of those digits read straight
// away (invalid for a day the calendar lacks); none for any other text.
template <typename Char>
std::optional<QDate> storedDate(const Char* s, qsizetype size)
{
    if (size != 10 || s[4] != Char('-') || s[7] != Char('-'))
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, len[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = from[p]; i < from[p] + len[p]; ++i) {
            const auto c = s[i];
            if (c < Char('0') || c > Char('9'))
                return std::nullopt;
            parts[p] = parts[p] * 10 + int(c - Char('0'));
        }
    return QDate(parts[0], parts[1], parts[2]);
}

} // namespace

QVariant Dialect::fromCell(const FieldDef& field, const RawCell& cell) const
{
    // The common cases without the QVariant value() makes: a text field's
    // text, a number's integer or real, a date's stored text. Every other
    // goes the way of fromSql.
    switch (field.type) {
    case FieldType::C:
    case FieldType::M:
        if (cell.kind == RawCell::Text)
            return QString::fromUtf8(cell.data, cell.size);
        break;
    case FieldType::N:
        if (cell.kind == RawCell::Real)
            return QVariant::fromValue(Decimal::fromDouble(cell.real, field.decimals));
        if (cell.kind == RawCell::Integer)
            return QVariant::fromValue(Decimal(cell.integer, 0).rounded(field.decimals));
        // The server sends a number as its text.
        if (cell.kind == RawCell::Text && cell.size > 0)
            return QVariant::fromValue(StatementResult::decimalOf(QByteArrayView(cell.data, cell.size), field.decimals));
        break;
    case FieldType::D:
        if (cell.kind == RawCell::Text) {
            if (cell.size == 0)
                return QDate();
            if (auto d = storedDate(cell.data, cell.size))
                return *d;
        }
        break;
    case FieldType::L:
        if (cell.kind == RawCell::Integer)
            return int(cell.integer) != 0;
        break;
    case FieldType::I:
        if (cell.kind == RawCell::Integer)
            return int(cell.integer);
        break;
    }
    return fromSql(field, cell.toVariant());
}

QVariant Dialect::fromSql(const FieldDef& field, const QVariant& raw) const
{
    switch (field.type) {
    case FieldType::C:
    case FieldType::M: return raw.isNull() ? QString() : raw.toString();
    case FieldType::N: {
        if (raw.isNull())
            return QVariant::fromValue(Decimal(0, field.decimals));
        if (raw.metaType().id() == QMetaType::Double)
            return QVariant::fromValue(Decimal::fromDouble(raw.toDouble(), field.decimals));
        if (raw.metaType().id() == QMetaType::Int || raw.metaType().id() == QMetaType::LongLong)
            return QVariant::fromValue(Decimal(raw.toLongLong(), 0).rounded(field.decimals));
        auto parsed = Decimal::parse(raw.toString());
        return QVariant::fromValue(parsed ? parsed->rounded(field.decimals) : Decimal::invalid());
    }
    case FieldType::D: {
        const QString s = raw.toString();
        if (s.isEmpty())
            return QDate();
        if (auto d = storedDate(s.utf16(), s.size()))
            return *d;
        return QDate::fromString(s, Qt::ISODate);
    }
    case FieldType::L: return raw.toInt() != 0;
    case FieldType::I: return raw.toInt();
    }
    return raw;
}

QVariant Dialect::readBack(const FieldDef& field, const QVariant& value, const QVariant& bound) const
{
    const QMetaType t = value.metaType();
    switch (field.type) {
    case FieldType::C:
    case FieldType::M:
        if (t.id() == QMetaType::QString && !value.isNull())
            return value;
        break;
    case FieldType::N:
        if (t == QMetaType::fromType<Decimal>()) {
            // An amount at the field's decimals binds as the double nearest
            // to it (exact below 10^15 units), or as its text, and reads
            // back as itself.
            const Decimal* d = static_cast<const Decimal*>(value.constData());
            if (d->isValid() && d->scale() == field.decimals
                && (engine() == Engine::PostgreSQL || (d->units() > -999999999999999LL && d->units() < 999999999999999LL)))
                return value;
        }
        break;
    case FieldType::D:
        if (t.id() == QMetaType::QDate) {
            const QDate* date = static_cast<const QDate*>(value.constData());
            if (date->isValid() && date->year() >= 1 && date->year() <= 9999)
                return value;
        }
        break;
    case FieldType::L:
        if (t.id() == QMetaType::Bool)
            return value;
        break;
    case FieldType::I:
        if (t.id() == QMetaType::Int)
            return value;
        break;
    }
    return fromSql(field, bound);
}

QVariant Dialect::toSqlKeeping(const FieldDef& field, const QVariant& value, bool& readsAsItself) const
{
    readsAsItself = true;
    switch (field.type) {
    case FieldType::C:
    case FieldType::M:
        if (value.metaType().id() == QMetaType::QString && !static_cast<const QString*>(value.constData())->isNull())
            return value;
        break;
    case FieldType::N:
        if (value.metaType() == QMetaType::fromType<Decimal>()) {
            const Decimal* d = static_cast<const Decimal*>(value.constData());
            if (d->isValid() && d->scale() == field.decimals && d->units() > -999999999999999LL && d->units() < 999999999999999LL)
                return engine() == Engine::PostgreSQL ? QVariant(d->toString()) : QVariant(d->toDouble());
        }
        break;
    case FieldType::D:
        if (value.metaType().id() == QMetaType::QDate) {
            const QDate* date = static_cast<const QDate*>(value.constData());
            if (date->isValid() && date->year() >= 1 && date->year() <= 9999)
                return storedDateText(*date);
        }
        break;
    case FieldType::L:
    case FieldType::I: break;
    }
    readsAsItself = false;
    return toSql(field, value);
}

QVariant Dialect::paramToSql(const QVariant& value) const
{
    const QMetaType t = value.metaType();
    if (t == QMetaType::fromType<Decimal>()) {
        const Decimal d = value.value<Decimal>();
        return engine() == Engine::PostgreSQL ? QVariant(d.toString()) : QVariant(d.toDouble());
    }
    switch (t.id()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? storedDateText(date) : emptyText();
    }
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QString: return nonNull(value.toString());
    case QMetaType::UnknownType: return emptyText();
    default: return value;
    }
}

// vn_round is registered on the SQLite connection when the store opens; on
// PostgreSQL numeric products are exact and ROUND of a numeric rounds half
// away from zero.
QString roundedProductSql(const Dialect& dialect, int decimals, const QString& divisor, const QStringList& factors)
{
    if (dialect.engine() == Engine::SQLite)
        return QStringLiteral("vn_round(%1, %2, %3)").arg(decimals).arg(divisor, factors.join(QStringLiteral(", ")));
    QStringList terms;
    for (const QString& f : factors)
        terms.append(QStringLiteral("CAST(%1 AS numeric)").arg(f));
    // A division costs the server more than the product: none by 1.
    if (divisor.trimmed() == QLatin1String("1"))
        return QStringLiteral("ROUND(%1, %2)").arg(terms.join(QStringLiteral(" * "))).arg(decimals);
    return QStringLiteral("ROUND(%1 / CAST(%2 AS numeric), %3)").arg(terms.join(QStringLiteral(" * ")), divisor).arg(decimals);
}

// On SQLite one aggregate call a row (vn_roundsum) does the rounding and
// keeps the total in integer units, where a scalar call and the floating
// sum would cost two steps and a conversion per row.
QString roundedSumSql(const Dialect& dialect, int decimals, const QString& divisor, const QStringList& factors)
{
    if (dialect.engine() == Engine::SQLite)
        return QStringLiteral("vn_roundsum(%1, %2, %3)").arg(decimals).arg(divisor, factors.join(QStringLiteral(", ")));
    return QStringLiteral("SUM(%1)").arg(roundedProductSql(dialect, decimals, divisor, factors));
}

// On SQLite one aggregate call a row (vn_roundsums) reads each distinct
// expression once and packs the figures in a blob; on the server an array
// of the aggregates, which its planner computes in one pass anyway.
QString roundedSumsSql(const Dialect& dialect, const QList<RoundedTerms>& sums, const QString& least)
{
    if (dialect.engine() == Engine::SQLite) {
        QStringList values, layout;
        auto at = [&](const QString& e) {
            qsizetype i = values.indexOf(e);
            if (i < 0) {
                values.append(e);
                i = values.size() - 1;
            }
            return i + 1;
        };
        for (const RoundedTerms& s : sums) {
            QString figure = QStringLiteral("r%1/%2").arg(s.decimals).arg(at(s.divisor));
            for (const QString& f : s.factors)
                figure += QStringLiteral("*%1").arg(at(f));
            layout.append(figure);
        }
        if (!least.isEmpty())
            layout.append(QStringLiteral("m%1").arg(at(least)));
        return QStringLiteral("vn_roundsums('%1', %2)").arg(layout.join(u';'), values.join(QStringLiteral(", ")));
    }
    QStringList figures;
    for (const RoundedTerms& s : sums)
        figures.append(roundedSumSql(dialect, s.decimals, s.divisor, s.factors));
    if (!least.isEmpty())
        figures.append(QStringLiteral("CAST(MIN(%1) AS numeric)").arg(least));
    return QStringLiteral("(CASE WHEN COUNT(*) = 0 THEN NULL ELSE ARRAY[%1] END)").arg(figures.join(QStringLiteral(", ")));
}

QString roundedSumsPartSql(const Dialect& dialect, const QString& pack, int k)
{
    if (dialect.engine() == Engine::SQLite)
        return QStringLiteral("vn_roundsumspart(%1, %2)").arg(pack).arg(k);
    return QStringLiteral("(%1)[%2]").arg(pack).arg(k + 1);
}

} // namespace vn::store
