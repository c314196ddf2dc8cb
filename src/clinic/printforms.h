#pragma once
// The print windows: `pctmreg` ("掛號單列印視窗", one registration's slip,
// or every one's with a blank number) and `pdayctmreg` ("期間掛號明細列印",
// the period list). Each builds its print set and hands it to the report
// output with the window's print bar.

#include "clinic/prints.h"
#include "framework/stdforms.h"

class QCheckBox;
class QLineEdit;

namespace vn::framework {
class PrtSeter;
}

namespace vn::clinic {

class RegistrationPrintForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit RegistrationPrintForm(framework::FormEnv& env);
    QLineEdit* numberField() const { return m_number; }
    framework::PrtSeter* bar() const { return m_bar; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_number;
    framework::PrtSeter* m_bar;
};

class PeriodPrintForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PeriodPrintForm(framework::FormEnv& env);
    PeriodFilter filter() const;
    QLineEdit* field(const QString& name) const;
    QCheckBox* mark(const QString& name) const;
    framework::PrtSeter* bar() const { return m_bar; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);
    // The "..." beside the registration type: the used registration types.
    void regtypeClick();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    framework::PrtSeter* m_bar;
};

} // namespace vn::clinic
