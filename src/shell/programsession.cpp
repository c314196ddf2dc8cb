/*
 * Builds a run's services over the open store and takes them down again. compose() declares the
 * numbering kinds, makes the desktop and the reports, fills the registry with the areas' screens,
 * sets the hooks the settings screens call, and last makes the form environment that points at
 * desktop, reports and registry. decompose() releases them in the opposite order, because the
 * later objects hold references or plain pointers to the earlier ones. The store must be open
 * before compose() and stay open until decompose() is done.
 */
#include "shell/programsession.h"
#include "framework/inputmethods.h"

#include "accounting/accountingscreens.h"
#include "addons/addonsscreens.h"
#include "addons/messaging/smsgateway.h"
#include "clinic/clinicscreens.h"
#include "core/settingpositions.h"
#include "courses/coursescreens.h"
#include "framework/frameworkscreens.h"
#include "masters/masterscreens.h"
#include "reporting/reportscreens.h"
#include "settings/setstmark.h"
#include "settings/settingsscreens.h"
#include "shell/industrychoice.h"
#include "shell/rights.h"
#include "shell/screens.h"
#include "shell/useraccounts.h"
#include "touch/touchscreens.h"
#include "trade/documentkinds.h"
#include "trade/tradescreens.h"

namespace vn::shell {

void ProgramSession::compose()
{
    // The numbered kinds the areas declare with their documents.
    trade::registerNumberingKinds();
    courses::registerNumberingKinds();
    clinic::registerNumberingKinds();
    addons::registerNumberingKinds();
    desktop = std::make_unique<Desktop>(globals);
    reports = std::make_unique<reporting::ReportSession>(globals, *desktop);
    // The two refer to each other: the reports are built on the desktop, which then gets a plain
    // pointer back. The session owns both.
    desktop->setReports(reports.get());
    registry = std::make_unique<framework::ScreenRegistry>();
    framework::registerScreens(*registry);
    reporting::registerScreens(*registry);
    shell::registerScreens(*registry);
    shell::registerMenuScreens(*registry);
    // The screens are given the address of settingsHooks, whose functions are assigned further
    // down. The member must therefore stay in place for as long as the registry lives.
    settings::registerScreens(*registry, &settingsHooks);
    masters::registerScreens(*registry);
    trade::registerScreens(*registry);
    courses::registerScreens(*registry);
    accounting::registerScreens(*registry, &settingsHooks);
    clinic::registerScreens(*registry);
    addons::registerScreens(*registry);
    touch::registerScreens(*registry);
    // The settings screens ask the rights model and the lock-out check of
    // the users' area, and keep the industry the program started with.
    settings::SettingsHooks& hooks = settingsHooks;
    hooks.passwordSwitchProblem = [](store::Store& st, const core::Globals& g) {
        const bool single = g.get2mark(core::m2_346_loginmode, 1) == u"0";
        return passwordSwitchProblem(g, st, single, g.get2mark(core::m2_1_username, 10).trimmed(), !g._xpwdhash.trimmed().isEmpty());
    };
    // Only a right text that starts with "0" forbids the change; an empty text allows it.
    hooks.maySetSystem = [](const core::Globals& g) { return !core::functionRight(g, 18, 4).startsWith(u'0'); };
    hooks.smsBalance = [](const core::Globals& g) { return addons::smsBalanceMessage(g); };
    settings::rememberStartupIndustry(hooks, globals);
    env = std::make_unique<framework::FormEnv>(globals, *store, *desktop);
    env->registry = registry.get();
    env->reports = reports.get();
    // With 0:129 "!" the entry fields switch the desktop's input method
    // between US English and Zhuyin, when one runs.
    framework::decl_winapi();
    if (globals.getNmark(QStringLiteral("0"), core::m0_129_imeswitch, 1) == u"!") {
        env->keyboard = framework::installKeyboardLayouts();
        if (env->keyboard)
            framework::decl_activekb(*env->keyboard);
    }
}

void ProgramSession::decompose()
{
    env.reset();
    registry.reset();
    reports.reset();
    desktop.reset();
}

} // namespace vn::shell
