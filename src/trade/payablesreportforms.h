#pragma once
// The supplier summary `ptsupde` ("廠商應付對帳總表"): a supplier range, the
// account month (the month of the working date at closing day 31) and the
// print bar; the rows are payablesSummary's, the layout `rptsupde`.

#include "reporting/reportform.h"
#include "trade/purchasereports.h"

class QLineEdit;

#include <functional>

namespace vn::framework {
class OpKey;
class PChoiceX;
class PChoiceW;
class ScreenRegistry;
}

namespace vn::trade {

class PayablesSummaryForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PayablesSummaryForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* month;

protected:
    void afterStart(const QVariantList& args) override;
};

// The statements `psupde` ("廠商應付對帳明細單", one per supplier with its
// goods lines, layout `rpsupde`) and `psupde3` ("廠商對帳單查詢列印", one
// line per document with the month totals, layout `rpsupde3`): a supplier
// range, the account month and the print bar; the run goes supplier by
// supplier under a progress window whose cancel stops it between them.
class PayablesStatementForm : public reporting::ReportForm {
    Q_OBJECT
public:
    PayablesStatementForm(framework::FormEnv& env, bool perDocument);
    // The print bar's run: answers how many statements were output.
    store::Result<int> run(int mode, int frompage, int topage, const QString& exportprg);
    // One supplier's statement: its rows and variables.
    store::Result<reporting::PreparedReport> statement(const QString& supplier);
    framework::PChoiceW* range;
    QLineEdit* month;
    // Asked between suppliers besides the window's cancel (tests).
    std::function<bool()> cancelled;

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;

private:
    bool m_perDocument;
};

// The period purchase reports `pdayprepo`, `pdayia`, `pdayib` and
// `pdaysis`: their code and date ranges prefilled from the masters and the
// documents, the payments' view option, and periodPurchaseReport's rows.
class PeriodPurchaseForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    PeriodPurchaseForm(framework::FormEnv& env, PeriodReport kind);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceX* period = nullptr;
    framework::PChoiceW* suppliers = nullptr;
    framework::PChoiceW* goods = nullptr;
    framework::OpKey* view = nullptr;

protected:
    void afterStart(const QVariantList& args) override;

private:
    PeriodReport m_kind;
};

void registerPayablesReports(framework::ScreenRegistry& registry);

} // namespace vn::trade
