/*
 * Registers, under "addmsg2" and "addmail", factories that build a new window from the form
 * environment of each call, then passes the same registry to registerBulkWindows.
 */
#include "addons/messagingscreens.h"

#include "addons/bulkwindow.h"
#include "addons/messagingwindows.h"
#include "framework/registry.h"

namespace vn::addons {

void registerMessagingScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("addmsg2"), [](framework::FormEnv& e) { return std::make_unique<SmsWindow>(e); });
    registry.add(QStringLiteral("addmail"), [](framework::FormEnv& e) { return std::make_unique<MailWindow>(e); });
    registerBulkWindows(registry);
}

} // namespace vn::addons
