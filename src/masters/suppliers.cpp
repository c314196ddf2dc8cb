/*
 * Holds the supplier rules that need no window: filling addresses by key, taking a postal code
 * from an address and building the supplier search. criterionSql turns a criterion into a
 * condition, an order and a limit; supplierMatches runs them at once, while supplierMatchView
 * packs the condition and order into a view for a list. Both leave the text as the parameter `:t`,
 * so the value bound must come from supplierCriterionText for the same criterion.
 */
#include "masters/suppliers.h"

#include "core/cp950.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/viewdef.h"

#include <QSqlQuery>

namespace vn::masters {

// Reads from `addresses` and writes to a copy; an `own` outside 0..2 or another key gives the
// addresses back unchanged. With `own` 1, F5 puts the invoice address into the company field.
std::array<QString, 3> addressKey(int key, int own, const std::array<QString, 3>& addresses)
{
    std::array<QString, 3> out = addresses;
    if (own < 0 || own > 2)
        return out;
    if (key == Qt::Key_F4) {
        for (QString& a : out)
            if (a.trimmed().isEmpty())
                a = addresses[own];
    } else if (key >= Qt::Key_F5 && key <= Qt::Key_F7) {
        // The codes of F5 to F7 are consecutive, so the difference is an index 0..2: F7 gives 2,
        // the factory address.
        out[own] = addresses[key - Qt::Key_F5];
    }
    return out;
}

QString postalCodeFrom(const QString& address)
{
    const QString first = core::leftCp950(address, 3);
    // The number the positions begin with, as the postal code fields hold it.
    int digits = 0;
    // isDigit also accepts full-width digits; the bound of 128 keeps the count to ASCII.
    while (digits < first.size() && first.at(digits).isDigit() && first.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || first.left(digits).toInt() == 0)
        return QString();
    // The positions come back whole, not just their digits: "12A" has the number 12 and is
    // returned as "12A", while "000" gives nothing.
    return first;
}

namespace {

struct CriterionSql {
    QString condition;
    QString order;
    QString limit;
};

// Phone, name and address take supno as second sort key, so suppliers with equal values are listed
// by code.
CriterionSql criterionSql(const store::Store& st, SupplierCriterion criterion)
{
    switch (criterion) {
    case SupplierCriterion::Code:
        return {QStringLiteral("supno = :t"), QStringLiteral("supno"), {}};
    case SupplierCriterion::BusinessNumber:
        // The first in stored order when several suppliers share the number.
        return {QStringLiteral("idno = :t"), QStringLiteral("_rid"), QStringLiteral(" LIMIT 1")};
    case SupplierCriterion::Phone:
        return {st.dialect().beginsWithSql(QStringLiteral("tel1"), QStringLiteral(":t")), QStringLiteral("tel1, supno"), {}};
    case SupplierCriterion::Name:
        return {st.dialect().containsSql(QStringLiteral("supname"), QStringLiteral(":t")), QStringLiteral("supname, supno"), {}};
    case SupplierCriterion::Address:
        break;
    }
    return {st.dialect().containsSql(QStringLiteral("addressc"), QStringLiteral(":t")), QStringLiteral("addressc, supno"), {}};
}

} // namespace

QString supplierCriterionText(SupplierCriterion criterion, const QString& text)
{
    if (criterion == SupplierCriterion::BusinessNumber)
        return core::leftCp950(text, 8).trimmed();
    if (criterion == SupplierCriterion::Code)
        return core::leftCp950(text, 10).trimmed();
    return text.trimmed();
}

// Leaves out the limit of criterionSql, so for BusinessNumber this view would hold every supplier
// sharing the number, not just the first.
store::ViewDef supplierMatchView(const store::Store& st, SupplierCriterion criterion)
{
    const CriterionSql c = criterionSql(st, criterion);
    store::ViewBuilder b(QStringLiteral("st"), QStringLiteral("looksup_v"), QStringLiteral("st.sup"));
    if (const store::TableDef* t = st.catalog().table(QStringLiteral("st.sup")))
        b.fieldsOf(*t, {QStringLiteral("supno"), QStringLiteral("supname"), QStringLiteral("tel1"), QStringLiteral("idno"),
                        QStringLiteral("addressc")});
    return b.where(c.condition).orderBy(c.order).tables(QStringLiteral("st!sup")).build();
}

// Finding nothing is a success with an empty list. The values are read by position, so the column
// list and the members of SupplierMatch must keep the same order.
store::Result<QList<SupplierMatch>> supplierMatches(store::Store& st, SupplierCriterion criterion, const QString& text)
{
    const CriterionSql c = criterionSql(st, criterion);
    auto q = st.exec(QStringLiteral("SELECT supno, supname, tel1, idno, addressc FROM st.sup WHERE %1 ORDER BY %2%3")
                         .arg(c.condition, c.order, c.limit),
                     {{QStringLiteral("t"), supplierCriterionText(criterion, text)}});
    if (!q)
        return q.status();
    QList<SupplierMatch> out;
    while (q->next())
        out.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                    q->value(4).toString()});
    return out;
}

const QStringList& supplierCopiedFields()
{
    static const QStringList fields{
        QStringLiteral("supname"), QStringLiteral("addressr"), QStringLiteral("addressc"),  QStringLiteral("addresss"),
        QStringLiteral("email"),   QStringLiteral("tel1"),     QStringLiteral("tel2"),      QStringLiteral("fax1"),
        QStringLiteral("fax2"),    QStringLiteral("paytype"),  QStringLiteral("payday"),    QStringLiteral("debtday"),
        QStringLiteral("rem"),     QStringLiteral("idno"),     QStringLiteral("shortname"), QStringLiteral("president"),
        QStringLiteral("attention"), QStringLiteral("mobtel"), QStringLiteral("credit"),    QStringLiteral("curtype"),
        QStringLiteral("countryno")};
    return fields;
}

} // namespace vn::masters
