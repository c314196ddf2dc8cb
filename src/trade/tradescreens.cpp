/*
 * Fills the screen registry with the trade forms, so that a form name leads to a factory that
 * builds its window. The seven document forms share one class, TradeForm, and differ by the
 * TradeVariant looked up from the form's name; each is added with the menu position whose rights
 * it takes. The other screens come from registrars that are handed the registry and add their own
 * names to it.
 */
#include "trade/tradescreens.h"
#include "trade/tradeadjust.h"

#include "framework/registry.h"
#include "trade/batchpick.h"
#include "trade/cashinform.h"
#include "trade/documentqueryforms.h"
#include "trade/goodspick.h"
#include "trade/goodsbatch.h"
#include "trade/linedialogs.h"
#include "trade/tradeform.h"
#include "trade/newctm.h"
#include "trade/countercashform.h"
#include "trade/quantitycalculator.h"
#include "trade/reports/reportwindow.h"
#include "trade/payablesreportforms.h"
#include "trade/paymentform.h"
#include "trade/purchaseprint.h"
#include "trade/remarkdialog.h"
#include "trade/salesbrowse.h"
#include "trade/tradebrowse.h"
#include "trade/salesprintform.h"
#include "trade/returnslip.h"
#include "trade/settlementrecheckform.h"
#include "trade/stockrecountform.h"
#include "trade/suppliergoods.h"
#include "trade/valuedialogs.h"

namespace vn::trade {

void registerScreens(framework::ScreenRegistry& registry)
{
    // The adjust dialogs are described by a table, adjustDialogs(), which the reporting module's
    // registrar turns into screens.
    reporting::registerAdjustDialogs(registry, adjustDialogs());
    // Sales documents (both forms) have the rights of entry 3,2; quotations of 3,1; sales returns of 3,3;
    // requisitions, purchases and purchase returns of 2,1, 2,2 and 2,3.
    for (const auto& [form, function] : {std::pair{"output", framework::MenuPosition{3, 2}}, {"output1", framework::MenuPosition{3, 2}},
                                         {"quot", framework::MenuPosition{3, 1}}, {"outpback", framework::MenuPosition{3, 3}},
                                         {"prepo", framework::MenuPosition{2, 1}}, {"input", framework::MenuPosition{2, 2}},
                                         {"inpback", framework::MenuPosition{2, 3}}}) {
        const TradeVariant* variant = tradeVariant(QLatin1String(form));
        // The factory below dereferences the pointer without a test, so a name in the list must
        // have a variant. The assertion shows a missing one at registration, in builds that keep
        // assertions.
        Q_ASSERT(variant);
        // The lambda copies the pointer and runs later, when a form is built, so the variant has
        // to live as long as the registered factory.
        registry.add(
            QLatin1String(form), [variant](framework::FormEnv& env) { return std::make_unique<TradeForm>(env, *variant); }, function);
    }
    registerDocumentQueryScreens(registry);
    registerValueDialogs(registry);
    registerRemarkDialogs(registry);
    registerNewCtm(registry);
    registerQuantityCalculators(registry);
    registerStockRecount(registry);
    registerSettlementRechecks(registry);
    registerPaymentScreens(registry);
    registerPayablesReports(registry);
    reports::registerTradeReports(registry);
    registerPurchasePrints(registry);
    registerSupplierGoods(registry);
    registerGoodsPick(registry);
    registerLineDialogs(registry);
    registerGoodsBatchPicks(registry);
    registerReturnSlip(registry);
    registerBatchPick(registry);
    registerCashin(registry);
    registerSalesPrint(registry);
    registerCounterCash(registry);
    registerSalesBrowse(registry);
    registerTradeBrowseLists(registry);
}

} // namespace vn::trade
