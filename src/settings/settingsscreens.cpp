#include "settings/settingsscreens.h"

#include "framework/registry.h"
#include "settings/setstmark.h"

namespace vn::settings {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("setstmark"), [](framework::FormEnv& env) { return std::make_unique<SetStMark>(env); },
                 framework::MenuPosition{18, 4}, framework::Modality::Modal);
}

} // namespace vn::settings
