// Vornalt ERP: start-up, the main window and the event loop.
#include "shell/mainwindow.h"
#include "shell/messagedialogs.h"
#include "shell/programfolder.h"
#include "shell/statuswindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));

    const QString home = vn::shell::resolveHome(app.arguments());
    auto started = [&] {
        vn::shell::StatusWindow status(home);
        return vn::shell::startProgram(home, status.display());
    }();
    if (!started) {
        vn::shell::showRunFailure(started.message());
        return 1;
    }
    vn::shell::MainWindow window(**started);
    vn::shell::installMessageDialogs(&window, (*started)->globals.english());
    window.show();
    const int rc = app.exec();
    if (const auto stopped = vn::shell::stopProgram(**started); !stopped) {
        vn::shell::showRunFailure(stopped.message());
        return rc == 0 ? 1 : rc;
    }
    return rc;
}
