#pragma once
// Setting positions the goods, supplier and staff screens read, and the
// number pictures built from the decimals settings.

#include "core/globals.h"
#include "core/pictures.h"

namespace vn::masters {

inline constexpr int m248_barcodefirst = 248;    // not "0": goods fields look typed text up as a barcode first
inline constexpr int m250_qtydec = 250;          // quantity decimals
inline constexpr int m251_pridec = 251;          // price and cost decimals
inline constexpr int m252_amodec = 252;          // amount decimals
inline constexpr int m274_dealerprices = 274;    // "1" dealer prices 1..5 by the customer's level
inline constexpr int m296_dealername1 = 296;     // names of the dealer prices, two positions each (296..305)
inline constexpr int m328_costbase = 328;        // "0" standard cost, otherwise the average cost
inline constexpr int m5_99_dailystock = 99;      // settings string 5: "0" no daily stock add-on
inline constexpr int m5_155_stock = 155;         // settings string 5: "0" no stock add-on
inline constexpr int m2_220_goodsudf = 220;      // settings string 2: switches of the goods user fields (220..224)
inline constexpr int m2_180_goodsudfcap = 180;   // settings string 2: their captions, eight positions each
inline constexpr int m2_341_supudf = 341;        // settings string 2: switches of the supplier user fields (341..345)
inline constexpr int m2_301_supudfcap = 301;     // settings string 2: their captions, eight positions each

// The number picture of `width` positions with the decimals of main
// setting `decimalsPosition` (getimk).
inline QString decimalsPicture(const core::Globals& g, int width, int decimalsPosition)
{
    const QString d = g.getmark(decimalsPosition, 1);
    return core::getimk(width, d.isEmpty() ? QChar(u'0') : d.at(0));
}
inline QString quantityPicture(const core::Globals& g) { return decimalsPicture(g, 13, m250_qtydec); }
inline QString pricePicture(const core::Globals& g) { return decimalsPicture(g, 14, m251_pridec); }

} // namespace vn::masters
