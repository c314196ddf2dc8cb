#pragma once
// The fourteen goods-tile classes as rows of one table: how each shows
// itself, which stages of the sales chain its touch runs, the settings
// positions it reads there and how its lines, totals, displays and hooks
// differ. Which displays and second-screen rows a class writes is its row of
// the customer display's rules, found by the class's name. A touch is
// `touchTile(host, class, tile)`: a function over the host and the tile;
// the widgets only forward it.
//
// The sales chain runs, in this order: stop-sale check, customer terms,
// goods lookup, price choice, photo display, accumulate-or-append (with
// the scale step) and the safety-stock warning, quantity-break price, host
// hooks, bill-of-materials lines, promotions and minimum price, second-
// screen detail, order totals and tax, host fields, customer display
// output, closing hook. A class leaves out what its row does not switch on.
// The server-connected tile runs its own touch (servertile.h); its row
// gives only its display and its totals.

#include "touch/devices/touchoutputs.h"
#include "touch/sales/ordertotals.h"
#include "touch/tiles/tiledisplay.h"
#include "touch/touchmarks.h"

#include <optional>

namespace vn::touch {

struct TouchHost;

enum class TileClass {
    thobj, thobjs, thobjtax, thobjp, thobjps, thobjpst, thobjpr, thobjr,
    thobje, mnobjps, thobjmp, thobjmt, gsobj, mgobj
};

// Server: the server-connected tile, whose touch is its own (servertile.h).
enum class TouchKind { Sale, Server, Rental, Entry, Selection, Loan };
enum class StopCheck { None, EndSales, StopMark };
// Price tables: the full one of the basic tile (combination barcode, the
// discount goods, levels 0-9, price list and latest price); the levels-only
// one (list, level, level × goods rate, level × customer rate); list price.
enum class PriceTable { Full, Levels, ListOnly };
enum class BomRule { None, Components, SetWindow };
enum class CurrentRule { Key, Last };

struct PromotionMarks {
    Mark timed, quantity, clearPriority;
};

struct SaleRules {
    StopCheck stop = StopCheck::None;
    bool customerTerms = true;
    bool customerRate = true;
    Mark clearLevel;                 // "0" here: no dealer prices
    bool barcode = true;
    Mark combination;                // "1": the code may be a combination barcode
    PriceTable price = PriceTable::ListOnly;
    Mark priceSource;
    int maxLevel = 5;
    bool rentalPrice = false;        // main 336: a level price of 0 stays 0
    Mark costMark;                   // the cost is `scost` when this holds `scostWhen`
    QChar scostWhen = u'0';
    Mark unitChoice;
    bool goodsPromotion = false;     // bpdate..epdate promprice, before the line
    bool goodsProDates = false;      // probdate..proedate proprice, after the line
    bool photo = false;
    Mark accumulate;
    std::optional<WeighCopy> weigh;
    bool gate183 = false;            // the weighing gate also needs string 0 position 183 "0"
    bool noWeightSwitch = false;     // the host's `pnoweight` switches weighing off
    Mark safety;
    Mark quantityBreak;
    bool pgmarkHook = false;
    BomRule bom = BomRule::None;
    Mark people;
    std::optional<PromotionMarks> promotions;
    Mark pairing;
    bool processGoods = false;       // `prmark` goods go to the process window
    bool groupKey = false;           // new lines open a group (`bpkno`)
    bool gamount = false;
    bool parentCode = false;         // goodno2 = the goods' parent code
    bool parentQty = false;          // wtradeqty = tradeqty × pqty
    Mark ratesA, ratesB;             // commission shares when both "1"
    bool points = false;
    bool timedUnits = false;
    bool amountField = false;        // `amount` (and in currency `oprice`, `oamount`) on the line
    bool repeatWarning = false;
    bool englishMissing = false;     // the English not-found message in English mode
    TotalsCopy totals;
    CurrentRule current = CurrentRule::Key;
    bool nameFields = true;          // stextbox1 / stextbox2 / stextbox10
    bool formRefresh = false;        // the whole form instead of the grid
    bool screenCustomer = false;     // the second screen's summary carries the customer
    Mark hook, hook2;                // closing hook when either holds "1"
    bool hookShape64 = false;
};

struct TileClassRow {
    TileClass id;
    const char* name;
    TileDisplay display;
    TileMember touchMember;
    TouchKind touch;
    SaleRules sale;                  // Sale and Rental kinds
};

// The table, one row per class, in the order of TileClass.
const TileClassRow& tileClass(TileClass c);
const QList<TileClassRow>& tileClasses();
std::optional<TileClass> tileClassNamed(const QString& name);

void refreshTile(TileClass c, TouchTile& tile, const TouchHost& host);

// A touch on the tile's touch member.
void touchTile(TouchHost& host, TileClass c, TouchTile& tile);
// A held press (the selection tile's right-click): the goods master on the code.
void holdTile(TouchHost& host, TileClass c, TouchTile& tile);

// Messages of the tiles.
namespace msg {
inline const QString noGoods = QStringLiteral("S 無此貨品,請重新輸入");
inline const QString noGoodsEnglish = QStringLiteral("S The absence of such goods, please re-enter");
inline const QString zeroWeight = QStringLiteral("S 讀取重量為0,請重試!");
inline const QString timedOnly = QStringLiteral("S 此商品為限時促銷");
inline const QString stopped = QStringLiteral("S 此品項目前停用狀態,請選擇其它品項");
inline const QString boughtToday = QStringLiteral("S 此商品今日已購入過!");
inline const QString slotsFull = QStringLiteral("S 選購暫存已滿");
inline const QString noRight = QStringLiteral("S 使用權限不足,不可使用此功能");
} // namespace msg

} // namespace vn::touch
