#pragma once
// The pricing, tax and period rules of the trade documents, as plain
// functions exact in `Decimal`. Screens and the document engine call them;
// other areas call `getdebtm` and `getunpay`.
//
// Rounding is always half away from zero. Line amounts are rounded to the
// amount decimals before they are summed, so a document's amount is the
// sum of what its grid shows.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace vn::store {
class Store;
}

namespace vn::trade {

using store::Decimal;

// ---- decimals of the documents (main settings 250 to 252) -------------------
struct Decimals {
    int quantity = 0;
    int price = 0;
    int amount = 0;
};
Decimals documentDecimals(const core::Globals& g);
// The same three as the print layouts read them (cQtydec, cPridec,
// cAmodec), a blank setting read as "0".
QVariantMap layoutDecimals(const core::Globals& g);

// ---- account month -------------------------------------------------------------
// The billing period of a document dated `date` for a partner whose
// closing day is `closingDay` (0 to 31; 0 is no closing day): YYMM or
// YYYYMM by setting 2:359, Republic of China years when main setting 31 is
// "0" or setting 2:360 is "1". A date after the closing day belongs to the
// next month. February's closing day is at most the 28th, leap years too.
QString getdebtm(const core::Globals& g, int closingDay, const QDate& date);

// ---- tax ------------------------------------------------------------------------
enum TaxType { TaxAdded = 1, TaxIncluded = 2, TaxZero = 3 };

// The tax type of a new document by main setting 279; 0 for no choice.
int defaultTaxType(const core::Globals& g);

// The document's tax by the tax rule: with setting 2:121 "0" 5 % of the
// amount rounded to whole units for tax type 1 and 0 otherwise; with "1"
// the typed tax is kept, except that type 1 with a tax of 0 gets 5 %.
Decimal taxOf(const core::Globals& g, int taxType, const Decimal& amount, const Decimal& typedTax);

// ROUND(qty × price, decimals): the amount a line shows.
Decimal lineAmount(const Decimal& quantity, const Decimal& price, int amountDecimals);

// One line of a tax-included conversion: its quantity and price in,
// the price without tax out.
struct PricedLine {
    Decimal quantity;
    Decimal price;
};
struct TaxIncludedResult {
    QList<Decimal> prices;     // the lines' new prices, in order
    Decimal amount;            // N, the net amount
    Decimal tax;               // T − N
    Decimal total;             // T, the tax-included amount
    Decimal difference;        // what is still off after the adjustment (within 1 unless refused)
    int adjustedLine = -1;     // the line whose price took the difference, -1 when none
};
// Turns tax-included prices into net prices and keeps the tax-included
// total: the tax is what lies between. With `adjustFirstLine` a difference
// above one unit between the total and net + 5 % is moved onto the first
// line whose quantity is not 0 (`keepAdjusting` is asked whenever one pass
// leaves it above one: false stops); without one such line the converted
// prices stay and `adjustedLine` is -1.
TaxIncludedResult taxIncludedToNet(const QList<PricedLine>& lines, const Decimals& d, bool adjustFirstLine,
                                   const std::function<bool(const Decimal& difference)>& keepAdjusting = {});

// ---- prices and costs -----------------------------------------------------------
// The six list prices of a goods (listprice, listprice1 .. listprice5).
struct GoodsPrices {
    Decimal list[6];
    Decimal standardCost;   // scost
    Decimal averageCost;    // cost
};
// The customer's level price: `outside` 0 to 5 picks the list price; any
// other level gives 0.
Decimal levelPrice(const GoodsPrices& goods, int outside);
// The reference price: the list price when main setting 274 is "0", else
// the level price.
Decimal referencePrice(const core::Globals& g, const GoodsPrices& goods, int outside);
// The goods cost in the document's currency: main setting 328 "0" the
// standard cost, "1" the average cost, divided by the rate (0 counts as 1)
// and rounded to the price decimals; nullopt for another value of 328,
// which leaves a line's cost alone.
std::optional<Decimal> convertedCost(const core::Globals& g, const GoodsPrices& goods, const Decimal& rate);

// Where a new line's default price comes from (main setting 271 on sales
// documents, 245 on quotations).
enum class PriceSource { List, Latest, Level, None };
PriceSource priceSource(const QString& setting);
// The default price: the list price, the latest price (`latest`, the list
// price when there is none or it is 0) or the level price (the list price
// when it is 0); nullopt where the setting sets none.
std::optional<Decimal> defaultPrice(PriceSource source, const GoodsPrices& goods, int outside,
                                    const std::optional<Decimal>& latest);

// ROUND(price × rate ÷ 100, price decimals): the "％" discount.
Decimal discounted(const Decimal& price, const Decimal& ratePercent, int priceDecimals);

// ---- conversion units ------------------------------------------------------------
// Whether a line in sales unit `unit` reads its quantity in sixteenths:
// main setting 306 is "1" and the unit, padded to four positions, is the
// unit named at main setting 307.
bool readsSixteenths(const core::Globals& g, const QString& unit);
// A quantity read as whole units and sixteenths: the first two digits
// after the point count sixteenths (1.08 is 1.5, 1.8 is 6); a third
// decimal is ignored.
Decimal sixteenthsReading(const Decimal& typed);
struct ConvertedLine {
    Decimal tradeqty;     // stock quantity, three decimals
    Decimal saleprice;    // price per stock unit, four decimals
};
// The stock quantity and stock-unit price of a line of `quantity` sales
// units at `salesPrice` per sales unit, where `salesValue` sales units
// make `stockValue` stock units (a sales value of 0 counts as 1). The
// ratio is rounded to five decimals for the quantity unless `exactRatio`.
ConvertedLine convertUnits(const Decimal& quantity, const Decimal& salesPrice, const Decimal& stockValue, const Decimal& salesValue,
                           bool exactRatio = false);

// ---- fixed-width answers of the value dialogs ------------------------------------
struct AnswerField {
    int width;
    int decimals;
};
// "Y" followed by each value right-aligned in its width with its decimals;
// empty when a value does not fit its width.
QString valueAnswer(const QList<Decimal>& values, const QList<AnswerField>& fields);
// The values of an answer built by valueAnswer; nullopt when it does not
// begin with "Y" (a cancelled dialog) or a value cannot be read.
std::optional<QList<Decimal>> readValueAnswer(const QString& answer, const QList<AnswerField>& fields);

// ---- open balance -----------------------------------------------------------------
// The customer's open balance in local currency: each sales document's
// total less paid less discount times its rate (1 when 0), rounded to the
// amount decimals, summed; less each paid sales return's total times its
// rate rounded alike. Only the whole code matches. 0 for a blank code.
store::Result<Decimal> getunpay(store::Store& st, const core::Globals& g, const QString& customer);

} // namespace vn::trade
