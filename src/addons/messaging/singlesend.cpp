/*
 * Sends one SMS or one e-mail and turns the result into a SendOutcome whose text the caller shows.
 * Input is checked first, and a refusal there returns before anything is sent or logged. After
 * that the message goes out through a replaceable sender or the desktop's composer, and the result
 * is logged whether or not it succeeded. smsSender() and mailSender() hand out process-wide
 * functions by reference, so assigning to one changes the route of later sends.
 */
#include "addons/messaging/singlesend.h"

#include "addons/messaging/smsgateway.h"
#include "core/changelog.h"
#include "store/texts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vn::addons {

SendOutcome sendOneSms(core::Globals& g, const QString& number, const QString& text)
{
    const QString dst = number.trimmed();
    // The length is judged on the trimmed text, and the send below trims the same way, so the
    // limit applies to what goes out.
    const SmsTextState state = checkSmsText(text);
    if (dst.isEmpty() || state == SmsTextState::Blank)
        return {false, QStringLiteral("S 手機號碼或是簡訊內容未輸入")};
    if (state == SmsTextState::TooLong)
        return {false, smsTooLongMessage()};
    if (const QString refused = smsIspRefusal(g); !refused.isEmpty())
        return {false, refused};
    const std::optional<SmsFailure> failure = smsSender()(g, dst, text.trimmed());
    core::insertlog(g, QStringLiteral("addmsg2"), dst, QStringLiteral("SMS"), failure ? QStringLiteral("0") : QStringLiteral("1"), {}, {},
                    QStringLiteral("DBF"), failure ? failure->libraryText : QString());
    if (failure)
        return {false, store::uiText(g.english(), "S 傳送有誤,請檢查\r", "S The SMS was not sent; please check\r") + failure->message};
    return {true, QStringLiteral("S已成功傳送")};
}

bool plausibleMailAddress(const QString& address)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s,;<>\"]+@[^@\\s,;<>\"]+\\.[^@\\s,;<>\".]+$"));
    return pattern.match(address).hasMatch();
}

MailSender& mailSender()
{
    static MailSender sender = [](const core::SmtpAccount& a, const core::MailMessage& m, bool english) {
        return core::sendSmtp(a, m, english);
    };
    return sender;
}

core::SmtpAccount settingsSmtpAccount(const core::Globals& g)
{
    core::SmtpAccount a;
    a.host = g._xsmtphost;
    a.user = g._xsmtpuser;
    a.password = core::mailPassword(a.user).value_or(QString());
    return a;
}

QString settingsMailSender(const core::Globals& g)
{
    return g._xmail.trimmed().isEmpty() ? g._xsmtpuser.trimmed() : g._xmail.trimmed();
}

SendOutcome sendOneMail(core::Globals& g, const OneMail& mail, const core::ProgramStarter& start)
{
    const QString to = mail.to.trimmed();
    if (!plausibleMailAddress(to))
        return {false, to.isEmpty() ? QStringLiteral("S 電子郵件地址未輸入") : QStringLiteral("S 電子郵件地址格式不正確: ") + to};
    const QString attachment = mail.attachment.trimmed();
    // isFile() is false for a directory as well as for a missing path, and both are refused before
    // either route is chosen.
    if (!attachment.isEmpty() && !QFileInfo(attachment).isFile())
        return {false, QStringLiteral("S 郵件附件檔案不存在: ") + attachment};
    const bool composer = g.getNmark(QStringLiteral("5"), 94, 1) == u"1";
    SendOutcome outcome;
    QString library;
    if (composer) {
        // On this route "sent" means only that the composer took the message; the user still has
        // to send it there, which is what the text says. The log's library text stays empty.
        outcome.sent = core::vnmail(to, mail.subject.trimmed(), mail.text, attachment, start);
        outcome.message = outcome.sent ? QStringLiteral("S 郵件已交給郵件程式,請在郵件程式中確認後寄出")
                                       : QStringLiteral("W電子郵件服務程式未安裝完整,請洽硬體資訊人員");
    } else {
        core::MailMessage m{settingsMailSender(g), to, mail.subject.trimmed(), mail.text, {}};
        if (!attachment.isEmpty())
            m.attachments = {attachment};
        // An empty optional means success; otherwise the failure is split, its readable message
        // for the user and the library's words for the log.
        const auto failure = mailSender()(settingsSmtpAccount(g), m, g.english());
        outcome.sent = !failure;
        if (failure)
            library = failure->libraryText;
        outcome.message = failure ? core::smtpFailureMessage(*failure, g.english()) : QStringLiteral("S傳送成功\r郵件已傳送成功至\r") + to;
    }
    core::insertlog(g, QStringLiteral("addmail"), to, composer ? QStringLiteral("MAILWIN") : QStringLiteral("MAIL"),
                    outcome.sent ? QStringLiteral("1") : QStringLiteral("0"), {}, {}, QStringLiteral("DBF"), library);
    return outcome;
}

} // namespace vn::addons
