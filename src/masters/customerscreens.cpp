/*
 * Gathers the registrations of the customer master, its pickers, the staff pickers and the kind
 * screens into one call on the given registry.
 */
#include "masters/customerpickers.h"
#include "masters/customerscreen.h"
#include "masters/kindscreens.h"
#include "masters/masterscreens.h"
#include "masters/staffpickers.h"

#include "framework/registry.h"

namespace vn::masters {

void registerCustomerScreens(framework::ScreenRegistry& registry)
{
    registerCustomerMaster(registry);
    registerCustomerPickers(registry);
    registerStaffPickers(registry);
    registerKindScreens(registry);
}

} // namespace vn::masters
