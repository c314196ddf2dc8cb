/*
 * Reads one goods item's loan by selecting whichever loan columns the catalog declares for the
 * goods table and then looking up the borrowing member's name, so that tables with different
 * columns share one reader.
 */
#include "masters/goodsloan.h"

#include "core/lookups.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/tabledef.h"

namespace vn::masters {

std::optional<framework::GoodsLoan> readGoodsLoan(store::Store& st, const QString& goodno, const QString& member)
{
    const store::TableDef* t = st.catalog().table(QStringLiteral("goods"));
    if (!t || !t->field(QStringLiteral("goodno")))
        return std::nullopt;
    QStringList columns;
    // This order is also the order of the result: value i below belongs to columns[i], so a column
    // left out here shifts no other.
    for (const char* c : {"ctmno", "btradeno", "bedate", "goodname"})
        if (t->field(QLatin1String(c)))
            columns.append(QLatin1String(c));
    if (columns.isEmpty())
        return std::nullopt;
    QStringList quoted;
    for (const QString& c : columns)
        quoted.append(store::Dialect::quoted(c));
    auto q = st.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :g")
                         .arg(quoted.join(QStringLiteral(", ")), t->qualifiedName(), store::Dialect::quoted(QStringLiteral("goodno"))),
                     {{QStringLiteral("g"), goodno.trimmed()}});
    if (!q || !q->next())
        return std::nullopt;
    framework::GoodsLoan loan;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q->value(i);
        if (columns[i] == u"ctmno")
            loan.member = v.toString();
        else if (columns[i] == u"btradeno")
            loan.document = v.toString();
        else if (columns[i] == u"bedate")
            loan.due = QDate::fromString(v.toString(), Qt::ISODate);
        else
            loan.goodsName = v.toString();
    }
    // The passed member stands in only where the table declares no ctmno. A declared but empty
    // ctmno has already set loan.member to an empty text, and the lookup then uses that.
    loan.memberName = core::getfldname(st, loan.member.value_or(member), QStringLiteral("st!ctm"), QStringLiteral("ctmno"),
                                       QStringLiteral("ctmname")).toString();
    return loan;
}

} // namespace vn::masters
