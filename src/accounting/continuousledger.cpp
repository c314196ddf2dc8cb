#include "accounting/continuousledger.h"

#include "reporting/xreport.h"
#include "store/store.h"

namespace vn::accounting {

using store::Result;
using store::Status;

Result<QStringList> continuousLedgerAccounts(store::Store& st, const ContinuousLedgerOptions& o)
{
    QStringList where;
    QVariantMap params;
    const int width = o.summary ? 4 : 8;
    const QString code = o.summary ? QStringLiteral("substr(itemno, 1, 4)") : QStringLiteral("itemno");
    if (o.summary)
        where << QStringLiteral("substr(itemno, 6, 3) = '000'");
    if (const QString f = o.fromItem.left(width).trimmed(); !f.isEmpty()) {
        where << code + QStringLiteral(" >= :f");
        params.insert(QStringLiteral("f"), f);
    }
    if (const QString t = o.toItem.left(width).trimmed(); !t.isEmpty()) {
        where << code + QStringLiteral(" <= :t");
        params.insert(QStringLiteral("t"), t);
    }
    auto q = st.exec(QStringLiteral("SELECT DISTINCT itemno FROM ga.items%1 ORDER BY itemno")
                         .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "))),
                     params);
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out << q->value(0).toString();
    return out;
}

Result<Book> continuousLedgerBook(store::Store& st, const core::Globals& g, const ContinuousLedgerOptions& o, const QString& itemno)
{
    LedgerOptions lo;
    lo.itemno = itemno.leftJustified(8, u' ');
    lo.summary = o.summary;
    lo.from = o.from;
    lo.to = o.to;
    auto book = accountLedger(st, g, lo);
    if (!book)
        return book;
    book->variables.insert(QStringLiteral("cBitemno"), o.fromItem);
    book->variables.insert(QStringLiteral("cEitemno"), o.toItem);
    if (o.monthly)
        book->layout = QStringLiteral("rpditem3");
    return book;
}

QString continuousLedgerWaitText(int position, int count)
{
    return QStringLiteral("目前正在整理第%1筆／共%2筆").arg(position, 5).arg(count, 5);
}

Result<QStringList> printContinuousLedger(store::Store& st, const core::Globals& g, reporting::ReportSession& reports,
                                          const ContinuousLedgerOptions& o, int mode, int frompage, int topage, const QString& exportprg,
                                          const std::function<bool(int, int)>& next)
{
    auto accounts = continuousLedgerAccounts(st, o);
    if (!accounts)
        return accounts.status();
    QStringList printed;
    const int count = int(accounts->size());
    for (int i = 0; i < count; ++i) {
        if (next && !next(i + 1, count))
            break;
        auto book = continuousLedgerBook(st, g, o, accounts->at(i));
        if (!book)
            return book.status();
        if (!book->print)
            continue;
        reporting::ReportJob job;
        job.rows = &book->rows;
        job.stream = book->stream;
        job.variables = book->variables;
        // Each account's pages are counted by a silent run of its own.
        job.nTotpage = 0;
        if (Status s = reporting::xReport2(reports, job, mode, book->layout, frompage, topage, exportprg); !s)
            return s;
        printed << accounts->at(i).trimmed();
    }
    return printed;
}

} // namespace vn::accounting
