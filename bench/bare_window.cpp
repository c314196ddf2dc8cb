// The floor of the program-start bench: the plainest Qt program that draws
// the same first window (a main window of the same size with a window area
// and a status line) and ends once it has been painted, as the program does
// under VN_QUIT_WHEN_DRAWN. It links Qt Widgets and nothing else.
#include "quitwhendrawn.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vn::QuitWhenDrawn quit;
    quit.installWhenAsked(app);
    QMainWindow window;
    window.setCentralWidget(new QMdiArea(&window));
    window.setWindowTitle(QStringLiteral("Vornalt"));
    window.resize(1024, 720);
    window.statusBar();
    window.show();
    return app.exec();
}
