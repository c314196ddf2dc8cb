/*
 * Closes the ledger up to a chosen date: the movements of the period become new opening balances
 * and the closed vouchers move into the history tables. planYearEnd reads and checks without
 * changing the ledger, and runYearEnd carries out the plan it returns. The run takes the exclusive
 * hold on ga, calls backupLedger, then makes its changes inside one transaction. The steps pass
 * their results on through remaina and remainb in ga.items, so their order matters: balances must
 * be summed before the voucher lines are deleted. Amounts are handled as debit minus credit, so a
 * profit is negative.
 */
#include "accounting/yearend.h"

#include "accounting/ledger.h"

#include "core/changelog.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "schema/ga.h"
#include "store/dialect.h"
#include "store/sqlitedriver.h"
#include "store/store.h"
#include "store/tabledef.h"
#include "store/texts.h"
#include "store/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sqlite3.h>

namespace vn::accounting {

using store::Decimal;
using store::Result;
using store::Status;
using store::Store;

namespace {

const QString kCaption = QStringLiteral("期末結轉開帳處理");

// The ledger's page cache during a carry-forward, in KiB.
constexpr int kRunCacheKiB = 128 * 1024;

// Dates are bound as ISO text, which sorts as text in the same order as in time. The comparisons
// on accdate and datadate, and min and max over them, rely on this.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// Builds a full account number from a four-character setting. A setting of "1205" gives
// "1205-000"; one that is blank, short, not numeric or "0000" gives the fallback with the same
// suffix.
QString accountSetting(const core::Globals& g, int pos, const char* fallback)
{
    const QString code = g.getNmark(QStringLiteral("3"), pos, 4);
    const bool digits = code.size() == 4 && std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); });
    if (!digits || code == QStringLiteral("0000"))
        return QLatin1String(fallback) + QStringLiteral("-000");
    return code + QStringLiteral("-000");
}

// Brings a database value to two decimals whichever type the engine returned. Null and empty text
// count as zero, a double is converted directly, and anything else is parsed from its text. Text
// that does not parse gives an invalid Decimal rather than zero.
Decimal decimalOf(const QVariant& v)
{
    if (v.isNull() || v.toString().isEmpty())
        return Decimal(0, 2);
    if (v.metaType().id() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), 2);
    auto d = Decimal::parse(v.toString());
    return d ? d->rounded(2) : Decimal::invalid();
}

// The stock value recorded for exactly this date. There are three outcomes to tell apart: a failed
// status when the query failed, an empty optional when the date has no row, and a value, which may
// be zero.
Result<std::optional<Decimal>> stockOn(Store& st, const QDate& date)
{
    auto q = st.exec(QStringLiteral("SELECT stvalue FROM ga.totst WHERE datadate = :d"), {{QStringLiteral("d"), iso(date)}});
    if (!q)
        return q.status();
    if (!q->next())
        return std::optional<Decimal>();
    return std::optional<Decimal>(decimalOf(q->value(0)));
}

// Column names in definition order, joined for use in SQL. An empty `only` means no filter. Using
// one list for both the INSERT and the SELECT side pairs columns by name, so the two tables need
// not have the same physical layout.
QString fieldList(const store::TableDef& def, const QStringList& only = {})
{
    QStringList names;
    for (const auto& f : def.fields)
        if (only.isEmpty() || only.contains(f.name))
            names.append(f.name);
    return names.join(u',');
}

QStringList namesOf(const store::TableDef& def)
{
    QStringList out;
    for (const auto& f : def.fields)
        out.append(f.name);
    return out;
}

// Stores a net balance by its sign: debit when zero or more, else credit.
const char* kDebitOfNet = "CASE WHEN (%1) >= 0 THEN round(%1, 2) ELSE 0 END";
// The mirror of kDebitOfNet: the sign is turned so that the stored credit is positive. A net of
// -250 gives remaina 0 and remainb 250; a net of 0 leaves both at 0.
const char* kCreditOfNet = "CASE WHEN (%1) < 0 THEN round(-(%1), 2) ELSE 0 END";

// Sets both balance columns from one net expression. SQL evaluates the right-hand sides against
// the row as it was before the update, so netSql may itself read remaina and remainb. Both
// `netSql` and `where` are pasted in as SQL text; values belong in `params`.
Status setNet(Store& st, const QString& netSql, const QString& where, const QVariantMap& params)
{
    return st.run(QStringLiteral("UPDATE ga.items SET remaina = %1, remainb = %2 WHERE %3")
                      .arg(QString::fromLatin1(kDebitOfNet).arg(netSql), QString::fromLatin1(kCreditOfNet).arg(netSql), where),
                  params);
}

// Amounts travel as decimal text, not as a double, which is why the statements using them wrap the
// parameter in CAST AS NUMERIC.
QString amountParam(const Decimal& d) { return d.rounded(2).toString(); }

} // namespace

YearEndOptions YearEndOptions::fromSettings(const core::Globals& g)
{
    YearEndOptions o;
    o.periodic = g.getNmark(QStringLiteral("3"), core::m3_241_invmethod, 1) == QStringLiteral("1");
    o.stockAccount = accountSetting(g, core::m3_309_stockacct, "1201");
    o.currentProfit = accountSetting(g, core::m3_317_curprofit, "3219");
    o.priorProfit = accountSetting(g, core::m3_321_prevprofit, "3218");
    o.openingStock = accountSetting(g, core::m3_333_openstock, "5110");
    o.closingStock = accountSetting(g, core::m3_341_closestock, "5210");
    o.kindByCode = g.getNmark(QStringLiteral("3"), core::m3_300_acctdefault, 1) == QStringLiteral("1");
    o.rocYears = g.rocYears();
    return o;
}

// The first and last voucher dates. On a journal without dated vouchers min and max are NULL,
// which turns into two invalid dates under a successful result, so callers must test isValid().
Result<std::pair<QDate, QDate>> voucherPeriod(Store& st)
{
    auto q = st.exec(QStringLiteral("SELECT min(accdate), max(accdate) FROM ga.acitem WHERE accdate <> ''"));
    if (!q)
        return q.status();
    if (!q->next())
        return std::pair<QDate, QDate>();
    return std::pair<QDate, QDate>(QDate::fromString(q->value(0).toString(), Qt::ISODate),
                                   QDate::fromString(q->value(1).toString(), Qt::ISODate));
}

// Checks whether the carry-forward can run and collects its figures. The period starts at the
// earliest voucher still in the journal, not at a date the user picks. `dateText` only shapes the
// dates in messages; without it they appear in ISO form.
Result<YearEndPlan> planYearEnd(Store& st, const YearEndOptions& o, const QDate& to,
                                const std::function<QString(const QDate&)>& dateText)
{
    const bool en = st.english();
    auto text = [&](const QDate& d) { return dateText ? dateText(d) : iso(d); };
    auto period = voucherPeriod(st);
    if (!period)
        return period.status();
    YearEndPlan plan;
    plan.from = period->first;
    plan.to = to;
    if (!plan.from.isValid())
        return Result<YearEndPlan>::fail(store::uiText(en, "S檔內無傳票資料,無法進行結轉開帳", "SThere are no vouchers to carry forward"));
    if (!to.isValid() || to < plan.from)
        return Result<YearEndPlan>::fail(store::uiText(en, "S結轉截止日期不可早於起始日期", "SThe to-date cannot be before the from-date"));
    // The year is compared with that of the oldest voucher, so vouchers left over from 2023 block
    // a closing date in 2024 until 2023 has been closed.
    if (to.year() != plan.from.year())
        return Result<YearEndPlan>::fail(store::uiText(en, "S不可跨年度結轉，請先結轉上一年度", "SA carry-forward cannot span two years; close the earlier year first"));
    // The run adds the current profit to the prior profit and then zeroes the current one. With
    // one account in both roles the result would be wiped out by that second update.
    if (o.currentProfit == o.priorProfit)
        return Result<YearEndPlan>::fail(store::uiText(en, "S本期損益與上期損益科目不可相同", "SThe current and prior profit accounts must differ"));
    if (o.periodic) {
        auto any = st.scalar(QStringLiteral("SELECT count(*) FROM ga.totst"));
        if (!any)
            return any.status();
        if (any->toInt() == 0)
            return Result<YearEndPlan>::fail(store::uiText(en, "S檔內無存貨總值資料", "SThere are no stock values on file"));
        // The opening stock is looked for on the last day of the previous year first, then on the
        // day before the first voucher. With a first voucher on 2024-01-05 that means 2023-12-31,
        // then 2024-01-04. The second lookup runs only when the first found no row; a recorded
        // zero counts as found.
        const QDate yearStart(to.year(), 1, 1);
        auto opening = stockOn(st, yearStart.addDays(-1));
        if (!opening)
            return opening.status();
        if (!*opening) {
            opening = stockOn(st, plan.from.addDays(-1));
            if (!opening)
                return opening.status();
        }
        if (!*opening)
            return Result<YearEndPlan>::fail(u'S' + text(plan.from.addDays(-1)) +
                                             store::uiText(en, "未建立存貨總值,無法進行結轉開帳", " has no stock value; the carry-forward cannot run"));
        // The closing value must be recorded on the closing date itself; there is no fallback to
        // an earlier day.
        auto closing = stockOn(st, to);
        if (!closing)
            return closing.status();
        if (!*closing)
            return Result<YearEndPlan>::fail(u'S' + text(to) +
                                             store::uiText(en, "未建立存貨總值,無法進行結轉開帳", " has no stock value; the carry-forward cannot run"));
        plan.openingStock = **opening;
        plan.closingStock = **closing;
    }
    // Counts voucher headers with the same date condition the run uses to move them. Vouchers
    // dated after `to` stay in the journal and are not counted.
    auto n = st.scalar(QStringLiteral("SELECT count(*) FROM ga.acc WHERE accdate <= :t"), {{QStringLiteral("t"), iso(to)}});
    if (!n)
        return n.status();
    plan.vouchers = n->toInt();
    return plan;
}

// Copies the ledger tables and compares row counts with the live ones before reporting success. On
// PostgreSQL the copies are tables in the schema bak; with the embedded engine it is a separate
// database file in backupDir. The caller holds ga exclusively, so the counts cannot drift between
// copy and comparison.
Status backupLedger(Store& st, const QString& backupDir, const QDate& to)
{
    const QString stamp = to.toString(QStringLiteral("yyyyMMdd"));
    const auto def = schema::gaDefinition();
    // The names come from the schema definition, so a table added there is included in the backup
    // and its checks without a change here.
    QStringList tables;
    for (const auto& make : def.tables)
        tables.append(make().name);
    auto liveCount = [&](const QString& table) -> Result<qint64> {
        auto v = st.scalar(QStringLiteral("SELECT count(*) FROM ga.%1").arg(store::Dialect::quoted(table)));
        if (!v)
            return v.status();
        return v->toLongLong();
    };
    auto failed = [&](const QString& why) {
        return Status::fail(store::uiText(st.english(), "S備份失敗,結轉開帳未執行: %1", "SThe backup failed; nothing was carried forward: %1").arg(why));
    };

    if (st.engine() == store::Engine::PostgreSQL) {
        store::Transaction tx(st);
        if (!tx)
            return tx.status();
        if (auto s = st.run(QStringLiteral("CREATE SCHEMA IF NOT EXISTS bak")); !s)
            return failed(s.message());
        // An earlier backup for the same date is kept: when acc_20241231 exists the suffix becomes
        // 20241231_1, then 20241231_2. Only the acc copy is probed, since the tables of one backup
        // share a suffix and are created in one transaction.
        QString suffix = stamp;
        for (int i = 1; st.tableExists(QStringLiteral("bak"), QStringLiteral("acc_") + suffix); ++i)
            suffix = stamp + QStringLiteral("_%1").arg(i);
        for (const QString& t : tables) {
            const QString copy = QStringLiteral("bak.%1").arg(store::Dialect::quoted(t + u'_' + suffix));
            if (auto s = st.run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM ga.%2").arg(copy, store::Dialect::quoted(t))); !s)
                return failed(s.message());
            // A count that cannot be read is treated like a mismatch. Returning here leaves before
            // the commit.
            auto c = st.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(copy));
            auto l = liveCount(t);
            if (!c || !l || c->toLongLong() != *l)
                return failed(t);
        }
        return tx.commit();
    }

    if (!QDir().mkpath(backupDir))
        return failed(backupDir);
    QString target = QDir(backupDir).absoluteFilePath(QStringLiteral("ga%1.db").arg(stamp));
    // Picks the first free name, ga20241231.db, then ga20241231_1.db, so an existing backup is not
    // overwritten.
    for (int i = 1; QFileInfo::exists(target); ++i)
        target = QDir(backupDir).absoluteFilePath(QStringLiteral("ga%1_%2.db").arg(stamp).arg(i));
    // A page-by-page copy of the ledger file through the engine's backup
    // interface: a consistent snapshot, as fast as the disk writes it.
    auto* driver = dynamic_cast<store::SqliteDriver*>(st.connection().driver());
    // The backup interface needs the raw sqlite3 handle, and ga must be attached to that
    // connection because "ga" is the source name passed to sqlite3_backup_init below.
    if (!driver || !driver->connection() || !st.attachDatabase(QStringLiteral("ga")))
        return failed(QStringLiteral("no ledger file"));
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed;
        // closing a null handle does nothing.
        sqlite3_close(copy);
        return failed(target);
    }
    sqlite3_exec(copy, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(copy, "main", driver->connection(), "ga");
    // A page count of -1 copies everything in one step, and full success is SQLITE_DONE, not
    // SQLITE_OK. When init returns null, its error is stored on the destination handle, so the
    // code is read from `copy`.
    int rc = b ? sqlite3_backup_step(b, -1) : sqlite3_errcode(copy);
    if (b)
        sqlite3_backup_finish(b);
    // The message belongs to the handle and must be copied out before the close. It is used only
    // when rc reports a failure.
    const QString why = QString::fromUtf8(sqlite3_errmsg(copy));
    sqlite3_close(copy);
    if (rc != SQLITE_DONE) {
        QFile::remove(target);
        return failed(why);
    }
    // The copy is checked as a database of its own: whole, and holding what the live tables hold.
    if (auto s = st.run(QStringLiteral("ATTACH DATABASE :f AS vnbakcheck"), {{QStringLiteral("f"), target}}); !s)
        return failed(s.message());
    // From here on failures are collected in `verdict` instead of returned, so that the DETACH
    // below is reached on every path. Returning early would leave vnbakcheck attached to the
    // connection and the next ATTACH under that name would fail.
    Status verdict = Status::ok();
    auto ok = st.scalar(QStringLiteral("PRAGMA vnbakcheck.quick_check"));
    if (!ok || ok->toString() != QStringLiteral("ok"))
        verdict = failed(ok ? ok->toString() : ok.message());
    for (const QString& t : tables) {
        if (!verdict)
            break;
        auto c = st.scalar(QStringLiteral("SELECT count(*) FROM vnbakcheck.%1").arg(store::Dialect::quoted(t)));
        auto l = liveCount(t);
        if (!c || !l || c->toLongLong() != *l)
            verdict = failed(t);
    }
    // A failed detach counts only if the checks passed; otherwise the earlier and more telling
    // reason is kept.
    if (auto s = st.run(QStringLiteral("DETACH DATABASE vnbakcheck")); !s && verdict)
        verdict = failed(s.message());
    return verdict;
}

// Carries out a plan from planYearEnd, which must have been made with the same options: the stock
// values in the plan are filled in only for periodic inventory. Errors and cancellations inside
// the transaction return before its commit.
Status runYearEnd(core::Globals& g, Store& st, const YearEndOptions& o, const YearEndPlan& plan, const QString& backupDir,
                  const YearEndProgress& progress)
{
    const bool en = st.english();
    // The last step only reports the end; every step before it may cancel.
    const int kSteps = o.periodic ? 11 : 10;
    int step = 0;
    // Announces a step and returns false when the user cancels; without a callback the run simply
    // goes on. The counter advances on each call, so kSteps must be changed along with the number
    // of next() calls.
    auto next = [&](const char* zh, const char* enText) {
        ++step;
        return !progress || progress(step, kSteps, store::uiText(en, zh, enText));
    };
    const Status cancelled = Status::fail(store::uiText(en, "S結轉開帳已取消,資料未變更", "SThe carry-forward was cancelled; nothing changed"));

    if (auto s = st.acquireExclusive(QStringLiteral("ga")); !s)
        return Status::fail(store::uiText(en, "W檔案使用中[ga]", "WThe file is in use [ga]") + QStringLiteral("\n") + s.message());
    // Declared only after the hold was obtained, so a failed acquire releases nothing. Locals are
    // destroyed in reverse order: the transaction ends first, then the cache size is restored, and
    // the hold on ga goes last.
    struct Release {
        Store& st;
        ~Release() { st.releaseExclusive(QStringLiteral("ga")); }
    } release{st};

    // The backup runs before the transaction below is opened: it shows the ledger untouched, and
    // on PostgreSQL it commits a transaction of its own.
    if (!next("備份會計資料", "Backing up the ledger"))
        return cancelled;
    if (auto s = backupLedger(st, backupDir, plan.to); !s)
        return s;

    // The year's lines go into each index of the history at one place per
    // account; with the embedded engine's small default page cache those
    // places no longer fit once some years lie in the history, and every
    // cache spill flushes the journal: the run would slow with each year
    // closed. The ledger's cache is raised for the run and set back after.
    std::optional<QVariant> cacheBefore;
    if (st.engine() == store::Engine::SQLite) {
        // The old size is remembered only if it could be read and the new one was set; otherwise
        // there is nothing to restore. A negative cache_size is SQLite's notation for KiB, a
        // positive one counts pages, and the old value is written back with its sign. Failing to
        // raise the cache does not stop the run.
        auto before = st.scalar(QStringLiteral("PRAGMA ga.cache_size"));
        if (before && st.run(QStringLiteral("PRAGMA ga.cache_size = -%1").arg(kRunCacheKiB)))
            cacheBefore = *before;
    }
    struct CacheBack {
        Store& st;
        const std::optional<QVariant>& before;
        ~CacheBack()
        {
            if (before)
                (void)st.run(QStringLiteral("PRAGMA ga.cache_size = %1").arg(before->toLongLong()));  // best-effort
        }
    } cacheBack{st, cacheBefore};

    store::Transaction tx(st);
    if (!tx)
        return tx.status();
    // The closed vouchers leave the journal with it held, as every voucher save and delete.
    if (auto s = holdJournal(st); !s)
        return s;
    const QString to = iso(plan.to);
    // The history key is four digits wide: 2024 is stored as "2024", or with ROC years as 2024 -
    // 1911 = 113, padded to "0113".
    const QString year = QStringLiteral("%1").arg(o.rocYears ? plan.to.year() - 1911 : plan.to.year(), 4, 10, QLatin1Char('0'));
    const QVariantMap pt{{QStringLiteral("t"), to}};

    // The chart as it stood, with the closed year's openings; a second run in
    // one year keeps the first snapshot, so the history ledger's openings
    // are not doubled.
    if (!next("複製科目歷史資料", "Copying the chart into the history"))
        return cancelled;
    const QString itemFields = fieldList(schema::MakeTable_ITEMS());
    if (auto s = st.run(QStringLiteral("INSERT INTO ga.hitems (itemyear, %1) SELECT :y, %1 FROM ga.items "
                                       "WHERE NOT EXISTS (SELECT 1 FROM ga.hitems h WHERE h.itemyear = :y)")
                            .arg(itemFields),
                        {{QStringLiteral("y"), year}});
        !s)
        return s;
    // Must precede the replacement of ga.totst further down, which deletes these rows. A date
    // already in the history keeps the value it has there.
    if (auto s = st.run(QStringLiteral("INSERT INTO ga.htotst (datadate, stvalue) SELECT datadate, stvalue FROM ga.totst t "
                                       "WHERE datadate <= :t AND NOT EXISTS (SELECT 1 FROM ga.htotst h WHERE h.datadate = t.datadate)"),
                        pt);
        !s)
        return s;

    // The profit accounts exist before any balance lands on them.
    if (!next("建立損益科目", "Adding the profit accounts"))
        return cancelled;
    struct Profit { QString code; const char* name; };
    // An account already in the chart is left as it is, name and kind included. For a new one the
    // kind is the first two characters of its number, so "3219-000" gives "32", or the fixed "32"
    // when kindByCode is off.
    for (const Profit& p : {Profit{o.currentProfit, "本期損益"}, Profit{o.priorProfit, "上期損益"}})
        if (auto s = st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname, kindno) SELECT :c, :n, :k "
                                           "WHERE NOT EXISTS (SELECT 1 FROM ga.items WHERE itemno = :c)"),
                            {{QStringLiteral("c"), p.code}, {QStringLiteral("n"), QString::fromUtf8(p.name)},
                             {QStringLiteral("k"), o.kindByCode ? p.code.left(2) : QStringLiteral("32")}});
            !s)
            return s;
    // Adds chart rows for balance-sheet accounts that have voucher lines but no entry. The
    // openings are written by UPDATE, so without a row their movements would be lost once the
    // lines are deleted. Accounts from '4' up need none, as their balances are set to zero.
    if (auto s = st.run(QStringLiteral("INSERT INTO ga.items (itemno, itemname) SELECT DISTINCT itemno, '** Unknown **' FROM ga.acitem l "
                                       "WHERE l.accdate <= :t AND l.itemno <> '' AND l.itemno < '4' "
                                       "AND NOT EXISTS (SELECT 1 FROM ga.items i WHERE i.itemno = l.itemno)"),
                        pt);
        !s)
        return s;

    // The result of the period: income-statement movements without the two
    // inventory accounts, corrected by the stock values under periodic inventory.
    if (!next("計算本期損益", "Computing the result"))
        return cancelled;
    auto r = st.scalar(QStringLiteral("SELECT round(coalesce(sum(pricea - priceb), 0), 2) FROM ga.acitem WHERE accdate <= :t "
                                      "AND itemno >= '4' AND itemno <> :os AND itemno <> :cs"),
                       {{QStringLiteral("t"), to}, {QStringLiteral("os"), o.openingStock}, {QStringLiteral("cs"), o.closingStock}});
    if (!r)
        return r.status();
    // Debit minus credit, so a profit comes out negative. Income of 1000 and costs of 700 give
    // -300; with an opening stock of 200 and a closing stock of 250 the result is -300 + 200 - 250
    // = -350, a profit of 350 that setNet stores as a credit.
    Decimal result = decimalOf(*r);
    if (o.periodic)
        result = result + plan.openingStock - plan.closingStock;

    // New openings of the balance-sheet accounts moved in the period, the
    // closing line on the current-profit account included.
    if (!next("計算期初餘額", "Computing the openings"))
        return cancelled;
    const QString moved = QStringLiteral("(SELECT coalesce(sum(l.pricea - l.priceb), 0) FROM ga.acitem l "
                                         "WHERE l.itemno = ga.items.itemno AND l.accdate <= :t)");
    // New opening = old opening + movements up to the closing date, plus the result on the
    // current-profit account. An account opening at 1000 debit with movements of 500 debit and
    // 1800 credit ends at -300, stored as remainb 300.
    const QString net = QStringLiteral("remaina - remainb + %1 + CASE WHEN itemno = :cp THEN CAST(:r AS NUMERIC) ELSE 0 END").arg(moved);
    // Accounts without movements keep their opening untouched. The current-profit account is named
    // separately because it must receive the result even when no voucher was posted to it.
    if (auto s = setNet(st, net,
                        QStringLiteral("itemno < '4' AND (itemno = :cp OR EXISTS (SELECT 1 FROM ga.acitem l WHERE l.itemno = ga.items.itemno AND l.accdate <= :t))"),
                        {{QStringLiteral("t"), to}, {QStringLiteral("cp"), o.currentProfit}, {QStringLiteral("r"), amountParam(result)}});
        !s)
        return s;

    // The current profit rolls into the prior profit.
    if (!next("結轉上期損益", "Rolling the profit over"))
        return cancelled;
    // Relies on the step before: the current-profit row now holds its opening, its movements and
    // the result. Its net is added to what the prior-profit account already carries, so earlier
    // years' profits accumulate.
    if (auto s = setNet(st, QStringLiteral("remaina - remainb + (SELECT c.remaina - c.remainb FROM ga.items c WHERE c.itemno = :cp)"),
                        QStringLiteral("itemno = :pp"), {{QStringLiteral("cp"), o.currentProfit}, {QStringLiteral("pp"), o.priorProfit}});
        !s)
        return s;
    // Must follow the roll-over, which reads the current-profit balance. Income-statement accounts
    // start the new period at zero, their movements being contained in the result.
    if (auto s = st.run(QStringLiteral("UPDATE ga.items SET remaina = 0, remainb = 0 WHERE itemno = :cp OR itemno >= '4'"),
                        {{QStringLiteral("cp"), o.currentProfit}});
        !s)
        return s;
    // The stock account is set to the closing value, not increased by it, replacing whatever the
    // openings step put there. This is the other side of the correction to the result: with stock
    // going from 200 to 250, the account gains 50 debit and the result 50 credit, so the books
    // stay balanced.
    if (o.periodic)
        if (auto s = setNet(st, QStringLiteral("CAST(:v AS NUMERIC)"), QStringLiteral("itemno = :sa"),
                            {{QStringLiteral("v"), amountParam(plan.closingStock)}, {QStringLiteral("sa"), o.stockAccount}});
            !s)
            return s;

    // The closed vouchers into the history, then out of the live tables.
    if (!next("搬移傳票至歷史檔", "Moving the vouchers into the history"))
        return cancelled;
    // The column lists come from the history tables' definitions, so each column named there must
    // also exist in the live table.
    const QStringList lineFields = namesOf(schema::MakeTable_HACITEM());
    if (auto s = st.run(QStringLiteral("INSERT INTO ga.hacc (%1) SELECT %1 FROM ga.acc WHERE accdate <= :t").arg(fieldList(schema::MakeTable_HACC())), pt); !s)
        return s;
    if (auto s = st.run(QStringLiteral("INSERT INTO ga.hacitem (%1) SELECT %1 FROM ga.acitem WHERE accdate <= :t").arg(lineFields.join(u',')), pt); !s)
        return s;
    // Its query reads ga.acc, so it has to run before the closed vouchers are deleted.
    if (auto s = schema::addFirstEntries(st, QStringLiteral("SELECT accno, indate FROM ga.acc WHERE accdate <= :t"), pt); !s)
        return s;
    if (!next("清除結轉期間傳票", "Removing the closed vouchers"))
        return cancelled;
    // Lines go before their headers, and the four tables are cut at the same date, so later
    // vouchers stay live as a whole.
    for (const char* table : {"ga.acitem", "ga.acc", "ga.cacitem", "ga.cashacc"})
        if (auto s = st.run(QStringLiteral("DELETE FROM %1 WHERE accdate <= :t").arg(QLatin1String(table)), pt); !s)
            return s;

    if (o.periodic) {
        if (!next("更新存貨總值", "Replacing the stock values"))
            return cancelled;
        // One row dated on the closing day replaces the older ones. After a close on 2024-12-31,
        // planYearEnd finds that row as the opening stock of 2025.
        if (auto s = st.run(QStringLiteral("DELETE FROM ga.totst WHERE datadate <= :t"), pt); !s)
            return s;
        if (auto s = st.run(QStringLiteral("INSERT INTO ga.totst (datadate, stvalue) VALUES (:t, CAST(:v AS NUMERIC))"),
                            {{QStringLiteral("t"), to}, {QStringLiteral("v"), amountParam(plan.closingStock)}});
            !s)
            return s;
    }

    // The last point at which a cancel takes effect; the answer to the finishing call after the
    // commit is ignored.
    if (!next("寫入結轉資料", "Committing"))
        return cancelled;
    // The log entry is written after the commit, so a failed commit leaves no "OK" record, and a
    // failure to log does not turn a completed carry-forward into an error.
    if (auto s = tx.commit(); !s)
        return s;
    (void)core::insertlog(g, kCaption, QString(), QStringLiteral("結轉開帳"), QStringLiteral("OK"),
                          QStringLiteral("%1-%2").arg(iso(plan.from), to));  // logged
    (void)next("結轉開帳作業完成", "Carry-forward finished");  // unused
    return Status::ok();
}

} // namespace vn::accounting
