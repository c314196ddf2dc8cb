#pragma once
// The income-and-expense book's print windows over the figures of
// cashbook.h: the document print `pcashfmt` (the book form's document,
// with the book form's print and adjust rights), the receipts `pchksign`
// (one layout run per line), the period reports `pcashd`, `pcash`,
// `pcashlist2`, `pcashdd`, `pcashio` and the monthly analyses `pycasho`,
// `pycashi`. Each window only reads.

#include "addons/cashbook/cashbook.h"
#include "reporting/reportform.h"

class QLabel;
class QLineEdit;

namespace vn::framework {
class BGetKey;
class PChoiceW;
class PChoiceX;
class PrtSeter;
class ScreenRegistry;
}

namespace vn::addons {

// `pcashfmt` ("收支帳款列印"): opened with the book form's number.
class PcashfmtForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PcashfmtForm(framework::FormEnv& env);
    store::Result<CashReport> build() override;
    framework::BGetKey* number;

protected:
    void afterStart(const QVariantList& args) override;
};

// `pchksign` ("收據列印處理系統"): a document and, optionally, a customer.
class PchksignForm : public reporting::ReportForm {
    Q_OBJECT
public:
    explicit PchksignForm(framework::FormEnv& env);
    // One layout run per receipt line.
    store::Status printReceipts(int mode, int frompage, int topage, const QString& exportprg);
    framework::BGetKey* number;
    framework::BGetKey* customer;
    QLineEdit* customerName;

protected:
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
};

// The period windows: a period, and as each needs an item range, a
// customer and a goods code.
class CashPeriodWindow : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    enum class Kind { Detail, Totals, Journal, Daily, Profit };
    CashPeriodWindow(framework::FormEnv& env, Kind kind);
    store::Result<CashReport> build() override;
    CashPeriod period() const;
    framework::PChoiceX* dates = nullptr;
    framework::PChoiceW* items = nullptr;
    framework::BGetKey* customer = nullptr;
    framework::BGetKey* goods = nullptr;

protected:
    void afterStart(const QVariantList& args) override;

private:
    Kind m_kind;
};

// `pycasho` / `pycashi`: a year of monthly expense or income per item.
class MonthlyAnalysisWindow : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    MonthlyAnalysisWindow(framework::FormEnv& env, bool expense);
    store::Result<CashReport> build() override;
    framework::PChoiceW* items = nullptr;
    framework::BGetKey* customer = nullptr;
    QLineEdit* year = nullptr;

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool m_expense;
};

void registerCashBookPrints(framework::ScreenRegistry& registry);

} // namespace vn::addons
