#include "addons/addonsscreens.h"

#include "addons/transferform.h"
#include "framework/registry.h"

namespace vn::addons {

void registerScreens(framework::ScreenRegistry& registry)
{
    // Each add-on registers its own screens here, one call per add-on.
    registerTransferScreens(registry);
}

} // namespace vn::addons
