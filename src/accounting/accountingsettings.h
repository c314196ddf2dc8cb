#pragma once
// The accounting settings form `setgamark` (form set `setmark`): four pages
// over the table of named positions resources/settings/setgamark.tsv, and
// its save without widgets.

#include "settings/positionform.h"

namespace vn::settings {
struct SettingsHooks;
}

namespace vn::accounting {

// The save of the confirm button, in order: change-log START, the program
// values, the strings (string 0 first brought to exactly 400 characters,
// every row's position spliced, the forced positions written "0"), the
// settings file, change-log END. A refused save leaves the strings as they
// were. Positions the table does not list keep their values.
store::Status saveAccountingSettings(core::Globals& g, const settings::PositionTable& table, const settings::FormValues& values);

class SetGaMark : public settings::PositionForm {
    Q_OBJECT
public:
    // `hooks` checks that passwords may be switched on (none: no check).
    explicit SetGaMark(framework::FormEnv& env, const settings::SettingsHooks* hooks = nullptr);
    settings::FormValues currentValues() const override;
    // The confirm button: saves, tells "S系統參數更新完成" and closes; false
    // when refused (the message has been shown).
    bool confirm();

protected:
    void load() override;

private:
    int m_rgb = 0;
    const settings::SettingsHooks* m_hooks;
};

} // namespace vn::accounting
