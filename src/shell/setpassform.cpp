/*
 * Loads, checks and saves the single user's name, password hash, password switch and layout flag.
 * The form fills its fields through passwordSettingsOf(), and ok() collects them again for
 * savePasswordSettings(). That function finishes its checks and the hashing first, then works on a
 * copy of the globals, which replaces the live ones only after the settings file is written.
 */
#include "shell/setpassform.h"

#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/controls.h"
#include "shell/login.h"
#include "shell/passwords.h"
#include "shell/useraccounts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vn::shell {

using store::Status;

// The password member stays empty, since only a hash is stored. Each flag is on for exactly "1"; a
// blank or other mark reads as off.
PasswordSettings passwordSettingsOf(const core::Globals& g)
{
    PasswordSettings v;
    v.name = g.get2mark(core::m2_1_username, kUserIdLength);
    v.passwordsOn = g.getmark(core::m40_password, 1) == u"1";
    v.wideLayout = g.getmark(core::m100_layout, 1) == u"1";
    return v;
}

Status savePasswordSettings(core::Globals& g, store::Store& st, const PasswordSettings& values)
{
    // The name is kept as the login reads what is typed, so a stored name
    // can always be typed again.
    const QString name = loginId(values.name);
    // Judged on the normalised text, so an entry that normalises to nothing counts as blank and
    // keeps the stored hash.
    const bool typed = !normalisePassword(values.password).isEmpty();
    if (const QString tooLong = passwordLengthProblem(g.english(), values.password); !tooLong.isEmpty())
        return Status::fail(tooLong);
    if (values.passwordsOn) {
        const bool single = g.get2mark(core::m2_346_loginmode, 1) == u"0";
        // A password counts as present when one is typed now or a hash is already stored, so
        // switching on with a blank field works for a user who has set one before.
        const QString problem = passwordSwitchProblem(g, st, single, name, typed || !g._xpwdhash.trimmed().isEmpty());
        if (!problem.isEmpty())
            return Status::fail(problem);
    }
    QString hash = g._xpwdhash;
    if (typed) {
        // Hashing can fail; returning here leaves both the globals and the file as they were.
        auto h = hashPassword(values.password);
        if (!h)
            return Status::fail(hashFailedMessage(g.english()));
        hash = *h;
    }
    // saveSettings() takes a whole Globals, so the new values go into a copy. If the write fails,
    // the running program keeps its old values.
    core::Globals changed = g;
    changed.setmark(QString(), core::m40_password, values.passwordsOn ? QStringLiteral("1") : QStringLiteral("0"));
    changed.setmark(QString(), core::m100_layout, values.wideLayout ? QStringLiteral("1") : QStringLiteral("0"));
    // The blanks behind the name cover the password positions of string 2, so no password stands
    // there; the hash has its own value.
    changed.setmark(QStringLiteral("2"), core::m2_1_username, name + QString(kPasswordLength, u' '));
    changed._xpwdhash = hash;
    // ok() passes the message straight to msgbox, so the kind letter is put in front here.
    if (Status s = core::saveSettings(changed); !s)
        return Status::fail(QStringLiteral("W") + s.message());
    g = std::move(changed);
    return Status::ok();
}

SetPassForm::SetPassForm(framework::FormEnv& env)
    : StdForms(env, QStringLiteral("setpass")), m_name(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_switch(new framework::OpKey(QStringLiteral("opkey1"), this, 0)), m_layout(new framework::OpKey(QStringLiteral("opkey2"), this, 0))
{
    setWindowTitle(QStringLiteral("密碼設定視窗"));
    // With these hints the title bar has a caption but no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    pcondflag = framework::ScreenMode::Editing;
    m_name->setObjectName(QStringLiteral("username"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordLength);
    m_switch->setTitle(QStringLiteral("密碼檢查"));
    m_switch->addOption(QStringLiteral("不使用"));
    m_switch->addOption(QStringLiteral("啟動密碼"));
    m_layout->setTitle(QStringLiteral("版面設定"));
    m_layout->addOption(QStringLiteral("800*600"));
    m_layout->addOption(QStringLiteral("1024*768"));
    // Hidden but still in use: it is loaded with the stored flag below and ok() reads it back.
    // Without that, saving a password would turn a stored "1" in main 100 into "0".
    m_layout->hide();

    const PasswordSettings now = passwordSettingsOf(env.g);
    m_name->setText(now.name);
    // A stored password is never shown; blank keeps it.
    m_password->setPlaceholderText(env.g._xpwdhash.trimmed().isEmpty() ? QString() : QStringLiteral("********"));
    // Options count from 1 in the order they were added, so 2 is "啟動密碼". ok() tests for the same
    // 2; reordering the addOption calls would swap the meaning.
    m_switch->setValue(now.passwordsOn ? 2 : 1);
    m_layout->setValue(now.wideLayout ? 2 : 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("使用者名稱"), m_name);
    form->addRow(QString(), new QLabel(QStringLiteral("(名稱最長10碼)"), this));
    form->addRow(QStringLiteral("使用者密碼"), m_password);
    form->addRow(QString(), new QLabel(QStringLiteral("(密碼最長15碼)"), this));
    auto* okButton = new QPushButton(QStringLiteral("確定"), this);
    okButton->setObjectName(QStringLiteral("okbtn"));
    auto* quitButton = new QPushButton(QStringLiteral("離開"), this);
    quitButton->setObjectName(QStringLiteral("quitbtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addWidget(quitButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_switch);
    layout->addWidget(m_layout);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(quitButton, &QPushButton::clicked, this, [this] { quit(); });
}

bool SetPassForm::ok()
{
    PasswordSettings v;
    v.name = m_name->text();
    v.password = m_password->text();
    v.passwordsOn = m_switch->value() == 2;
    v.wideLayout = m_layout->value() == 2;
    // On a refusal the form stays open with its fields as typed, so the user can correct them and
    // press OK again.
    if (Status s = savePasswordSettings(g(), env().store, v); !s) {
        core::msgbox(g(), s.message());
        return false;
    }
    m_password->clear();
    core::msgbox(g(), QStringLiteral("S 系統參數設定完成!!"));
    release();
    return true;
}

// Leaves without saving; the typed password is cleared before the form is released.
void SetPassForm::quit()
{
    m_password->clear();
    release();
}

} // namespace vn::shell
