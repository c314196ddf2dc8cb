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

// A trade document kind's views, tables, fields and numbering, declared
// once: the document kinds below, the numbering they take and the screens'
// variants (tradedoc.h) are read from these rows. A later kind is one more
// row here.
struct TradeKind {
    const char* headerView;      // "outp_v"
    const char* lineView;        // "opitem_v"
    const char* headerTable;     // "st.outp"
    const char* lineTable;       // "st.opitem"
    const char* numberField;     // the header's key and every line's number: "tradeno"
    const char* dateField;       // the date a dated numbering reads: "tradedate"
    const char* numbering;       // the numbered kind (core/numberingkinds.h): "outp"
};
inline constexpr TradeKind kSaleKind{.headerView = "outp_v", .lineView = "opitem_v", .headerTable = "st.outp", .lineTable = "st.opitem",
                                     .numberField = "tradeno", .dateField = "tradedate", .numbering = "outp"};
inline constexpr TradeKind kSalesReturnKind{.headerView = "outpback_v", .lineView = "obitem_v", .headerTable = "st.outback",
                                            .lineTable = "st.obitem", .numberField = "tradeno", .dateField = "tradedate",
                                            .numbering = "outback"};
inline constexpr TradeKind kQuotationKind{.headerView = "quot_v", .lineView = "qitem_v", .headerTable = "st.quot", .lineTable = "st.qitem",
                                          .numberField = "quotno", .dateField = "datadate", .numbering = "quot"};
inline constexpr TradeKind kRequisitionKind{.headerView = "prepo_v", .lineView = "poitem_v", .headerTable = "st.prepo",
                                            .lineTable = "st.poitem", .numberField = "prepono", .dateField = "datadate",
                                            .numbering = "prepo"};
inline constexpr TradeKind kPurchaseKind{.headerView = "inp_v", .lineView = "ipitem_v", .headerTable = "st.inp", .lineTable = "st.ipitem",
                                         .numberField = "tradeno", .dateField = "tradedate", .numbering = "inp"};
inline constexpr TradeKind kPurchaseReturnKind{.headerView = "inpback_v", .lineView = "ibitem_v", .headerTable = "st.inpback",
                                               .lineTable = "st.ibitem", .numberField = "tradeno", .dateField = "tradedate",
                                               .numbering = "inpback"};
inline constexpr TradeKind kTransferKind{.headerView = "tran_v", .lineView = "tritem_v", .headerTable = "st.tran", .lineTable = "st.tritem",
                                         .numberField = "tradeno", .dateField = "tradedate", .numbering = "tran"};
// The receipt and the payment: their lines are the documents they settle.
inline constexpr TradeKind kReceiptKind{.headerView = "cashin_v", .lineView = "cashtra_v", .headerTable = "st.cashin",
                                        .lineTable = "st.cashtra", .numberField = "cashino", .dateField = "datadate",
                                        .numbering = "cashin"};
inline constexpr TradeKind kPaymentKind{.headerView = "cashout_v", .lineView = "cashotra_v", .headerTable = "st.cashout",
                                        .lineTable = "st.cashotra", .numberField = "cashino", .dateField = "datadate",
                                        .numbering = "cashout"};
// Every trade kind, for what holds of them all (each kind's numbering row
// in core names its header table and number field).
inline constexpr const TradeKind* kTradeKinds[] = {&kSaleKind,     &kSalesReturnKind,    &kQuotationKind, &kRequisitionKind,
                                                   &kPurchaseKind, &kPurchaseReturnKind, &kTransferKind,  &kReceiptKind,
                                                   &kPaymentKind};

// The document kind of a kind without effects (quotations, requisitions):
// its header and lines, numbered by its numbering.
store::DocumentKind plainKind(const core::Globals& g, const TradeKind& kind);

// Each kind numbers new documents by its settings in `g`, which must
// outlive the kind.
store::DocumentKind sale(const core::Globals& g);
store::DocumentKind salesReturn(const core::Globals& g);
// A sale whose stock moves come from `stockLines`, not from its own lines:
// a table expression (kept alive by the caller, a literal) with the
// document's `tradeno`, `goodno` and `tradeqty`. Credit and the open
// balance move as for every sale. A document that bills services beside
// the goods they used up takes stock for the goods alone.
store::DocumentKind saleStockFrom(const core::Globals& g, const char* stockLines);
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
