#include "shell/programsession.h"

#include "framework/frameworkscreens.h"
#include "reporting/reportscreens.h"
#include "shell/industrychoice.h"
#include "shell/screens.h"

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
