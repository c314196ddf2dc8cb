/*
 * Computes the ledger's books and statements from the store and hands them back as a `Book`: rows,
 * variables for the layout, the layout's name and whether to print. The statements sum the lines
 * per account, correct the sums for closing vouchers or stock values, and then write rows from
 * maps sorted by account, whereas the journal and the memo query only describe a statement that is
 * streamed page by page. `BookSettings` is read afresh at the start of a book and decides
 * accounts, decimals and layout. A failed read ends the work at once and its status goes to the
 * caller. The later part serves the closed years' vouchers and the total rows of exported lists.
 */
#include "accounting/books.h"

#include "core/changelog.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QHash>
#include <QMap>
#include <cmath>
#include <QSet>
#include <optional>

namespace vn::accounting {

using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;
using store::Store;

namespace {

// Dates are compared in the store as text. ISO form keeps that order right: "2024-02-01" sorts
// before "2024-10-01". An invalid date gives a null string.
QString iso(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

// An amount the store answered: a number, its text or nothing (0).
Decimal amountOf(const QVariant& v)
{
    // A `sum()` over no rows is NULL in SQL, so an account without lines arrives here and counts
    // as 0.00.
    if (v.isNull() || !v.isValid())
        return Decimal(0, 2);
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    // A sum made in floating point can miss its cent slightly: 1234.5600000001 times 100 rounds to
    // 123456 units, which is exactly 1234.56.
    if (v.metaType().id() == QMetaType::Double) {
        // Amounts are whole cents; so are the store's compensated sums of them.
        const double x = v.toDouble();
        // Below this bound the number of cents stays under 1e15, which a double still holds to the
        // unit; larger values take the general conversion.
        if (std::fabs(x) < 1e13)
            return Decimal(std::llround(x * 100.0), 2);
        return Decimal::fromDouble(x, 2);
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return Decimal(0, 2);
    auto d = Decimal::parse(t);
    // Text keeps its own scale when that is more than two, so "1.234" stays 1.234 and "12.5" is
    // brought to two decimals. Text that does not parse as a decimal goes through the double
    // conversion, which gives 0 when it is no number.
    return d ? d->rounded(std::max(2, d->scale())) : Decimal::fromDouble(v.toDouble(), 2);
}

// A usable account code in the settings: exactly four digits and not "0000", which counts as not
// set.
bool digitsCode(const QString& code)
{
    return code.size() == 4 && code != QStringLiteral("0000")
           && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
}

// The text cut to `width` code-page-950 bytes.
QString cutWidth(const QString& text, int width)
{
    QString out;
    int w = 0;
    for (QChar c : text) {
        // Characters below 0x80 take one byte and the others are counted as two, so the width is
        // that of the column and not the number of characters.
        const int cw = c.unicode() < 0x80 ? 1 : 2;
        // Stops before a wide character that would straddle the limit. With a width of 5, two
        // letters and two Chinese characters give 2 + 2 = 4 bytes, and the second Chinese
        // character, which would reach 6, is left out.
        if (w + cw > width)
            break;
        out.append(c);
        w += cw;
    }
    return out;
}

// Removes blanks at the end only. Leading blanks are kept, which `QString::trimmed` would drop
// too.
QString rtrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The line count is carried beside the amounts because a zero balance does not mean an account had
// no movement; `subtract` and the balance sheet decide by the count.
struct Sums {
    Decimal debit = Decimal(0, 2);
    Decimal credit = Decimal(0, 2);
    int lines = 0;
};
using SumMap = QMap<QString, Sums>;

// Range sums per account: `accounts` is a statement (or a WITH query name
// after `with`) giving `itemno`; every account's lines matching `dates` are
// read through the index of lines by account and date.
Result<SumMap> rangeSums(Store& st, const QString& with, const QString& accounts, const QString& lines,
                         const QString& dates, const QVariantMap& params)
{
    // Read as one range of the index per account, grouped in index order.
    const QString sql = with + QStringLiteral(" SELECT l.itemno, sum(l.pricea), sum(l.priceb), count(*) FROM %2 l "
                                              "WHERE l.itemno IN (%1) AND %3 GROUP BY l.itemno")
                                   .arg(accounts, lines, dates);
    // Only the literal part of the statement went through `arg`; the `with` text was put in front
    // afterwards, so a percent sign in it would not be taken for a marker.
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    SumMap out;
    while (q->next()) {
        // Looking up a new account creates a zero entry, so the first amounts are added to 0.00.
        // Accounts without matching lines do not appear in the map at all, which the callers rely
        // on.
        Sums& s = out[q->value(0).toString()];
        s.debit += amountOf(q->value(1));
        s.credit += amountOf(q->value(2));
        s.lines += q->value(3).toInt();
    }
    return out;
}

// A statement reads its lines through the chart: a line on an account the
// chart does not hold would drop out of its totals, so the statement
// refuses while such lines exist in its dates, naming the accounts.
Status accountsInChart(Store& st, const QString& dates, const QVariantMap& params, const char* statement)
{
    // `dates` has to refer to the lines as `l`, and `params` must hold the values it names, since
    // the condition is pasted into this statement as it stands.
    auto q = st.exec(QStringLiteral("SELECT DISTINCT l.itemno FROM ga.acitem l WHERE %1 "
                                    "AND NOT EXISTS (SELECT 1 FROM ga.items i WHERE i.itemno = l.itemno) ORDER BY l.itemno")
                         .arg(dates),
                     params);
    if (!q)
        return q.status();
    // The accounts are gathered in full before refusing, so the user can add them to the chart in
    // one go.
    QStringList missing;
    while (q->next())
        missing.append(rtrimmed(q->value(0).toString()));
    if (missing.isEmpty())
        return Status::ok();
    return Status::fail(QStringLiteral("S下列科目不在會計科目檔內,無法計算%1: %2").arg(QString::fromUtf8(statement), missing.join(QStringLiteral(", "))));
}

// The lines of closing vouchers (the headers numbered with `nines` from the
// second character, seven of them or more) matching `dates`, summed per
// account; with `split`, the lines dated before :b apart from the others
// (keys prefixed "<").
Result<SumMap> closingSums(Store& st, const QString& nines, const QString& dates, QVariantMap params, bool split = false)
{
    // The headers are found through the index on the number's first seven
    // nines (the expression must read exactly as the index's); a longer run
    // is tested on what that finds.
    constexpr int kIndexed = 7;
    QString longer;
    // With eight nines asked for, the first seven find the candidates through the index and the
    // longer test then drops a number such as "A9999999B", which has only seven.
    params.insert(QStringLiteral("vn_seven"), nines.left(kIndexed));
    if (nines.size() > kIndexed) {
        params.insert(QStringLiteral("vn_nines"), nines);
        longer = QStringLiteral(" AND substr(h.accno, 2, %1) = :vn_nines").arg(nines.size());
    }
    // The first `arg` fills marker 1 and the second call fills 2 and 3. "GROUP BY l.itemno, 5"
    // groups by the fifth selected column, the before-or-within flag. Without `split` that column
    // is the constant 0, so an account gives one row. With `split` the caller's parameters must
    // include `b`.
    const QString sql = QStringLiteral("SELECT l.itemno, sum(l.pricea), sum(l.priceb), count(*), %3 FROM ga.acitem l "
                                       "WHERE l.accno IN (SELECT h.accno FROM ga.acc h WHERE substr(h.accno, 2, 7) = :vn_seven%1) "
                                       "AND %2 GROUP BY l.itemno, 5")
                            .arg(longer)
                            .arg(dates, split ? QStringLiteral("CASE WHEN l.accdate < :b THEN 1 ELSE 0 END") : QStringLiteral("0"));
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    SumMap out;
    while (q->next()) {
        // An account with closing lines on both sides of the start date yields two entries, for
        // example "<3219-000" for the earlier ones and "3219-000" for those from the start date
        // on.
        Sums& s = out[(q->value(4).toInt() == 1 ? QStringLiteral("<") : QString()) + q->value(0).toString()];
        s.debit += amountOf(q->value(1));
        s.credit += amountOf(q->value(2));
        s.lines += q->value(3).toInt();
    }
    return out;
}

// Takes the closing vouchers' share out of sums that included them. Both maps must cover the same
// dates, otherwise lines would be removed that were not counted. An account with 3 lines and 500
// debit, of which 1 line and 200 come from closing, keeps 2 lines and 300.
void subtract(SumMap& from, const SumMap& closing)
{
    for (auto it = closing.begin(); it != closing.end(); ++it) {
        auto f = from.find(it.key());
        if (f == from.end())
            continue;
        f->debit -= it->debit;
        f->credit -= it->credit;
        f->lines -= it->lines;
        // An account moved by closing vouchers alone is taken out altogether, so it gets no row of
        // zeros. Erasing is harmless to the loop, which walks the other map.
        if (f->lines <= 0)
            from.erase(f);
    }
}

// Every distinct account of the lines, read as a skip through the index.
const char* kLineAccounts =
    "WITH RECURSIVE a0(itemno) AS (SELECT min(itemno) FROM ga.acitem "
    "UNION ALL SELECT (SELECT min(x.itemno) FROM ga.acitem x WHERE x.itemno > a0.itemno) FROM a0 WHERE a0.itemno IS NOT NULL)";

// The name has its trailing blanks removed when the row is read; the kind is kept as stored, and
// its first two characters place the account in a statement.
struct ChartRow {
    QString name;
    QString shortSide;
    QString kind;
};

// The chart by account, the first stored row of each.
Result<QMap<QString, ChartRow>> chartRows(Store& st)
{
    // Reading in storage order together with the `contains` test makes the first stored row win
    // when an account stands in the chart twice. Without the order the name could change from one
    // run to the next.
    auto q = st.exec(QStringLiteral("SELECT itemno, itemname, short, kindno FROM ga.items ORDER BY _rid"));
    if (!q)
        return q.status();
    QMap<QString, ChartRow> out;
    while (q->next()) {
        const QString no = q->value(0).toString();
        if (!out.contains(no))
            out.insert(no, {rtrimmed(q->value(1).toString()), q->value(2).toString(), q->value(3).toString()});
    }
    return out;
}

// The same first-row rule as for the chart. Names lose blanks on both sides here because they are
// set between brackets in the headings.
Result<QMap<QString, QString>> kindNames(Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT kindno, kindname FROM ga.kind ORDER BY _rid"));
    if (!q)
        return q.status();
    QMap<QString, QString> out;
    while (q->next())
        if (!out.contains(q->value(0).toString()))
            out.insert(q->value(0).toString(), q->value(1).toString().trimmed());
    return out;
}

// Three outcomes have to be told apart: a failed read gives its status, no row for the date gives
// an empty optional, and a row gives its amount, where a stored NULL reads as 0.00.
Result<std::optional<Decimal>> stockOn(Store& st, const QDate& date)
{
    auto q = st.exec(QStringLiteral("SELECT stvalue FROM ga.totst WHERE datadate = :d ORDER BY _rid"),
                     {{QStringLiteral("d"), iso(date)}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Decimal>();
    return std::optional<Decimal>(amountOf(q->value(0)));
}

QString missingStock(const core::Globals& g, const QDate& d)
{
    return QStringLiteral("S") + g.dateText(d) + QStringLiteral("未建立存貨總值,無法進行試算");
}

// Returns the status of the added row, which tells whether the values fitted the columns, so that
// the callers can stop at the first failure.
Status append(reporting::ReportTable& t, QVariantList row) { return t.appendRow(std::move(row)); }

// What the layouts honour of the settings: 3:251 lines on vouchers, 3:296
// zero amounts blank, 3:299 vertical lines on the statements.
void addLayoutFlags(const core::Globals& g, QVariantMap& v)
{
    v.insert(QStringLiteral("cP251"), g.getNmark(QStringLiteral("3"), core::m3_251_vchhline, 1));
    v.insert(QStringLiteral("cP296"), g.getNmark(QStringLiteral("3"), core::m3_296_zeroledger, 1));
    v.insert(QStringLiteral("cP299"), g.getNmark(QStringLiteral("3"), core::m3_299_rptvline, 1));
}

// Share of `amount` in `base` with two decimals: 25 of 200 gives 2500 / 200 = 12.50. A zero base
// gives 0.00 instead of a division by zero, as in a period without sales.
Decimal pct(const Decimal& amount, const Decimal& base)
{
    if (base.isZero())
        return Decimal(0, 2);
    return (amount * Decimal(100)).divided(base, 2);
}

} // namespace

// ---- settings -----------------------------------------------------------

BookSettings BookSettings::fromSettings(const core::Globals& g)
{
    // Reads from string "3"; the length defaults to one character, and the account codes ask for
    // four.
    auto m3 = [&](int pos, int len = 1) { return g.getNmark(QStringLiteral("3"), pos, len); };
    BookSettings s;
    // Only the digits 0 to 4 are accepted as the number of decimals; a blank, a letter or "7"
    // becomes "0". The value stays text because the layouts receive it as `cPridec`.
    s.decimals = m3(core::m3_242_acamtdec).trimmed();
    if (s.decimals.isEmpty() || !s.decimals.at(0).isDigit() || s.decimals.at(0) > u'4')
        s.decimals = QStringLiteral("0");
    s.periodic = m3(core::m3_241_invmethod) == u"1";
    s.trialStock = m3(core::m3_247_trialstock) == u"1";
    s.trialBefore = m3(core::m3_248_trialbefore);
    s.incomeAfter = m3(core::m3_249_incomeafter) == u"1";
    s.skipEmptyLedger = m3(core::m3_250_emptyledger) == u"1";
    s.continuation = m3(core::m3_297_vchclean) == u"1";
    s.configured = m3(core::m3_300_acctdefault) == u"1";
    const QString v = m3(reporting::m3_253_rptvariant);
    // A blank or "0" means the standard layouts. Other characters switch to the second set, whose
    // names end in "2".
    s.variant = !v.trimmed().isEmpty() && v != u"0";
    s.rocYears = g.rocYears();
    s.stockCode = m3(core::m3_309_stockacct, 4);
    s.cogsCode = m3(core::m3_329_cogsacct, 4);
    s.purchCode = m3(core::m3_337_purchacct, 4);
    s.openStockCode = m3(core::m3_333_openstock, 4);
    s.closeStockCode = m3(core::m3_341_closestock, 4);
    s.curProfitCode = m3(core::m3_317_curprofit, 4);
    // The cash account and its memo mark come from string "2", unlike the other codes, which stand
    // in string "3".
    s.cashCode = g.getNmark(QStringLiteral("2"), core::m2_123_cashno, 4);
    s.cashMark = g.getNmark(QStringLiteral("2"), core::m2_127_cashmark, 1).trimmed();
    return s;
}

// With the variant on, "rpacc" becomes "rpacc2". Books that set a fixed layout name do not pass
// through here and ignore the setting.
QString BookSettings::layout(const QString& name) const { return variant ? name + u'2' : name; }

// The test for empty text covers settings that were not filled by `fromSettings`, where taking the
// first character would be out of range.
int BookSettings::scale() const { return decimals.isEmpty() ? 0 : decimals.at(0).digitValue(); }

// Turns a four-digit setting into a full account: "1201" becomes "1201-000". An unusable code
// gives an empty string, which callers must test for before they use it as a key.
QString BookSettings::account(const QString& code)
{
    return digitsCode(code) ? code + QStringLiteral("-000") : QString();
}

// Without the `configured` switch the fixed account applies and the code in the settings is
// ignored. With the switch on, an unusable code gives an empty string and not the fixed account.
QString BookSettings::inventoryAccount() const
{
    return configured ? account(stockCode) : QStringLiteral("1201-000");
}
// Follows the same rule as the inventory account; the balance sheet replaces an empty answer with
// 3219-000, because it needs a line for the profit.
QString BookSettings::currentProfitAccount() const
{
    return configured ? account(curProfitCode) : QStringLiteral("3219-000");
}
// An empty answer here or from the closing stock account makes the income statement refuse when
// stock is kept periodically.
QString BookSettings::openingStockAccount() const
{
    return configured ? account(openStockCode) : QStringLiteral("5110-000");
}
QString BookSettings::closingStockAccount() const
{
    return configured ? account(closeStockCode) : QStringLiteral("5210-000");
}
// The cash book uses 1101-000 when this is empty, so it can be opened before the code has been
// set.
QString BookSettings::cashAccount() const
{
    return configured ? account(cashCode) : QStringLiteral("1101-000");
}

// Four digits with leading zeros: 2024 gives "0113" with ROC years (2024 - 1911 = 113) and "2024"
// otherwise. The closed years' openings are looked up by this text, so its form has to match the
// one stored in `itemyear`.
QString yearText(const QDate& date, bool rocYears)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("%1").arg(rocYears ? date.year() - 1911 : date.year(), 4, 10, QLatin1Char('0'));
}

// ---- journal ------------------------------------------------------------

namespace {

// Each account's name joined to the lines `l` as `n`: the chart's first
// stored row under the line's code, from the table of first rows that the
// engine builds once for the statement and probes by code on each line. On
// SQLite the limit keeps that table from being folded into the outer
// statement, which would look for the first row again on every line.
QString accountNameJoin(const Store& st)
{
    return QStringLiteral(" LEFT JOIN (SELECT x.itemno, x.itemname FROM ga.items x WHERE NOT EXISTS "
                          "(SELECT 1 FROM ga.items y WHERE y.itemno = x.itemno AND y._rid < x._rid)%1) n ON n.itemno = l.itemno")
        .arg(st.engine() == store::Engine::SQLite ? QStringLiteral(" LIMIT -1") : QString());
}

// Each account's name beside the lines of a streamed book as `itemname`,
// taken from the chart read once a pass (its first stored row under a
// code) rather than joined to every line of every page.
void addAccountNames(reporting::StoreQuery& query)
{
    // Searches for the account column by name, so the call works for a field list of another
    // order, but the fields of the lines must have been added first.
    int code = -1;
    for (int c = 0; c < query.fields.size() && code < 0; ++c)
        if (query.fields[c].name == u"itemno")
            code = c;
    Q_ASSERT(code >= 0);
    // The statement selects an empty text as a placeholder, which keeps columns and fields the
    // same in number. The lookup then fills that position from the account code. Columns added
    // later go behind it and do not move its index.
    query.columns.append(QStringLiteral("''"));
    query.fields.append(FieldDef::of(QStringLiteral("itemname"), "C(40)"));
    query.lookups.append({int(query.fields.size()) - 1, code, QStringLiteral("SELECT itemno, itemname FROM ga.items ORDER BY _rid")});
}

// The earliest entry before the period of a number entered in it, from
// `hacfirst` (the empty text when there is none), while that table holds a
// row for every closed header; nothing when it cannot tell. The closed
// headers change only at the year-end, the deletion of closed years and the
// data console, which make the table's rows again; a header written by
// other means leaves the counts apart, and the start is searched for.
std::optional<QString> keptEarliest(Store& st, const QVariantMap& params)
{
    if (!st.tableExists(QStringLiteral("ga"), QStringLiteral("hacfirst")))
        return std::nullopt;
    // Both counts and the earliest entry come from one statement, so they belong to the same state
    // of the store.
    auto q = st.exec(QStringLiteral("SELECT (SELECT count(*) FROM ga.hacc), (SELECT count(*) FROM ga.hacfirst), "
                                    "(SELECT min(firstin) FROM ga.hacfirst WHERE indate >= :b AND indate <= :e)"),
                     params);
    if (!q || !q->next())
        return std::nullopt;
    const qint64 headers = q->value(0).toLongLong(), kept = q->value(1).toLongLong();
    const QString first = q->value(2).toString();
    // `next` alone does not show whether a read ended well, so the status is asked before the
    // numbers are believed. With 1200 headers and 1199 kept rows the table is not used and the
    // caller searches instead.
    if (!st.readStatus(*q) || headers != kept)
        return std::nullopt;
    // Only an entry before the period matters. For a start of 2023-01-01, "2022-12-28" is returned
    // and "2023-01-05" gives the empty text, meaning that the walk can start with the period.
    return first < params.value(QStringLiteral("b")).toString() ? first : QString();
}

// The same searched for among the headers. Of the headers entered in the
// period and those entered before it (counted no further than the choice
// needs) the fewer are walked: each of the period's looks for an earlier
// entry of its number, one step into the index of numbers and entry dates,
// or the period's numbers are gathered once (compared by their bytes) and
// each earlier header is looked up among them. Of two long sides the
// period's are walked.
Result<QString> searchedEarliest(Store& st, const QVariantMap& params)
{
    // The inner limits stop counting at 50000, since the choice below needs only to know which
    // side is smaller, not the full number.
    auto sides = st.exec(QStringLiteral("SELECT (SELECT count(*) FROM (SELECT 1 FROM ga.hacc WHERE indate < :b LIMIT 50000) p), "
                                        "(SELECT count(*) FROM (SELECT 1 FROM ga.hacc WHERE indate >= :b AND indate <= :e LIMIT 50000) q)"),
                         params);
    if (!sides)
        return sides.status();
    const bool known = sides->next();
    const qint64 before = known ? sides->value(0).toLongLong() : 0, within = known ? sides->value(1).toLongLong() : 0;
    // A failed read must not pass for two empty sides, which would report that there is no earlier
    // entry.
    if (Status s = st.readStatus(*sides); !s)
        return s;
    // With nothing on one side no number can have been entered both before and within the period.
    if (before == 0 || within == 0)
        return QString();
    // With 120 headers in the period and 50000 before it, the 120 are walked. When both counts
    // reach the cap they are equal, and the same branch is taken.
    const QString earlier =
        within <= before
            ? QStringLiteral("SELECT min(x.indate) FROM ga.hacc y JOIN ga.hacc x ON x.accno = y.accno AND x.indate < :b "
                             "WHERE y.indate >= :b AND y.indate <= :e")
            : QStringLiteral("SELECT min(x.indate) FROM ga.hacc x WHERE x.indate < :b AND (CASE WHEN %1 IN "
                             "(SELECT %2 FROM ga.hacc y WHERE y.indate >= :b AND y.indate <= :e) THEN 1 ELSE 0 END) = 1")
                  .arg(st.dialect().bytewiseKeySql(QStringLiteral("x.accno")), st.dialect().bytewiseKeySql(QStringLiteral("y.accno")));
    auto first = st.exec(earlier, params);
    if (!first)
        return first.status();
    // `min` over no rows answers one row holding NULL, which becomes the empty text: no earlier
    // entry.
    const QString earliest = first->next() ? first->value(0).toString() : QString();
    if (Status s = st.readStatus(*first); !s)
        return s;
    return earliest;
}

} // namespace

Result<Book> journal(Store& st, const core::Globals& g, const JournalOptions& o)
{
    // Describes the journal of a period as a stream and does not read its lines. `history`
    // switches both tables and the field list to the closed years, and `byEntryDate` selects by
    // the header's entry date instead of the line's voucher date.
    const BookSettings s = BookSettings::fromSettings(g);
    const QString lines = o.history ? QStringLiteral("ga.hacitem") : QStringLiteral("ga.acitem");
    const QString headers = o.history ? QStringLiteral("ga.hacc") : QStringLiteral("ga.acc");
    const store::TableDef def = o.history ? schema::MakeTable_HACITEM() : schema::MakeTable_ACITEM();
    QVariantMap params{{QStringLiteral("b"), iso(o.from)}, {QStringLiteral("e"), iso(o.to)}};

    const QString byDate = QStringLiteral("%1.accdate >= :b AND %1.accdate <= :e");
    // The lines are selected through their header here, because the entry date compared is the one
    // in the header table.
    const QString byEntry = QStringLiteral("EXISTS (SELECT 1 FROM %2 h WHERE h.accno = %1.accno AND h.indate >= :b AND h.indate <= :e)");
    // The alias is a parameter because the same condition is needed for the outer lines `l` and
    // for the inner lines `c` of the memo search.
    auto selection = [&](const QString& alias) -> QString {
        return o.byEntryDate ? byEntry.arg(alias, headers) : byDate.arg(alias);
    };
    QString where = selection(QStringLiteral("l"));
    // The memo search applies to the open year alone. It selects by voucher: one line containing
    // the text brings in the voucher's other lines in the date range as well, so the entry is seen
    // whole.
    const QString memo = o.memo.trimmed();
    if (!o.history && !memo.isEmpty()) {
        params.insert(QStringLiteral("m"), memo);
        where = QStringLiteral("l.accdate >= :b AND l.accdate <= :e AND l.accno IN (SELECT c.accno FROM %1 c WHERE %2 AND %3)")
                    .arg(lines, selection(QStringLiteral("c")), st.dialect().containsSql(QStringLiteral("c.memo"), QStringLiteral(":m")));
    }

    // Columns and fields are filled in step, since position n of the statement is read into field
    // n. The names are added after them and need the account column to be there.
    reporting::StoreQuery query;
    for (const FieldDef& f : def.fields) {
        query.columns.append(QStringLiteral("l.") + f.name);
        query.fields.append(f);
    }
    addAccountNames(query);
    query.from = lines + QStringLiteral(" l");
    if (o.history && o.byEntryDate) {
        // The closed years by entry date order a voucher's lines by the
        // earliest entry date among the headers of its number (numbers may
        // repeat across closed years). That header is joined to its lines,
        // so the pages walk the headers in entry-date order and each page
        // seeks where the one before ended instead of sorting the period.
        query.columns.append(QStringLiteral("h.indate"));
        // The field is appended after the name column, so the lookup index set by
        // `addAccountNames` stays right.
        query.fields.append(FieldDef::of(QStringLiteral("hindate"), "D"));
        query.keys = {QStringLiteral("h.indate"), QStringLiteral("h.accno"), QStringLiteral("h._rid"), QStringLiteral("l._rid")};
        query.from = QStringLiteral("ga.hacc h JOIN ga.hacitem l ON l.accno = h.accno");
        // The walk starts at the earliest entry of a number entered in the
        // period, found once: the period's start unless a number entered
        // in it was entered before too, so a late period does not walk
        // every earlier header. `hacfirst` holds it for each header; where
        // it does not cover the period it is searched for.
        auto before = st.exec(QStringLiteral("SELECT 1 FROM ga.hacc WHERE indate < :b LIMIT 1"), params);
        if (!before)
            return before.status();
        // A cheap probe first: when no header was entered before the period, neither the kept
        // table nor the search is needed.
        const bool enteredBefore = before->next();
        if (Status s = st.readStatus(*before); !s)
            return s;
        QString earliest;
        if (!enteredBefore) {
            // Nothing entered before the period: it starts at its start.
        } else if (std::optional<QString> kept = keptEarliest(st, params)) {
            earliest = *kept;
        } else {
            auto searched = searchedEarliest(st, params);
            if (!searched)
                return searched.status();
            earliest = *searched;
        }
        // `s` is at or before the period's start. For a period from 2023-01-01 holding a number
        // first entered on 2022-12-28, the walk starts on 2022-12-28, and the condition below
        // leaves out the other headers met on the way.
        params.insert(QStringLiteral("s"), earliest.isEmpty() ? iso(o.from) : earliest);
        // The first header of its number, at or before the period's end, of
        // a number with a header in the period.
        where = QStringLiteral("h.indate >= :s AND h.indate <= :e AND NOT EXISTS (SELECT 1 FROM ga.hacc x WHERE x.accno = h.accno AND "
                               "(x.indate < h.indate OR (x.indate = h.indate AND x._rid < h._rid))) AND "
                               "(h.indate >= :b OR EXISTS (SELECT 1 FROM ga.hacc y WHERE y.accno = h.accno AND y.indate >= :b AND y.indate <= :e))");
    } else {
        // The row number ends the keys so that two lines of one voucher still have a definite
        // order, which a stream resumed from its last key depends on.
        query.keys = {QStringLiteral("l.accdate"), QStringLiteral("l.accno"), QStringLiteral("l._rid")};
    }
    query.where = where;
    query.params = params;

    // Whether there is a line at all; the totals are summed as the report
    // reads its lines, so nothing reads the period before the first page.
    auto any = st.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(query.from, where), params);
    // The probe runs the same source and condition as the stream, so a mistake in the statement
    // shows up here and not in the middle of printing.
    if (!any)
        return any.status();
    Book b;
    // -1 means that there are lines but they have not been counted; 0 means that there are none.
    b.rowCount = any->next() ? -1 : 0;
    // Pairs of layout variable and column: the sums of `pricea` and `priceb` go to the two total
    // variables.
    b.columnSums = {{QStringLiteral("nTotpricea"), QStringLiteral("pricea")}, {QStringLiteral("nTotpriceb"), QStringLiteral("priceb")}};
    b.variables.insert(QStringLiteral("cPtype"), o.byEntryDate ? QStringLiteral("登錄日期") : QStringLiteral("傳票日期"));
    b.variables.insert(QStringLiteral("dBeginno"), o.from);
    b.variables.insert(QStringLiteral("dEndno"), o.to);
    if (!o.history)
        b.variables.insert(QStringLiteral("cMemo"), memo);
    b.variables.insert(QStringLiteral("cPridec"), s.decimals);
    // The table takes its fields before the query is moved into the stream on the next line; in
    // the other order it would be built from a moved-from list.
    b.rows = reporting::ReportTable(query.fields);
    b.stream = std::make_shared<reporting::StoreRows>(st, std::move(query));
    addLayoutFlags(g, b.variables);
    // The closed years have one fixed layout, so the variant setting affects the open year's
    // journal only.
    b.layout = o.history ? QStringLiteral("rpacch") : s.layout(QStringLiteral("rpacc"));
    // An empty journal of the open year is not printed and brings a message instead. An empty book
    // of the closed years leaves both members as a `Book` starts them.
    if (!o.history && b.rowCount == 0) {
        b.print = false;
        b.message = QStringLiteral("S無資料");
    }
    return b;
}

// Streams the closed years' lines whose memo contains the text, across all their dates. Blank text
// sets no condition, so the whole table is listed.
Result<Book> memoQuery(Store& st, const core::Globals& g, const QString& memo)
{
    const BookSettings s = BookSettings::fromSettings(g);
    const QString text = memo.trimmed();
    reporting::StoreQuery query;
    for (const FieldDef& f : schema::MakeTable_HACITEM().fields) {
        query.columns.append(QStringLiteral("l.") + f.name);
        query.fields.append(f);
    }
    addAccountNames(query);
    query.from = QStringLiteral("ga.hacitem l");
    if (!text.isEmpty()) {
        query.where = st.dialect().containsSql(QStringLiteral("l.memo"), QStringLiteral(":m"));
        query.params.insert(QStringLiteral("m"), text);
    }
    // Ordered by voucher date and then by storage order; the row number makes the key definite for
    // lines of one day.
    query.keys = {QStringLiteral("l.accdate"), QStringLiteral("l._rid")};
    Book b;
    // Set without a probe, unlike in the journal: whether there is a line shows only when the
    // stream is read.
    b.rowCount = -1;
    b.variables = {{QStringLiteral("cPridec"), s.decimals}, {QStringLiteral("lcMemo"), text}};
    b.rows = reporting::ReportTable(query.fields);
    b.stream = std::make_shared<reporting::StoreRows>(st, std::move(query));
    addLayoutFlags(g, b.variables);
    b.layout = QStringLiteral("rpdmemo");
    return b;
}

// ---- account ledger -----------------------------------------------------

namespace {

// The chart's part in one ledger: its name, its balance side and its
// opening on that side.
struct LedgerHead {
    // A listed account the chart does not hold keeps these defaults: a blank name, the debit side
    // and an opening of 0.00.
    QString name = QStringLiteral(" ");
    bool credit = false;
    bool inChart = false;
    Decimal opening = Decimal(0, 2);
};

// A stored text as a field of its width holds it: without trailing blanks.
QByteArrayView trimmed(QByteArrayView t)
{
    // Shortens the view and copies nothing, so the result is good only as long as the bytes it was
    // taken from.
    while (!t.isEmpty() && t.back() == ' ')
        t.chop(1);
    return t;
}

} // namespace

// Builds one ledger per listed account in list order. Names, openings and earlier balances are
// read once for the whole range of codes, and then one statement runs per account. `next` is asked
// before an account, and false ends the run without an error; `each` receives the finished book,
// and its failure ends the run with that status.
Status accountLedgers(Store& st, const core::Globals& g, const LedgerOptions& o, const QStringList& accounts,
                      const std::function<bool(int)>& next, const std::function<Status(int, Book&)>& each)
{
    // The range below starts from the first key, so the list must not be empty.
    if (accounts.isEmpty())
        return Status::ok();
    const BookSettings s = BookSettings::fromSettings(g);
    const QString lines = o.history ? QStringLiteral("ga.hacitem") : QStringLiteral("ga.acitem");
    QStringList keys;
    keys.reserve(accounts.size());
    for (const QString& a : accounts)
        keys << rtrimmed(a.left(8));
    // An account's group: itself, or in the summary form every account
    // sharing its first four characters.
    auto group = [&](const QString& key) { return o.summary ? key.left(4) : key; };
    // The same cut as `group`, written for the store. If the two differed, sums would be filed
    // under keys that the ledgers do not look up.
    const QString groupOf = o.summary ? QStringLiteral("substr(%1, 1, 4)") : QStringLiteral("%1");
    // The chart rows and lines of every listed account lie in one range of
    // codes, from the first to the last in the store's order.
    QString first = group(keys.first()), last = first;
    // The smallest and largest code are found with the store's own comparison, because the range
    // is tested there; the order of `QString` could leave a listed account outside.
    for (const QString& key : keys) {
        const QString k = group(key);
        if (store::big5Compare(k, first) < 0)
            first = k;
        if (store::big5Compare(k, last) > 0)
            last = k;
    }
    QVariantMap params{{QStringLiteral("f"), first}, {QStringLiteral("t"), last}, {QStringLiteral("b"), iso(o.from)}, {QStringLiteral("e"), iso(o.to)}};
    // The marker occurs twice, once per bound, and the later `arg` replaces both with the column
    // of the statement at hand.
    const QString range = groupOf + QStringLiteral(" >= :f AND ") + groupOf + QStringLiteral(" <= :t");

    // Names, sides and openings from the chart, the first stored row of each account naming it.
    QHash<QString, LedgerHead> heads;
    // The balance side by single account, kept apart from the heads because a summary ledger mixes
    // lines of several accounts and shows the side of each line's own account.
    QHash<QString, QString> sides;
    {
        auto q = st.exec(QStringLiteral("SELECT itemno, itemname, short, remaina, remainb FROM ga.items WHERE %1 ORDER BY _rid")
                             .arg(range.arg(QStringLiteral("itemno"))),
                         params);
        if (!q)
            return q.status();
        QHash<QString, std::pair<Decimal, Decimal>> openings;
        while (q->next()) {
            const QString item = q->value(0).toString();
            // The name and side come from the first stored row, but the openings below are added
            // for repeated rows too.
            if (!sides.contains(item)) {
                sides.insert(item, q->value(2).toString());
                LedgerHead& h = heads[item];
                h.inChart = true;
                h.name = rtrimmed(q->value(1).toString());
                // A side text beginning with "-" marks an account whose balance stands on the
                // credit side.
                h.credit = q->value(2).toString().startsWith(u'-');
            }
            // In the summary form the accounts "1101-001" and "1101-002" both add to the entry
            // "1101"; otherwise the account is its own group.
            auto& op = openings[group(item)];
            op.first += amountOf(q->value(3));
            op.second += amountOf(q->value(4));
        }
        if (o.history) {
            // Closed years: the openings of the year's snapshot, of two the first stored one.
            params.insert(QStringLiteral("y"), yearText(o.from, s.rocYears));
            // Drops the open year's openings gathered above and fills the map from the snapshot.
            // Names and balance sides still come from the current chart.
            openings.clear();
            auto h = st.exec(QStringLiteral("SELECT h.itemno, h.remaina, h.remainb FROM ga.hitems h WHERE h.itemyear = :y AND %1 "
                                            "AND h._rid = (SELECT min(x._rid) FROM ga.hitems x WHERE x.itemyear = h.itemyear AND x.itemno = h.itemno)")
                                 .arg(range.arg(QStringLiteral("h.itemno"))),
                             params);
            if (!h)
                return h.status();
            while (h->next()) {
                auto& op = openings[group(h->value(0).toString())];
                op.first += amountOf(h->value(1));
                op.second += amountOf(h->value(2));
            }
        }
        // Runs after the openings are complete, since a summary needs the accounts of its group
        // added up first. Looking up a listed account that is not in the chart creates its default
        // head.
        for (const QString& key : keys) {
            LedgerHead& h = heads[key];
            const auto op = openings.value(group(key), {Decimal(0, 2), Decimal(0, 2)});
            // The opening is turned to the account's own side: 1000 debit and 300 credit give 700
            // for a debit account and -700 for a credit account.
            h.opening = h.credit ? op.second - op.first : op.first - op.second;
        }
    }
    // The lines before the period, debit less credit, of every group at once:
    // the open year's, or the closed year's from 1 January. Live lines count
    // only when their account is in the chart: one range sum of the covering
    // index per account of the chart, in one statement (grouping the lines
    // instead would compare every line's account once more), a summary
    // adding up its accounts. History counts every line of the group. Each
    // line's debit less credit errs by at most half a unit in the last place
    // of the engine's number, far below a cent, and the compensated sum is
    // rounded to cents.
    QHash<QString, Decimal> before;
    // Without a start date there is nothing before the period, and the ledger begins with the
    // opening alone.
    if (o.from.isValid()) {
        QString sql;
        if (o.history) {
            // The snapshot holds the openings of one year, so movements are added from 1 January
            // of that year; earlier lines must not be added to it.
            params.insert(QStringLiteral("y0"), iso(QDate(o.from.year(), 1, 1)));
            const QString by = groupOf.arg(QStringLiteral("l.itemno"));
            sql = QStringLiteral("SELECT %2, sum(l.pricea - l.priceb) FROM ga.hacitem l WHERE %1 AND l.accdate < :b AND l.accdate >= :y0 GROUP BY %2")
                      .arg(range.arg(QStringLiteral("l.itemno")), by);
        } else {
            sql = QStringLiteral("SELECT c.itemno, (SELECT sum(l.pricea - l.priceb) FROM ga.acitem l WHERE l.itemno = c.itemno AND l.accdate < :b) "
                                 "FROM (SELECT DISTINCT itemno FROM ga.items WHERE %1) c")
                      .arg(range.arg(QStringLiteral("itemno")));
        }
        auto q = st.exec(sql, params);
        if (!q)
            return q.status();
        while (q->next()) {
            // History is already grouped by the statement. The open year answers per account, and
            // the accounts of a summary are added up here.
            before[o.history ? q->value(0).toString() : group(q->value(0).toString())] += amountOf(q->value(1));
        }
    }

    // One account's lines of the period: a range of the covering index.
    const QString rule = o.summary ? QStringLiteral("substr(%1, 1, 4) = :p") : QStringLiteral("%1 = :i");
    // A summary of the open year finds its accounts through the chart, which keeps lines on
    // unknown accounts out, in agreement with the balance before the period. The other forms test
    // the line's account directly.
    const QString accountsOfLedger = o.history || !o.summary
        ? rule.arg(QStringLiteral("l.itemno"))
        : QStringLiteral("l.itemno IN (SELECT DISTINCT c.itemno FROM ga.items c WHERE %1)").arg(rule.arg(QStringLiteral("c.itemno")));
    // The ordering columns are selected only where the memo lines are merged in.
    QString linesSql = QStringLiteral("SELECT l.accdate, l.accno, l.itemno, l.memo, l.pricea, l.priceb%3 "
                                      "FROM %1 l WHERE %2 AND l.accdate >= :b AND l.accdate <= :e")
                           .arg(lines, accountsOfLedger, s.continuation ? QStringLiteral(", 0 AS vn_kind, l.line_no") : QString());
    if (s.continuation) {
        // The memo line right after an account line of the same voucher.
        linesSql += QStringLiteral(" UNION ALL SELECT m.accdate, m.accno, m.itemno, m.memo, m.pricea, m.priceb, 1, m.line_no "
                                   "FROM %1 l JOIN %1 m ON m.accno = l.accno AND m.line_no = l.line_no + 1 "
                                   "WHERE %2 AND l.accdate >= :b AND l.accdate <= :e AND trim(m.itemno) = '' "
                                   "AND trim(m.memo) <> '' AND m.pricea = 0 AND m.priceb = 0")
                        .arg(lines, accountsOfLedger);
    }
    // Within a voucher its lines come in line order, as every save stores them.
    linesSql += s.continuation ? QStringLiteral(" ORDER BY 1, 2, 7, 8") : QStringLiteral(" ORDER BY l.accdate, l.accno, l.line_no");

    // The positions of these fields are used as numbers below, 0 for the date up to 7 for the
    // side, so a change of order has to be followed there.
    const QList<FieldDef> fields{FieldDef::of("accdate", "D"),      FieldDef::of("accno", "C(10)"),
                                 FieldDef::of("itemno", "C(8)"),    FieldDef::of("memo", "C(50)"),
                                 FieldDef::of("pricea", "N(14,2)"), FieldDef::of("priceb", "N(14,2)"),
                                 FieldDef::of("presum", "N(17,2)"), FieldDef::of("short", "C(2)")};
    // The balance brought forward is dated the day before the period: a ledger from 2024-03-01
    // opens with 2024-02-29.
    const QDate openDate = o.from.isValid() ? o.from.addDays(-1) : QDate();
    const QString lnKtype = o.summary ? QStringLiteral("總科目") : QStringLiteral("細科目");
    const QVariant zero = QVariant::fromValue(Decimal(0, 2));

    for (int index = 0; index < keys.size(); ++index) {
        if (next && !next(index))
            break;
        const QString& key = keys[index];
        const LedgerHead& head = heads[key];
        const bool credit = head.credit;
        // In the detailed form of the open year, an account missing from the chart gets its
        // opening row and no lines. The summary form needs no such test, because its statement
        // goes through the chart itself.
        const bool anyLines = o.history || head.inChart || o.summary;
        // The sums before the period are debit less credit and are turned to the account's side. A
        // credit account opening at 500 with an earlier sum of -200 brings 700 forward.
        Decimal brought = head.opening;
        if (anyLines) {
            const Decimal earlier = before.value(group(key), Decimal(0, 2));
            brought += credit ? -earlier : earlier;
        }

        Book b;
        b.rows = reporting::ReportTable(fields);
        // The first row carries the balance brought forward and no amounts, so the period's totals
        // do not include it.
        if (Status r = append(b.rows, {openDate, QString(), QString(), QStringLiteral("上日結餘"), zero, zero,
                                       QVariant::fromValue(brought.rounded(2)), QString()});
            !r)
            return r;

        // Amounts and balances are carried in cents: every amount is whole cents.
        const qint64 broughtCents = brought.rounded(2).units();
        // The running balance starts from the rounded amount shown in the opening row, so the
        // printed column adds up from what the reader sees.
        qint64 running = broughtCents, totalA = 0, totalB = 0;
        if (anyLines) {
            // Both values are set on the shared parameters again for each account; a detailed
            // ledger's statement refers to `i` and a summary's to `p`.
            params.insert(QStringLiteral("i"), key);
            params.insert(QStringLiteral("p"), key.left(4));
            auto q = st.exec(linesSql, params);
            if (!q)
                return q.status();
            // The lines are read typed, in place, not a QVariant per value.
            store::StatementResult* r = store::StatementResult::of(*q);
            Q_ASSERT(r);   // the store's connections run on its own drivers
            if (!r)
                return Status::fail(QStringLiteral("ledger: not a store query"));
            QByteArray lastDay, lastItem;
            QDate day;
            QString item, side;
            while (q->next()) {
                // Columns 4 and 5 are the two amounts, read as hundredths, so that the additions
                // are done in whole numbers.
                const qint64 a = r->decimalAt(4, 2).units(), c = r->decimalAt(5, 2).units();
                // The balance moves on the account's own side: at 70000 cents a debit line of
                // 12500 gives 82500 for a debit account and 57500 for a credit account.
                running += credit ? c - a : a - c;
                totalA += a;
                totalB += c;
                // Many lines share a day and an account: each is turned into
                // its value (and its side looked up) once per run of lines.
                if (const QByteArrayView t = r->utf8At(0); t != lastDay) {
                    // The bytes are copied because the view belongs to the row being read, while
                    // the comparison happens at the next one.
                    lastDay = t.toByteArray();
                    day = store::StatementResult::dateOf(t);
                }
                if (const QByteArrayView t = r->utf8At(2); t != lastItem) {
                    const QString code = QString::fromUtf8(t);
                    // The side is left blank in the closed years, where the whole ledger passes it
                    // once as `lcShort`. A line without an account finds no side either.
                    if (code != item && !o.history)
                        side = sides.value(code);
                    lastItem = t.toByteArray();
                    item = code;
                }
                // The balance is the one value not copied from a column of
                // its own width: it alone is checked.
                const Decimal balance(running, 2);
                // The quick test covers the usual case. A balance too wide for the column goes
                // through the field's own check, which supplies the error message to return.
                if (!balance.fits(17, 2)) {
                    auto checked = fields[6].coerce(QVariant::fromValue(balance));
                    if (!checked)
                        return checked.status();
                }
                // The row starts empty (no date, blank texts, amounts of 0).
                const int at = b.rows.appendRow();
                b.rows.setTyped(at, 0, day);
                b.rows.setTypedUtf8(at, 1, trimmed(r->utf8At(1)));
                b.rows.setTyped(at, 2, item);
                b.rows.setTypedUtf8(at, 3, trimmed(r->utf8At(3)));
                // Zero amounts are skipped because the appended row already holds them, which
                // saves two writes for the side of a line that is empty.
                if (a)
                    b.rows.setTyped(at, 4, Decimal(a, 2));
                if (c)
                    b.rows.setTyped(at, 5, Decimal(c, 2));
                b.rows.setTyped(at, 6, balance);
                b.rows.setTyped(at, 7, side);
            }
        }
        // The count includes the row brought forward, so a ledger without movement has exactly 1
        // row; the test for leaving out empty ledgers below depends on that.
        b.rowCount = b.rows.rowCount();
        // The code is padded to the full width of eight characters. The totals cover the period's
        // lines, while `nPresum` is the closing balance including what was brought forward.
        b.variables = {{QStringLiteral("lcItemno"), key.leftJustified(8, u' ')},
                       {QStringLiteral("lcItemname"), head.name},
                       {QStringLiteral("lnKtype"), lnKtype},
                       {QStringLiteral("xBeginno"), o.from},
                       {QStringLiteral("xEndno"), o.to},
                       {QStringLiteral("nTotpricea"), QVariant::fromValue(Decimal(totalA, 2))},
                       {QStringLiteral("nTotpriceb"), QVariant::fromValue(Decimal(totalB, 2))},
                       {QStringLiteral("nPresum"), QVariant::fromValue(Decimal(running, 2))},
                       {QStringLiteral("cPridec"), s.decimals}};
        addLayoutFlags(g, b.variables);
        if (o.history) {
            b.variables.insert(QStringLiteral("lcShort"), credit ? QStringLiteral("-") : QString());
            b.variables.insert(QStringLiteral("lcYearno"), yearText(o.from, s.rocYears));
            // The closed years use one layout whatever the variant; the open year's name goes
            // through the variant setting.
            b.layout = QStringLiteral("rpditemH");
        } else {
            b.layout = s.layout(QStringLiteral("rpditem"));
            // A ledger without movement is left out when the setting says so.
            if (s.skipEmptyLedger && b.rowCount == 1)
                b.print = false;
        }
        // The book is passed by reference and not used again afterwards, so the receiver may move
        // it away, as `accountLedger` does.
        if (Status r = each(index, b); !r)
            return r;
    }
    return Status::ok();
}

// A single ledger is a run over a list of one, so it follows the same rules for openings and sums
// as a whole series.
Result<Book> accountLedger(Store& st, const core::Globals& g, const LedgerOptions& o)
{
    const QString itemno = o.itemno.left(8);
    if (o.history) {
        // Openings are taken from the snapshot of the start date's year alone, so a period
        // reaching into another year would start from the wrong place and is refused. The test
        // needs both dates to be valid.
        if (o.from.isValid() && o.to.isValid() && o.from.year() != o.to.year())
            return Result<Book>::fail(QStringLiteral("S 歷史分類帳不可跨年"));
        if (itemno.trimmed().isEmpty())
            return Result<Book>::fail(QStringLiteral("S科目代號不可空白,請輸入!!"));
    }
    Book out;
    // The empty braces stand for no `next` function, which skips the question before the account.
    // The callback runs once and moves the book out.
    if (Status s = accountLedgers(st, g, o, {itemno}, {}, [&](int, Book& b) {
            out = std::move(b);
            return Status::ok();
        });
        !s)
        return s;
    return out;
}

// ---- stock values -------------------------------------------------------

Result<StockValues> periodStock(Store& st, const core::Globals& g, const QDate& from, const QDate& to)
{
    // The value with the earliest date in the table, whatever the period. The trial balance
    // measures from it how far stock had moved before the period began.
    auto first = st.exec(QStringLiteral("SELECT stvalue FROM ga.totst ORDER BY datadate, _rid LIMIT 1"));
    if (!first)
        return first.status();
    if (!first->next())
        return Result<StockValues>::fail(QStringLiteral("S檔內無存貨總值資料"));
    StockValues v;
    v.initial = amountOf(first->value(0));
    // Opening stock is the value recorded for the day before the period: one starting 2024-03-01
    // needs a value dated exactly 2024-02-29, and a neighbouring date is not accepted.
    const QDate before = from.isValid() ? from.addDays(-1) : QDate();
    auto b = stockOn(st, before);
    if (!b)
        return b.status();
    if (!*b)
        return Result<StockValues>::fail(missingStock(g, before));
    // The first star opens the result and the second the optional; both were tested above.
    v.opening = **b;
    auto e = stockOn(st, to);
    if (!e)
        return e.status();
    if (!*e)
        return Result<StockValues>::fail(missingStock(g, to));
    v.closing = **e;
    return v;
}

// ---- trial balance ------------------------------------------------------

Result<Book> trialBalance(Store& st, const core::Globals& g, const PeriodOptions& o)
{
    // Shows per account the sums before the period, in it, and the net of both. Closing vouchers
    // are taken out of both parts, openings are added to the part before, and with periodic stock
    // the inventory and cost accounts get computed entries.
    const BookSettings s = BookSettings::fromSettings(g);
    // Stock is worked into the trial balance only when both settings are on; otherwise the three
    // stock values stay 0.00 and no stock value needs to exist.
    const bool periodic = s.periodic && s.trialStock;
    StockValues stock{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    QString stockAcct, cogsAcct, purchAcct;
    if (periodic) {
        stockAcct = BookSettings::account(s.stockCode);
        cogsAcct = BookSettings::account(s.cogsCode);
        purchAcct = BookSettings::account(s.purchCode);
        // All three accounts are needed, because the entries below move amounts between them; one
        // missing account would leave the statement out of balance.
        if (stockAcct.isEmpty() || cogsAcct.isEmpty() || purchAcct.isEmpty())
            return Result<Book>::fail(QStringLiteral("S存貨、銷貨成本或進貨科目代號未設定,無法進行試算"));
        auto v = periodStock(st, g, o.from, o.to);
        if (!v)
            return v.status();
        stock = *v;
    }
    const QVariantMap params{{QStringLiteral("b"), iso(o.from)}, {QStringLiteral("e"), iso(o.to)}};
    const QString with = QString::fromLatin1(kLineAccounts);
    // The recursive query ends with a row of NULL after the last account, which is filtered out
    // here.
    const QString accounts = QStringLiteral("SELECT itemno FROM a0 WHERE itemno IS NOT NULL");
    auto before = rangeSums(st, with, accounts, QStringLiteral("ga.acitem"), QStringLiteral("l.accdate < :b"), params);
    if (!before)
        return before.status();
    auto period = rangeSums(st, with, accounts, QStringLiteral("ga.acitem"), QStringLiteral("l.accdate >= :b AND l.accdate <= :e"), params);
    if (!period)
        return period.status();
    // Seven nines select here, where the income statement asks for eight, so a number with exactly
    // seven is left out of this statement but not of that one.
    const QString nines = QStringLiteral("9999999");
    // One read up to the end date serves both parts; the split by `b` then gives the share to take
    // from the sums before the period and from those within it.
    auto closing = closingSums(st, nines, QStringLiteral("l.accdate <= :e"), params, true);
    if (!closing)
        return closing.status();
    SumMap cb, cp;
    // Entries marked "<" go to the part before the period with the mark removed, so that both maps
    // use plain account codes again.
    for (auto it = closing->begin(); it != closing->end(); ++it)
        (it.key().startsWith(u'<') ? cb[it.key().mid(1)] : cp[it.key()]) = *it;
    subtract(*before, cb);
    subtract(*period, cp);

    // `a` and `b` are debit and credit before the period including openings, `a1` and `b1` those
    // within it, and `ra` and `rb` the openings on their own.
    struct Row {
        Decimal a = Decimal(0, 2), b = Decimal(0, 2), a1 = Decimal(0, 2), b1 = Decimal(0, 2);
        Decimal ra = Decimal(0, 2), rb = Decimal(0, 2);
    };
    QMap<QString, Row> rows;
    // A summary gathers accounts under their main account: "1101-002" keeps "1101-" and becomes
    // "1101-000".
    auto keyOf = [&](const QString& itemno) -> QString { return o.summary ? itemno.left(5) + QStringLiteral("000") : itemno; };
    for (auto it = before->begin(); it != before->end(); ++it) {
        Row& r = rows[keyOf(it.key())];
        r.a += it->debit;
        r.b += it->credit;
    }
    for (auto it = period->begin(); it != period->end(); ++it) {
        Row& r = rows[keyOf(it.key())];
        r.a1 += it->debit;
        r.b1 += it->credit;
    }
    {
        // Reads the chart directly, so an account with an opening gets a row even when it had no
        // lines. A row of the chart is added as often as it is stored.
        auto q = st.exec(QStringLiteral("SELECT itemno, remaina, remainb FROM ga.items WHERE remaina <> 0 OR remainb <> 0"));
        if (!q)
            return q.status();
        while (q->next()) {
            Row& r = rows[keyOf(q->value(0).toString())];
            const Decimal a = amountOf(q->value(1)), c = amountOf(q->value(2));
            r.a += a;
            r.b += c;
            r.ra += a;
            r.rb += c;
        }
    }
    if (periodic) {
        // The change in stock between the first recorded value and the period's start, entered as
        // if it had been booked earlier. With 100 at first and 150 at the start, inventory gets 50
        // debit and cost of goods 50 credit.
        const Decimal d = stock.opening - stock.initial;
        Row& inv = rows[keyOf(stockAcct)];
        Row& cogs = rows[keyOf(cogsAcct)];
        // A fall in stock goes to the opposite sides with its sign turned, so no column receives a
        // negative amount: a difference of -20 adds 20 to inventory's credit and 20 to the cost's
        // debit.
        if (!d.isNegative()) {
            inv.a += d;
            cogs.b += d;
        } else {
            inv.b -= d;
            cogs.a -= d;
        }
        // `value` returns a copy and does not create a row, so an account without purchases stays
        // off the statement. In the summary form it is the main account's total.
        const Row purch = rows.value(keyOf(purchAcct));
        const Decimal p = purch.a1 - purch.b1;
        // With opening stock 150, net purchases 400 and closing stock 120 the cost is 150 + 400 -
        // 120 = 430.
        const Decimal c = stock.opening + p - stock.closing;
        // Continuing those numbers, inventory gets 400 debit and 430 credit and so moves from 150
        // to 120, while cost of goods gets 430 debit and 400 credit. Both sides grow by 830 and
        // the statement stays balanced.
        Row& inv2 = rows[keyOf(stockAcct)];
        inv2.a1 += p;
        inv2.b1 += c;
        Row& cogs2 = rows[keyOf(cogsAcct)];
        cogs2.a1 += c;
        cogs2.b1 += p;
    }
    auto chart = chartRows(st);
    if (!chart)
        return chart.status();
    QList<FieldDef> fields{FieldDef::of("itemno", "C(8)"),      FieldDef::of("itemname", "C(40)"),
                           FieldDef::of("pricea", "N(17,3)"),   FieldDef::of("priceb", "N(17,3)"),
                           FieldDef::of("pricea1", "N(17,3)"),  FieldDef::of("priceb1", "N(17,3)"),
                           FieldDef::of("tpricea", "N(17,3)"),  FieldDef::of("tpriceb", "N(17,3)"),
                           FieldDef::of("remaina", "N(14,2)"),  FieldDef::of("remainb", "N(14,2)")};
    Book b;
    b.rows = reporting::ReportTable(fields);
    // Column totals in the order of `vals`; the six variables below are taken from them by
    // position.
    Decimal t[6] = {Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        const Row& r = *it;
        // The net stands on one side only: 700 debit against 900 credit gives 0.00 and 200, and a
        // net of zero leaves both columns at 0.00.
        const Decimal net = (r.a + r.a1) - (r.b + r.b1);
        const Decimal ta = net.isNegative() || net.isZero() ? Decimal(0, 2) : net;
        const Decimal tb = net.isNegative() ? -net : Decimal(0, 2);
        const Decimal vals[6] = {r.a, r.b, r.a1, r.b1, ta, tb};
        for (int i = 0; i < 6; ++i)
            t[i] += vals[i];
        // An account the chart does not hold finds an empty row there, so its name stays blank but
        // its amounts are still listed and counted.
        if (auto s2 = append(b.rows, {it.key(), cutWidth(chart->value(it.key()).name, 40), QVariant::fromValue(r.a),
                                      QVariant::fromValue(r.b), QVariant::fromValue(r.a1), QVariant::fromValue(r.b1),
                                      QVariant::fromValue(ta), QVariant::fromValue(tb), QVariant::fromValue(r.ra),
                                      QVariant::fromValue(r.rb)});
            !s2)
            return s2;
    }
    b.rowCount = b.rows.rowCount();
    // `cP2417` joins two switches into one text: "10" means that stock is kept periodically but
    // not worked into this statement.
    b.variables = {{QStringLiteral("lcKtype"), o.summary ? QStringLiteral("總科目") : QStringLiteral("細科目")},
                   {QStringLiteral("xBeginno"), o.from},
                   {QStringLiteral("xEndno"), o.to},
                   {QStringLiteral("nTotpricea"), QVariant::fromValue(t[0])},
                   {QStringLiteral("nTotpriceb"), QVariant::fromValue(t[1])},
                   {QStringLiteral("nTotalpa1"), QVariant::fromValue(t[2])},
                   {QStringLiteral("nTotalpb1"), QVariant::fromValue(t[3])},
                   {QStringLiteral("nTotalpa"), QVariant::fromValue(t[4])},
                   {QStringLiteral("nTotalpb"), QVariant::fromValue(t[5])},
                   {QStringLiteral("cPridec"), s.decimals},
                   {QStringLiteral("cP248"), s.trialBefore},
                   {QStringLiteral("cP2417"), QString(QStringLiteral("%1%2").arg(s.periodic ? 1 : 0).arg(s.trialStock ? 1 : 0))},
                   {QStringLiteral("nInitvalue"), QVariant::fromValue(stock.initial)},
                   {QStringLiteral("nBegvalue"), QVariant::fromValue(stock.opening)},
                   {QStringLiteral("nEndvalue"), QVariant::fromValue(stock.closing)}};
    addLayoutFlags(g, b.variables);
    b.layout = s.layout(QStringLiteral("rptrial"));
    return b;
}

// ---- income statement ---------------------------------------------------

namespace {

// The kinds this statement has a place for. An account of another kind in classes 4 to 8 makes the
// statement refuse, so a new section has to be added here and in the computation below.
const QStringList kSections{QStringLiteral("41"), QStringLiteral("51"), QStringLiteral("56"), QStringLiteral("57"),
                            QStringLiteral("59"), QStringLiteral("61"), QStringLiteral("62"), QStringLiteral("71"),
                            QStringLiteral("73"), QStringLiteral("81")};

// These two kinds count credit less debit and the others debit less credit, so income and expenses
// both come out positive in the normal case, and the results subtract the expenses.
bool creditKind(const QString& kind) { return kind == u"41" || kind == u"71"; }

} // namespace

Result<Book> incomeStatement(Store& st, const core::Globals& g, const PeriodOptions& o)
{
    // Works in four steps: sums per account for the period, replacement of the stock accounts,
    // totals per kind and account, and then the rows section by section with the results in
    // between.
    const BookSettings s = BookSettings::fromSettings(g);
    StockValues stock{Decimal(0, 2), Decimal(0, 2), Decimal(0, 2)};
    const QString openAcct = s.openingStockAccount(), closeAcct = s.closingStockAccount();
    if (s.periodic) {
        // Empty only when the accounts are taken from the settings and a code there is not usable;
        // the fixed accounts pass this test.
        if (openAcct.isEmpty() || closeAcct.isEmpty())
            return Result<Book>::fail(QStringLiteral("S期初或期末存貨科目代號未設定,無法計算損益表"));
        auto v = periodStock(st, g, o.from, o.to);
        if (!v)
            return v.status();
        stock = *v;
    }
    auto chart = chartRows(st);
    if (!chart)
        return chart.status();
    auto kinds = kindNames(st);
    if (!kinds)
        return kinds.status();
    const QVariantMap params{{QStringLiteral("b"), iso(o.from)}, {QStringLiteral("e"), iso(o.to)}};
    const QString accounts = QStringLiteral("SELECT DISTINCT itemno FROM ga.items WHERE substr(kindno, 1, 1) >= '4' AND substr(kindno, 1, 1) <= '8'");
    const QString dates = QStringLiteral("l.accdate >= :b AND l.accdate <= :e");
    // Checked over the lines of all classes before summing, because a line on an unknown account
    // has no class and could belong to this statement.
    if (Status known = accountsInChart(st, dates, params, "損益表"); !known)
        return known;
    auto sums = rangeSums(st, QString(), accounts, QStringLiteral("ga.acitem"), dates, params);
    if (!sums)
        return sums.status();
    // Closing vouchers of the period are taken out unless the setting asks for the figures after
    // them. Left in, they would cancel the very balances that the statement reports.
    if (!s.incomeAfter) {
        auto c = closingSums(st, QStringLiteral("99999999"), dates, params);
        if (!c)
            return c.status();
        subtract(*sums, *c);
    }
    // Accounts whose kind stands in no section would fall out of every total.
    QStringList strays;
    // The kind is compared as stored with the two-character sections, so a longer or blank kind is
    // reported too, in the form account(kind).
    for (auto it = sums->begin(); it != sums->end(); ++it) {
        const QString kind = chart->value(it.key()).kind;
        if (!kSections.contains(kind))
            strays.append(QStringLiteral("%1(%2)").arg(rtrimmed(it.key()), kind));
    }
    if (!strays.isEmpty())
        return Result<Book>::fail(QStringLiteral("S下列科目的類別不屬於損益表任何段落,無法計算損益表: ") + strays.join(QStringLiteral(", ")));

    struct Line {
        QString itemno;
        Decimal debit, credit;
    };
    QList<Line> lines;
    for (auto it = sums->begin(); it != sums->end(); ++it) {
        // The booked amounts of both stock accounts are dropped, since the recorded stock values
        // replace them just below; keeping both would count stock twice.
        if (s.periodic && (it.key() == openAcct || it.key() == closeAcct))
            continue;
        lines.append({it.key(), it->debit, it->credit});
    }
    if (s.periodic) {
        // Opening stock enters as a debit and closing stock as a credit. In a kind counted debit
        // less credit, 150 opening, 400 purchases and 120 closing add up to a cost of 430.
        lines.append({openAcct, stock.opening, Decimal(0, 2)});
        lines.append({closeAcct, Decimal(0, 2), stock.closing});
    }
    if (lines.isEmpty())
        return Result<Book>::fail(QStringLiteral("W無實際資料計算損益表"));

    QMap<QString, Decimal> totals;   // key: kind + account
    for (const Line& l : lines) {
        const auto c = chart->constFind(l.itemno);
        const QString account = o.summary ? l.itemno.left(4) + QStringLiteral("-000") : l.itemno;
        // The key joins kind and account, which sorts the accounts by kind: "51" and "5110-000"
        // give "515110-000". A stock account missing from the chart uses its code alone, and its
        // first two digits then serve as the kind.
        const QString key = c != chart->constEnd() ? c->kind.left(2).leftJustified(2, u' ') + account : account;
        const QString kind = key.left(2);
        const Decimal amount = creditKind(kind) ? l.credit - l.debit : l.debit - l.credit;
        totals[key] += amount;
    }
    QMap<QString, Decimal> kindTotals;
    // Sections without accounts are entered with zero, so that the variables for the layout exist
    // for all of them.
    for (const QString& k : kSections)
        kindTotals.insert(k, Decimal(0, 2));
    // Accounts that net to zero are removed and do not get a row. `erase` returns the next
    // position, so the iterator is advanced only in the other case.
    for (auto it = totals.begin(); it != totals.end();) {
        if (it->isZero()) {
            it = totals.erase(it);
            continue;
        }
        kindTotals[it.key().left(2)] += *it;
        ++it;
    }
    // Net sales are the base of the percentage column; when they are zero, `pct` makes all
    // percentages 0.00.
    const Decimal t41 = kindTotals.value(QStringLiteral("41"));
    QList<FieldDef> fields{FieldDef::of("itemname", "C(30)"), FieldDef::of("pricea", "N(17,3)"),
                           FieldDef::of("priceb", "N(17,3)"), FieldDef::of("pricec", "N(17,3)")};
    Book b;
    b.rows = reporting::ReportTable(fields);
    // The status tests true while no row has failed. Once one fails, the later calls do nothing
    // and the first error is the one returned.
    Status failed = Status::ok();
    auto row = [&](const QString& name, const Decimal& a, const Decimal& bb, const Decimal& c) {
        if (failed)
            failed = append(b.rows, {cutWidth(name, 30), QVariant::fromValue(a), QVariant::fromValue(bb), QVariant::fromValue(c)});
    };
    const Decimal zero(0, 2);
    auto kindName = [&](const QString& code) -> QString {
        const auto k = kinds->constFind(code);
        return k != kinds->constEnd() ? *k : QStringLiteral("*未 定 義 類 別*");
    };
    // getcom_1: one section's heading and accounts.
    auto getcom_1 = [&](const QString& code) {
        // Collects the section's accounts by the first two characters of the key, in account
        // order.
        QList<std::pair<QString, Decimal>> own;
        for (auto it = totals.begin(); it != totals.end(); ++it)
            if (it.key().left(2) == code)
                own.append({it.key(), *it});
        // These four sections keep their heading with zero amounts even without accounts; the
        // others are left out then.
        const bool always = code == u"41" || code == u"51" || code == u"56" || code == u"81";
        if (own.isEmpty() && !always)
            return;
        const Decimal total = kindTotals.value(code);
        // The heading carries the section's total in the second amount column and the accounts
        // stand in the first, so a reader does not add a total to its parts.
        row(QStringLiteral("〔") + kindName(code) + QStringLiteral("〕"), zero, total, pct(total, t41));
        for (const auto& [key, amount] : own) {
            // The first two characters are the kind; the account code for the chart starts after
            // them. In the summary form this looks for the main account's own name.
            const auto c = chart->constFind(key.mid(2));
            row(c != chart->constEnd() ? c->name : QStringLiteral("*** 未  定  義 ***"), amount, zero, pct(amount, t41));
        }
    };
    auto blank = [&]() { row(QString(), zero, zero, zero); };
    auto result = [&](const char* caption, const Decimal& v) { row(QString::fromUtf8(caption), zero, v, pct(v, t41)); };
    auto T = [&](const char* code) { return kindTotals.value(QString::fromLatin1(code)); };
    getcom_1(QStringLiteral("41"));
    blank();
    getcom_1(QStringLiteral("51"));
    blank();
    // With sales of 1000 and a cost of 600 the gross profit is 400; the further results are
    // carried on from this value.
    const Decimal gross = T("41") - T("51");
    result("◎  營 業 毛 利  ◎", gross);
    blank();
    for (const char* c : {"56", "57", "59", "61", "62"})
        getcom_1(QString::fromLatin1(c));
    blank();
    // Continuing with 400 gross, sections of 250 in all leave 150 operating profit. All five are
    // subtracted, including those left out of the rows because they have no accounts.
    const Decimal operating = gross - T("56") - T("57") - T("59") - T("61") - T("62");
    result("◎  營  業  利  益  ◎", operating);
    blank();
    getcom_1(QStringLiteral("71"));
    blank();
    getcom_1(QStringLiteral("73"));
    blank();
    // With 30 in kind 71 and 10 in kind 73 the 150 become 170, and 20 in kind 81 then leave 150 as
    // the last result.
    const Decimal profit = operating + T("71") - T("73");
    result("◎  本  期  損  益  ◎", profit);
    blank();
    getcom_1(QStringLiteral("81"));
    blank();
    result("◎  稅  後  損  益  ◎", profit - T("81"));
    if (!failed)
        return failed;
    b.rowCount = b.rows.rowCount();
    b.variables = {{QStringLiteral("lcKtype"), o.summary ? QStringLiteral("總科目") : QStringLiteral("細科目")},
                   {QStringLiteral("ldBdate"), o.from},
                   {QStringLiteral("ldEdate"), o.to},
                   {QStringLiteral("cPridec"), s.decimals},
                   {QStringLiteral("cP241"), s.periodic ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("cP333"), s.openStockCode},
                   {QStringLiteral("cP341"), s.closeStockCode},
                   {QStringLiteral("nBegvalue"), QVariant::fromValue(stock.opening)},
                   {QStringLiteral("nEndvalue"), QVariant::fromValue(stock.closing)}};
    // The names are made from the kind: kind 41 gives `nPrice41` and `kname41`. A layout can print
    // a section's total from these without reading the rows.
    for (auto it = kindTotals.begin(); it != kindTotals.end(); ++it) {
        b.variables.insert(QStringLiteral("nPrice") + it.key().trimmed(), QVariant::fromValue(*it));
        b.variables.insert(QStringLiteral("kname") + it.key().trimmed(), kindName(it.key()));
    }
    addLayoutFlags(g, b.variables);
    b.layout = s.layout(QStringLiteral("rpincome"));
    return b;
}

// ---- balance sheets -----------------------------------------------------

Result<Book> balanceSheet(Store& st, const core::Globals& g, const SheetOptions& o)
{
    // Adds up everything to the date, fits in the stock value and the profit, and writes the
    // result either as one long list or as two halves side by side. The profit is not read from
    // the books but is the difference that makes both sides equal.
    const BookSettings s = BookSettings::fromSettings(g);
    if (!o.date.isValid())
        return Result<Book>::fail(QStringLiteral("S請輸入查詢結止日期"));
    const QString invAcct = s.inventoryAccount();
    // The profit line is needed in any case, so an unusable code in the settings is replaced by
    // the fixed account.
    const QString profitAcct = s.currentProfitAccount().isEmpty() ? QStringLiteral("3219-000") : s.currentProfitAccount();
    Decimal closingStock(0, 2);
    if (s.periodic) {
        auto any = st.scalar(QStringLiteral("SELECT count(*) FROM ga.totst"));
        if (!any)
            return any.status();
        // An empty table gets its own message; a missing value for the requested day is reported
        // with that day below.
        if (any->toInt() == 0)
            return Result<Book>::fail(QStringLiteral("S檔內無存貨總值資料"));
        auto v = stockOn(st, o.date);
        if (!v)
            return v.status();
        if (!*v)
            return Result<Book>::fail(QStringLiteral("S") + g.dateText(o.date) + QStringLiteral("未建立存貨總值"));
        closingStock = **v;
    }
    auto chart = chartRows(st);
    if (!chart)
        return chart.status();
    auto kinds = kindNames(st);
    if (!kinds)
        return kinds.status();
    // There is no start date: a balance is the sum of the movements up to the day plus the
    // openings.
    const QVariantMap params{{QStringLiteral("e"), iso(o.date)}};
    const QString accounts = QStringLiteral("SELECT DISTINCT itemno FROM ga.items WHERE substr(kindno, 1, 1) >= '1' AND substr(kindno, 1, 1) <= '3'");
    if (Status known = accountsInChart(st, QStringLiteral("l.accdate <= :e"), params, "資產負債表"); !known)
        return known;
    auto sums = rangeSums(st, QString(), accounts, QStringLiteral("ga.acitem"), QStringLiteral("l.accdate <= :e"), params);
    if (!sums)
        return sums.status();
    // The openings of the chart's rows of classes 1 to 3.
    int sources = 0;
    {
        auto q = st.exec(QStringLiteral("SELECT itemno, remaina, remainb FROM ga.items WHERE (remaina <> 0 OR remainb <> 0) "
                                        "AND substr(kindno, 1, 1) >= '1' AND substr(kindno, 1, 1) <= '3'"));
        if (!q)
            return q.status();
        while (q->next()) {
            // An account with an opening and no lines gets its entry created here. Counting one
            // more line marks it as a source, so a sheet made of openings alone is not refused as
            // empty.
            Sums& x = (*sums)[q->value(0).toString()];
            x.debit += amountOf(q->value(1));
            x.credit += amountOf(q->value(2));
            x.lines += 1;
        }
    }
    if (s.periodic && !invAcct.isEmpty()) {
        // With periodic stock the recorded value stands in place of the booked inventory, openings
        // included, so this has to come after the openings were added.
        sums->remove(invAcct);
        (*sums)[invAcct] = {closingStock, Decimal(0, 2), 1};
    }
    for (const Sums& x : *sums)
        sources += x.lines;
    if (sources == 0)
        return Result<Book>::fail(QStringLiteral("W無實際資料計算資產負債表"));

    auto kindOf = [&](const QString& itemno) -> QString { return chart->value(itemno).kind.left(2); };
    // Kind and account in one key, so that the map sorts by class, then kind, then account: "11"
    // and "1101-002" give "111101-000" in the summary form.
    auto keyOf = [&](const QString& itemno) -> QString {
        return kindOf(itemno) + (o.summary ? itemno.left(4) + QStringLiteral("-000") : itemno);
    };
    // A line with both sides counts by its net on the class's own side.
    auto signedOf = [](QChar cls, const Sums& x) { return cls == u'1' ? x.debit - x.credit : x.credit - x.debit; };
    QMap<QString, Decimal> totals;
    for (auto it = sums->begin(); it != sums->end(); ++it) {
        const QString key = keyOf(it.key());
        // The first character of the key is the class. An account outside the three classes, such
        // as an inventory account missing from the chart whose key has no kind, is judged by
        // whatever stands first in its key.
        const QChar cls = key.isEmpty() ? QChar() : key.at(0);
        if (cls != u'1' && cls != u'2' && cls != u'3')
            continue;
        totals[key] += signedOf(cls, *it);
    }
    for (auto it = totals.begin(); it != totals.end();)
        it = it->isZero() ? totals.erase(it) : std::next(it);
    // Totals of assets, liabilities and equity, made after zero accounts were removed, which
    // changes nothing in the sums.
    Decimal A(0, 2), L(0, 2), E(0, 2);
    for (auto it = totals.begin(); it != totals.end(); ++it) {
        const QChar cls = it.key().at(0);
        (cls == u'1' ? A : cls == u'2' ? L : E) += *it;
    }
    // Assets of 1000 against liabilities of 400 and equity of 500 leave a profit of 100; equity
    // then becomes 600 and both sides show 1000. A loss comes out negative.
    const Decimal P = A - L - E;
    E += P;
    // The current-profit line, under the kind the year-end gives it when the
    // chart has no such account.
    QString profitKey;
    // Looks for the account under whatever kind it has, comparing the key behind its two kind
    // characters.
    for (auto it = totals.begin(); it != totals.end(); ++it)
        if (it.key().mid(2) == profitAcct)
            profitKey = it.key();
    const bool profitInChart = chart->contains(profitAcct);
    if (profitKey.isEmpty()) {
        // The kind comes from the chart when the account is there. Otherwise a configured code
        // gives its first two digits, and the fixed account is put under "32".
        const QString kind = profitInChart ? kindOf(profitAcct) : (s.configured ? profitAcct.left(2) : QStringLiteral("32"));
        profitKey = kind + profitAcct;
        totals.insert(profitKey, P);
    } else {
        totals[profitKey] += P;
    }
    // Added up only now, so that the heading of the kind that holds the profit line includes the
    // profit.
    QMap<QString, Decimal> kindTotals;
    for (auto it = totals.begin(); it != totals.end(); ++it)
        kindTotals[it.key().left(2)] += *it;

    auto kindName = [&](const QString& code) -> QString {
        const auto k = kinds->constFind(code);
        return k != kinds->constEnd() ? *k : QStringLiteral("*未  定  義  類  別*");
    };
    auto accountName = [&](const QString& key) -> QString {
        const auto c = chart->constFind(key.mid(2));
        if (c != chart->constEnd())
            return c->name;
        // The profit line has a name of its own when the chart does not hold its account; other
        // unknown accounts are marked as undefined.
        return key == profitKey && !profitInChart ? QStringLiteral("本期損益") : QStringLiteral("*未  定  義  科  目*");
    };
    // The kinds of a class with their accounts, in key order.
    struct Entry {
        bool header;
        QString name;
        Decimal amount;
    };
    // Returns a heading with the kind's total followed by its accounts. Both sheet forms are
    // written from this list, so they show the same accounts in the same order.
    auto classEntries = [&](QChar cls) {
        QList<Entry> out;
        for (auto k = kindTotals.begin(); k != kindTotals.end(); ++k) {
            if (k.key().isEmpty() || k.key().at(0) != cls)
                continue;
            out.append({true, QStringLiteral("【") + kindName(k.key()) + QStringLiteral("】"), *k});
            for (auto it = totals.begin(); it != totals.end(); ++it)
                if (it.key().left(2) == k.key())
                    out.append({false, accountName(it.key()), *it});
        }
        return out;
    };
    const Decimal zero(0, 2);
    Book b;
    Status failed = Status::ok();
    if (o.form == SheetForm::Report) {
        b.rows = reporting::ReportTable({FieldDef::of("itemname", "C(30)"), FieldDef::of("pricea", "N(17,3)"),
                                         FieldDef::of("priceb", "N(17,3)"), FieldDef::of("pricec", "N(17,3)")});
        auto row = [&](const QString& name, const Decimal& a, const Decimal& bb, const Decimal& c) {
            if (failed)
                failed = append(b.rows, {cutWidth(name, 30), QVariant::fromValue(a), QVariant::fromValue(bb), QVariant::fromValue(c)});
        };
        // passet_1: one class's kinds, each after an empty row.
        auto passet_1 = [&](QChar cls) {
            // Headings put their total in the second amount column and accounts their amount in
            // the first. The percentages are shares of total assets, for liabilities and equity as
            // well.
            for (const Entry& e : classEntries(cls)) {
                if (e.header) {
                    row(QString(), zero, zero, zero);
                    row(e.name, zero, e.amount, pct(e.amount, A));
                } else {
                    row(e.name, e.amount, zero, pct(e.amount, A));
                }
            }
        };
        row(QStringLiteral("◎  資        產  ◎"), zero, zero, zero);
        passet_1(u'1');
        row(QStringLiteral("【資產總額】"), zero, A, pct(A, A));
        row(QString(), zero, zero, zero);
        row(QStringLiteral("◎  負        債  ◎"), zero, zero, zero);
        passet_1(u'2');
        row(QStringLiteral("【負債總額】"), zero, L, pct(L, A));
        row(QString(), zero, zero, zero);
        row(QStringLiteral("◎  業主權益  ◎"), zero, zero, zero);
        passet_1(u'3');
        row(QStringLiteral("【業主權益總計】"), zero, E, pct(E, A));
        row(QString(), zero, zero, zero);
        // The profit was defined as the difference, so this sum equals total assets and its share
        // is 100.00 unless the assets are zero.
        row(QStringLiteral("◎負債與業主權益總額◎"), zero, L + E, pct(L + E, A));
    } else {
        // One side of a printed row; the left and right lists grow independently and are paired by
        // position afterwards.
        struct Half {
            QString name;
            Decimal a, b;
        };
        QList<Half> left, right;
        for (const Entry& e : classEntries(u'1')) {
            if (e.header) {
                // The asset side has an empty row in front of every kind, which the right side
                // does not have.
                left.append({QString(), zero, zero});
                left.append({e.name, zero, e.amount});
            } else {
                left.append({e.name, e.amount, zero});
            }
        }
        auto passet1_2 = [&](QChar cls) {
            for (const Entry& e : classEntries(cls))
                right.append(e.header ? Half{e.name, zero, e.amount} : Half{e.name, e.amount, zero});
        };
        passet1_2(u'2');
        right.append({QStringLiteral("負債合計："), zero, L});
        passet1_2(u'3');
        right.append({QStringLiteral("業主權益合計："), zero, E});
        // The right half starts level with the first asset kind's header.
        const int offset = left.isEmpty() ? 0 : 1;
        // The longer side decides: 10 rows on the left and 12 on the right with an offset of 1
        // give 13 rows.
        const int n = std::max<int>(int(left.size()), int(right.size()) + offset);
        b.rows = reporting::ReportTable({FieldDef::of("itemname", "C(24)"), FieldDef::of("pricea", "N(14,3)"),
                                         FieldDef::of("priceb", "N(14,3)"), FieldDef::of("itemname1", "C(24)"),
                                         FieldDef::of("pricea1", "N(14,3)"), FieldDef::of("priceb1", "N(14,3)")});
        for (int i = 0; i < n && failed; ++i) {
            const Half l = i < left.size() ? left[i] : Half{QString(), zero, zero};
            // With the offset, row 0 is blank on the right and row 1 takes its first entry.
            // Positions past either end are filled with a blank name and zeros.
            const int ri = i - offset;
            const Half r = ri >= 0 && ri < right.size() ? right[ri] : Half{QString(), zero, zero};
            failed = append(b.rows, {cutWidth(l.name, 24), QVariant::fromValue(l.a), QVariant::fromValue(l.b),
                                     cutWidth(r.name, 24), QVariant::fromValue(r.a), QVariant::fromValue(r.b)});
        }
        // The closing row shows the asset total on both sides; the right side equals it because
        // the profit was fitted in as the difference.
        if (failed)
            failed = append(b.rows, {QStringLiteral("◎  資產總額  ◎"), QVariant::fromValue(zero), QVariant::fromValue(A),
                                     QStringLiteral("◎負債與業主權益總額◎"), QVariant::fromValue(zero), QVariant::fromValue(A)});
    }
    if (!failed)
        return failed;
    b.rowCount = b.rows.rowCount();
    // Year, month and day come from the date itself.
    const QString year = s.rocYears ? QStringLiteral("%1").arg(o.date.year() - 1911, 3, 10, QLatin1Char('0'))
                                    : QString::number(o.date.year());
    // With ROC years the year has three digits, so 2024 gives "113"; month and day are filled to
    // two digits, as in "03".
    b.variables = {{QStringLiteral("lcKtype"), o.summary ? QStringLiteral("總科目") : QStringLiteral("細科目")},
                   {QStringLiteral("ldBdate"), o.date},
                   {QStringLiteral("cPridec"), s.decimals},
                   {QStringLiteral("cYear"), year},
                   {QStringLiteral("cMonthsec"), QStringLiteral("%1").arg(o.date.month(), 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("cDay"), QStringLiteral("%1").arg(o.date.day(), 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("nTotasset"), QVariant::fromValue(A)},
                   {QStringLiteral("nProfit"), QVariant::fromValue(P)}};
    addLayoutFlags(g, b.variables);
    b.layout = s.layout(o.form == SheetForm::Report ? QStringLiteral("rpasseta") : QStringLiteral("rpassetb"));
    return b;
}

// ---- cash book ----------------------------------------------------------

Result<Book> cashBook(Store& st, const core::Globals& g, const QDate& from, const QDate& to)
{
    // Lists the cash vouchers' lines of the period with a running cash balance. When a cash mark
    // is set, journal lines whose memo begins with it are listed as well, and they count in the
    // balance brought forward too.
    const BookSettings s = BookSettings::fromSettings(g);
    const QString cash = s.cashAccount().isEmpty() ? QStringLiteral("1101-000") : s.cashAccount();
    // A blank mark or "0" switches the journal lines off; the parameter `m` is set only when
    // statements refer to it.
    const bool marked = !s.cashMark.isEmpty() && s.cashMark != u"0";
    QVariantMap params{{QStringLiteral("b"), iso(from)}, {QStringLiteral("e"), iso(to)}, {QStringLiteral("c"), cash}};
    if (marked)
        params.insert(QStringLiteral("m"), s.cashMark.left(1));
    // Blanks before the mark are ignored, so a memo that was indented still counts as marked.
    const QString markRule = st.dialect().beginsWithSql(QStringLiteral("ltrim(l.memo)"), QStringLiteral(":m"));

    Decimal brought(0, 2);
    {
        // The opening comes from the first stored row of the cash account, debit less credit;
        // without such a row the book starts from 0.00.
        auto q = st.exec(QStringLiteral("SELECT remaina, remainb FROM ga.items WHERE itemno = :c ORDER BY _rid LIMIT 1"), params);
        if (!q)
            return q.status();
        if (q->next())
            brought = amountOf(q->value(0)) - amountOf(q->value(1));
        // Credit is selected first because these lines name the other side of the cash entry: an
        // amount in `priceb` raises cash and one in `pricea` lowers it.
        QString sql = QStringLiteral("SELECT sum(l.priceb), sum(l.pricea) FROM ga.cacitem l WHERE l.accdate < :b");
        if (marked)
            sql += QStringLiteral(" UNION ALL SELECT sum(l.priceb), sum(l.pricea) FROM ga.acitem l WHERE l.accdate < :b AND ") + markRule;
        auto e = st.exec(sql, params);
        if (!e)
            return e.status();
        while (e->next())
            brought += amountOf(e->value(0)) - amountOf(e->value(1));
    }
    // The constant `vn_src` tells the two sources apart, 0 for cash vouchers and 1 for journal
    // lines, and takes part in the order.
    QString sql = QStringLiteral("SELECT l.accdate, l.accno, coalesce(n.itemname, ''), "
                                 "l.memo, l.pricea, l.priceb, l.deptno, 0 AS vn_src, l._rid FROM ga.cacitem l%1 "
                                 "WHERE l.accdate >= :b AND l.accdate <= :e").arg(accountNameJoin(st));
    if (marked)
        sql += QStringLiteral(" UNION ALL SELECT l.accdate, l.accno, coalesce(n.itemname, ''), "
                              "l.memo, l.pricea, l.priceb, l.deptno, 1, l._rid FROM ga.acitem l%1 "
                              "WHERE l.accdate >= :b AND l.accdate <= :e AND ").arg(accountNameJoin(st)) + markRule;
    // By date, then cash vouchers before marked journal lines, then as stored. Row numbers of the
    // two tables are not comparable, so the source has to come before them.
    sql += QStringLiteral(" ORDER BY 1, 8, 9");
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    // Amounts wider than the book's columns are kept whole.
    QList<FieldDef> fields{FieldDef::of("accdate", "D"),        FieldDef::of("accno", "C(10)"),
                           FieldDef::of("itemname", "C(40)"),   FieldDef::of("memo1", "C(50)"),
                           FieldDef::of("pricea", "N(17,3)"),   FieldDef::of("priceb", "N(17,3)"),
                           FieldDef::of("presum", "N(15,0)"),   FieldDef::of("deptno", "C(10)")};
    Book b;
    b.rows = reporting::ReportTable(fields);
    Decimal running = brought;
    bool first = true;
    while (q->next()) {
        // The row brought forward is written with the first line, so a period without lines gives
        // an empty book and not a lone balance.
        if (first) {
            first = false;
            if (auto r = append(b.rows, {from.isValid() ? from.addDays(-1) : QDate(), QString(), QString(), QStringLiteral("上期結餘"),
                                         QVariant::fromValue(Decimal(0, 2)), QVariant::fromValue(Decimal(0, 2)),
                                         QVariant::fromValue(running.rounded(0)), QString()});
                !r)
                return r;
        }
        const Decimal a = amountOf(q->value(4)), c = amountOf(q->value(5));
        // From 1000 a line with 250 in `priceb` and 40 in `pricea` leads to 1210.
        running += c - a;
        // The balance is rounded to whole units for display only. `running` keeps its cents, so
        // rounding does not build up over the rows, and `nPresum` passes the exact value.
        if (auto r = append(b.rows, {QDate::fromString(q->value(0).toString(), Qt::ISODate), q->value(1).toString(),
                                     cutWidth(rtrimmed(q->value(2).toString()), 40), q->value(3).toString(), QVariant::fromValue(a),
                                     QVariant::fromValue(c), QVariant::fromValue(running.rounded(0)), q->value(6).toString()});
            !r)
            return r;
    }
    b.rowCount = b.rows.rowCount();
    b.variables = {{QStringLiteral("xBeginno"), from},
                   {QStringLiteral("xEndno"), to},
                   {QStringLiteral("lcCashno"), cash},
                   {QStringLiteral("cDeptname"), QStringLiteral("所有部門")},
                   {QStringLiteral("cPridec"), s.decimals},
                   {QStringLiteral("nPresum"), QVariant::fromValue(running)}};
    addLayoutFlags(g, b.variables);
    b.layout = QStringLiteral("rpcashlist");
    return b;
}

// ---- history deletion ---------------------------------------------------

namespace {

// Without a start date the deletion reaches back to the oldest entry. Counting and deleting share
// this condition, so the number shown beforehand is made by the same rule as the deletion.
QString deletionRange(const QDate& from) { return from.isValid() ? QStringLiteral("accdate >= :b AND accdate <= :e") : QStringLiteral("accdate <= :e"); }

} // namespace

// Headers and lines are counted separately, each by its own voucher date. Without an end date both
// counts stay 0 and the store is not asked.
Result<HistoryDeletion> countHistory(Store& st, const QDate& from, const QDate& to)
{
    HistoryDeletion d;
    if (!to.isValid())
        return d;
    const QVariantMap params{{QStringLiteral("b"), iso(from)}, {QStringLiteral("e"), iso(to)}};
    auto h = st.scalar(QStringLiteral("SELECT count(*) FROM ga.hacc WHERE ") + deletionRange(from), params);
    if (!h)
        return h.status();
    auto l = st.scalar(QStringLiteral("SELECT count(*) FROM ga.hacitem WHERE ") + deletionRange(from), params);
    if (!l)
        return l.status();
    d.vouchers = h->toInt();
    d.lines = l->toInt();
    return d;
}

Result<HistoryDeletion> deleteHistory(Store& st, core::Globals& g, const QDate& from, const QDate& to)
{
    HistoryDeletion d;
    // An end date is required: without it nothing is deleted and the result reports zero, which is
    // not treated as an error.
    if (!to.isValid())
        return d;
    const QVariantMap params{{QStringLiteral("b"), iso(from)}, {QStringLiteral("e"), iso(to)}};
    // Headers, lines and the table of first entries change together. A return before `commit`
    // leaves the transaction uncommitted, so lines should not remain without their headers.
    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    auto h = st.runCounted(QStringLiteral("DELETE FROM ga.hacc WHERE ") + deletionRange(from), params);
    if (!h)
        return h.status();
    auto l = st.runCounted(QStringLiteral("DELETE FROM ga.hacitem WHERE ") + deletionRange(from), params);
    if (!l)
        return l.status();
    // A number whose earliest header went keeps a later earliest entry.
    if (*h > 0)
        if (auto s = schema::fillFirstEntries(st); !s)
            return s;
    if (auto s = tx.commit(); !s)
        return s;
    // The counts are those of the deletion itself and are set after the commit; the log line that
    // follows is therefore written for a finished deletion only.
    d.vouchers = *h;
    d.lines = *l;
    (void)core::insertlog(g, QStringLiteral("歷史傳票刪除處理"), QString(), QStringLiteral("刪除"), QStringLiteral("OK"),
                          QStringLiteral("%1-%2 %3/%4").arg(iso(from), iso(to)).arg(d.vouchers).arg(d.lines));  // logged
    return d;
}

} // namespace vn::accounting

namespace vn::accounting {

using store::Result;
using store::Store;

// Lists the open year's voucher numbers between two bounds, both included, in the order they were
// stored and not by number. The bounds are compared as text, and a lower bound above the upper one
// gives an empty list.
Result<QStringList> vouchersInRange(Store& st, const QString& from, const QString& to)
{
    auto q = st.exec(QStringLiteral("SELECT accno FROM ga.acc WHERE accno >= :a AND accno <= :b ORDER BY _rid"),
                     {{QStringLiteral("a"), from}, {QStringLiteral("b"), to}});
    if (!q)
        return q.status();
    QStringList out;
    while (q->next())
        out.append(q->value(0).toString());
    return out;
}

// Finds where to open the closed years' voucher window: at the number asked for, or at the
// smallest number when it does not exist.
Result<QString> historyPosition(Store& st, const QString& accno)
{
    auto q = st.exec(QStringLiteral("SELECT accno FROM ga.hacc WHERE accno = :a ORDER BY _rid LIMIT 1"), {{QStringLiteral("a"), accno.trimmed()}});
    if (!q)
        return q.status();
    if (q->next())
        return q->value(0).toString();
    return historyStep(st, QString(), -2);
}

// Moves among the closed vouchers by number: -2 goes to the first, -1 to the one before, 1 to the
// one after, and other values to the last.
Result<QString> historyStep(Store& st, const QString& accno, int step)
{
    QString sql;
    switch (step) {
    case -2: sql = QStringLiteral("SELECT min(accno) FROM ga.hacc"); break;
    case -1: sql = QStringLiteral("SELECT max(accno) FROM ga.hacc WHERE accno < :a"); break;
    case 1: sql = QStringLiteral("SELECT min(accno) FROM ga.hacc WHERE accno > :a"); break;
    default: sql = QStringLiteral("SELECT max(accno) FROM ga.hacc"); break;
    }
    auto v = st.scalar(sql, {{QStringLiteral("a"), accno}});
    if (!v)
        return v.status();
    // `min` and `max` answer NULL when nothing lies in that direction. The number passed in is
    // returned then, so stepping past either end stays where it was.
    return v->isNull() ? accno : v->toString();
}

// Reads one closed voucher with its lines. When the number does not exist the result is still a
// success, with an unfilled header and no lines, so callers test the header's number.
Result<std::pair<HistoryHeader, reporting::ReportTable>> historyVoucher(Store& st, const QString& accno)
{
    HistoryHeader h;
    auto q = st.exec(QStringLiteral("SELECT accno, accdate, indate, pno, memo, tpricea, tpriceb FROM ga.hacc WHERE accno = :a ORDER BY _rid LIMIT 1"),
                     {{QStringLiteral("a"), accno}});
    if (!q)
        return q.status();
    if (q->next()) {
        h.accno = q->value(0).toString();
        h.accdate = QDate::fromString(q->value(1).toString(), Qt::ISODate);
        h.indate = QDate::fromString(q->value(2).toString(), Qt::ISODate);
        h.pno = q->value(3).toInt();
        h.memo = q->value(4).toString();
        h.tpricea = amountOf(q->value(5));
        h.tpriceb = amountOf(q->value(6));
    }
    reporting::ReportTable lines({FieldDef::of("line_no", "N(5)"), FieldDef::of("itemno", "C(8)"), FieldDef::of("itemname", "C(40)"),
                                  FieldDef::of("memo", "C(50)"), FieldDef::of("pricea", "N(14,2)"), FieldDef::of("priceb", "N(14,2)")});
    auto l = st.exec(QStringLiteral("SELECT l.line_no, l.itemno, coalesce(n.itemname, ''), l.memo, l.pricea, l.priceb "
                                    "FROM ga.hacitem l%1 WHERE l.accno = :a ORDER BY l.line_no, l._rid")
                         .arg(accountNameJoin(st)),
                     {{QStringLiteral("a"), h.accno}});
    if (!l)
        return l.status();
    // Without a header the number is empty, and the first test keeps lines with a blank number
    // from being shown as a voucher.
    while (!h.accno.isEmpty() && l->next())
        if (auto s = lines.appendRow({l->value(0).toInt(), l->value(1).toString(), cutWidth(rtrimmed(l->value(2).toString()), 40),
                                      l->value(3).toString(), QVariant::fromValue(amountOf(l->value(4))),
                                      QVariant::fromValue(amountOf(l->value(5)))});
            !s)
            return s;
    return std::pair<HistoryHeader, reporting::ReportTable>(h, lines);
}

// Both days are included and the list is ordered by voucher number. The amount shown is the
// header's `tpricea`; the lines are not read.
Result<QList<VoucherRow>> historyVouchersDated(Store& st, const QDate& from, const QDate& to)
{
    auto q = st.exec(QStringLiteral("SELECT accno, accdate, memo, tpricea FROM ga.hacc WHERE accdate >= :b AND accdate <= :e ORDER BY accno"),
                     {{QStringLiteral("b"), iso(from)}, {QStringLiteral("e"), iso(to)}});
    if (!q)
        return q.status();
    QList<VoucherRow> out;
    while (q->next())
        out.append({q->value(0).toString(), QDate::fromString(q->value(1).toString(), Qt::ISODate), q->value(2).toString(),
                    amountOf(q->value(3))});
    return out;
}

} // namespace vn::accounting

#include "reporting/listexport.h"

namespace vn::accounting {

namespace {

// One boxed row: the count in column 1, `amounts` (column from 1, value) in
// their columns when these sum.
void totalsRow(reporting::ListRun& run, const QList<std::pair<int, Decimal>>& amounts)
{
    // The row is one text in which "#" separates the cells and a lone "@" stands for an empty
    // cell.
    QString row = QStringLiteral("#");
    for (int i = 0; i < run.columns.size(); ++i) {
        const reporting::ListColumn& c = run.columns[i];
        // The cell's format prefix: the column's `fs` and its size with at least two digits, so a
        // size of 8 is written as "08".
        const QString head = c.fs + u',' + QString::number(c.size).rightJustified(2, u'0') + u',';
        QString item = QStringLiteral("@");
        if (i == 0) {
            item = head + QStringLiteral("@總計:共") + QString::number(run.ncounter).rightJustified(4) + QStringLiteral(" 筆");
        } else if (c.type == u'S' || c.type == u'T') {
            // Columns in `amounts` count from 1 and the loop from 0, hence the shift. Only columns
            // of type S or T take an amount; others stay empty even when one is listed for them.
            for (const auto& [column, amount] : amounts)
                if (column == i + 1)
                    item = head + u'$' + amount.rounded(std::clamp(c.decimals, 0, 4)).toString();
        }
        row += item + u'#';
    }
    run.listdata(int(run.columns.size()), row, 2);
}

// A variable that the book did not set gives an invalid value, which reads as 0.00, so the total
// row still appears.
Decimal valueOf(const QVariantMap& v, const char* name) { return amountOf(v.value(QLatin1String(name))); }

} // namespace

// The amounts are taken out of `v` now and kept by value in the returned function, which runs at
// the end of the list when `v` may be gone. Columns 4 and 5 are the debit and credit columns.
std::function<void(reporting::ListRun&)> pditem_e(const QVariantMap& v)
{
    const QList<std::pair<int, Decimal>> amounts{{4, valueOf(v, "nTotpricea")}, {5, valueOf(v, "nTotpriceb")}};
    return [amounts](reporting::ListRun& run) { totalsRow(run, amounts); };
}

std::function<void(reporting::ListRun&)> ptrial_e(const QVariantMap& v)
{
    QList<std::pair<int, Decimal>> amounts;
    // The six totals of the trial balance go to columns 3 to 8, behind account and name; the order
    // of the names has to follow the order of the columns.
    int column = 3;
    for (const char* name : {"nTotpricea", "nTotpriceb", "nTotalpa1", "nTotalpb1", "nTotalpa", "nTotalpb"})
        amounts.append({column++, valueOf(v, name)});
    return [amounts](reporting::ListRun& run) { totalsRow(run, amounts); };
}

// Makes both total rows known by name. The names given here are what a list uses to ask for its
// end step, so this has to run before such a list is exported.
void registerListEndSteps()
{
    reporting::registerListEndStep(QStringLiteral("pditem_e"), pditem_e);
    reporting::registerListEndStep(QStringLiteral("ptrial_e"), ptrial_e);
}

} // namespace vn::accounting
