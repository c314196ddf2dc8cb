#pragma once
// The goods button of a menu page in the kinds layout (`gmenubtn`): it
// shows a menu goods' name and price, and one touch orders one portion of it
// into the open order: the stop-sale mark, the size-and-taste or set-meal
// window where the goods has such details, the priced main line with its
// set-meal item lines, the customer's discount, the promotions
// (menupromotions.h), the totals, the quantity keypad hook and the
// customer's displays. Everything it changes lies in the host.

#include "touch/tiles/buttonrows.h"

namespace vn::touch {

struct TouchHost;
class TouchMarks;

inline const QString kMenuGoodsStopped = QStringLiteral("S 此商品已停售");

// Refresh: the name and the price text on the button's face.
void refreshMenuGoodsButton(const TouchMarks& marks, int priceDecimals, RowButton& button);

// A touch on the button. Needs the host's marks, catalog, outputs, dialogs
// and menu reads; a button without a name does nothing. A read the store
// refuses ends the touch with its message ("S 通道無法建立,請重新進入系統"
// for the goods' marks and the category's tastes, "S 無法建立通道,請重新進入系統"
// for the rest); only the customer's read comes after the main line is in
// the order, and that line stays.
void orderMenuGoods(TouchHost& host, const RowButton& button);

} // namespace vn::touch
