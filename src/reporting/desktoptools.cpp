/*
 * Writes desktop entry files and builds an edit menu. genlnk() puts the entry together key by key,
 * with names and paths going through entryValue() and the program through execArgument(), then
 * saves it in one step. editMenu() ties its entries to slots called by name; tool_menu_model()
 * shows that menu and deletes it after the choice.
 */
#include "reporting/desktoptools.h"

#include "framework/stdforms.h"
#include "store/texts.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

namespace vn::reporting {

using store::Result;

namespace {

// A value of a desktop entry: no line breaks, backslashes escaped.
QString entryValue(const QString& v)
{
    QString out = v;
    // Backslashes go first; done last, the one in a new \n would be doubled too.
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
    return out;
}

// One argument of the Exec key, quoted as the desktop entry rules ask, so a
// path with blanks or quotes stays one argument and runs nothing else.
QString execArgument(const QString& arg)
{
    QString q = arg;
    for (const char* c : {"\\", "\"", "`", "$"})
        q.replace(QLatin1String(c), QStringLiteral("\\") + QLatin1String(c));
    // A single percent sign would start a field code in the Exec key.
    q.replace(u'%', QStringLiteral("%%"));
    // Escaped a second time as an entry value: a$b becomes a\$b above and is written as "a\\$b".
    return entryValue(u'"' + q + u'"');
}

} // namespace

Result<QString> genlnk(const QString& name, const QString& target, const QString& icon, const QString& workdir,
                       bool english, const QString& folder)
{
    const QString base = name.trimmed();
    // A slash would make the name a path into another folder.
    if (base.isEmpty() || base.contains(u'/'))
        return Result<QString>::fail(store::uiText(english, "檔案無法建立:%1", "The file cannot be created: %1").arg(name));
    const QString dir = folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) : folder;
    const QString path = QDir(dir).filePath(base + QStringLiteral(".desktop"));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + entryValue(base) + u'\n';
    text += QStringLiteral("Comment=") + store::uiText(english, "禾澄ERP執行捷徑 2005.05.10", "Vornalt ERP run path 2005.05.10") + u'\n';
    text += QStringLiteral("Exec=") + execArgument(target) + u'\n';
    if (!workdir.isEmpty())
        text += QStringLiteral("Path=") + entryValue(workdir) + u'\n';
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + entryValue(icon) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    // QSaveFile replaces the file only on commit(), so a failed write leaves an existing shortcut
    // as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        return Result<QString>::fail(store::uiText(english, "檔案無法寫入:%1", "The file cannot be written: %1").arg(path));
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

QMenu* editMenu(QWidget* target, bool english, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    struct Entry { const char* chinese; const char* english; const char* slot; };
    for (auto e : std::initializer_list<Entry>{{"剪  下", "Cut", "cut"},
                                               {"覆  製", "Copy", "copy"},
                                               {"貼 上", "Paste", "paste"},
                                               {"全 選", "Select All", "selectAll"}}) {
        QAction* a = menu->addAction(store::uiText(english, e.chinese, e.english));
        const char* slot = e.slot;
        // Captures the slot name, a literal that outlives the loop's entry. With no target, the
        // focus widget is looked up when the entry is chosen, not when the menu is built.
        QObject::connect(a, &QAction::triggered, menu, [target, slot] {
            QWidget* w = target ? target : QApplication::focusWidget();
            if (w)
                QMetaObject::invokeMethod(w, slot);
        });
    }
    return menu;
}

void tool_menu_model(QWidget* target)
{
    // Settled before the menu opens, so the language and the entries go by the same widget.
    QWidget* w = target ? target : QApplication::focusWidget();
    QMenu* menu = editMenu(w, framework::inEnglish(w));
    menu->exec(QCursor::pos());
    // The menu has no parent to delete it.
    delete menu;
}

} // namespace vn::reporting
