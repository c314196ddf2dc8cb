/*
 * Hands the caller's screen registry to the account, cheque form, batch cashing and report
 * registration functions, one after the other.
 */
#include "addons/chequescreens.h"

#include "addons/accountform.h"
#include "addons/chequecashing.h"
#include "addons/chequeforms.h"
#include "addons/chequereports.h"

namespace vn::addons {

void registerChequeScreens(framework::ScreenRegistry& registry)
{
    registerAccountScreens(registry);
    registerChequeForms(registry);
    registerChequeCashing(registry);
    registerChequeReports(registry);
}

} // namespace vn::addons
