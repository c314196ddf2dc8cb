/*
 * Reads the four decimals settings and derives a display picture from each. numberPictures fills a
 * NumberPictures in one pass, decimals first because the pictures are built from them. The member
 * functions then format values through pictureText, so a copy already made does not follow a later
 * change of the settings.
 */
#include "core/numberpictures.h"

#include "core/globals.h"
#include "core/pictures.h"
#include "core/settingpositions.h"

#include <algorithm>

namespace vn::core {

int settingDecimals(const QString& mark)
{
    // More than one character left after trimming counts as no setting: "12" gives 0, not 1 or 4.
    const QString t = mark.trimmed();
    if (t.size() != 1 || !t.at(0).isDigit())
        return 0;
    return std::clamp(t.at(0).digitValue(), 0, 4);
}

QString decimalsPicture(int width, int decimals)
{
    // getimk takes the decimals as one character, so they are held to 0 to 9; 12 would otherwise
    // become a character that is no digit and lose the decimals. decimalsPicture(13, 2) is
    // "9999999999.99".
    return getimk(width, QChar(u'0' + std::clamp(decimals, 0, 9)));
}

NumberPictures numberPictures(const Globals& g)
{
    NumberPictures p;
    p.qtydec = settingDecimals(g.getmark(trade::m250_qtydec, 1));
    p.pridec = settingDecimals(g.getmark(trade::m251_pricedec, 1));
    p.amodec = settingDecimals(g.getmark(trade::m252_amountdec, 1));
    // The points decimals are in settings string 4; the other three are in the main string.
    p.poidec = settingDecimals(g.getNmark(QStringLiteral("4"), trade::m4_398_pointdec, 1));
    p.cQtypic = decimalsPicture(13, p.qtydec);
    p.cPripic = decimalsPicture(14, p.pridec);
    p.cAmopic = decimalsPicture(14, p.amodec);
    p.cPoipic = decimalsPicture(14, p.poidec);
    return p;
}

QString NumberPictures::quantity(const store::Decimal& v) const { return pictureText(v, cQtypic); }
QString NumberPictures::price(const store::Decimal& v) const { return pictureText(v, cPripic); }
QString NumberPictures::amount(const store::Decimal& v) const { return pictureText(v, cAmopic); }
QString NumberPictures::points(const store::Decimal& v) const { return pictureText(v, cPoipic); }

QVariantMap NumberPictures::reportVariables() const
{
    return {{QStringLiteral("cQtydec"), QString::number(qtydec)}, {QStringLiteral("cPridec"), QString::number(pridec)},
            {QStringLiteral("cAmodec"), QString::number(amodec)}, {QStringLiteral("cPoidec"), QString::number(poidec)},
            {QStringLiteral("cQtypic"), cQtypic},                 {QStringLiteral("cPripic"), cPripic},
            {QStringLiteral("cAmopic"), cAmopic},                 {QStringLiteral("cPoipic"), cPoipic}};
}

} // namespace vn::core
