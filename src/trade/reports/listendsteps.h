#pragma once
// The totals row a trade report's export script may end its spreadsheet
// list with, by name: `pctmtott_e`.

#include <QVariantMap>
#include <functional>

namespace vn::reporting {
class ListRun;
}

namespace vn::trade::reports {

// "合計：" in column 1 and the script's texts `nFuntot` in the others: the
// k-th element of the array (from 1) for column k from 2, trimmed, a
// missing one empty; every cell written as text and boxed on all four
// sides (line type 3).
std::function<void(reporting::ListRun&)> pctmtott_e(const QVariantMap& variables);
// Registers it by name with the list export.
void registerListEndSteps();

} // namespace vn::trade::reports
