#include "shell/mainwindow.h"

#include "shell/programsession.h"

#include <QMdiArea>
#include <QStatusBar>

namespace vn::shell {

MainWindow::MainWindow(ProgramSession& session, QWidget* parent) : QMainWindow(parent), m_session(session), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    // Screens that are not modal open inside the window; report dialogs sit on it.
    if (session.env)
        session.env->mdiArea = m_mdi;
    if (session.reports)
        session.reports->setParentWidget(this);
    if (session.store)
        session.store->setWaitNotifier([this, english = session.globals.english()](bool waiting) {
            showStatus(!waiting ? QString()
                       : english ? QStringLiteral("The data is in use at another station, waiting...")
                                 : QStringLiteral("資料被其他工作站使用中,等待中..."));
        });
    const core::Globals& g = session.globals;
    QString caption = g._xtitle.trimmed().isEmpty() ? QStringLiteral("禾澄ERP") : g._xtitle.trimmed();
    if (!g._xverno.trimmed().isEmpty())
        caption += u' ' + g._xverno.trimmed();
    setWindowTitle(caption);
    resize(1024, 720);
    statusBar();
}

MainWindow::~MainWindow()
{
    if (m_session.store)
        m_session.store->setWaitNotifier({});
    if (m_session.env)
        m_session.env->mdiArea = nullptr;
}

void MainWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

} // namespace vn::shell
