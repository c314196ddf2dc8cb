#include "shell/mainwindow.h"

#include "core/sidework.h"
#include "shell/desktop.h"
#include "shell/exit.h"
#include "shell/programfolder.h"
#include "shell/programsession.h"
#include "shell/startup.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>

namespace vn::shell {

namespace {

QDateTime lastWritten(const QString& file)
{
    return QFileInfo(file).lastModified();
}

// Whether every row of `picture` is one colour.
bool columnsAlike(const QImage& picture)
{
    const QImage rows = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < rows.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rows.constScanLine(y));
        if (!std::all_of(line, line + rows.width(), [first = line[0]](QRgb p) { return p == first; }))
            return false;
    }
    return true;
}

} // namespace

MainWindow::MainWindow(ProgramSession& session, QWidget* parent) : QMainWindow(parent), m_session(session), m_mdi(new QMdiArea(this))
{
    setCentralWidget(m_mdi);
    // Screens that are not modal open inside the window; report dialogs sit on it.
    if (session.env) {
        session.env->mdiArea = m_mdi;
        session.env->frame = this;
    }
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
    // The first picture read loads the picture formats too: on a worker
    // beside the window being built, both are ready when it is dressed.
    m_ahead = core::runBeside([icon = programPicture(session.globals, QStringLiteral("vornalt.png")),
                               background = programPicture(session.globals, QStringLiteral("vnbk.png"))] {
        Pictures read{icon, background, lastWritten(icon), lastWritten(background), QImage(icon), QImage(background)};
        // In the formats a pixmap keeps, so taking them over copies nothing.
        if (!read.background.isNull()) {
            read.backgroundStrips = columnsAlike(read.background);
            const bool alpha = read.background.hasAlphaChannel();
            read.background = std::move(read.background).convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        }
        if (read.icon.hasAlphaChannel())
            read.icon = std::move(read.icon).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return read;
    });
    statusBar();
}

MainWindow::~MainWindow()
{
    if (m_ahead.valid())
        m_ahead.wait();
    if (m_session.store)
        m_session.store->setWaitNotifier({});
    if (m_session.env) {
        m_session.env->mdiArea = nullptr;
        if (m_session.env->frame == this)
            m_session.env->frame = nullptr;
    }
}

void MainWindow::dress()
{
    const core::Globals& g = m_session.globals;
    setWindowTitle(mainCaption(g));
    // The pictures read ahead, when they are still the folder's files as they
    // stand; read here otherwise (a later dressing, a file changed meanwhile).
    Pictures ahead = m_ahead.valid() ? m_ahead.get() : Pictures{};
    const QString icon = programPicture(g, QStringLiteral("vornalt.png"));
    if (icon == ahead.iconFile && !ahead.icon.isNull() && lastWritten(icon) == ahead.iconChanged)
        setWindowIcon(QIcon(QPixmap::fromImage(std::move(ahead.icon))));
    else
        setWindowIcon(QIcon(icon));
    // The picture fills the window area at the size it is shown: scaled when
    // a size is first painted, not before the window is maximized (which
    // would scale it twice, the first time to a size never shown, and tile it).
    const QString background = programPicture(g, QStringLiteral("vnbk.png"));
    const bool readAhead = background == ahead.backgroundFile && lastWritten(background) == ahead.backgroundChanged;
    m_background = readAhead ? QPixmap::fromImage(std::move(ahead.background)) : QPixmap(background);
    m_backgroundScaled = QPixmap();
    m_backgroundFor = QSize();
    if (m_background.isNull())
        return;
    m_backgroundStrips = readAhead ? ahead.backgroundStrips : columnsAlike(m_background.toImage());
    m_mdi->setBackground(Qt::NoBrush);
    m_mdi->viewport()->installEventFilter(this);
    m_mdi->viewport()->update();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_mdi->viewport() && !m_background.isNull()) {
        QWidget* area = m_mdi->viewport();
        if (m_backgroundFor != area->size()) {
            // Drawn with bilinear filtering rather than scaled by averaging:
            // the picture is only ever enlarged, where both look alike and
            // drawing takes a fraction of the time. A picture whose columns
            // are alike (the program's own gradient) filters to columns
            // alike: one strip of it at the area's height, repeated across,
            // gives the same pixels for a fraction of the work and memory.
            m_backgroundFor = area->size();
            m_backgroundScaled = QPixmap(m_backgroundStrips ? QSize(m_background.width(), m_backgroundFor.height()) : m_backgroundFor);
            QPainter scale(&m_backgroundScaled);
            scale.setRenderHint(QPainter::SmoothPixmapTransform);
            scale.drawPixmap(m_backgroundScaled.rect(), m_background);
        }
        // Drawn before the area paints its own (empty) background.
        QPainter painter(area);
        const QRect dirty = static_cast<QPaintEvent*>(event)->rect();
        if (m_backgroundStrips)
            painter.drawTiledPixmap(dirty, m_backgroundScaled, dirty.topLeft());
        else
            painter.drawPixmap(dirty, m_backgroundScaled, dirty);
    }
    return QMainWindow::eventFilter(watched, event);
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

framework::FrameState MainWindow::frameState() const
{
    framework::FrameState s;
    s.menuBar = menuBar()->isVisibleTo(this) || !isVisible();
    const Qt::WindowFlags f = windowFlags();
    s.closeBox = f.testFlag(Qt::WindowCloseButtonHint) || !f.testFlag(Qt::CustomizeWindowHint);
    s.maximizeButton = f.testFlag(Qt::WindowMaximizeButtonHint) || !f.testFlag(Qt::CustomizeWindowHint);
    s.titleBar = !f.testFlag(Qt::FramelessWindowHint);
    s.mdiMode = m_mdi->isVisibleTo(this) || !isVisible();
    s.maximized = isMaximized();
    s.size = size();
    return s;
}

void MainWindow::applyFrame(const framework::FrameState& s)
{
    menuBar()->setVisible(s.menuBar);
    Qt::WindowFlags f = windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;
    f.setFlag(Qt::WindowCloseButtonHint, s.closeBox);
    f.setFlag(Qt::WindowMaximizeButtonHint, s.maximizeButton);
    f.setFlag(Qt::FramelessWindowHint, !s.titleBar);
    const bool shown = isVisible();
    if (f != windowFlags())
        setWindowFlags(f);
    m_mdi->setVisible(s.mdiMode);
    if (s.maximized) {
        if (shown)
            showMaximized();
        return;
    }
    if (isMaximized())
        showNormal();
    if (s.size.isValid())
        resize(s.size);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (shown)
        show();
}

QSize MainWindow::availableSize() const
{
    const QScreen* s = screen();
    return s ? s->availableGeometry().size() : QSize(1366, 768);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (requestExit(m_session.globals))
        event->accept();
    else
        event->ignore();
}

} // namespace vn::shell
