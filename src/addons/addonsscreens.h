#pragma once
// The add-on screens (service desk, prepayments and points, cheques and the
// cash book, warehouse transfers) in the program's registry.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
