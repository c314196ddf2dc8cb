// The engines of the goods totals, the delivery list and the picking sheet:
// grouped statements with bound values, their groups split into one report
// each (a warehouse, a delivery person, a block of customers).
#include "trade/reports/engines.h"

#include "core/costvisibility.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/textsplit.h"
#include "store/big5.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/statementdriver.h"
#include "store/store.h"
#include "store/texts.h"

#include <QHash>
#include <algorithm>
#include <string>
#include <unordered_map>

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

namespace {

// One key's figures (a goods, or a goods in a warehouse) as the period's
// lines stream past: the exact sums, and per side (sales, returns) the
// side's first customer in code order with that customer's first line as
// stored.
struct GoodsSums {
    QByteArray goods, stock;
    Decimal qty, amount, pqty1, pqty2, pqty4;
    struct First {
        bool seen = false;
        QByteArray ctm;
        qint64 rid = 0;
    } first[2];
    // The side whose first line gives the row its values: a sale's before any return's.
    int side() const { return first[0].seen ? 0 : 1; }
};

Status noTypedRows(const core::Globals& g)
{
    return Status::fail(store::uiText(g.english(), "此連線無法逐欄讀取資料", "This connection cannot read rows column by column"));
}

// The decimals a table's numeric column is stored at (4 when unknown).
int storedDecimals(const store::TableDef* t, QLatin1String column)
{
    if (t)
        for (const FieldDef& f : t->fields)
            if (f.name == column)
                return f.decimals;
    return 4;
}

} // namespace

// Goods sales totals: the sales lines of the four ranges (and the returns
// while the first box is ticked, negated, at the goods' average cost), one
// row per goods with its first line's values in customer and goods order.
// With the second box: one row per goods and warehouse at today's master
// cost (main 328), one report per warehouse in code order.
//
// The period's lines are read once, in the documents' date order, and
// grouped here in a hash: an engine's GROUP BY would sort every line of the
// period first. Each line's amount is rounded as the statements round it
// (store::roundedProduct) and the sums are exact, so both engines give the
// same figures to the last digit. Every output reads all of the rows before
// its first page (the page count comes first), so no page is grouped apart.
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
    const bool withReturns = s.check && kind.returnLineTable;
    auto lineTable = [&](int side) { return QLatin1String(side ? kind.returnLineTable : kind.lineTable); };
    auto headerTable = [&](int side) { return QLatin1String(side ? kind.returnHeaderTable : kind.headerTable); };

    // Every line of the four ranges, side by side. The period stays on the
    // documents too, so their date index drives the pass. The period on the
    // document leaves no line without one, so the warehouse range is tested
    // on the document's own column: the server estimates a range of a
    // column by its statistics, and a range of an expression as holding a
    // few rows, and then would read the year's lines in one serial pass.
    std::vector<GoodsSums> groups;
    {
        std::unordered_map<std::string, std::size_t> at;
        std::string key;
        for (int side = 0; side < (withReturns ? 2 : 1); ++side) {
            const store::TableDef* t = st.catalog().table(QStringLiteral("st.") + lineTable(side));
            const store::TableDef* h = st.catalog().table(QStringLiteral("st.") + headerTable(side));
            const int qtyDec = storedDecimals(t, QLatin1String("tradeqty")), priceDec = storedDecimals(t, QLatin1String("saleprice")),
                      rateDec = storedDecimals(h, QLatin1String("exrate")), pqtyDec[3] = {storedDecimals(t, QLatin1String("pqty1")),
                                                                                           storedDecimals(t, QLatin1String("pqty2")),
                                                                                           storedDecimals(t, QLatin1String("pqty4"))};
            auto q = st.readForwards(QStringLiteral("SELECT i.goodno, COALESCE(h.stno, ''), i.ctmno, i._rid, i.tradeqty, i.saleprice, h.exrate, "
                                                    "i.pqty1, i.pqty2, i.pqty4 FROM st.%1 i LEFT JOIN st.%2 h ON h.tradeno = i.tradeno "
                                                    "WHERE i.tradedate BETWEEN :df AND :dt AND i.goodno BETWEEN :gf AND :gt AND i.ctmno BETWEEN :cf AND :ct "
                                                    "AND h.stno BETWEEN :wf AND :wt AND h.tradedate >= :df AND h.tradedate <= :dt")
                                         .arg(lineTable(side), headerTable(side)),
                                     params);
            if (!q)
                return q.status();
            store::StatementResult* typed = store::StatementResult::of(*q);
            if (!typed)
                return noTypedRows(g);
            while (q->next()) {
                const QByteArrayView goods = typed->utf8At(0), stock = typed->utf8At(1);
                key.assign(goods.data(), std::size_t(goods.size()));
                if (byStock) {
                    key.push_back('\0');
                    key.append(stock.data(), std::size_t(stock.size()));
                }
                auto [it, added] = at.try_emplace(key, groups.size());
                if (added) {
                    GoodsSums fresh{QByteArray(goods.data(), goods.size()), byStock ? QByteArray(stock.data(), stock.size()) : QByteArray(),
                                    Decimal(0, qtyDec), Decimal(0, dec), Decimal(0, pqtyDec[0]), Decimal(0, pqtyDec[1]), Decimal(0, pqtyDec[2]), {}};
                    groups.push_back(std::move(fresh));
                }
                GoodsSums& sum = groups[it->second];
                // The side's first customer in code order, and that customer's first line.
                GoodsSums::First& first = sum.first[side];
                const QByteArrayView ctm = typed->utf8At(2);
                const qint64 rid = typed->integerAt(3);
                if (!first.seen || (ctm == first.ctm ? rid < first.rid : store::big5Compare(ctm.data(), int(ctm.size()), first.ctm.constData(), int(first.ctm.size())) < 0)) {
                    if (!first.seen || ctm != first.ctm)
                        first.ctm = QByteArray(ctm.data(), ctm.size());
                    first.seen = true;
                    first.rid = rid;
                }
                // A return counts negated.
                Decimal qty = typed->decimalAt(4, qtyDec);
                Decimal pqty[3] = {typed->decimalAt(7, pqtyDec[0]), typed->decimalAt(8, pqtyDec[1]), typed->decimalAt(9, pqtyDec[2])};
                if (side) {
                    qty = -qty;
                    for (Decimal& p : pqty)
                        p = -p;
                }
                sum.qty += qty;
                sum.pqty1 += pqty[0];
                sum.pqty2 += pqty[1];
                sum.pqty4 += pqty[2];
                // Per warehouse the amount is today's cost, set below.
                if (!byStock) {
                    Decimal rate = typed->decimalAt(6, rateDec);
                    if (rate.isZero())
                        rate = Decimal(1);
                    sum.amount += store::roundedProduct({qty, typed->decimalAt(5, priceDec), rate}, Decimal(1), dec);
                }
            }
            if (Status read = st.readStatus(*q); !read)
                return read;
        }
    }
    if (groups.empty())
        return byStock ? 0 : -1;
    // Goods in their characters' order; per warehouse the warehouses first,
    // as the store orders their codes with the blank one for none: the
    // embedded engine by bytes, the server in characters.
    const bool stockBytes = st.engine() == store::Engine::SQLite;
    auto big5Less = [](const QByteArray& a, const QByteArray& b) { return store::big5Compare(a.constData(), int(a.size()), b.constData(), int(b.size())) < 0; };
    std::sort(groups.begin(), groups.end(), [&](const GoodsSums& a, const GoodsSums& b) {
        if (byStock && a.stock != b.stock)
            return stockBytes ? a.stock < b.stock : big5Less(a.stock, b.stock);
        return big5Less(a.goods, b.goods);
    });

    // The first lines' own values with their documents, goods and customers,
    // read by row identity a block at a time.
    ReportTable table(fields);
    for (std::size_t n = 0; n < groups.size(); ++n) {
        const int r = table.appendRow();
        const GoodsSums& sum = groups[n];
        auto set = [&](const char* column, const Decimal& v) {
            const int c = table.column(QString::fromLatin1(column));
            table.setTyped(r, c, v.rounded(fields[c].decimals));
        };
        table.setTypedUtf8(r, 0, sum.goods);
        set("tradeqty", sum.qty);
        set("pqty1", sum.pqty1);
        set("pqty2", sum.pqty2);
        set("pqty4", sum.pqty4);
        set("gamount", byStock ? Decimal(0, 3) : sum.amount);
        table.setTypedUtf8(r, table.column(u"ctmno"), sum.first[sum.side()].ctm);
        if (byStock)
            table.setTypedUtf8(r, table.column(u"stno"), sum.stock);
    }
    {
        constexpr std::size_t kBlock = 500;
        const int priceCol = table.column(u"saleprice"), costCol = table.column(u"cost"), taxCol = table.column(u"tax"),
                  markCol = table.column(u"taxmark"), rateCol = table.column(u"exrate"), stockCol = table.column(u"stno"),
                  nameCol = table.column(u"goodname"), unitCol = table.column(u"gunit"), ctmNameCol = table.column(u"ctmname");
        for (int side = 0; side < (withReturns ? 2 : 1); ++side) {
            std::vector<int> rows;
            for (std::size_t n = 0; n < groups.size(); ++n)
                if (groups[n].side() == side)
                    rows.push_back(int(n));
            const QString sql = QStringLiteral("SELECT fi._rid, fi.saleprice, fi.cost, fh.tax, fh.taxmark, fh.exrate, fh.stno, g.goodname, g.unit, g.cost, "
                                               "c.ctmname FROM st.%1 fi LEFT JOIN st.%2 fh ON fh.tradeno = fi.tradeno %3 %4 WHERE fi._rid IN (%5)")
                                    .arg(lineTable(side), headerTable(side), st.dialect().firstRowJoinSql(QStringLiteral("st.goods"), QStringLiteral("g"), QStringLiteral("goodno"), QStringLiteral("fi.goodno")),
                                         st.dialect().firstRowJoinSql(QStringLiteral("st.ctm"), QStringLiteral("c"), QStringLiteral("ctmno"), QStringLiteral("fi.ctmno")));
            for (std::size_t from = 0; from < rows.size(); from += kBlock) {
                const std::size_t to = std::min(rows.size(), from + kBlock);
                QHash<qint64, int> rowOf;
                QVariantList rids;
                QStringList marks;
                for (std::size_t k = from; k < to; ++k) {
                    const qint64 rid = groups[std::size_t(rows[k])].first[side].rid;
                    rowOf.insert(rid, rows[k]);
                    rids.append(rid);
                    marks.append(QStringLiteral("?"));
                }
                auto q = st.execPositional(sql.arg(marks.join(u',')), rids);
                if (!q)
                    return q.status();
                store::StatementResult* typed = store::StatementResult::of(*q);
                if (!typed)
                    return noTypedRows(g);
                while (q->next()) {
                    const auto it = rowOf.constFind(typed->integerAt(0));
                    if (it == rowOf.constEnd())
                        continue;
                    const int r = *it;
                    table.setTyped(r, priceCol, typed->decimalAt(1, 4));
                    // A return's cost is the goods' average cost; per warehouse today's, set below.
                    table.setTyped(r, costCol, !costs || byStock ? Decimal(0, 4) : typed->decimalAt(side ? 9 : 2, 4));
                    table.setTyped(r, taxCol, typed->decimalAt(3, 0));
                    table.setTyped(r, markCol, typed->decimalAt(4, 0));
                    table.setTyped(r, rateCol, typed->decimalAt(5, 4));
                    if (!byStock)
                        table.setTypedUtf8(r, stockCol, typed->utf8At(6));
                    table.setTypedUtf8(r, nameCol, typed->utf8At(7));
                    table.setTypedUtf8(r, unitCol, typed->utf8At(8));
                    table.setTypedUtf8(r, ctmNameCol, typed->utf8At(10));
                }
                if (Status read = st.readStatus(*q); !read)
                    return read;
            }
        }
    }
    if (!byStock) {
        ReportRun run;
        run.table = std::make_shared<ReportTable>(std::move(table));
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
    // Each warehouse a report at today's cost, in the order above.
    const int goodCol = table.column(u"goodno"), qtyCol = table.column(u"tradeqty"), costCol = table.column(u"cost"),
              amountCol = table.column(u"gamount"), stockCol = table.column(u"stno");
    QStringList stockCodes;
    for (int r = 0; r < table.rowCount(); ++r) {
        const Decimal cost = costOf.value(table.value(r, goodCol).toString(), Decimal(0, 4)).rounded(4);
        table.setTyped(r, costCol, cost);
        table.setTyped(r, amountCol, store::roundedProduct({table.value(r, qtyCol).value<Decimal>(), cost}, Decimal(1), dec).rounded(3));
        if (const QString code = table.value(r, stockCol).toString(); stockCodes.isEmpty() || stockCodes.back() != code)
            stockCodes.append(code);
    }
    int printed = 0;
    for (const QString& code : std::as_const(stockCodes)) {
        if (stop && stop())
            break;
        ReportRun run;
        run.table = std::make_shared<ReportTable>(rowsWhere(table, stockCol, code));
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
