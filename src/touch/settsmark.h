#pragma once
// `settsmark`: the touch front end's settings screen, one page built from
// its table of named positions (resources/settings/settsmark.tsv) over the
// touch strings; confirm saves them (saveTouchSettings), quit writes none.
// Its function has no menu entry: 51-01.

#include "settings/positionform.h"

namespace vn::touch {

inline constexpr framework::MenuPosition kTouchSettingsFunction{51, 1};

class SetTsMark : public settings::PositionForm {
    Q_OBJECT
public:
    explicit SetTsMark(framework::FormEnv& env);
    // The confirm button: false when refused (the message has been shown).
    bool confirm();

protected:
    void load() override;
};

} // namespace vn::touch
