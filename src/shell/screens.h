#pragma once
// The screens of the application shell: the login `getpass`, the user and
// rights screen `usermark`, the single-user password screen `setpass`, the
// user picker `seekuser` and the user print window `pusermark`. Also lets
// the registry find every screen's function by its form name.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::shell {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::shell
