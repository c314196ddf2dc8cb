// The program as a counter station runs it (`vornalt --touch`), offscreen,
// with a driver that works it as a cashier would:
//
//   touchchild --touch --home DIR
//
// It logs in as "CASHIER" with password "1234", prints the texts of the
// first page's tiles ("tile: …"), touches the first tile twice, checks out
// paying the amount due, prints every message window ("message: …") and
// leaves the screen. The process ends with the program's own exit code; a
// run that hangs ends with 99.
#include "shell/programmain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

template <typename T>
T* visible(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* w = qobject_cast<T*>(top); w && top->objectName() == name)
            return w;
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible())
                return w;
    }
    return nullptr;
}

QPushButton* buttonText(const QString& text)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QPushButton* b : top->findChildren<QPushButton*>())
            if (b->isVisible() && b->text() == text)
                return b;
    return nullptr;
}

// Acts after the driver's tick has returned: a touch that opens a modal
// window runs a loop of its own, in which the tick must fire again.
void later(QObject* target, std::function<void()> action)
{
    QTimer::singleShot(0, target, std::move(action));
}

void press(QAbstractButton* b)
{
    if (!b) {
        say(QStringLiteral("no such button"));
        QApplication::exit(98);
        return;
    }
    later(b, [b] { b->click(); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    enum class Step { Login, Tiles, Touch1, Touch2, CheckOut, Leave, Done } step = Step::Login;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            say(QStringLiteral("message: ") + box->text());
            if (QAbstractButton* b = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton()) : box->buttons().value(0))
                press(b);
            return;
        }
        // The touch screen's own message window: its first answer.
        if (QDialog* touchMessage = visible<QDialog>(QStringLiteral("touchmsg"))) {
            if (auto* text = touchMessage->findChild<QLabel*>(QStringLiteral("message")))
                say(QStringLiteral("message: ") + text->text());
            for (QPushButton* b : touchMessage->findChildren<QPushButton*>())
                if (b->objectName().startsWith(QStringLiteral("answer"))) {
                    press(b);
                    break;
                }
            return;
        }
        // The cash window opens on the amount due: confirmed as it stands.
        if (QDialog* cash = visible<QDialog>(QStringLiteral("getcash"))) {
            say(QStringLiteral("cash: ") + cash->findChild<QLineEdit*>(QStringLiteral("cash"))->text());
            press(cash->findChild<QPushButton*>(QStringLiteral("ok")));
            return;
        }
        switch (step) {
        case Step::Login:
            if (QLineEdit* user = visible<QLineEdit>(QStringLiteral("userid"))) {
                user->setText(QStringLiteral("CASHIER"));
                visible<QLineEdit>(QStringLiteral("password"))->setText(QStringLiteral("1234"));
                if (QPushButton* enter = buttonText(QStringLiteral("進入系統"))) {
                    say(QStringLiteral("login"));
                    step = Step::Tiles;
                    press(enter);
                }
            }
            break;
        case Step::Tiles:
            if (QWidget* screen = visible<QWidget>(QStringLiteral("tssales"))) {
                say(QStringLiteral("screen: ") + screen->windowTitle()
                    + (screen->windowState() & Qt::WindowFullScreen ? QStringLiteral(" full screen") : QString()));
                for (int i = 1; i <= 20; ++i)
                    if (QPushButton* tile = visible<QPushButton>(QStringLiteral("gbtn%1").arg(i)))
                        say(QStringLiteral("tile: ") + tile->text().replace(u'\n', u'|'));
                step = Step::Touch1;
            }
            break;
        case Step::Touch1:
        case Step::Touch2:
            step = step == Step::Touch1 ? Step::Touch2 : Step::CheckOut;
            press(visible<QPushButton>(QStringLiteral("gbtn1")));
            break;
        case Step::CheckOut:
            step = Step::Leave;
            say(QStringLiteral("check out"));
            press(visible<QPushButton>(QStringLiteral("checkout")));
            break;
        case Step::Leave:
            step = Step::Done;
            say(QStringLiteral("leave"));
            press(visible<QPushButton>(QStringLiteral("quit")));
            break;
        case Step::Done:
            break;
        }
    });
    driver.start();
    QTimer::singleShot(90000, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                say(QStringLiteral("open: %1 %2 \"%3\"").arg(QString::fromLatin1(top->metaObject()->className()), top->objectName(), top->windowTitle()));
        QApplication::exit(99);
    });
    return vn::shell::programMain(app.arguments());
}
