#pragma once
// The desktop services the screens of a program session use: the file
// chooser, the page-range prompt, the help, printer set-up, starting
// programs and opening files with their associated program.

namespace vn::framework {
struct FormEnv;
}
namespace vn::reporting {
class ReportSession;
}

namespace vn::shell {

// Fills every desktop service of `env` that is not set yet; printer set-up
// works on `reports`' printer, which stays the printer of later output.
void installDesktopServices(framework::FormEnv& env, reporting::ReportSession& reports);

} // namespace vn::shell
