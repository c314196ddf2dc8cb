#pragma once
// The server-connected sales tile `thobjs`: a touch reads the goods, the
// customer's terms, price lists, tiers, bills of materials, promotions and
// tax marks from the store the stations share, and adds one new line of
// quantity 1 to the host's open order. Unlike the basic tile it never adds
// onto a line, never weighs, keeps every line's `gamount`, writes nothing to
// the second screen and taxes at a fixed 5%. A read the store refuses ends
// the touch with its message; what the touch wrote before stays.

#include "touch/channelreads.h"

#include <QString>

namespace vn::touch {

struct TouchHost;
struct TouchTile;

void serverTileTouch(TouchHost& host, const TouchTile& tile);

namespace msg {
inline const QString noChannelTimed = QStringLiteral("S 無法建立通道,請重新進入系統prom1");
inline const QString noChannelAddOn = QStringLiteral("S 無法建立通道,請重新進入系統prom2");
inline const QString noChannelTax = QStringLiteral("S 通道無法建立，請重新進入系統。");
} // namespace msg

} // namespace vn::touch
