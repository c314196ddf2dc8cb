#pragma once
// The stock recount: `st!dgoods` rebuilt per warehouse and goods and
// `st!goods.quantity` per goods from every stored document line, each
// kind moving stock as its save does (documentkinds.h): sales out of their
// warehouse (service goods untouched), sales returns and purchases in,
// purchase returns out, transfers from the header's warehouse into each
// line's. Lines whose header is gone count in the blank warehouse. A
// warehouse and goods that occur in lines keep their row even at 0; goods
// without lines end at 0.
//
// The run is one transaction that holds every document and stock table for
// writing from its start, so another station's save either is counted or
// waits for the recount and then moves the rebuilt figures; none is lost.
// A cancel or a failure rolls everything back.

#include "store/result.h"

#include <QStringList>
#include <functional>

namespace vn::store {
class Store;
}

namespace vn::trade {

// Every stored line that `lineCondition` (over the line as `l`; empty: every
// line) selects, as (stno, goodno, q): its warehouse, goods and quantity
// signed as its kind moves stock, service goods of the kinds that keep
// their stock left out; transfers, when `transfers`, as a move out of the
// header's warehouse and one into the line's.
QString stockMovementsSql(const QString& lineCondition = {}, bool transfers = true);

// The statements of one run, in order: the warehouse rows dropped, rebuilt
// from the lines, and the goods' quantities set from them.
QStringList recountStatements();

// `progress(done, total)` between the steps; `cancelled` is asked between
// them and while a statement runs.
store::Status recountStock(store::Store& st, const std::function<void(int, int)>& progress = {},
                           const std::function<bool()>& cancelled = {});

// The recount button: "S 更新完成" when the stock is rebuilt, otherwise
// "S存檔不成功,請重存!" with the reason on a line of its own.
QString chkqtyRecount(store::Store& st, const std::function<void(int, int)>& progress = {}, const std::function<bool()>& cancelled = {});

} // namespace vn::trade
