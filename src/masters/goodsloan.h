#pragma once
// Where a goods loan is kept: the borrowing member, the loan document and
// the due date on the goods record, the member's name in the customer table.
// The goods-loan tile reads a loan back through `readGoodsLoan`.

#include "framework/composites.h"

namespace vn::masters {

// The loan of goods `goodno` as the goods table keeps it: only the loan
// columns the table declares are read (the others stay unset), and the
// member's name is that of the member read, or of `member` when the table
// keeps none. Nullopt when the goods is not found or cannot be read.
std::optional<framework::GoodsLoan> readGoodsLoan(store::Store& st, const QString& goodno, const QString& member);

} // namespace vn::masters
