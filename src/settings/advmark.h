#pragma once
// `advmark`: the add-on settings screen, 24 pages from its table. Opened
// with (pad, bar) on page 1 or (pad, bar, page) on that page; modeless.

#include "settings/addonsettings.h"
#include "settings/positionform.h"

namespace vn::reporting {
class AdjustActions;
}

namespace vn::settings {

struct SettingsHooks;

class AdvMark : public PositionForm {
    Q_OBJECT
public:
    // `hooks` answers whether the formula scripts may be edited (none: only with passwords off).
    explicit AdvMark(framework::FormEnv& env, const SettingsHooks* hooks = nullptr);
    FormValues currentValues() const override;
    bool confirm();
    // "簡訊餘額查詢": the message shown, empty when none.
    QString queryBalance();
    // "計算公式設定" of `set_addpoint` or `set_cutpoint`.
    void editFormula(const QString& name);

    // The balance query; the hooks' by default, none without hooks.
    std::function<QString(const core::Globals& g)> balanceQuery;
    reporting::AdjustActions* actions = nullptr;   // the desktop's editor when unset

protected:
    void load() override;
    void afterStart(const QVariantList& args) override;
    // Escape and the window's close button leave as the quit button does:
    // without saving.
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    const SettingsHooks* m_hooks;
};

} // namespace vn::settings
