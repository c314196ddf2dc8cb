#pragma once
// The wait of a server lookup (getsqlname and its kin) while its attempts
// fail: each wait text is shown as a wait window that goes, the input that
// came meanwhile is let through, and a Tab pressed anywhere in the program
// since the wait began ends the attempts at the next wait text. One object
// per lookup: it watches the keys while it lives.

#include "core/serverlookups.h"

#include <QObject>

namespace vn::framework {

class TabEndsRemoteWait : public QObject {
public:
    TabEndsRemoteWait();
    ~TabEndsRemoteWait() override;

    // Shows the text; false once Tab was pressed.
    bool wait(const QString& waitText);
    // The lookup's wait callback; valid while this object lives.
    core::RemoteWait callback() { return [this](const QString& text) { return wait(text); }; }
    bool tabPressed() const { return m_tab; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_tab = false;
};

} // namespace vn::framework
