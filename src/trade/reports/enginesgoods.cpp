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
    while (q->next())
        if (QString code = typed ? typed->textAt(0) : q->value(0).toString(); !names.contains(code))
            names.emplace(std::move(code), rtrim(typed ? typed->textAt(1) : q->value(1).toString()));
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
    auto side = [&](bool returns) {
        const QString qty = returns ? QStringLiteral("(-i.tradeqty)") : QStringLiteral("i.tradeqty");
        const QString amount = store::roundedProductSql(st.dialect(), dec, QStringLiteral("1"), {qty, QStringLiteral("i.saleprice"), rate(QStringLiteral("h"))});
        const QString cost = !costs || byStock ? QStringLiteral("0") : returns ? QStringLiteral("COALESCE(g.cost, 0)") : QStringLiteral("i.cost");
        auto neg = [&](const char* c) -> QString { return (returns ? QStringLiteral("-i.") : QStringLiteral("i.")) + QLatin1String(c); };
        // The names are read for the groups' first lines alone; the goods
        // master here only for a return's average cost. The period bounds
        // the documents too, so their date index drives the pass.
        const bool goodsCost = returns && costs && !byStock;
        return QStringLiteral("SELECT i.goodno AS goodno, %1 AS tradeqty, %2 AS pqty1, %3 AS pqty2, %4 AS pqty4, i.saleprice AS saleprice, "
                              "%5 AS cost, %6 AS gamount, i.ctmno AS ctmno, COALESCE(h.tax, 0) AS tax, COALESCE(h.taxmark, 0) AS taxmark, "
                              "COALESCE(h.exrate, 0) AS exrate, COALESCE(h.stno, '') AS stno, %7 AS vn_side, i._rid AS vn_rid "
                              "FROM st.%8 i LEFT JOIN st.%9 h ON h.tradeno = i.tradeno%10 "
                              "WHERE i.tradedate BETWEEN :df AND :dt AND i.goodno BETWEEN :gf AND :gt AND i.ctmno BETWEEN :cf AND :ct "
                              "AND COALESCE(h.stno, '') BETWEEN :wf AND :wt AND h.tradedate >= :df AND h.tradedate <= :dt")
            .arg(qty, neg("pqty1"), neg("pqty2"), neg("pqty4"), cost, byStock ? QStringLiteral("0") : amount)
            .arg(returns ? 1 : 0)
            .arg(QLatin1String(returns ? kind.returnLineTable : kind.lineTable), QLatin1String(returns ? kind.returnHeaderTable : kind.headerTable),
                 goodsCost ? QStringLiteral(" LEFT JOIN st.goods g ON g._rid = (SELECT MIN(y._rid) FROM st.goods y WHERE y.goodno = i.goodno)") : QString());
    };
    QStringList sides{side(false)};
    if (s.check && kind.returnLineTable)
        sides.append(side(true));
    // Sums per key; the key's other columns from its first line, sales
    // before returns, each in customer order and then as stored (the first
    // lines kept alone, so the join reads one row a key).
    const QStringList summed = byStock ? QStringList{QStringLiteral("tradeqty"), QStringLiteral("pqty1"), QStringLiteral("pqty2"), QStringLiteral("pqty4")}
                                       : QStringList{QStringLiteral("tradeqty"), QStringLiteral("gamount"), QStringLiteral("pqty1"),
                                                     QStringLiteral("pqty2"), QStringLiteral("pqty4")};
    const QString key = byStock ? QStringLiteral("u.goodno, u.stno") : QStringLiteral("u.goodno");
    QStringList sums, outer, names;
    for (const QString& c : summed)
        sums.append(QStringLiteral("SUM(u.%1) AS %1").arg(c));
    const QStringList named{QStringLiteral("goodname"), QStringLiteral("gunit"), QStringLiteral("ctmname")};
    const QStringList namedAs{QStringLiteral("COALESCE(g.goodname, '')"), QStringLiteral("COALESCE(g.unit, '')"), QStringLiteral("COALESCE(c.ctmname, '')")};
    for (const FieldDef& f : fields) {
        const qsizetype n = named.indexOf(f.name);
        outer.append((n >= 0 ? namedAs[n] : (summed.contains(f.name) ? QStringLiteral("s.") : QStringLiteral("f.")) + f.name) + QStringLiteral(" AS ") + f.name);
        names.append(QStringLiteral("t.") + f.name);
    }
    reporting::StoreQuery q;
    q.columns = names;
    q.fields = fields;
    q.from = QStringLiteral("(WITH u AS (%1), s AS (SELECT u.goodno AS vn_goods, %6 AS vn_stock, %2 FROM u GROUP BY %3), "
                            "f AS (SELECT * FROM (SELECT u.*, ROW_NUMBER() OVER (PARTITION BY %3 ORDER BY u.vn_side, u.ctmno, u.vn_rid) AS vn_rn FROM u) w "
                            "WHERE w.vn_rn = 1) "
                            "SELECT %4 FROM s JOIN f ON f.goodno = s.vn_goods%5"
                            " LEFT JOIN st.goods g ON g._rid = (SELECT MIN(y._rid) FROM st.goods y WHERE y.goodno = f.goodno)"
                            " LEFT JOIN st.ctm c ON c._rid = (SELECT MIN(x._rid) FROM st.ctm x WHERE x.ctmno = f.ctmno)) t")
                 .arg(sides.join(QStringLiteral(" UNION ALL ")), sums.join(QStringLiteral(", ")), key, outer.join(QStringLiteral(", ")),
                      byStock ? QStringLiteral(" AND f.stno = s.vn_stock") : QString(), byStock ? QStringLiteral("u.stno") : QStringLiteral("MIN(u.stno)"));
    q.params = params;
    q.keys = byStock ? QStringList{QStringLiteral("t.stno"), QStringLiteral("t.goodno")} : QStringList{QStringLiteral("t.goodno")};
    auto table = masters::queryRows(st, q);
    if (!table)
        return table.status();
    if (!byStock) {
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
    auto stockNames = namesOf(st, QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY stno, _rid"), {});
    if (!stockNames)
        return stockNames.status();
    int printed = 0;
    for (const QString& code : std::as_const(stockCodes)) {
        if (stop && stop())
            break;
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

} // namespace

// The delivery list: the distinct delivery persons (without surrounding
// blanks) of the documents or lines taken, in ascending order, the empty
// one first; each person's rows a report of its own from page 1.
Result<int> senderRuns(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s,
                       const std::function<Status(ReportRun&)>& each, const std::function<bool()>& stop)
{
    const bool documents = s.check;
    const ReportKind& member = documents ? senderDocuments(kind) : kind;
    QVariantMap params{{QStringLiteral("df"), s.dateFrom},
                       {QStringLiteral("dt"), s.dateTo},
                       {QStringLiteral("cf"), rtrim(s.customers.from)},
                       {QStringLiteral("ct"), rtrim(s.customers.to)}};
    QString sql = documents ? QStringLiteral("SELECT DISTINCT h.sender FROM st.outp h WHERE h.tradedate BETWEEN :df AND :dt AND h.ctmno BETWEEN :cf AND :ct")
                            : QStringLiteral("SELECT DISTINCT h.sender FROM st.outp h JOIN st.opitem i ON i.tradeno = h.tradeno "
                                             "WHERE h.tradedate BETWEEN :df AND :dt AND i.ctmno BETWEEN :cf AND :ct");
    if (const QString t = s.filter.trimmed(); !t.isEmpty()) {
        sql += QStringLiteral(" AND ") + st.dialect().containsSql(QStringLiteral("h.sender"), QStringLiteral(":sx"));
        params.insert(QStringLiteral("sx"), t);
    }
    auto q = st.exec(sql, params);
    if (!q)
        return q.status();
    QStringList persons;
    while (q->next())
        if (const QString p = q->value(0).toString().trimmed(); !persons.contains(p))
            persons.append(p);
    if (persons.isEmpty())
        return -1;
    std::sort(persons.begin(), persons.end(), [](const QString& a, const QString& b) { return store::big5Compare(a, b) < 0; });
    int printed = 0;
    for (const QString& person : std::as_const(persons)) {
        if (stop && stop())
            break;
        Selection one = s;
        one.person = person;
        auto run = linesRun(st, g, member, one);
        if (!run)
            return run.status();
        if (documents) {
            run->variables.insert(QStringLiteral("nTaxamt"), QVariant::fromValue(Decimal(0, 0)));
            run->variables.insert(QStringLiteral("nAmtamt"), QVariant::fromValue(Decimal(0, amountDecimals(g))));
        }
        run->variables.insert(QStringLiteral("lcSender"), person);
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
