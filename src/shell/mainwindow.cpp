#include "shell/mainwindow.h"

#include "shell/desktop.h"
#include "shell/exit.h"
#include "shell/programfolder.h"
#include "shell/programsession.h"
#include "shell/startup.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenuBar>
#include <QPixmap>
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
    setWindowTitle(mainCaption(session.globals));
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

void MainWindow::dress()
{
    const core::Globals& g = m_session.globals;
    setWindowTitle(mainCaption(g));
    setWindowIcon(QIcon(programPicture(g, QStringLiteral("vornalt.png"))));
    const QPixmap background(programPicture(g, QStringLiteral("vnbk.png")));
    if (!background.isNull())
        m_mdi->setBackground(QBrush(background.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void MainWindow::showStatus(const QString& text)
{
    statusBar()->showMessage(text);
}

void MainWindow::setBarsVisible(bool visible)
{
    menuBar()->setVisible(visible);
    statusBar()->setVisible(visible);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (requestExit(m_session.globals))
        event->accept();
    else
        event->ignore();
}

} // namespace vn::shell
