#include "store/statementdriver.h"

#include <QDate>
#include <QSqlQuery>
#include <QDateTime>

#include <cmath>

namespace vn::store {

bool StatementDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case PreparedQueries:
    case PositionalPlaceholders:
    case Unicode:
    case BLOB:
    case LowPrecisionNumbers: return true;
    default: return false;
    }
}

bool StatementDriver::isNullValue(const QVariant& v)
{
    // A text, the most common value, is looked at in place; a null text
    // held as a null value is a null text too.
    switch (v.metaType().id()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDate: return v.isNull() || v.toDate().isNull();
    case QMetaType::QDateTime: return v.isNull() || v.toDateTime().isNull();
    default: return v.isNull();
    }
}

QVariant RawCell::toVariant() const
{
    switch (kind) {
    case Null: return QVariant(QMetaType::fromType<QString>());
    case Integer: return QVariant(qlonglong(integer));
    case Real: return QVariant(real);
    case Blob: return QByteArray(data, size);
    case Text: break;
    }
    return QString::fromUtf8(data, size);
}

StatementResult* StatementResult::of(QSqlQuery& query)
{
    return dynamic_cast<StatementResult*>(const_cast<QSqlResult*>(query.result()));
}

bool StatementResult::runKept(QVariantList values, bool answerCanWait)
{
    if (m_keptFailed)
        setLastError(QSqlError());
    m_values = std::move(values);
    m_direct = true;
    m_forwards = false;
    m_answerCanWait = answerCanWait;
    const bool ok = exec();
    m_keptFailed = !ok;
    return ok;
}

QVariant StatementResult::keptFirstValue()
{
    if (!isActive() || !isSelect() || !fetchFirst())
        return QVariant();
    return data(0);
}

QDate StatementResult::dateOf(QByteArrayView t)
{
    if (t.isEmpty())
        return QDate();
    auto digits = [&](int from, int n) {
        int v = 0;
        for (int k = from; k < from + n; ++k) {
            const char c = t[k];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromUtf8(t), Qt::ISODate);
}

namespace {
constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
} // namespace

Decimal StatementResult::decimalOf(double x, int scale)
{
    // A real that stands within a millionth of a unit of the scale is that
    // unit (its shortest decimal form rounds there too); any other is
    // rounded from its shortest decimal form.
    if (scale >= 0 && scale <= Decimal::kMaxScale) {
        const double y = x * double(kPowers[scale]);
        if (std::fabs(y) < 1e15) {
            const double r = std::nearbyint(y);
            if (std::fabs(y - r) < 1e-6)
                return Decimal(qint64(r), scale);
        }
    }
    return Decimal::fromDouble(x, scale);
}

Decimal StatementResult::decimalOf(QByteArrayView t, int scale)
{
    if (t.isEmpty())
        return Decimal(0, scale);
    // The usual form, [-]digits[.digits] of at most 18 digits, read in
    // place in one pass: a long report reads a dozen numbers a row, so the
    // loop asks one question a character. Anything else (blanks, a sign,
    // an exponent, more digits) goes through the general parse.
    const char* p = t.data();
    const char* const end = p + t.size();
    const bool negative = *p == '-';
    p += negative;
    const qsizetype length = end - p;
    if (length > 0 && length <= 19 && scale >= 0 && scale <= Decimal::kMaxScale) {
        quint64 units = 0;
        const char* dot = nullptr;
        const char* at = p;
        for (; at < end; ++at) {
            const unsigned digit = unsigned(uchar(*at)) - unsigned('0');
            if (digit < 10)
                units = units * 10 + digit;
            else if (*at == '.' && !dot)
                dot = at;
            else
                break;
        }
        const int digits = int(length) - (dot ? 1 : 0);
        const int decimals = dot ? int(end - dot - 1) : 0;
        if (at == end && digits > 0 && digits <= 18 && decimals <= Decimal::kMaxScale) {
            // A server's number comes at its column's decimals, as asked.
            const qint64 signedUnits = negative ? -qint64(units) : qint64(units);
            const Decimal d(signedUnits, decimals);
            return decimals == scale ? d : d.rounded(scale);
        }
    }
    const auto parsed = Decimal::parse(QString::fromUtf8(t));
    return parsed ? parsed->rounded(scale) : Decimal::invalid();
}

Decimal StatementResult::decimalOf(const QVariant& v, int scale)
{
    if (StatementDriver::isNullValue(v))
        return Decimal(0, scale);
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return decimalOf(v.toDouble(), scale);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return Decimal(v.toLongLong(), 0).rounded(scale);
    default: return decimalOf(QByteArrayView(v.toString().toUtf8()), scale);
    }
}

} // namespace vn::store
