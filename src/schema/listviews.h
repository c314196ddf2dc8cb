#pragma once
// View shapes that the clinic, service-desk and cheque databases repeat.

#include "store/tabledef.h"
#include "store/viewdef.h"

namespace vn::schema {

// A picker's lookup list over `table`: every field in stored order, the rows
// whose `keyField` is not less than the form set's start key `pkeyvalue`
// (a blank key lists everything), in key order. Every field carries the
// updatable mark into its own column of the table, but the list sends
// nothing back: whatever is typed into it stays in the cursor.
store::ViewDef lookupList(const QString& name, const store::TableDef& table, const QString& keyField);

} // namespace vn::schema
