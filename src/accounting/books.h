#pragma once
// The books and statements of the ledger without widgets: the journal, the
// account ledger, the trial balance, the income statement, the balance
// sheets and the cash book, over the open year or (journal, ledger, memo
// query) over the closed years' vouchers.
//
// Every book is a few statements with bound values over the voucher lines:
// sums per account come from range reads of the covering index of lines by
// account and date (`vx_books`), one range per account, so a book reads the
// lines it needs once and evaluates no condition per line. The store's sum is
// compensated, and every sum is held as a Decimal from there on. Running
// balances, roll-ups to "-000" and percentages are computed in one pass over
// the ordered result. The journals and the memo query are read page by page
// (`Book::stream`), so a year's journal prints in bounded memory; the other
// books hold one row per account or per line of one account.
//
// Closing vouchers (a row of "9" from the number's second character) are the
// headers of `ga.acc` so numbered; their lines are taken out of the sums by
// one small statement, never by a test on every line.
//
// A function answers the book (rows, the layout's values, the layout) or a
// refusal whose message is the window's; nothing is written to the ledger.

#include "accounting/voucherquery.h"
#include "reporting/reportdata.h"
#include "reporting/rowsource.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; }

namespace vn::accounting {

struct Book {
    reporting::ReportTable rows;
    // Rows read page by page from the store, in place of `rows`.
    std::shared_ptr<const reporting::RowSource> stream;
    QVariantMap variables;
    // Variables that are a column's sum over the rows (variable, column),
    // summed as a stream is read (reporting::ReportJob::columnSums).
    QList<std::pair<QString, QString>> columnSums;
    QString layout;
    // Rows in the book; a stream's rows are counted only as they are read:
    // 0 when it has none, else -1.
    int rowCount = 0;
    // False when the book prints nothing: `message` (when not empty) says why.
    bool print = true;
    QString message;
};

// The settings the books read, taken once per run.
struct BookSettings {
    QString decimals = QStringLiteral("2");      // 3:242, cPridec
    bool periodic = false;                        // 3:241 "1"
    bool trialStock = false;                      // 3:247 "1"
    QString trialBefore;                          // 3:248, cP248
    bool incomeAfter = false;                     // 3:249 "1": closing vouchers counted
    bool skipEmptyLedger = false;                 // 3:250 "1"
    bool continuation = false;                    // 3:297 "1"
    bool configured = false;                      // 3:300 "1"
    bool variant = false;                         // 3:253 not "0": the layouts ending in "2"
    bool rocYears = false;                        // main 31 "0"
    // Four-character codes as stored; blank, "0000" or non-digits = unset.
    QString stockCode, cogsCode, purchCode, openStockCode, closeStockCode, curProfitCode, cashCode;
    QString cashMark;                             // 2:127 without blanks

    static BookSettings fromSettings(const core::Globals& g);
    // The layout `name`, or its variant ending in "2".
    QString layout(const QString& name) const;
    int scale() const;
    // code + "-000"; empty when the code is unset.
    static QString account(const QString& code);
    // The accounts of the standard codes in force.
    QString inventoryAccount() const;             // balance sheet: 309 by 300, else 1201
    QString currentProfitAccount() const;         // 317 by 300, else 3219
    QString openingStockAccount() const;          // 333 by 300, else 5110
    QString closingStockAccount() const;          // 341 by 300, else 5210
    QString cashAccount() const;                  // 2:123 by 300, else 1101
};

// The year text of a date: the ROC year as four digits ("0094") or the
// Western year.
QString yearText(const QDate& date, bool rocYears);

// ---- journal ------------------------------------------------------------

struct JournalOptions {
    bool byEntryDate = false;
    QDate from, to;
    QString memo;                // whole vouchers one of whose lines holds it; blank = all
    bool history = false;        // the closed years' vouchers (no memo filter)
};

// The journal (`rpacc`) or the history journal (`rpacch`). Live: lines by
// voucher date or by their header's entry date, ordered by date, number and
// stored order; with a memo, every line dated in the period of each voucher
// that has a selected line holding the text (case by case, "%" and "_"
// plain). History by entry date carries the header's entry date as
// `hindate` and orders by it. An empty live journal prints nothing ("S無資料").
store::Result<Book> journal(store::Store& store, const core::Globals& g, const JournalOptions& options);

// The history memo query (`rpdmemo`): every closed-year line whose memo
// holds the text (blank: all), by voucher date.
store::Result<Book> memoQuery(store::Store& store, const core::Globals& g, const QString& memo);

// ---- account ledger -----------------------------------------------------

struct LedgerOptions {
    QString itemno;
    bool summary = false;        // "總科目": every account sharing the first four characters
    QDate from, to;
    bool history = false;        // closed years: openings from `ga.hitems` of the year
};

// The ledger table (`rpditem`, `rpditemH`): the opening line "上日結餘" dated
// the day before the period, then the account's lines in date and number
// order (continuation memo lines by 3:297 after their voucher's lines), each
// with its running balance on the account's side. 3:250 "1" prints nothing
// for a ledger holding only its opening line. History refuses a period over
// two years and a blank account.
store::Result<Book> accountLedger(store::Store& store, const core::Globals& g, const LedgerOptions& options);

// The ledgers of several accounts (`accounts` in code order; the options'
// `itemno` is not read), each as `accountLedger` gives it, handed to `each`
// in turn with its position in the list. `next(position)` is asked before
// each ledger is built; false stops the walk there. The chart rows, the
// openings and the sums of the lines before the period come from one
// statement each for all the accounts; each account's lines of the period
// are one range of the covering index, read to its end before `each` runs,
// so no read is open while a ledger prints. A failure of `each` stops the
// walk and is answered.
store::Status accountLedgers(store::Store& store, const core::Globals& g, const LedgerOptions& options, const QStringList& accounts,
                             const std::function<bool(int)>& next, const std::function<store::Status(int, Book&)>& each);

// ---- trial balance ------------------------------------------------------

struct PeriodOptions {
    bool summary = false;
    QDate from, to;
};

struct StockValues {
    store::Decimal initial, opening, closing;
};

// The stock values of periodic mode for a period: the earliest, the one of
// the day before the period and the one of its last day. Refuses with
// "S" + date + "未建立存貨總值,無法進行試算" while one of the last two is
// missing, and with "S檔內無存貨總值資料" when there is none at all.
store::Result<StockValues> periodStock(store::Store& store, const core::Globals& g, const QDate& from,
                                       const QDate& to);

// The trial balance (`rptrial`): per account the gross sums before and in
// the period and the closing balance on its side; closing vouchers left out;
// periodic mode adds the inventory rows and refuses while a stock value or
// one of the codes 3:309, 3:329, 3:337 is missing.
store::Result<Book> trialBalance(store::Store& store, const core::Globals& g, const PeriodOptions& options);

// ---- income statement ---------------------------------------------------

// The income statement (`rpincome`): ten sections by kind with headings,
// accounts and four result lines, percentages of the operating revenue.
// Refuses an account whose kind begins with "4" to "8" outside the ten
// sections, naming it, and (periodic) a missing stock value. Nothing to
// report: "W無實際資料計算損益表".
store::Result<Book> incomeStatement(store::Store& store, const core::Globals& g, const PeriodOptions& options);

// ---- balance sheets -----------------------------------------------------

enum class SheetForm { Report, Account };

struct SheetOptions {
    SheetForm form = SheetForm::Report;
    bool summary = false;
    QDate date;
};

// The balance sheet as at a date (`rpasseta`, `rpassetb`): openings and every
// line up to the date by kind class 1, 2 and 3; the current profit balances
// the two sides and always has its line. Refuses an empty date
// ("S請輸入查詢結止日期") and nothing to compute ("W無實際資料計算資產負債表");
// periodic mode refuses a missing closing stock value.
store::Result<Book> balanceSheet(store::Store& store, const core::Globals& g, const SheetOptions& options);

// ---- cash book ----------------------------------------------------------

// The cash book (`rpcashlist`): the balance brought forward and every cash
// voucher line (then every journal line whose memo, leading blanks aside,
// begins with the cash mark) of the range by date, with the running balance
// shown in whole units and carried in full.
store::Result<Book> cashBook(store::Store& store, const core::Globals& g, const QDate& from, const QDate& to);

// ---- history deletion ---------------------------------------------------

struct HistoryDeletion {
    int vouchers = 0;
    int lines = 0;
};

// What a deletion of the closed-year vouchers dated from `from` to `to`
// (both included) removes; a blank begin is open, a blank end removes nothing.
store::Result<HistoryDeletion> countHistory(store::Store& store, const QDate& from, const QDate& to);
// Removes those headers and lines in one transaction and writes a change-log
// entry; any failure removes nothing.
store::Result<HistoryDeletion> deleteHistory(store::Store& store, core::Globals& g, const QDate& from,
                                             const QDate& to);

} // namespace vn::accounting

// ---- voucher walks ------------------------------------------------------

namespace vn::accounting {

// The journal vouchers numbered from `from` to `to` (both included), in the
// order they are stored: the continuous voucher print's walk.
store::Result<QStringList> vouchersInRange(store::Store& store, const QString& from, const QString& to);

// The closed-year voucher a form goes to for `accno`: that number, else the
// first in number order; empty when there is none.
store::Result<QString> historyPosition(store::Store& store, const QString& accno);
// The navigator's step from `accno` in number order: -2 first, -1 previous,
// 1 next, 2 last; the same number at either end.
store::Result<QString> historyStep(store::Store& store, const QString& accno, int step);

struct HistoryHeader {
    QString accno, memo;
    QDate accdate, indate;
    int pno = 0;
    store::Decimal tpricea, tpriceb;
};
// The header (first stored under the number) and its lines in line order:
// line_no, itemno, itemname (blank when the chart lacks it), memo, pricea, priceb.
store::Result<std::pair<HistoryHeader, reporting::ReportTable>> historyVoucher(store::Store& store, const QString& accno);
// The closed-year vouchers dated in the range (a blank begin is open), by number.
store::Result<QList<VoucherRow>> historyVouchersDated(store::Store& store, const QDate& from, const QDate& to);

} // namespace vn::accounting

namespace vn::reporting { class ListRun; }

namespace vn::accounting {

// The totals rows of the ledger's and the trial balance's spreadsheet lists,
// the end steps `pditem_e` and `ptrial_e` an export script names: "總計:共",
// the data rows written and " 筆" in column 1, then the book's totals in the
// columns that sum (the debit and credit in 4 and 5; the six totals in 3 to
// 8), each rounded to its column; every other column empty.
std::function<void(reporting::ListRun&)> pditem_e(const QVariantMap& variables);
std::function<void(reporting::ListRun&)> ptrial_e(const QVariantMap& variables);
// Registers both by name with the list export.
void registerListEndSteps();

} // namespace vn::accounting
