/*
 * Compares the settings strings with copies taken earlier and lists the bytes that differ. One
 * table pairs each string with its copy, and both modes walk it, so they cover the same strings.
 * INIT has to run before COMP, since COMP measures against whatever the copies in Globals hold.
 * COMP leaves the copies alone, so a second COMP still counts from the last INIT.
 */
#include "core/sysmarkreport.h"

#include "core/messages.h"
#include "core/settingpositions.h"
#include "store/texts.h"

namespace vn::core {

namespace {

struct Pair {
    QByteArray Globals::*now;
    QByteArray Globals::*snapshot;
    char name;
};

const Pair kPairs[] = {
    {&Globals::_xsysmark, &Globals::_ysysmark, ' '},   {&Globals::_xsysmark2, &Globals::_ysysmark2, '2'},
    {&Globals::_xsysmark3, &Globals::_ysysmark3, '3'}, {&Globals::_xsysmark4, &Globals::_ysysmark4, '4'},
    {&Globals::_xsysmark5, &Globals::_ysysmark5, '5'}, {&Globals::_xsysmark6, &Globals::_ysysmark6, '6'},
    {&Globals::_xsysmark7, &Globals::_ysysmark7, '7'}, {&Globals::_xsysmark8, &Globals::_ysysmark8, '8'},
    {&Globals::_xsysmark9, &Globals::_ysysmark9, '9'}, {&Globals::_xsysmark0, &Globals::_ysysmark0, '0'},
};

QString head(char name, bool english)
{
    if (name == ' ')
        return QStringLiteral("<參 >");
    // Strings 2 and 3 keep the Chinese head in English too, as the main string does.
    if (name == '2' || name == '3' || !english)
        return QStringLiteral("<參%1>").arg(QChar::fromLatin1(name));
    return QStringLiteral("<Parameter%1>").arg(QChar::fromLatin1(name));
}

QChar at(const QByteArray& s, int i)
{
    // A position past the end reads as '^', so both strings can be walked to the longer length
    // without indexing out of range.
    return i < s.size() ? QChar::fromLatin1(s[i]) : QChar(u'^');
}

} // namespace

QString chksysMark(Globals& g, const QString& mode)
{
    const bool en = g.english();
    if (mode == u"INIT") {
        for (const Pair& p : kPairs)
            g.*p.snapshot = g.*p.now;
        return mode;
    }
    if (mode != u"COMP")
        return QStringLiteral("INIT");
    QString list;
    for (const Pair& p : kPairs) {
        const QByteArray& now = g.*p.now;
        const QByteArray& old = g.*p.snapshot;
        QString section;
        if (now.size() != old.size())
            section = store::uiText(en, "原長:%1新長:%2,", "Original length:%1New length:%2,").arg(old.size()).arg(now.size());
        // Going from "01" to "011" gives the length note with 2 and 3, then "   3:^/1,": positions
        // count from 1, padded to four places.
        for (int i = 0; i < std::max(now.size(), old.size()); ++i)
            if (at(old, i) != at(now, i))
                section += QStringLiteral("%1:%2/%3,").arg(i + 1, 4).arg(at(old, i)).arg(at(now, i));
        if (!section.isEmpty())
            list += head(p.name, en) + section;
    }
    if (g.getmark(m107_showdiff, 1) == u"!") {
        if (list.trimmed().isEmpty())
            list = store::uiText(en, "參數無異動", "Parameter no change");
        msgbox(g, u'S' + list);
    }
    return list;
}

} // namespace vn::core
