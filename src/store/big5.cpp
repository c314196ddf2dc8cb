#include "store/big5.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>
#include <algorithm>

namespace vn::store {

namespace {

// Code point -> Big5 code for the Basic Multilingual Plane, made once from
// the C library's code-page-950 converter. Every two-byte code goes through
// the converter in one stream: a code it refuses is stepped over and the
// stream goes on, so the table costs a handful of calls instead of one call
// per code (twenty thousand, which the start of the program would wait for).
struct Big5Table {
    std::unique_ptr<std::uint16_t[]> codes{new std::uint16_t[0x10000]()};
    // Big5 code -> the character whose code it is (the reverse of `codes`).
    std::unique_ptr<char16_t[]> chars{new char16_t[0x10000]()};

    static constexpr int kLeads = 0xFE - 0x81 + 1;
    static constexpr int kTrails = (0x7E - 0x40 + 1) + (0xFE - 0xA1 + 1);

    Big5Table()
    {
        iconv_t cd = iconv_open("UTF-32LE", "CP950");
        if (cd == iconv_t(-1))
            cd = iconv_open("UTF-32LE", "BIG5");
        if (cd == iconv_t(-1))
            return;
        std::vector<std::uint16_t> pairs;   // the code of each two bytes of `in`
        std::vector<char> in;
        pairs.reserve(kLeads * kTrails);
        in.reserve(2 * kLeads * kTrails);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail > 0x7E && trail < 0xA1)
                    continue;
                pairs.push_back(std::uint16_t(lead << 8 | trail));
                in.push_back(char(lead));
                in.push_back(char(trail));
            }
        std::vector<std::uint32_t> out(pairs.size());
        std::size_t at = 0;   // the pair the next run starts at
        while (at < pairs.size()) {
            char* ip = in.data() + 2 * at;
            char* op = reinterpret_cast<char*>(out.data());
            size_t il = in.size() - 2 * at, ol = out.size() * 4;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            const bool refused = iconv(cd, &ip, &il, &op, &ol) == size_t(-1);
            const std::size_t consumed = std::size_t(ip - (in.data() + 2 * at));
            const std::size_t made = std::size_t(op - reinterpret_cast<char*>(out.data())) / 4;
            if (consumed % 2 == 0 && made == consumed / 2) {
                for (std::size_t k = 0; k < made; ++k)
                    take(out[k], pairs[at + k]);
                at += made;
            } else {
                // Codes and characters did not pair one to one in this run:
                // it is read again a code at a time.
                const std::size_t end = std::min(pairs.size(), at + (consumed + 1) / 2 + 1);
                for (; at < end; ++at)
                    convertOne(cd, in.data() + 2 * at, pairs[at]);
                continue;
            }
            if (refused)
                ++at;   // the converter stopped at a code it has no character for
        }
        iconv_close(cd);
        // A code that is not its character's chosen code reads as none, so
        // what decodes encodes back to the same bytes.
        for (char32_t cp = 0x80; cp < 0x10000; ++cp)
            if (const std::uint16_t code = codes[cp]; code && chars[code] == 0)
                chars[code] = char16_t(cp);
    }

    void take(std::uint32_t cp, std::uint16_t code)
    {
        // Several codes can map to one character; the first (lowest) wins.
        if (cp < 0x10000 && cp >= 0x80 && codes[cp] == 0)
            codes[cp] = code;
    }

    void convertOne(iconv_t cd, char* bytes, std::uint16_t code)
    {
        char out[8];
        char* ip = bytes;
        char* op = out;
        size_t il = 2, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 4)
            return;
        std::uint32_t cp;
        std::memcpy(&cp, out, 4);
        take(cp, code);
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

char16_t big5Char(std::uint16_t code)
{
    return table().chars[code];
}

int big5Compare(const char* a, int aLen, const char* b, int bLen)
{
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto ea = pa + aLen;
    const auto eb = pb + bLen;
    // Codes, numbers and dates compare once a line in the reports' index
    // steps and groupings: their common bytes are skipped a word at a time.
    // A decoded character never takes in a byte below 0x80, so where the
    // first difference is two such bytes, or where the shorter text ends
    // before one, the prefix decodes alike in both and the bytes decide.
    // Otherwise the characters are compared from the last one that starts
    // after such a byte.
    const int common = std::min(aLen, bLen);
    int k = 0;
    for (std::uint64_t x, y; k + 8 <= common; k += 8) {
        std::memcpy(&x, pa + k, 8);
        std::memcpy(&y, pb + k, 8);
        if (x != y)
            break;
    }
    while (k < common && pa[k] == pb[k])
        ++k;
    if (k < common && pa[k] < 0x80 && pb[k] < 0x80)
        return int(pa[k]) - int(pb[k]);
    if (k == common) {
        if (aLen == bLen)
            return 0;
        if ((aLen > bLen ? pa[k] : pb[k]) < 0x80)
            return aLen > bLen ? 1 : -1;
    }
    int start = k;
    while (start > 0 && pa[start - 1] >= 0x80)
        --start;
    pa += start;
    pb += start;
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
