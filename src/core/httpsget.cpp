/*
 * Runs one blocking request on a libcurl handle of its own: the address is checked, the library
 * opened, the options set, the transfer performed and the handle released before the result code
 * is judged. The body reaches the reply through the meter, which is also passed on when a failure
 * is put into words.
 */
#include "core/httpsget.h"

#include "core/curllibrary.h"
#include "store/texts.h"

namespace vn::core {

store::Result<HttpReply> httpsGet(const QByteArray& url, const HttpsOptions& options, bool english, QString* libraryText)
{
    const bool plain = options.plainHttp && url.startsWith("http://");
    if (!url.startsWith("https://") && !plain)
        return store::Result<HttpReply>::fail(
            store::uiText(english, "只能以 https 連線", "Only https addresses are accepted"));
    QString missing;
    const CurlApi* api = openCurl(english, &missing);
    if (!api)
        return store::Result<HttpReply>::fail(missing);
    CURL* curl = api->curl_easy_init();
    if (!curl)
        return store::Result<HttpReply>::fail(QStringLiteral("curl_easy_init"));
    HttpReply reply;
    const QByteArray caFile = options.caFile.toLocal8Bit();
    api->curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        api->curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // Zero or a negative number becomes 30 seconds, since libcurl reads 0 as no limit.
    api->curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.timeoutSeconds > 0 ? options.timeoutSeconds : 30));
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A redirect comes back as the answer itself, say with status 302.
    api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);

    AnswerMeter meter{&reply.body};
    meterAnswer(*api, curl, &meter);
    const CURLcode rc = api->curl_easy_perform(curl);
    // Must precede the cleanup, which frees the handle holding the status.
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    api->curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // The library's fixed text for the code, not its error buffer: that
        // may quote the address.
        const TransferFailure failure = transferFailure(*api, rc, nullptr, meter, english);
        if (libraryText)
            *libraryText = failure.libraryText;
        return store::Result<HttpReply>::fail(failure.message);
    }
    return reply;
}

} // namespace vn::core
