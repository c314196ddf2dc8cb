#pragma once
// What the touch tests share: globals with touch settings set by position,
// and a store holding every database of a new program folder.

#include "core/globals.h"
#include "schema/schema.h"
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

} // namespace vn::test
