/*
 * Produces the ledgers of a range of accounts, one book per account, in code order. The account
 * list is read first, then accountLedgers builds each book, finish() completes it and a callback
 * receives it. Printing is one such callback, which sends each book to the report output as a job
 * of its own. Failures travel back as a Status.
 */
#include "accounting/continuousledger.h"

#include "reporting/xreport.h"
#include "store/store.h"

namespace vn::accounting {

using store::Result;
using store::Status;

// A blank bound adds no condition, so two blank bounds without summary select the whole chart.
// Summary keeps only codes ending in 000 and compares the first four characters: 1101-001 to
// 1103-002 takes in 1102-000 but not 1102-001.
Result<QStringList> continuousLedgerAccounts(store::Store& st, const ContinuousLedgerOptions& o)
{
    QStringList where;
    QVariantMap params;
    const int width = o.summary ? 4 : 8;
    const QString code = o.summary ? QStringLiteral("substr(itemno, 1, 4)") : QStringLiteral("itemno");
    if (o.summary)
        where << QStringLiteral("substr(itemno, 6, 3) = '000'");
    // The bound must be cut to the same width as the column expression: uncut, "1101-001" would
    // sort after "1101" and lose account 1101-000.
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

namespace {

// itemno stays unset here: continuousLedgerBook fills it in, while continuousLedgerBooks passes
// the codes as a separate list.
LedgerOptions ledgerOptions(const ContinuousLedgerOptions& o)
{
    LedgerOptions lo;
    lo.summary = o.summary;
    lo.from = o.from;
    lo.to = o.to;
    return lo;
}

// What the continuous ledger adds to an account's ledger: the range as entered and its layout.
void finish(Book& book, const ContinuousLedgerOptions& o)
{
    book.variables.insert(QStringLiteral("cBitemno"), o.fromItem);
    book.variables.insert(QStringLiteral("cEitemno"), o.toItem);
    // Otherwise the layout already in the book stands.
    if (o.monthly)
        book.layout = QStringLiteral("rpditem3");
}

} // namespace

Result<Book> continuousLedgerBook(store::Store& st, const core::Globals& g, const ContinuousLedgerOptions& o, const QString& itemno)
{
    LedgerOptions lo = ledgerOptions(o);
    lo.itemno = itemno.leftJustified(8, u' ');
    auto book = accountLedger(st, g, lo);
    if (book)
        finish(*book, o);
    return book;
}

// Indexes from accountLedgers start at 0, positions given to the callbacks at 1: three accounts
// give (1, 3), (2, 3), (3, 3). An empty next counts as "go on". finish() runs before each, so the
// receiver sees the final layout and variables.
Status continuousLedgerBooks(store::Store& st, const core::Globals& g, const ContinuousLedgerOptions& o,
                             const std::function<bool(int, int)>& next, const std::function<Status(int, int, Book&)>& each)
{
    auto accounts = continuousLedgerAccounts(st, o);
    if (!accounts)
        return accounts.status();
    const int count = int(accounts->size());
    return accountLedgers(
        st, g, ledgerOptions(o), *accounts, [&](int i) { return !next || next(i + 1, count); },
        [&](int i, Book& book) {
            finish(book, o);
            return each(i + 1, count, book);
        });
}

// Both numbers are right-aligned to five places, so 3 of 120 is padded with four and two blanks.
QString continuousLedgerWaitText(int position, int count)
{
    return QStringLiteral("目前正在整理第%1筆／共%2筆").arg(position, 5).arg(count, 5);
}

// Answers the codes actually printed. On a failure the list is dropped and only the status comes
// back, even if earlier accounts have already gone to the output.
Result<QStringList> printContinuousLedger(store::Store& st, const core::Globals& g, reporting::ReportSession& reports,
                                          const ContinuousLedgerOptions& o, int mode, int frompage, int topage, const QString& exportprg,
                                          const std::function<bool(int, int)>& next)
{
    QStringList printed;
    const Status s = continuousLedgerBooks(st, g, o, next, [&](int, int, Book& book) {
        // A book not marked for printing is passed over without an error; it still counts in the
        // position and total shown by next.
        if (!book.print)
            return Status::ok();
        reporting::ReportJob job;
        job.rows = &book.rows;
        job.stream = book.stream;
        job.variables = book.variables;
        // Each account's pages are counted by a silent run of its own.
        job.nTotpage = 0;
        if (Status r = reporting::xReport2(reports, job, mode, book.layout, frompage, topage, exportprg); !r)
            return r;
        printed << book.variables.value(QStringLiteral("lcItemno")).toString().trimmed();
        return Status::ok();
    });
    if (!s)
        return s;
    return printed;
}

} // namespace vn::accounting
