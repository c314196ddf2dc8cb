#include "store/big5.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>

namespace vn::store {

namespace {

// Code point -> Big5 code for the Basic Multilingual Plane, made once from
// the C library's code-page-950 converter.
struct Big5Table {
    std::unique_ptr<std::uint16_t[]> codes{new std::uint16_t[0x10000]()};

    Big5Table()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP950");
        if (cd == iconv_t(-1))
            cd = iconv_open("UTF-32LE", "BIG5");
        if (cd == iconv_t(-1))
            return;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char out[8];
                char* ip = in;
                char* op = out;
                size_t il = 2, ol = sizeof out;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 4)
                    continue;
                std::uint32_t cp;
                std::memcpy(&cp, out, 4);
                const std::uint16_t code = std::uint16_t(lead << 8 | trail);
                // Several codes can map to one character; the first (lowest) wins.
                if (cp < 0x10000 && cp >= 0x80 && codes[cp] == 0)
                    codes[cp] = code;
            }
        }
        iconv_close(cd);
    }
};

const Big5Table& table()
{
    static const Big5Table t;
    return t;
}

// Sort weight of one code point: ASCII below every Big5 code, Big5 codes in
// byte order, characters Big5 lacks after them.
inline std::uint32_t weight(char32_t cp)
{
    if (cp < 0x80)
        return cp;
    if (cp < 0x10000) {
        const std::uint16_t code = table().codes[cp];
        if (code)
            return code;
    }
    return 0x10000u + cp;
}

// Decodes one UTF-8 sequence; malformed bytes decode as themselves.
inline char32_t nextUtf8(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 3 ? (c & 0x07) : extra == 2 ? (c & 0x0F) : extra == 1 ? (c & 0x1F) : c;
    while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

} // namespace

std::uint16_t big5Code(char32_t codePoint)
{
    if (codePoint < 0x80 || codePoint >= 0x10000)
        return 0;
    return table().codes[codePoint];
}

int big5Compare(const char* a, int aLen, const char* b, int bLen)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + aLen;
    const auto eb = pb + bLen;
    // ASCII fast path: equal bytes below 0x80 need no table.
    while (pa < ea && pb < eb) {
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa != *pb)
                return int(*pa) - int(*pb);
            ++pa;
            ++pb;
            continue;
        }
        const std::uint32_t wa = weight(nextUtf8(pa, ea));
        const std::uint32_t wb = weight(nextUtf8(pb, eb));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    return 0;
}

int big5Compare(QStringView a, QStringView b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return big5Compare(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

} // namespace vn::store
