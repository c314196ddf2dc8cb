#pragma once
// The windows of the point and prepayment reports (pointreports.h): their
// ranges and filters prefilled, a print bar whose output buttons build the
// report, tell its empty message, and hand the rows to the output.

#include "addons/points/pointreports.h"
#include "reporting/reportform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vn::framework {
class PChoiceW;
class PChoiceX;
class ScreenRegistry;
}

namespace vn::addons {

// The caption of `pctmpoint`'s filter on the customer field udffld`k`
// (1..5): the dedicated field's caption of settings string 6 when the
// customer user field's caption of settings string 2 is not blank,
// otherwise "自定(Ck)".
QString userFieldCaption(const core::Globals& g, int k);

// A report window with a customer range and, when `dates`, a period.
class PrepReportWindow : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    PrepReportWindow(framework::FormEnv& env, const QString& name, const QString& caption, const QString& rangeCaption,
                     const QString& periodCaption = {});
    framework::PChoiceW* customers() const { return m_customers; }
    framework::PChoiceX* period() const { return m_period; }
    // The output buttons' run: the report's statement runs under a progress
    // window whose cancel stops it; a cancelled run prints nothing and
    // tells the store's cancel message.
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);
    // Asked while the statement runs, besides the progress window's cancel (tests).
    std::function<bool()> cancelled;

protected:
    void afterStart(const QVariantList& args) override;
    void runOutput(int mode, int frompage, int topage, const QString& exportprg) override;
    CodeRange customerRange() const;
    PeriodRange periodRange() const;
    // Blank: the range's lower bound starts empty (every code).
    bool lowerBlank = false;
    // What the build's statement runs under: the running output's watch.
    const store::CancelWatch& watch() const { return m_watch; }

private:
    store::CancelWatch m_watch;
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
