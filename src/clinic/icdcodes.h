#pragma once
// ICD disease codes (`oi.icd`): the checks of the code master's save and
// delete, and the query of its query window. A code is never blank, never
// stored twice (checked again inside the save's transaction, under the
// table's write lock, so two stations cannot add one code), and never
// deleted while a visit's or a template's diagnosis carries it.

#include "store/result.h"

#include <QString>
#include <QStringList>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::clinic {

// Before the save: a row of the cursor holding a blank code refuses it.
store::Status icdBlankCheck(const store::Cursor& icd);
// Before the save, with main setting 80 "1": the codes of the rows being
// added are stored in capitals, however they reached the buffer (typed,
// pasted, set by a caller); a stored code never changes.
store::Status icdUpperCodes(store::Cursor& icd);
// Inside the save's transaction, after the writes: a code the cursor
// holds that is stored more than once refuses the whole save.
store::Status icdUniqueCheck(store::Store& st, const store::Cursor& icd);
// Why the code may not be deleted (the diagnoses carrying it), or ok.
store::Status icdDeleteCheck(store::Store& st, const QString& icdno);
// The codes whose Chinese name contains `zh` and English name contains
// `en` (letter case kept; blank texts match every row), in code order.
store::Result<QStringList> icdQuery(store::Store& st, const QString& zh, const QString& en);

} // namespace vn::clinic
