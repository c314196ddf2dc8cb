#pragma once
// The service desk's screens in the program's registry: the message and
// to-do forms, their query windows, pickers, lists and prints, the two
// boards and their editors, the one-step message, the window for callers
// not on file and the dialling windows.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

void registerServiceDeskScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
