// The floor of the program-start bench: the plainest Qt program that draws
// the same first window (a main window of the same size with a window area
// and a status line) and ends once it has been painted, as the program does
// under VN_QUIT_WHEN_DRAWN. It links Qt Widgets and nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

#include <unistd.h>

namespace {

class QuitWhenDrawn : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QuitWhenDrawn quit;
    app.installEventFilter(&quit);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.setWindowTitle(QStringLiteral("Vornalt"));
    window.resize(1024, 720);
    window.statusBar();
    window.show();
    return app.exec();
}
