#pragma once
// The single user's name and password and the password switch (`setpass`,
// caption "密碼設定視窗"). The name is kept in settings string 2 positions
// 1-10, the password only as a hash in its own settings value (positions
// 11-25 stay blank).

#include "core/globals.h"
#include "framework/stdforms.h"
#include "store/result.h"

class QLineEdit;

namespace vn::framework {
class OpKey;
}
namespace vn::store {
class Store;
}

namespace vn::shell {

struct PasswordSettings {
    QString name;
    QString password;        // as typed; blank keeps the stored one
    bool passwordsOn = false;
    bool wideLayout = false; // main 100 "1": 1024*768
};

// What the screen shows when it opens.
PasswordSettings passwordSettingsOf(const core::Globals& g);

// Stores the values and saves the settings file. Refused (nothing changed)
// when passwords would be on without anyone able to log in; the message
// then carries its kind letter.
store::Status savePasswordSettings(core::Globals& g, store::Store& st, const PasswordSettings& values);

class SetPassForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit SetPassForm(framework::FormEnv& env);
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* passwordField() const { return m_password; }
    framework::OpKey* passwordSwitch() const { return m_switch; }
    // OK: true when saved and closed.
    bool ok();
    void quit();

private:
    QLineEdit* m_name;
    QLineEdit* m_password;
    framework::OpKey* m_switch;
    framework::OpKey* m_layout;
};

} // namespace vn::shell
