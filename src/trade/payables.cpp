/*
 * Fills a payment's two grids with the supplier's open documents and divides the payment over the
 * purchases among them. loadPayables takes supplier, currency and month from the header, gets the
 * document numbers from openPayables and writes one row for each. spreadPayment works on the
 * purchase rows afterwards, reading each open amount from st.inp by the row's number and not from
 * the row itself. Both write their figures into the cursors of the DocumentSet passed in.
 */
#include "trade/payables.h"
#include "trade/settlement.h"

#include "core/settingpositions.h"
#include "store/cursor.h"
#include "store/documentset.h"
#include "store/store.h"
#include "trade/tradedoc.h"

#include <QSqlQuery>

namespace vn::trade {

using store::Cursor;
using store::Result;
using store::Status;

namespace {

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

// Goes from the last row to the first, so a row number still to be visited stays right even if a
// deletion shortens the set. Rows already marked deleted still count in reccount and are passed
// over.
Status clearRows(Cursor& c)
{
    for (int row = c.reccount(); row >= 1; --row) {
        if (Status s = c.go(row); !s)
            return s;
        if (c.state() == store::RowState::Deleted)
            continue;
        if (Status s = c.deleteCurrent(); !s)
            return s;
    }
    return Status::ok();
}

} // namespace

Result<OpenPayables> openPayables(store::Store& st, const core::Globals& g, const QString& supplier, const QString& currency,
                                 const QString& month)
{
    QVariantMap params{{QStringLiteral("s"), supplier.trimmed()}};
    QString where = QStringLiteral("supno = :s");
    if (!month.trimmed().isEmpty()) {
        where += QStringLiteral(" AND monthsec = :m");
        params.insert(QStringLiteral("m"), month.trimmed());
    }
    if (g.getmark(m278_currency, 1) == u"1") {
        // With NTD as the local currency, a payment in NTD also takes documents whose `curtype` is
        // null or blank, while one in USD takes only those marked USD.
        const QString local = g.getmark(m335_currency, 3).trimmed();
        params.insert(QStringLiteral("c"), currency.trimmed());
        where += currency.trimmed() == local ? QStringLiteral(" AND (curtype = :c OR trim(coalesce(curtype, '')) = '')")
                                             : QStringLiteral(" AND curtype = :c");
    }
    OpenPayables out;
    for (auto [table, open, list] : {std::tuple{"st.inp", "unpay <> 0", &out.purchases}, std::tuple{"st.inpback", "paymark = 1", &out.returns}}) {
        // A number found on several rows is listed once. The order by number matters later: it
        // becomes the row order, and so the order in which spreadPayment settles the purchases.
        auto q = st.exec(QStringLiteral("SELECT DISTINCT tradeno FROM %1 WHERE %2 AND %3 ORDER BY tradeno")
                             .arg(QLatin1String(table), where, QLatin1String(open)),
                         params);
        if (!q)
            return q.status();
        while (q->next())
            list->append(trimmed(q->value(0)));
    }
    return out;
}

Status loadPayables(store::Store& st, store::DocumentSet& payment, const core::Globals& g, const std::function<bool()>& replace)
{
    Cursor& h = *payment.header();
    Cursor& documents = *payment.lines(0);
    Cursor& returns = *payment.lines(1);
    if (documents.reccount() > 0) {
        if (Status s = documents.first(); !s)
            return s;
        // Only the first purchase row decides whether to ask. If its number is blank, or no
        // `replace` is given, the grids are replaced without a question. A No returns ok, so the
        // status does not tell the caller that nothing was loaded.
        if (!trimmed(documents.value(QStringLiteral("tradeno"))).isEmpty() && replace && !replace())
            return Status::ok();
    }
    // Read before either grid is cleared, so a failed query leaves the payment's rows as they
    // were.
    auto open = openPayables(st, g, trimmed(h.value(QStringLiteral("supno"))), h.value(QStringLiteral("curtype")).toString(),
                             h.value(QStringLiteral("monthsec")).toString());
    if (!open)
        return open.status();
    // Purchase rows start from zero because spreadPayment does not touch the rows after the last
    // one it reaches; these zeros are what such rows keep.
    const QVariantMap zero{{QStringLiteral("tdis"), QVariant::fromValue(Decimal(0))}, {QStringLiteral("tpay"), QVariant::fromValue(Decimal(0))}};
    const QVariantMap unticked{{QStringLiteral("cashmark"), false}};
    for (auto [grid, numbers, extra] : {std::tuple{&documents, &open->purchases, zero}, std::tuple{&returns, &open->returns, unticked}}) {
        if (Status s = clearRows(*grid); !s)
            return s;
        for (const QString& number : *numbers) {
            if (Status s = grid->appendBlank(); !s)
                return s;
            QVariantMap values = extra;
            values.insert(QStringLiteral("tradeno"), number);
            if (Status s = grid->setValues(values); !s)
                return s;
        }
        if (Status s = showDocumentValues(st, *grid); !s)
            return s;
    }
    return Status::ok();
}

Status spreadPayment(store::Store& st, store::DocumentSet& payment)
{
    Cursor& h = *payment.header();
    Cursor& rows = *payment.lines(0);
    Decimal discount = decimalOf(h.value(QStringLiteral("dispay")));
    Decimal total = decimalOf(h.value(QStringLiteral("totpay")));
    for (int row = 1; row <= rows.reccount(); ++row) {
        if (Status s = rows.go(row); !s)
            return s;
        if (rows.state() == store::RowState::Deleted)
            continue;
        Decimal open(0);
        if (const QString number = trimmed(rows.value(QStringLiteral("tradeno"))); !number.isEmpty()) {
            auto v = st.scalar(QStringLiteral("SELECT unpay FROM st.inp WHERE tradeno = :n ORDER BY _rid LIMIT 1"), {{QStringLiteral("n"), number}});
            if (!v)
                return v.status();
            open = decimalOf(*v);
        }
        Decimal d(0), p(0);
        // `total` includes the discount, so a covered amount is taken off both. With discount 120,
        // total 500 and open amounts 100, 200 and 300: the first row gets discount 100, leaving 20
        // and 400; the second gets discount 20 and money 180, leaving 0 and 200; the third gets
        // the last 200 as money.
        if (discount >= open) {
            d = open;
            discount -= open;
            total -= open;
        } else {
            d = discount;
            discount = Decimal(0);
            if (total >= open) {
                p = open - d;
                total -= open;
            } else {
                p = total - d;
                total = Decimal(0);
            }
        }
        // `tpay` holds discount and money together, with `tdis` as the discount part of it. In the
        // example above the rows carry `tpay` 100, 200 and 200, which add up to the total of 500.
        if (Status s = rows.setValues({{QStringLiteral("tdis"), QVariant::fromValue(d)}, {QStringLiteral("tpay"), QVariant::fromValue(d + p)}}); !s)
            return s;
        // Tested after the row is written, so the first row gets its values even when the total is
        // zero. A total larger than all the open amounts runs out of rows and its rest is assigned
        // nowhere.
        if (total <= Decimal(0))
            break;
    }
    return Status::ok();
}

} // namespace vn::trade
