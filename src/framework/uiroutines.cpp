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

store::Status Showinit(StdForms& picker, const QString& key, int top, int left)
{
    picker.pkeyvalue = key;
    picker.move(left, top);
    store::Cursor* list = picker.session().cursor(QStringLiteral("ctm_sv"));
    if (!list)
        return store::Status::fail(QStringLiteral("ctm_sv is not open in %1").arg(picker.formsetName()));
    return list->requery();
}

} // namespace vn::framework
