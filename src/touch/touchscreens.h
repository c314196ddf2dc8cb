#pragma once
// The touch front end's screens, registered once by the program session.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::touch {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::touch
