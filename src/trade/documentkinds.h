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
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/documentset.h"

namespace vn::trade {

// A trade document kind's views, tables, fields and numbering, declared
// once: the document kinds below, the numbering they take and the screens'
// variants (tradedoc.h) are read from these rows, and the numbering rows
// join core's table of numbered kinds at start (registerNumberingKinds below).
// A later kind is one more row here.
struct TradeKind {
    const char* headerView;      // "outp_v"
    const char* lineView;        // "opitem_v"
    const char* headerTable;     // "st.outp"
    const char* lineTable;       // "st.opitem"
    const char* numberField;     // the header's key and every line's number: "tradeno"
    const char* dateField;       // the date a dated numbering reads: "tradedate"
    // How new documents are numbered (core/numberingkinds.h): its name
    // ("outp"), settings and counters; the table and field it checks
    // numbers against are the kind's header table and number field.
    core::NumberingKind numbering;
};

// A kind's row with its numbering's document table and number field taken
// from the kind, so each is written once.
constexpr TradeKind tradeKind(TradeKind k)
{
    k.numbering.documentTable = k.headerTable;
    k.numbering.numberField = k.numberField;
    return k;
}

inline constexpr TradeKind kSaleKind = tradeKind(
    {.headerView = "outp_v", .lineView = "opitem_v", .headerTable = "st.outp", .lineTable = "st.opitem", .numberField = "tradeno",
     .dateField = "tradedate",
     .numbering = {.name = "outp", .modeString = ' ', .modePos = core::m241_outpmode, .letterString = ' ',
                   .letterPos = core::m284_outpletter, .checked = true, .counterTable = "st.stseqno", .counterField = "outseqno",
                   .datedTable = "st.oseqno"}});
inline constexpr TradeKind kSalesReturnKind = tradeKind(
    {.headerView = "outpback_v", .lineView = "obitem_v", .headerTable = "st.outback", .lineTable = "st.obitem", .numberField = "tradeno",
     .dateField = "tradedate",
     .numbering = {.name = "outback", .modeString = ' ', .modePos = core::m263_outbackmode, .letterString = ' ',
                   .letterPos = core::m283_outbackletter, .checked = true, .counterTable = "st.stseqno", .counterField = "outbseqno",
                   .datedTable = "st.obseqno"}});
inline constexpr TradeKind kQuotationKind = tradeKind(
    {.headerView = "quot_v", .lineView = "qitem_v", .headerTable = "st.quot", .lineTable = "st.qitem", .numberField = "quotno",
     .dateField = "datadate",
     .numbering = {.name = "quot", .modeString = ' ', .modePos = core::m247_quotmode, .letterString = ' ',
                   .letterPos = core::m280_quotletter, .checked = true, .counterTable = "st.stseqno", .counterField = "quoseqno",
                   .datedTable = nullptr}});
inline constexpr TradeKind kRequisitionKind = tradeKind(
    {.headerView = "prepo_v", .lineView = "poitem_v", .headerTable = "st.prepo", .lineTable = "st.poitem", .numberField = "prepono",
     .dateField = "datadate",
     .numbering = {.name = "prepo", .modeString = ' ', .modePos = core::m377_prepomode, .letterString = ' ',
                   .letterPos = core::m378_prepoletter, .checked = true, .counterTable = "st.stseqno", .counterField = "ppseqno",
                   .datedTable = nullptr}});
// Purchases' month numbers carry the fixed letter "B".
inline constexpr TradeKind kPurchaseKind = tradeKind(
    {.headerView = "inp_v", .lineView = "ipitem_v", .headerTable = "st.inp", .lineTable = "st.ipitem", .numberField = "tradeno",
     .dateField = "tradedate",
     .numbering = {.name = "inp", .modeString = ' ', .modePos = core::m242_inpmode, .letterString = ' ',
                   .letterPos = core::m287_inpletter, .checked = true, .counterTable = "st.stseqno", .counterField = "inpseqno",
                   .datedTable = "st.iseqno", .monthLetter = 'B'}});
inline constexpr TradeKind kPurchaseReturnKind = tradeKind(
    {.headerView = "inpback_v", .lineView = "ibitem_v", .headerTable = "st.inpback", .lineTable = "st.ibitem", .numberField = "tradeno",
     .dateField = "tradedate",
     .numbering = {.name = "inpback", .modeString = ' ', .modePos = core::m264_inpbackmode, .letterString = ' ',
                   .letterPos = core::m288_inpbackletter, .checked = true, .counterTable = "st.stseqno", .counterField = "inpbseqno",
                   .datedTable = "st.ibseqno"}});
inline constexpr TradeKind kTransferKind = tradeKind(
    {.headerView = "tran_v", .lineView = "tritem_v", .headerTable = "st.tran", .lineTable = "st.tritem", .numberField = "tradeno",
     .dateField = "tradedate",
     .numbering = {.name = "tran", .modeString = '5', .modePos = core::m5_209_tranmode, .letterString = '5',
                   .letterPos = core::m5_210_tranletter, .checked = true, .counterTable = "st.stseqno", .counterField = "transeqno",
                   .datedTable = nullptr}});
// The receipt and the payment: their lines are the documents they settle.
inline constexpr TradeKind kReceiptKind = tradeKind(
    {.headerView = "cashin_v", .lineView = "cashtra_v", .headerTable = "st.cashin", .lineTable = "st.cashtra", .numberField = "cashino",
     .dateField = "datadate",
     .numbering = {.name = "cashin", .modeString = ' ', .modePos = core::m243_cashinmode, .letterString = ' ',
                   .letterPos = core::m285_cashinletter, .checked = true, .counterTable = "st.stseqno", .counterField = "ocashseqno",
                   .datedTable = "st.chiseqno"}});
inline constexpr TradeKind kPaymentKind = tradeKind(
    {.headerView = "cashout_v", .lineView = "cashotra_v", .headerTable = "st.cashout", .lineTable = "st.cashotra",
     .numberField = "cashino", .dateField = "datadate",
     .numbering = {.name = "cashout", .modeString = ' ', .modePos = core::m244_cashoutmode, .letterString = ' ',
                   .letterPos = core::m289_cashoutletter, .checked = true, .counterTable = "st.stseqno", .counterField = "icashseqno",
                   .datedTable = nullptr}});
// Every trade kind, for what holds of them all.
inline constexpr const TradeKind* kTradeKinds[] = {&kSaleKind,     &kSalesReturnKind,    &kQuotationKind, &kRequisitionKind,
                                                   &kPurchaseKind, &kPurchaseReturnKind, &kTransferKind,  &kReceiptKind,
                                                   &kPaymentKind};

// Adds every trade kind's numbering to core's table of numbered kinds, so
// the settings' counter screens and other readers by name find them. The
// program does it at start; doing it again changes nothing.
void registerNumberingKinds();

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
// openBalanceSql at the decimals of `headerTable`'s `unpay` ("st.outp"), so
// a document settled to the cent reads 0, never a residue of the engine's
// arithmetic.
QString openBalanceSqlOf(const store::Store& store, const QString& headerTable, const QString& prefix = {});

// Sets the open balance of every stored header numbered `number` in
// `headerTable` ("st.outp") from its stored total, paid amount and
// discount. Fails, changing nothing, when a balance does not fit its field.
// For writers that store documents without a document set.
store::Status settleOpenBalance(store::Store& store, const QString& headerTable, const QString& number);
// The same, answering in `changed` how many header rows it changed (none
// when every balance was right already).
store::Status settleOpenBalance(store::Store& store, const QString& headerTable, const QString& number, int* changed);

// For writers that store a sale's lines without a document set: the sale's
// cost total from its stored lines, then its open balance.
store::Status closeWrittenSale(store::Store& store, const QString& tradeno);

// A field of a table the document rules name ("st.outp", "moneypay"); a
// missing one is a store built without it, reported as a setup error.
store::Result<const store::FieldDef*> ruleField(const store::Store& store, const char* table, const char* field);

// Sets `field` of the rows of `table` that `where` selects to `value`, an
// SQL expression over the row (`alsoSet` adds more assignments). A result
// wider than the field fails with its width message: the statement itself
// refuses it as it writes (the store's fitted value), and the caller's
// transaction takes back what it wrote. Given `changed`, it holds the
// number of rows changed.
store::Status setFitting(store::Store& store, const char* table, const store::FieldDef& field, const QString& value, const QString& where,
                         const QVariantMap& params, const QString& alsoSet = {}, int* changed = nullptr);
// setFitting in two steps, for a writer that keeps the statement between
// runs: its text, then the run of a text so made.
QString fittingSql(const store::Store& store, const char* table, const store::FieldDef& field, const QString& value, const QString& where,
                   const QString& alsoSet = {});
store::Status runFitting(store::Store& store, const store::FieldDef& field, const QString& sql, const QVariantMap& params, int* changed = nullptr);

// The numbering of a document kind: the numbered kind `numbering` (a
// constant row such as kSaleKind.numbering), dated by the header's field
// `dateField`.
using DocumentNumbering = std::function<store::Result<QString>(store::Store&, store::NumberStep, const QString&, const store::Cursor&)>;
DocumentNumbering documentNumbering(const core::Globals& g, const core::NumberingKind& numbering, const QString& dateField);

} // namespace vn::trade
