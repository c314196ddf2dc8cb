#pragma once
// The browse list of sales documents `lookoutpbrs` ("客戶銷貨資料瀏覽"):
// every stored sales document with its customer's and staff member's names
// and its voucher's date, entry date and summary, sorted by one of ten
// columns, with the quick find. The sales forms' browse button opens it and
// moves to the picked document.

#include "framework/browselist.h"
#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

// Every sales document joined with `st.ctm`, `st.sales` and `ga.acc`
// (outer joins: a document without them still shows, with blanks, so that
// it sorts first and is paged like any other on both engines), and
// `taxkind`, the tax type's text.
store::ViewDef salesBrowseSet();
framework::BrowseListDesign salesBrowseDesign();
void registerSalesBrowse(framework::ScreenRegistry& registry);

} // namespace vn::trade
