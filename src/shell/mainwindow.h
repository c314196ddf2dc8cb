#pragma once
// The main window: screens open inside its document area or on top of it.
// Its close box runs the exit procedure.

#include "framework/mainwindowframe.h"

#include <QDateTime>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>

class QMdiArea;

#include <future>

namespace vn::shell {

struct ProgramSession;

class MainWindow : public QMainWindow, public framework::MainWindowFrame {
    Q_OBJECT
public:
    explicit MainWindow(ProgramSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;
    QMdiArea* mdiArea() const { return m_mdi; }
    ProgramSession& session() { return m_session; }
    // A passing status text (build progress and the like).
    void showStatus(const QString& text);
    // The caption of the company and edition, the icon and the background
    // picture of the program folder's jpg folder.
    void dress();
    // The menu bar and the status bar, hidden while a screen needs the
    // whole window (the consultation counter).
    void setBarsVisible(bool visible);

    // The frame a screen that takes the whole window changes and puts back.
    framework::FrameState frameState() const override;
    void applyFrame(const framework::FrameState& state) override;
    QSize availableSize() const override;
    // The background picture as last drawn: scaled to the window area's size
    // when that size is first painted (empty before).
    QSize backgroundSize() const { return m_backgroundFor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProgramSession& m_session;
    QMdiArea* m_mdi;
    // The icon and the background picture, read on a worker from when the
    // window is made until it is dressed.
    struct Pictures {
        QString iconFile, backgroundFile;
        QDateTime iconChanged, backgroundChanged;   // when the files read were last written
        QImage icon, background;
        bool backgroundStrips = false;
    };
    std::future<Pictures> m_ahead;
    QPixmap m_background;         // as read from the folder
    QPixmap m_backgroundScaled;   // at the window area's size, or one strip of it
    QSize m_backgroundFor;        // the window area's size it was scaled to
    bool m_backgroundStrips = false;   // its columns alike: scaled as one strip, repeated across
};

} // namespace vn::shell
