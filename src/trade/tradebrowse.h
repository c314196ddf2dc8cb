#pragma once
// The browse lists of the trade documents other than sales: quotations
// (`lookquotbrs`), sales returns (`lookoutbbrs`), requisitions
// (`lookprepobrs`), purchases (`lookinpbrs`), purchase returns
// (`lookinpbbrs`), receipt settlements (`lookcashibrs`) and payment
// settlements (`lookcashobrs`). Each document form's browse button opens
// its list over every stored document with its partner's and voucher's
// display values and moves to the picked one.

#include "framework/browselist.h"
#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

// The browse list of a document form (`form` as the menu names it: "quot",
// "output", "input" …): its window and its browse set, every row of the
// form's table left-joined to its display tables (each partner by its
// first stored row, so each document is listed once).
struct DocumentBrowse {
    const char* form;
    const char* window;
    store::ViewDef (*set)();
};
// Nullptr for a form without a browse list.
const DocumentBrowse* documentBrowse(const QString& form);

store::ViewDef quotationBrowseSet();
store::ViewDef requisitionBrowseSet();
store::ViewDef purchaseBrowseSet();
store::ViewDef purchaseReturnBrowseSet();
store::ViewDef paymentBrowseSet();

framework::BrowseListDesign quotationBrowseDesign();
framework::BrowseListDesign returnBrowseDesign();
framework::BrowseListDesign requisitionBrowseDesign();
// Purchases, or (returns) purchase returns with the purchase taken back.
framework::BrowseListDesign purchaseBrowseDesign(bool returns);
// Receipt settlements, or (payments) payment settlements.
framework::BrowseListDesign settlementBrowseDesign(bool payments);

void registerTradeBrowseLists(framework::ScreenRegistry& registry);

} // namespace vn::trade
