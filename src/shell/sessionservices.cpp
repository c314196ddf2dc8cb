/*
 * Answers requests for files, pages, help, printers and programs with modal dialogs, the system's
 * URL handler and detached processes. The choosing methods return only once the user is done.
 * Printer set-up works on the session handed to setReports(), so that call has to come first.
 */
#include "shell/sessionservices.h"

#include "core/init.h"
#include "reporting/pagerange.h"
#include "reporting/printersetup.h"
#include "reporting/reportsession.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace vn::shell {

QString Desktop::chooseFile(QWidget* parent, const QString& prompt, const QString& filter)
{
    QFileDialog d(parent, prompt);
    d.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        d.setNameFilter(filter);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    // An empty string tells the caller that nothing was chosen.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

QString Desktop::pageScope(QWidget* parent, const QString& caption)
{
    reporting::PageScopeDialog d(caption, parent);
    // The result of exec() is not looked at: the answer is whatever the dialog holds when it
    // closes, cancelled or not.
    d.exec();
    return d.lcPagescope();
}

QPair<int, int> Desktop::pageNumbers(QWidget* parent, int total)
{
    reporting::PageNumberDialog d(total, m_g.english(), parent);
    d.exec();
    return {d.fromPage(), d.toPage()};
}

void Desktop::showHelp(const QString& topic)
{
    if (topic.trimmed().isEmpty())
        return;
    const QUrl url = core::helpTopicUrl(m_g, topic);
    if (url.isEmpty())
        core::msgbox(m_g, core::missingHelpMessage(m_g));
    else
        QDesktopServices::openUrl(url);
}

void Desktop::printerSetup(bool choose)
{
    // Until setReports() has given a session the request is dropped without a message.
    if (!m_reports)
        return;
    if (choose)
        reporting::choosePrinter(*m_reports);
    else
        reporting::printerSetup(*m_reports);
}

bool Desktop::startProgram(const QString& program, const QStringList& arguments)
{
    // True means only that the process started; its exit code is not seen here.
    return QProcess::startDetached(program, arguments);
}

void Desktop::openFile(const QString& path, int)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace vn::shell
