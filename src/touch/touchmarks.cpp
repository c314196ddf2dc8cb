/*
 * Turns settings positions into flags, characters and numbers, over either the session's settings
 * or a table of its own. The base class builds on the virtual read and character; both
 * implementations forward these to a TouchSettings after mapping the string ' ' to the name "m".
 */
#include "touch/touchmarks.h"

#include "touch/touchsettings.h"

namespace vn::touch {

bool TouchMarks::is(Mark m, QChar c) const
{
    if (!m.isSet())
        return false;
    const std::optional<QChar> t = character(m.string, m.pos);
    return t && *t == c;
}

std::optional<QChar> TouchMarks::character(char string, int pos) const
{
    const QString t = read(string, pos, 1);
    return t.size() == 1 ? std::optional<QChar>(t[0]) : std::nullopt;
}

QChar TouchMarks::first(Mark m) const
{
    const QString t = text(m);
    return t.isEmpty() ? QChar() : t[0];
}

int TouchMarks::number(Mark m) const
{
    bool ok = false;
    // The whole text must be a number: " 7 " gives 7, but "12a" gives 0.
    const int n = text(m).trimmed().toInt(&ok);
    return ok ? n : 0;
}

static QChar nameChar(char string) { return string == ' ' ? QChar(u'm') : QChar(QLatin1Char(string)); }

static QString nameOf(char string) { return QString(nameChar(string)); }

MarkTable::MarkTable()
{
    m_g.padMarks();
    // The main string's shared positions read "0" like every touch position.
    for (int pos : {31, 40, 250, 251, 252, 274, 328})
        m_g.setmark(QStringLiteral("m"), pos, QStringLiteral("0"));
}

QString MarkTable::read(char string, int pos, int len) const
{
    return m_ts.position(nameOf(string), pos, len);
}

std::optional<QChar> MarkTable::character(char string, int pos) const
{
    return m_ts.character(nameChar(string), pos);
}

MarkTable& MarkTable::set(char string, int pos, const QString& value)
{
    const QString name = nameOf(string);
    // Each character is placed on its own, because a value can run across shared and touch
    // positions. Three characters set from 5 go to 5, 6 and 7, and each must land in the store
    // that reads consult.
    for (int i = 0; i < value.size(); ++i) {
        if (TouchSettings::sharedWithSystem(name, pos + i))
            m_g.setmark(name, pos + i, value.mid(i, 1));
        else
            m_g.settsmark(name, pos + i, value.mid(i, 1));
    }
    return *this;
}

QString SettingsMarks::read(char string, int pos, int len) const
{
    return m_ts.position(nameOf(string), pos, len);
}

std::optional<QChar> SettingsMarks::character(char string, int pos) const { return m_ts.character(nameChar(string), pos); }

} // namespace vn::touch
