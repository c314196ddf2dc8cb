#include "shell/exit.h"
#include "core/messages.h"

#include "framework/cmdmenu.h"
#include "framework/stdforms.h"
#include "store/texts.h"

#include <QApplication>
#include <QPointer>

namespace vn::shell {

QList<framework::StdForms*> unsavedScreens()
{
    QList<framework::StdForms*> out;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* form = qobject_cast<framework::StdForms*>(w);
        if (form && form->isStarted() && !form->isReleased() && (form->pcondflag == framework::ScreenMode::Adding || form->pcondflag == framework::ScreenMode::Editing)
            && form->findChild<framework::CmdMenu*>())
            out.append(form);
    }
    return out;
}

bool confirmExit(core::Globals& g, const QList<framework::StdForms*>& screens)
{
    if (!screens.isEmpty()) {
        QStringList names;
        for (const framework::StdForms* f : screens)
            names.append(f->windowTitle().trimmed());
        // No is the default: a careless Enter must not lose the entries.
        const QString text = store::uiText(g.english(), "N下列畫面仍在新增或修改中,資料尚未存檔:\n%1\n是否確定結束系統?",
                                           "NThese screens are still adding or editing and are not saved:\n%1\nEnd the program anyway?")
                                 .arg(names.join(u'\n'));
        if (core::msgbox(g, text) != core::Answer::Yes)
            return false;
    }
    return true;
}

bool requestExit(core::Globals& g, const QList<framework::StdForms*>& screens)
{
    if (!confirmExit(g, screens))
        return false;
    // Every screen still open ends first: its cursors close and its window
    // takes the close the quit sends (an open screen refuses any other).
    QList<QPointer<framework::StdForms>> open;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* form = qobject_cast<framework::StdForms*>(w); form && form->isStarted() && !form->isReleased())
            open.append(form);
    for (const QPointer<framework::StdForms>& form : open)
        if (form && !form->isReleased())
            form->release();
    QCoreApplication::quit();
    return true;
}

} // namespace vn::shell
