/*
 * Builds two print windows in code and turns what the user enters into a report job. In each, the
 * print bar's run callback calls run(), which has a print set built from the store, attaches it to
 * a ReportJob and passes that to xReport2 with the bar's mode, page range and export argument. An
 * empty result is answered with a message and counts as success, while a failed status goes back
 * to the callback, which hands it to showFailure. The object names set in the period window's
 * constructor are the keys by which its later methods find the widgets.
 */
#include "clinic/printforms.h"

#include "trade/traderules.h"
#include "clinic/listpicker.h"
#include "clinic/timeslots.h"
#include "core/settingpositions.h"
#include "framework/prtseter.h"
#include "reporting/reportsession.h"
#include "reporting/xreport.h"
#include "store/store.h"
#include "store/texts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vn::clinic {

RegistrationPrintForm::RegistrationPrintForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("pctmreg")), m_number(new QLineEdit(this)), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("掛號單列印視窗"));
    function = framework::MenuPosition{17, 4};
    m_number->setObjectName(QStringLiteral("txttradeno"));
    m_number->setMaxLength(10);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("掛號單號"), m_number);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)showFailure(run(mode, from, to, prg)); };  // shown
}

// The first argument, when given, preselects the registration. QList::value() answers an empty
// variant for a missing argument, so opening the window without one leaves the number blank, which
// run() takes as every registration.
void RegistrationPrintForm::afterStart(const QVariantList& args)
{
    pcondflag = framework::ScreenMode::Editing;
    const QString number = args.value(0).toString();
    if (!number.trimmed().isEmpty())
        m_number->setText(number.trimmed());
}

store::Status RegistrationPrintForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    const QString number = m_number->text().trimmed();
    if (!number.isEmpty()) {
        // A typed number is looked up first so that an unknown one gets its own message. When the
        // count itself fails, the code goes on and the same store is asked again for the print
        // set, whose status is then returned.
        auto n = env().store.scalar(QStringLiteral("SELECT count(*) FROM rg.ctmreg WHERE tradeno = :n"), {{QStringLiteral("n"), number}});
        if (n && n->toInt() == 0) {
            core::msgbox(g(), store::uiText(g().english(), "S此資料不在檔內", "SNumbers are not file"));
            return store::Status::ok();
        }
    }
    auto set = registrationPrintSet(env().store, number);
    if (!set)
        return set.status();
    if (set->rowCount() == 0) {
        core::msgbox(g(), QStringLiteral("W無此資料"));
        return store::Status::ok();
    }
    if (!env().reports)
        return store::Status::fail(QStringLiteral("no report output"));
    reporting::ReportJob job;
    // The job only points at the local set, so the set must stay in scope until xReport2 returns.
    job.rows = &*set;
    job.variables = registrationVariables(*set);
    // Inserting a map replaces keys that already exist, so on a name clash the layout decimals win
    // over the registration's variables.
    job.variables.insert(trade::layoutDecimals(g()));
    job.nTotpage = -1;
    return reporting::xReport2(*env().reports, job, mode, QStringLiteral("rpctmreg"), frompage, topage, exportprg);
}

namespace {

// Object name and label of the seven range fields. Order matters: an even index starts a form row
// and the odd one after it is the upper bound on the same row.
const char* kRangeFields[][2] = {{"txtdate1", "掛號日期 從"}, {"txtdate2", "至"}, {"txtctmno1", "病歷編號 從"}, {"txtctmno2", "至"},
                                 {"txtsalesno1", "醫生代號 從"}, {"txtsalesno2", "至"}, {"txtregtype", "掛  號  別"}};
const char* kMarkBoxes[][2] = {{"chkarrmark", "報到"}, {"chktrmark", "看診"}, {"chkpaymark", "結帳"}, {"chkmedmark", "領藥"},
                               {"chkcancelmk", "取消"}, {"chkall", "全部"}};

} // namespace

PeriodPrintForm::PeriodPrintForm(framework::FormEnv& env) : StdForms(env, QStringLiteral("pdayctmreg")), m_bar(new framework::PrtSeter(*this, this))
{
    setWindowTitle(QStringLiteral("期間掛號明細列印"));
    function = framework::MenuPosition{17, 7};
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Indexes 0, 2 and 4 each make a row of two fields. Index 6, the registration type, has no
    // partner and gets the "..." button instead.
    for (int i = 0; i < 7; i += 2) {
        auto* row = new QHBoxLayout;
        auto* a = new QLineEdit(this);
        a->setObjectName(QLatin1String(kRangeFields[i][0]));
        row->addWidget(a);
        if (i + 1 < 7) {
            auto* b = new QLineEdit(this);
            b->setObjectName(QLatin1String(kRangeFields[i + 1][0]));
            row->addWidget(new QLabel(QString::fromUtf8(kRangeFields[i + 1][1]), this));
            row->addWidget(b);
        } else {
            auto* dots = new QPushButton(QStringLiteral("..."), this);
            dots->setObjectName(QStringLiteral("cmdregtype"));
            dots->setMaximumWidth(28);
            connect(dots, &QPushButton::clicked, this, &PeriodPrintForm::regtypeClick);
            row->addWidget(dots);
        }
        form->addRow(QString::fromUtf8(kRangeFields[i][1]), row);
    }
    auto* marks = new QHBoxLayout;
    for (const auto& m : kMarkBoxes) {
        auto* box = new QCheckBox(QString::fromUtf8(m[1]), this);
        box->setObjectName(QLatin1String(m[0]));
        marks->addWidget(box);
    }
    form->addRow(QStringLiteral("狀態註記"), marks);
    // F2 in the registration type offers the list its "..." does.
    field(QStringLiteral("txtregtype"))->installEventFilter(this);
    layout->addLayout(form);
    layout->addWidget(m_bar);
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { (void)showFailure(run(mode, from, to, prg)); };  // shown
}

// Answers null for a name that no widget carries. The callers here use the result at once, so
// their names must match the tables above exactly.
QLineEdit* PeriodPrintForm::field(const QString& name) const { return findChild<QLineEdit*>(name); }
QCheckBox* PeriodPrintForm::mark(const QString& name) const { return findChild<QCheckBox*>(name); }

// Fills the ranges from the lowest and highest stored values. The lower doctor field stays blank,
// which the print set reads as no bound, so registrations with an empty doctor number are not cut
// off at the lower end.
void PeriodPrintForm::afterStart(const QVariantList& args)
{
    pcondflag = framework::ScreenMode::Editing;
    store::Store& st = env().store;
    // A failed query gives an empty text here, so the window still opens and the user can type the
    // bound.
    auto bound = [&](const char* sql) {
        auto v = st.scalar(QLatin1String(sql));
        return v ? v->toString() : QString();
    };
    field(QStringLiteral("txtdate1"))->setText(g().dateText(QDate::fromString(bound("SELECT min(regdate) FROM rg.ctmreg"), Qt::ISODate)));
    field(QStringLiteral("txtdate2"))->setText(g().dateText(QDate::fromString(bound("SELECT max(regdate) FROM rg.ctmreg"), Qt::ISODate)));
    field(QStringLiteral("txtctmno1"))->setText(bound("SELECT min(ctmno) FROM st.ctm"));
    field(QStringLiteral("txtctmno2"))->setText(bound("SELECT max(ctmno) FROM st.ctm"));
    field(QStringLiteral("txtsalesno2"))->setText(bound("SELECT max(salesno) FROM st.sales"));
    // Opened by the counter (a third value 1): the working date twice.
    if (args.value(2).toInt() == 1) {
        // The system date stands in when no valid working date is set. These two assignments come
        // after the stored range has been filled in and replace it.
        const QString today = g().dateText(g()._xtoday.isValid() ? g()._xtoday : QDate::currentDate());
        field(QStringLiteral("txtdate1"))->setText(today);
        field(QStringLiteral("txtdate2"))->setText(today);
    }
}

// Reads the widgets as they stand when called, so each run prints the current entries. Texts are
// passed on untrimmed because periodPrintSet trims them, and it leaves out a bound whose date is
// invalid.
PeriodFilter PeriodPrintForm::filter() const
{
    PeriodFilter f;
    f.from = g().dateFromText(field(QStringLiteral("txtdate1"))->text());
    f.to = g().dateFromText(field(QStringLiteral("txtdate2"))->text());
    f.ctmnoFrom = field(QStringLiteral("txtctmno1"))->text();
    f.ctmnoTo = field(QStringLiteral("txtctmno2"))->text();
    f.salesnoFrom = field(QStringLiteral("txtsalesno1"))->text();
    f.salesnoTo = field(QStringLiteral("txtsalesno2"))->text();
    f.regtype = field(QStringLiteral("txtregtype"))->text();
    f.arrmark = mark(QStringLiteral("chkarrmark"))->isChecked();
    f.trmark = mark(QStringLiteral("chktrmark"))->isChecked();
    f.paymark = mark(QStringLiteral("chkpaymark"))->isChecked();
    f.medmark = mark(QStringLiteral("chkmedmark"))->isChecked();
    f.cancelmk = mark(QStringLiteral("chkcancelmk"))->isChecked();
    f.all = mark(QStringLiteral("chkall"))->isChecked();
    return f;
}

store::Status PeriodPrintForm::run(int mode, int frompage, int topage, const QString& exportprg)
{
    auto set = periodPrintSet(env().store, filter());
    if (!set)
        return set.status();
    // Success is returned after the message, because a failed status would make the run callback
    // show a second one.
    if (set->rowCount() == 0) {
        core::msgbox(g(), QStringLiteral("S查無資料!"));
        return store::Status::ok();
    }
    if (!env().reports)
        return store::Status::fail(QStringLiteral("no report output"));
    reporting::ReportJob job;
    job.rows = &*set;
    job.variables = trade::layoutDecimals(g());
    job.nTotpage = -1;
    return reporting::xReport2(*env().reports, job, mode, QStringLiteral("rpdayctmreg"), frompage, topage, exportprg);
}

// Returning true consumes F2, so the line edit does not see it. The event type is tested before
// the cast, since only then is the event known to be a key event. Other events go on to the base
// class.
bool PeriodPrintForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == field(QStringLiteral("txtregtype")) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        regtypeClick();
        return true;
    }
    return StdForms::eventFilter(watched, e);
}

void PeriodPrintForm::regtypeClick()
{
    // The list the field's F2 would offer is the one this button prepares.
    const QString picked = pickUsedValue(env(), *usedValuesPicker(QStringLiteral("regtype")));
    // A blank answer leaves the typed registration type as it was, so closing the list without a
    // pick loses nothing.
    if (!picked.trimmed().isEmpty())
        field(QStringLiteral("txtregtype"))->setText(picked.trimmed());
}

} // namespace vn::clinic
