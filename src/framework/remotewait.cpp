#include "framework/remotewait.h"

#include "core/messages.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vn::framework {

TabEndsRemoteWait::TabEndsRemoteWait()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TabEndsRemoteWait::~TabEndsRemoteWait()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TabEndsRemoteWait::wait(const QString& waitText)
{
    core::msgbox(u'C' + waitText);
    // The attempts hold the interface; the keys pressed meanwhile come in here.
    QCoreApplication::processEvents();
    return !m_tab;
}

bool TabEndsRemoteWait::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        m_tab = true;
        return true;   // the key ends the wait and moves no focus
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vn::framework
