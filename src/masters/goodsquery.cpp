/*
 * Turns one query criterion into SQL and serves it in two forms, a list of matches read at once
 * and a view definition for the match list. Both take their condition, order and columns from the
 * same two helpers, so the rows found and the rows shown agree. The search text travels only as
 * the bound value :t and does not become part of the SQL.
 */
#include "masters/goodsmaster.h"

#include "store/dialect.h"
#include "store/store.h"

#include <QSqlQuery>

namespace vn::masters {

using store::Result;

namespace {

// The criterion's condition over st!goods (binding :t) and its order.
std::pair<QString, QString> criterionSql(const store::Store& st, GoodsCriterion criterion)
{
    switch (criterion) {
    case GoodsCriterion::Code:
        return {QStringLiteral("goodno = :t"), QStringLiteral("goodno")};
    case GoodsCriterion::Name:
        return {st.dialect().containsSql(QStringLiteral("goodname"), QStringLiteral(":t")), QStringLiteral("goodname, goodno")};
    case GoodsCriterion::Size:
        return {st.dialect().containsSql(QStringLiteral("gsize"), QStringLiteral(":t")), QStringLiteral("gsize, goodno")};
    case GoodsCriterion::Supplier:
        return {QStringLiteral("supno = :t"), QStringLiteral("supno, goodno")};
    case GoodsCriterion::Maker:
        return {st.dialect().containsSql(QStringLiteral("sgoodno"), QStringLiteral(":t")), QStringLiteral("sgoodno, goodno")};
    case GoodsCriterion::Barcode:
        // Barcode leaves the switch for the return below, which also gives the function a result
        // on every path.
        break;
    }
    return {st.dialect().containsSql(QStringLiteral("gbarcode"), QStringLiteral(":t")), QStringLiteral("gbarcode, goodno")};
}

const QStringList& matchColumns()
{
    // goodsMatches() reads its result by position into GoodsMatch, so this order has to equal the
    // order of that struct's members.
    static const QStringList columns{QStringLiteral("goodno"), QStringLiteral("goodname"), QStringLiteral("gsize"),
                                     QStringLiteral("supno"),  QStringLiteral("sgoodno"),  QStringLiteral("gbarcode")};
    return columns;
}

} // namespace

store::ViewDef goodsMatchView(const store::Store& st, GoodsCriterion criterion)
{
    const auto [condition, order] = criterionSql(st, criterion);
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("lookgood_v"), QStringLiteral("st.goods"));
    if (const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods")))
        b.fieldsOf(*goods, matchColumns());
    // The condition still holds :t unbound. goodsMatches() trims its text before binding it;
    // whoever opens this view has to bind the trimmed text too to get the same rows.
    return b.where(condition).orderBy(order).tables(QStringLiteral("st!goods")).build();
}

Result<QList<GoodsMatch>> goodsMatches(store::Store& st, GoodsCriterion criterion, const QString& text)
{
    const auto [condition, order] = criterionSql(st, criterion);
    // Codes are stored right-trimmed; the contains criteria take the text trimmed.
    auto q = st.exec(QStringLiteral("SELECT %1 FROM st.goods WHERE %2 ORDER BY %3").arg(matchColumns().join(u','), condition, order),
                     {{QStringLiteral("t"), text.trimmed()}});
    if (!q)
        return q.status();
    QList<GoodsMatch> out;
    while (q->next())
        out.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                    q->value(4).toString(), q->value(5).toString()});
    return out;
}

} // namespace vn::masters
