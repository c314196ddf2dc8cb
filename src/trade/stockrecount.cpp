/*
 * Rebuilds the stock quantities from the stored document lines. `stockMovementsSql` turns the list
 * of stock moves into one query of signed quantities, and `recountStatements` wraps it into a
 * delete, an insert and an update. `recountStock` locks the tables and runs the three in one
 * transaction, in that order, because the goods' totals are summed from the warehouse rows just
 * inserted. `chkqtyRecount` turns the resulting status into the text for the user.
 */
#include "trade/stockrecount.h"

#include "store/cancel.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "trade/documentkinds.h"

#include <QStringList>

namespace vn::trade {

using store::Status;

QString stockMovementsSql(const QString& lineCondition, bool transfers)
{
    QStringList parts;
    for (const StockMove& m : stockMoves()) {
        if (m.transfer && !transfers)
            continue;
        const QString lines = QLatin1String(m.lineTable);
        const QString headers = QLatin1String(m.headerTable);
        // One header per number: a second stored header of a number shares the first one's lines.
        const QString header = QStringLiteral("LEFT JOIN (SELECT h.tradeno, h.stno FROM %1 h WHERE NOT EXISTS "
                                              "(SELECT 1 FROM %1 o WHERE o.tradeno = h.tradeno AND o._rid < h._rid)) h ON h.tradeno = l.tradeno")
                                   .arg(headers);
        QStringList where;
        if (m.skipsServiceItems)
            where << QStringLiteral("NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = l.goodno AND s.nonqty = 1)");
        // Joined to the other condition with AND and without parentheses, so a condition with an
        // OR at its top level must bring its own.
        if (!lineCondition.isEmpty())
            where << lineCondition;
        // Both selects of a transfer use this filter, and the second has no `h`, so a condition
        // may name only the line `l`.
        const QString filter = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        const QString sign = m.sign < 0 ? QStringLiteral("-") : QString();
        // A transfer of 5 from warehouse A to B, with sign -1, gives -5 under A here and 5 under B
        // in the select below; the two cancel out in the goods' total.
        parts << QStringLiteral("SELECT coalesce(h.stno, '') AS stno, l.goodno AS goodno, %1l.tradeqty AS q FROM %2 l %3%4")
                     .arg(sign, lines, header, filter);
        if (m.transfer)
            parts << QStringLiteral("SELECT l.istno, l.goodno, l.tradeqty FROM %1 l%2").arg(lines, filter);
    }
    // UNION ALL keeps equal rows. A plain UNION would merge two lines of the same warehouse, goods
    // and quantity and lose one of them.
    return parts.join(QStringLiteral(" UNION ALL "));
}

QStringList recountStatements()
{
    return {QStringLiteral("DELETE FROM st.dgoods"),
            QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) "
                           "SELECT stno, goodno, round(sum(q), 3) FROM (%1) m GROUP BY stno, goodno")
                .arg(stockMovementsSql()),
            // Transfers move nothing between goods: a goods' stock is the sum of its warehouses'.
            QStringLiteral("UPDATE st.goods SET quantity = coalesce((SELECT round(sum(d.quantity), 3) FROM st.dgoods d "
                           "WHERE d.goodno = goods.goodno), 0)")};
}

QString chkqtyRecount(store::Store& st, const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    const Status s = recountStock(st, progress, cancelled);
    if (s)
        return QStringLiteral("S 更新完成");
    return QStringLiteral("S存檔不成功,請重存!") + (s.message().isEmpty() ? QString() : u'\n' + s.message());
}

Status recountStock(store::Store& st, const std::function<void(int, int)>& progress, const std::function<bool()>& cancelled)
{
    const store::SteppedRun run(st, st.english(), 3, progress, cancelled);
    auto step = [&](int done) { return run.step(done); };
    const int steps = run.steps();
    return store::runSaveTransaction(st, [&]() -> Status {
        if (Status s = step(0); !s)
            return s;
        // Saves hold the line tables and the warehouse rows first; so does the recount.
        QStringList held;
        // Taken from the same list as the query, so a kind added to `stockMoves` is locked as soon
        // as it is counted.
        for (const StockMove& m : stockMoves())
            held << QLatin1String(m.lineTable) << QLatin1String(m.headerTable);
        held << QStringLiteral("st.dgoods") << QStringLiteral("st.goods");
        if (Status s = st.lockTables(held); !s)
            return s;
        const QStringList statements = recountStatements();
        for (int i = 0; i < statements.size(); ++i) {
            if (Status s = st.run(statements[i]); !s)
                return s;
            // The progress goes 0 before the locks, nothing after the delete, 1 after the insert,
            // 2 after the update, and `steps` at the end.
            if (i > 0)
                if (Status s = step(i); !s)
                    return s;
        }
        // Still inside the transaction, so a cancel noticed at this last step rolls the recount
        // back.
        return step(steps);
    });
}

} // namespace vn::trade
