#include "shell/mainwindow.h"

#include "shell/programfolder.h"

#include <QMdiArea>
#include <QStatusBar>

namespace vn::shell {

MainWindow::MainWindow(ProgramSession& session, QWidget* parent) : QMainWindow(parent), m_session(session), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    const core::Globals& g = session.globals;
    QString caption = g._xtitle.trimmed().isEmpty() ? QStringLiteral("禾澄ERP") : g._xtitle.trimmed();
    if (!g._xverno.trimmed().isEmpty())
        caption += u' ' + g._xverno.trimmed();
    setWindowTitle(caption);
    resize(1024, 720);
    statusBar();
}

void MainWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

} // namespace vn::shell
