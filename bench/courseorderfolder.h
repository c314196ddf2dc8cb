#pragma once
// The course-order folder the order and report benchmarks share, built once
// (through bench::preparedFolder) into the temporary folder and copied for
// every process: ten years of course orders
// (100,000 orders, 300,000 lines, 500,000 balance rows, their 100,000 sales
// documents and 300,000 document lines) and, for the service reports, ten
// years of services (250,000 service records of four lines: 1,000,000
// service lines, a third of them with a second staff member's bonus).

#include "tracedfloor.h"

#include "schema/schema.h"
#include "store/store.h"

#include <QDate>

namespace vn::bench::coursefolder {

constexpr int kOrders = 100000;
inline const QDate kToday(2026, 12, 1);

// 500 customers, 30 courses and a package of three; with `full` ten years
// of orders: three lines each, five balance rows (the second line a package
// of three), each order's sales document with its lines.
inline void fillOrders(store::Store& st, bool full)
{
    // The same folder on either engine: only the date arithmetic differs.
    const bool pg = st.engine() == store::Engine::PostgreSQL;
    const QString day = pg ? QStringLiteral("to_char(date '2016-12-01' + (i * 3652 / %1), 'YYYY-MM-DD')")
                           : QStringLiteral("date('2016-12-01', '+' || (i * 3652 / %1) || ' days')");
    const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    auto run = [&](const QString& sql) { must(st.run(sql)); };
    run(loop.arg(500) + QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) SELECT 'K' || (1000 + i), '客戶' || i FROM c"));
    run(loop.arg(30) + QStringLiteral("INSERT INTO st.goods (goodno, goodname, quantity, cost, scost) SELECT 'G' || (100 + i), '療程貨品' || i, 1000, 10, 10 FROM c"));
    run(loop.arg(30) + QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, listprice, bommk) "
                                      "SELECT 'C' || (100 + i), '療程' || i, '次', 'G' || (100 + i), 1000 + i, 0 FROM c"));
    run(QStringLiteral("INSERT INTO oi.course (cono, coname, unit, goodno, listprice, bommk) VALUES ('P1', '套裝', '套', 'G101', 5000, 1)"));
    run(QStringLiteral("INSERT INTO oi.cobom (bcono, imaxno) VALUES ('P1', 3)"));
    run(QStringLiteral("INSERT INTO oi.cobitem (bcono, line_no, cono, bomqty, pkno) VALUES ('P1', 1, 'C102', 2, 1), ('P1', 2, 'C103', 3, 2), ('P1', 3, 'C104', 1, 3)"));
    if (!full)
        return;
    // Ten years of orders: three lines each, five balance rows (the second
    // line a package of three), each order's document with its lines.
    run(loop.arg(kOrders) + QStringLiteral(
        "INSERT INTO oi.cosalc (salcno, ctmno, datadate, tradeno, amount, tax, tamount, taxmark, imaxno, exrate, curtype) "
        "SELECT 'H' || (100000000 + i), 'K' || (1001 + i % 500), %1, "
        "'HT' || (10000000 + i), 3000, 150, 3150, 1, 3, 1, 'NTD' FROM c").arg(day.arg(kOrders)));
    run(QStringLiteral(
        "INSERT INTO oi.cositem (salcno, line_no, pkno, cono, rem, tradeqty, saleprice, saleprice2, discrate, ctmno, datadate, exrate, curtype) "
        "SELECT h.salcno, n.k, n.k, CASE n.k WHEN 2 THEN 'P1' ELSE 'C' || (101 + (h._rid + n.k) % 30) END, '內容', 1, 1000, 1000, 100, "
        "h.ctmno, h.datadate, 1, 'NTD' FROM oi.cosalc h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) n"));
    run(QStringLiteral(
        "INSERT INTO oi.cositem2 (salcno, pkno, cono, bomrem, tradeqty, shipqty, ctmno, datadate) "
        "SELECT i.salcno, i.pkno, i.cono, '', 1, 0, i.ctmno, i.datadate FROM oi.cositem i WHERE i.cono <> 'P1' "
        "UNION ALL SELECT i.salcno, i.pkno, b.cono, '', b.bomqty, 0, i.ctmno, i.datadate FROM oi.cositem i JOIN oi.cobitem b ON b.bcono = i.cono"));
    run(QStringLiteral(
        "INSERT INTO st.outp (tradeno, salcno, tradenosc, ctmno, tradedate, taxmark, amount, tax, tamount, unpay, exrate, curtype) "
        "SELECT tradeno, salcno, salcno, ctmno, datadate, 1, 3000, 150, 3150, 3150, 1, 'NTD' FROM oi.cosalc"));
    run(QStringLiteral(
        "INSERT INTO st.opitem (tradeno, salcno, ctmno, line_no, tradedate, goodno, saleprice, tradeqty, rem, exrate, curtype) "
        "SELECT h.tradeno, i.salcno, i.ctmno, i.line_no, i.datadate, COALESCE(NULLIF(c.goodno, ''), i.cono), i.saleprice, i.tradeqty, i.rem, 1, 'NTD' "
        "FROM oi.cositem i JOIN oi.cosalc h ON h.salcno = i.salcno LEFT JOIN oi.course c ON c.cono = i.cono"));
    must(st.gatherStatistics());
}

// 50 staff members and 1,000,000 service lines over ten years, each
// drawing on a course order line: slot 1 with a bonus of 100 on every line,
// slot 2 with 50 on every third, the other slots empty.
inline void fillServices(store::Store& st)
{
    const QString loop = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) ");
    auto run = [&](const QString& sql) { must(st.run(sql)); };
    run(loop.arg(50) + QStringLiteral("INSERT INTO st.sales (salesno, salesname) SELECT 'E' || (100 + i), '員工' || i FROM c"));
    run(loop.arg(250000) + QStringLiteral(
        "INSERT INTO oi.cooutp (tradeno, ctmno, datadate, ssalesno, ssalesno2) "
        "SELECT 'V' || (100000000 + i), 'K' || (1001 + i % 500), date('2016-12-01', '+' || (i * 3652 / 250000) || ' days'), "
        "'E' || (101 + i % 50), 'E' || (101 + (i + 7) % 50) FROM c"));
    run(QStringLiteral(
        "INSERT INTO oi.coopitem (tradeno, line_no, pkno, salcno, scpkno, cono, tradeqty, ctmno, datadate, ssalesno, aprice, ssalesno2, aprice2) "
        "SELECT h.tradeno, n.k, n.k, 'H' || (100000001 + (h._rid * 4 + n.k) % 100000), 1, 'C' || (101 + (h._rid + n.k) % 30), 1, h.ctmno, "
        "h.datadate, h.ssalesno, 100, h.ssalesno2, CASE WHEN (h._rid + n.k) % 3 = 0 THEN 50 ELSE 0 END "
        "FROM oi.cooutp h, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) n"));
    must(st.gatherStatistics());
}

} // namespace vn::bench::coursefolder
