// The start's look for missing tables: the names it checks are the ones the
// definitions make, whether they were registered first (as at the start)
// or not, and a database lacking some of its tables is named with them.
#include "schema/ck.h"
#include "schema/cr.h"
#include "schema/ga.h"
#include "schema/oi.h"
#include "schema/rg.h"
#include "schema/schema.h"
#include "schema/sg.h"
#include "schema/st.h"
#include "store/catalog.h"
#include "store/store.h"
#include "support/storefixture.h"

#include <gtest/gtest.h>

using namespace vn;

namespace {

class TableNames : public test::StoreTest {};

QStringList madeNames(const store::DatabaseDef& def)
{
    QStringList names;
    for (const auto& make : def.tables)
        names.append(make().name.toLower());
    return names;
}

TEST_P(TableNames, MissingTablesAreTheDefinitionsTables)
{
    // Registered first, as the start does: the names come from that.
    schema::registerAll(store().catalog());
    const auto found = schema::missingTables(store());
    ASSERT_TRUE(found) << found.message().toStdString();
    const QMap<QString, QStringList>& missing = *found;
    for (const store::DatabaseDef& def : {schema::stDefinition(), schema::oiDefinition(), schema::rgDefinition(),
                                          schema::sgDefinition(), schema::gaDefinition(), schema::ckDefinition(),
                                          schema::crDefinition()}) {
        SCOPED_TRACE(def.name.toStdString());
        EXPECT_EQ(missing.value(def.name), madeNames(def));
    }

    // One database built and one of its tables gone: only that one is missing.
    ASSERT_TRUE(schema::_indexck(store(), {}));
    const QString last = schema::ckDefinition().tables.last()().name.toLower();
    const QString cascade = engine() == store::Engine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    ASSERT_TRUE(store().run(QStringLiteral("DROP TABLE ck.") + last + cascade));
    const auto found2 = schema::missingTables(store());
    ASSERT_TRUE(found2) << found2.message().toStdString();
    const QMap<QString, QStringList>& after = *found2;
    EXPECT_EQ(after.value(QStringLiteral("ck")), QStringList{last});
    EXPECT_EQ(after.value(QStringLiteral("st")), madeNames(schema::stDefinition()));
}

// Every maker names its table, so the catalog knows each by name before
// making it; what a lookup makes is the maker's table, found by every
// spelling of its name and listed in build order.
TEST(TableNames, EachMakerNamesItsTableAndTheCatalogMakesItOnLookup)
{
    store::Catalog catalog;
    schema::registerAll(catalog);
    for (const store::DatabaseDef& def : {schema::stDefinition(), schema::oiDefinition(), schema::rgDefinition(),
                                          schema::sgDefinition(), schema::gaDefinition(), schema::ckDefinition(),
                                          schema::crDefinition()}) {
        SCOPED_TRACE(def.name.toStdString());
        QStringList order;
        for (const store::TableMaker& maker : def.tables) {
            const store::TableDef made = maker();
            SCOPED_TRACE(made.name.toStdString());
            EXPECT_EQ(maker.name, made.name.toLower());
            EXPECT_EQ(made.database.toLower(), def.name);
            const store::TableDef* found = catalog.table(def.name + u'!' + maker.name.toUpper());
            ASSERT_TRUE(found);
            EXPECT_EQ(found->qualifiedName(), made.qualifiedName());
            EXPECT_EQ(found->fields.size(), made.fields.size());
            EXPECT_EQ(found->tags.size(), made.tags.size());
            order.append(made.qualifiedName());
        }
        QStringList listed;
        for (const store::TableDef* t : catalog.tablesOf(def.name.toUpper()))
            listed.append(t->qualifiedName());
        EXPECT_EQ(listed, order);
    }
    // A bare name is looked up in the databases' order, and a copy of the
    // catalog finds what the original made.
    const store::Catalog copy = catalog;
    ASSERT_TRUE(copy.table(QStringLiteral("CTM")));
    EXPECT_EQ(copy.table(QStringLiteral("CTM")), catalog.table(QStringLiteral("st.ctm")));
    EXPECT_FALSE(catalog.table(QStringLiteral("st.nosuchtable")));
}

} // namespace

VN_INSTANTIATE_ENGINES(TableNames);
