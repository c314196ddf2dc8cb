#pragma once
// With VN_QUIT_WHEN_DRAWN set a program ends as soon as its first window
// has been painted, naming that window on the error output: the start-up
// bench times a start by it, the program's and its bare floor's alike.
// Nothing is shut down, since nothing was done.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace vn {

class QuitWhenDrawn : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && !m_seen) {
            m_seen = true;
            const QByteArray name = watched->metaObject()->className();
            // Queued: the window's children are painted and the window shown first.
            QTimer::singleShot(0, [name] {
                std::fprintf(stderr, "drawn: %s\n", name.constData());
                std::fflush(stderr);
                ::_exit(0);
            });
        }
        return false;
    }

    // Watches the application when the environment asks for it.
    void installWhenAsked(QCoreApplication& app)
    {
        if (qEnvironmentVariableIsSet("VN_QUIT_WHEN_DRAWN"))
            app.installEventFilter(this);
    }

private:
    bool m_seen = false;
};

} // namespace vn
