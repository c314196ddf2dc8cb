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

} // namespace vn::courses
