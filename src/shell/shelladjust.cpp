/*
 * Builds the definitions of two adjustment dialogs afresh on each call, the first filled in by
 * hand, the second made by reportWindow().
 */
#include "shell/shelladjust.h"

#include "reporting/adjust.h"

namespace vn::shell {

std::vector<reporting::AdjustDef> adjustDialogs()
{
    using namespace reporting;
    using namespace reporting::adjustrows;
    std::vector<AdjustDef> t;
    {
        AdjustDef d;
        d.name = QStringLiteral("scr_funstga");
        d.caption = QStringLiteral("調整處理視窗");
        d.items = {{kScreenItem, AdjustItem::Screen}, {kScreenItem, AdjustItem::None}};
        d.closePicture = QStringLiteral("vnquit.bmp");
        t.push_back(d);
    }
    t.push_back(reportWindow("scr_pusermark", fixed("rpumark")));
    // back() is the entry just pushed, so these changes must come before another push_back.
    t.back().screenWithoutCompile = true;
    t.back().closePicture = QStringLiteral("vnquit.bmp");
    return t;
}

} // namespace vn::shell
