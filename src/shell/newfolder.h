#pragma once
// What the start-up itself gives a new program folder, kept as data
// (resources/settings/newfolder.tsv): no first-start repair or update to
// run, passwords off with a single user, the edition with accounting, and
// the industry choice waiting for the first start.

#include "core/globals.h"
#include "store/result.h"

namespace vn::shell {

// Writes the defaults into g (memory only; the caller saves the file).
store::Status applyNewFolderDefaults(core::Globals& g);

} // namespace vn::shell
