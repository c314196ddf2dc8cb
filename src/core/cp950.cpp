/*
 * Text and bytes are matched through the store's Big5 tables, with ASCII handled apart as single
 * bytes. Writing and cutting share one width rule, one byte for ASCII and two for anything else,
 * so a text cut by leftCp950 fits once toCp950 encodes it.
 */
#include "core/cp950.h"

#include "store/big5.h"

#include <array>
#include <memory>

namespace vn::core {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::uint16_t kFullWidthQuestion = 0xA148;   // "？"

bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

} // namespace

QByteArray toCp950(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            // A run of ASCII at once: the settings' marks are long runs of it.
            qsizetype run = i + 1;
            while (run < text.size() && text[run].unicode() < 0x80)
                ++run;
            const qsizetype at = out.size();
            out.resize(at + (run - i));
            char* to = out.data() + at;
            for (qsizetype k = i; k < run; ++k)
                *to++ = char(text[k].unicode());
            // The loop's own ++i then lands on the first character after the run.
            i = run - 1;
            continue;
        }
        std::uint16_t code = 0;
        // The pair is taken as one character and leaves `code` at 0, so it yields one question
        // mark, not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;   // outside the BMP: Big5 has none of these
        else
            code = store::big5Code(c.unicode());
        if (!code)
            code = kFullWidthQuestion;
        out.append(char(code >> 8));
        out.append(char(code & 0xFF));
    }
    return out;
}

QString fromCp950(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out.append(QChar(c));
            continue;
        }
        if (isLead(c) && i + 1 < bytes.size()) {
            const auto t = static_cast<unsigned char>(bytes[i + 1]);
            if (const char16_t ch = store::big5Char(std::uint16_t(c << 8 | t))) {
                out.append(QChar(ch));
                ++i;
                continue;
            }
        }
        // Only the one byte is used up; the next is read afresh, so a lead byte cut off before a
        // comma gives U+FFFD and then the comma.
        out.append(QChar(kReplacement));
    }
    return out;
}

bool isCleanCp950(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
            continue;
        if (!isLead(c) || i + 1 >= bytes.size())
            return false;
        if (!store::big5Char(std::uint16_t(c << 8 | static_cast<unsigned char>(bytes[i + 1]))))
            return false;
        // Steps over the second byte: in A4 A4 (中) it would otherwise be taken for a new lead
        // byte.
        ++i;
    }
    return true;
}

QString leftCp950(QStringView text, int bytes)
{
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const int w = text[i].unicode() < 0x80 ? 1 : 2;
        // "A中文" in 4 bytes gives "A中": 1, then 3, and the next character would make 5. A limit of
        // 0 gives an empty text.
        if (used + w > bytes)
            break;
        used += w;
        i += pair ? 2 : 1;
    }
    return text.left(i).toString();
}

} // namespace vn::core
