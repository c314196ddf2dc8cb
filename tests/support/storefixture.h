#pragma once
// Store tests run on both engines. A test derives from StoreTest and is
// instantiated over engines():
//
//   class MyTest : public vn::test::StoreTest {};
//   TEST_P(MyTest, Something) { auto& st = store(); ... }
//   VN_INSTANTIATE_ENGINES(MyTest);
//
// Each test gets a fresh, empty store: a new temporary data folder
// (SQLite) or a new database on the test PostgreSQL server named by the
// environment variable VN_TEST_PG (a libpq "host=/socket/dir user=postgres"
// string, set by ./test). Without VN_TEST_PG the PostgreSQL cases are skipped.

#include "store/store.h"

namespace vn::store {
class Cursor;
}

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QVariantList>
#include <QTemporaryDir>
#include <memory>

namespace vn::test {

std::vector<store::Engine> engines();
std::string engineName(const ::testing::TestParamInfo<store::Engine>& info);

// A fresh store on the given engine; `tag` makes PostgreSQL database names readable.
// The returned object owns the temporary folder / database and removes it.
struct TempStore {
    std::unique_ptr<store::Store> store;
    store::StoreConfig config;                  // to open a second connection to the same data
    std::shared_ptr<QTemporaryDir> dir;         // embedded data folder, or scratch space
    QString pgDatabase;                         // server mode: the database made for the test
    ~TempStore();
    TempStore() = default;
    TempStore(TempStore&&) = default;
    TempStore& operator=(TempStore&& o) noexcept
    {
        std::swap(store, o.store);
        std::swap(config, o.config);
        std::swap(dir, o.dir);
        std::swap(pgDatabase, o.pgDatabase);
        return *this;
    }
    // Another connection to the same data (a second station).
    std::unique_ptr<store::Store> openAnother() const;
};
TempStore makeTempStore(store::Engine engine);
// PostgreSQL connection settings of the test server, without a database.
std::optional<store::StoreConfig> testServerConfig();

// Every row a cursor holds, each as its row identity followed by its
// values, to compare what two cursors show; the cursor is left on its
// first row.
QList<QVariantList> heldRows(store::Cursor& c);

class StoreTest : public ::testing::TestWithParam<store::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    store::Store& store() { return *m_temp.store; }
    TempStore& temp() { return m_temp; }
    store::Engine engine() const { return GetParam(); }

private:
    TempStore m_temp;
};

} // namespace vn::test

#define VN_INSTANTIATE_ENGINES(Suite) \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(::vn::test::engines()), ::vn::test::engineName)
