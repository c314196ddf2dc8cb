#pragma once
// The goods and supplier print windows' rows: `pgoods` ("貨品基本資料列印")
// prints the goods of a code range (and kind) in one of seven report types,
// `psup` ("廠商基本資料列印") the suppliers of a code range whose company
// address contains a text, in one of three layouts. Users who may not see
// costs are not offered the cost report types, and a request for one fails.

#include "masters/stockreports.h"

namespace vn::masters {

struct GoodsListType {
    const char* caption;
    const char* title;       // cPtype
    const char* layout;
    bool costs;
};
// The seven report types in option order (1..7).
const std::array<GoodsListType, 7>& goodsListTypes();

struct GoodsListOptions {
    CodeRange goods;
    QString kind;
    int type = 1;
};
store::Result<reporting::PreparedReport> goodsListReport(store::Store& st, const core::Globals& g, const GoodsListOptions& o);

struct SupplierListOptions {
    CodeRange suppliers;
    QString address;     // the company address contains it
    int layout = 1;      // 1 一般, 2 地址, 3 E-mail
};
store::Result<reporting::PreparedReport> supplierListReport(store::Store& st, const core::Globals& g, const SupplierListOptions& o);

} // namespace vn::masters
