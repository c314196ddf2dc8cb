#pragma once
// The trade-document engine: one class for every header–lines trade form
// (sales documents, their conversion-unit form, quotations, and the later
// returns and purchases), on the store's document set, driven by a variant
// table. A form is a variant, never a copy of another form's code.
//
// Every step a user takes on such a form is a method here that tests call
// without widgets: a new document with its defaults and number preview,
// the header's customer and date rules, each goods, quantity and price cell
// on entering and leaving, the totals and the tax, the batch discount and
// the tax-included conversion, the save, the delete and the undo.
//
// The save cleans the lines (a blank goods code or a quantity of 0 drops
// the line; the rest sorted by line number, equal numbers keeping their
// order, and numbered 1, 2, 3 …), stamps the header's fields into every
// line, recomputes the totals and then stores the document in one
// transaction (the document set's protocol: the last save wins wholly).
// Inside that transaction the variant's guards run against what is stored:
// a posted document (its voucher stamp `accno` set) is neither changed nor
// deleted; a sale a receipt settles is not deleted nor moved to another
// customer; and, with the stock check on, no goods is sold beyond the
// warehouse's stored stock with the edited document's stored lines given
// back (service goods are not checked; the lines of one goods are summed).
// A taken number stays used when the save fails: the next try takes the
// next one. A failed save keeps the entry.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"
#include "trade/documentkinds.h"
#include "trade/traderules.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::store {
class DataSession;
class Store;
}

namespace vn::trade {

// One trade form as data.
struct TradeVariant {
    QString form;                 // "output", "output1", "quot"
    const char* captionZh;
    const char* captionEn;
    const TradeKind* of;          // its views, tables, fields and numbering (documentkinds.h)
    // The same, as the form reads them; filled from `of` (see tradedoc.cpp).
    const char* headerView = nullptr;    // "outp_v"
    const char* lineView = nullptr;      // "opitem_v"
    const char* headerTable = nullptr;   // "st.outp"
    const char* lineTable = nullptr;     // "st.opitem"
    const char* numberField = nullptr;   // "tradeno"
    const char* dateField = nullptr;     // "tradedate"
    const core::NumberingKind* numbering = nullptr;   // its numbered kind ("outp")
    QStringList stamped;          // header fields copied into every line by the save
    const char* costTotalField;   // "costamt" / "totcost"
    int priceSetting;             // main 271 or 245: where a new line's price comes from
    bool firstLineAdjust;         // the tax-included conversion moves the difference onto a line
    bool stockCheck;              // setting 2:358 applies
    bool voucherStamp;            // `accno` marks a posted document
    bool courseMade;              // `tradenosc` / `tradenoop` mark a document a course record made
    bool settledByReceipts;       // receipts (`st.cashtra`) settle it
    bool profit;                  // quotation profits: line `profit`, header `totprofit`, `prate`
    bool conversionUnits;         // the conversion-unit form: sixteenths and sales units
    std::function<store::DocumentKind(const core::Globals&)> kind;
    const char* blankNumberZh;
    const char* blankNumberEn;
    const char* noDateZh;         // an empty date under dated numbering
    const char* noDateEn;
    // The buying side (purchases, their returns, requisitions): the party
    // is the supplier (`supno`), a purchase's default price comes from
    // setting 2:162, payments (`st.cashotra`, `st.cashotrb`) settle it, and
    // a line the grid left without a number keeps its place.
    bool buying = false;
    bool returned = false;        // a purchase return: a payment that offsets it holds it
    bool numberedLines = true;    // requisition lines carry no `line_no`
    // Later forms; the defaults keep the forms above as they are.
    int validitySetting = 355;    // the main setting that turns the customer's end-date check on
    int ownMonthSetting = 0;      // a setting 2:N whose "0" gives the document's own month (closing day 31)
    bool zeroLinesByPosition = false;  // a line numbered 0 takes the number of its place
    bool batchLevelPrice = false; // the batch pick prices by the customer's level too
    const char* queryWindow = nullptr;   // the query window, the print window and the batch pick
    const char* printWindow = nullptr;   // (nullptr: the sales documents' ones)
    const char* batchWindow = nullptr;
    // A transfer between warehouses: a line needs its in-warehouse `istno`
    // as well, takes its key `pkno` from the header's counter `imaxno`, and
    // the document holds no amounts, tax or currency.
    bool transferLines = false;
    // A refusal read from what is stored, at the command and again inside
    // the save's or delete's transaction (e.g. a return a receipt offsets).
    std::function<store::Status(store::Store& st, const QString& number, bool english)> storedGuard;
};

// The variant of a form name, or nullptr.
const TradeVariant* tradeVariant(const QString& form);

// The quotation as a document kind (no balances move; numbered "quot").
store::DocumentKind quotation(const core::Globals& g);
// The purchase requisition as a document kind (no balances move; numbered "prepo").
store::DocumentKind requisition(const core::Globals& g);

class TradeDocument final : public store::DocumentEngine {
public:
    TradeDocument(core::Globals& g, store::DataSession& session, const TradeVariant& variant);
    ~TradeDocument() override;
    TradeDocument(const TradeDocument&) = delete;
    TradeDocument& operator=(const TradeDocument&) = delete;

    store::Status open() override;
    const TradeVariant& variant() const { return m_variant; }
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const { return *m_set->header(); }
    store::Cursor& lines() const { return *m_set->lines(); }
    const Decimals& decimals() const { return m_decimals; }
    core::Globals& globals() const { return m_g; }
    QString caption() const;

    // ---- new document and header rules --------------------------------------
    // A blank document with its defaults (date, tax type, currency and rate,
    // department) and the previewed number where the numbering shows one.
    store::Status startNew() override;
    // The defaults alone, on a blank document the document set has started.
    store::Status newDefaults();
    // Leaving the date while adding: the preview of dated numbering; an
    // empty date is refused there with the variant's message.
    store::Status dateLeft();
    // Leaving the customer field. `picked`: the value came from the picker
    // and is taken without a check. Stage one may ask to add the customer
    // through `addCustomer` (answers the new code, or empty when
    // cancelled); stage two fills the customer's defaults. Fails with the
    // message the user is shown when the value is refused.
    store::Status customerLeft(bool picked, const std::function<QString(const QString& typed)>& addCustomer = {});
    // What the header shows of its customer, read only: name, contact, the
    // two telephones, the mobile (the open balance "未收" instead with
    // `openBalance`) and the ID number; empty without a customer on file.
    store::Result<QString> customerDetails(bool openBalance);
    // "#1", "#2", "#3" in the delivery address become the customer's addresses.
    store::Status addressLeft();
    // Leaving the currency: a rate of 0 takes the currency's rate.
    store::Status currencyLeft();
    // Leaving the header discount (main 271 "4"): lines without a price
    // get reference price × discount %.
    store::Status headerDiscountLeft();

    // ---- lines ----------------------------------------------------------------
    // Rows are numbered from 1 (the cursor's record numbers).
    // Leaving the goods cell of `row`: by barcode first unless main 248 is
    // "0", then by code; a code not on file is refused, or offered to
    // `addGoods` (answers the new code, empty when cancelled). Then the
    // default price, cost, reference price, units and factors.
    store::Status goodsLeft(int row, bool picked, const std::function<QString(const QString& typed)>& addGoods = {});
    // Entering the quantity cell: cost, reference price (the list price),
    // units and factors again from the goods.
    store::Status quantityEntered(int row);
    // Leaving the quantity cell: the amount; answers the safety-stock
    // warning to show (empty when none; only while adding).
    QString quantityLeft(int row, bool adding);
    // Leaving the price cell: the amount; answers the below-cost warning to show.
    QString priceLeft(int row);
    // The scanning field: exact code, then exact barcode, only then the
    // lowest code or barcode beginning with the text. Answers the goods code.
    store::Result<QString> scanGoods(const QString& text);
    // The goods a value names in a goods cell (barcode first unless main
    // 248 is "0"); empty when none.
    store::Result<QString> findGoods(const QString& value);
    // The price of the customer's latest line for the goods.
    store::Result<std::optional<Decimal>> latestPrice(const QString& customer, const QString& goods);
    // Every price this customer was given for the goods, newest first
    // (number, date, price).
    struct PriceHistoryRow {
        QString number;
        QDate date;
        Decimal price;
    };
    store::Result<QList<PriceHistoryRow>> priceHistory(const QString& customer, const QString& goods);
    // A price chosen from the history applies only to a line without one;
    // nullopt (closed without a choice) leaves the price.
    store::Status applyHistoryPrice(int row, const std::optional<Decimal>& chosen);

    // ---- conversion units (output1) ------------------------------------------
    // The line's stock quantity and stock-unit price from its sales
    // quantity (read in sixteenths where the unit says so), price per sales
    // unit and factors; with `lookUp` the factors come from the line's row
    // of `st.unitchg` first (without one the line keeps what it holds).
    store::Status convertLine(int row, bool lookUp);
    // Leaving the sales-unit cell: a unit not in `st.gunit` is refused.
    store::Status salesUnitLeft(int row);
    struct UnitChoice {
        Decimal salesValue;
        QString salesUnit;
        Decimal stockValue;
        QString stockUnit;
    };
    // The conversions of the line's stock unit, for `lookunchg`; fails with
    // the message shown when there are none.
    store::Result<QList<UnitChoice>> unitChoices(int row);
    // `lookunchg`'s answer: the sales unit in 4, the sales and stock values in 10 with 4 decimals.
    static QString unitChoiceAnswer(const UnitChoice& choice);
    // Applies such an answer ("NOSHOW" changes nothing).
    store::Status applyUnitChoice(int row, const QString& answer);

    // ---- answers of the value dialogs (acted on only when they begin "Y") ------
    // getprice / getcqpri: the line's price (per sales unit on the
    // conversion-unit form) and `discrate`.
    store::Status applyPriceAnswer(int row, const QString& answer);
    // getcost: the line's cost and `discrate`.
    store::Status applyCostAnswer(int row, const QString& answer);
    // The quantity calculators' call string for a line (the form's mode last),
    // and their answer: quantity, pqty1, pqty2, pqty4, pquan1, pquan2.
    store::Result<QString> quantityCallFor(int row, int mode);
    store::Status applyQuantityAnswer(int row, const QString& answer);
    // getotax / getqtax: the tax from the rate, and the total.
    store::Status applyTaxAnswer(const QString& answer);

    // ---- totals ---------------------------------------------------------------
    // The amount and cost total from the lines (each line rounded first).
    store::Status recomputeAmounts();
    // The tax rule and the total.
    store::Status applyTaxRule();
    // Leaving a typed tax: total = amount + tax.
    store::Status taxLeft();
    // The tax-rate dialog's answer: tax = ROUND(rate % × amount, 0).
    store::Status applyTaxRate(const Decimal& ratePercent);
    // "％": every line's price × rate %, then the totals and the tax rule.
    store::Status discountAll(const Decimal& ratePercent);
    // 含稅轉未稅: net prices, tax type 1, the total kept. `keepAdjusting` is
    // asked while the difference stays above one unit. The variant's
    // adjustment moves the difference onto the first line whose quantity is
    // not 0 (with every quantity 0 there is no difference to move).
    store::Status taxIncludedToNet(const std::function<bool(const Decimal&)>& keepAdjusting = {});

    // ---- copying into a sales document -------------------------------------------
    // The quotations of the document's customer, oldest first (for `lookquot1`).
    store::Result<QList<QVariantMap>> customerQuotations();
    // Copies a quotation in: with `header` (no customer entered yet) its
    // customer, terms, currency and account month too; always its user
    // fields, address and lines. Existing lines are replaced only after
    // "yes" to "Y 目前銷貨明細中有資料,是否刪除"; a "no" fails with an empty
    // message and keeps the header fields already copied. A number not on
    // file fails with "S 無資料".
    store::Status copyFromQuotation(const QString& quotno, bool header);
    // Copies an earlier sales document's header data and every line field.
    store::Status copyFromSalesDocument(const QString& tradeno);
    // `quotadd` on a quotation: the stored quotation's customer, date,
    // terms, currency and totals, and all its lines in goods-code order
    // with their stored values and line numbers (the save renumbers them).
    // The salesperson, the address and the user fields stay. A number not
    // on file fails with "S 無資料" and changes nothing.
    store::Status copyIntoQuotation(const QString& quotno);

    // ---- taking lines over into a purchase or a return (purchasedoc.cpp) -------
    // The supplier's requisitions, oldest first (for `lookprepo1`); none
    // fails with "S 請購單資料中,並無此客戶的資料".
    store::Result<QList<QVariantMap>> supplierRequisitions();
    // Takes a requisition's lines over (ordered by goods): with `header`
    // (the supplier was blank) its supplier, terms, currency and rate too,
    // the supplier's address and account month where blank. Lines already
    // entered go only after "yes" to "Y 目前進貨明細中有資料,是否刪除". Then the
    // blank lines of setting 3:35. A number not on file fails with "S 無資料".
    store::Status copyFromRequisition(const QString& prepono, bool header);
    // The supplier's purchases, oldest first (for `lookinp1`); none fails
    // with "S 進貨單資料中,並無此廠商資料".
    store::Result<QList<QVariantMap>> supplierPurchases();
    // Takes a purchase's lines (in line order, full quantities) into a
    // return and its number into `otradeno`. Picked from the supplier's
    // list, lines priced 0 get the default price of main setting 291; typed
    // with no supplier (`header`), the purchase's supplier, address,
    // currency, rate and the account month where blank come over and the
    // prices stay as they are. Existing lines go only after "yes" to
    // "Y 目前退貨明細中有資料,是否刪除"; then the blank lines of setting 3:35.
    store::Status copyFromPurchase(const QString& tradeno, bool header);

    // ---- batch insertion ------------------------------------------------------
    // One row of a batch pick: ticked or not, the goods and the quantity typed.
    struct BatchRow {
        bool ticked = false;
        QString goods;
        Decimal quantity;
        // The list price as the pick's row holds it (typed over, perhaps);
        // unset: the goods' own.
        std::optional<Decimal> listPrice = std::nullopt;
    };
    // The ticked rows become lines after the lines that have goods and a
    // quantity (the others are dropped), priced by the variant's price
    // setting and costed by main setting 328; then the blank lines of
    // setting 3:35 (20 when 0); all numbered 1, 2, 3 … and the amount
    // recomputed. No rows at all fail with "S 無資料代入" and change nothing.
    store::Status insertBatch(const QList<BatchRow>& rows);
    // After lines were taken over: the blank lines of setting 3:35 (20 when
    // 0), every line numbered 1, 2, 3 … in grid order (where the lines carry
    // numbers), the amount recomputed.
    store::Status finishTakeOver();

    // ---- scanning and the receipt mark -------------------------------------------
    // A scan while adding or editing (the text's first 25 characters): the
    // goods `scanGoods` finds becomes a new last line after the lines
    // without goods are dropped, numbered after the last line, quantity 1,
    // the default price of the variant's price setting and the cost of main
    // setting 328; no other rule of the goods cell runs. No goods: fails
    // with "S 無此貨品條碼" and changes nothing.
    store::Status scanIntoLines(const QString& text);
    // The browse-mode price look-up of a scan: "code#name" and the list price.
    struct ScanLookup {
        QString goods;
        Decimal listPrice;
    };
    store::Result<ScanLookup> scanLookup(const QString& text);
    // 收據註記: toggles `unrecpmk` of the stored document shown (0 ↔ 1)
    // directly in the store, logs it and shows the document again.
    store::Status toggleReceiptMark();

    // ---- commands ---------------------------------------------------------------
    // Refusals when an edit or delete starts: a document a course record
    // made, a posted one; deleting, a settled one.
    store::Status mayEdit() override;
    store::Status mayDelete() override;
    // Cleans, totals and stores the document (see the class comment).
    // Answers the stored number; on failure the entry stays.
    store::Result<QString> save() override;
    // Deletes the current document and takes its effects back; the change
    // log gets "START", then "COMMIT" or "REVERT", with the number.
    store::Status remove() override;
    // The change log of a delete the user declined: "START", then "ABORT".
    void deleteDeclined() const;
    // Drops the entry.
    void undo() override;

    // The lines as the save would store them: cleaned and renumbered.
    store::Status cleanLines();
    // A new line key of a transfer: one above the header's counter `imaxno`
    // and every key its lines hold; the counter is raised to it.
    store::Result<int> nextLineKey();

    // Whether costs are shown (main 40, the user's costmark, main 272).
    bool costsShown() const;

    // What the grid's computed columns show for a line (cursor row from 0):
    // "goodname" the goods' name, two blanks and the line's remark; "unit"
    // the goods' stock unit (from the goods, not the line); "lineamount"
    // and "linecost" the line's quantity times its price or cost, rounded
    // to the amount decimals (a Decimal). Goods are read once per code.
    QVariant lineShows(int row, const QString& column) const;

private:
    // The goods a line reads.
    struct Goods {
        QString code;
        GoodsPrices prices;
        QString unit, punit1, punit2;
        Decimal pquan1, pquan2;
        Decimal quantity, safeqty;
        bool service = false;
    };
    // The current line's quantity and price as its amount counts them.
    Decimal salesQuantity() const;
    Decimal shownPrice() const;
    // The same of line `row` (from 0), wherever the current line stands.
    Decimal salesQuantityAt(int row) const;
    Decimal quantityOf(const std::function<QVariant(const char*)>& at) const;
    QString shownPriceField() const;
    store::Result<std::optional<Goods>> goods(const QString& code);
    Decimal rate() const;
    int customerLevel();
    store::Status lineDefaults(int row, bool quantityEntry);
    store::Status guardStored(store::Store& st, const QString& number, bool deleting);
    // The buying side's own rules (purchasedoc.cpp).
    store::Status supplierLeft(bool picked);
    store::Status purchaseLineDefaults(int row);
    store::Result<std::optional<Decimal>> purchaseDefaultPrice(const QString& goods);
    store::Result<Decimal> purchaseBatchPrice(const Goods& goods);
    store::Status guardPurchase(store::Store& st, const QString& number, bool deleting);
    store::Status takeSourceHeader(const QVariantMap& source, const QStringList& fields, const std::optional<QString>& address);
    QString partyField() const;
    store::Status checkStock(store::Store& st, const QString& number);
    store::Status refusedCourseMade(bool deleting) const;
    store::Status refusedPosted() const;
    store::Status refusedByStored() const;
    store::Result<QList<QVariantMap>> storedRows(const char* table, const QString& sql, const QVariantMap& params);
    store::Status copyHeader(const QVariantMap& source, const QStringList& fields);
    store::Status replaceLinesWith(const QList<QVariantMap>& rows, const char* askZh = nullptr);
    void log(const QString& okmark) const;

    core::Globals& m_g;
    store::DataSession& m_session;
    const TradeVariant& m_variant;
    Decimals m_decimals;
    QChar m_mode;       // numbering mode and letter, read once
    QString m_letter;
    std::unique_ptr<store::DocumentSet> m_set;
    bool m_deleting = false;
    QString m_newCustomer;   // the customer of the document being saved
    // Name and stock unit of the goods the grid shows, by code.
    mutable QHash<QString, std::pair<QString, QString>> m_shownGoods;
};

// Reads a Decimal from a cursor value (a Decimal, a number or its text); 0 when empty.
Decimal decimalOf(const QVariant& v);
// The same as a whole number (flags, levels, days).
int wholeOf(const QVariant& v);
// A document header whose rate `exrate` is 0 takes the rate of its
// currency `curtype` from the currency table; another rate is left alone.
store::Status rateFromCurrency(store::Store& st, store::Cursor& header);

} // namespace vn::trade
