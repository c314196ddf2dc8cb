#include "shell/captionfont.h"

#include <algorithm>

namespace vn::shell {

bool needsNoShaping(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x2E80 || c == u'\n'; });
}

QFont unshapedFont(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace vn::shell
