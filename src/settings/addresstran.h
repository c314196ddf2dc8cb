#pragma once
// The conversion `addrtran2` ("全省地址轉檔處理") and the import `addrtran`
// ("全省地址匯入系統"): a path box with its default file, "瀏覽", a close
// button and the action. The import answers 1 when it replaced the tree.

#include "framework/stdforms.h"

class QLineEdit;

namespace vn::settings {

enum class AddressFileAction { Convert, Import };

class AddrTran : public framework::StdForms {
    Q_OBJECT
public:
    AddrTran(framework::FormEnv& env, AddressFileAction action);
    QLineEdit* text1() const { return m_path; }
    void browse();
    bool run();
    // Asked now and then during the import; true rolls it back.
    std::function<bool()> cancelled;

protected:
    void afterStart(const QVariantList& args) override;

private:
    AddressFileAction m_action;
    QLineEdit* m_path;
};

void registerAddressFileScreens(framework::ScreenRegistry& registry);

} // namespace vn::settings
