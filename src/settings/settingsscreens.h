#pragma once
// The settings area's screens by form name, with the menu entries whose
// rights apply.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::settings {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::settings
