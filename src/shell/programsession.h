#pragma once
// The program session: the one object a run of the program holds. It owns
// the globals, the store, the desktop services, the report output, the
// screen registry with every area's screens and the form environment the
// screens are given. startProgram (programfolder.h) builds it.

#include "core/globals.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "reporting/reportsession.h"
#include "settings/setstmark.h"
#include "shell/sessionservices.h"
#include "store/store.h"

#include <memory>

namespace vn::shell {

struct ProgramSession {
    core::Globals globals;
    std::unique_ptr<store::Store> store;
    bool newFolder = false;
    // Built by compose() once the store is open; taken down before it.
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<reporting::ReportSession> reports;
    // The checks the settings screens ask of the users' area, and the
    // industry the program started with; the registry's screens keep them.
    settings::SettingsHooks settingsHooks;
    std::unique_ptr<framework::ScreenRegistry> registry;
    std::unique_ptr<framework::FormEnv> env;

    // Builds the services over the open store and registers every area's
    // screens.
    void compose();
    // Takes the services down, screens' environment first.
    void decompose();
};

} // namespace vn::shell
