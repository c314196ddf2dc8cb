/*
 * Counts an order in one pass over its lines and then writes the results out: tax amounts to the
 * order's header, formatted texts to the host's getkey and stextbox fields. Which lines count,
 * what the base is and when tax is computed come from the TotalsCopy row and the host's marks. The
 * tax field is input as well as output: where the tax kind does not call for a computed tax, the
 * text already in it is read as the tax before it is written back.
 */
#include "touch/sales/ordertotals.h"

#include "core/pictures.h"
#include "touch/sales/touchhost.h"
#include "touch/tiles/touchcatalog.h"

namespace vn::touch {

Decimal orderTaxRate(const TouchHeader& header)
{
    return header.taxrate.isZero() ? Decimal(5) : header.taxrate;
}

static bool english(const TouchHost& host)
{
    return host.marks && host.marks->is({'0', 97}, u'!');
}

Totals orderTotals(TouchHost& host, const TotalsCopy& copy)
{
    TouchOrder& order = copy.rental ? host.rental : host.order;
    // The words of the line kinds as the lines carry them in English mode.
    const QString attachWord = english(host) ? host._xAttachname : kind::attached;
    const QString serviceWord = english(host) ? host._xService : kind::service;
    const bool byMarks = copy.taxMarks.isSet() && host.marks && host.marks->is(copy.taxMarks, copy.taxMarksOn);

    const bool currency = copy.currency.isSet() && host.marks && host.marks->is(copy.currency, u'1');
    QHash<QString, GoodsBrief> marked;
    if (byMarks && host.catalog) {
        QStringList codes;
        for (const TouchLine& l : order.lines)
            codes.append(l.goodno);
        // One read for all the goods of the order instead of one for each line.
        marked = host.catalog->goodsBriefs(codes);
    }
    Totals t;
    Decimal foreign(0), side(0);
    const QString discountWord = english(host) ? host._xDiscountname : kind::discount;
    for (const TouchLine& l : order.lines) {
        ++t.count;
        const Decimal qty = copy.rental ? l.rentqty : l.tradeqty;
        switch (copy.qty) {
        case QtyRule::All: t.qty += qty; break;
        case QtyRule::NoAttached: if (l.okind.trimmed() != kind::attached) t.qty += qty; break;
        case QtyRule::Points: t.qty += (qty * l.pointqty).rounded(host.cQtydec); break;
        case QtyRule::Time: t.qty += (qty * l.tunitqty).rounded(host.cQtydec); break;
        case QtyRule::None: break;
        case QtyRule::Sold:
        case QtyRule::SoldWhole: {
            const QString k = l.okind.trimmed();
            const bool sold = k != discountWord && l.goodname2.trimmed() != serviceWord
                && (copy.qty == QtyRule::Sold ? k != attachWord : !l.goodname2.startsWith(u'-'));
            // Each line is rounded before it is added: two lines of 1.6 make 4 under SoldWhole,
            // not 3.
            if (sold)
                t.qty += qty.rounded(copy.qty == QtyRule::Sold ? host.cQtydec : 0);
            break;
        }
        }
        // Rounded line by line, so the total equals the sum of the rounded line amounts.
        const Decimal lineAmount = copy.fromGamount ? l.gamount.rounded(host.cAmodec)
                                                    : (qty * l.saleprice).rounded(host.cAmodec);
        t.amount += lineAmount;
        if ((copy.discountTotal && l.okind.trimmed() == discountWord)
            || (copy.attachedTotal && l.okind.trimmed() == attachWord))
            side += lineAmount;
        if (currency)
            foreign += (qty * l.oprice).rounded(host.cOamodec);
        if (byMarks) {
            const GoodsBrief goods = marked.value(l.goodno.trimmed());
            if (goods.notaxmk == 0) {
                t.taxable += lineAmount;
                if (goods.zmark == 1)
                    t.zeroRated += lineAmount;
            }
            // Such goods have an amount per unit, `stax`, taken out of the taxable amount: 3 units
            // at 2 lower it by 6.
            if (goods.staxmk == 1 && goods.shmark == 0)
                t.taxable -= (qty * goods.stax).rounded(host.cAmodec);
        }
    }
    if (!byMarks) {
        t.taxable = t.amount;
        t.zeroRated = Decimal(0);
    }
    t.qty = t.qty.rounded(host.cQtydec);

    // HeaderWrite::None leaves the header's amounts as they were.
    if (copy.header == HeaderWrite::Both) {
        order.header.taxamount = t.taxable;
        order.header.taxamount0 = t.zeroRated;
    } else if (copy.header == HeaderWrite::AmountOnly) {
        order.header.taxamount = t.amount;
        order.header.taxamount0 = Decimal(0);
    }

    const QString& kindText = host.getkey[11].trimmed();
    // A reference: the switch below reads the old text through it, and the new tax is later
    // written to the same field.
    QString& taxField = copy.amountInTextbox ? host.stextbox[2] : host.getkey[7];
    const Decimal base = byMarks ? t.taxable - t.zeroRated : t.amount;
    const Decimal rate = copy.fixedRate > 0 ? Decimal(copy.fixedRate) : orderTaxRate(order.header);
    // With the marks on, 1000 taxable of which 200 zero-rated at rate 5 gives 800 * 5 / 100 = 40.
    // The division keeps 9 decimals, and the result is rounded to the amount decimals.
    const Decimal computed = (base * rate).divided(Decimal(100), 9).rounded(host.cAmodec);
    bool taxed = false;
    switch (copy.when) {
    case TaxWhen::ThreePart:
        taxed = kindText == QStringLiteral("三聯") || (copy.englishKind && english(host) && kindText == QStringLiteral("Plus_tax"));
        // Text that does not parse as a number counts as a tax of 0.
        t.tax = taxed ? computed : Decimal::parse(taxField).value_or(Decimal(0));
        break;
    case TaxWhen::TaxableReceipt:
        // With this tax kind, a receipt type other than 1 means a tax of 0, not the field's old
        // text.
        if (kindText == QStringLiteral("應稅"))
            t.tax = order.header.recptype == 1 ? computed : Decimal(0);
        else
            t.tax = Decimal::parse(taxField).value_or(Decimal(0));
        break;
    case TaxWhen::ThreePartWord:
        taxed = kindText == (english(host) ? QStringLiteral("Plus_tax") : QStringLiteral("三聯"));
        t.tax = taxed ? computed : Decimal::parse(taxField).value_or(Decimal(0));
        break;
    case TaxWhen::HeaderTaxmark:
        t.tax = order.header.taxmark == 1 ? computed : Decimal::parse(taxField).value_or(Decimal(0));
        break;
    }

    if (copy.showCount) {
        host.stextbox[8] = QString::number(t.count);
        host.stextbox[9] = t.qty.toString(host.cQtydec);
    }
    (copy.amountInTextbox ? host.stextbox[1] : host.getkey[6]) = t.amount.toString(host.cAmodec);
    // Even when the field is kept, `t.tax` goes into the total below.
    if (!copy.keepTaxField)
        taxField = t.tax.toString(host.cAmodec);
    host.stextbox[3] = (t.tax + t.amount).toString(host.cAmodec);
    if (copy.qtyBox > 0)
        host.stextbox[copy.qtyBox] = t.qty.toString(host.cQtydec);
    // Both switches feed the same sum, so a copy with both shows discount and attached lines
    // together.
    if (copy.discountTotal || copy.attachedTotal)
        host.stextbox[4] = side.toString(host.cAmodec);
    if (currency) {
        host.getkey[8] = foreign.toString(host.cOamodec);
        const QString cur = order.header.curtype.trimmed().isEmpty() ? QStringLiteral("NTD") : order.header.curtype.trimmed();
        host.stextbox[2] = cur + QStringLiteral("$ ") + core::getcomma(foreign, 14, host.cOamodec).trimmed();
    }
    return t;
}

} // namespace vn::touch
