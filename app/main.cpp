// Vornalt ERP: start-up, the main window and the event loop.
#include "core/messages.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));

    const QString home = vn::shell::resolveHome(app.arguments());
    auto started = vn::shell::startProgram(home, {});
    if (!started) {
        QMessageBox::critical(nullptr, QStringLiteral("禾澄ERP"), started.message());
        return 1;
    }
    vn::shell::MainWindow window(**started);
    window.show();
    const int rc = app.exec();
    vn::shell::stopProgram(**started);
    return rc;
}
