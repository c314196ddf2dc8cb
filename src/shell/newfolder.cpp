#include "shell/newfolder.h"

#include "settings/positiontable.h"

#include "shell/version.h"
#include "store/texts.h"

#include <QFile>

namespace vn::shell {

store::Status applyNewFolderDefaults(core::Globals& g)
{
    QFile file(QStringLiteral(":/settings/newfolder.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return store::Status::fail(store::uiText(g.english(), "程式缺少新資料夾的預設值", "The program lacks the defaults of a new folder"));
    g.padMarks();
    // The settings forms' own defaults first; the start-up's rows follow
    // and win where both name a position.
    auto forms = settings::newFolderDefaults();
    if (!forms)
        return forms.status();
    for (const settings::DefaultSetting& d : *forms)
        g.setmark(d.string == u"m" ? QString() : d.string, d.pos, d.value);
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList cells = line.split(u'\t');
        bool ok = false;
        const int pos = cells.value(1).toInt(&ok);
        const QString name = cells.value(0);
        // "t" and a string's name: that string of the touch station's own settings.
        const bool touch = name.size() == 2 && name.at(0) == u't' && g.touchMarkString(name.at(1));
        if (cells.size() != 3 || !ok || pos < 1 || !(touch || (name.size() == 1 && g.markString(name.at(0)))))
            return store::Status::fail(store::uiText(g.english(), "新資料夾的預設值有誤:%1", "A default of a new folder is wrong: %1").arg(line));
        if (touch)
            g.settsmark(name.mid(1), pos, cells[2]);
        else
            g.setmark(name, pos, cells[2]);
    }
    // The folder is at the program's version: nothing to update at its first start.
    g._xoldverno = kVerno;
    return store::Status::ok();
}

} // namespace vn::shell
