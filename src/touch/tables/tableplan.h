#pragma once
// The table plan without widgets: the tiles of one area, what a touch on a
// tile does under the plan's current command, and the plan's own commands
// (clear, keep, bind the chosen tables). Two kinds of plan share it, by a
// touch setting: one button per table over `oi.tstable` (`tablebtn`, every
// command) and the area tiles over one `oi.tstablea` record per area with 25
// places (`vntablebtn`: ordering, clearing and moving).
//
// Every write of a touch or command is one transaction keyed by area and
// table, so a failure leaves records and orders as they were. A table is
// claimed for ordering by one conditional update (free, this station's, or
// older than the stale time), and released when the order screen closes.
//
//   TablePlan plan(st, planSettings(g, ts), windows);
//   plan.hooks.openOrder = [](const OrderOpening& o, auto closed) { … closed(); };
//   plan.showArea("A");
//   plan.setCommand(PlanCommand::Move); plan.touch(3); plan.touch(7);

#include "store/decimal.h"
#include "store/result.h"
#include "touch/sales/ordertotals.h"
#include "touch/tiles/buttonrows.h"

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace vn::core {
class Globals;
}
namespace vn::store {
class Store;
}

namespace vn::touch {

class ChannelReads;
class TouchSettings;
class TableDialogs;
struct TouchHost;

// Table states as stored (`nowcond`); a free table's is empty.
inline const QString kTableKept = QStringLiteral("保留中");
inline const QString kTableDining = QStringLiteral("用餐中");
inline const QString kTableAwaiting = QStringLiteral("待結帳");
inline const QString kTablePaid = QStringLiteral("已結帳");

// The plan's command (`pcmdtype`).
enum class PlanCommand { Order = 0, Clear = 1, Keep = 2, Move = 3, Split = 4, Bind = 5, BindForPayment = 6 };

// How a tile's touch surface is marked.
enum class TileMark {
    None,
    Picked,    // red, width 2: the table edited in set-up
    Chosen,    // blue, width 3: chosen to clear, keep, move from or bind to
    Joining,   // green, width 3: joining a bind
};

// What the plan reads of the settings.
struct PlanSettings {
    bool areaTiles = false;        // the area tiles over tstablea
    Decimal serviceRate{0};        // percent added to a dining table's shown amount
    bool showAmount = false;       // the guest text carries the amount
    bool compactSplitTiles = false;// split tiles show the name and time only
    int warnPercent = 0;           // first light (0: 80 %)
    int warnPercent2 = 0;          // second light (0: none)
    bool staffByCheckForm = false; // staff typed or picked in class2 / class3
    bool checkFormPicker = false;  // class3 rather than class2
    bool occupancyCheck = true;    // area tiles: claims are checked
    bool customerDisplay = false;  // the customer display runs beside ordering
    bool english = false;
    int amountDecimals = 0;
    int staleMinutes = 30;
    QString station;               // this station's name in claims
    QString user;                  // the logged-in user
    int saveColour = colourNumber(255, 255, 0);
    int useColour = colourNumber(255, 128, 128);
    int payColour = colourNumber(128, 255, 128);
    int emptyColour = colourNumber(255, 255, 255);
    int combColour = colourNumber(255, 192, 64);
};
PlanSettings planSettings(const core::Globals& g, const TouchSettings& ts);

// One tile as drawn.
struct PlanTile {
    int ppkno = 0;                 // the table's pkno (area tiles: its place 1..25)
    QString pnowtableno;           // table number
    QString tablename;
    QString pnowcond;              // state
    QString pbtableno;             // bound to
    QString pbtrem;                // area tiles: main table of a merge
    int ptablebind = 0;            // 0 independent, 1 bound, 2 split
    int pusetime = 0;
    QRect geometry;                // left, top, width, height
    int tbtype = 0;                // corner curvature
    CaptionFont font;
    QString caption;               // tbname
    QString tbintime, tbinpno, tbnowcond;
    bool showsState = true;        // tbnowcond and tbinpno shown
    int colour = 0;                // tableform's back colour number
    int barWidth = 0;
    double share = 0;
    bool notelight = false, notelight2 = false, prnlight = false;
    TileMark mark = TileMark::None;
    QString opuser;                // the station ordering at it, when claimed
};

// What the order touch hands the order screen.
struct OrderOpening {
    QString tableno, time, areano, user;
    bool addmode = false;
};

// One table a split makes (the split form's rows).
struct SplitRow {
    QString tableno;
    int tbtop = 0, tbleft = 0, tbwidth = 0, tbheight = 0;
    Decimal tbpamt{0};
};
struct SplitAsk {
    QString tableno, areano;
    int pkno = 0;
    QRect geometry;
};

class TablePlan {
public:
    struct Hooks {
        // Opens the order screen on the table and calls `closed` once it
        // has closed (the screen: when it is released; tests: at once).
        std::function<void(const OrderOpening&, const std::function<void()>& closed)> openOrder;
        // Starts the customer-display viewer (the program of the touch settings).
        std::function<void()> startViewer;
        // The plan's refresh timer runs (true) or stops (false).
        std::function<void(bool)> timer;
        // Counts an order taken up into `host` as the sales screen counts it.
        // A bind for payment writes the merged order's amount and tax from it;
        // unset, they stay the sums of the merged headers.
        std::function<Totals(TouchHost& host)> countOrder;
    };

    TablePlan(store::Store& st, PlanSettings settings, TableDialogs& dialogs);

    Hooks hooks;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // ---- the host's properties --------------------------------------------
    int pcmdtype = 0;
    QString pnowareano;
    int prunmode = 0;              // 1: set-up
    bool pTablesize = false, pTablemove = false;
    int pprepkno = 0, poldpkno = 0;
    QString pOldtradeno, pOldtableno;
    QString pPklist;               // ",3,7"
    QString paddtableno;
    int paddtablepk = 0;
    bool paddmode = false;
    QString getkey[12];            // getkey2 .. getkey11: the picked table in set-up
    QString xSchno;                // the second code the check form gave

    const PlanSettings& settings() const { return m_settings; }
    bool timerRunning() const { return m_timer; }
    const QList<PlanTile>& tiles() const { return m_tiles; }
    const PlanTile* tile(int pkno) const;
    QStringList areas() const;

    // Shows the tiles of `area` (all marks and choices dropped).
    store::Status showArea(const QString& area);
    // The timer's tick: every tile read again, marks kept.
    store::Status refresh();
    // Sets the command, dropping the choices of the one before; restarts the timer.
    void setCommand(PlanCommand c);
    PlanCommand command() const { return PlanCommand(pcmdtype); }

    // A touch on the tile of `pkno` under the current command. False when
    // the paid guard refused it, or when the store refused a read of an
    // area tile's touch: "S 無法建立通道,請重新進入系統" is shown and the
    // timer stays stopped.
    bool touch(int pkno);

    // The plan's own commands on the chosen tables, each one transaction;
    // a table whose state forbids it is named and nothing changes.
    store::Status clearChosen();
    store::Status keepChosen();
    store::Status bindChosen();

    // Set-up: the picked table moved or resized by finger, and the fields
    // getkey2 … getkey11 written back onto it.
    store::Status placeTable(int pkno, const QRect& geometry);
    store::Status saveLayoutFields();
    // Set-up: a new free table in `area` (numbered by the area's counter,
    // shown and picked), and the picked table taken off the plan when it is
    // free, holds no order and is neither bound nor split.
    store::Status addTable(const QString& area);
    store::Status removeTable();

    // Whether "," + n + "," lies in "," + list + ",".
    static bool inList(const QString& list, int n);
    static QList<int> listed(const QString& list);

    // ---- the rules a tile is drawn by ----------------------------------
    // Tamount with the service rate, unless paid or the rate is 0.
    static Decimal shownAmount(const Decimal& amount, const QString& state, const Decimal& rate, int decimals);
    // Minutes from the seat date and time to `now` (today when no date is kept).
    static qint64 seatedMinutes(const QDate& date, const QString& time, const QDateTime& now);

private:
    struct Row;
    store::Result<QList<Row>> readRows(const QString& where, const QVariantMap& params) const;
    store::Result<Row> readRow(int pkno) const;
    // The chosen tables' rows; `v` and `in` take their bound keys for the writes that follow.
    store::Result<QList<Row>> readChosen(const QList<int>& chosen, QVariantMap& v, QString& in) const;
    // Whether an open order stands on the table (`toutp` by `deskno`).
    store::Result<bool> holdsOrder(const QString& tableno) const;
    void draw(PlanTile& t, const Row& r, const Row* split = nullptr) const;
    void timeBar(PlanTile& t, const QString& intime, const QDate& indate, int usetime) const;
    void restartTimer();
    void stopTimer();
    void tell(const QString& chinese, const QString& english = {});
    bool ask(const QString& question);
    QString text(const char* chinese, const char* english) const;
    void mark(int pkno, TileMark m);
    PlanTile* tileAt(int pkno);

    bool orderTouch(PlanTile& t);
    // Step after the order screen (or a refusal): the tile drawn again, a
    // bound main table carried onto its tables, the timer restarted.
    void afterOrder(int pkno);
    void clearTouch(PlanTile& t);
    void keepTouch(PlanTile& t);
    bool moveTouch(PlanTile& t);
    void splitTouch(PlanTile& t);
    void bindTouch(PlanTile& t);
    void setupTouch(PlanTile& t);
    void resetCommand();
    store::Status moveOrder(int from, int to);
    store::Status undoSplit(const Row& main);
    store::Status mergeOrders(const Row& main, const QList<Row>& joining);
    store::Status split(const Row& main, const QList<SplitRow>& rows);
    store::Status recordSeat(int pkno, int people);
    void customerDisplay();
    QString staff();
    store::Result<bool> claim(int pkno);
    store::Status release(int pkno);
    QString stamp(const QDateTime& t) const;

    // The area tiles' own reads and writes.
    store::Status showAreaTiles();
    void drawAreaTile(PlanTile& t, const QVariantMap& rec, int k) const;
    bool areaOrderTouch(PlanTile& t);
    // A refused read of the area record is refused on `reads` as well.
    store::Status areaMove(int from, int to, const ChannelReads& reads);
    // The guard of one area tile's touch: a refused read tells the channel's message.
    ChannelReads channel();
    store::Status areaClear(const QList<int>& places);

    store::Store& m_st;
    PlanSettings m_settings;
    TableDialogs& m_dialogs;
    QList<PlanTile> m_tiles;
    bool m_timer = true;
};

// The order screen opened on a table takes up the table's open order
// (`toutp` by `deskno`); when it closes the order is kept on the table
// again, or the table's order is dropped when no line is left (checked
// out or voided). An order taken up before another station put the
// table's order down is refused with the store's update conflict, and the
// host takes up what the table holds now, so the screen shows it again.
store::Status takeUpOrder(store::Store& st, TouchHost& host, const QString& table);
store::Status putDownOrder(store::Store& st, TouchHost& host, const QString& table);

} // namespace vn::touch
