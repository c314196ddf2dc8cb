/*
 * Collects the add-ons' numbered kinds, screens and adjustment dialogs and hands them to the
 * program's shared tables. Nothing is opened here: each call only files entries that other code
 * later finds by name.
 */
#include "addons/addonsscreens.h"

#include "addons/addonsadjust.h"
#include "addons/bookings/bookings.h"
#include "addons/carryforward/carryforwardform.h"
#include "addons/cashbook/cashbookdoc.h"
#include "addons/cashbook/cashbookform.h"
#include "addons/cheques/chequescreens.h"
#include "addons/messaging/messagingscreens.h"
#include "addons/prepayments/preoutform.h"
#include "addons/prepayments/prepayment.h"
#include "addons/servicedesk/servicedesk.h"
#include "addons/servicedesk/servicedeskscreens.h"
#include "addons/stocktransfer/stocktransferform.h"
#include "framework/registry.h"
#include "reporting/adjust.h"

namespace vn::addons {

void registerNumberingKinds()
{
    // A kind that is not in this list is not passed to core from here, so a new numbered document
    // needs its entry added.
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
    // The dialogs go into the same registry as the screens, so a dialog added to adjustDialogs()
    // needs no further line here.
    reporting::registerAdjustDialogs(registry, adjustDialogs());
}

} // namespace vn::addons
