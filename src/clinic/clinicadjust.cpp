/*
 * Lists the adjustment dialogs: two for a screen alone, three for a report window with a fixed
 * report.
 */
#include "clinic/clinicadjust.h"

#include "reporting/adjust.h"

namespace vn::clinic {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    // The first text is the name the dialog is registered under, so it must stay unique.
    t.push_back(screenOnly("scr_ctmreg", "調整視窗"));
    t.push_back(reportWindow("scr_pctmreg", fixed("rpctmreg")));
    t.push_back(reportWindow("scr_pdayctmreg", fixed("rpdayctmreg")));
    t.push_back(screenOnly("scr_visias", "調整處理視窗"));
    t.push_back(reportWindow("scr_pvisias", fixed("rpvisiasa4")));
    return t;
}

} // namespace vn::clinic
