#pragma once
// The stock recount dialog `chkqty` ("重新計算庫存數"): "重新計算庫存" runs
// chkqtyRecount under a progress window whose cancel rolls the run back;
// "禾澄會計總帳匯入" opens the ledger import `accin` by name (with that
// function's own rights), disabled until a screen of that name is there;
// "結束" closes.

#include "framework/stdforms.h"

#include <functional>

class QPushButton;

namespace vn::framework {
class ScreenRegistry;
}

namespace vn::trade {

class StockRecountForm : public framework::StdForms {
    Q_OBJECT
public:
    explicit StockRecountForm(framework::FormEnv& env);
    // The recount button; answers the message shown.
    QString recount();
    QPushButton* recountButton() const { return m_recount; }
    QPushButton* importButton() const { return m_import; }

    // Asked between the run's steps besides the window's cancel (tests).
    std::function<bool()> cancelled;

private:
    QPushButton* m_recount;
    QPushButton* m_import;
};

void registerStockRecount(framework::ScreenRegistry& registry);

} // namespace vn::trade
