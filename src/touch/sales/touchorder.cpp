/*
 * Looks up, adds and removes order lines by key. Positions in `lines` shift when lines go, so
 * `current` holds just until the next removal, which has to work it out again from the key.
 */
#include "touch/sales/touchorder.h"

namespace vn::touch {

Decimal TouchOrder::maxLineNo() const
{
    Decimal top(0);
    for (const TouchLine& l : lines)
        if (l.line_no > top)
            top = l.line_no;
    return top;
}

int TouchOrder::indexOfKey(int pkno) const
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].pkno == pkno)
            return i;
    return -1;
}

TouchLine* TouchOrder::byKey(int pkno)
{
    const int i = indexOfKey(pkno);
    return i < 0 ? nullptr : &lines[i];
}

const TouchLine* TouchOrder::currentLine() const
{
    return current >= 0 && current < lines.size() ? &lines[current] : nullptr;
}

int TouchOrder::appendKeyed(TouchLine line)
{
    line.pkno = ++header.iMaxno;
    lines.append(std::move(line));
    return int(lines.size()) - 1;
}

void TouchOrder::removeKeys(const QList<int>& keys)
{
    // With keys 1, 2, 3 and key 3 current, removing key 1 moves the current index from 2 to 1.
    // Removing the current line itself leaves -1.
    const int keep = current >= 0 && current < lines.size() ? lines[current].pkno : -1;
    lines.removeIf([&](const TouchLine& l) { return keys.contains(l.pkno); });
    current = indexOfKey(keep);
}

bool TouchOrder::makeCurrent(int pkno)
{
    const int i = indexOfKey(pkno);
    if (i >= 0) {
        current = i;
        return true;
    }
    makeLastCurrent();
    return false;
}

} // namespace vn::touch
