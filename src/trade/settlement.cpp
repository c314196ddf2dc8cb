/*
 * Carries what a stored receipt or payment does to other tables: the documents it settles, the
 * returns it offsets, instalments, the cheque register and, for a receipt, the customer's
 * balances. Settlement::save strips the empty rows, checks the partner and hands over to the
 * DocumentSet, whose effects callback calls applySettlement with direction -1 to take the stored
 * state back and with a positive one to apply it. The effects read stored rows, not the cursors. A
 * SettlementRun shared by the Settlement and the callbacks carries the old cheque from the
 * take-back to the apply. One kKinds entry per kind supplies the tables, field names and words.
 */
#include "trade/settlement.h"

#include "trade/points.h"

#include "core/cp950.h"
#include "core/settingpositions.h"
#include "store/catalog.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"
#include "trade/traderules.h"

#include <QMap>

#include <algorithm>
#include <cstring>
#include <QSqlQuery>

namespace vn::trade {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;
using store::Store;

// The state of one save or delete, reached by the Settlement and by the callbacks of its
// DocumentSet through one shared pointer. What belongs to a single run has to be reset before the
// next, or an old cheque or callback would act on another settlement.
struct SettlementRun {
    // The cheque of the stored settlement, as the take-back found it.
    struct Cheque {
        // Kept besides the cheque number because applyCheque must know the row as its own even if
        // it is called with a different settlement number.
        QString settlement;   // the stored settlement's number
        QString number;       // its cheque number
        bool found = false;   // the register holds the row
        bool cleared = false; // cashed or bounced: not rewritten
        Decimal amount;
        QDate cashdate;
        QString bank;
        bool outplace = false;
    };
    // Filled by takeBackCheque and used up by applyCheque. Empty means that there was no stored
    // settlement or that it carried no cheque.
    std::optional<Cheque> cheque;
    // True while a settlement is deleted: takeBackCheque then removes the register row at once, as
    // no apply follows that could do it.
    bool deleting = false;
    // A further write of the next save, run in its transaction after the effects.
    std::function<Status(Store&)> alongside;
    // The document the next save makes along, stored in its transaction
    // before the settlement, naming the document rows left blank.
    std::function<Status(Store&)> first;
};

namespace {

Result<const FieldDef*> fieldOf(const Store& st, const char* table, const char* field) { return ruleField(st, table, field); }

// The statement that reads `fields` of `table` in the rows `where` selects,
// made once a thread for each table, fields and condition: the effects read
// the same few rows with the same fixed conditions at every save, and only
// their parameters change.
const QString& readRowsSql(const char* table, const QList<const char*>& fields, const QString& where)
{
    // One hash a thread needs no lock. The returned reference points into it, so use it before the
    // next call: an insertion may move the entries.
    thread_local QHash<QString, QString> texts;
    QString key;
    key.reserve(24 + 10 * fields.size() + where.size());
    key += QLatin1String(table);
    for (const char* f : fields) {
        // The separators keep different lists apart: the fields "ab","c" and "a","bc" would
        // otherwise give the same key and so the wrong statement.
        key += u'\x1e';
        key += QLatin1String(f);
    }
    key += u'\x1f';
    // The condition is part of the key, so values belong in the parameters. A condition with a
    // number written into it would add an entry for each number.
    key += where;
    auto it = texts.constFind(key);
    if (it == texts.cend()) {
        QStringList names;
        for (const char* f : fields)
            names.append(store::Dialect::quoted(QLatin1String(f)));
        // The texts go in with one arg call, so a percent sign inside the condition is not taken
        // for a place marker. The order by row identity is what lets callers treat the first row
        // as the first stored and count line positions.
        it = texts.insert(key, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                   .arg(names.join(u','), QLatin1String(table), where, store::Dialect::rowIdentity()));
    }
    return *it;
}

// The stored values of `fields` of `table` in the rows `where` selects
// (stored order), as the fields' own types.
Result<QList<QVariantList>> readRows(Store& st, const char* table, const QList<const char*>& fields, const QString& where,
                                     const QVariantMap& params)
{
    // The table is looked up once for all its fields; a field it lacks
    // fails as the rules' own look-up fails.
    const store::TableDef* t = st.catalog().table(QLatin1String(table));
    // Kept in the order of `fields`, as the loop below pairs definition i with result column i.
    QList<const FieldDef*> defs;
    defs.reserve(fields.size());
    for (const char* f : fields) {
        const FieldDef* d = t ? t->field(QLatin1String(f)) : nullptr;
        if (!d)
            return fieldOf(st, table, f).status();
        defs.append(d);
    }
    auto q = st.exec(readRowsSql(table, fields, where), params);
    if (!q)
        return q.status();
    QList<QVariantList> rows;
    while (q->next()) {
        QVariantList row;
        row.reserve(defs.size());
        for (int i = 0; i < defs.size(); ++i)
            row.append(st.dialect().fromSql(*defs[i], q->value(i)));
        rows.append(row);
    }
    // No matching row gives an empty list, not a failure; callers test for it before they use
    // first().
    return rows;
}

Decimal dec(const QVariant& v) { return v.value<Decimal>(); }

// `field` of the rows `where` selects moves by `delta`, rounded to the
// field's decimals. A result wider than the field fails with its width
// message as the statement writes it; the save's transaction takes back
// what was written.
Status addTo(Store& st, const char* table, const char* field, const Decimal& delta, const QString& where, QVariantMap params)
{
    auto f = fieldOf(st, table, field);
    if (!f)
        return f.status();
    // The step is rounded before it is tested and written. With 2 decimals a delta of 0.004
    // becomes 0 and no statement is run.
    const Decimal step = delta.rounded((*f)->decimals);
    if (!step.isValid())
        return Status::fail(store::uiText(st.english(), "金額超出範圍", "The amount is out of range"));
    if (step.isZero())
        return Status::ok();
    // `params` is this function's own copy, so the caller's map stays as it was. The name delta is
    // taken here and must not occur in the caller's condition.
    params.insert(QStringLiteral("delta"), st.dialect().toSql(**f, QVariant::fromValue(step)));
    const QString name = store::Dialect::quoted(QLatin1String(field));
    // The sum is formed by the statement from the stored value, not from one read earlier, so a
    // change written in between is not overwritten.
    return setFitting(st, table, **f, QStringLiteral("round(%1 + :delta, %2)").arg(name).arg((*f)->decimals), where, params);
}

// The first stored row of `table` numbered `number`: duplicates left by an
// older store share one settlement and must not move twice.
QString firstNumbered(const char* table)
{
    // The condition expects the document number bound as :no. With two rows of one number the
    // lower row identity is picked, at the apply and at the take-back alike.
    return QStringLiteral("%1 = (SELECT min(%1) FROM %2 WHERE tradeno = :no)").arg(store::Dialect::rowIdentity(), QLatin1String(table));
}

// The part of a stored settlement header that the effects need, with its texts trimmed so that
// they can be compared directly.
struct Header {
    QString party;
    QDate date;
    QString voucher;
    QString chequeNo;
    Decimal chequeAmount;
    QDate cashdate;
    QString bank;
    bool outplace = false;
};

// Tells three outcomes apart: a failed read is a failed result, a settlement not on file is an
// empty optional, and otherwise the header is there.
Result<std::optional<Header>> storedHeader(Store& st, const SettlementKind& k, const QString& number)
{
    // The values are picked out by position below, so the order of this list and the indexes 0 to
    // 7 must change together.
    auto rows = readRows(st, k.of->headerTable, {k.partyField, "datadate", "accno", "checkno", "checkpay", "cashdate", "paybank", "outplace"},
                         QStringLiteral("cashino = :no"), {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    if (rows->isEmpty())
        return std::optional<Header>();
    const QVariantList& r = rows->first();
    Header h;
    h.party = r[0].toString().trimmed();
    h.date = r[1].toDate();
    h.voucher = r[2].toString().trimmed();
    h.chequeNo = r[3].toString().trimmed();
    h.chequeAmount = dec(r[4]);
    h.cashdate = r[5].toDate();
    h.bank = r[6].toString().trimmed();
    h.outplace = r[7].toBool();
    return std::optional<Header>(h);
}

// ---- documents --------------------------------------------------------------

Status settleDocument(Store& st, const SettlementKind& k, const QString& doc)
{
    // The open balance and the closed mark in one write of the wide header
    // row: both follow from the amounts already moved.
    auto open = fieldOf(st, k.documents, "unpay");
    if (!open)
        return open.status();
    // Has to run after moneypay and discount have moved. The mark goes into the same statement as
    // an extra assignment.
    return setFitting(st, k.documents, **open, openBalanceSql((*open)->decimals), QStringLiteral("tradeno = :no"),
                      {{QStringLiteral("no"), doc}}, QStringLiteral("clsmark = ") + closedMarkSql());
}

// How many stored documents of `table` carry `doc`, and whether the first belongs to `party`.
Result<std::pair<int, bool>> documentOf(Store& st, const char* table, const char* partyField, const QString& doc, const QString& party)
{
    auto rows = readRows(st, table, {partyField}, QStringLiteral("tradeno = :no"), {{QStringLiteral("no"), doc}});
    if (!rows)
        return rows.status();
    // The first row in stored order decides about the party, compared without surrounding blanks.
    // With no row at all the count is 0 and the answer is false.
    const bool own = !rows->isEmpty() && rows->first()[0].toString().trimmed() == party;
    return std::pair<int, bool>(int(rows->size()), own);
}

// What the messages call the partner.
QString partyWord(bool english, const SettlementKind& k)
{
    // The party field is what tells the kinds apart here: supno stands for payments, and the other
    // kind is worded for customers.
    const bool supplier = std::strcmp(k.partyField, "supno") == 0;
    return supplier ? store::uiText(english, "廠商", "supplier") : store::uiText(english, "客戶", "customer");
}

Status notOneDocument(bool english, const SettlementKind& k, const char* zh, const char* en, int row, const QString& doc,
                      const QString& party)
{
    // The row number fills %1 first, then the four texts fill %2 to %5, which each language places
    // in its own order. Row 2 naming S001 in a receipt of customer C01 reads "Row 2: S001 is not
    // one sales document of the customer C01".
    return Status::fail(store::uiText(english, "明細第 %1 列: %2 不是%3 %4 的一張%5,故不可存檔",
                                      "Row %1: %2 is not one %5 of the %3 %4; the document is not saved")
                            .arg(row)
                            .arg(doc, partyWord(english, k), party,
                                 english ? QLatin1String(en) : QString::fromUtf8(zh)));
}

// A stored settlement names a document that is no longer on file (the
// carry-forward removes documents up to its cut-off and keeps the
// settlements): taking it back could not give the document its amounts
// back, so the settlement can be neither changed nor deleted.
Status documentRemoved(bool english, const SettlementKind& k, const char* zh, const char* en, const QString& number,
                       const QString& doc)
{
    return Status::fail(store::uiText(english, "S%1 %2 已不在檔內(已結轉清除),%3 %4 不可修改或刪除",
                                      "SThe %1 %2 is no longer on file (carried forward); the %3 %4 cannot be changed or deleted")
                            .arg(english ? QLatin1String(en) : QString::fromUtf8(zh), doc,
                                 english ? QLatin1String(k.settlementEn) : QString::fromUtf8(k.settlementZh), number));
}

// Read after the settlement's own increments, under the locks they took:
// a receipt saved meanwhile at another station counts, so two settlements
// of one document cannot together settle more than it owes.
Status notBeyondOpenBalance(Store& st, const SettlementKind& k, const QString& doc)
{
    // The comparison is made in the statement, on the balance worked out from the amounts just
    // moved. It yields 1 for a balance below zero, so settling a document to exactly 0 passes.
    auto open = st.scalar(QStringLiteral("SELECT CASE WHEN %3 < 0 THEN 1 ELSE 0 END FROM %1 WHERE %2")
                              .arg(QLatin1String(k.documents), firstNumbered(k.documents), openBalanceSqlOf(st, QLatin1String(k.documents))),
                          {{QStringLiteral("no"), doc}});
    if (!open)
        return open.status();
    if (open->toInt() != 1)
        return Status::ok();
    return Status::fail(store::uiText(st.english(), "S 單據 %1 的沖帳總計大於目前未收金額,故不可存檔",
                                      "S The settled total of %1 exceeds its open balance; not saved")
                            .arg(doc));
}

// Moves the paid amount and the discount of the documents the settlement's lines name. The first
// loop sums and checks, and the second writes, so a line with a wrong document is refused before
// any document is touched.
Status moveDocuments(Store& st, const SettlementKind& k, const QString& number, const QString& party, int direction)
{
    auto rows = readRows(st, k.of->lineTable, {"tradeno", "tpay", "tdis"}, QStringLiteral("cashino = :no"), {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    // Paid and discount per document, in the order first named.
    QStringList order;
    // Several lines may name one document. Summed here, they become one move and one check of the
    // balance.
    QMap<QString, std::pair<Decimal, Decimal>> moves;
    int position = 0;
    for (const QVariantList& r : *rows) {
        // Counted before blank lines are skipped, so the row in a message is the line's place
        // among all stored lines.
        ++position;
        const QString doc = r[0].toString().trimmed();
        if (doc.isEmpty())
            continue;
        // The look-up is done once per document, at the first line that names it.
        if (!moves.contains(doc)) {
            auto found = documentOf(st, k.documents, k.partyField, doc, party);
            if (!found)
                return found.status();
            // Applying demands exactly one stored document and that it belongs to the partner;
            // none, a duplicate or another partner's is refused.
            if (direction > 0 && (found->first != 1 || !found->second))
                return notOneDocument(st.english(), k, k.documentZh, k.documentEn, position, doc, party);
            // A take-back asks for less: the document must still exist. Neither its partner nor a
            // duplicate stops the amounts from going back.
            if (direction < 0 && found->first == 0)
                return documentRemoved(st.english(), k, k.documentZh, k.documentEn, number, doc);
            order.append(doc);
            moves.insert(doc, {Decimal(0), Decimal(0)});
        }
        auto& m = moves[doc];
        // The line's tpay includes its discount, so the two are split here. With tpay 100 and tdis
        // 5, moneypay moves by 95 and discount by 5, together the 100 settled.
        m.first += dec(r[1]) - dec(r[2]);
        m.second += dec(r[2]);
    }
    // Documents are changed in number order, so two saves meet them in one order.
    std::sort(order.begin(), order.end());
    for (const QString& doc : order) {
        const auto& [paid, discount] = moves[doc];
        const QVariantMap byNumber{{QStringLiteral("no"), doc}};
        // Multiplying by the direction lets the same statements serve both ways: 95 paid goes on
        // as +95 and comes off as -95.
        const Decimal sign(direction);
        if (Status s = addTo(st, k.documents, "moneypay", paid * sign, firstNumbered(k.documents), byNumber); !s)
            return s;
        if (Status s = addTo(st, k.documents, "discount", discount * sign, firstNumbered(k.documents), byNumber); !s)
            return s;
        // The balance and the mark follow from both sums, so this waits until paid and discount
        // are written.
        if (Status s = settleDocument(st, k, doc); !s)
            return s;
        // Tested when applying a positive total. A take-back, or lines that sum to zero or less,
        // do not use up the open balance.
        if (direction > 0 && paid + discount > Decimal(0))
            if (Status s = notBeyondOpenBalance(st, k, doc); !s)
                return s;
    }
    return Status::ok();
}

// ---- returns ----------------------------------------------------------------

Result<QString> offsetElsewhere(Store& st, const SettlementKind& k, const QString& returnNo, const QString& except)
{
    // Counts ticked rows of settlements other than `except`, and just those whose header is still
    // stored: a line left without its header does not hold the return. If several match, the
    // lowest number is named.
    auto q = st.exec(QStringLiteral("SELECT b.cashino FROM %1 b WHERE b.tradeno = :r AND b.cashmark <> 0 AND b.cashino <> :no "
                                    "AND EXISTS (SELECT 1 FROM %2 h WHERE h.cashino = b.cashino) ORDER BY b.cashino")
                         .arg(QLatin1String(k.returnLines), QLatin1String(k.of->headerTable)),
                     {{QStringLiteral("r"), returnNo}, {QStringLiteral("no"), except}});
    if (!q)
        return q.status();
    // An empty text means that no other settlement offsets the return; a failed read is reported
    // separately above.
    return q->next() ? q->value(0).toString().trimmed() : QString();
}

// The SET list of a return offset or open again; an open return's balance is set after it.
QString returnOffsetSet(bool offset)
{
    // Builds the assignments from the table in returnOffsetFields. A field without a value for the
    // wanted state is left out, as unpay is for an open return; with offset true the list starts
    // "paymark = 2, tpay = tamount".
    QStringList set;
    for (const ReturnOffsetField& f : returnOffsetFields())
        if (const char* value = offset ? f.offset : f.open)
            set << QStringLiteral("%1 = %2").arg(QLatin1String(f.field), QLatin1String(value));
    return set.join(QStringLiteral(", "));
}

// Marks the ticked returns as offset or opens them again. Unlike moveDocuments it checks and
// writes return by return, so a refusal at a later line relies on the save's transaction to undo
// the earlier ones.
Status moveReturns(Store& st, const SettlementKind& k, const QString& number, const QString& party, int direction)
{
    auto rows = readRows(st, k.returnLines, {"tradeno", "cashmark"}, QStringLiteral("cashino = :no"), {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    QStringList done;
    int position = 0;
    for (const QVariantList& r : *rows) {
        ++position;
        const QString ret = r[0].toString().trimmed();
        // Unticked lines do not offset anything, and a return ticked on two lines is handled once.
        if (ret.isEmpty() || !r[1].toBool() || done.contains(ret))
            continue;
        done.append(ret);
        // This settlement's own number is excluded, because its lines are stored while the effects
        // run and would otherwise count as another's.
        auto other = offsetElsewhere(st, k, ret, number);
        if (!other)
            return other.status();
        const QVariantMap byNumber{{QStringLiteral("no"), ret}};
        const QString table = QLatin1String(k.returns);
        if (direction < 0) {
            auto found = documentOf(st, k.returns, k.partyField, ret, party);
            if (!found)
                return found.status();
            // A return no longer on file cannot be opened again, so the take-back stops here and
            // the settlement stays as it is.
            if (found->first == 0)
                return documentRemoved(st.english(), k, k.returnZh, k.returnEn, number, ret);
        }
        if (direction > 0) {
            auto found = documentOf(st, k.returns, k.partyField, ret, party);
            if (!found)
                return found.status();
            // The same demand as for documents: one stored return, and the partner's own.
            if (found->first != 1 || !found->second)
                return notOneDocument(st.english(), k, k.returnZh, k.returnEn, position, ret, party);
            if (!other->isEmpty())
                return Status::fail(store::uiText(st.english(), "%1 %2 已由%3 %4 沖帳,故不可存檔",
                                                  "The %1 %2 is already offset by the %3 %4; the document is not saved")
                                        .arg(st.english() ? QLatin1String(k.returnEn) : QString::fromUtf8(k.returnZh), ret,
                                             st.english() ? QLatin1String(k.settlementEn) : QString::fromUtf8(k.settlementZh), *other));
            // The values come from the return's own row, so an offset return of 500 gets 500 in
            // tpay and moneypay, 0 in unpay and the mark Y.
            if (Status s = st.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, returnOffsetSet(true), firstNumbered(k.returns)),
                                  byNumber);
                !s)
                return s;
        } else {
            // Still offset by another stored settlement: it stays offset.
            if (!other->isEmpty())
                continue;
            if (Status s = st.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, returnOffsetSet(false), firstNumbered(k.returns)),
                                  byNumber);
                !s)
                return s;
            // The open set leaves unpay alone, so the balance has to be worked out now, after the
            // paid amounts were put back to 0.
            if (Status s = settleOpenBalance(st, table, ret); !s)
                return s;
        }
    }
    return Status::ok();
}

// ---- instalments ------------------------------------------------------------

Status moveInstalments(Store& st, const SettlementKind& k, const QString& number, int direction)
{
    // Payments have no instalment table, so for them there is nothing to do.
    if (!k.instalmentLines)
        return Status::ok();
    auto rows = readRows(st, k.instalmentLines, {"salcno", "pkno", "tpay"}, QStringLiteral("cashino = :no"), {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    QList<std::pair<QString, int>> order;
    QMap<std::pair<QString, int>, Decimal> sums;
    for (const QVariantList& r : *rows) {
        // An instalment is known by the sale's number and its own number together; two instalments
        // of one sale are two keys.
        const std::pair<QString, int> key{r[0].toString().trimmed(), r[1].toInt()};
        if (key.first.isEmpty())
            continue;
        if (!sums.contains(key))
            order.append(key);
        // Lines of the same instalment are added up: 300 and 200 on instalment 2 of S001 make one
        // step of 500, or of -500 at the take-back.
        sums[key] += dec(r[2]);
    }
    // As with documents, the first stored row takes the amount when an instalment is there twice.
    const QString first = QStringLiteral("%1 = (SELECT min(%1) FROM %2 WHERE salcno = :s AND pkno = :k)")
                              .arg(store::Dialect::rowIdentity(), QLatin1String(k.instalments));
    // Sorted by sale and instalment number, so that two saves change shared rows in the same
    // order.
    std::sort(order.begin(), order.end());
    for (const auto& key : order)
        if (Status s = addTo(st, k.instalments, "moneypay", sums[key] * Decimal(direction), first,
                             {{QStringLiteral("s"), key.first}, {QStringLiteral("k"), key.second}});
            !s)
            return s;
    return Status::ok();
}

// ---- cheques ----------------------------------------------------------------

// The `cashino` of a cheque entered on the cheque form itself.
constexpr char kHandEntry[] = "0000";

// `outchk` 2 (cashed) or 3 (bounced): the cheque is no longer outstanding.
bool outstandingNo(const QVariant& outchk)
{
    // True for the two states in which the cheque's details are frozen; callers answer it with
    // clearedCheque.
    const Decimal v = dec(outchk);
    return v == Decimal(2) || v == Decimal(3);
}

Status clearedCheque(bool english, const QString& cheque)
{
    return Status::fail(store::uiText(english, "票據 %1 已兌現或退票,票據資料不可變更或刪除",
                                      "The cheque %1 is cashed or bounced; its details cannot be changed or deleted")
                            .arg(cheque));
}

// Deals with the cheque of the stored settlement before the new state is applied. On a change the
// register row stays and is only remembered, so applyCheque can update it; on a delete it is
// removed here.
Status takeBackCheque(Store& st, const SettlementKind& k, SettlementRun& run, const QString& number, const Header& h)
{
    // Cleared first, so that a settlement without a cheque does not hand on the one of an earlier
    // run.
    run.cheque.reset();
    if (h.chequeNo.isEmpty())
        return Status::ok();
    SettlementRun::Cheque c;
    c.settlement = number;
    c.number = h.chequeNo;
    // Cheque number and settlement number must both match, so a row entered by hand or for another
    // settlement is not taken for this one's.
    auto rows = readRows(st, k.cheques, {"outchk", "amount", "cashdate", "paybank", "outplace"},
                         QStringLiteral("checkno = :c AND cashino = :no"), {{QStringLiteral("c"), h.chequeNo}, {QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    // Without a register row, found and cleared stay false, and applyCheque has no old row to
    // remove.
    if (!rows->isEmpty()) {
        const QVariantList& r = rows->first();
        c.found = true;
        c.cleared = outstandingNo(r[0]);
        c.amount = dec(r[1]);
        c.cashdate = r[2].toDate();
        c.bank = r[3].toString().trimmed();
        c.outplace = r[4].toBool();
    }
    if (run.deleting) {
        // A cashed or bounced cheque blocks the delete of the whole settlement, not just of its
        // cheque.
        if (c.cleared)
            return clearedCheque(st.english(), c.number);
        return st.run(QStringLiteral("DELETE FROM %1 WHERE checkno = :c AND cashino = :no").arg(QLatin1String(k.cheques)),
                      {{QStringLiteral("c"), c.number}, {QStringLiteral("no"), number}});
    }
    run.cheque = c;
    return Status::ok();
}

// Brings the register in line with the settlement's cheque. The old cheque is dealt with first,
// then the rows under the new number are checked, and after that one row is updated or inserted.
Status applyCheque(Store& st, const SettlementKind& k, SettlementRun& run, const QString& number, const Header& h)
{
    // Copied and then reset, so the remembered cheque serves one apply and cannot reach the next.
    const std::optional<SettlementRun::Cheque> stored = run.cheque;
    run.cheque.reset();
    const QString table = QLatin1String(k.cheques);
    if (stored && stored->cleared) {
        if (h.chequeNo != stored->number || h.chequeAmount != stored->amount || h.cashdate != stored->cashdate || h.bank != stored->bank
            || h.outplace != stored->outplace)
            return clearedCheque(st.english(), stored->number);
        // The register row of a cleared cheque is left untouched; nothing below may run for it.
        return Status::ok();
    }
    // Another number, or none: the row of the old one goes.
    if (stored && stored->found && stored->number != h.chequeNo)
        if (Status s = st.run(QStringLiteral("DELETE FROM %1 WHERE checkno = :c AND cashino = :no").arg(table),
                              {{QStringLiteral("c"), stored->number}, {QStringLiteral("no"), stored->settlement}});
            !s)
            return s;
    // Comes after the removal above, so emptying the cheque number takes the old row away and adds
    // none.
    if (h.chequeNo.isEmpty())
        return Status::ok();
    auto rows = readRows(st, k.cheques, {"cashino", "outchk", k.partyField}, QStringLiteral("checkno = :c"), {{QStringLiteral("c"), h.chequeNo}});
    if (!rows)
        return rows.status();
    // The settlement the cheque belonged to at the take-back. For a new settlement this is its own
    // number.
    const QString previous = stored ? stored->settlement : number;
    // Every row under the cheque number is looked at before anything is written, as each may have
    // a different owner.
    for (const QVariantList& r : *rows) {
        const QString owner = r[0].toString().trimmed();
        // A cheque entered by hand ("0000") is taken over while it is
        // uncashed and of this party or of none.
        if (owner == QLatin1String(kHandEntry)) {
            if (outstandingNo(r[1]))
                return clearedCheque(st.english(), h.chequeNo);
            const QString party = r[2].toString().trimmed();
            if (!party.isEmpty() && party != h.party)
                return Status::fail(store::uiText(st.english(), "票據號碼 %1 已登錄為 %2 的票據,故不可存檔",
                                                  "The cheque number %1 is recorded for %2; the document is not saved")
                                        .arg(h.chequeNo, party));
            // A row entered by hand that passed its checks is taken over by the update below.
            continue;
        }
        // A row of some other settlement means the cheque number is in use there, and the save is
        // refused.
        if (owner != number && owner != previous)
            return Status::fail(store::uiText(st.english(), "票據號碼 %1 已登錄於%2 %3,故不可存檔",
                                              "The cheque number %1 is recorded for the %2 %3; the document is not saved")
                                    .arg(h.chequeNo, st.english() ? QLatin1String(k.settlementEn) : QString::fromUtf8(k.settlementZh), owner));
        // Catches a row of this settlement that is cashed or bounced although no cleared cheque
        // was handed over from the take-back.
        if (outstandingNo(r[1]))
            return clearedCheque(st.english(), h.chequeNo);
    }
    auto amount = fieldOf(st, k.cheques, "amount");
    auto bank = fieldOf(st, k.cheques, "paybank");
    auto day = fieldOf(st, k.cheques, "cashdate");
    if (!amount || !bank || !day)
        return !amount ? amount.status() : !bank ? bank.status() : day.status();
    // The register's bank is narrower than a payment's: cut on a character boundary.
    auto bankValue = (*bank)->coerce(core::leftCp950(h.bank, (*bank)->width));
    if (!bankValue)
        return bankValue.status();
    const store::Dialect& d = st.dialect();
    // These values serve the update and the insert. The names that just one of the two statements
    // uses are added in its own branch.
    QVariantMap values{{QStringLiteral("c"), h.chequeNo},
                       {QStringLiteral("amt"), d.toSql(**amount, QVariant::fromValue(h.chequeAmount))},
                       {QStringLiteral("cd"), d.toSql(**day, h.cashdate)},
                       {QStringLiteral("p"), h.party},
                       {QStringLiteral("no"), number},
                       {QStringLiteral("bank"), *bankValue},
                       {QStringLiteral("op"), h.outplace ? 1 : 0}};
    const QString party = store::Dialect::quoted(QLatin1String(k.partyField));
    if (!rows->isEmpty()) {
        values.insert(QStringLiteral("prev"), previous);
        values.insert(QStringLiteral("hand"), QLatin1String(kHandEntry));
        // The update writes this settlement's number into a row entered by hand or stored under
        // the previous number, which makes it the owner. The fields outchk and datadate keep what
        // they hold.
        return st.run(QStringLiteral("UPDATE %1 SET amount = :amt, cashdate = :cd, %2 = :p, cashino = :no, paybank = :bank, outplace = :op "
                                     "WHERE checkno = :c AND (cashino = :hand OR cashino = :no OR cashino = :prev)")
                          .arg(table, party),
                      values);
    }
    // The entry date is the settlement's own date, not the day of the save.
    values.insert(QStringLiteral("dd"), d.toSql(**day, h.date));
    // A new row starts with outchk 1, which outstandingNo does not count as cleared, so the cheque
    // can still be changed.
    return st.run(QStringLiteral("INSERT INTO %1 (checkno, amount, cashdate, %2, cashino, paybank, outplace, outchk, datadate) "
                                 "VALUES (:c, :amt, :cd, :p, :no, :bank, :op, 1, :dd)")
                      .arg(table, party),
                  values);
}

// ---- the receipt's customer -------------------------------------------------

// The customer's credit in use and prepayment move in the local currency:
// the receipt's amount times its rate (1 when 0), rounded to the amount
// decimals, as a sale takes credit up. The points move by exactly what the
// receipt records (points.h): the setting and the customer's point stop
// decided what was computed, not what a take-back takes back. The use of
// prepayment and the redemption are tested against the stored balances
// after the take-back, inside the save's transaction.
Status receiptCustomer(Store& st, const core::Globals& g, const SettlementKind& k, const QString& number, int direction)
{
    auto rows = readRows(st, k.of->headerTable, {"ctmno", "totpay", "prepay", "exrate", "addpoint", "usepoint"}, QStringLiteral("cashino = :no"),
                         {{QStringLiteral("no"), number}});
    if (!rows)
        return rows.status();
    // Without a stored receipt no balance moves.
    if (rows->isEmpty())
        return Status::ok();
    const QVariantList& r = rows->first();
    const QString customer = r[0].toString().trimmed();
    const QVariantMap byCustomer{{QStringLiteral("c"), customer}};
    // The same decimals round the credit and the prepayment, so what a receipt takes is what its
    // take-back returns.
    const int decimals = documentDecimals(g).amount;
    if (dec(r[3]).isNegative())
        return Status::fail(store::uiText(st.english(), "S匯率不可為負數", "SThe rate cannot be negative"));
    // A total of 100 at a rate of 30 counts as 3000 in local currency, and at a rate of 0 it
    // counts as 100.
    const Decimal rate = dec(r[3]).isZero() ? Decimal(1) : dec(r[3]);
    // Turned round because a receipt frees credit: applying 3000 lowers usecredit by 3000, and
    // taking it back raises it again.
    const Decimal sign(-direction);
    if (Status s = addTo(st, "st.ctm", "usecredit", (dec(r[1]) * rate).rounded(decimals) * sign, QStringLiteral("ctmno = :c"), byCustomer); !s)
        return s;
    // Converted and rounded by itself, not as a share of the total, so both directions come to the
    // same figure.
    const Decimal used = (dec(r[2]) * rate).rounded(decimals);
    if (direction > 0) {
        // Using prepayment can be refused, so it goes through usePrepayment; giving it back below
        // is a plain addition.
        if (Status s = usePrepayment(st, customer, used, decimals); !s)
            return s;
    } else if (Status s = addTo(st, "st.ctm", "prepay", used, QStringLiteral("ctmno = :c"), byCustomer); !s)
        return s;
    if (direction > 0)
        return movePoints(st, g, customer, dec(r[4]), dec(r[5]));
    // Both figures change sign: a receipt that added 10 points and used 4 is undone by -10 and -4.
    return movePoints(st, g, customer, -dec(r[4]), -dec(r[5]));
}

// The receipt must stay first, since receiptKind returns entry 0. Null pointers are meaningful:
// payments have no instalments and no partner effect, and the code tests for that before it uses
// them.
const SettlementKind kKinds[] = {
    {.of = &kReceiptKind, .partyField = "ctmno", .documents = "st.outp", .returnView = "cashtrb_v", .returnLines = "st.cashtrb",
     .returns = "st.outback", .instalmentView = "cashtrd_v", .instalmentLines = "st.cashtrd", .instalments = "oi.coscpay",
     .cheques = "ck.checkin", .settlementZh = "收款單", .settlementEn = "receipt", .documentZh = "銷貨單", .documentEn = "sales document",
     .returnZh = "退貨單", .returnEn = "sales return", .partnerEffect = receiptCustomer},
    {.of = &kPaymentKind, .partyField = "supno", .documents = "st.inp", .returnView = "cashotrb_v", .returnLines = "st.cashotrb",
     .returns = "st.inpback", .instalmentView = nullptr, .instalmentLines = nullptr, .instalments = nullptr, .cheques = "ck.checkout",
     .settlementZh = "付款單", .settlementEn = "payment", .documentZh = "進貨單", .documentEn = "purchase", .returnZh = "退出單",
     .returnEn = "purchase return", .partnerEffect = nullptr},
};

// Runs all effects of one settlement in one direction and stops at the first that fails. They read
// the settlement's stored rows, so those must be in the store when this is called, the old ones
// for a take-back and the new ones for an apply.
Status applySettlement(Store& st, const core::Globals& g, const SettlementKind& k, SettlementRun& run, const QString& number, int direction)
{
    auto header = storedHeader(st, k, number);
    if (!header)
        return header.status();
    // With no stored header there is nothing to move in either direction. The remembered cheque is
    // dropped so that it does not linger.
    if (!*header) {
        run.cheque.reset();
        return Status::ok();
    }
    const Header& h = **header;
    // The voucher is tested just at the take-back: a posted settlement can be neither changed nor
    // deleted, and both begin there.
    if (direction < 0) {
        // Checked again here: the command's check may be older than the posting.
        if (!h.voucher.isEmpty())
            return Status::fail(postedSettlementText(st.english(), k, number, h.voucher));
        if (Status s = takeBackCheque(st, k, run, number, h); !s)
            return s;
    } else if (Status s = applyCheque(st, k, run, number, h); !s)
        return s;
    // Receipts have this effect and payments do not, so the pointer has to be tested.
    if (k.partnerEffect)
        if (Status s = k.partnerEffect(st, g, k, number, direction); !s)
            return s;
    // Documents, returns and instalments follow in the same order in both directions.
    if (Status s = moveDocuments(st, k, number, h.party, direction); !s)
        return s;
    if (Status s = moveReturns(st, k, number, h.party, direction); !s)
        return s;
    return moveInstalments(st, k, number, direction);
}

// Tells whether a row carries nothing to store: its number is blank, or its amount is zero. With a
// null `amount` the number alone decides.
bool blankOrZero(const store::Cursor& c, int row, const char* number, const char* amount)
{
    if (c.valueAt(row, c.fieldIndex(QLatin1String(number))).toString().trimmed().isEmpty())
        return true;
    return amount && c.valueAt(row, c.fieldIndex(QLatin1String(amount))).value<Decimal>().isZero();
}

} // namespace

// Y means that nothing is left open. With amount 1000, tax 50, paid 1040 and discount 10 the rest
// is 0 and gives Y; with 1039 paid it is 1 and gives N. Rounding to 4 decimals keeps tiny
// remainders from holding a document open, and an overpaid one gets N too.
QString closedMarkSql() { return QStringLiteral("CASE WHEN round(amount + tax - moneypay - discount, 4) = 0 THEN 'Y' ELSE 'N' END"); }

const QList<ReturnOffsetField>& returnOffsetFields()
{
    // Each entry holds a field, its value for an offset return and its value for an open one. The
    // values are pieces of SQL, so tamount means the column and the marks carry their own quotes.
    // A null value leaves the field out.
    static const QList<ReturnOffsetField> fields{{"paymark", "2", "1"},      {"tpay", "tamount", "0"}, {"tdis", "0", "0"},
                                                 {"moneypay", "tamount", "0"}, {"discount", "0", "0"}, {"unpay", "0", nullptr},
                                                 {"clsmark", "'Y'", "'N'"}};
    return fields;
}

const SettlementKind* settlementKind(const QString& name)
{
    // The name is compared with that of the kind's numbering. An unknown name gives a null
    // pointer, which the caller must test; a found one points into a static table and stays valid.
    for (const SettlementKind& k : kKinds)
        if (name == QLatin1String(k.of->numbering.name))
            return &k;
    return nullptr;
}

const SettlementKind& receiptKind() { return kKinds[0]; }

store::DocumentKind settlementDocument(const core::Globals& g, const SettlementKind& kind, std::shared_ptr<SettlementRun> run)
{
    // Describes a settlement to the DocumentSet. The effects callback keeps references to `g` and
    // `kind`, so both must outlive the result; the run is held by shared pointer.
    store::DocumentKind d;
    d.headerView = QLatin1String(kind.of->headerView);
    d.numberField = QLatin1String(kind.of->numberField);
    // The order matters: Settlement::save reaches the documents as line set 0, the returns as 1
    // and, where there are any, the instalments as 2.
    d.lineSets = {{QLatin1String(kind.of->lineView), QLatin1String(kind.of->numberField)}, {QLatin1String(kind.returnView), QStringLiteral("cashino")}};
    if (kind.instalmentView)
        d.lineSets.append({QLatin1String(kind.instalmentView), QStringLiteral("cashino")});
    // Two stations must not append one cheque twice; the settled documents,
    // returns and instalments and the counter are written too, and held
    // from the start like every table of the save.
    d.heldTables = {QLatin1String(kind.cheques), QLatin1String(kind.documents), QLatin1String(kind.returns)};
    if (kind.instalments)
        d.heldTables.append(QLatin1String(kind.instalments));
    d.heldTables.append(core::counterTables(kind.of->numbering));
    // Runs the write set by saveFirst, which fills in the number the waiting document rows lack.
    // Without one it does nothing.
    d.ahead = [run](Store& st, const QString&) { return run->first ? run->first(st) : Status::ok(); };
    d.effects = [&g, &kind, run](Store& st, const QString& number, int direction) {
        // The further write waits for an apply that succeeded. A take-back or a failure returns
        // before it, so a change runs it once and not twice.
        if (Status s = applySettlement(st, g, kind, *run, number, direction); !s || direction < 0 || !run->alongside)
            return s;
        return run->alongside(st);
    };
    d.numbering = documentNumbering(g, kind.of->numbering, QLatin1String(kind.of->dateField));
    d.failedNumber = store::DocumentKind::FailedNumber::HandedBack;
    return d;
}

std::shared_ptr<SettlementRun> newSettlementRun(bool deleting)
{
    // For a caller that builds a settlementDocument itself. `deleting` must be true for a delete,
    // or the take-back would remember the cheque instead of removing its row.
    auto run = std::make_shared<SettlementRun>();
    run->deleting = deleting;
    return run;
}

// The run is passed on while m_doc is being made. Members are set up in the order they are
// declared, so m_run has to be declared before m_doc.
Settlement::Settlement(store::DataSession& session, const core::Globals& g, const SettlementKind& kind)
    : m_session(session), m_g(g), m_kind(kind), m_run(std::make_shared<SettlementRun>()),
      m_doc(std::make_unique<store::DocumentSet>(session, settlementDocument(g, kind, m_run)))
{
}

Settlement::~Settlement() = default;

Status Settlement::open() { return m_doc->open(); }
Status Settlement::openForOneNew() { return m_doc->openForOneNew(); }

// Holds for one save: the callback is dropped once the DocumentSet's save has returned, whether it
// succeeded or not.
void Settlement::saveAlongside(std::function<store::Status(store::Store&)> write) { m_run->alongside = std::move(write); }
void Settlement::saveFirst(std::function<store::Result<QString>(store::Store&)> write)
{
    // The callback keeps `this` and the caller's write. When it runs, it makes the other document
    // and then puts its number into the rows listed in m_named.
    m_run->first = [this, write = std::move(write)](Store& st) -> Status {
        auto made = write(st);
        if (!made)
            return made.status();
        store::Cursor& docs = *m_doc->lines(0);
        const int number = docs.fieldIndex(QStringLiteral("tradeno"));
        // The rows were collected by save() after the empty ones were removed, so no rows may be
        // added or removed in between.
        for (int row : std::as_const(m_named))
            if (Status s = docs.setValueAt(row, number, *made); !s)
                return s;
        return Status::ok();
    };
}

// Prepares the cursors, checks the partner and lets the DocumentSet store everything. A refusal
// before that last step has already removed the empty rows, but has written nothing to the store.
Result<QString> Settlement::save()
{
    struct Rows { store::Cursor* cursor; const char* number; const char* amount; };
    // The returns have a tick in place of an amount; the name cashmark chooses the other test in
    // the loop below.
    QList<Rows> sets{{m_doc->lines(0), "tradeno", "tpay"}, {m_doc->lines(1), "tradeno", "cashmark"}};
    if (m_kind.instalmentView)
        sets.append({m_doc->lines(2), "salcno", "tpay"});
    for (const Rows& set : sets) {
        store::Cursor& c = *set.cursor;
        // Goes from the last row to the first, so that a deletion does not shift the rows still to
        // be visited.
        for (int row = c.reccount() - 1; row >= 0; --row) {
            if (c.state(row) == store::RowState::Deleted)
                continue;
            // A return row is empty when its number is blank or it is not ticked. Other rows are
            // empty when the number is blank or the amount is 0, so a document listed with nothing
            // paid is not stored.
            const bool empty = std::strcmp(set.amount, "cashmark") == 0
                ? blankOrZero(c, row, set.number, nullptr) || !c.valueAt(row, c.fieldIndex(QStringLiteral("cashmark"))).toBool()
                : blankOrZero(c, row, set.number, set.amount);
            // A document row waiting for the number of the document made along stays.
            if (empty && m_run->first && set.cursor == m_doc->lines(0) && !c.valueAt(row, c.fieldIndex(QStringLiteral("tpay"))).value<Decimal>().isZero()
                && c.valueAt(row, c.fieldIndex(QStringLiteral("tradeno"))).toString().trimmed().isEmpty())
                continue;
            if (!empty)
                continue;
            // Rows count from 0 here but from 1 in go(), so row 0 is reached with go(1).
            if (Status s = c.go(row + 1); !s)
                return s;
            if (Status s = c.deleteCurrent(); !s)
                return s;
        }
        // The deletions moved the cursor, so it goes back to the first row. A failure of this step
        // does not stop the save.
        if (c.reccount() > 0)
            [[maybe_unused]] const Status s = c.first();
    }
    // Collected afresh for each save. After the clean-up above, a remaining row with a blank
    // number is one that has an amount and waits for its document.
    m_named.clear();
    if (m_run->first) {
        store::Cursor& docs = *m_doc->lines(0);
        const int number = docs.fieldIndex(QStringLiteral("tradeno"));
        for (int row = 0; row < docs.reccount(); ++row)
            if (docs.state(row) != store::RowState::Deleted && docs.valueAt(row, number).toString().trimmed().isEmpty())
                m_named.append(row);
    }
    if (Status s = partnerOfDocuments(); !s)
        return s;
    // The run is set up just before the DocumentSet uses it, so nothing of an earlier save or
    // delete takes part.
    m_run->cheque.reset();
    m_run->deleting = false;
    auto saved = m_doc->save();
    // Both callbacks belonged to this save. Left in place, they would run again with the next one.
    m_run->alongside = nullptr;
    m_run->first = nullptr;
    return saved;
}

// Each document row whose document is stored must be the partner's; the
// first that is not stops the save before anything is taken. Return rows
// are checked inside the save.
Status Settlement::partnerOfDocuments()
{
    store::Store& st = m_session.store();
    store::Cursor& docs = *m_doc->lines(0);
    // Cut to 10 characters after trimming; the stored owner is trimmed before the two are
    // compared.
    const QString party = m_doc->header()->value(QLatin1String(m_kind.partyField)).toString().trimmed().left(10);
    const int number = docs.fieldIndex(QStringLiteral("tradeno"));
    for (int row = 0; row < docs.reccount(); ++row) {
        if (docs.state(row) == store::RowState::Deleted)
            continue;
        const QString doc = docs.valueAt(row, number).toString().trimmed();
        // A blank number is a row waiting for the document made along, which has no owner yet.
        if (doc.isEmpty())
            continue;
        auto owner = st.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE tradeno = :no").arg(QLatin1String(m_kind.partyField), QLatin1String(m_kind.documents)),
                               {{QStringLiteral("no"), doc}});
        if (!owner)
            return owner.status();
        // A document that is not stored passes here; moveDocuments refuses it later, when it finds
        // no row for it.
        if (owner->isValid() && owner->toString().trimmed() != party)
            return Status::fail(std::strcmp(m_kind.partyField, "supno") == 0
                                    ? store::uiText(st.english(), "S 廠商代號與明細進貨資料不合,請檢查,或重代進貨資料",
                                                    "S The supplier does not match the purchases; check them or load them again")
                                    : store::uiText(st.english(), "S 客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料",
                                                    "S The customer does not match the sales documents; check them or load them again"));
    }
    return Status::ok();
}

// Deletes the settlement through the DocumentSet, with the flag set that makes the take-back
// remove the cheque's register row. The flag is lowered again whatever the outcome, so that a
// later save does not delete a cheque it should keep.
Status Settlement::remove()
{
    m_run->cheque.reset();
    m_run->deleting = true;
    const Status s = m_doc->remove();
    m_run->deleting = false;
    return s;
}

// Fills the columns the view computes from the document number, for rows that may not be stored
// yet. It asks the store once for all numbers and then spreads the answers over the rows.
Status showDocumentValues(Store& st, store::Cursor& rows)
{
    const store::ViewDef& view = rows.view();
    // Runs in step with `expressions`: entry i is the index of the field that expression i belongs
    // to.
    QList<int> computed;
    QStringList expressions;
    for (int f = 0; f < view.fields.size(); ++f)
        if (!view.fields[f].expression.isEmpty()) {
            computed.append(f);
            expressions.append(view.fields[f].expression);
        }
    const int number = rows.fieldIndex(QStringLiteral("tradeno"));
    // A view without computed fields, or without a tradeno column, has nothing to fill.
    if (computed.isEmpty() || number < 0)
        return Status::ok();
    QStringList numbers, selects;
    QVariantMap params;
    for (int row = 0; row < rows.reccount(); ++row) {
        const QString n = rows.valueAt(row, number).toString().trimmed();
        // Each number is asked for once, however many rows carry it.
        if (n.isEmpty() || numbers.contains(n))
            continue;
        // Numbered by the count so far, which gives n0, n1 and so on without gaps, even when rows
        // are skipped.
        const QString p = QStringLiteral("n%1").arg(numbers.size());
        selects.append(QStringLiteral("SELECT CAST(:%1 AS TEXT) AS tradeno").arg(p));
        params.insert(p, n);
        numbers.append(n);
    }
    if (numbers.isEmpty())
        return Status::ok();
    // The expressions name the row table's number: the numbers stand in for its rows.
    const QString rowTable = view.baseTable.section(u'.', -1);
    // The list of numbers is given the row table's name, so an expression that says
    // cashtrb.tradeno finds its column. For one number the source reads (SELECT CAST(:n0 AS TEXT)
    // AS tradeno) cashtrb.
    auto q = st.exec(QStringLiteral("SELECT %1.tradeno, %2 FROM (%3) %1").arg(rowTable, expressions.join(QStringLiteral(", ")),
                                                                                selects.join(QStringLiteral(" UNION ALL "))),
                     params);
    if (!q)
        return q.status();
    QHash<QString, QVariantList> found;
    while (q->next()) {
        QVariantList values;
        for (int i = 0; i < computed.size(); ++i) {
            // Column 0 of the result is the number itself, so the computed values start at 1.
            const QVariant v = q->value(i + 1);
            const store::FieldDef& type = view.fields[computed[i]].type;
            // A null, as when the document has no match, becomes the field type's own empty value.
            values.append(v.isNull() ? type.emptyValue() : st.dialect().fromSql(type, v));
        }
        found.insert(q->value(0).toString().trimmed(), values);
    }
    for (int row = 0; row < rows.reccount(); ++row) {
        if (rows.state(row) == store::RowState::Deleted)
            continue;
        // A blank or unanswered number gives an empty list, and the loop below then sets the empty
        // values. This clears what an earlier number left in the row.
        const QVariantList values = found.value(rows.valueAt(row, number).toString().trimmed());
        for (int i = 0; i < computed.size(); ++i)
            if (Status s = rows.setValueAt(row, computed[i], i < values.size() ? values[i] : view.fields[computed[i]].type.emptyValue()); !s)
                return s;
    }
    return Status::ok();
}

Result<QString> settlementVoucher(Store& st, const SettlementKind& kind, const QString& number)
{
    auto rows = readRows(st, kind.of->headerTable, {"accno"}, QStringLiteral("cashino = :no"), {{QStringLiteral("no"), number.trimmed()}});
    if (!rows)
        return rows.status();
    // Empty in two cases, a settlement that is not posted and one that is not stored; a caller who
    // must know which has to look elsewhere.
    return rows->isEmpty() ? QString() : rows->first()[0].toString().trimmed();
}

QString postedSettlementText(bool english, const SettlementKind& kind, const QString& number, const QString& voucher)
{
    // Shared with applySettlement, so the refusal reads the same whether it comes from a check
    // beforehand or from inside the save.
    return store::uiText(english, "%1 %2 已轉傳票 %3,不可修改或刪除", "The %1 %2 is posted in the voucher %3 and cannot be changed or deleted")
        .arg(english ? QLatin1String(kind.settlementEn) : QString::fromUtf8(kind.settlementZh), number.trimmed(), voucher);
}

Result<QString> settlementOffsetting(Store& st, const SettlementKind& kind, const QString& returnNo)
{
    return offsetElsewhere(st, kind, returnNo.trimmed(), QString());
}

Result<QString> receiptOffsetting(Store& st, const QString& returnNo) { return settlementOffsetting(st, receiptKind(), returnNo); }

QString returnOffsetText(bool english, const QString& returnNo, const QString& settlement)
{
    return store::uiText(english, "退貨單 %1 已由收款單 %2 沖帳,請先在收款單取消沖帳,才可修改或刪除",
                         "The return %1 is offset by the receipt %2; release it there before changing or deleting it")
        .arg(returnNo.trimmed(), settlement);
}

} // namespace vn::trade
