#pragma once
// A sale made from another document: a course order, a service record, a
// touch check-out, the open balances the carry-forward carries. The other document decides the sale's header and lines;
// this writer stores them as the sales form's save stores a sale: the
// number taken inside the caller's save transaction and checked against
// the stored sales, the header's date, customer, currency and rate stamped
// into every line, each line costed by main 328 (the goods' standard cost
// "0", otherwise its average; goods not on file cost 0), the cost total and
// the open balance from what is stored, then the sale's stock and credit
// effects. A posted sale (its voucher stamp `accno` set) is neither
// rewritten nor dropped.
//
// Every call runs inside an open transaction, normally the caller's
// store::runSaveTransaction, so a deadlock on the server runs the whole
// save again and the number is taken again with it.
//
// Many sales of one run (opening balances carried into new sales) are
// written at once in the same way, one statement per table for all of
// them: takeNumbers, then writeHeaders and writeLines.

#include "core/globals.h"
#include "store/documentset.h"
#include "store/result.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vn::store {
class Store;
}

namespace vn::trade {

// What the other document gives, as SQL over its stored rows (names fixed
// in code, values bound through `params`).
struct SaleSource {
    struct Field {
        const char* name;      // the field of st.outp
        QString expression;    // over `from`
        bool newOnly = false;  // written for a new sale only (its date, its account month)
    };
    QString from;              // the one source row: "oi.cosalc h WHERE h.salcno = :n"
    QList<Field> header;       // `tradedate` among them
    // The lines: a SELECT naming `lineFields` (st.opitem's fields, goodno
    // among them; not the stamped ones nor the cost) ...
    QString lines;
    QStringList lineFields;
    // ... or, without `lines`, the lines as values by those names.
    QList<QVariantMap> lineRows;
    QVariantMap params;
};

// Many sales at once, as SQL over the rows giving them (names fixed in
// code, values bound through `params`).
struct SaleBatch {
    // One row per sale, named `r`, with its place `rn` (1, 2, ...) among
    // the numbers taken: "vn_cf_recv r".
    QString from;
    QList<SaleSource::Field> header;   // over `r`; the numbers' fields are never among them
    // The lines: a SELECT naming `rn` (the sale's place) and `lineFields`.
    QString lines;
    QStringList lineFields;
    // Lines costed by main 328 and the cost total kept; off, the lines
    // carry no cost (an opening balance has none).
    bool costed = true;
    QVariantMap params;
};

class MadeSale {
public:
    // `kind`: the sale's effects (trade::sale, or trade::saleStockFrom for a
    // sale whose stock moves come from elsewhere); `g` outlives the writer.
    MadeSale(const core::Globals& g, store::DocumentKind kind);

    // The next sales number for a sale dated `date`, taken in the open
    // transaction; empty when sales are numbered by hand. A number stored
    // already is refused ("X 銷貨單號 … 已存在").
    store::Result<QString> takeNumber(store::Store& st, const QDate& date) const;
    // Refuses a sale number stored already.
    store::Status numberFree(store::Store& st, const QString& tradeno) const;
    // A new sale numbered `tradeno`.
    store::Status write(store::Store& st, const QString& tradeno, const SaleSource& source) const;
    // The stored sale rebuilt from the source: its fields other than the
    // new-only ones, its lines anew; its receipts, discount and marks stay.
    // With `takeBack` its effects are taken back first (false: the caller
    // took them back already). With `knownUnposted` the caller read the
    // sale's voucher stamp empty in the same transaction, under the save's
    // locks, and the posted sale's refusal is not asked again.
    store::Status rewrite(store::Store& st, const QString& tradeno, const SaleSource& source, bool takeBack, bool knownUnposted = false) const;
    // The sale's stock and credit given back.
    store::Status takeBack(store::Store& st, const QString& tradeno) const;
    // The stored sale removed, its effects given back first unless `takenBack`.
    store::Status drop(store::Store& st, const QString& tradeno, bool takenBack = false) const;
    // Refuses changing (or, `deleting`, removing) a posted sale.
    store::Status refusedPosted(store::Store& st, const QString& tradeno, bool deleting) const;

    // The numbers of `count` new sales dated `date`, in the order they are
    // used, taken in the open transaction for the next writeHeaders and
    // writeLines. Refused: sales numbered by hand, a series that cannot
    // hold them.
    store::Result<QStringList> takeNumbers(store::Store& st, const QDate& date, int count) const;
    // The headers of the batch under the numbers taken, a number stored
    // already refused ("X 銷貨單號 … 已存在").
    store::Status writeHeaders(store::Store& st, const SaleBatch& batch) const;
    // The lines of the batch under the headers written, stamped (and
    // costed), then the cost totals, the open balances and the sales'
    // effects; the numbers taken are then used up.
    store::Status writeLines(store::Store& st, const SaleBatch& batch) const;

private:
    store::Status writeLines(store::Store& st, const QString& tradeno, const SaleSource& source) const;
    QString costOfGoods() const;
    // The statement `which` made from `source` (and the cost expression
    // `cost`) by `make`, kept for the next write of a source built alike.
    template<typename Make>
    const QString& madeText(QChar which, const SaleSource& source, const QString& cost, Make&& make) const;

    const core::Globals& m_g;
    store::DocumentKind m_kind;
    mutable QHash<QString, QString> m_texts;
};

} // namespace vn::trade
