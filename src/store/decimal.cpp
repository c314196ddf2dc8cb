#include "store/decimal.h"
#include "store/roundedproduct.h"
#include "store/decimalvalue.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace vn::store {

namespace {

__extension__ using i128 = __int128;

constexpr std::int64_t kPow10[] = {1,
                                   10,
                                   100,
                                   1000,
                                   10000,
                                   100000,
                                   1000000,
                                   10000000,
                                   100000000,
                                   1000000000,
                                   10000000000,
                                   100000000000,
                                   1000000000000,
                                   10000000000000,
                                   100000000000000,
                                   1000000000000000,
                                   10000000000000000,
                                   100000000000000000,
                                   1000000000000000000};

bool fits64(i128 v)
{
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

// v / 10^n rounded half away from zero.
i128 divRound(i128 v, int n)
{
    if (n <= 0)
        return v;
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    i128 q = v / p;
    i128 r = v % p;
    if (r < 0)
        r = -r;
    if (r * 2 >= p)
        q += v < 0 ? -1 : 1;
    return q;
}

i128 scaleUp(i128 v, int n)
{
    for (int i = 0; i < n; ++i)
        v *= 10;
    return v;
}

Decimal make(i128 units, int scale)
{
    if (!fits64(units))
        return Decimal::invalid();
    return Decimal(static_cast<std::int64_t>(units), scale);
}

// Both operands brought to the larger scale.
bool align(const Decimal& a, const Decimal& b, i128& x, i128& y, int& scale)
{
    scale = std::max(a.scale(), b.scale());
    x = scaleUp(a.units(), scale - a.scale());
    y = scaleUp(b.units(), scale - b.scale());
    return a.isValid() && b.isValid();
}

} // namespace

Decimal::Decimal(const char* text)
{
    auto parsed = parse(QString::fromUtf8(text));
    if (parsed)
        *this = *parsed;
    else
        m_valid = false;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    i128 units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        seenDigit = true;
        if (seenPoint) {
            if (scale == kMaxScale) {
                // Further decimals only decide the rounding of the last kept one.
                if (c >= u'5')
                    units += 1;
                // skip the rest
                for (++i; i < text.size(); ++i)
                    if (text[i] < u'0' || text[i] > u'9')
                        return std::nullopt;
                break;
            }
            ++scale;
        }
        units = units * 10 + (c.unicode() - u'0');
        if (units > (i128(1) << 100))
            return std::nullopt;
    }
    if (!seenDigit)
        return std::nullopt;
    if (negative)
        units = -units;
    if (!fits64(units))
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(units), scale);
}

Decimal Decimal::fromDouble(double value, int scale)
{
    if (!std::isfinite(value))
        return invalid();
    // Most stored amounts have no more decimals than their field: when the
    // value is the double nearest to a decimal of at most 15 digits at this
    // scale, that decimal is also its shortest form, and no text is needed.
    if (scale >= 0 && scale <= kMaxScale) {
        const double p = double(kPow10[scale]);
        const double x = value * p;
        if (std::fabs(x) < 1e15) {
            const auto units = std::llround(x);
            if (double(units) / p == value)
                return Decimal(std::int64_t(units), scale);
        }
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) {
        return invalid();
    }
    // Shortest fixed form that reads back as the same double, e.g. "2.675".
    auto parsed = parse(QString::fromLatin1(buf, int(res.ptr - buf)));
    if (!parsed)
        return invalid();
    return parsed->rounded(scale);
}

std::optional<Decimal> decimalOfDouble(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    if (std::trunc(x) == x && std::fabs(x) < 1e15)
        return Decimal(std::int64_t(x), 0);
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (res.ec != std::errc())
        return std::nullopt;
    return Decimal::parse(QString::fromLatin1(buf, int(res.ptr - buf)));
}

std::optional<Decimal> decimalOfValue(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return Decimal(std::int64_t(value.toLongLong()), 0);
    case QMetaType::Double: return decimalOfDouble(value.toDouble());
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    return Decimal::parse(value.toString());
}

Decimal Decimal::rounded(int scale) const
{
    if (!m_valid)
        return *this;
    scale = std::clamp(scale, 0, kMaxScale);
    if (scale >= m_scale)
        return make(scaleUp(m_units, scale - m_scale), scale);
    return make(divRound(m_units, m_scale - scale), scale);
}

bool Decimal::fits(int width, int decimals) const
{
    if (!m_valid)
        return false;
    const int digits = integerDigitsOf(width, decimals);
    if (digits > 18)
        return true;
    if (digits <= 0)
        return false;
    const Decimal r = m_scale == decimals ? *this : rounded(decimals);
    i128 whole = r.m_units < 0 ? -i128(r.m_units) : i128(r.m_units);
    for (int i = 0; i < r.m_scale; ++i)
        whole /= 10;
    return whole < kPow10[digits];
}

QString Decimal::toString() const
{
    if (!m_valid)
        return QStringLiteral("NaN");
    // Most amounts a document writes are empty: their texts are shared, not
    // made again for every field of every row.
    static const std::array<QString, kMaxScale + 1> zeros = [] {
        std::array<QString, kMaxScale + 1> z;
        for (int s = 0; s <= kMaxScale; ++s)
            z[s] = s == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(s, u'0');
        return z;
    }();
    if (m_units == 0 && m_scale >= 0 && m_scale <= kMaxScale)
        return zeros[m_scale];
    // Written from the last digit back: the magnitude of any 64-bit count of
    // units (20 digits), its leading zeros, the point and the sign.
    QVarLengthArray<char, 48> buffer(24 + std::max(m_scale, 0));
    char* const end = buffer.data() + buffer.size();
    char* p = end;
    std::uint64_t v = m_units < 0 ? 0 - std::uint64_t(m_units) : std::uint64_t(m_units);
    int written = 0;
    do {
        if (written == m_scale && m_scale > 0)
            *--p = '.';
        *--p = char('0' + int(v % 10));
        v /= 10;
        ++written;
    } while (v > 0 || written <= m_scale);
    if (m_units < 0)
        *--p = '-';
    return QString::fromLatin1(p, qsizetype(end - p));
}

QString Decimal::toString(int decimals) const
{
    return rounded(decimals).toString();
}

double Decimal::toDouble() const
{
    if (!m_valid)
        return std::numeric_limits<double>::quiet_NaN();
    // units and 10^scale are exact doubles below 2^53, and IEEE division
    // rounds correctly: the result is the double nearest to the decimal.
    if (m_units > -(std::int64_t(1) << 53) && m_units < (std::int64_t(1) << 53))
        return double(m_units) / double(kPow10[m_scale]);
    const QByteArray s = toString().toLatin1();
    double d = 0;
    std::from_chars(s.data(), s.data() + s.size(), d);
    return d;
}

Decimal Decimal::operator-() const
{
    if (!m_valid)
        return *this;
    return make(-i128(m_units), m_scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    i128 x, y;
    int s;
    if (!align(a, b, x, y, s))
        return Decimal::invalid();
    return make(x + y, s);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    i128 x, y;
    int s;
    if (!align(a, b, x, y, s))
        return Decimal::invalid();
    return make(x - y, s);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    if (!a.isValid() || !b.isValid())
        return Decimal::invalid();
    const i128 p = i128(a.units()) * i128(b.units());
    const int s = a.scale() + b.scale();
    if (s > Decimal::kMaxScale)
        return make(divRound(p, s - Decimal::kMaxScale), Decimal::kMaxScale);
    return make(p, s);
}

Decimal Decimal::divided(const Decimal& by, int scale) const
{
    if (!m_valid || !by.m_valid || by.m_units == 0)
        return invalid();
    scale = std::clamp(scale, 0, kMaxScale);
    // (a / 10^sa) / (b / 10^sb) at 10^-scale, with one guard digit for rounding.
    i128 num = scaleUp(m_units, scale + by.m_scale + 1);
    i128 den = scaleUp(by.m_units, m_scale);
    i128 q = num / den;   // has one extra digit
    return make(divRound(q, 1), scale);
}

bool operator==(const Decimal& a, const Decimal& b)
{
    return (a <=> b) == std::strong_ordering::equal;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    i128 x, y;
    int s;
    if (!align(a, b, x, y, s)) {
        if (a.isValid() != b.isValid())
            return a.isValid() ? std::strong_ordering::less : std::strong_ordering::greater;
        return std::strong_ordering::equal;
    }
    return x < y ? std::strong_ordering::less : x > y ? std::strong_ordering::greater : std::strong_ordering::equal;
}

Decimal roundedProduct(const Decimal* factors, int count, const Decimal& divisor, int decimals)
{
    if (!divisor.isValid() || divisor.units() == 0)
        return Decimal::invalid();
    decimals = std::clamp(decimals, 0, Decimal::kMaxScale);
    // A value read back from a stored number comes at six decimals (10.25
    // as 10250000·10^-6): without its trailing zeros a line's product and
    // divisor stay within 64 bits, where the division costs a fraction of
    // the 128-bit one. Dropping them leaves every value as it was.
    auto shortest = [](std::int64_t& u, int& s) {
        if (s == 6 && u % 10000 == 0) {   // a price of two places read back
            u /= 10000;
            s = 2;
        }
        while (s > 0 && u % 10 == 0) {
            u /= 10;
            --s;
        }
    };
    i128 p = 1;
    int s = 0;
    // The product in 64 bits while it fits: a report rounds millions of
    // lines, and the 128-bit multiplications and division cost several
    // times as much.
    std::int64_t p64 = 1;
    bool narrow = true;
    for (int i = 0; i < count; ++i) {
        if (!factors[i].isValid())
            return Decimal::invalid();
        std::int64_t u = factors[i].units();
        int fs = factors[i].scale();
        shortest(u, fs);
        s += fs;
        if (narrow) {
            if (std::int64_t next; !__builtin_mul_overflow(p64, u, &next)) {
                p64 = next;
                continue;
            }
            narrow = false;
            p = p64;
        }
        if (__builtin_mul_overflow(p, i128(u), &p))
            return Decimal::invalid();
    }
    std::int64_t du = divisor.units();
    int ds = divisor.scale();
    shortest(du, ds);
    // p·10^-s ÷ (d·10^-ds) at 10^-decimals: p·10^(ds+decimals) ÷ (d·10^s).
    const int up = ds + decimals - s;
    if (narrow && up >= -18 && up <= 18 && du > 0) {
        std::int64_t n64 = p64, d64 = du;
        if (!(up > 0 ? __builtin_mul_overflow(n64, kPow10[up], &n64) : __builtin_mul_overflow(d64, kPow10[-up], &d64))) {
            if (d64 == 1)
                return Decimal(n64, decimals);
            std::int64_t q = n64 / d64;
            const std::int64_t r = n64 % d64 < 0 ? -(n64 % d64) : n64 % d64;
            if (r >= d64 - r)   // half away from zero; r < d64, so no overflow
                q += n64 < 0 ? -1 : 1;
            return Decimal(q, decimals);
        }
    }
    if (narrow)
        p = p64;
    i128 num = p, den = du;
    for (int i = 0; i < up; ++i)
        if (__builtin_mul_overflow(num, i128(10), &num))
            return Decimal::invalid();
    for (int i = 0; i < -up; ++i)
        if (__builtin_mul_overflow(den, i128(10), &den))
            return Decimal::invalid();
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q, r;
    // Most lines' products fit 64 bits, where the division costs a fraction
    // of the 128-bit one; the quotient and remainder are the same.
    if (fits64(num) && fits64(den)) {
        const std::int64_t n = std::int64_t(num), d = std::int64_t(den);
        q = n / d;
        r = n % d;
    } else {
        q = num / den;
        r = num % den;
    }
    if ((r < 0 ? -r : r) * 2 >= den)
        q += num < 0 ? -1 : 1;
    if (q > i128(std::numeric_limits<std::int64_t>::max()) || q < i128(std::numeric_limits<std::int64_t>::min()))
        return Decimal::invalid();
    return Decimal(std::int64_t(q), decimals);
}

Decimal roundedProduct(std::initializer_list<Decimal> factors, const Decimal& divisor, int decimals)
{
    return roundedProduct(factors.begin(), int(factors.size()), divisor, decimals);
}

} // namespace vn::store

namespace {
// Lets QVariant::toString() and friends show a Decimal as its text.
const bool g_decimalConverters = [] {
    QMetaType::registerConverter<vn::store::Decimal, QString>([](const vn::store::Decimal& d) { return d.toString(); });
    QMetaType::registerConverter<vn::store::Decimal, double>([](const vn::store::Decimal& d) { return d.toDouble(); });
    return true;
}();
} // namespace
