#pragma once
// The adjustment dialogs of the course catalogue: the course master, the
// package form and their print windows.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::courses {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::courses
