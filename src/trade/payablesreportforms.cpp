/*
 * Asks for a supplier range with a month or a period, passes the entries to the payables queries
 * and prints the rows they return. The summary and period forms each answer one PreparedReport
 * from build(), while the statement form makes one report per supplier: run() fetches the
 * suppliers, calls statement() for each and prints it before going on to the next. The
 * constructors lay out the controls, afterStart fills in starting values, and the entries are read
 * from the controls again when a report is made. registerPayablesReports ties the classes to their
 * screen names and menu positions.
 */
#include "trade/payablesreportforms.h"

#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/entryfields.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "masters/stockreportforms.h"
#include "trade/payablesreports.h"
#include "trade/traderules.h"
#include "core/messages.h"
#include "reporting/xreport.h"
#include "framework/progresswindow.h"
#include "store/store.h"

#include <QSqlQuery>

#include <QLineEdit>

namespace vn::trade {

namespace {

void supplierRange(framework::PChoiceW* range)
{
    range->slabel1()->setText(QStringLiteral("廠商代號 從"));
    int which = 1;
    // Both boxes get the same supplier lookup and differ only in `pdispvalue`: 1 for the start of
    // the range, 2 for its end.
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        key->rule.pshowform = QStringLiteral("seeksup");
        key->rule.pshowselect = QStringLiteral("sup");
        key->rule.pshowkey = QStringLiteral("supno");
        key->rule.pshoworder = QStringLiteral("supn");
        key->pdispvalue = which++;
    }
}

} // namespace

PayablesSummaryForm::PayablesSummaryForm(framework::FormEnv& env)
    : PreparedReportForm(env, QStringLiteral("ptsupde"), QStringLiteral("廠商應付對帳總表"))
{
    range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    supplierRange(range);
    addRow(QString(), range);
    month = new QLineEdit(this);
    month->setObjectName(QStringLiteral("monthsec"));
    addRow(QStringLiteral("對帳月份"), month);
}

void PayablesSummaryForm::afterStart(const QVariantList& args)
{
    PreparedReportForm::afterStart(args);
    range->prefill();
    // Only a proposal worked out from today's date; build() reads whatever the box holds by then.
    month->setText(getdebtm(g(), 31, g()._xtoday));
}

store::Result<reporting::PreparedReport> PayablesSummaryForm::build()
{
    auto rows = payablesSummary(env().store, g(), range->xbeginno()->text(), range->xendno()->text(), month->text().trimmed());
    if (!rows)
        return rows.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.layout = QStringLiteral("rptsupde");
    // The month is given to the report a second time as a variable, trimmed in the same way as for
    // the query, so what is printed agrees with the rows selected.
    r.variables = {{QStringLiteral("cAmodec"), g().getmark(m252_amountdec, 1)}, {QStringLiteral("cMonthsec"), month->text().trimmed()}};
    r.selected = true;
    return r;
}


// One class serves two screens, and the flag picks the screen name, the title, the layout, the
// rows and whether month totals are added. The base class is given `perDocument` and not
// `m_perDocument`, since bases are constructed before members and the member has no value yet.
PayablesStatementForm::PayablesStatementForm(framework::FormEnv& env, bool perDocument)
    : ReportForm(env, perDocument ? QStringLiteral("psupde3") : QStringLiteral("psupde"),
                 perDocument ? QStringLiteral("廠商對帳單查詢列印") : QStringLiteral("廠商應付對帳明細單"), reporting::ReportFrame::Window),
      m_perDocument(perDocument)
{
    range = addRange(QString());
    supplierRange(range);
    month = new QLineEdit(this);
    month->setObjectName(QStringLiteral("monthsec"));
    addRow(QStringLiteral("對帳月份"), month);
}

void PayablesStatementForm::afterStart(const QVariantList& args)
{
    ReportForm::afterStart(args);
    month->setText(getdebtm(g(), 31, g()._xtoday));
}

void PayablesStatementForm::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    auto done = run(mode, frompage, topage, exportprg);
    // The number of statements is dropped here. A failure without a message ends the output with
    // no box shown.
    if (!done && !done.message().isEmpty())
        core::msgbox(g(), done.message());
}

store::Result<reporting::PreparedReport> PayablesStatementForm::statement(const QString& supplier)
{
    store::Store& st = env().store;
    const QString m = month->text().trimmed();
    auto rows = statementRows(st, g(), supplier, m, m_perDocument);
    if (!rows)
        return rows.status();
    auto figures = supplierFigures(st, g(), supplier, m);
    if (!figures)
        return figures.status();
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    r.layout = m_perDocument ? QStringLiteral("rpsupde3") : QStringLiteral("rpsupde");
    QVariantMap v{{QStringLiteral("lcMonthsec"), m},
                  {QStringLiteral("lnPredebt"), QVariant::fromValue(figures->predebt)},
                  {QStringLiteral("lnPredent"), QVariant::fromValue(figures->predent)},
                  {QStringLiteral("lnPredent1"), QVariant::fromValue(figures->predent1)},
                  {QStringLiteral("cAmodec"), g().getmark(m252_amountdec, 1)}};
    // Unlike the other reads in this method, this one does not stop the statement: if the query
    // fails or the supplier is not on file, the name, telephone, fax and address variables are
    // simply not set.
    if (auto q = st.exec(QStringLiteral("SELECT supname, tel1, fax1, addresss FROM st.sup WHERE supno = :s"), {{QStringLiteral("s"), supplier}});
        q && q->next()) {
        v.insert(QStringLiteral("lcSupname"), q->value(0).toString().trimmed());
        v.insert(QStringLiteral("lcTel"), q->value(1).toString().trimmed());
        v.insert(QStringLiteral("lcFax"), q->value(2).toString().trimmed());
        v.insert(QStringLiteral("lcAddresss"), q->value(3).toString().trimmed());
    }
    // The month's tax, amount and settled totals are read only for the statement per document,
    // which spares the other one a query for each supplier.
    if (m_perDocument) {
        auto totals = supplierMonthTotals(st, g(), supplier, m);
        if (!totals)
            return totals.status();
        v.insert(QStringLiteral("lnTax"), QVariant::fromValue(totals->tax));
        v.insert(QStringLiteral("lnAmount"), QVariant::fromValue(totals->amount));
        v.insert(QStringLiteral("lnTotpay"), QVariant::fromValue(totals->settled));
        v.insert(QStringLiteral("cPmark"), g().getmark(273, 1));
    }
    r.variables = v;
    r.selected = true;
    return r;
}

// Answers how many statements were made. Cancelling is not a failure: the loop ends and the count
// so far is returned. An error at one supplier ends the whole run with that error, and the
// statements already output stay output.
store::Result<int> PayablesStatementForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto suppliers = statementSuppliers(env().store, range->xbeginno()->text(), range->xendno()->text(), m_perDocument);
    if (!suppliers)
        return suppliers.status();
    framework::ProgressWindow window(this, windowTitle());
    const auto stop = window.cancel(cancelled);
    int output = 0;
    for (int i = 0; i < suppliers->size(); ++i) {
        window.show(i, int(suppliers->size()));
        if (stop())
            break;
        auto report = statement(suppliers->at(i));
        if (!report)
            return report.status();
        // Asked a second time because building a statement takes several queries; a cancel made
        // meanwhile must keep this statement from being printed.
        if (stop())
            break;
        // A supplier without rows prints no statement per document.
        if (m_perDocument && report->rows.rowCount() == 0)
            continue;
        // Without a report environment nothing is printed, yet the statement is still built and
        // counted.
        if (env().reports) {
            reporting::ReportJob job;
            // The job only points at the rows. They belong to `report`, which ends with this round
            // of the loop, so the job must not be kept beyond it.
            job.rows = &report->rows;
            job.variables = report->variables;
            job.nTotpage = -1;
            if (store::Status s = reporting::xReport2(*env().reports, job, mode, report->layout, frompage, topage, exportprg); !s)
                return s;
        }
        ++output;
    }
    return output;
}

PeriodPurchaseForm::PeriodPurchaseForm(framework::FormEnv& env, PeriodReport kind)
    : PreparedReportForm(env,
                        kind == PeriodReport::Requisitions ? QStringLiteral("pdayprepo")
                            : kind == PeriodReport::Purchases ? QStringLiteral("pdayia")
                            : kind == PeriodReport::Returns   ? QStringLiteral("pdayib")
                                                              : QStringLiteral("pdaysis"),
                        kind == PeriodReport::Requisitions ? QStringLiteral("期間廠商採購明細列印")
                            : kind == PeriodReport::Purchases ? QStringLiteral("期間進貨資料列印")
                            : kind == PeriodReport::Returns   ? QStringLiteral("期間進貨退出資料列印")
                                                              : QStringLiteral("期間付款明細表")),
      m_kind(kind)
{
    // Sets `period`, which afterStart and build() use without a test, so a new kind of report must
    // call this too. The table and field name the date column that belongs to the kind.
    auto dates = [this](const char* caption, const char* table, const char* field) {
        period = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
        period->slabel1()->setText(QString::fromUtf8(caption));
        int which = 1;
        for (framework::STextBox* box : {period->xbeginno(), period->xendno()}) {
            box->options.pdispselect = QLatin1String(table);
            box->options.pdispkey = QLatin1String(field);
            box->options.pdispvalue = which++;
        }
        addRow(QString(), period);
    };
    // Sets `suppliers`, which build() reads without a test; every case below therefore calls it.
    auto supplierRow = [this] {
        suppliers = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
        supplierRange(suppliers);
        addRow(QString(), suppliers);
    };
    // The order of the calls in a case is the order of the rows on the form. Goods appear only for
    // requisitions and returns, and the view choice only for payments; build() asks for either
    // before using it.
    switch (kind) {
    case PeriodReport::Requisitions:
        goods = masters::goodsRange(*this, QStringLiteral("貨品代號 從"));
        supplierRow();
        dates("查詢日期 從", "prepo", "datadate");
        break;
    case PeriodReport::Purchases:
        dates("進貨期間 從", "inp", "tradedate");
        supplierRow();
        break;
    case PeriodReport::Returns:
        supplierRow();
        goods = masters::goodsRange(*this, QStringLiteral("貨品代號 從"));
        dates("進退期間 從", "inpback", "tradedate");
        break;
    case PeriodReport::Payments:
        dates("查詢期間 從", "cashout", "datadate");
        supplierRow();
        view = new framework::OpKey(QStringLiteral("opkey1"), this, 0);
        // The order of the captions matters: build() passes on the chosen value and not the
        // caption, so moving an option changes what the report is asked for.
        for (const char* caption : {"依日小計", "依廠商做小計", "一般", "票據"})
            view->addOption(QString::fromUtf8(caption));
        view->setValue(1);
        addRow(QStringLiteral("查詢方式"), view);
        break;
    }
}

void PeriodPurchaseForm::afterStart(const QVariantList& args)
{
    PreparedReportForm::afterStart(args);
    if (suppliers)
        suppliers->prefill();
    period->prefill();
}

store::Result<reporting::PreparedReport> PeriodPurchaseForm::build()
{
    PeriodReportOptions o;
    o.kind = m_kind;
    o.from = masters::typedDate(g(), period->xbeginno()->text());
    o.to = masters::typedDate(g(), period->xendno()->text());
    o.suppliers = {suppliers->xbeginno()->text(), suppliers->xendno()->text()};
    // For the kinds without a goods range `o.goods` keeps its default, and the same goes for
    // `o.view` below.
    if (goods)
        o.goods = {goods->xbeginno()->text(), goods->xendno()->text()};
    if (view)
        o.view = view->value();
    // The report comes back complete, or as a failure, and is passed on as it is. This form names
    // no layout or variables, in contrast to the summary form.
    return periodPurchaseReport(env().store, g(), o);
}

void registerPayablesReports(framework::ScreenRegistry& registry)
{
    for (auto [name, kind, pad, bar] : {std::tuple{"pdayprepo", PeriodReport::Requisitions, 2, 4}, {"pdayia", PeriodReport::Purchases, 2, 5},
                                        {"pdayib", PeriodReport::Returns, 2, 7}, {"pdaysis", PeriodReport::Payments, 4, 5}}) {
        // Copied into a plain variable for the lambda to capture by value. The registry calls the
        // lambda after this loop has ended, so it must hold its own kind and no reference to the
        // loop's.
        const PeriodReport k = kind;
        registry.add(QLatin1String(name), [k](framework::FormEnv& env) { return std::make_unique<PeriodPurchaseForm>(env, k); },
                     framework::MenuPosition{pad, bar});
    }
    // This entry and the next make the same class; false gives the statement in detail, true the
    // one per document.
    registry.add(QStringLiteral("psupde"), [](framework::FormEnv& env) { return std::make_unique<PayablesStatementForm>(env, false); },
                 framework::MenuPosition{4, 1});
    registry.add(QStringLiteral("psupde3"), [](framework::FormEnv& env) { return std::make_unique<PayablesStatementForm>(env, true); },
                 framework::MenuPosition{4, 2});
    registry.add(QStringLiteral("ptsupde"), [](framework::FormEnv& env) { return std::make_unique<PayablesSummaryForm>(env); },
                 framework::MenuPosition{4, 3});
}

} // namespace vn::trade
