#include "trade/payablesreportforms.h"

#include "core/settingpositions.h"
#include "framework/lookup.h"
#include "framework/prtseter.h"
#include "framework/registry.h"
#include "trade/payablesreports.h"
#include "trade/traderules.h"

#include <QLineEdit>

namespace vn::trade {

PayablesSummaryForm::PayablesSummaryForm(framework::FormEnv& env)
    : StockReportWindow(env, QStringLiteral("ptsupde"), QStringLiteral("廠商應付對帳總表"))
{
    range = new framework::PChoiceW(QStringLiteral("pchoice_w1"), this);
    range->slabel1()->setText(QStringLiteral("廠商代號 從"));
    int which = 1;
    for (framework::BGetKey* key : {range->xbeginno(), range->xendno()}) {
        key->rule.pshowform = QStringLiteral("seeksup");
        key->rule.pshowselect = QStringLiteral("sup");
        key->rule.pshowkey = QStringLiteral("supno");
        key->rule.pshoworder = QStringLiteral("supn");
        key->pdispvalue = which++;
    }
    addRow(QString(), range);
    month = new QLineEdit(this);
    month->setObjectName(QStringLiteral("monthsec"));
    addRow(QStringLiteral("對帳月份"), month);
}

void PayablesSummaryForm::afterStart(const QVariantList& args)
{
    StockReportWindow::afterStart(args);
    range->prefill();
    month->setText(getdebtm(g(), 31, g()._xtoday));
}

store::Result<masters::StockReport> PayablesSummaryForm::build()
{
    auto rows = payablesSummary(env().store, g(), range->xbeginno()->text(), range->xendno()->text(), month->text().trimmed());
    if (!rows)
        return rows.status();
    masters::StockReport r;
    r.rows = std::move(*rows);
    r.layout = QStringLiteral("rptsupde");
    r.variables = {{QStringLiteral("cAmodec"), g().getmark(m252_amountdec, 1)}, {QStringLiteral("cMonthsec"), month->text().trimmed()}};
    r.selected = true;
    return r;
}

void registerPayablesReports(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("ptsupde"), [](framework::FormEnv& env) { return std::make_unique<PayablesSummaryForm>(env); },
                 framework::MenuPosition{4, 3});
}

} // namespace vn::trade
