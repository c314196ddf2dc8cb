#pragma once
// What a cashier can do on the touch sales screen, without widgets: pages of
// goods tiles of one class (the touch setting) filled from the goods master
// by kind, the customer, the touches on the tiles, and the screen's own
// commands (delete line, void, tables, check-out). The screen `tssales`
// (tssales.h) only forwards touches here and shows the host's fields.
// Saving and the check-out belong to the sales-saving part of the front
// end, which the program hands in through `SalesDesk::Hooks`.

#include "framework/stdforms.h"
#include "touch/devices/devices.h"
#include "touch/sales/touchhost.h"
#include "touch/sales/touchsave.h"
#include "touch/tiles/tileclasses.h"

#include <functional>
#include <memory>

namespace vn::store {
class Store;
}

namespace vn::touch {

class SecondScreen;
class StoreCatalog;
class TouchSettings;
class SettingsMarks;
class DeviceOutputs;
class DeviceScale;
class StoreMenuReads;

// No menu entry: pad 51, a free bar after the settings screen's.
inline constexpr framework::MenuPosition kTouchSalesFunction{51, 2};

// One tile's goods of a page.
struct TileGoods {
    QString goodno, goodname, photopath;
    Decimal listprice;
    Decimal points;              // signed points per unit (the loyalty-points tile shows them)
};

// The kinds the tiles are paged by: the goods kinds table in its order, or,
// while it is empty, the kinds the goods carry. A blank kind means all goods.
QStringList tileKinds(store::Store& st);
// One page of goods of a kind (blank: all), in code order: `limit` from `offset`.
QList<TileGoods> tilePage(store::Store& st, const QString& kind, int limit, int offset);

struct CustomerRow {
    QString ctmno, ctmname, mobtel;
};
// Customers for the picker: code, name or phone containing `text`, at most `limit`.
QList<CustomerRow> findCustomers(store::Store& st, const QString& text, int limit);

// The totals of an order taken up outside the sales screen, counted as the
// screen counts them: its settings' marks, the goods, the number pictures
// and the copy of the screen's tile class (the menu-page buttons' copy on
// top with that layout). Writes the host's total fields as the screen would;
// blank tax kind and tax fields take the order header's.
Totals countAsSold(core::Globals& g, store::Store& st, TouchHost& host);

class SalesDesk {
public:
    struct Hooks {
        // Writes the open order as a sale; true when it was stored (then the
        // desk starts a new order). Unset: check-out tells it is unavailable.
        std::function<bool(TouchHost& host)> checkOut;
        // Opens the dining-table screen (a table's open order).
        std::function<void(TouchHost& host)> tables;
    };
    // The program sets these once (the sales-saving part of the front end).
    static Hooks& hooks();

    SalesDesk(core::Globals& g, store::Store& st, TouchDialogs& dialogs, TouchDevices devices);
    ~SalesDesk();

    TouchHost& host() { return m_host; }
    TileClass tileClass() const { return m_class; }
    int pageSize() const { return m_pageSize; }
    void setPageSize(int n);

    // ---- the tiles ---------------------------------------------------------
    const QStringList& kinds() const { return m_kinds; }
    const QString& kind() const { return m_kind; }
    void chooseKind(const QString& kind);
    int page() const { return m_page; }          // from 1
    bool hasNextPage() const { return m_more; }
    bool nextPage();
    bool previousPage();
    QList<TouchTile>& tiles() { return m_tiles; }
    // A touch on tile `i`; the code of the goods being touched while it runs.
    void touch(int i);
    void hold(int i);
    QString touching() const { return m_touching; }
    // A touch on a menu goods button of the kinds layout (`gmenubtn`).
    void touchMenuGoods(const RowButton& button);
    // The host's quantity keypad on the current line: the line takes `qty`
    // (a whole number above 0; anything else changes nothing) and the order
    // is counted again.
    bool setCurrentQuantity(const Decimal& qty);
    // The order's invoice kind (getkey11, kept on the header): tax inside the
    // prices ("二聯", the start) or added to them ("三聯"; "Plus_tax" in
    // English). A touch switches it and the order is counted again.
    void switchTaxKind();
    QString taxKindText() const;

    // ---- the customer ------------------------------------------------------
    // Takes the customer code of the customer field; false (told) when there
    // is no such customer. Blank: the walk-in customer.
    bool setCustomer(const QString& ctmno);
    QString customerName() const { return m_customerName; }
    // A sale is written to a customer: true on a desk that checks out while
    // none is chosen and the touch settings name no walk-in customer, so
    // check-out would refuse.
    bool customerNeeded() const;

    // ---- the variants the tile class gives -----------------------------------
    // Rental tiles work the open rental, entry tiles the goods entry fields,
    // selection tiles the ten selection slots; the others the open order.
    bool rentalDesk() const { return m_class == TileClass::thobjr; }
    bool entryDesk() const { return m_class == TileClass::thobje; }
    bool selectionDesk() const { return m_class == TileClass::gsobj; }
    // The order the lines, totals and line commands work on.
    TouchOrder& activeOrder() { return rentalDesk() ? m_host.rental : m_host.order; }
    // A code typed or scanned into the entry panel's input field fills the
    // entry fields as a touch on a tile of that goods does.
    void enterGoods(const QString& code);
    // Frees selection slot `n` (from 0), the used ones packed to the front
    // in their order; `clearSlots` frees them all.
    void freeSlot(int n);
    void clearSlots();
    // Keeps the open rental under its number and starts a new one; a number
    // that holds another rental is refused, not overwritten.
    bool saveRental(const QString& number);
    // Takes up the rental kept under `number` (at any station).
    bool openRental(const QString& number);
    QString rentalNumber() const { return m_rentalFrom; }

    // ---- the screen's own commands ------------------------------------------
    // Deletes the current line with the lines attached to it (its group's).
    bool deleteCurrentLine();
    // Voids the whole open order after asking.
    bool voidOrder();
    // Check-out: asks the cash handed over (the window opens on the amount
    // due and refuses less), stores the paid sale and tells the change.
    bool checkOut();
    // What the last stored check-out took: cash, change and points.
    const CheckedOut& lastCheckOut() const { return m_lastCheckOut; }
    void tables();
    void makeCurrent(int row);
    // Recounts the totals and the host's fields after a change of the screen's own.
    void recount();

private:
    void fillPage();
    void newOrder();
    void nextCustomer();
    void showCurrent();
    core::Globals& m_g;
    store::Store& m_store;
    std::unique_ptr<TouchSettings> m_settings;
    std::unique_ptr<SettingsMarks> m_marks;
    std::unique_ptr<StoreCatalog> m_catalog;
    TouchDevices m_devices;
    std::unique_ptr<SecondScreen> m_screen;
    std::unique_ptr<DeviceOutputs> m_outputs;
    std::unique_ptr<DeviceScale> m_scale;
    std::unique_ptr<StoreMenuReads> m_menuReads;
    TouchHost m_host;
    TileClass m_class = TileClass::thobj;
    QStringList m_kinds;
    QString m_kind;
    int m_page = 1;
    int m_pageSize = 20;
    bool m_more = false;
    QList<TouchTile> m_tiles;
    QString m_touching;
    QString m_customerName;
    CheckedOut m_lastCheckOut;
    QString m_rentalFrom;        // the number the open rental was taken up from
};

} // namespace vn::touch
