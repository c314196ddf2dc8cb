#include "touch/touchmarks.h"

#include "touch/touchsettings.h"

namespace vn::touch {

bool TouchMarks::is(Mark m, QChar c) const
{
    if (!m.isSet())
        return false;
    const QString t = read(m.string, m.pos, 1);
    return t.size() == 1 && t[0] == c;
}

QChar TouchMarks::first(Mark m) const
{
    const QString t = text(m);
    return t.isEmpty() ? QChar() : t[0];
}

int TouchMarks::number(Mark m) const
{
    bool ok = false;
    const int n = text(m).trimmed().toInt(&ok);
    return ok ? n : 0;
}

static QString nameOf(char string)
{
    return string == ' ' ? QStringLiteral("m") : QString(QChar(string));
}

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

MarkTable& MarkTable::set(char string, int pos, const QString& value)
{
    const QString name = nameOf(string);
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

} // namespace vn::touch
