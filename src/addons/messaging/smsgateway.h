#pragma once
// The SMS gateway client: the text check both SMS senders apply, the send
// request and its transport. A request is one HTTPS GET to the gateway of
// the settings (`_xsmshost`, port 9600 unless the address names one; plain
// HTTP only when the setting itself begins with "http://") at
// "/SmSendGet.asp" with eight keys in a fixed order; each value's code page
// 950 bytes are percent-encoded outside RFC 3986's unreserved set, so
// blanks, "&", "=", "#" and "+" in a number or a text stay inside their
// value. Success is the gateway's 2xx answer. The password comes from the
// user's secret file and appears in no message or log.

#include "core/globals.h"
#include "core/httpsget.h"
#include "store/result.h"

#include <QString>
#include <functional>
#include <optional>

namespace vn::addons {

// The length a text counts for the gateway: its code page 950 bytes.
int smsTextLength(QStringView text);

enum class SmsTextState { Ok, Blank, TooLong };
// The check of a text to send: trimmed, blank refused, over 160 bytes refused.
SmsTextState checkSmsText(const QString& text);
QString smsTooLongMessage();   // "S 簡訊長度不可超過70個中文字或160個英數字"

// The percent-encoded code page 950 bytes of a value; a character the code
// page lacks fails, naming it.
store::Result<QByteArray> smsEncode(const QString& value, bool english = false);

struct SmsAccount {
    QString host;           // host or host:port; port 9600 when it names none
    QString user;
    QString password;
    core::HttpsOptions https;
};
// Whether the gateway setting names plain HTTP ("http://host:port"); the
// warning shown once, when such a gateway is set.
bool smsGatewayIsPlain(const QString& host);
QString smsPlainGatewayWarning(bool english);

// The settings' gateway and account, the password from the secret file.
SmsAccount smsAccount(const core::Globals& g);

// "https://host:9600/SmQueryGet.asp?username=…&password=…".
store::Result<QByteArray> smsQueryUrl(const SmsAccount& account, bool english = false);

// "https://host:9600/SmSendGet.asp?username=…&password=…&dstaddr=…&DestName=
// &dlvtime=&vldtime=&smbody=…&response=", values trimmed.
store::Result<QByteArray> smsSendUrl(const SmsAccount& account, const QString& number, const QString& text,
                                     bool english = false);

// The refusal for a gateway choice other than ISP1 (5:52 "0"); empty when
// the choice can send. ISP2 and ISP3 have no request: a send through them
// would only pretend.
QString smsIspRefusal(const core::Globals& g);

// Sends one text to one number: nullopt when the gateway answered 2xx,
// otherwise the failure in the session's words (the status, or why no
// answer came), never holding the address or the password. Without a
// transport of its own the library's words of a failure go to
// *libraryText, when given.
using SmsTransport = std::function<store::Result<core::HttpReply>(const QByteArray& url, const core::HttpsOptions& options)>;
std::optional<QString> sendSms(const SmsAccount& account, const QString& number, const QString& text, bool english = false,
                               const SmsTransport& transport = {}, QString* libraryText = nullptr);

// The balance query of the saved account (ISP1 only), through the same
// gateway, encoding and transport as a send: the message to show
// ("S 目前簡訊剩餘…通", or the failure message), or empty when nothing is
// shown (another provider, a reply without the key word).
QString smsBalanceMessage(const core::Globals& g, const SmsTransport& transport = {});

// A failed send: what to show, and the transfer library's own words for
// the change log only.
struct SmsFailure {
    SmsFailure(QString shown, QString library = {}) : message(std::move(shown)), libraryText(std::move(library)) {}
    QString message;
    QString libraryText;
};

// What the SMS windows send through: the gateway of the settings by default;
// tests put a recording fake in its place.
using SmsSender = std::function<std::optional<SmsFailure>(const core::Globals& g, const QString& number, const QString& text)>;
SmsSender& smsSender();

} // namespace vn::addons
