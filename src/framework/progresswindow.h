#pragma once
// A progress window with a cancel button for the long runs of the
// maintenance screens (structure update, restore, address import). The run
// itself is one transaction: a cancel rolls it back and nothing changes.

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>

namespace vn::framework {

class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& caption);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void show(int done, int total);
    // The text above the bar.
    void setText(const QString& text);
    bool cancelled() const;
    // The two as a run's callbacks, together with an outside cancel (tests).
    std::function<void(int, int)> progress();
    std::function<bool()> cancel(std::function<bool()> outside);

private:
    QPointer<QProgressDialog> m_dialog;
};

} // namespace vn::framework
