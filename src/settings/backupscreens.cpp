/*
 * Serves backup and restore with one dialog class, where the direction given at construction
 * decides the name, the captions and which folder is preset in which box. The first box is the
 * folder read from and the second the folder written to, in both directions. confirm() hands both
 * texts to runBackupOrRestore together with message, question, progress and cancel callbacks. The
 * two registered screens differ only in that direction, their name and their menu position.
 */
#include "settings/backupscreens.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "framework/progresswindow.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vn::settings {

CopyDialog::CopyDialog(framework::FormEnv& env, CopyDirection direction)
    : StdForms(env, direction == CopyDirection::Backup ? QStringLiteral("pbackup") : QStringLiteral("preduce")),
      m_direction(direction)
{
    const bool backup = direction == CopyDirection::Backup;
    setWindowTitle(backup ? QStringLiteral("資料庫備份") : QStringLiteral("資料庫還原"));
    // A default that can be replaced after construction; browse() treats an unset function like a
    // cancelled choice.
    chooseFolder = [this](const QString& prompt, const QString& start) {
        return QFileDialog::getExistingDirectory(this, prompt, start);
    };
    auto* grid = new QGridLayout(this);
    int row = 0;
    auto* stop = new QLabel(this);
    stop->setObjectName(QStringLiteral("image1"));
    stop->setPixmap(QPixmap(env.picturesDir() + QStringLiteral("/stop.bmp")));
    // The picture spans the three rows of the notice, which the loop below fills while moving
    // `row` on to 3, where the folder boxes start.
    grid->addWidget(stop, row, 0, 3, 1);
    for (const char* line : {"注意", "1.執行本功能,系統必需於專用狀況下", "2.請確認無其他使用者，以免造成資料的流失"})
        grid->addWidget(new QLabel(QString::fromUtf8(line), this), row++, 1, 1, 2);
    const QString caption1 = backup ? QStringLiteral("資料庫來源") : QStringLiteral("資料存放目錄");
    const QString caption2 = backup ? QStringLiteral("資料存放目錄") : QStringLiteral("資料還原目錄");
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("text1"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("text2"));
    int box = 1;
    for (auto [caption, edit] : {std::pair{caption1, m_first}, std::pair{caption2, m_second}}) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(edit, row, 1);
        // Box 1 gets command3 and box 2 command4, because command1 and command2 are the confirm
        // and close buttons.
        auto* b = new framework::SCmdBtn(QStringLiteral("command%1").arg(2 + box), this, QStringLiteral("瀏覽"));
        // `box` is captured by value, since the loop changes it before a button can be clicked.
        connect(b, &QPushButton::clicked, this, [this, box] { browse(box); });
        grid->addWidget(b, row++, 2);
        ++box;
    }
    auto* ok = new framework::SCmdBtn(QStringLiteral("command1"), this, QString());
    ok->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnsure.bmp")));
    auto* close = new framework::SCmdBtn(QStringLiteral("command2"), this, QString());
    close->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    grid->addWidget(ok, row, 1);
    grid->addWidget(close, row, 2);
    connect(ok, &QPushButton::clicked, this, [this] { (void)confirm(); });  // shown
    connect(close, &QPushButton::clicked, this, [this] { release(); });
}

void CopyDialog::afterStart(const QVariantList& args)
{
    Q_UNUSED(args)
    const bool backup = m_direction == CopyDirection::Backup;
    // A backup reads the data folder and writes the backup folder; a restore swaps the two
    // defaults, so the order source then target holds for confirm().
    m_first->setText(backup ? defaultDataBox(g()) : defaultBackupBox(g()));
    m_second->setText(backup ? defaultBackupBox(g()) : defaultDataBox(g()));
    setMode(framework::ScreenMode::Adding);
}

void CopyDialog::browse(int box)
{
    const QString chosen = chooseFolder ? chooseFolder(QStringLiteral("請選擇一磁碟目錄"), g().home) : QString();
    (box == 1 ? m_first : m_second)->setText(chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen));
}

bool CopyDialog::confirm()
{
    // The window is a local, so it lasts exactly as long as the copy; the progress and cancel
    // callbacks taken from it must not be kept beyond this call.
    framework::ProgressWindow window(this, windowTitle());
    ConsoleIo io;
    io.tell = [this](const QString& m) { core::msgbox(g(), m); };
    io.ask = [this](const QString& q) { return core::msgbox(g(), q) == core::Answer::Yes; };
    io.progress = window.progress();
    io.cancelled = window.cancel(cancelled);
    // The dialog does not release itself whatever the result, so it stays open until it is closed.
    return runBackupOrRestore(g(), env().store, m_direction, m_first->text(), m_second->text(), io);
}

void registerBackupScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("pbackup"),
                 [](framework::FormEnv& env) { return std::make_unique<CopyDialog>(env, CopyDirection::Backup); },
                 framework::MenuPosition{18, 9}, framework::Modality::Modal);
    registry.add(QStringLiteral("preduce"),
                 [](framework::FormEnv& env) { return std::make_unique<CopyDialog>(env, CopyDirection::Restore); },
                 framework::MenuPosition{18, 10}, framework::Modality::Modal);
}

} // namespace vn::settings
