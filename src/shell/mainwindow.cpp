#include "shell/mainwindow.h"

#include "shell/exit.h"
#include "shell/programfolder.h"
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
    setWindowTitle(mainCaption(session.globals));
    resize(1024, 720);
    statusBar();
}

void MainWindow::dress()
{
    const core::Globals& g = m_session.globals;
    setWindowTitle(mainCaption(g));
    auto picture = [&](const QString& name) {
        const QString own = QDir(g.home).absoluteFilePath(QStringLiteral("jpg/") + name);
        return QFile::exists(own) ? own : QDir(resourceFolder()).absoluteFilePath(QStringLiteral("jpg/") + name);
    };
    setWindowIcon(QIcon(picture(QStringLiteral("vornalt.png"))));
    const QPixmap background(picture(QStringLiteral("vnbk.png")));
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
