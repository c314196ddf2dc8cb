/*
 * Tests a server connection through libpq and turns a failure into a sentence for the user, with
 * the cause picked out of libpq's message text. Beside that it reads the user's service and
 * password files for known hosts, and rewrites the password file with one entry replaced or added.
 * Both uses of the password file go through the same splitting of a line into unescaped fields,
 * and the writer escapes its fields to match.
 */
#include "store/serverconnection.h"

#include "store/pqlibrary.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <algorithm>

namespace vn::store {

// The first match wins, so the order of the checks decides for a message that holds several of
// these texts. The texts are English: a message in another language matches none, comes out as
// Other and is then shown as libpq wrote it.
ConnectCause connectCause(const QString& m)
{
    auto has = [&](const char* t) { return m.contains(QLatin1String(t), Qt::CaseInsensitive); };
    if (has("no password supplied") || has("fe_sendauth"))
        return ConnectCause::NoPassword;
    if (has("password authentication failed") || has("authentication failed"))
        return ConnectCause::WrongPassword;
    // Both parts are needed, since "does not exist" is also said of a role.
    if (has("database") && has("does not exist"))
        return ConnectCause::NoDatabase;
    // The missing file is the local socket, which is absent when no server listens there.
    if (has("connection refused") || has("no such file or directory"))
        return ConnectCause::Refused;
    if (has("could not translate host name") || has("name or service not known") || has("timeout expired")
        || has("no route to host") || has("network is unreachable") || has("temporary failure in name resolution"))
        return ConnectCause::Unreachable;
    return ConnectCause::Other;
}

QString connectFailureText(bool en, const StoreConfig& c, const QString& libpqMessage)
{
    QString cause;
    switch (connectCause(libpqMessage)) {
    case ConnectCause::Unreachable: cause = uiText(en, "找不到伺服器或無法連上", "the server cannot be found or reached"); break;
    case ConnectCause::Refused: cause = uiText(en, "伺服器拒絕連線(未啟動或不接受連線)", "the server refused the connection (not running or not accepting connections)"); break;
    case ConnectCause::NoPassword: cause = uiText(en, "密碼檔中沒有這台伺服器的密碼", "the password file holds no password for this server"); break;
    case ConnectCause::WrongPassword: cause = uiText(en, "密碼錯誤或使用者不存在", "the password is wrong or the user does not exist"); break;
    case ConnectCause::NoDatabase: cause = uiText(en, "伺服器上沒有這個資料庫", "the server has no such database"); break;
    case ConnectCause::Other: cause = libpqMessage.trimmed(); break;
    }
    const QString host = c.host.isEmpty() ? QStringLiteral("(local)") : c.host;
    // Database, user and cause go in with a single call, so a percent mark in one of them, such as
    // a database named "%5", is not taken for a place to fill.
    return uiText(en, "無法連線資料庫伺服器 %1:%2 資料庫 %3 使用者 %4: %5", "Cannot connect to the database server %1:%2 database %3 user %4: %5")
        .arg(host)
        .arg(c.port)
        .arg(c.database, c.user, cause);
}

Status testServerConnection(const StoreConfig& c, const QString& password)
{
    QString missing;
    if (!pqLibrary().open(c.english, &missing))
        return Status::fail(missing);
    QList<QByteArray> keys, values;
    // An empty value is left out altogether, so libpq falls back on its environment, files and
    // defaults for it.
    auto add = [&](const char* k, const QString& v) {
        if (!v.isEmpty()) {
            keys.append(k);
            values.append(v.toUtf8());
        }
    };
    add("host", c.host);
    add("port", c.port > 0 ? QString::number(c.port) : QString());
    add("dbname", c.database);
    add("user", c.user);
    add("passfile", c.passFile);
    add("password", password);
    add("connect_timeout", QStringLiteral("10"));
    // These point into the byte arrays of `keys` and `values`, which must stay unchanged until the
    // connection attempt returns.
    std::vector<const char*> k, v;
    for (int i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    // libpq finds the end of both lists by a null keyword.
    k.push_back(nullptr);
    v.push_back(nullptr);
    // The last argument, 0, keeps libpq from expanding the database name, so a name with "=" in it
    // stays a name and is not read as a connection string. The call blocks until it succeeds or
    // fails.
    PGconn* conn = pq().PQconnectdbParams(k.data(), v.data(), 0);
    const bool ok = conn && pq().PQstatus(conn) == CONNECTION_OK;
    // Copied before PQfinish, which frees the connection and the message with it.
    const QString message = conn ? QString::fromUtf8(pq().PQerrorMessage(conn)) : QStringLiteral("out of memory");
    pq().PQfinish(conn);
    if (ok)
        return Status::ok();
    return Status::fail(connectFailureText(c.english, c, message));
}

QString passFilePath()
{
    const QString env = qEnvironmentVariable("PGPASSFILE");
    return env.isEmpty() ? QDir::home().absoluteFilePath(QStringLiteral(".pgpass")) : env;
}

QString serviceFilePath()
{
    const QString env = qEnvironmentVariable("PGSERVICEFILE");
    return env.isEmpty() ? QDir::home().absoluteFilePath(QStringLiteral(".pg_service.conf")) : env;
}

namespace {

QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n');
}

// The fields of a password-file line: ':' separates, '\' escapes.
QStringList passFields(const QString& line)
{
    // Starts with one empty field, so an empty line gives one field and not none. The text
    // a\:b:5432 gives "a:b" and "5432"; a lone backslash at the end of the line is kept as it is.
    QStringList out{QString()};
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == u'\\' && i + 1 < line.size())
            out.last() += line[++i];
        else if (line[i] == u':')
            out.append(QString());
        else
            out.last() += line[i];
    }
    return out;
}

QString passEscaped(QString s)
{
    // Backslashes first: the other way round, those put before the colons would be doubled as
    // well. The text a:b\c becomes a\:b\\c.
    return s.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
}

} // namespace

QStringList serverList(const QString& serviceFile, const QString& passFile)
{
    QStringList found{QStringLiteral("(local)")};
    auto add = [&](const QString& host) {
        const QString h = host.trimmed();
        // A value starting with "/" is a socket directory and not a host.
        if (h.isEmpty() || h == u"*" || h.startsWith(u'/'))
            return;
        const bool known = std::any_of(found.begin(), found.end(), [&](const QString& f) { return f.compare(h, Qt::CaseInsensitive) == 0; });
        if (!known)
            found.append(h);
    };
    for (const QString& raw : lines(serviceFile)) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'#') || !line.contains(u'='))
            continue;
        if (line.section(u'=', 0, 0).trimmed().compare(QStringLiteral("host"), Qt::CaseInsensitive) == 0)
            for (const QString& h : line.section(u'=', 1).split(u','))
                add(h);
    }
    for (const QString& raw : lines(passFile)) {
        if (raw.trimmed().startsWith(u'#') || raw.trimmed().isEmpty())
            continue;
        const QStringList f = passFields(raw);
        // Host, port, database, user and password; an unescaped colon in the password makes more
        // fields than five, so more are accepted.
        if (f.size() >= 5)
            add(f[0]);
    }
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return found;
}

Status addPassFileEntry(const QString& passFile, const StoreConfig& c, const QString& password, bool en)
{
    // libpq looks up the password for the default local socket under the name localhost.
    const QString host = c.host.isEmpty() ? QStringLiteral("localhost") : c.host;
    const QStringList key{host, QString::number(c.port), c.database, c.user};
    QStringList kept;
    for (const QString& line : lines(passFile)) {
        if (line.isEmpty())
            continue;
        // Compared after unescaping, so a line that escapes the same key differently is still
        // replaced. Every line with this key is dropped, and the single new one goes to the end.
        const QStringList f = passFields(line);
        if (f.size() >= 5 && f.mid(0, 4) == key)
            continue;   // replaced below
        kept.append(line);
    }
    QStringList entry;
    for (const QString& k : key)
        entry.append(passEscaped(k));
    entry.append(passEscaped(password));
    kept.append(entry.join(u':'));
    // Written to a temporary file that takes the old one's place at commit, so a failed write
    // leaves the old entries as they were.
    QSaveFile out(passFile);
    if (!out.open(QIODevice::WriteOnly))
        return Status::fail(uiText(en, "無法寫入密碼檔 %1", "Cannot write the password file %1").arg(passFile));
    // Set before the password is written. On Unix libpq ignores a password file that the group or
    // others can access.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write((kept.join(u'\n') + u'\n').toUtf8());
    if (!out.commit())
        return Status::fail(uiText(en, "無法寫入密碼檔 %1", "Cannot write the password file %1").arg(passFile));
    QFile::setPermissions(passFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Status::ok();
}

} // namespace vn::store
