#pragma once
// The screens report output registers with the program's screen registry:
// every adjustment dialog by its name, the general dialog scr_stdadj (its
// one argument is cAdjPrgname), the preview window `vnpreview` (arguments:
// the layout's name and the ReportJob* it runs over) and the page-file
// viewer `frmpreviewer` (argument: a page file to show, optional). They work
// on the report output of the FormEnv they are opened with.

#include "reporting/reportsession.h"

#include <QMetaType>

namespace vn::framework {
class ScreenRegistry;
}

Q_DECLARE_METATYPE(vn::reporting::ReportJob*)

namespace vn::reporting {

void registerScreens(framework::ScreenRegistry& registry);

} // namespace vn::reporting
