/*
 * Asks for the limits of a service desk report, builds the matching row set and sends it to the
 * report output. One class serves both period windows: m_messages, fixed at construction, decides
 * which fields exist, which set is built and which layout is printed. The print bar calls run()
 * through its runbtn hook; run() turns the fields into a period, fetches the rows and passes them
 * to print(), and the hook shows the status that comes back. The single-message window follows the
 * same path with just a number, which it receives when it is started.
 */
#include "addons/servicedesk/deskprintforms.h"

#include "addons/servicedesk/servicedesk.h"
#include "core/globals.h"
#include "core/settingpositions.h"
#include "framework/dateedit.h"
#include "framework/lookup.h"
#include "framework/matchlist.h"
#include "framework/prtseter.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "trade/traderules.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::addons {

namespace {

QString utf(const char* t) { return QString::fromUtf8(t); }

// The job holds only the address of the rows, so the caller's set has to live until this returns;
// both run() methods keep theirs in a local. The layout decimals are merged in last and replace a
// caller's variable of the same name.
store::Status print(framework::StdForms& form, const reporting::ReportTable& rows, const QVariantMap& variables, int mode, const QString& layout,
                    int frompage, int topage, const QString& exportprg)
{
    if (!form.env().reports)
        return store::Status::fail(QStringLiteral("no report output"));
    reporting::ReportJob job;
    job.rows = &rows;
    job.variables = variables;
    job.variables.insert(trade::layoutDecimals(form.g()));
    job.nTotpage = -1;
    return reporting::xReport2(*form.env().reports, job, mode, layout, frompage, topage, exportprg);
}

// With staff set, the lookup is pointed at the sales table, keyed on salesno; otherwise the rule
// keeps what FGetKey gave it, apart from the exit condition. The Qt parent owns the field.
framework::FGetKey* codeField(QWidget* parent, const char* name, const char* caption, bool staff)
{
    auto* k = new framework::FGetKey(QLatin1String(name), parent, utf(caption));
    if (staff) {
        k->rule().pshowform = QStringLiteral("seeksales");
        k->rule().pshowselect = QStringLiteral("sales");
        k->rule().pshowkey = QStringLiteral("salesno");
        k->rule().pshoworder = QStringLiteral("salesn");
    }
    // A code not on file is taken as it stands.
    k->rule().pexitcond = framework::exitcond::always;
    k->text1()->setMaxLength(10);
    return k;
}

} // namespace

// The to-do window creates neither m_customer nor m_choice, which stay null there; code shared by
// the two windows must test them or m_messages first.
DeskPeriodPrint::DeskPeriodPrint(framework::FormEnv& env, bool messages)
    : StdForms(env, messages ? QStringLiteral("pdaymsg") : QStringLiteral("pdwkmsg")), m_messages(messages),
      m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(messages ? utf("期間服務明細表") : utf("期間待辦明細列印"));
    function = messages ? framework::MenuPosition{16, 34} : framework::MenuPosition{16, 46};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_from = framework::makeDateEdit(this, QStringLiteral("txtdate1"), env.g.dateFormat());
    m_to = framework::makeDateEdit(this, QStringLiteral("txtdate2"), env.g.dateFormat());
    auto* range = new QHBoxLayout;
    range->addWidget(m_from);
    range->addWidget(new QLabel(utf("至"), this));
    range->addWidget(m_to);
    form->addRow(messages ? utf("查詢期間 從") : utf("待辦期間 從"), range);
    const QString all = utf("(空白表全部)");
    if (messages) {
        m_customer = codeField(this, "fgetctmno", "客戶代號", false);
        m_customer->label1()->hide();
        connect(m_customer->text1(), &QLineEdit::editingFinished, this, &DeskPeriodPrint::customerLeft);
        auto* row = new QHBoxLayout;
        row->addWidget(m_customer);
        row->addWidget(new QLabel(all, this));
        form->addRow(utf("客戶代號"), row);
    }
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtname"));
    // The limit counts bytes, so a name in Chinese characters reaches it in fewer characters than
    // a Latin one.
    framework::limitBytes(m_name, messages ? 50 : 120);
    {
        auto* row = new QHBoxLayout;
        row->addWidget(m_name, 1);
        if (messages)
            row->addWidget(new QLabel(all, this));
        form->addRow(messages ? utf("客戶名稱") : utf("待辦主旨"), row);
    }
    m_staff = codeField(this, "fgetsalesno", messages ? "轉交人員" : "處理人員", true);
    m_staff->label1()->hide();
    m_staffName = new QLabel(this);
    m_staffName->setObjectName(QStringLiteral("salesname"));
    // The constructor's env parameter hides the env() method, hence this->env() inside the lambda.
    connect(m_staff->text1(), &QLineEdit::editingFinished, this,
            [this] { m_staffName->setText(staffName(this->env().store, m_staff->text1()->text())); });
    {
        auto* row = new QHBoxLayout;
        row->addWidget(m_staff);
        row->addWidget(new QLabel(QStringLiteral("/"), this));
        row->addWidget(m_staffName, 1);
        if (messages)
            row->addWidget(new QLabel(all, this));
        form->addRow(messages ? utf("轉交人員") : utf("處理人員"), row);
    }
    if (messages) {
        m_choice = new QButtonGroup(this);
        auto* row = new QHBoxLayout;
        // The ids run 1, 2, 3 in the order of the captions, and messagePeriod() casts the ticked
        // id straight to ClosedChoice. Reordering the captions changes what each button selects.
        int id = 1;
        for (const char* caption : {"結案", "未結", "全部"}) {
            auto* b = new QRadioButton(utf(caption), this);
            m_choice->addButton(b, id++);
            row->addWidget(b);
        }
        row->addStretch(1);
        form->addRow(utf("資料型態"), row);
    }
    layout->addLayout(form);
    layout->addWidget(m_bar);
    // run() only returns its failure; this hook is where the user gets to see it.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)showFailure(run(mode, from, to, prg)); };  // shown
}

// The message window starts on the date range read from the store with the first choice ticked,
// the to-do window on today for both ends. Start arguments are ignored.
void DeskPeriodPrint::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    if (m_messages) {
        const auto [first, last] = messageDateRange(env().store);
        framework::setDateOrBlank(m_from, first);
        framework::setDateOrBlank(m_to, last);
        m_choice->button(1)->setChecked(true);
        m_customer->text1()->clear();
    } else {
        framework::setDateOrBlank(m_from, g()._xtoday);
        framework::setDateOrBlank(m_to, g()._xtoday);
    }
    m_name->clear();
    m_staff->text1()->clear();
    m_staffName->clear();
}

// The name is overwritten each time the code is left: a blank code, a code not on file or a failed
// read all clear it, including a name typed by hand.
void DeskPeriodPrint::customerLeft()
{
    if (!m_customer)
        return;
    // The outer test is whether the read worked, the inner one whether a contact was found.
    auto c = contactOf(env().store, PartyKind::Customer, m_customer->text1()->text());
    m_name->setText(c && *c ? (*c)->ctmname : QString());
}

// The customer code itself is not passed on. It acts on the report only through the name that
// customerLeft() puts in the name field.
MessagePeriod DeskPeriodPrint::messagePeriod() const
{
    MessagePeriod p;
    p.from = framework::dateOrBlank(m_from);
    p.to = framework::dateOrBlank(m_to);
    p.name = m_name->text();
    p.salesno = m_staff->text1()->text();
    // checkedId() is -1 with no button ticked, and max() turns that into 1, the first choice.
    // Without the button group the period covers all.
    p.choice = m_choice ? ClosedChoice(std::max(1, m_choice->checkedId())) : ClosedChoice::All;
    return p;
}

TodoPeriod DeskPeriodPrint::todoPeriod() const
{
    TodoPeriod p;
    p.from = framework::dateOrBlank(m_from);
    p.to = framework::dateOrBlank(m_to);
    p.salesno = m_staff->text1()->text().left(10);
    p.subject = m_name->text();
    return p;
}

// An empty set is not a failure: the user gets a message and the status is ok, so the runbtn hook
// adds no second one. Only a failed read or a failed report returns an error.
store::Status DeskPeriodPrint::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto rows = m_messages ? messagePeriodSet(env().store, messagePeriod()) : todoPeriodSet(env().store, todoPeriod());
    if (!rows)
        return rows.status();
    if (rows->rowCount() == 0) {
        core::msgbox(g(), m_messages ? utf("S此期間內沒有資料") : utf("S無資料"));
        return store::Status::ok();
    }
    // The dates are read from the fields again, as display text for the report heading variables.
    const QVariantMap variables{{QStringLiteral("lcDate1"), g().dateText(framework::dateOrBlank(m_from))},
                                {QStringLiteral("lcDate2"), g().dateText(framework::dateOrBlank(m_to))}};
    return print(*this, *rows, variables, mode, m_messages ? QStringLiteral("rpdaymsg") : QStringLiteral("rpdwkmsg"), frompage, topage, exportprg);
}

MessagePrint::MessagePrint(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("psvevent")), m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(utf("留言記錄列印"));
    m_number->setObjectName(QStringLiteral("txttradeno"));
    // The number cannot be typed; it comes solely from the start argument.
    m_number->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(utf("留言單號"), m_number);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)showFailure(run(mode, from, to, prg)); };  // shown
}

void MessagePrint::afterStart(const QVariantList& args)
{
    setMode(framework::ScreenMode::Editing);
    // value(0) of an empty list is a null variant, so a start without arguments leaves the number
    // blank.
    m_number->setText(args.value(0).toString().trimmed());
}

store::Status MessagePrint::run(int mode, int frompage, int topage, const QString& exportprg)
{
    // The record is read again from the store by its number, so edits not yet saved in the calling
    // window are not printed.
    auto rows = messageRecordSet(env().store, m_number->text());
    if (!rows)
        return rows.status();
    if (rows->rowCount() == 0) {
        core::msgbox(g(), utf("S無資料"));
        return store::Status::ok();
    }
    return print(*this, *rows, {}, mode, QStringLiteral("rpsvevent"), frompage, topage, exportprg);
}

} // namespace vn::addons
