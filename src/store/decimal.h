#pragma once
// Exact fixed-point numbers for money and quantities: an int64 count of units
// of 10^-scale. Arithmetic goes through 128-bit intermediates; rounding is
// half away from zero; a result that no longer fits in 64 bits makes the
// value invalid (never a silent wrap). Fitting a field's N(w,d) width is a
// separate check, because a total may legitimately be wider than its parts.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace vn::store {

class Decimal {
public:
    static constexpr int kMaxScale = 9;

    constexpr Decimal() = default;
    constexpr Decimal(std::int64_t units, int scale) : m_units(units), m_scale(scale) {}
    Decimal(int whole) : m_units(whole), m_scale(0) {}
    // For literals in code and tests: Decimal("2.675"). An unparsable text is invalid.
    explicit Decimal(const char* text);

    // "12", "-0.50", "+3.", ".25", surrounding blanks allowed; nothing else.
    static std::optional<Decimal> parse(QStringView text);
    // The double's shortest round-trip decimal form, rounded to `scale`.
    static Decimal fromDouble(double value, int scale);
    static Decimal invalid() { Decimal d; d.m_valid = false; return d; }

    bool isValid() const { return m_valid; }
    bool isZero() const { return m_valid && m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    std::int64_t units() const { return m_units; }
    int scale() const { return m_scale; }

    // Rounded (half away from zero) or extended to exactly `scale` decimals.
    Decimal rounded(int scale) const;
    // True when the value, rounded to `decimals`, has no more integer digits
    // than an N(width,decimals) field holds.
    bool fits(int width, int decimals) const;
    static int integerDigitsOf(int width, int decimals) { return decimals > 0 ? width - decimals - 1 : width; }

    QString toString() const;            // "-12.340": exactly scale() decimals
    QString toString(int decimals) const; // rounded to `decimals`
    double toDouble() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o)
    {
        // Sums of one column add values of one scale: no aligning when it fits.
        std::int64_t sum;
        if (m_valid && o.m_valid && m_scale == o.m_scale && !__builtin_add_overflow(m_units, o.m_units, &sum)) {
            m_units = sum;
            return *this;
        }
        return *this = *this + o;
    }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    // a / b rounded to `scale` decimals; division by zero is invalid.
    Decimal divided(const Decimal& by, int scale) const;
    Decimal abs() const { return m_units < 0 ? -*this : *this; }

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    std::int64_t m_units = 0;
    int m_scale = 0;
    bool m_valid = true;
};

} // namespace vn::store

Q_DECLARE_METATYPE(vn::store::Decimal)
