#pragma once
// One HTTPS GET over libcurl, the peer's certificate and host name always
// verified, with a time limit. Only https addresses are taken: a query that
// carries an account's password must never travel in the clear. Nothing of
// the address is logged or put into a failure message, since the query may
// hold a password.

#include "store/result.h"

#include <QByteArray>
#include <QString>

namespace vn::core {

struct HttpsOptions {
    QString caFile;            // trust these certificates (PEM) instead of the system's; empty = the system's
    int timeoutSeconds = 30;   // the whole request, connection included
};

struct HttpReply {
    long status = 0;           // the HTTP status of the answer
    QByteArray body;
};

// The answer whatever its status; a failure when no answer came (refused
// address, connection, certificate, time limit), its message naming the
// cause but never the address.
store::Result<HttpReply> httpsGet(const QByteArray& url, const HttpsOptions& options, bool english = false);

} // namespace vn::core
