#pragma once
// Cutting separated texts into parts.

#include <QString>
#include <QStringList>

namespace vn::core {

// The first `count` parts of text between separators (the separator
// trimmed; empty means one blank; it may be several characters long). Parts
// are not trimmed; missing parts are empty texts; extra parts are dropped.
QStringList M_Carray(const QString& text, const QString& separator, int count);
// The n-th part (from 1) of text trimmed, split at the one-character
// separator; the empty text when there are fewer parts.
QString getspnote(const QString& separator, const QString& text, int n);
// The text trimmed, its lines joined with nothing between them.
QString getmemotrim(const QString& text);
// The text without its trailing blanks (how stored texts compare).
QString rtrim(const QString& text);

} // namespace vn::core
