/*
 * Opens libcurl at run time, caps how much a peer may answer, and turns a failed transfer into a
 * message for the user. A caller gets the function table from openCurl, ties an AnswerMeter to its
 * curl handle with meterAnswer and runs the transfer itself; header and body bytes then pass
 * through metered, which counts them together. After a failure, transferFailure reads that same
 * meter beside curl's result code, so the next transfer needs a meter that starts from zero.
 */
#include "core/curllibrary.h"

#include "store/texts.h"

#include <QRegularExpression>
#include <mutex>

namespace vn::core {

VN_C_LIBRARY(curlLibrary, CurlApi, VN_CURL_SONAME, VN_CURL_FUNCTIONS, "連線網路傳送或下載", "send or fetch over the network",
             "libcurl4")

const CurlApi* openCurl(bool english, QString* problem)
{
    const CurlApi* api = curlLibrary().open(english, problem);
    if (api) {
        // The flag is used up by the first successful open, so a failed open leaves the set-up for
        // a later call, and threads arriving together wait until it is done.
        static std::once_flag once;
        std::call_once(once, [api] { api->curl_global_init(CURL_GLOBAL_DEFAULT); });
    }
    return api;
}

namespace {

size_t metered(char* data, size_t size, size_t count, void* target, bool isBody)
{
    auto* meter = static_cast<AnswerMeter*>(target);
    const qsizetype n = qsizetype(size * count);
    // Checked before anything is stored, so a piece that would pass the limit is dropped whole:
    // with 65000 bytes received, 600 more make 65600, over 65536. Exactly 65536 is still accepted.
    if (meter->received + n > kAnswerLimit) {
        meter->overLimit = true;
        return 0;   // a short count stops the transfer
    }
    meter->received += n;
    if (isBody && meter->body)
        meter->body->append(data, n);
    // libcurl takes any other number than the bytes it handed over as a failed write, so header
    // bytes and a body without a target are reported as taken too.
    return size * count;
}

size_t meteredHeader(char* data, size_t size, size_t count, void* target) { return metered(data, size, count, target, false); }
size_t meteredBody(char* data, size_t size, size_t count, void* target) { return metered(data, size, count, target, true); }

} // namespace

void meterAnswer(const CurlApi& api, CURL* curl, AnswerMeter* meter)
{
    api.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, meteredHeader);
    api.curl_easy_setopt(curl, CURLOPT_HEADERDATA, meter);
    api.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, meteredBody);
    api.curl_easy_setopt(curl, CURLOPT_WRITEDATA, meter);
}

TransferFailure transferFailure(const CurlApi& api, CURLcode rc, const char* errors, const AnswerMeter& meter, bool english)
{
    const QString library = QStringLiteral("%1 (%2)")
                                .arg(errors && errors[0] ? QString::fromUtf8(errors).trimmed() : QString::fromUtf8(api.curl_easy_strerror(rc)))
                                .arg(int(rc));
    // A server's refusal names its reply code ("RCPT failed: 550").
    static const QRegularExpression replyCode(QStringLiteral("failed: ([45][0-9][0-9])"));
    const QString code = replyCode.match(QString::fromUtf8(errors ? errors : "")).captured(1);
    using store::uiText;
    QString message;
    // Tested first because libcurl reports the stop made by metered as a plain write error, which
    // the switch below would show as a general failure.
    if (meter.overLimit) {
        message = uiText(english, "對方的回覆超過 64 KiB,已拒收", "The answer was longer than 64 KiB and was refused");
    } else if (!code.isEmpty()) {
        message = uiText(english, "伺服器拒絕了這次傳送(%1)", "The server refused the transfer (%1)").arg(code);
    } else {
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            message = uiText(english, "無法連線到伺服器", "Cannot connect to the server");
            break;
        case CURLE_SSL_CONNECT_ERROR:
            message = uiText(english, "無法與伺服器建立加密連線", "Cannot set up a secure connection with the server");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            message = uiText(english, "伺服器的憑證不被信任,連線已拒絕", "The server's certificate was refused");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            message = uiText(english, "連線逾時,伺服器沒有在時限內回覆", "Timed out: the server did not answer in time");
            break;
        case CURLE_LOGIN_DENIED:
            message = uiText(english, "伺服器拒絕登入,請檢查帳號與密碼", "The server refused the login; check the account and password");
            break;
        // Refusals whose error text held no matching reply code get the same sentence without a
        // number.
        case CURLE_REMOTE_ACCESS_DENIED:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP_RETURNED_ERROR:
            message = uiText(english, "伺服器拒絕了這次傳送", "The server refused the transfer");
            break;
        default:
            message = uiText(english, "連線傳送失敗(錯誤 %1)", "The transfer failed (error %1)").arg(int(rc));
            break;
        }
    }
    return {message, library};
}

} // namespace vn::core
