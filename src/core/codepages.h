#pragma once
// Chinese text between the Traditional Chinese code page 950 (Big5) and the
// Simplified Chinese code page 936 (GB), as byte strings, and the
// conversion of every text field of a table in our Unicode store.
//
// The code pages convert through Unicode (iconv); traditional and
// simplified characters map through OpenCC. Results are the converted text
// alone (no padding to the input's length).

#include "store/result.h"
#include "store/store.h"

#include <QByteArray>
#include <QString>

namespace vn::core {

// Code page 950 -> code page 936; `simplified` maps to simplified characters.
QByteArray big2gb(const QByteArray& big5, bool simplified);
// Code page 936 -> code page 950 with traditional characters.
QByteArray gb2big(const QByteArray& gb);

// Unicode text to simplified or traditional characters.
QString toSimplified(const QString& text);
QString toTraditional(const QString& text);

// Converts every C and M field of the named table ("st.ctm") in one
// transaction: "GB" simplifies, "BIG" makes traditional (any letter case);
// "GB2" and any other code change nothing (the store holds Unicode, so
// keeping the characters is no change). A value that no longer fits its
// field is refused naming its row and field, and nothing is changed.
store::Status setdb_code(store::Store& store, const QString& table, const QString& code);

} // namespace vn::core
