#pragma once
// The weighing step of a touch on goods sold by weight: ask the scale
// reader up to the set number of times, take the first weight that is not
// 0, take off the goods' tare and, in the catty mode, build the weight
// text (catties 斤, taels 兩 and tenths) for the line's remark.
//
// A weight at or below the tare is no reading: the caller adds nothing and
// shows noWeightMessage(), as for a scale that read nothing. (Taking the
// tare off such a weight would give a zero or negative quantity, a line
// that silently refunds.)

#include "store/decimal.h"

#include <QString>

#include <functional>

namespace vn::touch {

class ScaleReader;
class SerialDevice;
class TouchSettings;

// The tiles and buttons that weigh, each with its own settings and rules.
enum class ScaleCopy {
    Thobj,        // 0:172 on, 0:173 "0"; tries 0:177-178, port 0:174-175, text form by 0:184; tare wgw
    Thobjp,       // as Thobj, also 0:183 "0"; tare gw
    Thobjps,      // as Thobjp and not the host's pnoweight; always the text form
    Thobjpst,     // as Thobj with tare gw; the weight text only from a weight that is not 0
    Mnobjps,      // grams in the catty mode, the tare window (0:192), the tare in the remark (0:193)
    Thobje,       // on by 2:1; tries 0:5-6, port 2:2-3; number form, no tare, no text
    MenuButton,   // as Thobj's gate; number form, no tare, no text
};

// What the step reads of the goods (sold by weight, its tares).
struct ScaleGoods {
    int weightmk = 0;          // 1: sold by weight
    store::Decimal wgw{0};     // tare of the basic tile
    store::Decimal gw{0};      // gross weight, the other tiles' tare
    int taremk = 0;            // 1: the tare window asks the tare
};

struct ScaleOutcome {
    bool weighed = false;                       // the scale was asked
    store::Decimal quantity{1};                 // 1 when the goods is not weighed
    QString weightText = QStringLiteral("   ");  // three blanks unless a weight text was built
    store::Decimal tare{0};
    // The scale was asked and gave no weight above the tare.
    bool noWeight() const { return weighed && quantity <= store::Decimal(0); }
};

struct ScaleContext {
    ScaleReader& reader;
    SerialDevice& scale;        // `vnmscomqty`
    bool pnoweight = false;     // the host's switch (thobjps)
    // The tare window `gettare`: the tare, 0 for none (catties in the catty mode).
    std::function<store::Decimal()> askTare;
};

ScaleOutcome weighGoods(ScaleCopy copy, const TouchSettings& ts, const ScaleGoods& goods, const ScaleContext& context);

// "S 讀取重量為0,請重試!"
QString noWeightMessage(bool english);

// The weight text of a catty breakdown "catties.taels.tenths": catties +
// "斤" + taels + "兩" + tenths, the catties left out when they are 0.
QString weightTextOf(const QString& breakdown);
// The same text of a weight in taels, its tenth cut.
QString weightTextOfTaels(double taels);

} // namespace vn::touch
