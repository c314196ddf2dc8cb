/*
 * Builds the four tables through the build program before each test and sets up the globals, with
 * today fixed at 2026-12-26 so that date cases do not follow the clock. A test then fills the
 * tables through customer() and sale(), which insert with bound values, and hands store() to the
 * code it checks.
 */
#pragma once
// A store holding the customer, staff, kind and sales-document tables, and
// builders for the customers and documents the tests need.

#include "core/globals.h"
#include "schema/st.h"
#include "schema/st_documents.h"
#include "store/buildprogram.h"
#include "support/messages.h"
#include "support/storefixture.h"

#include <QTemporaryDir>

namespace vn::test {

class CustomerStoreTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is asked for again
        // before the store is used.
        if (IsSkipped())
            return;
        store::DatabaseDef def{QStringLiteral("st"),
                               {schema::MakeTable_CTM, schema::MakeTable_SALES, schema::MakeTable_CKIND, schema::MakeTable_OUTP},
                               {}};
        ASSERT_TRUE(store::runBuildProgram(store(), def, {}));
        g.home = home.path();
        g._xtemppath = home.path() + u'/';
        g._xtoday = QDate(2026, 12, 26);
        g.padMarks();
    }
    // A customer with the given fields besides its number.
    void customer(const QString& ctmno, const QVariantMap& fields = {})
    {
        QStringList cols{QStringLiteral("ctmno")}, marks{QStringLiteral(":ctmno")};
        QVariantMap p{{QStringLiteral("ctmno"), ctmno}};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // The key serves as column name and as marker, so it must be spelled as in st.ctm.
            cols.append(it.key());
            marks.append(u':' + it.key());
            p.insert(it.key(), it.value());
        }
        ASSERT_TRUE(store().run("INSERT INTO st.ctm (" + cols.join(", ") + ") VALUES (" + marks.join(", ") + ")", p));
    }
    void sale(const QString& tradeno, const QString& ctmno, const QDate& date)
    {
        ASSERT_TRUE(store().run("INSERT INTO st.outp (tradeno, ctmno, tradedate) VALUES (:t, :c, :d)",
                                {{"t", tradeno}, {"c", ctmno}, {"d", date}}));
    }
    QVariant scalar(const QString& sql, const QVariantMap& p = {})
    {
        // A failed query gives a null value, which customers() turns into 0.
        auto r = store().scalar(sql, p);
        return r ? *r : QVariant();
    }
    int customers() { return scalar("SELECT count(*) FROM st.ctm").toInt(); }

    MessageScript msgs;
    QTemporaryDir home;
    core::Globals g;
};

} // namespace vn::test
