#pragma once
// The trade documents that move balances, as document kinds of the store's
// document set: what a stored document moves and how a new one is numbered.
//
//   sale            outp_v / opitem_v        stock out, service items untouched, credit taken up
//   salesReturn     outpback_v / obitem_v    stock back in
//   purchase        inp_v / ipitem_v         stock in, the goods' moving-average cost first (purchasecost.h)
//   purchaseReturn  inpback_v / ibitem_v     stock out
//   transfer        tran_v / tritem_v        from the header's warehouse to each line's
//
// Stock moves `st!goods.quantity` over all warehouses and the `st!dgoods`
// row of each warehouse (appended when missing), by the lines' `tradeqty`,
// rounded to the fields' decimals; the latest sale or purchase date of the
// goods (`lastout`, `lastin`) only ever moves forward. Credit moves
// `st!ctm.usecredit` by the total times the exchange rate (1 when 0). The
// open balance `unpay` is total less paid less discount, as stored. A
// result that does not fit its field fails the save with the field's
// width message, and nothing is written.

#include "core/globals.h"
#include "store/documentset.h"

namespace vn::trade {

// Each kind numbers new documents by its settings in `g`, which must
// outlive the kind.
store::DocumentKind sale(const core::Globals& g);
store::DocumentKind salesReturn(const core::Globals& g);
store::DocumentKind purchase(const core::Globals& g);
store::DocumentKind purchaseReturn(const core::Globals& g);
store::DocumentKind transfer(const core::Globals& g);

// How each kind moves stock, for work over all stored documents at once
// (the stock recount): its tables, its sign (-1 out of the header's
// warehouse, +1 in), whether it is a transfer (out of the header's
// warehouse into each line's `istno`) and whether service goods
// (`nonqty` 1) keep their stock.
struct StockMove {
    const char* headerTable;
    const char* lineTable;
    int sign;
    bool transfer;
    bool skipsServiceItems;
};
QList<StockMove> stockMoves();

// ---- the open balance ------------------------------------------------------
// A trade document's open balance: its total `tamount` less what was paid
// `moneypay` and the discount granted `discount`, rounded to `decimals`
// with halves away from zero. Every reader of an open balance computes it
// here, in SQL through openBalanceSql, or reads the stored `unpay` that the
// saves write with it.
store::Decimal openBalance(const store::Decimal& total, const store::Decimal& paid, const store::Decimal& discount, int decimals);
// The same over a stored header row; `prefix` names the row ("h.") or is empty.
QString openBalanceSql(int decimals, const QString& prefix = {});
// The decimals a header table ("st.outp") keeps its open balance at: those of its `unpay`.
store::Result<int> openBalanceDecimals(const store::Store& store, const char* headerTable);

// Sets the open balance of every stored header numbered `number` in
// `headerTable` ("st.outp") from its stored total, paid amount and
// discount. Fails, changing nothing, when a balance does not fit its field.
// For writers that store documents without a document set.
store::Status settleOpenBalance(store::Store& store, const QString& headerTable, const QString& number);

// A field of a table the document rules name ("st.outp", "moneypay"); a
// missing one is a store built without it, reported as a setup error.
store::Result<const store::FieldDef*> ruleField(const store::Store& store, const char* table, const char* field);

// The numbering of a document kind: the numbered kind `numbering`
// ("outp", "cashin"), dated by the header's field `dateField`.
std::function<store::Result<QString>(store::Store&, store::NumberStep, const QString&, const store::Cursor&)>
documentNumbering(const core::Globals& g, const char* numbering, const QString& dateField);

} // namespace vn::trade
