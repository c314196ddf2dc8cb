/*
 * Turns stored purchases and purchase returns into the figures and rows of the supplier payables
 * reports. One internal reader tags each document with its place relative to the account month and
 * whether it is still open, and the balance, month total and summary calculations add up what it
 * returns. The statement rows run their own queries, since they need line and header columns, and
 * take just the previous balance from the supplier figures. No state is kept between calls, and a
 * failed query ends the calculation with its status instead of a partial result.
 */
#include "trade/payablesreports.h"
#include "trade/documentkinds.h"

#include "store/dialect.h"
#include "store/fielddef.h"
#include "store/store.h"
#include "trade/tradedoc.h"
#include "trade/traderules.h"

#include <QMap>
#include <algorithm>
#include <QSqlQuery>

namespace vn::trade {

using store::Decimal;
using store::Result;
using store::Status;

namespace {

// One stored document as the statements read it, its amounts local.
struct Doc {
    QString supplier;
    int when = 0;         // -1 earlier month, 0 this month, +1 later
    bool open = false;    // a purchase with an open amount, a return not offset
    int taxType = 0;
    // `paid` is read as moneypay plus discount, so `total - paid` is what a purchase still owes.
    // The amounts stay in the document's own currency until local() converts them.
    Decimal total, amount, tax, paid, rate;
};

// INT(): the whole part, toward zero.
Decimal wholePart(const Decimal& v)
{
    // Integer division drops the fraction: 95.74 is held as 9574 units at scale 2, and 9574 / 100
    // gives 95. A negative value moves toward zero too, so -95.74 gives -95.
    std::int64_t scale = 1;
    for (int i = 0; i < v.scale(); ++i)
        scale *= 10;
    return Decimal(v.units() / scale, 0);
}

// Rounding happens per document, before adding, and the order shows in the totals: two documents
// of 10.4 at 0 decimals add up to 20, while rounding their sum of 20.8 would give 21.
Decimal local(const Doc& d, const Decimal& value, int decimals)
{
    return (value * (d.rate.isZero() ? Decimal(1) : d.rate)).rounded(decimals);
}

// The purchases (`returns` false) or returns of the suppliers `where` selects.
Result<QList<Doc>> documents(store::Store& st, bool returns, const QString& where, QVariantMap params, const QString& month)
{
    const QString table = returns ? QStringLiteral("st.inpback") : QStringLiteral("st.inp");
    auto decimals = openBalanceDecimals(st, "st.inp");
    if (!decimals)
        return decimals.status();
    // `open` becomes a SQL condition. It is placed in the query text, like `where`, so callers
    // must pass fixed conditions there and bind supplier codes through `params`.
    const QString open = returns ? QStringLiteral("paymark = 1") : openBalanceSql(*decimals) + QStringLiteral(" <> 0");
    params.insert(QStringLiteral("m"), month);
    // The months are compared as text, so they must share one padded form: "09" sorts before "10",
    // but "9" would sort after it. A null month fails both tests and falls to 0, this month.
    auto q = st.exec(QStringLiteral("SELECT supno, CASE WHEN monthsec < :m THEN -1 WHEN monthsec > :m THEN 1 ELSE 0 END, "
                                    "CASE WHEN %1 THEN 1 ELSE 0 END, taxmark, tamount, amount, tax, moneypay + discount, exrate "
                                    "FROM %2 WHERE %3 ORDER BY supno, tradeno")
                         .arg(open, table, where),
                     params);
    if (!q)
        return q.status();
    QList<Doc> out;
    while (q->next()) {
        Doc d;
        d.supplier = q->value(0).toString().trimmed();
        d.when = q->value(1).toInt();
        d.open = q->value(2).toInt() == 1;
        d.taxType = wholeOf(q->value(3));
        d.total = decimalOf(q->value(4));
        d.amount = decimalOf(q->value(5));
        d.tax = decimalOf(q->value(6));
        d.paid = decimalOf(q->value(7));
        d.rate = decimalOf(q->value(8));
        out.append(d);
    }
    return out;
}

} // namespace

// Adds up one supplier's open documents. An earlier purchase of 1000 with 300 paid puts 700 into
// predebt, and an earlier open return of 200 brings it down to 500.
Result<SupplierFigures> supplierFigures(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month)
{
    const int dec = documentDecimals(g).amount;
    const QVariantMap bySupplier{{QStringLiteral("s"), supplier.trimmed()}};
    SupplierFigures f;
    for (bool returns : {false, true}) {
        auto docs = documents(st, returns, QStringLiteral("supno = :s"), bySupplier, month);
        if (!docs)
            return docs.status();
        for (const Doc& d : *docs) {
            // Settled documents and those of later months have no part in these figures. The
            // account month therefore acts as a cut-off.
            if (!d.open || d.when > 0)
                continue;
            if (returns) {
                // An earlier return is netted into predebt at once, while this month's returns are
                // kept as a positive figure of their own. Whoever combines the three must subtract
                // predent1 and must not subtract the earlier returns again.
                const Decimal v = local(d, d.total, dec);
                (d.when < 0 ? f.predebt : f.predent1) += d.when < 0 ? -v : v;
            } else {
                (d.when < 0 ? f.predebt : f.predent) += local(d, d.total - d.paid, dec);
            }
        }
    }
    return f;
}

Result<MonthTotals> supplierMonthTotals(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month)
{
    const int dec = documentDecimals(g).amount;
    const QVariantMap bySupplier{{QStringLiteral("s"), supplier.trimmed()}};
    MonthTotals t;
    for (bool returns : {false, true}) {
        auto docs = documents(st, returns, QStringLiteral("supno = :s"), bySupplier, month);
        if (!docs)
            return docs.status();
        for (const Doc& d : *docs) {
            // Purchases count whether or not they are still open, since these are the month's
            // totals and not its balance. Returns count only while open.
            if (d.when != 0 || (returns && !d.open))
                continue;
            Decimal amount = d.amount, tax = d.tax;
            if (d.taxType == TaxIncluded) {
                // Adding 0.5 and cutting the fraction rounds a positive amount half up: a total of
                // 1000 gives 952.38 + 0.5, so 952, and the tax is the remaining 48. Taking the tax
                // by subtraction keeps the two parts equal to the total, and the split is made
                // before the currency conversion.
                amount = wholePart(d.total.divided(Decimal("1.05"), 9) + Decimal("0.5"));
                tax = d.total - amount;
            }
            const Decimal sign(returns ? -1 : 1);
            t.amount += local(d, amount, dec) * sign;
            t.tax += local(d, tax, dec) * sign;
            t.settled += local(d, d.paid, dec);
        }
    }
    return t;
}

Result<QStringList> statementSuppliers(store::Store& st, const QString& from, const QString& to, bool perDocument)
{
    // A supplier may have many purchases, hence DISTINCT. The month is not tested in either query,
    // so a supplier returned here may still have no rows for the month being printed.
    const QString sql = perDocument ? QStringLiteral("SELECT DISTINCT supno FROM st.inp WHERE supno >= :f AND supno <= :t ORDER BY supno")
                                    : QStringLiteral("SELECT supno FROM st.sup WHERE supno >= :f AND supno <= :t ORDER BY supno");
    // Both ends of the range are inclusive and cut to 10 characters, the width supno has in the
    // summary table.
    auto q = st.exec(sql, {{QStringLiteral("f"), from.left(10)}, {QStringLiteral("t"), to.left(10)}});
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out << q->value(0).toString().trimmed();
    // No match is a failure, so a successful result holds at least one supplier.
    if (out.isEmpty())
        return Status::fail(QStringLiteral("S無此查詢資料"));
    return out;
}

Result<reporting::ReportTable> statementRows(store::Store& st, const core::Globals& g, const QString& supplier, const QString& month,
                                             bool perDocument)
{
    auto figures = supplierFigures(st, g, supplier, month);
    if (!figures)
        return figures.status();
    QList<store::FieldDef> fields;
    // The order of these fields is the column order of both SELECTs below, and the
    // previous-balance row addresses some of them by position. A field added or moved here needs
    // the same change in all three places.
    for (auto [name, type] : {std::pair{"tradeno", "C(10)"}, {"tradedate", "D"}, {"recpno", "C(10)"}, {"line_no", "N(5,1)"}, {"goodno", "C(20)"},
                              {"tradeqty", "N(13,3)"}, {"saleprice", "N(14,4)"}, {"rem", "C(20)"}, {"taxmark", "N(1)"}, {"amount", "N(14,4)"},
                              {"tax", "N(10)"}, {"tamount", "N(14,4)"}, {"moneypay", "N(14,4)"}, {"discount", "N(14,4)"}, {"clsmark", "C(1)"},
                              {"monthsec", "C(10)"}, {"remark", "C(50)"}})
        fields.append(store::FieldDef::of(QLatin1String(name), type));
    reporting::ReportTable table(fields);
    // The date and number are kept beside the values so that sorting need not depend on how the
    // table shows them.
    struct Row {
        QDate date;
        QString number;
        QVariantList values;
    };
    QList<Row> rows;
    const QVariantMap params{{QStringLiteral("s"), supplier.trimmed()}, {QStringLiteral("m"), month.trimmed()}};
    for (bool returns : {false, true}) {
        const QString headers = returns ? QStringLiteral("st.inpback") : QStringLiteral("st.inp");
        const QString lines = returns ? QStringLiteral("st.ibitem") : QStringLiteral("st.ipitem");
        auto decimals = openBalanceDecimals(st, "st.inp");
        if (!decimals)
            return decimals.status();
        const QString open = returns ? QStringLiteral("h.paymark = 1") : openBalanceSql(*decimals, QStringLiteral("h.")) + QStringLiteral(" <> 0");
        const QString mark = returns ? QStringLiteral("'a'") : QStringLiteral("h.clsmark");
        // The goods-line query repeats the document's totals on each of its lines: a document of
        // 1050 with three lines shows 1050 three times, so adding up that column would count it
        // three times. The inner join also leaves out a document without lines. The per-document
        // query fills the line columns with zeros and empty text to keep the same shape.
        const QString sql = perDocument
            ? QStringLiteral("SELECT h.tradeno, h.tradedate, h.recpno, 0, '', 0, 0, '', h.taxmark, h.amount, h.tax, h.tamount, h.moneypay, "
                             "h.discount, %1, h.monthsec, h.remark FROM %2 h WHERE h.supno = :s AND h.monthsec = :m AND %3")
                  .arg(mark, headers, open)
            : QStringLiteral("SELECT l.tradeno, l.tradedate, h.recpno, l.line_no, l.goodno, l.tradeqty, l.saleprice, l.rem, h.taxmark, h.amount, "
                             "h.tax, h.tamount, h.moneypay, h.discount, %1, h.monthsec, h.remark FROM %4 l JOIN %2 h ON h.tradeno = l.tradeno "
                             "WHERE l.supno = :s AND h.monthsec = :m AND %3")
                  .arg(mark, headers, open, lines);
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        while (q->next()) {
            Row r;
            for (int i = 0; i < fields.size(); ++i)
                r.values << st.dialect().fromSql(fields[i], q->value(i));
            r.number = r.values[0].toString();
            r.date = r.values[1].toDate();
            rows.append(r);
        }
    }
    // The sort must be stable: rows with the same date and number, such as the goods lines of one
    // document, keep the order they were read in.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.date != b.date ? a.date < b.date : a.number < b.number;
    });
    if (!figures->predebt.isZero() || (perDocument && !rows.isEmpty())) {
        QVariantList previous;
        // The row needs one value per field, so the ones without a meaning here stay null.
        for (int i = 0; i < fields.size(); ++i)
            previous << QVariant();
        previous[0] = QStringLiteral("上期未付");
        // Position 11 is tamount and 14 is clsmark, counted from 0 in the field list above.
        previous[11] = QVariant::fromValue(figures->predebt);
        previous[14] = QStringLiteral("u");
        if (Status s = table.appendRow(previous); !s)
            return s;
    }
    for (const Row& r : rows)
        if (Status s = table.appendRow(r.values); !s)
            return s;
    return table;
}

// Reads the whole supplier range in two passes, purchases then returns, and collects nine figures
// per supplier. The map is ordered by its key, which gives the rows their order by supplier code.
Result<reporting::ReportTable> payablesSummary(store::Store& st, const core::Globals& g, const QString& from, const QString& to,
                                               const QString& month)
{
    const int dec = documentDecimals(g).amount;
    static const QStringList names{"supno", "PUNPAY", "NOWAMO", "NOWBACK", "NOWPAY", "NEXTAMO", "NEXTBACK", "NEXTPAY", "NOWUNPAY", "SUBTOT"};
    QList<store::FieldDef> fields{store::FieldDef::of(QStringLiteral("supno"), "C(10)")};
    for (int i = 1; i < names.size(); ++i)
        fields.append(store::FieldDef::of(names[i], "N(14,3)"));
    reporting::ReportTable table(fields);
    const QVariantMap range{{QStringLiteral("f"), from.left(10)}, {QStringLiteral("t"), to.left(10)}};
    QMap<QString, QList<Decimal>> rows;   // by supplier: the nine figures
    auto figures = [&](const QString& s) -> QList<Decimal>& {
        auto it = rows.find(s);
        if (it == rows.end())
            it = rows.insert(s, QList<Decimal>(9, Decimal(0)));
        return *it;
    };
    // These positions match `names` shifted by one, because names[0] is the supplier code. Both
    // lists must be changed together.
    enum { Punpay, Nowamo, Nowback, Nowpay, Nextamo, Nextback, Nextpay, Nowunpay, Subtot };
    for (bool returns : {false, true}) {
        auto docs = documents(st, returns, QStringLiteral("supno >= :f AND supno <= :t"), range, month);
        if (!docs)
            return docs.status();
        for (const Doc& d : *docs) {
            if (returns) {
                if (!d.open)
                    continue;
                const Decimal v = local(d, d.total, dec);
                figures(d.supplier)[d.when < 0 ? Punpay : d.when == 0 ? Nowback : Nextback] += d.when < 0 ? -v : v;
                continue;
            }
            QList<Decimal>& f = figures(d.supplier);
            // An earlier purchase matters only for what is still open. From this month on, the
            // full total and the payments go to separate columns, so a settled purchase of 1000
            // still shows as 1000 bought and 1000 paid and adds nothing to the balance.
            if (d.when < 0) {
                if (d.open)
                    f[Punpay] += local(d, d.total - d.paid, dec);
            } else {
                f[d.when == 0 ? Nowamo : Nextamo] += local(d, d.total, dec);
                f[d.when == 0 ? Nowpay : Nextpay] += local(d, d.paid, dec);
            }
        }
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        QList<Decimal>& f = *it;
        // With 500 unpaid before, 1000 bought, 200 returned and 300 paid, 1000 is unpaid this
        // month. Later purchases of 400 with 100 paid bring the subtotal to 1300.
        f[Nowunpay] = f[Punpay] + f[Nowamo] - f[Nowback] - f[Nowpay];
        f[Subtot] = f[Nowunpay] + f[Nextamo] - f[Nextback] - f[Nextpay];
        // The test is on the final subtotal alone: a supplier with 200 unpaid now and a later
        // return of 200 is left out. A negative subtotal is kept.
        if (f[Subtot].isZero())
            continue;
        QVariantList values{it.key()};
        for (const Decimal& v : f)
            values.append(QVariant::fromValue(v));
        if (Status s = table.appendRow(values); !s)
            return s;
    }
    return table;
}

} // namespace vn::trade
