#pragma once
// The supplier summary `ptsupde` ("廠商應付對帳總表"): a supplier range, the
// account month (the month of the working date at closing day 31) and the
// print bar; the rows are payablesSummary's, the layout `rptsupde`.

#include "masters/stockreportforms.h"

class QLineEdit;

namespace vn::framework {
class PChoiceW;
class ScreenRegistry;
}

namespace vn::trade {

class PayablesSummaryForm : public masters::StockReportWindow {
    Q_OBJECT
public:
    explicit PayablesSummaryForm(framework::FormEnv& env);
    store::Result<masters::StockReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* month;

protected:
    void afterStart(const QVariantList& args) override;
};

void registerPayablesReports(framework::ScreenRegistry& registry);

} // namespace vn::trade
