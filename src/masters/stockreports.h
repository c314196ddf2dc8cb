#pragma once
// The rows of the stock reports, each one statement over the goods master
// and the document lines, with every outside value bound:
//
//   pdgtot     stock value per goods item            rpdgtot, rpdgtot1
//   pgsaftqty  goods short of their safety stock     rpgsaftqty
//   pgqty      stock over all warehouses             rpgqty
//   pdgqty     stock per warehouse, stored or        rpdgqty, rpdgqty2, rpdgqtyw
//              recomputed from the documents
//   pgio       one goods item's movements in a period  rpgio
//   pmonthg    opening, period movements, closing    rpmonthg
//
// Movements are signed by their effect on stock: sales and purchase returns
// take out, purchases and sales returns bring in. The recomputed stock per
// warehouse counts what the saves of every document kind moved, transfers
// out of one warehouse into another included, so it equals the stored stock
// of the warehouses the documents touched. The other reports read the four
// kinds of trade lines only.
//
// Each function answers the report (rows, the layout's variables and the
// layout) or the store's failure; an empty selection is an empty table and
// the window says what its report says for it (emptyMessage).

#include "core/globals.h"
#include "reporting/reportdata.h"
#include "store/result.h"

#include <QDate>

namespace vn::store {
class Store;
}

namespace vn::masters {

// A code range; a blank end is open on that side.
struct CodeRange {
    QString from;
    QString to;
};

// The unit the quantities are shown in: the larger unit (quantity over
// pquan1), the middle unit (over pquan2) or the stock unit; a factor of 0
// shows 0.
enum class UnitKind { Large = 1, Middle = 2, Stock = 3 };
// The caption the layouts read as cUnit.
QString unitKindCaption(UnitKind kind);

struct StockValueOptions {
    CodeRange goods;
    bool printZero = true;      // "庫存為零列印" 是
    int format = 1;             // 1 name, 2 name and gsize
};
store::Result<reporting::PreparedReport> stockValueReport(store::Store& st, const core::Globals& g, const StockValueOptions& o);

struct SafetyStockOptions {
    CodeRange goods;
    store::Decimal shortfall;   // safety stock less stock at least this
};
store::Result<reporting::PreparedReport> safetyStockReport(store::Store& st, const core::Globals& g, const SafetyStockOptions& o);

struct StockListOptions {
    CodeRange goods;
    QString kind;               // blank: every kind
    UnitKind unit = UnitKind::Stock;
    bool printZero = true;
    bool printDiscontinued = true;
};
store::Result<reporting::PreparedReport> stockListReport(store::Store& st, const core::Globals& g, const StockListOptions& o);

struct WarehouseStockOptions {
    CodeRange goods;
    CodeRange warehouses;
    QString kind;
    UnitKind unit = UnitKind::Stock;
    bool dropZero = false;          // "庫存為零不印"; otherwise "停產不印"
    bool weights = false;           // "列印重量"
    bool noSubtotals = false;       // "不印小計"
    bool recompute = false;         // "重新計算庫存量" (only with the daily stock add-on)
    QDate until;                    // "計算止日"
};
store::Result<reporting::PreparedReport> warehouseStockReport(store::Store& st, const core::Globals& g, const WarehouseStockOptions& o);

struct GoodsMovementOptions {
    QString goodno;
    QDate from;
    QDate to;
    QString warehouse;          // blank: every warehouse, with the opening line
};
store::Result<reporting::PreparedReport> goodsMovementReport(store::Store& st, const core::Globals& g, const GoodsMovementOptions& o);

struct PeriodStockOptions {
    CodeRange goods;
    QDate from;
    QDate to;
    int zeroes = 1;             // 1 show all, 2 leave out all-zero goods, 3 leave out a closing of 0
};
store::Result<reporting::PreparedReport> periodStockReport(store::Store& st, const core::Globals& g, const PeriodStockOptions& o);
// The period the report offers first: the working date's month when main
// setting 31 is "0", otherwise today twice.
std::pair<QDate, QDate> defaultPeriod(const core::Globals& g, const QDate& today);

// The rows of one statement read into a report table of `fields`, one per
// selected column in order, each value as the store gives it for that field.
store::Result<reporting::ReportTable> selectReportTable(store::Store& st, const QString& sql, const QVariantMap& params,
                                                        const QList<store::FieldDef>& fields);

} // namespace vn::masters
