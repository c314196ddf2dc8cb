#pragma once
// A progress window with a cancel button for the long runs of the
// maintenance screens (structure update, restore, address import). The run
// itself is one transaction: a cancel rolls it back and nothing changes.

#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <memory>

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
    // True once cancel is pressed, or the stop key (stopOnKey) since.
    bool cancelled() const;
    // A key that stops the run as the cancel button does (F4 in the print
    // windows that loop over customers or documents). It is taken wherever
    // the focus is while this window lives; other keys are left alone.
    void stopOnKey(int key);
    // The two as a run's callbacks, together with an outside cancel (tests).
    std::function<void(int, int)> progress();
    std::function<bool()> cancel(std::function<bool()> outside);

private:
    class KeyWatch;
    QPointer<QProgressDialog> m_dialog;
    std::unique_ptr<KeyWatch> m_key;
};

} // namespace vn::framework
