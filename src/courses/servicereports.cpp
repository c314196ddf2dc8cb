/*
 * Describes the three course-service reports and turns a user's selection into SQL for them. The
 * report window gets the kinds table through `registerServiceReports`, and each row names the
 * engine that runs it. An engine writes its ranges into a list of conditions and a map of named
 * parameters, and gives the query its columns, joins and sort keys. The line lists leave as a
 * query read page by page, while the totals per salesperson are read whole first. Title variables
 * go in last, because the run they are added to already carries the decimals.
 */
#include "courses/servicereports.h"

#include "core/globals.h"
#include "courses/catalogue.h"
#include "masters/customerreports.h"
#include "store/dialect.h"
#include "store/roundedproduct.h"
#include "store/store.h"
#include "trade/reports/partyengines.h"
#include "trade/reports/reportwindow.h"

namespace vn::courses {

using store::FieldDef;
using store::Result;
using store::Status;
using trade::reports::Bounds;
using trade::reports::codeRange;
using trade::reports::dateRange;
using trade::reports::Family;
using trade::reports::firstOf;
using trade::reports::heldRun;
using trade::reports::RangeKind;
using trade::reports::ReportKind;
using trade::reports::ReportRun;
using trade::reports::reportDecimals;
using trade::reports::Selection;

namespace {

QString lit(const char* s) { return QString::fromUtf8(s); }

// The bounds of the bonus reports, for the layouts' titles.
void bonusVariables(QVariantMap& v, const core::Globals& g, const Selection& s)
{
    // The staff codes go in trimmed here, while the expected-services report pads its codes to
    // ten.
    v.insert(QStringLiteral("lcGlname"), industryCaption(g, QStringLiteral("療程")));
    v.insert(QStringLiteral("ldBdate"), s.dateFrom);
    v.insert(QStringLiteral("ldEdate"), s.dateTo);
    v.insert(QStringLiteral("lcBsalesno"), s.staff.from.trimmed());
    v.insert(QStringLiteral("lcEsalesno"), s.staff.to.trimmed());
}

// Rows read from the store in pages as the output asks for them.
ReportRun streamed(store::Store& st, reporting::StoreQuery&& q, const ReportKind& kind, const core::Globals& g)
{
    // Since pages are fetched while the output is written, the store has to stay open for as long
    // as the run is in use.
    q.pageRows = 10000;
    ReportRun run;
    // The query is moved into the row source, so a caller must finish setting `q` before the call
    // and not read it afterwards.
    run.rows = std::make_shared<reporting::StoreRows>(st, std::move(q));
    run.layout = kind.layout(1);
    // This assigns the whole variable map. Callers therefore insert their title values after
    // `streamed` returns; anything set earlier would have no place to stand.
    run.variables = reportDecimals(g);
    return run;
}

// The two bonus reports come from one loop because they share ranges, tables and engine.
// `salesBonusRun` tells them apart by `family` alone, so that value must agree with the name,
// layout and sums chosen by the same flag. The option choices of `pdayexpcop` stand in the order
// of the numbers tested in `expectedServicesRun`: 1 closed, 2 open, 3 all.
std::vector<ReportKind> makeKinds()
{
    std::vector<ReportKind> k;
    // The salesperson's bonus on each course service line, and per salesperson.
    for (bool totals : {false, true})
        k.push_back({.name = totals ? "ptotsb" : "psbonusi",
                     .caption = totals ? "服務獎金統計表" : "業務獎金明細表",
                     .function = {9, totals ? 6 : 5},
                     .family = totals ? Family::Totals : Family::Lines,
                     .ranges = {{RangeKind::Dates, "服務期間 從", "datadate", "coopitem", "datadate", true, true},
                                {RangeKind::Customers, "客戶代號 從", "ctmno", "coopitem", "datadate", false, false, false, true},
                                {RangeKind::Staff, "業務人員 從", "salesno", "coopitem", "datadate", false, false, false, true},
                                {RangeKind::Courses, "療程代號 從", "cono", "coopitem", "datadate", false, false, false, true}},
                     .lineTable = "coopitem",
                     .headerTable = "cooutp",
                     .orders = {{"salesno", "datadate", "tradeno", "line_no"}},
                     .sums = totals ? std::vector<const char*>{"tradeqty", "totaprice"} : std::vector<const char*>{},
                     .layouts = {totals ? "rptotsb" : "rpsbonusi"},
                     .empty = {"S 查無資料", "S No data found"},
                     .run = salesBonusRun});
    // The course balances due for a further service in a period.
    k.push_back({.name = "pdayexpcop",
                 .caption = "期間預計療程明細表",
                 .function = {1, 10},
                 .family = Family::Lines,
                 .ranges = {{RangeKind::Dates, "服務日期 從", "nextdate", "cositem2", "nextdate", true, true},
                            {RangeKind::Customers, "客戶代號 從", "ctmno", "cositem2", "nextdate", false, false, false, true},
                            {RangeKind::Staff, "業務代號 從", "salesno", "cositem2", "nextdate", false, false, false, true}},
                 .optionCaption = "狀況",
                 .optionChoices = {"已結", "未結", "全部"},
                 .modeless = true,
                 .courseBox = true,
                 .wordCaption = "期間預計%1明細報表",
                 .lineTable = "cositem2",
                 .headerTable = "cosalc",
                 .headerKey = "salcno",
                 .orders = {{"salcno", "pkno"}},
                 .layouts = {"rpdayexpcop"},
                 .run = expectedServicesRun});
    return k;
}

} // namespace

const std::vector<ReportKind>& serviceReportKinds()
{
    // Built on the first call and never changed afterwards, so references to the table and the row
    // pointers from `serviceReportKind` stay valid until the program ends.
    static const std::vector<ReportKind> kinds = makeKinds();
    return kinds;
}

const ReportKind* serviceReportKind(QStringView name)
{
    // The whole name must match, but not its case: "PTOTSB" finds `ptotsb`, while "ptots" finds
    // nothing.
    for (const ReportKind& k : serviceReportKinds())
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

void registerServiceReports(framework::ScreenRegistry& registry) { trade::reports::registerReportWindows(registry, serviceReportKinds()); }

// ---- salesperson bonuses on course services ----------------------------------------

Result<ReportRun> salesBonusRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    // The report's columns start from the catalogue's definition of the line table, so a field
    // added there appears in the report as well. If the table is missing, the run fails with its
    // name as the message.
    const store::TableDef* lines = st.catalog().table(QStringLiteral("oi.coopitem"));
    if (!lines)
        return Status::fail(QStringLiteral("oi.coopitem"));
    const bool totals = kind.family == Family::Totals;
    // `fields` and `cols` run in parallel: the expression at a position fills the field at the
    // same position. Whatever is appended to one must be appended to the other in the same order,
    // since the totals form pairs them by index.
    QList<FieldDef> fields = lines->fields;
    QStringList cols;
    // The bonus of a line keeps four decimals, however wide it grows; a
    // salesperson's total adds those rounded bonuses exactly.
    const QStringList bonusFactors{QStringLiteral("i.tradeqty"), QStringLiteral("i.bonusprice")};
    // Rounding comes before adding. Two lines whose products are 0.00004 each count as 0.0000 and
    // total 0, although their unrounded sum would round to 0.0001. Both forms use the same factors
    // and four decimals, so a total equals the sum of the bonuses on the detail list.
    const QString bonus = store::roundedProductSql(st.dialect(), 4, QStringLiteral("1"), bonusFactors);
    for (FieldDef& f : fields) {
        if (totals && f.name == QLatin1String("tradeqty")) {
            // A summed quantity can outgrow the width of a single line's field, so the definition
            // is replaced in place by a wider one. Its value comes from the grouped subquery `f`,
            // not from the line.
            f = FieldDef::of(f.name, "N(18,3)");
            cols.append(QStringLiteral("f.vn_qty"));
        } else {
            cols.append(QStringLiteral("i.") + f.name);
        }
    }
    // The four extra fields follow the table's own, in the order their expressions are added
    // below. A null name becomes an empty text.
    fields.append(FieldDef::of(QStringLiteral("ctmname"), "C(50)"));
    fields.append(FieldDef::of(QStringLiteral("coname"), "C(100)"));
    fields.append(FieldDef::of(QStringLiteral("salesname"), "C(10)"));
    fields.append(FieldDef::of(QStringLiteral("totaprice"), "N(20,4)"));
    cols << QStringLiteral("COALESCE(c.ctmname, '')") << QStringLiteral("COALESCE(o.coname, '')") << QStringLiteral("COALESCE(p.salesname, '')")
         << (totals ? QStringLiteral("f.vn_bonus") : bonus);
    // The aliases c, o and p given here are the ones the name expressions in `cols` refer to, and
    // each join hangs on the line alias `i`. The totals form appends the same text to its own
    // join, so `i` must exist there too.
    const QString names = firstOf(QStringLiteral("st.ctm"), QStringLiteral("c"), QStringLiteral("ctmno"), QStringLiteral("i.ctmno")) +
                         firstOf(QStringLiteral("oi.course"), QStringLiteral("o"), QStringLiteral("cono"), QStringLiteral("i.cono")) +
                         firstOf(QStringLiteral("st.sales"), QStringLiteral("p"), QStringLiteral("salesno"), QStringLiteral("i.salesno"));
    const QString from = QStringLiteral("oi.coopitem i") + names;
    // Filled by `conditions` as it writes the SQL; text and values have to come from the same call
    // so that each placeholder has its bound value.
    QVariantMap p;
    // `tested`: the codes tested on the rows of the period, read by its index.
    auto conditions = [&](const QString& alias, bool tested) {
        QStringList w;
        dateRange(w, p, alias + QStringLiteral(".datadate"), s);
        codeRange(w, p, alias + QStringLiteral(".salesno"), s.staff, QStringLiteral("s"), 10, tested, &st.dialect());
        codeRange(w, p, alias + QStringLiteral(".ctmno"), s.customers, QStringLiteral("c"), 10, tested, &st.dialect());
        // Course codes are compared over their whole width of 20.
        codeRange(w, p, alias + QStringLiteral(".cono"), s.courses, QStringLiteral("o"), 20, tested, &st.dialect());
        return w.join(QStringLiteral(" AND "));
    };
    // This first call also puts the bounds into `p`, which both forms take their parameters from.
    const QString where = conditions(QStringLiteral("i"), false);
    reporting::StoreQuery q;
    q.fields = fields;
    // The map is copied here. The totals form calls `conditions` twice more below, and what those
    // calls put into `p` no longer reaches the query, so their SQL must rest on parameter names
    // this copy already holds. They do so by using the same selection and the same prefixes s, c
    // and o.
    q.params = p;
    if (totals) {
        QStringList named, outer;
        // The inner select names each expression after its field, for example `f.vn_qty AS
        // tradeqty`, so that the outer select can read every column as `t.` plus the field name.
        for (int c = 0; c < fields.size(); ++c) {
            named.append(QStringLiteral("%1 AS %2").arg(cols[c], fields[c].name));
            outer.append(QStringLiteral("t.") + fields[c].name);
        }
        q.columns = outer;
        // The sums from one grouped pass over the period's lines alone, read by the date index; each
        // salesperson's first line in the list's order found by the index
        // of salesperson and date, and the names joined to those lines only.
        const QString sums = QStringLiteral("(SELECT i.salesno AS vn_key, SUM(i.tradeqty) AS vn_qty, %1 AS vn_bonus FROM oi.coopitem i "
                                            "WHERE %2 GROUP BY i.salesno) f")
                                 .arg(store::roundedSumSql(st.dialect(), 4, QStringLiteral("1"), bonusFactors),
                                      conditions(QStringLiteral("i"), st.engine() == store::Engine::SQLite));
        // Picks the one line that supplies a salesperson's other columns. The ranges are repeated
        // on `x` because without them the earliest line could lie outside the period or belong to
        // a customer not asked for. With lines on 1 May and 3 May in the range, the one of 1 May
        // is taken; `_rid` settles lines equal in all else.
        const QString first = QStringLiteral("(SELECT x._rid FROM oi.coopitem x WHERE x.salesno = f.vn_key AND %1 "
                                             "ORDER BY x.datadate, x.tradeno, x.line_no, x._rid LIMIT 1)")
                                  .arg(conditions(QStringLiteral("x"), false));
        // `sums` gives one row per salesperson and the join adds exactly the line found for him,
        // so the result keeps one row each.
        q.from = QStringLiteral("(SELECT %1 FROM %2 JOIN oi.coopitem i ON i._rid = %3%4) t").arg(named.join(QStringLiteral(", ")), sums, first, names);
        // The salesperson alone is enough as a key, because the grouping leaves no second row for
        // him.
        q.keys = {QStringLiteral("t.salesno")};
        // All rows are fetched at this point, so a failing statement is returned as this run's
        // status.
        auto table = masters::queryRows(st, q);
        if (!table)
            return table.status();
        ReportRun run = heldRun(std::move(*table), kind, g);
        bonusVariables(run.variables, g, s);
        return run;
    }
    q.columns = cols;
    q.from = from;
    q.where = where;
    // The first four keys are the order declared in the kinds table. The row id comes last so that
    // lines equal in those four still have a fixed order from one page to the next.
    q.keys = {QStringLiteral("i.salesno"), QStringLiteral("i.datadate"), QStringLiteral("i.tradeno"), QStringLiteral("i.line_no"), QStringLiteral("i._rid")};
    ReportRun run = streamed(st, std::move(q), kind, g);
    bonusVariables(run.variables, g, s);
    return run;
}

// ---- expected course services --------------------------------------------------------

Result<ReportRun> expectedServicesRun(store::Store& st, const core::Globals& g, const ReportKind& kind, const Selection& s)
{
    // Each entry holds a field's name, its type and the SQL that fills it. `salesno_a` is the
    // salesperson on the balance and `salesno_b` the one on the course order; the two may differ,
    // and the staff range tests the second.
    struct Column { const char* name; const char* notation; const char* expr; };
    static const Column columns[] = {
        {"cono", "C(20)", "i.cono"},         {"tradeqty", "N(13,3)", "i.tradeqty"}, {"bomrem", "C(100)", "i.bomrem"},
        {"foday", "N(13,3)", "i.foday"},     {"nextdate", "D", "i.nextdate"},        {"lastdate", "D", "i.lastdate"},
        {"shipqty", "N(13,3)", "i.shipqty"}, {"clsmark", "I", "i.clsmark"},          {"salcno", "C(10)", "i.salcno"},
        {"ctmno", "C(10)", "i.ctmno"},       {"datadate", "D", "i.datadate"},        {"pkno", "I", "i.pkno"},
        {"salesno_a", "C(10)", "i.salesno"}, {"shipdate", "D", "COALESCE(l.shipdate, '')"}, {"coname", "C(100)", "COALESCE(o.coname, '')"},
        {"unit", "C(4)", "COALESCE(o.unit, '')"}, {"salesno_b", "C(10)", "h.salesno"}, {"ctmname", "C(50)", "COALESCE(c.ctmname, '')"},
    };
    // Each balance must appear once. The order and its line are therefore joined through the
    // lowest `_rid` under their key, so a number stored twice does not double the balance. The
    // order is an inner join, the line a left one: without a matching line the balance stays and
    // its `shipdate` is blank.
    reporting::StoreQuery q;
    for (const Column& c : columns) {
        q.columns.append(lit(c.expr));
        q.fields.append(FieldDef::of(lit(c.name), c.notation));
    }
    // A balance whose course order is gone is left out: the order's
    // salesperson decides the staff range.
    q.from = QStringLiteral("oi.cositem2 i JOIN oi.cosalc h ON h._rid = (SELECT MIN(x._rid) FROM oi.cosalc x WHERE x.salcno = i.salcno)"
                            " LEFT JOIN oi.cositem l ON l._rid = (SELECT MIN(y._rid) FROM oi.cositem y WHERE y.salcno = i.salcno AND y.pkno = i.pkno)") +
             firstOf(QStringLiteral("oi.course"), QStringLiteral("o"), QStringLiteral("cono"), QStringLiteral("i.cono")) +
             firstOf(QStringLiteral("st.ctm"), QStringLiteral("c"), QStringLiteral("ctmno"), QStringLiteral("i.ctmno"));
    QStringList w;
    QVariantMap p;
    dateRange(w, p, QStringLiteral("i.nextdate"), s);
    codeRange(w, p, QStringLiteral("i.ctmno"), s.customers, QStringLiteral("c"));
    // Tested on the order `h`, not on the balance's own `salesno`.
    codeRange(w, p, QStringLiteral("h.salesno"), s.staff, QStringLiteral("s"));
    // With "AB1" typed, the courses "AB" and "AB12" both match, since one text begins with the
    // other, but "AC1" does not. A blank course adds no condition, and the single parameter `co`
    // serves both halves of the test.
    if (const QString course = masters::codeEnd(s.course, 20); !course.isEmpty()) {
        // Equal over the shorter of the two texts.
        const store::Dialect& d = st.dialect();
        w.append(QStringLiteral("(%1 OR %2)").arg(d.beginsWithSql(QStringLiteral("i.cono"), QStringLiteral(":co")),
                                                  d.beginsWithSql(QStringLiteral(":co"), QStringLiteral("i.cono"))));
        p.insert(QStringLiteral("co"), course);
    }
    // Any other option, such as 3, adds no condition and lists closed and open balances together.
    if (s.option == 1)
        w.append(QStringLiteral("i.clsmark = 1"));
    else if (s.option == 2)
        w.append(QStringLiteral("i.clsmark <> 1"));
    q.where = w.join(QStringLiteral(" AND "));
    q.params = p;
    // Order number and line number give the declared order; the row id separates balances that
    // share both.
    q.keys = {QStringLiteral("i.salcno"), QStringLiteral("i.pkno"), QStringLiteral("i._rid")};
    ReportRun run = streamed(st, std::move(q), kind, g);
    run.variables.insert(QStringLiteral("lcBdayno"), s.dateFrom);
    run.variables.insert(QStringLiteral("lcEdayno"), s.dateTo);
    // These bounds are brought to exactly ten characters: "A01" gets seven blanks after it, and a
    // longer code is cut at ten.
    run.variables.insert(QStringLiteral("lcBctmno"), s.customers.from.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcEctmno"), s.customers.to.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcBSalesno"), s.staff.from.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcEsalesno"), s.staff.to.leftJustified(10, u' ', true));
    run.variables.insert(QStringLiteral("lcCono"), s.course);
    run.variables.insert(QStringLiteral("lnOpkey"), s.option);
    run.variables.insert(QStringLiteral("lcGlname"), industryCaption(g, QStringLiteral("療程")));
    return run;
}

} // namespace vn::courses
