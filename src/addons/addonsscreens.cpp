#include "addons/addonsscreens.h"

#include "addons/messagingscreens.h"
#include "addons/servicedeskscreens.h"
#include "framework/registry.h"

namespace vn::addons {

void registerScreens(framework::ScreenRegistry& registry)
{
    // Each add-on registers its own screens here, one call per add-on.
    registerServiceDeskScreens(registry);
    registerMessagingScreens(registry);
}

} // namespace vn::addons
