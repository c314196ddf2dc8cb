/*
 * Places the fields above the print bar and routes each output press through the bar's callback
 * into the virtual runOutput(). In a PreparedReportForm the press goes on to print(), which calls
 * build() and ends either in a message or in printPrepared(). Each press builds again; no prepared
 * report is kept between presses.
 */
#include "reporting/reportform.h"

#include "core/messages.h"
#include "framework/entryfields.h"
#include "framework/prtseter.h"
#include "reporting/xreport.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace vn::reporting {

ReportForm::ReportForm(framework::FormEnv& env, const QString& name, const QString& caption, ReportFrame frame)
    : StdForms(env, name), m_bar(new framework::PrtSeter(*this, this)), m_layout(new QVBoxLayout(this)), m_form(new QFormLayout)
{
    setWindowTitle(caption);
    if (frame == ReportFrame::Dialog)
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_layout->addLayout(m_form);
    m_layout->addWidget(m_bar);
    // Runs only on a press, when the derived window is complete: runOutput() is pure virtual here
    // and must not be called from this constructor.
    m_bar->runbtn = [this](int mode, int from, int to, const QString& prg) { runOutput(mode, from, to, prg); };
}

void ReportForm::addRow(const QString& caption, QWidget* field) { m_form->addRow(caption, field); }

void ReportForm::addRow(QWidget* field) { m_form->addRow(field); }

void ReportForm::addRow(const QString& caption, QLayout* fields) { m_form->addRow(caption, fields); }

void ReportForm::addRow(QLayout* fields) { m_form->addRow(fields); }

// With only the constructor's two items the bar is at index 1, so the stretch goes in at 1 and the
// bar moves to 2.
void ReportForm::keepBarAtBottom() { m_layout->insertStretch(m_layout->indexOf(m_bar), 1); }

framework::PChoiceW* ReportForm::addRange(const QString& caption)
{
    // The number is taken before the append, so the first range gets 1.
    auto* range = new framework::PChoiceW(QStringLiteral("pchoice_w%1").arg(m_ranges.size() + 1), this);
    range->slabel1()->setText(caption);
    m_ranges.append(range);
    m_form->addRow(range);
    return range;
}

void ReportForm::afterStart(const QVariantList& args)
{
    Q_UNUSED(args);
    // The fields take input: the window runs in edit mode.
    setMode(framework::ScreenMode::Editing);
    for (framework::PChoiceW* r : m_ranges)
        r->prefill();
    if (m_startField)
        m_startField->setFocus();
}

store::Status PreparedReportForm::print(int mode, int frompage, int topage, const QString& exportprg)
{
    auto report = build();
    if (!report) {
        core::msgbox(g(), report.message());
        return report.status();
    }
    // If the options dropped all 5 rows of a selection, rowCount() is 0 but selected is true, and
    // the empty report still prints.
    if (report->rows.rowCount() == 0 && !report->emptyMessage.isEmpty() && !report->selected) {
        core::msgbox(g(), report->emptyMessage);
        // Nothing to print counts as success for the caller.
        return store::Status::ok();
    }
    // The rows go by address, so the local report has to live until this call returns.
    return printPrepared(env().reports, g().english(), {&report->rows, {}, report->variables, {}}, mode, report->layout, frompage,
                         topage, exportprg);
}

void PreparedReportForm::runOutput(int mode, int frompage, int topage, const QString& exportprg)
{
    // Failures of the output itself have been shown by it.
    [[maybe_unused]] const store::Status printed = print(mode, frompage, topage, exportprg);
}

} // namespace vn::reporting
