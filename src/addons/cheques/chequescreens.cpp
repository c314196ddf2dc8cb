/*
 * Passes the one screen registry through the add-on's four registration functions in turn:
 * accounts first, then cheque forms, batch cashing and reports.
 */
#include "addons/cheques/chequescreens.h"

#include "addons/cheques/accountform.h"
#include "addons/cheques/chequecashing.h"
#include "addons/cheques/chequeforms.h"
#include "addons/cheques/chequereports.h"

namespace vn::addons {

void registerChequeScreens(framework::ScreenRegistry& registry)
{
    registerAccountScreens(registry);
    registerChequeForms(registry);
    registerChequeCashing(registry);
    registerChequeReports(registry);
}

} // namespace vn::addons
