#include "trade/tradescreens.h"

#include "framework/registry.h"

namespace vn::trade {

void registerScreens(framework::ScreenRegistry& registry)
{
    (void)registry;
}

} // namespace vn::trade
