#include "store/texts.h"

namespace vn::store {

QString uiText(bool inEnglish, const char* chinese, const char* english)
{
    return inEnglish ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

} // namespace vn::store
