/*
 * Fills the screen registry with the settings area's forms, tying a form name to a factory, an
 * optional menu position and a modality. No form is built here: a factory creates a new one from
 * the environment it is called with. The address and backup screens are added by their own
 * functions, which receive no hooks.
 */
#include "settings/settingsscreens.h"

#include "framework/registry.h"
#include "settings/aboutbox.h"
#include "settings/addresspicker.h"
#include "settings/addresstran.h"
#include "settings/advmark.h"
#include "settings/autondx.h"
#include "settings/backupscreens.h"
#include "settings/companytitle.h"
#include "settings/counteradjust.h"
#include "settings/setstmark.h"

namespace vn::settings {

void registerScreens(framework::ScreenRegistry& registry, const SettingsHooks* hooks)
{
    // The lambda copies only the pointer, so the hooks must outlive the registry, and what is
    // filled in after registration, such as industryAtStart, is still seen when the screen loads.
    // The menu position repeats the one set in SetStMark's constructor; change both together.
    registry.add(QStringLiteral("setstmark"), [hooks](framework::FormEnv& env) { return std::make_unique<SetStMark>(env, hooks); },
                 framework::MenuPosition{18, 4}, framework::Modality::Modal);
    registry.add(QStringLiteral("settitle"), [](framework::FormEnv& env) { return std::make_unique<SetTitle>(env); },
                 framework::MenuPosition{18, 6}, framework::Modality::Modal);
    registry.add(QStringLiteral("chgtradeno"), [](framework::FormEnv& env) { return std::make_unique<ChgTradeNo>(env); },
                 framework::MenuPosition{18, 7}, framework::Modality::Modal);
    // Opened from each add-on menu with its own entry as (pad, bar[, page]).
    registry.add(QStringLiteral("advmark"), [hooks](framework::FormEnv& env) { return std::make_unique<AdvMark>(env, hooks); },
                 std::nullopt, framework::Modality::Modeless);
    // The about box takes the about pair of whichever menu variant opens it.
    registry.add(QStringLiteral("versview"), [hooks](framework::FormEnv& env) { return std::make_unique<VersView>(env, hooks); },
                 std::nullopt, framework::Modality::Modal);
    registry.add(QStringLiteral("autondx"), [](framework::FormEnv& env) { return std::make_unique<AutoNdx>(env); },
                 framework::MenuPosition{18, 1}, framework::Modality::Modal);
    registerAddressScreens(registry);
    registerBackupScreens(registry);
    registerAddressFileScreens(registry);
}

} // namespace vn::settings
