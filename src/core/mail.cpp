/*
 * Builds a MIME message in memory and uploads it to an SMTP server through libcurl, or passes a
 * message to the desktop's composer as arguments. SendMailByGmail gathers the account, the stored
 * password and the attachments; sendSmtp checks host and addresses, builds the message and runs
 * one blocking transfer, during which libcurl pulls the bytes through readUpload. A failure comes
 * back as an SmtpFailure, which is logged and shown. Passwords live in one small file that
 * readSecrets parses whole and saveMailPassword rewrites whole, so both must agree on its line
 * format.
 */
#include "core/mail.h"

#include "core/changelog.h"
#include "core/curllibrary.h"
#include "core/messages.h"
#include "core/names.h"
#include "core/textsplit.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>


namespace vn::core {

namespace {

constexpr int kMaxAttachments = 99;

// Keeps a value on one header line, since a CR or LF inside it would start a new one. Each becomes
// a blank, so "A\r\nB" comes out as "A", two blanks and "B".
QString oneLine(const QString& s)
{
    QString out = s;
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out.trimmed();
}

// One character outside 0x20 to 0x7E is enough to encode the whole text: "Report" stays as it is,
// while "é" (bytes C3 A9) becomes =?UTF-8?B?w6k=?=.
QByteArray encodedWord(const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x7F || c.unicode() < 0x20)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// MIME allows at most 76 base64 characters a line. 60 bytes give 80 characters, hence one line of
// 76 and one of 4, each ended by CRLF; empty data gives no line at all.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// The bare address of "Name <a@b>" or "a@b".
QString bareAddress(const QString& s)
{
    const QString t = oneLine(s);
    // The last "<" and ">" count, so brackets earlier in the display name do no harm. In "Name
    // <a@b>" they stand at 5 and 9, and mid(6, 3) is "a@b".
    const qsizetype lt = t.lastIndexOf(u'<');
    const qsizetype gt = t.lastIndexOf(u'>');
    if (lt >= 0 && gt > lt)
        return t.mid(lt + 1, gt - lt - 1).trimmed();
    return t;
}

QStringList addressList(const QString& s)
{
    QStringList out;
    static const QRegularExpression sep(QStringLiteral("[,;]"));
    for (const QString& part : s.split(sep, Qt::SkipEmptyParts))
        if (const QString a = bareAddress(part); !a.isEmpty())
            out.append(a);
    return out;
}

bool isHtml(const QString& body) { return body.left(6).compare(QStringLiteral("<HTML>"), Qt::CaseInsensitive) == 0; }

// The state of one upload, shared with libcurl by pointer. `sent` counts the bytes already handed
// over and never passes data.size().
struct Upload {
    QByteArray data;
    qsizetype sent = 0;
    std::function<bool()> cleared;   // asked before the first byte
};

// libcurl calls this repeatedly for the next piece. With 20000 bytes and room for 16384, the calls
// return 16384, then 3616; a further call returns 0, which means the end of the data.
size_t readUpload(char* buffer, size_t size, size_t items, void* user)
{
    auto* up = static_cast<Upload*>(user);
    if (up->cleared) {
        const bool go = up->cleared();
        // Dropped after the first call so that the question is asked once a message, not once a
        // piece.
        up->cleared = nullptr;
        if (!go)
            return CURL_READFUNC_ABORT;   // the server never sees the message's end, so it keeps nothing
    }
    const qsizetype room = qsizetype(size * items);
    const qsizetype n = qMin(room, up->data.size() - up->sent);
    memcpy(buffer, up->data.constData() + up->sent, size_t(n));
    up->sent += n;
    return size_t(n);
}

bool validHost(const QString& host)
{
    static const QRegularExpression re(QStringLiteral(R"(^([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$|^\[[0-9A-Fa-f:.]+\]$)"));
    return re.match(host).hasMatch();
}

} // namespace

QStringList mailAttachments(const QString& list)
{
    QStringList out;
    if (list.isEmpty())
        return out;
    if (!list.contains(u';'))
        return QFileInfo(list).isFile() ? QStringList{list} : out;
    for (const QString& part : M_Carray(list, QStringLiteral(";"), kMaxAttachments)) {
        if (part.isEmpty())
            break;
        if (QFileInfo(part).isFile())
            out.append(part);
    }
    return out;
}

QStringList mailEnvelopeRecipients(const MailMessage& m)
{
    QStringList r = addressList(m.to);
    const QString from = bareAddress(m.from);
    // Compared without case, so a sender who is also named in `to` is not added a second time.
    if (!from.isEmpty() && !r.contains(from, Qt::CaseInsensitive))
        r.append(from);
    return r;
}

QByteArray buildMailMessage(const MailMessage& m, const QDateTime& date)
{
    // The parts' contents are all base64, whose alphabet has no underscore, so a boundary
    // containing "=_" cannot turn up inside them.
    const QByteArray boundary = "=_vornalt" + uniqueName().toLatin1() + QByteArray::number(qHash(m.subject), 16);
    const QString host = QSysInfo::machineHostName().isEmpty() ? QStringLiteral("localhost") : QSysInfo::machineHostName();
    QByteArray out;
    // The C locale keeps day and month names English whatever the user's language. The fixed
    // "+0000" is right only because the time is converted to UTC first.
    out += "Date: " + QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000\r\n";
    out += "From: " + encodedWord(oneLine(m.from)) + "\r\n";
    out += "To: " + encodedWord(oneLine(m.to)) + "\r\n";
    out += "Subject: " + encodedWord(oneLine(m.subject)) + "\r\n";
    // A second uniqueName call, without its leading underscore; toAce turns a host name with
    // non-ASCII letters into its ASCII form.
    out += "Message-ID: <" + uniqueName().mid(1).toLatin1() + ".vornalt@" + QUrl::toAce(host) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += QByteArray("Content-Type: ") + (isHtml(m.body) ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.body.toUtf8());
    for (const QString& path : m.attachments) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString name = QFileInfo(path).fileName();
        out += "--" + boundary + "\r\n";
        out += "Content-Type: application/octet-stream; name=\"" + encodedWord(name) + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        // The extended form carries any file name as percent-encoded UTF-8: "é.pdf" is written
        // %C3%A9.pdf.
        out += "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name) + "\r\n\r\n";
        out += base64Lines(f.readAll());
    }
    // The two hyphens after the boundary close the multipart; without them a reader would expect
    // another part.
    out += "--" + boundary + "--\r\n";
    return out;
}

// The checks come first, so a bad host or a missing sender is reported before libcurl is loaded or
// a file is read. The `step` in the result tells where it ended: 1 for host or library, 2 for
// addresses, 4 for the transfer itself.
std::optional<SmtpFailure> sendSmtp(const SmtpAccount& account, const MailMessage& message, bool english)
{
    const QString host = account.host.trimmed();
    if (!validHost(host))
        return SmtpFailure{CURLE_URL_MALFORMAT, 1, store::uiText(english, "郵件伺服器名稱不正確", "The mail server name is not valid")};
    const QStringList recipients = mailEnvelopeRecipients(message);
    if (recipients.isEmpty() || bareAddress(message.from).isEmpty())
        return SmtpFailure{CURLE_SEND_ERROR, 2, store::uiText(english, "寄件者或收件者未設定", "No sender or recipient")};

    QString missing;
    const CurlApi* api = openCurl(english, &missing);
    if (!api)
        return SmtpFailure{CURLE_FAILED_INIT, 1, missing};
    // Must outlive curl_easy_perform, as libcurl keeps only the pointer given as CURLOPT_READDATA.
    // The same goes for `errors`, `rcpt` and `meter`.
    Upload upload{buildMailMessage(message), 0, account.cleared};
    CURL* curl = api->curl_easy_init();
    if (!curl)
        return SmtpFailure{CURLE_FAILED_INIT, 1, QStringLiteral("curl_easy_init")};
    char errors[CURL_ERROR_SIZE] = {};
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the text, so the temporary may die, and it returns the list's head,
    // which has to be kept for the next call.
    for (const QString& r : recipients)
        rcpt = api->curl_slist_append(rcpt, QByteArray("<" + r.toUtf8() + ">").constData());
    const QByteArray url = "smtps://" + host.toUtf8() + ":" + QByteArray::number(account.port);
    const QByteArray user = account.user.toUtf8();
    QByteArray password = account.password.toUtf8();
    const QByteArray from = "<" + bareAddress(message.from).toUtf8() + ">";

    api->curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    // The option values travel through variadic arguments, so numbers must be exactly long, and
    // the upload size curl_off_t; a plain int would be misread.
    api->curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray caFile = account.caFile.toLocal8Bit();
    if (!caFile.isEmpty())
        api->curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Without a user no login is attempted, and a password given alone is ignored.
    if (!user.isEmpty()) {
        api->curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        api->curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    // The envelope is separate from the headers inside the message; delivery follows MAIL_FROM and
    // MAIL_RCPT, which is how the sender gets a copy without a header saying so.
    api->curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    api->curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    api->curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    api->curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    api->curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    api->curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // 30 seconds to connect, 600 for the whole transfer. `cleared` runs inside the transfer, so
    // the time it takes counts towards the 600.
    api->curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    api->curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errors);
    AnswerMeter meter;
    meterAnswer(*api, curl, &meter);

    const CURLcode rc = api->curl_easy_perform(curl);
    // The list may be freed only now, because libcurl does not copy it when the option is set.
    api->curl_slist_free_all(rcpt);
    api->curl_easy_cleanup(curl);
    password.fill('\0');
    if (rc == CURLE_OK)
        return std::nullopt;
    // A `cleared` that answered false ends here too: the aborted read makes curl_easy_perform
    // fail, so the caller gets a step 4 failure.
    const TransferFailure failure = transferFailure(*api, rc, errors, meter, english);
    return SmtpFailure{int(rc), 4, failure.message, failure.libraryText};
}

bool SendMailByGmail(Globals& g, const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachmentList, const std::optional<QString>& account,
                     const std::optional<QString>& password)
{
    SmtpAccount a;
    a.host = g._xsmtphost;
    // An account passed as empty text is kept; only nullopt falls back to the settings. The stored
    // password is then looked up for the account chosen here, and an unknown one gives an empty
    // password.
    a.user = account.value_or(g._xsmtpuser);
    a.password = password ? *password : mailPassword(a.user).value_or(QString());
    MailMessage m{from, to, subject, body, mailAttachments(attachmentList)};
    const auto failure = sendSmtp(a, m, g.english());
    if (!failure) {
        msgbox(g, QStringLiteral("S傳送成功\r郵件已傳送成功至\r") + to);
        return true;
    }
    insertlog(g, QStringLiteral("addmail"), to, QStringLiteral("MAIL"), QStringLiteral("0"), {}, {}, QStringLiteral("DBF"),
              failure->libraryText);
    msgbox(g, smtpFailureMessage(*failure, g.english()));
    return false;
}

QString smtpFailureMessage(const SmtpFailure& failure, bool english)
{
    // The 10 is a field width: code 7 is shown as nine blanks and "7". The message is filled in
    // last, so a "%1" inside it is not taken for a placeholder.
    return store::uiText(english, "W傳送失敗\r錯誤代號: %1\r錯誤行號: %2\r錯誤訊息: %3",
                         "WThe mail was not sent\rError number: %1\rError step: %2\rError message: %3")
        .arg(failure.code, 10)
        .arg(failure.step, 10)
        .arg(failure.message);
}

// ---- the secret file --------------------------------------------------------

QString mailSecretPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).absoluteFilePath(QStringLiteral("mail-secrets"));
}

namespace {

// account TAB base64(password), one a line. The file's protection is its
// mode: only its owner can read it.
QHash<QString, QString> readSecrets()
{
    QHash<QString, QString> out;
    QFile f(mailSecretPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        // Skips lines without a tab (-1), such as the empty piece after the last newline, and
        // lines with an empty account (0).
        if (tab <= 0)
            continue;
        out.insert(QString::fromUtf8(line.left(tab)), QString::fromUtf8(QByteArray::fromBase64(line.mid(tab + 1).trimmed())));
    }
    return out;
}

} // namespace

// Changes one entry and writes all of them back; an empty password removes the account. A tab in
// the account is refused because it separates the fields, while base64 keeps tabs and newlines of
// a password out of the format.
store::Status saveMailPassword(const QString& account, const QString& password, bool english)
{
    const QString acc = oneLine(account);
    if (acc.isEmpty() || acc.contains(u'\t'))
        return store::Status::fail(store::uiText(english, "帳號不正確", "The account is not valid"));
    auto secrets = readSecrets();
    if (password.isEmpty())
        secrets.remove(acc);
    else
        secrets.insert(acc, password);
    const QString path = mailSecretPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file that replaces the old one at commit, so a failed save
    // leaves the old passwords in place. The mode is set before the first byte is written.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return store::Status::fail(store::uiText(english, "密碼檔無法寫入", "The password file cannot be written"));
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        f.write(it.key().toUtf8() + '\t' + it.value().toUtf8().toBase64() + '\n');
    // commit also fails when an earlier write did, which is why the writes above are not checked
    // one by one.
    if (!f.commit())
        return store::Status::fail(store::uiText(english, "密碼檔無法寫入", "The password file cannot be written"));
    return store::Status::ok();
}

std::optional<QString> mailPassword(const QString& account)
{
    const auto secrets = readSecrets();
    // The same oneLine as in saveMailPassword, or an account typed with outer blanks would be
    // saved under one key and sought under another.
    const auto it = secrets.constFind(oneLine(account));
    if (it == secrets.cend())
        return std::nullopt;
    return it.value();
}

// ---- the desktop's composer -----------------------------------------------

QStringList mailClientArguments(const QString& to, const QString& subject, const QString& text, const QString& attachment)
{
    QStringList args{QStringLiteral("--utf8")};
    // Blanks matter only for the test; the text itself is passed on untrimmed, as an argument of
    // its own.
    if (!subject.trimmed().isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!text.trimmed().isEmpty())
        args << QStringLiteral("--body") << text;
    if (!attachment.trimmed().isEmpty())
        args << QStringLiteral("--attach") << attachment;
    // The recipient is one argument, never read as an option.
    args << (to.trimmed().isEmpty() ? QStringLiteral("mailto:") : QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(oneLine(to), "@")));
    return args;
}

// `start` replaces the real launch and receives the bare program name without a search for it.
// Otherwise true means that xdg-email was started, not that a mail was sent.
bool vnmail(const QString& to, const QString& subject, const QString& text, const QString& attachment, const ProgramStarter& start)
{
    const QStringList args = mailClientArguments(to, subject, text, attachment);
    if (start)
        return start(QStringLiteral("xdg-email"), args);
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    return !exe.isEmpty() && QProcess::startDetached(exe, args);
}

} // namespace vn::core
