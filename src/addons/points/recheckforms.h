#pragma once
// The recheck windows: `chkctmpoint` (form set `chkpreout`, "客戶點數檢核計算")
// and `chkcredit` ("使用額度重新計算檢核"): a customer code range, a confirm
// button that runs the recheck (rechecks.h) under a progress window with a
// cancel, and a close button. The window stays open after a run.

#include "addons/points/rechecks.h"
#include "framework/stdforms.h"

class QPushButton;

namespace vn::framework {
class PChoiceW;
class ScreenRegistry;
}

namespace vn::addons {

// A customer code range with the customer picker; `which` prefills the
// field with the first (1) or last (2) code on file.
void setCustomerRange(framework::PChoiceW* range);

class RecheckForm : public framework::StdForms {
    Q_OBJECT
public:
    enum class Kind { Points, Credit };
    RecheckForm(framework::FormEnv& env, Kind kind);
    framework::PChoiceW* range() const { return m_range; }
    QPushButton* okButton() const { return m_ok; }
    // The confirm button: the recheck over the range, its message shown.
    store::Status run(std::shared_ptr<store::CancelFlag> cancel = {});

protected:
    void afterStart(const QVariantList& args) override;

private:
    Kind m_kind;
    framework::PChoiceW* m_range;
    QPushButton* m_ok;
};

void registerRecheckScreens(framework::ScreenRegistry& registry);

} // namespace vn::addons
