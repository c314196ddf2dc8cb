/*
 * Builds and edits the instalment rows of an order and the instalment lines of a receipt, both in
 * buffered cursors, and queries the store only for what is already stored. A fill or a removal in
 * the plan first passes one shared check of the stored `moneypay`, and new rows take their key
 * from the header's counter. The receipt half finds open instalments through the sales documents,
 * replaces the lines by them and looks up what each line shows by order and key. Row arguments
 * count from 1, as `go` does, while state and value access count from 0. Deleted rows stay in the
 * cursor, so positions are taken among the live ones.
 */
#include "courses/instalments.h"

#include "store/cursor.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"

#include <QHash>
#include <optional>
#include <QSqlQuery>

namespace vn::courses {

using store::Cursor;
using store::Result;
using store::RowState;
using store::Status;
using store::uiText;
using trade::decimalOf;
using trade::wholeOf;

namespace {

QVariant dec(const Decimal& d) { return QVariant::fromValue(d); }
QString text(const QVariant& v) { return v.toString().trimmed(); }

// The rows not marked deleted, from 0 and in cursor order; `reccount` still includes the deleted
// ones, so numbering by it would leave gaps.
QList<int> liveRows(const Cursor& c)
{
    QList<int> rows;
    for (int r = 0; r < c.reccount(); ++r)
        if (c.state(r) != RowState::Deleted)
            rows.append(r);
    return rows;
}

QVariant at(const Cursor& c, int row, const char* field) { return c.valueAt(row, c.fieldIndex(QLatin1String(field))); }

// Raises the counter first and returns the raised value: with `imaxno2` at 7 the key is 8 and the
// header then holds 8. Deleting a row does not lower the counter, so a dropped key does not come
// round again.
int takeKey(Cursor& header)
{
    const int key = wholeOf(header.value(QStringLiteral("imaxno2"))) + 1;
    [[maybe_unused]] const Status s = header.setValue(QStringLiteral("imaxno2"), key);
    return key;
}

int nextLineNo(const Cursor& rows)
{
    int n = 0;
    for (int r : liveRows(rows))
        n = std::max(n, wholeOf(at(rows, r, "line_no")));
    return n + 1;
}

// `paynum` is free text and may be blank; the key then stands in for it, so the message still
// names an instalment.
QString collectedText(bool en, const QString& paynum, int key, const Decimal& paid)
{
    return uiText(en, "S 第 %1 期(期別序 %2)已沖帳 %3,不可刪除或重新代入",
                  "S Instalment %1 (key %2) has %3 collected; it cannot be removed or filled again")
        .arg(paynum.isEmpty() ? QString::number(key) : paynum)
        .arg(key)
        .arg(paid.toString());
}

// The first stored instalment of `salcno` among `keys` (every one of the
// order when `keys` is nullopt) that holds a collected amount, as its
// refusal; ok when none does.
Status refuseCollected(store::Store& st, bool en, const QString& salcno, const std::optional<QList<int>>& keys)
{
    // An empty list means no key to check, unlike nullopt, and must stop here because it would
    // build `IN ()`. A blank order number has nothing stored under it.
    if (salcno.isEmpty() || (keys && keys->isEmpty()))
        return Status::ok();
    QStringList marks;
    QVariantMap params{{QStringLiteral("n"), salcno}};
    // One bound marker per key: keys 4 and 9 give `pkno IN (:k0, :k1)`.
    if (keys)
        for (int i = 0; i < keys->size(); ++i) {
            marks.append(QStringLiteral(":k%1").arg(i));
            params.insert(QStringLiteral("k%1").arg(i), keys->at(i));
        }
    auto q = st.exec(QStringLiteral("SELECT paynum, pkno, moneypay FROM oi.coscpay WHERE salcno = :n AND moneypay <> 0%1 "
                                    "ORDER BY line_no, pkno")
                         .arg(keys ? QStringLiteral(" AND pkno IN (%1)").arg(marks.join(QStringLiteral(", "))) : QString()),
                     params);
    if (!q)
        return q.status();
    // One row is enough to refuse; the ordering makes it the lowest line number, so the same plan
    // names the same instalment each time.
    if (q->next())
        return Status::fail(collectedText(en, text(q->value(0)), q->value(1).toInt(), decimalOf(q->value(2))));
    return Status::ok();
}

} // namespace

QStringList instalmentPeriodNames()
{
    return {QStringLiteral("週"), QStringLiteral("月"), QStringLiteral("季"), QStringLiteral("年")};
}

// Steps from the previous date, not from `start`: monthly from 31 January of an ordinary year
// gives 31 January, 28 February, 28 March. An `n` below 1 gives an empty list.
QList<QDate> instalmentDates(const QDate& start, int n, InstalmentPeriod period)
{
    QList<QDate> dates;
    QDate d = start;
    for (int i = 0; i < n; ++i) {
        dates.append(d);
        switch (period) {
        case InstalmentPeriod::Week: d = d.addDays(7); break;
        case InstalmentPeriod::Month: d = d.addMonths(1); break;
        case InstalmentPeriod::Quarter: d = d.addMonths(3); break;
        case InstalmentPeriod::Year: d = d.addMonths(12); break;
        }
    }
    return dates;
}

// 100 over 3 gives 33, 33 and 34; 100.50 over 2 gives 50 and 50.50. A total smaller than `n` puts
// everything on the last: 2 over 3 gives 0, 0 and 2.
QList<Decimal> instalmentAmounts(const Decimal& total, int n)
{
    QList<Decimal> out;
    if (n < 1)
        return out;
    const Decimal share = total.divided(Decimal(n), Decimal::kMaxScale);
    // `units` is the share without its decimal point, so one division by ten per decimal place
    // leaves the whole part, cut toward zero: 3333 at scale 2 becomes 33.
    std::int64_t whole = share.units();
    for (int i = 0; i < share.scale(); ++i)
        whole /= 10;
    Decimal given(0);
    for (int i = 1; i < n; ++i) {
        out.append(Decimal(whole, 0));
        given += Decimal(whole, 0);
    }
    // Taken by subtraction so that the amounts add up to `total` exactly, with its decimals and
    // the rest of the division.
    out.append(total - given);
    return out;
}

Result<int> instalmentCount(const QString& typed, bool en)
{
    const QString below = uiText(en, "S 期別不可為小於「1」", "S The number of instalments cannot be below 1");
    // Text that is no number gets the same message as a number below 1, so 0.5 is refused here and
    // 1.5 by the next test.
    const auto value = Decimal::parse(typed.trimmed());
    if (!value || !value->isValid() || *value < Decimal(1))
        return Status::fail(below);
    // Compared by value, so a typed 3.0 equals its rounding and passes as 3.
    if (value->rounded(0) != *value || *value > Decimal(999))
        return Status::fail(uiText(en, "S 期別須為 1 至 999 的整數", "S The number of instalments must be a whole number from 1 to 999"));
    return int(value->toDouble());
}

// Count, date and collected amounts are checked before the question is put, so the user is not
// asked about a fill that would then be refused.
Status fillInstalments(store::Store& st, const core::Globals& g, InstalmentPlan plan, const Decimal& total, const QString& count,
                       const QDate& start, InstalmentPeriod period, const std::function<bool()>& confirmReplace)
{
    const bool en = g.english();
    auto n = instalmentCount(count, en);
    if (!n)
        return n.status();
    if (!start.isValid())
        return Status::fail(uiText(en, "S 起始日期不可為空白", "S The start date cannot be blank"));
    Cursor& rows = plan.rows;
    // Every stored instalment of the order, as stored now (also one another
    // station's receipt collected meanwhile): a fill must not drop it.
    if (Status s = refuseCollected(st, en, text(plan.header.value(QStringLiteral("salcno"))), std::nullopt); !s)
        return s;
    // A missing `confirmReplace` counts as a no once live rows exist. Declining returns ok, since
    // stopping on request is no failure to report.
    if (!liveRows(rows).isEmpty() && (!confirmReplace || !confirmReplace()))
        return Status::ok();
    // Walks from the end so that the indexes still to visit hold even if a deletion takes a row
    // out of the cursor.
    for (int r = rows.reccount() - 1; r >= 0; --r) {
        if (rows.state(r) == RowState::Deleted)
            continue;
        if (Status s = rows.go(r + 1); !s)
            return s;
        if (Status s = rows.deleteCurrent(); !s)
            return s;
    }
    const QList<Decimal> amounts = instalmentAmounts(total, *n);
    const QList<QDate> dates = instalmentDates(start, *n, period);
    for (int i = 0; i < *n; ++i) {
        const int key = takeKey(plan.header);
        if (Status s = rows.appendBlank(); !s)
            return s;
        if (Status s = rows.setValues({{QStringLiteral("line_no"), i + 1},
                                       {QStringLiteral("paynum"), QString::number(i + 1)},
                                       {QStringLiteral("pamount"), dec(amounts[i])},
                                       {QStringLiteral("ppaydate"), dates[i]},
                                       {QStringLiteral("pkno"), key}});
            !s)
            return s;
    }
    // Deleted rows may stand before the new ones, so the first live row is looked up instead of
    // going to record 1.
    const QList<int> live = liveRows(rows);
    return live.isEmpty() ? Status::ok() : rows.go(live.first() + 1);
}

// The position counts live rows: with record 1 deleted, record 3 is at position 2. A deleted or
// unknown row is not found, gives 0 and is left alone.
Status instalmentEntered(InstalmentPlan plan, int row, bool lineColumn, bool dateColumn)
{
    Cursor& rows = plan.rows;
    const QList<int> live = liveRows(rows);
    const int position = int(live.indexOf(row - 1)) + 1;
    if (position == 0)
        return Status::ok();
    if (lineColumn && wholeOf(at(rows, row - 1, "line_no")) == 0)
        if (Status s = rows.setValueAt(row - 1, rows.fieldIndex(QStringLiteral("line_no")), position); !s)
            return s;
    // Done whichever column was entered, so a row cannot be edited here and stay without a key.
    if (wholeOf(at(rows, row - 1, "pkno")) == 0)
        if (Status s = rows.setValueAt(row - 1, rows.fieldIndex(QStringLiteral("pkno")), takeKey(plan.header)); !s)
            return s;
    // `live[position - 2]` is the live row just above, for position 3 the entry `live[1]`; the
    // first row has none, hence the test for above 1.
    if (dateColumn && position > 1 && !at(rows, row - 1, "ppaydate").toDate().isValid())
        return rows.setValueAt(row - 1, rows.fieldIndex(QStringLiteral("ppaydate")), at(rows, live[position - 2], "ppaydate"));
    return Status::ok();
}

Status appendInstalment(InstalmentPlan plan)
{
    const int lineNo = nextLineNo(plan.rows);
    const int key = takeKey(plan.header);
    if (Status s = plan.rows.appendBlank(); !s)
        return s;
    return plan.rows.setValues({{QStringLiteral("line_no"), lineNo}, {QStringLiteral("pkno"), key}});
}

// The source values are read before the blank row is appended. `moneypay` starts at 0 because what
// was collected belongs to the source's key; a row out of range or deleted changes nothing.
Status copyInstalment(InstalmentPlan plan, int row)
{
    Cursor& rows = plan.rows;
    if (row < 1 || row > rows.reccount() || rows.state(row - 1) == RowState::Deleted)
        return Status::ok();
    QVariantMap values;
    for (const char* f : {"paynum", "pamount", "ppaydate", "prem"})
        values.insert(QLatin1String(f), at(rows, row - 1, f));
    values.insert(QStringLiteral("line_no"), nextLineNo(rows));
    values.insert(QStringLiteral("pkno"), takeKey(plan.header));
    values.insert(QStringLiteral("moneypay"), dec(Decimal(0)));
    if (Status s = rows.appendBlank(); !s)
        return s;
    return rows.setValues(values);
}

Status removeInstalment(store::Store& st, const core::Globals& g, InstalmentPlan plan, int row)
{
    Cursor& rows = plan.rows;
    if (row < 1 || row > rows.reccount() || rows.state(row - 1) == RowState::Deleted)
        return Status::ok();
    // An appended row is not in the store yet and needs no query. For others the old key is used,
    // the one the store knows, even if the buffered one was changed.
    if (rows.state(row - 1) != RowState::Appended)
        if (Status s = refuseCollected(st, g.english(), text(plan.header.value(QStringLiteral("salcno"))),
                                       QList<int>{wholeOf(rows.oldValueAt(row - 1, rows.fieldIndex(QStringLiteral("pkno"))))});
            !s)
            return s;
    if (Status s = rows.go(row); !s)
        return s;
    return rows.deleteCurrent();
}

// Passes only the deleted rows' stored keys, so collected amounts on rows that stay do not block a
// save. With no row deleted the list is empty and no query runs.
Status guardCollected(store::Store& st, const core::Globals& g, const Cursor& rows, const QString& salcno)
{
    QList<int> keys;
    const int pk = rows.fieldIndex(QStringLiteral("pkno"));
    for (int r = 0; r < rows.reccount(); ++r)
        if (rows.state(r) == RowState::Deleted)
            keys.append(wholeOf(rows.oldValueAt(r, pk)));
    return refuseCollected(st, g.english(), salcno.trimmed(), keys);
}

// ---- the instalment lines of a receipt -------------------------------------------------

Result<QList<InstalmentShown>> instalmentsShown(store::Store& st, const Cursor& lines)
{
    // One entry per cursor row, deleted and blank lines included, so callers can index it by row;
    // entries not filled below keep `found` false.
    QList<InstalmentShown> shown(lines.reccount());
    QStringList selects;
    QVariantMap params;
    QHash<QString, QList<int>> rowsOf;
    for (int r : liveRows(lines)) {
        const QString order = text(at(lines, r, "salcno"));
        const int key = wholeOf(at(lines, r, "pkno"));
        if (order.isEmpty())
            continue;
        // The separator keeps pairs apart that would otherwise join alike, such as A1 with 23 and
        // A12 with 3.
        const QString id = order + u'\x1f' + QString::number(key);
        // Lines naming the same instalment share one select; a second would only return the same
        // row again.
        if (!rowsOf.contains(id)) {
            const int i = int(rowsOf.size());
            selects.append(QStringLiteral("SELECT CAST(:s%1 AS TEXT) AS salcno, CAST(:k%1 AS INTEGER) AS pkno").arg(i));
            params.insert(QStringLiteral("s%1").arg(i), order);
            params.insert(QStringLiteral("k%1").arg(i), key);
        }
        rowsOf[id].append(r);
    }
    // Without a select the joined subquery would be empty and the statement invalid.
    if (selects.isEmpty())
        return shown;
    // The plan row of each (order, key), the first one in stored order, with
    // the order date of the order's first plan row.
    const QString rid = store::Dialect::rowIdentity();
    auto q = st.exec(QStringLiteral("SELECT w.salcno, w.pkno, p.paynum, p.ppaydate, p.pamount, p.moneypay, p.prem, "
                                    "(SELECT f.datadate FROM oi.coscpay f WHERE f.salcno = w.salcno ORDER BY f.%1 LIMIT 1) "
                                    "FROM (%2) w JOIN oi.coscpay p ON p.salcno = w.salcno AND p.pkno = w.pkno "
                                    "AND p.%1 = (SELECT MIN(x.%1) FROM oi.coscpay x WHERE x.salcno = w.salcno AND x.pkno = w.pkno)")
                         .arg(rid, selects.join(QStringLiteral(" UNION ALL "))),
                     params);
    if (!q)
        return q.status();
    while (q->next()) {
        InstalmentShown s;
        s.found = true;
        s.paynum = text(q->value(2));
        s.due = QDate::fromString(q->value(3).toString(), Qt::ISODate);
        s.amount = decimalOf(q->value(4));
        // An instalment of 1000 with 400 collected shows 600; an overpaid one shows a negative
        // amount.
        s.open = s.amount - decimalOf(q->value(5));
        s.remark = text(q->value(6));
        s.orderDate = QDate::fromString(q->value(7).toString(), Qt::ISODate);
        // The id is rebuilt exactly as above, and one result goes to every line that names the
        // pair.
        for (int r : rowsOf.value(text(q->value(0)) + u'\x1f' + QString::number(q->value(1).toInt())))
            shown[r] = s;
    }
    return shown;
}

// Goes from documents to their item lines, from those to the orders and on to the plan rows. `IN`
// lists an order's instalments once even when several documents lead to it, and overpaid ones stay
// out.
Result<QList<std::pair<QString, int>>> openInstalments(store::Store& st, const QStringList& documents)
{
    QList<std::pair<QString, int>> out;
    QStringList marks;
    QVariantMap params;
    for (const QString& d : documents) {
        const QString n = d.trimmed();
        // The bound values double as the set of numbers already seen: a blank, A, A and B give
        // just `:t0` and `:t1`.
        if (n.isEmpty() || params.values().contains(n))
            continue;
        const QString p = QStringLiteral("t%1").arg(marks.size());
        marks.append(u':' + p);
        params.insert(p, n);
    }
    if (marks.isEmpty())
        return out;
    auto q = st.exec(QStringLiteral("SELECT p.salcno, p.pkno FROM oi.coscpay p "
                                    "WHERE p.salcno IN (SELECT i.salcno FROM st.opitem i WHERE i.tradeno IN (%1) AND i.salcno <> '') "
                                    "AND p.pamount - p.moneypay > 0 ORDER BY p.salcno, p.%2")
                         .arg(marks.join(QStringLiteral(", ")), store::Dialect::rowIdentity()),
                     params);
    if (!q)
        return q.status();
    while (q->next())
        out.append({text(q->value(0)), q->value(1).toInt()});
    return out;
}

// The question depends on the first live line only; blank starter lines are replaced without
// asking.
Status fillInstalmentLines(store::Store& st, Cursor& lines, const Cursor& documents, const std::function<bool()>& confirmReplace)
{
    const QList<int> live = liveRows(lines);
    if (!live.isEmpty() && !text(at(lines, live.first(), "salcno")).isEmpty() && (!confirmReplace || !confirmReplace()))
        return Status::ok();
    QStringList numbers;
    for (int r : liveRows(documents))
        numbers.append(text(at(documents, r, "tradeno")));
    // Read before any line is deleted, so a failed query leaves the receipt's lines as they were.
    // If nothing is open, the lines end up empty.
    auto open = openInstalments(st, numbers);
    if (!open)
        return open.status();
    for (int r = lines.reccount() - 1; r >= 0; --r) {
        if (lines.state(r) == RowState::Deleted)
            continue;
        if (Status s = lines.go(r + 1); !s)
            return s;
        if (Status s = lines.deleteCurrent(); !s)
            return s;
    }
    int n = 0;
    for (const auto& [order, key] : *open) {
        if (Status s = lines.appendBlank(); !s)
            return s;
        if (Status s = lines.setValues({{QStringLiteral("line_no"), ++n},
                                        {QStringLiteral("salcno"), order},
                                        {QStringLiteral("pkno"), key},
                                        {QStringLiteral("tpay"), dec(Decimal(0))},
                                        {QStringLiteral("recpno"), QString()}});
            !s)
            return s;
    }
    const QList<int> now = liveRows(lines);
    return now.isEmpty() ? Status::ok() : lines.go(now.first() + 1);
}

// A number already typed is kept; only a live line still at 0 takes its position among the live
// lines.
Status instalmentLineEntered(Cursor& lines, int row)
{
    const QList<int> live = liveRows(lines);
    const int position = int(live.indexOf(row - 1)) + 1;
    if (position == 0 || wholeOf(at(lines, row - 1, "line_no")) != 0)
        return Status::ok();
    return lines.setValueAt(row - 1, lines.fieldIndex(QStringLiteral("line_no")), position);
}

} // namespace vn::courses
