/*
 * Works out what a tile shows from its own properties and the host's flags, and writes texts,
 * visibility and picture back into the same TouchTile. A switch picks the routine for the display
 * kind; Basic and BlankFirst share one and differ in when the blank-code step runs. Order counts
 * within a routine, because a later step can overwrite a visibility set earlier.
 */
#include "touch/tiles/tiledisplay.h"

#include "touch/sales/touchhost.h"
#include "touch/touchmarks.h"

#include <QStringList>

namespace vn::touch {

namespace {

using M = TileMember;

void show(TouchTile& t, M m, bool on) { t.visible[int(m)] = on; }
void set(TouchTile& t, M m, const QString& s) { t.text[int(m)] = s; }

QString priceText(const Decimal& d, int decimals) { return d.toString(decimals); }

// Steps 1 and 2 of the basic tile: texts and the host's flags.
void textsAndFlags(TouchTile& t, const TouchHost& host, bool withStrip)
{
    set(t, M::Slabel1, t.pgoodname);
    if (withStrip)
        set(t, M::Stextbox2, t.pgoodname);
    set(t, M::Stextbox1, priceText(t.pprice, host.cPridec));
    // Copied from the host on each refresh, so a value put into the tile beforehand is lost. The
    // picture and price steps read these copies and must run after this.
    t.pshowpic = host.pshowpic;
    t.pshowpri = host.pshowpri;
}

bool blank(const TouchTile& t) { return t.pgoodno.trimmed().isEmpty(); }

void pictureStep(TouchTile& t, const std::function<bool(const QString&)>& exists)
{
    if (t.pshowpic) {
        // The name label goes in picture mode even when the file is missing; the strip then
        // carries the name, since pshowname follows the same host flag.
        show(t, M::Slabel1, false);
        const QString path = t.ppath.trimmed();
        // Tested left to right: an empty path is not looked up, and an empty std::function, which
        // would throw if called, counts as no file.
        const bool there = !path.isEmpty() && exists && exists(path);
        show(t, M::Image1, there);
        t.picture = there ? path : QString();
    } else {
        show(t, M::Slabel1, true);
        show(t, M::Image1, false);
        t.picture.clear();
    }
}

void priceStep(TouchTile& t)
{
    show(t, M::Shape1, t.pshowpri);
    show(t, M::Stextbox1, t.pshowpri && !t.pprice.isZero());
}

void stripStep(TouchTile& t)
{
    show(t, M::Shape2, t.pshowname);
    show(t, M::Stextbox2, t.pshowname);
}

void basic(TouchTile& t, const TouchHost& host, const std::function<bool(const QString&)>& exists, bool blankFirst)
{
    textsAndFlags(t, host, true);
    // Shape3 is in neither blank-code loop, so an empty tile still shows it; it is the touch
    // member of these classes.
    show(t, M::Shape3, true);
    if (blankFirst)
        for (M m : {M::Shape1, M::Shape2, M::Stextbox1, M::Stextbox2, M::Image1, M::Slabel1})
            show(t, m, !blank(t));
    t.pshowname = host.pshowpic;
    pictureStep(t, exists);
    priceStep(t);
    stripStep(t);
    // Running last, this hides all six members of an empty Basic tile. With blankFirst, the
    // picture, price and strip steps come afterwards and have the final say.
    if (!blankFirst && blank(t))
        for (M m : {M::Shape1, M::Shape2, M::Stextbox1, M::Stextbox2, M::Image1, M::Slabel1})
            show(t, m, false);
}

void colourText(TouchTile& t, const TouchHost& host)
{
    textsAndFlags(t, host, true);
    t.pshowname = host.pshowpic;
    show(t, M::Shape1, true);
    show(t, M::Shape3, true);
    for (M m : {M::Stextbox1, M::Stextbox2, M::Slabel1})
        show(t, m, !blank(t));
    t.shape1Colour = t.pshowcolor;
    show(t, M::Stextbox1, t.pshowpri && !t.pprice.isZero());
    show(t, M::Stextbox2, t.pshowname);
    if (!t.pshowsize.trimmed().isEmpty())
        t.labelFontSize = t.pshowsize.trimmed().toInt();
    if (!t.pshowfname.trimmed().isEmpty())
        t.labelFontName = t.pshowfname.trimmed();
}

void fixedPicture(TouchTile& t, const TouchHost& host)
{
    set(t, M::Slabel1, t.pgoodname);
    set(t, M::Stextbox1, priceText(t.pprice, host.cPridec));
    t.pshowpic = host.pshowpic;
    t.pshowpri = host.pshowpri;
    t.pshowname = host.pshowpic;
    t.picture = kFixedTilePicture;
    show(t, M::Image1, true);
    show(t, M::Shape3, true);
    show(t, M::Stextbox1, !blank(t));
    show(t, M::Slabel1, !blank(t));
    // With prices on, a zero price leaves the blank-code result standing, so a tile with a code
    // shows its zero here, where priceStep would hide it.
    if (!t.pshowpri)
        show(t, M::Stextbox1, false);
    else if (!t.pprice.isZero())
        show(t, M::Stextbox1, true);
}

void pointsOrTime(TouchTile& t, const TouchHost& host, bool timed)
{
    set(t, M::Slabel1, t.pgoodname);
    // The zero test comes before rounding: a quantity of 0 gives an empty text, while 0.4 rounds
    // down and shows as "0".
    if (timed)
        set(t, M::Stextbox1, t.ptunitqty.isZero() ? QString() : t.ptunitqty.rounded(0).toString(0));
    else
        set(t, M::Stextbox1, t.ppoint.isZero() ? QString() : t.ppoint.toString(host.cQtydec));
    set(t, M::Stextbox2, t.pprice.isZero() ? QString() : t.pprice.toString(host.cPridec));
    for (M m : {M::Shape1, M::Stextbox1, M::Stextbox2, M::Slabel1})
        show(t, m, !blank(t));
    // Without marks, or with 0 read from the position, the size falls back to 12.
    const int size = host.marks ? host.marks->number({'3', 91, 2}) : 0;
    t.holderFontSize = size == 0 ? 12 : size;
}

void selection(TouchTile& t, const TouchHost& host, const std::function<bool(const QString&)>& exists)
{
    set(t, M::Slabel1, t.pgoodno);
    set(t, M::Slabel2, t.pgoodname);
    set(t, M::Slabel3, t.pprice.isZero() ? QString() : u'$' + t.pprice.toString(host.cPridec));
    for (M m : {M::Slabel1, M::Slabel2, M::Slabel3, M::Shape3})
        show(t, m, true);
    const QString path = t.ppath.trimmed();
    const bool there = !path.isEmpty() && exists && exists(path);
    show(t, M::Image1, there);
    t.picture = there ? path : QString();
}

void loan(TouchTile& t)
{
    set(t, M::Stextbox1, t.pgoodno);
    set(t, M::Stextbox2, t.pgoodname);
    set(t, M::Stextbox3, t.pctmno.trimmed() + u'/' + t.pctmname.trimmed());
    set(t, M::Stextbox4, t.pbedate);
    set(t, M::Slabel1, QStringLiteral("貨號:"));
    set(t, M::Slabel2, QStringLiteral("貨名:"));
    set(t, M::Slabel3, QStringLiteral("會員:"));
    set(t, M::Slabel4, QStringLiteral("預計歸還:"));
    const QStringList rgb = t.prgb.split(u',');
    // A missing part counts as 0, and clamping keeps each part within its own eight bits when
    // shifted: "184,225,300" becomes 184, 225, 255 and so 0xB8E1FF.
    auto part = [&](int i) { return i < rgb.size() ? qBound(0, rgb[i].trimmed().toInt(), 255) : 0; };
    t.backColour = (part(0) << 16) | (part(1) << 8) | part(2);
    show(t, M::Shape3, true);
    auto rows = [&](bool codeRows, bool memberRows) {
        for (M m : {M::Stextbox1, M::Slabel1, M::Stextbox2, M::Slabel2})
            show(t, m, codeRows);
        for (M m : {M::Stextbox3, M::Slabel3, M::Stextbox4, M::Slabel4})
            show(t, m, memberRows);
    };
    // A free item shows its code and name rows alone and is not transparent; otherwise the member
    // and return-date rows appear too.
    if (t.pgstatus) {
        t.transparent = false;
        rows(true, false);
    } else {
        t.transparent = true;
        rows(true, true);
    }
    // Must follow the status test, because it overrides both branches: the member rows go, and the
    // code rows stay only when there is a code.
    if (t.pshow) {
        t.transparent = true;
        rows(!blank(t), false);
    }
}

} // namespace

void refreshTile(TileDisplay display, TouchTile& tile, const TouchHost& host,
                 const std::function<bool(const QString&)>& exists)
{
    switch (display) {
    case TileDisplay::Basic: basic(tile, host, exists, false); break;
    case TileDisplay::BlankFirst: basic(tile, host, exists, true); break;
    case TileDisplay::ColourText: colourText(tile, host); break;
    case TileDisplay::FixedPicture: fixedPicture(tile, host); break;
    case TileDisplay::Points: pointsOrTime(tile, host, false); break;
    case TileDisplay::Timed: pointsOrTime(tile, host, true); break;
    case TileDisplay::Selection: selection(tile, host, exists); break;
    case TileDisplay::Loan: loan(tile); break;
    }
}

} // namespace vn::touch
