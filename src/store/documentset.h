#pragma once
// A document on its screen: the header editing set (every document of the
// kind, row buffering) and the line and allocation sets of the header's
// current document (table buffering), kept together.
//
// The line sets follow the header: whenever the header's current row
// changes (a move, a refresh, a new blank document) they are queried again
// with the header's current number and stand on their first row. Moves are
// made while nothing is pending; a line set that still holds edits when the
// header moves keeps them, and a save then refuses, so lines are never
// stored under another document's number.
//
// Saving writes the document whole, in one transaction of its own, the last
// save winning: the header row (the fields this station changed; those it
// left alone keep what is stored, so a payment recorded meanwhile stays),
// then every line stored for the document replaced by the lines the sets
// hold now (whoever stored the old ones), and the document's effects on the
// balances moved by increments: the effect of the stored document is taken
// back and that of the new one applied, both read from what is stored
// inside the transaction, and the header's open balance set from its stored
// total, paid amount and discount. So two stations saving one document one
// after the other leave the second one's lines, and the balances equal the
// sum of the stored documents' effects. On any failure nothing is stored
// and every set is reverted to what was fetched.
//
// The effects are data of the document kind (DocumentKind); the kinds that
// move stock or credit are given below, the others have none.

#include "store/cursor.h"
#include "store/result.h"

#include <QList>
#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>

namespace vn::store {

class DataSession;
class Store;

// One line or allocation set: its view, and the field that carries the
// document number (the field the view's parameter is compared with).
struct LineSet {
    QString view;
    QString numberField;
};

// How a line quantity moves one warehouse's stock.
struct StockMove {
    int sign = -1;                 // -1 takes the quantity out, +1 brings it in
    QString lineWarehouse;         // line field naming the warehouse; empty: the header's
    bool movesGoodsTotal = true;   // a transfer moves between warehouses and leaves the total alone
};

// The stock a document's lines move: `st!goods.quantity` over all
// warehouses and the `st!dgoods` row of each warehouse (appended when
// missing), for every line of `lineView`. The goods table is known by
// `goodno`, `quantity` and `nonqty`, the stock table by `stno`, `goodno`
// and `quantity`; quantities are rounded to their fields' decimals.
struct StockEffect {
    QString lineView;
    QList<StockMove> moves;
    QString headerWarehouse = QStringLiteral("stno");
    QString headerDate = QStringLiteral("tradedate");
    QString goodsField = QStringLiteral("goodno");
    QString quantityField = QStringLiteral("tradeqty");
    // Goods date raised to the document date when the effect is applied
    // ("lastout", "lastin"); never moved back when it is taken back.
    QString raisesDate;
    // Goods marked as service items (`nonqty` 1) keep their stock and date.
    bool skipsServiceItems = false;
    QString goodsTable = QStringLiteral("st.goods");
    QString warehouseTable = QStringLiteral("st.dgoods");
};

// The credit a document takes up: its total times its exchange rate (1 when
// the rate is 0), rounded to the amount decimals, on the partner's balance.
struct CreditEffect {
    QString partnerField = QStringLiteral("ctmno");
    QString totalField = QStringLiteral("tamount");
    QString rateField = QStringLiteral("exrate");
    int amountDecimals = 3;
    QString partnerTable = QStringLiteral("st.ctm");
    QString partnerKey = QStringLiteral("ctmno");
    QString balanceField = QStringLiteral("usecredit");
};

// The open balance a header carries: total less paid less discount.
struct OpenBalance {
    QString totalField = QStringLiteral("tamount");
    QString paidField = QStringLiteral("moneypay");
    QString discountField = QStringLiteral("discount");
    QString openField = QStringLiteral("unpay");
};

struct DocumentKind {
    QString headerView;
    QString numberField;           // the header's key
    QList<LineSet> lineSets;
    std::optional<StockEffect> stock;
    std::optional<CreditEffect> credit;
    std::optional<OpenBalance> openBalance;
    // Further effects of the kind (a purchase's moving-average cost), run
    // inside the save's transaction next to the stock and credit: with
    // direction -1 for the stored document being taken back, +1 for the
    // stored document being applied. A failure fails the whole save.
    std::function<Status(Store& store, const QString& number, int direction)> otherEffects;

    // The kinds that move balances, by their editing sets.
    // The standard sales screen: stock out, service items untouched, credit taken up.
    static DocumentKind sale();              // outp_v, opitem_v
    static DocumentKind salesReturn();       // outpback_v, obitem_v: stock back in
    static DocumentKind purchase();          // inp_v, ipitem_v: stock in
    static DocumentKind purchaseReturn();    // inpback_v, ibitem_v: stock out
    static DocumentKind transfer();          // tran_v, tritem_v: from the header's warehouse to each line's
};

// Sets the open balance of every stored header numbered `number` from its
// stored total, paid amount and discount. Fails, changing nothing, when a
// balance does not fit its field. For writers that store documents without
// a DocumentSet (a course order's sales document).
Status settleOpenBalance(Store& store, const QString& headerTable, const QString& numberField,
                         const QString& number, const OpenBalance& balance);

class DocumentSet {
public:
    DocumentSet(DataSession& session, DocumentKind kind);
    ~DocumentSet();
    DocumentSet(const DocumentSet&) = delete;
    DocumentSet& operator=(const DocumentSet&) = delete;

    // Opens the header set with row buffering and then every line set with
    // table buffering, filled for the header's first document.
    Status open();

    const DocumentKind& kind() const { return m_kind; }
    Cursor* header() const { return m_header; }
    Cursor* lines(int index = 0) const { return m_lines.value(index); }
    Cursor* lines(const QString& view) const;

    bool hasPending() const;

    // Refreshes the header set and goes to the document numbered `number`,
    // or to the first one when it is gone. Refused while edits are pending.
    Status goTo(const QString& number);
    // Starts a new document: a blank header row, and no lines.
    Status appendNew();
    // Drops every pending edit and fetches the current document's lines again.
    void undo();

    // Stores the current document under `number` (its current number when
    // empty), filled into the header and every line. Afterwards the sets
    // stand on the stored document. On failure nothing is stored, every set
    // is reverted, and the message says why.
    Status save(const QString& number = {});
    // Deletes the current document with its stored lines and takes back its
    // effects; then stands on the document that followed it, or the last.
    Status remove();

private:
    struct Stored;
    Store& store() const;
    void followHeader();
    bool linesFollowHeader() const;
    Status lockTables();
    Result<QList<Stored>> storedHeaders(const QString& number);
    Status applyEffects(const QString& number, int direction);
    Status applyStock(const StockEffect& e, const LineSet& set, const QString& number, const Stored& h, int direction);
    Status applyCredit(const CreditEffect& e, const Stored& h, int direction);
    Status replaceLines(bool replaceStored, const QString& oldNumber, const QString& number);
    Status writeDocument(const std::function<Status()>& steps);
    const LineSet* lineSetOf(const QString& view) const;
    QString headerTableSql() const;
    QString lineTableSql(int index) const;

    DataSession& m_session;
    DocumentKind m_kind;
    Cursor* m_header = nullptr;
    QList<Cursor*> m_lines;
    QMetaObject::Connection m_follow;
    // The header row the line sets were last fetched for.
    qint64 m_linesRow = 0;
    QVariant m_linesNumber;
    bool m_linesFollow = false;
};

} // namespace vn::store
