#pragma once
// The trade documents' screens by form name, with the menu entries whose
// rights apply.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::trade
