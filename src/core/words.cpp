/*
 * Writes amounts as capital numerals or in a code alphabet, checks two kinds of number by weighted
 * digit sums, and reduces a card number to its tail. The functions share no state. An invalid
 * amount gives an empty text, and a number of an unknown kind fails its check.
 */
#include "core/words.h"

namespace vn::core {

QString capprice(const store::Decimal& amount)
{
    if (!amount.isValid())
        return {};
    static const char* const digitWords[] = {"零", "壹", "貳", "參", "肆", "伍", "陸", "柒", "捌", "玖"};
    static const char* const places[] = {"仟", "佰", "拾", ""};
    // Groups of four digits from the top: 京, 兆, 億, 萬 and the units; a
    // group that is all zeros writes neither its digits nor its word.
    static const char* const groupWords[] = {"京", "兆", "億", "萬", ""};

    const store::Decimal whole = amount.abs().rounded(0);
    const QString digits = whole.toString(0).rightJustified(20, u'0');
    QString out;
    // For 10050 the last two groups are 0001 and 0050, which give 壹萬 and 伍拾, so the text is
    // 壹萬伍拾圓整.
    for (int g = 0; g < 5; ++g) {
        const QStringView group = QStringView(digits).mid(g * 4, 4);
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            const int d = group[i].digitValue();
            if (d == 0)
                continue;
            any = true;
            out += QString::fromUtf8(digitWords[d]) + QString::fromUtf8(places[i]);
        }
        if (any)
            out += QString::fromUtf8(groupWords[g]);
    }
    out += QStringLiteral("圓整");
    if (amount.isNegative())
        out.prepend(QStringLiteral("＜負＞"));
    return out;
}

namespace {

int digitAt(const QString& s, int index)
{
    if (index < 0 || index >= s.size())
        return 0;
    return s.at(index).isDigit() ? s.at(index).digitValue() : 0;
}

bool checkBusinessNumber(const QString& n)
{
    if (n.size() != 8)
        return false;
    static const int weights[] = {1, 2, 1, 2, 1, 2, 4, 1};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int p = digitAt(n, i) * weights[i];
        // The digits of each product are added, not the product itself: 9 * 2 = 18 adds 1 + 8 = 9.
        sum += p / 10 + p % 10;
    }
    if (sum % 10 == 0)
        return true;
    // A 7 in the seventh place gives 28, whose digits may count as 1 instead of 10.
    return n.at(6) == u'7' && (sum + 1) % 10 == 0;
}

bool checkPersonalNumber(const QString& n)
{
    if (n.isEmpty())
        return false;
    const QChar first = n.at(0).toUpper();
    if (first < u'A' || first > u'Z')
        return false;
    static const int codes[26] = {10, 11, 12, 13, 14, 15, 16, 17, 34, 18, 19, 20, 21,
                                  22, 35, 23, 24, 25, 26, 27, 28, 29, 32, 30, 31, 33};
    const int code = codes[first.unicode() - 'A'];
    int sum = code / 10 + 9 * (code % 10);
    // The weights fall from 8 to 1. For A123456789 the letter gives 1 + 9 * 0 = 1, these eight
    // digits add 120 and the check digit 9 makes 130, which passes.
    for (int pos = 2; pos <= 9; ++pos)
        sum += digitAt(n, pos - 1) * (10 - pos);
    sum += digitAt(n, 9);   // the check digit, the tenth character
    return sum % 10 == 0;
}

} // namespace

bool chkid(const QString& kind, const QString& number)
{
    const QString n = number.trimmed();
    if (kind == u"C")
        return checkBusinessNumber(n);
    if (kind == u"P")
        return checkPersonalNumber(n);
    return false;
}

QString ntop(const store::Decimal& value, const QString& alphabet, const QString& decimals)
{
    if (!value.isValid())
        return {};
    // Exactly 13 symbols are needed, because the replacements below index up to 12 without a
    // check.
    const QString symbols = alphabet.leftJustified(13, u' ', true);
    const QString d = decimals.trimmed();
    const int places = !d.isEmpty() && d.at(0).isDigit() ? d.at(0).digitValue() : 0;
    const store::Decimal r = value.rounded(places);
    QString text = r.toString(places);
    // A value rounded to zero must not keep a minus, which would otherwise be written as a code
    // symbol.
    if (r.isZero() && text.startsWith(u'-'))
        text.remove(0, 1);
    // The order matters when the alphabet itself holds digits: with one that begins "1B", 10
    // becomes 11 and then BB.
    for (int digit = 0; digit <= 9; ++digit)
        text.replace(QChar(u'0' + digit), symbols.at(digit));
    text.replace(u'.', symbols.at(10));
    text.replace(u'+', symbols.at(11));
    text.replace(u'-', symbols.at(12));
    return text;
}

QString cardNumberTail(const QString& typed)
{
    QString digits;
    // Blanks, dashes and digits outside 0 to 9 are dropped before the tail is taken, so "12-34 56"
    // gives 3456.
    for (const QChar c : typed)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits.right(4);
}

} // namespace vn::core
