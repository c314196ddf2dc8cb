#pragma once
// Ten years of a clinic's course data on the real schema, for the course
// benchmarks: 30,000 customers, 100,000 course orders of five lines (their
// 500,000 balance rows and their 100,000 sales documents), 500,000 service
// records of two drawing lines each (1,000,000 service lines, one material
// each) with every balance row's `shipqty` the sum of its draws, so the
// course ledger check finds nothing. One customer, kBigCustomer, has 50
// orders and 500 visits.
//
// The "empty" folder holds the masters and kBigCustomer's 50 orders only.
// Built once into the temporary folder under `cacheName` and copied for
// each process, so every process starts from the same data:
//
//   QTemporaryDir work;
//   const QString dataDir = bench::preparedCourseFolder("vn-bench-course-folder-1", true, work);

#include "tracedfloor.h"

#include "store/store.h"

#include <QDir>
#include <QTemporaryDir>

namespace vn::bench {

inline constexpr int kCourseCustomers = 30000;
inline constexpr int kCourseOrders = 100000;
inline constexpr int kServiceRecords = 500000;
inline constexpr int kCourses = 50;
// The customer with 50 orders (H100000001 … H100000050) and 500 visits.
inline const char* const kBigCustomer = "KBIG";

inline void fillCourseFolder(store::Store& st, bool full)
{
    const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    auto run = [&](const QString& sql) { must(st.run(sql)); };
    // The same folder on either engine: only the date arithmetic differs.
    // `days(date, n)`: the stored date `date` plus n days, as stored.
    const bool pg = st.engine() == store::Engine::PostgreSQL;
    auto days = [pg](const QString& date, const QString& n) {
        return pg ? QStringLiteral("to_char(CAST(%1 AS date) + (%2), 'YYYY-MM-DD')").arg(date, n)
                  : QStringLiteral("date(%1, '+' || (%2) || ' days')").arg(date, n);
    };
    const QString fifteenYears = pg ? QStringLiteral("to_char(CAST(h.datadate AS date) + interval '15 years', 'YYYY-MM-DD')")
                                    : QStringLiteral("date(h.datadate, '+15 years')");
    const int customers = full ? kCourseCustomers : 0;
    const int orders = full ? kCourseOrders : 50;
    run(QStringLiteral("INSERT INTO st.stock (stno, stname) VALUES ('W1', '本倉')"));
    run(QStringLiteral("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '陳美玲'), ('S2', '林雅婷')"));
    run(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, mobtel, addresss, enddate, cardno) "
                       "VALUES ('KBIG', '常客王小明', '02-2345-6789', '0912-345678', '台北市中山路1號', '2030-12-31', 'CARDBIG')"));
    if (customers > 0)
        run(loop.arg(customers)
            + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, tel1, mobtel, addresss, enddate, cardno) "
                             "SELECT 'K' || (100000 + i), '客戶' || i, '02-' || (20000000 + i), '09' || (10000000 + i), "
                             "'台北市' || (i % 12) || '區' || i || '號', %1, 'CARD' || i FROM c").arg(days(QStringLiteral("'2020-01-01'"), QStringLiteral("i % 4000"))));
    run(loop.arg(kCourses) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, unit, quantity, cost, scost) "
                                            "SELECT 'G' || (100 + i), '療程貨品' || i, '次', 0, 10, 10 FROM c"));
    run(loop.arg(20) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, unit, quantity, cost, scost) "
                                      "SELECT 'M' || (100 + i), '耗材' || i, '片', 100000, 5, 5 FROM c"));
    run(loop.arg(20) + QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) SELECT 'W1', 'M' || (100 + i), 100000 FROM c"));
    run(loop.arg(kCourses) + QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, listprice, price, bonusprice, bommk) "
                                            "SELECT 'C' || (100 + i), '療程' || i, '次', 'G' || (100 + i), 1000 + i, 50, 20, 0 FROM c"));
    // Orders: the first 50 are kBigCustomer's, the rest spread over the customers.
    const QString owner = customers > 0 ? QStringLiteral("CASE WHEN i <= 50 THEN 'KBIG' ELSE 'K' || (100001 + i % %1) END").arg(customers)
                                        : QStringLiteral("'KBIG'");
    run(loop.arg(orders)
        + QStringLiteral("INSERT INTO oi.cosalc (salcno, ctmno, datadate, tradeno, amount, tax, tamount, taxmark, imaxno, exrate, curtype) "
                         "SELECT 'H' || (100000000 + i), %1, %2, "
                         "'HT' || (10000000 + i), 50000, 2500, 52500, 1, 5, 1, 'NTD' FROM c")
              .arg(owner, days(QStringLiteral("'2016-12-01'"), QStringLiteral("i * 3652 / %1").arg(orders))));
    run(QStringLiteral("INSERT INTO oi.cositem (salcno, line_no, pkno, cono, rem, tradeqty, saleprice, saleprice2, discrate, ctmno, datadate, "
                       "shipdate, exrate, curtype) "
                       "SELECT h.salcno, n.k, n.k, 'C' || (101 + (h._rid * 5 + n.k) % %1), '內容', 10, 1000, 1000, 100, h.ctmno, h.datadate, "
                       "%2, 1, 'NTD' "
                       "FROM oi.cosalc h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 UNION ALL SELECT 5) n")
            .arg(kCourses)
            .arg(fifteenYears));
    run(QStringLiteral("INSERT INTO oi.cositem2 (salcno, pkno, cono, bomrem, tradeqty, shipqty, foday, ctmno, datadate) "
                       "SELECT salcno, pkno, cono, '', tradeqty, 0, 14, ctmno, datadate FROM oi.cositem"));
    run(QStringLiteral("INSERT INTO st.outp (tradeno, salcno, tradenosc, ctmno, tradedate, taxmark, amount, tax, tamount, moneypay, unpay, exrate, curtype) "
                       "SELECT tradeno, salcno, salcno, ctmno, datadate, 1, 50000, 2500, 52500, CASE WHEN _rid % 3 = 0 THEN 52500 ELSE 20000 END, "
                       "CASE WHEN _rid % 3 = 0 THEN 0 ELSE 32500 END, 1, 'NTD' FROM oi.cosalc"));
    if (!full) {
        must(st.gatherStatistics());
        return;
    }
    // Visits: record j draws twice on order (j - 1) % 100,000 + 1, one
    // session from each of two of its lines; kBigCustomer's orders get five
    // more visits each, so he has 500.
    run(loop.arg(kServiceRecords + 250)
        + QStringLiteral("INSERT INTO oi.cooutp (tradeno, ctmno, datadate, dtime, salesno, ssalesno, amount, tax, tamount, taxmark, imaxno, imaxno2, "
                         "stno, curtype, exrate, prikno) "
                         "SELECT 'V' || (10000000 + i), h.ctmno, %3, '10:00', 'S1', 'S2', 0, 0, 0, 1, 2, 1, "
                         "'W1', 'NTD', 1, '標準售價' "
                         "FROM c JOIN oi.cosalc h ON h.salcno = 'H' || (100000000 + CASE WHEN i <= %1 THEN (i - 1) % %2 + 1 ELSE (i - %1 - 1) % 50 + 1 END)")
              .arg(kServiceRecords)
              .arg(kCourseOrders)
              .arg(days(QStringLiteral("h.datadate"), QStringLiteral("1 + i % 300"))));
    run(QStringLiteral("INSERT INTO oi.coopitem (tradeno, line_no, salcno, scpkno, pkno, cono, tradeqty, saleprice2, discrate, saleprice, aprice, "
                       "bonusprice, ctmno, datadate, salesno, ssalesno) "
                       "SELECT v.tradeno, n.k, i.salcno, i.pkno, n.k, i.cono, 1, 0, 100, 0, 50, 20, v.ctmno, v.datadate, 'S1', 'S2' "
                       "FROM oi.cooutp v CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2) n "
                       "JOIN oi.cositem i ON i.salcno = 'H' || (100000000 + (CAST(substr(v.tradeno, 2) AS INTEGER) - 10000000 - 1) % %1 + 1) "
                       "AND i.pkno = ((CAST(substr(v.tradeno, 2) AS INTEGER) + n.k) % 5) + 1 "
                       "WHERE CAST(substr(v.tradeno, 2) AS INTEGER) - 10000000 <= %2 "
                       "UNION ALL "
                       "SELECT v.tradeno, n.k, i.salcno, i.pkno, n.k, i.cono, 1, 0, 100, 0, 50, 20, v.ctmno, v.datadate, 'S1', 'S2' "
                       "FROM oi.cooutp v CROSS JOIN (SELECT 1 AS k UNION ALL SELECT 2) n "
                       "JOIN oi.cositem i ON i.salcno = 'H' || (100000000 + (CAST(substr(v.tradeno, 2) AS INTEGER) - 10000000 - %2 - 1) % 50 + 1) "
                       "AND i.pkno = ((CAST(substr(v.tradeno, 2) AS INTEGER) + n.k) % 5) + 1 "
                       "WHERE CAST(substr(v.tradeno, 2) AS INTEGER) - 10000000 > %2")
            .arg(kCourseOrders)
            .arg(kServiceRecords));
    run(QStringLiteral("INSERT INTO oi.coopitemg (tradeno, line_no, goodno, tradeqty, pkno, ctmno, datadate, salesno, ssalesno) "
                       "SELECT tradeno, 1, 'M' || (101 + _rid % 20), 1, 1, ctmno, datadate, 'S1', 'S2' FROM oi.cooutp"));
    run(QStringLiteral("UPDATE oi.cositem2 SET shipqty = (SELECT SUM(u.tradeqty) FROM oi.coopitem u WHERE u.salcno = oi.cositem2.salcno "
                       "AND u.scpkno = oi.cositem2.pkno AND u.cono = oi.cositem2.cono), lastdate = (SELECT MAX(u.datadate) FROM oi.coopitem u "
                       "WHERE u.salcno = oi.cositem2.salcno AND u.scpkno = oi.cositem2.pkno AND u.cono = oi.cositem2.cono) "
                       "WHERE EXISTS (SELECT 1 FROM oi.coopitem u WHERE u.salcno = oi.cositem2.salcno AND u.scpkno = oi.cositem2.pkno "
                       "AND u.cono = oi.cositem2.cono)"));
    run(loop.arg(5000) + QStringLiteral("INSERT INTO st.outback (tradeno, ctmno, tradedate, amount, tax, tamount, paymark, exrate, curtype) "
                                        "SELECT 'RB' || (100000 + i), 'K' || (100001 + i * 6), '2025-01-01', 1000, 50, 1050, 1 + i % 2, 1, 'NTD' FROM c"));
    must(st.gatherStatistics());
}

// The folder a process works on: a copy of the built one.
inline QString preparedCourseFolder(const QString& cacheName, bool full, QTemporaryDir& work)
{
    return preparedFolder(QDir::temp().filePath(cacheName + (full ? QStringLiteral("/full") : QStringLiteral("/empty"))), work,
                          [full](store::Store& st) { fillCourseFolder(st, full); });
}

} // namespace vn::bench
