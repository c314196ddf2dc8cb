/*
 * Turns a typed text into a dial request and writes it as one record in each of two xBase tables.
 * `requestDial` drives the path: the text is cleaned by `dialNumber`, measured against the
 * server's `numberWidth`, and passed to `send` only when both agree. `StatusTableDialServer` looks
 * for both tables in the folder it was built with, which `statusFolder` can supply from the
 * settings. Failures travel back as a status carrying the message to show, so a caller must tell a
 * refusal from the plain false of a blank number.
 */
#include "addons/servicedesk/dialserver.h"

#include "core/settingpositions.h"
#include "core/xbase.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vn::addons {

using store::Result;
using store::Status;

QString dialSetupMessage() { return QString::fromUtf8("S 撥號主機設定錯誤,請檢查"); }

QString statusFolder(const core::Globals& g)
{
    // The same folder the desktops' caller-ID poll reads.
    QString folder = g.getNmark(QStringLiteral("5"), shell::m5_2_statusfolder, 40).trimmed();
    // The setting may be written with backslashes; Qt's path functions work with forward slashes.
    // An empty setting ends up as the program folder itself, through ".".
    folder.replace(u'\\', u'/');
    return QDir(g.home).absoluteFilePath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

StatusTableDialServer::StatusTableDialServer(QString folder, bool english) : m_folder(std::move(folder)), m_english(english) {}

QString StatusTableDialServer::path(const char* file) const { return QDir(m_folder).filePath(QLatin1String(file)); }

Result<int> StatusTableDialServer::numberWidth()
{
    auto t = core::readXbase(path("fstatus.dbf"), m_english);
    if (!t)
        return t.status();
    const core::XbaseField* f = t->field(QStringLiteral("callid"));
    // A table without a `callid` field answers 0, which `requestDial` takes as no limit on the
    // length.
    return f ? f->length : 0;
}

Status StatusTableDialServer::send(const DialRequest& r)
{
    const QString first = path("fstatus.dbf"), second = path("tfstatus.dbf");
    // The message starts with a one-letter code and a blank; `mid(1)` and `trimmed` leave only the
    // text.
    if (m_folder.isEmpty() || !QFileInfo::exists(first) || !QFileInfo::exists(second))
        return Status::fail(dialSetupMessage().mid(1).trimmed());
    // Both must take a record before either gets one.
    for (const QString& p : {first, second}) {
        // The existence test above has to come first: opening with ReadWrite would create a
        // missing file. Each file is closed again at the end of its round, before the appends.
        QFile f(p);
        if (!f.open(QIODevice::ReadWrite))
            return Status::fail(store::uiText(m_english, "撥號主機的資料表無法寫入: ", "The dialling server's table cannot be written: ") + p);
    }
    const QVariantMap values{{QStringLiteral("callid"), r.callid},
                             {QStringLiteral("telidno"), r.telidno},
                             {QStringLiteral("wstatus"), QStringLiteral("2")},
                             {QStringLiteral("datadate"), r.datadate},
                             {QStringLiteral("ttime"), r.ttime}};
    // Receives where the first record went, so that this very record can be marked deleted if the
    // second append fails.
    qint64 at = -1;
    if (Status s = core::appendXbase(first, values, m_english, false, &at); !s)
        return s;
    if (Status s = core::appendXbase(second, values, m_english); !s) {
        const Status undone = core::markXbaseDeleted(first, at, m_english);
        return Status::fail(s.message() + u'\n'
                            + (undone ? store::uiText(m_english, "撥號要求已取消,未送出", "The dial request was taken back; nothing was sent")
                                      : store::uiText(m_english, "撥號要求只寫入 fstatus,無法取消: ", "The dial request stands in fstatus only: ")
                                            + undone.message()));
    }
    return Status::ok();
}

Result<QString> dialNumber(const QString& text)
{
    QString n = text;
    n.remove(u'-');
    n.remove(u' ');
    n.remove(QChar(0x3000));
    n = n.trimmed();
    QString refused;
    // `isDigit` also accepts the digits of other scripts, hence the ASCII limit. Each refused
    // character is listed once: "12a3ab" is refused with "ab".
    for (QChar c : n)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'+' && c != u'*' && c != u'#' && c != u',' && !refused.contains(c))
            refused.append(c);
    if (!refused.isEmpty())
        return Result<QString>::fail(QString::fromUtf8("撥出號碼含有不能撥號的字元: ") + refused);
    return n;
}

Result<bool> requestDial(DialServer& server, const core::Globals& g, const QString& text, const QDateTime& now)
{
    auto n = dialNumber(text);
    if (!n)
        return n.status();
    // A blank number ends here, before the server is asked for anything.
    if (n->isEmpty())
        return false;
    auto width = server.numberWidth();
    if (!width)
        return Result<bool>::fail(dialSetupMessage().mid(1).trimmed());
    // With a width of 20, a number of 20 characters passes and one of 21 is refused.
    if (*width > 0 && n->size() > *width)
        return Result<bool>::fail(QString::fromUtf8("撥出號碼超過 %1 位: ").arg(*width) + *n);
    DialRequest r{*n, g._xtelidno, now.date(), now.time().toString(QStringLiteral("HH:mm"))};
    if (Status s = server.send(r); !s)
        return s;
    return true;
}

QString keypad(const QString& text, QChar key)
{
    const QString t = text.trimmed();
    if (key.isDigit())
        return t + key;
    int digits = 0;
    while (digits < t.size() && t.at(digits).isDigit())
        ++digits;
    // Only the leading digits count and the rest is dropped: "12-3" with "*" gives "13". A text
    // without leading digits counts as 0, so "*" gives "1" and "#" gives "0".
    const qint64 value = digits ? t.left(digits).toLongLong() : 0;
    if (key == u'*')
        return QString::number(value + 1);
    if (key == u'#')
        return QString::number(std::max<qint64>(0, value - 1));
    return t;
}

} // namespace vn::addons
