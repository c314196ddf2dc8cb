#pragma once
// One SMS to one number and one e-mail to one address, without widgets:
// the checks, the send and the outcome to show. Each send writes one
// change-log entry naming the channel and the recipient, never the
// password or the request.

#include "core/globals.h"
#include "core/mail.h"

#include <QString>
#include <functional>
#include <optional>

namespace vn::addons {

struct SendOutcome {
    bool sent = false;
    QString message;   // the message to show (msgbox text)
};

// 傳送 of the single SMS window.
SendOutcome sendOneSms(core::Globals& g, const QString& number, const QString& text);

// Whether `address` is one plain mail address (name@domain.tld).
bool plausibleMailAddress(const QString& address);

struct OneMail {
    QString to;
    QString subject;
    QString text;
    QString attachment;   // one path, or blank
};

// The direct SMTP send the mail windows use; tests put a recording fake in
// its place.
using MailSender = std::function<std::optional<core::SmtpFailure>(const core::SmtpAccount&, const core::MailMessage&, bool english)>;
MailSender& mailSender();
// The settings' SMTP account and its stored password.
core::SmtpAccount settingsSmtpAccount(const core::Globals& g);
// The sender of the mails: the company's address, else the SMTP account.
QString settingsMailSender(const core::Globals& g);

// 傳郵件 of the single mail window: with 5:94 "1" the message goes to the
// desktop's composer (`start` starts it), otherwise straight to the SMTP
// server of the settings.
SendOutcome sendOneMail(core::Globals& g, const OneMail& mail, const core::ProgramStarter& start);

} // namespace vn::addons
