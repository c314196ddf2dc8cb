#pragma once
// The report windows' one family. A report window is a dialog of fields
// over the print bar: ReportForm lays the fields out as captioned rows
// above the bar, runs in edit mode so that the fields take input, prefills
// its code ranges as it starts and hands each press of an output button
// (mode, pages, export script) to runOutput(). The windows read and never
// write.
//
// Most windows prepare one report from their fields: PreparedReportForm
// asks build() for it, tells its empty message when nothing is selected and
// hands the rows to the report output. The table-driven windows (the trade
// and course reports) and those whose output is more than one prepared
// report (the books, a run per supplier, account or voucher) run it in
// runOutput() instead.
//
// Most report windows are dialogs with a title only; some keep the form
// set's own frame (ReportFrame::Window, with its minimise button).

#include "framework/stdforms.h"
#include "reporting/reportdata.h"
#include "store/result.h"

class QFormLayout;
class QLayout;
class QVBoxLayout;

namespace vn::framework {
class PChoiceW;
class PrtSeter;
}

namespace vn::reporting {

enum class ReportFrame { Dialog, Window };

class ReportForm : public framework::StdForms {
    Q_OBJECT
public:
    ReportForm(framework::FormEnv& env, const QString& name, const QString& caption, ReportFrame frame = ReportFrame::Dialog);
    framework::PrtSeter* prtseter() const { return m_bar; }

    // The fields' rows: a captioned field, or a field across the row.
    void addRow(const QString& caption, QWidget* field);
    void addRow(QWidget* field);
    // A captioned row of several fields side by side.
    void addRow(const QString& caption, QLayout* fields);
    void addRow(QLayout* fields);
    // The room a taller window gets goes between the fields and the bar, so
    // that the bar stays at the bottom.
    void keepBarAtBottom();
    // The field that takes the typing as the window starts; without one
    // the focus goes where the form set's start puts it.
    void setStartField(QWidget* field) { m_startField = field; }
    // A code range across its row ("pchoice_w1", "pchoice_w2", … in the
    // order added), prefilled as the window starts.
    framework::PChoiceW* addRange(const QString& caption);

protected:
    // What each output button of the print bar runs; failures have been
    // shown when it returns.
    virtual void runOutput(int mode, int frompage, int topage, const QString& exportprg) = 0;
    void afterStart(const QVariantList& args) override;
    QFormLayout* form() const { return m_form; }

private:
    framework::PrtSeter* m_bar;
    QVBoxLayout* m_layout;
    QFormLayout* m_form;
    QList<framework::PChoiceW*> m_ranges;
    QWidget* m_startField = nullptr;
};

class PreparedReportForm : public ReportForm {
    Q_OBJECT
public:
    using ReportForm::ReportForm;
    // The report as the fields now stand.
    virtual store::Result<PreparedReport> build() = 0;
    // The output buttons' run: builds, tells a failure or an empty
    // selection, prints.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
};

} // namespace vn::reporting
