#pragma once
// The trade report window: one class for every window of the kinds table,
// built from its row (ranges with pickers and prefills, the option group,
// the customer-kind list, the account month, the note) as the rows of a
// report window (reporting/reportform.h).
// Each output button runs the member's family engine from scratch and hands
// the rows to the report output with the mode, pages and export script as
// pressed. The window reads and never writes.

#include "reporting/reportform.h"
#include "store/result.h"
#include "trade/reports/engines.h"

#include <QDialog>
#include <functional>

class QTableWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace vn::framework {
class BGetKey;
class FGetKey;
class OpKey;
class PChoiceW;
class PChoiceX;
class ScreenRegistry;
}

namespace vn::trade::reports {

class ReportWindow : public reporting::ReportForm {
    Q_OBJECT
    Q_PROPERTY(int xpage_line MEMBER xpage_line)
public:
    ReportWindow(framework::FormEnv& env, const ReportKind& kind);
    const ReportKind& kind() const { return m_kind; }

    // The fields as they stand, for a run in `mode`.
    Selection selection(int mode) const;
    // The print bar's run: answers how many reports went to the output (0
    // after the member's empty message or a refusal, which have been shown).
    store::Result<int> run(int mode, int frompage, int topage, const QString& exportprg);

    framework::PChoiceX* dates = nullptr;
    framework::PChoiceX* months = nullptr;
    framework::PChoiceW* customers = nullptr;
    framework::PChoiceW* goods = nullptr;
    framework::PChoiceW* staff = nullptr;
    framework::PChoiceW* projects = nullptr;
    framework::PChoiceW* documents = nullptr;
    framework::PChoiceW* suppliers = nullptr;
    framework::PChoiceW* stocks = nullptr;
    framework::PChoiceW* courses = nullptr;
    framework::FGetKey* course = nullptr;      // one course code (fgetkey1)
    QLineEdit* courseName = nullptr;            // its name, read-only
    framework::FGetKey* number = nullptr;      // the one document's number
    framework::OpKey* option = nullptr;
    framework::OpKey* option2 = nullptr;
    QCheckBox* check = nullptr;
    QCheckBox* check2 = nullptr;   // the second check box (the cost report)
    QLineEdit* filter = nullptr;   // the filtering text (remark, delivery person)
    framework::BGetKey* salesno = nullptr;   // one staff code, with its name beside it
    QLineEdit* salesname = nullptr;
    QComboBox* staffList = nullptr;          // the staff as a list, blank for all
    QLineEdit* text = nullptr;   // the exclusion text (getkey27), shown with the check box
    QList<QLineEdit*> nameBoxes;  // the names of the customer range's codes, read-only
    QComboBox* stock = nullptr;
    QComboBox* ckind = nullptr;
    QLineEdit* month = nullptr;
    // pnoshowpdebt: statements without the previous balance (a screen
    // script may set it).
    bool pnoshowpdebt = false;
    // xpage_line: the lines of a ten-line slip page when not 0 (a screen
    // script may set it).
    int xpage_line = 0;
    // Asked between parties besides the progress window's cancel (tests).
    std::function<bool()> cancelled;
    // The envelopes' review before printing (penvelopc): edits the rows in
    // place and answers whether to print; the dialog unless a test replaces it.
    std::function<bool(reporting::ReportTable& rows)> review;
    // Where each report goes; the report output unless a test replaces it.
    std::function<store::Status(ReportRun& run, int mode, int frompage, int topage, const QString& exportprg)> output;

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The customer query `ctmsfmt`; a customer chosen there goes into `field`.
    void customerQuery(QLineEdit* field);
    QString customerName(const QString& code) const;
    QString staffName(const QString& code) const;
    // Shows the date range for option 1 and the account-month range for 2.
    void showPeriod(int option);
    store::Status toReportOutput(ReportRun& run, int mode, int frompage, int topage, const QString& exportprg);

    const ReportKind& m_kind;
    bool m_datesToday = false;
    bool m_emptyBegin = false;
};

// The envelopes' review "信封列印處理": a grid of the customer code, name,
// recipient and address of each envelope; rows inserted and deleted; the
// postal area code carried unseen. Confirm prints, quit cancels.
class EnvelopeReview : public QDialog {
    Q_OBJECT
public:
    EnvelopeReview(const reporting::ReportTable& rows, QWidget* parent = nullptr);
    QTableWidget* grid() const { return m_grid; }
    void insertRow();         // an empty row at the end, made current
    void deleteRow();         // the current row
    // The rows as edited, those without a customer code left out.
    reporting::ReportTable rows() const;

private:
    QTableWidget* m_grid;
    QList<store::FieldDef> m_fields;
};

// Every window of the kinds table, by form name with its function.
void registerTradeReports(framework::ScreenRegistry& registry);
// The windows of rows declared elsewhere (`kinds` lives as long as the registry).
void registerReportWindows(framework::ScreenRegistry& registry, const std::vector<ReportKind>& kinds);

} // namespace vn::trade::reports
