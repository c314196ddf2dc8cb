#pragma once
// The adjustment dialogs of the ledger's screens: the chart, the vouchers,
// the entry models, the books and statements and the closed years' windows.
// Each is registered as a screen of its name by this area's
// registerScreens.

#include "reporting/adjust.h"

#include <vector>

namespace vn::accounting {

std::vector<reporting::AdjustDef> adjustDialogs();

} // namespace vn::accounting
