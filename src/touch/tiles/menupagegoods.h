#pragma once
// A touch on a menu goods button (`tgmenubtn`) of the menu-page layout:
// the quantity where the button asks for it, the flavour window for an item
// with flavour sets, weighing through the scale step, the item line and a
// set meal's detail lines, the pairing offer, the second screen, the totals
// and the customer display.

#include "touch/tiles/menupagebuttons.h"

namespace vn::touch {

// What the flavour window is opened on and what it answers.
struct FlavourRequest {
    QString tsmno;                 // the menu number, 10 characters
    int pkno = 0;                  // the item key
    QString goodname;
    QString omemo, rem;            // what the line holds already (empty for a new line)
};
struct FlavourAnswer {
    bool confirmed = false;
    QString omemo, rem;
    Decimal addprice;
};

// The windows of the menu-page layout beside TouchDialogs.
class MenuPageDialogs {
public:
    virtual ~MenuPageDialogs() = default;
    // `qtyadd`: the quantity typed, starting at `start`; 0 cancels the touch.
    virtual Decimal qtyadd(const Decimal& start) = 0;
    // `flavorform`: the flavours chosen for the item.
    virtual FlavourAnswer flavorform(const FlavourRequest& request) = 0;
};

// The touch on menu goods button `slot`; false where it stops early (the
// quantity window cancelled).
bool orderMenuGoods(TouchHost& host, const MenuPageData& data, MenuPageDialogs& windows, int slot);

} // namespace vn::touch
