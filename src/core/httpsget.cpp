#include "core/httpsget.h"

#include "core/curllibrary.h"
#include "store/texts.h"

namespace vn::core {

namespace {

size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

} // namespace

store::Result<HttpReply> httpsGet(const QByteArray& url, const HttpsOptions& options, bool english)
{
    if (!url.startsWith("https://"))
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
    api->curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        api->curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    api->curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.timeoutSeconds > 0 ? options.timeoutSeconds : 30));
    api->curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    api->curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    api->curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    const CURLcode rc = api->curl_easy_perform(curl);
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    api->curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // The library's fixed text for the code never quotes the address.
        return store::Result<HttpReply>::fail(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(api->curl_easy_strerror(rc))).arg(int(rc)));
    }
    return reply;
}

} // namespace vn::core
