#pragma once
// The sales slip print windows `poutput` and `poutput1` ("銷貨單列印選擇"):
// the document number shown, "不印單價" (`poutput` only) and the print
// bar, whose output buttons print the slip of salesprint.h. They carry the
// rights of the sales form that opens them.

#include "framework/stdforms.h"
#include "trade/salesprint.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vn::framework {
class PrtSeter;
class ScreenRegistry;
}

namespace vn::trade {

class SalesPrintForm : public framework::StdForms {
    Q_OBJECT
    // The page length the window's screen script may set (0: ten lines).
    Q_PROPERTY(int xpage_line MEMBER xpage_line)
public:
    SalesPrintForm(framework::FormEnv& env, bool conversionForm);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* number() const { return m_number; }
    QCheckBox* noPrices() const { return m_noPrices; }   // null in `poutput1`
    SalesSlipRequest request() const;
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);
    int xpage_line = 0;

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool m_conversion;
    QLineEdit* m_number;
    QCheckBox* m_noPrices = nullptr;
    framework::PrtSeter* m_bar;
};

// The quotation print window `pquot` ("報價單列印選擇"): "報表格式" with
// "一般" and "照片", and the print bar. It carries the quotation form's rights.
class QuotationPrintForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit QuotationPrintForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QLineEdit* number() const { return m_number; }
    // "報表格式": 1 "一般", 2 "照片".
    int format() const;
    void setFormat(int format);
    QuotationPrintRequest request() const;
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_number;
    QRadioButton* m_plain;
    QRadioButton* m_pictures;
    framework::PrtSeter* m_bar;
};

void registerSalesPrint(framework::ScreenRegistry& registry);

} // namespace vn::trade
