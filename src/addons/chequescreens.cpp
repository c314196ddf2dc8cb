#include "addons/chequescreens.h"

#include "addons/chequeforms.h"

namespace vn::addons {

void registerChequeScreens(framework::ScreenRegistry& registry)
{
    registerChequeForms(registry);
}

} // namespace vn::addons
