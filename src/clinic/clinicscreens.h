#pragma once
// The clinic's registration and counter screens in the program's registry.

#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::clinic {

void registerScreens(framework::ScreenRegistry& registry);

// Adds the area's numbered kinds (declared with their documents) to core's
// table of numbered kinds, so the settings' counter screens and the code
// lookups find them by name. The program does it at start; doing it again
// changes nothing.
void registerNumberingKinds();

// The browse list of every registration with its patient's and doctor's names.
store::ViewDef registrationBrowseSet();
// The browse list of every time-slot plan.
store::ViewDef planBrowseSet();

} // namespace vn::clinic
