#include "core/httpsget.h"

#include "store/texts.h"

#include <curl/curl.h>
#include <mutex>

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
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return store::Result<HttpReply>::fail(QStringLiteral("curl_easy_init"));
    HttpReply reply;
    const QByteArray caFile = options.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.timeoutSeconds > 0 ? options.timeoutSeconds : 30));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        // The library's fixed text for the code never quotes the address.
        return store::Result<HttpReply>::fail(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(curl_easy_strerror(rc))).arg(int(rc)));
    }
    return reply;
}

} // namespace vn::core
