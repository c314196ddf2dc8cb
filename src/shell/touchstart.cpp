/*
 * Recognises the touch switch and opens the one screen that mode needs. openTouchScreen looks the
 * screen up, makes it, starts it and shows it as a top-level window; the first step that fails
 * ends it with a message.
 */
#include "shell/touchstart.h"

#include "framework/formenv.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "store/texts.h"

#include <QObject>

namespace vn::shell {

bool touchModeRequested(const QStringList& arguments)
{
    // The search begins at index 1, so the program's own name cannot match; no match gives -1,
    // hence false.
    return arguments.indexOf(QStringLiteral("--touch"), 1) >= 1;
}

store::Result<framework::StdForms*> openTouchScreen(framework::FormEnv& env, const framework::ScreenRegistry& registry,
                                                    std::function<void()> ended)
{
    const bool english = env.g.english();
    const QString name = QLatin1String(kTouchScreenName);
    if (!registry.contains(name))
        return store::Status::fail(store::uiText(english, "S 本系統未安裝觸控銷售畫面 tssales,無法以觸控模式啟動",
                                                 "S The touch sales screen tssales is not installed; the program cannot start in touch mode"));
    std::unique_ptr<framework::StdForms> form = registry.make(env, name);
    if (!form || !form->start())
        return store::Status::fail(store::uiText(english, "S 觸控銷售畫面無法開啟", "S The touch sales screen could not be opened"));
    // A form that fails to start is still owned by the unique_ptr and destroyed on return; from
    // here on that pointer no longer owns it.
    framework::StdForms* screen = form.release();
    screen->deleteOnRelease = true;
    // A window of its own, not a child of the desktop's workspace.
    screen->setParent(nullptr, Qt::Window);
    // An empty `ended` is not connected, because calling an empty std::function throws.
    if (ended)
        QObject::connect(screen, &framework::StdForms::released, [ended = std::move(ended)] { ended(); });
    screen->showFullScreen();
    return screen;
}

} // namespace vn::shell
