#include "touch/touchscreens.h"

#include "framework/registry.h"
#include "touch/settsmark.h"

namespace vn::touch {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("settsmark"), [](framework::FormEnv& env) { return std::make_unique<SetTsMark>(env); },
                 kTouchSettingsFunction);
}

} // namespace vn::touch
