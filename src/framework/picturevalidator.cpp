/*
 * Fits typed text to an entry picture and builds the check for unsigned numbers. The validator
 * hands each edit to `fitPicture`, which rewrites text and cursor in place; a code typed only in
 * part is already acceptable.
 */
#include "framework/picturevalidator.h"

#include <QRegularExpressionValidator>

namespace vn::framework {

namespace {

bool isPlace(QChar c) { return c == u'9' || c == u'X' || c == u'x'; }

bool fits(QChar place, QChar c) { return place == u'9' ? (c.isDigit() || c == u' ') : true; }

} // namespace

// On false, `input` and `pos` are left as they were, since both are written only at the end.
bool fitPicture(const QString& picture, QString& input, int* pos)
{
    QString out;
    int at = 0;   // place in the picture
    int cursor = pos ? *pos : int(input.size());
    int newCursor = cursor;
    for (int i = 0; i < input.size(); ++i) {
        // With "9999-XXX" and "11010", the fifth character meets the "-", which is put in first:
        // the text becomes "1101-0" and a cursor at 5 moves to 6.
        const QChar c = input[i];
        // Literals the typing passes are put in, unless typed themselves.
        while (at < picture.size() && !isPlace(picture[at]) && picture[at] != c) {
            out += picture[at++];
            if (i < cursor)
                ++newCursor;
        }
        if (at >= picture.size())
            return false;
        if (isPlace(picture[at]) && !fits(picture[at], c))
            return false;
        out += c;
        ++at;
    }
    input = out;
    if (pos)
        *pos = std::min(newCursor, int(out.size()));
    return true;
}

PictureValidator::PictureValidator(QString picture, QObject* parent) : QValidator(parent), m_picture(std::move(picture)) {}

QValidator::State PictureValidator::validate(QString& input, int& pos) const
{
    return fitPicture(m_picture, input, &pos) ? Acceptable : Invalid;
}

QValidator* unsignedNumberValidator(const QString& picture, QObject* parent)
{
    const qsizetype point = picture.indexOf(u'.');
    const qsizetype whole = picture.left(point < 0 ? picture.size() : point).count(u'9');
    const qsizetype decimals = point < 0 ? 0 : picture.mid(point + 1).count(u'9');
    // "99999.9999" gives \d{0,5}(\.\d{0,4})?. A picture with no place before the point still
    // allows one digit there.
    QString pattern = QStringLiteral("\\d{0,%1}").arg(std::max<qsizetype>(whole, 1));
    if (decimals > 0)
        pattern += QStringLiteral("(\\.\\d{0,%1})?").arg(decimals);
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

} // namespace vn::framework
