#pragma once
// The course catalogue's screens by form name: the course master `course`
// with its bonus popup `moreprice`, the package form `cobom` with its copy
// dialog `cobomcopy`, the kind grid `cokind`, and their pickers, query
// windows, lists and print windows.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::courses {

void registerScreens(framework::ScreenRegistry& registry);

// Adds the area's numbered kinds (declared with their documents) to core's
// table of numbered kinds, so the settings' counter screens and the code
// lookups find them by name. The program does it at start; doing it again
// changes nothing.
void registerNumberingKinds();

} // namespace vn::courses
