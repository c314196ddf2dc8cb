#pragma once
// `vornalt --touch`: a counter station that runs the touch sales screen
// alone. After the login the screen opens full screen in place of the
// desktop and its menu, and closing it ends the program.

#include "store/result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vn::framework {
struct FormEnv;
class ScreenRegistry;
class StdForms;
}

namespace vn::shell {

inline constexpr const char* kTouchScreenName = "tssales";

// Whether the command line (the program's name first) asks for the touch
// screen: "--touch" anywhere after the program's name.
bool touchModeRequested(const QStringList& arguments);

// Opens the touch sales screen from the registry as a full-screen window of
// its own; `ended` runs once the screen is closed. Refused with the
// message to show when no screen of that name is registered or it does
// not start (the user's rights, say).
store::Result<framework::StdForms*> openTouchScreen(framework::FormEnv& env, const framework::ScreenRegistry& registry,
                                                    std::function<void()> ended);

} // namespace vn::shell
