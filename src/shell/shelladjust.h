#pragma once
// The adjustment dialogs of the desktops and the users' marks print.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::shell {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::shell
