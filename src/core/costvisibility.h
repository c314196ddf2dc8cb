#pragma once
// Who sees costs: cost and profit fields and columns of every screen and
// report follow this one rule.

#include "core/globals.h"

namespace vn::core {

// Whether costs are shown: with passwords off or a single user always,
// otherwise by the logged-in user's `costmark` (no user row hides them).
bool showCosts(const Globals& g);

} // namespace vn::core
