#pragma once
// The adjustment dialogs of the registration form and its two prints.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::clinic {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::clinic
