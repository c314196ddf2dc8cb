#pragma once
// The transfer prints: `ptran` ("貨品調撥列印") prints one stored transfer,
// its stored lines (never lines typed but not saved) with the goods fields
// joined, filled to whole pages of `xpage_line` rows when the window's
// screen script sets it; `pdstno` ("期間調撥明細列印") prints the stored
// lines of a period within out- and in-warehouse ranges, of one exact
// description, by goods or by date, read in one statement with bound values.
// `ptran` carries the rights of the transfer form that opens it.

#include "framework/stdforms.h"
#include "masters/stockreports.h"

#include <QDate>

class QLineEdit;
class QRadioButton;

namespace vn::framework {
class PChoiceW;
class PChoiceX;
class PrtSeter;
class ScreenRegistry;
}

namespace vn::addons {

// The print of the stored transfer `number`; "S無資料" when it has no stored lines.
store::Result<reporting::PreparedReport> transferPrint(store::Store& st, const core::Globals& g, const QString& number, int pageLines);

struct PeriodTransfers {
    QString outFrom, outTo;       // the out-warehouse range, both ends included
    QString inFrom, inTo;         // the in-warehouse range
    QDate from, to;               // the period
    QString description;          // blank: every line; else `desc2` equal to it
    bool byGoods = true;          // 依貨號 (goods, date), else 依日期 (date, number, goods)
};
// The start values: the lowest and highest warehouse codes and transfer dates.
store::Result<PeriodTransfers> periodTransferDefaults(store::Store& st);
// The lines selected; "W無此資料" when none is.
store::Result<reporting::PreparedReport> periodTransferReport(store::Store& st, const core::Globals& g, const PeriodTransfers& p);

class TransferPrintForm : public framework::StdForms {
    Q_OBJECT
    // Rows per printed page for the filler (0: none); the screen script may set it.
    Q_PROPERTY(int xpage_line MEMBER xpage_line)
public:
    explicit TransferPrintForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* numberEdit() const { return m_number; }
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);
    int xpage_line = 0;

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PrtSeter* m_bar;
    QLineEdit* m_number;
};

class PeriodTransferForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PeriodTransferForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    // The selection as the fields hold it.
    PeriodTransfers selection() const;
    void setSelection(const PeriodTransfers& p);
    framework::PChoiceW* outRange() const { return m_out; }
    framework::PChoiceW* inRange() const { return m_in; }
    framework::PChoiceX* period() const { return m_period; }
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void load() override;

private:
    framework::PrtSeter* m_bar;
    framework::PChoiceW* m_out = nullptr;
    framework::PChoiceW* m_in = nullptr;
    framework::PChoiceX* m_period = nullptr;
    QLineEdit* m_description;
    QRadioButton* m_byGoods;
    QRadioButton* m_byDate;
};

void registerTransferPrints(framework::ScreenRegistry& registry);

} // namespace vn::addons
