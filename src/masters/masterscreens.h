#pragma once
// The masters' screens by form name: customers with their pickers; their
// lists, labels, cards, reports and import; goods, suppliers and staff; the
// small code tables with the label windows. Each group registers its own.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::masters {

void registerScreens(framework::ScreenRegistry& registry);

void registerCustomerScreens(framework::ScreenRegistry& registry);
void registerCustomerReportScreens(framework::ScreenRegistry& registry);
void registerGoodsScreens(framework::ScreenRegistry& registry);
void registerCodeTableScreens(framework::ScreenRegistry& registry);

} // namespace vn::masters
