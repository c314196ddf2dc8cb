#pragma once
// The cheque add-on's screens: the two cheque forms with their companions,
// the batch cashing of both registers, the cheque reports and the bank
// accounts, registered by one call.

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

void registerChequeScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
