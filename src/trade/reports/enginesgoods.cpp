// The engines of the goods totals, the delivery list and the picking sheet:
// grouped statements with bound values, their groups split into one report
// each (a warehouse, a delivery person, a block of customers).
#include "trade/reports/engines.h"

#include "core/costvisibility.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "masters/customerreports.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHash>
#include <algorithm>
#include <array>

namespace vn::trade::reports {

using reporting::ReportTable;
using reporting::RowSource;
using store::Decimal;
using store::FieldDef;
using store::Result;
using store::Status;

namespace {

using core::rtrim;

int amountDecimals(const core::Globals& g)
{
    bool ok = false;
    const int d = g.getmark(trade::m252_amountdec, 1).trimmed().toInt(&ok);
    return ok ? d : 0;
}

QString rate(const QString& alias) { return QStringLiteral("(CASE WHEN COALESCE(%1.exrate, 0) = 0 THEN 1 ELSE %1.exrate END)").arg(alias); }

Decimal decimalOf(store::Store& st, const QVariant& v, const char* notation = "N(16,4)")
{
    return st.dialect().fromSql(FieldDef::of(QStringLiteral("n"), notation), v).value<Decimal>();
}

// The rows of a held table whose column `c` equals `value`, as a table of their own.
ReportTable rowsWhere(const ReportTable& t, int c, const QString& value)
{
    ReportTable out(t.fields());
    QVariantList row;
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.value(r, c).toString() == value) {
            t.readRow(r, row);
            out.appendTypedRow(row);
        }
    return out;
}

QString refusedCosts(const core::Globals& g)
{
    return store::uiText(g.english(), "W您沒有查看成本的權限,無法執行此報表!", "WYou may not see costs: this report cannot run!");
}

} // namespace

Result<QHash<QString, QString>> namesOf(store::Store& st, const QString& sql, const QVariantMap& params)
{
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    QHash<QString, QString> names;
    store::StatementResult* typed = store::StatementResult::of(*q);
    // A code's records come together, its first one first.
    QString last;
    bool any = false;
    while (q->next()) {
        QString code = typed ? typed->textAt(0) : q->value(0).toString();
        if (any && code == last)
            continue;
        any = true;
        last = code;
        names.insert(std::move(code), rtrim(typed ? typed->textAt(1) : q->value(1).toString()));
    }
    if (Status read = st.readStatus(*q); !read)
        return read;
    return names;
}

Result<LineSums> lineSums(const RowSource& rows, int amountDecimals)
{
    const auto& fields = rows.fields();
    auto at = [&](const char* name) {
        for (int c = 0; c < fields.size(); ++c)
            if (fields[c].name == QLatin1String(name))
                return c;
        return -1;
    };
    const int tax = at("tax"), qty = at("tradeqty"), price = at("saleprice"), exrate = at("exrate");
    QList<int> only;
    for (int c : {tax, qty, price, exrate})
        if (c >= 0)
            only.append(c);
    LineSums out{0, Decimal(0, 0), Decimal(0, amountDecimals)};
    auto reader = rows.read({}, only);
    QVariantList row;
    while (reader->next(row)) {
        ++out.lines;
        Decimal r = exrate >= 0 ? row[exrate].value<Decimal>() : Decimal(1);
        if (r.isZero())
            r = Decimal(1);
        if (tax >= 0)
            out.tax += store::roundedProduct({row[tax].value<Decimal>(), r}, Decimal(1), 0);
        if (qty >= 0 && price >= 0)
            out.amount += store::roundedProduct({row[qty].value<Decimal>(), row[price].value<Decimal>(), r}, Decimal(1), amountDecimals);
    }
    if (Status s = reader->status(); !s)
        return s;
    return out;
}

// Goods sales totals: the sales lines of the four ranges (and the returns
// while the first box is ticked, negated, at the goods' average cost), one
// row per goods with its first line's values in customer and goods order.
// With the second box: one row per goods and warehouse at today's master
// cost (main 328), one report per warehouse in code order.
Result<int> goodsSalesRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                           const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    const bool costs = core::showCosts(g);
    const bool byStock = s.check2;
    if (byStock && !costs)
        return Status::fail(refusedCosts(g));
    const int dec = amountDecimals(g);
    const QList<FieldDef> fields{
        FieldDef::of(QStringLiteral("goodno"), "C(20)"),   FieldDef::of(QStringLiteral("tradeqty"), "N(13,3)"),
        FieldDef::of(QStringLiteral("pqty1"), "N(13,3)"),   FieldDef::of(QStringLiteral("pqty2"), "N(13,3)"),
        FieldDef::of(QStringLiteral("pqty4"), "N(13,3)"),   FieldDef::of(QStringLiteral("saleprice"), "N(14,4)"),
        FieldDef::of(QStringLiteral("cost"), "N(14,4)"),    FieldDef::of(QStringLiteral("gamount"), "N(13,3)"),
        FieldDef::of(QStringLiteral("ctmno"), "C(10)"),     FieldDef::of(QStringLiteral("tax"), "N(10,0)"),
        FieldDef::of(QStringLiteral("taxmark"), "N(1,0)"),  FieldDef::of(QStringLiteral("exrate"), "N(10,4)"),
        FieldDef::of(QStringLiteral("stno"), "C(10)"),      FieldDef::of(QStringLiteral("goodname"), "C(40)"),
        FieldDef::of(QStringLiteral("gunit"), "C(4)"),      FieldDef::of(QStringLiteral("ctmname"), "C(50)")};
    const QVariantMap params{{QStringLiteral("df"), s.dateFrom},
                             {QStringLiteral("dt"), s.dateTo},
                             {QStringLiteral("cf"), rtrim(s.customers.from)},
                             {QStringLiteral("ct"), rtrim(s.customers.to)},
                             {QStringLiteral("gf"), rtrim(s.goods.from)},
                             {QStringLiteral("gt"), rtrim(s.goods.to)},
                             {QStringLiteral("wf"), rtrim(s.stocks.from)},
                             {QStringLiteral("wt"), rtrim(s.stocks.to)}};
    const bool sqlite = st.engine() == store::Engine::SQLite;
    const bool withReturns = s.check && kind.returnLineTable;
    // The lines of a side under the aliases given: the four ranges, and the
    // period on the documents too, so their date index drives the pass.
    auto period = [](const QString& i, const QString& h) {
        return QStringLiteral("%1.tradedate BETWEEN :df AND :dt AND %1.goodno BETWEEN :gf AND :gt AND %1.ctmno BETWEEN :cf AND :ct "
                              "AND COALESCE(%2.stno, '') BETWEEN :wf AND :wt AND %2.tradedate >= :df AND %2.tradedate <= :dt")
            .arg(i, h);
    };
    auto lines = [&](bool returns, const QString& i, const QString& h, const QString& where) -> QString {
        return QStringLiteral("st.%1 %3 LEFT JOIN st.%2 %4 ON %4.tradeno = %3.tradeno WHERE %5")
            .arg(QLatin1String(returns ? kind.returnLineTable : kind.lineTable), QLatin1String(returns ? kind.returnHeaderTable : kind.headerTable), i, h,
                 where);
    };
    // SQLite groups by the codes' bytes, which name the same groups as the
    // texts' order at a fraction of its cost; the groups alone are ordered
    // by the texts at the end.
    const QString bytes = sqlite ? QStringLiteral(" COLLATE BINARY") : QString();
    const QString key = byStock ? QStringLiteral("i.goodno%1, COALESCE(h.stno, '')%1").arg(bytes) : QStringLiteral("i.goodno") + bytes;
    // A side's sums per key, with its first customer in code order.
    auto sums = [&](bool returns, const QString& where) -> QString {
        const QString qty = returns ? QStringLiteral("(-i.tradeqty)") : QStringLiteral("i.tradeqty");
        const QString amount = store::roundedProductSql(st.dialect(), dec, QStringLiteral("1"), {qty, QStringLiteral("i.saleprice"), rate(QStringLiteral("h"))});
        auto neg = [&](const char* c) -> QString { return (returns ? QStringLiteral("-i.") : QStringLiteral("i.")) + QLatin1String(c); };
        return QStringLiteral("SELECT i.goodno AS vn_goods, %1 AS vn_stock, %7 AS vn_side, SUM(%2) AS tradeqty, SUM(%3) AS gamount, SUM(%4) AS pqty1, "
                              "SUM(%5) AS pqty2, SUM(%6) AS pqty4, MIN(i.ctmno) AS vn_ctm FROM %8 GROUP BY %9")
            .arg(byStock ? QStringLiteral("COALESCE(h.stno, '')") : QStringLiteral("''"), qty, byStock ? QStringLiteral("0") : amount, neg("pqty1"),
                 neg("pqty2"), neg("pqty4"))
            .arg(returns ? 1 : 0)
            .arg(lines(returns, QStringLiteral("i"), QStringLiteral("h"), where), key);
    };
    // Both sides' sums per key; a key's first line is a sale's, else a
    // return's: the first customer's first line as stored (at most one row
    // of each side, so the customer needs no order here).
    auto grouped = [&](const QString& where) {
        return withReturns ? QStringLiteral("SELECT b.vn_goods, b.vn_stock, MIN(b.vn_side) AS vn_side, SUM(b.tradeqty) AS tradeqty, SUM(b.gamount) AS gamount, "
                                     "SUM(b.pqty1) AS pqty1, SUM(b.pqty2) AS pqty2, SUM(b.pqty4) AS pqty4, "
                                     "COALESCE(MIN(CASE WHEN b.vn_side = 0 THEN b.vn_ctm END), MIN(b.vn_ctm)) AS vn_ctm "
                                     "FROM (%1 UNION ALL %2) b GROUP BY b.vn_goods%3, b.vn_stock%3")
                          .arg(sums(false, where), sums(true, where), bytes)
                    : sums(false, where);
    };
    // The first line of a key's side, found by the lines' index of goods and customer.
    auto first = [&](bool returns) -> QString {
        QString sql = QStringLiteral("(SELECT MIN(x._rid) FROM %1 AND x.goodno = s.vn_goods AND x.ctmno = s.vn_ctm")
                          .arg(lines(returns, QStringLiteral("x"), QStringLiteral("y"), period(QStringLiteral("x"), QStringLiteral("y"))));
        if (byStock)
            sql += QStringLiteral(" AND COALESCE(y.stno, '') = s.vn_stock");
        return sql + QStringLiteral(")");
    };
    const QString firstRid = withReturns ? QStringLiteral("CASE WHEN s.vn_side = 0 THEN %1 ELSE %2 END").arg(first(false), first(true)) : first(false);
    // The first line's own values; a return's cost is the goods' average cost.
    const QString lineTable = QLatin1String(kind.lineTable), headerTable = QLatin1String(kind.headerTable);
    QString joined = QStringLiteral(" s LEFT JOIN st.%1 fi ON s.vn_side = 0 AND fi._rid = s.vn_first LEFT JOIN st.%2 fh ON fh.tradeno = fi.tradeno")
                         .arg(lineTable, headerTable);
    auto firstOf = [&](const char* column) -> QString {
        return withReturns ? QStringLiteral("COALESCE(fi.%1, fr.%1)").arg(QLatin1String(column)) : QStringLiteral("fi.") + QLatin1String(column);
    };
    auto headerOf = [&](const char* column, const char* empty) -> QString {
        return withReturns ? QStringLiteral("COALESCE(fh.%1, frh.%1, %2)").arg(QLatin1String(column), QLatin1String(empty))
                           : QStringLiteral("COALESCE(fh.%1, %2)").arg(QLatin1String(column), QLatin1String(empty));
    };
    if (withReturns)
        joined += QStringLiteral(" LEFT JOIN st.%1 fr ON s.vn_side = 1 AND fr._rid = s.vn_first LEFT JOIN st.%2 frh ON frh.tradeno = fr.tradeno")
                    .arg(QLatin1String(kind.returnLineTable), QLatin1String(kind.returnHeaderTable));
    joined += QStringLiteral(" LEFT JOIN st.goods g ON g._rid = (SELECT MIN(y._rid) FROM st.goods y WHERE y.goodno = s.vn_goods)"
                           " LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = s.vn_ctm)");
    const QString cost = !costs || byStock ? QStringLiteral("0")
                         : withReturns     ? QStringLiteral("CASE WHEN s.vn_side = 0 THEN fi.cost ELSE COALESCE(g.cost, 0) END")
                                           : QStringLiteral("fi.cost");
    const QStringList summed = byStock ? QStringList{QStringLiteral("tradeqty"), QStringLiteral("pqty1"), QStringLiteral("pqty2"), QStringLiteral("pqty4")}
                                       : QStringList{QStringLiteral("tradeqty"), QStringLiteral("gamount"), QStringLiteral("pqty1"),
                                                     QStringLiteral("pqty2"), QStringLiteral("pqty4")};
    const QHash<QString, QString> taken{{QStringLiteral("goodno"), QStringLiteral("s.vn_goods")},
                                        {QStringLiteral("saleprice"), firstOf("saleprice")},
                                        {QStringLiteral("cost"), cost},
                                        {QStringLiteral("gamount"), QStringLiteral("0")},
                                        {QStringLiteral("ctmno"), QStringLiteral("s.vn_ctm")},
                                        {QStringLiteral("tax"), headerOf("tax", "0")},
                                        {QStringLiteral("taxmark"), headerOf("taxmark", "0")},
                                        {QStringLiteral("exrate"), headerOf("exrate", "0")},
                                        {QStringLiteral("stno"), byStock ? QStringLiteral("s.vn_stock") : headerOf("stno", "''")},
                                        {QStringLiteral("goodname"), QStringLiteral("COALESCE(g.goodname, '')")},
                                        {QStringLiteral("gunit"), QStringLiteral("COALESCE(g.unit, '')")},
                                        {QStringLiteral("ctmname"), QStringLiteral("COALESCE(c.ctmname, '')")}};
    QStringList outer, names;
    for (const FieldDef& f : fields) {
        outer.append((summed.contains(f.name) ? QStringLiteral("s.") + f.name : taken.value(f.name)) + QStringLiteral(" AS ") + f.name);
        names.append(QStringLiteral("t.") + f.name);
    }
    // The whole statement over the lines that `where` takes.
    auto statement = [&](const QString& where, bool = true) -> Result<QString> {
        return QStringLiteral("(SELECT %1 FROM (SELECT s.*, %2 AS vn_first FROM (%3) s)%4) t").arg(outer.join(QStringLiteral(", ")), firstRid, grouped(where), joined);
    };
    reporting::StoreQuery q;
    q.columns = names;
    q.fields = fields;
    q.params = params;
    q.keys = byStock ? QStringList{QStringLiteral("t.stno"), QStringLiteral("t.goodno")} : QStringList{QStringLiteral("t.goodno")};
    const QString byDate = period(QStringLiteral("i"), QStringLiteral("h"));
    // `select` over the period's lines of each side the report takes.
    auto overSides = [&](const QString& select) {
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select, lines(false, QStringLiteral("i"), QStringLiteral("h"), byDate));
        if (withReturns)
            sql += QStringLiteral(" UNION ALL SELECT %1 FROM %2").arg(select, lines(true, QStringLiteral("i"), QStringLiteral("h"), byDate));
        return sql;
    };
    // A short period by goods hands its first page before the rest is
    // grouped: the first page's goods by their index of the lines, the rest
    // by the documents' dates. Whether anything is taken at all is asked first.
    if (!byStock && sqlite && pagedPeriod(s)) {
        auto taken = st.scalar(QStringLiteral("SELECT EXISTS (%1)").arg(overSides(QStringLiteral("1"))), params);
        if (!taken)
            return taken.status();
        if (taken->toInt() == 0)
            return -1;
        // The goods' index alone drives the first page: every other range is tested.
        QStringList tested;
        for (const auto& [column, from, to] : {std::array<const char*, 3>{"i.tradedate", "df", "dt"}, {"i.ctmno", "cf", "ct"}, {"h.tradedate", "df", "dt"}})
            tested.append(reporting::testedRange(QLatin1String(column), QLatin1String(from), QLatin1String(to)));
        const QString byKey = tested.join(QStringLiteral(" AND ")) + QStringLiteral(" AND COALESCE(h.stno, '') BETWEEN :wf AND :wt");
        auto run = pagedTotalsRun(g, st, kind, QStringLiteral("goodno"), q, statement, byKey, byDate, [](ReportTable&) {}, kind.layout(1));
        if (!run)
            return run.status();
        if (Status done = each(*run); !done)
            return done;
        return 1;
    }
    if (!byStock) {
        q.from = *statement(byDate);
        auto table = masters::queryRows(st, q);
        if (!table)
            return table.status();
        if (table->rowCount() == 0)
            return -1;
        ReportRun run;
        run.table = std::make_shared<ReportTable>(std::move(*table));
        run.rows = run.table;
        run.layout = kind.layout(1);
        run.variables = reportDecimals(g);
        if (Status done = each(run); !done)
            return done;
        return 1;
    }
    // Today's cost of each goods: the standard cost under main 328 "0",
    // else the moving average; 0 for goods not on file.
    const bool standard = g.getmark(trade::m328_costbase, 1) == QLatin1String("0");
    QHash<QString, Decimal> costOf;
    {
        auto c = st.exec(QStringLiteral("SELECT goodno, %1 FROM st.goods WHERE goodno BETWEEN :gf AND :gt ORDER BY goodno, _rid")
                             .arg(standard ? QStringLiteral("scost") : QStringLiteral("cost")),
                         params);
        if (!c)
            return c.status();
        while (c->next())
            if (const QString code = c->value(0).toString(); !costOf.contains(code))
                costOf.insert(code, decimalOf(st, c->value(1), "N(14,4)"));
    }
    auto stockNames = namesOf(st, QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY stno, _rid"), {});
    if (!stockNames)
        return stockNames.status();
    int printed = 0;
    bool stopped = false;
    // The warehouses of the lines `where` takes, each a report at today's cost.
    auto handStocks = [&](const QString& where) -> Status {
        q.from = *statement(where);
        auto table = masters::queryRows(st, q);
        if (!table)
            return table.status();
        const int goodCol = table->column(u"goodno"), qtyCol = table->column(u"tradeqty"), costCol = table->column(u"cost"),
                  amountCol = table->column(u"gamount"), stockCol = table->column(u"stno");
        QStringList stockCodes;
        for (int r = 0; r < table->rowCount(); ++r) {
            const Decimal cost = costOf.value(table->value(r, goodCol).toString(), Decimal(0, 4)).rounded(4);
            table->setTyped(r, costCol, cost);
            table->setTyped(r, amountCol, store::roundedProduct({table->value(r, qtyCol).value<Decimal>(), cost}, Decimal(1), dec).rounded(3));
            if (const QString code = table->value(r, stockCol).toString(); stockCodes.isEmpty() || stockCodes.back() != code)
                stockCodes.append(code);
        }
        for (const QString& code : std::as_const(stockCodes)) {
            if (stop && stop()) {
                stopped = true;
                break;
            }
            ReportRun run;
            run.table = std::make_shared<ReportTable>(rowsWhere(*table, stockCol, code));
            run.rows = run.table;
            run.layout = kind.layout(2);
            run.variables = reportDecimals(g);
            run.variables.insert(QStringLiteral("lcStname"), stockNames->value(code));
            run.variables.insert(QStringLiteral("lcStno"), code);
            if (Status done = each(run); !done)
                return done;
            ++printed;
        }
        return Status::ok();
    };
    // Over a short period the first warehouse's report comes before the
    // others are grouped: its lines alone first (the documents' date index
    // drives both passes), then every later warehouse in one pass. The
    // warehouses compare as the reports are ordered, by the codes' bytes.
    if (sqlite && pagedPeriod(s)) {
        auto lowest = st.scalar(QStringLiteral("SELECT MIN(vn_stock) FROM (%1) f").arg(overSides(QStringLiteral("MIN(COALESCE(h.stno, '')) AS vn_stock"))), params);
        if (!lowest)
            return lowest.status();
        if (lowest->isNull())
            return 0;
        q.params.insert(QStringLiteral("vn_stock"), lowest->toString());
        if (Status done = handStocks(byDate + QStringLiteral(" AND COALESCE(h.stno, '') = :vn_stock")); !done)
            return done;
        if (!stopped)
            if (Status done = handStocks(byDate + QStringLiteral(" AND COALESCE(h.stno, '') > :vn_stock")); !done)
                return done;
        return printed;
    }
    if (Status done = handStocks(byDate); !done)
        return done;
    return printed;
}

namespace {

// The documents' form of the delivery list: every field of the sales
// document, one row per document, with the names its layout prints.
const ReportKind& senderDocuments(const ReportKind& lines)
{
    static const ReportKind documents = [&] {
        ReportKind k = lines;
        k.lineTable = "outp";
        k.headerTable = "outp";
        k.extra = {{"ctmname", "C(50)", "c.ctmname"},
                   {"salesname", "C(10)", "(SELECT w.salesname FROM st.sales w WHERE w.salesno = i.salesno ORDER BY w._rid LIMIT 1)"}};
        k.derived = {Derived::PerSender};
        k.oncePerDocument = {};
        k.layouts = {lines.layouts.size() > 1 ? lines.layouts[1] : lines.layouts.front()};
        return k;
    }();
    return documents;
}

// The lines' form, whose sums come with its persons.
const ReportKind& senderLines(const ReportKind& lines)
{
    static const ReportKind member = [&] {
        ReportKind k = lines;
        k.derived.erase(std::remove(k.derived.begin(), k.derived.end(), Derived::LineSums), k.derived.end());
        return k;
    }();
    return member;
}

} // namespace

// The delivery list: the distinct delivery persons (without surrounding
// blanks) of the documents or lines taken, in ascending order, the empty
// one first; each person's rows a report of its own from page 1.
Result<int> senderRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                       const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    const bool documents = s.check;
    const ReportKind& member = documents ? senderDocuments(kind) : senderLines(kind);
    // The persons and each one's sums from one grouped pass over every
    // person's rows; each person's list then reads its own rows alone.
    auto persons = senderSums(st, g, documents ? member : kind, s);
    if (!persons)
        return persons.status();
    if (persons->empty())
        return -1;
    int printed = 0;
    for (const SenderSums& person : std::as_const(*persons)) {
        if (stop && stop())
            break;
        Selection one = s;
        one.person = person.person;
        auto run = linesRun(st, g, member, one);
        if (!run)
            return run.status();
        // The totals form passes its sums as 0.
        if (!documents)
            run->lines = person.sums.lines;
        run->variables.insert(QStringLiteral("nTaxamt"), QVariant::fromValue(person.sums.tax));
        run->variables.insert(QStringLiteral("nAmtamt"), QVariant::fromValue(person.sums.amount));
        run->variables.insert(QStringLiteral("lcSender"), person.person);
        if (Status done = each(*run); !done)
            return done;
        ++printed;
    }
    return printed;
}

// The picking sheet: each customer's quantity of each goods summed over the
// lines taken; the customers in code order by blocks of 15, each block a
// report whose columns are its customers (lcCn01…lcCn15, lcN01…lcN15) and
// whose rows are the goods in the order its customers first take them.
// Nothing taken: one empty report.
Result<int> pickingRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                        const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    constexpr int kColumns = 15;
    QVariantMap params{{QStringLiteral("df"), s.dateFrom},
                       {QStringLiteral("dt"), s.dateTo},
                       {QStringLiteral("cf"), rtrim(s.customers.from)},
                       {QStringLiteral("ct"), rtrim(s.customers.to)},
                       {QStringLiteral("wf"), rtrim(s.stocks.from)},
                       {QStringLiteral("wt"), rtrim(s.stocks.to)}};
    QStringList w{QStringLiteral("i.tradedate BETWEEN :df AND :dt"), QStringLiteral("i.ctmno BETWEEN :cf AND :ct"),
                  QStringLiteral("h.stno BETWEEN :wf AND :wt")};
    if (const QString code = rtrim(s.salesno); !code.isEmpty()) {
        w.append(QStringLiteral("h.salesno = :sn"));
        params.insert(QStringLiteral("sn"), code);
    }
    if (const QString t = s.filter.trimmed(); !t.isEmpty()) {
        w.append(st.dialect().containsSql(QStringLiteral("h.sender"), QStringLiteral(":sx")));
        params.insert(QStringLiteral("sx"), t);
    }
    auto q = st.exec(QStringLiteral("SELECT i.ctmno, i.goodno, SUM(i.tradeqty), MIN(g.goodname) FROM st.%1 i JOIN st.%2 h ON h.tradeno = i.tradeno "
                                    "LEFT JOIN st.goods g ON g._rid = (SELECT MIN(y._rid) FROM st.goods y WHERE y.goodno = i.goodno) "
                                    "WHERE %3 GROUP BY i.ctmno, i.goodno ORDER BY i.ctmno, i.goodno")
                         .arg(QLatin1String(kind.lineTable), QLatin1String(kind.headerTable), w.join(QStringLiteral(" AND "))),
                     params);
    if (!q)
        return q.status();
    struct Sum {
        QString ctmno, goodno, goodname;
        Decimal qty;
    };
    std::vector<Sum> sums;
    QStringList customerCodes;
    while (q->next()) {
        Sum x{q->value(0).toString(), q->value(1).toString(), rtrim(q->value(3).toString()), decimalOf(st, q->value(2), "N(16,3)").rounded(3)};
        if (customerCodes.isEmpty() || customerCodes.back() != x.ctmno)
            customerCodes.append(x.ctmno);
        sums.push_back(std::move(x));
    }
    auto names = namesOf(st, QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE ctmno BETWEEN :cf AND :ct ORDER BY ctmno, _rid"), params);
    if (!names)
        return names.status();
    QList<FieldDef> fields{FieldDef::of(QStringLiteral("Goodno"), "C(20)")};
    for (int k = 1; k <= kColumns; ++k)
        fields.append(FieldDef::of(QStringLiteral("N%1").arg(k, 2, 10, QLatin1Char('0')), "N(13,3)"));
    fields.append(FieldDef::of(QStringLiteral("Goodname"), "C(40)"));
    const int blocks = std::max(1, int((customerCodes.size() + kColumns - 1) / kColumns));
    std::size_t next = 0;
    int printed = 0;
    for (int b = 0; b < blocks; ++b) {
        if (b > 0 && stop && stop())
            break;
        const QStringList block = customerCodes.mid(b * kColumns, kColumns);
        auto grid = std::make_shared<ReportTable>(fields);
        QHash<QString, int> rowOf;
        for (; next < sums.size() && block.contains(sums[next].ctmno); ++next) {
            const Sum& x = sums[next];
            auto it = rowOf.find(x.goodno);
            if (it == rowOf.end()) {
                const int r = grid->appendRow();
                grid->setTyped(r, 0, x.goodno);
                grid->setTyped(r, kColumns + 1, x.goodname);
                it = rowOf.insert(x.goodno, r);
            }
            grid->setTyped(*it, 1 + int(block.indexOf(x.ctmno)), x.qty);
        }
        ReportRun run;
        run.table = grid;
        run.rows = grid;
        run.layout = kind.layout(1);
        run.variables = reportDecimals(g);
        for (int k = 1; k <= kColumns; ++k) {
            const QString code = k <= block.size() ? block[k - 1] : QString();
            const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
            run.variables.insert(QStringLiteral("lcCn") + n, code);
            run.variables.insert(QStringLiteral("lcN") + n, code.isEmpty() ? QString() : names->value(code));
        }
        run.variables.insert(QStringLiteral("ldBdate"), s.dateFrom);
        run.variables.insert(QStringLiteral("ldEdate"), s.dateTo);
        if (Status done = each(run); !done)
            return done;
        ++printed;
    }
    return printed;
}

} // namespace vn::trade::reports
