#pragma once
// The adjustment dialogs of the master files' screens and their print windows:
// customers, goods, suppliers, kinds, labels and the customer cards.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::masters {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::masters
