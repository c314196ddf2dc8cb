#pragma once
// The windows that find a transfer batch for its transfer form: the query
// window, its match list and the batch picker of each kind, all members of
// the document query class, and the prepayment batches' browse list.

#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::accounting {

// Every prepayment batch with its customer's name (blank when the customer
// is not on file), as the browse list `lookpreobrs` shows it.
store::ViewDef prepaymentBatchBrowseSet();

void registerTransferWindows(framework::ScreenRegistry& registry);

} // namespace vn::accounting
