// The buying side of the trade-document engine: the supplier check, a
// purchase line's default price, and the guards that hold a posted or
// settled purchase and a return a payment offset. The requisition kind.

#include "trade/tradedoc.h"

#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/documentkinds.h"

#include <QSqlQuery>

namespace vn::trade {

using store::Cursor;
using store::Result;
using store::Status;
using store::uiText;

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// Binds plainKind to kRequisitionKind, so what a requisition is made of lives in that constant.
store::DocumentKind requisition(const core::Globals& g) { return plainKind(g, kRequisitionKind); }

// The header field holding the partner's code follows the variant. The supplier methods below read
// supno directly, so they fit buying variants only.
QString TradeDocument::partyField() const
{
    return m_variant.buying ? QStringLiteral("supno") : QStringLiteral("ctmno");
}

// A confirmed supplier: its payment terms always, the company address and
// the account month only while they are blank.
Status TradeDocument::supplierLeft(bool picked)
{
    Cursor& h = header();
    const QString code = trimmed(h.value(QStringLiteral("supno")));
    // A blank supplier has nothing to fill in, so leaving the field empty is accepted and the
    // header stays as it is.
    if (code.isEmpty())
        return Status::ok();
    store::Store& st = m_session.store();
    auto q = st.exec(QStringLiteral("SELECT paytype, payday, debtday FROM st.sup WHERE supno = :s"), {{QStringLiteral("s"), code}});
    if (!q)
        return q.status();
    // An unknown code is refused unless `picked` is set; then it passes, and none of the header
    // fields below are filled.
    if (!q->next())
        return picked ? Status::ok() : Status::fail(uiText(m_g.english(), "此資料不在檔內", "Not on file"));
    // The new values are gathered first and set together at the end. Each field is looked up
    // before use, because a header without it must be passed over.
    QVariantMap values;
    // Pay type 1 gives the text for payment on delivery. Any other type prints payday padded to
    // three places: 30 gives "月結 30 天內期票", and 5 gets one more blank in front so the texts line
    // up.
    if (h.fieldIndex(QStringLiteral("payment")) >= 0)
        values.insert(QStringLiteral("payment"),
                      wholeOf(q->value(0)) == 1
                          ? QStringLiteral("貨到")
                          : QStringLiteral("月結") + QString::number(wholeOf(q->value(1))).rightJustified(3, u' ') + QStringLiteral(" 天內期票"));
    if (h.fieldIndex(QStringLiteral("addresss")) >= 0 && trimmed(h.value(QStringLiteral("addresss"))).isEmpty())
        values.insert(QStringLiteral("addresss"), m_g._xaddress.trimmed());
    // Only the first four characters decide whether the month counts as blank, so a value with
    // nothing in them is replaced even if something follows.
    if (h.fieldIndex(QStringLiteral("monthsec")) >= 0 && h.value(QStringLiteral("monthsec")).toString().left(4).trimmed().isEmpty()) {
        // The account month is worked out from the document's own date and the supplier's debtday;
        // the global date stands in only while the document has no valid date.
        QDate date = h.value(QLatin1String(m_variant.dateField)).toDate();
        if (!date.isValid())
            date = m_g._xtoday;
        values.insert(QStringLiteral("monthsec"), getdebtm(m_g, wholeOf(q->value(2)), date));
    }
    return h.setValues(values);
}

// Setting 2:162: "0" the goods' average cost in the document's currency,
// "1" the supplier's latest purchase price (0 without one); nullopt sets none.
Result<std::optional<Decimal>> TradeDocument::purchaseDefaultPrice(const QString& goodsCode)
{
    // A return variant reads its own setting, m291_inpbackprice, instead of 2:162. The codes "0"
    // and "1" mean the same for both.
    const QString source = m_variant.returned ? m_g.getmark(m291_inpbackprice, 1) : m_g.get2mark(m2_162_purchprice, 1);
    if (source == u"1") {
        auto latest = latestPrice(trimmed(header().value(QStringLiteral("supno"))), goodsCode);
        if (!latest)
            return latest.status();
        // With no earlier price the result holds 0 rather than nullopt. Callers tell the two
        // apart: 0 is written into the line, nullopt leaves the line's price alone.
        return std::optional<Decimal>(latest->value_or(Decimal(0)));
    }
    if (source != u"0")
        return std::optional<Decimal>();
    // Goods not on file give nullopt too, so an unknown code never puts a price into the line.
    auto gd = goods(goodsCode);
    if (!gd)
        return gd.status();
    if (!*gd)
        return std::optional<Decimal>();
    // The average cost is in local currency, so dividing by the document's rate converts it: a
    // cost of 320 at a rate of 32 becomes 10, rounded to the price decimals.
    return std::optional<Decimal>((*gd)->prices.averageCost.divided(rate(), m_decimals.price));
}

// A batch-picked line: the cost in the document's currency; a purchase
// under setting 2:162 "1" takes the supplier's latest price where there is one.
Result<Decimal> TradeDocument::purchaseBatchPrice(const Goods& g)
{
    const Decimal base = g.prices.averageCost.divided(rate(), m_decimals.price);
    // Only the input form under setting "1" goes on to the supplier's price; every other form
    // takes the converted cost.
    if (m_variant.form != u"input" || m_g.get2mark(m2_162_purchprice, 1) != u"1")
        return base;
    auto latest = latestPrice(trimmed(header().value(QStringLiteral("supno"))), g.code);
    if (!latest)
        return latest.status();
    // Without an earlier price this falls back to the converted cost, where purchaseDefaultPrice
    // would answer 0.
    return latest->value_or(base);
}

// Completes a line from its goods record. Only blank texts and zero numbers are filled, so what
// the user or a copied document already put there is kept.
Status TradeDocument::purchaseLineDefaults(int row)
{
    Cursor& l = lines();
    // The cursor has to stand on the row before anything is read, as the reads and the setValues
    // below name no row.
    if (Status s = l.go(row); !s)
        return s;
    const QString code = trimmed(l.value(QStringLiteral("goodno")));
    auto gd = goods(code);
    if (!gd)
        return gd.status();
    // A code without a goods record leaves the line as it is, and the amounts are not recomputed
    // either.
    if (!*gd)
        return Status::ok();
    const Goods& g = **gd;
    QVariantMap values;
    for (const auto& [field, value] : {std::pair{"punit1", g.punit1}, {"punit2", g.punit2}, {"unit", g.unit}})
        if (l.fieldIndex(QLatin1String(field)) >= 0 && trimmed(l.value(QLatin1String(field))).isEmpty())
            values.insert(QLatin1String(field), value);
    // Numbers have no blank state, so a zero quantity counts as not yet filled in.
    for (const auto& [field, value] : {std::pair{"pquan1", g.pquan1}, {"pquan2", g.pquan2}})
        if (l.fieldIndex(QLatin1String(field)) >= 0 && decimalOf(l.value(QLatin1String(field))).isZero())
            values.insert(QLatin1String(field), QVariant::fromValue(value));
    // Requisitions set no default price.
    if (m_variant.numberedLines && decimalOf(l.value(QStringLiteral("saleprice"))).isZero()) {
        auto price = purchaseDefaultPrice(code);
        if (!price)
            return price.status();
        // This tests whether a price was answered, not its amount: an answer of 0 is still
        // written, and only nullopt skips the field.
        if (*price)
            values.insert(QStringLiteral("saleprice"), QVariant::fromValue(**price));
    }
    // The defaults go into the line before the recompute, so that it works on the completed line.
    if (Status s = l.setValues(values); !s)
        return s;
    return recomputeAmounts();
}

// Lists the requisitions of the supplier now in the header, oldest first. The left join keeps a
// document whose supplier record is gone, with an empty name.
Result<QList<QVariantMap>> TradeDocument::supplierRequisitions()
{
    auto rows = storedRows("st.prepo",
                           QStringLiteral("SELECT p.prepono, p.datadate, p.supno, s.supname, p.tamount, p.salesno FROM st.prepo p "
                                          "LEFT JOIN st.sup s ON s.supno = p.supno WHERE p.supno = :s ORDER BY p.datadate, p.prepono"),
                           {{QStringLiteral("s"), trimmed(header().value(QStringLiteral("supno")))}});
    // An empty list is turned into a failure with a message, so a caller that gets a list can
    // count on at least one row. A failed read passes through with its own status.
    if (rows && rows->isEmpty())
        return Status::fail(QStringLiteral("S 請購單資料中,並無此客戶的資料"));
    return rows;
}

// The same list over stored purchases, by trade date and then number; here too an empty result is
// a failure and not an empty list.
Result<QList<QVariantMap>> TradeDocument::supplierPurchases()
{
    auto rows = storedRows("st.inp",
                           QStringLiteral("SELECT p.tradeno, p.tradedate, p.supno, s.supname, p.tamount, p.recpno FROM st.inp p "
                                          "LEFT JOIN st.sup s ON s.supno = p.supno WHERE p.supno = :s ORDER BY p.tradedate, p.tradeno"),
                           {{QStringLiteral("s"), trimmed(header().value(QStringLiteral("supno")))}});
    if (rows && rows->isEmpty())
        return Status::fail(QStringLiteral("S 進貨單資料中,並無此廠商資料"));
    return rows;
}

// The source's supplier into a blank-supplier document: `address` when
// given, else the supplier's address where the address is blank; and the
// account month where blank.
Status TradeDocument::takeSourceHeader(const QVariantMap& source, const QStringList& fields, const std::optional<QString>& address)
{
    if (Status s = copyHeader(source, fields); !s)
        return s;
    auto sup = storedRows("st.sup", QStringLiteral("SELECT addresss, debtday FROM st.sup WHERE supno = :s"),
                          {{QStringLiteral("s"), trimmed(source.value(QStringLiteral("supno")))}});
    if (!sup)
        return sup.status();
    // A supplier not on file gives an empty map here and not an error, so the take-over goes on
    // with a blank address.
    const QVariantMap supplier = sup->value(0);
    Cursor& h = header();
    // A given address replaces whatever the header holds, even when the given text is empty; only
    // nullopt leads to the fill-if-blank rule below.
    if (address)
        if (Status s = h.setValue(QStringLiteral("addresss"), *address); !s)
            return s;
    if (!address && h.fieldIndex(QStringLiteral("addresss")) >= 0 && trimmed(h.value(QStringLiteral("addresss"))).isEmpty())
        if (Status s = h.setValue(QStringLiteral("addresss"), trimmed(supplier.value(QStringLiteral("addresss")))); !s)
            return s;
    // The same four-character test as in supplierLeft, so a month already entered survives the
    // take-over.
    if (h.fieldIndex(QStringLiteral("monthsec")) >= 0 && h.value(QStringLiteral("monthsec")).toString().left(4).trimmed().isEmpty()) {
        QDate date = h.value(QLatin1String(m_variant.dateField)).toDate();
        if (!date.isValid())
            date = m_g._xtoday;
        if (Status s = h.setValue(QStringLiteral("monthsec"), getdebtm(m_g, wholeOf(supplier.value(QStringLiteral("debtday"))), date)); !s)
            return s;
    }
    return Status::ok();
}

// Replaces this document's lines with those of a stored requisition. Both reads come before the
// first change, so a missing requisition or a failed read leaves the document untouched.
Status TradeDocument::copyFromRequisition(const QString& prepono, bool withHeader)
{
    auto head = storedRows("st.prepo", QStringLiteral("SELECT * FROM st.prepo WHERE prepono = :n"), {{QStringLiteral("n"), prepono.trimmed()}});
    if (!head)
        return head.status();
    if (head->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料", "S No such document"));
    // Lines come sorted by goods; _rid keeps several lines of the same goods in a fixed order.
    auto source = storedRows("st.poitem", QStringLiteral("SELECT * FROM st.poitem WHERE prepono = :n ORDER BY goodno, _rid"),
                             {{QStringLiteral("n"), prepono.trimmed()}});
    if (!source)
        return source.status();
    // Only these fields are carried over, plus rem below. A stored field not named here is
    // dropped, so a new line field that should follow the goods has to be added.
    static const QStringList copied{"goodno", "tradeqty", "saleprice", "shipdate", "shipqty", "supno", "curtype", "exrate", "punit1",
                                    "punit2", "unit", "pquan1", "pquan2", "pqty1", "pqty2", "pqty4"};
    QList<QVariantMap> rows;
    for (const QVariantMap& line : *source) {
        QVariantMap row;
        for (const QString& f : copied)
            row.insert(f, line.value(f));
        // The remark is cut with leftCp950 to 20, while copyFromPurchase takes it over whole.
        row.insert(QStringLiteral("rem"), core::leftCp950(line.value(QStringLiteral("rem")).toString(), 20));
        rows.append(row);
    }
    // The header follows only once the lines may be replaced.
    if (Status s = replaceLinesWith(rows, "Y 目前進貨明細中有資料,是否刪除"); !s)
        return s;
    // With nullopt as the address, takeSourceHeader fills in the supplier's address only where the
    // header's is blank.
    if (withHeader)
        if (Status s = takeSourceHeader(head->first(), {QStringLiteral("payment"), QStringLiteral("curtype"), QStringLiteral("exrate"),
                                                        QStringLiteral("supno")},
                                        std::nullopt);
            !s)
            return s;
    return finishTakeOver();
}

// Fills a return from a stored purchase. As with requisitions, everything is read before anything
// is changed; the header is touched only after the lines were replaced.
Status TradeDocument::copyFromPurchase(const QString& tradeno, bool withHeader)
{
    // An empty number means nothing was chosen: the call succeeds and changes nothing.
    if (tradeno.trimmed().isEmpty())
        return Status::ok();
    // If a number is stored more than once, the row with the lowest _rid is used.
    auto head = storedRows("st.inp", QStringLiteral("SELECT * FROM st.inp WHERE tradeno = :n ORDER BY _rid LIMIT 1"), {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!head)
        return head.status();
    if (head->isEmpty())
        return Status::fail(uiText(m_g.english(), "S 無資料", "S No such document"));
    auto source = storedRows("st.ipitem", QStringLiteral("SELECT * FROM st.ipitem WHERE tradeno = :n ORDER BY line_no, _rid"),
                             {{QStringLiteral("n"), tradeno.trimmed()}});
    if (!source)
        return source.status();
    static const QStringList copied{"goodno", "tradeqty", "saleprice", "pquan1", "pquan2", "pqty1", "pqty2", "pqty4", "punit1", "punit2",
                                    "unit", "rem", "pono", "gmark", "recpno", "curtype", "exrate", "supno"};
    QList<QVariantMap> rows;
    for (const QVariantMap& line : *source) {
        QVariantMap row;
        for (const QString& f : copied)
            row.insert(f, line.value(f));
        // A zero price gets a default only while the header is kept, because the default depends
        // on this header's supplier and rate. When the header is taken over as well, a stored
        // price of 0 stays 0.
        if (!withHeader && decimalOf(line.value(QStringLiteral("saleprice"))).isZero()) {
            auto price = purchaseDefaultPrice(trimmed(line.value(QStringLiteral("goodno"))));
            if (!price)
                return price.status();
            if (*price)
                row.insert(QStringLiteral("saleprice"), QVariant::fromValue(**price));
        }
        rows.append(row);
    }
    if (Status s = replaceLinesWith(rows, "Y 目前退貨明細中有資料,是否刪除"); !s)
        return s;
    // The source number is noted only once the lines are in place; if replacing them fails, the
    // header still names its former source.
    if (Status s = header().setValue(QStringLiteral("otradeno"), tradeno.trimmed()); !s)
        return s;
    // The purchase's own address is passed, so it overwrites the header's address even when it is
    // blank. Payment terms are not among the fields taken.
    if (withHeader)
        if (Status s = takeSourceHeader(head->first(), {QStringLiteral("curtype"), QStringLiteral("exrate"), QStringLiteral("supno")},
                                        trimmed(head->first().value(QStringLiteral("addresss"))));
            !s)
            return s;
    return finishTakeOver();
}

// What is stored decides, inside the save's transaction: a posted purchase
// or return is neither changed nor deleted; a purchase a payment settles
// keeps its supplier and stays; a return a stored payment offsets stays
// as it is.
Status TradeDocument::guardPurchase(store::Store& st, const QString& number, bool deleting)
{
    // Variants without a voucher stamp are let through before the query, which asks for accno and
    // the settlement columns.
    if (!m_variant.voucherStamp)
        return Status::ok();
    const bool en = m_g.english();
    const QString table = QLatin1String(m_variant.headerTable);
    // Column 2 of the query depends on the variant: paymark for a return, moneypay for a purchase.
    // Column 3, discount, exists for a purchase only, so it may be read only after the return
    // branch has left.
    const QString settled = m_variant.returned ? QStringLiteral("paymark") : QStringLiteral("moneypay, discount");
    auto q = st.exec(QStringLiteral("SELECT accno, supno, %1 FROM %2 WHERE tradeno = :n").arg(settled, table), {{QStringLiteral("n"), number}});
    if (!q)
        return q.status();
    // No stored row means the document is new, and nothing can hold it yet.
    if (!q->next())
        return Status::ok();
    // The voucher comes first and holds without exception: it stops edits and deletes alike, for
    // purchases and returns.
    if (const QString voucher = trimmed(q->value(0)); !voucher.isEmpty())
        return Status::fail(en ? QStringLiteral("S This document is posted in voucher %1 and cannot be changed").arg(voucher)
                               : QStringLiteral("S 此單據已轉傳票 %1,不可修改或刪除").arg(voucher));
    const QString rows = m_variant.returned ? QStringLiteral("st.cashotrb") : QStringLiteral("st.cashotra");
    // min() answers one row even without a payment, then holding null, which becomes an empty text
    // below. With several payments the lowest number is the one named in the message.
    auto named = st.scalar(QStringLiteral("SELECT min(cashino) FROM %1 WHERE tradeno = :n").arg(rows), {{QStringLiteral("n"), number}});
    if (!named)
        return named.status();
    const QString payment = named->isValid() && !named->isNull() ? trimmed(*named) : QString();
    if (m_variant.returned) {
        // A return is free only if no payment line names it and its paymark is not 2; either one
        // alone holds it, for edits as well as deletes.
        if (payment.isEmpty() && wholeOf(q->value(2)) != 2)
            return Status::ok();
        return Status::fail(en ? QStringLiteral("S A payment %1 offsets this return; it cannot be changed or deleted").arg(payment)
                               : QStringLiteral("S 此退出單已有付款沖帳 %1,不可修改或刪除").arg(payment));
    }
    const bool supplierChanged = trimmed(q->value(1)) != m_newCustomer;
    // A settled purchase may still be edited as long as its stored supplier stays the same, so the
    // payment is weighed only for a delete or a change of supplier.
    if (!deleting && !supplierChanged)
        return Status::ok();
    // Each trace of a payment counts on its own: with moneypay 0, no payment line and a discount
    // of 50 the purchase is still held.
    if (payment.isEmpty() && decimalOf(q->value(2)).isZero() && decimalOf(q->value(3)).isZero())
        return Status::ok();
    return Status::fail(deleting ? uiText(en, "S 此單據已有付款沖帳,不可刪除", "S A payment settles this document; it cannot be deleted")
                                 : uiText(en, "S 此單據已有付款沖帳,不可更換廠商", "S A payment settles this document; its supplier cannot change"));
}

} // namespace vn::trade
