#include "touch/devices/scalestep.h"

#include "store/texts.h"
#include "touch/devices/devices.h"
#include "touch/touchsettings.h"

#include <cmath>

namespace vn::touch {

using store::Decimal;

namespace {

constexpr int kWeightDecimals = 3;
constexpr double kGramsPerTael = 37.5;

Decimal decimalOf(double value) { return Decimal::fromDouble(value, kWeightDecimals); }

// The leading number of a text, as the settings' and replies' numbers are
// read: 0 when there is none.
Decimal leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    if (n < t.size() && (t[n] == u'-' || t[n] == u'+'))
        ++n;
    while (n < t.size() && (t[n].isDigit() || t[n] == u'.'))
        ++n;
    const auto d = Decimal::parse(t.left(n));
    return d ? *d : Decimal(0);
}

} // namespace

QString noWeightMessage(bool english)
{
    return store::uiText(english, "S 讀取重量為0,請重試!", "S The weight read is 0, please try again!");
}

QString weightTextOf(const QString& breakdown)
{
    const QStringList parts = breakdown.split(u'.');
    const QString catties = parts.value(0), taels = parts.value(1), tenths = parts.value(2);
    if (catties.trimmed() == u"0")
        return taels + QStringLiteral("兩") + tenths;
    return catties + QStringLiteral("斤") + taels + QStringLiteral("兩") + tenths;
}

QString weightTextOfTaels(double taels)
{
    // The tenth of a tael is cut, not rounded: 37.57 taels read "2斤5兩5". The
    // small allowance keeps an exact tenth that binary arithmetic lands just
    // under (15.0 taels as 14.99999…) on its own digit.
    const qint64 tenths = static_cast<qint64>(std::floor(std::max(0.0, taels) * 10.0 + 1e-6));
    return weightTextOf(QStringLiteral("%1.%2.%3").arg(tenths / 160).arg((tenths % 160) / 10).arg(tenths % 10));
}

ScaleOutcome weighGoods(ScaleCopy copy, const TouchSettings& ts, const ScaleGoods& goods, const ScaleContext& context)
{
    ScaleOutcome out;
    const QString zero = QStringLiteral("0");
    const bool addOn = ts.is(zero, 172, u'1');
    bool applies = false;
    switch (copy) {
    case ScaleCopy::Thobj:
    case ScaleCopy::Thobjpst:
    case ScaleCopy::Mnobjps:
    case ScaleCopy::MenuButton:
        applies = addOn && ts.is(zero, 173, u'0') && goods.weightmk == 1;
        break;
    case ScaleCopy::Thobjp:
        applies = addOn && ts.is(zero, 173, u'0') && ts.is(zero, 183, u'0') && goods.weightmk == 1;
        break;
    case ScaleCopy::Thobjps:
        applies = addOn && ts.is(zero, 173, u'0') && ts.is(zero, 183, u'0') && !context.pnoweight && goods.weightmk == 1;
        break;
    case ScaleCopy::Thobje:
        applies = ts.is(QStringLiteral("2"), 1, u'1');
        break;
    }
    if (!applies)
        return out;
    out.weighed = true;

    const bool thobje = copy == ScaleCopy::Thobje;
    const int triesSet = thobje ? ts.number(zero, 5, 2) : ts.number(zero, 177, 2);
    const int tries = triesSet == 0 ? 1 : triesSet;
    const int port = thobje ? ts.number(QStringLiteral("2"), 2, 2) : ts.number(zero, 174, 2);
    const bool numberOnly = thobje || copy == ScaleCopy::MenuButton;
    const bool textForm = !numberOnly && (copy == ScaleCopy::Thobjps || ts.is(zero, 184, u'1'));
    const bool noTare = numberOnly;
    Decimal tare = noTare ? Decimal(0) : (copy == ScaleCopy::Thobj ? goods.wgw : goods.gw);
    // Only the weighed-goods tile asks the tare, before it reads.
    if (copy == ScaleCopy::Mnobjps && ts.is(zero, 192, u'1') && goods.taremk == 1 && context.askTare)
        tare = context.askTare();
    out.tare = tare;

    Decimal weight(0);
    double grams = 0;
    for (int t = 0; t < tries; ++t) {
        if (copy == ScaleCopy::Mnobjps && textForm) {
            // Grams, turned into catties; the tare is in catties.
            grams = readweight(context.reader, context.scale, port, WeightForm::Grams).toDouble();
            weight = decimalOf(grams / 600.0);
        } else if (textForm) {
            const QString reply = readweight(context.reader, context.scale, port, WeightForm::CattyText).toString();
            const qsizetype comma = reply.indexOf(u',');
            weight = leadingNumber(comma < 0 ? reply : reply.left(comma));
            const QString breakdown = comma < 0 ? QString() : reply.mid(comma + 1);
            if (copy != ScaleCopy::Thobjpst || !weight.isZero())
                out.weightText = weightTextOf(breakdown);
        } else {
            weight = decimalOf(readweight(context.reader, context.scale, port, WeightForm::Number).toDouble());
        }
        if (!weight.isZero())
            break;
    }
    out.quantity = weight.isZero() ? Decimal(0) : weight - tare;
    // At or below the tare there is nothing on the scale to sell.
    if (out.quantity <= Decimal(0)) {
        out.quantity = Decimal(0);
        return out;
    }
    if (copy == ScaleCopy::Mnobjps) {
        // The text comes from the grams read, not from the quantity rounded
        // to its field, so that rounding cannot carry it over a tenth.
        if (textForm)
            out.weightText = weightTextOfTaels(grams / kGramsPerTael - tare.toDouble() * 16.0);
        if (ts.is(zero, 193, u'1') && !tare.isZero()) {
            const QString tareText = textForm ? QString::number(std::llround(tare.toDouble() * 16.0)) + QStringLiteral("兩")
                                              : tare.toString(kWeightDecimals);
            out.weightText = out.weightText.trimmed() + QStringLiteral("載具重:") + tareText;
        }
    }
    return out;
}

} // namespace vn::touch
