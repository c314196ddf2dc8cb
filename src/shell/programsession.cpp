#include "shell/programsession.h"

#include "accounting/accountingscreens.h"
#include "framework/frameworkscreens.h"
#include "masters/masterscreens.h"
#include "reporting/reportscreens.h"
#include "shell/industrychoice.h"
#include "settings/settingsscreens.h"
#include "settings/setstmark.h"
#include "core/settingpositions.h"
#include "shell/rights.h"
#include "shell/screens.h"
#include "shell/useraccounts.h"
#include "trade/tradescreens.h"

namespace vn::shell {

void ProgramSession::compose()
{
    desktop = std::make_unique<Desktop>(globals);
    reports = std::make_unique<reporting::ReportSession>(globals, *desktop);
    desktop->setReports(reports.get());
    registry = std::make_unique<framework::ScreenRegistry>();
    framework::registerScreens(*registry);
    reporting::registerScreens(*registry);
    shell::registerScreens(*registry);
    shell::registerMenuScreens(*registry);
    settings::registerScreens(*registry);
    masters::registerScreens(*registry);
    trade::registerScreens(*registry);
    accounting::registerScreens(*registry);
    // The settings screens ask the rights model and the lock-out check of
    // the users' area, and keep the industry the program started with.
    settings::SettingsHooks& hooks = settings::settingsHooks();
    hooks.passwordSwitchProblem = [](store::Store& st, const core::Globals& g) {
        const bool single = g.get2mark(core::m2_346_loginmode, 1) == u"0";
        return passwordSwitchProblem(g, st, single, g.get2mark(core::m2_1_username, 10).trimmed(), !g._xpwdhash.trimmed().isEmpty());
    };
    hooks.maySetSystem = [](const core::Globals& g) { return !core::functionRight(g, 18, 4).startsWith(u'0'); };
    settings::rememberStartupIndustry(globals);
    env = std::make_unique<framework::FormEnv>(globals, *store, *desktop);
    env->registry = registry.get();
    env->reports = reports.get();
}

void ProgramSession::decompose()
{
    env.reset();
    registry.reset();
    reports.reset();
    desktop.reset();
}

} // namespace vn::shell
