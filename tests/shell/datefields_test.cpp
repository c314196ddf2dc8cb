// Every date field of every registered screen, on a new folder, takes a
// date typed key by key while the screen adds: no message at any key, and
// the date is read when the field is left. A text that is no date is
// refused then, by a message that names the field by its caption.
#include "core/globals.h"
#include "courses/courseform.h"
#include "framework/cmdmenu.h"
#include "framework/dateedit.h"
#include "framework/entryfields.h"
#include "framework/formenv.h"
#include "framework/registry.h"
#include "framework/rightbutton.h"
#include "framework/stdforms.h"
#include "framework/typeddate.h"
#include "shell/desktopform.h"
#include "shell/mainwindow.h"
#include "shell/programfolder.h"
#include "support/messages.h"
#include "support/openedscreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

using namespace vn;

namespace {

void typeKey(QWidget* w, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types `text` key by key; the messages shown meanwhile.
QStringList typeText(QWidget* w, const QString& text, test::MessageScript& messages)
{
    QStringList shown;
    for (QChar c : text) {
        messages.clear();
        typeKey(w, 0, QString(c));
        shown += messages.shown();
    }
    return shown;
}

// Takes the focus into `w` and out of it again, as Tab does.
void enter(QWidget* w)
{
    w->window()->activateWindow();
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void leave(QWidget* w)
{
    w->clearFocus();
    QApplication::processEvents();
}

bool shown(const QWidget* w, const QWidget* top) { return w->isVisibleTo(top) && w->isEnabled() && w->width() > 0; }

} // namespace

TEST(DateFields, EveryDateFieldTakesADateTypedKeyByKey)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    test::MessageScript messages;
    framework::FormEnv& env = *session.env;
    env.runModal = [](framework::StdForms&) {};
    const QDate typed(2026, 12, 30);
    {
        shell::MainWindow window(session);
        window.resize(1366, 768);
        window.show();
        int checked = 0;
        for (const QString& name : session.registry->names()) {
            SCOPED_TRACE(name.toStdString());
            std::unique_ptr<framework::StdForms> form = session.registry->make(env, name, {});
            if (!form || qobject_cast<shell::DesktopForm*>(form.get()))
                continue;
            messages.clear();
            if (!form->start({}))
                continue;
            QWidget* frame = form.get();
            const framework::ScreenRegistry::Entry* entry = session.registry->entry(name);
            if (entry->modality == framework::Modality::Modeless)
                frame = window.mdiArea()->addSubWindow(form.get());
            frame->show();
            QApplication::processEvents();
            if (auto* menu = form->findChild<framework::CmdMenu*>(); menu && menu->newbtn() && menu->newbtn()->isEnabled())
                menu->newbtn()->click();
            QApplication::processEvents();

            for (framework::EntryEdit* e : form->findChildren<framework::EntryEdit*>()) {
                if (!shown(e, form.get()) || e->isReadOnly() || !framework::takesTypedDate(*e))
                    continue;
                SCOPED_TRACE(framework::fieldCaption(e).toStdString());
                ++checked;
                enter(e);
                e->selectAll();
                const QString text = env.g.dateText(typed);
                const QStringList atKeys = typeText(e, text, messages);
                EXPECT_TRUE(atKeys.isEmpty()) << "messages while typing: " << atKeys.join(u'|').toStdString();
                EXPECT_EQ(e->text(), text);
                messages.clear();
                leave(e);
                EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
                EXPECT_EQ(e->text(), text);
            }
            for (QDateEdit* d : form->findChildren<QDateEdit*>()) {
                if (!shown(d, form.get()) || d->isReadOnly())
                    continue;
                SCOPED_TRACE(d->objectName().toStdString());
                ++checked;
                // Into its first section (where a click on the year puts
                // it, or a blank field's first digit), digits only: the
                // editor moves on section by section.
                enter(d);
                if (framework::dateOrBlank(d).isValid()) {
                    d->setCurrentSectionIndex(0);
                    d->setSelectedSection(d->currentSection());
                }
                QString digits = typed.toString(d->displayFormat());
                digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
                const QStringList atKeys = typeText(d, digits, messages);
                EXPECT_TRUE(atKeys.isEmpty()) << "messages while typing: " << atKeys.join(u'|').toStdString();
                const QString shownText = d->text();
                leave(d);
                EXPECT_EQ(framework::dateOrBlank(d), typed) << "shows " << shownText.toStdString();
            }
            test::closeOpenedScreen(form, frame);
        }
        std::fprintf(stderr, "date fields typed into: %d\n", checked);
        EXPECT_GT(checked, 20);
    }
    EXPECT_TRUE(shell::stopProgram(session));
}

// A text that is no date, typed into the course's creation date, is
// refused when the field is left, by its caption, and the date is kept.
TEST(DateFields, ANonDateIsRefusedOnLeavingByTheFieldsCaption)
{
    QTemporaryDir tmp;
    auto started = shell::startProgram(tmp.filePath("home"), {});
    ASSERT_TRUE(started) << started.message().toStdString();
    shell::ProgramSession& session = **started;
    test::MessageScript messages;
    framework::FormEnv& env = *session.env;
    env.runModal = [](framework::StdForms&) {};
    {
        std::unique_ptr<framework::StdForms> form = session.registry->make(env, QStringLiteral("course"), {});
        ASSERT_TRUE(form && form->start({}));
        form->show();
        auto* menu = form->findChild<framework::CmdMenu*>();
        ASSERT_TRUE(menu);
        menu->newbtn()->click();
        auto* date = form->findWidget(QStringLiteral("form1.datadate"))->findChild<framework::EntryEdit*>();
        ASSERT_TRUE(date);
        const QString before = date->text();
        EXPECT_EQ(before, env.g.dateText(env.g._xtoday));
        enter(date);
        date->selectAll();
        EXPECT_TRUE(typeText(date, QStringLiteral("2026.1"), messages).isEmpty());
        messages.clear();
        leave(date);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W建檔日期輸入錯誤: 2026.1"));
        // Put right, the field takes it.
        enter(date);
        date->selectAll();
        messages.clear();
        EXPECT_TRUE(typeText(date, QStringLiteral("2026.12.30"), messages).isEmpty());
        leave(date);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.shown().join(u'|').toStdString();
        EXPECT_EQ(date->text(), QStringLiteral("2026.12.30"));
        // Typed and saved without leaving the field: the save reads it
        // first, and a date it refuses stops the save.
        auto* course = qobject_cast<courses::CourseForm*>(form.get());
        ASSERT_TRUE(course);
        enter(date);
        date->selectAll();
        typeText(date, QStringLiteral("2026.11.02"), messages);
        EXPECT_TRUE(framework::commitFocusedEntry(*form));
        EXPECT_EQ(course->course()->value("datadate").toDate(), QDate(2026, 11, 2));
        date->selectAll();
        typeText(date, QStringLiteral("2026.13.01"), messages);
        messages.clear();
        EXPECT_FALSE(framework::commitFocusedEntry(*form));
        EXPECT_EQ(messages.shown().value(0), QString::fromUtf8("W建檔日期輸入錯誤: 2026.13.01"));
        EXPECT_EQ(course->course()->value("datadate").toDate(), QDate(2026, 11, 2));
        // Emptied, the date is cleared.
        enter(date);
        date->selectAll();
        typeKey(date, Qt::Key_Delete);
        leave(date);
        EXPECT_TRUE(date->text().isEmpty());
        EXPECT_FALSE(course->course()->value("datadate").toDate().isValid());
        form->release();
    }
    EXPECT_TRUE(shell::stopProgram(session));
}
