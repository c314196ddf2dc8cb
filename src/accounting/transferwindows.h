#pragma once
// The windows that find a transfer batch for its transfer form: the query
// window, its match list and the batch picker of each kind, all members of
// the document query class, and the prepayment batches' browse list.

#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
struct BrowseListDesign;
}

namespace vn::accounting {

// Every batch header of `table` in sg ("outpacc", "inpacc" …) with its
// party's name (customer or supplier; no value when the party is not on
// file), and the account month of the settlement batches, for the batch
// browse lists (`lookopacbrs` and its kin).
store::ViewDef transferBatchBrowseSet(const QString& table, bool customer, bool month);
framework::BrowseListDesign transferBatchBrowseDesign(const char* title, const char* periodWord, bool customer, bool month);
// The prepayment batches', as the browse list `lookpreobrs` shows them.
store::ViewDef prepaymentBatchBrowseSet();

void registerTransferWindows(framework::ScreenRegistry& registry);

} // namespace vn::accounting
