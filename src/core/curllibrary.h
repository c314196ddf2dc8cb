#pragma once
// The network client library, opened on the first send or download: a start
// never loads it (nor the TLS, HTTP/2, SSH and name-list libraries it brings).

#include "store/clibrary.h"

#include <QByteArray>

// Plain functions: the header's type-checking wrappers are macros, which
// cannot stand behind a table's member.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

namespace vn::core {

#define VN_CURL_FUNCTIONS(F)                                                                                            \
    F(curl_global_init) F(curl_easy_init) F(curl_easy_setopt) F(curl_easy_perform) F(curl_easy_getinfo)                 \
    F(curl_easy_cleanup) F(curl_easy_strerror) F(curl_slist_append) F(curl_slist_free_all)

struct CurlApi {
    VN_CURL_FUNCTIONS(VN_C_FUNCTION_POINTER)
};

store::LazyCLibrary<CurlApi>& curlLibrary();

// The library's functions with its global set-up done once, else nullptr
// and the reason in *problem.
const CurlApi* openCurl(bool english, QString* problem);

// Every answer read from outside (an HTTP status line, headers and body; a
// mail server's reply lines) is refused past this many bytes: the services
// answer a few hundred, and a peer that streams without end must not take
// the program's memory.
constexpr qsizetype kAnswerLimit = 64 * 1024;

// Counts what one transfer receives, keeps the body (when `body` is set) and
// stops the transfer once more than kAnswerLimit bytes came.
struct AnswerMeter {
    QByteArray* body = nullptr;
    qsizetype received = 0;
    bool overLimit = false;
};
// Sets the transfer's header and body callbacks to `meter`, which must live
// until the transfer ends.
void meterAnswer(const CurlApi& api, CURL* curl, AnswerMeter* meter);

// A failed transfer as the user is told it, in the session's language: what
// failed (cannot connect, certificate refused, timed out, refused by the
// server, answer too long), never the address. The library's own words
// (its error buffer, else its text for the code) are kept apart, for the
// change log only.
struct TransferFailure {
    QString message;
    QString libraryText;
};
TransferFailure transferFailure(const CurlApi& api, CURLcode rc, const char* errors, const AnswerMeter& meter, bool english);

} // namespace vn::core
