#pragma once
// What a goods tile shows: its properties, set by the sales screen, and the
// state of its members after Refresh. Refresh recomputes every visibility
// from the properties and the host's two flags, so a tile may be refilled
// for other goods (paging) and refreshed again. The widget only paints this.

#include "store/decimal.h"

#include <QString>
#include <functional>

namespace vn::touch {

using store::Decimal;
struct TouchHost;
class TouchMarks;

enum class TileMember {
    Image1, Slabel1, Slabel2, Slabel3, Slabel4, Shape1, Shape2, Shape3,
    Stextbox1, Stextbox2, Stextbox3, Stextbox4, Count
};

// How a class's Refresh runs (the tile display rules of each family).
enum class TileDisplay {
    Basic,          // thobj: the blank-code step comes last
    BlankFirst,     // thobjs and its like: the blank-code step comes first
    ColourText,     // thobjpst: no picture, coloured backdrop, label font
    FixedPicture,   // mnobjps
    Points,         // thobjmp
    Timed,          // thobjmt
    Selection,      // gsobj
    Loan,           // mgobj
};

struct TouchTile {
    // Properties the host fills before Refresh.
    QString pgoodname, pgoodno, ppath;
    Decimal pprice;
    Decimal ppoint;                  // thobjmp
    Decimal ptunitqty;               // thobjmt
    int pshowcolor = 16114104;       // thobjpst: red 184, green 225, blue 245
    QString pshowsize, pshowfname;   // thobjpst: label font size and name
    QString pbedate, pctmname, pctmno, ptradeno;   // mgobj
    bool pgstatus = false;           // mgobj: true = free
    bool pshow = false;              // mgobj: display-only layout
    QString prgb = QStringLiteral("255,255,255");
    // Set by Refresh.
    bool pshowpic = false, pshowname = false, pshowpri = false;

    // Member state after Refresh.
    bool visible[int(TileMember::Count)] = {};
    QString text[int(TileMember::Count)];
    QString picture;                 // what Image1 shows; empty = cleared
    int shape1Colour = 0;            // thobjpst
    int backColour = 0xFFFFFF;       // mgobj, as 0xRRGGBB
    bool transparent = false;        // mgobj
    int labelFontSize = 0;           // 0 = the label's own
    QString labelFontName;
    int holderFontSize = 0;          // thobjmp / thobjmt: the holder's Slabel1

    bool shows(TileMember m) const { return visible[int(m)]; }
    QString textOf(TileMember m) const { return text[int(m)]; }
};

// The tile's Refresh for its class's display rules. `exists` answers
// whether a picture file is there; `marks` gives the holder font size of
// the points and timed tiles (string 3 positions 91-92).
void refreshTile(TileDisplay display, TouchTile& tile, const TouchHost& host,
                 const std::function<bool(const QString&)>& exists);

// The fixed picture of the weighed-goods tile, in the pictures folder.
inline const QString kFixedTilePicture = QStringLiteral("objps.png");

} // namespace vn::touch
