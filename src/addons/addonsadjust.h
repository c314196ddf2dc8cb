#pragma once
// The adjustment dialogs of the add-ons: the service desk's prints, to-do
// form and boards; the prepayment, points and booking windows; the warehouse transfers.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::addons {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::addons
