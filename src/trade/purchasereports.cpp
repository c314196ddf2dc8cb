/*
 * Builds and runs one SELECT for a period report. Each kind sets its own SQL text, field list,
 * layout name and extra parameters. All kinds then share the end, where the query runs through
 * selectReportTable, the rows move into the result, and the decimals and SQL text are added. A
 * field list and its SELECT columns have to be changed together. A failed query, or a failed write
 * to a row, ends the call with that status.
 */
#include "trade/purchasereports.h"

#include "core/numberpictures.h"

#include "core/settingpositions.h"
#include "store/fielddef.h"

namespace vn::trade {

using store::FieldDef;
using store::Result;

namespace {

// The pairs stand in the order of the SELECT columns. Names alone could not tie them together, as
// g.unit is listed as gunit and the tax subquery has no alias.
QList<FieldDef> fieldsOf(std::initializer_list<std::pair<const char*, const char*>> list)
{
    QList<FieldDef> out;
    for (const auto& [name, type] : list)
        out.append(FieldDef::of(QLatin1String(name), type));
    return out;
}

} // namespace

Result<reporting::PreparedReport> periodPurchaseReport(store::Store& st, const core::Globals& g, const PeriodReportOptions& o)
{
    // Codes are trimmed and otherwise bound as they stand; an empty end of a range is not turned
    // into "no limit" here.
    QVariantMap params{{QStringLiteral("df"), o.from}, {QStringLiteral("dt"), o.to}, {QStringLiteral("sf"), o.suppliers.from.trimmed()},
                       {QStringLiteral("st"), o.suppliers.to.trimmed()}};
    QString sql;
    QList<FieldDef> fields;
    reporting::PreparedReport r;
    bool taxOnce = false;
    // Belongs with the values :gf and :gt. A branch that adds this condition must also bind both;
    // the payment and purchase queries do neither.
    const QString goodsRange = QStringLiteral(" AND l.goodno >= :gf AND l.goodno <= :gt");
    if (o.kind == PeriodReport::Payments) {
        fields = fieldsOf({{"cashino", "C(10)"}, {"datadate", "D"}, {"supno", "C(10)"}, {"supname", "C(50)"}, {"monthsec", "C(10)"},
                           {"cashpay", "N(14,4)"}, {"checkpay", "N(14,4)"}, {"dispay", "N(14,4)"}, {"prepay", "N(14,4)"},
                           {"backpay", "N(14,4)"}, {"totpay", "N(14,4)"}, {"checkno", "C(10)"}, {"cashdate", "D"}, {"paybank", "C(40)"}});
        // Within a day the supplier views order by supplier; the others keep the order of the query.
        const QString order = o.view == 2 || o.view == 3 ? QStringLiteral("h.datadate, h.supno, h.cashino") : QStringLiteral("h.datadate, h.cashino");
        sql = QStringLiteral("SELECT h.cashino, h.datadate, h.supno, s.supname, h.monthsec, h.cashpay, h.checkpay, h.dispay, h.prepay, h.backpay, "
                             "h.totpay, h.checkno, h.cashdate, h.paybank FROM st.cashout h LEFT JOIN st.sup s ON s.supno = h.supno "
                             "WHERE h.datadate >= :df AND h.datadate <= :dt AND h.supno >= :sf AND h.supno <= :st ORDER BY %1")
                  .arg(order);
        static const char* layouts[] = {"rpdaysid", "rpdaysis", "rpdaysig", "rpdaysick"};
        // A view outside 1 to 4 takes the nearest layout: 0 gives rpdaysid and 9 gives rpdaysick.
        // View 3 becomes index 2, rpdaysig.
        r.layout = QLatin1String(layouts[std::clamp(o.view, 1, 4) - 1]);
    } else if (o.kind == PeriodReport::Requisitions) {
        fields = fieldsOf({{"prepono", "C(10)"}, {"datadate", "D"}, {"supno", "C(10)"}, {"supname", "C(50)"}, {"goodno", "C(20)"},
                           {"goodname", "C(60)"}, {"shipdate", "D"}, {"tradeqty", "N(13,3)"}, {"saleprice", "N(14,4)"}, {"unit", "C(4)"},
                           {"rem", "C(40)"}});
        sql = QStringLiteral("SELECT l.prepono, l.datadate, l.supno, s.supname, l.goodno, g.goodname, l.shipdate, l.tradeqty, l.saleprice, l.unit, l.rem "
                             "FROM st.poitem l LEFT JOIN st.sup s ON s.supno = l.supno LEFT JOIN st.goods g ON g.goodno = l.goodno "
                             "WHERE l.datadate >= :df AND l.datadate <= :dt AND l.supno >= :sf AND l.supno <= :st")
            + goodsRange + QStringLiteral(" ORDER BY l.prepono, l.datadate, l._rid");
        params.insert(QStringLiteral("gf"), o.goods.from.trimmed());
        params.insert(QStringLiteral("gt"), o.goods.to.trimmed());
        r.layout = QStringLiteral("rpdayprepo");
    } else {
        // Purchases and returns share one column set and the tax handling; they differ in their
        // tables, goods range, message and layout.
        const bool returns = o.kind == PeriodReport::Returns;
        const QString lines = returns ? QStringLiteral("st.ibitem") : QStringLiteral("st.ipitem");
        const QString headers = returns ? QStringLiteral("st.inpback") : QStringLiteral("st.inp");
        fields = fieldsOf({{"tradeno", "C(10)"}, {"tradedate", "D"}, {"supno", "C(10)"}, {"supname", "C(50)"}, {"line_no", "N(5,1)"},
                           {"goodno", "C(20)"}, {"goodname", "C(60)"}, {"gunit", "C(4)"}, {"tradeqty", "N(13,3)"}, {"saleprice", "N(14,4)"},
                           {"unit", "C(4)"}, {"pono", "C(10)"}, {"rem", "C(20)"}, {"tax", "N(10)"}});
        // One header per number: a second stored header shares the first one's lines.
        sql = QStringLiteral("SELECT l.tradeno, l.tradedate, l.supno, s.supname, l.line_no, l.goodno, g.goodname, g.unit, l.tradeqty, l.saleprice, "
                             "l.unit, l.pono, l.rem, (SELECT h.tax FROM %2 h WHERE h.tradeno = l.tradeno ORDER BY h._rid LIMIT 1) "
                             "FROM %1 l LEFT JOIN st.sup s ON s.supno = l.supno LEFT JOIN st.goods g ON g.goodno = l.goodno "
                             "WHERE l.tradedate >= :df AND l.tradedate <= :dt AND l.supno >= :sf AND l.supno <= :st")
                  .arg(lines, headers);
        // The goods range of the options counts for returns here; for purchases it is ignored.
        if (returns) {
            sql += goodsRange;
            params.insert(QStringLiteral("gf"), o.goods.from.trimmed());
            params.insert(QStringLiteral("gt"), o.goods.to.trimmed());
            r.emptyMessage = QStringLiteral("s 查無資料");
        }
        // The tax pass below compares neighbouring rows only, so the lines of a number have to
        // come out side by side. The row id settles the order of equal line numbers.
        sql += QStringLiteral(" ORDER BY l.tradedate, l.tradeno, l.line_no, l._rid");
        r.layout = returns ? QStringLiteral("rpdayib") : QStringLiteral("rpdayia");
        taxOnce = true;
    }
    auto rows = masters::selectReportTable(st, sql, params, fields);
    if (!rows)
        return rows.status();
    r.rows = std::move(*rows);
    // Three lines of one number that each carry tax 50 become 0, 0, 50, which sums to 50. The
    // bound row + 1 keeps the comparison inside the table, so a result of no rows or one row skips
    // the loop. Only the tax column is written, which leaves the numbers intact for the next
    // comparison.
    if (taxOnce) {
        const int number = r.rows.column(u"tradeno");
        const int tax = r.rows.column(u"tax");
        for (int row = 0; row + 1 < r.rows.rowCount(); ++row)
            if (r.rows.value(row, number) == r.rows.value(row + 1, number))
                if (store::Status s = r.rows.set(row, tax, QVariant::fromValue(store::Decimal(0))); !s)
                    return s;
    }
    r.variables = core::numberPictures(g).reportVariables();
    // The text still holds the placeholders, not the values bound to them.
    r.sql = sql;
    return r;
}

} // namespace vn::trade
