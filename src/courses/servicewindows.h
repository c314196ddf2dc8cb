#pragma once
// The windows around the course service record: the query window
// `cooutpsfmt` (a typed number wins; otherwise the records of a
// service-date range, of one customer when typed), its result list
// `lookcooutp`, the browse list `lookcooutpbrs` over every record with its
// customer's name and phones, and the print window `pcooutp`, which has the
// service form's print and adjust rights. Captions follow the industry word
// ("服務消費…" with main 339 "2").

#include "courses/catalogue.h"
#include "framework/browselist.h"
#include "reporting/reportform.h"

class QLineEdit;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::courses {

// Main setting 339: "2" names the service record a consumption record.
inline constexpr int m339_servicekind = 339;

// The caption of a service window: "服務消費" + `rest` with main 339 "2",
// else the industry word + "服務" + `rest`.
QString serviceCaption(const core::Globals& g, const QString& rest);

// Every service record with its customer's name, first telephone and
// mobile (blank when the customer is gone).
store::ViewDef serviceBrowseSet();
framework::BrowseListDesign serviceBrowseDesign(const core::Globals& g);

// The print of one service record: its lines in line order, each with its
// course's name and unit and with the bought (`otradeqty`) and used
// (`shipqty2`) quantities of the balance row it draws on, and the header's
// values for `rpcooutp`. A blank number prints nothing ("S 無資料可列印");
// a number not on file prints its empty form.
store::Result<reporting::PreparedReport> servicePrint(store::Store& st, const core::Globals& g, const QString& tradeno);

class PcooutpForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PcooutpForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    QLineEdit* number;

protected:
    void afterStart(const QVariantList& args) override;
};

void registerServiceWindows(framework::ScreenRegistry& registry);

} // namespace vn::courses
