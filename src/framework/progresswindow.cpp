/*
 * Shows progress and takes a cancel while the caller's run keeps the thread busy. `show` and
 * `cancelled` process waiting events, so a click or stop key is noticed as the run keeps calling
 * them. The callbacks from `progress` and `cancel` hold `this`, so the window must outlive them.
 */
#include "framework/progresswindow.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vn::framework {

class ProgressWindow::KeyWatch : public QObject {
public:
    // Filtering at the application sees the key before the focused widget does.
    explicit KeyWatch(int key) : m_key(key) { QCoreApplication::instance()->installEventFilter(this); }
    bool pressed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == m_key && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
                pressed = true;
                return true;
            }
        }
        return QObject::eventFilter(watched, e);
    }

private:
    int m_key;
};

ProgressWindow::ProgressWindow(QWidget* parent, const QString& caption)
    : m_dialog(new QProgressDialog(caption, QStringLiteral("取消"), 0, 100, parent))
{
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    // Reaching the maximum would otherwise reset and hide the dialog.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ProgressWindow::~ProgressWindow()
{
    // The pointer is null if the parent has already deleted the dialog.
    delete m_dialog.data();
}

void ProgressWindow::show(int done, int total)
{
    if (!m_dialog)
        return;
    // A maximum of 0 would turn the bar into Qt's busy indicator.
    m_dialog->setMaximum(total > 0 ? total : 1);
    m_dialog->setValue(done);
    QCoreApplication::processEvents();
}

void ProgressWindow::setText(const QString& text)
{
    if (m_dialog)
        m_dialog->setLabelText(text);
}

bool ProgressWindow::cancelled() const
{
    QCoreApplication::processEvents();
    return (m_dialog && m_dialog->wasCanceled()) || (m_key && m_key->pressed);
}

void ProgressWindow::stopOnKey(int key)
{
    // A second call replaces the first key and forgets its press.
    m_key = std::make_unique<KeyWatch>(key);
}

std::function<void(int, int)> ProgressWindow::progress()
{
    return [this](int done, int total) { show(done, total); };
}

std::function<bool()> ProgressWindow::cancel(std::function<bool()> outside)
{
    return [this, outside = std::move(outside)] { return (outside && outside()) || cancelled(); };
}

} // namespace vn::framework
