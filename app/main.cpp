// Vornalt ERP: the program's start, run and end.
#include "shell/messagedialogs.h"
#include "shell/programfolder.h"
#include "shell/startup.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));
    vn::shell::installMessageDialogs(nullptr);

    // Passing status texts (the first start builds the databases) in a small
    // window that does not wait for the user.
    QLabel statusWindow;
    statusWindow.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    statusWindow.setMinimumWidth(360);
    statusWindow.setMargin(12);
    vn::shell::StartupHooks hooks;
    hooks.status = [&](const QString& text) {
        if (text.isEmpty()) {
            statusWindow.hide();
            return;
        }
        statusWindow.setText(text);
        if (!statusWindow.isVisible())
            statusWindow.show();
        QApplication::processEvents();
    };
    const auto result = vn::shell::runProgram(vn::shell::resolveHome(app.arguments()), std::move(hooks));
    return result.exitCode;
}
