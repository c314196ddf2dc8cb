#pragma once
// The prepayment receipt `preout` without widgets: money a customer pays in
// advance (cash, a post-dated cheque, card, bank transfer, plus a gift the
// business credits on top), one row of `st!preout` per receipt.
//
// A stored receipt contributes round(`preamt` × rate, amount decimals) to
// its customer's `prepay` (a rate of 0 counts as 1) and its `addpoint` to
// his `pointqty`. Saving takes back the stored version's effect from the
// customer it names and applies the new one, deleting takes it back, each
// inside the document set's one transaction, by increments. Refused, with
// nothing stored and the entry kept in its mode:
//   - a receipt the prepayment transfer stamped (`gaaccno` or `accno`);
//   - a blank customer or one not on file; a negative rate;
//   - a change that takes `prepay` below 0 (the money was used), or
//     `pointqty` below 0 while main setting 358 is "0" (warned otherwise);
//   - an edit of a receipt another station changed or deleted meanwhile;
//   - a new number already stored, an empty date under dated numbering.
// Every save and delete writes a change-log entry with the number, the
// customer and the amounts.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace vn::store {
class Cursor;
class DataSession;
class Store;
}

namespace vn::addons {

using store::Decimal;

// The five amounts of a receipt and their total "合計預收".
struct PrepaymentAmounts {
    Decimal cash{0}, cheque{0}, card{0}, transfer{0}, gift{0};
    Decimal total() const { return cash + cheque + card + transfer + gift; }
};
PrepaymentAmounts prepaymentAmounts(const store::Cursor& header);

// What a receipt earns: its earning base (always stored in `adamt`) and its
// points (0 unless the points add-on is on). A failing formula earns
// nothing and leaves its message in `notice`.
struct PrepaymentPoints {
    Decimal base{0};
    Decimal points{0};
    QString notice;
};
PrepaymentPoints prepaymentPoints(const core::Globals& g, const PrepaymentAmounts& a);

// The expected clearing date of a cheque: its due date plus the days to
// clear; empty when the due date is.
QDate clearingDate(const QDate& due, int days);

// A receipt's effect on its customer, in the local currency.
Decimal prepaymentValue(const Decimal& total, const Decimal& rate, int amountDecimals);

// The read-only customer fields beside the customer number.
struct PrepaymentCustomer {
    bool onFile = false;
    QString name, fax, tel, mobile;
    QDate enddate;
};
store::Result<PrepaymentCustomer> prepaymentCustomer(store::Store& st, const QString& ctmno);

// What one save or delete of a prepayment carries from the take-back of
// the stored version to the apply of the new one. While `saving`, the
// take-back only reads the stored version, and the apply moves each
// customer once by the difference, so a balance is checked as it ends (a
// receipt of 1000 of which 400 was used may become 500), not halfway.
// Otherwise (a delete) the take-back moves and checks at once.
struct PrepaymentRun {
    bool saving = false;
    QStringList warnings;   // points short under 358 "1"
    struct Stored {
        QString customer;
        Decimal value;    // preamt × rate in the local currency
        Decimal points;
    };
    std::optional<Stored> takenBack;
};

// How prepayment receipts are numbered.
inline constexpr core::NumberingKind kPrepaymentNumbering{
    .name = "preout", .modeString = '5', .modePos = core::m5_149_preoutmode, .letterString = '5', .letterPos = core::m5_150_preoutletter,
    .checked = true, .counterTable = "st.stseqno", .counterField = "preoutseqno", .documentTable = "st.preout", .numberField = "cashino",
    .datedTable = "st.preoutseqno"};

// The document-set kind of prepayments: numbering by kPrepaymentNumbering and the
// effects above. `g` must outlive it; `run`, when given, is the state of
// the caller's saves.
store::DocumentKind prepaymentKind(const core::Globals& g, std::shared_ptr<PrepaymentRun> run = {});

// The text of the empty date under dated numbering ("X　收款日期未輸入").
QString noPrepaymentDateText(bool english);

class PrepaymentDocument final : public store::DocumentEngine {
public:
    PrepaymentDocument(core::Globals& g, store::DataSession& session);
    ~PrepaymentDocument() override;
    PrepaymentDocument(const PrepaymentDocument&) = delete;
    PrepaymentDocument& operator=(const PrepaymentDocument&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_doc; }
    store::Cursor& header() const;
    int amountDecimals() const { return m_amountDecimals; }
    // The numbering mode of 5:149: '0' serial, '1' typed, '2' daily, '3' monthly.
    QChar numberingMode() const;
    bool isNew() const;

    // A new receipt: the working date, rate 1, blank currency; the serial
    // number previewed. A customer given is put in unchecked.
    store::Status startNew() override { return startNew(QString()); }
    store::Status startNew(const QString& customer);
    // The same on a new receipt already appended (the toolbar's add).
    store::Status newDefaults(const QString& customer = {});
    // The date confirmed while adding under dated numbering: the previewed
    // number, or "X　收款日期未輸入" for an empty date.
    store::Status dateLeft();
    // A currency chosen: its rate copied into the receipt.
    store::Status currencyChosen(const QString& curtype);
    // One of the five amounts left (or the cheque window closed): the total,
    // the base and the points. Answers a formula's failure message, or empty.
    store::Result<QString> amountsLeft();
    // The cheque's due date or days changed: the clearing date again.
    store::Status chequeChanged();
    // Refused for a stamped receipt (checked again inside the transaction).
    store::Status mayChange() const;
    store::Status mayEdit() override { return mayChange(); }
    store::Status mayDelete() override { return mayChange(); }

    // The save: the blank number, then the document set's save with the
    // effects. Answers the number stored; `warning` receives a points
    // shortage allowed by main setting 358.
    store::Result<QString> save(QString* warning);
    // The same, the warning kept for lastWarning() (empty when none).
    store::Result<QString> save() override;
    QString lastWarning() const { return m_warning; }
    store::Status remove() override;

private:
    void log(const QString& number, const QString& command, const QString& note) const;
    core::Globals& m_g;
    store::DataSession& m_session;
    QString m_warning;   // of the last save
    std::shared_ptr<PrepaymentRun> m_run;
    std::unique_ptr<store::DocumentSet> m_doc;
    int m_amountDecimals = 0;
};

// The message that a stamped receipt cannot be changed.
QString stampedPrepaymentText(bool english, const QString& number, const QString& voucher);

} // namespace vn::addons
