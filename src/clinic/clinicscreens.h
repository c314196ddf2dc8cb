#pragma once
// The clinic's registration and counter screens in the program's registry.

#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::clinic {

void registerScreens(framework::ScreenRegistry& registry);

// The browse list of every registration with its patient's and doctor's names.
store::ViewDef registrationBrowseSet();
// The browse list of every time-slot plan.
store::ViewDef planBrowseSet();

} // namespace vn::clinic
