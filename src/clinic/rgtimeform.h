#pragma once
// The time-slot master `rgtime` ("時段資料建立處理"): the slots as one grid
// over the whole table on the code-table toolbar, edited after 修改 and
// written whole by 存檔: codes in upper case, a repeated code refused before
// the save, rows with a blank code dropped, a slot that registrations carry
// never dropped (refused inside the save's transaction).

#include "masters/kindscreens.h"

namespace vn::clinic {

class RgtimeForm : public masters::CodeTableForm {
    Q_OBJECT
public:
    explicit RgtimeForm(framework::FormEnv& env);

    // The checks before the save: every code in upper case, then the lowest
    // code held twice refused with its message (false, shown).
    bool prepareSlots();
};

} // namespace vn::clinic
