#include "shell/captionfont.h"

#include <algorithm>

namespace vn::shell {

bool needsNoShaping(const QString& text)
{
    auto other = [](QChar c) { return c.unicode() < 0x2E80 && c != u'\n'; };
    return std::adjacent_find(text.cbegin(), text.cend(), [&other](QChar a, QChar b) { return other(a) && other(b); })
           == text.cend();
}

QFont unshapedFont(QFont font)
{
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

} // namespace vn::shell
