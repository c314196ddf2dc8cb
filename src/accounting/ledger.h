#pragma once
// The ledger service: the one way a voucher reaches the journal tables
// `ga.acc` and `ga.acitem`. Every writer of vouchers (the journal voucher
// form, the cash voucher form's posting, the journal transfers, the ledger
// import) numbers through it, orders lines through it and posts through it,
// so the numbering rules and the balance proof live in one place.
//
// Numbering. Journal and cash vouchers share one counter table `ga.seqno`,
// one row per period holding the last number taken there without the start
// letter. The numbering mode (settings string 3 position 243) chooses the
// format:
//   "0"  letter + short year + month + 4-digit serial   (9 characters)
//   "2"  long year + month + day + 2-digit serial       (10 characters)
//   "3"  short year + month + day + 4-digit serial      (10 characters)
//   else typed by the user, no counter.
// A period's row is the one whose `seqno` begins with the period key and
// is as long as key and serial together (8 in mode "0", 10 otherwise), so
// rows of other periods and of another mode's length are left alone.
//
// A take runs under the counter's lock. Called inside a save's transaction
// (the voucher forms' saves take their number there) it belongs to that
// save, which holds the lock to its end: two stations never get one number,
// and a save that rolls back takes its number back with it. Called outside
// any transaction it is a write transaction of its own, committed before it
// returns, and the number stays used whatever becomes of the caller's save.
//
// Posting. `writeVouchers` is the one writer of posted vouchers: the
// postings of single vouchers (`postVouchers`) and the journal transfers'
// batches both go through it. It holds `ga.acc` and `ga.acitem` for the
// rest of the caller's transaction (as every voucher save and delete does),
// writes headers and lines in a few multi-row statements and then proves, in
// one set-based statement per slice of numbers, that every voucher it wrote
// balances at two decimals and holds its number alone. Otherwise it fails;
// the caller's transaction rolls back.

#include "core/numbering.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; class Cursor; }

namespace vn::accounting {

// The voucher numbering in force, read from the settings.
struct VoucherNumbering {
    QChar mode = u'0';          // 3:243
    QChar letter = u'A';        // mode "0" only: "A", or 4:32 when 4:31 is "!"
    bool rocYears = false;      // main 31 "0"

    static VoucherNumbering fromSettings(const core::Globals& g);
    // Whether the counter numbers vouchers (modes "0", "2", "3").
    bool counted() const { return mode == u'0' || mode == u'2' || mode == u'3'; }
    // The prefix in front of the counted number: the letter in mode "0".
    QString prefix() const;
    // The period key of a voucher date; empty for an empty date or a typed mode.
    QString periodKey(const QDate& date) const;
    int serialLength() const { return mode == u'2' ? 2 : 4; }
};

// The next number of a period, prefix + number. Preview stores and locks
// nothing; Take stores the number in the period's counter row under the
// lock, skipping numbers already held by a stored journal or cash voucher
// (prefix included) with growing steps: n, n+1, n+3, n+6, … A period whose
// serials are used up is refused with a message naming the period.
store::Result<QString> getgaccno(store::Store& store, const QString& prefix, core::CounterUse use,
                                 const QString& periodKey, int serialLength);

// The number of a new voucher dated `date` under `numbering`: a preview or
// a take. An empty date is refused (no number is formed from it); a typed
// mode answers an empty number.
store::Result<QString> voucherNumber(store::Store& store, const VoucherNumbering& numbering, const QDate& date,
                                     core::CounterUse use);

// Numbers for a batch of new vouchers, one per date in the caller's order,
// each period's serials given one after another with the same skip rule.
// All periods are taken in one write transaction under the counter's lock;
// each period's counter row is written once. The numbers stay used whether
// or not the caller's save succeeds. A typed mode is refused.
store::Result<QStringList> takeVoucherNumbers(store::Store& store, const VoucherNumbering& numbering,
                                              const QList<QDate>& dates);

// ---- lines -------------------------------------------------------------

struct VoucherLine {
    double lineNo = 0;          // N(5,1): one decimal, so 2.5 sorts between 2 and 3
    QString itemno;
    store::Decimal debit;       // pricea
    store::Decimal credit;      // priceb
    QString memo;
    QString deptno;
    QString caseno;
    // Any other `ga.acitem` field by name (tradeno, ctmno, dbtno, …).
    QVariantMap extra;
};

// Stable order by line number, renumbered 1..n. Lines with equal numbers
// keep their order; no lines stay no lines.
void chkline(QList<VoucherLine>& lines);
// The same on an open line cursor (its rows not marked deleted): the rows'
// values are rewritten in line order, so the next table update stores the
// renumbered lines. Leaves the cursor on its first row.
store::Status chkline(store::Cursor& lines, const QString& lineField = QStringLiteral("line_no"));

// ---- posting -----------------------------------------------------------

struct Voucher {
    QString accno;              // the number, as given (blank refused)
    QDate accdate;
    QDate indate;
    QString memo;
    // Any other `ga.acc` field by name (acsource, tradeno, ctmno, pno, …).
    QVariantMap extra;
    QList<VoucherLine> lines;
    // Names the voucher's source in messages (a document number), when it has one.
    QString document;
};

// The amounts' decimals of the ledger (3:242, 0..4); every amount is
// rounded to it before any total.
int amountDecimals(const core::Globals& g);

// The debit and credit totals of lines, each amount rounded to `decimals` first.
std::pair<store::Decimal, store::Decimal> lineTotals(const QList<VoucherLine>& lines, int decimals);

// Writes each voucher whole inside the caller's transaction (one is
// required) through writeVouchers: any stored header and lines under its
// number are replaced by the header with its totals and the lines ordered
// by chkline, stamped with number and date. Then proves every voucher touched balanced and alone
// under its number; refuses with "W借貸金額不平衡" naming the voucher (and its
// document) otherwise. Blank numbers and amounts that do not fit N(14,2)
// are refused before anything is written.
store::Status postVouchers(store::Store& store, const QList<Voucher>& vouchers, int decimals = 2);

// The proof alone, over vouchers already stored: each number holds one
// header and its lines balance at two decimals. Answers the first number
// that fails, empty when all hold.
store::Result<QString> firstUnbalanced(store::Store& store, const QStringList& numbers);
// The refusal text for an unbalanced voucher.
QString unbalancedMessage(bool english, const QString& accno, const QString& document = {});

// Removes the journal voucher numbered `accno` (header and lines) in the
// caller's transaction, holding `ga.acc` and `ga.acitem` to its end.
// Answers whether one was stored.
store::Result<bool> unpostVoucher(store::Store& store, const QString& accno);

// Appends rows to a table of `sg` or `ga` ("sg", "outpacc1"), each value
// coerced to the field named by its column (a value that does not fit is
// refused, naming the field); every row holds one value per column, in the
// columns' order. The rows go in a few multi-row statements, not one round
// trip each. The second form takes rows as field-value maps naming the
// same fields.
store::Status insertRows(store::Store& store, const QString& database, const QString& table, const QStringList& columns,
                         const QList<QVariantList>& rows);
store::Status insertRows(store::Store& store, const QString& database, const QString& table, const QList<QVariantMap>& rows);

// ---- the voucher writer --------------------------------------------------

// Vouchers as rows of `ga.acc` and `ga.acitem`: each table's columns by
// field name (both hold `accno`) and its rows, values in the columns' order.
// Lines go in as given: numbered, dated and totalled by the caller.
struct VoucherRows {
    QStringList headerColumns;
    QList<QVariantList> headers;
    QStringList lineColumns;
    QList<QVariantList> lines;
    // The document a voucher number stands for, named when it is refused.
    QHash<QString, QString> documents;
};

// Whether the numbers written may already hold stored vouchers: an edit
// replaces them; fresh numbers (just taken) have nothing to clear first,
// and a header already under one fails on the voucher key.
enum class VoucherNumbers { Replaced, Fresh };

// The one writer of journal vouchers, set-based: inside the caller's
// transaction (one is required) it holds the journal, clears the numbers'
// stored headers and lines when they are `Replaced`, writes every header and
// line in a few multi-row statements, and proves in one statement per slice
// of numbers that each voucher stands alone under its number and balances at
// two decimals, refusing with "W借貸金額不平衡" naming the voucher (and its
// document) otherwise. A refusal leaves the caller's transaction to roll back.
store::Status writeVouchers(store::Store& store, const VoucherRows& rows, VoucherNumbers numbers);

// Appends one row to a `ga` table ("acc", "acitem", "items", …) from field
// values by name, each coerced to its field (a value that does not fit is
// refused, naming the field); a name the table does not have is refused.
store::Status insertGaRow(store::Store& store, const QString& table, const QVariantMap& values);

// Whether a journal or cash voucher holds `accno`.
store::Result<bool> voucherNumberUsed(store::Store& store, const QString& accno);

// Holds the journal tables `ga.acc` and `ga.acitem` against other
// stations' writes until the open transaction ends.
store::Status holdJournal(store::Store& store);

} // namespace vn::accounting
