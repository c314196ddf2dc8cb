#pragma once
// What the cursor and the document set share when they write a view's rows
// back: the table column a view field is written to, and the refusals a
// user meets while edits are pending or no record is current.

#include "store/result.h"
#include "store/viewdef.h"

namespace vn::store {

// The base table's column that a view field is written to.
QString baseColumn(const ViewField& f);

// Refusal of a move or requery while edits are still pending.
Status pendingEditsStatus(bool english);
// Refusal of an action that needs a current record.
Status noCurrentRecordStatus(bool english);
// Refusal of a write over rows another station changed since they were read.
Status updateConflictStatus(bool english);

} // namespace vn::store
