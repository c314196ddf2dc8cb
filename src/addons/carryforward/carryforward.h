#pragma once
// The carry-forward of stock, receivables and payables at a cut-off date,
// and the two plain purges, without widgets (the wizard `clstran` calls
// these).
//
// The carry-forward sums what the documents dated up to the cut-off leave
// behind into new documents dated at the cut-off:
//   - the stock of each warehouse: one purchase per warehouse (a blank one
//     for lines whose header is gone) with a line per goods, the quantities
//     following each kind's stock rule (documentkinds.h stockMoves: sales
//     and purchase returns out, purchases and sales returns in, service
//     goods of sales untouched), sums of 0 and below kept; transfers stay
//     where they are and keep counting by themselves, so the stock recount
//     afterwards finds nothing to change;
//   - the open receivables: one sales document per customer and currency,
//     the open balances of the sales less the returns not yet offset;
//   - the open payables: the same per supplier and currency, as purchases.
// New documents carry nothing paid (`moneypay`, `discount` 0) and their open
// balance `unpay`; their numbers are taken as one block per series.
// It then removes the sales, sales returns, purchases, purchase returns,
// quotations and requisitions dated up to the cut-off. Receipts, payments,
// transfers, the stock figures and the ledger stay as they are.
//
// Every run needs the wizard's function (16-30) and the administrator's
// right, then holds `st`, `ga` and `sg` for exclusive use until it commits
// or rolls back (another station using one refuses the run, naming it),
// checks that each series it needs is numbered and can hold its count,
// makes a verified backup of every database (a folder bak/YYYYMMDD_HHMMSS
// on the embedded engine, a schema of that name on the server), takes the
// numbers and writes everything in one transaction: a failure or a cancel
// there changes no table, the backup and the numbers taken stay. Statistics
// are gathered afterwards and the change log names the cut-off and counts.

#include "store/result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vn::core {
struct Globals;
}
namespace vn::store {
class Store;
}

namespace vn::addons {

// Settings string 8: the opening-stock supplier (ten positions) and the
// goods of every receivable and payable line (twenty positions).
inline constexpr int m8_1_opensup = 1;
inline constexpr int m8_11_opengoods = 11;
// Settings string 4: the carry-forward add-on's switch.
inline constexpr int m4_1_carryfwd = 1;

enum class CarryRun {
    CarryForward,    // "執行結轉"
    SalesPurge,      // "銷貨刪除"
    PurchasePurge,   // "進貨刪除"
};

// A table a run empties up to the cut-off, with the date that decides.
struct PurgedTable {
    const char* table;        // "st.inp"
    const char* dateField;    // "tradedate"
};
// The tables of a run in write order (twelve, or four for a purge): one
// digit each in the failure message.
QList<PurgedTable> purgedTables(CarryRun run);

// What a run would remove: the documents of each kind dated up to the cut-off.
struct CarryPlan {
    QDate cutoff;
    struct Kind {
        QString words;        // "銷貨單"
        int count = 0;
    };
    QList<Kind> removed;
};
store::Result<CarryPlan> planCarryRun(store::Store& st, CarryRun run, const QDate& cutoff);

// The question of the run's button, naming the cut-off (as the settings
// show dates) and the count of each kind to be removed.
QString carryQuestion(const core::Globals& g, CarryRun run, const CarryPlan& plan);

struct CarryOptions {
    QString backupRoot;                 // the program folder's `bak`
    // `text` before each step; answering false cancels the run.
    std::function<bool(const QString& text)> progress;
    // Asked between and during the statements besides `progress` (a progress window's cancel).
    std::function<bool()> cancelled;
    // Asked before each step by name ("guard", "backup", "numbers", each
    // table "st.inp", …, "commit"); a failure there fails the run as that
    // step's own would (tests).
    std::function<store::Status(const QString& step)> failAt;
    // False only where the backup is measured on its own (benchmarks): the
    // run then goes on without a copy.
    bool backup = true;
};

struct CarryOutcome {
    bool done = false;          // everything written
    bool closeWizard = false;   // a database in use: the wizard closes
    QString message;            // the message to show, its first character the kind
    QString backup;             // the backup made (folder or schema), empty when none
    int salesMade = 0;          // new receivable documents
    int purchasesMade = 0;      // new opening-stock and payable documents
};

// One run of `run` at `cutoff` as its button does, after its question was answered yes.
CarryOutcome runCarry(core::Globals& g, store::Store& st, CarryRun run, const QDate& cutoff, const CarryOptions& options = {});

// The verified backup alone: every database the store holds copied into
// `root`/YYYYMMDD_HHMMSS (`stamp`), or the server schema bak_`stamp`;
// answers the folder or schema made.
store::Result<QString> backupForCarry(store::Store& st, const QString& root, const QString& stamp);

} // namespace vn::addons
