#pragma once
// The income-and-expense book `cash` without widgets: one document of
// `oi!cash` (number, date, staff, income and expense totals) with its
// lines in `oi!cashi`, each booked against an item of `oi!costi`. Saving
// writes the book only: no cheque, voucher, stock or customer balance.
//
// Numbering: under 5:156 "0" the letter of 5:157 and a five-digit serial
// from ga!seqno.casseqno, previewed on New and taken at the save; a save
// that fails after taking its number leaves that number used (the next
// save takes the one after). Any other mode: the number typed, which must
// be neither blank nor stored already; both are refused inside the save's
// transaction, so two stations never store one number.
//
// The save drops the lines numbered 0 or without an item, stamps the rest
// with the header's number and date, and sets both totals to the sums of
// the kept lines, again inside the transaction from the lines as stored.
// A failed save stores nothing and keeps the entry as it was, in its mode.
// Two stations editing one document: the first save stands; a save or
// delete from an entry read before it is refused with the store's update
// conflict ("資料已被其他使用者修改,無法存檔") and stores nothing; the
// entry keeps what was typed, and going to the document again shows what
// is stored.

#include "core/globals.h"
#include "core/numberingkinds.h"
#include "store/decimal.h"
#include "store/documentengine.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <memory>

namespace vn::trade {
struct DocumentRow;
}

namespace vn::addons {

// How the book's documents are numbered: the serial mode only, checked
// against the stored ones; every other mode is typed.
inline constexpr core::NumberingKind kCashBookNumbering{
    .name = "cash", .modeString = '5', .modePos = core::m5_156_cashmode, .letterString = '5', .letterPos = core::m5_157_cashletter,
    .checked = true, .counterTable = "ga.seqno", .counterField = "casseqno", .documentTable = "oi.cash", .numberField = "tradeno",
    .datedTable = nullptr};

// The document-set kind of the book (header `cash_v`, lines `cashi_v`).
store::DocumentKind cashBookKind(const core::Globals& g);

// Sets both totals of the stored document `number` to the sums of its
// stored lines (for a save's transaction).
store::Status restampCashTotals(store::Store& st, const QString& number);

// The list of the query window `cashsfmt`: per document dated within the
// range (both ends) and per line, the number, the date and the line's
// item, item name, summary, face amount, cash date, paying bank and
// cheque number (in `values`, in that order); a document without lines
// is one row with empty line values. By number, then line.
store::Result<QList<trade::DocumentRow>> cashQueryRows(store::Store& st, const QDate& from, const QDate& to);

class CashBookDocument final : public store::DocumentEngine {
public:
    CashBookDocument(core::Globals& g, store::DataSession& session);
    ~CashBookDocument() override;
    CashBookDocument(const CashBookDocument&) = delete;
    CashBookDocument& operator=(const CashBookDocument&) = delete;

    store::Status open() override;
    store::DocumentSet& set() override { return *m_set; }
    store::Cursor& header() const;
    store::Cursor& lines() const;
    // 5:156 "0": the number is the system's, previewed and never typed.
    bool serialNumbers() const;
    bool isNew() const;

    // A new document dated the working date; newDefaults dates one the set
    // has just appended.
    store::Status startNew() override;
    store::Status newDefaults();
    // The date field got the focus while adding or editing: an empty date
    // becomes the working date.
    store::Status dateEntered();
    // Entering the first cell of the line at cursor row `row` (from 0),
    // which stands at `position` (from 1) in the grid: a line number 0
    // becomes that position.
    store::Status lineEntered(int row, int position);
    // Leaving an income (or expense) cell: its total becomes the sum of
    // that column over the lines not deleted.
    store::Status columnLeft(bool income);
    // Both sums of the kept lines (numbered, with an item).
    std::pair<store::Decimal, store::Decimal> keptTotals() const;
    // A phrase picked for the summary of row `row`: appended to the
    // trimmed text, cut to the field's 50 bytes.
    store::Status phrasePicked(int row, const QString& phrase);
    // The names a line shows: `itemname`, `ctmname`, `goodname`,
    // `casename` (empty for a code not on file).
    QVariant lineShows(int row, const QString& column) const;
    QString staffName() const;

    // Clean-up, stamping and totals, then the set's save. Answers the
    // number stored.
    store::Result<QString> save() override;
    store::Status remove() override;
    store::Status goTo(const QString& number);

private:
    store::Status cleanLines();
    QString nameOf(const QString& sql, const QString& code) const;

    core::Globals& m_g;
    store::DataSession& m_session;
    std::unique_ptr<store::DocumentSet> m_set;
    mutable QHash<QString, QString> m_names;
};

} // namespace vn::addons
