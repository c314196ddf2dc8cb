#pragma once
// The table and index names an embedded database file records, read from
// the pages of its schema table without attaching it: an ATTACH (and any statement)
// makes the engine read and compile the file's whole structure, which the
// start's check of the tables pays for every file while the first window
// uses none of them.
//
// The pages are read through the engine's own file layer under its shared
// lock, so no commit changes them meanwhile and this process's other
// connections to the file keep their locks. Anything the reader does not
// handle for certain (a journal or a write-ahead log beside the file, a
// text encoding other than UTF-8, a page it does not know, a name longer
// than the part of its record kept on the page) gives nullopt, and the
// caller asks the engine.

#include <QString>
#include <QStringList>
#include <optional>

namespace vn::store {

// A number of the file format: `bytes` bytes at `p`, most significant first.
quint32 fileFormatNumber(const unsigned char* p, int bytes);
// A variable-length integer of the file format at `p`, not reading past
// `end`; false when it does not end before `end`.
bool readVarint(const unsigned char*& p, const unsigned char* end, quint64& out);
// The length in a record's body of a column of serial type `t`; all ones
// for a reserved type.
quint64 serialLength(quint64 t);

// The names of the file's tables, leaving out the engine's own ("sqlite…"),
// in the byte order of their UTF-8 text, as
//   SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name
// lists them.
std::optional<QStringList> readTableNames(const QString& path);
// The names of the file's indexes the same way, leaving out the engine's
// own (a unique constraint's "sqlite_autoindex_…").
std::optional<QStringList> readIndexNames(const QString& path);
// The names of the file's triggers the same way.
std::optional<QStringList> readTriggerNames(const QString& path);

} // namespace vn::store
