#pragma once
// The ledger's screens by form name, with the menu entries whose rights
// apply.

#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::settings {
struct SettingsHooks;
}

namespace vn::accounting {

// `hooks`, the program session's, go to the accounting settings screen; none: no checks.
void registerScreens(framework::ScreenRegistry& registry, const settings::SettingsHooks* hooks = nullptr);

// Every cash voucher header, for the browse list `lookcaccbrs`.
store::ViewDef cashVoucherBrowseSet();
// Every journal voucher header, for the browse list `lookaccbrs`.
store::ViewDef journalVoucherBrowseSet();
// The entry models for their browse list, every model with its name.
store::ViewDef modelBrowseSet();

} // namespace vn::accounting
