#pragma once
// The windows of a call: `tunknow` for a caller on no customer or
// supplier (opened by the caller-ID poll with the number), the dialling
// window `phonecall` and the dial group `callout`, and the one-step
// message `addmsg` of the customer and supplier forms. Each step a user
// takes is a method; the rules are in servicedesk.h, deskcallers.h and
// dialserver.h.

#include "addons/servicedesk/deskcallers.h"
#include "addons/servicedesk/dialserver.h"
#include "framework/stdforms.h"

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vn::framework {
class FGetKey;
}

namespace vn::addons {

// The message fields the call windows share: the staff member, the reply
// date, the message.
struct MessageFields {
    framework::FGetKey* staff = nullptr;
    QLabel* staffName = nullptr;
    QDateEdit* reply = nullptr;
    QPlainTextEdit* memo = nullptr;
    void clear();
};

class UnknownCallerForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit UnknownCallerForm(framework::FormEnv& env);

    QLineEdit* incoming() const { return m_incoming; }
    QLineEdit* code() const { return m_code; }
    QLineEdit* name() const { return m_name; }
    QLineEdit* tel() const { return m_tel; }
    QLineEdit* address() const { return m_address; }
    MessageFields& message() { return m_message; }
    int pstemp = 0;   // 0 no search yet, 1 customers, 2 suppliers

    void search(PartyKind kind);
    void clear();
    bool addToPhoneGroup();
    bool addNew(PartyKind kind);
    bool leaveMessage();
    void leave();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_incoming;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_tel;
    QLineEdit* m_address;
    MessageFields m_message;
};

class PhoneCallForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit PhoneCallForm(framework::FormEnv& env);

    // The requests go to this server (the status tables by default).
    void setServer(std::unique_ptr<DialServer> server) { m_server = std::move(server); }
    QLineEdit* number() const { return m_number; }
    QLineEdit* criterion(int i) const { return m_criteria.value(i); }
    QTableWidget* list() const { return m_list; }
    QStringList listed() const;

    void key(QChar k);
    // 撥號 of the number box, or of a row of the list.
    bool dial(const QString& text);
    void search(PartyKind kind);
    void clear();
    void leave();

protected:
    void afterStart(const QVariantList& args) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void fill(const QStringList& numbers);
    void addRow(const QString& tel);
    QLineEdit* m_number;
    QList<QLineEdit*> m_criteria;
    QTableWidget* m_list;
    std::unique_ptr<DialServer> m_server;
};

class CallOutForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CallOutForm(framework::FormEnv& env);
    void setServer(std::unique_ptr<DialServer> server) { m_server = std::move(server); }
    QTableWidget* list() const { return m_list; }
    bool dialRow(int row);

protected:
    void afterStart(const QVariantList& args) override;

private:
    QTableWidget* m_list;
    std::unique_ptr<DialServer> m_server;
};

// One request from a window: the server's refusal shown as its message.
bool dialFrom(framework::StdForms& form, DialServer* server, const QString& text);

class AddMessageForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit AddMessageForm(framework::FormEnv& env);

    QLineEdit* name() const { return m_name; }
    MessageFields& message() { return m_message; }
    PartyKind kind() const { return m_kind; }
    QString code() const { return m_codeText; }

    bool leaveMessage();
    void history();
    void mail();
    void sms();

protected:
    void afterStart(const QVariantList& args) override;

private:
    PartyKind m_kind = PartyKind::Customer;
    QString m_codeText;
    QLineEdit* m_type;
    QLineEdit* m_code;
    QLineEdit* m_name;
    MessageFields m_message;
    QPushButton* m_mail;
    QPushButton* m_sms;
};

} // namespace vn::addons
