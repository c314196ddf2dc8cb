#include "masters/masterscreens.h"

#include "masters/masterbrowse.h"

namespace vn::masters {

void registerScreens(framework::ScreenRegistry& registry)
{
    registerCustomerScreens(registry);
    registerCustomerReportScreens(registry);
    registerGoodsScreens(registry);
    registerCodeTableScreens(registry);
    registerMasterBrowseLists(registry);
}

} // namespace vn::masters
