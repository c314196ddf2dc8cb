/*
 * Works out what ordering buttons show and how option choices are packed into text. For a button's
 * face, styleAllowed first strips what the marks switch off from a record's style, then
 * applyStoredStyle writes the rest onto the button, with applyFontText setting the font. The memo
 * functions find entries by character position, so they depend on keys padded to a fixed width by
 * fixedWidth and rightAligned. No state is kept between calls.
 */
#include "touch/tiles/buttonrows.h"

#include "touch/touchmarks.h"
#include "touch/touchsettings.h"

namespace vn::touch {

QColor colourOf(int number)
{
    // Red sits in the lowest byte: 33023 is 255 + 256 × 128, which gives red 255, green 128, blue
    // 0.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

void applyFontText(const QString& text, CaptionFont& font)
{
    const QString t = text.trimmed();
    const qsizetype first = t.indexOf(u',');
    if (first < 0)
        return;
    const QString name = t.left(first).trimmed();
    const qsizetype second = t.indexOf(u',', first + 1);
    // The size counts only when a second comma closes it: "Arial,14," gives 14, while "Arial,14"
    // gives an empty size and leaves font.size alone.
    const QString size = second < 0 ? QString() : t.mid(first + 1, second - first - 1).trimmed();
    // A blank name drops the size as well, so ",14," changes nothing.
    if (name.isEmpty())
        return;
    font.name = name;
    bool ok = false;
    const int points = size.toInt(&ok);
    if (ok && points > 0)
        font.size = points;
    else if (!size.isEmpty())
        font.size = 0;      // a size that reads as no number: the widget's own
}

namespace pages {

int count(int records, int buttons)
{
    // The check on buttons also keeps perPage from being 0 in the division below.
    if (records <= 0 || buttons < 2)
        return 0;
    const int perPage = buttons - 1;
    // Integer ceiling: 25 records on 9 buttons give (25 + 7) / 8 = 4 pages.
    return (records + perPage - 1) / perPage;
}

int firstFill(int pageCount, int buttons) { return pageCount > 1 ? buttons - 1 : buttons; }

// With 9 buttons, page 3 starts after 2 × 8 = 16 records.
int offset(int page, int buttons) { return page > 1 ? (page - 1) * (buttons - 1) : 0; }

int forward(int current, int pageCount) { return current < pageCount ? current + 1 : current; }

int back(int current) { return current > 1 ? current - 1 : 1; }

} // namespace pages

QString fixedWidth(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text.leftJustified(width, u' ');
}

QString rightAligned(qint64 number, int width)
{
    // The last argument cuts a number that is too long, so the field never grows and the offsets
    // after it hold.
    return QString::number(number).rightJustified(width, u' ', true);
}

namespace memo {

bool holds(const QString& memo, const QString& key)
{
    return !memo.trimmed().isEmpty() && memo.contains(key);
}

QString added(const QString& memo, const QString& key)
{
    // The first entry gets its comma too, because removed and withoutPackage search for the comma
    // and key together.
    return memo.contains(QLatin1Char(',') + key) ? memo : memo + QLatin1Char(',') + key;
}

QString removed(const QString& memo, const QString& key)
{
    QString m = memo;
    m.remove(QLatin1Char(',') + key);
    return m;
}

int packageQty(const QString& memo, const QString& key)
{
    if (!holds(memo, key))
        return 0;
    const qsizetype at = memo.indexOf(key);
    // The index is that of the key, not its comma, so the quantity starts 30 characters on. It is
    // blank-padded on the left, hence the trim before toInt.
    return memo.mid(at + 30, 5).trimmed().toInt();
}

QString withPackage(const QString& memo, const QString& key, int qty)
{
    const QString q = rightAligned(qty, 5);
    const qsizetype at = memo.indexOf(key);
    if (at < 0)
        return memo + QLatin1Char(',') + key + q;
    QString m = memo;
    m.replace(at + 30, 5, q);
    return m;
}

QString withoutPackage(const QString& memo, const QString& key)
{
    QString m = memo;
    // Each pass searches afresh since removal shifts the text; 36 is the comma, 30 key characters
    // and 5 quantity characters.
    for (qsizetype at = m.indexOf(QLatin1Char(',') + key); at >= 0; at = m.indexOf(QLatin1Char(',') + key))
        m.remove(at, 36);
    return m;
}

} // namespace memo

QString surchargeText(const QString& name, const Decimal& addprice)
{
    const QString n = name.trimmed();
    if (addprice.isZero())
        return n;
    return n + QStringLiteral("(+") + addprice.toString(0) + QLatin1Char(')');
}

QString currencyWord(const TouchMarks& marks)
{
    return marks.is({'0', 95}, u'!') ? marks.read('0', 92, 3).trimmed() : QStringLiteral("NT");
}

QString currencyPriceText(const QString& word, const Decimal& price, int decimals)
{
    if (price.isZero())
        return {};
    // The outer QString matters when string concatenation yields a QStringBuilder, which has no
    // trimmed().
    return QString(word + u'$' + price.toString(decimals)).trimmed();
}

QString currencyPriceText(const TouchMarks& marks, const Decimal& price, int decimals)
{
    return currencyPriceText(currencyWord(marks), price, decimals);
}

void captionTouch(ButtonRow& row, int button)
{
    // Buttons count from 1 and at() subtracts 1 without a range check, so the bounds are tested
    // here.
    if (button >= 1 && button <= row.n()) {
        row.at(button).sunken = true;
        ++row.at(button).refreshes;
    }
}

RowNames rowNames(ButtonRole role)
{
    switch (role) {
    case ButtonRole::Menus: return {"menuctn", "mbtn"};
    case ButtonRole::Kinds: return {"kindctn", "kbtn"};
    case ButtonRole::Goods: return {"goodctn", "gbtn"};
    case ButtonRole::Sizes: return {"menuctn", "gbtns"};
    case ButtonRole::TasteGroups: return {"menuctno", "GBTNO"};
    case ButtonRole::Tastes: return {"menuctnoi", "gbtnoi"};
    case ButtonRole::PackageGroups: return {"menuctnp", "GBTNP"};
    case ButtonRole::PackageItems: return {"menuctnpi", "gbtnpi"};
    case ButtonRole::MenuPages: return {"kindctn", "kbtn"};
    case ButtonRole::MenuGoods: return {"goodctn", "gbtn"};
    case ButtonRole::LineTastes: return {"menuctn", "mbtn"};
    case ButtonRole::Flavours: return {"flavorctn", "gflavbtn"};
    }
    return {"", ""};
}

int ButtonRow::shownCount() const
{
    int shown = 0;
    for (const RowButton& b : buttons)
        shown += b.visible ? 1 : 0;
    return shown;
}

ButtonDefaults buttonDefaults(const TouchSettings& ts)
{
    ButtonDefaults d;
    const QString j = QStringLiteral("j");
    d.fontString = ts.position(j, tsj_281_fontstring, 40).trimmed();
    d.fontName = ts.position(j, tsj_321_fontname, 30).trimmed();
    // A size of 0 or less keeps the preset 12.
    if (const int size = ts.number(j, tsj_351_fontsize, 3); size > 0)
        d.fontSize = size;
    d.fontMark = ts.is(j, tsj_354_fontmark, u'1');
    d.menuBack = ts.colourAt(tsj_361_menuback, d.menuBack);
    d.kindBack = ts.colourAt(tsj_370_kindback, d.kindBack);
    d.goodsBack = ts.colourAt(tsj_379_goodsback, d.goodsBack);
    d.optionBack = ts.colourAt(tsj_388_optionback, d.optionBack);
    return d;
}

StoredStyle styleAllowed(const TouchMarks& marks, StoredStyle stored, bool tableHasStyle)
{
    if (!tableHasStyle)
        return {};
    // Only "0" switches a style off; a blank or other mark allows it.
    const bool all = marks.read('8', 136, 1) != u"0";
    if (!all || marks.read('8', 138, 1) == u"0") {
        stored.caption = 0;
        stored.fontText.clear();
    }
    if (!all || marks.read('8', 137, 1) == u"0")
        stored.back = 0;
    return stored;
}

// A caption colour that is not set leaves the button's previous one in place, whereas the back
// colour is written on every call.
void applyStoredStyle(RowButton& b, const StoredStyle& style, const QString& fallbackFont,
                      int defaultBack, bool noteToo)
{
    if (colourSet(style.caption)) {
        b.captionColour = style.caption;
        if (noteToo)
            b.noteColour = style.caption;
    }
    applyFontText(style.fontText.trimmed().isEmpty() ? fallbackFont : style.fontText, b.font);
    b.backColour = colourSet(style.back) ? style.back : defaultBack;
}

} // namespace vn::touch
