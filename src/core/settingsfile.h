#pragma once
// The settings file `sysinit.ovl`: every global value that outlives a run,
// in a readable text format of our own, one value a line:
//
//   # comment
//   _xtitle C "禾澄美學診所"
//   _xformrgb N 14215660
//   _xsysmark B "0101…   "
//
// C text, B settings string (code-page-950 bytes; a byte that does not
// decode is written \xNN), N whole number, D date (YYYY-MM-DD or empty),
// L logical (T or F). Text values are quoted with \" \\ \n \r \t escapes,
// so trailing blanks survive. Secrets are never written: the login
// password, the mail password, rights.
//
// Stations share the file. A save takes the file's lock, reads it as it
// stands, puts in the values this program changed since it read the file
// (settings strings position by position) and writes the result atomically
// (a new file renamed over the old one): what another station saved
// meanwhile stays. A line that cannot be read stops the reading, and the
// save, with a message naming the line.

#include "core/globals.h"
#include "store/result.h"
#include "store/store.h"

#include <QString>

namespace vn::core {

QString settingsFilePath(const Globals& g);   // home + "/sysinit.ovl"

// Reads the file into g: every value the file holds for a known global
// replaces it; values under other names are dropped. Fails, leaving g as it
// was, when the file is missing or cannot be read, when a line does not
// read back as a value, when a known global's value has the wrong type or
// is out of range (numbers beyond int, a port beyond 65535), or when the
// engine is neither SQLite nor PostgreSQL.
store::Status loadSettings(Globals& g, const QString& path);
store::Status loadSettings(Globals& g);
store::Status saveSettings(Globals& g, const QString& path);
store::Status saveSettings(Globals& g);

// The store connection the settings describe.
store::StoreConfig storeConfigFrom(const Globals& g);

} // namespace vn::core

namespace vn::core {

// The format itself, for named values of any of the five types: QString (C),
// QByteArray (B), qint64 or Decimal (N), QDate (D), bool (L). Values keep
// their type and every character through a write and a read.
// Failures are told in English when `english` is set.
store::Result<QVariantMap> readSettingsValues(const QString& path, bool english);
store::Status writeSettingsValues(const QString& path, const QVariantMap& values, bool english);

} // namespace vn::core
