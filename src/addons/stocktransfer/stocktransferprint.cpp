/*
 * Prepares the print of one transfer and the report of transfers over a period, and holds the two
 * windows that start them. transferPrint() and periodTransferReport() each return rows, variables
 * and a layout name, or a failure status with its message. The button bar of a window calls that
 * window's print(), which prepares the report afresh from the fields and the store. print() then
 * shows the failure or passes the result to printPrepared(). Both reports share
 * decimalVariables(), so their layouts find the decimal settings under the same names.
 */
#include "addons/stocktransfer/stocktransferprint.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "framework/controls.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "store/catalog.h"
#include "store/dialect.h"
#include "store/store.h"
#include "store/texts.h"
#include "trade/tradedoc.h"
#include "trade/tradeprint.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::addons {

using store::Result;
using store::Status;

namespace {

// Each setting is read from its own position in the globals. The names are part of what a layout
// can refer to, so renaming one here means changing the layouts too.
void decimalVariables(const core::Globals& g, QVariantMap& v)
{
    for (auto [name, pos] : {std::pair{"cQtydec", trade::m250_qtydec}, {"cPridec", trade::m251_pricedec}, {"cAmodec", trade::m252_amountdec}})
        v.insert(QLatin1String(name), g.getmark(pos, 1));
}

QString trimmed(const QVariant& v) { return v.toString().trimmed(); }

} // namespace

// The lines are read before the header, so a number without lines ends with a message and the
// header is not queried.
Result<reporting::PreparedReport> transferPrint(store::Store& st, const core::Globals& g, const QString& number, int pageLines)
{
    // The cut comes before the trim: a number padded to ten characters, "A001" and six blanks,
    // becomes "A001", and of twelve characters the last two are dropped.
    const QString no = number.left(10).trimmed();
    auto lines = trade::storedLinesTable(st, QStringLiteral("st.tritem"), QStringLiteral("tradeno"), no);
    if (!lines)
        return lines.status();
    if (lines->rowCount() == 0)
        return Status::fail(store::uiText(g.english(), "S無資料", "SNo data"));
    // This has to follow the empty check, which must count stored lines only. The goods are joined
    // to the table as it stands after the filling.
    trade::fillToPage(*lines, pageLines);
    auto joined = trade::joinGoods(st, *lines);
    if (!joined)
        return joined.status();
    reporting::PreparedReport r;
    r.rows = std::move(*joined);
    QVariantMap v;
    // The left join keeps a header whose staff code has no record in `st.sales`. Should several
    // headers carry the number, the one with the lowest `_rid` is taken.
    auto q = st.exec(QStringLiteral("SELECT h.tradeno, h.tradedate, h.stno, h.istno, h.rem, h.salesno, s.salesname "
                                    "FROM st.tran h LEFT JOIN st.sales s ON s.salesno = h.salesno WHERE h.tradeno = :n ORDER BY h._rid LIMIT 1"),
                     {{QStringLiteral("n"), no}});
    if (!q)
        return q.status();
    // A missing header does not stop the print: the texts are then empty and the date is a null
    // date.
    const bool found = q->next();
    const QStringList names{QStringLiteral("cTradeno"), QStringLiteral("dTradedate"), QStringLiteral("cStno"), QStringLiteral("cIstno"),
                            QStringLiteral("cRem"), QStringLiteral("cSalesno")};
    // The names follow the columns of the SELECT by position, and index 1 is the one date among
    // them. A column added to the query in front of these would shift them all; the staff name,
    // column 6, is handled on its own below.
    for (int i = 0; i < names.size(); ++i)
        v.insert(names[i], i == 1 ? QVariant(found ? q->value(1).toDate() : QDate()) : QVariant(found ? trimmed(q->value(i)) : QString()));
    const QString staff = found && !q->value(6).isNull() ? trimmed(q->value(6)) : QString();
    // A null name, a blank one and a missing header all end up here as ten blanks.
    v.insert(QStringLiteral("cSalesname"), staff.isEmpty() ? QString(10, u' ') : staff);
    decimalVariables(g, v);
    r.variables = v;
    r.layout = QStringLiteral("rptran");
    r.selected = true;
    return r;
}

// Offers the lowest and the highest warehouse code and transfer date as the starting selection.
// The same warehouse range is used for both directions.
Result<PeriodTransfers> periodTransferDefaults(store::Store& st)
{
    PeriodTransfers p;
    auto w = st.exec(QStringLiteral("SELECT min(stno), max(stno) FROM st.stock"));
    if (!w)
        return w.status();
    // min() and max() give one row even over an empty table, with null values. The codes then
    // become empty texts, and the dates further down become invalid ones.
    if (w->next()) {
        p.outFrom = p.inFrom = trimmed(w->value(0));
        p.outTo = p.inTo = trimmed(w->value(1));
    }
    auto d = st.exec(QStringLiteral("SELECT min(tradedate), max(tradedate) FROM st.tran"));
    if (!d)
        return d.status();
    if (d->next()) {
        p.from = QDate::fromString(d->value(0).toString(), Qt::ISODate);
        p.to = QDate::fromString(d->value(1).toString(), Qt::ISODate);
    }
    return p;
}

Result<reporting::PreparedReport> periodTransferReport(store::Store& st, const core::Globals& g, const PeriodTransfers& p)
{
    // The field lists come from the catalog, so a field added to either table reaches the report
    // without a change here.
    const store::TableDef* lines = st.catalog().table(QStringLiteral("st.tritem"));
    const store::TableDef* goods = st.catalog().table(QStringLiteral("st.goods"));
    if (!lines || !goods)
        return Status::fail(store::uiText(g.english(), "單據設定錯誤: %1", "Document setup error: %1").arg(QStringLiteral("st.tritem")));
    // The lines' fields, then the goods fields the lines lack, in one statement.
    QList<store::FieldDef> fields;
    QStringList columns;
    // `fields` and `columns` grow in step, one definition for each selected column. A column added
    // to one list needs its entry at the same place in the other.
    for (const store::FieldDef& f : lines->fields) {
        fields.append(f);
        columns << QStringLiteral("l.") + store::Dialect::quoted(f.name);
    }
    // A name found in both tables is taken from the line only. `goodno`, for instance, is selected
    // once as l."goodno", so the result has no two columns of one name.
    for (const store::FieldDef& f : goods->fields)
        if (!lines->field(f.name)) {
            fields.append(f);
            columns << QStringLiteral("g.") + store::Dialect::quoted(f.name);
        }
    // Both ends of each range belong to it. A line whose warehouse or date is null matches no
    // range, as a comparison with null is not true in SQL.
    QString where = QStringLiteral("l.stno >= :of AND l.stno <= :ot AND l.istno >= :if AND l.istno <= :it "
                                   "AND l.tradedate >= :df AND l.tradedate <= :dt");
    QVariantMap params{{QStringLiteral("of"), p.outFrom.trimmed()}, {QStringLiteral("ot"), p.outTo.trimmed()},
                       {QStringLiteral("if"), p.inFrom.trimmed()},  {QStringLiteral("it"), p.inTo.trimmed()},
                       {QStringLiteral("df"), p.from},             {QStringLiteral("dt"), p.to}};
    // Texts are stored right-trimmed: equal to the trimmed condition is the
    // whole description, trailing blanks aside.
    if (!p.description.trimmed().isEmpty()) {
        where += QStringLiteral(" AND l.desc2 = :d");
        params.insert(QStringLiteral("d"), p.description.trimmed());
    }
    // `_rid` comes last to settle the order of lines that agree in all the other keys.
    const QString order = p.byGoods ? QStringLiteral("l.goodno, l.tradedate, l.tradeno, l._rid") : QStringLiteral("l.tradedate, l.tradeno, l.goodno, l._rid");
    // Only column names, conditions and the order written in this function go into the statement
    // text; the values the user chose are bound as parameters.
    auto rows = masters::selectReportTable(st,
                                           QStringLiteral("SELECT %1 FROM st.tritem l LEFT JOIN st.goods g ON g.goodno = l.goodno WHERE %2 ORDER BY %3")
                                               .arg(columns.join(u','), where, order),
                                           params, fields);
    if (!rows)
        return rows.status();
    if (rows->rowCount() == 0)
        return Status::fail(store::uiText(g.english(), "W無此資料", "WNo such data"));
    reporting::PreparedReport r;
    r.rows = std::move(*rows);
    // The variables repeat the selection for the layout. The warehouse codes go in as they were
    // entered, while the query above uses them trimmed.
    QVariantMap v{{QStringLiteral("cOutfrom"), p.outFrom}, {QStringLiteral("cOutto"), p.outTo}, {QStringLiteral("cInfrom"), p.inFrom},
                  {QStringLiteral("cInto"), p.inTo},       {QStringLiteral("dFrom"), p.from},     {QStringLiteral("dTo"), p.to},
                  {QStringLiteral("cDesc2"), p.description.trimmed()},
                  {QStringLiteral("cOrder"), p.byGoods ? QStringLiteral("依貨號") : QStringLiteral("依日期")}};
    decimalVariables(g, v);
    r.variables = v;
    r.layout = QStringLiteral("rpdstno");
    r.selected = true;
    return r;
}

// The number is read-only and comes in through afterStart(). The bar's callback passes its page
// range and mode on to print().
TransferPrintForm::TransferPrintForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("ptran")), m_bar(new framework::PrtSeter(*this, this)), m_number(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("貨品調撥列印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_number->setObjectName(QStringLiteral("text1"));
    m_number->setReadOnly(true);
    form->addRow(QStringLiteral("調撥單號"), m_number);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        // Failures have been shown by the output or below.
        [[maybe_unused]] const Status printed = print(mode, from, to, prg);
    };
}

// With three or more arguments the number is the third, otherwise the first: the toolbar of the
// transfer form passes just one, so position 0 is used. An empty list gives an empty text.
void TransferPrintForm::afterStart(const QVariantList& args)
{
    // Opened under the transfer form's function, the number follows its pad and bar.
    const QVariant number = args.size() >= 3 ? args.value(2) : args.value(0);
    m_number->setText(number.toString().left(10));
    setMode(framework::ScreenMode::Editing);
}

// The report is a local that printPrepared() gets by pointer to its rows, so it must live until
// that call returns. The page is filled to the form's own xpage_line.
Status TransferPrintForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = transferPrint(env().store, g(), m_number->text(), xpage_line);
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    return reporting::printPrepared(env().reports, g().english(), {&report->rows, {}, report->variables, {}}, mode, report->layout,
                                    frompage, topage, exportprg);
}

PeriodTransferForm::PeriodTransferForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("pdstno")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("期間調撥明細列印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The two warehouse ranges with the warehouse picker, and the period; a
    // right-click on a range's labels or end field copies its start into the end.
    int n = 0;
    // Each pair holds the address of a member, so the loop can create the control and store it in
    // m_out or m_in. The counter is raised before use: the out range is named pchoice_w1 and the
    // in range pchoice_w2.
    for (auto [range, caption] : {std::pair{&m_out, "調出庫別 從"}, {&m_in, "調入庫別 從"}}) {
        *range = new framework::PChoiceW(QStringLiteral("pchoice_w%1").arg(++n), this);
        (*range)->slabel1()->setText(QString::fromUtf8(caption));
        // The start and end fields get the same picker, so every bound of both ranges is chosen
        // from the same warehouse list.
        for (framework::BGetKey* key : {(*range)->xbeginno(), (*range)->xendno()}) {
            key->rule.pshowform = QStringLiteral("seekstock");
            key->rule.pshowselect = QStringLiteral("stock");
            key->rule.pshowkey = QStringLiteral("stno");
            key->rule.pshoworder = QStringLiteral("stockn");
            key->setMaxLength(10);
        }
        form->addRow(*range);
    }
    m_period = new framework::PChoiceX(QStringLiteral("pchoice_x1"), this);
    m_period->slabel1()->setText(QStringLiteral("調撥期間 從"));
    form->addRow(m_period);
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("desc2"));
    m_description->setMaxLength(20);
    form->addRow(QStringLiteral("說明條件"), m_description);
    auto* order = new QWidget(this);
    auto* h = new QHBoxLayout(order);
    h->setContentsMargins(0, 0, 0, 0);
    // The two buttons share the parent `order`, which makes Qt treat them as one group: checking
    // one clears the other.
    m_byGoods = new QRadioButton(QStringLiteral("依貨號"), order);
    m_byDate = new QRadioButton(QStringLiteral("依日期"), order);
    m_byGoods->setChecked(true);
    h->addWidget(m_byGoods);
    h->addWidget(m_byDate);
    h->addStretch();
    form->addRow(QStringLiteral("排序方式"), order);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) {
        [[maybe_unused]] const Status printed = print(mode, from, to, prg);
    };
}

void PeriodTransferForm::load()
{
    // The fields are usable: the window runs in edit mode.
    setMode(framework::ScreenMode::Editing);
    // If the defaults cannot be read, the fields stay as the constructor left them and the window
    // can still be used. Otherwise setSelection() also sets the sort order, replacing the choice
    // made in the constructor.
    auto p = periodTransferDefaults(env().store);
    if (p)
        setSelection(*p);
}

// Reads the fields as they stand, with no check of the ranges: a start beyond its end simply
// selects no lines. The dates pass through dateFromText(), the counterpart of dateText() in
// setSelection(), so the two must keep to one format.
PeriodTransfers PeriodTransferForm::selection() const
{
    PeriodTransfers p;
    p.outFrom = m_out->xbeginno()->text();
    p.outTo = m_out->xendno()->text();
    p.inFrom = m_in->xbeginno()->text();
    p.inTo = m_in->xendno()->text();
    p.from = g().dateFromText(m_period->xbeginno()->text().trimmed());
    p.to = g().dateFromText(m_period->xendno()->text().trimmed());
    p.description = m_description->text();
    p.byGoods = m_byGoods->isChecked();
    return p;
}

void PeriodTransferForm::setSelection(const PeriodTransfers& p)
{
    m_out->xbeginno()->setText(p.outFrom);
    m_out->xendno()->setText(p.outTo);
    m_in->xbeginno()->setText(p.inFrom);
    m_in->xendno()->setText(p.inTo);
    m_period->xbeginno()->setText(g().dateText(p.from));
    m_period->xendno()->setText(g().dateText(p.to));
    m_description->setText(p.description);
    (p.byGoods ? m_byGoods : m_byDate)->setChecked(true);
}

// The selection is read anew at each run, so a change in the fields counts for the next print
// without further steps.
Status PeriodTransferForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = periodTransferReport(env().store, g(), selection());
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    return reporting::printPrepared(env().reports, g().english(), {&report->rows, {}, report->variables, {}}, mode, report->layout,
                                    frompage, topage, exportprg);
}

void registerTransferPrints(framework::ScreenRegistry& registry)
{
    // `ptran` has the transfer form's rights: its print and adjust rights apply.
    registry.add(QStringLiteral("ptran"), [](framework::FormEnv& env) { return std::make_unique<TransferPrintForm>(env); },
                 framework::MenuPosition{16, 92});
    // This window is registered as modeless and on a menu row of its own, while `ptran` shares the
    // row of the transfer form.
    registry.add(QStringLiteral("pdstno"), [](framework::FormEnv& env) { return std::make_unique<PeriodTransferForm>(env); },
                 framework::MenuPosition{16, 93}, framework::Modality::Modeless);
}

} // namespace vn::addons
