/*
 * Each text that reaches the installed handler is turned by core::describeMessage into a kind, a
 * message and buttons, and these decide which window appears. Wait texts return 0, either after a
 * key or click or straight away; a box with buttons returns the code of the one chosen. One window
 * for passing messages is kept between calls and hidden before the next message is shown.
 */
#include "shell/messagedialogs.h"

#include "core/messages.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vn::shell {

namespace {

// A small frameless window with one text.
class WaitWindow : public QDialog {
public:
    explicit WaitWindow(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_label(new QLabel(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        m_label->setMargin(12);
        setObjectName(QStringLiteral("vn_waitwindow"));
    }
    // Resized with each text, since the passing window is reused for messages of different
    // lengths.
    void setText(const QString& text) { m_label->setText(text); adjustSize(); }

protected:
    // A "D" window ends with the first key press or click.
    void keyPressEvent(QKeyEvent*) override { accept(); }
    void mousePressEvent(QMouseEvent*) override { accept(); }

private:
    QLabel* m_label;
};

QMessageBox::Icon iconOf(core::MessageIcon icon)
{
    switch (icon) {
    case core::MessageIcon::Information: return QMessageBox::Information;
    case core::MessageIcon::Stop: return QMessageBox::Critical;
    case core::MessageIcon::Question: return QMessageBox::Question;
    case core::MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void installMessageDialogs(QWidget* parent, bool english)
{
    // The handler can outlive the parent: the pointer then reads null and the dialogs open without
    // an owner.
    QPointer<QWidget> owner(parent);
    auto passing = std::make_shared<QPointer<WaitWindow>>();
    core::setMessageHandler([owner, passing, english](const QString& text) -> int {
        const core::MessageSpec what = core::describeMessage(text, english);
        if (*passing)
            (*passing)->hide();
        if (what.isWait) {
            if (what.waitsForKey) {
                WaitWindow w(owner);
                w.setText(what.message);
                w.exec();
                return 0;
            }
            // "C": shown and gone again without waiting for anyone.
            if (!*passing)
                *passing = new WaitWindow(owner);
            (*passing)->setText(what.message);
            (*passing)->show();
            QTimer::singleShot(1500, *passing, [p = *passing] {
                if (p)
                    p->hide();
            });
            // The caller may go straight on with long work, so pending events are handled here to
            // let the window be painted.
            QApplication::processEvents();
            return 0;
        }
        QMessageBox box(iconOf(what.icon), what.title, what.message, QMessageBox::NoButton, owner);
        // For buttons added by caption exec() gives no usable code, so the answer is looked up by
        // the button clicked.
        QHash<QAbstractButton*, int> codes;
        for (int i = 0; i < what.buttons.size(); ++i) {
            const auto& b = what.buttons[i];
            QPushButton* button = box.addButton(b.caption, i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
            codes.insert(button, b.code);
            if (i == what.defaultIndex)
                box.setDefaultButton(button);
            // Escape counts as the last button: with codes 6 and 7 in that order it returns 7. A
            // lone button is both first and last.
            if (i == what.buttons.size() - 1)
                box.setEscapeButton(button);
        }
        box.exec();
        return codes.value(box.clickedButton(), what.buttons.isEmpty() ? 0 : what.buttons.last().code);
    });
}

} // namespace vn::shell
