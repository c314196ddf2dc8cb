#include "accounting/accountingscreens.h"

#include "framework/registry.h"

namespace vn::accounting {

void registerScreens(framework::ScreenRegistry& registry)
{
    (void)registry;
}

} // namespace vn::accounting
