#pragma once
// The stock report windows: `pdgtot` ("庫存總值明細表"), `pgsaftqty`
// ("貨品安全庫存明細表列印"), `pgqty` ("貨品庫存報表列印"), `pdgqty`
// ("貨品分倉庫存列印"), `pgio` ("貨品進出狀況列印") and `pmonthg`
// ("貨品存貨進銷存明細表"). Each holds its fields and a print bar whose
// output buttons build the report's rows from the fields (stockreports.h),
// tell the report's own message when there is nothing to print, and hand
// the rows to the report output. The windows write nothing.

#include "framework/stdforms.h"
#include "masters/stockreports.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace vn::framework {
class BGetKey;
class FGetKey;
class OpKey;
class PChoiceW;
class PChoiceX;
class PrtSeter;
class STextBox;
}

namespace vn::masters {

// A goods code field with the goods picker and the goods check; `which` 1
// prefills it with the first code, 2 with the last.
void setGoodsLookup(framework::BGetKey* key, int which);

class StockReportWindow : public framework::StdForms {
    Q_OBJECT
public:
    StockReportWindow(framework::FormEnv& env, const QString& name, const QString& caption);
    framework::PrtSeter* prtseter() const { return m_bar; }
    // The report as the fields now stand.
    virtual store::Result<StockReport> build() = 0;
    // The print bar's run step: builds, tells an empty selection, prints.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;
    // A goods code range with the goods picker, prefilled from st!goods.
    framework::PChoiceW* goodsRange(const QString& caption);
    // The unit-kind option group, the stock unit chosen.
    framework::OpKey* unitKinds();
    // A drop-down of the goods kinds, blank first (all kinds).
    QComboBox* kinds();
    static CodeRange rangeOf(const framework::PChoiceW* range);
    void addRow(const QString& caption, QWidget* field);

private:
    framework::PrtSeter* m_bar;
    QList<framework::PChoiceW*> m_ranges;
    QFormLayout* m_form;
};

class PdgtotForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PdgtotForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* range;
    framework::OpKey* zero;      // 1 是, 2 否
    framework::OpKey* format;    // 1 name, 2 name and gsize
};

class PgsaftqtyForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PgsaftqtyForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* shortfall;
};

class PgqtyForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PgqtyForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* range;
    QComboBox* kind;
    framework::OpKey* unit;
    framework::OpKey* zero;      // 1 是, 2 否
    framework::OpKey* stopped;   // 1 是, 2 否
};

class PdgqtyForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PdgqtyForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* goods;
    framework::PChoiceW* warehouses;
    framework::OpKey* unit;
    framework::OpKey* method;    // 1 庫存為零不印, 2 停產不印
    QComboBox* kind;
    QCheckBox* weights;
    QCheckBox* noSubtotals;
    QCheckBox* recompute;
    QLineEdit* until;
};

class PgioForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PgioForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::FGetKey* goodno;
    QLineEdit* goodname;
    framework::PChoiceX* period;
    QComboBox* warehouse;
};

class PmonthgForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PmonthgForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceX* period;
    framework::PChoiceW* range;
    framework::OpKey* zeroes;
};

class PgoodsForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PgoodsForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* range;
    QComboBox* kind;
    framework::OpKey* type;      // 1..7; the cost types are hidden without the cost right
};

class PsupForm : public StockReportWindow {
    Q_OBJECT
public:
    explicit PsupForm(framework::FormEnv& env);
    store::Result<StockReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* address;
    framework::OpKey* layout;    // 1 一般, 2 地址, 3 E-mail
};

// A date typed in a report window's field, in the display of main 31.
QDate typedDate(const core::Globals& g, const QString& text);

} // namespace vn::masters
