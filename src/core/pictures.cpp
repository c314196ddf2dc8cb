/*
 * Builds pictures of "9"s and formats decimals by them, along with two small date helpers. getimk
 * and getpiccomma make pictures, and pictureText reads the decimals and the commas back out of
 * one. getcomma does without a picture and pads its text to a field width. Both formatters round
 * first and work on the absolute value, adding the sign last.
 */
#include "core/pictures.h"

#include <algorithm>

namespace vn::core {

QString getimk(int width, QChar decimals)
{
    const int d = decimals.isDigit() ? decimals.digitValue() : 0;
    // Decimals that do not fit are dropped: getimk(3, '3') is "999", while getimk(4, '3') still
    // fits as ".999".
    if (d <= 0 || width - d - 1 < 0)
        return QString(qMax(width, 0), u'9');
    return QString(width - d - 1, u'9') + u'.' + QString(d, u'9');
}

QString getpiccomma(int width, int decimals)
{
    QString picture = QStringLiteral("9,999,999,999,999,999,999");
    const int d = std::clamp(decimals, 0, 7);
    if (d > 0)
        picture += u'.' + QString(d, u'9');
    // The cut can fall on a comma. For (15, 2) it gives ",999,999,999.99", and the "9" put in
    // front makes the result 16 characters, one more than `width`.
    QString right = picture.right(qMax(width, 0));
    if (right.startsWith(u','))
        right.prepend(u'9');
    return right;
}

QString getcomma(const store::Decimal& value, int width, int decimals)
{
    if (!value.isValid())
        return {};
    const int d = qMax(decimals, 0);
    // Rounded before the digits are counted and grouped, so a carry is seen: 999.996 with two
    // decimals becomes 1000.00 and then "1,000.00".
    const store::Decimal r = value.rounded(d);
    QString text = r.abs().toString(d);   // "1234.57"
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point);
    // Rounds `value` again rather than `r`, to avoid rounding twice: 1234.46 is 1234 here, but by
    // way of 1234.5 it would be 1235.
    if (whole.size() > store::Decimal::integerDigitsOf(width, d))
        return value.rounded(0).toString(0);
    // Goes from right to left, so an insertion does not shift the places still to come. Stopping
    // above 0 keeps "123456" from becoming ",123,456".
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    QString out = whole + fraction;
    if (r.isNegative() && !r.isZero())
        out.prepend(u'-');
    // Widens the field by the commas it may need: width 14 with 2 decimals gives 14 + 10 / 3 = 17.
    const int field = width + (width - d - 2) / 3;
    return out.rightJustified(field, u' ');
}

QString pictureText(const store::Decimal& value, const QString& picture)
{
    if (!value.isValid())
        return {};
    const qsizetype point = picture.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(picture.mid(point + 1).count(u'9'));
    const store::Decimal r = value.rounded(decimals);
    QString text = r.abs().toString(decimals);
    if (picture.contains(u',')) {
        const qsizetype end = text.contains(u'.') ? text.indexOf(u'.') : text.size();
        for (qsizetype i = end - 3; i > 0; i -= 3)
            text.insert(i, u',');
    }
    if (r.isNegative() && !r.isZero())
        text.prepend(u'-');
    return text;
}

int GetMmaxday(const QString& datetype, const QString& year, const QString& month)
{
    Q_UNUSED(datetype);
    int y = year.trimmed().toInt();
    int m;
    // Compared as text, so the month needs its leading zero: "2" sorts after "12" and would count
    // as December.
    if (month.trimmed() >= QStringLiteral("12")) {
        ++y;
        m = 1;
    } else {
        m = month.trimmed().toInt() + 1;
    }
    // The day before the first of the next month: "2024" and "02" give 1 March less one day, so
    // 29. A date that cannot be built gives 0.
    const QDate first(y, m, 1);
    return first.isValid() ? first.addDays(-1).day() : 0;
}

QString capdate(const QDate& date)
{
    if (!date.isValid())
        return {};
    static const char* const months[] = {"JAN.", "FEB.", "MAR.", "APR.", "MAY", "JUN.",
                                         "JUL.", "AUG.", "SEP.", "OCT.", "NOV.", "DEC."};
    return QStringLiteral("%1 %2 ,%3").arg(QLatin1String(months[date.month() - 1])).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

} // namespace vn::core
