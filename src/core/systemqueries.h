#pragma once
// What the program asks of the system it runs on: its name with the word
// size, whether the session is a remote one, and the fax service.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vn::core {

// The Windows name for a version text ("6.01") and whether the product is
// a workstation: "WIN7", "WIN2008R2", … "(Unknown)".
QString windowsName(const QString& versionText, bool workstation);
// This system: on Windows the table's name, elsewhere the kernel's system
// name in capitals ("LINUX"); then a blank and "(64-bit)" or "(32-bit)".
QString getOS();

// True in a remote session: SSH_CONNECTION or XRDP_SESSION set, or a
// DISPLAY on another host ("host:0"; ":0" and "unix:0" are local).
using Environment = std::function<QString(const char* name)>;
bool ISTS(const Environment& env = {});

// The fax service the fax procedures drive: connect, a document from a
// file, send with the fields, disconnect. Each step answers success.
class FaxService {
public:
    virtual ~FaxService() = default;
    virtual bool connect(const QString& server) = 0;
    virtual bool createDocument(const QString& file) = 0;
    struct Fields {
        bool coverPage = false;
        QString recipientName, senderName, faxNumber, senderFax;
    };
    virtual bool send(const Fields& fields) = 0;
    virtual void disconnect() = 0;
};

// Records every call and answers as told.
class RecordingFaxService : public FaxService {
public:
    bool connect(const QString& server) override { calls.append(QStringLiteral("connect ") + server); return connectOk; }
    bool createDocument(const QString& file) override { calls.append(QStringLiteral("document ") + file); return documentOk; }
    bool send(const Fields& f) override
    {
        calls.append(QStringLiteral("send %1|%2|%3|%4|%5").arg(f.coverPage).arg(f.recipientName, f.senderName, f.faxNumber, f.senderFax));
        return sendOk;
    }
    void disconnect() override { calls.append(QStringLiteral("disconnect")); }
    QStringList calls;
    bool connectOk = true, documentOk = true, sendOk = true;
};

// HylaFAX's `sendfax` (hylafax-client); connecting fails when it is not installed.
using CommandRunner = std::function<int(const QString& program, const QStringList& arguments)>;
std::unique_ptr<FaxService> makeHylaFax(CommandRunner run = {});

// The fax state the caller holds across the four procedures; npassokmark:
// 1 connected, 2 document ready, 3 sent, -1..-3 the failure of that step.
struct FaxState {
    FaxService* service = nullptr;
    QString server;
    QString document;
    int npassokmark = 0;
};

// The procedures. The two warnings go through msgbox (no English variant).
void MSFaxon(FaxState& fax, FaxService& service, const QString& server = {});
void MSFaxSetdoc(FaxState& fax, const QString& file = {});
// `arguments`: recipient, number, sender, sender fax; fewer than two warns.
void MSFaxsend(FaxState& fax, const QStringList& arguments);
void MSFaxoff(FaxState& fax);

} // namespace vn::core
