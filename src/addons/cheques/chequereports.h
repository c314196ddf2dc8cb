#pragma once
// The cheque print windows: `pckin` ("期間應收票據列印") and `pckout`
// ("期間應付票據報表列印"), the period lists; `pckage` ("應收票齡分析表"),
// the ageing of received cheques; `pchksign2` ("票據簽收單列印"), the
// sign-off sheets of issued cheques, one run per cheque for "一般". Each
// selection is one statement of cheques.h; the windows only read.

#include "addons/cheques/cheques.h"
#include "framework/stdforms.h"

class QDateEdit;

namespace vn::framework {
class BGetKey;
class OpKey;
class PrtSeter;
class ScreenRegistry;
}

namespace vn::addons {

class ChequePeriodForm : public framework::StdForms {
    Q_OBJECT
public:
    ChequePeriodForm(framework::FormEnv& env, const ChequeRegister& reg);
    framework::PrtSeter* prtseter() const { return m_bar; }
    ChequePeriod selection() const;
    void setSelection(const ChequePeriod& p);
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);
    // The right-click on a customer end (received cheques): the customer
    // query's number into that end (1 the first, 2 the last).
    void customerQuery(int end);

protected:
    void load() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const ChequeRegister& m_reg;
    framework::PrtSeter* m_bar;
    QDateEdit* m_from;
    QDateEdit* m_to;
    framework::BGetKey* m_partyFrom;
    framework::BGetKey* m_partyTo;
    framework::OpKey* m_status;
    framework::OpKey* m_kind;
    framework::BGetKey* m_bank;
    framework::OpKey* m_sort = nullptr;
};

class ChequeAgeingForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit ChequeAgeingForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    QDate startDate() const;
    void setStart(const QDate& d);
    // "已兌" (1), "未兌" (2), "全部" (3).
    void setChoice(int option);
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    framework::PrtSeter* m_bar;
    QDateEdit* m_start;
    framework::OpKey* m_choice;
};

class SignOffForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit SignOffForm(framework::FormEnv& env);
    framework::PrtSeter* prtseter() const { return m_bar; }
    void setRange(const QString& from, const QString& to);
    // "一般" (1), "2張" (2), "支票套印" (3).
    void setType(int option);
    // Every run of the chosen type, one after the other.
    store::Status print(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void load() override;

private:
    framework::PrtSeter* m_bar;
    framework::BGetKey* m_from;
    framework::BGetKey* m_to;
    framework::OpKey* m_type;
};

void registerChequeReports(framework::ScreenRegistry& registry);

} // namespace vn::addons
