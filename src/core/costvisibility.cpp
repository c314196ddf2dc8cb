/*
 * Reads only the passed Globals; under UserTable, a mark other than 1 hides costs.
 */
#include "core/costvisibility.h"

namespace vn::core {

bool showCosts(const Globals& g)
{
    if (g.rightsMode != Globals::RightsMode::UserTable)
        return true;
    return g._xcostmark == 1;
}

} // namespace vn::core
