#pragma once
// The warehouse transfer on the trade-document engine: the variant `tran`
// of trade::TradeDocument (its numbering, save, delete and stock moves),
// and the line work only a transfer has: the fill from the out-warehouse's
// stock, the bulk pick's rows, the barcode panel's scans and the line
// copy. Every step is a method a test calls without widgets.
//
// Stock moves only in the save's or the delete's own transaction, by the
// transfer kind's increments (trade::transfer): the stored transfer's moves
// taken back, the edited one's applied, missing warehouse rows appended in
// both directions; a failed save keeps the entry on screen.

#include "store/decimal.h"
#include "store/result.h"
#include "trade/tradedoc.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::addons {

class TransferDocument {
public:
    TransferDocument(core::Globals& g, store::DataSession& session);
    ~TransferDocument();

    store::Status open();
    trade::TradeDocument& document() { return *m_doc; }
    store::Cursor& header() const { return m_doc->header(); }
    store::Cursor& lines() const { return m_doc->lines(); }

    // Entering a line's first cell (rows from 1): a line numbered 0 takes
    // its place as its number, a line without a key the next key.
    store::Status lineEntered(int row);
    // 代分倉: every stock row of the out-warehouse replaces the lines, the
    // quantity of each its stock (0 and negative ones too), numbered and
    // keyed 1..n. A blank out-warehouse goes on only when
    // `blankWarehouseOk` says so; otherwise "W請輸入調出庫別".
    store::Status fillFromStock(const std::function<bool()>& blankWarehouseOk);
    // The bulk pick's ticked goods become lines after the lines that have
    // goods and a quantity (the others go), each with the stock of the
    // out-warehouse as its quantity, numbered and keyed 1..n. No goods:
    // "S 無資料代入", nothing changes.
    store::Status insertPicked(const QStringList& goods);
    // One scan of the barcode panel into the panel's in-warehouse: the
    // goods whose barcode is the text's first 25 characters (the lowest
    // code of several), else the lowest code beginning with the text. The
    // line of that goods and that in-warehouse gains 1, else a line is
    // appended; lines without goods go first. Answers the goods code; none
    // found fails with "S 無此貨品條碼" and changes nothing.
    store::Result<QString> scan(const QString& text, const QString& inWarehouse);
    // 修改 on the last scan: the quantity of the line of that goods and
    // in-warehouse (0 without one), and the typed quantity set on it.
    store::Decimal scannedQuantity(const QString& goods, const QString& inWarehouse) const;
    store::Status setScannedQuantity(const QString& goods, const QString& inWarehouse, const store::Decimal& quantity);
    // The grid's copy: the line copied after the last, without a key, then
    // every line numbered 1..n.
    store::Status copyLine(int row);
    // The goods' name and unit the grid shows for a line (row from 0).
    QVariant lineShows(int row, const QString& column) const;

private:
    int lineOf(const QString& goods, const QString& inWarehouse) const;
    store::Status numberLines(bool keys);
    store::Status dropLines(const std::function<bool()>& drop);

    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<trade::TradeDocument> m_doc;
    mutable QHash<QString, std::pair<QString, QString>> m_goods;
};

} // namespace vn::addons
