#pragma once
// Settlements: a receipt from a customer (or a payment to a supplier) that
// settles the partner's open documents, offsets open returns, pays course
// instalments and records its cheque. A settlement is a document of the
// store's document set: a header and three row sets (documents, returns,
// instalments).
//
// What a stored settlement moves is read from its stored rows inside the
// save's transaction: the stored version is taken back, the new version is
// stored, and then it is applied. One take-back serves the save and the
// delete. Every amount moves by increments, exact in Decimal:
//   documents    `moneypay` += tpay − tdis, `discount` += tdis, then `unpay`
//                (total − paid − discount) and `clsmark` ("Y" exactly when
//                amount + tax = paid + discount);
//   returns      a ticked row offsets its return: `paymark` 2, paid = total,
//                nothing open, `clsmark` "Y"; taken back, the return is open
//                again (`paymark` 1) unless another stored settlement still
//                offsets it;
//   instalments  `moneypay` of the instalment (order, instalment number)
//                += the row's amount;
//   cheque       the cheque register holds one row per settlement and
//                cheque number, kept in step with the header;
//   partner      the kind's own effect (a customer's credit in use,
//                prepayment and points; none for a supplier).
// A stored settlement that carries a voucher (`accno`) is posted: it cannot
// be saved again or deleted. A row must name exactly one stored document
// (return) of the settlement's partner; a return offset by another stored
// settlement cannot be ticked; a cheque recorded for another settlement is
// refused; a cheque no longer outstanding (cashed or bounced) is not
// rewritten, and its settlement's cheque fields cannot change. Any of these
// fails the save, and nothing is stored.
//
// The settlement kinds are rows of a table (`kKinds` in the source): a new
// kind adds its row with its tables, the words of its messages and its
// partner effect (nullptr when the partner keeps no balance), and is found
// by settlementKind(). The messages call the partner a customer or a
// supplier by the party field (`ctmno`, `supno`). The header needs
// `cashino`, `datadate`, the party field, `accno` and the cheque fields
// `checkno`, `checkpay`, `cashdate`, `paybank`, `outplace`; the cheque
// register `checkno`, `cashino`, `outchk`, `amount`, `cashdate`, the party
// field, `paybank`, `outplace` and `datadate`.

#include "core/globals.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "trade/documentkinds.h"

#include <functional>
#include <memory>

namespace vn::store {
class DataSession;
}

namespace vn::trade {

struct SettlementKind {
    // Its header and the lines of the documents it settles (`cashin_v`,
    // `st.cashin`; `cashtra_v`, `st.cashtra`: cashino, tradeno, tpay, tdis),
    // its number, date and numbering; named by its numbering ("cashin").
    const TradeKind* of;
    const char* partyField;         // "ctmno"
    const char* documents;          // "st.outp"
    const char* returnView;         // "cashtrb_v"
    const char* returnLines;        // "st.cashtrb": cashino, tradeno, cashmark
    const char* returns;            // "st.outback"
    const char* instalmentView;     // "cashtrd_v", or nullptr (and the next two): no instalments
    const char* instalmentLines;    // "st.cashtrd": cashino, salcno, pkno, tpay
    const char* instalments;        // "oi.coscpay": salcno, pkno, moneypay
    const char* cheques;            // "ck.checkin"
    // Words of the messages: "收款單" / "receipt", "銷貨單" / "sales document", "退貨單" / "return"
    // (the partner is called by its party field).
    const char* settlementZh;
    const char* settlementEn;
    const char* documentZh;
    const char* documentEn;
    const char* returnZh;
    const char* returnEn;
    // What the stored settlement `number` does to its partner, taken back
    // (direction −1) or applied (+1); nullptr: nothing.
    store::Status (*partnerEffect)(store::Store& st, const core::Globals& g, const SettlementKind& kind, const QString& number,
                                   int direction);
};

// The kind of that name ("cashin"), or nullptr.
const SettlementKind* settlementKind(const QString& name);
const SettlementKind& receiptKind();

// The state one save or delete carries from the take-back to the apply.
struct SettlementRun;

// One screen's settlement: its document set and the save and delete that
// keep the settled documents, returns, instalments, cheques and partner in
// step. `g` must outlive it.
class Settlement final : public store::DocumentEngine {
public:
    Settlement(store::DataSession& session, const core::Globals& g, const SettlementKind& kind);
    ~Settlement() override;
    Settlement(const Settlement&) = delete;
    Settlement& operator=(const Settlement&) = delete;

    store::Status open() override;
    // For one new settlement written and let go (see DocumentSet::openForOneNew).
    store::Status openForOneNew();
    store::DocumentSet& document() { return *m_doc; }
    store::DocumentSet& set() override { return *m_doc; }
    const SettlementKind& kind() const { return m_kind; }

    // Drops the rows that settle nothing (no number, no amount, a return not
    // ticked, an instalment without order or amount), then stores the
    // settlement as the document set saves, answering its number. A failed
    // save stores nothing and keeps the entry.
    store::Result<QString> save() override;
    // A write of the caller's that the next save runs in its own
    // transaction, after the settlement's effects: it fails the save with
    // its failure, and is dropped once that save is over.
    void saveAlongside(std::function<store::Status(store::Store&)> write);
    // The document the next save makes along and settles (a sale paid at
    // the counter): `write` stores it inside the save's transaction before
    // the settlement is written, again on every attempt, and answers its
    // number, which the document rows left without a number then take. A
    // failure of `write` fails the save; it is dropped once that save is over.
    void saveFirst(std::function<store::Result<QString>(store::Store&)> write);
    // Deletes the current settlement and takes its effects back.
    store::Status remove() override;

private:
    store::Status partnerOfDocuments();
    store::DataSession& m_session;
    const core::Globals& m_g;
    const SettlementKind& m_kind;
    std::shared_ptr<SettlementRun> m_run;
    std::unique_ptr<store::DocumentSet> m_doc;
    QList<int> m_named;   // the document rows that take the number of the document made along
};

// The read-only values a settlement's document or return rows show of the
// document each names (its date, amounts, numbers: the row view's computed
// fields), read for every row held now in one statement, so rows loaded or
// typed show them before they are stored. Rows naming no document show none.
store::Status showDocumentValues(store::Store& st, store::Cursor& rows);

// The document-set kind of a settlement kind (its effects and numbering),
// for callers that drive the document set themselves; `run` carries the
// state of one save from its take-back to its apply.
store::DocumentKind settlementDocument(const core::Globals& g, const SettlementKind& kind, std::shared_ptr<SettlementRun> run);
// A fresh state for one save, or for one delete (whose take-back also
// removes the settlement's cheque). A writer that stores a settlement's
// rows itself, inside a transaction of its own, runs the kind's effects
// with it: −1 before it replaces the stored rows, +1 after.
std::shared_ptr<SettlementRun> newSettlementRun(bool deleting = false);

// How a settlement keeps the settled fields, for writers that set them
// over many rows at once: a document's closed mark over its stored row
// ("Y" exactly when amount + tax = paid + discount), and the fields of a
// return that a stored settlement offsets (`offset` true: paid in full,
// nothing open, closed) or that none offsets (false: nothing paid, its open
// balance its whole total, open). Each field's value is SQL over the
// return's own row; the open return's `unpay` is null here, for the
// writer sets it as the open balance (openBalanceSql).
QString closedMarkSql();
struct ReturnOffsetField {
    const char* field;
    const char* offset;
    const char* open;
};
const QList<ReturnOffsetField>& returnOffsetFields();

// The voucher a stored settlement is posted under, or empty when it is not
// posted or not stored.
store::Result<QString> settlementVoucher(store::Store& st, const SettlementKind& kind, const QString& number);
// The message that a posted settlement cannot be changed or deleted.
QString postedSettlementText(bool english, const SettlementKind& kind, const QString& number, const QString& voucher);

// The stored settlement of `kind` that offsets the return `returnNo` (a
// ticked return row names it), or empty. A return save refuses to change
// or delete a return a settlement offsets.
store::Result<QString> settlementOffsetting(store::Store& st, const SettlementKind& kind, const QString& returnNo);
// The stored receipt that offsets the sales return `returnNo`, or empty.
store::Result<QString> receiptOffsetting(store::Store& st, const QString& returnNo);
// The message that the return cannot be changed or deleted while `settlement` offsets it.
QString returnOffsetText(bool english, const QString& returnNo, const QString& settlement);

} // namespace vn::trade
