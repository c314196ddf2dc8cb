/*
 * Loads the program's kept globals from a shared text file of typed lines and saves them back, and
 * builds the database configuration from them. One table ties file names to members, and both
 * directions walk it: reading parses lines into variants and then into a scratch set of globals,
 * writing turns the globals into variants and then into lines. A load also stores a snapshot of
 * the kept values in settingsAsRead. A save compares memory with that snapshot to find this
 * program's own changes and merges them, under a lock, into the file as it now stands. Load before
 * saving: without a snapshot, every kept value counts as changed.
 */
#include "core/settingsfile.h"
#include "core/settingpositions.h"

#include "core/cp950.h"
#include "store/decimal.h"
#include "store/texts.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <variant>

namespace vn::core {

namespace {

using Member = std::variant<QString Globals::*, QByteArray Globals::*, int Globals::*, double Globals::*>;
// The name is the key in the file, and the type of the member pointer decides which value types a
// load accepts and how a save writes the value. Changing a member's type therefore also changes
// which existing files can still be loaded.
struct Entry { const char* name; Member member; };

// Every global the settings file keeps. Not here on purpose: the login's
// user and password, the rights tables, the run id and the working date,
// which every start sets anew.
const std::vector<Entry>& entries()
{
    // Row order has no effect on the file, because values pass through a map sorted by name. The
    // key is what existing files hold and need not match the member: _xtemppath fills tempBase.
    // Renaming a key makes a load pass over the old line, while a save carries that line along as
    // an unknown name.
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
        {"_xtsmark", &Globals::_xtsmark}, {"_xtsmark0", &Globals::_xtsmark0},
        {"_xtsmark2", &Globals::_xtsmark2}, {"_xtsmark3", &Globals::_xtsmark3},
        {"_xtsmark4", &Globals::_xtsmark4}, {"_xtsmark5", &Globals::_xtsmark5},
        {"_xtsmark6", &Globals::_xtsmark6}, {"_xtsmark7", &Globals::_xtsmark7},
        {"_xtsmark8", &Globals::_xtsmark8}, {"_xtsmark9", &Globals::_xtsmark9},
        {"_xtsmarka", &Globals::_xtsmarka}, {"_xtsmarkb", &Globals::_xtsmarkb},
        {"_xtsmarkc", &Globals::_xtsmarkc}, {"_xtsmarkd", &Globals::_xtsmarkd},
        {"_xtsmarke", &Globals::_xtsmarke}, {"_xtsmarkf", &Globals::_xtsmarkf},
        {"_xtsmarkg", &Globals::_xtsmarkg}, {"_xtsmarkh", &Globals::_xtsmarkh},
        {"_xtsmarki", &Globals::_xtsmarki}, {"_xtsmarkj", &Globals::_xtsmarkj},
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
        {"_xprogram", &Globals::_xprogram}, {"_xpwdhash", &Globals::_xpwdhash},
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
        // A high byte is tried as the lead of a two-byte character. The pair is taken whole, so a
        // second byte of 0x5C, which alone would be a backslash, is not escaped by mistake. A high
        // byte at the very end has no partner and falls through to \xNN.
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
        // Only one byte is consumed here, even after a failed pair, so the second byte of that
        // pair gets its own turn as a possible lead or as plain ASCII.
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
    // Text gathered so far must be encoded before a raw byte is added, otherwise the bytes would
    // come out in the wrong order: "A\x80B" has to give 41 80 42. For C values this does nothing
    // and the text stays in s.
    auto flushText = [&] {
        if (bytes && !s.isEmpty()) {
            b += toCp950(s);
            s.clear();
        }
    };
    const qsizetype end = text.size() - 1;
    s.reserve(end - 1);
    for (qsizetype i = 1; i < end; ++i) {
        // A run of plain characters at once: a settings file is mostly long
        // runs of marks, read at every start.
        qsizetype plain = i;
        while (plain < end && text[plain] != u'"' && text[plain] != u'\\')
            ++plain;
        if (plain > i) {
            s.append(text.mid(i, plain - i));
            // The loop's own increment then lands on the quote or backslash that ended the run, or
            // on the closing quote, which ends the loop.
            i = plain - 1;
            continue;
        }
        // A bare quote before the closing one means the value ended early or was not escaped, so
        // the whole text is refused.
        if (text[i] == u'"')
            return false;
        // A backslash directly before the closing quote has nothing to escape, so "abc\" is
        // refused instead of being read past its end.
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
            // All four digits must lie before the closing quote. The escape stands for one UTF-16
            // unit, so a character outside the basic plane would need two of them.
            if (!ok || i + 4 >= text.size() - 1)
                return false;
            s += QChar(char16_t(code));
            i += 4;
            break;
        }
        case 'x': {
            bool ok = false;
            const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
            // Raw bytes have no meaning in a C value, so \xNN there makes the line unreadable.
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
    // Decimal is tested before the switch because it is a custom type whose id is given at run
    // time and cannot be a case label. It shares the letter N with whole numbers; reading tells
    // them apart by whether the text parses as an integer.
    if (v.metaType() == QMetaType::fromType<store::Decimal>())
        return name + u" N " + v.value<store::Decimal>().toString();
    switch (type) {
    case QMetaType::QByteArray: return name + u" B " + quotedBytes(v.toByteArray());
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return name + u" N " + QString::number(v.toLongLong());
    // An invalid date is written as an empty D value, which the reader accepts and turns back into
    // an invalid date.
    case QMetaType::QDate: return name + u" D " + (v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString());
    case QMetaType::Bool: return name + (v.toBool() ? u" L T" : u" L F");
    default: return name + u" C " + quoted(v.toString());
    }
}

// Names are limited to ASCII letters, digits and the underscore. A space inside a name would be
// taken as the separator before the type, and a name starting with # would be skipped as a
// comment.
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

namespace {

// The file's values with the line each came from.
struct ReadValues {
    QVariantMap values;
    // Kept beside the values so that a wrong type or range, found only when the values are put
    // into globals, can still be reported with its line.
    QHash<QString, int> lines;
};

store::Status lineRefused(bool english, const QString& path, int line, const QString& why)
{
    return store::Status::fail(store::uiText(english, "系統設定檔 %1 第 %2 行無法讀取(%3),請修正或由備份還原",
                                             "The settings file %1 cannot be read at line %2 (%3); correct it or restore it from a backup")
                                   .arg(path)
                                   .arg(line)
                                   .arg(why));
}

// Every line must be a comment, blank, or a value that reads back exactly:
// a value that cannot be read stops the reading with its line, so nothing
// the file holds is ever replaced by a default without a word.
store::Result<ReadValues> readValues(const QString& path, bool english)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return store::Result<ReadValues>::fail(
            store::uiText(english, "系統設定檔無法讀取:%1", "The settings file cannot be read: %1").arg(path));
    const QByteArray bytes = f.readAll();
    // Stateless makes an incomplete character at the end of the data an error too, so a file cut
    // off in the middle of a character is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString content = utf8(bytes);
    if (utf8.hasError())
        return store::Result<ReadValues>::fail(
            store::uiText(english, "系統設定檔 %1 不是可讀取的文字檔,請由備份還原", "The settings file %1 is not readable text; restore it from a backup").arg(path));
    ReadValues out;
    int lineNo = 0;
    for (QStringView line : QStringView(content).split(u'\n')) {
        ++lineNo;
        // Accepts files with Windows line ends; a carriage return left in place would follow the
        // closing quote and make C and B values unreadable.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        // The split uses the untrimmed line, so a line with a space before its name is refused. In
        // "_xtop1 N 5" the name is _xtop1, the rest is "N 5" and the value starts at its third
        // character.
        const qsizetype s1 = line.indexOf(u' ');
        const QStringView name = s1 > 0 ? line.left(s1) : line;
        const QStringView rest = s1 > 0 ? line.mid(s1 + 1) : QStringView();
        if (!isName(name) || rest.isEmpty() || (rest.size() > 1 && rest[1] != u' '))
            return lineRefused(english, path, lineNo, store::uiText(english, "格式不正確", "not a name, a type and a value"));
        const QChar type = rest.front();
        const QStringView value = rest.size() > 2 ? rest.mid(2) : QStringView();
        // Stays invalid unless a case below succeeds; that is how each case reports failure. Empty
        // text and an empty date still give a valid variant, because the variant has a type.
        QVariant v;
        switch (type.unicode()) {
        case 'C': {
            QString s;
            if (unquote(value, false, &s, nullptr))
                v = s;
            break;
        }
        case 'B': {
            QByteArray b;
            if (unquote(value, true, nullptr, &b))
                v = b;
            break;
        }
        case 'N': {
            bool ok = false;
            // Whole numbers are tried first, so 12 becomes a 64-bit integer and 12.5 a Decimal.
            // The distinction matters later: an int global takes only the integer form, so 12.0 is
            // refused for it.
            const qint64 n = value.trimmed().toLongLong(&ok);
            if (ok)
                v = n;
            else if (auto d = store::Decimal::parse(value.trimmed()); d && d->isValid())
                v = QVariant::fromValue(*d);
            break;
        }
        case 'D': {
            const QString d = value.trimmed().toString();
            const QDate date = d.isEmpty() ? QDate() : QDate::fromString(d, Qt::ISODate);
            if (d.isEmpty() || date.isValid())
                v = date;
            break;
        }
        case 'L':
            if (value.trimmed() == u"T" || value.trimmed() == u"F")
                v = value.trimmed() == u"T";
            break;
        default:
            return lineRefused(english, path, lineNo, store::uiText(english, "不明的型態 %1", "unknown type %1").arg(type));
        }
        if (!v.isValid())
            return lineRefused(english, path, lineNo, name.toString());
        // A name that appears twice keeps its last value and that value's line. Names outside the
        // table are kept as well, which lets a save carry them through unchanged.
        out.values.insert(name.toString(), v);
        out.lines.insert(name.toString(), lineNo);
    }
    return out;
}

bool isKnownEngine(const QString& engine)
{
    const QString e = engine.trimmed().toLower();
    // An empty name is accepted and means SQLite when the store configuration is built. Both
    // spellings of PostgreSQL must stay in step with the test made there.
    return e.isEmpty() || e == u"sqlite" || e == u"postgresql" || e == u"postgres";
}

// The value of every kept global as it stands in memory.
QVariantMap currentValues(const Globals& g)
{
    QVariantMap values;
    for (const auto& e : entries()) {
        std::visit([&](auto member) {
            using T = std::remove_cvref_t<decltype(g.*member)>;
            if constexpr (std::is_same_v<T, int>)
                values.insert(QString::fromLatin1(e.name), qint64(g.*member));
            else if constexpr (std::is_same_v<T, double>) {
                // Whole numbers stay whole in the file; fractions keep four places.
                const double v = g.*member;
                // The limit of 1e15 keeps the cast well inside the 64-bit range, also for
                // infinity, which equals its own truncation, and below the size at which doubles
                // stop holding every whole number.
                if (v == std::trunc(v) && std::abs(v) < 1e15)
                    values.insert(QString::fromLatin1(e.name), qint64(v));
                else
                    values.insert(QString::fromLatin1(e.name), QVariant::fromValue(store::Decimal::fromDouble(v, 4)));
            }
            else
                values.insert(QString::fromLatin1(e.name), g.*member);
        }, e.member);
    }
    return values;
}

// A settings string merged byte by byte: the positions this program changed
// since it read the file come from `ours`, every other one from the file as
// it stands now, so two stations changing different positions keep both.
QByteArray mergedBytes(const QByteArray& ours, const QByteArray& asRead, const QByteArray& now)
{
    QByteArray out;
    // Sized by the longer of our bytes and the file's, so positions another station appended are
    // reached even if our copy is shorter.
    const qsizetype n = std::max(ours.size(), now.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Minus one marks a position beyond the end. The unsigned cast keeps a 0xFF byte at 255,
        // which would otherwise look the same as that marker.
        const int o = i < ours.size() ? static_cast<unsigned char>(ours[i]) : -1;
        const int r = i < asRead.size() ? static_cast<unsigned char>(asRead[i]) : -1;
        const int c = i < now.size() ? static_cast<unsigned char>(now[i]) : -1;
        // With "000" as read, "010" in memory and "200" in the file now, the result is "210". If
        // both sides changed the same position, ours wins.
        const int v = o != r ? o : c;
        if (v >= 0)
            out += char(v);
    }
    return out;
}

} // namespace

store::Result<QVariantMap> readSettingsValues(const QString& path, bool english)
{
    // Only the form of the lines is checked here; types and ranges of the known globals are not.
    auto read = readValues(path, english);
    if (!read)
        return read.status();
    return read->values;
}

// Rewrites the whole file from the map, so the caller must pass every value that should survive.
// Comments added by hand are lost, as only values are read back.
store::Status writeSettingsValues(const QString& path, const QVariantMap& values, bool english)
{
    QString text = QStringLiteral(
        "# Vornalt ERP settings. Written by the program at every save;\n"
        "# one value a line: name, type (C text, B settings string, N number,\n"
        "# D date, L logical) and value.\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        Q_ASSERT(isName(it.key()));
        text += valueLine(it.key(), it.value()) + u'\n';
    }
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // or interrupted write leaves the previous settings in place.
    QSaveFile f(path);
    const auto refused = [&] {
        return store::Status::fail(store::uiText(english, "系統設定檔無法寫入:%1", "The settings file cannot be written: %1").arg(path));
    };
    if (!f.open(QIODevice::WriteOnly))
        return refused();
    const QByteArray bytes = text.toUtf8();
    if (f.write(bytes) != bytes.size() || !f.commit())
        return refused();
    return store::Status::ok();
}

namespace {

// Takes the values of the kept globals from what the file holds into `into`,
// refusing (with the line) a value of the wrong type or out of range and an
// engine other than the two known.
store::Status takeValues(const ReadValues& read, Globals& into, const QString& path, bool english)
{
    const QVariantMap& values = read.values;
    // Fills the target as it goes and stops at the first refusal, so the target may then be half
    // filled. Callers pass a copy or a throwaway object, never the live globals.
    for (const auto& e : entries()) {
        const QString name = QString::fromLatin1(e.name);
        const auto it = values.constFind(name);
        // A global the file does not mention keeps the value the target already had.
        if (it == values.cend())
            continue;
        const QVariant& v = it.value();
        const int line = read.lines.value(name);
        const int type = v.metaType().id();
        store::Status taken;
        std::visit([&](auto member) {
            using T = std::remove_reference_t<decltype(into.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                if (type == QMetaType::QString)
                    into.*member = v.toString();
                else
                    taken = lineRefused(english, path, line, name);
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                // A settings string may also be given as C text, which is converted to code page
                // 950 bytes.
                if (type == QMetaType::QByteArray)
                    into.*member = v.toByteArray();
                else if (type == QMetaType::QString)
                    into.*member = toCp950(v.toString());
                else
                    taken = lineRefused(english, path, line, name);
            } else if constexpr (std::is_same_v<T, double>) {
                if (type == QMetaType::LongLong)
                    into.*member = double(v.toLongLong());
                else if (v.metaType() == QMetaType::fromType<store::Decimal>())
                    into.*member = v.value<store::Decimal>().toDouble();
                else
                    taken = lineRefused(english, path, line, name);
            } else {
                const qint64 n = v.toLongLong();
                // The type is tested along with the range, so text or a fraction in an int global
                // gets the same message. 5000000000 parses as a 64-bit number but is refused here
                // because it does not fit an int.
                if (type != QMetaType::LongLong || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    taken = lineRefused(english, path, line, store::uiText(english, "%1 超出範圍", "%1 is out of range").arg(name));
                else
                    into.*member = int(n);
            }
        }, e.member);
        if (!taken)
            return taken;
    }
    if (into._xdbport < 0 || into._xdbport > 65535)
        return lineRefused(english, path, read.lines.value(QStringLiteral("_xdbport")),
                           store::uiText(english, "_xdbport 超出範圍", "_xdbport is out of range"));
    if (!isKnownEngine(into._xdbengine))
        return lineRefused(english, path, read.lines.value(QStringLiteral("_xdbengine")),
                           store::uiText(english, "不明的資料庫 %1", "unknown database engine %1").arg(into._xdbengine.trimmed()));
    return store::Status::ok();
}

} // namespace

store::Status loadSettings(Globals& g, const QString& path)
{
    const bool english = g.english();
    auto read = readValues(path, english);
    if (!read)
        return read.status();
    // Every value is checked before any is taken, so a refused file leaves
    // the globals as they were.
    Globals loaded = g;
    if (store::Status s = takeValues(*read, loaded, path, english); !s)
        return s;
    // The snapshot is taken from the globals, not from the raw file values, so it has the same
    // form as the values a save compares it with. A double rounded to four places thus does not
    // look changed.
    loaded.settingsAsRead = currentValues(loaded);
    g = std::move(loaded);
    return store::Status::ok();
}

store::Status loadSettings(Globals& g) { return loadSettings(g, settingsFilePath(g)); }

store::Status saveSettings(Globals& g, const QString& path)
{
    const bool english = g.english();
    // Stations share the file: the save holds its lock while it reads the
    // file as it stands, puts in what this program changed since it read
    // it, and writes the result; what other stations saved meanwhile stays.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Both times are in milliseconds: a lock older than 30 seconds may be taken over as stale, and
    // a save waits up to 10 seconds for its turn. The lock is released when this function returns,
    // after the file has been written.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000))
        return store::Status::fail(store::uiText(english, "系統設定檔正由其他工作站存檔中,請稍後再試",
                                                 "Another station is saving the settings file; please try again"));
    QVariantMap merged;
    if (QFile::exists(path)) {
        auto now = readValues(path, english);
        if (!now)
            return now.status();
        // Used only to test the file: one that a load would refuse is not rewritten, and its error
        // goes back to the caller. If there is no file, the merge starts empty and every kept
        // global is written.
        Globals check;
        if (store::Status s = takeValues(*now, check, path, english); !s)
            return s;
        merged = now->values;
    }
    // Values of the run alone never stay in the file, whoever put them there.
    for (const char* name : {"_xnowpwd", "_xnowuser", "_xur", "_xurt", "_xsysrunid"})
        merged.remove(QString::fromLatin1(name));
    const QVariantMap ours = currentValues(g);
    for (auto it = ours.cbegin(); it != ours.cend(); ++it) {
        const auto read = g.settingsAsRead.constFind(it.key());
        const auto stored = merged.constFind(it.key());
        // A value with no snapshot counts as changed. An unchanged one leaves the file's value
        // alone, but is still written if the file lacks it.
        const bool unchanged = read != g.settingsAsRead.cend() && read.value() == it.value();
        if (unchanged && stored != merged.cend())
            continue;
        // Merging byte by byte needs all three versions as bytes. Otherwise our value replaces the
        // stored one whole, as when the file holds the string as C text or the value is a number.
        if (it.value().metaType().id() == QMetaType::QByteArray && read != g.settingsAsRead.cend() && stored != merged.cend()
            && stored.value().metaType().id() == QMetaType::QByteArray)
            merged.insert(it.key(), mergedBytes(it.value().toByteArray(), read.value().toByteArray(), stored.value().toByteArray()));
        else
            merged.insert(it.key(), it.value());
    }
    if (store::Status s = writeSettingsValues(path, merged, english); !s)
        return s;
    // The snapshot must be what memory holds, not the merged result. Say another station changed a
    // number from 1 to 2 while ours stayed 1: with 2 in the snapshot, our 1 would look like a
    // change and the next save would undo theirs. It is set only after a successful write, so a
    // failed save still knows its changes.
    g.settingsAsRead = ours;
    return store::Status::ok();
}

store::Status saveSettings(Globals& g) { return saveSettings(g, settingsFilePath(g)); }

store::StoreConfig storeConfigFrom(const Globals& g)
{
    store::StoreConfig c;
    // Trimmed and lowered the same way as in the check at load, so " Postgres " is recognised in
    // both places. An empty name selects SQLite.
    const QString engine = g._xdbengine.trimmed().toLower();
    // Only the two known names reach here: reading the file refuses any other.
    c.engine = engine == u"postgresql" || engine == u"postgres" ? store::Engine::PostgreSQL : store::Engine::SQLite;
    c.dataDir = g.dataDir.isEmpty() ? QDir(g.home).absoluteFilePath(QStringLiteral("data")) : g.dataDir;
    c.host = g._xdbhost.trimmed();
    // Zero means no port was set and leaves the configuration's own default.
    if (g._xdbport > 0)
        c.port = g._xdbport;
    c.database = g._xdbname.trimmed();
    c.user = g._xdbuser.trimmed();
    // Main 81: the attempts of a save the server ended for a deadlock; 0 or
    // no number gives 20.
    const int attempts = g.getmark(m81_sqltries, 3).trimmed().toInt();
    c.saveAttempts = attempts > 0 ? attempts : 20;
    return c;
}

} // namespace vn::core
