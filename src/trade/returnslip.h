#pragma once
// The sales-return slip `poutpback`: the return's lines in a work table and
// its header and customer in report variables, for the layout that setting
// 2:163 chooses: "0" 標準 `rpoutbackfmt`, "1" A5(橫式) `rpoutbackfmta5`,
// "2" 300型 `rpoutbackfmt300`, "3" 尺寸式 `rpoutbackfmts`.
//
// The plain formats print the lines in line order, the size format the
// lines grouped by goods group and price (25-character `ctmgno`); both are
// filled up to a multiple of 10 rows, the size format renumbered over all
// rows. "不印單價" prints 0 for the amount, the tax and (in the plain
// formats) every price, and no total in words; the size format's rows keep
// their prices. The staff name is not printed (`cSalesname` is blanks).
//
// The window opens with the return's number from the return form's print
// button and has that form's rights: its print buttons need the form's
// print right and its adjust button the form's adjust right.

#include "core/globals.h"
#include "framework/stdforms.h"
#include "reporting/reportdata.h"
#include "store/result.h"

#include <QString>
#include <QVariantMap>

class QCheckBox;
class QLineEdit;

namespace vn::framework {
class PrtSeter;
class ScreenRegistry;
}
namespace vn::store {
class Store;
}

namespace vn::trade {

struct ReturnSlip {
    reporting::ReportTable rows;
    QVariantMap variables;
    QString layout;
};

// The layout of setting 2:163 (the standard one for any other value).
QString returnSlipLayout(const core::Globals& g);
// The slip of the stored return `number`.
store::Result<ReturnSlip> returnSlip(store::Store& st, const core::Globals& g, const QString& number, bool noPrices);

// The window's rights from the return form's (`outpback`, 3,3): its print,
// preview, convert, printer and export buttons (positions 2 to 6) answer to
// the form's print right (6), its adjust button (7) to the form's adjust
// right (7).
QString returnSlipRights(const QString& formRights);

class ReturnSlipForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ReturnSlipForm(framework::FormEnv& env);
    ~ReturnSlipForm() override;

    QLineEdit* numberField() const { return m_number; }
    QCheckBox* noPricesBox() const { return m_noPrices; }
    framework::PrtSeter* prtseter() const { return m_bar; }
    // The print bar's action: the slip handed to the report output.
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

    QString cTradeno;

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_number;
    QCheckBox* m_noPrices;
    framework::PrtSeter* m_bar;
};

void registerReturnSlip(framework::ScreenRegistry& registry);

} // namespace vn::trade
