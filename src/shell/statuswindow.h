#pragma once
// What a start shows before the main window: the first start's build
// progress in a small window that does not wait for the user, under a
// heading in the interface language, and a start that fails.

#include "store/buildprogram.h"

#include <QLabel>

namespace vn::shell {

class StatusWindow : public QLabel {
public:
    // `home` is the program folder being started; its settings (read once
    // they exist) choose the heading's language.
    explicit StatusWindow(const QString& home);
    // The status display for startProgram.
    store::DisplayStatus display();

private:
    void show(const QString& line);
    QString m_home;
    QString m_heading;
};

// A failure at the start or the end of a run, in a box of its own (no main
// window is open then).
void showRunFailure(const QString& message);

} // namespace vn::shell
