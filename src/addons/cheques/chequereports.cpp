/*
 * Builds the print windows for the cheque reports: the period lists of received and issued
 * cheques, the ageing table and the sign-off slips. Each window gathers its fields into a
 * selection and hands that to a report builder, which returns prepared rows, variables and a
 * layout that printRun sends to the reporting module. The print bar reaches a window's print
 * method through the callback set by runOn. Opening fills the fields with starting values, and
 * print reads the fields again on each run, so the user's edits count. Option groups are read by
 * number, so the order of their captions is part of the logic.
 */
#include "addons/cheques/chequereports.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/dateedit.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "reporting/xreport.h"
#include "store/store.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace vn::addons {

using store::Status;

namespace {

// The picker, table, key and order names go unchanged into the lookup rule, so they have to match
// the names the lookup module knows. Input stops at 10 characters.
framework::BGetKey* codeField(QWidget* parent, const QString& name, const char* picker, const char* table, const char* key, const char* order)
{
    auto* f = new framework::BGetKey(name, parent);
    f->rule = framework::lookupRule(QLatin1String(picker), QLatin1String(table), QLatin1String(key), QLatin1String(order));
    f->setMaxLength(10);
    return f;
}

// Adding the two fields to the layout makes the row their Qt parent. They are then destroyed with
// the row, while the form's own pointers to them stay usable as long as the row lives.
QWidget* rangeRow(QWidget* parent, QWidget* from, QWidget* to)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("從"), row));
    h->addWidget(from, 1);
    h->addWidget(new QLabel(QStringLiteral("至"), row));
    h->addWidget(to, 1);
    return row;
}

// Options are numbered from 1 in caption order, and chosen is such a number: with three captions,
// 2 preselects the middle one. Reordering the captions changes what the callers' number tests
// mean.
framework::OpKey* options(QWidget* parent, const QString& name, const QStringList& captions, int chosen)
{
    auto* o = new framework::OpKey(name, parent, 0, Qt::Horizontal);
    for (const QString& c : captions)
        o->addOption(c);
    o->setValue(chosen);
    return o;
}

// The rows are passed by pointer and not copied, so r must stay alive until printPrepared returns.
// Both callers' kinds of report, single and one of several, live in the calling print method for
// that long.
Status printRun(framework::StdForms& form, const reporting::PreparedReport& r, int mode, int frompage, int topage, const QString& exportprg)
{
    return reporting::printPrepared(form.env().reports, form.g().english(), {&r.rows, {}, r.variables, {}}, mode, r.layout, frompage, topage,
                                    exportprg);
}

// The callback returns nothing, so the status of a run ends here. When a report can't be built,
// the print methods have already shown the message before they return.
void runOn(framework::PrtSeter* bar, std::function<Status(int, int, int, const QString&)> print)
{
    bar->runbtn = [print](int mode, int from, int to, const QString& prg) { [[maybe_unused]] const Status s = print(mode, from, to, prg); };
}

} // namespace

// ---- pckin, pckout ----------------------------------------------------------------

ChequePeriodForm::ChequePeriodForm(framework::FormEnv& env, const ChequeRegister& reg)
    : StdForms(env, &reg == &receivedCheques() ? QStringLiteral("pckin") : QStringLiteral("pckout")), m_reg(reg),
      m_bar(new framework::PrtSeter(*this, this))
{
    // The register is recognised by its address, not its content. Pass the object that
    // receivedCheques() returns; a copy of it would build the window for issued cheques.
    const bool received = &reg == &receivedCheques();
    setWindowTitle(received ? QStringLiteral("期間應收票據列印") : QStringLiteral("期間應付票據報表列印"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_from = framework::makeDateEdit(this, QStringLiteral("bdate"), env.g.dateFormat());
    m_to = framework::makeDateEdit(this, QStringLiteral("edate"), env.g.dateFormat());
    form->addRow(QStringLiteral("查詢期間"), rangeRow(this, m_from, m_to));
    if (received) {
        m_partyFrom = codeField(this, QStringLiteral("bctmno"), "seekctm", "ctm", "ctmno", "ctmn");
        m_partyTo = codeField(this, QStringLiteral("ectmno"), "seekctm", "ctm", "ctmno", "ctmn");
        for (auto* f : {m_partyFrom, m_partyTo}) {
            f->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料"));
            // The filter lets eventFilter turn a right-click on either customer code into the
            // customer query. The supplier fields of the other window don't get it.
            f->installEventFilter(this);
        }
    } else {
        m_partyFrom = codeField(this, QStringLiteral("bsupno"), "seeksup", "sup", "supno", "supn");
        m_partyTo = codeField(this, QStringLiteral("esupno"), "seeksup", "sup", "supno", "supn");
    }
    // The condition is true for empty or all-space text, since a party end may be left blank. The
    // bank code below has the same condition.
    for (auto* f : {m_partyFrom, m_partyTo})
        f->rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    form->addRow(received ? QStringLiteral("客戶代號") : QStringLiteral("廠商代號"), rangeRow(this, m_partyFrom, m_partyTo));
    // The two windows give their options as each was designed.
    m_status = options(this, QStringLiteral("opt_status"),
                       received ? QStringList{QStringLiteral("未  兌"), QStringLiteral("已  兌"), QStringLiteral("全  部")}
                                : QStringList{QStringLiteral("未兌"), QStringLiteral("已兌"), QStringLiteral("全部")},
                       2);
    form->addRow(QStringLiteral("票據狀況"), m_status);
    const QStringList kinds = received ? QStringList{QStringLiteral("依兌現日期"), QStringLiteral("依付票日期"), QStringLiteral("依預估兌現日期")}
                                       : QStringList{QStringLiteral("依兌現日期"), QStringLiteral("依開票日期"), QStringLiteral("依預估兌現日")};
    // The second kind, the issue date, is preselected. selection() decodes these numbers, so both
    // caption lists must keep the order cash, issue, expected.
    m_kind = options(this, QStringLiteral("opt_kind"), kinds, 1);
    form->addRow(QStringLiteral("資料類別"), m_kind);
    m_bank = codeField(this, QStringLiteral("accno"), "seekaccount", "account", "accno", "accountn");
    m_bank->rule.pexitcond = [](const QString& v) { return v.trimmed().isEmpty(); };
    form->addRow(received ? QStringLiteral("託收帳戶代號") : QStringLiteral("付款銀行"), m_bank);
    // The window for received cheques has no sort choice and m_sort stays null there, which is why
    // selection() and setSelection() test it before use.
    if (!received) {
        m_sort = options(this, QStringLiteral("opt_sort"), kinds, 1);
        form->addRow(QStringLiteral("排序方式"), m_sort);
    }
    layout->addLayout(form);
    layout->addWidget(m_bar);
    runOn(m_bar, [this](int mode, int from, int to, const QString& prg) { return print(mode, from, to, prg); });
    // The same menu positions are given again in registerChequeReports, so a change has to be made
    // in both places.
    function = received ? framework::MenuPosition{16, 77} : framework::MenuPosition{16, 81};
}

// Editing mode is set before the defaults are read, so the window can still be filled in by hand
// when that read fails. A default with just one valid date is kept as it is; the working day steps
// in when both are missing.
void ChequePeriodForm::load()
{
    setMode(framework::ScreenMode::Editing);
    auto p = chequePeriodDefaults(env().store, m_reg);
    if (!p)
        return;
    // Without cheques the period is the working day.
    if (!p->from.isValid() && !p->to.isValid())
        p->from = p->to = g()._xtoday;
    setSelection(*p);
}

// Returning true consumes the event, so the entry's own context menu doesn't open on top of the
// query. Everything else goes on to the base class.
bool ChequePeriodForm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ContextMenu && (watched == m_partyFrom || watched == m_partyTo)) {
        customerQuery(watched == m_partyFrom ? 1 : 2);
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

// An end of 1 fills the lower customer code and any other value the upper one. Without a
// registered query window nothing happens.
void ChequePeriodForm::customerQuery(int end)
{
    if (!env().registry || !env().registry->contains(QStringLiteral("ctmsfmt")))
        return;
    const QString code = env().registry->openModal(env(), QStringLiteral("ctmsfmt")).toString();
    // A blank answer or one beginning with NOSHOW means no customer was picked, and the code
    // already in the field is kept.
    if (code.trimmed().isEmpty() || code.startsWith(QStringLiteral("NOSHOW")))
        return;
    (end == 1 ? m_partyFrom : m_partyTo)->setText(code.trimmed());
}

// Turns the option numbers into the report's enums. For example, status 1, kind 3 gives uncashed
// cheques by expected date. setSelection() holds the reverse mapping, and the two must change
// together.
ChequePeriod ChequePeriodForm::selection() const
{
    ChequePeriod p;
    p.from = framework::dateOrBlank(m_from);
    p.to = framework::dateOrBlank(m_to);
    p.partyFrom = m_partyFrom->text();
    p.partyTo = m_partyTo->text();
    // A number other than 1 or 3 falls through to Cashed, the preselected option.
    p.status = m_status->value() == 1 ? ChequeStatusChoice::Uncashed : m_status->value() == 3 ? ChequeStatusChoice::All : ChequeStatusChoice::Cashed;
    auto kindOf = [](int v) { return v == 2 ? ChequeDateKind::Issue : v == 3 ? ChequeDateKind::Expected : ChequeDateKind::Cash; };
    p.kind = kindOf(m_kind->value());
    // Without a sort choice the rows are sorted by the date kind that selects them. A different
    // sort passed to setSelection() is therefore not returned here: kind Issue with sort Cash
    // reads back as Issue for both.
    p.sort = m_sort ? kindOf(m_sort->value()) : p.kind;
    p.bank = m_bank->text();
    return p;
}

void ChequePeriodForm::setSelection(const ChequePeriod& p)
{
    framework::setDateOrBlank(m_from, p.from);
    framework::setDateOrBlank(m_to, p.to);
    m_partyFrom->setText(p.partyFrom);
    m_partyTo->setText(p.partyTo);
    m_status->setValue(p.status == ChequeStatusChoice::Uncashed ? 1 : p.status == ChequeStatusChoice::All ? 3 : 2);
    auto valueOf = [](ChequeDateKind k) { return k == ChequeDateKind::Issue ? 2 : k == ChequeDateKind::Expected ? 3 : 1; };
    m_kind->setValue(valueOf(p.kind));
    if (m_sort)
        m_sort->setValue(valueOf(p.sort));
    m_bank->setText(p.bank);
}

// The selection is taken at the moment of printing. A failed build is shown to the user and
// returned, and nothing goes to the printer or preview.
Status ChequePeriodForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = chequePeriodReport(env().store, g(), m_reg, selection());
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    return printRun(*this, *report, mode, frompage, topage, exportprg);
}

// ---- pckage ----------------------------------------------------------------------

ChequeAgeingForm::ChequeAgeingForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("pckage")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("應收票齡分析表"));
    function = framework::MenuPosition{16, 78};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_start = framework::makeDateEdit(this, QStringLiteral("initdate"), env.g.dateFormat());
    form->addRow(QStringLiteral("起始日期"), m_start);
    m_choice = options(this, QStringLiteral("opt_type"), {QStringLiteral("已兌"), QStringLiteral("未兌"), QStringLiteral("全部")}, 1);
    form->addRow(QStringLiteral("報表類型"), m_choice);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    runOn(m_bar, [this](int mode, int from, int to, const QString& prg) { return print(mode, from, to, prg); });
}

// Each start resets the date to the working day, while the report type keeps the value it already
// has.
void ChequeAgeingForm::afterStart(const QVariantList&)
{
    setMode(framework::ScreenMode::Editing);
    setStart(g()._xtoday);
}

QDate ChequeAgeingForm::startDate() const { return framework::dateOrBlank(m_start); }
void ChequeAgeingForm::setStart(const QDate& d) { framework::setDateOrBlank(m_start, d); }
void ChequeAgeingForm::setChoice(int option) { m_choice->setValue(option); }

Status ChequeAgeingForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    // Here option 1 is cashed and 2 uncashed, the reverse of the period windows, where 1 is
    // uncashed and 2 cashed. The mapping can't be shared between them.
    const int v = m_choice->value();
    auto report = chequeAgeingReport(env().store, g(), startDate(),
                                     v == 2 ? ChequeStatusChoice::Uncashed : v == 3 ? ChequeStatusChoice::All : ChequeStatusChoice::Cashed);
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    return printRun(*this, *report, mode, frompage, topage, exportprg);
}

// ---- pchksign2 -------------------------------------------------------------------

SignOffForm::SignOffForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("pchksign2")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("票據簽收單列印"));
    function = framework::MenuPosition{16, 82};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_from = codeField(this, QStringLiteral("bcheckno"), "seekchkout", "checkout", "checkno", "checkouto");
    m_to = codeField(this, QStringLiteral("echeckno"), "seekchkout", "checkout", "checkno", "checkouto");
    form->addRow(QStringLiteral("票據號碼"), rangeRow(this, m_from, m_to));
    m_type = options(this, QStringLiteral("opt_type"), {QStringLiteral("一般"), QStringLiteral("2張"), QStringLiteral("支票套印")}, 1);
    form->addRow(QStringLiteral("報表類型"), m_type);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    runOn(m_bar, [this](int mode, int from, int to, const QString& prg) { return print(mode, from, to, prg); });
}

// Proposes the whole span of issued cheque numbers. On an empty table min and max still give one
// row, of nulls, so both ends become blank; if the query fails the fields are left alone.
void SignOffForm::load()
{
    setMode(framework::ScreenMode::Editing);
    auto q = env().store.exec(QStringLiteral("SELECT min(checkno), max(checkno) FROM ck.checkout"));
    if (q && q->next())
        setRange(q->value(0).toString().trimmed(), q->value(1).toString().trimmed());
}

void SignOffForm::setRange(const QString& from, const QString& to)
{
    m_from->setText(from);
    m_to->setText(to);
}

// The number follows the captions: 1 is the single slip, 2 the two-up type and 3 the cheque form.
void SignOffForm::setType(int option) { m_type->setValue(option); }

// One request can yield several prepared reports, and each is printed as a run of its own with the
// same mode, page range and export program.
Status SignOffForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    const int v = m_type->value();
    auto runs = signOffRuns(env().store, g(), m_from->text(), m_to->text(),
                            v == 2 ? SignOffType::Two : v == 3 ? SignOffType::ChequeForm : SignOffType::Single);
    if (!runs) {
        core::msgbox(g(), runs.message());
        return runs.status();
    }
    // The first failing run ends the loop and its status is returned; runs before it have already
    // gone out. An empty list of runs counts as success.
    for (const reporting::PreparedReport& r : *runs)
        if (Status s = printRun(*this, r, mode, frompage, topage, exportprg); !s)
            return s;
    return Status::ok();
}

// One class serves both period windows, and the register passed here decides which of the two it
// becomes. Each name must equal the one the form's constructor gives to StdForms.
void registerChequeReports(framework::ScreenRegistry& registry)
{
    using framework::FormEnv;
    registry.add(QStringLiteral("pckin"), [](FormEnv& e) { return std::make_unique<ChequePeriodForm>(e, receivedCheques()); },
                 framework::MenuPosition{16, 77});
    registry.add(QStringLiteral("pckage"), [](FormEnv& e) { return std::make_unique<ChequeAgeingForm>(e); }, framework::MenuPosition{16, 78});
    registry.add(QStringLiteral("pckout"), [](FormEnv& e) { return std::make_unique<ChequePeriodForm>(e, issuedCheques()); },
                 framework::MenuPosition{16, 81});
    registry.add(QStringLiteral("pchksign2"), [](FormEnv& e) { return std::make_unique<SignOffForm>(e); }, framework::MenuPosition{16, 82});
}

} // namespace vn::addons
