#pragma once
// The option button `gmenubtns` of the option windows without widgets: a
// touch chooses or drops a size (one at most), a taste or a package item
// under its group's rules (single choice, upper limit, a quantity typed
// in), keeps the window's selection texts and writes the chosen names and
// surcharges into the window's fields.

#include "touch/tiles/kindbuttons.h"

namespace vn::touch {

// What an option touch may ask of the window's user.
class OptionDialogs {
public:
    virtual ~OptionDialogs() = default;
    // A message of the information kind ("S…").
    virtual void tell(const QString& message) = 0;
    // The keypads `tqtyadd` (hand-held: `mtqtyadd`): the quantity typed,
    // 1 .. 99999; on cancel the starting quantity, 1 when that is 0.
    virtual int quantity(int start, bool handHeld) = 0;
};

// A touch on option `button` of the sizes, tastes or package-items row.
// False when the group's limit refused it; then nothing has changed.
bool optionTouch(store::Store& st, OptionWindow& w, ButtonRole role, int button, OptionDialogs& dialogs);

// The limit refusal: "S 最多只能選" + limit + "項".
QString limitMessage(int limit);

} // namespace vn::touch
