#include "accounting/accountingscreens.h"

#include "accounting/accountingsettings.h"
#include "framework/registry.h"

namespace vn::accounting {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("setgamark"), [](framework::FormEnv& env) { return std::make_unique<SetGaMark>(env); },
                 framework::MenuPosition{18, 5}, framework::Modality::Modal);
}

} // namespace vn::accounting
