// Vornalt ERP: start-up, the main window and the event loop.
#include "framework/registry.h"
#include "shell/industrychoice.h"
#include "shell/mainwindow.h"
#include "shell/messagedialogs.h"
#include "shell/programfolder.h"
#include "shell/workspace.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));

    // Passing status texts (the first start builds the databases) in a small
    // window that does not wait for the user.
    QLabel statusWindow;
    statusWindow.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    statusWindow.setMinimumWidth(360);
    statusWindow.setMargin(12);
    auto displayStatus = [&](const QString& text) {
        statusWindow.setText(text);
        if (!statusWindow.isVisible())
            statusWindow.show();
        QApplication::processEvents();
    };

    const QString home = vn::shell::resolveHome(app.arguments());
    auto started = vn::shell::startProgram(home, displayStatus);
    statusWindow.hide();
    if (!started) {
        QMessageBox::critical(nullptr, QStringLiteral("禾澄ERP"), started.message());
        return 1;
    }
    vn::shell::MainWindow window(**started);
    vn::shell::installMessageDialogs(&window);
    (*started)->store->setWaitNotifier([&](bool waiting) {
        window.showStatus(waiting ? QStringLiteral("資料被其他工作站使用中,等待中...") : QString());
    });
    // The menus' screens and the workspace: the first-start choice, or the menu.
    vn::framework::ScreenRegistry registry;
    vn::shell::registerMenuScreens(registry);
    vn::framework::FormEnv env((*started)->globals, *(*started)->store);
    env.registry = &registry;
    env.mdiArea = window.mdiArea();
    const auto workspace = vn::shell::openWorkspace(window, env, vn::shell::globalsRights((*started)->globals),
                                                    {{}, [] { QApplication::quit(); }}, {});
    if (workspace != vn::shell::WorkspaceOutcome::Running) {
        vn::shell::stopProgram(**started);
        if (workspace == vn::shell::WorkspaceOutcome::Restart && !vn::shell::restartProgram())
            return 1;
        return 0;
    }
    window.show();
    const int rc = app.exec();
    vn::shell::stopProgram(**started);
    return rc;
}
