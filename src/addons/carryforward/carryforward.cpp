#include "addons/carryforward/carryforward.h"

#include "core/changelog.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/settingpositions.h"
#include "framework/dbrebuild.h"
#include "store/cancel.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/savetransaction.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/transaction.h"
#include "trade/documentkinds.h"
#include "trade/madesale.h"
#include "trade/stockrecount.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace vn::addons {

using store::Result;
using store::Status;
using store::Store;

namespace {

const QString kCaption = QStringLiteral("資料帳款庫存結轉精靈處理");

QString u8(const char* text) { return QString::fromUtf8(text); }
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// The work tables of one run, on the connection alone.
const char* const kWorkTables[] = {"vn_cf_stock", "vn_cf_recv", "vn_cf_pay", "vn_cf_no"};

void dropWorkTables(Store& st)
{
    for (const char* t : kWorkTables)
        (void)st.run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(t)));  // best-effort
}

// The document kinds a run removes, in the order it writes their tables,
// with the words the question counts them in.
struct RemovedKind {
    const trade::TradeKind* kind;
    const char* words;
};
QList<RemovedKind> removedKinds(CarryRun run)
{
    const RemovedKind sales{&trade::kSaleKind, "銷貨單"}, salesReturns{&trade::kSalesReturnKind, "銷退單"},
        purchases{&trade::kPurchaseKind, "進貨單"}, purchaseReturns{&trade::kPurchaseReturnKind, "進退單"},
        quotations{&trade::kQuotationKind, "報價單"}, requisitions{&trade::kRequisitionKind, "請購單"};
    switch (run) {
    case CarryRun::SalesPurge:
        return {sales, salesReturns};
    case CarryRun::PurchasePurge:
        return {purchases, purchaseReturns};
    case CarryRun::CarryForward:
        break;
    }
    return {purchases, sales, salesReturns, purchaseReturns, requisitions, quotations};
}

QString runButton(CarryRun run)
{
    switch (run) {
    case CarryRun::SalesPurge:
        return u8("銷貨刪除");
    case CarryRun::PurchasePurge:
        return u8("進貨刪除");
    case CarryRun::CarryForward:
        break;
    }
    return u8("執行結轉");
}

// What the run's settings give the new documents.
struct NewDocuments {
    QString supplier;      // 8:1, ten positions
    QString goods;         // 8:11, twenty positions
    QString currency;      // main 335, three positions
    QString monthsec;      // the account month of the cut-off
    int salesDecimals = 2;
    int purchaseDecimals = 2;
};

Result<NewDocuments> newDocuments(const core::Globals& g, Store& st, const QDate& cutoff)
{
    NewDocuments n;
    n.supplier = g.getNmark(QStringLiteral("8"), m8_1_opensup, 10).trimmed();
    n.goods = g.getNmark(QStringLiteral("8"), m8_11_opengoods, 20).trimmed();
    n.currency = g.getmark(trade::m335_currency, 3).trimmed();
    n.monthsec = core::periodPrefix(cutoff, u'3', g.rocYears());
    bool ok = false;
    const int amount = g.getmark(trade::m252_amountdec, 1).toInt(&ok);
    // The open amounts are rounded to the amount decimals, and never finer than the fields hold.
    for (auto [table, out] : {std::pair{"st.outp", &n.salesDecimals}, std::pair{"st.inp", &n.purchaseDecimals}}) {
        auto field = trade::openBalanceDecimals(st, table);
        if (!field)
            return field.status();
        *out = std::clamp(ok ? amount : 2, 0, *field);
    }
    return n;
}

// The open receivables (or payables) of the documents up to the cut-off,
// one row per party and currency in that order, numbered `rn` from 1: the
// open balances of the documents less the whole totals of the returns not
// yet offset; the exchange rate of the group's first record, documents
// ahead of returns.
QString openGroupsSql(const char* documents, const char* returns, const char* party, int decimals)
{
    const QString open = trade::openBalanceSql(decimals);
    return QStringLiteral(
               "SELECT row_number() OVER (ORDER BY %3, curtype) AS rn, %3 AS party, curtype, "
               "max(CASE WHEN pos = 1 THEN exrate END) AS exrate, round(sum(amt), %4) AS amt FROM ("
               "SELECT %3, curtype, exrate, amt, row_number() OVER (PARTITION BY %3, curtype ORDER BY k, r) AS pos FROM ("
               "SELECT %3, curtype, exrate, 0 AS k, _rid AS r, %5 AS amt FROM %1 WHERE tradedate <= :t AND %5 <> 0 "
               "UNION ALL "
               "SELECT %3, curtype, exrate, 1 AS k, _rid AS r, -tamount AS amt FROM %2 WHERE tradedate <= :t AND paymark <> 2"
               ") o) g GROUP BY %3, curtype")
        .arg(QLatin1String(documents), QLatin1String(returns), QLatin1String(party))
        .arg(decimals)
        .arg(open);
}

// The stock the lines up to the cut-off leave per warehouse and goods,
// with each goods' line number in its warehouse and the warehouse's
// place `w` (a blank warehouse first). The new receivable and payable
// lines (one of the balance goods `:goods` each) move stock by their kinds'
// rules too; the blank warehouse's opening stock takes their moves back,
// so that once they are stored the stock counts what it counted before.
QString stockSql()
{
    const QString balanceLines =
        QStringLiteral(" UNION ALL SELECT '' AS stno, CAST(:goods AS TEXT) AS goodno, -1 AS q FROM vn_cf_pay"
                       " UNION ALL SELECT '' AS stno, CAST(:goods AS TEXT) AS goodno, 1 AS q FROM vn_cf_recv"
                       " WHERE NOT EXISTS (SELECT 1 FROM st.goods s WHERE s.goodno = :goods AND s.nonqty = 1)");
    return QStringLiteral("SELECT stno, goodno, round(sum(q), 3) AS qty, "
                          "row_number() OVER (PARTITION BY stno ORDER BY goodno) AS line_no, "
                          "dense_rank() OVER (ORDER BY stno) AS w FROM (%1%2) m GROUP BY stno, goodno")
        .arg(trade::stockMovementsSql(QStringLiteral("l.tradedate <= :t"), false), balanceLines);
}

struct WorkCounts {
    int warehouses = 0;
    int receivables = 0;
    int payables = 0;
};

// Builds the three work tables, `step` shown before each (false cancels).
Status buildWorkTables(Store& st, const NewDocuments& n, const QVariantMap& pt, WorkCounts& counts,
                       const std::function<bool(const QString&)>& step, const QString& cancelled)
{
    dropWorkTables(st);
    const struct {
        const char* name;
        QString select;
        const char* text;
    } tables[] = {{"vn_cf_recv", openGroupsSql("st.outp", "st.outback", "ctmno", n.salesDecimals), "應收未收帳處理中......."},
                  {"vn_cf_pay", openGroupsSql("st.inp", "st.inpback", "supno", n.purchaseDecimals), "應付未付帳處理中......."},
                  {"vn_cf_stock", stockSql(), "庫存結算處理中......."}};
    for (const auto& t : tables) {
        if (!step(u8(t.text)))
            return Status::fail(cancelled);
        const QString sql = QStringLiteral("CREATE TEMP TABLE %1 AS %2").arg(QLatin1String(t.name), t.select);
        QVariantMap params{{QStringLiteral("t"), pt.value(QStringLiteral("t"))}};
        if (sql.contains(QStringLiteral(":goods")))
            params.insert(QStringLiteral("goods"), n.goods);
        if (Status s = st.run(sql, params); !s)
            return s;
    }
    auto w = st.scalar(QStringLiteral("SELECT count(DISTINCT stno) FROM vn_cf_stock"));
    auto r = st.scalar(QStringLiteral("SELECT count(*) FROM vn_cf_recv"));
    auto p = st.scalar(QStringLiteral("SELECT count(*) FROM vn_cf_pay"));
    for (const auto* v : {&w, &r, &p})
        if (!*v)
            return v->status();
    counts = {w->toInt(), r->toInt(), p->toInt()};
    return Status::ok();
}

// The run's new purchase numbers (the warehouses first, then the
// payables), in the order they are used.
Status storeNumbers(Store& st, const QStringList& purchases)
{
    if (Status s = st.run(QStringLiteral("CREATE TEMP TABLE vn_cf_no (kind TEXT NOT NULL, rn INTEGER NOT NULL, tradeno TEXT NOT NULL)")); !s)
        return s;
    constexpr int kPerStatement = 300;
    for (int from = 0; from < purchases.size(); from += kPerStatement) {
        const int count = std::min<int>(kPerStatement, int(purchases.size()) - from);
        QVariantList params;
        for (int i = from; i < from + count; ++i)
            params << QStringLiteral("I") << i + 1 << purchases[i];
        if (auto q = st.execPositional(QStringLiteral("INSERT INTO vn_cf_no (kind, rn, tradeno) VALUES ") +
                                           QStringList(count, QStringLiteral("(?, ?, ?)")).join(u','),
                                       params);
            !q)
            return q.status();
    }
    return Status::ok();
}

// The receivables as the new sales, one per party and currency in the
// order of their numbers: the open total on one line of the balance goods,
// nothing paid, zero tax, dated at the cut-off. An opening balance moves
// no stock and no credit and carries no cost: the documents it sums moved
// them already.
trade::SaleBatch openingSales(const QVariantMap& params)
{
    trade::SaleBatch b;
    b.from = QStringLiteral("vn_cf_recv r");
    b.header = {{"ctmno", QStringLiteral("r.party")}, {"curtype", QStringLiteral("r.curtype")}, {"exrate", QStringLiteral("r.exrate")},
                {"amount", QStringLiteral("r.amt")},  {"tamount", QStringLiteral("r.amt")},   {"taxmark", QStringLiteral("3")},
                {"tradedate", QStringLiteral(":t")},  {"monthsec", QStringLiteral(":m")}};
    b.lines = QStringLiteral("SELECT r.rn, 1 AS line_no, CAST(:goods AS TEXT) AS goodno, 1 AS tradeqty, r.amt AS saleprice FROM vn_cf_recv r");
    b.lineFields = {QStringLiteral("line_no"), QStringLiteral("goodno"), QStringLiteral("tradeqty"), QStringLiteral("saleprice")};
    b.costed = false;
    for (const char* key : {"t", "m", "goods"})
        b.params.insert(QLatin1String(key), params.value(QLatin1String(key)));
    return b;
}

// The statements that write `table` in the carry-forward: its delete up to
// the cut-off, then the new purchase rows it receives (the sales come from
// the sales writer). `w` is the count of opening-stock documents.
QStringList writesOf(const PurgedTable& t, CarryRun run, int w)
{
    const QString table = QLatin1String(t.table);
    QStringList out{QStringLiteral("DELETE FROM %1 WHERE %2 <= :t").arg(table, QLatin1String(t.dateField))};
    if (run != CarryRun::CarryForward)
        return out;
    const QString payables = QStringLiteral("JOIN vn_cf_no n ON n.kind = 'I' AND n.rn = p.rn + %1").arg(w);
    if (table == u"st.inp")
        out << QStringLiteral("INSERT INTO st.inp (tradeno, stno, tradedate, supno, curtype, exrate) "
                              "SELECT n.tradeno, s.stno, :t, :sup, :cur, 1 FROM (SELECT DISTINCT w, stno FROM vn_cf_stock) s "
                              "JOIN vn_cf_no n ON n.kind = 'I' AND n.rn = s.w")
            << QStringLiteral("INSERT INTO st.inp (tradeno, supno, curtype, exrate, amount, tamount, unpay, taxmark, tradedate, monthsec) "
                              "SELECT n.tradeno, p.party, p.curtype, p.exrate, p.amt, p.amt, p.amt, 3, :t, :m FROM vn_cf_pay p %1")
                   .arg(payables);
    else if (table == u"st.ipitem")
        out << QStringLiteral("INSERT INTO st.ipitem (tradeno, goodno, tradeqty, line_no, tradedate, supno, curtype, exrate) "
                              "SELECT n.tradeno, s.goodno, s.qty, s.line_no, :t, :sup, :cur, 1 FROM vn_cf_stock s "
                              "JOIN vn_cf_no n ON n.kind = 'I' AND n.rn = s.w")
            << QStringLiteral("INSERT INTO st.ipitem (tradeno, supno, curtype, exrate, line_no, goodno, tradeqty, saleprice, tradedate) "
                              "SELECT n.tradeno, p.party, p.curtype, p.exrate, 1, :goods, 1, p.amt, :t FROM vn_cf_pay p %1")
                   .arg(payables);
    return out;
}

// Holds the databases a run may not share until it ends.
struct ExclusiveHold {
    Store& st;
    QStringList held;
    ~ExclusiveHold()
    {
        for (const QString& db : held)
            st.releaseExclusive(db);
    }
};

QString stampNow() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")); }

Status forced(const CarryOptions& o, const QString& step)
{
    return o.failAt ? o.failAt(step) : Status::ok();
}

} // namespace

QList<PurgedTable> purgedTables(CarryRun run)
{
    // A kind's lines carry its header's date field.
    QList<PurgedTable> out;
    for (const RemovedKind& k : removedKinds(run))
        out << PurgedTable{k.kind->headerTable, k.kind->dateField} << PurgedTable{k.kind->lineTable, k.kind->dateField};
    return out;
}

Result<CarryPlan> planCarryRun(Store& st, CarryRun run, const QDate& cutoff)
{
    CarryPlan plan;
    plan.cutoff = cutoff;
    for (const RemovedKind& k : removedKinds(run)) {
        auto n = st.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 <= :t").arg(QLatin1String(k.kind->headerTable),
                                                                                          QLatin1String(k.kind->dateField)),
                           {{QStringLiteral("t"), iso(cutoff)}});
        if (!n)
            return n.status();
        plan.removed.append({u8(k.words), n->toInt()});
    }
    return plan;
}

QString carryQuestion(const core::Globals& g, CarryRun run, const CarryPlan& plan)
{
    QString ask;
    switch (run) {
    case CarryRun::CarryForward:
        ask = u8("Y是否做資料結轉處理(Y/N)?");
        break;
    case CarryRun::SalesPurge:
        ask = u8("Y是否做銷貨單資料刪除(Y/N)?");
        break;
    case CarryRun::PurchasePurge:
        ask = u8("Y是否做進貨資料刪除處理(Y/N)?");
        break;
    }
    QStringList counts;
    for (const CarryPlan::Kind& k : plan.removed)
        counts << u8("%1 %2 張").arg(k.words).arg(k.count);
    return ask + u8("\n結轉日期: %1 止\n將清除: %2").arg(g.dateText(plan.cutoff), counts.join(u8(", ")));
}

Result<QString> backupForCarry(Store& st, const QString& root, const QString& stamp)
{
    QStringList dbs;
    for (const QString& db : store::Catalog::databaseNames())
        if (st.catalog().database(db))
            dbs.append(db);
    auto failed = [&](const QString& why) {
        return Result<QString>::fail(u8("S資料備份失敗,資料未變更: ") + why);
    };
    if (st.engine() == store::Engine::SQLite) {
        QString folder = QDir(root).absoluteFilePath(stamp);
        for (int i = 1; QFileInfo::exists(folder); ++i)
            folder = QDir(root).absoluteFilePath(stamp + QStringLiteral("_%1").arg(i));
        if (!QDir().mkpath(root))
            return failed(root);
        if (Status s = framework::backupDatabases(st, dbs, folder); !s)
            return failed(s.message());
        return folder;
    }
    // The server keeps the copy beside the data: a schema of its own,
    // holding each table as `db_table`, checked row for row by count.
    QString schema = QStringLiteral("bak_") + stamp;
    for (int i = 1;; ++i) {
        auto held = st.tableNames(schema);
        if (!held)
            return failed(held.message());
        if (held->isEmpty())
            break;
        schema = QStringLiteral("bak_%1_%2").arg(stamp).arg(i);
    }
    store::Transaction tx(st);
    if (!tx)
        return failed(tx.status().message());
    if (Status s = st.run(QStringLiteral("CREATE SCHEMA %1").arg(store::Dialect::quoted(schema))); !s)
        return failed(s.message());
    for (const QString& db : dbs)
        for (const store::TableDef* t : st.catalog().tablesOf(db)) {
            const QString copy = store::Dialect::quoted(schema) + u'.' + store::Dialect::quoted(db + u'_' + t->name);
            const QString live = db + u'.' + store::Dialect::quoted(t->name);
            if (Status s = st.run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(copy, live)); !s)
                return failed(s.message());
            auto c = st.scalar(QStringLiteral("SELECT (SELECT count(*) FROM %1) - (SELECT count(*) FROM %2)").arg(copy, live));
            if (!c)
                return failed(c.message());
            if (c->toLongLong() != 0)
                return failed(db + u'.' + t->name);
        }
    if (Status s = tx.commit(); !s)
        return failed(s.message());
    return schema;
}

CarryOutcome runCarry(core::Globals& g, Store& st, CarryRun run, const QDate& cutoff, const CarryOptions& o)
{
    CarryOutcome out;
    auto refuse = [&](const QString& message) {
        out.message = message;
        return out;
    };
    auto step = [&](const QString& text) { return !o.progress || o.progress(text); };
    const QString cancelledText = u8("S資料結轉已取消,資料未變更");
    if (!cutoff.isValid())
        return refuse(u8("X結轉日期未輸入"));
    // The wizard's function and the administrator's right, whatever opened it.
    if (core::isgetright(g, 16, 30) || !core::hasAdministratorRight(g))
        return refuse(u8("W此功能需要結轉作業及系統管理者的權限,無法執行"));

    // Nobody else may work on the core, ledger or transfer data until the run ends.
    if (!step(u8("資料庫離線檢查中,請稍後!")))
        return refuse(cancelledText);
    ExclusiveHold hold{st, {}};
    for (const char* db : {"st", "ga", "sg"}) {
        const QString name = QLatin1String(db);
        Status s = forced(o, QStringLiteral("guard"));
        if (s)
            s = st.acquireExclusive(name);
        if (!s) {
            out.closeWizard = true;
            return refuse(u8("W資料庫:") + name.toUpper() + u8("使用中,請離線後,確認無使用者正在使用"));
        }
        hold.held.append(name);
    }

    // What goes, counted under the hold, for the change log.
    auto plan = planCarryRun(st, run, cutoff);
    if (!plan)
        return refuse(u'S' + plan.message());
    const QVariantMap pt{{QStringLiteral("t"), iso(cutoff)}};
    auto made = newDocuments(g, st, cutoff);
    if (!made)
        return refuse(u'S' + made.message());
    const NewDocuments n = *made;
    struct DropWork {
        Store& st;
        ~DropWork() { dropWorkTables(st); }
    } dropWork{st};

    // What the new documents need, and whether their series can number them, before anything is copied.
    WorkCounts counts;
    QStringList purchaseNumbers, salesNumbers;
    if (run == CarryRun::CarryForward) {
        if (Status s = buildWorkTables(st, n, pt, counts, step, cancelledText); !s)
            return refuse(s.message() == cancelledText ? cancelledText : u8("S資料結轉未執行: ") + s.message());
        const struct {
            const trade::TradeKind& kind;
            int count;
            const char* words;
        } series[] = {{trade::kPurchaseKind, counts.warehouses + counts.payables, "進貨單"},
                      {trade::kSaleKind, counts.receivables, "銷貨單"}};
        for (const auto& s : series) {
            auto fits = core::takeDocumentNumbers(st, g, s.kind.numbering, cutoff, s.count, core::CounterUse::Preview);
            if (!fits)
                return refuse(u8("S") + u8(s.words) + fits.message() + u8(",資料結轉未執行"));
        }
    }

    if (!step(u8("資料備份中......,請稍後!")))
        return refuse(cancelledText);
    Status backupForced = forced(o, QStringLiteral("backup"));
    if (!backupForced)
        return refuse(u8("S資料備份失敗,資料未變更: ") + backupForced.message());
    if (o.backup) {
        auto backup = backupForCarry(st, o.backupRoot, stampNow());
        if (!backup)
            return refuse(backup.message());
        out.backup = *backup;
    }

    // One transaction writes every table in order; a cancel stops a long statement too.
    auto flag = std::make_shared<store::CancelFlag>();
    store::CancelWatch watch;
    watch.flag = flag;
    watch.pump = [flag, &o] {
        if (o.cancelled && o.cancelled())
            flag->cancel();
    };
    std::optional<store::CancelScope> scope;
    if (o.cancelled)
        scope.emplace(st, watch);
    auto stopped = [&] { return flag->isSet() || (o.cancelled && o.cancelled()); };

    const QList<PurgedTable> tables = purgedTables(run);
    int written = 0;
    Status failure = Status::ok();
    bool cancelled = false;
    // The save's retrying transaction: the numbers are taken inside it, so
    // a deadlock on the server runs the whole write again with the same
    // numbers taken again.
    const QVariantMap params{{QStringLiteral("t"), iso(cutoff)}, {QStringLiteral("sup"), n.supplier},
                             {QStringLiteral("cur"), n.currency}, {QStringLiteral("goods"), n.goods},
                             {QStringLiteral("m"), n.monthsec}};
    const trade::MadeSale sales(g, store::DocumentKind{});
    const trade::SaleBatch opening = openingSales(params);
    const int purchaseCount = counts.warehouses + counts.payables;
    bool numbering = false;   // the last attempt failed taking its numbers
    bool numbered = false;    // the last attempt took them
    failure = store::runSaveTransaction(st, [&]() -> Status {
        written = 0;
        cancelled = false;
        numbering = numbered = false;
        purchaseNumbers.clear();
        salesNumbers.clear();
        if (run == CarryRun::CarryForward) {
            numbering = true;
            if (Status s = forced(o, QStringLiteral("numbers")); !s)
                return s;
            auto p = core::takeDocumentNumbers(st, g, trade::kPurchaseKind.numbering, cutoff, purchaseCount);
            if (!p)
                return p.status();
            auto q = sales.takeNumbers(st, cutoff, counts.receivables);
            if (!q)
                return q.status();
            numbering = false;
            numbered = true;
            purchaseNumbers = *p;
            salesNumbers = *q;
            if (Status s = storeNumbers(st, purchaseNumbers); !s)
                return s;
        }
        for (const PurgedTable& t : tables) {
            const QString name = QLatin1String(t.table);
            if (!step(u8("寫入資料中....... ") + name.mid(3)) || stopped()) {
                cancelled = true;
                return Status::fail(cancelledText);
            }
            if (Status s = forced(o, name); !s)
                return s;
            for (const QString& sql : writesOf(t, run, counts.warehouses)) {
                QVariantMap used;
                for (auto it = params.begin(); it != params.end(); ++it)
                    if (sql.contains(u':' + it.key()))
                        used.insert(it.key(), it.value());
                if (Status s = st.run(sql, used); !s)
                    return s;
            }
            if (run == CarryRun::CarryForward && name == u"st.outp")
                if (Status s = sales.writeHeaders(st, opening); !s)
                    return s;
            if (run == CarryRun::CarryForward && name == u"st.opitem")
                if (Status s = sales.writeLines(st, opening); !s)
                    return s;
            ++written;
        }
        if (stopped()) {
            cancelled = true;
            return Status::fail(cancelledText);
        }
        return forced(o, QStringLiteral("commit"));
    });
    scope.reset();
    if (!failure && numbered) {
        // Numbers drawn stay drawn whatever the run does next: the
        // rollback took them back, so they are taken again in a write of
        // their own (nobody else can take any while the run holds the data).
        auto p = core::takeDocumentNumbers(st, g, trade::kPurchaseKind.numbering, cutoff, purchaseCount);
        auto q = p ? core::takeDocumentNumbers(st, g, trade::kSaleKind.numbering, cutoff, counts.receivables) : Result<QStringList>(p.status());
        if (!q)
            failure = Status::fail(failure.message() + u'\n' + q.message());
    }
    if (!failure) {
        if (cancelled || flag->isSet())
            return refuse(cancelledText);
        if (numbering)
            return refuse(u8("S資料結轉未執行: ") + failure.message());
        const bool purge = run != CarryRun::CarryForward;
        QString digits;
        for (int i = 0; i < tables.size(); ++i)
            digits += i < written ? u'1' : u'0';
        QString message = (purge ? u8("S刪除不成功!請重存!(") : u8("S存檔不成功!請重存!(")) + digits + u')';
        if (!failure.message().isEmpty())
            message += u'\n' + failure.message();
        return refuse(message);
    }

    QStringList statTables;
    for (const PurgedTable& t : tables)
        statTables << QLatin1String(t.table);
    (void)st.gatherStatistics(statTables);  // best-effort
    out.done = true;
    out.salesMade = int(salesNumbers.size());
    out.purchasesMade = int(purchaseNumbers.size());
    QStringList removed;
    for (const CarryPlan::Kind& k : plan->removed)
        removed << u8("%1 %2").arg(k.words).arg(k.count);
    QStringList note{u8("結轉日期 %1").arg(iso(cutoff)), u8("清除 ") + removed.join(u8(", "))};
    if (run == CarryRun::CarryForward)
        note << u8("新增 進貨單 %1, 銷貨單 %2").arg(out.purchasesMade).arg(out.salesMade);
    // The counts go in the entry's remark: its note holds only twenty bytes.
    (void)core::insertlog(g, kCaption, QString(), runButton(run), QStringLiteral("OK"), {}, {}, QStringLiteral("DBF"),
                          note.join(QStringLiteral("; ")));  // logged
    out.message = u8("S刪除完畢!請重新進入系統!");
    return out;
}

} // namespace vn::addons
