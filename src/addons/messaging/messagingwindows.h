#pragma once
// The single SMS window `addmsg2` and the single e-mail window `addmail`.
// Both are modal, without a close box, in edit mode; what their buttons do
// is sendOneSms and sendOneMail.

#include "framework/stdforms.h"

class QLineEdit;
class QPushButton;

namespace vn::framework {
class TextGet;
}

namespace vn::addons {

class SmsWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit SmsWindow(framework::FormEnv& env);
    QLineEdit* number() const { return m_number; }
    framework::TextGet* text() const { return m_text; }
    // 傳送: true when the gateway took the message (the window then closes).
    bool send();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_number;
    framework::TextGet* m_text;
};

class MailWindow : public framework::StdForms {
    Q_OBJECT
public:
    explicit MailWindow(framework::FormEnv& env);
    QLineEdit* type() const { return m_type; }
    QLineEdit* code() const { return m_code; }
    QLineEdit* name() const { return m_name; }
    QLineEdit* attn() const { return m_attn; }
    QLineEdit* address() const { return m_address; }
    QLineEdit* subject() const { return m_subject; }
    framework::TextGet* text() const { return m_text; }
    QLineEdit* attachment() const { return m_attachment; }
    void chooseAttachment();
    // 傳郵件: the outcome is shown and the window stays open.
    bool send();

protected:
    void afterStart(const QVariantList& args) override;

private:
    QLineEdit* m_type;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_attn;
    QLineEdit* m_address;
    QLineEdit* m_subject;
    framework::TextGet* m_text;
    QLineEdit* m_attachment;
};

} // namespace vn::addons
