#pragma once
// The journal transfer engine: one batch of one kind (transferkinds.h)
// from its load to its posting and its deletion, without widgets.
//
// A batch being prepared lives in memory (`TransferBatch`): the documents
// loaded (one set-based query over the kind's source table, then the tax
// rules), the ticks, and the journal lines generated from an entry model.
// Nothing is stored until `postBatch`, which checks every voucher on its
// own, takes the batch number and the voucher numbers (the ledger
// service's block numbering, before the save's transaction, so they stay
// used whatever becomes of it), then in one transaction writes the batch
// rows, the voucher headers and the voucher lines copied from the batch's
// journal lines, has the ledger service prove every voucher balanced and
// alone under its number, and stamps the source documents where their
// stamp is still blank, refusing when one was stamped meanwhile.
// `deleteBatch` takes all of it back.

#include "accounting/ledger.h"
#include "accounting/transferkinds.h"
#include "store/decimal.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace vn::core { struct Globals; }
namespace vn::store { class Store; }

namespace vn::accounting {

// The settings a transfer reads, taken once from the settings strings.
struct TransferSettings {
    int amountDecimals = 2;     // main 252
    bool resplitTax = false;    // 2:347 "1"
    bool outTaxByGoods = false; // 4:367 "1"
    QString outTaxGoods;        // 4:378, ten positions
    bool inTaxByGoods = false;  // 4:366 "1"
    QString inTaxGoods;         // 4:368, ten positions
    bool documentDate = false;  // 4:241 not "0": one-document vouchers dated by their document
    bool convertRates = false;  // 4:247 "1"
    int blankRows = 20;         // main 257-258, 0 read as 20
    VoucherNumbering numbering;
    QDate today;

    static TransferSettings fromSettings(const core::Globals& g);
    bool taxByGoods(const TransferKind& kind) const;
    QString taxGoods(const TransferKind& kind) const;
};

// One document row of a batch.
struct TransferDocument {
    QString number;             // tradeno or cashino; blank for a row still to be typed
    QString party;
    QDate date;
    QString month;              // account month, whole
    QString invoice;            // the source's invoice number, for memos
    int taxmark = 0;
    QString curtype;
    store::Decimal exrate;
    QHash<QString, store::Decimal> amounts;  // by document-line field
    bool ticked = false;
    QString accno;              // given at the save

    store::Decimal amount(const QString& field) const { return amounts.value(field, store::Decimal(0)); }
    bool blank() const { return number.trimmed().isEmpty(); }
};

// One journal line of a batch.
struct TransferLine {
    QString accno;
    QDate accdate;
    int lineNo = 0;
    QString itemno;
    QString memo;
    store::Decimal debit;       // pricea
    store::Decimal credit;      // priceb
    QString document;           // tradeno or cashino
    QString party;
    QString month;
    QString deptno;
    QString caseno;
    QString titleno;
};

struct TransferBatch {
    QString tranno;             // previewed while preparing, taken at the save
    QDate datadate;
    QDate bdate, edate;
    QString party;              // load filter; blank for all
    QString month;              // load filter of the kinds with account months
    QString modelno;
    int trantype = 1;
    QList<TransferDocument> documents;
    QList<TransferLine> lines;
    // What the lines were generated from; a save refuses lines whose
    // documents, ticks, model or grouping changed since.
    QString generatedFrom;

    // The documents that take part: ticked, with a number.
    QList<TransferDocument> tickedDocuments() const;
    // The header totals over the ticked documents, in the kind's order.
    QList<store::Decimal> documentTotals(const TransferKind& kind) const;
    // Debit and credit totals of the lines, each rounded to `decimals` first.
    std::pair<store::Decimal, store::Decimal> lineTotals(int decimals) const;
    // Ticks every row with a number to the opposite of the first such row's tick.
    void selectAll();
};

// A new batch: the working date in the three dates, grouping 1, the kind's
// default model, the next batch number previewed. Refused while voucher
// numbers are typed by hand.
store::Result<TransferBatch> newBatch(store::Store& store, const TransferKind& kind, const TransferSettings& settings);

// Replaces the batch's documents by the untransferred documents of its
// range (both ends included), party and month (compared whole), in date
// order, unticked, after the tax rules. The kinds with blank rows append them.
store::Status loadDocuments(store::Store& store, const TransferKind& kind, const TransferSettings& settings,
                            TransferBatch& batch);

// Fills row `row` from the document numbered `number`, every loaded field
// refreshed. Refused, leaving the row's number blank, when the document
// is stamped ("S此銷貨單已轉過傳票" + its voucher number + ",請重新輸入"),
// not on file, or already on another row.
store::Status fillDocument(store::Store& store, const TransferKind& kind, const TransferSettings& settings,
                           TransferBatch& batch, int row, const QString& number);

// ---- generation ----------------------------------------------------------

struct ModelLine {
    int lineNo = 0;
    QString itemno;
    int debitCode = 0;          // dbno1
    int creditCode = 0;         // dbno2
    bool partyAccount = false;  // smark
    QString remark;
};

struct PartyAccounts {
    QString itemno1;
    QString itemno2;
};

// What generation reads besides the batch.
struct GenerationData {
    QList<ModelLine> model;
    QHash<QString, QString> partyNames;          // by party code
    QHash<QString, PartyAccounts> partyAccounts; // by party code
};

// The journal lines of the ticked documents by the model, the grouping
// and the settings: groups in their order, line numbers from 1 in each
// group, lines of zero debit and credit left out.
QList<TransferLine> generateLines(const TransferKind& kind, const TransferSettings& settings,
                                  const TransferBatch& batch, const GenerationData& data);
// Reads the model, names and party accounts and replaces the batch's lines.
store::Status generate(store::Store& store, const TransferKind& kind, const TransferSettings& settings,
                       TransferBatch& batch);
// The party-name part of memos: the name cut to eight code-page bytes on
// a character boundary, blank-filled to eight.
QString nameEight(const QString& name);
// What a generation depends on, to tell a stale one.
QString generationKey(const TransferBatch& batch);

// ---- posting -------------------------------------------------------------

struct PostResult {
    QString tranno;
    QStringList vouchers;
    int documents = 0;
};

// Stores the batch: checks, numbers, batch rows, vouchers, stamps, in one
// transaction. On failure nothing is stored and `batch` is as it was
// (numbers taken stay used); the message says why.
store::Result<PostResult> postBatch(store::Store& store, const core::Globals& g, const TransferKind& kind,
                                    const TransferSettings& settings, TransferBatch& batch);

// Removes the stored batch `tranno`: its vouchers, the stamps it set and
// its rows, in one transaction. Refused when the year-end has carried one
// of its vouchers into the history.
store::Status deleteBatch(store::Store& store, const core::Globals& g, const TransferKind& kind,
                          const QString& tranno);

// Reads a stored batch back (header, documents, lines).
store::Result<TransferBatch> readBatch(store::Store& store, const TransferKind& kind, const QString& tranno);

} // namespace vn::accounting
