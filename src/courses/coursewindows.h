#pragma once
// The small windows around the course master and the package form: the
// query windows `coursesfmt` ("療程資料查詢") and `cobomsfmt` ("套裝療程資料
//查詢"), which answer a code (or leave their caller's value), and the print
// windows `pcourse` ("療程基本資料列印") and `pcobom` ("套裝療程資料列印"),
// which have their opener's print and adjust rights. Captions follow the
// industry word.

#include "reporting/reportform.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vn::framework {
class FGetKey;
struct LookupSpec;
class PChoiceW;
class ScreenRegistry;
}

namespace vn::courses {

class CourseSfmt : public framework::StdForms {
    Q_OBJECT
public:
    explicit CourseSfmt(framework::FormEnv& env);
    framework::FGetKey* code() const { return m_code; }
    QLineEdit* name() const { return m_name; }
    QComboBox* kind() const { return m_kind; }
    QLineEdit* kindName() const { return m_kindName; }
    // OK: false while the typed code is not on file (the window stays open).
    bool confirm();
    void cancel();
    void codeChanged();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QString m_answer;   // the caller's value, answered when nothing is found
    framework::FGetKey* m_code;
    QLineEdit* m_name;
    QComboBox* m_kind;
    QLineEdit* m_kindName;
};

class CobomSfmt : public framework::StdForms {
    Q_OBJECT
public:
    explicit CobomSfmt(framework::FormEnv& env);
    framework::FGetKey* code() const { return m_code; }
    QLineEdit* name() const { return m_name; }
    bool confirm();
    void cancel();

protected:
    void afterStart(const QVariantList& args) override;

private:
    void enableFields();
    framework::FGetKey* m_code;
    QLineEdit* m_name;
};

class PcourseForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PcourseForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    framework::PChoiceW* range;
    QComboBox* kind;
    QLineEdit* kindName;
    std::array<store::Decimal, 8> nFuntot{};

protected:
    void afterStart(const QVariantList& args) override;
};

class PcobomForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PcobomForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    QLineEdit* code;

protected:
    void afterStart(const QVariantList& args) override;
};

// `pcosalc` (療程 + "訂單資料列印"): the order on screen, its number shown
// read only; ticking 療程 + "訂購明細" prints its services (`rpcosalc2`)
// instead of its lines (`rpcosalc`). It has the order form's print and
// adjust rights.
class PcosalcForm : public reporting::PreparedReportForm {
    Q_OBJECT
public:
    explicit PcosalcForm(framework::FormEnv& env);
    store::Result<reporting::PreparedReport> build() override;
    QLineEdit* number;
    QCheckBox* details;

protected:
    void afterStart(const QVariantList& args) override;
};

// The course code lookup: `seekcourse` over the catalogue, checked there.
void setCourseLookup(framework::LookupSpec& rule);

// Fills a kind box with every kind of oi!cokind: code and name in its list,
// the code in the box (the value a bound box stores); a blank first.
void fillKinds(store::Store& st, QComboBox* box);

void registerCourseWindows(framework::ScreenRegistry& registry);

} // namespace vn::courses
