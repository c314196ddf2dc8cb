#pragma once
// The sales chain of the goods tiles (see tileclasses.h) and the helpers
// its stages share with the other tiles.

#include "touch/devices/touchoutputs.h"
#include "touch/tiles/touchcatalog.h"

#include <QList>

namespace vn::touch {

struct TouchHost;
struct TouchLine;
class TouchOrder;
struct TouchTile;
struct TileClassRow;
struct Totals;
struct SecondScreenRule;

// A touch on a sales tile of that class.
void saleTouch(TouchHost& host, const TileClassRow& row, const TouchTile& tile);
// A touch on the rental tile: the rental rowsets.
void rentalTouch(TouchHost& host, const TileClassRow& row, const TouchTile& tile);

// The signed points per unit of a goods by its point type: 1 none, 3 taken
// off, any other its points as they stand.
Decimal pointsPerUnit(int pointtype, const Decimal& pointqty);
// The attached kind as the tiles write it ("附", "Attach" in English mode).
QString attachWord(const TouchHost& host);
// The goods' name, empty when there is no such goods.
QString goodsName(const TouchHost& host, const QString& goodno);
// The price of a dealer level: `listprice` at 0, `listprice1`.. up to
// `maxLevel`, 0 above it.
Decimal levelPrice(const TouchGoods& goods, int level, int maxLevel);
// The quantity-break price of a goods: the first tier not below the
// quantity, else the highest defined tier under it, else (no tier at all)
// the list price.
Decimal quantityBreakPrice(const TouchGoods& goods, const Decimal& qty);
// Whether a promotion row's date range and daily window hold at that date
// and time (times compared as "HH:MM", so a window past midnight never
// holds). `nullOpensStart`: an empty begin date sets no lower bound.
bool promotionWindowHolds(const PromotionRow& row, const QDate& date, const QTime& time, bool nullOpensStart);
// The quantity promotion's add-on for the goods under a matching row: when
// the goods' uncounted quantity in the order reaches the row's threshold,
// the add-on window opens; a confirmed add-on marks the goods' lines used
// and appends its line. Answers the new line's index, -1 when none.
int offerAddOn(TouchHost& host, TouchOrder& order, const TouchGoods& goods, const PromotionRow& row,
               const std::optional<TouchGoods>& addOn, bool gamount);
// The second-screen row of a line under `name` (trimmed; the line's own
// name when that is empty).
ScreenRow screenRowNamed(const TouchLine& line, const QString& name);
// The second-screen row of a line: the line's goods name, trimmed.
ScreenRow screenRow(const TouchHost& host, const TouchLine& line);
// The rows of many lines, their goods names read at once.
QList<ScreenRow> screenRows(const TouchHost& host, const QList<TouchLine>& lines);
// The closing display step of a class (its row of the display rules) for
// a line shown under `name` with `qty`: the pole or the 8-digit display as
// the settings choose.
void showLineOnDisplays(TouchHost& host, const char* cls, const TouchLine& line, const QString& name,
                        const Decimal& qty, const Totals& totals);
// The closing display step of a class (its row of table A): the pole or
// 8-digit display as the settings choose, from the current line and the totals.
void closingDisplays(TouchHost& host, const char* cls, const Totals& totals, bool rental);
// The second screen's summary (the class's row of table B) and, for the
// classes that keep them in step with the whole order, the lines' rows.
void secondScreenSummary(TouchHost& host, const SecondScreenRule* rule, bool customer, const Totals& totals);
// The weighed-goods tile's 8-digit quantity text of a line.
QString digitsWeightText(const TouchHost& host, const TouchLine& line);

} // namespace vn::touch
