#pragma once
// The touch sales screen as the tiles see it, without widgets: its fields by
// role, the open order, the form set's properties and globals, its hooks and
// the services it hands on (settings, master data, displays, scale,
// windows, clock). A touch is a function over this and a tile; the screen's
// widgets only show these values and forward touches.

#include "touch/sales/touchorder.h"
#include "touch/tiles/buttonrows.h"

#include <QDateTime>
#include <functional>

namespace vn::touch {

class TouchMarks;
class TouchCatalog;
class TouchOutputs;
class TouchScale;
class TouchDialogs;
class MenuReads;
class MenuDialogs;

// One of the ten selection slots (`gtempno`n and its like).
struct SelectionSlot {
    QString gtempno, gtempname, gtemppath;
    Decimal gtempqty;
    bool isFree() const { return gtempno.trimmed().isEmpty(); }
};

// Where the line grid `xbrowse1` stands.
struct GridPosition {
    int pActiverow = 1;
    int pActivecol = 1;
    int pNowrecno = 0;
};

struct TouchHost {
    // ---- Services --------------------------------------------------------
    const TouchMarks* marks = nullptr;
    const TouchCatalog* catalog = nullptr;
    TouchOutputs* outputs = nullptr;
    TouchScale* scale = nullptr;
    TouchDialogs* dialogs = nullptr;
    // The goods-option windows the menu goods buttons open (the kinds layout).
    OptionWindows* optionWindows = nullptr;
    // The menu and rule tables the menu goods buttons read, and their own
    // windows (the combination's companions).
    const MenuReads* menuReads = nullptr;
    MenuDialogs* menuDialogs = nullptr;
    // The computer's clock (promotion windows and goods promotion dates read
    // it; the working date is `_xtoday`).
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // ---- Form set properties ---------------------------------------------
    bool pshowpic = false;
    bool pshowpri = false;
    bool pnoweight = false;
    int pdispport = 0;
    // Stations share the store's engine: the controls never work against a
    // database server of their own.
    static constexpr bool psqlquery = false;
    SelectionSlot slots[10];
    // The ordering buttons' rows and current choice (the kinds and menu-page
    // layouts; the goods tiles do not use it).
    OrderingBoard board;
    // The dining-table screen's state is the table plan's own (tableplan.h).

    // ---- Fields of the first form, by role ------------------------------
    QString fgetkey2;            // customer code (the entry tile: goods code)
    QString getkey[12];          // getkey1 .. getkey11 (index 0 unused)
    QString stextbox[12];        // stextbox1 .. stextbox11 (index 0 unused)
    GridPosition grid;
    QString focus;               // name of the member that has the focus
    QString photo;               // the picture `image3` of `gphoto` shows
    int gridRefreshes = 0;       // times the grid of xbrowse1 was refreshed
    int formRefreshes = 0;       // times the whole form (set) was refreshed

    // ---- Globals ---------------------------------------------------------
    QDate _xtoday;
    QString _xSoftverno;
    int _xMobilemark = 0;
    QString _xAttachname = kind::attachedEnglish;
    QString _xDiscountname = QStringLiteral("Discount");
    QString _xService = QStringLiteral("Service");
    int cQtydec = 0, cPridec = 0, cAmodec = 0, cOpridec = 0, cOamodec = 0;
    int nPshowipicx = 0;         // 1: the photo panel shows the touched goods
    QString lcGnow_omemo;        // the current line's taste codes (taste buttons)
    int _xCombcolor = 0, _xUsecolor = 0, _xEmptycolor = 0;   // colours as 0xRRGGBB
    bool passwords = false;      // main 40 "1"
    QString emptyPhoto = QStringLiteral("emplogo.bmp");
    // Dates in messages, in the working date format (main 31).
    std::function<QString(const QDate&)> dateText = [](const QDate& d) { return d.toString(QStringLiteral("yyyy/MM/dd")); };
    // The date a date field's text shows, in the same format.
    std::function<QDate(const QString&)> dateFromText = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("yyyy/MM/dd")); };
    // Whether a picture file is there (the photo panel).
    std::function<bool(const QString&)> fileExists;

    // ---- The open orders -------------------------------------------------
    TouchOrder order;            // outp_v / opitem_v
    TouchOrder rental;           // rent_v / rentitem_v

    // ---- Hooks (the tiles call their Click) ------------------------------
    std::function<void()> shape7, shape9, shape48, shape64, scmdbtn28;
    // The goods master on a code, opened by the registry under its own
    // function; `mayOpenGoods` answers whether the user's rights let it open.
    std::function<bool()> mayOpenGoods = [] { return true; };
    std::function<void(const QString& goodno)> openGoods;

    // Whether the services a touch needs are all handed in.
    bool ready() const { return marks && catalog && outputs && dialogs; }
    void click(const std::function<void()>& hook) { if (hook) hook(); }
    void refreshGrid() { ++gridRefreshes; }
    void refreshForm() { ++formRefreshes; }
};

} // namespace vn::touch
