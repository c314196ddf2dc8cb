#pragma once
// Numbered runs of fields (listprice1 … listprice5, tabno1 … tabno25): one
// stem, one type, consecutive numbers.

#include "store/tabledef.h"

namespace vn::schema {

// Appends the fields prefix<first> … prefix<last>, all of one type.
inline void series(store::TableBuilder& b, const char* prefix, int first, int last, const char* notation)
{
    for (int k = first; k <= last; ++k)
        b.field(QString::fromLatin1(prefix) + QString::number(k), notation);
}

} // namespace vn::schema
