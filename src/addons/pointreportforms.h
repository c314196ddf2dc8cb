#pragma once
// The windows of the point and prepayment reports (pointreports.h): their
// ranges and filters prefilled, a print bar whose output buttons build the
// report, tell its empty message, and hand the rows to the output.

#include "addons/pointreports.h"
#include "masters/stockreportforms.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vn::framework {
class PChoiceW;
class PChoiceX;
class ScreenRegistry;
}

namespace vn::addons {

// A report window with a customer range and, when `dates`, a period.
class PrepReportWindow : public masters::StockReportWindow {
    Q_OBJECT
public:
    PrepReportWindow(framework::FormEnv& env, const QString& name, const QString& caption, const QString& rangeCaption,
                     const QString& periodCaption = {});
    framework::PChoiceW* customers() const { return m_customers; }
    framework::PChoiceX* period() const { return m_period; }

protected:
    void afterStart(const QVariantList& args) override;
    CodeRange customerRange() const;
    PeriodRange periodRange() const;
    // Blank: the range's lower bound starts empty (every code).
    bool lowerBlank = false;

private:
    framework::PChoiceW* m_customers;
    framework::PChoiceX* m_period = nullptr;
};

class PctmpointForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PctmpointForm(framework::FormEnv& env);
    store::Result<Report> build() override;
    QLineEdit* address;
    QLineEdit* areas;
    QComboBox* kind;
    QComboBox* staff;
    QList<QLineEdit*> userFields;

protected:
    void afterStart(const QVariantList& args) override;
};

class PpointioForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PpointioForm(framework::FormEnv& env);
    store::Result<Report> build() override;
};

class PdpreoutForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PdpreoutForm(framework::FormEnv& env);
    store::Result<Report> build() override;
};

class PctmprepayForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PctmprepayForm(framework::FormEnv& env);
    store::Result<Report> build() override;
    QCheckBox* excludeZero;
};

class PprqtyioForm : public PrepReportWindow {
    Q_OBJECT
public:
    explicit PprqtyioForm(framework::FormEnv& env);
    store::Result<Report> build() override;
};

void registerPointReportScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
