/*
 * Adds whichever of the customers C00001 to C00099 are absent and returns how many were added. The
 * table is locked before the numbers are read, so the set of present ones still holds during the
 * inserts. A failure returns before the commit.
 */
#include "settings/testcustomers.h"

#include "store/store.h"
#include "store/transaction.h"

#include <QSet>

namespace vn::settings {

store::Result<int> ctmadd(store::Store& st)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    if (store::Status s = st.lockTables({QStringLiteral("st.ctm")}); !s)
        return s;
    auto q = st.exec(QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno BETWEEN 'C00001' AND 'C00099'"));
    if (!q)
        return q.status();
    QSet<QString> present;
    while (q->next())
        present.insert(q->value(0).toString());
    int added = 0;
    for (int serial = 1; serial <= 99; ++serial) {
        // Padded to five digits, as in the query above: 7 gives "C00007".
        const QString number = QStringLiteral("C%1").arg(serial, 5, 10, QLatin1Char('0'));
        // Existing customers stay unchanged; with ten present the result is 89, and a repeated run
        // returns 0.
        if (present.contains(number))
            continue;
        const QVariantMap row{{QStringLiteral("no"), number},
                              {QStringLiteral("name"), QString(QString::fromUtf16(kTestCustomerCompany) + number)}};
        if (store::Status s = st.run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (:no, :name)"), row); !s)
            return s;
        ++added;
    }
    if (store::Status s = tx.commit(); !s)
        return s;
    return added;
}

} // namespace vn::settings
