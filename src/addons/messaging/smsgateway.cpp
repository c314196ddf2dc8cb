/*
 * Builds percent-encoded GET requests for an SMS gateway, sends them and turns the replies into
 * messages for the user. A send runs from smsAccount() through smsSendUrl() and ask() to the
 * status check in sendSms(); the balance query takes the same path with its own page, then
 * searches the reply body. Both build their address in gatewayUrl(), so a character that cannot be
 * encoded stops the request before any connection. sendSms() does not call checkSmsText() or
 * smsIspRefusal(), so its caller has to make those checks first.
 */
#include "addons/messaging/smsgateway.h"

#include "core/cp950.h"
#include "settings/addonsettings.h"
#include "store/big5.h"
#include "store/texts.h"

namespace vn::addons {

namespace {

// Counted in code page 950 bytes, not characters, and inclusive: 160 passes, 161 is too long.
constexpr int kSmsLimit = 160;
constexpr int kTimeLimitSeconds = 30;

bool unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_'
        || c == '~';
}

QString gatewayBase(const SmsAccount& account)
{
    QString host = account.host.trimmed();
    const bool plain = smsGatewayIsPlain(host);
    if (plain || host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        host = host.mid(host.indexOf(u':') + 3);
    // The port 9600 unless the address names one (an IPv6 literal in
    // brackets names one only after its closing bracket).
    const qsizetype close = host.lastIndexOf(u']');
    // For "[::1]" the search starts at the bracket, finds no colon and adds the port; "[::1]:8080"
    // keeps its own.
    if (host.indexOf(u':', close < 0 ? 0 : close) < 0)
        host += QStringLiteral(":9600");
    return (plain ? QStringLiteral("http://") : QStringLiteral("https://")) + host;
}

// The gateway's address, a page on it and its keys in their order, each
// value percent-encoded as code page 950.
store::Result<QByteArray> gatewayUrl(const SmsAccount& account, const char* page,
                                     std::initializer_list<std::pair<const char*, QString>> keys, bool english)
{
    QByteArray url = gatewayBase(account).toUtf8() + page + '?';
    bool first = true;
    for (const auto& [key, value] : keys) {
        auto encoded = smsEncode(value, english);
        if (!encoded)
            return encoded;
        if (!first)
            url += '&';
        first = false;
        url += key;
        url += '=';
        url += *encoded;
    }
    return url;
}

store::Result<core::HttpReply> ask(const QByteArray& url, const SmsAccount& account, bool english, const SmsTransport& transport,
                                   QString* libraryText = nullptr)
{
    core::HttpsOptions options = account.https;
    // Derived from the same test gatewayBase() uses, so the transport option and the scheme in the
    // address agree.
    options.plainHttp = smsGatewayIsPlain(account.host);
    // libraryText is filled only by httpsGet(); with a caller's transport it stays untouched.
    return transport ? transport(url, options) : core::httpsGet(url, options, english, libraryText);
}

} // namespace

bool smsGatewayIsPlain(const QString& host) { return host.trimmed().startsWith(QStringLiteral("http://"), Qt::CaseInsensitive); }

QString smsPlainGatewayWarning(bool english)
{
    return store::uiText(english, "注意:簡訊主機設為 http 連線,簡訊帳號的密碼將以未加密的方式在網路上傳送",
                         "Note: the SMS gateway is set to plain http; the SMS account's password travels over the network unencrypted");
}

// A Chinese character takes two bytes and an ASCII one a single byte, so "簡訊ab" counts 2 + 2 + 1 +
// 1 = 6.
int smsTextLength(QStringView text) { return int(core::toCp950(text).size()); }

SmsTextState checkSmsText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return SmsTextState::Blank;
    return smsTextLength(t) > kSmsLimit ? SmsTextState::TooLong : SmsTextState::Ok;
}

QString smsTooLongMessage() { return QStringLiteral("S 簡訊長度不可超過70個中文字或160個英數字"); }

store::Result<QByteArray> smsEncode(const QString& value, bool english)
{
    // Looks at the characters before converting them, while the one that does not fit can still be
    // named in the message.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c.unicode() < 0x80)
            continue;
        // A surrogate pair is one character outside the 16-bit range. It is refused as a whole and
        // both halves are quoted, so the message shows the character and not half of it.
        const bool pair = c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        if (pair || !store::big5Code(c.unicode())) {
            const QString named = pair ? value.mid(i, 2) : QString(c);
            return store::Result<QByteArray>::fail(
                store::uiText(english, "簡訊不能傳送這個字: ", "The SMS cannot carry the character: ") + named);
        }
    }
    const QByteArray bytes = core::toCp950(value);
    QByteArray out;
    out.reserve(bytes.size() * 3);
    static const char hex[] = "0123456789ABCDEF";
    for (const char ch : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and the shift below would
        // index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        // The test is per byte, not per character: "丁" is A4 42 in the code page and becomes
        // "%A4B", since 42 is the letter B. Decoding gives the same two bytes back.
        if (unreserved(c)) {
            out.append(ch);
        } else {
            out.append('%');
            // High half first: A4 gives "A" from 10 and "4" from 4.
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        }
    }
    return out;
}

SmsAccount smsAccount(const core::Globals& g)
{
    SmsAccount a;
    a.host = g._xsmshost;
    a.user = g.getNmark(QStringLiteral("5"), 53, 20).trimmed();
    a.password = settings::smsPassword(g).trimmed();
    a.https.timeoutSeconds = kTimeLimitSeconds;
    return a;
}

store::Result<QByteArray> smsSendUrl(const SmsAccount& account, const QString& number, const QString& text, bool english)
{
    // The empty values still produce their keys, as in "&DestName=&dlvtime=", so the request has
    // the same eight keys whatever the input.
    return gatewayUrl(account, "/SmSendGet.asp",
                      {{"username", account.user.trimmed()}, {"password", account.password.trimmed()},
                       {"dstaddr", number.trimmed()}, {"DestName", {}}, {"dlvtime", {}}, {"vldtime", {}},
                       {"smbody", text.trimmed()}, {"response", {}}},
                      english);
}

store::Result<QByteArray> smsQueryUrl(const SmsAccount& account, bool english)
{
    return gatewayUrl(account, "/SmQueryGet.asp",
                      {{"username", account.user.trimmed()}, {"password", account.password.trimmed()}}, english);
}

QString smsIspRefusal(const core::Globals& g)
{
    const QString isp = g.getNmark(QStringLiteral("5"), 52, 1).trimmed();
    // An unset mark counts as the first provider, so only another explicit choice is refused.
    if (isp == u"0" || isp.isEmpty())
        return {};
    return store::uiText(g.english(), "S 所選的簡訊業者(ISP2/ISP3)尚無傳送方式,請在設定中改選 ISP1",
                         "S The chosen SMS provider (ISP2/ISP3) has no way of sending; choose ISP1 in the settings");
}

// Each step returns its own failure text, in the order host, encoding, transfer, status; only a
// reply from 200 to 299 reaches the nullopt at the end.
std::optional<QString> sendSms(const SmsAccount& account, const QString& number, const QString& text, bool english,
                               const SmsTransport& transport, QString* libraryText)
{
    if (account.host.trimmed().isEmpty())
        return store::uiText(english, "未設定簡訊主機", "No SMS gateway is set");
    auto url = smsSendUrl(account, number, text, english);
    if (!url)
        return url.message();
    const auto reply = ask(*url, account, english, transport, libraryText);
    if (!reply)
        return reply.message();
    if (reply->status < 200 || reply->status > 299)
        return store::uiText(english, "簡訊主機回覆 HTTP ", "The SMS gateway answered HTTP ") + QString::number(reply->status);
    return std::nullopt;
}

QString smsBalanceMessage(const core::Globals& g, const SmsTransport& transport)
{
    if (g.getNmark(QStringLiteral("5"), 52, 1) != u"0")
        return {};
    // One text stands for every failure up to the reply, an empty body included; the more exact
    // reason is dropped.
    const QString failed = QStringLiteral("S 查詢簡訊主機失敗,請檢查是否可上網或是稍候再查詢");
    const SmsAccount account = smsAccount(g);
    if (account.host.trimmed().isEmpty())
        return failed;
    const auto url = smsQueryUrl(account, g.english());
    if (!url)
        return failed;
    const auto reply = ask(*url, account, g.english(), transport);
    if (!reply || reply->status < 200 || reply->status > 299 || reply->body.isEmpty())
        return failed;
    const QString text = QString::fromUtf8(reply->body);
    const qsizetype at = text.indexOf(QStringLiteral("AccountPoint"));
    if (at < 0)
        return {};
    // Starts at the first key word and keeps at most 100 characters, which bounds the message
    // however long the reply is.
    const QString taken = text.mid(at, 100);
    const qsizetype eq = taken.indexOf(QStringLiteral("AccountPoint="));
    // 13 is the length of "AccountPoint=". From "AccountPoint=85" this takes "85"; if no "="
    // follows the word within the cut, the number is left empty. Line breaks are removed next so
    // the text stays on one line.
    QString balance = eq < 0 ? QString() : taken.mid(eq + 13, 98);
    balance.remove(u'\r').remove(u'\n');
    return QStringLiteral("S 目前簡訊剩餘") + balance + QStringLiteral("通");
}

SmsSender& smsSender()
{
    static SmsSender sender = [](const core::Globals& g, const QString& number, const QString& text) -> std::optional<SmsFailure> {
        QString library;
        // The empty transport selects httpsGet(), which can then fill library for the change log.
        // Account and gateway are read from the settings on each send, so a changed setting
        // applies to the next one.
        auto failure = sendSms(smsAccount(g), number, text, g.english(), {}, &library);
        if (!failure)
            return std::nullopt;
        return SmsFailure(*failure, library);
    };
    return sender;
}

} // namespace vn::addons
