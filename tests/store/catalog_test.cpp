// The catalog: views made on first lookup, with what eager making gave.
#include "fixture_defs.h"
#include "store/catalog.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vn;

namespace {

int viewsMade = 0;

store::ViewDef customerView(const char* name, const char* where)
{
    ++viewsMade;
    store::ViewDef v;
    v.database = QStringLiteral("st");
    v.name = QLatin1String(name);
    v.baseTable = QStringLiteral("st.ctm");
    v.where = QLatin1String(where);
    return v;
}

store::DatabaseDef stWithViews()
{
    store::DatabaseDef def = test::fixtureSt();
    def.views = {[] { return customerView("ctm_v", ""); }, [] { return customerView("ctm_sv", "outside"); }};
    return def;
}

} // namespace

TEST(Catalog, ViewsAreMadeByTheirFirstLookupOnce)
{
    viewsMade = 0;
    store::Catalog catalog;
    catalog.addDatabase(stWithViews());
    catalog.addDatabase(test::fixtureOi());
    EXPECT_EQ(viewsMade, 0);
    EXPECT_NE(catalog.table(QStringLiteral("ctm")), nullptr);   // tables need no view
    EXPECT_EQ(viewsMade, 0);

    // Each way of asking for a view finds every registered one, in order.
    struct Case { const char* ask; bool byList; };
    for (const Case c : {Case{"CTM_SV", false}, Case{"st.ctm_v", false}, Case{"st", true}}) {
        store::Catalog copy = catalog;   // a copy still holds the views unmade
        if (c.byList) {
            const auto views = copy.viewsOf(QLatin1String(c.ask));
            ASSERT_EQ(views.size(), 2);
            EXPECT_EQ(views[0]->name, QStringLiteral("ctm_v"));
            EXPECT_EQ(views[1]->name, QStringLiteral("ctm_sv"));
        } else {
            ASSERT_NE(copy.view(QLatin1String(c.ask)), nullptr) << c.ask;
        }
        EXPECT_EQ(viewsMade, 2) << c.ask;
        EXPECT_NE(copy.view(QStringLiteral("ctm_v")), nullptr);
        EXPECT_EQ(viewsMade, 2) << "made again for " << c.ask;
        viewsMade = 0;
    }
    EXPECT_EQ(catalog.view(QStringLiteral("nosuch_v")), nullptr);
    EXPECT_TRUE(catalog.viewsOf(QStringLiteral("oi")).isEmpty());
}

TEST(Catalog, AViewAddedLaterReplacesTheRegisteredOne)
{
    store::Catalog catalog;
    catalog.addDatabase(stWithViews());
    catalog.addView(customerView("ctm_sv", "tel1 <> ''"));
    EXPECT_EQ(catalog.view(QStringLiteral("ctm_sv"))->where, QStringLiteral("tel1 <> ''"));
    EXPECT_EQ(catalog.viewsOf(QStringLiteral("st")).size(), 2);
}

TEST(Catalog, ConcurrentFirstLookupsMakeTheViewsOnce)
{
    viewsMade = 0;
    store::Catalog catalog;
    catalog.addDatabase(stWithViews());
    std::vector<std::thread> readers;
    std::atomic<int> found{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] { found += catalog.view(QStringLiteral("ctm_v")) != nullptr; });
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(found.load(), 4);
    EXPECT_EQ(viewsMade, 2);
}

// A table is found however its name is written: in its stored form, in
// capitals, with blanks around it, with the old '!' between database and
// table, or without its database; a name of another table or none finds nothing.
TEST(Catalog, ATableIsFoundByAnyFormOfItsName)
{
    store::Catalog catalog;
    catalog.addDatabase(test::fixtureSt());
    const store::TableDef* ctm = catalog.table(QStringLiteral("st.ctm"));
    ASSERT_NE(ctm, nullptr);
    for (const char* name : {"st.ctm", "ST.CTM", "St.Ctm", " st.ctm ", "\tst.ctm", "st!ctm", "ST!CTM", "ctm", "CTM"})
        EXPECT_EQ(catalog.table(QLatin1String(name)), ctm) << name;
    for (const char* name : {"", " ", "st.ctmx", "oi.ctm", "st ctm"})
        EXPECT_EQ(catalog.table(QLatin1String(name)), nullptr) << name;
}
