#pragma once
// Closing a screen a test opened as the program does, in the main window's
// workspace (`frame` its sub-window) or on its own (`frame` the form): the
// form is released and deleted, and the sub-window with it.

#include "framework/stdforms.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <memory>

namespace vn::test {

inline void closeOpenedScreen(std::unique_ptr<framework::StdForms>& form, QWidget* frame)
{
    form->deleteOnRelease = false;
    form->release();
    if (frame != form.get()) {
        auto* sub = static_cast<QMdiSubWindow*>(frame);
        sub->setWidget(nullptr);
        form.reset();
        delete sub;
    }
    form.reset();
    QApplication::processEvents();
}

} // namespace vn::test
