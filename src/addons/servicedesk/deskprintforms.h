#pragma once
// The service desk's print windows: `pdaymsg` ("期間服務明細表"),
// `pdwkmsg` ("期間待辦明細列印") and `psvevent` ("留言記錄列印", one
// message, opened by the message form's print button with its number).
// Each reads its fields, builds its set (deskreports.h) and hands it to the
// report output through its print bar.

#include "addons/servicedesk/deskreports.h"
#include "framework/stdforms.h"

class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace vn::framework {
class FGetKey;
class PrtSeter;
}

namespace vn::addons {

class DeskPeriodPrint : public framework::StdForms {
    Q_OBJECT
public:
    // `messages`: pdaymsg; otherwise pdwkmsg.
    DeskPeriodPrint(framework::FormEnv& env, bool messages);

    QDateEdit* from() const { return m_from; }
    QDateEdit* to() const { return m_to; }
    QLineEdit* name() const { return m_name; }
    framework::FGetKey* customer() const { return m_customer; }
    framework::FGetKey* staff() const { return m_staff; }
    QButtonGroup* choice() const { return m_choice; }
    framework::PrtSeter* bar() const { return m_bar; }
    MessagePeriod messagePeriod() const;
    TodoPeriod todoPeriod() const;
    // Leaving the customer code puts that customer's name in the name field.
    void customerLeft();
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    bool m_messages;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_name;
    framework::FGetKey* m_customer = nullptr;
    framework::FGetKey* m_staff;
    QLabel* m_staffName;
    QButtonGroup* m_choice = nullptr;
    framework::PrtSeter* m_bar;
};

class MessagePrint : public framework::StdForms {
    Q_OBJECT
public:
    explicit MessagePrint(framework::FormEnv& env);
    QLineEdit* number() const { return m_number; }
    framework::PrtSeter* bar() const { return m_bar; }
    store::Status run(int mode, int frompage, int topage, const QString& exportprg);

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_number;
    framework::PrtSeter* m_bar;
};

} // namespace vn::addons
