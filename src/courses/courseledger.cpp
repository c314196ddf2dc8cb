/*
 * Runs a fixed table of SQL checks over the stored course tables and turns each returned row into
 * a fault, and separately reads balance rows into typed records with a derived state. Both
 * functions query the store directly, change nothing, and hand back the store's status when a
 * query fails. The checks are plain data walked by one loop, so a new rule is a new entry, not new
 * code.
 */
#include "courses/courseledger.h"

#include "store/store.h"
#include "trade/tradedoc.h"

namespace vn::courses {

using store::Result;

namespace {

// The SQL has to select just the rows that break the rule, because the loop reports whatever comes
// back without testing it again. Column 0 is copied as the fault's key, so it must name the row by
// itself.
struct Check {
    const char* table;
    const char* rule;
    const char* sql;   // answers one text column: the row's key
};

// Keys are written order/line key/course (or order/instalment, order/document).
const Check kChecks[] = {
    {"oi.cositem2", "shipqty",
     "SELECT r.salcno || '/' || CAST(r.pkno AS TEXT) || '/' || r.cono FROM oi.cositem2 r"
     " LEFT JOIN (SELECT salcno, scpkno, cono, SUM(tradeqty) AS used FROM oi.coopitem GROUP BY salcno, scpkno, cono) u"
     " ON u.salcno = r.salcno AND u.scpkno = r.pkno AND u.cono = r.cono"
     " WHERE r.shipqty <> COALESCE(u.used, 0) ORDER BY r.salcno, r.pkno, r.cono"},
    {"oi.cositem2", "remaining",
     "SELECT salcno || '/' || CAST(pkno AS TEXT) || '/' || cono FROM oi.cositem2 WHERE tradeqty < shipqty ORDER BY salcno, pkno, cono"},
    {"oi.cositem2", "orphan",
     "SELECT r.salcno || '/' || CAST(r.pkno AS TEXT) || '/' || r.cono FROM oi.cositem2 r"
     " WHERE NOT EXISTS (SELECT 1 FROM oi.cositem i WHERE i.salcno = r.salcno AND i.pkno = r.pkno) ORDER BY r.salcno, r.pkno, r.cono"},
    {"oi.cositem2", "repeated",
     "SELECT salcno || '/' || CAST(pkno AS TEXT) || '/' || cono FROM oi.cositem2 GROUP BY salcno, pkno, cono HAVING COUNT(*) > 1"
     " ORDER BY salcno, pkno, cono"},
    {"oi.cositem", "no rows",
     "SELECT i.salcno || '/' || CAST(i.pkno AS TEXT) || '/' || i.cono FROM oi.cositem i"
     " WHERE NOT EXISTS (SELECT 1 FROM oi.cositem2 r WHERE r.salcno = i.salcno AND r.pkno = i.pkno) ORDER BY i.salcno, i.pkno"},
    {"oi.coscpay", "moneypay",
     "SELECT p.salcno || '/' || CAST(p.pkno AS TEXT) FROM oi.coscpay p"
     " LEFT JOIN (SELECT salcno, pkno, SUM(tpay) AS paid FROM st.cashtrd GROUP BY salcno, pkno) c"
     " ON c.salcno = p.salcno AND c.pkno = p.pkno WHERE p.moneypay <> COALESCE(c.paid, 0) ORDER BY p.salcno, p.pkno"},
    {"oi.cosalc", "document",
     "SELECT h.salcno || '/' || h.tradeno FROM oi.cosalc h WHERE h.tradeno <> ''"
     " AND (SELECT COUNT(*) FROM st.outp o WHERE o.tradeno = h.tradeno AND o.salcno = h.salcno"
     " AND (o.tradenosc = h.salcno OR o.tradenosc = '')) <> 1 ORDER BY h.salcno"},
    {"st.outp", "second document",
     "SELECT o.tradenosc || '/' || o.tradeno FROM st.outp o WHERE o.tradenosc <> ''"
     " AND NOT EXISTS (SELECT 1 FROM oi.cosalc h WHERE h.salcno = o.tradenosc AND h.tradeno = o.tradeno)"
     " ORDER BY o.tradenosc, o.tradeno"},
};

} // namespace

Result<QList<LedgerFault>> checkCourseLedger(store::Store& st)
{
    QList<LedgerFault> out;
    // Faults come out in the order of `kChecks`, then in each query's own ORDER BY. One failing
    // query ends the run, and the faults gathered before it are not returned.
    for (const Check& c : kChecks) {
        auto q = st.exec(QLatin1String(c.sql));
        if (!q)
            return q.status();
        while (q->next())
            out.append({QLatin1String(c.table), q->value(0).toString(), QLatin1String(c.rule)});
    }
    return out;
}

Result<QList<CourseBalance>> courseBalances(store::Store& st, const QString& ctmno, const QString& salcno, const QDate& today)
{
    // A non-blank order number wins and `ctmno` is then not looked at. One of two fixed conditions
    // goes into the SQL text; the key itself is bound as a parameter.
    const bool byOrder = !salcno.trimmed().isEmpty();
    const QString sql = QStringLiteral(
                            "SELECT r.salcno, r.pkno, r.cono, COALESCE(c.coname, ''), r.tradeqty, r.shipqty, COALESCE(i.shipdate, ''), r.clsmark,"
                            " r.datadate, r.nextdate, r.lastdate, COALESCE(c.unit, '')"
                            " FROM oi.cositem2 r LEFT JOIN oi.cositem i ON i.salcno = r.salcno AND i.pkno = r.pkno"
                            " LEFT JOIN oi.course c ON c.cono = r.cono WHERE %1 ORDER BY r.salcno, COALESCE(i.line_no, 0), r.pkno, r.cono")
                            .arg(byOrder ? QStringLiteral("r.salcno = :k") : QStringLiteral("r.ctmno = :k"));
    auto q = st.exec(sql, {{QStringLiteral("k"), byOrder ? salcno.trimmed() : ctmno.trimmed()}});
    if (!q)
        return q.status();
    QList<CourseBalance> out;
    while (q->next()) {
        CourseBalance b;
        b.salcno = q->value(0).toString().trimmed();
        b.pkno = q->value(1).toInt();
        b.cono = q->value(2).toString().trimmed();
        b.name = q->value(3).toString().trimmed();
        b.bought = trade::decimalOf(q->value(4));
        b.used = trade::decimalOf(q->value(5));
        b.remaining = b.bought - b.used;
        // A blank `shipdate` gives an invalid date, and the state test below does not let such a
        // row expire.
        b.expiry = QDate::fromString(q->value(6).toString().trimmed(), Qt::ISODate);
        // The first match decides: closed, then used up, then expired. A row with 10 bought, 10
        // used and a past expiry is UsedUp, not Expired. With 10 bought and 4 used, 6 remain, and
        // it stays Open through the expiry day itself because the test is `<`.
        b.state = q->value(7).toInt() == 1                         ? BalanceState::Closed
            : b.remaining <= store::Decimal(0)                      ? BalanceState::UsedUp
            : b.expiry.isValid() && today.isValid() && b.expiry < today ? BalanceState::Expired
                                                                    : BalanceState::Open;
        b.datadate = QDate::fromString(q->value(8).toString().trimmed(), Qt::ISODate);
        b.nextdate = QDate::fromString(q->value(9).toString().trimmed(), Qt::ISODate);
        b.lastdate = QDate::fromString(q->value(10).toString().trimmed(), Qt::ISODate);
        b.unit = q->value(11).toString().trimmed();
        out.append(b);
    }
    return out;
}

} // namespace vn::courses
