#include "addons/messaging/messagingscreens.h"

#include "addons/messaging/bulkwindow.h"
#include "addons/messaging/messagingwindows.h"
#include "framework/registry.h"

namespace vn::addons {

void registerMessagingScreens(framework::ScreenRegistry& registry)
{
    // Each takes the rights of its own desktop row, whoever opens it.
    registry.add(QStringLiteral("addmsg2"), [](framework::FormEnv& e) { return std::make_unique<SmsWindow>(e); },
                 framework::MenuPosition{27, 4});
    registry.add(QStringLiteral("addmail"), [](framework::FormEnv& e) { return std::make_unique<MailWindow>(e); },
                 framework::MenuPosition{27, 3});
    registerBulkWindows(registry);
}

} // namespace vn::addons
