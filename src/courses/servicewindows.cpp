/*
 * Supplies the windows around a course service record: its query, result list, browse list and
 * print. `registerServiceWindows` hands the registry a factory for each, and the factories build
 * the captions when a window is opened, through `serviceCaption`. The browse list joins a view
 * definition with a design that refers to the view's fields by name. For the print, the window
 * passes its number to `servicePrint`, which reads the header into variables and the lines into a
 * table, and returns both as one prepared report.
 */
#include "courses/servicewindows.h"

#include "framework/prtseter.h"
#include "masters/goodssettings.h"
#include "framework/registry.h"
#include "masters/stockreports.h"
#include "schema/oi.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "store/viewdef.h"
#include "trade/documentquery.h"
#include "trade/documentqueryforms.h"
#include "trade/tradedoc.h"

#include <QLineEdit>
#include <QSqlQuery>

namespace vn::courses {

using store::Result;
using store::Status;

QString serviceCaption(const core::Globals& g, const QString& rest)
{
    // With "2" set, "資料瀏覽" becomes "服務消費資料瀏覽". Otherwise the text "療程服務資料瀏覽" goes to
    // `industryCaption` as a whole, so that the industry word can take its place in it.
    if (g.getmark(m339_servicekind, 1) == u"2")
        return QStringLiteral("服務消費") + rest;
    return industryCaption(g, QStringLiteral("療程服務") + rest);
}

// ---- lookcooutpbrs --------------------------------------------------------------------

store::ViewDef serviceBrowseSet()
{
    // The aliases `cooutp` and `ctm` set up in the join are the ones the field expressions use.
    // The added names `ctmname`, `tel1` and `mobtel` are what `serviceBrowseDesign` shows, so
    // renaming one here means renaming it there.
    return store::ViewBuilder("oi", "cooutp_brs", "oi.cooutp")
        .from(QStringLiteral("oi.cooutp cooutp")
              + framework::BrowseList::partnerJoin(QStringLiteral("st.ctm"), QStringLiteral("ctm"), QStringLiteral("ctmno"),
                                                   QStringLiteral("cooutp.ctmno")))
        .allFieldsOf(schema::MakeTable_COOUTP())
        .field(QStringLiteral("ctmname"), "C(50)", QStringLiteral("COALESCE(ctm.ctmname, '')"))
        .field(QStringLiteral("tel1"), "C(20)", QStringLiteral("COALESCE(ctm.tel1, '')"))
        .field(QStringLiteral("mobtel"), "C(20)", QStringLiteral("COALESCE(ctm.mobtel, '')"))
        .build();
}

framework::BrowseListDesign serviceBrowseDesign(const core::Globals& g)
{
    // The numbers 0 to 3 in the sorts equal the positions of the same fields among the columns. If
    // the columns are reordered, those numbers must follow. The two phone columns have no sort.
    framework::BrowseListDesign d;
    d.title = serviceCaption(g, QStringLiteral("資料瀏覽"));
    d.columns = {{QStringLiteral("服務單號"), QStringLiteral("tradeno")}, {QStringLiteral("服務日期"), QStringLiteral("datadate")},
                 {QStringLiteral("客戶代號"), QStringLiteral("ctmno")},   {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")},
                 {QStringLiteral("電話"), QStringLiteral("tel1")},        {QStringLiteral("行動"), QStringLiteral("mobtel")}};
    // The date sorts (and is searched) by the date itself, not its display text.
    d.sorts = {{QStringLiteral("服務單號"), QStringLiteral("tradeno"), 0},
               {QStringLiteral("服務日期"), QStringLiteral("datadate"), 1, framework::SortKind::Date},
               {QStringLiteral("客戶代號"), QStringLiteral("ctmno"), 2},
               {QStringLiteral("客戶名稱"), QStringLiteral("ctmname"), 3}};
    return d;
}

// ---- pcooutp ---------------------------------------------------------------------------

Result<reporting::PreparedReport> servicePrint(store::Store& st, const core::Globals& g, const QString& tradeno)
{
    // Layout, message and decimals are set before anything is read, so the early return for a
    // blank number already carries them.
    reporting::PreparedReport out;
    out.layout = QStringLiteral("rpcooutp");
    out.emptyMessage = store::uiText(g.english(), "S 無資料可列印", "SNo data to print");
    out.variables = decimalsVariables(g);
    const QString number = tradeno.trimmed();
    const store::TableDef* lines = st.catalog().table(QStringLiteral("oi.coopitem"));
    if (!lines)
        return Status::fail(store::uiText(st.english(), "資料表 %1 不存在", "The table %1 does not exist").arg(QStringLiteral("oi.coopitem")));
    // This list must keep the order of the line query's select list further down: the table's own
    // fields first, then course name, unit, bought and used quantity. A change to one needs the
    // same change in the other.
    QList<store::FieldDef> fields = lines->fields;
    fields << store::FieldDef::of(QStringLiteral("coname"), "C(100)") << store::FieldDef::of(QStringLiteral("unit"), "C(4)")
           << store::FieldDef::of(QStringLiteral("otradeqty"), "N(14,4)") << store::FieldDef::of(QStringLiteral("shipqty2"), "N(14,4)");
    // Returns an empty table that still has its columns, and leaves `selected` as it was, unlike
    // the path that reaches the end.
    if (number.isEmpty()) {
        out.rows = reporting::ReportTable(fields);
        return out;
    }
    const QVariantMap key{{QStringLiteral("n"), number}};
    // The values are read by position below, from 0 for `ssalesno` to 16 for `tamount`, so a
    // column put in the middle shifts all that follow. Left joins keep the record when its
    // customer or a staff member is no longer on file. `ss` is the name for `ssalesno` and `s` the
    // one for `salesno`.
    auto head = st.exec(QStringLiteral("SELECT h.ssalesno, COALESCE(ss.salesname, ''), h.ctmno, COALESCE(c.ctmname, ''), COALESCE(c.tel1, ''),"
                                       " COALESCE(c.fax1, ''), COALESCE(c.addresss, ''), h.salesno, COALESCE(s.salesname, ''), h.recpno,"
                                       " h.otradeno, h.datadate, h.deptno, h.remark, h.amount, h.tax, h.tamount"
                                       " FROM oi.cooutp h LEFT JOIN st.ctm c ON c.ctmno = h.ctmno"
                                       " LEFT JOIN st.sales ss ON ss.salesno = h.ssalesno LEFT JOIN st.sales s ON s.salesno = h.salesno"
                                       " WHERE h.tradeno = :n"),
                        key);
    if (!head)
        return head.status();
    // A missing record is not an error here. The two helpers below then give empty texts and zero
    // amounts without touching the result, and the run goes on to print an empty form.
    const bool found = head->next();
    auto text = [&](int i) { return found ? head->value(i).toString().trimmed() : QString(); };
    auto amount = [&](int i) { return QVariant::fromValue(found ? trade::decimalOf(head->value(i)) : store::Decimal(0)); };
    out.variables.insert(QStringLiteral("cTradeno"), number);
    // The names stand in the order of the first eleven selected columns, so one index serves both:
    // `cCtmno` is at 2, as is `h.ctmno`.
    const char* const names[] = {"cSsalesno", "cSsalesname", "cCtmno", "cCtmname", "cTel1", "cFax1", "cAddresss",
                                 "cSalesno",  "cSalesname",  "cRecpno", "cOtradeno"};
    for (int i = 0; i < 11; ++i)
        out.variables.insert(QLatin1String(names[i]), text(i));
    // Dates are stored in the dialect's own form, so the value is converted by its field
    // definition instead of being read as text. Without a record the variable is an invalid date.
    const store::FieldDef* dateField = st.catalog().table(QStringLiteral("oi.cooutp"))->field(QStringLiteral("datadate"));
    out.variables.insert(QStringLiteral("dDatadate"), found && dateField ? st.dialect().fromSql(*dateField, head->value(11)).toDate() : QDate());
    out.variables.insert(QStringLiteral("cDeptno"), text(12));
    out.variables.insert(QStringLiteral("cRemark"), text(13));
    out.variables.insert(QStringLiteral("nAmount"), amount(14));
    out.variables.insert(QStringLiteral("nTax"), amount(15));
    out.variables.insert(QStringLiteral("nTamount"), amount(16));

    // One statement: the lines with their course and the balance row each draws on.
    QStringList columns;
    // Runs over the table's fields, not over `fields`, whose last four come from the joined course
    // and balance.
    for (const store::FieldDef& f : lines->fields)
        columns << QStringLiteral("i.") + store::Dialect::quoted(f.name);
    // Course and balance are grouped to one row per key before the join; otherwise a duplicate
    // there would print a service line twice. Two balance rows with 5 and 3 bought show as 8. The
    // line's `scpkno` is matched with the balance's `pkno`, and a line without a balance shows 0
    // for both quantities.
    const QString sql =
        QStringLiteral("SELECT %1, COALESCE(c.coname, ''), COALESCE(c.unit, ''), COALESCE(b.tradeqty, 0), COALESCE(b.shipqty, 0)"
                       " FROM oi.coopitem i"
                       " LEFT JOIN (SELECT cono, min(coname) AS coname, min(unit) AS unit FROM oi.course GROUP BY cono) c ON c.cono = i.cono"
                       " LEFT JOIN (SELECT salcno, pkno, cono, sum(tradeqty) AS tradeqty, sum(shipqty) AS shipqty FROM oi.cositem2"
                       " GROUP BY salcno, pkno, cono) b ON b.salcno = i.salcno AND b.pkno = i.scpkno AND b.cono = i.cono"
                       " WHERE i.tradeno = :n ORDER BY i.line_no")
            .arg(columns.join(u','));
    auto rows = masters::selectReportTable(st, sql, key, fields);
    if (!rows)
        return rows.status();
    out.rows = std::move(*rows);
    // A record on file prints even without lines.
    out.selected = true;
    return out;
}

PcooutpForm::PcooutpForm(framework::FormEnv& env) : PreparedReportForm(env, QStringLiteral("pcooutp"), QStringLiteral("療程服務資料列印"))
{
    // The field is disabled because the number comes from the window's start arguments and is not
    // typed here. The form is its parent and deletes it.
    number = new QLineEdit(this);
    number->setObjectName(QStringLiteral("tradeno"));
    number->setEnabled(false);
    addRow(QStringLiteral("服務單號"), number);
}

void PcooutpForm::afterStart(const QVariantList& args)
{
    // The rights are converted before the base class starts, so whatever it draws from
    // `puserright` already sees the print window's rights.
    puserright = framework::printWindowRights(puserright);
    PreparedReportForm::afterStart(args);
    // Started without an argument, the field stays blank and `build` then returns the empty report
    // with its message.
    number->setText(args.value(0).toString().trimmed());
    // Replaces the fixed caption given in the constructor with the one that follows the settings.
    setWindowTitle(serviceCaption(g(), QStringLiteral("資料列印")));
}

Result<reporting::PreparedReport> PcooutpForm::build() { return servicePrint(env().store, g(), number->text()); }

// ---- registration -------------------------------------------------------------------------

void registerServiceWindows(framework::ScreenRegistry& registry)
{
    // The last argument names the result list registered next, so the two names must stay the
    // same. The query kind is looked up by the window's own name and must exist, since the result
    // is dereferenced at once.
    registry.add(QStringLiteral("cooutpsfmt"), [](framework::FormEnv& e) {
        return std::make_unique<trade::DocumentQueryForm>(e, *trade::documentQueryKind(QStringLiteral("cooutpsfmt")),
                                                          serviceCaption(e.g, QStringLiteral("資料查詢")), QStringLiteral("lookcooutp"));
    });
    registry.add(QStringLiteral("lookcooutp"), [](framework::FormEnv& e) {
        auto list = std::make_unique<trade::DocumentListForm>(
            e, serviceCaption(e.g, QStringLiteral("瀏覽視窗")),
            QStringList{QStringLiteral("服務單號"), QStringLiteral("服務日期"), QStringLiteral("客戶代號"), QStringLiteral("客戶名稱"),
                        QStringLiteral("電話"), QStringLiteral("行動")},
            QString(10, u' '), 0);
        // One cell for each of the six headings, in the same order; `value0` and `value1` stand
        // under the telephone and the mobile.
        list->setCells({QStringLiteral("number"), QStringLiteral("date"), QStringLiteral("party"), QStringLiteral("partyName"),
                        QStringLiteral("value0"), QStringLiteral("value1")});
        // The phones choose nothing.
        list->setPickColumns(3);
        return list;
    });
    // Takes two factories, one for the look and one for the data. The design depends on the
    // settings, while the view is the same for every caller.
    framework::registerBrowseList(registry, QStringLiteral("lookcooutpbrs"), [](framework::FormEnv& e) { return serviceBrowseDesign(e.g); },
                                  [](framework::FormEnv&) { return framework::BrowseList::sortable(serviceBrowseSet()); });
    registry.add(QStringLiteral("pcooutp"), [](framework::FormEnv& e) { return std::make_unique<PcooutpForm>(e); },
                 framework::MenuPosition{kCoursePad, kCooutpBar});
}

} // namespace vn::courses
