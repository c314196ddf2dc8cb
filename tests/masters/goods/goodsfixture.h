#pragma once
// The goods, supplier and staff screens over a freshly built `st`: globals
// over a temporary program folder, the form environment with a recording
// desktop, the registry with the screens of these masters, and builders for
// the rows the tests need.

#include "core/globals.h"
#include "framework/registry.h"
#include "masters/masterscreens.h"
#include "schema/schema.h"
#include "schema/st.h"
#include "store/decimal.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QTemporaryDir>

namespace vn::test {

class GoodsTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::_indexst(store(), {}));
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        masters::registerGoodsScreens(registry);
    }

    void run(const QString& sql, const QVariantMap& p = {})
    {
        auto s = store().run(sql, p);
        ASSERT_TRUE(s) << s.message().toStdString();
    }
    void addGoods(const QString& no, const QString& name, const QString& gsize = {}, const QString& qty = QStringLiteral("0"))
    {
        run(QStringLiteral("INSERT INTO st.goods (goodno, goodname, gsize, unit, quantity) VALUES (:n, :m, :s, 'PCS', :q)"),
            {{"n", no}, {"m", name}, {"s", gsize}, {"q", QVariant::fromValue(*store::Decimal::parse(qty))}});
    }
    void addSupplier(const QString& no, const QString& name)
    {
        run(QStringLiteral("INSERT INTO st.sup (supno, supname) VALUES (:n, :m)"), {{"n", no}, {"m", name}});
    }
    int count(const QString& table, const QString& where = {}, const QVariantMap& p = {})
    {
        auto r = store().scalar(QStringLiteral("SELECT count(*) FROM ") + table + (where.isEmpty() ? QString() : " WHERE " + where), p);
        return r ? r->toInt() : -1;
    }

    QTemporaryDir home;
    core::Globals g;
    RecordingDesktop desktop;
    MessageScript messages;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
};

} // namespace vn::test
