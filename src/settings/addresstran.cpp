/*
 * One dialog class does two jobs, chosen by the action given at construction: turning a postal
 * list into a tree file, or loading a tree file into the database. run() does the work within the
 * click and releases the dialog only on success, so after a failure the path can be corrected and
 * tried again. The conversion writes to defaultTreeFile(), the same path the import offers at its
 * start, so the import can follow directly.
 */
#include "settings/addresstran.h"

#include "core/messages.h"
#include "framework/controls.h"
#include "framework/registry.h"
#include "settings/addressedit.h"
#include "settings/addressfile.h"
#include "framework/progresswindow.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace vn::settings {

AddrTran::AddrTran(framework::FormEnv& env, AddressFileAction action)
    : StdForms(env, action == AddressFileAction::Convert ? QStringLiteral("addrtran2") : QStringLiteral("addrtran")),
      m_action(action)
{
    const bool convert = action == AddressFileAction::Convert;
    setWindowTitle(convert ? QStringLiteral("全省地址轉檔處理") : QStringLiteral("全省地址匯入系統"));
    // The answer is 0 until an import succeeds; a finished conversion leaves it at 0 too.
    pkeyvalue = 0;
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("全省地址資料檔"), this), 0, 0);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("text1"));
    grid->addWidget(m_path, 0, 1);
    auto* browseButton = new framework::SCmdBtn(QStringLiteral("command3"), this, QStringLiteral("瀏覽"));
    grid->addWidget(browseButton, 0, 2);
    if (convert)
        grid->addWidget(new QLabel(QStringLiteral("*此處理可產生全省地址匯入所需的檔案"), this), 1, 0, 1, 3);
    auto* act = new framework::SCmdBtn(QStringLiteral("command1"), this, convert ? QStringLiteral("地址轉檔") : QStringLiteral("匯入資料"));
    auto* close = new framework::SCmdBtn(QStringLiteral("command2"), this, QString());
    close->setIcon(QIcon(env.picturesDir() + QStringLiteral("/vnquit.bmp")));
    grid->addWidget(act, 2, 1);
    grid->addWidget(close, 2, 2);
    connect(browseButton, &QPushButton::clicked, this, &AddrTran::browse);
    connect(act, &QPushButton::clicked, this, [this] { (void)run(); });  // shown
    connect(close, &QPushButton::clicked, this, [this] { release(); });
}

void AddrTran::afterStart(const QVariantList& args)
{
    Q_UNUSED(args)
    m_path->setText(QDir::toNativeSeparators(m_action == AddressFileAction::Convert ? defaultPostalFile(g()) : defaultTreeFile(g())));
    setMode(framework::ScreenMode::Adding);
}

void AddrTran::browse()
{
    m_path->setText(env().desktop.chooseFile(this, QStringLiteral("請選擇欲匯入之資料檔"), QStringLiteral("*.csv")));
}

bool AddrTran::run()
{
    // The box shows native separators, the file functions get forward slashes: on Windows
    // C:\data\a.csv becomes C:/data/a.csv.
    const QString path = QDir::fromNativeSeparators(m_path->text().trimmed());
    // An empty path ends the run without a message and leaves the dialog open.
    if (path.isEmpty())
        return false;
    if (m_action == AddressFileAction::Convert) {
        core::msgbox(g(), QStringLiteral("C地址轉檔中,請稍候!"));
        if (store::Status s = convertPostalFile(g().english(), path, defaultTreeFile(g())); !s) {
            // The message must begin with its kind letter. One that already starts with W is shown
            // unchanged, so the letter is not doubled; one that starts with "錯誤" becomes "W錯誤".
            core::msgbox(g(), s.message().startsWith(u'W') ? s.message() : QStringLiteral("W") + s.message());
            return false;
        }
        core::msgbox(g(), QStringLiteral("S 地址轉檔處理完成。"));
        release();
        return true;
    }
    core::msgbox(g(), QStringLiteral("C匯入資料中"));
    framework::ProgressWindow window(this, QStringLiteral("匯入資料中"));
    // window.cancel() takes the public `cancelled` hook and supplies the callback that the import
    // polls, so the progress window must live until the import returns.
    auto done = importAddressFile(env().store, path, window.cancel(cancelled));
    if (!done) {
        core::msgbox(g(), done.message().startsWith(u'W') ? done.message() : QStringLiteral("W") + done.message());
        return false;
    }
    core::msgbox(g(), QStringLiteral("S 匯入資料成功。"));
    // Set only after the import has succeeded and before release(), so a caller reading 1 knows
    // the tree was replaced.
    pkeyvalue = 1;
    release();
    return true;
}

// AddrTran is registered under two names that differ only in the action, and the constructor
// passes the matching name to StdForms. Keep the names here and there the same.
void registerAddressFileScreens(framework::ScreenRegistry& registry)
{
    registry.add(QStringLiteral("addredit"), [](framework::FormEnv& env) { return std::make_unique<AddrEdit>(env); },
                 framework::MenuPosition{18, 8}, framework::Modality::Modeless);
    registry.add(QStringLiteral("addrtran2"),
                 [](framework::FormEnv& env) { return std::make_unique<AddrTran>(env, AddressFileAction::Convert); });
    registry.add(QStringLiteral("addrtran"),
                 [](framework::FormEnv& env) { return std::make_unique<AddrTran>(env, AddressFileAction::Import); });
}

} // namespace vn::settings
