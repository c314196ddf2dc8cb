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

static QString key(char string, int pos)
{
    return QString(QChar(string == 'm' ? ' ' : QChar(string).toLower())) + u':' + QString::number(pos);
}

QString MarkTable::read(char string, int pos, int len) const
{
    QString out;
    for (int i = 0; i < len; ++i)
        out += m_chars.value(key(string, pos + i), u'0');
    return out;
}

MarkTable& MarkTable::set(char string, int pos, const QString& value)
{
    for (int i = 0; i < value.size(); ++i)
        m_chars.insert(key(string, pos + i), value[i]);
    return *this;
}

QString SettingsMarks::read(char string, int pos, int len) const
{
    return m_ts.position(string == ' ' ? QStringLiteral("m") : QString(QChar(string)), pos, len);
}

} // namespace vn::touch
