#pragma once
// The four instalment report windows over instalmentreports.h, each with a
// customer range (the customer picker at both ends, the end prefilled with
// the highest customer) and the print bar:
//   pcoscpay  "期間分期付款統計表"   due dates, "顯示前期明細"
//   pcoscpayt "期間分期付款帳款統計表" due dates
//   pcoscpayl "期間分期付款明細表"   due dates, "資料型態" 已收 / 未收 / 全 部
//   pcoscpayr "期間分期沖帳明細表"   receipt dates, invoice numbers (the end
//             prefilled with the highest), "排序方式"
// Due and receipt dates run from the empty date to the working date.

#include "courses/instalmentreports.h"
#include "reporting/reportform.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

namespace vn::framework {
class OpKey;
class PChoiceW;
class ScreenRegistry;
}

namespace vn::courses {

enum class InstalmentReportKind { Statement, Totals, Detail, Collections };

class InstalmentReportForm : public reporting::ReportForm {
    Q_OBJECT
public:
    InstalmentReportForm(framework::FormEnv& env, InstalmentReportKind kind);
    framework::PChoiceW* customers() const { return m_customers; }
    QDateEdit* dateFrom() const { return m_from; }
    QDateEdit* dateTo() const { return m_to; }
    QCheckBox* earlier() const { return m_earlier; }
    framework::OpKey* option() const { return m_option; }
    QLineEdit* invoiceFrom() const { return m_invoiceFrom; }
    QLineEdit* invoiceTo() const { return m_invoiceTo; }

    // The report as the fields now stand.
    store::Result<InstalmentReport> build();
    // The print bar's run step: nothing found is told (where the report
    // tells it) and nothing printed.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    InstalmentReportKind m_kind;
    framework::PChoiceW* m_customers;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QCheckBox* m_earlier = nullptr;
    framework::OpKey* m_option = nullptr;
    QLineEdit* m_invoiceFrom = nullptr;
    QLineEdit* m_invoiceTo = nullptr;
};

void registerInstalmentReports(framework::ScreenRegistry& registry);

} // namespace vn::courses
