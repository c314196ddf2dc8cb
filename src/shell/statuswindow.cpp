/*
 * Shows progress lines in a small frameless window while a start is under way. display() hands out
 * a callback, and each call reaches show(), which settles the heading, sets the text and lets Qt
 * paint.
 */
#include "shell/statuswindow.h"

#include "core/globals.h"
#include "core/settingsfile.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace vn::shell {

StatusWindow::StatusWindow(const QString& home) : m_home(home)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setMinimumWidth(360);
    setMargin(12);
}

store::DisplayStatus StatusWindow::display()
{
    // The callback holds this window's pointer, so the window must outlive it.
    return [this](const QString& line) { show(line); };
}

void StatusWindow::show(const QString& line)
{
    // The language is settled at the first line and kept; settings that do not load give Chinese.
    if (m_heading.isEmpty()) {
        // The build runs after the settings are in place, so they tell the language.
        core::Globals g;
        g.home = m_home;
        const bool english = QFile::exists(core::settingsFilePath(g)) && core::loadSettings(g).isOk() && g.english();
        m_heading = english ? QStringLiteral("Vornalt ERP: setting up the program folder, please wait...")
                            : QStringLiteral("禾澄ERP:程式資料夾建立中,請稍候...");
    }
    setText(m_heading + u'\n' + line);
    if (!isVisible())
        QLabel::show();
    // Handles pending paint events now, so the line appears even while the caller stays away from
    // the event loop.
    QApplication::processEvents();
}

void showRunFailure(const QString& message)
{
    QMessageBox::critical(nullptr, QStringLiteral("禾澄ERP"), message);
}

} // namespace vn::shell
