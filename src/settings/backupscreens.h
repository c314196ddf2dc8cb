#pragma once
// The backup and restore dialogs `pbackup` ("資料庫備份") and `preduce`
// ("資料庫還原"): two folder boxes with "瀏覽" beside each, the notice, a
// confirm and a close button. The copy itself is runBackupOrRestore.

#include "framework/stdforms.h"
#include "settings/databasebackup.h"

#include <functional>

class QLineEdit;

namespace vn::settings {

class CopyDialog : public framework::StdForms {
    Q_OBJECT
public:
    CopyDialog(framework::FormEnv& env, CopyDirection direction);
    QLineEdit* text1() const { return m_first; }
    QLineEdit* text2() const { return m_second; }
    // "瀏覽" beside box 1 or 2: the chosen folder, or an empty box when cancelled.
    void browse(int box);
    bool confirm();

    // Asked after every table of a restore; true rolls it back.
    std::function<bool()> cancelled;
    // The platform's folder dialog; replaceable in tests.
    std::function<QString(const QString& prompt, const QString& start)> chooseFolder;

protected:
    void afterStart(const QVariantList& args) override;

private:
    CopyDirection m_direction;
    QLineEdit* m_first;
    QLineEdit* m_second;
};

void registerBackupScreens(framework::ScreenRegistry& registry);

} // namespace vn::settings
