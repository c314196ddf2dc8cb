/*
 * Computes the half-hour slots of a time plan and moves plans between memory and the tables
 * oi.tstime (header) and oi.tsitime (rows). planRows and rebuildPlanRows work purely in memory;
 * hourMessage and minuteMessage check a typed start and return an empty string when it is good.
 * savePlan and deletePlan change both tables within one transaction, so header and rows succeed or
 * fail together. The readers return store::Result, which carries a failure status in place of
 * data.
 */
#include "clinic/timeplans.h"

#include "core/cp950.h"
#include "core/textsplit.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/transaction.h"

namespace vn::clinic {

// Lays 48 steps of 30 minutes over exactly one day, so each half hour appears once and the times
// wrap at midnight. From 23:30, row 1 is 1410 minutes, "23:30", and row 2 is 1440 % 1440 = 0,
// "00:00". The marks and the caption keep PlanRow's defaults.
QList<PlanRow> planRows(int hour, int minute)
{
    QList<PlanRow> rows;
    const int start = hour * 60 + minute;
    for (int i = 1; i <= 48; ++i) {
        const int at = (start + (i - 1) * 30) % (24 * 60);
        PlanRow r;
        r.pkno = i;
        r.intvno = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        r.intvtime = QStringLiteral("%1:%2").arg(at / 60, 2, 10, QLatin1Char('0')).arg(at % 60, 2, 10, QLatin1Char('0'));
        rows.append(r);
    }
    return rows;
}

// Pads a short list to 48 rows, then overwrites number, code, time and caption while leaving the
// useok and overday marks alone. Rows past the 48th stay as they are.
void rebuildPlanRows(QList<PlanRow>& rows, int hour, int minute)
{
    const QList<PlanRow> fresh = planRows(hour, minute);
    while (rows.size() < fresh.size())
        rows.append(PlanRow{});
    for (int i = 0; i < rows.size() && i < fresh.size(); ++i) {
        rows[i].pkno = fresh[i].pkno;
        rows[i].intvno = fresh[i].intvno;
        rows[i].intvtime = fresh[i].intvtime;
        // The caption goes by row parity, not by the minute, and replaces a typed one. From 09:30,
        // row 1 gets "09", row 2 (10:00) gets "..." and row 3 (10:30) gets "10".
        rows[i].intvcap = rows[i].pkno % 2 == 1 ? rows[i].intvtime.left(2) : QStringLiteral("...");
    }
}

QString hourMessage(const QString& typed)
{
    bool ok = false;
    const int h = typed.trimmed().toInt(&ok);
    return ok && h >= 0 && h <= 23 ? QString() : QStringLiteral("S 請輸入數字0-23");
}

QString minuteMessage(const QString& typed)
{
    bool ok = false;
    const int m = typed.trimmed().toInt(&ok);
    // Only 0 and 30 pass, which keeps the slots on full and half hours. Text that isn't a number
    // fails as well, since ok is then false.
    return ok && (m == 0 || m == 30) ? QString() : QStringLiteral("S 請輸入數字0或30");
}

store::Status savePlan(store::Store& st, const TimePlan& plan, bool adding)
{
    // Cut and trimmed before the blank test, so the test, the duplicate check and the writes use
    // the same key.
    const QString number = core::rtrim(core::leftCp950(plan.timeno, 10)).trimmed();
    if (number.isEmpty())
        return store::Status::fail(QStringLiteral("S時段編號不可空白"));
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Locked before the count, so that another station can't add the same number between the check
    // and the insert. The early returns from here on leave the transaction uncommitted.
    if (auto s = st.lockTables({QStringLiteral("oi.tstime"), QStringLiteral("oi.tsitime")}); !s)
        return s;
    auto held = st.scalar(QStringLiteral("SELECT count(*) FROM oi.tstime WHERE timeno = :n"), {{QStringLiteral("n"), number}});
    if (!held)
        return held.status();
    if (adding && held->toInt() > 0)
        return store::Status::fail(QStringLiteral("S此編號已存在檔內"));
    // An invalid date is stored as an empty string, which loadPlan turns back into an invalid
    // date.
    const QVariantMap header{{QStringLiteral("n"), number},
                             {QStringLiteral("d"), plan.datadate.isValid() ? plan.datadate.toString(Qt::ISODate) : QString()},
                             {QStringLiteral("r"), core::rtrim(core::leftCp950(plan.rem, 150))}};
    if (auto s = st.run(adding ? QStringLiteral("INSERT INTO oi.tstime (timeno, datadate, rem) VALUES (:n, :d, :r)")
                               : QStringLiteral("UPDATE oi.tstime SET datadate = :d, rem = :r WHERE timeno = :n"),
                        header);
        !s)
        return s;
    // The rows are the plan's: written whole under the header's number.
    if (auto s = st.run(QStringLiteral("DELETE FROM oi.tsitime WHERE timeno = :n"), {{QStringLiteral("n"), number}}); !s)
        return s;
    for (const PlanRow& r : plan.rows)
        if (auto s = st.run(QStringLiteral("INSERT INTO oi.tsitime (timeno, pkno, intvno, useok, overday, intvtime, intvcap)"
                                           " VALUES (:n, :p, :i, :u, :o, :t, :c)"),
                            {{QStringLiteral("n"), number}, {QStringLiteral("p"), r.pkno}, {QStringLiteral("i"), r.intvno},
                             {QStringLiteral("u"), r.useok}, {QStringLiteral("o"), r.overday}, {QStringLiteral("t"), r.intvtime},
                             {QStringLiteral("c"), core::rtrim(core::leftCp950(r.intvcap, 10))}});
            !s)
            return s;
    return tx.commit();
}

store::Status deletePlan(store::Store& st, const QString& timeno)
{
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // Rows go before their header, so no row is left without one even between the two statements.
    for (const char* sql : {"DELETE FROM oi.tsitime WHERE timeno = :n", "DELETE FROM oi.tstime WHERE timeno = :n"})
        if (auto s = st.run(QLatin1String(sql), {{QStringLiteral("n"), timeno.trimmed()}}); !s)
            return s;
    return tx.commit();
}

store::Result<TimePlan> loadPlan(store::Store& st, const QString& timeno)
{
    auto h = st.exec(QStringLiteral("SELECT timeno, datadate, rem FROM oi.tstime WHERE timeno = :n"), {{QStringLiteral("n"), timeno.trimmed()}});
    if (!h)
        return h.status();
    // A number not on file is a failure, not an empty plan. A header without rows does load, with
    // an empty row list.
    if (!h->next())
        return store::Result<TimePlan>::fail(QStringLiteral("S此資料不在檔內"));
    // The struct takes the description before the date, hence column 2 ahead of column 1.
    TimePlan plan{h->value(0).toString(), h->value(2).toString(), QDate::fromString(h->value(1).toString(), Qt::ISODate), {}};
    // The codes from planRows are padded to two digits, so sorting them as text keeps the slot
    // order: "02" comes before "10".
    auto q = st.exec(QStringLiteral("SELECT pkno, intvno, intvtime, intvcap, useok, overday FROM oi.tsitime WHERE timeno = :n ORDER BY intvno, pkno"),
                     {{QStringLiteral("n"), plan.timeno}});
    if (!q)
        return q.status();
    while (q->next())
        plan.rows.append({q->value(0).toInt(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString(),
                          q->value(4).toInt(), q->value(5).toInt()});
    return plan;
}

// The order matters to the form, whose first, previous, next and last steps are positions in this
// list.
store::Result<QStringList> planNumbers(store::Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT timeno FROM oi.tstime ORDER BY timeno"));
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString());
    return out;
}

store::Result<QStringList> plansDescribed(store::Store& st, const QString& text)
{
    // The dialect builds the "contains" condition for the database in use, while the search text
    // itself is passed as a bound value and is not spliced into the SQL.
    auto q = st.exec(QStringLiteral("SELECT timeno FROM oi.tstime WHERE %1 ORDER BY timeno").arg(st.dialect().containsSql(QStringLiteral("rem"), QStringLiteral(":t"))),
                     {{QStringLiteral("t"), text.trimmed()}});
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString());
    return out;
}

} // namespace vn::clinic
