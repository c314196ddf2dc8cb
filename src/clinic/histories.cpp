/*
 * Reads a patient's appointments and visits into column lists for a read-only window. The two
 * public functions supply the headers, the SQL and the positions of columns needing treatment;
 * fill() runs the query and does the conversion for both. Headers and selected columns are matched
 * by position, so the two must have the same number and order.
 */
#include "clinic/histories.h"

#include "core/globals.h"
#include "store/store.h"

namespace vn::clinic {

QString firstCharacters(const QString& text, int n)
{
    // Counts characters but measures in UTF-16 units. For a letter, a surrogate pair and a letter
    // with n = 2, units goes 1, then 3, and the pair stays whole. A lone high surrogate at the end
    // counts as one unit, so units does not pass the end of the text.
    int units = 0;
    for (int chars = 0; chars < n && units < text.size(); ++chars)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
    return text.left(units);
}

namespace {

// Dates show as every other screen shows them; the `cut` columns hold their
// first 100 characters.
store::Result<HistoryList> fill(store::Store& st, const core::Globals& g, HistoryList list, const QString& sql, const QVariantMap& p,
                                const QList<int>& dates, const QList<int>& cut)
{
    // One list per header is made first, because rows are appended by column index and an early
    // return should still leave the columns matching the headers.
    list.columns = QList<QStringList>(list.headers.size());
    // Both callers bind the trimmed patient number as n, so a number of blanks alone stops here
    // without a query.
    if (p.value(QStringLiteral("n")).toString().isEmpty())
        return list;
    auto q = st.readForwards(sql, p);
    if (!q)
        return q.status();
    while (q->next())
        for (int c = 0; c < list.headers.size(); ++c) {
            const QString v = dates.contains(c) ? g.dateText(q->value(c).toDate()) : q->value(c).toString();
            list.columns[c].append(cut.contains(c) ? firstCharacters(v, 100) : v);
        }
    if (auto s = st.readStatus(*q); !s)
        return s;
    return list;
}

} // namespace

store::Result<HistoryList> appointmentHistory(store::Store& st, const core::Globals& g, const QString& ctmno, const QDate& today)
{
    HistoryList list{QStringLiteral("ctmreghis"), QStringLiteral("預約紀錄查詢"), QStringLiteral("S 查無預約紀錄"),
                     {QStringLiteral("掛號單號"), QStringLiteral("掛號別"), QStringLiteral("診號"), QStringLiteral("日期"), QStringLiteral("科別"),
                      QStringLiteral("醫生代碼"), QStringLiteral("名稱"), QStringLiteral("時段"), QStringLiteral("就醫序")},
                     {},
                     QStringLiteral("預約記錄查詢")};
    // Column 3 is r.regdate, shown as a date; no column is shortened.
    return fill(st, g, list,
                QStringLiteral("SELECT r.tradeno, r.regtype, r.regno, r.regdate, r.cmtype, r.salesno, COALESCE(s.salesname, ''), r.hrno, r.srno"
                               " FROM rg.ctmreg r LEFT JOIN st.sales s ON s.salesno = r.salesno"
                               " WHERE r.ctmno = :n AND r.regdate >= :d ORDER BY r._rid"),
                {{QStringLiteral("n"), ctmno.trimmed()}, {QStringLiteral("d"), today.toString(Qt::ISODate)}}, {3}, {});
}

store::Result<HistoryList> visitHistory(store::Store& st, const core::Globals& g, const QString& ctmno)
{
    HistoryList list{QStringLiteral("ctmhis"), QStringLiteral("歷史看診紀錄"), QStringLiteral("S 查無看診紀錄"),
                     {QStringLiteral("看診單號"), QStringLiteral("日期"), QStringLiteral("備註"), QStringLiteral("時間"), QStringLiteral("掛號單號"),
                      QStringLiteral("醫師代碼"), QStringLiteral("主診斷(A)"), QStringLiteral("處置(P)")},
                     {},
                     QStringLiteral("歷史看診紀錄")};
    // Column 1 is datadate; columns 2, 6 and 7 are remark, desc1 and desc2, the ones cut to 100
    // characters.
    return fill(st, g, list,
                QStringLiteral("SELECT tradeno, datadate, remark, tradetime, rtradeno, salesno, desc1, desc2 FROM rg.visias"
                               " WHERE ctmno = :n ORDER BY _rid"),
                {{QStringLiteral("n"), ctmno.trimmed()}}, {1}, {2, 6, 7});
}

} // namespace vn::clinic
