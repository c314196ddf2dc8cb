#pragma once
// The carry-forward wizard `clstran` ("資料帳款庫存結轉精靈處理"): the cut-off
// date "結轉日期 … 止", the three runs "執行結轉", "銷貨刪除", "進貨刪除" and
// "結束作業", with the window's explanations. Each run asks its question
// naming the cut-off and what it removes, then runs (carryforward.h) under
// a progress window whose cancel rolls the run back, and shows its message;
// a database in use closes the wizard.

#include "addons/carryforward/carryforward.h"
#include "framework/stdforms.h"

#include <functional>

class QDateEdit;
class QPushButton;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::addons {

class CarryForwardForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit CarryForwardForm(framework::FormEnv& env);

    // A run's button; answers the message shown (empty when the question was answered no).
    QString runButton(CarryRun run);
    // The program folder's `bak`.
    QString backupRoot() const;

    QDateEdit* cutoff = nullptr;
    QPushButton* carryButton = nullptr;
    QPushButton* salesButton = nullptr;
    QPushButton* purchaseButton = nullptr;
    QPushButton* closeButton = nullptr;

    // Passed on to each run (tests: a cancel or a failure at a step).
    std::function<bool()> cancelled;
    std::function<store::Status(const QString&)> failAt;

protected:
    void load() override;
};

void registerCarryForward(framework::ScreenRegistry& registry);

} // namespace vn::addons
