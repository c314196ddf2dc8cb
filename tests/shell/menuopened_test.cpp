// Screens opened from the menu of a main window filling a screen of
// 1366×768, as a person opens them: each stands in the work area as a sub
// window with its title, shows all of its content without a scroll bar, and
// every button it has lies whole inside what the window shows.
#include "framework/formenv.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace vn;

namespace {

// Buttons shown by `form` that are cut by what its window shows of them (a
// scroll area's view, the sub window's edge).
QStringList buttonsCut(const QWidget& form)
{
    QStringList out;
    for (const QPushButton* b : form.findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&form))
            continue;
        const QRect whole(QPoint(), b->size());
        if (b->visibleRegion().boundingRect() != whole)
            out.append(b->objectName() + u' ' + b->text());
    }
    return out;
}

TEST(MenuOpened, TheScreenShowsWholeInTheWorkAreaWithoutScrolling)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    framework::FormEnv& env = *session.env;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->availableGeometry().size(), QSize(1366, 768))
        << "run with QT_QPA_PLATFORM=offscreen:configfile=tests/shell/screen1366.json";
    {
        shell::MainWindow window(session);
        window.showMaximized();
        QApplication::processEvents();
        ASSERT_EQ(env.mdiArea, window.mdiArea());
        // Document screens and a hand-made one that open in the work area.
        for (const char* name : {"cobom", "tstime", "svevent", "preoacc"}) {
            SCOPED_TRACE(name);
            const framework::ScreenRegistry::Entry* entry = session.registry->entry(QString::fromLatin1(name));
            ASSERT_TRUE(entry && entry->function && entry->modality == framework::Modality::Modeless);
            QPointer<framework::StdForms> form =
                session.registry->openFromMenu(env, QString::fromLatin1(name), entry->function->pad, entry->function->bar);
            ASSERT_TRUE(form);
            QApplication::processEvents();
            auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
            ASSERT_TRUE(sub) << "in the work area";
            // VN_SCREEN_SHOTS=folder keeps a picture of each window to look at.
            if (const QString shots = qEnvironmentVariable("VN_SCREEN_SHOTS"); !shots.isEmpty())
                sub->grab().save(QDir(shots).filePath(QStringLiteral("menu-%1.png").arg(QLatin1String(name))));
            // Content scrolls only in a window that has taken all the room there is.
            const QSize room = window.mdiArea()->viewport()->size();
            EXPECT_TRUE(QRect(QPoint(), room).contains(sub->geometry()))
                << sub->width() << "x" << sub->height() << " in " << room.width() << "x" << room.height();
            for (const QScrollArea* a : form->findChildren<QScrollArea*>()) {
                if (!a->isVisibleTo(form))
                    continue;
                if (sub->height() < room.height()) {
                    EXPECT_FALSE(a->verticalScrollBar()->isVisible())
                        << "scrolls: content " << a->widget()->height() << " in " << a->viewport()->height();
                }
                if (sub->width() < room.width()) {
                    EXPECT_FALSE(a->horizontalScrollBar()->isVisible())
                        << "scrolls sideways: content " << a->widget()->width() << " in " << a->viewport()->width();
                }
            }
            const QStringList cut = buttonsCut(*form);
            EXPECT_TRUE(cut.isEmpty()) << "buttons cut: " << cut.join(QStringLiteral("; ")).toStdString();
            form->release();
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_TRUE(shell::stopProgram(session));
}

} // namespace
