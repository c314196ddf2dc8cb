// Vornalt ERP: the program's start, run and end.
#include "shell/programmain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));
    return vn::shell::programMain(QApplication::arguments());
}
