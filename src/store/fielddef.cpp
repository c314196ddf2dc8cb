/*
 * Turns notations such as N(14,4) into field definitions and brings loose values to the type,
 * scale and width a definition asks for. parse() settles type, width and decimals, and coerce()
 * relies on them: it picks its rules by type and returns either the converted value or a failure
 * naming the field. The texts for a value that is too wide are built in one place from the name
 * and notation(), so tooWide() lets a caller refuse a value in the same words as coerce().
 */
#include "store/fielddef.h"

#include "store/texts.h"

#include <QRegularExpression>
#include <limits>

namespace vn::store {

// A surrogate pair is two UTF-16 units but one character, so its second half is skipped: "A"
// followed by one such pair gives 1 + 2 = 3, not 5. A lone surrogate counts 2.
int cp950Width(QStringView text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        width += c.unicode() < 0x80 ? 1 : 2;
    }
    return width;
}

// The pattern lets any of the letters go with or without a parenthesis, so a bare "C" matches and
// is refused only in the switch, while "D(8)" is accepted and its 8 dropped, leaving width 0.
std::optional<FieldDef> FieldDef::parse(const QString& name, QStringView notation)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([CNDLMIcndlmi])\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$)"));
    const auto m = re.match(notation.toString());
    if (!m.hasMatch())
        return std::nullopt;
    FieldDef f;
    f.name = name.toLower();
    const QChar t = m.captured(1).at(0).toUpper();
    const bool hasWidth = m.hasCaptured(2) && !m.captured(2).isEmpty();
    // A number too large for an int makes toInt() return 0, which the width checks of C and N then
    // refuse.
    const int w = hasWidth ? m.captured(2).toInt() : 0;
    const int d = m.hasCaptured(3) && !m.captured(3).isEmpty() ? m.captured(3).toInt() : 0;
    switch (t.unicode()) {
    case 'C':
        if (!hasWidth || w <= 0)
            return std::nullopt;
        f.type = FieldType::C;
        f.width = w;
        break;
    case 'N':
        // With decimals there must be room for the point and one more character before it: N(5,3)
        // passes because 3 < 4, N(5,4) is refused because 4 >= 4. Without decimals there is no
        // point, and N(1) is enough.
        if (!hasWidth || w <= 0 || d < 0 || d > Decimal::kMaxScale || (d > 0 && d >= w - 1))
            return std::nullopt;
        f.type = FieldType::N;
        f.width = w;
        f.decimals = d;
        break;
    case 'D': f.type = FieldType::D; break;
    case 'L': f.type = FieldType::L; break;
    case 'M': f.type = FieldType::M; break;
    case 'I': f.type = FieldType::I; break;
    default: return std::nullopt;
    }
    return f;
}

FieldDef FieldDef::of(const QString& name, const char* notation)
{
    auto f = parse(name, QString::fromLatin1(notation));
    Q_ASSERT_X(f.has_value(), "FieldDef::of", notation);
    // Reached with an empty result only where asserts are compiled out; the field then becomes a
    // memo, the type that has no width to check.
    return f.value_or(FieldDef{name.toLower(), FieldType::M, 0, 0});
}

QString FieldDef::notation() const
{
    switch (type) {
    case FieldType::C: return QStringLiteral("C(%1)").arg(width);
    case FieldType::N: return decimals ? QStringLiteral("N(%1,%2)").arg(width).arg(decimals) : QStringLiteral("N(%1)").arg(width);
    case FieldType::D: return QStringLiteral("D");
    case FieldType::L: return QStringLiteral("L");
    case FieldType::M: return QStringLiteral("M");
    case FieldType::I: return QStringLiteral("I");
    }
    return {};
}

QVariant FieldDef::emptyValue() const
{
    switch (type) {
    case FieldType::C:
    case FieldType::M: return QString();
    case FieldType::N: return QVariant::fromValue(Decimal(0, decimals));
    case FieldType::D: return QDate();
    case FieldType::L: return false;
    case FieldType::I: return 0;
    }
    return {};
}

namespace {

Status widthFailure(bool english, const FieldDef& f)
{
    return Status::fail(uiText(english, "欄位 %1 的資料超過欄寬 %2", "Field %1: the value does not fit %2")
                            .arg(f.name, f.notation()));
}

Status badValue(bool english, const FieldDef& f, const QVariant& v)
{
    // Name and value go in through one arg() call, which substitutes in a single pass, so a value
    // that itself contains %1 stays as it is. Long values are cut to 40 characters.
    return Status::fail(uiText(english, "欄位 %1 的資料不正確: %2", "Field %1: invalid value %2")
                            .arg(f.name, v.toString().left(40)));
}

QString rightTrimmed(QString s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u' ')
        --n;
    s.truncate(n);
    return s;
}

} // namespace

Result<QVariant> FieldDef::coerce(const QVariant& value, bool english) const
{
    // An invalid or null variant is not an error: each branch turns it into the same empty value
    // that emptyValue() gives for the type.
    const bool isNull = !value.isValid() || value.isNull();
    switch (type) {
    case FieldType::C: {
        if (!isNull && value.metaType() == QMetaType::fromType<QString>()) {
            // Most texts arrive already trimmed and well inside the width: a
            // character is at most two bytes, so such a text cannot be too wide.
            const QString& t = *static_cast<const QString*>(value.constData());
            if ((t.isEmpty() || t.back() != u' ') && t.size() * 2 <= width)
                return value;
        }
        // Trailing blanks do not count against the width, so "AB" with three blanks after it fits
        // C(2). Leading blanks stay and do count.
        const QString s = isNull ? QString() : rightTrimmed(value.toString());
        if (cp950Width(s) > width)
            return widthFailure(english, *this);
        return QVariant(s);
    }
    case FieldType::M:
        return QVariant(isNull ? QString() : value.toString());
    case FieldType::N: {
        Decimal d;
        if (isNull) {
            d = Decimal(0, decimals);
        } else if (value.metaType() == QMetaType::fromType<Decimal>()) {
            d = *static_cast<const Decimal*>(value.constData());
            // Already at the field's scale: nothing to round, only the width to check.
            if (d.isValid() && d.scale() == decimals)
                return d.fits(width, decimals) ? Result<QVariant>(value) : Result<QVariant>(widthFailure(english, *this));
        } else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
            d = Decimal::fromDouble(value.toDouble(), decimals);
        } else if (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong
                   || value.metaType().id() == QMetaType::UInt || value.metaType().id() == QMetaType::Bool) {
            d = Decimal(value.toLongLong(), 0);
        } else {
            const QString s = value.toString().trimmed();
            if (s.isEmpty()) {
                d = Decimal(0, decimals);
            } else {
                auto parsed = Decimal::parse(s);
                if (!parsed)
                    return badValue(english, *this, value);
                d = *parsed;
            }
        }
        if (!d.isValid())
            return badValue(english, *this, value);
        // Rounding comes before the width check because it can add a digit: 99.96 in N(4,1)
        // becomes 100.0, five characters, and is refused.
        d = d.rounded(decimals);
        if (!d.fits(width, decimals))
            return widthFailure(english, *this);
        return QVariant::fromValue(d);
    }
    case FieldType::D: {
        if (isNull)
            return QVariant(QDate());
        if (value.metaType().id() == QMetaType::QDate)
            return value;
        if (value.metaType().id() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant(QDate());
        // Other text must be an ISO date; a day the calendar lacks gives an invalid QDate and is
        // refused, while blank text above means the empty date.
        const QDate date = QDate::fromString(s, Qt::ISODate);
        if (!date.isValid())
            return badValue(english, *this, value);
        return QVariant(date);
    }
    case FieldType::L: {
        if (isNull)
            return QVariant(false);
        if (value.metaType().id() == QMetaType::QString) {
            // Text is not refused for L: these five spellings, trimmed and in any case, are true,
            // and everything else, "yes" included, is false.
            const QString s = value.toString().trimmed().toLower();
            return QVariant(s == u"1" || s == u"t" || s == u"true" || s == u".t." || s == u"y");
        }
        return QVariant(value.toBool());
    }
    case FieldType::I: {
        if (isNull)
            return QVariant(0);
        bool ok = false;
        // A Decimal is rounded to scale 0, where its units are the whole number itself; blank text
        // counts as 0; the rest goes through toLongLong(), which clears ok when it cannot convert.
        const qlonglong n = value.metaType() == QMetaType::fromType<Decimal>()
            ? (ok = true, value.value<Decimal>().rounded(0).units())
            : value.toString().trimmed().isEmpty() ? (ok = true, 0LL) : value.toLongLong(&ok);
        if (!ok)
            return badValue(english, *this, value);
        // The range is checked in 64 bits before narrowing, so 2147483648 is refused instead of
        // turning negative in the int.
        if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
            return widthFailure(english, *this);
        return QVariant(int(n));
    }
    }
    return badValue(english, *this, value);
}

Status FieldDef::tooWide(bool english) const { return vn::store::widthFailure(english, *this); }

} // namespace vn::store
