/*
 * Gathers the registrations of all master screens in one call: the adjustment dialogs first, then
 * the four screen groups and the browse lists.
 */
#include "masters/masterscreens.h"
#include "masters/masteradjust.h"

#include "masters/masterbrowse.h"

namespace vn::masters {

void registerScreens(framework::ScreenRegistry& registry)
{
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    registerCustomerScreens(registry);
    registerCustomerReportScreens(registry);
    registerGoodsScreens(registry);
    registerCodeTableScreens(registry);
    registerMasterBrowseLists(registry);
}

} // namespace vn::masters
