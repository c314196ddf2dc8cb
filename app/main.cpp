// Vornalt ERP: the program's start, run and end.
#include "masters/importfile.h"
#include "shell/programmain.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

// With VN_QUIT_WHEN_DRAWN set the program ends as soon as its first window
// has been painted, naming that window on the error output: the start-up
// bench times a start by it. Nothing is shut down, since nothing was done.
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

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    // The reader child of an .xls import: no window, no program folder.
    if (argc == 3 && qstrcmp(argv[1], vn::masters::kXlsReaderMode) == 0)
        return vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));
    QuitWhenDrawn quitWhenDrawn;
    if (qEnvironmentVariableIsSet("VN_QUIT_WHEN_DRAWN"))
        app.installEventFilter(&quitWhenDrawn);
    return vn::shell::programMain(QApplication::arguments());
}
