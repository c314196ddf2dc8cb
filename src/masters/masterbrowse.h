#pragma once
// The browse lists of the master screens: customers (`lookctmbrs`),
// suppliers (`looksupbrs`) and goods (`lookgoodbrs`). Each screen's browse
// button opens its list over every record of its table, sorted by one of
// six columns, and moves to the picked record.

#include "framework/browselist.h"
#include "store/viewdef.h"

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::masters {

framework::BrowseListDesign customerBrowseDesign();
framework::BrowseListDesign supplierBrowseDesign();
// The goods list; its two cost columns show only to a user who may see costs.
framework::BrowseListDesign goodsBrowseDesign();

// Every supplier of `st.sup`, all its fields, for `looksupbrs`.
store::ViewDef supplierBrowseSet();

void registerMasterBrowseLists(framework::ScreenRegistry& registry);

} // namespace vn::masters
