// Vornalt ERP: the program's start, run and end.
#include "core/largeblocks.h"
#include "masters/importfile.h"
#include "quitwhendrawn.h"
#include "shell/programmain.h"
#include "shell/startup.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv)
{
    vn::core::returnLargeBlocks();
    // The reader child of an .xls import: no window, no program folder.
    if (argc == 3 && qstrcmp(argv[1], vn::masters::kXlsReaderMode) == 0)
        return vn::masters::xlsReaderMain(QFile::decodeName(argv[2]));
    vn::shell::startFontConfiguration();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornalt"));
    QApplication::setOrganizationName(QStringLiteral("vornalt"));
    vn::QuitWhenDrawn quitWhenDrawn;
    quitWhenDrawn.installWhenAsked(app);
    return vn::shell::programMain(QApplication::arguments());
}
