#include "touch/touchscreens.h"

#include "framework/registry.h"
#include "touch/settsmark.h"
#include "touch/salesdesk.h"
#include "touch/tsplan.h"
#include "touch/tssales.h"

namespace vn::touch {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("settsmark"), [](framework::FormEnv& env) { return std::make_unique<SetTsMark>(env); },
                 kTouchSettingsFunction);
    registry.add(QStringLiteral("tssales"), [](framework::FormEnv& env) { return std::make_unique<TsSales>(env); },
                 kTouchSalesFunction, framework::Modality::Modeless);
    registry.add(QStringLiteral("tsplan"), [](framework::FormEnv& env) { return std::make_unique<TsPlan>(env); },
                 kTablePlanFunction, framework::Modality::Modeless);
}

} // namespace vn::touch
