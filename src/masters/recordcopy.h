#pragma once
// "複製" on the master screens: a copy prompt asks for the code of a
// stored record, and some of that record's fields go into the record being
// entered, in its buffer, saved or undone with it.

#include "store/result.h"

#include <QStringList>

namespace vn::store {
class Cursor;
class Store;
}

namespace vn::masters {

// Copies `fields` of the stored record of `table` ("st.sup") whose
// `keyField` is `from` (the first in stored order) into the current row of
// `target`; fails, changing nothing, when `from` is not on file.
store::Status copyRecord(store::Store& st, const QString& table, const QString& keyField, const QString& from,
                         const QStringList& fields, store::Cursor& target);

// The answer of a code prompt (ctmcopy, supcopy, goodref, goodadd): OK
// gives the code padded or cut to `width` positions, cancel the empty string.
QString copyPromptAnswer(const QString& code, bool ok, int width = 10);

} // namespace vn::masters
