#include "masters/suppliers.h"

#include "core/cp950.h"
#include "store/dialect.h"
#include "store/store.h"

#include <QSqlQuery>

namespace vn::masters {

QString shortNameFor(const QString& name, const QString& shortname)
{
    if (!shortname.trimmed().isEmpty())
        return shortname;
    return core::leftCp950(name, 8);
}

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
        out[own] = addresses[key - Qt::Key_F5];
    }
    return out;
}

QString postalCodeFrom(const QString& address)
{
    const QString first = core::leftCp950(address, 3);
    // The number the positions begin with, as the postal code fields hold it.
    int digits = 0;
    while (digits < first.size() && first.at(digits).isDigit() && first.at(digits).unicode() < 128)
        ++digits;
    if (digits == 0 || first.left(digits).toInt() == 0)
        return QString();
    return first;
}

QStringList dialList(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist)
{
    QStringList out;
    for (const QString& t : {tel1, tel2, mobtel})
        if (!t.trimmed().isEmpty())
            out << t.trimmed();
    for (const QString& t : tellist.split(u','))
        if (!t.trimmed().isEmpty())
            out << t.trimmed();
    return out;
}

store::Result<QList<SupplierMatch>> supplierMatches(store::Store& st, SupplierCriterion criterion, const QString& text)
{
    QString condition;
    QString order = QStringLiteral("supno");
    QString limit;
    switch (criterion) {
    case SupplierCriterion::Code:
        condition = QStringLiteral("supno = :t");
        break;
    case SupplierCriterion::BusinessNumber:
        // The first in stored order when several suppliers share the number.
        condition = QStringLiteral("idno = :t");
        order = QStringLiteral("_rid");
        limit = QStringLiteral(" LIMIT 1");
        break;
    case SupplierCriterion::Phone:
        condition = st.dialect().beginsWithSql(QStringLiteral("tel1"), QStringLiteral(":t"));
        order = QStringLiteral("tel1, supno");
        break;
    case SupplierCriterion::Name:
        condition = st.dialect().containsSql(QStringLiteral("supname"), QStringLiteral(":t"));
        order = QStringLiteral("supname, supno");
        break;
    case SupplierCriterion::Address:
        condition = st.dialect().containsSql(QStringLiteral("addressc"), QStringLiteral(":t"));
        order = QStringLiteral("addressc, supno");
        break;
    }
    QString value = text.trimmed();
    if (criterion == SupplierCriterion::BusinessNumber)
        value = core::leftCp950(text, 8).trimmed();
    else if (criterion == SupplierCriterion::Code)
        value = core::leftCp950(text, 10).trimmed();
    auto q = st.exec(QStringLiteral("SELECT supno, supname, tel1, idno, addressc FROM st.sup WHERE %1 ORDER BY %2%3")
                         .arg(condition, order, limit),
                     {{QStringLiteral("t"), value}});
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
