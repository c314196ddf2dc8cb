/*
 * Reads and writes the settings strings by name and byte position, and answers questions about
 * dates, rights and forms for a session. Reads end in substrBytes and writes in writeBytes, which
 * convert between code page 950 bytes and QString. padMarks gives unset strings their starting
 * values, so it belongs before the first reads. fixRightsMode has to run once the settings are
 * loaded, since the rights functions go by the mode it stores and not by the settings themselves.
 */
#include "core/globals.h"

#include "core/cp950.h"
#include "core/messages.h"
#include "core/settingpositions.h"

#include <QDir>

namespace vn::core {

QString Globals::picturesDir() const { return QDir(home).filePath(QStringLiteral("jpg")); }
QString Globals::scriptsDir() const { return QDir(home).filePath(QStringLiteral("scripts")); }
QString Globals::layoutsDir() const { return QDir(home).filePath(QStringLiteral("rpt")); }

QString Globals::urAt(int pad, int bar) const
{
    if (pad < 1 || pad > kPads || bar < 1 || bar > kBars)
        return {};
    // Pads lie one after another, 200 bars each: pad 18, bar 1 is element 17 * 200 + 0 = 3400. A
    // position outside the table gave null above, the same as an element never filled.
    return _xur.at((pad - 1) * kBars + (bar - 1));
}

void Globals::setUr(int pad, int bar, const QString& right)
{
    if (pad < 1 || pad > kPads || bar < 1 || bar > kBars)
        return;
    // A filled element is never null, even when the login gave it no text.
    _xur[(pad - 1) * kBars + (bar - 1)] = right.isNull() ? QStringLiteral("") : right;
}

QByteArray* Globals::markString(QChar name)
{
    return const_cast<QByteArray*>(std::as_const(*this).markString(name));
}

const QByteArray* Globals::markString(QChar name) const
{
    switch (name.toLower().unicode()) {
    case ' ': case 'm': return &_xsysmark;
    case '0': return &_xsysmark0;
    case '2': return &_xsysmark2;
    case '3': return &_xsysmark3;
    case '4': return &_xsysmark4;
    case '5': return &_xsysmark5;
    case '6': return &_xsysmark6;
    case '7': return &_xsysmark7;
    case '8': return &_xsysmark8;
    case '9': return &_xsysmark9;
    case 'a': return &_xsysmarka;
    case 'b': return &_xsysmarkb;
    case 'c': return &_xsysmarkc;
    case 'd': return &_xsysmarkd;
    case 'e': return &_xsysmarke;
    case 'f': return &_xsysmarkf;
    case 'g': return &_xsysmarkg;
    case 'h': return &_xsysmarkh;
    case 'i': return &_xsysmarki;
    case 'j': return &_xsysmarkj;
    default: return nullptr;
    }
}

namespace {

QString substrBytes(const QByteArray* s, int pos, int len)
{
    if (!s || pos < 1 || len <= 0 || pos > s->size())
        return {};
    // The cut is made in bytes before decoding, and mid shortens a range that passes the end: 5
    // bytes from position 499 of a 500-byte string give the last 2.
    return fromCp950(s->mid(pos - 1, len));
}

QChar markName(const QString& name)
{
    const QString n = name.trimmed();
    // The question mark names no string, so a name that is empty or longer than one character
    // makes the lookups return nullptr.
    return n.size() == 1 ? n.at(0) : QChar(u'?');
}

} // namespace

QString Globals::getmark(int pos, int len) const { return substrBytes(&_xsysmark, pos, len); }
QString Globals::get2mark(int pos, int len) const { return substrBytes(&_xsysmark2, pos, len); }

QString Globals::getNmark(const QString& name, int pos, int len) const
{
    const QChar n = markName(name);
    // getNmark names the numbered and lettered strings only, never the main one.
    if (n == u' ' || n.toLower() == u'm')
        return {};
    return substrBytes(markString(n), pos, len);
}

namespace {

// Writes `value` into `s` from byte position `pos`: the part before, the new
// bytes and the part after them; a string shorter than pos is padded first.
void writeBytes(QByteArray* s, int pos, const QString& value)
{
    if (!s || pos < 1)
        return;
    const QByteArray bytes = toCp950(value);
    if (s->size() < pos - 1)
        s->append(QByteArray(pos - 1 - s->size(), ' '));
    // The replaced length stops at the string's end, so a write may lengthen it: 4 bytes at
    // position 9 of a 10-byte string replace 2 and leave 12. A shorter value leaves the old bytes
    // after it, so clearing a field takes blanks for its full width.
    s->replace(pos - 1, qMin<qsizetype>(bytes.size(), qMax<qsizetype>(0, s->size() - (pos - 1))), bytes);
}

// The touch strings in the order of their one-character names.
constexpr char kTouchNames[] = "m023456789abcdefghij";
constexpr QByteArray Globals::*kTouchStrings[] = {
    &Globals::_xtsmark,  &Globals::_xtsmark0, &Globals::_xtsmark2, &Globals::_xtsmark3, &Globals::_xtsmark4,
    &Globals::_xtsmark5, &Globals::_xtsmark6, &Globals::_xtsmark7, &Globals::_xtsmark8, &Globals::_xtsmark9,
    &Globals::_xtsmarka, &Globals::_xtsmarkb, &Globals::_xtsmarkc, &Globals::_xtsmarkd, &Globals::_xtsmarke,
    &Globals::_xtsmarkf, &Globals::_xtsmarkg, &Globals::_xtsmarkh, &Globals::_xtsmarki, &Globals::_xtsmarkj,
};
// Catches an entry added to one table alone; the minus 1 leaves out the terminating zero. The
// order is not checked, and a swapped pair would send reads and writes to another string.
static_assert(std::size(kTouchStrings) == sizeof(kTouchNames) - 1);

} // namespace

void Globals::setmark(const QString& name, int pos, const QString& value)
{
    const QString trimmed = name.trimmed();
    QByteArray* s = markString(trimmed.isEmpty() ? QChar(u' ') : markName(name));
    // Where asserts are compiled out, an unknown name reaches writeBytes as nullptr and nothing is
    // written.
    Q_ASSERT_X(s, "Globals::setmark", "unknown settings string");
    writeBytes(s, pos, value);
}

QByteArray* Globals::touchMarkString(QChar name)
{
    return const_cast<QByteArray*>(std::as_const(*this).touchMarkString(name));
}

const QByteArray* Globals::touchMarkString(QChar name) const
{
    const char c = name == u' ' ? 'm' : char(name.toLower().unicode());
    for (std::size_t i = 0; i < std::size(kTouchStrings); ++i)
        if (kTouchNames[i] == c)
            return &(this->*kTouchStrings[i]);
    return nullptr;
}

QString Globals::gettsmark(const QString& name, int pos, int len) const
{
    const QString trimmed = name.trimmed();
    return substrBytes(touchMarkString(trimmed.isEmpty() ? QChar(u' ') : markName(name)), pos, len);
}

void Globals::settsmark(const QString& name, int pos, const QString& value)
{
    const QString trimmed = name.trimmed();
    QByteArray* s = touchMarkString(trimmed.isEmpty() ? QChar(u' ') : markName(name));
    Q_ASSERT_X(s, "Globals::settsmark", "unknown touch settings string");
    writeBytes(s, pos, value);
}

void Globals::padMarks()
{
    auto fit = [](QByteArray& s, char emptyFill, int emptyCount) {
        // A string of blanks counts as empty. The fill comes before the length is set, so an empty
        // numbered string ends as 400 zeros and 100 blanks, and the main string as 500 blanks.
        if (s.trimmed().isEmpty())
            s = emptyCount ? QByteArray(emptyCount, emptyFill) : QByteArray();
        if (s.size() < kMarkLength)
            s.append(QByteArray(kMarkLength - s.size(), ' '));
        else
            s.truncate(kMarkLength);
    };
    fit(_xsysmark, ' ', 0);
    for (QByteArray* s : {&_xsysmark0, &_xsysmark2, &_xsysmark3, &_xsysmark4, &_xsysmark5,
                          &_xsysmark6, &_xsysmark7, &_xsysmark8, &_xsysmark9})
        fit(*s, '0', 400);
    // A lettered string with any content keeps its stored length, so a position past its end reads
    // as empty text.
    for (QByteArray* s : {&_xsysmarka, &_xsysmarkb, &_xsysmarkc, &_xsysmarkd, &_xsysmarke,
                          &_xsysmarkf, &_xsysmarkg, &_xsysmarkh, &_xsysmarki, &_xsysmarkj})
        if (s->trimmed().isEmpty())
            *s = QByteArray(kMarkLength, '0');
    // A touch string never set reads "0" at every position; string j holds
    // the touch screen's own texts (paths, codes, names) and starts blank.
    for (auto member : kTouchStrings)
        if ((this->*member).trimmed().isEmpty())
            this->*member = QByteArray(kMarkLength, member == &Globals::_xtsmarkj ? ' ' : '0');
}

bool Globals::english() const { return getNmark(QStringLiteral("0"), m0_97_english, 1) == u"!"; }

bool Globals::rocYears() const { return getmark(m31_datetype, 1) == u"0"; }

QString Globals::dateFormat() const
{
    const QString type = getmark(m31_datetype, 1);
    return type == u"1"   ? QStringLiteral("MM/dd/yyyy")
           : type == u"2" ? QStringLiteral("yyyy/MM/dd")
           : type == u"3" ? QStringLiteral("dd/MM/yyyy")
                          : QStringLiteral("yyyy.MM.dd");
}

QString Globals::dateText(const QDate& date) const { return date.isValid() ? date.toString(dateFormat()) : QString(); }

QDate Globals::dateFromText(const QString& text) const
{
    const QString t = text.trimmed();
    // The display format decides first: 05/03/2024 is 3 May with type 1 and 5 March with type 3.
    // ISO text such as 2024-03-05 fits none of the patterns and is left to the second attempt.
    const QDate d = QDate::fromString(t, dateFormat());
    return d.isValid() ? d : QDate::fromString(t, Qt::ISODate);
}

int msgbox(Globals& g, const QString& text)
{
    g.nchoice = msgbox(text);
    return g.nchoice;
}

void fixRightsMode(Globals& g)
{
    // Passwords off is decided first, so the login mode counts only when main 40 is "1"; from
    // there any value but "0" means the user table.
    if (g.getmark(m40_password, 1) != u"1")
        g.rightsMode = Globals::RightsMode::PasswordsOff;
    else if (g.get2mark(m2_346_loginmode, 1) == u"0")
        g.rightsMode = Globals::RightsMode::SingleUser;
    else
        g.rightsMode = Globals::RightsMode::UserTable;
}

QString functionRight(const Globals& g, int pad, int bar)
{
    if (g.rightsMode != Globals::RightsMode::UserTable)
        return QStringLiteral("1111111111");
    // urAt gives null outside the table and for an element never filled; both, like a blank right,
    // become ten zeros, so callers can test the first character straight away.
    const QString right = g.urAt(pad, bar);
    return right.trimmed().isEmpty() ? QStringLiteral("0000000000") : right;
}

// True means denied, and only the first character counts: "0111111111" is refused whatever
// follows.
bool isgetright(const Globals& g, int pad, int bar)
{
    return functionRight(g, pad, bar).startsWith(u'0');
}

bool hasAdministratorRight(const Globals& g)
{
    return !isgetright(g, kAdministratorPad, kAdministratorBar);
}

bool isnullobj(const Globals& g, const QString& path)
{
    // The keys of openForms are lower case, so "Orders.Text1" is looked up as "orders"; a path
    // without a dot is taken whole.
    const QString form = path.section(u'.', 0, 0).trimmed().toLower();
    return g.openForms.value(form, 0) > 0;
}

QVariant isSenabled(const Globals& g, const QString& path)
{
    // Calling an empty std::function throws, so a session without the hook answers false, as does
    // a path the hook finds nothing for.
    if (!g.activeFormProperty)
        return false;
    const auto value = g.activeFormProperty(path);
    return value ? *value : QVariant(false);
}

} // namespace vn::core
