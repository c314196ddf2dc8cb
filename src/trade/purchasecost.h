#pragma once
// The goods' moving-average purchase cost (`st!goods.cost`, local currency),
// moved only by purchases, inside their save's transaction and before the
// stock moves: a line is added to the average on its way in and taken out
// again on its way back (an edit's stored version, a delete).
//
// A line is worth quantity × price × rate (a rate of 0 counts as 1),
// divided by 1.05 for tax type 2 (二聯, prices with the tax in), rounded to
// the price decimals; the same value goes in and out. The lines of one
// goods follow each other, each on the quantity and cost the one before
// left.
//
// Adding, with Q and C the goods' quantity and cost: the stock value is
// Q × C at the price decimals; when it plus the line value is not negative
// and Q + the line quantity is above 0, (value + line value) ÷ (Q + line
// quantity) at the price decimals becomes the cost unless it is 0.
// Taking out, with Q still holding the line: only while C × Q covers the
// line value and Q − the line quantity stays above 0 does the cost become
// (C × Q − line value) ÷ (Q − line quantity); otherwise it stays, so it
// never turns negative or divides by nothing.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"
#include "trade/traderules.h"

namespace vn::store {
class Store;
}

namespace vn::trade {

struct StockCost {
    store::Decimal quantity;
    store::Decimal cost;
};

// The value a purchase line adds to or takes from the average.
store::Decimal purchaseLineValue(const store::Decimal& quantity, const store::Decimal& price, const store::Decimal& rate, int taxType,
                                 int priceDecimals);

// One line added (direction +1) or taken out (-1): the goods' quantity and
// cost afterwards.
StockCost movedCost(const StockCost& before, const store::Decimal& lineQuantity, const store::Decimal& lineValue, int direction,
                    const Decimals& d);

// The stored purchase numbered `number` moved into (+1) or out of (-1) its
// goods' costs: one read of the goods, one write per goods whose cost
// changed. A purchase stored before (`revising`) moves the cost only with
// setting 2:357 "1". Lines of goods not on file move nothing.
store::Status moveAverageCost(store::Store& st, const core::Globals& g, const QString& number, int direction, bool revising);

} // namespace vn::trade
