#pragma once
// Tables made for a test from a declaration, known to the store's catalog
// like the schema's own (the lookups read field types from it).

#include "store/store.h"
#include "store/tabledef.h"

#include <gtest/gtest.h>

namespace vn::test {

inline void createFixtureTable(store::Store& st, const store::TableDef& def)
{
    for (const auto& sql : st.dialect().createTable(def))
        ASSERT_TRUE(st.run(sql)) << sql.toStdString();
    st.catalog().addTable(def);
}

} // namespace vn::test
