#include "addons/addonsscreens.h"

#include "addons/addonsadjust.h"
#include "addons/bookings.h"
#include "addons/cashbookdoc.h"
#include "addons/prepayment.h"
#include "addons/servicedesk.h"
#include "addons/chequescreens.h"
#include "addons/carryforwardform.h"
#include "addons/cashbookform.h"
#include "addons/messagingscreens.h"
#include "addons/servicedeskscreens.h"
#include "addons/preoutform.h"
#include "addons/stocktransferform.h"
#include "framework/registry.h"
#include "reporting/adjust.h"

namespace vn::addons {

void registerNumberingKinds()
{
    for (const core::NumberingKind* k : {&kMessageNumbering, &kTodoNumbering, &kCashBookNumbering, &kPrepaymentNumbering, &kBookingNumbering})
        core::registerNumberingKind(*k);
}

void registerScreens(framework::ScreenRegistry& registry)
{
    // Each add-on registers its own screens here, one call per add-on.
    registerServiceDeskScreens(registry);
    registerPrepaymentScreens(registry);
    registerTransferScreens(registry);
    registerMessagingScreens(registry);
    registerChequeScreens(registry);
    registerCashBookScreens(registry);
    registerCarryForward(registry);
    reporting::registerAdjustDialogs(registry, adjustDialogs());
}

} // namespace vn::addons
