#pragma once
// Small TLS servers on the loopback for tests, both with the fixture
// certificate for 127.0.0.1: an HTTPS server that records each request's
// first line and answers every request with the status and body set (or
// holds the answer back past the client's time limit), and an SMTP server
// with implicit TLS.

#include <QByteArray>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#ifndef VN_TLS_FIXTURE_DIR
#error "VN_TLS_FIXTURE_DIR names the folder of the fixture certificate"
#endif

namespace vn::test {

inline QString tlsFixtureCertificate() { return QStringLiteral(VN_TLS_FIXTURE_DIR "/loopback.crt"); }

// What both servers share: a port on the loopback taken at once, and one
// thread that accepts connections one at a time and hands each accepted
// TLS session to `session`. A server declares it as its last member, so
// the thread starts after and stops before the server's own members.
class TlsLoopback {
public:
    explicit TlsLoopback(std::function<void(SSL*)> session) : m_session(std::move(session))
    {
        // A client that gave up (time limit, refused certificate) must not
        // end the test process when the answer is written.
        std::signal(SIGPIPE, SIG_IGN);
        m_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(m_ctx, VN_TLS_FIXTURE_DIR "/loopback.crt", SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(m_ctx, VN_TLS_FIXTURE_DIR "/loopback.key", SSL_FILETYPE_PEM);
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        ::listen(m_fd, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~TlsLoopback()
    {
        m_stop = true;
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
        SSL_CTX_free(m_ctx);
    }
    TlsLoopback(const TlsLoopback&) = delete;
    TlsLoopback& operator=(const TlsLoopback&) = delete;

    quint16 port() const { return m_port; }
    bool stopping() const { return m_stop; }
    // Waits `milliseconds`, ending early when the server stops.
    void pause(int milliseconds) const
    {
        for (int waited = 0; waited < milliseconds && !m_stop; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

private:
    void serve()
    {
        while (!m_stop) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            // Each answer goes out at once, not after the client's delayed acknowledgement.
            const int on = 1;
            ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            SSL* ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, c);
            if (SSL_accept(ssl) == 1) {
                m_session(ssl);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(c);
        }
    }

    std::function<void(SSL*)> m_session;
    SSL_CTX* m_ctx = nullptr;
    int m_fd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class TlsHttpServer {
public:
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_loop.port()); }
    void answer(int status, QByteArray body = "OK")
    {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }
    void holdBackSeconds(int seconds) { m_hold = seconds; }
    QList<QByteArray> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void session(SSL* ssl)
    {
        QByteArray got;
        char buf[4096];
        while (!got.contains("\r\n\r\n")) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        int status;
        QByteArray body;
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(got.split('\n').value(0).trimmed());
            status = m_status;
            body = m_body;
        }
        m_loop.pause(m_hold * 1000);
        const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        SSL_write(ssl, reply.constData(), int(reply.size()));
    }

    std::atomic<int> m_hold{0};
    mutable std::mutex m_mutex;
    int m_status = 200;
    QByteArray m_body = "OK";
    QList<QByteArray> m_requests;
    TlsLoopback m_loop{[this](SSL* ssl) { session(ssl); }};
};

// A hostile peer: after the TLS handshake (and, for HTTP, the request's
// head) it writes `opening` and then `chunk` again and again until the
// client goes away, counting what it wrote.
class TlsFloodServer {
public:
    TlsFloodServer(QByteArray opening, QByteArray chunk, bool readsRequest)
        : m_opening(std::move(opening)), m_chunk(std::move(chunk)), m_readsRequest(readsRequest)
    {
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_loop.port()); }
    quint16 port() const { return m_loop.port(); }
    qint64 written() const { return m_written; }

private:
    void session(SSL* ssl)
    {
        QByteArray got;
        char buf[4096];
        while (m_readsRequest && !got.contains("\r\n\r\n")) {
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                return;
            got.append(buf, n);
        }
        if (!m_opening.isEmpty() && SSL_write(ssl, m_opening.constData(), int(m_opening.size())) <= 0)
            return;
        while (!m_loop.stopping()) {
            const int n = SSL_write(ssl, m_chunk.constData(), int(m_chunk.size()));
            if (n <= 0)
                return;
            m_written += n;
        }
    }

    QByteArray m_opening, m_chunk;
    bool m_readsRequest;
    std::atomic<qint64> m_written{0};
    TlsLoopback m_loop{[this](SSL* ssl) { session(ssl); }};
};

// An SMTP server with implicit TLS: takes any login (AUTH PLAIN), refuses
// the recipients listed in `refuse` with 550, keeps each accepted message
// with its envelope recipients, and waits `delayMilliseconds` before it
// answers a message's end (a slow server).
class TlsSmtpServer {
public:
    struct Received {
        QList<QByteArray> recipients;
        QByteArray data;
    };

    quint16 port() const { return m_loop.port(); }
    QList<QByteArray> refuse;
    std::atomic<int> delayMilliseconds{0};
    QList<Received> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    static bool readLine(SSL* ssl, QByteArray& buffer, QByteArray& line)
    {
        while (!buffer.contains("\r\n")) {
            char buf[4096];
            const int n = SSL_read(ssl, buf, sizeof buf);
            if (n <= 0)
                return false;
            buffer.append(buf, n);
        }
        const qsizetype end = buffer.indexOf("\r\n");
        line = buffer.left(end);
        buffer.remove(0, end + 2);
        return true;
    }
    static void say(SSL* ssl, const QByteArray& text) { SSL_write(ssl, text.constData(), int(text.size())); }
    void session(SSL* ssl)
    {
        say(ssl, "220 loopback ESMTP\r\n");
        QByteArray buffer, line;
        Received current;
        while (readLine(ssl, buffer, line)) {
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                say(ssl, "250-loopback\r\n250 AUTH PLAIN\r\n");
            } else if (verb == "AUTH") {
                // "AUTH PLAIN" alone asks for the credentials on a line of their own.
                if (line.trimmed().toUpper() == "AUTH PLAIN") {
                    say(ssl, "334 \r\n");
                    if (!readLine(ssl, buffer, line))
                        return;
                }
                say(ssl, "235 ok\r\n");
            } else if (verb == "MAIL") {
                current = {};
                say(ssl, "250 ok\r\n");
            } else if (verb == "RCPT") {
                const QByteArray to = line.mid(line.indexOf('<') + 1, line.indexOf('>') - line.indexOf('<') - 1);
                if (refuse.contains(to)) {
                    say(ssl, "550 no such mailbox\r\n");
                } else {
                    current.recipients.append(to);
                    say(ssl, "250 ok\r\n");
                }
            } else if (verb == "DATA") {
                say(ssl, "354 go on\r\n");
                bool ended = false;
                while (!ended && readLine(ssl, buffer, line)) {
                    ended = line == ".";
                    if (!ended)
                        current.data += line + "\r\n";
                }
                if (!ended)
                    return;   // a message cut off before its end is not taken, as by any mail server
                {
                    std::lock_guard lock(m_mutex);
                    m_received.append(current);
                }
                m_loop.pause(delayMilliseconds);
                say(ssl, "250 queued\r\n");
            } else if (verb == "QUIT") {
                say(ssl, "221 bye\r\n");
                return;
            } else {
                say(ssl, "250 ok\r\n");
            }
        }
    }

    mutable std::mutex m_mutex;
    QList<Received> m_received;
    TlsLoopback m_loop{[this](SSL* ssl) { session(ssl); }};
};

} // namespace vn::test
