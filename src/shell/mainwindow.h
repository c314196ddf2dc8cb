#pragma once
// The main window: screens open inside its document area or on top of it.

#include <QMainWindow>

class QMdiArea;

namespace vn::shell {

struct ProgramSession;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(ProgramSession& session, QWidget* parent = nullptr);
    ~MainWindow() override;
    QMdiArea* mdiArea() const { return m_mdi; }
    ProgramSession& session() { return m_session; }
    // A passing status text (build progress and the like).
    void showStatus(const QString& text);

private:
    ProgramSession& m_session;
    QMdiArea* m_mdi;
};

} // namespace vn::shell
