#include "masters/masterscreens.h"

namespace vn::masters {

void registerScreens(framework::ScreenRegistry& registry)
{
    registerCustomerScreens(registry);
    registerCustomerReportScreens(registry);
    registerGoodsScreens(registry);
    registerCodeTableScreens(registry);
}

} // namespace vn::masters
