#pragma once
// Every database built, the program folder's globals, the form environment
// with a recording desktop, and the registry with every master screen, for
// the code tables and the label windows.

#include "core/globals.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "masters/masterscreens.h"
#include "schema/schema.h"
#include "store/decimal.h"
#include "support/messages.h"
#include "support/recordingdesktop.h"
#include "support/storefixture.h"

#include <QTemporaryDir>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(u',').toStdString() << ']'; }

namespace vn::test {

class CodesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(schema::buildAll(store(), {}));
        g.home = home.path();
        g.padMarks();
        env = std::make_unique<framework::FormEnv>(g, store(), desktop);
        env->registry = &registry;
        masters::registerScreens(registry);
    }
    void run(const QString& sql, const QVariantMap& p = {}) { ASSERT_TRUE(store().run(sql, p)) << sql.toStdString(); }
    QStringList column(const QString& sql, const QVariantMap& p = {})
    {
        QStringList out;
        auto q = store().exec(sql, p);
        EXPECT_TRUE(q) << q.message().toStdString();
        if (q)
            while (q->next())
                out.append(q->value(0).toString().trimmed());
        return out;
    }
    int count(const QString& table, const QString& where = {}, const QVariantMap& p = {})
    {
        auto r = store().scalar("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), p);
        return r ? r->toInt() : -1;
    }
    void goods(const QString& no, const QVariantMap& more = {})
    {
        QVariantMap values = more;
        values.insert("goodno", no);
        QStringList names, params;
        for (auto it = values.begin(); it != values.end(); ++it) {
            names.append(it.key());
            params.append(u':' + it.key());
        }
        run("INSERT INTO st.goods (" + names.join(", ") + ") VALUES (" + params.join(", ") + ")", values);
    }

    QTemporaryDir home;
    core::Globals g;
    RecordingDesktop desktop;
    framework::ScreenRegistry registry;
    std::unique_ptr<framework::FormEnv> env;
};

} // namespace vn::test
