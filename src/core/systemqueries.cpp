/*
 * Answers questions about the running system and drives a fax through a replaceable service. The
 * fax procedures pass one FaxState along: MSFaxon puts the service in it, MSFaxSetdoc the
 * document, MSFaxsend needs both, and MSFaxoff clears both. The HylaFax service only gathers the
 * program, server and document until send, which runs one command with them.
 */
#include "core/systemqueries.h"

#include "core/messages.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

namespace vn::core {

QString windowsName(const QString& v, bool workstation)
{
    struct Row {
        const char* contains;
        int product;   // 1 workstation, 0 any other, -1 any
        const char* name;
    };
    // The first matching row wins, so the order matters: "5.01" also contains "5.0" and must be
    // met before it, as "3.9" must come before "3.". "6.01" gives WIN7 for a workstation and falls
    // through to WIN2008R2 otherwise; "6.02" without a workstation matches no row and ends as
    // "(Unknown)".
    static const Row rows[] = {
        {"6.02", 1, "WIN8"},     {"6.01", 1, "WIN7"},    {"6.01", 0, "WIN2008R2"}, {"6.00", 1, "VISTA"},
        {"6.00", 0, "WIN2008"},  {"5.02", -1, "WIN2003"}, {"5.01", -1, "WINXP"},    {"5.0", -1, "WIN2000"},
        {"NT", -1, "WINNT"},     {"4.0", -1, "WIN95"},   {"3.9", -1, "WIN95"},      {"4.1", -1, "WIN98"},
        {"4.9", -1, "WINME"},    {"3.", -1, "WIN31"},
    };
    for (const Row& r : rows)
        if (v.contains(QLatin1String(r.contains)) && (r.product < 0 || (r.product == 1) == workstation))
            return QLatin1String(r.name);
    return QStringLiteral("(Unknown)");
}

QString getOS()
{
    const QString bits = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("(64-bit)") : QStringLiteral("(32-bit)");
#ifdef Q_OS_WIN
    const QString name = windowsName(QSysInfo::kernelVersion(), QSysInfo::productType() == u"windows");
#else
    const QString name = QSysInfo::kernelType().toUpper();
#endif
    return name + u' ' + bits;
}

bool ISTS(const Environment& envIn)
{
    // Without a lookup from the caller the process environment is read.
    const Environment env = envIn ? envIn : [](const char* n) { return qEnvironmentVariable(n); };
    if (!env("SSH_CONNECTION").isEmpty() || !env("XRDP_SESSION").isEmpty())
        return true;
    const QString display = env("DISPLAY");
    const int colon = display.lastIndexOf(u':');
    // No colon (-1) or nothing before it (":0") names no host, so the display is local.
    // "desk:10.0" leaves "desk" and counts as remote, while a host part starting with '/' is a
    // socket path on this machine.
    if (colon <= 0)
        return false;
    const QString host = display.left(colon);
    return host != u"unix" && host != u"localhost" && !host.startsWith(u'/');
}

namespace {

class HylaFax : public FaxService {
public:
    explicit HylaFax(CommandRunner run) : m_run(std::move(run)) {}
    bool connect(const QString& server) override
    {
        // Nothing is sent to the server here; success only means that sendfax was found. An empty
        // m_program stands for not connected, which is why disconnect clears it and send tests it.
        m_program = QStandardPaths::findExecutable(QStringLiteral("sendfax"));
        m_server = server;
        return !m_program.isEmpty();
    }
    bool createDocument(const QString& file) override
    {
        m_document = file;
        return QFileInfo(file).isFile();
    }
    bool send(const Fields& f) override
    {
        if (m_program.isEmpty() || m_document.isEmpty())
            return false;
        QStringList args;
        if (!m_server.isEmpty())
            args << QStringLiteral("-h") << m_server;
        if (!f.coverPage)
            args << QStringLiteral("-n");
        // Each value is an argument of its own: nothing is read by a shell.
        const QString to = f.recipientName.isEmpty() ? f.faxNumber : f.recipientName + u'@' + f.faxNumber;
        args << QStringLiteral("-d") << to;
        if (!f.senderName.isEmpty())
            args << QStringLiteral("-f") << f.senderName;
        // The "--" ends the options, so a document name starting with '-' is still taken as a
        // file.
        args << QStringLiteral("--") << m_document;
        // Only exit code 0 counts as success; QProcess::execute, the default runner, waits for the
        // program and answers a negative code when it cannot start or crashes.
        return m_run(m_program, args) == 0;
    }
    void disconnect() override { m_program.clear(); }

private:
    CommandRunner m_run;
    QString m_program, m_server, m_document;
};

} // namespace

std::unique_ptr<FaxService> makeHylaFax(CommandRunner run)
{
    if (!run)
        run = [](const QString& p, const QStringList& a) { return QProcess::execute(p, a); };
    return std::make_unique<HylaFax>(std::move(run));
}

void MSFaxon(FaxState& fax, FaxService& service, const QString& serverIn)
{
    QString server = serverIn.trimmed().isEmpty() ? QSysInfo::machineHostName() : serverIn.trimmed();
    // Only the first word is kept as the server: "fax1 office" becomes "fax1".
    server = server.section(u' ', 0, 0, QString::SectionSkipEmpty);
    // The pointer is borrowed and kept even when connecting fails, so the service must outlive the
    // state's use of it, up to MSFaxoff.
    fax.service = &service;
    fax.server = server;
    fax.npassokmark = service.connect(server) ? 1 : -1;
}

void MSFaxSetdoc(FaxState& fax, const QString& file)
{
    if (file.trimmed().isEmpty()) {
        msgbox(QStringLiteral("W未設定傳真文件檔!"));
        fax.npassokmark = -2;
        return;
    }
    const bool ok = fax.service && fax.service->createDocument(file);
    // The document is remembered only on success, so MSFaxsend can take an empty one as a sign
    // that no document is ready.
    fax.document = ok ? file : QString();
    fax.npassokmark = ok ? 2 : -2;
}

void MSFaxsend(FaxState& fax, const QStringList& a)
{
    if (a.size() < 2) {
        msgbox(QStringLiteral("W未設定傳真號碼!"));
        fax.npassokmark = -3;
        return;
    }
    FaxService::Fields f;
    f.coverPage = false;
    f.recipientName = a[0];
    // value() gives an empty text where the list is shorter, so sender and sender fax may be left
    // out.
    f.senderName = a.value(2);
    f.faxNumber = a[1];
    f.senderFax = a.value(3);
    fax.npassokmark = fax.service && !fax.document.isEmpty() && fax.service->send(f) ? 3 : -3;
}

void MSFaxoff(FaxState& fax)
{
    // npassokmark and the server stay as they were, so the caller can still read the last step's
    // result after the fax is off.
    fax.document.clear();
    if (fax.service)
        fax.service->disconnect();
    fax.service = nullptr;
}

} // namespace vn::core
