#pragma once
// What a touch shows the customer after its line and totals are set: the
// pole display's text layouts, the 8-digit price display's escapes and the
// second screen's summary line, all as pure functions over the current line
// and the totals, and the class-by-class rules that choose among them.
//
// Widths count display columns, the bytes of code page 950: a Chinese
// character takes two. Every text below is those bytes. A count that comes
// out negative (a width too small for a layout's fixed parts) is 0; a cut
// never splits a character (a cut through one leaves a blank in its
// place); a character code page 950 lacks goes as "?".

#include "store/decimal.h"
#include "store/result.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vn::touch {

class SerialDevice;
class TouchSettings;

// ---- text rules -------------------------------------------------------------------

// The value rounded to `decimals` and right-aligned in `width` characters;
// a value too wide loses decimals first and is `width` asterisks when even
// its whole part does not fit.
QString numberText(const store::Decimal& value, int width, int decimals);
// The text's code-page-950 bytes, "?" for a character the code page lacks.
QByteArray displayBytes(QStringView text);
// Every single-byte character in its full-width form, as bytes.
QByteArray fullWidthBytes(QStringView text);
// Without leading and trailing single-byte blanks.
QByteArray trimBlanks(const QByteArray& bytes);
QByteArray blanks(int count);
// Columns from..from+count-1 (from 1) of the text, blank-padded to count.
QByteArray columnsOf(const QByteArray& bytes, int from, int count);
// A segment "to n": the text trimmed, blank-padded on the right, cut to n.
QByteArray segmentTo(const QByteArray& bytes, int n);

// ---- the current line ------------------------------------------------------------

struct DisplayLine {
    QString name;                 // as the class takes it; empty when not found
    store::Decimal quantity{0};
    store::Decimal unitPrice{0};
    store::Decimal total{0};      // tax + amount of the order
    int quantityDecimals = 0;
    int priceDecimals = 0;
    int amountDecimals = 0;
    // Quantity × unit price rounded to the amount decimals.
    store::Decimal lineAmount() const;
};

// ---- pole display layouts --------------------------------------------------------

enum class TextLayout {
    HalfTwoLine,        // name, "X", quantity, amount / "小計:", total
    FullJoined,         // in full width: the name's W columns, then the line's W, then the subtotal
    FullWide,           // the same with the name taking 2W
    FullSeparate,       // name, line and subtotal on separate segments
    FullSeparateWide,   // the same, the name followed by W blanks
};
enum class PriceTotalKind {
    Plain,   // "PRICE:" and "TOTAL:" lines of W
    Joined,  // the total line built for W/2 columns
    Wide,    // PRICE to 2W, W blanks, TOTAL to W
};

// The segments sent one after another, nothing between them (the display
// wraps at its own width).
QList<QByteArray> textSegments(TextLayout layout, int width, const DisplayLine& line);
// `asBuilt`: the menu buttons send the two lines as built, not cut to
// their segments (and, wide, the total line followed by 2W blanks).
QList<QByteArray> priceTotalSegments(PriceTotalKind kind, int width, const DisplayLine& line, bool asBuilt = false);

// Sends the segments to the pole display on `port`: port, handshaking off
// (put back after), open, form feed, each segment, close. Fails without
// sending when the port cannot be opened.
store::Status sendToPole(SerialDevice& pole, int port, const QList<QByteArray>& segments);
// The menu buttons' port test: the port opens (and is closed again).
bool poleportTest(SerialDevice& pole, int port);

// The 8-digit display's two outputs: ESC "QA" value CR, then ESC "s" and
// "1" for a price or "2" for a total.
QList<QByteArray> eightDigitOutputs(const QString& valueText, bool total);
// Sent on the device as the host keeps it open (no port, no opening).
store::Status sendToEightDigit(SerialDevice& eight, const QString& valueText, bool total);

// The second screen's line text: quantity " X " unit price "=" amount.
QString secondScreenLine(const DisplayLine& line);

// ---- the classes' rules (who shows what, under which settings) ---------------------

struct SettingRef {
    const char* string = nullptr;   // "m" main, "0", "2".."9", "a"
    int pos = 0;
    int len = 1;
    bool isSet() const { return string != nullptr; }
};

// A condition on one setting: the character equals `value`, or (atLeast)
// is that character or a higher one.
struct SettingTest {
    SettingRef ref;
    char value = '1';
    bool atLeast = false;
};

// How the mode setting's characters read.
enum class ModeReading {
    Standard,           // "0" text, "1" price-and-total, "2" 8-digit, others nothing
    NotTextNorEight,    // "0" text, "2" 8-digit, any other price-and-total
    OtherIsEight,       // "0" text, "1" price-and-total, any other 8-digit
    NoEight,            // "0" text, any other price-and-total
};
enum class LayoutReading {
    Fixed,              // the rule's fixed layout
    HalfJoinedWide,     // "0" half-width two-line, "1" full-width joined, "2" full-width wide
    HalfSeparateWide,   // "0" half-width two-line, "1" full-width separate, "2" separate wide
};
enum class EightValue { Price, Total, Quantity, LineAmount, Nothing };
enum class EightReading {
    PriceElseTotal,            // "0" price, any other the total
    AmountElseTotal,           // "0" the line amount, any other the total
    PriceTotalQuantity,        // "0" price, "1" total, "2" quantity, others nothing
};
enum class NameSource { GoodsName, LineName, LineNameAndRemark };

struct PoleRule {
    const char* cls;
    SettingTest gate[2];           // both must hold (an unset one holds)
    SettingRef mode;               // unset: the 8-digit display only
    ModeReading modeReading = ModeReading::Standard;
    SettingRef layout;             // with LayoutReading
    LayoutReading layoutReading = LayoutReading::Fixed;
    TextLayout fixedLayout = TextLayout::FullJoined;
    SettingRef width;              // two characters; unset: 30 text, 20 price-and-total
    SettingRef eight;
    EightReading eightReading = EightReading::PriceElseTotal;
    NameSource name = NameSource::GoodsName;
    bool portTest = false;         // the menu buttons test the port (unless the mode says 8-digit)
    bool sendsAsBuilt = false;     // the menu buttons' price-and-total lines
    bool quantityFromRent = false; // the rental tile's rentqty
};

struct SecondScreenRule {
    const char* cls;
    SettingTest when[2];
    bool insteadOfPole = false;    // thobj, gmenubtn: in place of the pole display
    NameSource line1 = NameSource::GoodsName;
    enum class Count { TotalQuantity, LineCount, QuantityField, QuantitySum } itemcount = Count::TotalQuantity;
    SettingTest detailWhen[2];     // unset: the summary's condition
    enum class Detail { AppendAndRefresh, Append, FullSync } detail = Detail::FullSync;
    const char* fields;            // the detail fields copied, blank-separated
};

// Table A and table B, one row per class; nullptr for a class without one.
const PoleRule* poleRule(const QString& cls);
const SecondScreenRule* secondScreenRule(const QString& cls);
QStringList poleRuleClasses();

// What the pole and 8-digit displays do for a class under the settings.
struct PoleChoice {
    enum class Output { Nothing, Text, PriceTotal, EightDigit } output = Output::Nothing;
    TextLayout layout = TextLayout::HalfTwoLine;
    PriceTotalKind priceTotal = PriceTotalKind::Plain;
    int width = 30;
    EightValue eight = EightValue::Nothing;
    bool portTest = false;
};
PoleChoice choosePole(const PoleRule& rule, const TouchSettings& ts);
// Whether the class writes the second screen now, and its detail rows.
bool secondScreenOn(const SecondScreenRule& rule, const TouchSettings& ts);
bool secondScreenDetailOn(const SecondScreenRule& rule, const TouchSettings& ts);

// The whole closing display step of a class: the pole display or the
// 8-digit display as the rule and settings choose. Shows no message; a
// port that fails skips the display for this touch. `quantityText` is the
// weighed tile's quantity (its weight text in the catty mode).
void showOnDisplays(const PoleRule& rule, const TouchSettings& ts, const DisplayLine& line, SerialDevice& pole,
                    int polePort, SerialDevice& eight, const QString& quantityText = {});

} // namespace vn::touch
