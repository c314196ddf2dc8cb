// The program as the executable runs it, offscreen, with a driver that
// acts as a user would for one exit path:
//
//   exitchild SCENARIO --home DIR
//
//   choose     pick the first industry at the first-start choice (restart)
//   menuexit   open the desktop, then 維護 → 結束系統作業
//   closebox   open the desktop, then the main window's close box
//   giveup     放棄登入 at the login
//   addmenuexit, addclosebox, addexit
//              open 看診管理系統, press 新增 and go into 病歷號碼, then
//              end by 結束系統作業, by the main window's close box, or as
//              a run that ends the program on its own does (the index
//              rebuild: every event loop told to end)
//
// Every message box is answered with its default button, but the question
// whether to end with screens unsaved, which is answered yes. The driver prints
// what it did ("restart" when the program asked to start again) and the
// process ends with the program's own exit code; a run that hangs ends
// with 99.
#include "framework/cmdmenu.h"
#include "framework/lookup.h"
#include "framework/rightbutton.h"
#include "framework/stdforms.h"
#include "shell/desktopform.h"
#include "shell/mainwindow.h"
#include "shell/programmain.h"

#include <QLineEdit>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

using vn::shell::MainWindow;

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QPushButton* visibleButton(const QString& nameOrText)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QPushButton* b : top->findChildren<QPushButton*>())
            if (b->isVisible() && (b->objectName() == nameOrText || b->text() == nameOrText))
                return b;
    return nullptr;
}

// The main window once its desktop is up.
MainWindow* desktopWindow(QString* desktop)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<MainWindow*>(top); w && w->isVisible())
            if (auto* form = w->findChild<vn::shell::DesktopForm*>(); form && form->isVisible()) {
                *desktop = form->objectName();
                return w;
            }
    return nullptr;
}

QMessageBox* messageBox()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible())
            return box;
    return nullptr;
}

// The entry as a user finds it: each pad's menu opened in turn, and the
// sub-menus in it (a menu makes its entries when it is first about to show).
QAction* entryIn(QMenu* menu, const QString& text)
{
    Q_EMIT menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->text() == text)
            return a;
        if (QMenu* sub = a->menu())
            if (QAction* found = entryIn(sub, text))
                return found;
    }
    return nullptr;
}

QAction* menuEntry(QMenuBar* bar, const QString& text)
{
    for (QAction* pad : bar->actions())
        if (QMenu* menu = pad->menu())
            if (QAction* found = entryIn(menu, text))
                return found;
    return nullptr;
}

// The visible screen of the form set `name`.
vn::framework::StdForms* visibleScreen(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<vn::framework::StdForms*>(w); f && f->isVisible() && f->objectName() == name)
            return f;
    return nullptr;
}

} // namespace

// Acts after the driver's tick has returned: an action that opens a modal
// window runs a loop of its own, in which the tick must fire again.
void later(QObject* target, std::function<void()> action)
{
    QTimer::singleShot(0, target, std::move(action));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString scenario = app.arguments().value(1);
    bool acted = false;
    int step = 0;
    MainWindow* main = nullptr;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (QMessageBox* box = messageBox()) {
            say(QStringLiteral("message: ") + box->text());
            QAbstractButton* b = box->defaultButton() ? static_cast<QAbstractButton*>(box->defaultButton()) : box->buttons().value(0);
            if (box->text().contains(QStringLiteral("尚未存檔")))
                for (QAbstractButton* each : box->buttons())
                    if (box->buttonRole(each) == QMessageBox::AcceptRole || box->buttonRole(each) == QMessageBox::YesRole)
                        b = each;
            if (b)
                later(b, [b] { b->click(); });
            return;
        }
        if (acted && scenario.startsWith(u"add")) {
            // The visit screen opened modally: add, type, then end the program.
            vn::framework::StdForms* visit = visibleScreen(QStringLiteral("visias"));
            if (!visit || step > 1)
                return;
            if (step == 0) {
                auto* menu = visit->findChild<vn::framework::CmdMenu*>();
                if (!menu)
                    return;
                step = 1;
                say(QStringLiteral("visit add"));
                vn::framework::RightButton* add = menu->newbtn();
                later(add, [add] { add->click(); });
                return;
            }
            if (visit->pcondflag != vn::framework::ScreenMode::Adding)
                return;
            QWidget* field = visit->findWidget(QStringLiteral("ctmno"));
            auto* edit = field ? field->findChild<QLineEdit*>() : nullptr;
            if (!edit)
                return;
            step = 2;
            // Left blank, the number passes its check, which then reads the
            // visit's header: on a closed screen it must not run.
            edit->setFocus(Qt::OtherFocusReason);
            if (auto* lookup = qobject_cast<vn::framework::LookupEdit*>(edit))
                QObject::connect(lookup, &vn::framework::LookupEdit::validated, [] { say(QStringLiteral("patient checked")); });
            say(QStringLiteral("patient number \"") + edit->text() + (edit->hasFocus() ? QStringLiteral("\" in focus") : QStringLiteral("\"")));
            MainWindow* w = main;
            if (scenario == u"addmenuexit") {
                QAction* exit = menuEntry(w->menuBar(), QStringLiteral("結束系統作業"));
                say(exit ? QStringLiteral("menu exit") : QStringLiteral("no exit entry"));
                if (exit)
                    later(exit, [exit] { exit->trigger(); });
                else
                    QApplication::exit(98);
            } else if (scenario == u"addclosebox") {
                say(QStringLiteral("close box"));
                later(w, [w] { w->close(); });
            } else {
                say(QStringLiteral("program ended"));
                later(w, [] { QApplication::exit(0); });
            }
            return;
        }
        if (acted)
            return;
        if (scenario == u"choose") {
            if (QPushButton* b = visibleButton(QStringLiteral("hotspot1"))) {
                acted = true;
                say(QStringLiteral("chose ") + b->text());
                later(b, [b] { b->click(); });
            }
        } else if (scenario == u"giveup") {
            if (QPushButton* b = visibleButton(QStringLiteral("放棄登入"))) {
                acted = true;
                say(QStringLiteral("gave up"));
                later(b, [b] { b->click(); });
            }
        } else if (QString desktop; MainWindow* w = desktopWindow(&desktop)) {
            acted = true;
            say(QStringLiteral("desktop ") + desktop);
            if (scenario.startsWith(u"add")) {
                main = w;
                QAction* visit = menuEntry(w->menuBar(), QStringLiteral("看診管理系統"));
                say(visit ? QStringLiteral("visit opened") : QStringLiteral("no visit entry"));
                if (visit)
                    later(visit, [visit] { visit->trigger(); });
                else
                    QApplication::exit(98);
            } else if (scenario == u"menuexit") {
                QAction* exit = menuEntry(w->menuBar(), QStringLiteral("結束系統作業"));
                say(exit ? QStringLiteral("menu exit") : QStringLiteral("no exit entry"));
                if (exit)
                    later(exit, [exit] { exit->trigger(); });
                else
                    QApplication::exit(98);
            } else {
                say(QStringLiteral("close box"));
                later(w, [w] { w->close(); });
            }
        }
    });
    driver.start();
    // A run that hangs names the windows it left open.
    QTimer::singleShot(60000, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                say(QStringLiteral("open: %1 %2 \"%3\"").arg(QString::fromLatin1(top->metaObject()->className()), top->objectName(), top->windowTitle()));
        QApplication::exit(99);
    });

    vn::shell::ProgramMainHooks hooks;
    hooks.restart = [] {
        say(QStringLiteral("restart"));
        return true;
    };
    QStringList arguments = app.arguments();
    arguments.removeAt(1);
    return vn::shell::programMain(arguments, hooks);
}
