// The session's language reaches Qt's own dialogs, the calendars' month and
// weekday names and the first start's status lines: Chinese by default,
// Qt's English with 0:97 "!".
#include "core/globals.h"
#include "core/settingpositions.h"
#include "core/settingsfile.h"
#include "framework/dateedit.h"
#include "framework/registry.h"
#include "framework/stdforms.h"
#include "shell/startup.h"
#include "support/messages.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QPrintPreviewDialog>
#include <QTableView>
#include <QToolButton>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vn;

namespace {

bool chinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    return text.contains(han);
}

struct Seen {
    QStringList status;
    QString previewTitle;
    QString previewTip;   // the tip of the preview's first tool
    // What a calendar shows for December 2026: its month and first weekday
    // header, on the 萬年曆 window and on a date editor's drop-down.
    QStringList calendarTexts;
    QString calendarTitle;
};

void readCalendar(QCalendarWidget* calendar, QStringList& out)
{
    ASSERT_TRUE(calendar);
    calendar->setSelectedDate(QDate(2026, 12, 30));
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_TRUE(month && days);
    out << month->text();
    // Row 0 of the month's table holds the weekday captions (beside the week numbers' corner).
    for (int c = 0; c < days->model()->columnCount(); ++c)
        if (const QString day = days->model()->index(0, c).data().toString(); !day.isEmpty())
            out << day;
}

Seen start(const QString& home)
{
    Seen seen;
    shell::StartupHooks hooks;
    hooks.status = [&](const QString& s) {
        if (!s.isEmpty())
            seen.status.append(s);
    };
    hooks.login = [](shell::Program&) { return true; };
    hooks.workspace = [&](shell::Program& p) {
        QPrinter printer;
        QPrintPreviewDialog preview(&printer);
        seen.previewTitle = preview.windowTitle();
        if (const QList<QAction*> tools = preview.findChildren<QAction*>(); !tools.isEmpty())
            for (const QAction* a : tools)
                if (!a->text().isEmpty()) {
                    seen.previewTip = a->text();
                    break;
                }
        std::unique_ptr<framework::StdForms> pick = p.registry.make(p.env, QStringLiteral("vncalendar"));
        EXPECT_TRUE(pick && pick->start({QDate(2026, 12, 30)}));
        if (pick) {
            seen.calendarTitle = pick->windowTitle();
            readCalendar(pick->findChild<QCalendarWidget*>(), seen.calendarTexts);
            pick->release();
        }
        QWidget host;
        readCalendar(framework::makeDateEdit(&host, QStringLiteral("d"), QStringLiteral("yyyy.MM.dd"))->calendarWidget(), seen.calendarTexts);
        return false;
    };
    const shell::StartResult r = shell::runProgram(home, std::move(hooks));
    EXPECT_EQ(r.exitCode, 0);
    return seen;
}

} // namespace

TEST(SessionLanguage, QtDialogsAndTheFirstStartSpeakTheSessionsLanguage)
{
    test::MessageScript messages;
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");

    // A new folder: Chinese.
    const Seen first = start(home);
    ASSERT_FALSE(first.status.isEmpty());
    for (const QString& line : first.status)
        EXPECT_TRUE(chinese(line)) << line.toStdString();
    EXPECT_NE(first.previewTitle, QStringLiteral("Print Preview"));
    EXPECT_TRUE(chinese(first.previewTitle)) << first.previewTitle.toStdString();
    EXPECT_TRUE(chinese(first.previewTip)) << first.previewTip.toStdString();
    EXPECT_EQ(first.calendarTitle, QStringLiteral("萬年曆"));
    ASSERT_EQ(first.calendarTexts.size(), 16) << first.calendarTexts.join(u' ').toStdString();
    for (const QString& text : first.calendarTexts)
        EXPECT_TRUE(chinese(text)) << text.toStdString();

    // The same folder with the English texts chosen: Qt's own English.
    core::Globals g;
    g.home = home;
    ASSERT_TRUE(core::loadSettings(g));
    g.padMarks();
    g.setmark(QStringLiteral("0"), core::m0_97_english, QStringLiteral("!"));
    ASSERT_TRUE(core::saveSettings(g));
    const Seen english = start(home);
    EXPECT_EQ(english.previewTitle, QStringLiteral("Print Preview"));
    ASSERT_EQ(english.calendarTexts.size(), 16);
    EXPECT_EQ(english.calendarTexts.value(0), QStringLiteral("December"));
    EXPECT_EQ(english.calendarTexts.value(8), QStringLiteral("December"));
}
