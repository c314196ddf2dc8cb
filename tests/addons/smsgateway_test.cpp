/*
 * Runs the SMS client, and the mail sender that shares its size limit and error texts, against
 * local test servers, then compares the request line received with the message handed back.
 * sendSms returns an empty optional on success, so success is compared with nullopt and failure is
 * asserted as a value. Accounts come from one helper that trusts the fixture's certificate and
 * sets a short timeout, and single tests change just the field they are about. The balance test
 * takes its account from the saved settings instead and passes in its own transport.
 */
#include "addons/messaging/smsgateway.h"

#include "core/cp950.h"
#include "core/mail.h"
#include "settings/addonsettings.h"
#include "support/tlsserver.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace vn;
using namespace vn::addons;

namespace {

SmsAccount account(const QString& host, const QString& user = QStringLiteral("shop01"),
                   const QString& password = QStringLiteral("pw"))
{
    SmsAccount a;
    a.host = host;
    a.user = user;
    a.password = password;
    // The local TLS servers are accepted only because the account names this certificate. Tests
    // that want a certificate refusal clear the field again.
    a.https.caFile = test::tlsFixtureCertificate();
    // Must stay below the four seconds the time limit test holds its answer back, or that test
    // would see a normal reply.
    a.https.timeoutSeconds = 2;
    return a;
}

// Without a '?' indexOf gives -1, so mid(0) returns the whole URL and a comparison then shows all
// of it.
QByteArray query(const QByteArray& url) { return url.mid(url.indexOf('?') + 1); }

// The resident memory of this process, in KiB.
qint64 residentKiB()
{
    // Where /proc is absent the result is 0, so the difference of two readings is 0 as well.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The wanted line has a label, padding, a number and a unit. Dropping the six characters of
    // the label and trimming leaves the number as the first word.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

TEST(SmsText, TheCheckCountsCodePage950BytesAgainst160)
{
    // A Chinese character takes two bytes in code page 950, so 80 of them fill the 160 bytes. In
    // the mixed rows 60 characters make 120 bytes: 40 digits reach exactly 160, the 41st makes
    // 161.
    const struct {
        QString text;
        SmsTextState state;
    } cases[] = {
        {QString(160, u'a'), SmsTextState::Ok},
        {QString(161, u'a'), SmsTextState::TooLong},
        {QStringLiteral("  ") + QString(160, u'a') + QStringLiteral(" \n"), SmsTextState::Ok},   // trimmed before counting
        {QString(80, u'中'), SmsTextState::Ok},
        {QString(81, u'中'), SmsTextState::TooLong},
        {QString(60, u'中') + QString(40, u'1'), SmsTextState::Ok},
        {QString(60, u'中') + QString(41, u'1'), SmsTextState::TooLong},
        {QStringLiteral(" \t\n "), SmsTextState::Blank},
        {QString(), SmsTextState::Blank},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkSmsText(c.text), c.state) << c.text.toStdString();
}

TEST(SmsRequest, KeysInOrderValuesTrimmedAndEncodedAsCodePage950)
{
    const QByteArray big5 = core::toCp950(u"中文");
    QByteArray big5Encoded;
    // Each byte is escaped by itself, 0xA4 becoming %A4. The cast matters where char is signed,
    // since a high byte would otherwise be formatted as a negative number.
    for (const char ch : big5)
        big5Encoded += '%' + QByteArray::number(static_cast<unsigned char>(ch), 16).toUpper();
    // The second row holds the characters that would split or alter the query if sent raw. Blanks
    // at the ends go, while the line break inside the text stays as %0D%0A and a space is written
    // %20, not '+'. Empty fields keep their key, so the order of keys is the same for every input.
    const struct {
        QString user, password, number, text;
        QByteArray query;
    } cases[] = {
        {"shop01", "pw", "0912-345 678", "Hello",
         "username=shop01&password=pw&dstaddr=0912-345%20678&DestName=&dlvtime=&vldtime=&smbody=Hello&response="},
        {"", "", " 0912 ", " a&b=c#d+e f\r\ng ",
         "username=&password=&dstaddr=0912&DestName=&dlvtime=&vldtime=&smbody=a%26b%3Dc%23d%2Be%20f%0D%0Ag&response="},
        {" u ", "p&w=1", "+886912", QStringLiteral("中文"),
         "username=u&password=p%26w%3D1&dstaddr=%2B886912&DestName=&dlvtime=&vldtime=&smbody=" + big5Encoded + "&response="},
    };
    for (const auto& c : cases) {
        auto url = smsSendUrl(account(QStringLiteral("gw.example"), c.user, c.password), c.number, c.text);
        ASSERT_TRUE(url) << url.message().toStdString();
        EXPECT_TRUE(url->startsWith("https://gw.example:9600/SmSendGet.asp?"));
        EXPECT_EQ(query(*url), c.query);
    }
    // A port the address names is kept; a character code page 950 lacks is
    // refused, naming it.
    EXPECT_TRUE(smsSendUrl(account(QStringLiteral("gw.example:443")), "1", "x")->startsWith("https://gw.example:443/SmSendGet.asp?"));
    // The refusal comes while the URL is built, before there is anything to send.
    const auto refused = smsSendUrl(account(QStringLiteral("gw")), "1", QStringLiteral("smile 😀"));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(QStringLiteral("😀")));
}

TEST(SmsGateway, TheAnswerDecidesAndThePasswordIsNeverInAMessage)
{
    test::TlsHttpServer server;
    // A password unlike any ordinary word, so that finding it in a message can only mean it leaked
    // from the account or the URL.
    const SmsAccount a = account(server.host(), QStringLiteral("shop01"), QStringLiteral("s3cret"));
    EXPECT_EQ(sendSms(a, QStringLiteral("0912 345"), QStringLiteral("a&b")), std::nullopt);
    // One send makes one request; a silent retry would send the text twice.
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().value(0), QByteArray("GET /SmSendGet.asp?username=shop01&password=s3cret&dstaddr=0912%20345"
                                                     "&DestName=&dlvtime=&vldtime=&smbody=a%26b&response= HTTP/1.1"));
    for (const int status : {400, 404, 500, 503}) {
        server.answer(status, "refused");
        const auto failed = sendSms(a, QStringLiteral("1"), QStringLiteral("x"));
        ASSERT_TRUE(failed);
        EXPECT_TRUE(failed->contains(QString::number(status)));
        EXPECT_FALSE(failed->contains(QStringLiteral("s3cret")));
    }
    // Success rests on the status alone: 204 with an empty body counts as sent.
    server.answer(204, {});
    EXPECT_EQ(sendSms(a, QStringLiteral("1"), QStringLiteral("x")), std::nullopt);

    // A certificate the system store does not hold is refused.
    SmsAccount untrusted = a;
    untrusted.https.caFile.clear();
    // Counted before the attempt, because the handshake has to fail before the GET line, which
    // carries the password, leaves the client.
    const int before = int(server.requests().size());
    const auto notTrusted = sendSms(untrusted, QStringLiteral("1"), QStringLiteral("x"));
    ASSERT_TRUE(notTrusted);
    EXPECT_FALSE(notTrusted->contains(QStringLiteral("s3cret")));
    EXPECT_EQ(int(server.requests().size()), before);

    // A gateway that does not answer within the time limit fails.
    server.answer(200);
    server.holdBackSeconds(4);
    const auto late = sendSms(a, QStringLiteral("1"), QStringLiteral("x"));
    // A failed ASSERT leaves the test at once, so the delay is lifted before the result is
    // checked.
    server.holdBackSeconds(0);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->contains(QStringLiteral("s3cret")));
}

TEST(OutsideAnswers, APeerStreamingWithoutEndIsRefusedAtTheLimit)
{
    // The gateway answers 200 and then never stops sending; the mail server
    // greets with reply lines that never end.
    test::TlsFloodServer gateway("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", QByteArray(16 * 1024, 'x'), true);
    // Here the header block is what never ends, so the limit has to count header bytes and not
    // just the body.
    test::TlsFloodServer headers("HTTP/1.1 200 OK\r\n", QByteArray("X-Pad: ") + QByteArray(1000, 'y') + "\r\n", true);
    // In SMTP a hyphen after the code marks a reply line with more to follow, so this greeting is
    // never complete.
    test::TlsFloodServer mailServer("", QByteArray("220-") + QByteArray(200, 'z') + "\r\n", false);

    SmsAccount a = account(gateway.host());
    // Raised so that the size limit ends the transfer and not the clock; a timeout message would
    // lack the 64 KiB looked for below.
    a.https.timeoutSeconds = 20;
    // Read after the three servers exist, so their own buffers are not counted as growth.
    const qint64 before = residentKiB();
    const auto refused = sendSms(a, QStringLiteral("0912"), QStringLiteral("x"));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(QStringLiteral("64 KiB"))) << refused->toStdString();

    SmsAccount b = account(headers.host());
    b.https.timeoutSeconds = 20;
    const auto refusedHeaders = sendSms(b, QStringLiteral("0912"), QStringLiteral("x"));
    ASSERT_TRUE(refusedHeaders);
    EXPECT_TRUE(refusedHeaders->contains(QStringLiteral("64 KiB"))) << refusedHeaders->toStdString();

    core::SmtpAccount smtp{QStringLiteral("127.0.0.1"), mailServer.port(), QStringLiteral("shop"), QStringLiteral("pw"),
                           test::tlsFixtureCertificate()};
    const auto mail = core::sendSmtp(smtp, {"shop@example.com", "ann@example.com", "s", "b", {}}, false);
    ASSERT_TRUE(mail);
    EXPECT_TRUE(mail->message.contains(QStringLiteral("64 KiB"))) << mail->message.toStdString() << mail->libraryText.toStdString();

    // Only what fits under the limit was taken in: memory stays where it was.
    EXPECT_LT(residentKiB() - before, 32 * 1024);
    // Socket buffers take in data beyond what the client reads before it hangs up, so the bound
    // lies far above 64 KiB.
    EXPECT_LT(gateway.written(), 8 * 1024 * 1024);
}

TEST(OutsideAnswers, EachFailureIsToldInTheSessionsLanguage)
{
    test::TlsHttpServer gateway;
    test::TlsSmtpServer mailServer;
    // The recipient of the mail sent below; refusing it produces the 550 in the last case.
    mailServer.refuse = {"ann@example.com"};
    const struct {
        const char* what;
        std::function<SmsAccount(SmsAccount)> setUp;   // for the gateway; null: the mail server
        QString chinese, english;
    } cases[] = {
        {"nothing listens", [](SmsAccount a) { a.host = QStringLiteral("127.0.0.1:1"); return a; },
         QStringLiteral("無法連線到伺服器"), QStringLiteral("Cannot connect to the server")},
        {"untrusted certificate", [](SmsAccount a) { a.https.caFile.clear(); return a; },
         QStringLiteral("伺服器的憑證不被信任,連線已拒絕"), QStringLiteral("The server's certificate was refused")},
        {"no answer in time", [&](SmsAccount a) { gateway.holdBackSeconds(3); a.https.timeoutSeconds = 1; return a; },
         QStringLiteral("連線逾時,伺服器沒有在時限內回覆"), QStringLiteral("Timed out: the server did not answer in time")},
        {"recipient refused", nullptr, QStringLiteral("伺服器拒絕了這次傳送(550)"), QStringLiteral("The server refused the transfer (550)")},
    };
    for (const auto& c : cases) {
        // The preparation runs again for each language, since the delay is reset after each
        // attempt.
        for (const bool english : {false, true}) {
            QString shown;
            QString library;
            if (c.setUp) {
                // An unexpected success becomes an empty string, so it fails the comparison under
                // the case's name.
                shown = sendSms(c.setUp(account(gateway.host())), QStringLiteral("1"), QStringLiteral("x"), english, {}, &library)
                            .value_or(QString());
            } else {
                core::SmtpAccount smtp{QStringLiteral("127.0.0.1"), mailServer.port(), QStringLiteral("shop"), QStringLiteral("pw"),
                                       test::tlsFixtureCertificate()};
                const auto failed = core::sendSmtp(smtp, {"shop@example.com", "ann@example.com", "s", "b", {}}, english);
                shown = failed ? failed->message : QString();
                library = failed ? failed->libraryText : QString();
            }
            gateway.holdBackSeconds(0);
            EXPECT_EQ(shown, english ? c.english : c.chinese) << c.what;
            // The library's own words are kept apart for the change log.
            EXPECT_FALSE(library.isEmpty()) << c.what;
            // Every string contains the empty one, so this check means something only when the
            // library text is not empty.
            EXPECT_FALSE(shown.contains(library)) << c.what;
        }
    }
}

// A plain HTTP server on the loopback answering one request with 200.
class PlainHttpServer {
public:
    // Binds with port 0, left so by the zeroed address, which makes the system pick a free port;
    // getsockname then reads it back. The thread starts last, when the socket already listens, so
    // a client may connect as soon as the constructor returns.
    PlainHttpServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_fd, 4);
        m_thread = std::thread([this] {
            for (;;) {
                // Blocks until a client comes; the negative result after the destructor's shutdown
                // is the thread's way out.
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                QByteArray got;
                char buf[4096];
                while (!got.contains("\r\n\r\n")) {
                    const ssize_t n = ::read(c, buf, sizeof buf);
                    // A client that closes before the blank line ends the wait here, and what it
                    // sent is still recorded.
                    if (n <= 0)
                        break;
                    got.append(buf, n);
                }
                {
                    // Recorded before the reply is written, so a client that has its answer finds
                    // its request in the list. The lock is needed because the test's thread reads
                    // that list.
                    std::lock_guard lock(m_mutex);
                    m_requests.append(got.split('\n').value(0).trimmed());
                }
                const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK";
                (void)::write(c, reply.constData(), size_t(reply.size()));
                ::close(c);
            }
        });
    }
    ~PlainHttpServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        // The shutdown above wakes the blocked accept on Linux, which closing alone need not do,
        // and the join would then hang. Joining also keeps the members alive until the thread has
        // stopped using them.
        m_thread.join();
    }
    quint16 port() const { return m_port; }
    QList<QByteArray> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_requests;
    std::thread m_thread;
};

TEST(SmsGateway, PlainHttpOnlyWhereTheSettingNamesIt)
{
    // The scheme of the setting decides; the default port stays 9600.
    const struct {
        const char* host;
        const char* start;
    } addresses[] = {
        {"gw.example", "https://gw.example:9600/"},
        {"HTTPS://gw.example:443", "https://gw.example:443/"},
        {"http://gw.example", "http://gw.example:9600/"},
        {" Http://gw.example:80 ", "http://gw.example:80/"},
    };
    for (const auto& c : addresses)
        EXPECT_TRUE(smsSendUrl(account(QString::fromLatin1(c.host)), "1", "x")->startsWith(c.start)) << c.host;

    PlainHttpServer server;
    const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port());
    EXPECT_EQ(sendSms(account(QStringLiteral("http://") + where), QStringLiteral("0912"), QStringLiteral("x")), std::nullopt);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().value(0).startsWith("GET /SmSendGet.asp?username=shop01&password=pw&dstaddr=0912"));
    // Without the scheme the same server is asked for TLS and fails.
    EXPECT_TRUE(sendSms(account(where), QStringLiteral("0912"), QStringLiteral("x")));
}

TEST(SmsGateway, PlainHttpAndOtherProvidersAreRefused)
{
    EXPECT_FALSE(core::httpsGet("http://127.0.0.1:1/SmSendGet.asp?password=x", {}));
    core::Globals g;
    g._xsysmark5 = QByteArray(400, ' ');
    // Only provider "0" gives an empty refusal, which means it may be used.
    for (const auto& [isp, refused] : {std::pair{"0", false}, std::pair{"1", true}, std::pair{"2", true}}) {
        g.setmark(QStringLiteral("5"), 52, QString::fromLatin1(isp));
        EXPECT_EQ(!smsIspRefusal(g).isEmpty(), refused) << isp;
    }
}

TEST(SmsGateway, TheBalanceQueryGoesThroughTheSameClientWithTheSavedAccount)
{
    // Set before the secret file's path is asked for, so that a path taken from QStandardPaths is
    // a test location when the file is removed.
    QStandardPaths::setTestModeEnabled(true);
    QFile::remove(core::mailSecretPath());
    core::Globals g;
    g.padMarks();
    g.setmark(QStringLiteral("5"), 52, QStringLiteral("0"));
    // The setting is padded to 20 characters while the secret is stored under the bare name. The
    // password is found only if the padding is trimmed first; the blank inside the name stays and
    // is sent as %20.
    g.setmark(QStringLiteral("5"), 53, QStringLiteral("shop 01").leftJustified(20));
    ASSERT_TRUE(core::saveMailPassword(settings::smsSecretKey(QStringLiteral("shop 01")), QStringLiteral("p&w=1"), false));
    // Changes its own copy of the options and then calls the real client, so the query still
    // travels over TLS.
    const SmsTransport trusted = [](const QByteArray& url, core::HttpsOptions options) {
        options.caFile = test::tlsFixtureCertificate();
        options.timeoutSeconds = 3;
        return core::httpsGet(url, options);
    };
    const QString failed = QStringLiteral("S 查詢簡訊主機失敗,請檢查是否可上網或是稍候再查詢");
    EXPECT_EQ(smsBalanceMessage(g, trusted), failed);   // no gateway set
    {
        test::TlsHttpServer server;
        server.answer(200, "Status=0\r\nAccountPoint=123\r\n");
        g._xsmshost = server.host();
        EXPECT_EQ(smsBalanceMessage(g, trusted), QStringLiteral("S 目前簡訊剩餘123通"));
        EXPECT_EQ(server.requests(), QList<QByteArray>{"GET /SmQueryGet.asp?username=shop%2001&password=p%26w%3D1 HTTP/1.1"});
        // A 200 without a balance shows nothing at all, while a status of 500 is a failure even
        // though its body holds a balance.
        const struct {
            int status;
            QByteArray body;
            QString shown;
        } answers[] = {{200, "Status=0\r\n", QString()}, {500, "AccountPoint=9", failed}, {404, "", failed}};
        for (const auto& a : answers) {
            server.answer(a.status, a.body);
            EXPECT_EQ(smsBalanceMessage(g, trusted), a.shown) << a.status;
        }
        // Without the fixture's certificate the gateway is not trusted.
        server.answer(200, "AccountPoint=9");
        EXPECT_EQ(smsBalanceMessage(g), failed);
    }
    g.setmark(QStringLiteral("5"), 52, QStringLiteral("1"));
    bool asked = false;
    EXPECT_EQ(smsBalanceMessage(g, [&](const QByteArray&, const core::HttpsOptions&) -> store::Result<core::HttpReply> {
                  asked = true;
                  return core::HttpReply{200, "AccountPoint=5"};
              }),
              QString());
    EXPECT_FALSE(asked);
}
