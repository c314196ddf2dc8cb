#pragma once
// The windows that send e-mail and SMS, single and bulk.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

void registerMessagingScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
