/*
 * One window class in four variants, with name, title and menu bar taken from the table kWindows.
 * The constructor creates the fields its kind needs, afterStart() fills in the defaults, and
 * build() reads the fields and calls the query function of that kind. print() calls build() afresh
 * for each run, tells a failure or an empty result, and otherwise hands the report to the printing
 * code. The kind given at construction ties these steps together, since a field made for one kind
 * stays null in a window without it.
 */
#include "courses/instalmentreportforms.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/dateedit.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "store/texts.h"
#include "trade/traderules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace vn::courses {

using store::Status;

namespace {

struct Window {
    InstalmentReportKind kind;
    const char* name;
    const char* title;
    int bar;
};
const Window kWindows[] = {
    {InstalmentReportKind::Statement, "pcoscpay", "期間分期付款統計表", 24},
    {InstalmentReportKind::Totals, "pcoscpayt", "期間分期付款帳款統計表", 25},
    {InstalmentReportKind::Detail, "pcoscpayl", "期間分期付款明細表", 26},
    {InstalmentReportKind::Collections, "pcoscpayr", "期間分期沖帳明細表", 27},
};
// A kind without a row falls back to the first one, so a new kind needs its own row to get its own
// name and title.
const Window& windowOf(InstalmentReportKind kind)
{
    for (const Window& w : kWindows)
        if (w.kind == kind)
            return w;
    return kWindows[0];
}

// The edits belong to `parent` and come back through `from` and `to`; the returned layout has no
// parent until the caller adds it to the form.
QHBoxLayout* dateRange(QWidget* parent, const QString& format, QDateEdit*& from, QDateEdit*& to)
{
    auto* row = new QHBoxLayout;
    from = framework::makeDateEdit(parent, QStringLiteral("datefrom"), format);
    to = framework::makeDateEdit(parent, QStringLiteral("dateto"), format);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), parent));
    row->addWidget(to);
    row->addStretch();
    return row;
}

framework::OpKey* options(QWidget* parent, const QStringList& captions)
{
    auto* key = new framework::OpKey(QStringLiteral("opkey1"), parent, int(captions.size()), Qt::Horizontal);
    // Options count from 1 and captions from 0. The first option is preselected below, so value()
    // has a choice to report before any click.
    for (int i = 0; i < captions.size(); ++i)
        key->option(i + 1)->setText(captions[i]);
    key->setValue(1);
    return key;
}

} // namespace

// The base is given `kind` itself, because m_kind is set only after the base has been constructed.
InstalmentReportForm::InstalmentReportForm(framework::FormEnv& env, InstalmentReportKind kind)
    : ReportForm(env, QLatin1String(windowOf(kind).name), QString::fromUtf8(windowOf(kind).title), reporting::ReportFrame::Window),
      m_kind(kind)
{
    m_customers = addRange(QStringLiteral("客戶代號 從"));
    int which = 0;
    for (framework::BGetKey* key : {m_customers->xbeginno(), m_customers->xendno()}) {
        key->rule.pshowform = QStringLiteral("seekctm");
        key->rule.pshowselect = QStringLiteral("ctm");
        key->rule.pshowkey = QStringLiteral("ctmno");
        key->rule.pshoworder = QStringLiteral("ctmn");
        key->pdispvalue = which;   // from: blank; to: the highest customer
        which = 2;
    }
    if (kind == InstalmentReportKind::Collections)
        addRow(QStringLiteral("沖帳日期 從"), dateRange(this, g().dateFormat(), m_from, m_to));
    else
        addRow(QStringLiteral("預計收款 從"), dateRange(this, g().dateFormat(), m_from, m_to));
    if (kind == InstalmentReportKind::Statement) {
        m_earlier = new QCheckBox(QStringLiteral("顯示前期明細"), this);
        m_earlier->setObjectName(QStringLiteral("chkbox1"));
        addRow(m_earlier);
    }
    if (kind == InstalmentReportKind::Detail) {
        // The caption order matters: build() casts the option's number to InstalmentState, so
        // moving a caption would select other rows than it names.
        m_option = options(this, {QStringLiteral("已收"), QStringLiteral("未收"), QStringLiteral("全 部")});
        addRow(QStringLiteral("資料型態"), m_option);
    }
    if (kind == InstalmentReportKind::Collections) {
        auto* row = new QHBoxLayout;
        m_invoiceFrom = new QLineEdit(this);
        m_invoiceFrom->setObjectName(QStringLiteral("recpfrom"));
        m_invoiceTo = new QLineEdit(this);
        m_invoiceTo->setObjectName(QStringLiteral("recpto"));
        for (QLineEdit* e : {m_invoiceFrom, m_invoiceTo})
            e->setMaxLength(10);
        row->addWidget(m_invoiceFrom);
        row->addWidget(new QLabel(QStringLiteral("至"), this));
        row->addWidget(m_invoiceTo);
        row->addStretch();
        addRow(QStringLiteral("發票號碼 從"), row);
        m_option = options(this, {QStringLiteral("依客戶+沖帳日"), QStringLiteral("依發票號碼")});
        addRow(QStringLiteral("排序方式"), m_option);
    }
    keepBarAtBottom();
}

void InstalmentReportForm::afterStart(const QVariantList& args)
{
    ReportForm::afterStart(args);
    framework::setDateOrBlank(m_from, QDate());
    framework::setDateOrBlank(m_to, g()._xtoday);
    // Only the collections window has this field. A failed read is told and leaves the field as it
    // was.
    if (m_invoiceTo)
        if (auto highest = highestInstalmentInvoice(env().store); tell(highest.status()))
            m_invoiceTo->setText(*highest);
}

void InstalmentReportForm::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // Failures of the output itself have been shown by it.
    [[maybe_unused]] const Status printed = print(mode, frompage, topage, exportprg);
}

store::Result<InstalmentReport> InstalmentReportForm::build()
{
    store::Store& st = env().store;
    const QString c1 = m_customers->xbeginno()->text(), c2 = m_customers->xendno()->text();
    const QDate from = framework::dateOrBlank(m_from), to = framework::dateOrBlank(m_to);
    switch (m_kind) {
    case InstalmentReportKind::Statement:
        // m_earlier exists for this kind only, so each case may touch just the fields the
        // constructor made for it.
        return instalmentStatements(st, g(), {c1, c2, from, to}, m_earlier->isChecked());
    case InstalmentReportKind::Totals:
        return instalmentTotals(st, g(), {c1, c2, from, to});
    case InstalmentReportKind::Detail:
        return instalmentDetail(st, g(), {c1, c2, from, to}, InstalmentState(m_option->value()));
    case InstalmentReportKind::Collections:
        return instalmentCollections(st, g(), {c1, c2, from, to, m_invoiceFrom->text(), m_invoiceTo->text(), m_option->value() == 2});
    }
    return Status::fail(QString());
}

Status InstalmentReportForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = build();
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    if (report->empty) {
        // Totals and detail set no message, so for them an empty result ends quietly; either way
        // the status is ok, since finding nothing is no failure.
        if (!report->emptyMessage.isEmpty())
            core::msgbox(g(), report->emptyMessage);
        return Status::ok();
    }
    // The report's own variables go in second and replace a decimals entry of the same name.
    QVariantMap variables = trade::layoutDecimals(g());
    for (auto it = report->variables.cbegin(); it != report->variables.cend(); ++it)
        variables.insert(it.key(), it.value());
    reporting::ReportJob job;
    // The job holds a pointer into `report`, which must therefore live until printPrepared()
    // returns. Totals and detail carry their data in `stream`, with `rows` giving only the
    // columns; the other two fill `rows`.
    job.rows = &report->rows;
    job.stream = report->stream;
    job.variables = variables;
    return reporting::printPrepared(env().reports, g().english(), job, mode, report->layout, frompage, topage, exportprg);
}

void registerInstalmentReports(framework::ScreenRegistry& registry)
{
    for (const Window& w : kWindows) {
        const InstalmentReportKind kind = w.kind;
        // The kind is captured by value, because this maker runs later, when a window is opened.
        registry.add(QLatin1String(w.name), [kind](framework::FormEnv& env) { return std::make_unique<InstalmentReportForm>(env, kind); },
                     framework::MenuPosition{16, w.bar}, framework::Modality::Modeless);
    }
}

} // namespace vn::courses
