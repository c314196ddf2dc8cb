#pragma once
// The add-on screens (service desk, prepayments and points, cheques and the
// cash book, warehouse transfers) in the program's registry.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

void registerScreens(framework::ScreenRegistry& registry);

// Adds the area's numbered kinds (declared with their documents) to core's
// table of numbered kinds, so the settings' counter screens and the code
// lookups find them by name. The program does it at start; doing it again
// changes nothing.
void registerNumberingKinds();

} // namespace vn::addons
