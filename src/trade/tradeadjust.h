#pragma once
// The adjustment dialogs of the trade documents' screens, their print
// windows and the period reports of sales, purchases and their settlements.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::trade {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::trade
