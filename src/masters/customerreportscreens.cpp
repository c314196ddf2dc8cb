#include "masters/masterscreens.h"

#include "framework/registry.h"

namespace vn::masters {

void registerCustomerReportScreens(framework::ScreenRegistry& registry)
{
    (void)registry;
}

} // namespace vn::masters
