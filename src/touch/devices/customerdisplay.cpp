/*
 * Turns one sale line into the bytes of a pole or 8-digit display and into second-screen text, and
 * decides from the touch settings which of these a class uses. Text is encoded to code page 950,
 * where a byte is a column, so the layouts count bytes and cut between characters. Two constant
 * tables hold the settings each class reads; choosePole evaluates a row into a PoleChoice, and
 * showOnDisplays builds and sends what was chosen. The tables and lookups keep no state between
 * calls, while the serial devices belong to the caller and have their port settings changed here.
 */
#include "touch/devices/customerdisplay.h"

#include "core/cp950.h"
#include "store/roundedproduct.h"
#include "touch/devices/devices.h"
#include "touch/touchsettings.h"

namespace vn::touch {

using store::Decimal;

// ---- text rules ------------------------------------------------------------------------

QString numberText(const Decimal& value, int width, int decimals)
{
    // A width of zero or less gives an empty text, so the star filling below never sees a negative
    // count.
    if (width <= 0)
        return {};
    // Decimals are given up one at a time until the number fits, each try rounding the original
    // value, not the last result. 1234.56 in width 5 with 2 decimals tries "1234.56", "1234.6" and
    // then "1235", and returns " 1235".
    for (int d = std::max(0, decimals); d >= 0; --d) {
        const QString s = value.rounded(d).toString(d);
        if (s.size() <= width)
            return s.rightJustified(width, u' ');
    }
    // Even the whole number is too wide: stars fill the field, so no cut-off and thus wrong amount
    // is shown.
    return QString(width, u'*');
}

namespace {

// One character (a surrogate pair counts as one) in code page 950.
QByteArray charBytes(QStringView ch, bool fullWidthMissing)
{
    // ASCII is its own byte in code page 950 and skips the conversion.
    if (ch.size() == 1 && ch.front().unicode() < 0x80)
        return QByteArray(1, char(ch.front().unicode()));
    // The replacement is two bytes wide. Half-width text takes a single "?" instead, and a
    // question mark that really stands in the text is told apart by comparing the source
    // character.
    const QByteArray b = core::toCp950(ch);
    // toCp950 writes "？" for a character it lacks.
    if (b == QByteArrayLiteral("\xA1\x48") && ch != u"？")
        return fullWidthMissing ? b : QByteArrayLiteral("?");
    return b;
}

QByteArray encode(QStringView text, bool fullWidthMissing)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is converted as one unit, so a character outside the basic plane yields
        // one replacement, not two. A high surrogate at the very end is taken alone, which keeps
        // the index within the text.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out += charBytes(text.mid(i, n), fullWidthMissing);
        i += n;
    }
    return out;
}

// Whether the byte starts a double-byte character of code page 950.
bool isLead(char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE; }

// Meant for numbers and other plain ASCII; toLatin1 would lose Chinese text, which has to go
// through displayBytes.
QByteArray ascii(const QString& text) { return text.toLatin1(); }

} // namespace

QByteArray displayBytes(QStringView text) { return encode(text, false); }

QByteArray fullWidthBytes(QStringView text)
{
    // Printable ASCII moves by 0xFEE0 to its full-width form, so "A" (0x41) becomes U+FF21. The
    // blank lies outside that run and becomes the ideographic space U+3000. Other characters pass
    // unchanged.
    QString wide;
    wide.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x20)
            wide += QChar(0x3000);
        else if (u > 0x20 && u < 0x7F)
            wide += QChar(char16_t(u + 0xFEE0));
        else
            wide += c;
    }
    // In a full-width text a missing character keeps its two columns.
    return encode(wide, true);
}

// Only single-byte blanks go. A full-width blank is a double-byte character and stays, so padding
// made by fullWidthBytes survives the trimming in segmentTo.
QByteArray trimBlanks(const QByteArray& bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && bytes[from] == ' ')
        ++from;
    // A trail byte is never 0x20, so a blank at the end is a blank.
    while (to > from && bytes[to - 1] == ' ')
        --to;
    return bytes.mid(from, to - from);
}

// A negative count gives no blanks; the layouts rely on this when a value is wider than the room
// left for it.
QByteArray blanks(int count) { return QByteArray(std::max(0, count), ' '); }

// Takes `count` columns starting at the 1-based column `from`, padded with blanks to exactly
// `count` bytes. A double-byte character cut by either edge is replaced by blanks for its columns
// inside: with "A", a double-byte character and "B", columns 1 to 2 give "A" and one blank, and
// columns 3 to 4 give one blank and "B".
QByteArray columnsOf(const QByteArray& bytes, int from, int count)
{
    QByteArray out;
    if (count <= 0)
        return out;
    const int first = std::max(1, from), last = from + count - 1;
    int column = 1;
    for (qsizetype i = 0; i < bytes.size() && column <= last;) {
        // A lead byte with nothing after it counts as one column, so the walk never reads past the
        // end.
        const int w = isLead(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
        const int end = column + w - 1;
        if (column >= first && end <= last)
            out += bytes.mid(i, w);
        else if (end >= first && column <= last)
            out += blanks(std::min(end, last) - std::max(column, first) + 1);   // a character cut in half
        column += w;
        i += w;
    }
    return out + blanks(count - int(out.size()));
}

// Trimming comes before the cut, so leading blanks move to the end: the segment is left-aligned
// and exactly n bytes long.
QByteArray segmentTo(const QByteArray& bytes, int n) { return columnsOf(trimBlanks(bytes), 1, n); }

Decimal DisplayLine::lineAmount() const
{
    return store::roundedProduct({quantity, unitPrice}, Decimal(1), amountDecimals);
}

// ---- pole display layouts -------------------------------------------------------------

namespace {

// The encoded pieces of a line that the pole layouts share. The quantity `q` and amount `a` keep
// their padding to 5 and 7 columns; the totals `t14` and `t7` are trimmed and the layouts pad
// them.
struct Values {
    QByteArray name, q, a, t14, t7;
};

Values valuesOf(const DisplayLine& line)
{
    Values v;
    v.name = displayBytes(line.name);
    v.q = ascii(numberText(line.quantity, 5, line.quantityDecimals));
    v.a = ascii(numberText(line.lineAmount(), 7, line.amountDecimals));
    v.t14 = ascii(numberText(line.total, 14, line.amountDecimals).trimmed());
    v.t7 = ascii(numberText(line.total, 7, line.amountDecimals).trimmed());
    return v;
}

// Five columns, two double-byte characters and a half-width colon, which is the 5 that
// textSegments subtracts. Changing the label means changing that number too.
const QByteArray& subtotalHalf()
{
    static const QByteArray s = displayBytes(u"小計:");
    return s;
}

// Three full-width characters, the 3 that textSegments subtracts from the half width.
const QByteArray& subtotalFull()
{
    static const QByteArray s = displayBytes(u"小計：");
    return s;
}

} // namespace

// Builds the segments in sending order: two for the half-width layout, three for the full-width
// ones. Full-width text is laid out in characters, `half` to a line, because each takes two
// columns.
QList<QByteArray> textSegments(TextLayout layout, int width, const DisplayLine& line)
{
    const int W = std::max(0, width), half = W / 2;
    const Values v = valuesOf(line);
    if (layout == TextLayout::HalfTwoLine) {
        // The name gets what the fixed part leaves: "X", 5 for the quantity, a blank and 7 for the
        // amount make 14. At width 30 the name has 16 columns.
        const QByteArray l1 = columnsOf(v.name, 1, W - 14) + "X" + v.q + " " + v.a;
        const QByteArray l2 = subtotalHalf() + blanks(W - 5 - int(v.t14.size())) + v.t14;
        return {segmentTo(l1, W), segmentTo(l2, W)};
    }
    // The name is widened from its encoded form, so a character the code page lacks has already
    // become "?" and is widened like any other question mark.
    const QByteArray wideName = fullWidthBytes(core::fromCp950(v.name));
    // One "X", 5 for the quantity and 7 for the amount take 13 characters. At width 30 `half` is
    // 15, so 2 blanks go between and the text fills 30 columns.
    const QByteArray f = fullWidthBytes(QString::fromLatin1("X" + v.q + blanks(half - 13) + v.a));
    const QByteArray s = subtotalFull() + fullWidthBytes(QString::fromLatin1(blanks(half - 3 - int(v.t7.size())) + v.t7));
    switch (layout) {
    case TextLayout::FullJoined: {
        // Name and figures are trimmed as one text and then cut. With an empty name the figures
        // therefore move up into the first segment and the second is blank.
        const QByteArray j = trimBlanks(columnsOf(wideName, 1, W) + f);
        return {columnsOf(j, 1, W), columnsOf(j, W + 1, W), segmentTo(s, W)};
    }
    case TextLayout::FullWide: {
        // As in the joined layout, but the name may fill two widths, and the first segment is two
        // widths long.
        const QByteArray j = trimBlanks(columnsOf(wideName, 1, 2 * W) + f);
        return {columnsOf(j, 1, 2 * W), columnsOf(j, 2 * W + 1, W), segmentTo(s, W)};
    }
    case TextLayout::FullSeparate:
    case TextLayout::FullSeparateWide: {
        // The name is cut to one width even when its segment is two wide. Each part is trimmed by
        // itself, so an empty name leaves a blank first segment and the figures keep their place.
        const QByteArray n1 = columnsOf(wideName + blanks(W), 1, W);
        const int first = layout == TextLayout::FullSeparateWide ? 2 * W : W;
        return {segmentTo(n1 + blanks(W), first), segmentTo(f, W), segmentTo(s, W)};
    }
    // Already returned above; the case keeps the switch complete over the layouts.
    case TextLayout::HalfTwoLine:
        break;
    }
    return {};
}

QList<QByteArray> priceTotalSegments(PriceTotalKind kind, int width, const DisplayLine& line, bool asBuilt)
{
    const int W = std::max(0, width);
    const Values v = valuesOf(line);
    // The amount is trimmed so that its padding can be worked out anew: at width 20, "PRICE:" and
    // "120" leave 11 blanks between. The figure after "PRICE:" is the line amount, not the unit
    // price.
    const QByteArray a = trimBlanks(v.a);
    const QByteArray p1 = "PRICE:" + blanks(W - 6 - int(a.size())) + a;
    // In the joined kind the total gets half a width only: 15 columns at width 30, of which
    // "TOTAL:" takes 6.
    const int totalWidth = kind == PriceTotalKind::Joined ? W / 2 : W;
    const QByteArray p2 = "TOTAL:" + blanks(totalWidth - 6 - int(v.t14.size())) + v.t14;
    // These segments go out without segmentTo, so nothing trims or cuts them to the width; the
    // wide kind adds two widths of blanks after the total.
    if (asBuilt)
        return {p1, kind == PriceTotalKind::Wide ? p2 + blanks(2 * W) : p2};
    // Four widths in all: the price padded to two, a blank one, then the total.
    if (kind == PriceTotalKind::Wide)
        return {segmentTo(p1 + blanks(W), 2 * W), blanks(W), segmentTo(p2, W)};
    return {segmentTo(p1, W), segmentTo(p2, totalWidth)};
}

// Opens the port, clears the display, sends the segments and closes again. The result is the first
// failure; after it no further segment is sent.
store::Status sendToPole(SerialDevice& pole, int port, const QList<QByteArray>& segments)
{
    pole.setPort(port);
    // Handshaking is off while sending. The device's own setting is kept here and put back below
    // on success and failure alike, since the caller goes on using the same device.
    const int handshaking = pole.handshaking();
    pole.setHandshaking(0);
    store::Status s = pole.open();
    if (s) {
        s = pole.send(QByteArray(1, '\x0C'));   // clears the display
        for (const QByteArray& segment : segments)
            if (s)
                s = pole.send(segment);
    }
    pole.setHandshaking(handshaking);
    pole.close();
    return s;
}

// Tries whether the port opens and leaves it closed, so that sendToPole can open it afresh. The
// device stays set to this port.
bool poleportTest(SerialDevice& pole, int port)
{
    pole.setPort(port);
    if (!pole.open())
        return false;
    if (pole.isOpen())
        pole.close();
    return true;
}

// Two outputs in this order: the value between its escape sequence and a carriage return, then the
// sequence ending in '2' for a total or '1' for another value.
QList<QByteArray> eightDigitOutputs(const QString& valueText, bool total)
{
    return {QByteArray("\x1B" "QA") + displayBytes(valueText) + '\r', QByteArray("\x1B" "s") + (total ? '2' : '1')};
}

// Unlike sendToPole this neither sets a port nor opens or closes the device. If the value fails,
// the second output is not sent.
store::Status sendToEightDigit(SerialDevice& eight, const QString& valueText, bool total)
{
    for (const QByteArray& output : eightDigitOutputs(valueText, total))
        if (store::Status s = eight.send(output); !s)
            return s;
    return store::Status::ok();
}

// Quantity 2 at price 50 without decimals reads "2 X 50=100". The trimming removes the padding
// numberText adds.
QString secondScreenLine(const DisplayLine& line)
{
    return numberText(line.quantity, 13, line.quantityDecimals).trimmed() + QStringLiteral(" X ")
           + numberText(line.unitPrice, 14, line.priceDecimals).trimmed() + u'='
           + numberText(line.lineAmount(), 14, line.amountDecimals).trimmed();
}

// ---- the classes' rules ---------------------------------------------------------------

namespace {

using Mode = ModeReading;
using Lay = LayoutReading;
using Eight = EightReading;

// Shorthands that keep each table row readable; a position is one character long unless a length
// is given.
constexpr SettingRef S(const char* string, int pos, int len = 1) { return SettingRef{string, pos, len}; }
constexpr SettingTest is(const char* string, int pos, char value) { return SettingTest{S(string, pos), value, false}; }

// Table A: the pole and 8-digit displays.
const PoleRule kPoleRules[] = {
    {"thobj", {is("6", 208, '0'), {S("3", 91), '1', true}}, S("6", 381), Mode::NotTextNorEight, S("6", 380),
     Lay::HalfJoinedWide, TextLayout::FullJoined, S("6", 382, 2), S("0", 171), Eight::PriceElseTotal},
    {"thobjs", {is("4", 80, '1'), {}}, S("6", 377), Mode::NotTextNorEight, S("6", 376), Lay::HalfJoinedWide,
     TextLayout::FullJoined, S("6", 378, 2), S("0", 171), Eight::PriceElseTotal},
    {"thobjtax", {is("m", 341, '1'), {}}, S("m", 344), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("m", 345), Eight::PriceElseTotal},
    {"gmenubtn", {is("3", 91, '1'), {}}, S("8", 396), Mode::OtherIsEight, S("7", 367), Lay::HalfSeparateWide,
     TextLayout::FullSeparate, S("8", 397, 2), S("0", 171), Eight::PriceElseTotal, NameSource::LineName, true, true},
    {"tgmenubtn", {is("m", 300, '1'), {}}, S("m", 387), Mode::Standard, {}, Lay::Fixed, TextLayout::FullSeparate, {},
     S("0", 171), Eight::PriceElseTotal, NameSource::LineName, true, true},
    {"tamenubtn", {is("m", 300, '1'), {}}, S("m", 387), Mode::Standard, {}, Lay::Fixed, TextLayout::FullSeparate, {},
     S("0", 171), Eight::PriceElseTotal, NameSource::LineName, true, true},
    {"thobjp", {is("m", 300, '1'), {}}, S("m", 387), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceElseTotal},
    {"thobjps", {is("m", 300, '1'), {}}, S("m", 387), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceElseTotal},
    {"thobjpst", {is("m", 300, '1'), {}}, S("m", 387), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceElseTotal},
    {"thobjpr", {is("6", 64, '1'), {}}, S("6", 67), Mode::NoEight, {}, Lay::Fixed, TextLayout::FullJoined, {}, {},
     Eight::PriceElseTotal},
    {"thobjr", {is("6", 80, '1'), {}}, S("6", 83), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceElseTotal, NameSource::GoodsName, false, false, true},
    {"thobjmp", {is("4", 67, '1'), {}}, S("4", 70), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("4", 322), Eight::AmountElseTotal},
    {"thobjmt", {is("4", 67, '1'), {}}, S("4", 70), Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceElseTotal},
    {"mnobjps", {is("5", 1, '1'), is("5", 60, '1')}, {}, Mode::Standard, {}, Lay::Fixed, TextLayout::FullJoined, {},
     S("0", 171), Eight::PriceTotalQuantity},
};

using Count = SecondScreenRule::Count;
using Detail = SecondScreenRule::Detail;
// "Not '0'", read by holds() from the value '!'.
constexpr SettingTest notZero(const char* string, int pos) { return SettingTest{S(string, pos), '!', false}; }

// Shared by several rows of the table below, so a change here reaches each class that names it.
const char* const kSyncFields = "goodname2 okind rem tradeqty saleprice prtmark pkno delmark";

// Table B: the second screen.
const SecondScreenRule kSecondScreenRules[] = {
    {"thobj", {notZero("6", 208), {}}, true, NameSource::GoodsName, Count::TotalQuantity,
     {is("6", 208, '1'), is("6", 308, '1')}, Detail::AppendAndRefresh, "goodname2 okind tradeqty saleprice pkno"},
    {"gmenubtn", {is("3", 91, '2'), {}}, true, NameSource::LineNameAndRemark, Count::LineCount,
     {is("3", 91, '2'), is("8", 390, '1')}, Detail::AppendAndRefresh,
     "goodname2 okind gnote2 rem tradeqty saleprice prtmark pkno bpkno"},
    {"tgmenubtn", {is("m", 199, '1'), is("m", 200, '0')}, false, NameSource::LineNameAndRemark, Count::QuantityField,
     {}, Detail::Append, "goodname2 okind rem tradeqty saleprice prtmark pkno bpkno"},
    {"tamenubtn", {is("m", 199, '1'), is("m", 200, '0')}, false, NameSource::LineNameAndRemark, Count::QuantityField,
     {}, Detail::FullSync, kSyncFields},
    {"thobjp", {is("6", 84, '1'), is("6", 85, '0')}, false, NameSource::GoodsName, Count::TotalQuantity, {},
     Detail::FullSync, kSyncFields},
    {"thobjps", {is("6", 84, '1'), is("6", 85, '0')}, false, NameSource::GoodsName, Count::TotalQuantity, {},
     Detail::FullSync, kSyncFields},
    {"thobjpst", {is("6", 84, '1'), is("6", 85, '0')}, false, NameSource::GoodsName, Count::TotalQuantity, {},
     Detail::FullSync, kSyncFields},
    {"thobjmt", {is("5", 178, '1'), is("5", 179, '0')}, false, NameSource::GoodsName, Count::LineCount, {},
     Detail::FullSync, "goodname2 rem tradeqty saleprice tunitqty pkno delmark"},
    {"mnobjps", {is("5", 2, '1'), is("5", 3, '0')}, false, NameSource::GoodsName, Count::QuantitySum, {},
     Detail::FullSync, kSyncFields},
};

// A position the settings do not hold reads as a blank. It thus fails a test for '0' or '1' but
// passes a "not '0'" test.
QChar charAt(const TouchSettings& ts, const SettingRef& ref)
{
    const QString c = ts.position(QString::fromLatin1(ref.string), ref.pos, 1);
    return c.isEmpty() ? QChar(u' ') : c.front();
}

bool holds(const SettingTest& t, const TouchSettings& ts)
{
    // An unset test passes, so a row with a single condition can leave its second one empty.
    if (!t.ref.isSet())
        return true;
    const QChar c = charAt(ts, t.ref);
    if (t.value == '!')
        return c != u'0';
    // `atLeast` compares character codes: from '1' upwards '2' and also letters pass, while '0'
    // and a blank do not.
    return t.atLeast ? c.unicode() >= char16_t(t.value) : c == QChar(char16_t(t.value));
}

} // namespace

// The name must match exactly, case included. The result points into the constant table, so the
// caller must not free it; null means the class has no rule.
const PoleRule* poleRule(const QString& cls)
{
    for (const PoleRule& r : kPoleRules)
        if (cls == QLatin1String(r.cls))
            return &r;
    return nullptr;
}

// Looked up apart from the pole rules, because a class such as "thobjtax" has a pole rule but no
// second screen.
const SecondScreenRule* secondScreenRule(const QString& cls)
{
    for (const SecondScreenRule& r : kSecondScreenRules)
        if (cls == QLatin1String(r.cls))
            return &r;
    return nullptr;
}

QStringList poleRuleClasses()
{
    QStringList out;
    for (const PoleRule& r : kPoleRules)
        out.append(QLatin1String(r.cls));
    return out;
}

// Evaluates a rule in steps: gate, mode, layout, width, then the 8-digit value. Later steps may
// still turn the output into Nothing, so `output` is final only at the end.
PoleChoice choosePole(const PoleRule& rule, const TouchSettings& ts)
{
    PoleChoice choice;
    // Both gate tests must hold; otherwise the choice goes back as constructed, with no other
    // setting read.
    for (const SettingTest& t : rule.gate)
        if (!holds(t, ts))
            return choice;
    // A rule without a mode setting counts as '2', the 8-digit display; "mnobjps" works this way.
    const QChar mode = rule.mode.isSet() ? charAt(ts, rule.mode) : QChar(u'2');
    using Output = PoleChoice::Output;
    // The readings differ in what an unlisted value means. A blank setting gives Nothing under
    // Standard, the price and total under NotTextNorEight and NoEight, and the 8-digit display
    // under OtherIsEight.
    switch (rule.modeReading) {
    case Mode::Standard:
        choice.output = mode == u'0' ? Output::Text : mode == u'1' ? Output::PriceTotal : mode == u'2' ? Output::EightDigit : Output::Nothing;
        break;
    case Mode::NotTextNorEight:
        choice.output = mode == u'0' ? Output::Text : mode == u'2' ? Output::EightDigit : Output::PriceTotal;
        break;
    case Mode::OtherIsEight:
        choice.output = mode == u'0' ? Output::Text : mode == u'1' ? Output::PriceTotal : Output::EightDigit;
        break;
    case Mode::NoEight:
        choice.output = mode == u'0' ? Output::Text : Output::PriceTotal;
        break;
    }
    // Tests the mode character, not the output: under OtherIsEight a '3' also chooses the 8-digit
    // display, yet the port is still tried.
    choice.portTest = rule.portTest && mode != u'2';

    // The layout kind: a value the class does not list sends nothing.
    const QChar kind = rule.layout.isSet() ? charAt(ts, rule.layout) : QChar(u' ');
    // A fixed layout leaves `priceTotal` at its initial value, as does kind '0' below.
    if (rule.layoutReading == Lay::Fixed) {
        choice.layout = rule.fixedLayout;
    } else if (kind == u'0') {
        choice.layout = TextLayout::HalfTwoLine;
    } else if (kind == u'1' || kind == u'2') {
        const bool joined = rule.layoutReading == Lay::HalfJoinedWide;
        choice.layout = kind == u'1' ? (joined ? TextLayout::FullJoined : TextLayout::FullSeparate)
                                     : (joined ? TextLayout::FullWide : TextLayout::FullSeparateWide);
        choice.priceTotal = kind == u'1' ? PriceTotalKind::Joined : PriceTotalKind::Wide;
    } else if (choice.output == Output::Text || choice.output == Output::PriceTotal) {
        choice.output = Output::Nothing;
    }

    // A width of 0 means none was set. The default is 30, except 20 for a price and total whose
    // rule has no width setting: "thobjtax" gets 20 in mode '1' and 30 in mode '0', while "thobj"
    // gets 30 in both.
    const int setWidth = rule.width.isSet() ? ts.number(QString::fromLatin1(rule.width.string), rule.width.pos, rule.width.len) : 0;
    choice.width = setWidth != 0 ? setWidth : (rule.width.isSet() || choice.output != Output::PriceTotal ? 30 : 20);

    const QChar e = rule.eight.isSet() ? charAt(ts, rule.eight) : QChar(u' ');
    switch (rule.eightReading) {
    case Eight::PriceElseTotal:
        choice.eight = e == u'0' ? EightValue::Price : EightValue::Total;
        break;
    case Eight::AmountElseTotal:
        choice.eight = e == u'0' ? EightValue::LineAmount : EightValue::Total;
        break;
    case Eight::PriceTotalQuantity:
        choice.eight = e == u'0' ? EightValue::Price : e == u'1' ? EightValue::Total : e == u'2' ? EightValue::Quantity : EightValue::Nothing;
        break;
    }
    // Only PriceTotalQuantity can choose no value, for instance when its setting is blank; the
    // output then becomes Nothing as well.
    if (choice.output == Output::EightDigit && choice.eight == EightValue::Nothing)
        choice.output = Output::Nothing;
    return choice;
}

bool secondScreenOn(const SecondScreenRule& rule, const TouchSettings& ts)
{
    return holds(rule.when[0], ts) && holds(rule.when[1], ts);
}

bool secondScreenDetailOn(const SecondScreenRule& rule, const TouchSettings& ts)
{
    // Without detail tests of its own a rule follows the screen's switch. With them the main tests
    // are not consulted, so the row must repeat what it needs: "gmenubtn" lists its '2' in both
    // places.
    if (!rule.detailWhen[0].ref.isSet())
        return secondScreenOn(rule, ts);
    return holds(rule.detailWhen[0], ts) && holds(rule.detailWhen[1], ts);
}

// Carries out the choice on the devices. Failed sends are dropped, so a display that does not
// answer never stops the sale line's caller.
void showOnDisplays(const PoleRule& rule, const TouchSettings& ts, const DisplayLine& line, SerialDevice& pole,
                    int polePort, SerialDevice& eight, const QString& quantityText)
{
    // Settings are read anew on each call, so a changed setting takes effect with the next line
    // shown.
    const PoleChoice c = choosePole(rule, ts);
    using Output = PoleChoice::Output;
    // The menu buttons try the port first, also when their settings then
    // choose nothing; a port that fails skips the pole display (and an
    // 8-digit output their mode chose by elimination).
    if (c.portTest && !poleportTest(pole, polePort))
        return;
    switch (c.output) {
    case Output::Nothing:
        return;
    case Output::Text:
        (void)sendToPole(pole, polePort, textSegments(c.layout, c.width, line));  // best-effort
        return;
    case Output::PriceTotal:
        (void)sendToPole(pole, polePort, priceTotalSegments(c.priceTotal, c.width, line, rule.sendsAsBuilt));  // best-effort
        return;
    // The only output handled after the switch; the others have returned by then.
    case Output::EightDigit:
        break;
    }
    const QString total = numberText(line.total, 14, line.amountDecimals).trimmed();
    switch (c.eight) {
    case EightValue::Price:
        (void)sendToEightDigit(eight, numberText(line.unitPrice, 14, line.priceDecimals).trimmed(), false);  // best-effort
        break;
    // The line amount has 7 columns here, the price and the total 14, so a long amount loses its
    // decimals or turns into stars sooner.
    case EightValue::LineAmount:
        (void)sendToEightDigit(eight, numberText(line.lineAmount(), 7, line.amountDecimals).trimmed(), false);  // best-effort
        break;
    case EightValue::Total:
        (void)sendToEightDigit(eight, total, true);  // best-effort
        break;
    // The quantity is sent as the caller worded it, not formatted from the line, and goes out with
    // the same ending as a total.
    case EightValue::Quantity:
        (void)sendToEightDigit(eight, quantityText, true);  // best-effort
        break;
    case EightValue::Nothing:
        break;
    }
}

} // namespace vn::touch
