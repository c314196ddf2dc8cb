#pragma once
// Shared by the tests of the clinic, service-desk and cheque databases: a
// store on which one build program has run, with small helpers to look at
// what it made, add rows and read a view as a form would open it.

#include "store/buildprogram.h"
#include "store/store.h"
#include "store/viewquery.h"
#include "support/storefixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>
#include <type_traits>

namespace vn::test {

// The table of `def` called `name` (a test failure when there is none).
inline store::TableDef tableNamed(const store::DatabaseDef& def, const QString& name)
{
    for (const auto& make : def.tables)
        if (store::TableDef t = make(); t.name == name)
            return t;
    ADD_FAILURE() << "no table " << name.toStdString();
    return {};
}

class BuiltDatabaseTest : public StoreTest {
protected:
    using BuildProgram = std::function<store::Status(store::Store&, const store::DisplayStatus&)>;

    // Runs `program`, collecting its status lines in m_status.
    void build(const BuildProgram& program)
    {
        m_status.clear();
        auto s = program(store(), [this](const QString& line) { m_status.append(line); });
        ASSERT_TRUE(s) << s.message().toStdString();
    }

    // The status lines a build shows, written from the object names alone.
    static QStringList expectedStatus(const QStringList& tables, const QStringList& views)
    {
        QStringList lines{QStringLiteral("建立資料庫...")};
        for (const auto& t : tables)
            lines.append(QStringLiteral("建立資料表 %1...").arg(t.toUpper()));
        for (const auto& v : views)
            lines.append(QStringLiteral("建立檢視 %1...").arg(v.toUpper()));
        lines.append(QStringLiteral("完成."));
        return lines;
    }

    QStringList firstColumn(const QString& sql, const QVariantMap& params = {})
    {
        QStringList out;
        auto q = store().exec(sql, params);
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString());
        return out;
    }
    QStringList columns(const QString& db, const QString& table)
    {
        QStringList cols = firstColumn(store().dialect().listColumnsSql(), {{"db", db}, {"table", table}});
        cols.removeAll(store::Dialect::rowIdentity());
        return cols;
    }
    QStringList indexes(const QString& db, const QString& table)
    {
        QStringList names = firstColumn(store().dialect().listIndexesSql(), {{"db", db}, {"table", table}});
        names.sort();
        return names;
    }
    int count(const QString& qualifiedTable)
    {
        auto r = store().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(qualifiedTable));
        EXPECT_TRUE(r) << r.message().toStdString();
        return r ? r->toInt() : -1;
    }
    store::Status insert(const QString& qualifiedTable, const QVariantMap& values)
    {
        QStringList names, marks;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names.append(store::Dialect::quoted(it.key()));
            marks.append(u':' + it.key());
        }
        return store().run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(qualifiedTable, names.join(u','), marks.join(u',')),
                           values);
    }
    void add(const QString& qualifiedTable, const QVariantMap& values)
    {
        auto s = insert(qualifiedTable, values);
        ASSERT_TRUE(s) << qualifiedTable.toStdString() << ": " << s.message().toStdString();
    }

    // One column of a view's rows, with the parameters a form would give it
    // (a parameter left out is bound as its empty value).
    QStringList viewColumn(const QString& view, const QString& column, const QVariantMap& params = {})
    {
        QStringList out;
        const store::ViewDef* v = store().catalog().view(view);
        EXPECT_NE(v, nullptr) << view.toStdString();
        if (!v)
            return out;
        QVariantMap all = store::ViewQuery::emptyParameters(store(), *v);
        for (auto it = params.begin(); it != params.end(); ++it)
            all.insert(it.key(), it.value());
        auto q = store().exec(store::ViewQuery::selectSql(*v), all);
        EXPECT_TRUE(q) << q.message().toStdString();
        if (!q)
            return out;
        const int col = q->record().indexOf(column);
        EXPECT_GE(col, 0) << column.toStdString();
        while (q->next())
            out.append(q->value(col).toString());
        return out;
    }

    // The database as built matches its definition: every table with its
    // columns in stored order (its kept columns last), one index per tag and no other, and no row;
    // every view known to the catalog.
    void expectBuiltAsDefined(const store::DatabaseDef& def)
    {
        for (const auto& make : def.tables) {
            const store::TableDef t = make();
            SCOPED_TRACE(t.name.toStdString());
            QStringList names, indexNames;
            for (const auto& f : t.fields)
                names.append(f.name);
            // The columns the store keeps from other rows follow the fields.
            for (const auto& k : t.kept)
                names.append(k.name);
            for (const auto& tag : t.tags)
                indexNames.append(t.indexName(tag));
            indexNames.sort();
            EXPECT_TRUE(store().tableExists(def.name, t.name));
            EXPECT_EQ(columns(def.name, t.name), names);
            EXPECT_EQ(indexes(def.name, t.name), indexNames);
            EXPECT_EQ(count(t.qualifiedName()), 0);
        }
        for (const auto& make : def.views) {
            const store::ViewDef v = make();
            EXPECT_NE(store().catalog().view(v.name), nullptr) << v.name.toStdString();
        }
    }

    // The definition lists the tables and views in the build order given
    // by hand, each table with the field count given by hand and no primary key.
    static void expectBuildOrder(const store::DatabaseDef& def, const QStringList& tables,
                                 const QMap<QString, int>& fieldCounts, const QStringList& views)
    {
        ASSERT_EQ(def.tables.size(), tables.size());
        for (int i = 0; i < def.tables.size(); ++i) {
            const store::TableDef t = def.tables[i]();
            EXPECT_EQ(t.name, tables[i]);
            EXPECT_EQ(t.database, def.name);
            EXPECT_EQ(t.fields.size(), fieldCounts.value(t.name, -1)) << t.name.toStdString();
            EXPECT_TRUE(t.primaryKeyTag.isEmpty());
        }
        ASSERT_EQ(def.views.size(), views.size());
        for (int i = 0; i < def.views.size(); ++i)
            EXPECT_EQ(def.views[i]().name, views[i]);
    }

    // A field at its 1-based position in a table, with its notation.
    struct Notation { const char* table; int pos; const char* name; const char* notation; };
    static QMap<QString, store::TableDef> tablesByName(const store::DatabaseDef& def)
    {
        QMap<QString, store::TableDef> tables;
        for (const auto& make : def.tables) {
            store::TableDef t = make();
            tables.insert(t.name, t);
        }
        return tables;
    }
    static void expectNotations(const store::DatabaseDef& def, std::initializer_list<Notation> cases)
    {
        const auto tables = tablesByName(def);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.table) + "." + c.name);
            ASSERT_TRUE(tables.contains(c.table));
            const store::TableDef& t = tables[c.table];
            ASSERT_GE(t.fields.size(), c.pos);
            EXPECT_EQ(t.fields[c.pos - 1], store::FieldDef::of(c.name, c.notation));
        }
    }

    // A lookup list over four rows of `qualifiedTable` keyed by `key`: a
    // blank start key lists them all, the key itself is included, a prefix
    // counts as equal, a key beyond the last lists nothing.
    void expectStartsAtStartKey(const QString& view, const QString& qualifiedTable, const QString& key)
    {
        SCOPED_TRACE(view.toStdString());
        for (const char* k : {"B001", "A002", "C001", "A001"})
            add(qualifiedTable, {{key, k}});
        auto from = [&](const char* start) { return viewColumn(view, key, {{"pkeyvalue", start}}); };
        EXPECT_EQ(from(""), QStringList({"A001", "A002", "B001", "C001"}));
        EXPECT_EQ(from("A002"), QStringList({"A002", "B001", "C001"}));
        EXPECT_EQ(from("B"), QStringList({"B001", "C001"}));
        EXPECT_EQ(from("D"), QStringList());
    }

    QStringList m_status;
};

// A store built before each test by one build program (`schema::_indexga`)
// or from one definition (a function answering the DatabaseDef).
template <auto Make>
class BuiltWith : public BuiltDatabaseTest {
protected:
    void SetUp() override
    {
        BuiltDatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if constexpr (std::is_invocable_v<decltype(Make), store::Store&, const store::DisplayStatus&>)
            build(Make);
        else
            build([](store::Store& st, const store::DisplayStatus& status) { return store::runBuildProgram(st, Make(), status); });
    }
};

} // namespace vn::test
