#pragma once
// The stock report windows: `pdgtot` ("庫存總值明細表"), `pgsaftqty`
// ("貨品安全庫存明細表列印"), `pgqty` ("貨品庫存報表列印"), `pdgqty`
// ("貨品分倉庫存列印"), `pgio` ("貨品進出狀況列印") and `pmonthg`
// ("貨品存貨進銷存明細表"), with the goods and supplier lists `pgoods` and
// `psup`. Each holds its fields over the print bar (reporting/reportform.h)
// and builds its report's rows from them (stockreports.h).

#include "masters/stockreports.h"
#include "reporting/reportform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vn::framework {
class BGetKey;
class FGetKey;
class OpKey;
class PChoiceW;
class PChoiceX;
class STextBox;
}

namespace vn::masters {

// A goods code field with the goods picker and the goods check; `which` 1
// prefills it with the first code, 2 with the last.
void setGoodsLookup(framework::BGetKey* key, int which);

// A goods code range with the goods picker across its row of `w`,
// prefilled from st!goods.
framework::PChoiceW* goodsRange(reporting::ReportForm& w, const QString& caption);
// The unit-kind option group, the stock unit chosen.
framework::OpKey* unitKinds(reporting::ReportForm& w);
// A drop-down of the goods kinds, blank first (all kinds).
QComboBox* goodsKinds(reporting::ReportForm& w);
CodeRange rangeOf(const framework::PChoiceW* range);

class PdgtotForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PdgtotForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    framework::OpKey* zero;      // 1 是, 2 否
    framework::OpKey* format;    // 1 name, 2 name and gsize
};

class PgsaftqtyForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PgsaftqtyForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* shortfall;
};

class PgqtyForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PgqtyForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QComboBox* kind;
    framework::OpKey* unit;
    framework::OpKey* zero;      // 1 是, 2 否
    framework::OpKey* stopped;   // 1 是, 2 否
};

class PdgqtyForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PdgqtyForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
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

class PgioForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PgioForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::FGetKey* goodno;
    QLineEdit* goodname;
    framework::PChoiceX* period;
    QComboBox* warehouse;
};

class PmonthgForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PmonthgForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceX* period;
    framework::PChoiceW* range;
    framework::OpKey* zeroes;
};

class PgoodsForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PgoodsForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QComboBox* kind;
    framework::OpKey* type;      // 1..7; the cost types are hidden without the cost right
};

class PsupForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PsupForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QLineEdit* address;
    framework::OpKey* layout;    // 1 一般, 2 地址, 3 E-mail
};

// A date typed in a report window's field, in the display of main 31.
QDate typedDate(const core::Globals& g, const QString& text);

} // namespace vn::masters
