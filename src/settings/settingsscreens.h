#pragma once
// The settings area's screens by form name, with the menu entries whose
// rights apply.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::settings {

struct SettingsHooks;

// `hooks` (the program session's, which outlive the registry) are handed to
// the screens that make the checks they hold; none: no such checks.
void registerScreens(framework::ScreenRegistry& registry, const SettingsHooks* hooks = nullptr);

} // namespace vn::settings
