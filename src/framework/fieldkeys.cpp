/*
 * Gives input controls their shared function keys and edit menu. An event filter passes key
 * presses to handleCommonKey, which finds the control's form set through StdForms::of and then
 * runs the F2 callback, clicks a toolbar button or moves the focus. Nothing about the form is
 * stored, so a changed pcmdmenu or focus target counts from the next key press.
 */
#include "framework/fieldkeys.h"

#include "framework/stdforms.h"
#include "store/texts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vn::framework {

bool pressToolbarButton(QWidget* control, const QString& button)
{
    StdForms* form = StdForms::of(control);
    if (!form || form->pcmdmenu.trimmed().isEmpty())
        return false;
    QObject* toolbar = form->find(form->pcmdmenu.trimmed());
    if (!toolbar)
        return false;
    // findChild searches the whole tree below the toolbar, so the button may sit inside a nested
    // widget.
    auto* b = toolbar->findChild<QAbstractButton*>(button);
    if (!b || !b->isEnabled())
        return false;
    b->click();
    return true;
}

bool handleCommonKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers, const std::function<void()>& f2)
{
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    StdForms* form = StdForms::of(control);
    if (!form)
        return false;
    switch (key) {
    case Qt::Key_F2:
        if (!f2)
            return false;
        f2();
        return true;
    case Qt::Key_F3:
        // The result is dropped on purpose of the return value: F3 and F4 count as common keys
        // even when the button is absent or disabled.
        pressToolbarButton(control, QStringLiteral("savebtn"));
        return true;
    case Qt::Key_F4:
        pressToolbarButton(control, QStringLiteral("abortbtn"));
        return true;
    default:
        break;
    }
    // The range test relies on Qt numbering its function keys consecutively. A key with no target
    // set still returns true.
    if (key >= Qt::Key_F5 && key <= Qt::Key_F12) {
        const QString target = form->focusTarget(key).trimmed();
        if (!target.isEmpty())
            form->focusObject(target);
        return true;
    }
    return false;
}

namespace {

class CommonKeys : public QObject {
public:
    CommonKeys(QObject* parent, std::function<void()> f2) : QObject(parent), m_f2(std::move(f2)) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (auto* w = qobject_cast<QWidget*>(watched))
                handleCommonKey(w, k->key(), k->modifiers(), m_f2);
        }
        // False passes the event on, so the control receives the key after the action has already
        // run.
        return false;
    }

private:
    std::function<void()> m_f2;
};

} // namespace

void installCommonKeys(QWidget* control, std::function<void()> f2)
{
    // The control owns the filter, which therefore dies with it. A second call would add a second
    // filter, and each key would then act twice.
    control->installEventFilter(new CommonKeys(control, std::move(f2)));
}

void addEditActions(QMenu* menu, QWidget* target)
{
    struct Cmd { const char* zh; const char* en; int which; };
    static const Cmd cmds[] = {{"剪  下", "Cut", 0}, {"複  製", "Copy", 1}, {"貼 上", "Paste", 2}, {"全 選", "Select all", 3}};
    for (const Cmd& c : cmds) {
        QAction* a = menu->addAction(store::uiText(inEnglish(target), c.zh, c.en));
        const int which = c.which;
        // The menu may outlive the target; the QPointer turns null when the widget is destroyed,
        // and the action then does nothing.
        QPointer<QWidget> t(target);
        QObject::connect(a, &QAction::triggered, menu, [t, which] {
            if (!t)
                return;
            // A generic lambda serves the three edit classes, which share these method names but
            // no base class that declares them.
            auto run = [which](auto* edit) {
                switch (which) {
                case 0: edit->cut(); break;
                case 1: edit->copy(); break;
                case 2: edit->paste(); break;
                default: edit->selectAll(); break;
                }
            };
            if (auto* le = qobject_cast<QLineEdit*>(t.data()))
                run(le);
            else if (auto* te = qobject_cast<QTextEdit*>(t.data()))
                run(te);
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(t.data()))
                run(pe);
        });
    }
}

} // namespace vn::framework
