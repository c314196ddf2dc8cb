#pragma once
// The masters' fixture with every master screen registered and a goods
// builder, for the code tables and the label windows.

#include "../customers/masterfixture.h"

#include "masters/masterscreens.h"
#include "store/decimal.h"
#include "support/messages.h"

namespace vn::test {

class CodesTest : public MasterTest {
protected:
    void SetUp() override
    {
        MasterTest::SetUp();
        if (IsSkipped())
            return;
        masters::registerGoodsScreens(registry);
        masters::registerCodeTableScreens(registry);
    }
    // The trimmed first column of every row.
    QStringList trimmedColumn(const QString& sql)
    {
        QStringList out;
        for (const QString& v : column(sql))
            out.append(v.trimmed());
        return out;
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
};

} // namespace vn::test
