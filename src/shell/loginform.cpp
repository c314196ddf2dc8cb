/*
 * Puts up the login dialog and turns its two buttons into one boolean result. The constructor
 * builds the LoginCheck and the widgets and connects both buttons. enter() passes the typed texts
 * to the check and stays on the screen until the answer is LoggedIn. That path and giveUp() both
 * clear the password and end in finish(), which records the result before it calls release().
 */
#include "shell/loginform.h"

#include <QDir>
#include <QFormLayout>
#include <QIcon>
#include <QHBoxLayout>
#include <QSysInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vn::shell {

QString loginTitle(const QDateTime& now, const QString& station)
{
    return QStringLiteral("系統登入處理") + QString(10, u' ') + u'[' + now.toString(QStringLiteral("yyyyMMdd-HH:mm:ss")) + u']'
           + u'#' + station;
}

QString stationName()
{
    // USER is asked first and USERNAME when it is unset or empty. With neither set, the result is
    // the machine name and a trailing blank.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return QSysInfo::machineHostName() + u' ' + user;
}

LoginForm::LoginForm(framework::FormEnv& env, LoginCheck::Clock clock)
    : StdForms(env, QStringLiteral("password")), m_user(new QLineEdit(this)), m_password(new QLineEdit(this))
{
    // An empty clock is replaced before it is moved into LoginCheck, so the check gets a callable
    // one.
    if (!clock) {
        clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    }
    m_check = std::make_unique<LoginCheck>(env.g, env.store, std::move(clock));
    setWindowTitle(loginTitle(QDateTime::currentDateTime(), stationName()));
    // With CustomizeWindowHint the window gets just the decorations named here: a title bar and no
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    pxytype = 5;
    // Both results start as false, so a screen that ends without finish() does not read as a
    // login.
    pfuture1 = false;
    pkeyvalue = false;

    QString title = env.g._xtitle;
    title.remove(u' ');
    auto* company = new QLabel(title, this);
    company->setObjectName(QStringLiteral("title"));
    m_user->setObjectName(QStringLiteral("userid"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    auto* enterButton = new QPushButton(QStringLiteral("進入系統"), this);
    auto* giveUpButton = new QPushButton(QStringLiteral("放棄登入"), this);
    enterButton->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(company);
    form->addRow(QStringLiteral("使用識別碼"), m_user);
    form->addRow(QStringLiteral("使用者密碼"), m_password);
    // A picture beside each button does what the button does.
    auto picture = [&](const char* name, const char* file, QPushButton* button) {
        auto* p = new QToolButton(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setAutoRaise(true);
        p->setIcon(QIcon(QDir(env.picturesDir()).filePath(QString::fromLatin1(file))));
        p->setIconSize(QSize(32, 32));
        p->setToolTip(button->text());
        // The picture clicks the button itself, so both take the same path and a disabled button
        // ignores its picture too.
        connect(p, &QToolButton::clicked, button, &QPushButton::click);
        return p;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(picture("enterpicture", "vnyes.bmp", enterButton));
    buttons->addWidget(enterButton);
    buttons->addWidget(picture("giveuppicture", "vnno.bmp", giveUpButton));
    buttons->addWidget(giveUpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(enterButton, &QPushButton::clicked, this, [this] { enter(); });
    connect(giveUpButton, &QPushButton::clicked, this, [this] { giveUp(); });
}

bool LoginForm::enter()
{
    const LoginCheck::Answer answer = m_check->check(m_user->text(), m_password->text());
    if (answer.outcome != LoginCheck::Outcome::LoggedIn) {
        core::msgbox(g(), answer.message);
        m_user->setFocus();
        return false;
    }
    // A good login can carry a message as well; it is shown before the screen closes.
    if (!answer.message.isEmpty())
        core::msgbox(g(), answer.message);
    // The typed password is not kept anywhere.
    m_password->clear();
    finish(true);
    return true;
}

void LoginForm::giveUp()
{
    m_password->clear();
    finish(false);
}

void LoginForm::finish(bool result)
{
    pfuture1 = result;
    pkeyvalue = result;
    release();
}

} // namespace vn::shell
