#include "core/settingsfile.h"

#include "core/cp950.h"
#include "store/decimal.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <variant>

namespace vn::core {

namespace {

using Member = std::variant<QString Globals::*, QByteArray Globals::*, int Globals::*>;
struct Entry { const char* name; Member member; };

// Every global the settings file keeps. Not here on purpose: the login's
// user and password, the rights tables, the run id and the working date,
// which every start sets anew.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = {
        {"_xsysmark", &Globals::_xsysmark}, {"_xsysmark0", &Globals::_xsysmark0},
        {"_xsysmark2", &Globals::_xsysmark2}, {"_xsysmark3", &Globals::_xsysmark3},
        {"_xsysmark4", &Globals::_xsysmark4}, {"_xsysmark5", &Globals::_xsysmark5},
        {"_xsysmark6", &Globals::_xsysmark6}, {"_xsysmark7", &Globals::_xsysmark7},
        {"_xsysmark8", &Globals::_xsysmark8}, {"_xsysmark9", &Globals::_xsysmark9},
        {"_xsysmarka", &Globals::_xsysmarka}, {"_xsysmarkb", &Globals::_xsysmarkb},
        {"_xsysmarkc", &Globals::_xsysmarkc}, {"_xsysmarkd", &Globals::_xsysmarkd},
        {"_xsysmarke", &Globals::_xsysmarke}, {"_xsysmarkf", &Globals::_xsysmarkf},
        {"_xsysmarkg", &Globals::_xsysmarkg}, {"_xsysmarkh", &Globals::_xsysmarkh},
        {"_xsysmarki", &Globals::_xsysmarki}, {"_xsysmarkj", &Globals::_xsysmarkj},
        {"_ysysmark", &Globals::_ysysmark}, {"_ysysmark0", &Globals::_ysysmark0},
        {"_ysysmark2", &Globals::_ysysmark2}, {"_ysysmark3", &Globals::_ysysmark3},
        {"_ysysmark4", &Globals::_ysysmark4}, {"_ysysmark5", &Globals::_ysysmark5},
        {"_ysysmark6", &Globals::_ysysmark6}, {"_ysysmark7", &Globals::_ysysmark7},
        {"_ysysmark8", &Globals::_ysysmark8}, {"_ysysmark9", &Globals::_ysysmark9},
        {"_xtop1", &Globals::_xtop1}, {"_xleft1", &Globals::_xleft1},
        {"_xtop2", &Globals::_xtop2}, {"_xleft2", &Globals::_xleft2},
        {"_xtop3", &Globals::_xtop3}, {"_xleft3", &Globals::_xleft3},
        {"_xtop4", &Globals::_xtop4}, {"_xleft4", &Globals::_xleft4},
        {"_xtouchmode", &Globals::_xtouchmode},
        {"_xbkdisk", &Globals::_xbkdisk}, {"_xbkdir", &Globals::_xbkdir},
        {"_xlog_head", &Globals::_xlog_head}, {"_xoldverno", &Globals::_xoldverno},
        {"_xprgver", &Globals::_xprgver}, {"_xsyspath", &Globals::_xsyspath},
        {"_xcpymk", &Globals::_xcpymk}, {"_xformrgb", &Globals::_xformrgb},
        {"_xtemppath", &Globals::tempBase},
        {"_xtitle", &Globals::_xtitle}, {"_xaddress", &Globals::_xaddress},
        {"_xtel", &Globals::_xtel}, {"_xfax", &Globals::_xfax}, {"_xmail", &Globals::_xmail},
        {"_xip", &Globals::_xip}, {"_xetitle", &Globals::_xetitle},
        {"_xeaddress1", &Globals::_xeaddress1}, {"_xeaddress2", &Globals::_xeaddress2},
        {"_xprogram", &Globals::_xprogram},
        {"_xdbengine", &Globals::_xdbengine}, {"_xdbhost", &Globals::_xdbhost},
        {"_xdbport", &Globals::_xdbport}, {"_xdbname", &Globals::_xdbname},
        {"_xdbuser", &Globals::_xdbuser},
        {"_xsmtphost", &Globals::_xsmtphost}, {"_xsmshost", &Globals::_xsmshost}, {"_xsmtpuser", &Globals::_xsmtpuser},
    };
    return list;
}

// ---- value text ------------------------------------------------------------

void appendEscaped(QString& out, QStringView text)
{
    for (QChar c : text) {
        switch (c.unicode()) {
        case '"': out += u"\\\""; break;
        case '\\': out += u"\\\\"; break;
        case '\n': out += u"\\n"; break;
        case '\r': out += u"\\r"; break;
        case '\t': out += u"\\t"; break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
}

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    appendEscaped(out, text);
    out += u'"';
    return out;
}

// A settings string: its decodable characters as text, undecodable bytes
// as \xNN, so the bytes come back exactly.
QString quotedBytes(const QByteArray& bytes)
{
    QString out = QStringLiteral("\"");
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80 && i + 1 < bytes.size()) {
            // Only pairs that encode back to the same bytes are written as
            // text; the few duplicate Big5 codes of one character stay \xNN.
            const QByteArray pair = bytes.mid(i, 2);
            if (isCleanCp950(pair) && toCp950(fromCp950(pair)) == pair) {
                appendEscaped(out, fromCp950(pair));
                i += 2;
                continue;
            }
        }
        if (c >= 0x80) {
            out += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        } else {
            appendEscaped(out, QString(QChar(c)));
        }
        ++i;
    }
    out += u'"';
    return out;
}

// Parses a quoted value; for B values \xNN gives a raw byte. Returns false
// on a malformed text.
bool unquote(QStringView text, bool bytes, QString* str, QByteArray* raw)
{
    if (text.size() < 2 || text.front() != u'"' || text.back() != u'"')
        return false;
    QString s;
    QByteArray b;
    auto flushText = [&] {
        if (bytes && !s.isEmpty()) {
            b += toCp950(s);
            s.clear();
        }
    };
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c == u'"')
            return false;
        if (c != u'\\') {
            s += c;
            continue;
        }
        if (++i >= text.size() - 1)
            return false;
        switch (text[i].unicode()) {
        case '"': s += u'"'; break;
        case '\\': s += u'\\'; break;
        case 'n': s += u'\n'; break;
        case 'r': s += u'\r'; break;
        case 't': s += u'\t'; break;
        case 'u': {
            bool ok = false;
            const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
            if (!ok || i + 4 >= text.size() - 1)
                return false;
            s += QChar(char16_t(code));
            i += 4;
            break;
        }
        case 'x': {
            bool ok = false;
            const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
            if (!bytes || !ok || i + 2 >= text.size() - 1)
                return false;
            flushText();
            b += char(code);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    flushText();
    if (str)
        *str = s;
    if (raw)
        *raw = b;
    return true;
}

QString valueLine(const QString& name, const QVariant& v)
{
    const int type = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<store::Decimal>())
        return name + u" N " + v.value<store::Decimal>().toString();
    switch (type) {
    case QMetaType::QByteArray: return name + u" B " + quotedBytes(v.toByteArray());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return name + u" N " + QString::number(v.toLongLong());
    case QMetaType::QDate: return name + u" D " + (v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString());
    case QMetaType::Bool: return name + (v.toBool() ? u" L T" : u" L F");
    default: return name + u" C " + quoted(v.toString());
    }
}

bool isName(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 0x7F)
            return false;
    return true;
}

} // namespace

QString settingsFilePath(const Globals& g)
{
    return QDir(g.home).absoluteFilePath(QStringLiteral("sysinit.ovl"));
}

store::Result<QVariantMap> readSettingsValues(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Result<QVariantMap>::fail(
            store::uiText("系統設定檔無法讀取:%1", "The settings file cannot be read: %1").arg(path));
    const QString content = QString::fromUtf8(f.readAll());
    QVariantMap values;
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        const qsizetype s1 = line.indexOf(u' ');
        if (s1 <= 0)
            continue;
        const QStringView name = line.left(s1);
        const QStringView rest = line.mid(s1 + 1);
        if (!isName(name) || rest.isEmpty())
            continue;
        const QChar type = rest.front();
        const QStringView value = rest.size() > 2 ? rest.mid(2) : QStringView();
        if (rest.size() > 1 && rest[1] != u' ')
            continue;
        switch (type.unicode()) {
        case 'C': {
            QString s;
            if (unquote(value, false, &s, nullptr))
                values.insert(name.toString(), s);
            break;
        }
        case 'B': {
            QByteArray b;
            if (unquote(value, true, nullptr, &b))
                values.insert(name.toString(), b);
            break;
        }
        case 'N': {
            bool ok = false;
            const qint64 n = value.trimmed().toLongLong(&ok);
            if (ok)
                values.insert(name.toString(), n);
            else if (auto d = store::Decimal::parse(value))
                values.insert(name.toString(), QVariant::fromValue(*d));
            break;
        }
        case 'D': {
            const QString d = value.trimmed().toString();
            const QDate date = d.isEmpty() ? QDate() : QDate::fromString(d, Qt::ISODate);
            if (d.isEmpty() || date.isValid())
                values.insert(name.toString(), date);
            break;
        }
        case 'L':
            if (value.trimmed() == u"T" || value.trimmed() == u"F")
                values.insert(name.toString(), value.trimmed() == u"T");
            break;
        default: break;
        }
    }
    return values;
}

store::Status writeSettingsValues(const QString& path, const QVariantMap& values)
{
    QString text = QStringLiteral(
        "# Vornalt ERP settings. Written whole by the program at every save;\n"
        "# one value a line: name, type (C text, B settings string, N number,\n"
        "# D date, L logical) and value.\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Q_ASSERT(isName(it.key()));
        text += valueLine(it.key(), it.value()) + u'\n';
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return store::Status::fail(store::uiText("系統設定檔無法寫入:%1", "The settings file cannot be written: %1").arg(path));
    f.write(text.toUtf8());
    if (!f.commit())
        return store::Status::fail(store::uiText("系統設定檔無法寫入:%1", "The settings file cannot be written: %1").arg(path));
    return store::Status::ok();
}

store::Status loadSettings(Globals& g, const QString& path)
{
    auto values = readSettingsValues(path);
    if (!values)
        return values.status();
    for (const auto& e : entries()) {
        const auto it = values->constFind(QString::fromLatin1(e.name));
        if (it == values->cend())
            continue;
        const QVariant& v = it.value();
        std::visit([&](auto member) {
            using T = std::remove_reference_t<decltype(g.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (v.metaType().id() == QMetaType::QString)
                    g.*member = v.toString();
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                if (v.metaType().id() == QMetaType::QByteArray)
                    g.*member = v.toByteArray();
                else if (v.metaType().id() == QMetaType::QString)
                    g.*member = toCp950(v.toString());
            } else {
                if (v.metaType().id() == QMetaType::LongLong)
                    g.*member = int(v.toLongLong());
            }
        }, e.member);
    }
    return store::Status::ok();
}

store::Status loadSettings(Globals& g) { return loadSettings(g, settingsFilePath(g)); }

store::Status saveSettings(const Globals& g, const QString& path)
{
    QVariantMap values;
    for (const auto& e : entries()) {
        std::visit([&](auto member) {
            using T = std::remove_reference_t<decltype(g.*member)>;
            if constexpr (std::is_same_v<T, int>)
                values.insert(QString::fromLatin1(e.name), qint64(g.*member));
            else
                values.insert(QString::fromLatin1(e.name), g.*member);
        }, e.member);
    }
    return writeSettingsValues(path, values);
}

store::Status saveSettings(const Globals& g) { return saveSettings(g, settingsFilePath(g)); }

store::StoreConfig storeConfigFrom(const Globals& g)
{
    store::StoreConfig c;
    const QString engine = g._xdbengine.trimmed().toLower();
    c.engine = engine == u"postgresql" || engine == u"postgres" ? store::Engine::PostgreSQL : store::Engine::SQLite;
    c.dataDir = g.dataDir.isEmpty() ? QDir(g.home).absoluteFilePath(QStringLiteral("data")) : g.dataDir;
    c.host = g._xdbhost.trimmed();
    if (g._xdbport > 0)
        c.port = g._xdbport;
    c.database = g._xdbname.trimmed();
    c.user = g._xdbuser.trimmed();
    return c;
}

} // namespace vn::core
