#pragma once
// The settings strings kept on the server: table public.sysinit (outside the
// seven schemas), one row per program (`prgname`), one column per string
// (`sysmark`, `sysmark1` to `sysmark9`, `sysmark0`, `sysmarka` to
// `sysmarkj`; `sysmark1` belongs to no string), 500 bytes each, kept as the
// bytes themselves. Values are always bound.

#include "core/globals.h"
#include "store/store.h"

namespace vn::core {

// The twenty string names without the leading "_x".
const QStringList& sqlmarkNames();

// 1 saved; -1 the read of the row failed (or embedded mode); -2 the update
// failed; -3 the insert failed; -4 the name is none of the twenty.
int savesqlmark(const Globals& g, store::Store& store, const QString& program, const QString& stringname);
// 1 loaded; -1 the read failed (or embedded mode); -2 no row for the program.
int getsqlmark(Globals& g, store::Store& store, const QString& program);

} // namespace vn::core
