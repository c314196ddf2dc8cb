#pragma once
// The main window: screens open inside its document area or on top of it.
// Its close box runs the exit procedure.

#include "framework/mainwindowframe.h"

#include <QMainWindow>

class QMdiArea;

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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ProgramSession& m_session;
    QMdiArea* m_mdi;
};

} // namespace vn::shell
