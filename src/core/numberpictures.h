#pragma once
// The decimals and display pictures of quantities, prices, amounts and
// points (cQtydec … cPoipic), read once from the settings: main 250, 251,
// 252 and 4:398. Forms, grids, prints and reports all take their pictures
// from here and their texts through pictureText, so one value reads the
// same on every screen and paper.

#include "store/decimal.h"

#include <QString>
#include <QVariantMap>

namespace vn::core {

class Globals;

// The decimals a settings position holds: its digit 0 to 4; a blank or
// anything else is 0, a digit above 4 is 4.
int settingDecimals(const QString& mark);

struct NumberPictures {
    int qtydec = 0;
    int pridec = 0;
    int amodec = 0;
    int poidec = 0;
    // Quantities are 13 characters wide; prices, amounts and points 14.
    QString cQtypic;
    QString cPripic;
    QString cAmopic;
    QString cPoipic;

    // The texts a value shows by each picture.
    QString quantity(const store::Decimal& v) const;
    QString price(const store::Decimal& v) const;
    QString amount(const store::Decimal& v) const;
    QString points(const store::Decimal& v) const;
    // cQtydec, cPridec, cAmodec, cPoidec (one digit each) and the four
    // pictures, as the variables of a print or report layout.
    QVariantMap reportVariables() const;
};

// The picture of a number `width` characters wide with `decimals` places.
QString decimalsPicture(int width, int decimals);
NumberPictures numberPictures(const Globals& g);

} // namespace vn::core
