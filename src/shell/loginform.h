#pragma once
// The login screen `getpass` (form set `password`): user id, password, and
// the two ways out. Its result (pfuture1, also its return value) is true
// after a good login, false after 放棄登入.

#include "framework/stdforms.h"
#include "shell/login.h"

#include <QDateTime>
#include <memory>

class QLineEdit;
class QPushButton;

namespace vn::shell {

// "系統登入處理", ten blanks, "[yyyyMMdd-hh:mm:ss]", "#" and the station.
QString loginTitle(const QDateTime& now, const QString& station);
// The machine name and the logged-on user as the system reports them.
QString stationName();

class LoginForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit LoginForm(framework::FormEnv& env, LoginCheck::Clock clock = {});
    QLineEdit* userField() const { return m_user; }
    QLineEdit* passwordField() const { return m_password; }
    LoginCheck& checker() { return *m_check; }
    // 進入系統: true when the login succeeded and the screen closed.
    bool enter();
    // 放棄登入.
    void giveUp();

private:
    void finish(bool result);
    std::unique_ptr<LoginCheck> m_check;
    QLineEdit* m_user;
    QLineEdit* m_password;
};

} // namespace vn::shell
