/*
 * Answers yes when both pimemode7 and the "!" setting are on, pimemode7 being tested first.
 */
#include "framework/keyboard.h"

#include "core/globals.h"
#include "core/settingpositions.h"

namespace vn::framework {

bool layoutSwitchOn(const core::Globals& g, bool pimemode7)
{
    return pimemode7 && g.getNmark(QStringLiteral("0"), core::m0_129_imeswitch, 1) == u"!";
}

} // namespace vn::framework
