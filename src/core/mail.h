#pragma once
// Sending mail, two ways:
//
// - vnmail hands one message to the desktop's own mail composer
//   (xdg-email), where the user checks and sends it.
// - SendMailByGmail sends one message straight to the SMTP server of the
//   settings over SSL (port 465, certificate and host name verified), with
//   its attachments, and tells the user the outcome.
//
// The SMTP host and account are settings (`_xsmtphost`, `_xsmtpuser`). The
// account's password is never in the settings file: it lives in the user's
// own secret file (saveMailPassword), readable by that user alone, outside
// the shared program folder, and it appears in no message or log.

#include "core/globals.h"
#include "store/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vn::core {

struct MailMessage {
    QString from;
    QString to;            // one or more addresses separated by "," or ";"
    QString subject;
    QString body;          // HTML when it begins with "<HTML>" (any case)
    QStringList attachments;
};

// The files of an attachment list "a.pdf;b.pdf": with ";" the parts in order
// up to the first empty one (at most 99), each kept only when the file
// exists; without ";" the one file when it exists. Parts are not trimmed.
QStringList mailAttachments(const QString& list);

// The message as sent (RFC 5322 with MIME parts, UTF-8). The sender also
// receives it (a blind copy), so the envelope recipients are `to` plus `from`;
// no Bcc header is written.
QByteArray buildMailMessage(const MailMessage& message, const QDateTime& date = QDateTime::currentDateTimeUtc());
QStringList mailEnvelopeRecipients(const MailMessage& message);

struct SmtpAccount {
    QString host;
    int port = 465;
    QString user;
    QString password;
    QString caFile;        // trust these certificates (PEM) instead of the system's; empty = the system's
    // Asked once the session is open and the server waits for the message,
    // before any of it goes out: false ends the session without sending it.
    // Empty: the message goes out at once.
    std::function<bool()> cleared;
};

struct SmtpFailure {
    int code = 0;          // the transfer library's error number
    int step = 0;          // 1 configuration, 2 message, 3 attachments, 4 sending
    QString message;       // what failed, in the session's language
    QString libraryText;   // the transfer library's own words, for the change log only
};
// The failure as the user is told it ("W傳送失敗…" with the error number,
// step and message), in the session's language.
QString smtpFailureMessage(const SmtpFailure& failure, bool english = false);
// Sends over SMTP with SSL; nullopt on success. A server whose answers pass
// 64 KiB is refused there.
std::optional<SmtpFailure> sendSmtp(const SmtpAccount& account, const MailMessage& message, bool english);

// Sends and shows the outcome ("S傳送成功…" or "W傳送失敗…" with the error
// number, step and message); a failure's library text goes to the change
// log. Without an account, the settings' account and its stored password
// are used. Returns whether the message was sent.
bool SendMailByGmail(Globals& g, const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachmentList, const std::optional<QString>& account = std::nullopt,
                     const std::optional<QString>& password = std::nullopt);

// The user's secret file of mail passwords (mode 0600, in the user's
// configuration folder).
QString mailSecretPath();
store::Status saveMailPassword(const QString& account, const QString& password, bool english);
std::optional<QString> mailPassword(const QString& account);

// The desktop composer's command line for one message: each part only when
// it is not blank.
QStringList mailClientArguments(const QString& to, const QString& subject, const QString& text, const QString& attachment);
using ProgramStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
// Opens the composer; false when it cannot be started (the callers then
// show "W電子郵件服務程式未安裝完整,請洽硬體資訊人員").
bool vnmail(const QString& to, const QString& subject, const QString& text, const QString& attachment,
            const ProgramStarter& start = {});

} // namespace vn::core
