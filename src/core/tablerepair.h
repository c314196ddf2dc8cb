#pragma once
// The library's repair routines for damaged databases, over the salvage of
// store/salvage.h, and the small byte-order routines that sit beside them.
//
// On the server engine the databases are the server's: its administrator
// checks them, and these routines only say so.

#include "core/globals.h"
#include "store/catalog.h"
#include "store/store.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vn::core {

// Two bytes, low byte first: n mod 256, then n div 256.
QByteArray Dec2Word(quint32 n);
// The first byte plus 256 times the second (a missing second byte is 0).
quint32 Word2Dec(const QByteArray& bytes);
// The bytes read most significant first.
quint64 UnMSBLSB(const QByteArray& bytes);
// `count` bytes, most significant first; higher parts that do not fit are dropped.
QByteArray ToMSBLSB(quint64 n, int count = 1);

// The check alone (see store::checkDatabaseFile for the answers). On the
// server engine: the message, and 0.
int UFIXDBF(Globals& g, const QString& file);
// Memos live in the database file: the same check.
int UFIXFPT(Globals& g, const QString& file);

// Picks one of the seven databases for FixTable; an empty answer is no choice.
using DatabaseChooser = std::function<QString(const QStringList& databases)>;

// Checks a database file and salvages it when damaged. Without a file the
// chooser is asked for one of the seven databases (none chosen: -1); a file
// that is not a database answers -2. A healthy file answers 0 and is not
// written; a salvaged one 1. `backup` 1 keeps the damaged file as
// "<name>.db.FIX"; `display` 1 shows the messages and the rows saved and
// lost per table. Any other failure is shown (always) and answers -3.
// `catalog` holds the databases' definitions. With `open` (this program's
// store) the database is taken for exclusive use through it and attached
// anew after the swap; without, its lock file is taken.
int FixTable(Globals& g, const store::Catalog& catalog, store::Store* open, const QString& file = {}, int backup = 0,
             int display = 0, const DatabaseChooser& choose = {});

// The error display of the library: the five lines as one wait window.
QString errHandler(Globals& g, const QString& number, const QString& message, const QString& line,
                   const QString& program, const QString& lineNumber);

} // namespace vn::core
