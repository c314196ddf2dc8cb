#pragma once
// One HTTPS GET over libcurl, the peer's certificate and host name always
// verified, with a time limit. Only https addresses are taken unless the
// caller allows plain http for this one request (a gateway the site's own
// settings name with "http://", whose user has been told that its password
// then travels unencrypted). Nothing of
// the address is logged or put into a failure message, since the query may
// hold a password. An answer longer than 64 KiB (headers and body) is
// refused, the transfer stopped there.

#include "store/result.h"

#include <QByteArray>
#include <QString>

namespace vn::core {

struct HttpsOptions {
    QString caFile;            // trust these certificates (PEM) instead of the system's; empty = the system's
    int timeoutSeconds = 30;   // the whole request, connection included
    bool plainHttp = false;    // an http:// address is taken too (never by default)
};

struct HttpReply {
    long status = 0;           // the HTTP status of the answer
    QByteArray body;
};

// The answer whatever its status; a failure when no answer came (refused
// address, connection, certificate, time limit, an answer over the limit),
// its message naming the cause in the session's language but never the
// address. The library's own words of a failure go to *libraryText, when
// given, for the change log.
store::Result<HttpReply> httpsGet(const QByteArray& url, const HttpsOptions& options, bool english = false,
                                  QString* libraryText = nullptr);

} // namespace vn::core
