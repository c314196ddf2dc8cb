#pragma once
// The ledger's screens by form name, with the menu entries whose rights
// apply.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::accounting {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::accounting
