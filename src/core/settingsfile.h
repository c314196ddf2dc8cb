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
// so trailing blanks survive. A save replaces the whole file atomically
// (write a new file, then rename it over the old one). Secrets are never
// written: the login password, the mail password, rights.

#include "core/globals.h"
#include "store/result.h"
#include "store/store.h"

#include <QString>

namespace vn::core {

QString settingsFilePath(const Globals& g);   // home + "/sysinit.ovl"

// Reads the file into g: every value the file holds for a known global
// replaces it; unknown names and values that do not parse are dropped.
// Fails when the file is missing or cannot be read.
store::Status loadSettings(Globals& g, const QString& path);
store::Status loadSettings(Globals& g);
store::Status saveSettings(const Globals& g, const QString& path);
store::Status saveSettings(const Globals& g);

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
