#pragma once
// Finding a transfer: the query window `transfmt` with its short list
// `looktran` (a number, or a date range out of one warehouse), the number
// picker `seektran` over `tran_sv`, the browse list `looktranbrs` over all
// transfers, and the stock pick list `lookstrg` (goods with their stock in
// one warehouse, over rows its caller hands it).

#include "framework/browselist.h"
#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

// Every transfer with all its fields and the first 100 characters of its
// remark (`remshown`), for `looktranbrs`.
store::ViewDef transferBrowseSet();
framework::BrowseListDesign transferBrowseDesign();

void registerTransferFinding(framework::ScreenRegistry& registry);

} // namespace vn::addons
