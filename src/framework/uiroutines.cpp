/*
 * Turns an Enter at the end of a grid line into a queued Down press, and gives a picker a new
 * start key, place and freshly read list.
 */
#include "framework/uiroutines.h"

#include "framework/stdforms.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vn::framework {

bool appendkey(QWidget* grid, int keycode, int mode)
{
    if (!grid || keycode != 13 || (mode != 1 && mode != 3))
        return false;
    // Queued, so the grid finishes the Enter it is handling first.
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    QCoreApplication::postEvent(grid, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    return true;
}

store::Status restartPicker(StdForms& picker, const QString& list, const QString& key, int top, int left)
{
    // The key must be in place before requery() reads the list from it. Key and position are
    // already changed when the list proves not to be open.
    picker.pkeyvalue = key;
    picker.move(left, top);
    store::Cursor* rows = picker.session().cursor(list);
    if (!rows)
        return store::Status::fail(QStringLiteral("%1 is not open in %2").arg(list, picker.formsetName()));
    return rows->requery();
}

} // namespace vn::framework
