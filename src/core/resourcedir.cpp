/*
 * Returns the folder that the build sets in VN_RESOURCE_DIR.
 */
#include "core/resourcedir.h"

namespace vn::core {

QString resourceDir() { return QStringLiteral(VN_RESOURCE_DIR); }

} // namespace vn::core
