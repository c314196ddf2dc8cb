#pragma once
// The clinic's registration and counter screens in the program's registry.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::clinic {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::clinic
