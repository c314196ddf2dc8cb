#pragma once
// What the touch tests share: globals with touch settings set by position,
// and a store holding every database of a new program folder.

#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/schema.h"
#include "store/decimal.h"
#include "trade/traderules.h"
#include "support/storefixture.h"

#include <initializer_list>

namespace vn::test {

// One touch setting: string ("m" main), position, the characters from there.
struct TouchMark {
    const char* string;
    int pos;
    const char* value;
};

inline core::Globals globalsWithTouchMarks(std::initializer_list<TouchMark> marks)
{
    core::Globals g;
    g.padMarks();
    for (const TouchMark& m : marks)
        g.settsmark(QLatin1String(m.string), m.pos, QLatin1String(m.value));
    return g;
}

// A store built as a new program folder's, its catalog knowing every table and view.
class BuiltFolderTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (IsSkipped())
            return;
        auto s = schema::buildAll(store(), {});
        ASSERT_TRUE(s) << s.message().toStdString();
        schema::registerAll(store().catalog());
    }
};

// A new folder ready for check-outs on 2026-12-30: sales numbered "T…",
// receipts "K…" by the program, amounts without decimals.
class CheckOutFolderTest : public BuiltFolderTest {
protected:
    void SetUp() override
    {
        BuiltFolderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g.padMarks();
        g._xtoday = QDate(2026, 12, 30);
        g.setmark("", core::m241_outpmode, "0");
        g.setmark("", core::m284_outpletter, "T");
        g.setmark("", core::m243_cashinmode, "0");
        g.setmark("", core::m285_cashinletter, "K");
        g.setmark("", trade::m252_amountdec, "0");
    }
    void run(const QString& sql)
    {
        auto s = store().run(sql);
        ASSERT_TRUE(s) << s.message().toStdString() << " in " << sql.toStdString();
    }
    // One value as text; a number without its decimals.
    QString cell(const QString& sql)
    {
        auto v = store().scalar(sql);
        EXPECT_TRUE(v) << v.message().toStdString();
        if (!v || !v->isValid())
            return {};
        const auto d = store::Decimal::parse(v->toString());
        return d ? d->toString(0) : v->toString().trimmed();
    }

    core::Globals g;
};

} // namespace vn::test
