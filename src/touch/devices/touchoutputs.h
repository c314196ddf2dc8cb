#pragma once
// The equipment a touch shows its line on and the scale it weighs with, as
// the engine sees them: the pole display, the 8-digit price display, the
// second screen's summary and line rows, and the scale step. The sales
// screen hands the engine the serial devices and the store's second-screen
// tables behind these; tests hand it recorders.

#include "store/decimal.h"
#include "touch/devices/customerdisplay.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vn::touch {

using store::Decimal;

// One click's texts on the pole display, sent on the port `port`: a text
// layout, or the price-and-total lines of their kind.
struct PoleShow {
    bool priceTotal = false;
    TextLayout layout = TextLayout::HalfTwoLine;
    PriceTotalKind kind = PriceTotalKind::Plain;
    int width = 30;
    int port = 0;
    QString name;
    Decimal qty, price, amount, total;
    int qtyDec = 0, priDec = 0, amoDec = 0;
    bool asBuilt = false;  // the menu buttons' price-and-total lines, not cut
};

// One record of `scr2_datai`, keyed by the line's `pkno`.
struct ScreenRow {
    int pkno = 0;
    QString goodname2, okind, gnote2, rem;
    int prtmark = 0;
    Decimal tradeqty, saleprice, tunitqty;
    int bpkno = 0;
    int delmark = 0;       // written only when a write names "delmark"
};

// The summary record `scr2_data`; the customer part only from the timed-goods tile.
struct ScreenSummary {
    QString scr_line1, scr_line2;
    Decimal itemcount, tamount;
    bool withCustomer = false;
    QString ctmno, vipno, mobtel, ctmname, attention, photopath;
    QDate enddate;
    Decimal prepay;
};

class TouchOutputs {
public:
    virtual ~TouchOutputs() = default;
    virtual void pole(const PoleShow& show) = 0;
    // The menu buttons' port test before their display step: whether the
    // pole display's port opens. Outputs without a port always pass.
    virtual bool poleReady(int /*port*/) { return true; }
    // The 8-digit display: the value text, then indicator 1 (price) or 2 (total).
    virtual void digits(const QString& value, int indicator) = 0;
    virtual void summary(const ScreenSummary& s) = 0;
    // `fields` name what the class copies of a line (its second-screen rule).
    virtual void appendRow(const ScreenRow& row, const QStringList& fields) = 0;
    // Rewrites the record of the row's key; appends nothing when there is none.
    virtual void refreshRow(const ScreenRow& row, const QStringList& fields) = 0;
    // Brings the rows in step with the whole order: update or append each
    // line's row, then `delmark` 1 on every row whose key left the order.
    virtual void synchronise(const QList<ScreenRow>& rows, const QStringList& fields) = 0;
};

// Which tile's copy of the scale step runs: they read different positions.
enum class WeighCopy { Basic, UnitChoice, Switchable, Pairing, Entry, TareEntry, MenuButton };

struct WeighAsk {
    WeighCopy copy = WeighCopy::Basic;
    Decimal tare;           // the goods' tare (wgw or gw)
    // Set when the goods takes its tare from the tare window: asks it.
    std::function<Decimal()> askTare;
};

struct WeighResult {
    Decimal qty;            // 0: no reading (also a weight at or below the tare)
    QString text = QStringLiteral("   ");   // the weight text for the line's remark
};

class TouchScale {
public:
    virtual ~TouchScale() = default;
    virtual WeighResult weigh(const WeighAsk& ask) = 0;
};

} // namespace vn::touch
