/*
 * Runs data maintenance from one screen: the text typed in the panel's box goes to a DataConsole,
 * built anew for each action, which talks back through the callbacks from io(). Full maintenance,
 * structure update and sample load first refuse while other screens are open. When one of these
 * finishes, the screen releases itself, and the latter two also leave kUpdateFinished in
 * pkeyvalue. The sales-number check takes its own path, which ends in endProgram.
 */
#include "settings/autondx.h"

#include "core/messages.h"
#include "framework/progresswindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>

namespace vn::settings {

AutoNdx::AutoNdx(framework::FormEnv& env) : StdForms(env, QStringLiteral("autondx"))
{
    setWindowTitle(QStringLiteral("系統資料索引管理系統"));
    pkeyvalue = QString();
    auto* layout = new QGridLayout(this);
    auto* picture = new QPushButton(this);
    picture->setObjectName(QStringLiteral("image1"));
    picture->setFlat(true);
    picture->setIcon(QIcon(env.picturesDir() + QStringLiteral("/stop.bmp")));
    layout->addWidget(picture, 0, 0);
    m_panel = new framework::GenDbc(*this, QStringLiteral("gendbc1"), this);
    layout->addWidget(m_panel, 0, 1);
    m_sample = new QPushButton(QStringLiteral("載入範例"), this);
    m_sample->setObjectName(QStringLiteral("command1"));
    layout->addWidget(m_sample, 1, 1);
    connect(m_sample, &QPushButton::clicked, this, [this] { (void)sampleLoad(); });  // shown
    connect(picture, &QPushButton::clicked, this, [this] { (void)salesNumberCheck(); });  // shown
    endProgram = [] { QApplication::exit(0); };

    // A typed "@" command runs in the database of the table it names (the
    // core database when it names none).
    m_panel->ptablelist = [](framework::GenDbc& panel) {
        // The first character is dropped and runs of blanks collapse, so "@pack  stock" gives the
        // words "pack" and "stock" and the table is "stock". With no second word, value(1) is
        // empty rather than out of range.
        const QStringList words = panel.getkey1()->text1()->text().trimmed().mid(1).simplified().split(u' ');
        const QString table = words.value(1);
        // The fallback is picked by position, so reordering consoleTables() would change which
        // database an unnamed or unknown table runs in.
        const ConsoleDatabase* chosen = &consoleTables()[4];
        for (const ConsoleDatabase& db : consoleTables())
            if (db.tables.contains(table))
                chosen = &db;
        panel.cDbcname = chosen->spelled.toLower();
        panel.cTables = chosen->tables;
        panel.ptablecount = int(chosen->tables.size());
    };
    m_panel->maintainAll = [this](framework::GenDbc& panel) {
        if (refuseWhileOthersOpen())
            return false;
        DataConsole console(g(), this->env().store, io());
        const ConsoleOutcome done = console.maintain(panel.getkey1()->text1()->text());
        // Any other outcome leaves the screen open with the typed text. pkeyvalue is not touched
        // here, so a finished maintenance is not taken for a finished structure update.
        if (done == ConsoleOutcome::Finished)
            release();
        return done == ConsoleOutcome::Finished;
    };
    m_panel->updateAll = [this](framework::GenDbc& panel) { return runUpdate(panel.getkey1()->text1()->text(), false); };
}

void AutoNdx::afterStart(const QVariantList& args)
{
    Q_UNUSED(args)
    // The folder box takes typing.
    setMode(framework::ScreenMode::Adding);
}

ConsoleIo AutoNdx::io()
{
    ConsoleIo io;
    io.tell = [this](const QString& m) { core::msgbox(g(), m); };
    io.ask = [this](const QString& q) { return core::msgbox(g(), q) == core::Answer::Yes; };
    io.progress = [this](int n, int total) { m_panel->showProgress(n, total); };
    io.cancelled = [this] { return cancelled && cancelled(); };
    io.administrator = [this] { return m_panel->administrator ? m_panel->administrator() : core::hasAdministratorRight(g()); };
    // `db` is compared with the lower-cased spelling, the same form ptablelist stores. The panel
    // is pointed at that database before runTableCommand, which is called on the panel and not
    // given the database.
    io.runCommand = [this](const QString& db, const QString& table, const QString& command) {
        for (const ConsoleDatabase& d : consoleTables())
            if (d.spelled.toLower() == db) {
                m_panel->cDbcname = db;
                m_panel->cTables = d.tables;
            }
        return m_panel->runTableCommand(command, table);
    };
    return io;
}

bool AutoNdx::refuseWhileOthersOpen()
{
    bool others = false;
    if (otherScreensOpen) {
        others = otherScreensOpen();
    } else {
        // Widgets that are no form set, this screen itself, and sets not yet started or already
        // released do not count as open.
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<StdForms*>(w); f && f != this && f->isStarted() && !f->isReleased())
                others = true;
    }
    if (others)
        core::msgbox(g(), QStringLiteral("W請先關閉其他作業畫面,再執行資料維護"));
    return others;
}

bool AutoNdx::runUpdate(const QString& text, bool samples)
{
    if (refuseWhileOthersOpen())
        return false;
    DataConsole console(g(), this->env().store, io());
    const ConsoleOutcome done = samples ? console.loadSamples() : console.structureUpdate(text);
    if (done != ConsoleOutcome::Finished)
        return false;
    // The answer is stored before release(), so it is already in place when the screen goes away.
    pkeyvalue = QString::fromLatin1(kUpdateFinished);
    release();
    return true;
}

bool AutoNdx::sampleLoad()
{
    return runUpdate(QStringLiteral("SMP\\"), true);
}

bool AutoNdx::salesNumberCheck()
{
    DataConsole console(g(), this->env().store, io());
    const ConsoleOutcome done = console.checkSalesNumbers(m_panel->getkey1()->text1()->text());
    // A stopped check keeps both the screen and the program running.
    if (done == ConsoleOutcome::Stopped)
        return false;
    // Both outcomes end the program once the question was answered yes.
    release();
    // The default endProgram calls QApplication::exit, which only asks the event loop to end, so
    // control comes back here and the result is still returned.
    if (endProgram)
        endProgram();
    return done == ConsoleOutcome::Finished;
}

} // namespace vn::settings
