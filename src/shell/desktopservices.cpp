/*
 * Gives a form environment default handlers built on Qt's dialogs, QDesktopServices and QProcess.
 * Each one is put in only where the environment holds none, so a handler set beforehand stays, and
 * a second run changes nothing. The handlers run later, when they are called through the
 * environment.
 */
#include "shell/desktopservices.h"

#include "core/init.h"
#include "framework/formenv.h"
#include "reporting/pagerange.h"
#include "reporting/printersetup.h"
#include "reporting/reportsession.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace vn::shell {

void installDesktopServices(framework::FormEnv& env, reporting::ReportSession& reports)
{
    if (!env.chooseFile)
        env.chooseFile = [](QWidget* parent, const QString& prompt, const QString& filter) {
            QFileDialog d(parent, prompt);
            d.setFileMode(QFileDialog::ExistingFile);
            if (!filter.isEmpty())
                d.setNameFilter(filter);
            d.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
            // Cancelling answers an empty string, which the caller must take as no file chosen.
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
                return QString();
            return d.selectedFiles().first();
        };
    if (!env.pageScope)
        env.pageScope = [](const QString& caption) {
            reporting::PageScopeDialog d(caption);
            d.exec();
            return d.lcPagescope();
        };
    // Holds the globals by reference, so the address follows their state at the time of the call.
    if (!env.showHelp)
        env.showHelp = [&g = env.g](const QString& topic) {
            const QUrl url = core::helpTopicUrl(g, topic);
            if (!url.isEmpty())
                QDesktopServices::openUrl(url);
        };
    // Keeps a reference to `reports`, which must outlive every use of this handler.
    if (!env.printerSetup)
        env.printerSetup = [&reports](bool choose) {
            if (choose)
                reporting::choosePrinter(reports);
            else
                reporting::printerSetup(reports);
        };
    if (!env.startProgram)
        env.startProgram = [](const QString& program, const QStringList& arguments) {
            // Does not wait: the result tells whether the program started, not how it ended.
            return QProcess::startDetached(program, arguments);
        };
    if (!env.openFile)
        env.openFile = [](const QString& path, int) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

} // namespace vn::shell
