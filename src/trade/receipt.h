#pragma once
// The receipt form's rules (`cashin`), without widgets: the receipt's seven
// amounts and their total, loading the customer's open documents, spreading
// the total over them, the customer field, the points earning amount, the
// save's checks in front of the settlement engine, and `getcashtra`.
//
// A receipt's total "沖帳總計" is cash + cheque + discount + prepayment used +
// returns + card + point discount. Its document rows each settle `tpay`,
// which includes the row's discount `tdis`. Loading ("代入未沖") lists the
// customer's documents with an open balance (overpaid ones too) of the
// account month or earlier, and his open returns of that very month, in the
// chosen currency where currencies are shown. Spreading ("自動沖帳") uses
// the discount on the first documents first and pays each document whole
// while the total lasts.

#include "core/globals.h"
#include "store/decimal.h"
#include "store/result.h"
#include "store/viewdef.h"
#include "trade/settlement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::store {
class Cursor;
class DataSession;
class Store;
}

namespace vn::trade {

using store::Decimal;

// ---- pure rules ----------------------------------------------------------------

// The seven amounts of a receipt header, in the form's order.
struct ReceiptAmounts {
    Decimal cash, cheque, discount, prepay, returns, card, points;
    Decimal total() const { return cash + cheque + discount + prepay + returns + card + points; }
};
ReceiptAmounts receiptAmounts(const store::Cursor& header);

// The amount that earns points: the cash, and each other amount whose
// exclusion setting (5:194 to 5:199) is "0".
Decimal pointEarningAmount(const core::Globals& g, const ReceiptAmounts& a);

// One document row for the spreading: the document's open balance as
// stored (0 when the number names no document) and the row's amounts.
struct SpreadRow {
    Decimal balance;
    Decimal tdis;
    Decimal tpay;
};
// Spreads `discount` and `total` over the rows from the top; the rows below
// the one where the total ran out keep their amounts.
void spreadTotal(QList<SpreadRow>& rows, Decimal discount, Decimal total);

// `outplist`: each row's number without blanks followed by ",".
QString receiptDocumentList(const QStringList& numbers);

// ---- stored data ----------------------------------------------------------------

struct OpenDocuments {
    QStringList documents;   // sales documents, by number
    QStringList returns;     // open returns, by number
};
// The customer's open documents and returns for "代入未沖": documents whose
// open balance is not 0 and whose account month is not after `month`
// (any month when blank), returns with `paymark` 1 of that month; where
// currencies are shown (main setting 278 "1") only those in `currency`, a
// blank currency counting as the local one (main setting 335).
store::Result<OpenDocuments> openDocuments(store::Store& st, const core::Globals& g, const QString& customer, const QString& month,
                                           const QString& currency);

// `getcashtra`: the sales document numbers of the stored rows of receipt
// `number`, in stored order, each 10 characters wide, joined by ",".
store::Result<QString> getcashtra(store::Store& st, const QString& number);

// The receipts' browse set: every stored receipt with its customer's name
// and the date, entry date and memo of the voucher it is posted in, also
// receipts whose customer or voucher is gone.
store::ViewDef receiptBrowseSet();

// A receipt of one sales document, stored as the receipt screen's save
// stores one: a new receipt's defaults, then `values` on its header, its
// total from its amounts, one row settling `tradeno` with `tpay` (the
// allowance `tdis` included), and `alongside` (when given) run inside its
// transaction. `made` (when given) stores the document settled in the same
// transaction, ahead of the settlement and again on every attempt, and
// answers its number, which the settling row takes (`tradeno` is then
// blank). Answers the receipt number; a failure stores nothing.
store::Result<QString> writeDocumentReceipt(core::Globals& g, store::Store& st, const QVariantMap& values, const QString& tradeno,
                                            const Decimal& tpay, const Decimal& tdis,
                                            std::function<store::Status(store::Store&)> alongside = {},
                                            std::function<store::Result<QString>(store::Store&)> made = {});

// ---- the form's document ------------------------------------------------------------

class ReceiptDocument final : public store::DocumentEngine {
public:
    ReceiptDocument(core::Globals& g, store::DataSession& session);
    ~ReceiptDocument() override;
    ReceiptDocument(const ReceiptDocument&) = delete;
    ReceiptDocument& operator=(const ReceiptDocument&) = delete;

    store::Status open() override;
    // For one new receipt written and let go (see DocumentSet::openForOneNew).
    store::Status openForOneNew();
    Settlement& settlement() { return *m_settlement; }
    store::DocumentSet& set() override { return m_settlement->document(); }
    store::Cursor& header() const;
    store::Cursor& documents() const;     // cashtra_v
    store::Cursor& returns() const;       // cashtrb_v
    store::Cursor& instalments() const;   // cashtrd_v
    int amountDecimals() const { return m_amountDecimals; }

    // A new receipt with its defaults: the date, the currency of main
    // setting 335 ("NTD" when blank) at rate 1, the department of main
    // setting 343.
    store::Status startNew() override;
    store::Status newDefaults();
    // The date accepted while adding under dated numbering: the previewed
    // number. An empty date fails with `noDateText()`.
    store::Status dateLeft();
    // Entering the date while adding or editing: the working date when it is empty.
    store::Status dateEntered();
    static QString noDateText(bool english);
    // Recomputes "沖帳總計" from the seven amounts.
    store::Status recomputeTotal();
    // A chosen currency whose rate is 0 takes the currency's rate.
    store::Status currencyLeft();

    // Leaving the customer field (`picked`: from the picker, unchecked).
    // Fails with the message shown when the value is refused; `keepFocus`
    // is set when a card number was replaced by its customer's code, to be
    // validated when the field is left again.
    store::Status customerLeft(bool picked, bool* keepFocus = nullptr);
    // The customer's name, for the display beside the field.
    QString customerName() const;
    // Puts the customer's whole prepayment balance into "預收金額".
    store::Status takeWholePrepayment();

    // "代入未沖": the grids replaced by the customer's open documents and
    // returns. `confirmReplace` is asked when the first row holds a number;
    // false stops.
    store::Status loadOpen(const std::function<bool()>& confirmReplace);
    // "是否沖帳" of the current return row turned over.
    store::Status toggleOffset();
    // "自動沖帳" on the document rows of a new receipt; a stored one is left alone.
    store::Status spread();
    // A document row's open balance as stored, for the grid.
    Decimal openBalance(const QString& document) const;
    // What the grids show beside a row's number, read as stored: a sales
    // document's date, total and open balance; a return's date, sale,
    // order and total. Empty when the number names none.
    QStringList documentInfo(const QString& document) const;
    QStringList returnInfo(const QString& returnNo) const;

    // Posted receipts cannot be changed or deleted.
    store::Status mayChange() const;
    store::Status mayEdit() override { return mayChange(); }
    store::Status mayDelete() override { return mayChange(); }

    // The save: the blank number, `outplist`, the total question (answered
    // by `confirmTotal`; false stops), the customer test, then the
    // settlement engine. Nothing is stored when any step stops.
    store::Result<QString> save(const std::function<bool()>& confirmTotal);
    // The same, the total question answered by the one given here (none:
    // the save stops there).
    void confirmTotalWith(std::function<bool()> confirmTotal) { m_confirmTotal = std::move(confirmTotal); }
    store::Result<QString> save() override { return save(m_confirmTotal); }
    store::Status remove() override;

private:
    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<Settlement> m_settlement;
    std::function<bool()> m_confirmTotal;
    int m_amountDecimals = 0;
};

} // namespace vn::trade
