/*
 * Keeps one income-and-expense document on screen and in the store: a header row of cash_v and its
 * lines of cashi_v, held by a DocumentSet that works by the kind built here. Entry handlers write
 * numbers, dates, phrases and running sums into the two cursors. Saving first drops the lines that
 * do not count, then dates the rest and sets the header's sums, and only then hands over to the
 * set. The kind's effect recomputes the totals in SQL from the stored lines. Names shown beside
 * codes are looked up on demand and cached, never written to the cursors.
 */
#include "addons/cashbook/cashbookdoc.h"

#include "core/cp950.h"
#include "core/numberingkinds.h"
#include "core/settingpositions.h"
#include "framework/entryfields.h"
#include "store/cursor.h"
#include "store/datasession.h"
#include "store/store.h"
#include "trade/documentkinds.h"
#include "trade/documentquery.h"
#include "trade/tradedoc.h"

namespace vn::addons {

using store::Cursor;
using store::Decimal;
using store::Result;
using store::RowState;
using store::Status;

namespace {

// A null or otherwise unconvertible cell counts as zero, so sums and comparisons need no separate
// test for it.
Decimal decimalIn(const QVariant& v) { return v.canConvert<Decimal>() ? v.value<Decimal>() : Decimal(0); }

// Decides which lines belong to the document: not deleted, numbered other than zero, and with an
// item code that is more than blanks. keptTotals() and cleanLines() both use it, so the totals
// cover exactly the rows that survive a save.
bool kept(const Cursor& c, int row)
{
    return c.state(row) != RowState::Deleted && !decimalIn(c.valueAt(row, c.fieldIndex(QStringLiteral("line_no")))).isZero()
        && !c.valueAt(row, c.fieldIndex(QStringLiteral("itemno"))).toString().trimmed().isEmpty();
}

} // namespace

// The numbering function holds `g` by reference and reads the mode at each call, so the globals
// must outlive every document using this kind.
store::DocumentKind cashBookKind(const core::Globals& g)
{
    store::DocumentKind k;
    k.headerView = QStringLiteral("cash_v");
    k.numberField = QStringLiteral("tradeno");
    k.lineSets = {{QStringLiteral("cashi_v"), QStringLiteral("tradeno")}};
    // The totals are the stored lines' sums whoever wrote the lines last.
    k.effects = [](store::Store& st, const QString& number, int direction) {
        // The totals are recomputed whole rather than adjusted by a difference, so the opposite
        // direction has nothing to undo.
        return direction > 0 ? restampCashTotals(st, number) : Status::ok();
    };
    // The effect updates oi.cash and leaves the rows of oi.cashi alone.
    k.effectsKeepLines = true;
    // A document another station saved or deleted since this one read it
    // is refused, not overwritten: its lines would be lost without a word.
    k.refuseChangedElsewhere = true;
    // Only the serial mode numbers; every other mode is typed. A taken
    // number is not handed back: a failed save leaves a gap.
    auto serial = trade::documentNumbering(g, kCashBookNumbering, QStringLiteral("datadate"));
    k.failedNumber = store::DocumentKind::FailedNumber::StaysUsed;
    k.numbering = [&g, serial](store::Store& st, store::NumberStep step, const QString& number, const Cursor& header) -> Result<QString> {
        if (core::numberingMode(g, kCashBookNumbering) != u'0')
            return QString();
        return serial(st, step, number, header);
    };
    return k;
}

// Sets both totals from scratch, so running it twice gives the same result. Income lines of 100
// and 50 with one expense of 30 give 150 and 30; a document without lines gets 0 and 0, since
// coalesce replaces the null sum.
Status restampCashTotals(store::Store& st, const QString& number)
{
    auto q = st.exec(QStringLiteral("UPDATE oi.cash SET "
                                    "tpricea = (SELECT coalesce(sum(l.tpricea), 0) FROM oi.cashi l WHERE l.tradeno = :n), "
                                    "tpriceb = (SELECT coalesce(sum(l.tpriceb), 0) FROM oi.cashi l WHERE l.tradeno = :n) "
                                    "WHERE tradeno = :n"),
                     {{QStringLiteral("n"), number}});
    return q ? Status::ok() : q.status();
}

// The left join keeps a document without lines as one row with empty line cells. The item name
// comes from a subquery with min(), so a code filed twice cannot double a line.
Result<QList<trade::DocumentRow>> cashQueryRows(store::Store& st, const QDate& from, const QDate& to)
{
    auto q = st.exec(QStringLiteral("SELECT h.tradeno, h.datadate, l.itemno, (SELECT min(c.itemname) FROM oi.costi c WHERE c.itemno = l.itemno), "
                                    "l.rem, l.amount, l.cashdate, l.paybank, l.checkno FROM oi.cash h "
                                    "LEFT JOIN oi.cashi l ON l.tradeno = h.tradeno "
                                    "WHERE h.datadate >= :df AND h.datadate <= :dt ORDER BY h.tradeno, h._rid, l.line_no, l._rid"),
                     {{QStringLiteral("df"), from}, {QStringLiteral("dt"), to}});
    if (!q)
        return q.status();
    QList<trade::DocumentRow> rows;
    while (q->next()) {
        trade::DocumentRow r;
        r.number = q->value(0).toString();
        r.date = q->value(1).toDate();
        // A null item code is read as "no line". The date and amount cells then become empty
        // strings instead of an invalid date and a zero.
        const bool line = !q->value(2).isNull();
        r.values = {line ? q->value(2).toString() : QString(), q->value(3).isNull() ? QString() : q->value(3).toString().trimmed(),
                    line ? q->value(4).toString() : QString(),
                    line ? QVariant(trade::decimalOf(q->value(5)).toString(4)) : QVariant(QString()),
                    line ? QVariant(q->value(6).toDate()) : QVariant(QString()), line ? q->value(7).toString() : QString(),
                    line ? q->value(8).toString() : QString()};
        rows << r;
    }
    return rows;
}

CashBookDocument::CashBookDocument(core::Globals& g, store::DataSession& session)
    : m_g(g), m_session(session), m_set(std::make_unique<store::DocumentSet>(session, cashBookKind(g)))
{
}

CashBookDocument::~CashBookDocument() = default;

// The header's work area is selected last, so it is the current one whatever opening the set left
// selected.
Status CashBookDocument::open()
{
    if (Status s = m_set->open(); !s)
        return s;
    m_session.select(QStringLiteral("cash_v"));
    return Status::ok();
}

Cursor& CashBookDocument::header() const { return *m_set->header(); }
Cursor& CashBookDocument::lines() const { return *m_set->lines(0); }

// Must test the same mode as the kind's numbering, or the window and the save would disagree on
// who supplies the number.
bool CashBookDocument::serialNumbers() const { return core::numberingMode(m_g, kCashBookNumbering) == u'0'; }

bool CashBookDocument::isNew() const { return header().hasCurrent() && header().state() == RowState::Appended; }

Status CashBookDocument::startNew()
{
    if (Status s = m_set->appendNew(); !s)
        return s;
    return newDefaults();
}

Status CashBookDocument::newDefaults() { return header().setValue(QStringLiteral("datadate"), m_g._xtoday); }

// Fills in today only where the header has no valid date; a date already there stays, however old.
Status CashBookDocument::dateEntered()
{
    if (!header().hasCurrent() || header().value(QStringLiteral("datadate")).toDate().isValid())
        return Status::ok();
    return header().setValue(QStringLiteral("datadate"), m_g._xtoday);
}

// Numbers a line once. A row entered at position 3 gets 3 and keeps it when entered again at
// position 2. A line left at zero would be dropped by cleanLines().
Status CashBookDocument::lineEntered(int row, int position)
{
    Cursor& l = lines();
    if (row < 0 || row >= l.reccount() || l.state(row) == RowState::Deleted)
        return Status::ok();
    const int column = l.fieldIndex(QStringLiteral("line_no"));
    if (!decimalIn(l.valueAt(row, column)).isZero())
        return Status::ok();
    return l.setValueAt(row, column, QVariant::fromValue(Decimal(position)));
}

// Sums every undeleted line, including those kept() rejects. With 100 on a line with an item and
// 40 on one without, the header shows 140 here and 100 after cleanLines().
Status CashBookDocument::columnLeft(bool income)
{
    const QString field = income ? QStringLiteral("tpricea") : QStringLiteral("tpriceb");
    const Cursor& l = lines();
    const int column = l.fieldIndex(field);
    Decimal sum(0);
    for (int row = 0; row < l.reccount(); ++row)
        if (l.state(row) != RowState::Deleted)
            sum = sum + decimalIn(l.valueAt(row, column));
    // An equal sum is not written again, so merely passing through the column leaves the header
    // untouched.
    if (!header().hasCurrent() || decimalIn(header().value(field)) == sum)
        return Status::ok();
    return header().setValue(field, QVariant::fromValue(sum));
}

// Income comes first and expense second; cleanLines() unpacks the pair in that order.
std::pair<Decimal, Decimal> CashBookDocument::keptTotals() const
{
    const Cursor& l = lines();
    Decimal a(0), b(0);
    for (int row = 0; row < l.reccount(); ++row)
        if (kept(l, row)) {
            a = a + decimalIn(l.valueAt(row, l.fieldIndex(QStringLiteral("tpricea"))));
            b = b + decimalIn(l.valueAt(row, l.fieldIndex(QStringLiteral("tpriceb"))));
        }
    return {a, b};
}

Status CashBookDocument::phrasePicked(int row, const QString& phrase)
{
    Cursor& l = lines();
    if (phrase == u"NOSHOW" || row < 0 || row >= l.reccount() || l.state(row) == RowState::Deleted)
        return Status::ok();
    const int column = l.fieldIndex(QStringLiteral("rem"));
    const QString text = framework::appendPhrase(framework::EntryKind::Stextbox, l.valueAt(row, column).toString(), phrase);
    // The limit applies to the joined text, so a long remark loses the end of the new phrase
    // first.
    return l.setValueAt(row, column, core::leftCp950(text, 50));
}

// Caches by statement and code, with a separator between them, so one code in two masters has two
// entries. An empty result is cached too, and a later change in the master does not show while the
// entry stands. A blank code runs no query.
QString CashBookDocument::nameOf(const QString& sql, const QString& code) const
{
    const QString key = sql + u'\x1f' + code;
    if (auto it = m_names.constFind(key); it != m_names.constEnd())
        return *it;
    QString name;
    if (!code.isEmpty()) {
        auto v = m_session.store().scalar(sql, {{QStringLiteral("c"), code}});
        if (v && v->isValid())
            name = v->toString().trimmed();
    }
    m_names.insert(key, name);
    return name;
}

QVariant CashBookDocument::lineShows(int row, const QString& column) const
{
    // Each name comes from its master's first row of that code.
    struct Name {
        const char* column;
        const char* code;
        const char* sql;
    };
    static const Name kNames[] = {
        {"itemname", "itemno", "SELECT itemname FROM oi.costi WHERE itemno = :c ORDER BY _rid LIMIT 1"},
        {"ctmname", "ctmno", "SELECT ctmname FROM st.ctm WHERE ctmno = :c ORDER BY _rid LIMIT 1"},
        {"goodname", "goodno", "SELECT goodname FROM st.goods WHERE goodno = :c ORDER BY _rid LIMIT 1"},
        {"casename", "caseno", "SELECT casename FROM ga.case WHERE caseno = :c ORDER BY _rid LIMIT 1"},
    };
    const Cursor& l = lines();
    if (row < 0 || row >= l.reccount())
        return QString();
    // The code is trimmed before the lookup, so padded and unpadded forms share a cache entry. A
    // column not in the table shows as empty.
    for (const Name& n : kNames)
        if (column == QLatin1String(n.column))
            return nameOf(QLatin1String(n.sql), l.valueAt(row, l.fieldIndex(QLatin1String(n.code))).toString().trimmed());
    return QString();
}

QString CashBookDocument::staffName() const
{
    if (!header().hasCurrent())
        return {};
    return nameOf(QStringLiteral("SELECT salesname FROM st.sales WHERE salesno = :c ORDER BY _rid LIMIT 1"),
                  header().value(QStringLiteral("salesno")).toString().trimmed());
}

// Deletion comes first, so that dates and totals deal only with the remaining lines. A failure
// returns at once and leaves the changes made so far in the cursors.
Status CashBookDocument::cleanLines()
{
    Cursor& l = lines();
    // Runs from the bottom up, so a deletion that shortens the cursor cannot shift a row still to
    // be visited.
    for (int row = l.reccount() - 1; row >= 0; --row)
        if (l.state(row) != RowState::Deleted && !kept(l, row)) {
            // go() counts records from 1 while `row` counts from 0, so row 0 is record 1. The
            // lines' current record moves with each deletion.
            if (Status s = l.go(row + 1); !s)
                return s;
            if (Status s = l.deleteCurrent(); !s)
                return s;
        }
    const QVariant date = header().value(QStringLiteral("datadate"));
    const int dateColumn = l.fieldIndex(QStringLiteral("datadate"));
    // Only lines whose date differs are written, which keeps unchanged lines unmodified.
    for (int row = 0; row < l.reccount(); ++row)
        if (l.state(row) != RowState::Deleted && l.valueAt(row, dateColumn) != date)
            if (Status s = l.setValueAt(row, dateColumn, date); !s)
                return s;
    const auto [income, expense] = keptTotals();
    for (auto [field, sum] : {std::pair{"tpricea", income}, {"tpriceb", expense}})
        if (decimalIn(header().value(QLatin1String(field))) != sum)
            if (Status s = header().setValue(QLatin1String(field), QVariant::fromValue(sum)); !s)
                return s;
    return Status::ok();
}

// Without a current header it fails before any line is touched, and a failed cleaning stops the
// save before the set is asked to store anything.
Result<QString> CashBookDocument::save()
{
    if (!header().hasCurrent())
        return Result<QString>::fail(QStringLiteral("S存檔不成功!請重存!"));
    if (Status s = cleanLines(); !s)
        return s;
    return m_set->save();
}

Status CashBookDocument::remove() { return m_set->remove(); }

Status CashBookDocument::goTo(const QString& number) { return m_set->goTo(number); }

} // namespace vn::addons
