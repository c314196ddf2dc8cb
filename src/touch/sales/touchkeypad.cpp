/*
 * Builds a fifteen-key number pad that edits one QLineEdit at a time. The constructor lays out the
 * buttons and routes each click to press(), which edits the target directly or sends it a Return
 * key event. serve() makes a field the target at once and installs the keypad as its event filter,
 * so a later focus change among the served fields moves the target too.
 */
#include "touch/sales/touchkeypad.h"

#include "touch/fingerrules.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace vn::touch {

namespace {
const QString kBack = QStringLiteral("←");
const QString kClear = QStringLiteral("清除");
const QString kEnter = QStringLiteral("確定");
} // namespace

TouchKeypad::TouchKeypad(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("keypad"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList keys{"7", "8", "9", kBack, "4", "5", "6", kClear, "1", "2", "3", kEnter, "0", "00", "."};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i], this);
        b->setObjectName(QStringLiteral("key_") + (keys[i] == kBack    ? QStringLiteral("back")
                                                   : keys[i] == kClear ? QStringLiteral("clear")
                                                   : keys[i] == kEnter ? QStringLiteral("Enter")
                                                                       : keys[i]));
        b->setFocusPolicy(Qt::NoFocus);   // the field keeps the focus and its cursor
        QFont f = b->font();
        f.setPointSize(16);
        b->setFont(f);
        b->setMinimumWidth(QFontMetrics(f).horizontalAdvance(keys[i]) + 20);
        const QString key = keys[i];
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        // Enter, the twelfth key, spans rows 2 and 3 of the last column. The bottom row holds just
        // 0, 00 and the point, so no other button lands in that cell.
        if (key == kEnter)
            grid->addWidget(b, 2, 3, 2, 1);
        else
            grid->addWidget(b, i / 4, i % 4);
    }
    fingerFriendly(this);
}

void TouchKeypad::serve(QLineEdit* field)
{
    if (!field)
        return;
    field->installEventFilter(this);
    m_target = field;
}

bool TouchKeypad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            m_target = field;
    // The focus event is observed, not consumed, so the field still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void TouchKeypad::press(const QString& key)
{
    QPointer<QLineEdit> field = m_target;
    if (!field || field->isReadOnly() || !field->isEnabled())
        return;
    if (key == kBack) {
        field->backspace();
    } else if (key == kClear) {
        field->clear();
    } else if (key == kEnter) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
    } else {
        // insert() works at the cursor and replaces selected text, as typing would.
        field->insert(key);
    }
}

} // namespace vn::touch
