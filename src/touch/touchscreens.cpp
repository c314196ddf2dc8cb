/*
 * Registers the three touch screens by name, each with its function and a factory, so that no
 * screen is built until its factory is called.
 */
#include "touch/touchscreens.h"

#include "framework/registry.h"
#include "touch/sales/salesdesk.h"
#include "touch/sales/tssales.h"
#include "touch/settsmark.h"
#include "touch/tables/tsplan.h"

namespace vn::touch {

void registerScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("settsmark"), [](framework::FormEnv& env) { return std::make_unique<SetTsMark>(env); },
                 kTouchSettingsFunction);
    // This screen and the table plan are registered as modeless; the settings screen names no
    // modality.
    registry.add(QStringLiteral("tssales"), [](framework::FormEnv& env) { return std::make_unique<TsSales>(env); },
                 kTouchSalesFunction, framework::Modality::Modeless);
    registry.add(QStringLiteral("tsplan"), [](framework::FormEnv& env) { return std::make_unique<TsPlan>(env); },
                 kTablePlanFunction, framework::Modality::Modeless);
}

} // namespace vn::touch
